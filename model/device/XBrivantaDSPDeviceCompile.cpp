// A Brivanta DSP device's compile of its schematic into the four device images and their push
// to the bound processor's proxy as one load command.

#include "model/device/XBrivantaDSPDevice.h"
#include "core/XLiteral.h"
#include "model/component/XCompileFailure.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"

namespace
{
// Entries of the message table.
constexpr int C_loadFailedText = 67;       // "Error Loading Netlist to Device:"
constexpr int C_noCompiledDataText = 68;   // "Cannot obtain compiled data for Device:"
constexpr int C_noDesignText = 69;         // "Cannot locate design for Device:"
constexpr int C_unsupportedModulesText = 125;
constexpr int C_removeModulesText = 126;

const juce::String C_tempSchematicName("Schematic.xml");

juce::String xfailureText(int entry, const juce::String& name) { return XLiteral::XgetText(entry) + name + "\n"; }

/** Removes the temporary schematic file when the compile leaves, whichever way. */
struct XTemporaryFile
{
    explicit XTemporaryFile(juce::File f) : file(std::move(f)) {}
    ~XTemporaryFile() { file.deleteFile(); }
    juce::File file;
};
} // namespace

juce::String XBrivantaDSPDevice::XnotMappedText(const juce::String& name)
{
    juce::String text;
    XPanelDevicePush::XappendNotMapped(text, name);
    return text;
}

bool XBrivantaDSPDevice::XgenericCompileDSPDevice(XBaseDevice* device, juce::Array<XBaseObject*>& children,
                                                  juce::String& name, XPhysicalDevice* target,
                                                  XDSPDormekNetlist* netlistImage, XDSPDormekPreset* presetImage,
                                                  XDSPDormekSchematic* schematicCopy,
                                                  XDSPDormek3rdPartyControlConfig* thirdPartyImage,
                                                  DormekResultStatus& status, juce::String& message)
{
    auto* processor = dynamic_cast<XBrivantaDSPPhysicalDevice*>(target);
    if (processor == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    const juce::int64 deviceID = processor->proxy != nullptr ? (juce::int64) processor->proxy->XgetDeviceKey() : 0;
    // A file a broken earlier run left behind goes too, on every way out.
    XTemporaryFile temporary(XPanelDevicePush::XdeviceFile(deviceID, C_tempSchematicName));

    auto* schematic = XDSPDeviceSchematics::XfirstSchematicChild(children);
    if (schematic == nullptr)
        return XfailCompile(status, message, "XBrivantaDSPDevice::XgenericCompileDSPDevice: no schematic for " + name,
                            xfailureText(C_noDesignText, name));
    if (schematicCopy == nullptr)
        return XfailCompileInternal(status, message, "XBrivantaDSPDevice::XgenericCompileDSPDevice: no schematic image",
                                    "DSP0001");

    // The compile reads the processor's figures from the schematic: the device model fills them
    // (no limited-power capacity outside the Kaltor family).
    if (device != nullptr)
        XDSPDeviceSchematics::XprepareForCompile(*schematic, *device, 0);

    juce::String unsupported;
    if (!schematic->XvalidateDSPModules(device, target, unsupported))
    {
        message = XLiteral::XgetText(C_unsupportedModulesText) + "\"" + name + "\"\n\n" + message + unsupported
                  + XLiteral::XgetText(C_removeModulesText);
        return false;
    }
    if (!schematic->XcompileSchematic(device, netlistImage, presetImage, thirdPartyImage, status, message))
        return false;

    // Read back within what the device's proxy accepts.
    return XDSPDeviceSchematics::XcaptureSchematicCopy(*schematic, temporary.file,
                                                       (juce::int64) XBrivantaDSPDeviceProxy::C_maxSchematicSize,
                                                       *schematicCopy, name,
                                                       "XBrivantaDSPDevice::XgenericCompileDSPDevice", status, message);
}

bool XBrivantaDSPDevice::XgenericPushProjectToPhysicalDevice(juce::String& name, juce::Array<XBaseObject*>& children,
                                                             XPhysicalDevice* target, XDSPDormekNetlist* netlistImage,
                                                             XDSPDormekPreset* presetImage,
                                                             XDSPDormekSchematic* schematicCopy,
                                                             XDSPDormek3rdPartyControlConfig* thirdPartyImage,
                                                             juce::Array<XPhysicalDevice*>& pushed, bool force,
                                                             juce::String& message)
{
    auto* processor = dynamic_cast<XBrivantaDSPPhysicalDevice*>(target);
    if (processor == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    if (netlistImage == nullptr || presetImage == nullptr || schematicCopy == nullptr || thirdPartyImage == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, C_noCompiledDataText, name);
        return false;
    }
    if (XDSPDeviceSchematics::XfirstSchematicChild(children) == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, C_noDesignText, name);
        return false;
    }
    pushed.add(target);
    auto* proxy = dynamic_cast<XBrivantaDSPDeviceProxy*>(processor->proxy);
    const auto command = (XProxyCommandType) (force ? C_forcedLoadCommand : C_loadCommand);
    if (proxy != nullptr && XPanelDevicePush::XhandOver(*processor, *proxy, [&] {
            return proxy->XprocessRemoteCommand(PROXY_MODE_ASYNCHRONOUS, command, juce::var(netlistImage),
                                                juce::var(schematicCopy), juce::var(presetImage),
                                                juce::var(thirdPartyImage), juce::var(name));
        }))
        return true;
    XPanelDevicePush::XappendFailure(message, C_loadFailedText, name);
    return false;
}

