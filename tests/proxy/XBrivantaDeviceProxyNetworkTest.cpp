// The Brivanta device proxy against a Brivanta device written from the frame layout, on loopback:
// firmware load with read-back and run command, firmware refused before anything goes out, Android
// package sizes, clock synchronisation and its window, clearing user data and the TCP test.
#include <gtest/gtest.h>

#include <ctime>

#include "ids/XBrivantaDeviceID.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "net/XBrivantaService.h"
#include "tests/net/XBrivantaDevicePeer.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace brivanta_test;

namespace
{
// Sends proxy commands synchronously to a peer on loopback, then compares the requests the peer
// received with the proxy's own flags and the captured log. A test creates a peer with its own
// reply handler, points the service at it and only then issues the command. The target port lives
// in the service singleton, so one proxy can be moved from peer to peer within a test, and the old
// port must be restored afterwards. Log counts add up over a test, so the expected numbers are
// running totals.
constexpr unsigned short C_bootID = 0x5020;

/** The proxy of the device at the peer's port, with the service's clients running. */
class BrivantaDeviceProxyNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = XBrivantaService::C_Singleton;
        // Saved before a test can redirect the port; TearDown writes it back so that later tests
        // find the singleton as it was.
        previousPort = s.deviceTCPPort;
        s.XstartClient();
        auto* id = new XBrivantaDeviceID();
        std::memcpy(id->mac, C_deviceMac.data(), 6);
        id->ipText = "127.0.0.1";
        // Derived from the same MAC bytes as the mac field, so the two identities in the record
        // agree.
        id->deviceID = XDeviceID::XdeviceIDFromMac(C_deviceMac.data());
        id->bootID = C_bootID;
        id->version = "5.4.2";
        proxy = std::make_unique<XBrivantaDeviceProxy>(id);
        proxy->XobjectInitialize();
    }
    void TearDown() override
    {
        // The proxy goes first, while the service it sends through is still running; the port is
        // restored only after the clients have stopped.
        proxy.reset();
        auto& s = XBrivantaService::C_Singleton;
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }
    // Call this after the peer exists and before the command. It changes the singleton's port, not
    // the proxy, and the peer has to stay alive until the command is done.
    void useDevice(DevicePeer& peer) { XBrivantaService::C_Singleton.deviceTCPPort = peer.listener.port; }

    /** A firmware object of the kind loaded from a file holding bytes. */
    XDormekFirmware::Ptr firmware(const Bytes& bytes, DormekFirmwareType type)
    {
        // TemporaryFile deletes its file when this function returns, so the firmware has to be
        // loaded before then.
        juce::TemporaryFile temporary(".bin");
        juce::File file = temporary.getFile();
        file.replaceWithData(bytes.data(), bytes.size());
        XDormekFirmware::Ptr result(new XDormekFirmware());
        juce::String error;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        // After a failed load the object is still returned and the test goes on.
        EXPECT_TRUE(result->XloadFirmwareFile(type, file, error)) << error;
        return result;
    }

    /** Random bytes ending in the trailer of boot ID 5020 and kind 00. */
    static Bytes image(size_t length)
    {
        // The trailer takes 6 of the requested bytes, so length must be at least 6: image(1024) is
        // 1018 generated bytes plus "502000". The fixed seed makes equal lengths give equal
        // images.
        Bytes bytes = randomBytes(length - 6, 11);
        for (char c : std::string("502000"))
            bytes.push_back((unsigned char) c);
        return bytes;
    }

    // Command codes in the order of the peer's request list. The list is fetched anew on each
    // call, which lets a test poll it while requests are still arriving.
    static std::vector<unsigned> commandsOf(DevicePeer& peer)
    {
        std::vector<unsigned> out;
        for (auto& r : peer.requests())
            out.push_back(r.command());
        return out;
    }

    XTestLogCapture log;
    std::unique_ptr<XBrivantaDeviceProxy> proxy;
    int previousPort = 0;
};

/** A device that takes a firmware load and gives back, when read, what it holds: the image with
    one byte changed at differAt (none when it is beyond the image). */
struct FirmwareDevice
{
    // The handler reads held through this, so held has to be initialised before peer. Only read
    // requests return image data; load segments are acknowledged but not stored, so what is read
    // back comes from the constructor argument.
    FirmwareDevice(const Bytes& image, size_t differAt)
        : held(image),
          peer([this](const Request& r, int) {
              if (r.command() != BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA)
                  return cpuReply(r);
              // The sequence number is a segment index starting at 0: sequence 1 covers bytes 512
              // to 1023.
              const size_t offset = (size_t) r.sequence() * 512;
              // The last segment may be shorter: an image of 1000 bytes gives 512 bytes for
              // sequence 0 and 488 for sequence 1.
              const size_t size = std::min<size_t>(512, held.size() - offset);
              return cpuReply(r, 0, Bytes(held.begin() + (long) offset, held.begin() + (long) (offset + size)));
          })
    {
        // XOR with a nonzero value is certain to change the byte. It happens before useDevice
        // directs any command to this peer.
        if (differAt < held.size())
            held[differAt] ^= 0x5A;
    }
    // Must stay declared before peer, which makes it the first to be built and the last to be
    // destroyed. Tests also read it to learn the altered byte.
    Bytes held;
    DevicePeer peer;
};
} // namespace

