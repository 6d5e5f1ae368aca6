// The option-card choice of a dropped device: the groups, rows and boxes laid out from the device's
// definition (the slot lists of its sampling rate, at most 24 slots with boxes while the group
// height follows the definition), choices applied to the device (slot cards after the analog-limit
// check, the scheduler role), a card name that is no option leaving its box, and "Ok" without a
// dialog window reporting button 0. The dialog in its window is tested with the project editor.
#include "gui/editor/XProjectEditor.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "tests/gui/editor/XDesignEditorTestSupport.h"

namespace
{
class XDeviceCardConfigDialogTest : public XDesignEditorFixture
{
protected:
    void SetUp() override
    {
        XDesignEditorFixture::SetUp();
        screen.setSize(700, 100);
    }

    void prepare(XKaltorBaseDevice& device) { XProjectEditor::XprepareCardConfigScreen(screen, device); }

    static juce::StringArray options(XStringComboBox& box)
    {
        juce::StringArray texts;
        auto& combo = box.XgetComboBox();
        for (int i = 1; i < combo.getNumItems(); ++i) // item 0 is "<-->"
            texts.add(combo.getItemText(i));
        return texts;
    }

    bool shown(XPropertyInputBox& box) { return box.XgetPropertyUI()->getParentComponent() == &screen; }

    /** Picks the option text in the box as the user does. */
    static void choose(XStringComboBox& box, const juce::String& text)
    {
        auto& combo = box.XgetComboBox();
        for (int i = 0; i < combo.getNumItems(); ++i)
            if (combo.getItemText(i) == text)
                combo.setSelectedItemIndex(i, juce::sendNotificationSync);
    }

    XDeviceCardConfigScreen screen;
};

TEST_F(XDeviceCardConfigDialogTest, AFourSlotProcessorShowsCardDanteAndSystemGroups)
{
    auto* device = addDevice(C_fourSlotID);
    ASSERT_NE(device, nullptr);
    prepare(*device);

    EXPECT_TRUE(screen.ioCardGroupShown && screen.danteGroupShown && screen.systemGroupShown);
    EXPECT_EQ(screen.ioCardTop, 80);
    EXPECT_EQ(screen.ioCardHeight, 130);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_TRUE(shown(screen.slotBoxes[s])) << s;
        EXPECT_EQ(screen.slotBoxes[s].XgetPropertyUI()->getY(), 105 + 25 * s) << s;
        EXPECT_EQ(screen.slotBoxes[s].propertyID, 114 + s);
    }
    for (int s = 4; s < 24; ++s)
        EXPECT_FALSE(shown(screen.slotBoxes[s])) << s;
    EXPECT_EQ(screen.danteTop, 220);
    EXPECT_EQ(screen.danteBox.XgetPropertyUI()->getY(), 245);
    EXPECT_EQ(screen.systemTop, 285);
    EXPECT_EQ(screen.systemHeight, 180);
    EXPECT_EQ(screen.getHeight(), 475);
    EXPECT_TRUE(shown(screen.schedulerBox) && shown(screen.controllerBox));
    EXPECT_EQ(screen.schedulerText.getParentComponent(), &screen);
    EXPECT_EQ(screen.controllerText.getParentComponent(), &screen);

    // 48 kHz lists; every box shows the device's card ("None").
    EXPECT_EQ(options(screen.slotBoxes[0]), juce::StringArray({ "None", "Analog In 8", "Logic 4 (48k)" }));
    EXPECT_EQ(options(screen.danteBox), juce::StringArray({ "None", "Dante 64 (48k)" }));
    EXPECT_EQ(screen.slotBoxes[0].XgetComboBox().getText(), "None");
    EXPECT_EQ(options(screen.schedulerBox), juce::StringArray({ "Disable", "Enable as Master" }));
}

