// The four Dante setup screens bound to the project model of a Dante device found on the network:
// binding and unbinding, the rename checks, identify and soft reset, the interface settings and
// their checks, the audio configuration, and the channel tables with their notifications.
#include <gtest/gtest.h>

#include "core/XLiteral.h"
#include "gui/dialog/XDanteDeviceSetupChannelScreen.h"
#include "gui/dialog/XDanteDeviceSetupConfigScreen.h"
#include "gui/dialog/XDanteDeviceSetupGeneralScreen.h"
#include "gui/dialog/XDanteDeviceSetupNetworkScreen.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDanteDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
// Drives the four screens directly, without the dialog or a window: the tests set controls and
// call the click, Return and notification handlers by hand. A unit supplies a device whose proxy
// fields play the part of the network state and whose recorder writes each request sent as a line
// of text. Activating a screen copies the state through the model into the controls, and a changed
// proxy field is seen only after another activation or a notification. The tests compare the whole
// list of recorded calls, so a request too many fails as surely as a missing one.
struct XDanteSetupScreens : ::testing::Test
{
    void SetUp() override { XGUIConstant::XinitializeConstant(); }
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
};

template <class S>
void xactivate(S& screen, XDanteConnectionDetailDevice& model, bool standalone = true)
{
    // 576 is the width a screen gets in a dialog 600 wide. The height of 10 is only a start value:
    // activation sets the real one, so the later height checks show that the layout was done.
    // Calling this again on a bound screen makes it read the device afresh.
    screen.setSize(576, 10);
    screen.XactivateScreen(&model, standalone);
}

/** A Brivanta device without Dante module that records an identify request. */
struct XNoDanteSide : XBrivantaPhysicalDevice
{
    using XBrivantaPhysicalDevice::XBrivantaPhysicalDevice;
    // The general screen should reach identify through the Dante side only. This override would
    // notice a fallback to the device's own request, so the flag is expected to stay false.
    void XsendDeviceIdentify() override { identified = true; }
    bool identified = false;
};
} // namespace

// ---------------------------------------------------------------- screen base

TEST_F(XDanteSetupScreens, ASecondModelReplacesTheFirstAndTheModelsDestructionUnbinds)
{
    XDanteUnit unit("Stage");
    XDanteDeviceSetupGeneralScreen general;
    XDanteDeviceSetupNetworkScreen network;
    XDanteDeviceSetupConfigScreen config;
    XDanteDeviceSetupChannelScreen channels;
    const std::pair<const char*, XDanteDeviceSetupScreen*> screens[] = {
        { "general", &general }, { "network", &network }, { "config", &config }, { "channels", &channels } };
    auto listed = [&](XDanteConnectionDetailDevice& model, XDanteDeviceSetupScreen* screen) {
        // The channel screen listens for connection changes, the other three for detail changes.
        // For the channel screen the size of the list is taken, so being registered twice would
        // read "2/1"; for the others the first figure can only be 0 or 1.
        const int notified = screen == &channels ? model.connectionListeners.size()
                                                 : (int) model.detailListeners.contains(dynamic_cast<XDanteDetailListener*>(screen));
        return juce::String(notified) + "/" + juce::String((int) model.destroyedListeners.contains(screen));
    };
    for (const auto& [name, screen] : screens)
    {
        auto first = unit.makeModel();
        auto second = unit.makeModel();
        screen->setSize(576, 10);
        screen->XactivateScreen(first.get(), true);
        // Activating twice with the same model must leave a single registration, because the
        // dialog and the tests both activate a screen that is already bound.
        screen->XactivateScreen(first.get(), true);
        EXPECT_EQ(listed(*first, screen), "1/1") << name;
        // There is no deactivation in between: the screen itself has to leave the first model's
        // lists before it joins those of the second.
        screen->XactivateScreen(second.get(), true);
        EXPECT_EQ(listed(*first, screen), "0/0") << name;
        EXPECT_EQ(listed(*second, screen), "1/1") << name;
        EXPECT_EQ(screen->XgetBoundModel(), second.get());

        // The model goes while the screen shows it; a later deactivation by the host does nothing.
        second.reset();
        EXPECT_EQ(screen->XgetBoundModel(), nullptr) << name;
        // The screen must already have dropped its pointer to the destroyed model; otherwise this
        // call would try to leave the lists of freed memory.
        screen->XdeActivateScreen();
        EXPECT_EQ(screen->XgetBoundModel(), nullptr) << name;
        EXPECT_EQ(listed(*first, screen), "0/0") << name;
    }
}