TEST_F(BrivantaDeviceProxyNetworkTest, FirmwareIsWrittenReadBackAndRunOnlyWhenEveryByteMatches)
{
    // Whole segments: a short last segment is read back only after the reply wait has run out.
    const Bytes bytes = image(1024);
    {
        // A differAt equal to the size lies past the last byte, so this device returns the image
        // unchanged.
        FirmwareDevice device(bytes, bytes.size());
        useDevice(device.peer);
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                                                 juce::var(firmware(bytes, DORMEK_FIRMWARE_BRIVANTA).get())));
        // The run command expects no answer: wait until the device has it.
        proxy_test::waitFor([&] { return commandsOf(device.peer).back() == BRIVANTA_CPU_CMD_RUN_FIRMWARE_UPGRADE; });
        // Two segments loaded and closed with the load end (38), read back and closed with the
        // read end (37), then the run command.
        const std::vector<unsigned> expected {
            BRIVANTA_CPU_CMD_FIRMWARE_LOAD_BEGIN, BRIVANTA_CPU_CMD_FIRMWARE_LOAD_DATA,
            BRIVANTA_CPU_CMD_FIRMWARE_LOAD_DATA,  BRIVANTA_CPU_CMD_FIRMWARE_LOAD_END,
            BRIVANTA_CPU_CMD_FIRMWARE_READ_BEGIN, BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA,
            BRIVANTA_CPU_CMD_FIRMWARE_READ_DATA,  BRIVANTA_CPU_CMD_FIRMWARE_READ_END,
            BRIVANTA_CPU_CMD_RUN_FIRMWARE_UPGRADE,
        };
        EXPECT_EQ(commandsOf(device.peer), expected);
        // The upgrading state outlasts the command, while the progress flag is already cleared
        // when the call returns.
        EXPECT_TRUE(proxy->XisFirmwareUpgrading());
        EXPECT_FALSE(proxy->progressActive.load());
    }

    // A read-back that differs: refused with the position (as a 16-bit number), no run command.
    struct Case
    {
        size_t length, differAt;
        const char* position;
    };
    // Both lengths are whole segments, 2 and 137 times 512, and both positions lie before the
    // trailer. Position 70000 is reported as 70000 - 65536 = 4464.
    for (const Case& c : { Case { 1024, 999, ":999 value:" }, Case { 70144, 70000, ":4464 value:" } })
    {
        const Bytes data = image(c.length);
        FirmwareDevice device(data, c.differAt);
        useDevice(device.peer);
        EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                                                  juce::var(firmware(data, DORMEK_FIRMWARE_BRIVANTA).get())));
        // The text has to match the logged message letter for letter: the file's byte comes first,
        // then the device's, both in decimal.
        const juce::String expected = "XBrivantaDeviceProxy::xloadDeviceFirmware: Validation error at positoin "
                                      + juce::String(c.position) + juce::String((unsigned) data[c.differAt])
                                      + " device value:" + juce::String((unsigned) device.held[c.differAt]);
        EXPECT_EQ(log.count(expected), 1) << expected;
        const auto commands = commandsOf(device.peer);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), (unsigned) BRIVANTA_CPU_CMD_RUN_FIRMWARE_UPGRADE), 0);
        // The read is closed with its end command even after a mismatch, and nothing follows it.
        EXPECT_EQ(commands.back(), (unsigned) BRIVANTA_CPU_CMD_FIRMWARE_READ_END);
    }
}

TEST_F(BrivantaDeviceProxyNetworkTest, FirmwareForAnotherBootIDOrADamagedArchiveNeverLeaves)
{
    // This peer accepts everything, so a refusal can only come from the proxy.
    DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
    useDevice(peer);
    Bytes other = image(1000);
    // Index size - 6 is the first trailer character, so the trailer changes from "502000" to
    // "602000" and the length stays the same.
    other[other.size() - 6] = '6'; // boot ID 6020
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                                              juce::var(firmware(other, DORMEK_FIRMWARE_BRIVANTA).get())));
    EXPECT_EQ(log.count("XBrivantaDeviceProxy::xloadDeviceFirmware: firmware does not fit the device"), 1);

    XDormekFirmware::Ptr recovery = firmware(other, DORMEK_FIRMWARE_BRIVANTA);
    recovery->XsetSerialPortName("/dev/ttyUSB0");
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_USB_FIRMWARE,
                                              juce::var(recovery.get())));
    EXPECT_FALSE(proxy->usbLoading.load());
    // Covers both attempts: neither the network load nor the USB load sent a single request.
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(BrivantaDeviceProxyNetworkTest, AndroidPackagesBetweenFourteenBytesAndFortyMillionAreSent)
{
    DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
    useDevice(peer);
    // Each limit is tested on both sides, and both limits are themselves accepted. The last case
    // is an accepted one, which is why the proxy is still upgrading at the end.
    const std::pair<size_t, bool> cases[] = { { 13, false }, { 14, true }, { 40000001, false }, { 40000000, true } };
    size_t sent = 0;
    for (auto [size, accepted] : cases)
    {
        Bytes package(size, 0x5A);
        EXPECT_EQ(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_LOAD_FIRMWARE,
                                               juce::var(firmware(package, DORMEK_FIRMWARE_POKANA).get())),
                  accepted)
            << size;
        if (accepted)
            ++sent;
        // One peer serves all cases, so a refused size must leave the total unchanged and an
        // accepted one must add exactly one request. ASSERT protects the back() call below from an
        // empty list.
        ASSERT_EQ(peer.requests().size(), sent) << size;
        if (accepted)
        {
            const auto request = peer.requests().back();
            EXPECT_EQ(request.command(), (unsigned) BRIVANTA_CPU_CMD_PC_ANDROID_FIRMWARE);
            // The whole package travels in one request, so its frame cannot be smaller than the
            // package.
            EXPECT_GE(request.frame.size(), size);
        }
    }
    // One line for 13 bytes and one for 40000001.
    EXPECT_EQ(log.count("XBrivantaDeviceProxy::xloadAndroidDeviceFirmware: Invalid buffer size!"), 2);
    EXPECT_TRUE(proxy->XisFirmwareUpgrading());
}

