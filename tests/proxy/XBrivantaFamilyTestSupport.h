#pragma once
// Shared by the tests of the Brivanta family proxies: a fixture with a temporary application folder
// and log, the Brivanta service's clients running and a simulated device on loopback whose TCP
// port the service talks to, and the record of that device.

#include <gtest/gtest.h>
#include <cstring>
#include <memory>

#include "XBrivantaDeviceID.h"
#include "XBrivantaService.h"
#include "XSystemSetting.h"
#include "net/XBrivantaDevicePeer.h"
#include "proxy/XBrivantaDeviceRecord.h"
#include "proxy/XProxyTestSupport.h"
#include "support/XTestLogCapture.h"

namespace brivanta_test
{
class BrivantaFamilyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& s = XBrivantaService::C_Singleton;
        previousPort = s.deviceTCPPort;
        s.XstartClient();
        s.deviceTCPPort = device.peer.listener.port;
    }
    void TearDown() override
    {
        auto& s = XBrivantaService::C_Singleton;
        s.XstopClient();
        s.deviceTCPPort = previousPort;
    }

    juce::File appFolder() const { return juce::File(XSystemSetting::C_Singleton.applicationFolder); }
    juce::File cacheFile(const char* suffix) const
    {
        return appFolder().getChildFile(juce::String(deviceKey()) + suffix);
    }

    XTestLogCapture log;
    SimulatedDevice device;
    int previousPort = 0;
};
} // namespace brivanta_test