TEST_F(XDanteSetupScreens, AScreenDeletedWhileBoundLeavesItsModel)
{
    XDanteUnit unit("Stage");
    auto model = unit.makeModel();
    {
        // The inner block destroys both screens while the model lives on. Nobody deactivates them,
        // so their destructors have to take them out of the model's lists.
        XDanteDeviceSetupChannelScreen channels;
        XDanteDeviceSetupConfigScreen config;
        xactivate(channels, *model);
        xactivate(config, *model);
    }
    EXPECT_TRUE(model->connectionListeners.isEmpty());
    EXPECT_TRUE(model->detailListeners.isEmpty());
    EXPECT_TRUE(model->destroyedListeners.isEmpty());
    model->XdeviceDanteReceiveNameChanged(false, 1, "x"); // no screen is told
    model->XdeviceDanteDeviceDetailChangedHandler();
}

// ---------------------------------------------------------------- general screen

TEST_F(XDanteSetupScreens, TheRenameIsCheckedBeforeAnythingIsSent)
{
    XDanteUnit unit("Stage");
    auto model = unit.makeModel();
    XDanteDeviceSetupGeneralScreen screen;
    xactivate(screen, *model);
    EXPECT_EQ(screen.nameEditor.getText(), "Stage");
    EXPECT_EQ(screen.getHeight(), 380);
    EXPECT_TRUE(screen.softResetButton.isVisible());

    // In each row, yes is the answer the message box gives. An empty message stands for the
    // question whether to rename, and a null sent means that no request may go out.
    struct Case
    {
        const char* typed;
        bool yes;
        juce::String message;
        const char* sent;
    };
    // The rows run through the checks: the name the device already has gives text 101, and a
    // character that is not allowed gives text 102 followed by the characters found. The valid
    // name appears twice, once declined and once confirmed, and only the confirmed one is sent.
    const Case cases[] = {
        { "Stage", true, XLiteral::XgetText(101), nullptr },
        { "a b", true, XLiteral::XgetText(102) + " ", nullptr },
        { "a_b_c", true, XLiteral::XgetText(102) + "__", nullptr },
        { "Front-Left2", false, {}, nullptr },
        { "Front-Left2", true, {}, "name Front-Left2" },
    };
    for (const auto& c : cases)
    {
        // A new presenter in each pass starts with an empty list and gives that row's answer, so
        // exactly one box can be expected every time.
        XRecordingMessageBoxPresenter boxes(c.yes);
        unit.recorder().calls.clear();
        // One button serves both steps: the first click opens the field and changes the text to
        // "Apply", the second checks and sends the name.
        screen.buttonClicked(&screen.modifyButton);
        ASSERT_TRUE(screen.editing);
        EXPECT_EQ(screen.modifyButton.getButtonText(), "Apply");
        screen.nameEditor.setText(c.typed, false);
        screen.buttonClicked(&screen.modifyButton);
        // A name that fails a check brings up its message alone; the question is asked only for a
        // name that could be sent.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        if (c.message.isNotEmpty())
            EXPECT_EQ(boxes.boxes[0].message, c.message) << c.typed;
        else
            EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(99) + "\"Stage\"" + XLiteral::XgetText(100)
                                                  + "\"Front-Left2\"" + XLiteral::XgetText(36));
        EXPECT_EQ(unit.recorder().calls, c.sent != nullptr ? juce::StringArray(c.sent) : juce::StringArray()) << c.typed;
        // Refused: the device's name again. Confirmed: the new name stays until the next cancel.
        EXPECT_EQ(screen.nameEditor.getText(), c.sent != nullptr ? "Front-Left2" : "Stage") << c.typed;
        EXPECT_FALSE(screen.editing);
        EXPECT_FALSE(screen.nameEditor.isEnabled());
        EXPECT_EQ(screen.modifyButton.getButtonText(), "Modify");
        // The cancel button is taken off the screen when the edit ends, not just hidden, so it has
        // no parent. This holds for refused, declined and confirmed names alike.
        EXPECT_EQ(screen.cancelButton.getParentComponent(), nullptr);
    }
}

