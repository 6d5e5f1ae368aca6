// The Kaltor device proxy and its Plavo and Pokana kin: identity getters and login, status flags,
// the option-card I/O cache, the commands handled here, and device files and the clock read from a
// simulated Kaltor device on loopback.
#include <gtest/gtest.h>

#include "ids/XBrivantaPanelConfig.h"
#include "net/XDatagramSocket.h"
#include "ids/XDormekFirmware.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "net/XKaltorService.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "object/XSystemComponentDefinition.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XProxyCommandWait.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

#include <cstring>
#include <iterator>
#include <thread>

using namespace proxy_test;
using namespace kaltor_wire;

namespace
{
// The record comes back as a raw pointer; the tests hand it to a proxy's constructor or to the
// object factory and never delete it themselves. Its ID spelled as bytes is 00-1A-2B-3C-4D-5E, the
// address the broadcast tests expect as the destination, so the two have to change together.
XKaltorDeviceID* kaltorID(const juce::String& model = "TK-Cards")
{
    auto* id = new XKaltorDeviceID();
    id->deviceID = 0x001A2B3C4D5EULL;
    id->modelName = model;
    id->name = "Lobby";
    id->ipText = "127.0.0.1";
    return id;
}

/** I/O boards in the definition library for one test. */
struct TestBoards
{
    // The definition library is a process-wide singleton, so a board left behind would still be
    // there for the next test. Only boards noted in added are removed, which are exactly those
    // this object managed to enter.
    ~TestBoards()
    {
        for (auto* board : added)
            XDefinitionLibraryManager::C_Singleton.ioBoardLibrary.xremoveDefinition(board);
    }
    /** A board with points of (type, behaviour, count). */
    void add(unsigned int id, std::initializer_list<std::array<int, 3>> points)
    {
        auto* board = new XIOBoardDefinition();
        board->definitionID = id;
        board->name = "TK-Board-" + juce::String(id);
        // The count goes to the cell that type and behaviour select: the triple (0, 1, 2) sets the
        // cell of type 0, behaviour 1 to 2 points. Cells not named here keep what a new definition
        // holds.
        for (auto& p : points)
            board->pointCounts.set(XConnectivityObjectDefinition::XgetDimensionIndex(0, p[0], p[1]), p[2]);
        // A board counts as added only when the library took it. Noting a refused one would make
        // the destructor ask the library to remove something it never received.
        if (XDefinitionLibraryManager::C_Singleton.ioBoardLibrary.xaddDefinition(board))
            added.push_back(board);
    }
    std::vector<XObjectDefinition*> added;
};

// Base for all tests below. It makes sure the settings singleton exists before a proxy is built
// and drops the command processor pool after each test. Proxies that are locals of a test body are
// already destroyed when TearDown runs, so the pool goes after them.
class KaltorDeviceProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings outlive a single test, so they are set up only by the first test that finds
        // them missing. Values a test changes in them stay changed until someone puts them back.
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
    }
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
};
} // namespace

// Follows one proxy from a record without a password, where every login is accepted, to one with a
// password, where the text has to match, and then checks that the online setter reports changes
// only. A proxy with a record of a foreign type comes last.
TEST_F(KaltorDeviceProxyTest, PasswordsLoginAndTheOnlineFlag)
{
    XKaltorDeviceProxy proxy(kaltorID());
    proxy.XobjectInitialize();
    ActionRecorder actions;
    proxy.addActionListener(&actions);
    // With no password in the record there is nothing to compare, so any text logs in and the
    // password counts as valid before and after. The text offered is still stored, as the getter
    // shows.
    EXPECT_FALSE(proxy.XisDeviceHasPassword());
    EXPECT_TRUE(proxy.XisDevicePasswordValid());
    EXPECT_TRUE(proxy.XloginToDevice("anything", false));
    EXPECT_EQ(proxy.XgetDeviceLocalPassword(), "anything");
    EXPECT_TRUE(proxy.XisDevicePasswordValid());

    XKaltorDeviceID withPassword;
    withPassword.deviceID = 0x001A2B3C4D5EULL;
    withPassword.modelName = "TK-Cards";
    withPassword.name = "Lobby";
    withPassword.password = "s3cret";
    // The update has the same device ID as the proxy's own record and brings a password with it.
    // From here on a login is compared with s3cret, although the earlier login with other text had
    // succeeded.
    proxy.XcheckAndUpdateDeviceID(&withPassword);
    EXPECT_TRUE(proxy.XisDeviceHasPassword());
    EXPECT_FALSE(proxy.XloginToDevice("wrong", false));
    EXPECT_FALSE(proxy.XisDevicePasswordValid());
    // With the second argument true, the same wrong text that was just refused is accepted. The
    // correct text then has to pass with the argument false, which shows that the forced login did
    // not replace the password to match.
    EXPECT_TRUE(proxy.XloginToDevice("wrong", true));
    EXPECT_TRUE(proxy.XloginToDevice("s3cret", false));
    EXPECT_TRUE(proxy.XisDevicePasswordValid());

    // The setter returns whether the status changed, so the second identical call gives false.
    // Only one "c" is expected for the two calls. Action messages are delivered asynchronously,
    // hence the wait for the first one.
    EXPECT_TRUE(proxy.XsetProxyOnlineStatus(true));
    EXPECT_FALSE(proxy.XsetProxyOnlineStatus(true));
    EXPECT_EQ(actions.waitForCount(1), juce::StringArray({ "c" }));
    // The recorder is declared after the proxy and is therefore destroyed first. Without the
    // removal the proxy would still hold a pointer to it.
    proxy.removeActionListener(&actions);

    // A foreign record gives the empty answers.
    XKaltorDeviceProxy foreign(new XDeviceID());
    // Even the forced login, which passed above with a wrong password, fails when the record is
    // not a Kaltor one.
    EXPECT_FALSE(foreign.XloginToDevice("x", true));
    EXPECT_FALSE(foreign.XgetDeviceDNSIP().has_value());
    EXPECT_FALSE(foreign.XgetDeviceDante1MacAddress().has_value());
    EXPECT_EQ(foreign.XgetDeviceFullVersionString(), "");
}

// Checks which commands this proxy accepts without doing work, and how the number of arguments
// decides. The USB firmware command succeeds for a firmware object, for text and for an empty
// value alike, so its result says nothing about its argument.
TEST_F(KaltorDeviceProxyTest, CommandsWithoutEffectAndThoseWithTooManyArguments)
{
    XTestLogCapture log;
    XKaltorDeviceProxy proxy(kaltorID());
    proxy.XobjectInitialize();
    juce::var panelFirmware(new XDormekFirmware());
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, panelFirmware));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var("text")));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE, juce::var()));
    // Two arguments are accepted and three are refused for the same command, so the refusal comes
    // from the argument count and not from the command.
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_ACCEPTED_WITHOUT_EFFECT, 1, "x"));
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_ACCEPTED_WITHOUT_EFFECT, 1, 2, 3));
    // The online command fails with seven arguments and succeeds with none. The data status is
    // read only after the successful call, which leaves it at 1.
    EXPECT_FALSE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE, 1, 2, 3, 4, 5, 6, 7));
    EXPECT_TRUE(proxy.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(proxy.XgetDeviceDataStatus(), 1);
}

