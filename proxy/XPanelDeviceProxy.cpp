#include "proxy/XPanelDeviceProxy.h"

#include "ids/XBrivantaPanelConfig.h"
#include "ids/XKaltorDeviceID.h"
#include "net/XKaltorDeviceTransferLock.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "core/XUtility.h"
#include "proxy/XDeviceUploadUnit.h"

#include <memory>

const juce::String XPlavoDeviceProxy::C_firmwareStagingPath { "/root/tmp/Firmware.zip" };
const juce::String XPokanaDeviceProxy::C_firmwareStagingPath { "/./Firmware.zip" };

// A Pokana panel resolves the leading "/./" against its application folder.
const XKaltorDeviceProxy::XPanelDesignFiles XPlavoDeviceProxy::C_designFiles {
    "XPlavoDeviceProxy", "/./ControlPanelConfig.xml", "/root/data/CustomGenericProtocolConf.xml",
    "/root/data/LuaDriverCache/"
};
const XKaltorDeviceProxy::XPanelDesignFiles XPokanaDeviceProxy::C_designFiles {
    "XPokanaDeviceProxy", "/./ControlPanelConfig.xml", "/./ConfigXML/CustomGenericProtocolConf.xml", "/./LuaDriverCache/"
};

XPlavoDeviceProxy::XPlavoDeviceProxy(XDeviceID* id) : XKaltorDeviceProxy(id)
{
    firmwareStagingPath = C_firmwareStagingPath;
}

XPokanaDeviceProxy::XPokanaDeviceProxy(XDeviceID* id) : XKaltorDeviceProxy(id)
{
    firmwareStagingPath = C_firmwareStagingPath;
}

bool XPlavoDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    bool result = false;
    return xperformPanelOnlineCommand(command, result) ? result : XKaltorDeviceProxy::XperformRemoteCommand(command);
}

bool XPokanaDeviceProxy::XperformRemoteCommand(XProxyCommandType command)
{
    bool result = false;
    return xperformPanelOnlineCommand(command, result) ? result : XKaltorDeviceProxy::XperformRemoteCommand(command);
}

bool XPlavoDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                              const juce::var& a3)
{
    if (command == PROXY_CMD_UPLOAD_CONTROL_DESIGN)
        return xloadDevicePanelConfig(C_designFiles, a1, a2.toString(), a3.toString());
    return XKaltorDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
}

bool XPokanaDeviceProxy::XperformRemoteCommand(XProxyCommandType command, const juce::var& a1, const juce::var& a2,
                                               const juce::var& a3)
{
    if (command == PROXY_CMD_UPLOAD_CONTROL_DESIGN)
        return xloadDevicePanelConfig(C_designFiles, a1, a2.toString(), a3.toString());
    return XKaltorDeviceProxy::XperformRemoteCommand(command, a1, a2, a3);
}

// ------------------------------------------------------------------------------ shared by both panels

bool XKaltorDeviceProxy::xperformPanelOnlineCommand(XProxyCommandType command, bool& result)
{
    if (command == PROXY_CMD_DEVICE_ONLINE)
        XsetDeviceDataStatus(1);
    else if (command != PROXY_CMD_DEVICE_OFFLINE)
        return false;
    result = true;
    return true;
}

namespace
{
/** The driver definition ID of a token: its leading decimal number, 0 when it has none. */
unsigned int driverIDOf(const juce::String& token)
{
    const juce::String digits = token.initialSectionContainingOnly("0123456789");
    const juce::int64 value = XUtility::XreadInt64(digits.substring(0, 10));
    return value > 0xFFFFFFFFLL ? 0u : (unsigned int) value;
}
} // namespace

bool XKaltorDeviceProxy::xloadDevicePanelConfig(const XPanelDesignFiles& files, const juce::var& config,
                                                const juce::String& luaDrivers, const juce::String& deviceName)
{
    auto* panel = dynamic_cast<XBrivantaPanelConfig*>(config.getObject());
    if (panel == nullptr)
        return false;
    const juce::String prefix = juce::String(files.className) + "::xloadDevicePanelConfig: ";
    auto fail = [&](const juce::String& line) {
        XLogger::Xlog(XLOG_ERROR, line);
        XsetDeviceDataStatus(2);
        return false;
    };

    auto address = xkaltorAddress();
    if (address == nullptr)
        return fail(prefix + "Invalid Device ID object");
    // The design is one unit on the device: another upload of a design or firmware load (from
    // another proxy of the same device too) waits until this one has run or failed, those queued
    // in the order queued (a queued command holds the unit already; this takes it again), and any
    // other file transfer to the device waits for the transfer lock, so that no panel file stands
    // beside another design's protocol file and the local cache is written by one upload at a
    // time. The data status is set under both (its action goes out asynchronously), so that the
    // status left is that of the design sent last.
    const XDeviceUploadUnit designing(address.get());
    const XKaltorDeviceTransferLock transferring(address.get());
    juce::String name = files.panelConfig;
    if (!XKaltorService::XloadDeviceFile(address.get(), name, panel->panelBuffer.get(), panel->panelSize))
        return fail(prefix + "error updating device Panel Config!");

    name = files.genericProtocol;
    if (panel->genericProtocolSize > 0)
    {
        if (!XKaltorService::XloadDeviceFile(address.get(), name, panel->genericProtocolBuffer.get(),
                                             panel->genericProtocolSize))
            return fail(prefix + "error updating device generic protocol definition!");
    }
    else if (!XKaltorService::XdeleteDeviceFile(address.get(), name))
    {
        // Sent for every design without a custom protocol, whether or not the device holds one.
        return fail(prefix + "error deleting device generic protocol definition!");
    }

    if (luaDrivers.isNotEmpty())
    {
        // Every separator ends a token: leading, trailing and doubled ones give empty tokens (driver 0).
        juce::StringArray tokens;
        tokens.addTokens(luaDrivers, " \n\r\t", "");
        for (auto& token : tokens)
        {
            const unsigned int id = driverIDOf(token);
            unsigned char* bytes = nullptr;
            unsigned int size = 0;
            if (!XUtility::XloadDataFromFile(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(id), bytes, size))
                continue; // no local cache file: nothing to send
            std::unique_ptr<unsigned char[]> owned(bytes);
            juce::String driverName = files.luaDriverFolder + XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileName(id);
            if (!XKaltorService::XloadDeviceFile(address.get(), driverName, owned.get(), size))
                XLogger::Xlog(XLOG_ERROR, prefix + "error updating Lua device driver definition!");
        }
    }

    if (!panel->XwriteToCacheFile())
        return fail(juce::String(files.className) + "->xloadDevicePanelConfig: error writing Schematic to cache file!");
    if (!XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_SET_STR, "/Dev/Name", deviceName))
        return fail(prefix + "error setting device name!");
    if (!XKaltorService::XsendTCPStringCommand(address.get(), DORMEK_KALTOR_CMD_RUN, "/Dev/NetlistRun", "1"))
        return fail(prefix + "error sending netwlist run command to device!");
    XsetDeviceDataStatus(1);
    return true;
}
