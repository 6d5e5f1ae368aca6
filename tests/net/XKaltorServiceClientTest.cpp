// The Kaltor service as the client of other Kaltor devices, checked against simulated devices on
// loopback (tests/support/XKaltorDevicePeer.h) that read and write frames from the wire format:
// ESC, the command word, a blank, "/target:data" segments joined by ";", CR; string data end with a
// NUL, binary data are zero-eliminated and XORed with 0x0D. The static operations run on the
// application's service, whose client side each test starts and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ids/XDSPDormekParameterID.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorService.h"
#include "tests/support/XCallRecorder.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"
#include "tests/support/XMalformedUTF8.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XLoopbackListener.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XReturningDevice.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using Segments = std::vector<std::pair<std::string, std::string>>;
const std::string ESC = "\x1b";
const std::string CR = "\r";
const std::string NUL(1, '\0');
using namespace kaltor_wire;

/** The segments of a numeric or string frame (string data without their NUL). */
Segments segmentsOf(const std::string& frame)
{
    Segments segments;
    const auto blank = frame.find(' ');
    if (blank == std::string::npos || frame.size() < blank + 2)
        return segments;
    XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), segments);
    return segments;
}

juce::uint64 hashOf(const std::string& target)
{
    return XKaltorMessage::XhashTargetText(reinterpret_cast<const unsigned char*>(target.data()),
                                           (unsigned int) target.size());
}


/** The values, subscriptions and device calls the service hands on, as texts. */
class Recorder : public XKaltorDSPServiceListener, public XKaltorDeviceServiceListener, public XCallRecorder
{
public:
    std::vector<juce::String> startup;
    XKaltorDeviceID lastRecord;

    void XDSPKaltorDataUpdated(long long device, long long hash, juce::String& value) override
    {
        add("value " + std::to_string(device) + " " + std::to_string((juce::uint64) hash) + " " + value.toStdString());
    }
    void XObtainStartupSubscriptionList(long long, juce::Array<juce::String*>& targets) override
    {
        targets.clearQuick();
        for (auto& target : startup)
            targets.add(&target);
    }
    void XDeviceHeartBeatReceived(unsigned long long, bool&, bool&, bool&) override {}
    void XNewDeviceHeartBeatReceived(unsigned long long, const juce::String&, const juce::String&, const juce::String&,
                                     const juce::String&, bool) override {}
    void XUpdateDeviceIPConfigAfterFailed(unsigned long long, const juce::String&, const juce::String&,
                                          const juce::String&, bool) override {}
    void XupdateDeviceOnlineCount(unsigned long long id, unsigned int status) override
    {
        add("online " + std::to_string(id) + " " + std::to_string(status));
    }
    void XDeviceLocalProgressUpdate(unsigned long long, bool first, bool last, const juce::String& label,
                                    double fraction) override
    {
        add("progress " + std::string(first ? "F" : "-") + (last ? "L" : "-") + " " + label.toStdString() + " "
            + juce::String(fraction, 2).toStdString());
    }
    void XDeviceInfoReceived(unsigned long long id, XDeviceID* record, bool online, bool) override
    {
        auto* kaltor = dynamic_cast<XKaltorDeviceID*>(record);
        {
            std::lock_guard<std::mutex> guard(recordLock);
            if (kaltor != nullptr)
                lastRecord.XcopyFromIDObject(kaltor, false), lastRecord.controlPort = kaltor->controlPort,
                    lastRecord.updatePort = kaltor->updatePort, lastRecord.cardIDs[3] = kaltor->cardIDs[3],
                    lastRecord.versions[3] = kaltor->versions[3], lastRecord.deviceID = kaltor->deviceID;
        }
        add("info " + std::to_string(id) + (online ? " online" : ""));
    }
    void XDevicePresetRecalled(unsigned long long) override {}
    void XDeviceNetlistRenewed(unsigned long long) override {}
    void XConfigReLoadReceived() override {}
    void XAndroidFirmwareLoadReceived() override {}
    void XDeviceFlashActionReceived(bool) override {}
    void XDeviceUDPTestResultReceived(unsigned long long) override {}
    void XDeviceCheckDSPAllowUpdate(unsigned long long id) override { add("allow " + std::to_string(id)); }
    void XDeviceMayHaveRestarted(unsigned long long id) override { add("restarted " + std::to_string(id)); }

private:
    std::mutex recordLock;
};

/** Answers every request "Ok" and keep-alives with the update port of the device. */
XKaltorDevicePeer::Responder okDevice(int updatePort, int status = 0)
{
    return [updatePort, status](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(updatePort) },
                                               { "/Sys/Status", std::to_string(status) } });
        return numericFrame("Ok");
    };
}

class KaltorClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.busyPauseMilliseconds = 200;
        service.deviceControlPort = control.port;
        service.XstartClient();
        service.XaddDSPServiceListener(&recorder);
        service.XaddDeviceServiceListener(&recorder);
        control.setResponder(okDevice(update.port, 32));
        device.deviceID = 0x001A2B3C4D5EULL;
        device.ipText = "127.0.0.1";
        device.controlPort = (uint32_t) control.port;
        device.updatePort = (uint32_t) update.port;
    }

    void TearDown() override
    {
        service.XstopClient();
        service.XremoveDSPServiceListener(&recorder);
        service.XremoveDeviceServiceListener(&recorder);
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
        service.deviceControlPort = XKaltorService::C_controlPort;
    }

    /** Frames of the control connection other than keep-alives. */
    std::vector<std::string> requests()
    {
        std::vector<std::string> result;
        for (auto& frame : control.frames())
            if (!isKeepAlive(frame))
                result.push_back(frame);
        return result;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    XTestLogCapture log;
    XKaltorDevicePeer control;
    XKaltorDevicePeer update;
    Recorder recorder;
    XKaltorDeviceID device;
};

// ---------------------------------------------------------------- commands and parameters

TEST_F(KaltorClient, WritesSendSetWithTheDecimalValueAndAreTrueOnlyForOk)
{
    juce::String target = "/DSP/Gain/1/0/0/3";
    struct Case
    {
        int value;
        std::string data;
        bool answerOk;
    };
    for (const auto& c : { Case { -5, "-5", true }, Case { 0, "0", true }, Case { 120, "120", false } })
    {
        control.setResponder([&, c](const std::string& frame) {
            if (isKeepAlive(frame))
                return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
            return c.answerOk ? numericFrame("Ok") : numericFrame("Error", { { "/Int/Error", "3" } });
        });
        EXPECT_EQ(XKaltorService::XsendDSPWrite(&device, target, c.value), c.answerOk) << c.value;
        const auto sent = requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), numericFrame("Set", { { target.toStdString(), c.data } }));
    }
    EXPECT_EQ(log.count("XKaltorService->XsendTCPCommand: Error sending message"), 1);
}