TEST_F(XDanteSetupScreens, SoftResetAndIdentifyFollowTheDevicesDanteSide)
{
    XDanteUnit unit("Stage");
    // Soft reset hangs on the bit of value 2. A capability of 1 has only the lowest bit set, so
    // nothing is offered; the 3 used further down has both bits.
    unit.edit([](XDanteDeviceID& r) { r.capability = 1; });
    auto model = unit.makeModel();
    XDanteDeviceSetupGeneralScreen screen;
    xactivate(screen, *model);
    // Without bit 1 no soft reset is offered: message 110 stands in the reset section.
    EXPECT_FALSE(screen.softResetOffered);
    EXPECT_EQ(screen.softResetButton.getParentComponent(), nullptr);
    EXPECT_EQ(screen.XresetSectionMessage(), 110);

    unit.edit([](XDanteDeviceID& r) { r.capability = 3; });
    // The model stays the same; the new activation alone makes the screen read the changed
    // capability and put the button back.
    xactivate(screen, *model);
    XRecordingMessageBoxPresenter boxes(true);
    screen.buttonClicked(&screen.softResetButton);
    screen.buttonClicked(&screen.identifyButton);
    // Soft reset shows two boxes, the question with the device's name and then text 105, while
    // identify shows one without asking.
    juce::StringArray expected;
    expected.add(XLiteral::XgetText(104) + "\"Stage\"");
    expected.add(XLiteral::XgetText(105));
    expected.add(XLiteral::XgetText(222));
    EXPECT_EQ(boxes.messages(), expected);
    EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "soft reset", "identify" }));

    // In the dialog that sets up a device's Dante module the name is fixed and no reset offered.
    EXPECT_EQ(screen.XresetSectionMessage(), 0);
    // The capability is still 3, so message 109 shows that the standalone flag is looked at first:
    // without it no reset is offered, whatever the device can do.
    xactivate(screen, *model, false);
    EXPECT_EQ(screen.modifyButton.getParentComponent(), nullptr);
    EXPECT_EQ(screen.softResetButton.getParentComponent(), nullptr);
    EXPECT_EQ(screen.XresetSectionMessage(), 109);

    // Identify on a device without a Dante side: nothing is sent, the box shows all the same.
    XTileDevice<XBrivantaDeviceProxy, XNoDanteSide> plain("Amp");
    std::unique_ptr<XDanteConnectionDetailDevice> plainModel(dynamic_cast<XDanteConnectionDetailDevice*>(
        XBaseObject::XcreateObject(702000, nullptr, plain.device.get())));
    xactivate(screen, *plainModel);
    // The boxes of the soft reset are dropped so that the comparison below sees only what identify
    // shows.
    boxes.boxes.clear();
    screen.buttonClicked(&screen.identifyButton);
    EXPECT_FALSE(plain.device->identified);
    EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(222) }));
    // The plain model is declared after the screen and is therefore destroyed before it; the
    // screen lets go of it here first.
    screen.XdeActivateScreen();
}

// ---------------------------------------------------------------- network screen

