// The General setup screen bound to devices built from real family proxies: the rows each family
// gets, renaming with its checks, passwords typed masked and compared upper-cased, the log archive
// requested from and downloaded off a simulated Kaltor DSP device on loopback into a real file,
// and the screen in a real window, typed into with xdotool and compared with a reference picture.
#include <gtest/gtest.h>

#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XTooltips.h"
#include "gui/dialog/XDeviceSetupGeneralScreen.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "net/XKaltorService.h"
#include "net/XTCPKaltorClient.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestLogCapture.h"

using namespace kaltor_wire;

namespace
{
using XBrivantaSetupDevice = XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaDSPPhysicalDevice>;

// Members are destroyed in reverse order, so the screen goes before the device it may be bound to,
// and the log capture, built first, covers the whole life of both. The tests with a device on
// loopback build on this fixture.
struct XGeneralScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        // Set before any test activates the screen, since the rows and buttons it shows depend on
        // the capabilities.
        XsetCapabilities(*brivanta.definition, true);
        brivanta.edit([](XBrivantaDeviceID& r) { r.deviceID = 0x001C2B001020ULL; });
        brivanta.setOnline(true);
        screen.setSize(588, 10);
    }
    void TearDown() override
    {
        // The screen lets go of its device first, while the manager and the proxy pool still
        // exist.
        screen.XdeActivateScreen();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    // The texts of the boxes shown so far, oldest first. Comparing the whole list checks the order
    // of the boxes and that no further one appeared.
    juce::StringArray messages() const
    {
        juce::StringArray texts;
        for (const auto& box : boxes.boxes)
            texts.add(box.message);
        return texts;
    }
    // The same button opens the name for editing and then applies it, so the helper must start
    // with no edit under way. The text is set without a change notification.
    void rename(const juce::String& typed)
    {
        screen.buttonClicked(&screen.modifyButton);
        screen.nameEditor.setText(typed, false);
        screen.buttonClicked(&screen.modifyButton);
    }

    XTestLogCapture log;
    XRecordingMessageBoxPresenter boxes;
    XBrivantaSetupDevice brivanta { "Hall A" };
    XDeviceSetupGeneralScreen screen;
};
} // namespace

TEST_F(XGeneralScreenTest, RenamingChecksTheNameThenQueuesIt)
{
    // Another device on the network is named "Hall B".
    XTileDevice<XBrivantaDSPDeviceProxy, XBrivantaDSPPhysicalDevice> other("Hall B");
    // An ID other than that of the device under test, so that the two are different devices with
    // different names.
    other.edit([](XBrivantaDeviceID& r) { r.deviceID = 0x001C2B009999ULL; });
    XPhysicalDeviceManager::XgetInstance()->XproxyAddedHandler(other.proxy.get());
    // Only the other device is known to the manager. The device under test was never added to it,
    // so the refusal of "Hall B" below comes from the other one.
    ASSERT_EQ(XPhysicalDeviceManager::XgetInstance()->XgetDeviceCount(), 1);
    screen.XactivateScreen(brivanta.device.get());

    struct Case
    {
        const char* typed;
        juce::String message;
    };
    // One row for each reason to refuse: the name is unchanged, it is blank, or another device has
    // it.
    const Case refused[] = {
        { "Hall A", XLiteral::XgetText(101) }, // "New name is the same as the existing name. ..."
        { "  ", XLiteral::XgetText(51) },
        { "Hall B", XLiteral::XgetText(52) },
    };
    for (const auto& c : refused)
    {
        boxes.boxes.clear();
        // A refusal has to end the edit and show the old name again. If it left the edit open, the
        // first click of the next case would apply instead of opening the field.
        rename(c.typed);
        EXPECT_EQ(messages(), juce::StringArray(c.message)) << c.typed;
        EXPECT_EQ(screen.nameEditor.getText(), "Hall A") << c.typed;
        EXPECT_EQ(screen.modifyButton.getButtonText(), "Modify");
        EXPECT_FALSE(screen.nameEditor.isEnabled());
    }
    // None of the three refused names may have queued a command.
    EXPECT_EQ(brivanta.proxy->count(), 0u);

    // Letter case tells names apart: "hall b" is free; the rename asks first and is queued.
    boxes.boxes.clear();
    rename("hall b");
    // Two boxes: the question, put together from text 103, the new name in quotes and text 36, and
    // then the result.
    EXPECT_EQ(messages(), (juce::StringArray { XLiteral::XgetText(103) + "\"hall b\"" + XLiteral::XgetText(36),
                                              XLiteral::XgetText(49) }));
    const auto command = brivanta.proxy->next();
    EXPECT_EQ(command.number, PROXY_CMD_SET_DEVICE_NAME);
    EXPECT_EQ(command.values[0].toString(), "hall b");
    EXPECT_EQ(screen.nameEditor.getText(), "hall b");
    // The other device is a local and its proxy ends with the test, so the manager has to forget
    // it here; TearDown deletes the manager only later.
    XPhysicalDeviceManager::XgetInstance()->XproxyRemovedHandler(other.proxy.get());
}