TEST_F(BrivantaDeviceProxyNetworkTest, ClockReadBackWindow)
{
    // These three are shared with the peer's handler, hence the atomic and the mutex. They are
    // declared before the peer so that they outlive it.
    std::atomic<int> offsetSeconds { 0 };
    std::mutex lock;
    std::string setClock;
    DevicePeer peer([&](const Request& r, int) {
        if (r.command() == BRIVANTA_CPU_CMD_SET_RTC)
        {
            const Bytes d = r.data();
            std::lock_guard<std::mutex> guard(lock);
            // "YYYY-MM-DD HH:MM:SS" is 10 + 1 + 8 = 19 characters.
            setClock.assign(d.begin(), d.begin() + 19);
            return cpuReply(r);
        }
        if (r.command() != BRIVANTA_CPU_CMD_READ_RTC)
            return cpuReply(r);
        // The device's clock: the time it was given, moved by the case's offset.
        std::tm given {};
        {
            std::lock_guard<std::mutex> guard(lock);
            strptime(setClock.c_str(), "%Y-%m-%d %H:%M:%S", &given);
        }
        // Lets mktime work out daylight saving itself; the zero from the initialisation would
        // claim standard time and shift a summer time by an hour.
        given.tm_isdst = -1;
        // Adding to time_t carries over minutes and days: 23:59:45 plus 30 becomes 00:00:15 on the
        // next day.
        const std::time_t moved = std::mktime(&given) + offsetSeconds.load();
        std::tm local {};
        localtime_r(&moved, &local);
        char text[32];
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
        // The qualifier is needed because the local array text hides the function of that name.
        return cpuReply(r, 0, brivanta_test::text(text, 19));
    });
    useDevice(peer);

    struct Case
    {
        int offset;
        bool outside, ahead;
    };
    // Bit 0x02 is expected from 30 seconds in either direction, bit 0x10 only beyond 30 seconds
    // ahead. Going from 31 to -30 also shows that 0x10 is cleared again by a later
    // synchronisation.
    for (const Case& c : { Case { 0, false, false }, Case { 29, false, false }, Case { 30, true, false },
                           Case { 31, true, true }, Case { -30, true, false } })
    {
        offsetSeconds = c.offset;
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_SYNC_CLOCK));
        const auto flags = proxy->XgetLocalStatusFlags();
        EXPECT_EQ((flags & 0x02) != 0, c.outside) << c.offset;
        EXPECT_EQ((flags & 0x10) != 0, c.ahead) << c.offset;
    }
}

TEST_F(BrivantaDeviceProxyNetworkTest, ClearingUserDataMarksNoDesignEvenWithoutAnAnswer)
{
    {
        DevicePeer peer([](const Request& r, int) { return cpuReply(r); });
        useDevice(peer);
        EXPECT_TRUE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_TCP_TEST));
        EXPECT_EQ(proxy->tcpTestState.load(), XBrivantaDeviceProxy::C_testPassed);
        EXPECT_EQ(peer.requests().back().command(), (unsigned) BRIVANTA_CPU_CMD_TCP_TEST);
    }
    // A device that refuses everything.
    DevicePeer peer([](const Request& r, int) { return cpuReply(r, 0x01); });
    useDevice(peer);
    // The command fails, yet the data status below still becomes 3.
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_CLEAR_ALL_USER_DATA));
    EXPECT_EQ(proxy->XgetDeviceDataStatus(), 3);
    EXPECT_EQ(log.count("XBrivantaService->xtcpSendSimpleCPUCommandMessage: Error sending simple command request to "
                        "device! Command:0x  49"),
              1);
    EXPECT_FALSE(proxy->XprocessRemoteCommand(PROXY_MODE_SYNCHRONOUS, PROXY_CMD_TCP_TEST));
    // The failure replaces the passed state left by the first peer.
    EXPECT_EQ(proxy->tcpTestState.load(), XBrivantaDeviceProxy::C_testFailed);
}
