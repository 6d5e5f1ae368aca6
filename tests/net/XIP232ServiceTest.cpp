// The VO232 service: gateway answers read as the worked values give them, configuration datagrams
// built byte for byte, and, on the test namespace's own network, the discovery and configuration
// broadcasts to port 1500 from the reply port, and an answer there reaching the listeners.
#include <gtest/gtest.h>

#include "net/XDatagramSocket.h"
#include "ids/XIP232DeviceID.h"
#include "net/XIP232Service.h"
#include "core/XSystemSetting.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XVO232TestSupport.h"

namespace
{
const int C_eventWait = 30000;

// An answer of a gateway, written from the answer's layout (little-endian numbers, addresses last
// octet first).
std::string answerBytes()
{
    const unsigned char bytes[35] = {
        0x00, 0x1d, 0xc1, 0x12, 0x34, 0x56, // MAC
        26,                                 // version 1.10
        5, 0, 168, 192,                     // target 192.168.0.5
        0xb8, 0x22,                         // target port 8888
        20, 1, 168, 192,                    // device 192.168.1.20
        0x39, 0x30,                         // device port 12345
        1, 1, 168, 192,                     // gateway 192.168.1.1
        1,                                  // mode
        0, 194, 1,                          // 115200 baud
        3,                                  // serial parameters
        0x07, 0x01,                         // identifier 263
        2,                                  // identifier type
        0, 255, 255, 255                    // subnet 255.255.255.0
    };
    return std::string((const char*) bytes, sizeof(bytes));
}

struct RecordingGatewayListener : public XIP232DeviceServiceListener
{
    void XDeviceInfoReceived(unsigned long long id, XIP232DeviceID* record, bool flag) override
    {
        const juce::ScopedLock guard(lock);
        ids.add(id);
        ips.add(record->ipText);
        flags.add(flag);
    }
    int count()
    {
        const juce::ScopedLock guard(lock);
        return ids.size();
    }
    juce::CriticalSection lock;
    juce::Array<unsigned long long> ids;
    juce::StringArray ips;
    juce::Array<bool> flags;
};
} // namespace

using namespace vo232_test;

TEST(XIP232Service, AnAnswerIsReadFieldByFieldAndAShortOneIsNot)
{
    const std::string answer = answerBytes();
    XIP232DeviceID record;
    ASSERT_TRUE(XIP232Service::XreadAnswer(answer.data(), answer.size(), record));
    EXPECT_EQ(record.deviceID, 0x001dc1123456ull);
    EXPECT_EQ(record.versionNumber, 26);
    EXPECT_EQ(record.versionText, "1.10");
    EXPECT_EQ(record.targetIPText, "192.168.0.5");
    EXPECT_EQ((uint16_t) record.targetPort, 8888);
    EXPECT_EQ(record.ipText, "192.168.1.20");
    EXPECT_EQ((uint16_t) record.devicePort, 12345);
    EXPECT_EQ(juce::String(record.gateway[0]) + "." + juce::String(record.gateway[3]), "192.1");
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(record.baudRate, 115200);
    EXPECT_EQ(record.serialParameters, 3);
    EXPECT_EQ(record.identifier, 263);
    EXPECT_EQ(record.identifierType, 2);
    EXPECT_EQ(record.broadcastText, "192.168.1.255");

    XIP232DeviceID untouched;
    EXPECT_FALSE(XIP232Service::XreadAnswer(answer.data(), 34, untouched));
    EXPECT_EQ(untouched.deviceID, 0u);
    EXPECT_EQ(untouched.baudRate, 115200); // the default record
    const std::string longer = answer + "trailing bytes are ignored";
    EXPECT_TRUE(XIP232Service::XreadAnswer(longer.data(), longer.size(), untouched));
    EXPECT_EQ(untouched.ipText, "192.168.1.20");
}

TEST(XIP232Service, TheConfigurationIsTheAnswerLayoutWithTheCodeInPlaceOfTheVersion)
{
    const std::string answer = answerBytes();
    XIP232DeviceID record;
    ASSERT_TRUE(XIP232Service::XreadAnswer(answer.data(), answer.size(), record));
    unsigned char datagram[XIP232Service::C_requestLength] = {};
    ASSERT_TRUE(XIP232Service::XcreateConfigurationDatagram(record, "135790", datagram));
    const std::string bytes((const char*) datagram, sizeof(datagram));
    EXPECT_EQ(bytes.substr(0, 6), answer.substr(0, 6));
    EXPECT_EQ(bytes.substr(6, 6), "135790");
    EXPECT_EQ(bytes.substr(12), answer.substr(7)); // every later field shifted by five bytes

    // The worked value: 9600 baud and parameters 3.
    record.baudRate = 9600;
    record.serialParameters = 3;
    ASSERT_TRUE(XIP232Service::XcreateConfigurationDatagram(record, "135790", datagram));
    EXPECT_EQ(std::vector<int>(datagram + 29, datagram + 33), std::vector<int>({ 128, 37, 0, 3 }));

    for (const char* code : { "", "12345", "1234567", "12345a" })
        EXPECT_FALSE(XIP232Service::XcreateConfigurationDatagram(record, code, datagram)) << code;
}