TEST_F(XDanteSetupScreens, InterfaceSettingsAreCheckedAndOnlyChangesAreSent)
{
    // The last argument gives the unit a single interface, so that the second column can be
    // checked for absence.
    XDanteUnit unit("Stage", 8, 16, 1);
    auto model = unit.makeModel();
    XDanteDeviceSetupNetworkScreen screen;
    xactivate(screen, *model);
    // The periodic query runs only while the network screen is bound: activation switches it on,
    // and the deactivation at the end of the test switches it off.
    EXPECT_TRUE(unit.proxy->periodicInterfaceQuery.load());
    EXPECT_EQ(screen.getHeight(), 340);
    // One interface, one column.
    EXPECT_EQ(screen.fields[0].ip.getParentComponent(), &screen);
    // The controls of the second column exist all the time; without a second interface they are
    // simply not added to the screen.
    EXPECT_EQ(screen.fields[1].ip.getParentComponent(), nullptr);
    EXPECT_EQ(screen.fields[1].dhcp.getParentComponent(), nullptr);
    EXPECT_EQ(screen.fields[0].ip.getText(), "192.168.1.10");
    EXPECT_FALSE(screen.fields[0].ip.isEnabled());

    struct Case
    {
        const char *ip, *mask, *gateway;
        bool dhcp;
        juce::String message; // empty: nothing shown
        const char* sent;
    };
    const Case cases[] = {
        { "192.168.1.10", "255.255.255.0", "192.168.1.1", false, {}, nullptr },
        { "192.168.1.10", "255.255.255.0", "192.168.2.1", false, XLiteral::XgetText(352), nullptr },
        { "192.168.1.300", "255.255.255.0", "192.168.1.1", false, XLiteral::XgetText(53), nullptr },
        { "192.168.1", "255.255.255.0", "192.168.1.1", false, XLiteral::XgetText(53), nullptr },
        { "0.0.0.0", "0.0.0.0", "0.0.0.0", false, XLiteral::XgetText(351), nullptr },
        { "192.168.1.10", "255.255.0.0", "192.168.2.1", false, XLiteral::XgetText(231), "static 0 c0a8010a ffff0000 0 c0a80201" },
        { "0.0.0.0", "0.0.0.0", "0.0.0.0", true, XLiteral::XgetText(231), "dynamic 0" },
    };
    for (const auto& c : cases)
    {
        XRecordingMessageBoxPresenter boxes(true);
        unit.recorder().calls.clear();
        // A refused row leaves the screen in editing, so each pass first cancels and then starts
        // again from the device's values.
        screen.buttonClicked(&screen.cancelButton);
        screen.buttonClicked(&screen.changeButton);
        ASSERT_TRUE(screen.editing);
        EXPECT_TRUE(screen.fields[0].ip.isEnabled());
        screen.fields[0].ip.setText(c.ip, false);
        screen.fields[0].mask.setText(c.mask, false);
        screen.fields[0].gateway.setText(c.gateway, false);
        // The synchronous notification runs the toggle's handler before the next line, which
        // expects the address field to be disabled as soon as DHCP is ticked.
        screen.fields[0].dhcp.setToggleState(c.dhcp, juce::sendNotificationSync);
        EXPECT_EQ(screen.fields[0].ip.isEnabled(), !c.dhcp);
        screen.buttonClicked(&screen.applyButton);
        // The question first, then what the check or the sending shows.
        ASSERT_GE(boxes.boxes.size(), 1u) << c.ip;
        EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(108) + "Stage" + XLiteral::XgetText(36));
        const juce::String shown = boxes.boxes.size() > 1 ? boxes.boxes[1].message : juce::String();
        EXPECT_EQ(shown, c.message) << c.ip << " " << c.gateway;
        EXPECT_EQ(unit.recorder().calls, c.sent != nullptr ? juce::StringArray(c.sent) : juce::StringArray()) << c.ip;
        // A refused entry stays in editing; a format fault shows the device's value again.
        const bool refused = c.message.isNotEmpty() && c.sent == nullptr;
        EXPECT_EQ(screen.editing, refused) << c.ip;
        if (c.message == XLiteral::XgetText(53))
            EXPECT_EQ(screen.fields[0].ip.getText(), "192.168.1.10");
    }
    // Return in a field reads it the same way.
    XRecordingMessageBoxPresenter boxes(true);
    screen.buttonClicked(&screen.cancelButton);
    screen.buttonClicked(&screen.changeButton);
    // Five groups are as wrong as three. Return checks the format of this one field without the
    // question, so text 53 is the only box, and the device's gateway is put back.
    screen.fields[0].gateway.setText("1.2.3.4.5", false);
    screen.textEditorReturnKeyPressed(screen.fields[0].gateway);
    EXPECT_EQ(boxes.messages(), juce::StringArray({ XLiteral::XgetText(53) }));
    EXPECT_EQ(screen.fields[0].gateway.getText(), "192.168.1.1");

    // Binding anew without deactivating ends the edit and shows the device's values.
    screen.fields[0].ip.setText("10.9.9.9", false);
    xactivate(screen, *model);
    EXPECT_FALSE(screen.editing);
    EXPECT_EQ(screen.fields[0].ip.getText(), "192.168.1.10");
    screen.XdeActivateScreen();
    EXPECT_FALSE(unit.proxy->periodicInterfaceQuery.load());
}