TEST_F(XGeneralScreenTest, PasswordsAreTypedMaskedComparedUpperCasedAndNeverLogged)
{
    // Without a password: "Add Password", no clearing, and only the new password and its repeat.
    screen.XactivateScreen(brivanta.device.get());
    EXPECT_EQ(screen.changePasswordButton.getButtonText(), "Add Password");
    EXPECT_FALSE(screen.clearPasswordButton.isEnabled());
    // This one text answers every prompt, so the new password and its repeat agree.
    boxes.typedText = "organ";
    screen.buttonClicked(&screen.changePasswordButton);
    // Two prompts and the closing message. The count is asserted first because the entries are
    // then read by index.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].message, XLiteral::XgetText(41));
    EXPECT_EQ(boxes.boxes[1].message, XLiteral::XgetText(42));
    EXPECT_TRUE(boxes.boxes[0].password && boxes.boxes[1].password);
    EXPECT_EQ(boxes.boxes[2].message, XLiteral::XgetText(43));
    auto set = brivanta.proxy->next();
    EXPECT_EQ(set.number, PROXY_CMD_SET_DEVICE_PASSWORD);
    // The upper-casing happens before the command is queued, so the proxy already receives "ORGAN"
    // for the typed "organ".
    EXPECT_EQ(set.values[0].toString(), "ORGAN");

    // With one: the current password typed in lower case passes against its upper-case form.
    brivanta.edit([](XBrivantaDeviceID& r) { r.devicePassword = r.localPassword = "ORGAN"; });
    // Activated again so that the screen takes up the password just written into the record.
    screen.XactivateScreen(brivanta.device.get());
    EXPECT_EQ(screen.changePasswordButton.getButtonText(), "Change Password");
    EXPECT_TRUE(screen.clearPasswordButton.isEnabled());
    boxes.boxes.clear();
    // The prompt is still answered with "organ", while the record holds "ORGAN"; the clearing goes
    // through only if the typed text is upper-cased before the comparison.
    screen.buttonClicked(&screen.clearPasswordButton);
    EXPECT_EQ(messages(), (juce::StringArray { XLiteral::XgetText(40), XLiteral::XgetText(48), XLiteral::XgetText(45) }));
    EXPECT_TRUE(boxes.boxes[0].password);
    set = brivanta.proxy->next();
    // Clearing has no command of its own; it goes out as a password change.
    EXPECT_EQ(set.number, PROXY_CMD_SET_DEVICE_PASSWORD);
    EXPECT_EQ(set.values[0].toString(), "");

    // A wrong current password stops at message 47 and sends nothing.
    brivanta.edit([](XBrivantaDeviceID& r) { r.devicePassword = r.localPassword = "ORGAN"; });
    screen.XactivateScreen(brivanta.device.get());
    boxes.boxes.clear();
    boxes.typedText = "piano";
    screen.buttonClicked(&screen.changePasswordButton);
    EXPECT_EQ(messages(), (juce::StringArray { XLiteral::XgetText(40), XLiteral::XgetText(47) }));
    // Taking a command with next does not lower the count, so 2 stands for the adding and the
    // clearing above. The refused attempt would have made it 3.
    EXPECT_EQ(brivanta.proxy->count(), 2u);
    // Every captured line is searched without regard to case, so the upper-cased form of a
    // password would be found as well as the typed one.
    for (const auto& line : log.lines())
        EXPECT_FALSE(line.containsIgnoreCase("organ") || line.containsIgnoreCase("piano")) << line;
}

