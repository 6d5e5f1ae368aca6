// The equipment boxes of a system diagram and their ports on an editing canvas in a real window:
// a diagram loaded through the safe reader, its views made by the factory, the box size and port
// places, every port kind's colours and shapes in its states, the pop-up menu opened by a right
// click and Delete chosen in it, and the menu walk when a listener deletes the box.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "gui/view/XGUISystemComponent.h"
#include "tests/gui/view/XGUISystemViewTestSupport.h"
#include "tests/support/XTestWindow.h"

namespace
{
// A microphone saved at 40 x 30 with one audio output cabled to the rack's first input, and a
// rack with one port of every kind.
const char* const C_diagram = R"(<TEST_DIAGRAM>
<COMPONENT DEF_ID="70004" COMP_ID="1" CH_OFFSET_DONE="TRUE" NAME="Mic" X="20" Y="20" WIDTH="40" HEIGHT="30">
  <SA_OUT DEF_ID="280004" IO="1"><SA_LNK DEF_ID="290004" SRCID="1" SRCIDX="0" DSTID="2" DSTIDX="0"
    SX="100" SY="60" EX="200" EY="60"/></SA_OUT>
</COMPONENT>
<COMPONENT DEF_ID="70000" COMP_ID="2" CH_OFFSET_DONE="TRUE" NAME="Rack" X="200" Y="20" WIDTH="160" HEIGHT="200">
  <SA_IN DEF_ID="280004"/><SA_IN DEF_ID="280004"/><NC_INOUT DEF_ID="280007" IO="2"/><SL_IN DEF_ID="280005"/>
  <SC_IN DEF_ID="280008"/><NA_IN DEF_ID="280002"/><NL_IN DEF_ID="280003"/>
  <SE_OUT DEF_ID="280009" IO="1"/><SPOT_OUT DEF_ID="280012" IO="1"/><SUSB_OUT DEF_ID="280020" IO="1"/>
  <S232_OUT DEF_ID="280010" IO="1"/><S485_OUT DEF_ID="280011" IO="1"/>
</COMPONENT>
</TEST_DIAGRAM>)";

/** Records the box's menu requests into a shared list under its name. */
struct XMenuRecorder : XGUIComponentListener
{
    XMenuRecorder(juce::String recorderName, juce::StringArray& list) : name(std::move(recorderName)), shared(list) {}
    void XguiComponentDeleteRequestHandler() override
    {
        shared.add(name + ":delete");
        if (onDelete)
            onDelete();
    }
    void XguiComponentCopyRequestHandler() override { shared.add(name + ":copy"); }
    void XguiComponentMoveToTopRequestHandler() override { shared.add(name + ":top"); }
    void XguiComponentMoveToBackRequestHandler() override { shared.add(name + ":back"); }
    juce::String name;
    juce::StringArray& shared;
    std::function<void()> onDelete;
};

/** The items of a menu as "ID text" and "|" for a separator. */
juce::String xmenuText(juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add(item.isSeparator ? juce::String("|")
                                   : juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }
    return items.joinIntoString(",");
}

} // namespace

class XGUISystemComponentWindowTest : public XSystemDiagramFixture
{
protected:
    /** The port view painted alone, pixel (px, py). */
    static juce::Colour pixel(XGUIIO* port, int px, int py) { return XpaintAlone(*port).getPixelAt(px, py); }
};

