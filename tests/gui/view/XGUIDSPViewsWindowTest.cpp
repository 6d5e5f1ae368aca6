// The DSP schematic views on an editing canvas in a real window, as a designer meets them: every
// block kind drawn (compared with the reference picture beside this test), a module reset from the
// menu its right-click opens, a card channel dragged onto the hardware module and onto another
// card, and FIR coefficients chosen in the toolkit's own file chooser. Renew the picture after an
// intended change with
//     DZ_RENEW_PICTURES=1 DZ_TEST_BUILD_DIR=build bash scripts/test.sh -R XGUIDSPViewsWindowTest
#include <gtest/gtest.h>
#include "gui/view/XGUIDSPPhysicalIOCardComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "tests/gui/view/XGUIDSPViewTestSupport.h"
#include "tests/gui/view/XGUISchematicTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XShownFileBrowser.h"

namespace
{
constexpr int C_peq = 13, C_customFIR = 66, C_feedback = 64000, C_analogIn = 65527, C_analogOut = 65526,
              C_trigger = 65520, C_hardware = 65519;

/** Every block kind, two modules linked, and the hardware module. */
juce::String xeveryBlock()
{
    auto card = [](int definition, int id, int slot, int x, int y) {
        return XdspComponent(definition, id, 1, x, y, "Slot=\"" + juce::String(slot) + "\" PointsPerCard=\"4\" NUM_IN=\"4\" NUM_OUT=\"4\"");
    };
    return XdspComponent(C_peq, 1, 1, 20, 20) + XdspComponent(C_peq, 2, 1, 220, 20) + XdspComponent(C_feedback, 3, 1, 420, 20)
           + XdspComponent(4096, 4, 2, 620, 20) + XdspComponent(C_customFIR, 5, 1, 20, 160, "NUM_FRQ=\"7\"")
           + card(C_analogIn, 20, 7, 220, 160) + card(C_analogOut, 21, 8, 420, 160) + card(C_trigger, 22, 32, 620, 160)
           + XdspComponent(C_hardware, 30, 1, 220, 300, "NUM_IN=\"4\"");
}

/** The desktop window of the open pop-up menu, or null. */
juce::Component* xopenMenuWindow(juce::Component& owner)
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* c = juce::Desktop::getInstance().getComponent(i);
            c != nullptr && c != &owner && c->isShowing() && c->getNumChildComponents() > 0
            && juce::String(typeid(*c).name()).contains("MenuWindow"))
            return c;
    return nullptr;
}

/** The position of the item among all entries of the menu, separators counted. */
int xentryIndex(const juce::PopupMenu& menu, int itemID)
{
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next(); ++index)
        if (it.getItem().itemID == itemID && !it.getItem().isSeparator)
            return index;
    return -1;
}


class XGUIDSPViewsWindowTest : public XDSPViewFixture
{
protected:
    /** The schematic of every block on the canvas, shown in a window. */
    bool XshowEveryBlock()
    {
        if (!XloadSchematic(xeveryBlock()))
            return false;
        editor->setSize(800, 440);
        return XshowTestWindow(*editor, 40, 40);
    }
};
} // namespace

TEST_F(XGUIDSPViewsWindowTest, EveryBlockIsDrawnAndAModuleIsResetFromItsMenu)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(XloadSchematic(xeveryBlock()));
    editor->setSize(800, 440);
    auto* first = viewOf(1);
    editor->XguiIOSingleSelectRequestHandler(first->XgetOutputPoints()[0]);
    ASSERT_TRUE(XdragPointsOnto(*first->XgetOutputPoints()[0], *viewOf(2)->XgetInputPoints()[0], true));
    editor->XdeSelectEverything();
    viewOf(3)->Xset3rdPartyControlHighlightState(true);
    ASSERT_TRUE(XshowTestWindow(*editor, 40, 40));
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(editor->createComponentSnapshot(editor->getLocalBounds()),
                                         "tests/gui/view/XGUIDSPSchematicBlocks.png", 150, message))
        << message;

    // A changed value, then "Reset Parameters to Default" from the menu of the right-clicked block.
    auto* module = moduleOf(1);
    const unsigned int key = module->currentValueSet->XgetKeys().getFirst();
    juce::var original, changed;
    ASSERT_TRUE(module->XgetCurrentValue(key, original));
    changed = (int) original + 7;
    ASSERT_TRUE(module->XsetCurrentValue(key, changed));
    juce::PopupMenu same;
    first->XpreparePopup(&same);
    const int index = xentryIndex(same, XGUIDSPModuleComponent::C_resetParametersItem);
    ASSERT_GE(index, 0);
    const auto isReset = [&] {
        juce::var now;
        return module->XgetCurrentValue(key, now) && now == original;
    };
    // A click the menu took before it was ready to answer is given again, opening the menu anew
    // where the first click closed it.
    bool reset = false;
    for (int attempt = 0; attempt < 4 && !reset; ++attempt)
    {
        juce::Component* menuWindow = xopenMenuWindow(*editor);
        if (menuWindow == nullptr)
        {
            XgiveKeyboardTo(*editor);
            ASSERT_TRUE(XpointWhenSeen(*first, { 70, 60 }));
            ASSERT_TRUE(Xxdotool({ "click", "3" }));
            XwaitForWindowMessages([&] { return (menuWindow = xopenMenuWindow(*editor)) != nullptr; }, 5000);
        }
        if (menuWindow == nullptr || index >= menuWindow->getNumChildComponents())
            continue;
        ASSERT_TRUE(XclickWhenSeen(*menuWindow->getChildComponent(index)));
        reset = XwaitForWindowMessages(isReset, 3000);
    }
    EXPECT_TRUE(reset);
}