TEST_F(XDeviceCardConfigDialogTest, TheListsFollowTheRateIndexAndRatesAboveTwoCountAsZero)
{
    auto* device = addDevice(C_fourSlotID);
    ASSERT_NE(device, nullptr);
    struct Case
    {
        int rate;
        juce::StringArray slot, dante;
    };
    const Case cases[] = {
        { 1, { "None", "Analog In 8", "Analog Out 4 (96k)" }, { "None", "Dante 32 (96k)" } },
        { 3, { "None", "Analog In 8", "Logic 4 (48k)" }, { "None", "Dante 64 (48k)" } },
        { 0, { "None", "Analog In 8", "Logic 4 (48k)" }, { "None", "Dante 64 (48k)" } },
    };
    for (const auto& c : cases)
    {
        device->XgetFirstSchematic()->samplingRate = (DormekDSPSamplingRate) c.rate;
        prepare(*device);
        EXPECT_EQ(screen.XgetRateIndex(), c.rate == 3 ? 0 : c.rate);
        EXPECT_EQ(options(screen.slotBoxes[3]), c.slot) << c.rate;
        EXPECT_EQ(options(screen.danteBox), c.dante) << c.rate;
    }
}

TEST_F(XDeviceCardConfigDialogTest, ScreenHeightsFollowTheGroupsAndOnlyTwentyFourSlotsGetBoxes)
{
    auto* thirty = addDevice(C_thirtySlotID);
    auto* three = addDevice(C_threeSlotID);
    auto* fixed = addDevice(C_fixedID);
    auto* control = addDevice<XKaltorControlDevice>(C_controlTwoSlotID);
    ASSERT_TRUE(thirty != nullptr && three != nullptr && fixed != nullptr && control != nullptr);

    // 30 slots: the group is sized for 30, 24 rows get boxes (run under AddressSanitizer: nothing
    // past the device's or the screen's 24 is read).
    thirty->cardNames[23] = "TEST_LOGIC_48K";
    prepare(*thirty);
    EXPECT_EQ(screen.slotCount, 30);
    EXPECT_EQ(screen.XgetShownSlotCount(), 24);
    EXPECT_EQ(screen.ioCardHeight, 780);
    EXPECT_EQ(screen.getHeight(), 870);
    for (int s = 0; s < 24; ++s)
        EXPECT_TRUE(shown(screen.slotBoxes[s])) << s;
    EXPECT_EQ(screen.slotBoxes[23].XgetComboBox().getText(), "Logic 4 (48k)");
    juce::Image picture(juce::Image::ARGB, screen.getWidth(), screen.getHeight(), true);
    juce::Graphics g(picture);
    screen.paint(g);
    juce::var choice("Analog In 8");
    screen.XpropertyDataChangedHandler(137, choice);
    EXPECT_EQ(thirty->cardNames[23], "TEST_ANALOG_IN_8");

    // Three slots and nothing else; no choice at all; a control device keeps no system group and
    // uses the lists of index 0.
    prepare(*three);
    EXPECT_EQ(screen.getHeight(), 195);
    EXPECT_FALSE(shown(screen.slotBoxes[3]));
    EXPECT_FALSE(shown(screen.danteBox));
    prepare(*fixed);
    EXPECT_EQ(screen.getHeight(), 45);
    EXPECT_FALSE(screen.ioCardGroupShown || screen.danteGroupShown || screen.systemGroupShown);
    prepare(*control);
    EXPECT_EQ(screen.XgetRateIndex(), 0);
    EXPECT_TRUE(screen.ioCardGroupShown);
    EXPECT_FALSE(screen.systemGroupShown);
    EXPECT_FALSE(shown(screen.schedulerBox));
    EXPECT_EQ(screen.schedulerText.getParentComponent(), nullptr);
    EXPECT_EQ(screen.getHeight(), 170);
}