TEST_F(KaltorClient, TargetsAndValuesHoldingCrEscOrNulAreRefusedAndNothingIsSent)
{
    const juce::String plain = "/DSP/Gain/1/0/0/3";
    juce::String withCR = plain + "\r" + "Set /Dev/Reset:1";
    juce::String withESC = plain + "\x1b" + "Reset ";
    const char nulBytes[] = { 'a', 0, '\r', 'b' };
    const juce::String withNUL = juce::String::fromUTF8(nulBytes, 4); // the text ends at the NUL
    juce::String value;

    EXPECT_FALSE(XKaltorService::XsendDSPWrite(&device, withCR, 1));
    EXPECT_FALSE(XKaltorService::XsendTCPStringCommand(&device, DORMEK_KALTOR_CMD_SET_STR, plain, "x\ry"));
    EXPECT_FALSE(XKaltorService::XsendTCPStringCommand(&device, DORMEK_KALTOR_CMD_SET_STR, withESC, "1"));
    EXPECT_FALSE(XKaltorService::XsendTCPStringCommandNoReply(&device, DORMEK_KALTOR_CMD_SET_STR, plain, "\x1b"));
    EXPECT_FALSE(XKaltorService::XsendCTLRead(&device, withESC, 0, value));
    EXPECT_FALSE(XKaltorService::XsetDeviceConfigInfo(&device, "P\r", "h", 1, "h", 1));
    juce::String file = "/root/a\rb";
    EXPECT_FALSE(XKaltorService::XdeleteDeviceFile(&device, file));
    juce::Array<juce::String*, juce::DummyCriticalSection, 0> targets;
    targets.add(&withCR);
    XKaltorService::XsendDSPSubscriptionMessage(&device, targets);
    XKaltorService::XsendDSPUnsubscriptionMessage(&device, targets);
    juce::String text = "unchanged";
    XKaltorService::XobtainDSPReadCommandString(&device, withCR, text);
    EXPECT_TRUE(text.isEmpty());

    // No connection was ever made: nothing reached the device.
    EXPECT_EQ(control.connections(), 0);
    EXPECT_EQ(update.connections(), 0);
    EXPECT_GE(log.count("holds CR, ESC or NUL. Refused"), 9);

    // A NUL ends the text, so nothing after it reaches a frame.
    EXPECT_EQ(withNUL, "a");
    ASSERT_TRUE(XKaltorService::XsendTCPStringCommand(&device, DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", withNUL));
    EXPECT_EQ(requests().back(), stringFrame("SetStr", { { "/Dev/Name", "a" } }));
}

TEST_F(KaltorClient, ABusyAnswerIsSentAgainAfterThePause)
{
    std::atomic<int> sets { 0 };
    control.setResponder([&](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
        return sets++ == 0 ? numericFrame("Error", { { "/Int/Error", "10" } }) : numericFrame("Ok");
    });
    juce::String target = "/CTL/Lamp";
    EXPECT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
}

TEST_F(KaltorClient, AMultiReadOf41ParametersSends20And20And1AndDeliversEveryValueByItsKey)
{
    juce::OwnedArray<XDSPDormekParameterID> owned;
    juce::Array<XDSPParameterID*, juce::DummyCriticalSection, 0> parameters;
    for (int i = 0; i < 41; ++i)
    {
        auto* parameter = owned.add(new XDSPDormekParameterID());
        parameter->dspType = i == 5 ? DORMEK_DSP_TYPE_BRIVANTA : DORMEK_DSP_TYPE_KALTOR;
        parameter->controlString = "/DSP/Mixer/" + juce::String(i);
        parameters.add(parameter);
    }
    control.setResponder([](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
        Segments values;
        for (auto& segment : segmentsOf(frame))
            values.emplace_back(segment.first, segment.first.substr(11)); // the value is the number
        values.emplace_back("/DSP/NotAsked", "9");
        return numericFrame("Ok", values);
    });

    EXPECT_TRUE(XKaltorService::XsendDeviceDSPMultipleRead(&device, parameters));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(segmentsOf(sent[0]).size(), 19u); // entry 5 is of another family and still counts
    EXPECT_EQ(segmentsOf(sent[1]).size(), 20u);
    EXPECT_EQ(segmentsOf(sent[2]).size(), 1u);
    EXPECT_EQ(segmentsOf(sent[2])[0], std::make_pair(std::string("/DSP/Mixer/40"), std::string()));
    EXPECT_EQ(recorder.count("value "), 40 + 3);
    const std::string prefix = "value " + std::to_string((long long) device.deviceID) + " ";
    EXPECT_EQ(recorder.count(prefix + std::to_string(hashOf("/DSP/Mixer/17")) + " 17"), 1);
    EXPECT_EQ(recorder.count(prefix + std::to_string(hashOf("/DSP/NotAsked")) + " 9"), 3);
    EXPECT_EQ(recorder.count(prefix + std::to_string(hashOf("/DSP/Mixer/5"))), 0);
}

TEST_F(KaltorClient, ASingleReadIsTrueOnlyWhenTheFirstSegmentIsTheAskedTarget)
{
    juce::String target = "/CTL/Volume";
    const auto key = (long long) hashOf("/CTL/Volume");
    struct Case
    {
        Segments reply;
        bool expected;
        std::string value;
    };
    const Case cases[] = { { { { "/CTL/Volume", "-12" } }, true, "-12" },
                           { { { "/CTL/Other", "1" }, { "/CTL/Volume", "3" } }, false, "kept" },
                           { { { "/CTL/Volume", "" } }, true, "" } };
    for (const auto& c : cases)
    {
        control.setResponder([&c](const std::string& frame) {
            return isKeepAlive(frame) ? numericFrame("KeepAlive", { { "/Sys/Status", "32" } })
                                      : stringFrame("Ok", c.reply);
        });
        juce::String value = "kept";
        EXPECT_EQ(XKaltorService::XsendCTLRead(&device, target, key, value), c.expected);
        EXPECT_EQ(value.toStdString(), c.value);
        EXPECT_EQ(requests().back(), stringFrame("GetStr", { { "/CTL/Volume", "" } }));
    }
}

TEST_F(KaltorClient, FixedTargetCommandsAndCommandTexts)
{
    EXPECT_TRUE(XKaltorService::XremoveDevicePreset(&device, { 3, 5 }));
    EXPECT_EQ(requests().back(), numericFrame("Set", { { "/Dev/PresetDelete", "3" }, { "/Dev/PresetDelete", "5" } }));
    EXPECT_TRUE(XKaltorService::XremoveDevicePreset(&device, {}));
    EXPECT_EQ(requests().back(), numericFrame("Set"));
    EXPECT_TRUE(XKaltorService::XsetDeviceConfigInfo(&device, "P1", "nh", 0, "sh", 77));
    EXPECT_EQ(requests().back(), stringFrame("SetStr", { { "/Dev/ProjectID", "P1" }, { "/Dev/Netlist/Hash", "nh" },
                                                         { "/Dev/Netlist/Size", "0" }, { "/Dev/Schematic/Hash", "sh" },
                                                         { "/Dev/Schematic/Size", "77" } }));
    EXPECT_TRUE(XKaltorService::XsendTCPCommand(&device, DORMEK_KALTOR_CMD_GET, "/Dev/PowerOnPreset", "4"));
    EXPECT_EQ(requests().back(), numericFrame("Set", { { "/Dev/PowerOnPreset", "4" } }));

    const auto before = requests().size();
    EXPECT_FALSE(XKaltorService::XsendTCPStringCommand(&device, DORMEK_KALTOR_CMD_SET, "/Dev/Name", "x"));
    EXPECT_EQ(log.count("XKaltorService->XsendTCPStringCommand: Error sending message"), 1);
    EXPECT_FALSE(XKaltorService::XsendDeviceFirmwareUpgradeSetRequest(&device, (DormekKaltorFWUpgradeType) 9));
    EXPECT_EQ(requests().size(), before);
    EXPECT_TRUE(XKaltorService::XsendDeviceFirmwareUpgradeSetRequest(&device, KALTOR_FW_UPGRADE_8));
    EXPECT_TRUE(XKaltorService::XsendDeviceFirmwareUpgradeRunRequest(&device));
    ASSERT_TRUE(XwaitUntil([&] { return requests().size() == before + 2; }));
    EXPECT_EQ(requests()[before], stringFrame("SetStr", { { "/Dev/FirmwareRun", "8" } }));
    EXPECT_EQ(requests()[before + 1], stringFrame("Run", { { "/Dev/FirmwareRun", "/root/tmp/Firmware.zip" } }));

    XDeviceID otherFamily;
    EXPECT_FALSE(XKaltorService::XsendDevicePowerOnPresetRequest(&otherFamily, 1));
    EXPECT_FALSE(XKaltorService::XsendDeviceInfoRequest(&otherFamily));
    EXPECT_EQ(log.count("xtcpSendControlCommandAndGetReply: Null device to send to!"), 1);

    juce::String target = "/DSP/Gain/1", text;
    XKaltorService::XobtainDSPReadCommandString(nullptr, target, text);
    EXPECT_EQ(text, "Get /DSP/Gain/1:");
    XKaltorService::XobtainDSPWriteCommandString(nullptr, target, -5, text);
    EXPECT_EQ(text, "Set /DSP/Gain/1:-5");
}

TEST(KaltorCommandText, MalformedUTF8OfAFrameComesBackRepaired)
{
    // The command text is read back from the frame's bytes: a target holding malformed UTF-8
    // gives well-formed text, each bad sequence U+FFFD.
    for (const auto& c : C_malformedUTF8Cases)
    {
        SCOPED_TRACE(c.name);
        juce::String target = XrawText("/DSP/" + c.bytes), text;
        XKaltorService::XobtainDSPReadCommandString(nullptr, target, text);
        EXPECT_EQ(XtextBytes(text), "Get /DSP/" + c.repaired + ":");
    }
}

// ---------------------------------------------------------------- update connections

TEST_F(KaltorClient, AKeepAliveReplyNamingTheUpdatePortOpensItSubscribesAndUpdatesReachTheListeners)
{
    recorder.startup = { "/DSP/A/1", "/CTL/B" };
    control.setResponder(okDevice(update.port, 0));
    juce::String target = "/DSP/A/1";
    ASSERT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));

    ASSERT_TRUE(XwaitUntil([&] { return !update.framesOf("Subscribe").empty(); }, 10000));
    EXPECT_EQ(update.framesOf("Subscribe").front(), numericFrame("Subscribe", { { "/DSP/A/1", "" }, { "/CTL/B", "" } }));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.count("online " + std::to_string(device.deviceID) + " 0") >= 1; }));

    update.push(numericFrame("Update", { { "/DSP/A/1", "-7" }, { "/CTL/B", "" } }));
    ASSERT_TRUE(XwaitUntil([&] { return recorder.count("value ") == 2; }, 10000));
    const auto calls = recorder.calls();
    std::vector<std::string> order;
    for (auto& call : calls)
        if (call.rfind("allow", 0) == 0 || call.rfind("value", 0) == 0)
            order.push_back(call);
    const std::string id = std::to_string(device.deviceID);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "allow " + id);
    EXPECT_EQ(order[1], "value " + id + " " + std::to_string(hashOf("/DSP/A/1")) + " -7");
    EXPECT_EQ(order[2], "value " + id + " " + std::to_string(hashOf("/CTL/B")) + " ");

    // A second opening finds the connection and sends nothing.
    EXPECT_FALSE(service.xcheckAndCreateUpdateTCPConnection(device.deviceID, "127.0.0.1", update.port));

    // Unsubscribing and leaving: one "Unsubscribe" of the start-up list.
    EXPECT_TRUE(XKaltorService::XdisconnectRemoteDevice(&device, true, false));
    ASSERT_TRUE(XwaitUntil([&] { return !update.framesOf("Unsubscribe").empty(); }));
    EXPECT_EQ(update.framesOf("Unsubscribe").front(),
              numericFrame("Unsubscribe", { { "/DSP/A/1", "" }, { "/CTL/B", "" } }));
}