// Compares the I/O point sums of a device with and without a Dante card in slot 0 while the other
// slots stay the same, then covers a model for which no card can be resolved.
TEST_F(KaltorDeviceProxyTest, ADanteCardReplacesTheOptionCardSums)
{
    TestModels models;
    models.add("TK-Cards", 300011);
    // The lookup gives the library's own object, so the flag set below is seen by every proxy that
    // is given this definition. The assertion has to come first because the cast yields null for a
    // missing or different definition.
    auto* definition = dynamic_cast<XKaltorDeviceDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(juce::String("TK-Cards")));
    ASSERT_NE(definition, nullptr);
    definition->ioCardConfigurable = true;
    TestBoards boards;
    boards.add(1001, { { { 0, 0, 4 } }, { { 0, 1, 2 } } }); // analog in 4, analog out 2
    boards.add(1002, { { { 5, 0, 16 } } });                // network points only

    struct Case
    {
        // The values expected from XgetNumIOPoints for one value of slot 0. Slots 1 to 3 are the
        // same in both cases, so a difference between the rows comes from slot 0 alone.
        int danteType;
        int analogIn, analogOut, network;
    };
    // Board type t resolves to definition 1000 + t: type 1 the analog card, 2 the Dante card.
    const Case cases[] = { { 0, 8, 4, 0 }, { 2, 0, 0, 16 } };
    // With slot 0 at type 0, the two analog cards add up: 4 + 4 = 8 inputs and 2 + 2 = 4 outputs,
    // with no network points. With type 2 in slot 0, its 16 network points count and both analog
    // sums drop to 0, although the two analog cards are still fitted.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.danteType);
        auto* id = kaltorID();
        id->cardTypes[0] = c.danteType;
        id->cardTypes[1] = 1;
        id->cardTypes[2] = 1;
        id->cardTypes[3] = 23; // no such type
        // The card types are turned into definition IDs on the record before the proxy receives
        // it, because the proxy counts from the record it is given. Slot 3 with type 23 has no
        // board and has to add nothing to either case.
        XKaltorDeviceProxy::XresolveCardDefinitions(*id, definition->deviceModelDefinition);
        XKaltorDeviceProxy proxy(id);
        proxy.XsetDeviceDefinitionCache(definition);
        EXPECT_EQ(proxy.XgetNumIOPoints(0, 0), c.analogIn);
        EXPECT_EQ(proxy.XgetNumIOPoints(0, 1), c.analogOut);
        EXPECT_EQ(proxy.XgetNumIOPoints(5, 0), c.network);
        // Type 21 and behaviour 3 have no points on these boards. The query has to answer 0 for
        // them and not fail or fall into a neighbouring cell.
        EXPECT_EQ(proxy.XgetNumIOPoints(21, 0), 0);
        EXPECT_EQ(proxy.XgetNumIOPoints(0, 3), 0);
    }

    // Without a model record every card is 9999999 and nothing is counted.
    models.add("TK-Bare", 0, false);
    auto* bare = dynamic_cast<XKaltorDeviceDefinition*>(XDefinitionLibraryManager::C_Singleton.XgetDefinition(juce::String("TK-Bare")));
    ASSERT_NE(bare, nullptr);
    bare->ioCardConfigurable = true;
    auto* id = kaltorID("TK-Bare");
    id->cardTypes[1] = 1;
    XKaltorDeviceProxy proxy(id);
    // Same device, model and card as the proxy's record, but another name, so the update has
    // something to change and returns true. The listener is attached before the definition is set,
    // so that it hears what both steps send.
    XKaltorDeviceID renamed;
    renamed.deviceID = id->deviceID;
    renamed.modelName = "TK-Bare";
    renamed.name = "Renamed";
    renamed.cardTypes[1] = 1;
    ActionRecorder actions;
    proxy.addActionListener(&actions);
    proxy.XsetDeviceDefinitionCache(bare);
    EXPECT_TRUE(proxy.XcheckAndUpdateDeviceID(&renamed));
    // The held record is read through a copy. Slot 1 was given type 1, the analog card of the
    // first half, and still has to show 9999999 like the empty slots.
    auto held = proxy.XcopyDeviceID();
    for (int slot = 0; slot < XKaltorDeviceID::C_slotCount; ++slot)
        EXPECT_EQ(static_cast<XKaltorDeviceID*>(held.get())->cardIDs[slot], 9999999) << slot;
    EXPECT_EQ(proxy.XgetNumIOPoints(0, 0), 0);
    // Only the presence of "d" among the actions is checked, not its position, so other messages
    // sent around it do not fail the test.
    EXPECT_TRUE(actions.waitForCount(2).contains("d"));
    proxy.removeActionListener(&actions);
}

// Builds both panel proxies through the object factory by their type numbers. The dynamic casts
// are asserted first, since the static casts below are valid only for objects of these classes.
TEST_F(KaltorDeviceProxyTest, PanelProxiesStageTheirFirmwareUnderTheirOwnPath)
{
    std::unique_ptr<XBaseObject> pokana(XBaseObject::XcreateObject(300011, nullptr, kaltorID()));
    std::unique_ptr<XBaseObject> plavo(XBaseObject::XcreateObject(300012, nullptr, kaltorID()));
    ASSERT_NE(dynamic_cast<XPokanaDeviceProxy*>(pokana.get()), nullptr);
    ASSERT_NE(dynamic_cast<XPlavoDeviceProxy*>(plavo.get()), nullptr);
    EXPECT_EQ(static_cast<XKaltorDeviceProxy*>(pokana.get())->firmwareStagingPath, "/./Firmware.zip");
    EXPECT_EQ(static_cast<XKaltorDeviceProxy*>(plavo.get())->firmwareStagingPath, "/root/tmp/Firmware.zip");
    // A proxy that has just been created is offline until something reports the device.
    EXPECT_FALSE(static_cast<XKaltorDeviceProxy*>(plavo.get())->XisProxyOnline());
}