TEST_F(XGUISystemComponentWindowTest, BoxesGrowToTheirMinimumAndEveryPortKindPaintsItsStateColour)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(load(C_diagram));
    auto* mic = dynamic_cast<XGUISystemComponent*>(box(1));
    auto* rack = dynamic_cast<XGUISystemComponent*>(box(2));
    ASSERT_NE(mic, nullptr);
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(rack->XgetInputPoints().size(), 7);
    ASSERT_EQ(rack->XgetOutputPoints().size(), 5);
    ASSERT_TRUE(showCanvas());

    // Saved at 40 x 30, shown at least 80 x 60; the ports in columns 3 inside the sides.
    EXPECT_GE(mic->getWidth(), 80);
    EXPECT_GE(mic->getHeight(), 60);
    EXPECT_EQ(rack->XgetInputPoints()[0]->getPosition(), juce::Point<int>(3, 35));
    EXPECT_EQ(rack->XgetInputPoints()[1]->getPosition(), juce::Point<int>(3, 45));
    EXPECT_EQ(rack->XgetOutputPoints()[0]->getPosition(), juce::Point<int>(rack->getWidth() - 15 - 3, 35));
    EXPECT_EQ(mic->XgetOutputPoints()[0]->getPosition(), juce::Point<int>(mic->getWidth() - 15 - 3, 35));
    EXPECT_EQ(rack->getX(), 200);

    const auto& in = rack->XgetInputPoints();
    const auto& out = rack->XgetOutputPoints();
    struct Case { const char* what; XGUIIO* port; juce::Point<int> at; juce::uint32 argb; };
    const Case cases[] = {
        { "connected audio input", in[0], { 5, 4 }, 0xFF2020A0u },
        { "free audio input", in[1], { 5, 4 }, 0x662020A0u },
        { "network control in-out diamond", in[2], { 7, 5 }, 0x66202020u },
        { "diamond's corner stays clear", in[2], { 1, 1 }, 0x00000000u },
        { "system control input ellipse", in[4], { 7, 4 }, 0x662020A0u },
        { "network audio input", in[5], { 5, 4 }, 0x66202020u },
        { "network logic input triangle", in[6], { 2, 4 }, 0x66202020u },
        { "Ethernet under its picture", out[0], { 12, 9 }, 0x66FFC0CBu },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(XcloseColour(pixel(c.port, c.at.x, c.at.y), juce::Colour(c.argb)))
            << c.what << ": " << XargbText(pixel(c.port, c.at.x, c.at.y));
    // Every interface kind shows its picture at (2, 0): the pixel left of it is the plain pink.
    for (auto* port : out)
    {
        const auto picture = XpaintAlone(*port);
        EXPECT_TRUE(XcloseColour(picture.getPixelAt(0, 3), juce::Colour(0x66FFC0CBu))) << XargbText(picture.getPixelAt(0, 3));
        EXPECT_FALSE(XcloseColour(picture.getPixelAt(6, 3), juce::Colour(0x66FFC0CBu)));
    }

    // A logic port whose behaviour is not set paints the white fallback over the whole point.
    in[3]->XgetIO()->ioBehavior = XGUIIO::C_unknownBehavior;
    EXPECT_TRUE(XcloseColour(pixel(in[3], 7, 9), juce::Colours::white)) << XargbText(pixel(in[3], 7, 9));
    EXPECT_TRUE(XcloseColour(pixel(in[3], 14, 5), juce::Colours::white));

    // Selected: the highlight; under a drag it accepts: red, above the selection.
    in[0]->XsetSelectState(true);
    EXPECT_TRUE(XcloseColour(pixel(in[0], 5, 4), juce::Colour(0xFFC6802Fu))) << XargbText(pixel(in[0], 5, 4));
    in[0]->XsetSelectState(false);

    // The generic port is white whether cabled or not, red when selected.
    std::unique_ptr<XIO> genericPort(dynamic_cast<XIO*>(XBaseObject::XcreateObject(80002, nullptr, nullptr)));
    ASSERT_NE(genericPort, nullptr);
    XGUISystemIO generic(genericPort.get());
    generic.setSize(15, 10);
    for (bool cabled : { false, true })
    {
        genericPort->hasLink = cabled;
        EXPECT_TRUE(XcloseColour(pixel(&generic, 7, 9), juce::Colours::white)) << cabled;
    }
    generic.XsetSelectState(true);
    EXPECT_TRUE(XcloseColour(pixel(&generic, 7, 5), juce::Colours::red));

    juce::var description;
    XGUIIO* micOutput = mic->XgetOutputPoints()[0];
    ASSERT_TRUE(micOutput->XprepareDrag(description));
    juce::DragAndDropTarget::SourceDetails details(description, micOutput, {});
    ASSERT_TRUE(in[1]->isInterestedInDragSource(details));
    EXPECT_TRUE(XcloseColour(pixel(in[1], 5, 4), juce::Colours::red)) << XargbText(pixel(in[1], 5, 4));
    in[1]->itemDragExit(details);
    XGUIIO::C_draggingPoints.clear();
    XGUIIO::C_draggingIO = false;
    EXPECT_TRUE(XcloseColour(pixel(in[1], 5, 4), juce::Colour(0x662020A0u)));

    // A USB port without a model shows its picture alone; with a model the pink lies under it.
    XGUISystemUSBIO bare(nullptr);
    bare.setSize(15, 10);
    const auto barePicture = XpaintAlone(bare);
    EXPECT_EQ(barePicture.getPixelAt(0, 3).getAlpha(), 0);
    EXPECT_EQ(barePicture.getPixelAt(12, 9).getAlpha(), 0);
    EXPECT_GT(barePicture.getPixelAt(6, 3).getAlpha(), 200);
    EXPECT_TRUE(XcloseColour(pixel(out[2], 12, 9), juce::Colour(0x66FFC0CBu)));

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return editor->createComponentSnapshot(editor->getLocalBounds()); },
        "tests/gui/view/XGUISystemBoxes.png", 40, message))
        << message;
}