TEST_F(XDanteSetupScreens, UtilisationReadsInKbpsBelowAThousandElseInWholeMbps)
{
    // The figures are in Kbps, and 1000 is the first one shown in Mbps. The division drops the
    // remainder, so 2500 reads 2Mbps. There is no larger unit, so 1000000 reads 1000Mbps.
    const std::pair<int, const char*> cases[] = { { 0, "0Kbps" }, { 999, "999Kbps" }, { 1000, "1Mbps" },
                                                  { 2500, "2Mbps" }, { 1000000, "1000Mbps" } };
    for (const auto& c : cases)
        EXPECT_EQ(XDanteDeviceSetupNetworkScreen::XutilisationText(c.first), c.second);
}

// ---------------------------------------------------------------- configuration screen

TEST_F(XDanteSetupScreens, RatesAndEncodingsAreListedAndAChoiceIsSentOnce)
{
    XDanteUnit unit("Stage");
    unit.edit([](XDanteDeviceID& r) {
        r.availableSamplingRates = { 44100, 48000 };
        r.samplingRate = 48000;
        // The larger number comes first to show that the box keeps the device's order and does not
        // sort.
        r.availableEncodings = { 4864, 24 };
        r.encoding = 24;
    });
    auto model = unit.makeModel();
    XDanteDeviceSetupConfigScreen screen;
    xactivate(screen, *model);
    EXPECT_EQ(screen.getHeight(), 380);
    // Each entry is written as its text and its ID. The IDs count from 1 because a ComboBox uses 0
    // for no selection, so the entry at list index 1 has ID 2.
    auto items = [](juce::ComboBox& box) {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add(box.getItemText(i) + "#" + juce::String(box.getItemId(i)));
        return texts;
    };
    EXPECT_EQ(items(screen.samplingRateBox), juce::StringArray({ "44100#1", "48000#2" }));
    EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 2);
    EXPECT_EQ(items(screen.encodingBox), juce::StringArray({ "RAW 32#1", "PCM24#2" }));
    // Filling the boxes and selecting the current values must not look like a choice made by the
    // user.
    EXPECT_TRUE(unit.recorder().calls.isEmpty());

    // The recorder only notes a request and leaves the device at 48000. Choosing 44100 is
    // therefore a change and is sent, while going back to 48000 matches the device and sends
    // nothing.
    screen.samplingRateBox.setSelectedId(1, juce::sendNotificationSync);
    screen.samplingRateBox.setSelectedId(2, juce::sendNotificationSync);
    screen.encodingBox.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "rate 44100", "encoding 4864" }));

    // Without a list: the current value, or the placeholder, and nothing can be sent.
    const std::pair<juce::uint64, juce::String> empty[] = { { 96000, "96000" }, { 0, XLiteral::XgetText(106) } };
    for (const auto& c : empty)
    {
        unit.edit([&](XDanteDeviceID& r) {
            r.availableSamplingRates.clear();
            r.samplingRate = c.first;
        });
        xactivate(screen, *model);
        EXPECT_EQ(items(screen.samplingRateBox), juce::StringArray(c.second + "#99999"));
        EXPECT_EQ(screen.samplingRateBox.getSelectedId(), 99999);
    }
    unit.recorder().calls.clear();
    // The selected ID is 99999, which belongs to no entry of the device's list. The handler has to
    // recognise that and must not use it as a position in an empty list.
    screen.comboBoxChanged(&screen.samplingRateBox);
    EXPECT_TRUE(unit.recorder().calls.isEmpty());
}