/** A proxy talking to a simulated device on loopback through the application's Kaltor service. */
class KaltorDeviceProxyOnDevice : public KaltorDeviceProxyTest
{
protected:
    // The base runs first, as the service and the proxy rely on the settings. The service learns
    // the simulated port before its client starts, and the record names the ports of both peers,
    // so control traffic and update traffic reach different simulated ends.
    void SetUp() override
    {
        KaltorDeviceProxyTest::SetUp();
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = device.port;
        service.XstartClient();
        auto* id = kaltorID();
        id->controlPort = (uint32_t) device.port;
        id->updatePort = (uint32_t) update.port;
        proxy = std::make_unique<XKaltorDeviceProxy>(id);
        proxy->XobjectInitialize();
    }
    // The proxy goes before the client it talks through is stopped. The service is a singleton, so
    // the pause and the port are put back to their defaults; otherwise the next test would try to
    // reach a peer that is gone.
    void TearDown() override
    {
        proxy.reset();
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
        KaltorDeviceProxyTest::TearDown();
    }
    /** Serves one file of the given content (GetFileInfo and chunked downloads) and the clock. */
    void serve(const std::string& content)
    {
        // Content and port are captured by value, so the responder does not depend on the caller's
        // string after serve has returned. Keep-alive replies carry the update port, which is how
        // the service learns where to open the update connection.
        device.setResponder([content, updatePort = update.port](const std::string& frame) {
            if (isKeepAlive(frame))
                return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) },
                                                   { "/Sys/Status", "32" } });
            if (frame.rfind(kEsc + "GetFileInfo ", 0) == 0)
                return stringFrame("Ok", { { "/CPU/File/Info/size", std::to_string(content.size()) },
                                           { "/CPU/File/Info/hash", "h" } });
            if (frame.rfind(kEsc + "GetStr ", 0) == 0)
                return stringFrame("Ok", { { "/Sys/Clock", "2026-12-13 12:00:00" } });
            // Every other frame is taken as a download whose target carries a byte range. The end
            // is exclusive: a range of 1000 to 2000 gives bytes 1000 to 1999, and substr cuts the
            // last chunk at the end of the content.
            const auto target = binaryOf(frame).first;
            juce::Array<unsigned int> range;
            unsigned int nameLength = 0;
            XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(target.data()),
                                                     (unsigned int) target.size(), nameLength, range);
            // A target without both a start and an end cannot be served, and reading the missing
            // entries would give a false range, so the answer is an error.
            if (range.size() < 2)
                return numericFrame("Error");
            return binaryFrame("Ok", target, content.substr(range[0], range[1] - range[0]));
        });
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XTestAppFolder folder;
    XTestLogCapture log; // after the folder: the log goes to its own application folder
    XKaltorDevicePeer device;
    XKaltorDevicePeer update;
    std::unique_ptr<XKaltorDeviceProxy> proxy;
};

TEST_F(KaltorDeviceProxyOnDevice, TheRuntimeLogArrivesInTheLocalFile)
{
    // The text is 48890 bytes long: 10 lines of 7, 90 of 8, 900 of 9 and 4000 of 10. Every line
    // differs, so a chunk that is lost, repeated or out of order shows up in the comparison.
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += "line " + std::to_string(i) + "\n";
    serve(content);
    const auto path = folder.file("runtime.log").getFullPathName();
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RUNTIME_LOG, path));
    // The comparison is made inside EXPECT_TRUE, so a mismatch does not print both texts in full.
    EXPECT_TRUE(folder.file("runtime.log").loadFileAsString().toStdString() == content);


    // A local file that cannot be written is a failure.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_DIAGNOSTIC_ARCHIVE,
                                              folder.file("missing/dir/log.tar.gz").getFullPathName()));
    // A bare file name is refused too; the local target has to be a full path.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RUNTIME_LOG, juce::var("relative.log")));
}

// A device file of size 0 makes the read fail, and it has to fail before the local file is opened
// for writing. The old text still being there is what proves that order.
TEST_F(KaltorDeviceProxyOnDevice, AnEmptyDeviceFileLeavesTheLocalFileAlone)
{
    serve("");
    const auto local = folder.file("kept.log");
    ASSERT_TRUE(local.replaceWithText("old"));
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_RUNTIME_LOG, local.getFullPathName()));
    EXPECT_EQ(local.loadFileAsString(), "old");
}

// The responder answers any GetStr with one fixed time, so the getter can show that text only if
// the reply was stored. The "o" action tells listeners that it arrived.
TEST_F(KaltorDeviceProxyOnDevice, TheClockReadStoresTheTextAndSendsO)
{
    serve("x");
    ActionRecorder actions;
    proxy->addActionListener(&actions);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_READ_CLOCK));
    EXPECT_EQ(actions.waitForCount(1), juce::StringArray({ "o" }));
    EXPECT_EQ(proxy->XgetDeviceClockText(), "2026-12-13 12:00:00");

    proxy->removeActionListener(&actions);
}

TEST_F(KaltorDeviceProxyOnDevice, Bit8FallingAsksTheDeviceForItsInformation)
{
    // Without this panel's own identity the service has no request to send and logs the attempt.
    const juce::String attempt = "XKaltorService::XsendDeviceInfoRequest: Error getting device info from device";
    // The setter returns whether the flag changed. Going from 0x140 to 0x140 gives false and sends
    // nothing, while 0x140 to 0x040 clears bit 8 and gives the one logged attempt. The last step,
    // 0x040 to 0, is a change as well, but bit 8 was already clear, so the count stays at 1.
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0x100 | 0x40));
    EXPECT_TRUE(proxy->XisFirmwareUpgrading());
    EXPECT_EQ(log.count(attempt), 0);
    EXPECT_FALSE(proxy->XsetDeviceIDStatusFlag(0x140));
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0x040));
    EXPECT_EQ(log.count(attempt), 1);
    EXPECT_TRUE(proxy->XsetDeviceIDStatusFlag(0));
    EXPECT_FALSE(proxy->XisFirmwareUpgrading());
    EXPECT_EQ(log.count(attempt), 1);
}