// The update port away for 3 s, while the device goes on answering on its control port: the
// service makes the update connection again with its subscriptions, and the meters the device
// pushes reach the listeners again within 3 s of the port listening again.
TEST_F(KaltorClient, TheUpdateConnectionAndItsSubscriptionsComeBackSoonAfterTheUpdatePortListensAgain)
{
    XReturningDevice updates('\r', [](const std::string&) { return std::string(); });
    recorder.startup = { "/DSP/A/1" };
    control.setResponder(okDevice(updates.port, 0));
    device.updatePort = (uint32_t) updates.port;
    const std::string subscribe = numericFrame("Subscribe", { { "/DSP/A/1", "" } });
    auto subscriptions = [&] {
        const auto frames = updates.requests();
        return std::count(frames.begin(), frames.end(), subscribe);
    };
    juce::String target = "/DSP/A/1";
    ASSERT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    ASSERT_TRUE(XwaitUntil([&] { return subscriptions() == 1; }, 10000));

    // The device pushes its meter every 100 ms, whatever connection is open.
    std::atomic<bool> pushing { true };
    std::thread meters([&] {
        for (int value = 0; pushing; ++value)
        {
            updates.push(numericFrame("Update", { { "/DSP/A/1", std::to_string(value % 50) } }));
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the device's pace
        }
    });
    ASSERT_TRUE(XwaitUntil([&] { return recorder.count("value ") > 0; }));

    updates.goAway();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000)); // the update port's absence
    updates.listenAgain();
    const auto back = std::chrono::steady_clock::now();
    const auto before = recorder.count("value ");
    const bool flowing = XwaitUntil([&] { return recorder.count("value ") > before; }, 20000);
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back).count();
    pushing = false;
    meters.join();
    ASSERT_TRUE(flowing);
    EXPECT_LE(after, 3000);
    // The keeper and a keep-alive reply may both connect at the return; one connection stands
    // and only the one that made it subscribes, and tells once that the device may have
    // restarted, so that its values are read again.
    EXPECT_EQ(subscriptions(), 2);
    EXPECT_GE(updates.accepted(), 2);
    EXPECT_EQ(recorder.count("restarted " + std::to_string(device.deviceID)), 1);
    EXPECT_TRUE(XKaltorService::XdisconnectRemoteDevice(&device, false, false));
}

