#pragma once
// The device proxy of a Brivanta site master, which serves a system's web control pages and runs
// its scheduler and 3rd-party translator: it brings the site's configuration files, embedded web
// resources and panel images onto the device, sending only what differs from the device's own
// copies, and checks the device's clock when the device comes online. Created by the Brivanta
// device-proxy manager; commands run on pooled proxy threads.

#include "proxy/XBrivantaDeviceProxy.h"
#include "ids/XBrivantaPanelConfig.h"

class XBrivantaSMDeviceProxy : public XBrivantaDeviceProxy
{
public:
    explicit XBrivantaSMDeviceProxy(XDeviceID* id) : XBrivantaDeviceProxy(id) {}
    ~XBrivantaSMDeviceProxy() override = default;

    using XBrivantaDeviceProxy::XperformRemoteCommand;
    bool XperformRemoteCommand(XProxyCommandType command) override;
    bool XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                               const juce::var& a3) override;

    /** Command 20: clear, the files, resources and images that differ, the name, reload. */
    bool xloadDeviceSMConfig(XBrivantaWebFileListConfig* files, XBrivantaPanelImageConfig* images,
                             const juce::String& deviceName);
    /** Command 6: the device clock against the computer's, for models that ask for it. */
    void xcheckDeviceClock();

private:
    enum class XSendResult
    {
        sent,
        failedInfo,
        failedLoad
    };
    /** Sends the bytes under the device name unless the device reports the same size and hash. */
    XSendResult xsendIfChanged(XDeviceID* device, const juce::String& deviceName, const void* data, size_t size);
    /** One counted step with an empty label ("f"). */
    void xprogressStep() { XupdateDeviceIDLocalProgress(false, true, {}, 0.0); }

    JUCE_DECLARE_NON_COPYABLE(XBrivantaSMDeviceProxy)
};