TEST(XIP232Service, WithoutAClientOrACodeNoConfigurationIsSent)
{
    XTestLogCapture log;
    XIP232Service service;
    XIP232DeviceID record;
    EXPECT_FALSE(service.XsendVO232Config(&record));
    EXPECT_EQ(log.count("XIP232Service->XsendVO232Config: Error sending UDP message to remote"), 1);

    ASSERT_TRUE(service.XstartService(0));
    XSystemSetting::XsetVO232ConfigurationCode({});
    EXPECT_FALSE(service.XsendVO232Config(&record));
    EXPECT_EQ(log.count("XIP232Service->XsendVO232Config: No gateway or no configuration code"), 1);
    EXPECT_FALSE(XSystemSetting::XsetVO232ConfigurationCode("12ab56"));
    EXPECT_EQ(XSystemSetting::XgetVO232ConfigurationCode(), "");
    service.XstopService();
}

TEST(XIP232Service, ConfigurationAndDiscoveryAreBroadcastToPort1500AndAnAnswerReachesTheListeners)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface for broadcasts";
    XTestLogCapture log;
    XDatagramPeer gateway(XIP232Service::C_discoveryPort);
    ASSERT_TRUE(gateway.bound);
    XIP232Service service;
    RecordingGatewayListener listener;
    service.XaddDeviceListener(&listener);
    ASSERT_TRUE(service.XstartService(0));
    ASSERT_GT(service.XgetReplyPort(), 0);
    ASSERT_TRUE(XSystemSetting::XsetVO232ConfigurationCode("246801"));

    const std::string answer = answerBytes();
    XIP232DeviceID record;
    ASSERT_TRUE(XIP232Service::XreadAnswer(answer.data(), answer.size(), record));
    record.baudRate = 9600;
    ASSERT_TRUE(service.XsendVO232Config(&record));

    std::string configuration, discovery;
    ASSERT_TRUE(receiveMatching(gateway, [&](const std::string& b) { return b.size() == 40 && b.substr(0, 6) == answer.substr(0, 6); },
                                configuration));
    EXPECT_EQ(configuration.substr(6, 6), "246801");
    EXPECT_EQ(std::vector<unsigned char>(configuration.begin() + 29, configuration.begin() + 33),
              std::vector<unsigned char>({ 128, 37, 0, 3 }));
    EXPECT_EQ(configuration.substr(18, 4), std::string("\x14\x01\xa8\xc0", 4));
    ASSERT_TRUE(receiveMatching(gateway, [](const std::string& b) { return b == C_discovery; }, discovery));
    EXPECT_EQ(log.count("XIP232Service"), 0);
    // The code is a secret of the gateways: never in the log.
    EXPECT_EQ(log.count("246801"), 0);

    // The gateway answers on the reply port: one record per answer, a short one is dropped.
    ASSERT_TRUE(gateway.sendTo(answer.substr(0, 34), service.XgetReplyPort()));
    ASSERT_TRUE(gateway.sendTo(answer, service.XgetReplyPort()));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 1; }, C_eventWait));
    EXPECT_EQ(listener.ids[0], 0x001dc1123456ull);
    EXPECT_EQ(listener.ips[0], "192.168.1.20");
    EXPECT_TRUE(listener.flags[0]);
    service.XstopService();
    XSystemSetting::XsetVO232ConfigurationCode({});
}

TEST(XIP232Service, TheThreadBroadcastsADiscoveryRequestAndAnAnswerToWhereItCameFromIsRead)
{
    if (!haveContainedInterface())
        GTEST_SKIP() << "no contained interface for broadcasts";
    XDatagramPeer gateway(XIP232Service::C_discoveryPort);
    ASSERT_TRUE(gateway.bound);
    XIP232Service service;
    RecordingGatewayListener listener;
    service.XaddDeviceListener(&listener);
    ASSERT_TRUE(service.XstartService(0));
    std::string request;
    int from = 0;
    // Other services of tests beside this one broadcast to the same port: this service's request
    // is the one that comes from its reply port, where the gateway answers.
    ASSERT_TRUE(receiveMatching(
        gateway, [&](const std::string& b) { return b == C_discovery && from == service.XgetReplyPort(); }, request,
        30000, &from));
    ASSERT_TRUE(gateway.sendTo(answerBytes(), from));
    ASSERT_TRUE(XwaitUntil([&] { return listener.count() == 1; }, C_eventWait));
    EXPECT_EQ(listener.ids[0], 0x001dc1123456ull);
    service.XstopService();
    EXPECT_FALSE(service.isThreadRunning());
}
