// The Dante device card in the project editor of the editor test host: the Dante items its pop-up
// offers for each combination of the two mappings, the Dante devices with the model's numbers of
// network audio points as candidates (an offline one marked and still chosen, in the real window
// with xdotool), and the control IP dialog with its result rules (cancel, an empty address, an
// address another device uses, the dialog's height), the card destroyed with its dialog open.
//
// (How a window test runs: tests/support/XTestWindow.h.)
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "gui/network/XDanteDeviceGUIComponent.h"
#include "model/device/XDanteDevice.h"
#include "tests/gui/network/XDanteViewTestSupport.h"

namespace
{
class XDanteDeviceGUIComponentTest : public XDanteViewFixture
{
protected:
    void TearDown() override
    {
        if (dialogShowing())
            dialog()->XreportDialogResult(*dialog(), XConsoleDeviceIPMappingDialog::C_cancelResult);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        XDanteViewFixture::TearDown();
        XConsoleDeviceIPMappingDialog::XdeleteInstance();
    }

    /** A Dante model of the definition with 4 network audio inputs and 8 outputs. */
    XDanteDevice* placeDante(DormekObjectID id, int x, const juce::String& name)
    {
        auto* model = placeDevice<XDanteDevice>(id, x, 10, 160, 120);
        if (model != nullptr)
        {
            model->name = name;
            model->XdeviceDanteNumberIOChangedHandler(4, 8);
        }
        return model;
    }

    XDanteDeviceGUIComponent* danteCard(const XBaseObject* model) { return cardOf<XDanteDeviceGUIComponent>(model); }

    static XConsoleDeviceIPMappingDialog* dialog() { return XConsoleDeviceIPMappingDialog::C_Singleton; }

    /** The address as typed into the dialog's screen and committed (an empty text commits
        nothing, so the screen's address is set with it). */
    static void enterAddress(const juce::String& address)
    {
        auto* screen = XConsoleDeviceIPMappingDialog::C_genericScreen;
        screen->addressEditor.setText(address, false);
        screen->controlIP = address;
    }

    static bool dialogShowing() { return dialog() != nullptr && dialog()->isShowing(); }
};

/** Records the sizes the watched component takes; stops listening when destroyed, so a test that
    ends early leaves no listener behind on the dialog, which outlives it. */
struct XSizeRecorder : juce::ComponentListener
{
    explicit XSizeRecorder(juce::Component& c) : watched(&c) { c.addComponentListener(this); }
    ~XSizeRecorder() override
    {
        if (watched != nullptr)
            watched->removeComponentListener(this);
    }
    void componentMovedOrResized(juce::Component& c, bool, bool resized) override
    {
        if (resized)
            sizes.add(c.getBounds().withZeroOrigin());
    }
    juce::Component::SafePointer<juce::Component> watched;
    juce::Array<juce::Rectangle<int>> sizes;
};

const juce::StringArray C_editingItems { "41 Copy", "40 Delete", "-", "42 Move to Top", "43 Move to Back" };
} // namespace

TEST_F(XDanteDeviceGUIComponentTest, TheDanteItemsFollowTheMappingsAndTheMatchingDevices)
{
    addDanteDevice({ 0x0900000000A1, "Stage-A", 4, 8, 0xA1, true });
    addDanteDevice({ 0x0900000000B2, "Stage-B", 4, 8, 0xB2, false });
    addDanteDevice({ 0x0900000000C3, "Mixer", 2, 2, 0xC3, true });
    auto* both = placeDante(C_danteBothID, 10, "Both");
    auto* config = placeDante(C_danteConfigID, 190, "Config");
    auto* control = placeDante(C_danteControlID, 370, "Control");
    auto* none = placeDante(C_danteNoneID, 550, "None");
    auto* lonely = placeDante(C_danteConfigID, 730, "Lonely");
    lonely->XdeviceDanteNumberIOChangedHandler(3, 3);
    control->controlDeviceText = "10.0.0.9";
    ASSERT_NE(openProject(1000, 600), nullptr);

    const juce::String map = "Map Physical Device ...", dante = map + " / Dante Device Mapping",
                       ip = map + " / Universal Control IP setting";
    const juce::String a = "1000001 Stage-A <00-1D-C1-00-00-A1>", b = "1000002 Stage-B <00-1D-C1-00-00-B2> [OFF]";
    juce::StringArray expectBoth { map + " >", dante + " >", dante + " / " + a, dante + " / " + b, ip + " >",
                                   ip + " / 999 Setup IP Address ...", "-" };
    expectBoth.addArray(C_editingItems);
    EXPECT_EQ(XcardMenu(*danteCard(both)).joinIntoString("|"), expectBoth.joinIntoString("|"));

    juce::StringArray expectConfig { map + " >", dante + " >", dante + " / " + a, dante + " / " + b, "-" };
    expectConfig.addArray(C_editingItems);
    EXPECT_EQ(XcardMenu(*danteCard(config)).joinIntoString("|"), expectConfig.joinIntoString("|"));

    juce::StringArray expectControl { map + " >", ip + " >", ip + " / 999 (10.0.0.9) - Change IP setting ... (on)", "-" };
    expectControl.addArray(C_editingItems);
    EXPECT_EQ(XcardMenu(*danteCard(control)).joinIntoString("|"), expectControl.joinIntoString("|"));

    EXPECT_EQ(XcardMenu(*danteCard(none)), C_editingItems);
    const auto lonelyMenu = XcardMenu(*danteCard(lonely));
    EXPECT_TRUE(lonelyMenu.contains(dante + " / 1000 No Device Available. (off)")) << lonelyMenu.joinIntoString("|");

    // No Dante item in control mode.
    danteCard(both)->XsetGUIOperatingMode(XGUI_CONTROL_MODE, true);
    EXPECT_TRUE(XcardMenu(*danteCard(both)).isEmpty());
    danteCard(both)->XsetGUIOperatingMode(XGUI_EDIT_MODE, true);

    // The ticked device unmaps; an item naming no candidate does nothing.
    XcardMenu(*danteCard(config));
    danteCard(config)->XperformPopupAction(1000001);
    EXPECT_EQ(config->mappedDeviceID, 0x0900000000A1) << log.lines().joinIntoString("\n");
    XcardMenu(*danteCard(config));
    danteCard(config)->XperformPopupAction(1000001);
    EXPECT_EQ(config->mappedDeviceID, 0);
    danteCard(config)->XperformPopupAction(1000009);
    EXPECT_EQ(config->mappedDeviceID, 0);
}