void XBrivantaDSPDevice::XcreateCompileImages(juce::uint64 deviceID, unsigned short projectID,
                                              const XProjectPresetContainer& presets,
                                              XDSPBrivantaNetlist::Ptr& netlist, XDSPBrivantaPreset::Ptr& preset,
                                              XDSPDormekSchematic::Ptr& schematic,
                                              juce::ReferenceCountedObjectPtr<XDSPBrivanta3rdPartyControlConfig>& thirdParty)
{
    netlist = new XDSPBrivantaNetlist();
    netlist->XinitializeNetlistHeader(deviceID, 1);
    preset = new XDSPBrivantaPreset();
    preset->XinitializePresetHeader(deviceID);
    schematic = new XDSPDormekSchematic();
    schematic->XsetDeviceID(deviceID, {}, projectID);
    thirdParty = new XDSPBrivanta3rdPartyControlConfig();
    thirdParty->XinitializeBuffer();
    thirdParty->deviceID = deviceID;

    for (unsigned short n = 0; n < C_presetCount; ++n)
    {
        const juce::String* presetName = presets.XgetPresetNameEntry(n);
        const auto* entry = presets.XgetProjectPreset(n);
        if (presetName != nullptr && presetName->isNotEmpty() && entry != nullptr)
            preset->XenablePreset(n, *presetName, entry->noMute);
    }
}

bool XBrivantaDSPDevice::XcompileDevice(XDeviceIDMap&, XControlIDMap&, XGenericKeyMap&, XDSPTypeMap&, bool& proceed,
                                        juce::String& deviceText, bool& online,
                                        DormekDSPNetlistModifiedType& modified, juce::String& detail,
                                        DormekResultStatus& status)
{
    auto* processor = dynamic_cast<XBrivantaDSPPhysicalDevice*>(mappedPhysicalDevice);
    if (mappedDeviceID == 0 || processor == nullptr)
    {
        proceed = false;
        status = 1;
        return true;
    }
    proceed = true;
    deviceText = XPanelDevicePush::XboundDeviceName(processor);

    XProjectContainer* project = XProjectContainer::XfindAbove(*this);
    auto* presets = project != nullptr ? project->XgetPresetList() : nullptr;
    if (presets == nullptr)
    {
        status = 2;
        return false;
    }

    XcreateCompileImages((juce::uint64) mappedDeviceID, XgetDeviceProjectPermID(), *presets, netlist, preset,
                         schematicImage, thirdPartyConfig);

    if (!XgenericCompileDSPDevice(this, children, name, processor, netlist.get(), preset.get(), schematicImage.get(),
                                  thirdPartyConfig.get(), status, detail))
    {
        xreleaseImages();
        return false;
    }
    bool reachable = false;
    XPanelDevicePush::XmarkOnline(processor, reachable);
    if (!reachable)
        return true;
    online = true;
    if (netlist->XgetHash() != processor->XgetPhysicalDeviceNetlistHash()
        || schematicImage->XgetHash() != processor->XgetPhysicalDeviceSchematicHash())
    {
        modified = 2;
        return true;
    }
    preset->XgenerateAllHash();
    modified = 1;
    for (unsigned short n = 0; n < C_presetCount; ++n)
        if (preset->XgetHash(n) != processor->XgetPhysicalDevicePresetHash(n))
        {
            modified = 2;
            break;
        }
    return true;
}

bool XBrivantaDSPDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& pushed, bool force, bool second,
                                                      juce::String& message)
{
    if (mappedDeviceID == 0 || mappedPhysicalDevice == nullptr)
    {
        xreleaseImages();
        XPanelDevicePush::XappendNotMapped(message, name);
        return false;
    }
    const bool handedOver = XgenericPushProjectToPhysicalDevice(name, children, mappedPhysicalDevice, netlist.get(),
                                                                preset.get(), schematicImage.get(),
                                                                thirdPartyConfig.get(), pushed, force, message);
    xreleaseImages();
    if (!handedOver)
        return false;
    juce::String ignored;
    XBrivantaDevice::XpushProjectToPhysicalDevice(pushed, false, second, ignored);
    return true;
}
