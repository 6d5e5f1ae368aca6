#include "proxy/XKaltorControlDeviceProxy.h"

#include "proxy/XBrivantaPanelDeviceProxy.h"

namespace
{
/** The control device takes its design as the panel file of the touch-panel application; only the
    panel bytes travel (a custom generic protocol is not used by this device). */
const XPanelUploadTexts C_controlUploadTexts {
    "XKaltorControlDeviceProxy", "ControlPanelConfig.xml",
    "XKaltorControlDeviceProxy->xloadDevicePanelConfig: error writing panel config to cache file!"
};
} // namespace

bool XKaltorControlDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    bool result = false;
    return XperformPanelOnlineCommand(*this, command, result) ? result : XBrivantaDeviceProxy::XperformRemoteCommand(command);
}

bool XKaltorControlDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1,
                                                      const juce::var& a2)
{
    if (command != PROXY_CMD_UPLOAD_CONTROL_DESIGN)
        return XBrivantaDeviceProxy::XperformRemoteCommand(command, a1, a2);
    auto* panel = dynamic_cast<XBrivantaPanelConfig*>(a1.getObject());
    if (panel == nullptr)
        return false;
    return XloadBrivantaPanelDesign(*this, C_controlUploadTexts, panel, nullptr, a2.toString());
}