// Each setter has to put its value into the command text in the right form, a refused text must
// not reach the wire at all, and the device's answer has to decide the result of the test and
// clear commands.
TEST_F(KaltorDeviceProxyOnDevice, SettingsAndTestsGoAsTextCommandsAndRefusedTextsFailCleanly)
{
    std::atomic<bool> answerError { false };
    // The switch is captured by reference so that the test can change the answer between calls
    // without installing a new responder. Keep-alives are answered normally in either state, which
    // keeps the connection usable while commands are refused.
    device.setResponder([&, updatePort = update.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
        return numericFrame(answerError ? "Error" : "Ok");
    });
    // Keep-alives may arrive between a command and this check, so the very last frame is not
    // reliably the command. The scan keeps the last frame that is not a keep-alive, or an empty
    // string when there is none.
    auto last = [&] {
        std::string result;
        for (auto& frame : device.frames())
            if (!isKeepAlive(frame))
                result = frame;
        return result;
    };
    EXPECT_TRUE(proxy->xsetDevicePassword("n3w"));
    EXPECT_NE(last().find("/Dev/Password:n3w"), std::string::npos);
    EXPECT_TRUE(proxy->xmuteDevice(true));
    EXPECT_NE(last().find("/Dev/Mute:1"), std::string::npos);
    // The address is written highest byte first: 0x0A000001 becomes 10.0.0.1.
    EXPECT_TRUE(proxy->xsetDNSIP(0x0A000001));
    EXPECT_NE(last().find("/Sys/DNSIp:10.0.0.1"), std::string::npos);
    EXPECT_TRUE(proxy->xsetTimeZone(true, "Europe/Berlin"));
    EXPECT_NE(last().find("/Sys/NTPEnable:1"), std::string::npos);

    const auto before = device.frames().size();
    // A carriage return ends a frame and an escape character starts one, so either inside a value
    // would split the command. The second literal is written in two pieces because a hex escape
    // takes every hex digit that follows, and the b would otherwise become part of the number.
    for (const juce::String& refused : { juce::String("a\rb"), juce::String("a\x1b" "b") })
    {
        EXPECT_FALSE(proxy->xsetDevicePassword(refused));
        EXPECT_FALSE(proxy->xsetTimeZone(false, refused));
    }
    // Counts what was sent since the refused calls began. Keep-alives are left out because they
    // run on their own schedule and say nothing about the refusals.
    int sent = 0;
    for (size_t i = before; i < device.frames().size(); ++i)
        sent += isKeepAlive(device.frames()[i]) ? 0 : 1;
    EXPECT_EQ(sent, 0);

    EXPECT_TRUE(proxy->xperformTCPTest());
    EXPECT_EQ(proxy->tcpTestState.load(), XBrivantaDeviceProxy::C_testPassed);
    answerError = true;
    EXPECT_FALSE(proxy->xperformTCPTest());
    EXPECT_EQ(proxy->tcpTestState.load(), XBrivantaDeviceProxy::C_testFailed);

    // Clearing the user data marks the device as without design even when the device refuses.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 3);
    answerError = false;
    // The proxy is put online first, so that being offline afterwards can only come from the
    // successful clear.
    proxy->XsetProxyOnlineStatus(true);
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
    EXPECT_FALSE(proxy->XisProxyOnline());
}

// The simulated device stores the uploaded image and can return one byte changed on download. The
// upload has to be compared with what is read back, and the Run command may follow only when every
// byte agrees.
TEST_F(KaltorDeviceProxyOnDevice, FirmwareThatReadsBackDifferentlyIsNeverRun)
{
    std::mutex lock;
    std::string staged;
    std::atomic<int> flipAt { -1 };
    device.setResponder([&, updatePort = update.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
        const bool upload = frame.rfind(kEsc + "UploadFile ", 0) == 0;
        const bool download = frame.rfind(kEsc + "DownloadFile ", 0) == 0;
        if (!upload && !download)
            return numericFrame("Ok");
        const auto body = binaryOf(frame);
        juce::Array<unsigned int> range;
        unsigned int nameLength = 0;
        XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(body.first.data()),
                                                 (unsigned int) body.first.size(), nameLength, range);
        // Upload and download both work on the staged image, so the lock covers the range check
        // and the access together.
        std::lock_guard<std::mutex> guard(lock);
        if (range.size() < 3)
            return numericFrame("Error");
        if (upload)
        {
            // Each chunk names the total size as its third number. Resizing to that total first
            // gives every chunk its place, so replace overwrites in position and never appends.
            staged.resize(range[2]);
            staged.replace(range[0], body.second.size(), body.second);
            return numericFrame("Ok");
        }
        std::string chunk = staged.substr(range[0], range[1] - range[0]);
        // The byte is changed only in the chunk that contains it, at its offset within that chunk:
        // in a chunk starting at 500, position 999 is index 499. With flipAt at -1 no chunk
        // matches and the image comes back unchanged.
        if (flipAt >= (int) range[0] && flipAt < (int) range[1])
            chunk[(size_t) flipAt - range[0]] ^= 0x5A;
        return binaryFrame("Ok", body.first, chunk);
    });
    // The bytes follow i * 7 modulo 256, so the value expected at any position can be worked out
    // without keeping a second copy.
    juce::MemoryBlock image(4000);
    for (size_t i = 0; i < image.getSize(); ++i)
        static_cast<unsigned char*>(image.getData())[i] = (unsigned char) (i * 7);
    auto firmware = std::make_unique<XDormekFirmware>();
    auto file = folder.file("Firmware.zip");
    ASSERT_TRUE(file.replaceWithData(image.getData(), image.getSize()));
    juce::String error;
    ASSERT_TRUE(firmware->XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, file, error)) << error;

    flipAt = 999;
    EXPECT_FALSE(proxy->xloadDeviceFirmware(firmware.get()));
    // At position 999 the sent value is 6993 & 0xFF = 81, and the device returns 81 ^ 0x5A = 11.
    // The message is matched as a whole, so its spelling here has to stay the same as in the
    // proxy's log call.
    EXPECT_EQ(log.count("XKaltorDeviceProxy::xloadDeviceFirmware: Validation error at positoin :999 value:"
                        + juce::String((999 * 7) & 0xFF) + " device value:" + juce::String(((999 * 7) & 0xFF) ^ 0x5A)),
              1);
    // A failed comparison must leave no Run behind, and the progress display has to be closed on
    // this path as well.
    EXPECT_TRUE(device.framesOf("Run").empty());
    EXPECT_FALSE(proxy->progressActive.load());

    // The same firmware object is used again, which shows that the failed attempt left nothing
    // behind that blocks a second one.
    flipAt = -1;
    EXPECT_TRUE(proxy->xloadDeviceFirmware(firmware.get()));
    EXPECT_TRUE(waitFor([&] { return device.framesOf("Run").size() == 1u; }, 5000)); // sent without a reply
    // The expected string is given its length because it begins with a NUL byte; without the
    // length it would be taken as empty.
    EXPECT_EQ(staged.substr(0, 3), std::string("\x00\x07\x0e", 3));

    EXPECT_FALSE(proxy->xloadDeviceFirmware(nullptr));
    EXPECT_EQ(log.count("XKaltorDeviceProxy::xloadDeviceFirmware: Null firmware data passed in!"), 1);
}

// ---------------------------------------------------------------- operations that fall back to datagrams

