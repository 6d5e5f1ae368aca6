// A Kaltor DSP device's push: the compiled netlist completed with the network port tables, the
// generic protocols and the Lua drivers of the controller design, then handed with the other three
// images to the processor's proxy as one queued download. Message thread; the download runs later
// on a pooled proxy thread, which holds its own references to the images.

#include "model/device/XKaltorDSPDevice.h"
#include "model/component/XSystemIO.h"
#include "model/container/XControlSchematicContainer.h"
#include "model/container/XProjectContainer.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XKaltorDSPDeviceProxy.h"

namespace
{
constexpr int C_cannotObtainCompiledDataText = 68;
constexpr int C_cannotLocateDesignText = 69;
constexpr int C_errorLoadingNetlistText = 67;
} // namespace

void XKaltorDSPDevice::xfillNetworkPortTables(const juce::Array<XIO*>& inputPoints, XKaltorNetlistSideBlocks& netlist)
{
    int logic = 0, control = 0;
    for (XIO* point : inputPoints)
    {
        unsigned long long deviceID = 0;
        int pin = 0;
        if (auto* logicPoint = dynamic_cast<XSystemNetworkLogicIO*>(point))
        {
            if (logic >= C_networkPortEntries)
                continue;
            logicPoint->XgetConnectedNetworkGPIOInfo(deviceID, pin);
            netlist.XsetNetworkLogicConfig(logic++, deviceID, pin);
        }
        else if (auto* controlPoint = dynamic_cast<XSystemNetworkControlIO*>(point))
        {
            if (control >= C_networkPortEntries)
                continue;
            controlPoint->XgetConnectedNetworkGPIOInfo(deviceID, pin);
            netlist.XsetNetworkControlConfig(control++, deviceID, pin);
        }
    }
    for (; logic < C_networkPortEntries; ++logic)
        netlist.XsetNetworkLogicConfig(logic, 0, 0);
    for (; control < C_networkPortEntries; ++control)
        netlist.XsetNetworkControlConfig(control, 0, 0);
}

void XKaltorDSPDevice::xaddControllerDesign(XControlSchematicContainer& controller, const juce::File& protocolFile,
                                            XKaltorNetlistSideBlocks& netlist, bool keepProtocolFile)
{
    juce::Array<DormekObjectID> protocols;
    controller.XdetermineGenericProtocol(protocols);
    netlist.genericProtocolSize = 0;
    netlist.genericProtocolBuffer.free();
    juce::MemoryBlock bytes;
    if (!protocols.isEmpty()
        && XPanelDevicePush::XbuildGenericProtocolLibrary(protocolFile, protocols, bytes, keepProtocolFile)
        && bytes.getSize() > 0)
        std::memcpy(netlist.XcreateGenericProtocolBuffer((unsigned int) bytes.getSize()), bytes.getData(),
                    bytes.getSize());

    juce::Array<unsigned int> drivers;
    controller.XgetListOfLocallyInstalledLuaDriverID(drivers);
    if (drivers.isEmpty())
        return;
    juce::StringArray texts;
    for (unsigned int id : drivers)
        texts.add(juce::String(id));
    netlist.luaDriverList = texts.joinIntoString(" ");
}

juce::String XKaltorDSPDevice::xcompleteNetlist(XKaltorNetlistSideBlocks* netlist, bool keepProtocolFile)
{
    if (netlist != nullptr)
        xfillNetworkPortTables(inputPoints, *netlist);
    // Only a file is removed: a folder of that name stays, and then no library is written.
    const juce::File protocolFile = XPanelDevicePush::XdeviceFile(mappedDeviceID,
                                                                  XPanelDevicePush::C_genericProtocolFileName);
    if (protocolFile.existsAsFile())
        protocolFile.deleteFile();
    XProjectContainer* project = xfindProject();
    XControlSchematicContainer* controller = project != nullptr ? project->XgetControllerDesign() : nullptr;
    if (controllerOption && netlist != nullptr && controller != nullptr)
        xaddControllerDesign(*controller, protocolFile, *netlist, keepProtocolFile);
    return project != nullptr ? project->backupName : juce::String();
}

bool XKaltorDSPDevice::XpushProjectToPhysicalDevice(juce::Array<XPhysicalDevice*>& devices, bool first, bool second,
                                                    juce::String& message)
{
    const juce::String deviceName = name;
    XPhysicalDevice* device = mappedPhysicalDevice;
    // The touch-panel configuration this push's compile read back goes with the push whatever
    // its outcome: a queued push carries its bytes.
    auto fail = [&]() {
        XreleaseCompiledImages();
        return false;
    };
    if (mappedDeviceID == 0 || device == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return fail();
    }

    const juce::String backupName = xcompleteNetlist(dynamic_cast<XDSPKaltorNetlist*>(compiledNetlist.get()), false);

    if (dynamic_cast<XKaltorDSPPhysicalDevice*>(device) == nullptr)
    {
        XPanelDevicePush::XappendNotMapped(message, deviceName);
        return fail();
    }
    if (compiledNetlist == nullptr || compiledPreset == nullptr || compiledSchematic == nullptr
        || compiled3rdPartyControlConfig == nullptr)
    {
        XPanelDevicePush::XappendFailure(message, C_cannotObtainCompiledDataText, deviceName);
        return fail();
    }
    if (XgetSchematics().isEmpty())
    {
        XPanelDevicePush::XappendFailure(message, C_cannotLocateDesignText, deviceName);
        return fail();
    }

    devices.add(device);
    auto* proxy = dynamic_cast<XKaltorDSPDeviceProxy*>(device->proxy);
    // The upload may wait for another one of the processor, and the next compile writes the file
    // anew: the push takes the panels' configuration with it when it is queued.
    juce::var panelConfig(false);
    if (!associatedControlDeviceList.isEmpty())
        panelConfig = juce::var(compiledPanelConfig);
    const bool queued = proxy != nullptr && XPanelDevicePush::XhandOver(*device, *proxy, [&] {
                            return proxy->XprocessRemoteCommand(
                                PROXY_MODE_ASYNCHRONOUS, first ? PROXY_CMD_SEND_DESIGN_FULL : PROXY_CMD_SEND_DESIGN,
                                juce::var(compiledNetlist.get()), juce::var(compiledSchematic.get()),
                                juce::var(compiledPreset.get()), juce::var(compiled3rdPartyControlConfig.get()),
                                panelConfig, deviceName, backupName);
                        });
    if (!queued)
    {
        XPanelDevicePush::XappendFailure(message, C_errorLoadingNetlistText, deviceName);
        return fail();
    }
    XreleaseCompiledImages();
    XKaltorBaseDevice::XpushProjectToPhysicalDevice(devices, false, second, message);
    return true;
}
