// A Dalmirante DSP device's push: the compiled netlist completed with the network port tables, the
// generic protocols and the Lua drivers of the controller design; the web site's files, styles and
// scripts listed for the upload; everything handed to the bound processor, whose proxy uploads the
// site later on a pooled proxy thread with its own references to the images.

#include "model/device/XDalmiranteDSPDevice.h"
#include "core/XWebText.h"
#include "model/container/XControlPanelWebContainer.h"
#include "model/container/XProjectWebServerContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"

// Data: the fixed resources of the web site, in upload order.
const char* const XDalmiranteDSPDevice::C_styleFileList[25] = {
    "Dial10X.png", "Dial1X.png", "Dial5X.png", "DialDown.png", "DialUp.png", "HMeterMask.png",
    "HorizontalThumb.png", "Image.png", "RotateThumb.png", "ToggleButtonOff.png", "ToggleButtonOn.png",
    "VerticalThumb.png", "VMeterMask.png", "XButton.css", "XHome.css", "XImage.css", "XLabel.css", "XMeter.css",
    "XOption.css", "XPresetButton.css", "XRectangle.css", "XSlider.css", "XTextDial.css", "XTextBox.css", "XLed.css",
};
const char* const XDalmiranteDSPDevice::C_javascriptFileList[12] = {
    "XDalmiranteBaseCore.js", "XButton.js", "XImage.js", "XLabel.js", "XMeter.js", "XOption.js",
    "XPresetButton.js", "XRectangle.js", "XSlider.js", "XTextDial.js", "XLed.js", "XTextBox.js",
};

namespace
{
constexpr int C_errorLoadingNetlistText = 67;
constexpr int C_cannotObtainCompiledDataText = 68;
constexpr int C_cannotLocateDesignText = 69;

/** The site's files and fixed resources in upload order: the home page, the styles, the scripts,
    then each web page of the server with its object-list script, numbered from 0. Page files take
    the site compiler's file names, so a page name never leaves the web folder. */
void xlistWebSite(XBrivantaWebFileListConfig& list, XDalmiranteWebServerContainer* webServer)
{
    const juce::File web = XWebText::XwebFolder();
    const juce::File scripts = web.getChildFile("javascript");
    list.XaddFileNameToList(web.getChildFile("index.html").getFullPathName(), "index.html");
    for (const char* style : XDalmiranteDSPDevice::C_styleFileList)
        list.XaddResourceNameToList(style, juce::String("styles/") + style);
    for (const char* script : XDalmiranteDSPDevice::C_javascriptFileList)
        list.XaddResourceNameToList(script, juce::String("javascript/") + script);
    if (webServer == nullptr)
        return;
    int n = 0;
    for (XBaseObject* child : webServer->XgetChildren())
    {
        auto* page = dynamic_cast<XControlPanelWebContainer*>(child);
        if (page == nullptr)
            continue;
        const juce::String pageFile = XWebText::XpageFileName(page->name) + ".html";
        list.XaddFileNameToList(XWebText::XfileInFolder(web, pageFile).getFullPathName(), pageFile);
        const juce::String scriptFile = "XObjectList_" + juce::String(n++) + ".js";
        list.XaddFileNameToList(scripts.getChildFile(scriptFile).getFullPathName(), "javascript/" + scriptFile);
    }
}
} // namespace

bool XDalmiranteDSPDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool,
                                                        juce::String& message)
{
    const juce::String deviceName = name;
    XPhysicalDevice* device = mappedPhysicalDevice;
    if (mappedDeviceID == 0 || device == nullptr)
    {
        XreleaseCompiledImages();
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }

    // The generic-protocol library file stays until the next push.
    const juce::String backupName = xcompleteNetlist(dynamic_cast<XDSPDalmiranteNetlist*>(compiledNetlist.get()), true);

    auto* processor = dynamic_cast<XDalmiranteDSPPhysicalDevice*>(device);
    if (processor == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return false;
    }
    // The web file list and the panel images come with every compile that makes the four images.
    if (compiledNetlist == nullptr || compiledPreset == nullptr || compiledSchematic == nullptr
        || compiled3rdPartyControlConfig == nullptr || compiledWebFileList == nullptr || compiledPanelImages == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, C_cannotObtainCompiledDataText, deviceName);
        return false;
    }
    if (XgetSchematics().isEmpty())
    {
        XPanelDevicePush::XappendFailure(message, C_cannotLocateDesignText, deviceName);
        return false;
    }

    devices.add(device);
    xlistWebSite(*compiledWebFileList, XgetWebServerContainer());
    // The upload may wait for another one of the processor while the site is compiled anew: the
    // push takes its pages with it.
    XPanelDevicePush::XtakeWebFileContents(*compiledWebFileList, (juce::int64) 0xFFFFFFFFu);
    const bool loaded = processor->XloadDeviceNetlistSchematic(
        compiledNetlist.get(), compiledPreset.get(), compiledSchematic.get(), compiled3rdPartyControlConfig.get(),
        compiledWebFileList.get(), compiledPanelImages.get(), !associatedControlDeviceList.isEmpty(), deviceName,
        backupName, first);
    if (!loaded)
        XPanelDevicePush::XappendFailure(message, C_errorLoadingNetlistText, deviceName);
    XreleaseCompiledImages();
    return loaded;
}