namespace
{
const char* const C_contained = "198.51.100.2"; // the test namespace's interface that leads nowhere

/** The device on loopback plus this panel's own identity and a datagram listener on the port the
    service broadcasts to. */
class KaltorDeviceProxyBroadcasts : public KaltorDeviceProxyOnDevice
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, with the simulated device and the client. The panel's
        // identity, the interface list and the broadcast port are all set before XstartService,
        // which prepares its request from them.
        KaltorDeviceProxyOnDevice::SetUp();
        auto own = std::make_unique<XKaltorDeviceID>();
        const unsigned char mac[6] = { 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E };
        std::memcpy(own->mac, mac, 6);
        own->deviceID = XDeviceID::XdeviceIDFromMac(mac);
        XSystemSetting::C_Singleton.systemDevice = std::move(own);
        // The list holds the contained interface only when the host has it, otherwise nothing. The
        // tests read an empty list as the sign that no datagram can be expected and skip that
        // part.
        XSystemSetting::C_Singleton.networkInterfaces.clear();
        if (XDatagramSocket::XinterfaceBroadcastAddress(C_contained).isNotEmpty())
            XSystemSetting::C_Singleton.networkInterfaces.add(C_contained);
        XKaltorService::C_Singleton.broadcastPort = listener.port;
        // The device role prepares the own MAC text and the device-information request.
        service.controlServerPort = service.updateServerPort = service.groupServerPort = service.udpServerPort = 0;
        EXPECT_TRUE(service.XstartService().isEmpty());
    }
    // Undoes SetUp on the shared singletons, with the service stopped before its ports are
    // restored. The identity has to go too: the test of the falling bit 8 relies on there being
    // none, as it counts the attempt logged in that case.
    void TearDown() override
    {
        service.XstopService();
        service.controlServerPort = XKaltorService::C_controlPort;
        service.updateServerPort = XKaltorService::C_updatePort;
        service.groupServerPort = XKaltorService::C_groupPort;
        service.udpServerPort = XKaltorService::C_udpPort;
        KaltorDeviceProxyOnDevice::TearDown();
        XKaltorService::C_Singleton.broadcastPort = XKaltorService::C_udpPort;
        XSystemSetting::C_Singleton.systemDevice.reset();
        XSystemSetting::C_Singleton.networkInterfaces.clear();
    }
    /** The next datagram of the command word, split into its segments; false when none came. */
    bool nextDatagram(const std::string& word, XKaltorWireSegments& segments)
    {
        // Datagrams of other kinds are skipped. Each receive has its own 5 s, so unrelated traffic
        // prolongs the wait but does not end it. What is split is the text between the head and
        // the closing carriage return; the size check keeps that length from going below zero.
        std::string bytes;
        while (listener.receive(bytes, 5000))
        {
            const std::string head = kEsc + word + " ";
            if (bytes.rfind(head, 0) == 0 && bytes.size() > head.size() && bytes.back() == '\r')
                return XsplitKaltorSegments(bytes.substr(head.size(), bytes.size() - head.size() - 1), segments);
        }
        return false;
    }
    /** Answers every request but keep-alives with the word the test sets. */
    void answerWith(std::atomic<bool>& error)
    {
        // The flag is held by reference, so it has to live as long as requests are answered.
        // DevInfo gets Ok even while the flag is set, which lets a test refuse a setting and still
        // see the information being asked for afterwards.
        device.setResponder([&error, updatePort = update.port](const std::string& frame) {
            if (isKeepAlive(frame))
                return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
            if (frame.rfind(kEsc + "DevInfo", 0) == 0)
                return numericFrame("Ok");
            return numericFrame(error ? "Error" : "Ok");
        });
    }

    XDatagramPeer listener;
    // The same bytes as the array in SetUp, in the form the service writes into its segments.
    const std::string ownMac = "00-0A-0B-0C-0D-0E";
    const std::string deviceMac = "00-1A-2B-3C-4D-5E";
};
} // namespace