namespace
{
/** A heartbeat of the fixture's device naming its control port (status 32: no update connection). */
std::string heartbeatOf(int controlPort)
{
    return stringFrame("HeartBeat", { { "/Int/SrcMac", "00-1A-2B-3C-4D-5E" }, { "/Int/DestMac", "00-00-00-00-00-00" },
                                      { "/Sys/CtrlPort", std::to_string(controlPort) }, { "/Sys/Status", "32" },
                                      { "/Sys/Ip", "127.0.0.1" } });
}
} // namespace

// The device's heartbeats go on every second while its control port answers no connect for 10 s
// (black-holed), a write every 100 ms meanwhile: only the first waits for the connect time-out,
// the first after the port answers again goes through within 2 s, and the absence and the return
// are logged once each, with no pool line per failed write.
TEST_F(KaltorClient, AControlPortThatAnswersNoConnectWhileHeartbeatsGoOnIsReachedWithinTwoSecondsOfAnswering)
{
    XReturningDevice controlPort('\r', okDevice(update.port, 32));
    device.controlPort = (uint32_t) controlPort.port;
    const std::string heartbeat = heartbeatOf(controlPort.port);
    std::atomic<bool> beating { true };
    std::thread heartbeats([&] {
        while (beating)
        {
            service.XhandleUDPFrame(reinterpret_cast<const unsigned char*>(heartbeat.data()),
                                    (unsigned int) heartbeat.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // the device's heartbeat pace
        }
    });
    juce::String target = "/DSP/A/1";
    int value = 0;
    auto write = [&] { return XKaltorService::XsendDSPWrite(&device, target, ++value % 100); };
    ASSERT_TRUE(write());

    const auto run = XrunThroughAbsence(controlPort, 10000, true, write);
    beating = false;
    heartbeats.join();
    EXPECT_GE(run.firstAfterReturn, 0);
    EXPECT_LE(run.firstAfterReturn, 2000);
    EXPECT_LE(run.slowRequests, 1);
    const juce::String port = "127.0.0.1:" + juce::String(controlPort.port);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteUnanswered: " + port + " does not answer"), 1);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch: " + port), 1);
    EXPECT_LE(log.count("Failed to get connection"), 1);
    EXPECT_LE(log.count("Cannot form connection to remore host " + port), 1);

    // The user's next write goes at once.
    const auto before = controlPort.requests().size();
    EXPECT_TRUE(write());
    EXPECT_EQ(controlPort.requests().size(), before + 1);
}

// Five devices switched off at once, a write to each every 100 ms (ten times the pace at which
// owed writes look at a device): each absence and each return is logged once, naming the device,
// and no write to a device known away adds a line, so that the log grows by far less than 64 KiB a
// minute. Back on, each device takes the user's next write; a one-off write to a port that was
// never away still fails with its line.
TEST_F(KaltorClient, WritesToFiveDevicesKnownAwayLogNoLineEachAndTheirAbsenceAndReturnOnceEach)
{
    std::vector<std::unique_ptr<XReturningDevice>> ports;
    std::vector<XKaltorDeviceID> devices(5);
    for (size_t i = 0; i < devices.size(); ++i)
    {
        ports.push_back(std::make_unique<XReturningDevice>('\r', okDevice(update.port, 32)));
        devices[i].deviceID = 0x00AA00000001ULL + i;
        devices[i].ipText = "127.0.0.1";
        devices[i].controlPort = (uint32_t) ports[i]->port;
        devices[i].updatePort = (uint32_t) update.port;
    }
    juce::String target = "/DSP/A/1";
    for (auto& device : devices)
        ASSERT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    for (auto& port : ports)
        port->switchOff();
    auto logBytes = [&] { return (long long) log.lines().joinIntoString("\n").getNumBytesAsUTF8(); };

    // The first write to each pays the connect time-out that tells the device away.
    std::vector<std::thread> firsts;
    for (auto& device : devices)
        firsts.emplace_back([&device, &target] { EXPECT_FALSE(XKaltorService::XsendDSPWrite(&device, target, 2)); });
    for (auto& thread : firsts)
        thread.join();
    for (auto& port : ports)
        ASSERT_EQ(log.count("XDeviceAbsenceWatch->XnoteUnanswered: 127.0.0.1:" + juce::String(port->port)
                            + " does not answer"),
                  1);

    const auto before = logBytes();
    const int linesBefore = log.lines().size();
    auto countSince = [&](int first, const juce::String& text) {
        const auto lines = log.lines();
        int n = 0;
        for (int i = first; i < lines.size(); ++i)
            n += lines[i].contains(text) ? 1 : 0;
        return n;
    };
    const auto started = std::chrono::steady_clock::now();
    int refused = 0;
    for (auto next = started; next - started < std::chrono::seconds(10); next += std::chrono::milliseconds(100))
    {
        std::this_thread::sleep_until(next); // the pace of the writes, not a wait for an effect
        for (auto& device : devices)
            refused += XKaltorService::XsendDSPWrite(&device, target, 3) ? 0 : 1;
    }
    const auto grown = logBytes() - before;
    EXPECT_EQ(refused, 500);
    EXPECT_LE(grown, 64 * 1024 / 6) << "bytes in 10 s";
    EXPECT_EQ(countSince(linesBefore, "Error writing TCP message"), 0);
    EXPECT_EQ(countSince(linesBefore, "Error sending message"), 0);

    for (auto& port : ports)
        port->listenAgain();
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const juce::String name = "127.0.0.1:" + juce::String(ports[i]->port);
        // A bounded poll on the effect: the device takes a write again, as the next touch sends it.
        EXPECT_TRUE(XwaitUntil([&] { return XKaltorService::XsendDSPWrite(&devices[i], target, 4); }, 2000)) << name;
        EXPECT_EQ(log.count("XDeviceAbsenceWatch: " + name), 1) << name;
    }

    // A one-off write to a device that was never known away fails with its line.
    XKaltorDeviceID never;
    never.deviceID = 0x00AA000000FFULL;
    never.ipText = "127.0.0.1";
    never.controlPort = (uint32_t) XLoopbackListener::refusedPort();
    never.updatePort = (uint32_t) update.port;
    const int linesAfter = log.lines().size();
    EXPECT_FALSE(XKaltorService::XsendDSPWrite(&never, target, 5));
    EXPECT_GE(countSince(linesAfter, "Error writing TCP message"), 1);
}