TEST_F(XGeneralScreenTest, RowsFollowFamilyCapabilitiesAndOnlineState)
{
    screen.XactivateScreen(brivanta.device.get());
    // A 0 means that the row's place is not checked, not that it stands at 0. Most steps are 65
    // (10 to 75, 190 to 255, and 255 to the screen's height of 320); the step from 75 to 190 is
    // the 105 of the identity block plus 10.
    const int tops[] = { 10, 75, 190, 0, 0, 0, 255 }; // no serial: a 105-high identity block
    for (int row = 0; row < XDeviceSetupGeneralScreen::C_rowCount; ++row)
        if (tops[row] != 0)
            EXPECT_EQ(screen.rowTop[row], tops[row]) << row;
    EXPECT_EQ(screen.identityHeight, 105);
    EXPECT_FALSE(screen.rowShown[XDeviceSetupGeneralScreen::C_logRow]) << "a Brivanta device has no log files";
    EXPECT_EQ(screen.getHeight(), 320);
    // The button that clears the password is left out, because this device has no password yet.
    for (auto* button : { &screen.modifyButton, &screen.changePasswordButton, &screen.rebootButton })
        EXPECT_TRUE(button->isEnabled());

    // The reboot asks first; Cancel sends nothing, Ok queues the remote reset.
    boxes.answer = false;
    // The handler is called directly and the box answers at once, so the count can be checked
    // right after the click.
    screen.buttonClicked(&screen.rebootButton);
    EXPECT_EQ(brivanta.proxy->count(), 0u);
    boxes.answer = true;
    screen.buttonClicked(&screen.rebootButton);
    EXPECT_EQ(brivanta.proxy->next().number, PROXY_CMD_REMOTE_RESET);
    // Only the start of the question is compared: text 31 followed by the device name.
    EXPECT_TRUE(boxes.boxes.back().message.startsWith(XLiteral::XgetText(31) + "Hall A"));

    // A password is set along with going offline. Without one, the clear button would be disabled
    // anyway and would prove nothing about the offline state.
    brivanta.setOnline(false);
    brivanta.edit([](XBrivantaDeviceID& r) { r.devicePassword = r.localPassword = "ORGAN"; });
    screen.XactivateScreen(brivanta.device.get());
    for (auto* button : { &screen.modifyButton, &screen.changePasswordButton, &screen.clearPasswordButton,
                          &screen.rebootButton })
        EXPECT_FALSE(button->isEnabled()) << button->getButtonText();
}

// ---------------------------------------------------------------- log archive on loopback