// A reset goes over the control connection first, and only an error answer makes it go out as a
// datagram. The first half proves that an accepted reset logs no error; the second counts one more
// frame and one log line before it looks for the datagram.
TEST_F(KaltorDeviceProxyBroadcasts, AResetAnsweredErrorGoesByUDPAddressedByMac)
{
    ASSERT_TRUE(listener.bound);
    std::atomic<bool> error { false };
    answerWith(error);

    EXPECT_TRUE(proxy->xremoteResetDevice());
    ASSERT_EQ(device.framesOf("Reset").size(), 1u);
    EXPECT_EQ(device.framesOf("Reset")[0], kEsc + "Reset " + kCr); // the word alone, no segment
    EXPECT_EQ(log.count("XKaltorService->XsendSimpleTCPStringCommand: Error sending message"), 0);

    error = true;
    // The result is kept and checked after the skip, because without a usable interface the
    // broadcast cannot succeed, while the frame and log checks above hold on any host.
    const bool result = proxy->xremoteResetDevice();
    EXPECT_EQ(device.framesOf("Reset").size(), 2u);
    EXPECT_EQ(log.count("XKaltorService->XsendSimpleTCPStringCommand: Error sending message"), 1);
    if (XSystemSetting::C_Singleton.networkInterfaces.isEmpty())
        GTEST_SKIP() << "no contained interface " << C_contained;
    EXPECT_TRUE(result); // that of the all-interfaces broadcast
    XKaltorWireSegments segments;
    ASSERT_TRUE(nextDatagram("Reset", segments));
    // A broadcast reaches every device on the network, so the destination address is what singles
    // out the one meant.
    EXPECT_EQ(segments, (XKaltorWireSegments { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", deviceMac } }));
}

// ---------------------------------------------------------------- panel design upload

namespace
{
/** The steps a device saw, in order: "upload NAME" for the first chunk of each upload, keep-alives
    left out, every other frame as its command word and segment text (NULs dropped). */
std::vector<std::string> stepsOf(const std::vector<std::string>& frames)
{
    std::vector<std::string> steps;
    for (auto& frame : frames)
    {
        if (isKeepAlive(frame))
            continue;
        if (frame.rfind(kEsc + "UploadFile ", 0) == 0)
        {
            const auto target = binaryOf(frame).first;
            const auto bracket = target.find('[');
            // Only a chunk whose range starts at 0 is recorded: "[0 " matches, while a range
            // starting at 1000 begins with "[10" and is passed over. An upload of any number of
            // chunks therefore gives one step. A target without a bracket is compared from its
            // beginning and normally gives none.
            if (target.compare(bracket == std::string::npos ? 0 : bracket, 3, "[0 ") == 0)
                steps.push_back("upload " + target.substr(0, bracket));
            continue;
        }
        std::string text;
        // The first and last characters are the frame's start and end marks and are cut off, so
        // the steps can be compared as plain text. This needs a frame of at least two characters.
        for (char c : frame.substr(1, frame.size() - 2))
            if (c != '\0')
                text += c;
        steps.push_back(text);
    }
    return steps;
}

/** A Lua driver's local cache file in the application folder the test runs with. */
bool writeDriverCache(unsigned int id, const char* text)
{
    // The folder is created first, since writing the file needs it. The result is false when
    // either step fails, and the callers assert on it so that a missing driver is not mistaken for
    // a fault of the upload.
    return XUtility::XcreateFolder(XLuaDeviceDriverDefinition::XgetLuaDriverCachedDirectory())
           && juce::File(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(id)).replaceWithText(text);
}

// The callers wrap the returned object in a juce::var, which then holds a reference to it. With an
// empty protocol no protocol buffer is created, and that is what makes the upload delete the
// device's protocol file instead of sending one.
XBrivantaPanelConfig* panelDesign(uint64_t deviceID, const std::string& protocol)
{
    auto* design = new XBrivantaPanelConfig();
    design->deviceID = deviceID;
    std::memcpy(design->XcreatePanelConfigBuffer(5), "<P/>\n", 5);
    if (!protocol.empty())
        std::memcpy(design->XcreatePanelGenericProtocolBuffer((unsigned int) protocol.size()), protocol.data(),
                    protocol.size());
    return design;
}
} // namespace

TEST_F(KaltorDeviceProxyOnDevice, APokanaDesignGoesUpInOrderWithItsDriversAndFailuresLeaveStatusTwo)
{
    // Each switch refuses one step only, so the test can stop the upload at a chosen point while
    // all other steps are still accepted.
    std::atomic<bool> refuseDelete { false }, refuseName { false };
    device.setResponder([&, updatePort = update.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
        if ((refuseDelete && frame.rfind(kEsc + "DeleteFile ", 0) == 0)
            || (refuseName && frame.find("/Dev/Name:") != std::string::npos))
            return numericFrame("Error");
        return numericFrame("Ok");
    });
    ASSERT_TRUE(writeDriverCache(12, "twelve"));
    ASSERT_TRUE(writeDriverCache(7, "seven"));

    // The copy's ownership is released to the second proxy, which reaches the same simulated
    // device under the same ID. The fixture's own proxy stays alive beside it.
    auto* kaltor = dynamic_cast<XKaltorDeviceID*>(proxy->XcopyDeviceID().release()); // the simulated device's ports
    ASSERT_NE(kaltor, nullptr);
    XPokanaDeviceProxy pokana(kaltor);
    pokana.XobjectInitialize();

    // Empty, 12, 7, empty: driver 0 is tried twice and has no cache file.
    EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                             juce::var(panelDesign(0x001A2B3C4D5EULL, "")), " 12\t7 ", "Stage"));
    // The order matters as much as the content: the design first, then the protocol, then the
    // drivers in the order of the list (12 before 7, not sorted), then the name, and the run last,
    // when everything it needs is on the device.
    const std::vector<std::string> expected { "upload /./ControlPanelConfig.xml",
                                              "DeleteFile /./ConfigXML/CustomGenericProtocolConf.xml:0",
                                              "upload /./LuaDriverCache/Lua_12.xml",
                                              "upload /./LuaDriverCache/Lua_7.xml",
                                              "SetStr /Dev/Name:Stage",
                                              "Run /Dev/NetlistRun:1" };
    EXPECT_EQ(stepsOf(device.frames()), expected);
    EXPECT_EQ(pokana.XgetDeviceDataStatus(), 1);
    // Driver 0 has no local cache file and is passed over. That must not be logged as an error,
    // nor does it make the upload fail.
    EXPECT_EQ(log.count("error updating Lua device driver definition!"), 0);
    EXPECT_EQ(juce::File(XSystemSetting::C_Singleton.applicationFolder)
                  .findChildFiles(juce::File::findFiles, true, "*_Panel.xml")
                  .size(),
              1); // the local per-device cache

    // A design with its own protocol uploads it; an empty list sends no driver, still names and runs.
    const auto before = device.frames().size();
    EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                             juce::var(panelDesign(0x001A2B3C4D5EULL, "<G/>")), "", "Stage"));
    const auto all = device.frames();
    EXPECT_EQ(stepsOf({ all.begin() + (long) before, all.end() }),
              (std::vector<std::string> { "upload /./ControlPanelConfig.xml",
                                          "upload /./ConfigXML/CustomGenericProtocolConf.xml", "SetStr /Dev/Name:Stage",
                                          "Run /Dev/NetlistRun:1" }));

    // A refused delete fails the whole upload; a refused name leaves the design unrun.
    refuseDelete = true;
    // Uploads before this one left the status at 1, so the 2 read afterwards comes from this
    // failure.
    EXPECT_FALSE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                              juce::var(panelDesign(0x001A2B3C4D5EULL, "")), "", "Stage"));
    EXPECT_EQ(pokana.XgetDeviceDataStatus(), 2);
    EXPECT_EQ(log.count("XPokanaDeviceProxy::xloadDevicePanelConfig: error deleting device generic protocol definition!"), 1);
    refuseDelete = false;
    refuseName = true;
    // Run frames are counted before and after, because the successful uploads above have already
    // sent some.
    const auto runs = device.framesOf("Run").size();
    EXPECT_FALSE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                              juce::var(panelDesign(0x001A2B3C4D5EULL, "")), "", "Stage"));
    EXPECT_EQ(device.framesOf("Run").size(), runs);
    EXPECT_EQ(log.count("XPokanaDeviceProxy::xloadDevicePanelConfig: error setting device name!"), 1);

    // Not a design: false at once, status as it was; online puts the panel in step, offline does nothing.
    EXPECT_FALSE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                              juce::var("text"), "", "Stage"));
    EXPECT_EQ(pokana.XgetDeviceDataStatus(), 2);
    // The offline command succeeds but leaves the status at 2, and only the online command brings
    // it to 1. Checking them in this order shows which of the two makes the change.
    EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_OFFLINE));
    EXPECT_EQ(pokana.XgetDeviceDataStatus(), 2);
    EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_DEVICE_ONLINE));
    EXPECT_EQ(pokana.XgetDeviceDataStatus(), 1);
}

// A clear gives the panel's control connection up, as the panel goes offline after it. A touch-panel
// push queued right behind the clear, and one sent from 0 to 1500 ms after the clear returned,
// runs whole and is told done: the given-up connection costs none of its requests.
TEST_F(KaltorDeviceProxyOnDevice, ATouchPanelPushBehindAClearRunsWhole)
{
    device.setResponder([updatePort = update.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
        return numericFrame("Ok");
    });
    auto* kaltor = dynamic_cast<XKaltorDeviceID*>(proxy->XcopyDeviceID().release()); // the simulated device's ports
    ASSERT_NE(kaltor, nullptr);
    XPokanaDeviceProxy pokana(kaltor);
    pokana.XobjectInitialize();
    // Declared after the proxy, so it is destroyed first and the proxy's queued commands have
    // ended before the proxy goes. The asynchronous rounds need this when an assertion leaves the
    // test early.
    XProxyCommandWait commandsEnd(pokana);

    // Eight rounds on the same proxy and device, so each starts from the state the previous one
    // left. The queued case and the case without a pause are run twice, since a second clear meets
    // a connection that was opened after the first.
    const int delays[] = { -1, -1, 0, 0, 250, 500, 1000, 1500 }; // -1: queued behind the clear
    for (int round = 0; round < (int) std::size(delays); ++round)
    {
        const int delay = delays[round];
        SCOPED_TRACE((delay < 0 ? std::string("queued behind the clear") : "sent " + std::to_string(delay) + " ms after it")
                     + ", round " + std::to_string(round));
        const auto runs = device.framesOf("Run").size();
        const juce::var design(panelDesign(0x001A2B3C4D5EULL, ""));
        if (delay < 0)
        {
            // Both commands are queued before either result is known, so the push is already
            // waiting while the clear gives the connection up. The results here say only that the
            // commands were accepted; the wait below is what makes the frames complete.
            EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
            EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN, design, "",
                                                     "Stage"));
            ASSERT_TRUE(XwaitForProxyCommands(pokana));
        }
        else
        {
            EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
            std::this_thread::sleep_for(std::chrono::milliseconds(delay)); // the designer's pause, the case's input
            EXPECT_TRUE(pokana.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN, design, "",
                                                     "Stage"));
        }
        // The clear's run and the design's run, in that order, and the design is shown there.
        const auto sent = device.framesOf("Run");
        // Exactly two more Run frames are allowed. One would mean that a command was lost, three
        // that one was repeated. The assertion also keeps the two index accesses below within the
        // list.
        ASSERT_EQ(sent.size(), runs + 2);
        EXPECT_NE(sent[runs].find("/Dev/ClearData"), std::string::npos);
        EXPECT_NE(sent[runs + 1].find("/Dev/NetlistRun"), std::string::npos);
        EXPECT_EQ(pokana.XgetDeviceDataStatus(), 1);
    }
    // Checked over all rounds at once: no request may have failed for want of a connection, even
    // if a retry would have hidden it from the results above.
    EXPECT_EQ(log.count("Failed to get connection"), 0);
    EXPECT_EQ(log.count("xloadDevicePanelConfig"), 0);
}