TEST_F(XDanteDeviceGUIComponentTest, AnOfflineDeviceIsChosenFromTheMenuInTheWindow)
{
    DZ_RUN_AS_WINDOW_TEST();
    addDanteDevice({ 0x0900000000B2, "Stage-B", 4, 8, 0xB2, false });
    auto* model = placeDante(C_danteConfigID, 10, "Config");
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    ASSERT_TRUE(XchooseCardMenuPath(*danteCard(model), { "Map Physical Device ...", "Dante Device Mapping",
                                                         "Stage-B <00-1D-C1-00-00-B2> [OFF]" }));
    EXPECT_TRUE(XwaitForWindowMessages([&] { return model->mappedDeviceID == 0x0900000000B2; }));
}

TEST_F(XDanteDeviceGUIComponentTest, TheControlIPDialogAppliesItsAddressByTheCardsRules)
{
    DZ_RUN_AS_WINDOW_TEST();
    auto* model = placeDante(C_danteControlID, 10, "Amp-A");
    auto* other = placeDante(C_danteControlID, 200, "Amp-B");
    juce::String used = "192.168.1.50";
    other->XsetControlDeviceID(used);
    auto* attributes = placeDante(C_danteAttributesID, 390, "Amp-C");
    ASSERT_NE(openProject(), nullptr);
    ASSERT_TRUE(host->XshowAt(20, 40));
    auto* card = danteCard(model);

    // Opened from the menu.
    ASSERT_TRUE(XchooseCardMenuPath(*card, { "Map Physical Device ...", "Universal Control IP setting",
                                             "Setup IP Address ..." }));
    ASSERT_TRUE(XwaitForWindowMessages(dialogShowing));

    // Cancel changes nothing.
    design->modified = false;
    ASSERT_TRUE(XclickAndWait(dialog()->buttons.cancelButton, [] { return !dialogShowing(); }));
    EXPECT_EQ(model->controlDeviceText, "");
    EXPECT_FALSE(design->modified);

    // An address another device uses: the check's message, and the dialog back with the previous
    // (empty) address. The card sizes the dialog 640 x 130 without attributes (the window may
    // then fit it to its frame).
    XSizeRecorder recorder(*dialog());
    card->XopenControlIPDialog();
    ASSERT_FALSE(recorder.sizes.isEmpty());
    EXPECT_EQ(recorder.sizes.getFirst(), juce::Rectangle<int>(640, 130));
    ASSERT_TRUE(XwaitForWindowMessages(dialogShowing));
    enterAddress(used);
    ASSERT_TRUE(XclickAndWait(dialog()->buttons.okButton,
                              [&] { return presenter.shown.size() == 1 && dialogShowing(); }));
    EXPECT_EQ(presenter.shown[0], "Device Config IP address 192.168.1.50 is being used by device Amp-B\n\nPlease "
                                  "enter another IP Address.");
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::C_genericScreen->addressEditor.getText(), "");
    EXPECT_EQ(model->controlDeviceText, "");

    // A free address is taken; then an empty one clears it.
    enterAddress("10.0.0.7");
    ASSERT_TRUE(XclickAndWait(dialog()->buttons.okButton,
                              [&] { return model->controlDeviceText == "10.0.0.7" && !dialogShowing(); }));
    EXPECT_TRUE(design->modified);
    card->XopenControlIPDialog();
    ASSERT_TRUE(XwaitForWindowMessages(dialogShowing));
    enterAddress("");
    ASSERT_TRUE(XclickAndWait(dialog()->buttons.okButton,
                              [&] { return model->controlDeviceText.isEmpty() && !dialogShowing(); }));

    // Three attributes: 180 + 3 x 25. The card destroyed while its dialog is open leaves the
    // result listeners, and the dialog's close reaches no one.
    recorder.sizes.clearQuick();
    danteCard(attributes)->XopenControlIPDialog();
    dialog()->removeComponentListener(&recorder);
    ASSERT_FALSE(recorder.sizes.isEmpty());
    EXPECT_EQ(recorder.sizes.getFirst(), juce::Rectangle<int>(640, 255));
    ASSERT_TRUE(XwaitForWindowMessages(dialogShowing));
    auto* attributesCard = danteCard(attributes);
    XModalDialogResultListener* listener = attributesCard;
    EXPECT_TRUE(XModalDialog::C_callbackListener.contains(listener));
    attributesCard->XtriggerContainerSelect();
    attributesCard->XperformPopupAction(XGUIComponent::C_menuDelete);
    EXPECT_FALSE(XModalDialog::C_callbackListener.contains(listener));
    dialog()->XreportDialogResult(*dialog(), XConsoleDeviceIPMappingDialog::C_okResult);
    EXPECT_TRUE(XwaitForWindowMessages([] { return !dialogShowing(); }));
}