TEST_F(XGUISystemComponentWindowTest, TheMenuOffersItsItemsOnlyWhileEditingAndDeleteReachesTheLastListenerFirst)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(load(C_diagram));
    auto* rack = dynamic_cast<XGUISystemComponent*>(box(2));
    ASSERT_NE(rack, nullptr);

    struct Case { DormekGUIOperatingMode mode; bool dragAndDrop; const char* items; };
    const Case cases[] = {
        { XGUI_EDIT_MODE, true, "41 Copy,40 Delete,|,42 Move to Top,43 Move to Back" },
        { XGUI_EDIT_MODE, false, "" },
        { XGUI_CONTROL_MODE, true, "" },
    };
    for (const Case& c : cases)
    {
        rack->XsetGUIOperatingMode(c.mode, c.dragAndDrop);
        juce::PopupMenu menu;
        EXPECT_TRUE(rack->XpreparePopup(&menu));
        // The toolkit drops the separator that would open an empty menu.
        EXPECT_EQ(xmenuText(menu), c.items) << c.mode << " " << c.dragAndDrop;
    }
    rack->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);

    juce::StringArray requests;
    XMenuRecorder first("first", requests), second("second", requests);
    rack->listeners.add(&first);
    rack->listeners.add(&second);
    ASSERT_TRUE(showCanvas());

    // A right click on the box's body opens its menu; a click on its second item is Delete.
    juce::Component::SafePointer<juce::Component> kept(rack);
    int items = 0;
    EXPECT_TRUE(XchooseFromMenu(*editor, *rack, { 80, 20 }, 1, items, [&] { return requests.size() >= 2; }))
        << requests.joinIntoString(" ");
    EXPECT_EQ(items, 4);
    EXPECT_EQ(requests.joinIntoString(" "), "second:delete first:delete");
    // The canvas, its first listener, is told last and takes the box away.
    XwaitForWindowMessages([&] { return kept == nullptr; }, 3000);
    EXPECT_EQ(kept, nullptr);
    if (kept != nullptr)
    {
        rack->listeners.remove(&first);
        rack->listeners.remove(&second);
    }
}

TEST_F(XGUISystemComponentWindowTest, AListenerThatDeletesTheBoxEndsTheMenuWalk)
{
    // No window: the walk alone. The view is made by the factory as a display would.
    ASSERT_TRUE(load(C_diagram));
    auto* micModel = dynamic_cast<XComponent*>(diagram.XgetChildComponent(1));
    ASSERT_NE(micModel, nullptr);
    auto* view = dynamic_cast<XGUISystemComponent*>(XBaseObject::XcreateObject(micModel->guiObjectID, nullptr, micModel));
    ASSERT_NE(view, nullptr);

    juce::StringArray requests;
    XMenuRecorder earlier("earlier", requests), deleting("deleting", requests);
    deleting.onDelete = [&view] { delete view; view = nullptr; };
    view->listeners.add(&earlier);
    view->listeners.add(&deleting);
    view->XperformPopupAction(XGUIComponent::C_menuDelete);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(requests.joinIntoString(" "), "deleting:delete");

    // Without a deletion every listener hears each item, the last added first.
    auto* kept = dynamic_cast<XGUISystemComponent*>(XBaseObject::XcreateObject(micModel->guiObjectID, nullptr, micModel));
    ASSERT_NE(kept, nullptr);
    requests.clear();
    kept->listeners.add(&earlier);
    kept->listeners.add(&deleting);
    deleting.onDelete = nullptr;
    for (int item : { 41, 42, 43 })
        kept->XperformPopupAction(item);
    EXPECT_EQ(requests.joinIntoString(" "), "deleting:copy earlier:copy deleting:top earlier:top deleting:back earlier:back");
    delete kept;
}