// The same sequence as for the other panel, with the protocol file and drivers under /root/data
// while the design itself keeps its path. The list entry "3x" is read as driver 3, so the
// characters after the number are ignored.
TEST_F(KaltorDeviceProxyOnDevice, APlavoDesignGoesToItsOwnFolders)
{
    device.setResponder([updatePort = update.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Sys/Status", "32" } });
        return numericFrame("Ok");
    });
    ASSERT_TRUE(writeDriverCache(3, "three"));
    auto* kaltor = dynamic_cast<XKaltorDeviceID*>(proxy->XcopyDeviceID().release());
    ASSERT_NE(kaltor, nullptr);
    XPlavoDeviceProxy plavo(kaltor);
    plavo.XobjectInitialize();
    EXPECT_TRUE(plavo.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_UPLOAD_CONTROL_DESIGN,
                                            juce::var(panelDesign(0x001A2B3C4D5EULL, "")), "3x", "Hall"));
    EXPECT_EQ(stepsOf(device.frames()),
              (std::vector<std::string> { "upload /./ControlPanelConfig.xml",
                                          "DeleteFile /root/data/CustomGenericProtocolConf.xml:0",
                                          "upload /root/data/LuaDriverCache/Lua_3.xml", "SetStr /Dev/Name:Hall",
                                          "Run /Dev/NetlistRun:1" }));
}

TEST_F(KaltorDeviceProxyBroadcasts, UDPTestsBroadcastARunRequestAndStartTheSupervision)
{
    ASSERT_TRUE(listener.bound);
    const bool contained = !XSystemSetting::C_Singleton.networkInterfaces.isEmpty();
    // The address a UDP test is started on, and whether its datagram can be seen by the listener.
    struct Case
    {
        const char* interfaceIP; // nullptr: every interface
        bool arrives;            // through the contained interface
    };
    // An address that is not the host's goes out through the default interface, which leads nowhere here.
    for (const Case& c : { Case { nullptr, true }, Case { C_contained, true }, Case { "203.0.113.77", false } })
    {
        SCOPED_TRACE(c.interfaceIP == nullptr ? "all" : c.interfaceIP);
        const int sent = proxy->probesSent.load();
        // A value other than 0 is put in first, so the 0 expected below proves that starting a
        // test resets the count.
        proxy->udpTestTicks = 7;
        juce::String interfaceIP(c.interfaceIP == nullptr ? "" : c.interfaceIP);
        EXPECT_TRUE(c.interfaceIP == nullptr ? proxy->xperformUDPTest() : proxy->xperformUDPTestOnInterface(interfaceIP));
        EXPECT_EQ(proxy->udpTestState.load(), XBrivantaDeviceProxy::C_testRunning);
        EXPECT_EQ(proxy->udpTestTicks.load(), 0);
        EXPECT_EQ(proxy->probesSent.load(), sent + 1);
        // The datagram is awaited only where it can arrive. For the foreign address the test still
        // has to count as started, with its state, ticks and probe count changed the same way.
        if (contained && c.arrives)
        {
            XKaltorWireSegments segments;
            ASSERT_TRUE(nextDatagram("Run", segments));
            EXPECT_EQ(segments, (XKaltorWireSegments { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", deviceMac },
                                                       { "/Int/UdpTest", "1" } }));
        }
    }

    // Without a Kaltor identity nothing is sent and the test has failed at once.
    XKaltorDeviceProxy foreign(new XDeviceID());
    foreign.XobjectInitialize();
    EXPECT_FALSE(foreign.xperformUDPTest());
    EXPECT_EQ(foreign.udpTestState.load(), XBrivantaDeviceProxy::C_testFailed);
    // A running test counts its ticks up from 0, so -1 marks that no supervision is under way
    // after the failed start.
    EXPECT_EQ(foreign.udpTestTicks.load(), -1);
    EXPECT_EQ(log.count("XKaltorService::XperformUdpTest: Null device to send to! Operation aborted!"), 1);
    juce::String any("198.51.100.2");
    EXPECT_FALSE(foreign.xperformUDPTestOnInterface(any));
    EXPECT_EQ(log.count("XKaltorService::XperformUdpTestOnInterface: Null device to send to! Operation aborted!"), 1);
    EXPECT_EQ(foreign.probesSent.load(), 0) << "a probe armed before its send is taken back when none went";
}

