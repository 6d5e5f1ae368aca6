#pragma once
// Kaltor devices for the value-proxy tests: the Kaltor service's clients running, and per device a
// simulated Kaltor device (control connection) and an update peer on loopback, known to the
// Kaltor device-proxy manager under a chosen key, answering Set, SetStr, Get and GetStr from the
// wire format. Parameter identities of Kaltor DSP and control-logic parameters on them.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "proxy/XBrivantaDeviceProxyManager.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxyManager.h"
#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "net/XKaltorService.h"
#include "proxy/XProxyProcessorPool.h"
#include "core/XSystemSetting.h"
#include "net/XTCPKaltorClient.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/proxy/XProxyTestSupport.h"
#include "tests/support/XKaltorDevicePeer.h"
#include "tests/support/XKaltorWireFrames.h"

namespace proxy_test
{
/** One simulated Kaltor device: its answers to reads come from values, keyed by target. */
struct KaltorValueDevice
{
    explicit KaltorValueDevice(long long deviceKey) : key(deviceKey)
    {
        using namespace kaltor_wire;
        control.setResponder([this](const std::string& frame) { return answer(frame); });
    }

    std::string answer(const std::string& frame)
    {
        using namespace kaltor_wire;
        if (isKeepAlive(frame))
            return numericFrame("KeepAlive", { { "/Sys/UpdatePort", std::to_string(update.port) } });
        const auto blank = frame.find(' ');
        const std::string word = frame.substr(1, blank - 1);
        XKaltorWireSegments segments;
        XsplitKaltorSegments(frame.substr(blank + 1, frame.size() - blank - 2), segments);
        std::lock_guard<std::mutex> guard(lock);
        if (refuseWrites && (word == "Set" || word == "SetStr"))
            return numericFrame("Error");
        if (word == "Set" || word == "SetStr")
            return numericFrame("Ok");
        if ((word == "Get" || word == "GetStr") && !segments.empty())
        {
            const std::string target = answerTarget.empty() ? segments[0].first : answerTarget;
            const std::string value = values.count(segments[0].first) ? values[segments[0].first] : "0";
            return word == "Get" ? numericFrame("Ok", { { target, value } }) : stringFrame("Ok", { { target, value } });
        }
        return numericFrame("Error");
    }

    void setValue(const std::string& target, const std::string& value)
    {
        std::lock_guard<std::mutex> guard(lock);
        values[target] = value;
    }

    /** Frames of the command word whose first segment has the target (any, when empty). */
    std::vector<std::string> framesOf(XKaltorDevicePeer& peer, const std::string& word, const std::string& target = {})
    {
        std::vector<std::string> out;
        for (auto& frame : peer.framesOf(word))
            if (target.empty() || frame.find(" " + target + ":") != std::string::npos
                || frame.find(";" + target + ":") != std::string::npos)
                out.push_back(frame);
        return out;
    }

    /** Enters the device into the Kaltor device-proxy manager (offline, no online action). */
    void announce()
    {
        auto record = std::make_unique<XKaltorDeviceID>();
        record->deviceID = (uint64_t) key;
        record->modelName = "TK-Pokana";
        record->name = "Hall " + juce::String(key);
        record->ipText = "127.0.0.1";
        record->controlPort = (uint32_t) control.port;
        record->updatePort = (uint32_t) update.port;
        XKaltorDeviceProxyManager::XgetInstance()->XDeviceInfoReceived((unsigned long long) key, record.get(), false,
                                                                       false);
    }

    long long key;
    XKaltorDevicePeer control;
    XKaltorDevicePeer update;
    std::mutex lock;
    std::map<std::string, std::string> values;
    bool refuseWrites = false;
    /** When set, reads answer with this target instead of the one asked for. */
    std::string answerTarget;
};

/** A Kaltor parameter identity on the device. */
inline std::unique_ptr<XDSPDormekParameterID> kaltorParameter(long long deviceKey, int paramID,
                                                              XKaltorProcessType process = KALTOR_PROCESS_DSP,
                                                              unsigned char modType = 1,
                                                              const juce::String& module = "Gain")
{
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->dspType = DORMEK_DSP_TYPE_KALTOR;
    id->processType = process;
    id->XsetDevicePhysicalID((unsigned long long) deviceKey);
    id->XsetModuleDefinitionName(module);
    id->XsetModulePermID(3);
    id->XsetDSPModType(modType);
    id->XsetDSPChannelID(0);
    id->XsetDSPAuxID(0);
    id->XsetDSPParamID((unsigned char) paramID);
    id->XupdateDormekControlString();
    id->XregenerateProxyKey();
    return id;
}

/** The Kaltor service's clients, the device-proxy managers, the value-proxy manager (listening to
    the Kaltor service) and the pool, for one test; all stopped and deleted afterwards. */
struct KaltorValueNetwork
{
    KaltorValueNetwork()
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        models.add("TK-Pokana", 300011);
        XBrivantaDeviceProxyManager::XgetInstance();
        XKaltorDeviceProxyManager::XgetInstance();
        service.busyPauseMilliseconds = 200;
        service.XstartClient();
        manager = XDSPProxyManager::XgetInstance();
        service.XaddDSPServiceListener(manager);
        XDSPProxy::C_needDSPProxyCleanup = false;
    }
    ~KaltorValueNetwork()
    {
        XProxyProcessorPool::XdeleteInstance();
        service.XremoveDSPServiceListener(manager);
        XDSPProxyManager::XdeleteInstance();
        service.XstopClient();
        service.busyPauseMilliseconds = XTCPKaltorClient::C_busyPauseMilliseconds;
    }

    XKaltorService& service = XKaltorService::C_Singleton;
    TestModels models;
    XDSPProxyManager* manager = nullptr;
};
} // namespace proxy_test