TEST_F(XDeviceCardConfigDialogTest, ControllerRowsGoWithADeviceWithoutController)
{
    auto* four = addDevice(C_fourSlotID);
    auto* three = addDevice(C_threeSlotID);
    ASSERT_TRUE(four != nullptr && three != nullptr);
    prepare(*four);
    ASSERT_TRUE(shown(screen.controllerBox));
    prepare(*three);
    EXPECT_FALSE(shown(screen.controllerBox));
    EXPECT_EQ(screen.controllerText.getParentComponent(), nullptr);
    EXPECT_EQ(screen.controllerBox.listeners.size(), 0);
}

TEST_F(XDeviceCardConfigDialogTest, ChoicesReachTheDeviceAfterTheAnalogLimitCheck)
{
    auto* device = addDevice(C_fourSlotID);
    ASSERT_NE(device, nullptr);
    prepare(*device);

    // Two analog cards make 16 inputs; a third is refused and its box returns to "None".
    choose(screen.slotBoxes[0], "Analog In 8");
    choose(screen.slotBoxes[1], "Analog In 8");
    EXPECT_EQ(device->cardNames[0], "TEST_ANALOG_IN_8");
    EXPECT_EQ(device->cardNames[1], "TEST_ANALOG_IN_8");
    EXPECT_TRUE(presenter.shown.isEmpty());
    choose(screen.slotBoxes[2], "Analog In 8");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0], "The number of analog input channels is limited to a maximum of 16.");
    EXPECT_EQ(device->cardNames[2], "");
    EXPECT_EQ(screen.slotBoxes[2].XgetComboBox().getText(), "None");

    // The Dante card goes in as it comes; so does the scheduler role, both ways.
    choose(screen.danteBox, "Dante 64 (48k)");
    EXPECT_EQ(device->danteOptionName, "TEST_DANTE_48K");
    choose(screen.schedulerBox, "Disable");
    EXPECT_FALSE(device->XhasProjectOption(XKaltorDSPDevice::C_schedulerOption));
    choose(screen.schedulerBox, "Enable as Master");
    EXPECT_TRUE(device->XhasProjectOption(XKaltorDSPDevice::C_schedulerOption));
    EXPECT_EQ(screen.schedulerBox.XgetComboBox().getText(), "Enable as Master");

    // A card name that is no option of the slot leaves the box as it is.
    device->cardNames[0] = "../TEST_ANALOG_IN_8";
    screen.XupdateCardSelection();
    EXPECT_EQ(screen.slotBoxes[0].XgetComboBox().getText(), "Analog In 8");
}

struct XButtonRecorder : XDialogButtonListener
{
    void XdialogButtonPressedHandler(int dialogID, int button) override { pressed.add(juce::String(dialogID) + ":" + juce::String(button)); }
    juce::StringArray pressed;
};

TEST_F(XDeviceCardConfigDialogTest, OkWithoutADialogWindowTellsTheButtonListeners)
{
    auto* dialog = XDeviceCardConfigDialog::XgetInstance();
    ASSERT_EQ(XDeviceCardConfigDialog::XgetInstance(), dialog);
    EXPECT_EQ(dialog->getWidth(), 750);
    EXPECT_EQ(dialog->getHeight(), 760);
    EXPECT_EQ(dialog->okButton.getBounds(), juce::Rectangle<int>(340, 720, 70, 30));
    EXPECT_EQ(XDeviceCardConfigDialog::C_configScroll->getHeight(), 720);
    XButtonRecorder first, second;
    dialog->XaddDialogButtonListener(&first);
    dialog->XaddDialogButtonListener(&second);
    dialog->dialogID = 2;
    dialog->buttonClicked(&dialog->okButton);
    EXPECT_EQ(first.pressed, juce::StringArray({ "2:0" }));
    EXPECT_EQ(second.pressed, juce::StringArray({ "2:0" }));
    XDeviceCardConfigDialog::XdeleteInstance();
    EXPECT_EQ(XDeviceCardConfigDialog::C_Singleton, nullptr);
    EXPECT_EQ(XDeviceCardConfigDialog::C_configScreen, nullptr);
}
} // namespace