// The settings go as one binary record over the control connection, and as a text datagram with
// the same values when the device refuses the record. In both cases the device is asked for its
// information again.
TEST_F(KaltorDeviceProxyBroadcasts, EthernetSettingsGoAsARecordAndByBroadcastWhenRefused)
{
    ASSERT_TRUE(listener.bound);
    std::atomic<bool> error { false };
    answerWith(error);
    XDormekNetworkConfig::Ptr config(new XDormekNetworkConfig());
    const unsigned char ip[4] = { 10, 1, 2, 3 }, gateway[4] = { 10, 1, 2, 254 }, mask[4] = { 255, 255, 255, 0 },
                        dns[4] = { 9, 9, 9, 9 };
    std::memcpy(config->ipAddress, ip, 4);
    std::memcpy(config->gateway, gateway, 4);
    std::memcpy(config->subnetMask, mask, 4);
    std::memcpy(config->dnsServer, dns, 4);
    config->dhcp = 1;

    EXPECT_TRUE(proxy->xsetDeviceEthernet(config.get()));
    ASSERT_EQ(device.framesOf("Upload").size(), 1u);
    const auto record = binaryOf(device.framesOf("Upload")[0]);
    EXPECT_EQ(record.first, "/Sys/NetworkConfig");
    // The record is 17 bytes: address 4, gateway 4, mask 4, the DHCP flag 1 and DNS server 4. The
    // length is given explicitly because the mask ends in a zero byte, which would otherwise end
    // the string after 11 bytes.
    EXPECT_EQ(record.second, std::string("\x0a\x01\x02\x03\x0a\x01\x02\xfe\xff\xff\xff\x00\x01\x09\x09\x09\x09", 17));
    EXPECT_EQ(device.framesOf("DevInfo").size(), 1u); // the new information read back

    error = true;
    const bool result = proxy->xsetDeviceEthernet(config.get());
    if (XSystemSetting::C_Singleton.networkInterfaces.isEmpty())
        GTEST_SKIP() << "no contained interface " << C_contained;
    EXPECT_TRUE(result);
    XKaltorWireSegments segments;
    ASSERT_TRUE(nextDatagram("SetEthernet", segments));
    EXPECT_EQ(segments, (XKaltorWireSegments { { "/Int/SrcMac", ownMac }, { "/Int/DestMac", deviceMac },
                                               { "/Sys/Ip", "10.1.2.3" }, { "/Sys/Gateway", "10.1.2.254" },
                                               { "/Sys/Subnet", "255.255.255.0" }, { "/Sys/Dhcp", "1" },
                                               { "/Sys/DNSIp", "9.9.9.9" } }));
    // One more request than after the first call, so the information is also read back after the
    // refused attempt.
    EXPECT_EQ(device.framesOf("DevInfo").size(), 2u);
}

TEST_F(KaltorDeviceProxyBroadcasts, AWideAreaQueryFromTheDeviceItselfOpensItsUpdateConnection)
{
    // Keep-alive replies here name no update port, so only the query can open the update connection.
    device.setResponder([&, updatePort = update.port, controlPort = device.port](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
        // The reply names the device as its source and this panel as its destination, together
        // with both ports. The update port appears in this reply alone, so a connection at the
        // update peer shows that the query's answer was used.
        return stringFrame("Ok", { { "/Int/SrcMac", deviceMac }, { "/Int/DestMac", ownMac }, { "/Sys/Ip", "127.0.0.1" },
                                   { "/Sys/CtrlPort", std::to_string(controlPort) },
                                   { "/Sys/UpdatePort", std::to_string(updatePort) }, { "/Dev/Name", "Far" } });
    });
    EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_QUERY_WAN_DEVICE_INFO));
    EXPECT_EQ(device.framesOf("DevInfo").size(), 1u);
    // The connection is opened in the background and need not exist yet when the command returns,
    // hence the wait.
    EXPECT_TRUE(waitFor([&] { return update.connections() > 0; }, 5000));

    XKaltorDeviceProxy foreign(new XDeviceID());
    foreign.XobjectInitialize();
    EXPECT_FALSE(foreign.XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_QUERY_WAN_DEVICE_INFO));
}

// ------------------------------------------------------------------------------ a device switched off

// A Kaltor device is switched off (its connects are never answered, its heartbeats stop): the
// first write finds it away, and once its proxy's offline countdown has run out the absence watch
// looks at it seldom. Switched on again, it is reached within 2 s of its first heartbeat.
TEST_F(KaltorDeviceProxyTest, ADeviceTakenOfflineIsLookedAtSeldomAndReachedWithinTwoSecondsOfItsFirstHeartbeat)
{
    XTestAppFolder folder;
    XTestLogCapture log;
    auto& service = XKaltorService::C_Singleton;
    service.XstartClient();
    XReturningDevice device('\r', [](const std::string&) { return numericFrame("Ok"); });
    XKaltorDeviceID record;
    record.deviceID = 0x001A2B3C4D5EULL;
    record.ipText = "127.0.0.1";
    record.controlPort = (uint32_t) device.port;
    juce::String target = "/DSP/A/1";
    int value = 0;
    // Writes go through the service directly and not through the proxy, so their result shows
    // whether the port is reachable, whatever the proxy's status. The value changes with every
    // call, so no two neighbouring writes are the same.
    auto write = [&] { return XKaltorService::XsendDSPWrite(&record, target, ++value % 100); };

    auto* id = kaltorID();
    id->controlPort = (uint32_t) device.port;
    XKaltorDeviceProxy proxy(id);
    XProxyCommandWait commandWait(proxy); // the online and offline commands end before it goes
    proxy.XobjectInitialize();
    proxy.XsetDeviceOnlineStatus(true); // its heartbeats come
    ASSERT_TRUE(write());

    device.switchOff();
    EXPECT_FALSE(write()); // waits for the connect's time-out: the port is away from now on
    // The heartbeats have stopped: the network tick counts the proxy down to offline.
    for (int tick = 0; tick <= XSystemSetting::C_Singleton.offlineTolerance + 1 && proxy.XisProxyOnline(); ++tick)
        proxy.XtimerCallback();
    ASSERT_FALSE(proxy.XisProxyOnline());

    // Looked at seldom: over 12 s the device sees the look already due and at most one more (each
    // look's connect may be tried twice by the system); once a second would be 12 looks.
    const int before = device.connectsWhileOff();
    std::this_thread::sleep_for(std::chrono::seconds(12)); // the window in which the looks are counted
    const int looks = device.connectsWhileOff() - before;
    EXPECT_GE(before, 1);
    EXPECT_LE(looks, 4);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteOffline: 127.0.0.1 is offline"), 1);

    // Switched on again: its first heartbeat (heard by the service, which takes the proxy online)
    // has it looked at at once, and a write every 100 ms goes through within 2 s of it.
    device.listenAgain();
    const std::string heartbeat =
        stringFrame("HeartBeat", { { "/Int/SrcMac", "00-1A-2B-3C-4D-5E" }, { "/Int/DestMac", "00-00-00-00-00-00" },
                                   { "/Sys/CtrlPort", std::to_string(device.port) }, { "/Sys/Status", "0" },
                                   { "/Sys/Ip", "127.0.0.1" } });
    // The clock starts before the heartbeat is handed over, so the 2 s include its handling.
    const auto heard = std::chrono::steady_clock::now();
    service.XhandleUDPFrame(reinterpret_cast<const unsigned char*>(heartbeat.data()), (unsigned int) heartbeat.size());
    proxy.XsetDeviceOnlineStatus(true);
    // The wait allows 5 s, more than the 2 s demanded below, so a late return is reported with its
    // measured time and is told apart from no return at all.
    ASSERT_TRUE(XwaitUntil([&] {
        if (write())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the writes' pace
        return false;
    }, 5000));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - heard).count(),
              2000);
    // The user's next write goes at once.
    const auto requests = device.requests().size();
    EXPECT_TRUE(write());
    EXPECT_EQ(device.requests().size(), requests + 1);
    // The proxy is taken offline while the client still runs, and the client stops last. The wait
    // object declared above then lets the resulting command end before the proxy is destroyed.
    proxy.XsetDeviceOnlineStatus(false);
    service.XstopClient();
}