// A real power cycle with the control connection open (no close or reset arrives while the
// device is off), a write every 100 ms through the service: the write in flight fails once its
// bytes stay unacknowledged, and the first write after the device's return goes through within
// 2 s, also when the old connection's reset never comes.
TEST_F(KaltorClient, ADeviceThatLostPowerWithItsControlConnectionOpenIsReachedWithinTwoSecondsOfItsReturn)
{
    XOwnNetwork network;
    if (!network.entered)
        GTEST_SKIP() << network.why;
    const int noUpdates = XLoopbackListener::refusedPort();
    XReturningDevice controlPort('\r', okDevice(noUpdates, 32));
    device.controlPort = (uint32_t) controlPort.port;
    device.updatePort = (uint32_t) noUpdates;
    juce::String target = "/DSP/A/1";
    int value = 0;
    XexpectReachedSoonAfterAPowerCycle(controlPort,
                                       [&] { return XKaltorService::XsendDSPWrite(&device, target, ++value % 100); });
}

// A device known away (its control port answered no connect) whose heartbeat comes again after a
// silence is there: what its return starts right after the heartbeat (the online action's first
// request, the next write) reaches it at once, not only after the watch's next look, and its
// return is logged once.
TEST_F(KaltorClient, AHeartbeatAfterASilenceEndsTheDevicesAbsenceSoThatWhatItsReturnStartsReachesIt)
{
    // No update connection: nothing but the heartbeat tells the service that the device is heard.
    const int noUpdates = XLoopbackListener::refusedPort();
    XReturningDevice controlPort('\r', okDevice(noUpdates, 32));
    device.controlPort = (uint32_t) controlPort.port;
    device.updatePort = (uint32_t) noUpdates;
    const std::string heartbeat = heartbeatOf(controlPort.port);
    auto beat = [&] {
        service.XhandleUDPFrame(reinterpret_cast<const unsigned char*>(heartbeat.data()), (unsigned int) heartbeat.size());
    };
    juce::String target = "/DSP/A/1";
    beat();
    ASSERT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    const auto lastBeat = std::chrono::steady_clock::now();

    controlPort.switchOff();
    EXPECT_FALSE(XKaltorService::XsendDSPWrite(&device, target, 2)); // pays the connect time-out
    const juce::String name = "127.0.0.1:" + juce::String(controlPort.port);
    ASSERT_EQ(log.count("XDeviceAbsenceWatch->XnoteUnanswered: " + name + " does not answer"), 1);
    EXPECT_FALSE(XKaltorService::XsendDSPWrite(&device, target, 3)); // known away: fails at once
    std::this_thread::sleep_until(lastBeat + std::chrono::milliseconds(XKaltorService::C_silenceMilliseconds + 200)); // the silence

    controlPort.listenAgain();
    beat();
    EXPECT_TRUE(XKaltorService::XcheckDeviceAnswers(&device));
    EXPECT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 4));
    EXPECT_EQ(log.count("XDeviceAbsenceWatch: " + name + " is heard again"), 1);
    EXPECT_EQ(log.count("XDeviceAbsenceWatch: " + name), 1);
}

// Heartbeats that come again after a silence of several seconds: the device may have restarted
// or lost its connections to the panel unnoticed. Its update connection is made again with its
// subscription, and the listeners are told once to read its values again; heartbeats without a
// pause change nothing.
TEST_F(KaltorClient, HeartbeatsBackAfterASilenceMakeTheUpdateConnectionAgainAndTellTheDeviceMayHaveRestarted)
{
    recorder.startup = { "/DSP/A/1" };
    control.setResponder(okDevice(update.port, 0));
    const std::string heartbeat = heartbeatOf(control.port);
    auto beat = [&] {
        service.XhandleUDPFrame(reinterpret_cast<const unsigned char*>(heartbeat.data()), (unsigned int) heartbeat.size());
    };
    juce::String target = "/DSP/A/1";
    ASSERT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    ASSERT_TRUE(XwaitUntil([&] { return update.framesOf("Subscribe").size() == 1; }, 10000));
    beat();
    beat();
    EXPECT_EQ(update.framesOf("Subscribe").size(), 1u);

    std::this_thread::sleep_for(std::chrono::milliseconds(XKaltorService::C_silenceMilliseconds + 200)); // the silence
    const auto back = std::chrono::steady_clock::now();
    beat();
    ASSERT_TRUE(XwaitUntil([&] { return update.framesOf("Subscribe").size() == 2; }, 10000));
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back).count(), 3000);
    ASSERT_TRUE(XwaitUntil([&] { return recorder.count("restarted " + std::to_string(device.deviceID)) == 1; }));

    // The meters flow on the new connection.
    const auto before = recorder.count("value ");
    update.push(numericFrame("Update", { { "/DSP/A/1", "-3" } }));
    EXPECT_TRUE(XwaitUntil([&] { return recorder.count("value ") > before; }));
    EXPECT_TRUE(XKaltorService::XdisconnectRemoteDevice(&device, false, false));
}