TEST_F(XDanteSetupScreens, LatencyOptionsFollowTheDeviceAndAChosenOptionIsSent)
{
    XDanteUnit unit("Stage");
    auto model = unit.makeModel();
    XDanteDeviceSetupConfigScreen screen;
    struct Case
    {
        juce::uint64 latency, minimum;
        int on;
        const char* enabled;
    };
    // The option switched on is the first one not below the device's latency: 251 takes the 500 at
    // index 2, and 2001 moves on to index 5. Options below the minimum are disabled, so a minimum
    // of 600 disables 500 even while it is the selected one. The first option is enabled only in
    // the row whose minimum is 150; a minimum of 0 leaves it disabled.
    const Case cases[] = { { 1000, 0, 3, "011111" }, { 2001, 0, 5, "011111" }, { 150, 200, 0, "011111" },
                           { 150, 150, 0, "111111" }, { 251, 600, 2, "000111" } };
    for (const auto& c : cases)
    {
        unit.proxy->unicastLatency = c.latency;
        unit.proxy->minimumLatency = c.minimum;
        xactivate(screen, *model);
        juce::String enabled;
        for (int i = 0; i < 6; ++i)
        {
            // Each toggle is checked, not just the expected one, so two options on at once would
            // fail.
            EXPECT_EQ(screen.latencyToggles[i].getToggleState(), i == c.on) << c.latency;
            enabled << (screen.latencyToggles[i].isEnabled() ? "1" : "0");
        }
        EXPECT_EQ(enabled, c.enabled) << c.latency;
    }
    EXPECT_TRUE(unit.recorder().calls.isEmpty());

    // A detail notification moves the selection and sends nothing back.
    unit.proxy->unicastLatency = 5000;
    model->XdeviceDanteDeviceDetailChangedHandler();
    EXPECT_TRUE(screen.latencyToggles[5].getToggleState());
    // The last row of the loop left index 2 on, so the notification has to switch the old option
    // off as well as the new one on.
    EXPECT_FALSE(screen.latencyToggles[2].getToggleState());
    EXPECT_TRUE(unit.recorder().calls.isEmpty());

    unit.proxy->latencyFramesPerPacket = 16;
    // The request carries the option's latency and the proxy's frames per packet, set just above,
    // which gives "latency 500 16".
    screen.latencyToggles[2].setToggleState(true, juce::sendNotificationSync);
    screen.preferredMasterToggle.setToggleState(true, juce::sendNotificationSync);
    screen.preferredMasterToggle.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "latency 500 16", "master on", "master off" }));
    screen.XdeActivateScreen();
}

TEST_F(XDanteSetupScreens, TheClockIsInSyncWhenAnyInterfaceIs)
{
    XDanteUnit unit("Stage");
    // Both rows that show this name use the same text, so the difference in colour between them
    // can only come from the servo number.
    unit.proxy->clockServoStateName = "Locking";
    unit.proxy->clockStateName = { "Slave", "Master" };
    auto model = unit.makeModel();
    XDanteDeviceSetupConfigScreen screen;
    struct Case
    {
        int first, second, servo;
        const char* text;
        juce::Colour colour;
    };
    // A 6 on the second interface alone is enough for "SYNC", whatever the first one reports.
    // Without any 6 the servo's name is shown, in lime for servo state 3 and in yellow for 4.
    const Case cases[] = { { 2, 6, 0, "SYNC", juce::Colours::lime },
                           { 2, 2, 3, "Locking", juce::Colours::lime },
                           { 2, 2, 4, "Locking", juce::Colours::yellow } };
    for (const auto& c : cases)
    {
        unit.proxy->clockState = { c.first, c.second };
        unit.proxy->clockServoState = c.servo;
        xactivate(screen, *model);
        EXPECT_EQ(screen.XclockStateText(), c.text);
        EXPECT_EQ(screen.XclockIndicatorColour(), c.colour);
    }
    EXPECT_EQ(screen.XinterfaceClockLine(), "Primary: Slave    Secondary: Master");

    // Without a device: placeholders, option 1 on but disabled, yellow, no interface line.
    auto bare = std::make_unique<XDanteConnectionDetailDevice>(nullptr);
    bare->XobjectInitialize();
    // The screen is still bound to the model with a device, so this also checks that a model
    // without one clears what the earlier model had filled in.
    xactivate(screen, *bare);
    EXPECT_EQ(screen.samplingRateBox.getText(), XLiteral::XgetText(106));
    EXPECT_EQ(screen.encodingBox.getText(), XLiteral::XgetText(107));
    EXPECT_TRUE(screen.latencyToggles[0].getToggleState());
    EXPECT_FALSE(screen.latencyToggles[0].isEnabled());
    EXPECT_EQ(screen.XclockIndicatorColour(), juce::Colours::yellow);
    EXPECT_EQ(screen.XinterfaceClockLine(), "");
    screen.XdeActivateScreen();
}