TEST_F(XGUIDSPViewsWindowTest, ACardChannelDraggedOntoTheHardwareModuleIsLinkedButNotOntoAnotherCard)
{
    DZ_RUN_AS_WINDOW_TEST();
    ASSERT_TRUE(XshowEveryBlock());
    auto* card = viewOf<XGUIDSPPhysicalIOCardComponent>(20);
    auto* hardware = viewOf(30);
    auto* other = viewOf<XGUIDSPPhysicalIOCardComponent>(21);
    ASSERT_TRUE(card != nullptr && hardware != nullptr && other != nullptr);
    auto centreIn = [&](XGUIIO& point) {
        return editor->getLocalPoint(&point, point.getLocalBounds().getCentre());
    };
    // The press that starts each drag lands on the channel once it is selected. A click the
    // window got before it could take input is given again.
    auto drag = [&](XGUIIO& from, XGUIIO& to) {
        bool selected = false;
        for (int attempt = 0; attempt < 3 && !selected; ++attempt)
            selected = XclickWhenSeen(from) && XwaitForWindowMessages([&] { return from.XgetSelectState(); }, 3000);
        return selected && XdragOnScreen(*editor, centreIn(from), centreIn(to), 6);
    };
    auto* channel = card->XgetOutputPoints()[0];
    ASSERT_TRUE(drag(*channel, *hardware->XgetInputPoints()[1]));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !channel->XgetIO()->outputLinks.isEmpty(); }));
    auto* second = card->XgetOutputPoints()[1];
    ASSERT_TRUE(drag(*second, *other->XgetInputPoints()[0]));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
    EXPECT_TRUE(second->XgetIO()->outputLinks.isEmpty());
    EXPECT_NE(hardware->XgetInputPoints()[1]->XgetIO()->inputLink, nullptr);
}

TEST_F(XGUIDSPViewsWindowTest, FIRCoefficientsAreChosenInTheToolkitsFileChooser)
{
    DZ_RUN_AS_WINDOW_TEST();
    XFileChooser::XsetPresenter({}); // the toolkit's own chooser
    ASSERT_TRUE(XshowEveryBlock());
    juce::String numbers;
    for (int i = 0; i < 1024; ++i)
        numbers << "0.25\n";
    const juce::File file = app.file("taps.txt");
    file.replaceWithText(numbers);
    juce::var row;
    ASSERT_TRUE(viewOf(5)->XupdatePropertyAttributes(XGUIDSPModuleComponent::C_loadCoefficientsRow, row));
    juce::FileBrowserComponent* browser = nullptr;
    ASSERT_TRUE(XwaitForWindowMessages([&] { return (browser = XshownFileBrowser()) != nullptr; }));
    juce::TextEditor* name = nullptr;
    for (auto* child : browser->getChildren())
        if (auto* editorChild = dynamic_cast<juce::TextEditor*>(child))
            name = editorChild;
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(XclickToFocus(*name, 5));
    ASSERT_TRUE(Xxdotool({ "type", "--delay", "20", "--", file.getFullPathName() }));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    // The first Return may only take the typed path into the browser; the next one opens it.
    if (!XwaitForWindowMessages([&] { return boxes.boxes.size() == 2; }, 3000))
        ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return boxes.boxes.size() == 2; }));
    EXPECT_EQ(boxes.boxes[1].message, "Imported coefficient data to FIR Filter. Number of Taps imported : 1024");
    EXPECT_EQ(moduleOf(5)->XgetNumCoefficients(), 1024);
    EXPECT_EQ(XFileChooser::C_lastUsedFolder, app.get());
}