TEST_F(KaltorClient, KeepAliveStatusesAndDevice99OpenNoUpdateConnection)
{
    auto keepAlive = [&](const Segments& segments, unsigned long long id) {
        juce::MemoryBlock frame;
        const auto bytes = numericFrame("KeepAlive", segments);
        frame.append(bytes.data(), bytes.size());
        service.XkaltorMessageHandler(id, "127.0.0.1", control.port, frame, (unsigned int) frame.getSize());
    };
    const Segments busyStatus { { "/Sys/UpdatePort", std::to_string(update.port) }, { "/Sys/Status", "33" } };
    keepAlive(busyStatus, device.deviceID);
    keepAlive({ { "/Sys/UpdatePort", std::to_string(update.port) }, { "/Sys/Status", "0" } }, 99);
    EXPECT_EQ(recorder.count("online " + std::to_string(device.deviceID) + " 33"), 1);
    EXPECT_EQ(recorder.count("online 99 0"), 1);
    // On another port a keep-alive is not a reply of the control connection.
    juce::MemoryBlock frame;
    const auto bytes = numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(update.port) }, { "/Sys/Status", "0" } });
    frame.append(bytes.data(), bytes.size());
    service.XkaltorMessageHandler(device.deviceID, "127.0.0.1", update.port, frame, (unsigned int) frame.getSize());
    EXPECT_EQ(update.connections(), 0);

    // An empty start-up list opens the connection with a keep-alive and subscribes nothing.
    keepAlive({ { "/Sys/UpdatePort", std::to_string(update.port) }, { "/Sys/Status", "0" } }, device.deviceID);
    ASSERT_TRUE(XwaitUntil([&] { return !update.framesOf("KeepAlive").empty(); }));
    EXPECT_TRUE(update.framesOf("Subscribe").empty());
}

TEST_F(KaltorClient, UnsubscribingAnEmptyListSendsNothingAndSubscribingReopensAClosedConnection)
{
    juce::Array<juce::String*, juce::DummyCriticalSection, 0> targets;
    XKaltorService::XsendDSPUnsubscriptionMessage(&device, targets);
    EXPECT_EQ(log.count("XKaltorService::XsendDSPUnsubscriptionMessage: empty subscription list! Operation aborted!"), 1);

    recorder.startup = { "/DSP/S" };
    juce::String one = "/DSP/T";
    targets.add(&one);
    XKaltorService::XsendDSPSubscriptionMessage(&device, targets);
    ASSERT_TRUE(XwaitUntil([&] { return update.framesOf("Subscribe").size() == 2; }));
    EXPECT_EQ(update.framesOf("Subscribe")[0], numericFrame("Subscribe", { { "/DSP/S", "" } }));
    EXPECT_EQ(update.framesOf("Subscribe")[1], numericFrame("Subscribe", { { "/DSP/T", "" } }));
    EXPECT_EQ(update.connections(), 1);
}

// ---------------------------------------------------------------- device information

TEST_F(KaltorClient, ADeviceInformationReplyBecomesARecordAndOpensTheUpdateConnection)
{
    // The reply handler reads the frame the fetch threads and XsendDeviceInfoRequest hand it.
    auto reply = [&](bool withUpdatePort) {
        Segments segments { { "/Int/SrcMac", "00-1A-2B-3C-4D-5E" }, { "/Int/DestMac", "00-00-00-00-00-00" },
                            { "/Sys/Subnet", "255.255.255.0" }, { "/Sys/Ip", "127.0.0.1" },
                            { "/Sys/CtrlPort", std::to_string(control.port) }, { "/Dev/CardID/3", "7" },
                            { "/Dev/CardVersion/3", "1.4" }, { "/Dev/Name", "Hall" }, { "/Sys/Mac", "00-1A-2B-3C-4D-5E" } };
        if (withUpdatePort)
            segments.push_back({ "/Sys/UpdatePort", std::to_string(update.port) });
        return stringFrame("Ok", segments);
    };
    control.setResponder([&](const std::string& frame) {
        return isKeepAlive(frame) ? numericFrame("KeepAlive", { { "/Sys/Status", "32" } }) : reply(false);
    });
    // Without a device-information request prepared, nothing is asked.
    EXPECT_FALSE(XKaltorService::XsendDeviceInfoRequest(&device));

    juce::MemoryBlock frame;
    for (bool withUpdatePort : { false, true })
    {
        const auto bytes = reply(withUpdatePort);
        XKaltorStringMessage message;
        std::string copy = bytes;
        ASSERT_TRUE(message.XinterpretMessageBuffer(reinterpret_cast<unsigned char*>(&copy[0]), (unsigned int) copy.size()));
        service.xhandleDeviceInfoReplyMessage(&message);
        EXPECT_EQ(recorder.count("info "), withUpdatePort ? 1 : 0);
    }
    EXPECT_EQ(recorder.count("info " + std::to_string(0x001A2B3C4D5EULL) + " online"), 1);
    EXPECT_EQ(recorder.lastRecord.deviceID, 0x001A2B3C4D5EULL);
    EXPECT_EQ(recorder.lastRecord.ipText, "127.0.0.1");
    EXPECT_EQ(recorder.lastRecord.broadcastText, "127.0.0.255");
    EXPECT_EQ(recorder.lastRecord.name, "Hall");
    EXPECT_EQ(recorder.lastRecord.cardIDs[3], 7);
    EXPECT_EQ(recorder.lastRecord.versions[3], "1.4");
    EXPECT_EQ((int) recorder.lastRecord.updatePort, update.port);
    ASSERT_TRUE(XwaitUntil([&] { return !update.framesOf("KeepAlive").empty(); }));
}

// ---------------------------------------------------------------- transfer

