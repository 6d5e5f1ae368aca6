// A control-logic schematic on an editing canvas in a real window: a controller design of a gate,
// a feedback block and the three bridge blocks with a link of each value kind, written to a file,
// read back through the safe reader and shown by the factory's views; the block bodies and
// titles, the point colours, the block menus, a link selected by a click and its loop display,
// and the child-editor request after a change of the block's outputs.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>
#include "gui/view/XBaseEditor.h"
#include "gui/view/XGUICTLModuleComponent.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/ctl/XCTLIOModuleComponent.h"
#include "model/ctl/XCTLModuleComponent.h"
#include "tests/gui/view/XGUISystemViewTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestWindow.h"

namespace
{
constexpr DormekObjectID C_design = 130022;
constexpr DormekObjectID C_and = 800100;
constexpr DormekObjectID C_logicBridge = 800000;
constexpr DormekObjectID C_numericBridge = 800001;
constexpr DormekObjectID C_binaryBridge = 800006;
constexpr DormekObjectID C_logicFeedback = 800600;

/** Answers whether the child editor is open and records the double-click requests. */
struct XChildEditorListener : XGUIComponentListener
{
    void XguiComponentCheckChildEditorOpenedHandler(XBaseObject*, bool& opened) override
    {
        ++asked;
        opened = open;
    }
    void XguiComponentDoubleClickRequestHandler(XBaseObject* view) override { doubleClicks.add(view); }
    void XguiComponentDeleteRequestHandler() override { ++deletes; }
    bool open = false;
    int asked = 0;
    int deletes = 0;
    juce::Array<XBaseObject*> doubleClicks;
};

/** The items of a menu as "ID text" (" off" when disabled) and "|" for a separator. */
juce::String xmenuText(juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add(item.isSeparator ? juce::String("|")
                                   : juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " off"));
    }
    return items.joinIntoString(",");
}

/** How many pixels of the picture inside area are close to colour. */
int xcount(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += XcloseColour(picture.getPixelAt(x, y), colour) ? 1 : 0;
    return n;
}
} // namespace

class XGUICTLModuleComponentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { XGUIConstant::XinitializeConstant(); }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
    }

    static std::unique_ptr<XControlSchematicContainer> xmakeDesign()
    {
        return std::unique_ptr<XControlSchematicContainer>(
            dynamic_cast<XControlSchematicContainer*>(XBaseObject::XcreateObject(C_design, nullptr, nullptr)));
    }

    /** A block of the row at (x, y), added to the design under the component ID. */
    static XCTLModuleComponent* xadd(XControlSchematicContainer& design, DormekObjectID row, unsigned short id, int x,
                                     int y)
    {
        auto* block = dynamic_cast<XCTLModuleComponent*>(XBaseObject::XcreateObject(row, &design, nullptr));
        if (block == nullptr)
            return nullptr;
        block->componentID = id;
        block->x = x;
        block->y = y;
        block->width = dynamic_cast<XCTLIOModuleComponent*>(block) != nullptr ? 120 : 100;
        block->height = 100;
        block->XreConstructIOPointsFromDefinition();
        design.XaddChild(block);
        return block;
    }

    /** Builds the design, writes it to a file, reads it back through the safe reader into the
        design under test and makes the canvas over it; false when a step failed. */
    bool loadSchematic()
    {
        auto built = xmakeDesign();
        if (built == nullptr)
            return false;
        const std::pair<DormekObjectID, juce::Point<int>> blocks[] = {
            { C_and, { 20, 20 } },           { C_logicBridge, { 300, 20 } },  { C_numericBridge, { 20, 150 } },
            { C_numericBridge, { 300, 150 } }, { C_binaryBridge, { 20, 280 } }, { C_binaryBridge, { 300, 280 } },
            { C_logicFeedback, { 470, 20 } },
        };
        juce::Array<XCTLModuleComponent*> made;
        for (int i = 0; i < 7; ++i)
            if (auto* block = xadd(*built, blocks[i].first, (unsigned short) (i + 1), blocks[i].second.x,
                                   blocks[i].second.y))
                made.add(block);
        if (made.size() != 7)
            return false;
        // Each link saved with its ends as the editor writes them: from the first output (right edge
        // + 5, 45 down) to the first input (left edge, 45 down), on the 10-pixel grid.
        for (auto [from, to] : { std::pair<int, int> { 0, 1 }, { 2, 3 }, { 4, 5 } })
        {
            auto* link = dynamic_cast<XLink*>(made[from]->XgetOutputPoint(0)->XcreateNewOutputLink(
                made[from]->componentID, 0, made[to]->componentID, 0));
            if (link == nullptr)
                return false;
            link->xStart = (made[from]->x + made[from]->width + 5) / 10 * 10;
            link->yStart = (made[from]->y + 45) / 10 * 10;
            link->xEnd = (made[to]->x + 3) / 10 * 10;
            link->yEnd = (made[to]->y + 45) / 10 * 10;
        }

        const juce::File file = folder.file("design.xml");
        file.deleteFile();
        {
            juce::FileOutputStream stream(file);
            if (!built->XupdateXML(&stream, true, false, false))
                return false;
        }
        auto root = XtestParseXML(file);
        design = xmakeDesign();
        if (root == nullptr || design == nullptr || !design->XloadXML(root.get()))
            return false;
        design->XsetContainerSize(640, 420);
        editor = std::make_unique<XBaseEditor>(design.get());
        editor->XsetContainerSize(640, 420);
        editor->setSize(640, 420);
        editor->XinstantiateContainerGUIComponent();
        return true;
    }

    bool showCanvas()
    {
        editor->setBounds(origin.x, origin.y, 640, 420);
        editor->setAlwaysOnTop(true);
        editor->addToDesktop(0);
        editor->setVisible(true);
        if (!XwaitForMessages([&] { return editor->isShowing() && editor->getPeer() != nullptr; }))
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
        return true;
    }

    template <class View = XGUICTLModuleComponent>
    View* block(unsigned short id)
    {
        return dynamic_cast<View*>(editor->XgetChildComponent(id));
    }

    /** The view of the link leaving output 0 of the block. */
    XGUILink* link(unsigned short id)
    {
        auto* view = block(id);
        if (view == nullptr || view->XgetOutputPoints().isEmpty() || view->XgetOutputPoints()[0] == nullptr)
            return nullptr;
        auto& links = view->XgetOutputPoints()[0]->outputLinkViews;
        return links.isEmpty() ? nullptr : dynamic_cast<XGUILink*>(links[0]);
    }

    const juce::Point<int> origin { 620, 520 };
    XEmbeddedLibraryScope libraries;
    XTestAppFolder folder;
    std::unique_ptr<XControlSchematicContainer> design;
    std::unique_ptr<XBaseEditor> editor;
};