// ---------------------------------------------------------------- channel screen

TEST_F(XDanteSetupScreens, ChannelRowsFollowTheDeviceAndEditsAreSent)
{
    XDanteUnit unit("Stage", 8, 16);
    auto model = unit.makeModel();
    XDanteDeviceSetupChannelScreen screen;
    xactivate(screen, *model);
    EXPECT_EQ(screen.receiveRowsShown, 8);
    EXPECT_EQ(screen.transmitRowsShown, 16);
    // The longer of the two tables sets the height: 23 for each of 16 transmit rows plus 115 gives
    // 483.
    EXPECT_EQ(screen.getHeight(), 483);
    EXPECT_EQ(screen.receiveNames[7].XgetPropertyUI()->getParentComponent(), &screen);
    // Index 8 is the first row past the device's eight receive channels. Such rows exist as
    // objects but are not added to the screen.
    EXPECT_EQ(screen.receiveNames[8].XgetPropertyUI()->getParentComponent(), nullptr);
    EXPECT_EQ(screen.muteButtons[15].getParentComponent(), &screen);
    EXPECT_EQ(screen.muteButtons[16].getParentComponent(), nullptr);
    EXPECT_EQ(screen.receiveNames[2].XgetField().getText(), "Mic 3");
    EXPECT_EQ(screen.transmitNames[5].getText(), "Out6");
    EXPECT_EQ(screen.transmitLabels[5].XgetField().getText(), "Bus 6");
    EXPECT_EQ(screen.muteButtons[4].getButtonText(), "Mute");

    // The third receive row's accepted text; an unchanged text sends nothing.
    auto& third = screen.receiveNames[2];
    third.XgetField().setText("Vocal", false);
    third.textEditorReturnKeyPressed(third.XgetField());
    auto& label = screen.transmitLabels[0];
    // The label's text was not touched, so Return on it must send nothing; the list below holds
    // the receive name only.
    label.textEditorReturnKeyPressed(label.XgetField());
    EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "rx name 2=Vocal" }));

    // A muted channel 4: its click unmutes, and the text follows the device's report.
    unit.proxy->transmitMuted[4] = true;
    xactivate(screen, *model);
    EXPECT_EQ(screen.muteButtons[4].getButtonText(), "UnMute");
    unit.recorder().calls.clear();
    screen.buttonClicked(&screen.muteButtons[4]);
    EXPECT_EQ(unit.recorder().calls, juce::StringArray({ "mute 4 false" }));
    // The button names the action it offers, and a click only sends the request. The text may not
    // change until the device reports the new state, since the request could still fail.
    EXPECT_EQ(screen.muteButtons[4].getButtonText(), "UnMute");
    unit.proxy->transmitMuted[4] = false;
    // The proxy field is changed before the notification, so the screen finds the new state
    // whether it takes it from the model or from the message.
    model->XdeviceDanteTransmitMuteChanged(false, 4, false);
    EXPECT_EQ(screen.muteButtons[4].getButtonText(), "Mute");

    // Mute all: one call per shown channel, in order.
    unit.recorder().calls.clear();
    screen.buttonClicked(&screen.muteAllButton);
    juce::StringArray expected;
    // By now no channel is muted, and the loop spells out all sixteen calls so that their order is
    // checked too.
    for (int j = 0; j < 16; ++j)
        expected.add("mute " + juce::String(j) + " true");
    EXPECT_EQ(unit.recorder().calls, expected);

    // Notifications refresh one control each; other kinds change nothing.
    unit.proxy->transmitNames[5] = "Left";
    unit.proxy->receiveNames[1] = "Choir";
    model->XdeviceDanteTransmitNameChanged(true, 5, "Left");
    model->XdeviceDanteReceiveNameChanged(false, 1, "Choir");
    // This name changes in the proxy, but the notification that follows is about a connection. The
    // row must therefore go on showing "Mic 1".
    unit.proxy->receiveNames[0] = "Other";
    model->XdeviceDanteReceiveConnectionChanged(false, 0, "x");
    EXPECT_EQ(screen.transmitNames[5].getText(), "Left");
    EXPECT_EQ(screen.transmitNames[4].getText(), "Out5");
    EXPECT_EQ(screen.receiveNames[1].XgetField().getText(), "Choir");
    EXPECT_EQ(screen.receiveNames[0].XgetField().getText(), "Mic 1");
    screen.XdeActivateScreen();
}