namespace
{
/** A Kaltor DSP device on loopback whose log archive is the test's bytes, announced with the
    test's size (0: not ready yet). */
struct XGeneralScreenOnDevice : XGeneralScreenTest
{
    // The order matters: the service gets the peer's port before its client starts, and the
    // responder is in place before the device's record points at the peer and the device goes
    // online.
    void SetUp() override
    {
        XGeneralScreenTest::SetUp();
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = control.port;
        service.XstartClient();
        // Answers by the kind of frame: keep-alive, file information, a setting, and whatever is
        // left is taken as a request to read part of a file. The announced size is looked up for
        // each frame, so a test can change it between two polls.
        control.setResponder([this](const std::string& frame) {
            if (isKeepAlive(frame))
                return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
            if (frame.rfind(kEsc + "GetFileInfo ", 0) == 0)
                return stringFrame("Ok", { { "/CPU/File/Info/size", std::to_string(announced.load()) },
                                           { "/CPU/File/Info/hash", "h" } });
            if (frame.rfind(kEsc + "Set ", 0) == 0)
                return numericFrame("Ok");
            // The request names a file and a range of bytes, and the reply carries the same target
            // in front of the data.
            const auto target = binaryOf(frame).first;
            juce::Array<unsigned int> range;
            unsigned int nameLength = 0;
            XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(target.data()),
                                                     (unsigned int) target.size(), nameLength, range);
            // A target without both ends of a range gets an error reply, as the two are read by
            // index below.
            if (range.size() < 2)
                return numericFrame("Error", { { "/Int/Error", "1" } });
            // The end of the range is not included. A range running past the archive is cut short:
            // 2048 to 4096 of 3000 bytes would give the last 952.
            return binaryFrame("Ok", target, archive.substr(range[0], range[1] - range[0]));
        });
        dsp.edit([this](XKaltorDeviceID& r) {
            r.deviceID = XKaltorService::C_noUpdateDeviceID;
            r.ipText = "127.0.0.1";
            r.controlPort = (uint32_t) control.port;
            // The serial number gives the identity block its extra line, 130 high instead of 105.
            r.XsetDeviceSerialNumber("SN-0042");
        });
        XsetCapabilities(*dsp.definition, true);
        dsp.setOnline(true);
    }
    // The base part runs first, so the screen is unbound and the proxies are gone before the
    // client stops. The service is a singleton, so its pause and port are put back for the tests
    // that follow.
    void TearDown() override
    {
        XGeneralScreenTest::TearDown();
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
    }
    std::vector<std::string> sets()
    {
        std::vector<std::string> result;
        for (auto& frame : control.framesOf("Set"))
            result.push_back(frame);
        return result;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XKaltorDevicePeer control;
    std::string archive;
    // Atomic, so the test can change the size while the responder reads it.
    std::atomic<unsigned int> announced { 0 };
    XTileDevice<XKaltorDSPDeviceProxy, XKaltorDSPPhysicalDevice, XKaltorDeviceID> dsp { "Rack 1" };
    // Only a name at first; the download creates the file, and it is deleted together with this
    // object.
    juce::TemporaryFile target { ".gz" };
};
} // namespace

