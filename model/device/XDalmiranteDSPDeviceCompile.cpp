// A Dalmirante DSP device's compile: the Kaltor schematic compile into Dalmirante images, the
// project's presets and controller design, then the web site of its web pages and the images they
// show. Nothing is compared with the processor: a successful compile always counts as a changed
// design. Message thread only.

#include "model/device/XDalmiranteDSPDevice.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XBrivantaSMDevice.h"
#include "model/device/XPanelDevicePush.h"

void XDalmiranteDSPDevice::xGenerateImageList(juce::Array<XBaseObject*>& pages, XBrivantaPanelImageConfig* images,
                                              DormekResultStatus& status, juce::String& message)
{
    XBrivantaSMDevice::XgenericGenerateImageList(pages, images, status, message);
}

void XDalmiranteDSPDevice::xmakeSiteImages()
{
    XBrivantaSMDevice::XcreateSiteLists(mappedDeviceID, compiledWebFileList, compiledPanelImages);
}

bool XDalmiranteDSPDevice::XcompileDevice(XDeviceIDMap& deviceIDs, XControlIDMap& projectGroup,
                                          XGenericKeyMap& genericKeys, XDSPTypeMap& dspTypes, bool& mapped,
                                          juce::String& deviceText, bool& online,
                                          DormekDSPNetlistModifiedType& modified, juce::String& message,
                                          DormekResultStatus& status)
{
    auto* processor = dynamic_cast<XDalmiranteDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (mappedDeviceID == 0 || processor == nullptr)
    {
        mapped = false;
        status = 1;
        return true;
    }
    mapped = true;
    deviceText = XPanelDevicePush::XboundDeviceName(processor);

    juce::String touchConfigHash; // not compared: the processor's hashes are not read here
    if (!xcompileDesign(processor, true, projectGroup, touchConfigHash, message, status))
        return false;
    XPanelDevicePush::XmarkOnline(processor, online);
    modified = 2;

    XDalmiranteWebServerContainer* webServer = XgetWebServerContainer();
    if (webServer == nullptr)
        return true;
    juce::Array<XBaseObject*> pages = webServer->XgetChildren();
    if (!xCompileWebPanels(deviceIDs, projectGroup, genericKeys, dspTypes, pages, status, message))
        return false;
    xGenerateImageList(pages, compiledPanelImages.get(), status, message);
    return true;
}
