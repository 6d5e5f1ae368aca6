// A control widget view on a page display in a real window under the virtual display, as a designer
// meets it: a fader of a design (offline data mode, attached to the DSP module that holds its
// parameter) is selected with Ctrl and a click, its pop-up opened with the right button, and
// "Create New Preset ..." chosen from its preset sub-menu: the new-preset dialog opens, takes a typed
// name, adds the preset to the project, and the fader's value is copied into it.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include <gtest/gtest.h>

#include "gui/control/XControlDisplay.h"
#include "gui/control/XGUIControlDialComponent.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "gui/view/XGUIConstant.h"
#include "gui/view/XViewObjectCreators.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlDialComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/control/XControlPageTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestWindow.h"
#include "tests/support/XTestXML.h"

namespace
{
/** The gain module of a design, its current values built from its definition, in the project. */
class XDesignModule : public XDSPModuleComponent
{
public:
    XDesignModule(XDSPModuleDefinition& dsp, XBaseObject* project)
    {
        XobjectInitialize();
        definition = &dsp;
        numInGroup = 2;
        parent = project;
        xreGenerateCurrentValueList(false, false, 0);
    }
};
} // namespace

TEST(XGUIControlComponentWindowTest, CreateNewPresetFromTheMenuOfASelectedFaderCopiesItsValueIntoTheNewPreset)
{
    DZ_RUN_AS_WINDOW_TEST();
    XGUIConstant::XinitializeConstant();
    XViewObjectCreators::Xregister();
    auto page = control_test::makeKaltorPage();
    std::unique_ptr<XProjectContainer> project(
        dynamic_cast<XProjectContainer*>(XBaseObject::XcreateObject(130001, nullptr, nullptr)));
    ASSERT_NE(project, nullptr);
    auto* presets = project->XgetPresetList();
    ASSERT_TRUE(presets->XaddProjectPresetData(0, "Day", false));
    ASSERT_TRUE(presets->XaddProjectPresetData(1, "Night", false));

    XDSPModuleDefinition dsp;
    auto element = XtestParseXML(juce::String(
        "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"6\" NAME=\"gain\" DEFAULT=\"-100\" D_MIN=\"-800\""
        " D_MAX=\"120\" PRECISION=\"1\" UNIT=\"dB\" DUPLICATE_POLICY=\"CHANNEL\"/></DEFINITION>"));
    ASSERT_EQ(dsp.XloadXML(element.get()), 7u);
    XDesignModule module(dsp, project.get());
    constexpr unsigned int C_key = 0x00010006;

    // A fader of the design: its value lives in the module (nothing in the system puts a widget
    // into this mode yet; here the test does).
    auto* fader = dynamic_cast<XControlDialComponent*>(XBaseObject::XcreateObject(112000, nullptr, nullptr));
    ASSERT_NE(fader, nullptr);
    fader->componentID = 1;
    fader->dialType = XGUIControlDialComponent::C_verticalSlider;
    fader->x = 40;
    fader->y = 20;
    fader->width = 60;
    fader->height = 200;
    fader->componentColour = "lightgrey";
    fader->textColour = "black";
    fader->cachedParameterDefinition = dsp.XgetParameter(6);
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->XsetModuleDefinitionName("Gain");
    id->XsetDSPChannelID(1);
    id->XsetDSPParamID(6);
    control_test::bind(*fader, std::move(id));
    fader->dataMode = DORMEK_DATA_OFFLINE;
    fader->xattachOfflineDSPModule(&module);
    page->XaddChild(fader);
    fader->XupdateNetworkDSPValue(-200);
    juce::var stored;
    ASSERT_TRUE(module.XgetCurrentValue(C_key, stored));
    ASSERT_EQ(stored, juce::var(-200));

    XControlDisplay display(page.get());
    display.XinstantiateContainerGUIComponent();
    display.setSize(300, 260);
    ASSERT_TRUE(XshowTestWindow(display, 100, 100));
    auto* view = dynamic_cast<XGUIControlComponent*>(display.XgetChildren().getFirst());
    ASSERT_NE(view, nullptr);

    // Ctrl and a click select the fader (a right press on an unselected view in control mode is
    // the control's own). A click the window took before it could take input is given again.
    for (int attempt = 0; attempt < 3 && !view->XgetSelectState(); ++attempt)
    {
        ASSERT_TRUE(XpointWhenSeen(*view, { view->getWidth() / 2, 10 }));
        ASSERT_TRUE(Xxdotool({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" }));
        XwaitForWindowMessages([&] { return view->XgetSelectState(); });
    }
    ASSERT_TRUE(view->XgetSelectState());

    // The right button on the selected fader: "Save Module Parameters to Preset ...", then
    // "Create New Preset ..." in its sub-menu.
    juce::PopupMenu menu;
    ASSERT_TRUE(view->XpreparePopup(&menu));
    ASSERT_TRUE(XchooseMenuPath(*view, menu, { "Save Module Parameters to Preset ...", "Create New Preset ..." }));
    auto* dialog = XConsoleNewPresetDialog::XgetInstance();
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->isShowing(); }));
    // The first free number is offered with its default name.
    EXPECT_EQ(dialog->presetNumber.getText(), "3");
    EXPECT_EQ(dialog->nameField.getText(), "Preset 3");

    ASSERT_TRUE(XclickToFocus(dialog->nameField));
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a" }));
    ASSERT_TRUE(Xxdotool({ "type", "--delay", "40", "--", "Evening" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return dialog->nameField.getText() == "Evening"; }));
    const auto copied = [&] {
        auto* slot = module.presets[2].get();
        auto* value = slot != nullptr ? slot->XfindValue(C_key) : nullptr;
        return value != nullptr && value->XgetValue() == juce::var(-200);
    };
    ASSERT_TRUE(XclickAndWait(dialog->buttons.okButton, copied));
    EXPECT_FALSE(dialog->isShowing());

    // The project holds preset 3 "Evening" with the fader's value; the fader's preset sub-menu
    // now offers it ticked.
    ASSERT_NE(presets->XgetProjectPreset(2), nullptr);
    EXPECT_EQ(presets->XgetProjectPreset(2)->name, "Evening");
    EXPECT_EQ(module.presets[2]->XgetNumValues(), 1);
    juce::PopupMenu after;
    ASSERT_TRUE(view->XpreparePopup(&after));
    bool offered = false;
    for (juce::PopupMenu::MenuItemIterator it(after); it.next();)
        if (auto* sub = it.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator slot(*sub); slot.next();)
                offered = offered || (slot.getItem().text == "(3) - Evening" && slot.getItem().isTicked);
    EXPECT_TRUE(offered);

    display.removeFromDesktop();
    XConsoleNewPresetDialog::XdeleteInstance();
}