TEST_F(KaltorClient, AnUploadOf1048577BytesGoesAsTwoChunksWithTheirRanges)
{
    std::string bytes(1048577, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (char) ((i * 7 + i / 251) & 0xff);
    juce::String name = "/root/tmp/Firmware.zip";
    ASSERT_TRUE(XKaltorService::XloadDeviceFile(&device, name, reinterpret_cast<unsigned char*>(&bytes[0]),
                                                (unsigned int) bytes.size()));
    const auto chunks = control.framesOf("UploadFile");
    ASSERT_EQ(chunks.size(), 2u);
    const auto first = binaryOf(chunks[0]), second = binaryOf(chunks[1]);
    EXPECT_EQ(first.first, "/root/tmp/Firmware.zip[0 1048576 1048577]");
    EXPECT_EQ(second.first, "/root/tmp/Firmware.zip[1048576 1048577 1048577]");
    EXPECT_TRUE(first.second + second.second == bytes);
    EXPECT_EQ(recorder.count("progress F- Loading File 0.00"), 1);
    EXPECT_EQ(recorder.count("progress -- Loading File 0.50"), 1);
    EXPECT_EQ(recorder.count("progress -L Loading File 1.00"), 1);

    juce::String empty = "/root/empty";
    EXPECT_TRUE(XKaltorService::XloadDeviceFile(&device, empty, nullptr, 0));
    EXPECT_EQ(control.framesOf("UploadFile").size(), 2u);
}

// Uploads to a device with a 4 KB receive buffer that stops reading once it holds 1 KB of the
// frame, as a device busy writing its flash: for 5 s (the larger files' writes wait for its
// window, 3 s each, and go on), and for 12 s where the panel's socket took the whole frame (only
// the reply wait waits then). Each finishes, the device is never logged away, and the user's
// next write goes at once.
TEST_F(KaltorClient, AnUploadToADeviceThatStopsReadingForSecondsMidFrameFinishes)
{
    const int noUpdates = XLoopbackListener::refusedPort();
    XReturningDevice controlPort('\r', okDevice(noUpdates, 32), 4096);
    device.controlPort = (uint32_t) controlPort.port;
    device.updatePort = (uint32_t) noUpdates;
    const struct
    {
        size_t size;
        int pauseMilliseconds;
    } cases[] = { { 8 * 1024, 12000 }, { 16 * 1024, 5000 }, { 64 * 1024, 5000 } };
    juce::String target = "/DSP/A/1";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, the device stops for " + std::to_string(c.pauseMilliseconds) + " ms");
        controlPort.pauseReading(1024, c.pauseMilliseconds);
        std::string bytes(c.size, 'u');
        juce::String name = "/root/tmp/Design.xml";
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(XKaltorService::XloadDeviceFile(&device, name, reinterpret_cast<unsigned char*>(&bytes[0]),
                                                    (unsigned int) bytes.size()));
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(c.pauseMilliseconds - 500));
        controlPort.pauseReading(0, 0);
        EXPECT_TRUE(XKaltorService::XsendDSPWrite(&device, target, 1));
    }
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), 0);
}

// Uploads of 8 KB to devices whose whole program pauses once they hold 1 KB of the frame (they
// neither read nor accept), for 9 s and for 12 s, their listen backlog 1, 2 or 4; and uploads of
// 16 KB to one-connection bridges busy 5 s on each, that refuse a second connection, drop the older
// for the newer, or ignore the newer. Each upload finishes and the user's next write goes at once;
// no device sees a connection beyond its control connection.
TEST_F(KaltorClient, UploadsToDevicesThatPauseWhollyOrTakeOneConnectionFinish)
{
    using Second = XReturningDevice::Second;
    struct Row
    {
        std::string name;
        int backlog;
        Second second;
        std::vector<int> pauses;
        size_t size;
        bool whole;
    };
    const std::vector<Row> rows = {
        { "paused wholly, backlog 1", 1, Second::any, { 9000, 12000 }, 8 * 1024, true },
        { "paused wholly, backlog 2", 2, Second::any, { 9000, 12000 }, 8 * 1024, true },
        { "paused wholly, backlog 4", 4, Second::any, { 9000, 12000 }, 8 * 1024, true },
        { "a bridge that refuses a second connection", 16, Second::refused, { 5000, 5000, 5000 }, 16 * 1024, false },
        { "a bridge that drops the older connection", 16, Second::dropsOlder, { 5000, 5000, 5000 }, 16 * 1024, false },
        { "a bridge that ignores the newer connection", 16, Second::ignored, { 5000, 5000, 5000 }, 16 * 1024, false },
    };
    const int noUpdates = XLoopbackListener::refusedPort();
    std::vector<std::future<void>> running;
    for (size_t r = 0; r < rows.size(); ++r)
        running.push_back(std::async(std::launch::async, [&, r] {
            const auto& row = rows[r];
            SCOPED_TRACE(row.name);
            XReturningDevice controlPort('\r', okDevice(noUpdates, 32), 4096, row.backlog);
            controlPort.takeOneConnection(row.second);
            XKaltorDeviceID paused;
            paused.deviceID = device.deviceID + 1 + r;
            paused.ipText = device.ipText;
            paused.controlPort = (uint32_t) controlPort.port;
            paused.updatePort = (uint32_t) noUpdates;
            juce::String target = "/DSP/A/1";
            ASSERT_TRUE(XKaltorService::XsendDSPWrite(&paused, target, 1)); // the control connection
            for (const int pause : row.pauses)
            {
                SCOPED_TRACE("the device pauses " + std::to_string(pause) + " ms");
                if (row.whole)
                    controlPort.pauseWholly(1024, pause);
                else
                    controlPort.pauseReading(1024, pause);
                std::string bytes(row.size, 'u');
                juce::String name = "/root/tmp/Design.xml";
                EXPECT_TRUE(XKaltorService::XloadDeviceFile(&paused, name, reinterpret_cast<unsigned char*>(&bytes[0]),
                                                            (unsigned int) bytes.size()));
                controlPort.pauseReading(0, 0);
                EXPECT_TRUE(XKaltorService::XsendDSPWrite(&paused, target, 2)); // the user's next write
            }
            EXPECT_EQ(controlPort.accepted(), 1);
        }));
    for (auto& done : running)
        done.get();
    EXPECT_EQ(log.count("XDeviceAbsenceWatch->XnoteSilent"), 0);
}

TEST_F(KaltorClient, ADownloadChunkOfTheWrongLengthOrThatCannotBeParsedFailsTheTransfer)
{
    const std::string content(1048576 + 10, 'k');
    std::atomic<int> variant { 0 };
    control.setResponder([&](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
        const auto target = binaryOf(frame).first;
        juce::Array<unsigned int> range;
        unsigned int nameLength = 0;
        XKaltorMessage::XinterpretFileTargetInfo(reinterpret_cast<const unsigned char*>(target.data()),
                                                 (unsigned int) target.size(), nameLength, range);
        std::string chunk = content.substr(range[0], range[1] - range[0]);
        if (variant == 1 && range[0] > 0)
            chunk.pop_back();
        if (variant == 2 && range[0] > 0)
            return ESC + "Ok <12 " + target + ":x" + CR; // an "Ok" whose segments cannot be read
        return binaryFrame("Ok", target, chunk);
    });
    juce::String name = "/root/data.bin";
    for (int v : { 0, 1, 2 })
    {
        variant = v;
        std::string buffer(content.size(), '\0');
        const bool read = XKaltorService::XreadDeviceFile(&device, name, reinterpret_cast<unsigned char*>(&buffer[0]),
                                                          (unsigned int) buffer.size());
        EXPECT_EQ(read, v == 0) << v;
        EXPECT_EQ(buffer.substr(0, 1048576), content.substr(0, 1048576)) << v;
        if (v == 0)
            EXPECT_EQ(buffer, content);
    }
    EXPECT_EQ(log.count("XKaltorService->XreadDeviceFile: Error reading back firmware data"), 2);
}