TEST_F(XDanteSetupScreens, ChannelNumbersAndPropertyIDsOutOfRangeAreLoggedAndIgnored)
{
    XTestLogCapture log;
    // 200 channels each way are more than the screen has rows for, so both tables stop at 128 and
    // the height at 23 * 128 + 115 = 3059.
    XDanteUnit unit("Stage", 200, 200);
    auto model = unit.makeModel();
    XDanteDeviceSetupChannelScreen screen;
    xactivate(screen, *model);
    EXPECT_EQ(screen.receiveRowsShown, 128);
    EXPECT_EQ(screen.transmitRowsShown, 128);
    EXPECT_EQ(screen.getHeight(), 23 * 128 + 115);

    // Rows are numbered 0 to 127, which makes 128 the first number out of range although the
    // device itself has such a channel. The -1 below covers the other end.
    model->XdeviceDanteReceiveNameChanged(false, 128, "x");
    model->XdeviceDanteTransmitMuteChanged(false, 128, true);
    model->XdeviceDanteTransmitLabelChanged(false, -1, "x");
    juce::var text("x");
    // Each of these IDs has to be logged once with its number and must not be turned into a
    // channel; the empty record at the end shows that no request came of them.
    for (int id : { 3000, 1129, 2000, -5 })
        screen.XpropertyDataChangedHandler(id, text);
    EXPECT_EQ(log.count("XDanteDeviceSetupChannelScreen::XdanteConnectionInputModifiedHandler: channel number too large:128"), 1);
    EXPECT_EQ(log.count("XDanteDeviceSetupChannelScreen::XdanteConnectionOutputModifiedHandler: channel number too large:128"), 1);
    for (const char* id : { "3000", "1129", "2000", "-5" })
        EXPECT_EQ(log.count(juce::String("XDanteDeviceSetupChannelScreen::XpropertyDataChangedHandler: Invalid Property ID:") + id), 1) << id;
    EXPECT_TRUE(unit.recorder().calls.isEmpty());

    // No device: no row, no mute-all, 115 high.
    auto bare = std::make_unique<XDanteConnectionDetailDevice>(nullptr);
    bare->XobjectInitialize();
    xactivate(screen, *bare);
    EXPECT_EQ(screen.receiveRowsShown + screen.transmitRowsShown, 0);
    EXPECT_EQ(screen.getHeight(), 115);
    EXPECT_EQ(screen.muteAllButton.getParentComponent(), nullptr);
    // The screen showed 128 rows a moment ago, so a count of 0 proves that the old rows, headings
    // and buttons were all taken off.
    EXPECT_EQ(screen.getNumChildComponents(), 0);
    screen.XdeActivateScreen();
}