TEST_F(XGUICTLModuleComponentWindowTest, BlocksPointsAndLinksOfEveryKindShowAsTheyShould)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(loadSchematic());

    // The factory made the view of each kind.
    ASSERT_NE(block(1), nullptr);
    EXPECT_EQ(dynamic_cast<XGUICTLIOModuleComponent*>(block(1)), nullptr);
    for (unsigned short id : { 2, 3, 4, 5, 6 })
        ASSERT_NE(block<XGUICTLIOModuleComponent>(id), nullptr) << id;
    ASSERT_NE(block<XGUICTLFeedbackModuleComponent>(7), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLLogicIO*>(block(1)->XgetOutputPoints()[0]), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLNumericIO*>(block(3)->XgetOutputPoints()[0]), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLByteStreamIO*>(block(5)->XgetOutputPoints()[0]), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLLogicLink*>(link(1)), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLNumericLink*>(link(3)), nullptr);
    EXPECT_NE(dynamic_cast<XGUICTLByteStreamLink*>(link(5)), nullptr);
    ASSERT_TRUE(showCanvas());

    // Sizes: a block at least 100 x 50, a bridge at least 120 x 100.
    EXPECT_GE(block(1)->getWidth(), 100);
    EXPECT_GE(block(1)->getHeight(), 50);
    EXPECT_GE(block(2)->getWidth(), 120);
    EXPECT_GE(block(2)->getHeight(), 100);
    EXPECT_EQ(block(1)->XgetInputPoints()[0]->getPosition(), juce::Point<int>(3, 35));

    // Bodies by the model's kind; the feedback block's grey bar down its middle.
    struct Body { unsigned short id; juce::Point<int> at; juce::uint32 argb; };
    const Body bodies[] = { { 1, { 50, 48 }, 0xFF8A8A8Au }, { 7, { 20, 45 }, 0xFFA0A0FFu },
                            { 7, { 50, 45 }, 0xFF808080u } };
    for (const Body& b : bodies)
    {
        const auto picture = XpaintAlone(*block(b.id));
        EXPECT_TRUE(XcloseColour(picture.getPixelAt(b.at.x, b.at.y), juce::Colour(b.argb)))
            << b.id << ": " << XargbText(picture.getPixelAt(b.at.x, b.at.y));
    }

    // Bridges without a bound parameter: their kind's title and no second line.
    const std::pair<unsigned short, const char*> titles[] = { { 2, "Logic" }, { 3, "Numeric" }, { 5, "Binary" } };
    for (auto [id, title] : titles)
    {
        auto* bridge = block<XGUICTLIOModuleComponent>(id);
        EXPECT_EQ(bridge->XgetKindTitle(), title);
        EXPECT_TRUE(bridge->XgetParameterName().isEmpty());
        const auto picture = XpaintAlone(*bridge);
        EXPECT_GT(xcount(picture, { 0, 20, bridge->getWidth(), 15 }, juce::Colours::white), 10) << title;
        EXPECT_EQ(xcount(picture, { 20, 36, bridge->getWidth() - 40, bridge->getHeight() - 40 }, juce::Colour(0xFFD3D3D3u)),
                  0)
            << title;
    }
    // Bound to a parameter, the bridge shows its name below the title.
    auto* logicBridge = dynamic_cast<XCTLModuleComponent*>(design->XgetChildComponent(2));
    XDSPDormekParameterID identity;
    identity.paramDescName = "Zone 1 Mute";
    ASSERT_TRUE(logicBridge->XaddDSPParameter(&identity));
    EXPECT_EQ(block<XGUICTLIOModuleComponent>(2)->XgetParameterName(), "Zone 1 Mute");
    const auto named = XpaintAlone(*block(2));
    EXPECT_GT(xcount(named, { 0, 36, block(2)->getWidth(), block(2)->getHeight() - 36 }, juce::Colour(0xFFD3D3D3u)), 5);

    // Points: linked pink, free pale pink, red rectangle for a behaviour that is none of the three.
    XGUIIO* linked = block(1)->XgetOutputPoints()[0];
    XGUIIO* freePoint = block(1)->XgetInputPoints()[0];
    EXPECT_TRUE(XcloseColour(XpaintAlone(*linked).getPixelAt(12, 4), juce::Colour(0xFFFFC0CBu)))
        << XargbText(XpaintAlone(*linked).getPixelAt(12, 4));
    EXPECT_TRUE(XcloseColour(XpaintAlone(*freePoint).getPixelAt(2, 4), juce::Colour(0x66FFC0CBu)))
        << XargbText(XpaintAlone(*freePoint).getPixelAt(2, 4));
    freePoint->XgetIO()->ioBehavior = 3;
    EXPECT_TRUE(XcloseColour(XpaintAlone(*freePoint).getPixelAt(14, 9), juce::Colours::red));
    freePoint->XgetIO()->ioBehavior = DORMEK_IO_INPUT;

    // A new typed link starts dark blue.
    EXPECT_EQ(link(3)->getStrokeFill().colour.getARGB(), 0xFF00008Bu);

    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown(
        [&] { return editor->createComponentSnapshot(editor->getLocalBounds()); },
        "tests/gui/view/XGUICTLSchematic.png", 40, message))
        << message;
}