TEST_F(XGeneralScreenOnDevice, LogArchiveIsRequestedPolledAndDownloadedByteForByte)
{
    // The i / 7 part keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
    // 36. A block stored at the wrong place would therefore show in the comparison.
    for (size_t i = 0; i < 3000; ++i)
        archive.push_back((char) ((i * 31 + i / 7) & 0xff));
    screen.XactivateScreen(dsp.device.get());
    EXPECT_EQ(screen.identityHeight, 130) << "a serial number adds its line";
    ASSERT_TRUE(screen.rowShown[XDeviceSetupGeneralScreen::C_logRow]);
    EXPECT_FALSE(screen.rowShown[XDeviceSetupGeneralScreen::C_backupRow]) << "nothing sets the backup flag";

    screen.buttonClicked(&screen.logButton);
    // Read straight after the click, without waiting, so the request must have reached the peer
    // before the handler returns.
    ASSERT_EQ(sets().size(), 1u);
    EXPECT_EQ(sets()[0], numericFrame("Set", { { "/CPU/Log/Prepare", "1" } }));
    EXPECT_TRUE(screen.isTimerRunning());

    // Not ready: "Request in Progress ...", disabled. Ready: "Download Log Files".
    screen.timerCallback();
    EXPECT_EQ(screen.logButton.getButtonText(), "Request in Progress ...");
    EXPECT_FALSE(screen.logButton.isEnabled());
    announced = (unsigned int) archive.size();
    // The poll is called by hand instead of waiting for the timer; this one finds a size of 3000
    // and makes the archive ready.
    screen.timerCallback();
    EXPECT_EQ(screen.logButton.getButtonText(), "Download Log Files");
    EXPECT_EQ(screen.logButton.getTooltip(), XTooltips::XgetTooltip(236));
    EXPECT_TRUE(screen.logButton.isEnabled());

    {
        // Lives for this block only, so each download has its own chooser handing back the target
        // file.
        XScriptedChooser chooser(target.getFile());
        screen.buttonClicked(&screen.logButton);
        EXPECT_EQ(chooser.patterns, "*.gz");
        EXPECT_EQ(chooser.mode, XFileChooser::XMode::XsaveFile);
    }
    // The download is queued on the proxy, so the file is complete only once its commands have
    // run.
    ASSERT_TRUE(XwaitForProxyCommands(*dsp.proxy));
    juce::MemoryBlock read;
    ASSERT_TRUE(target.getFile().loadFileAsData(read));
    // The length is passed along because the bytes include zeros, the first one among them, which
    // would end a plain string.
    EXPECT_EQ(std::string((const char*) read.getData(), read.getSize()), archive);

    // An archive announced above the cap is refused before anything is read; the old file stays.
    announced = XKaltorDeviceProxy::C_maxDeviceFileSize + 1;
    // Frames up to here belong to the download that succeeded, so only later ones are looked at.
    const size_t framesBefore = control.frames().size();
    {
        XScriptedChooser chooser(target.getFile());
        screen.buttonClicked(&screen.logButton);
    }
    ASSERT_TRUE(XwaitForProxyCommands(*dsp.proxy));
    const auto frames = control.frames();
    // Asking for the size and keep-alives are allowed; a single read request would fail the check.
    // Only the announced size has grown, the archive itself is still 3000 bytes long.
    for (size_t i = framesBefore; i < frames.size(); ++i)
        EXPECT_TRUE(isKeepAlive(frames[i]) || frames[i].rfind(kEsc + "GetFileInfo ", 0) == 0) << frames[i];
    juce::MemoryBlock kept;
    ASSERT_TRUE(target.getFile().loadFileAsData(kept));
    EXPECT_EQ(kept, read);
    // Waits for at most 50 times 100 ms, five seconds, and stops as soon as the line is there.
    for (int i = 0; i < 50 && log.count("device file too large") == 0; ++i)
        juce::Thread::sleep(100); // the log line reaches its file a moment later
    EXPECT_EQ(log.count("device file too large"), 1);

    // Another tab resets the button.
    screen.XdeActivateScreen();
    EXPECT_EQ(screen.logButton.getButtonText(), "Request Log Files");
    EXPECT_TRUE(screen.logButton.isEnabled());
    // A timer left running would go on polling for a screen that is no longer bound to a device.
    EXPECT_FALSE(screen.isTimerRunning());
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupGeneralScreenWindow, EscapeRestoresTheNameTypedOverIt)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    XRecordingMessageBoxPresenter boxes;
    XTileDevice<Recording<XBrivantaDeviceProxy>, XBrivantaDSPPhysicalDevice> device("Hall A");
    XsetCapabilities(*device.definition, true);
    device.setOnline(true);
    XDeviceSetupGeneralScreen screen;
    XSetupScreenHost host(screen);
    screen.XactivateScreen(device.device.get());
    ASSERT_TRUE(XshowTestWindow(host, 40, 40));

    juce::String message;
    // Compared before the first click, so the picture shows the screen with no edit under way.
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return XwindowPicture(host); },
                                                  "tests/gui/dialog/XDeviceSetupGeneralScreen.png", 400, message))
        << message;

    ASSERT_TRUE(XclickAndWait(screen.modifyButton, [&] { return screen.editingName; }));
    EXPECT_EQ(screen.modifyButton.getButtonText(), "Apply");
    EXPECT_TRUE(screen.nameCancelButton.isShowing());
    // The keys go to whatever has the focus, so typing must wait until the name field has it.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.hasKeyboardFocus(true); }));
    // Selecting everything first makes the typed text replace "Hall A" instead of being added to
    // it.
    ASSERT_TRUE(Xxdotool({ "key", "ctrl+a", "type", "Stage Left" }));
    // Escape is sent only after the new text has arrived; otherwise the old name could be found
    // again without anything having been restored.
    ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.nameEditor.getText() == "Stage Left"; }));
    ASSERT_TRUE(Xxdotool({ "key", "Escape" }));
    ASSERT_TRUE(XwaitForWindowMessages([&] { return !screen.editingName; }));
    EXPECT_EQ(screen.nameEditor.getText(), "Hall A");
    EXPECT_EQ(screen.modifyButton.getButtonText(), "Modify");
    EXPECT_FALSE(screen.nameCancelButton.isShowing());
    EXPECT_TRUE(boxes.boxes.empty());
    // Leaving the edit with Escape asks nothing and queues nothing.
    EXPECT_EQ(device.proxy->count(), 0u);
    // This test has no fixture, so it does the clean-up itself, in the same order as the TearDown
    // above.
    screen.XdeActivateScreen();
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
