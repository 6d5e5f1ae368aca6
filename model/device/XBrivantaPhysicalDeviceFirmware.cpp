// Firmware upgrade and recovery of the family devices: which firmware class reads the file, which
// checks apply, and when the image goes to the family proxy. Message thread; the file is read
// here, the transfer runs on a proxy thread that holds its own reference to the image.
#include "model/device/XBrivantaPhysicalDevice.h"

#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "proxy/XBrivantaDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "proxy/XKaltorQVLIODeviceProxy.h"
#include "proxy/XPanelDeviceProxy.h"
#include "proxy/XQVLBrynaDeviceProxy.h"

namespace
{
// Message-table entries of the firmware operations.
constexpr int C_offlineEntry = 210;
constexpr int C_bootIDMismatchEntry = 301;
constexpr int C_loadFailedEntry = 214;
constexpr int C_notSupportedEntry = 327;
constexpr int C_cpuTooOldEntry = 441;
constexpr int C_upgradeFirmwareFirstEntry = 442;
constexpr int C_upgradeMainBoardFirstEntry = 443;
/** The boot ID a Brivanta USB recovery image of type 1 is made for. */
constexpr unsigned short C_brivantaRecoveryBootID = 0x4040;

const juce::String& textOf(int entry) { return XLiteral::XgetText(entry); }

/** The proxy as a P when it is online; null otherwise, and for an offline P error names that. */
template <class P>
P* xonlineFamily(XDeviceProxy* proxy, juce::String& error)
{
    auto* family = dynamic_cast<P*>(proxy);
    if (family == nullptr || family->XisProxyOnline())
        return family;
    error = textOf(C_offlineEntry);
    return nullptr;
}
} // namespace

// ------------------------------------------------------------------------------------------ shared steps

bool XBrivantaPhysicalDevice::xfailFirmware()
{
    firmware = nullptr;
    return false;
}

bool XBrivantaPhysicalDevice::xsendFirmware(bool usb, juce::String& error)
{
    auto* family = xfamilyProxy();
    if (family == nullptr || firmware == nullptr)
        return xfailFirmware();
    const bool taken = usb ? family->XloadUSBFirmwareFile(firmware.get(), error)
                           : family->XloadFirmwareFile(firmware.get(), error);
    return taken || xfailFirmware();
}

std::unique_ptr<XKaltorDeviceID> XBrivantaPhysicalDevice::xkaltorRecord() const
{
    if (proxy == nullptr)
        return nullptr;
    auto record = proxy->XcopyDeviceID();
    if (dynamic_cast<XKaltorDeviceID*>(record.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<XKaltorDeviceID>(static_cast<XKaltorDeviceID*>(record.release()));
}

bool XBrivantaPhysicalDevice::xrefuseUpgradeType(const char* kind, int value, juce::String& error)
{
    // Such a type would send an image that holds nothing: refused before anything is queued.
    error = textOf(C_notSupportedEntry) + " (" + kind + " " + juce::String(value) + ")";
    return xfailFirmware();
}

// ------------------------------------------------------------------------------------------ Brivanta

bool XBrivantaPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType,
                                                            const juce::File& file, juce::String& error)
{
    auto* family = xonlineFamily<XBrivantaDeviceProxy>(proxy, error);
    if (family == nullptr)
        return false;
    firmware = new XDormekFirmware();
    juce::File path(file);
    if (!firmware->XloadFirmwareFile(type, path, error))
        return xfailFirmware();
    if (type == DORMEK_FIRMWARE_BRIVANTA)
    {
        const auto bootID = XgetDeviceBootID();
        if (bootID == 0 || !firmware->XvalidateFirmwareData(bootID, 0, error))
            return xfailFirmware();
    }
    return xsendFirmware(false, error);
}

bool XBrivantaPhysicalDevice::XperformDeviceNetworkRecovery(DormekFirmwareType, const juce::File&, juce::String& error)
{
    error = textOf(C_notSupportedEntry);
    return false;
}

bool XBrivantaPhysicalDevice::XperformDeviceUSBFirmwareRecovery(DormekKaltorRecoveryType recovery,
                                                                const juce::String& portName, const juce::File& file,
                                                                juce::String& error)
{
    if ((int) recovery < 0 || (int) recovery >= 2 || xfamilyProxy() == nullptr)
        return false;
    firmware = new XDormekFirmware();
    const auto bootID = XgetDeviceBootID();
    juce::File path(file);
    if (bootID == 0 || !firmware->XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA, path, error))
        return xfailFirmware();
    firmware->XsetSerialPortName(portName);
    if ((int) recovery == 1)
    {
        if (!firmware->XvalidateFirmwareData(C_brivantaRecoveryBootID, 0, error))
            return xfailFirmware();
        firmware->XreplaceFirmwareBootID(bootID);
    }
    else if (!firmware->XvalidateFirmwareData(bootID, 0, error))
    {
        return xfailFirmware();
    }
    return xsendFirmware(true, error);
}