TEST_F(XGUICTLModuleComponentWindowTest, AClickSelectsALinkAndALoopShowsRedUntilCleared)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(loadSchematic());
    XGUILink* logic = link(1);
    ASSERT_NE(logic, nullptr);
    ASSERT_EQ(logic->XgetBendCount(), 0) << "the gate's output and the bridge's input are level";
    ASSERT_TRUE(showCanvas());

    // A click on the middle of the link selects it as a whole: orange and 4 thick.
    const juce::Point<int> middle((logic->XgetStart().x + logic->XgetEnd().x) / 2, logic->XgetStart().y);
    for (int attempt = 0; attempt < 3 && !logic->XgetSelectState(); ++attempt)
    {
        ASSERT_TRUE(XclickWhenSeen(*editor, middle));
        XwaitForWindowMessages([&] { return logic->XgetSelectState(); }, 5000);
    }
    ASSERT_TRUE(logic->XgetSelectState());
    EXPECT_EQ(logic->getStrokeFill().colour.getARGB(), 0xFFFFA500u);
    EXPECT_EQ(logic->getStrokeType().getStrokeThickness(), 4.0f);

    // A loop shown on the selected link: red and 4 thick; cleared: the link colour at 1 although
    // it stays selected.
    logic->XshowLinkLoop(true);
    EXPECT_EQ(logic->getStrokeFill().colour.getARGB(), 0xFFFF0000u);
    EXPECT_EQ(logic->getStrokeType().getStrokeThickness(), 4.0f);
    logic->XshowLinkLoop(false);
    EXPECT_TRUE(logic->XgetSelectState());
    EXPECT_EQ(logic->getStrokeFill().colour.getARGB(), 0xFF00008Bu);
    EXPECT_EQ(logic->getStrokeType().getStrokeThickness(), 1.0f);
}

TEST_F(XGUICTLModuleComponentWindowTest, BridgeMenusOfferDeleteButNoCopyAndAClickOnDeleteReachesTheListener)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(loadSchematic());
    struct Case { unsigned short id; bool dragAndDrop; DormekGUIOperatingMode mode; const char* items; };
    const Case cases[] = {
        { 1, true, XGUI_EDIT_MODE, "41 Copy,40 Delete" },
        { 2, true, XGUI_EDIT_MODE, "41 Copy off,40 Delete" },
        { 7, true, XGUI_CONTROL_MODE, "41 Copy,40 Delete" },
        { 2, false, XGUI_EDIT_MODE, "" },
    };
    for (const Case& c : cases)
    {
        block(c.id)->XsetGUIOperatingMode(c.mode, c.dragAndDrop);
        juce::PopupMenu menu;
        EXPECT_TRUE(block(c.id)->XpreparePopup(&menu));
        EXPECT_EQ(xmenuText(menu), c.items) << c.id;
        block(c.id)->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);
    }

    XChildEditorListener listener;
    auto* bridge = block(2);
    bridge->listeners.add(&listener);
    ASSERT_TRUE(showCanvas());
    int items = 0;
    juce::Component::SafePointer<juce::Component> kept(bridge);
    EXPECT_TRUE(XchooseFromMenu(*editor, *bridge, { 60, 15 }, 1, items, [&] { return listener.deletes == 1; }));
    EXPECT_EQ(items, 2);
    // The canvas, its first listener, is told last and takes the block away.
    XwaitForWindowMessages([&] { return kept == nullptr; }, 3000);
    EXPECT_EQ(kept, nullptr);
    if (kept != nullptr)
        bridge->listeners.remove(&listener);
}

TEST_F(XGUICTLModuleComponentWindowTest, ChangingTheOutputsReopensAnOpenChildEditorOnly)
{
    ASSERT_TRUE(loadSchematic());
    auto* gate = block(1);
    auto* model = dynamic_cast<XCTLModuleComponent*>(design->XgetChildComponent(1));
    XChildEditorListener listener;
    gate->listeners.add(&listener);

    // Closed: only the model changes.
    juce::var two(2);
    EXPECT_TRUE(gate->XupdatePropertyAttributes(XGUICTLModuleComponent::C_outputCountRow, two));
    EXPECT_EQ(model->numOutGroup, 2);
    EXPECT_EQ(listener.asked, 1);
    EXPECT_TRUE(listener.doubleClicks.isEmpty());
    // Open: one double-click request for the block.
    listener.open = true;
    juce::var one(1);
    EXPECT_TRUE(gate->XupdatePropertyAttributes(XGUICTLModuleComponent::C_outputCountRow, one));
    EXPECT_EQ(model->numOutGroup, 1);
    ASSERT_EQ(listener.doubleClicks.size(), 1);
    EXPECT_EQ(listener.doubleClicks[0], gate);
    // Another row asks nothing; a row the model refuses is refused.
    juce::var name("Gate");
    EXPECT_TRUE(gate->XupdatePropertyAttributes(1, name));
    EXPECT_EQ(listener.asked, 2);
    juce::var nothing;
    EXPECT_FALSE(gate->XupdatePropertyAttributes(9999, nothing));
    gate->listeners.remove(&listener);
}
