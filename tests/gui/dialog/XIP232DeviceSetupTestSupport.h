#pragma once
// The VO232 setup screens' tests: a gateway found on the network (its proxy and physical device),
// the VO232 service sending to a peer bound to the gateways' port on the test namespace's own
// network, and the configuration datagram read back from the wire format.

#include <string>

#include "core/XSystemSetting.h"
#include "ids/XIP232DeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "net/XIP232Service.h"
#include "proxy/XIP232DeviceProxy.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XVO232TestSupport.h"

using XGateway = XTileDevice<XIP232DeviceProxy, XIP232PhysicalDevice, XIP232DeviceID>;

/** The settings one configuration datagram carries, as a gateway reads them. */
struct XVO232Configuration
{
    std::string ip, mask, gateway, target;
    int devicePort = 0, targetPort = 0, mode = 0, baudRate = 0, parameter = 0;

    /** From the 40 bytes: addresses are written last byte first, numbers least significant first. */
    static bool read(const std::string& bytes, XVO232Configuration& out)
    {
        if (bytes.size() != 40)
            return false;
        auto u = [&](size_t i) { return (int) (unsigned char) bytes[i]; };
        auto address = [&](size_t at) {
            return std::to_string(u(at + 3)) + "." + std::to_string(u(at + 2)) + "." + std::to_string(u(at + 1)) + "."
                   + std::to_string(u(at));
        };
        out.target = address(12);
        out.targetPort = u(16) | (u(17) << 8);
        out.ip = address(18);
        out.devicePort = u(22) | (u(23) << 8);
        out.gateway = address(24);
        out.mode = u(28);
        out.baudRate = u(29) | (u(30) << 8) | (u(31) << 16);
        out.parameter = u(32);
        out.mask = address(36);
        return true;
    }
};

/** A gateway with a record of every setting, and the service sending its configurations to a peer
    on port 1500 (usable only with the namespace's contained interface). */
struct XGatewayOnTheNetwork
{
    XGatewayOnTheNetwork() : gateway("Serial 1"), peer(XIP232Service::C_discoveryPort)
    {
        XGUIConstant::XinitializeConstant();
        // Tests running at the same time broadcast to the same port: each gateway has its own MAC.
        const auto unique = (juce::uint32) juce::Random::getSystemRandom().nextInt() ^ (juce::uint32) juce::Time::getHighResolutionTicks();
        gateway.edit([unique](XIP232DeviceID& r) {
            r.mac[3] = (unsigned char) (unique >> 16);
            r.mac[4] = (unsigned char) (unique >> 8);
            r.mac[5] = (unsigned char) unique;
            const unsigned char target[4] = { 10, 0, 0, 9 }, gate[4] = { 192, 168, 1, 1 };
            std::copy(target, target + 4, r.targetIP);
            r.targetPort = 4001;
            r.devicePort = 5000;
            std::copy(gate, gate + 4, r.gateway);
            r.mode = 1;
            r.baudRate = 9600;
            r.serialParameters = 0x1B;
            r.modelName = "VO232";
        });
        usable = vo232_test::haveContainedInterface() && peer.bound && XIP232Service::C_Singleton.XstartService(0)
                 && XSystemSetting::XsetVO232ConfigurationCode("110415");
    }
    ~XGatewayOnTheNetwork()
    {
        // The last command a pool thread ran for the gateway's proxy ends before the proxy goes
        // (the hold count is read under the lock the command gives it back under).
        XwaitUntil([this] { return gateway.proxy->XgetPendingCommandCount() == 0; }, 10000);
        XIP232Service::C_Singleton.XstopService();
        XSystemSetting::XsetVO232ConfigurationCode({});
    }
    /** The next configuration of this gateway the peer receives (bounded wait). */
    bool received(XVO232Configuration& configuration, int limitMilliseconds = 10000)
    {
        std::string bytes;
        const std::string mac((const char*) gateway.proxy->XgetDeviceMacAddress().data(), 6);
        return vo232_test::receiveMatching(peer, [&](const std::string& b) { return b.size() == 40 && b.compare(0, 6, mac) == 0; },
                                           bytes, limitMilliseconds)
               && XVO232Configuration::read(bytes, configuration);
    }
    /** Whether any configuration of this gateway arrives within a short wait. */
    bool anyReceived()
    {
        XVO232Configuration ignored;
        return received(ignored, 1500);
    }

    XGateway gateway;
    XDatagramPeer peer;
    bool usable = false;
};