// ------------------------------------------------------------------------------------------ Kaltor

bool XKaltorPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType,
                                                          const juce::File& file, juce::String& error)
{
    if (xonlineFamily<XKaltorDeviceProxy>(proxy, error) == nullptr)
        return false;
    firmware = new XKaltorFirmware();
    juce::File path(file);
    if (!firmware->XloadFirmwareFile(type, path, error))
        return xfailFirmware();
    if (type == DORMEK_FIRMWARE_KALTOR)
    {
        const auto bootID = XgetDeviceBootID();
        if (bootID == 0 || !firmware->XvalidateFirmwareData(bootID, 0, error))
            return xfailFirmware();
    }
    return xsendFirmware(false, error);
}

bool XKaltorPhysicalDevice::XperformDeviceNetworkRecovery(DormekFirmwareType type, const juce::File& file,
                                                          juce::String& error)
{
    if (xonlineFamily<XKaltorDeviceProxy>(proxy, error) == nullptr)
        return false;
    const auto bootID = XgetDeviceBootID();
    if ((type != DORMEK_FIRMWARE_KALTOR && type != DORMEK_FIRMWARE_RUDOR) || bootID == 0
        || XKaltorRecoveryFirmware::XValidategetFWFileBootID(file) != bootID)
    {
        error = textOf(C_bootIDMismatchEntry);
        return false;
    }
    XKaltorRecoveryFirmware::Ptr recovery(new XKaltorRecoveryFirmware(KALTOR_RECOVERY_NETWORK));
    firmware = recovery.get();
    const bool prepared = recovery->XloadDataFromFirmwareFile(type, file)
                          && (type == DORMEK_FIRMWARE_RUDOR ? recovery->XprepareRezidNetworkRecoveryBuffer()
                                                            : recovery->XprepareKaltorNetworkRecoveryBuffer());
    if (!prepared)
    {
        error = textOf(C_loadFailedEntry);
        return xfailFirmware();
    }
    return xsendFirmware(false, error);
}

bool XKaltorPhysicalDevice::XperformDeviceUSBFirmwareRecovery(DormekKaltorRecoveryType recovery,
                                                              const juce::String& portName, const juce::File& file,
                                                              juce::String& error)
{
    if (dynamic_cast<XKaltorDeviceProxy*>(proxy) == nullptr)
        return false;
    XKaltorRecoveryFirmware::Ptr image(new XKaltorRecoveryFirmware(recovery));
    firmware = image.get();
    const auto bootID = XgetDeviceBootID();
    if (bootID == 0 || !image->XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file))
    {
        error = textOf(C_loadFailedEntry);
        return xfailFirmware();
    }
    const int type = (int) recovery;
    const bool anyBootID = type == 4 || type == 5 || (type >= 9 && type <= 13);
    if (!anyBootID && image->XgetFileBootID() != bootID)
    {
        const unsigned short carried = image->XgetFileBootID();
        error = textOf(XDormekFirmware::C_invalidTypeEntry) + juce::String::toHexString((int) bootID) + "->"
                + juce::String::formatted("%2x%2x", (unsigned int) (carried >> 8), (unsigned int) (carried & 0xFF));
        return xfailFirmware();
    }
    image->XsetSerialPortName(portName);
    return xsendFirmware(true, error);
}

// ------------------------------------------------------------------------------------------ touch panel

bool XPokanaPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType,
                                                          const juce::File& file, juce::String& error)
{
    if (xonlineFamily<XPokanaDeviceProxy>(proxy, error) == nullptr)
        return false;
    firmware = new XDormekFirmware();
    juce::File path(file);
    if (type != DORMEK_FIRMWARE_POKANA || !firmware->XloadFirmwareFile(DORMEK_FIRMWARE_POKANA, path, error))
        return xfailFirmware();
    return xsendFirmware(false, error);
}