TEST_F(KaltorClient, ReadBacksOfConfigurationFileInformationAndPresets)
{
    std::string presetInfo(160 + 80, '\0');
    auto record = [&](size_t at, int preset, unsigned int size, const char* first, const char* second) {
        presetInfo[at] = (char) (preset >> 8), presetInfo[at + 1] = (char) preset;
        for (int i = 0; i < 4; ++i)
            presetInfo[at + 2 + i] = (char) (size >> (24 - 8 * i));
        presetInfo.replace(at + 7, std::strlen(first), first);
        presetInfo.replace(at + 39, std::strlen(second), second);
    };
    record(0, 4, 300, "Evening", "hash-4");
    record(80, 200, 5, "Too far", "x");
    record(160, 6, 0, "Empty", "y");
    control.setResponder([&](const std::string& frame) {
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/Status", "32" } });
        if (frame.rfind(ESC + "GetFileInfo ", 0) == 0)
            return stringFrame("Ok", { { "/CPU/File/Info/size", "1234" } });
        if (frame.rfind(ESC + "GetStr ", 0) == 0)
            return stringFrame("Ok", { { "/Dev/ProjectID", "P9" }, { "/Dev/Netlist/Size", "88" }, { "/Sys/Clock", "12:00" } });
        if (binaryOf(frame).first == "/Dev/PresetInfo")
            return binaryFrame("Ok", "/Dev/PresetInfo", presetInfo);
        return binaryFrame("Ok", "/Dev/Netlist", "NETLIST");
    });
    juce::String file = "/root/x", hash;
    unsigned int size = 0;
    EXPECT_FALSE(XKaltorService::XreadDeviceFileInfo(&device, file, size, hash));
    EXPECT_EQ(size, 1234u);
    juce::String project, netlistHash, schematicHash;
    unsigned int netlistSize = 1, schematicSize = 1;
    EXPECT_TRUE(XKaltorService::XreadDeviceConfigInfo(&device, project, netlistHash, netlistSize, schematicHash, schematicSize));
    EXPECT_EQ(project, "P9");
    EXPECT_EQ(netlistSize, 88u);
    EXPECT_EQ(schematicSize, 0u);
    juce::String clock;
    EXPECT_TRUE(XKaltorService::XreadDeviceRTClock(&device, clock));
    EXPECT_EQ(clock, "12:00");

    unsigned char status[200];
    int sizes[200];
    juce::String firsts[200], seconds[200];
    EXPECT_TRUE(XKaltorService::XreadDevicePresetInfo(&device, status, sizes, firsts, seconds, 0));
    EXPECT_EQ(status[4], 0);
    EXPECT_EQ(sizes[4], 300);
    EXPECT_EQ(firsts[4], "Evening");
    EXPECT_EQ(seconds[4], "hash-4");
    EXPECT_EQ(status[6], 0xFF);

    unsigned char small[6], exact[7], large[64] = {};
    EXPECT_FALSE(XKaltorService::XreadDeviceNetlist(&device, small, sizeof(small)));
    EXPECT_TRUE(XKaltorService::XreadDeviceNetlist(&device, exact, sizeof(exact)));
    EXPECT_TRUE(XKaltorService::XreadDeviceNetlist(&device, large, sizeof(large)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(large), 8), std::string("NETLIST") + NUL);
}
} // namespace

namespace
{
/** The frame in a block of exactly its size, as the readers of replies take it. */
std::vector<unsigned char> replyBytes(const std::string& frame) { return { frame.begin(), frame.end() }; }
} // namespace

TEST(KaltorTransferReplies, ADownloadReplyIsCopiedOnlyWhenItsTargetAndLengthAreTheAskedOnes)
{
    auto netlist = replyBytes(binaryFrame("Ok", "/Dev/Netlist", "NETLIST"));
    unsigned char buffer[16] = {};
    unsigned int size = sizeof(buffer);
    EXPECT_TRUE(XKaltorService::XreadDownloadReply(netlist.data(), (unsigned int) netlist.size(),
                                                   DORMEK_TARGET_DEV_NETLIST, false, buffer, size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), std::string("NETLIST"));

    netlist = replyBytes(binaryFrame("Ok", "/Dev/Netlist", "NETLIST"));
    size = sizeof(buffer);
    EXPECT_FALSE(XKaltorService::XreadDownloadReply(netlist.data(), (unsigned int) netlist.size(),
                                                    DORMEK_TARGET_DEV_SCHEMATIC, false, buffer, size));
    netlist = replyBytes(binaryFrame("Ok", "/Dev/Netlist", "NETLIST"));
    size = sizeof(buffer);
    EXPECT_FALSE(XKaltorService::XreadDownloadReply(netlist.data(), (unsigned int) netlist.size(), DORMEK_TARGET_NONE,
                                                    true, buffer, size));
    netlist = replyBytes(binaryFrame("Ok", "/Dev/Netlist", "NETLIST"));
    size = 6;
    EXPECT_FALSE(XKaltorService::XreadDownloadReply(netlist.data(), (unsigned int) netlist.size(),
                                                    DORMEK_TARGET_DEV_NETLIST, false, buffer, size));
}

TEST(KaltorTransferReplies, RepliesCutShortReadNothing)
{
    const std::string clock = stringFrame("Ok", { { "/Sys/Clock", "12:00" } });
    auto cut = replyBytes(clock.substr(0, clock.size() - 4));
    juce::String read;
    EXPECT_FALSE(XKaltorService::XreadRTClockReply(cut.data(), (unsigned int) cut.size(), read));
    EXPECT_TRUE(read.isEmpty());

    const std::string info = stringFrame("Ok", { { "/CPU/File/Info/size", "1234" }, { "/CPU/File/Info/hash", "ab" } });
    auto whole = replyBytes(info);
    unsigned int size = 0;
    juce::String hash;
    EXPECT_TRUE(XKaltorService::XreadFileInfoReply(whole.data(), (unsigned int) whole.size(), size, hash));
    EXPECT_EQ(size, 1234u);
    cut = replyBytes(info.substr(0, info.size() - 1));
    EXPECT_FALSE(XKaltorService::XreadFileInfoReply(cut.data(), (unsigned int) cut.size(), size, hash));
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(hash.isEmpty());

    std::string record(79, '\0');
    record[1] = 4, record[5] = 1;
    auto presets = replyBytes(binaryFrame("Ok", "/Dev/PresetInfo", record));
    unsigned char status[200];
    int sizes[200] = {};
    juce::String firsts[200], seconds[200];
    std::memset(status, 0xFF, sizeof(status));
    EXPECT_FALSE(XKaltorService::XreadPresetInfoReply(presets.data(), (unsigned int) presets.size(), status, sizes,
                                                      firsts, seconds));
    EXPECT_EQ(status[4], 0xFF);
}