// ------------------------------------------------------------------------------------------ Kaltor DSP

bool XKaltorDSPPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                                             const juce::File& file, juce::String& error)
{
    if (type != DORMEK_FIRMWARE_KALTOR || dynamic_cast<XKaltorDSPDeviceProxy*>(proxy) == nullptr)
        return false;
    const auto bootID = XgetDeviceBootID();
    const auto record = xkaltorRecord();
    if (bootID == 0 || record == nullptr)
        return false;
    if (xonlineFamily<XKaltorDSPDeviceProxy>(proxy, error) == nullptr)
        return false;

    XKaltorFirmware::Ptr image(new XKaltorFirmware());
    firmware = image.get();
    juce::File path(file);
    bool loaded = false;
    switch ((int) upgrade)
    {
        case KALTOR_FW_UPGRADE_MAIN_BOARD:
        case KALTOR_FW_UPGRADE_FRONT_PANEL:
        {
            const bool cpu = XUtility::XcheckDeviceVersion(XKaltorFirmware::C_cpuNewUpgradeVersion, record->XgetDeviceVersion());
            const bool mainBoard = XKaltorFirmware::XsupportNetworkMainBoardUpgrade(
                bootID, record->XextractMainBoardVersionFromVersionString());
            if (!cpu || !mainBoard)
            {
                error = textOf(C_cpuTooOldEntry);
                if (!cpu)
                    error += textOf(C_upgradeFirmwareFirstEntry);
                if (!mainBoard)
                    error += textOf(C_upgradeMainBoardFirstEntry);
                return xfailFirmware();
            }
            loaded = image->XloadXFWFirmwareFile(upgrade, path, error);
            break;
        }
        case KALTOR_FW_UPGRADE_CPU:
            loaded = image->XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, path, error)
                     && image->XvalidateFirmwareData(bootID, 0, error);
            break;
        case KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD:
            loaded = (image->XisFirmwareIncludeCPUAndMain(bootID, path, error)
                          ? image->XloadFirmwareIncludeCPUAndMain(bootID, DORMEK_FIRMWARE_KALTOR,
                                                                  KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, path)
                          : image->XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, path, error))
                     && image->XvalidateFirmwareData(bootID, 0, error);
            break;
        case KALTOR_FW_UPGRADE_ALL_IO_CARDS:
            loaded = image->XloadDataFromPlainZipFirmwareFile(DORMEK_FIRMWARE_KALTOR, path,
                                                              KALTOR_FW_UPGRADE_ALL_IO_CARDS, error);
            break;
        default:
            return xrefuseUpgradeType("upgrade type", (int) upgrade, error);
    }
    return loaded ? xsendFirmware(false, error) : xfailFirmware();
}

// ------------------------------------------------------------------------------------------ QVL units

template <class P>
bool XKaltorPhysicalDevice::xupgradeQVL(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                        const juce::File& file, juce::String& error)
{
    const auto bootID = XgetDeviceBootID();
    if (dynamic_cast<P*>(proxy) == nullptr || bootID == 0 || xkaltorRecord() == nullptr)
        return false;
    if (xonlineFamily<P>(proxy, error) == nullptr)
        return false;
    XKaltorFirmware::Ptr image(new XKaltorFirmware());
    firmware = image.get();
    if (type != DORMEK_FIRMWARE_KALTOR)
        return xrefuseUpgradeType("firmware type", (int) type, error);
    juce::File path(file);
    if (!image->XisFirmwareIncludeCPUAndMain(bootID, path, error))
        return false; // the empty image stays held
    const bool loaded = image->XloadFirmwareIncludeCPUAndMain(bootID, DORMEK_FIRMWARE_KALTOR, upgrade, path)
                        && image->XvalidateFirmwareData(bootID, 0, error);
    return loaded ? xsendFirmware(false, error) : xfailFirmware();
}

bool XKaltorQVLIOPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                                               const juce::File& file, juce::String& error)
{
    return xupgradeQVL<XKaltorQVLIODeviceProxy>(type, upgrade, file, error);
}

bool XQVLBrynaPhysicalDevice::XperformDeviceFirmwareUpgrade(DormekFirmwareType type, DormekKaltorFWUpgradeType upgrade,
                                                            const juce::File& file, juce::String& error)
{
    return xupgradeQVL<XQVLBrynaDeviceProxy>(type, upgrade, file, error);
}
