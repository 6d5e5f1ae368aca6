// The Kaltor DSP device proxy's firmware loading: the images of a Kaltor firmware package staged
// as files on the device, each read back and compared byte for byte, then the upgrade announced.
// Runs on the pooled proxy thread of command 23.
#include "proxy/XKaltorDSPDeviceProxy.h"

#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorFirmwareStaging.h"
#include "ids/XKaltorFirmware.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "proxy/XDeviceUploadUnit.h"

namespace
{
const juce::String C_cpuPath { "/root/tmp/Firmware.zip" };
const juce::String C_mainBoardPath { "/root/tmp/board/mainboard.xfw" };
const juce::String C_ioPanelPath { "/root/tmp/board/io-fp.xfw" };
const juce::String C_allIOPath { "/root/tmp/board/io.zip" };
} // namespace

bool XKaltorDSPDeviceProxy::xloadDeviceFirmware(XDormekFirmware* firmware)
{
    auto* package = dynamic_cast<XKaltorFirmware*>(firmware);
    if (package == nullptr || package->XgetFirmwareType() != DORMEK_FIRMWARE_KALTOR)
        return XKaltorDeviceProxy::xloadDeviceFirmware(firmware);

    const juce::String prefix = "XKaltorDSPDeviceProxy::xloadDeviceFirmware: ";
    auto address = xdeviceAddress();
    const unsigned short bootID = xdefinitionBootID();
    if (address == nullptr || bootID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Invalid Device ID object");
        return false;
    }
    if (!XKaltorFirmwareStaging::XcheckKaltorPackage(package, bootID, prefix))
        return false;
    // The staging and its announcement are one unit of the device (see XstageAndCompare).
    const XDeviceUploadUnit loading(address.get());

    juce::String deviceVersion, deviceMainBoard;
    xchangeKaltorRecord([&](XKaltorDeviceID& record) {
        deviceVersion = record.XgetDeviceVersion();
        deviceMainBoard = record.XextractMainBoardVersionFromVersionString();
        return false;
    });
    const bool newProcedure = XUtility::XcheckDeviceVersion(XKaltorFirmware::C_cpuNewUpgradeVersion, deviceVersion);
    const bool mainBoardCapable = XKaltorFirmware::XsupportNetworkMainBoardUpgrade(bootID, deviceMainBoard);
    const int upgrade = (int) package->XgetUpgradeType();

    XsetProgressTotal(0);
    std::vector<XKaltorFirmwareStaging::XImage> images;
    int steps = 0;
    if (upgrade == KALTOR_FW_UPGRADE_CPU || upgrade == KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD)
    {
        if (package->XgetDataLength() == 0)
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "Invalid CPU firmware buffer size!");
            return false;
        }
        images.push_back({ C_cpuPath, &package->XgetData(), "CPU FW Validation error at positoin :", {} });
        steps = 2;
    }
    bool mainBoardStaged = false;
    if (mainBoardCapable && (upgrade == KALTOR_FW_UPGRADE_MAIN_BOARD || upgrade == KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD))
    {
        if (deviceMainBoard != package->XgetMainBoardVersion())
        {
            // A main-board package on its own is an ".xfw" file; a combined one carries the image.
            const auto& image = package->XgetMainBoardImage().getSize() > 0 ? package->XgetMainBoardImage()
                                                                            : package->XgetXFWImage();
            if (image.getSize() == 0)
            {
                XLogger::Xlog(XLOG_ERROR, prefix + "Invalid main board firmware buffer size!");
                return false;
            }
            images.push_back({ C_mainBoardPath, &image, "Main board Validation error at positoin :", {} });
            mainBoardStaged = true;
            steps += 2;
        }
    }
    else if (upgrade == KALTOR_FW_UPGRADE_ALL_IO_CARDS)
    {
        if (package->XgetDataLength() == 0)
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "Invalid All IO card firmware buffer size!");
            return false;
        }
        images.push_back({ C_allIOPath, &package->XgetData(), "CPU FW Validation error at positoin :", {} });
    }
    else if (upgrade == KALTOR_FW_UPGRADE_FRONT_PANEL)
    {
        const auto& image = package->XgetXFWImage().getSize() > 0 ? package->XgetXFWImage()
                                                                  : package->XgetFrontPanelImage();
        if (image.getSize() == 0)
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "Invalid Front Panel or IO card firmware buffer size!");
            return false;
        }
        images.push_back({ C_ioPanelPath, &image, "CPU FW Validation error at positoin :", {} });
    }
    XsetProgressTotal(steps);
    progressActive = true;

    if (!XKaltorFirmwareStaging::XstageAndCompare(address.get(), images, prefix))
    {
        progressActive = false;
        return false;
    }

    if (newProcedure)
    {
        int announced = upgrade;
        if (upgrade == KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD && !mainBoardStaged)
            announced = KALTOR_FW_UPGRADE_CPU;
        if (!XKaltorService::XsendDeviceFirmwareUpgradeSetRequest(address.get(), (DormekKaltorFWUpgradeType) announced))
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "error sending upgrade SETSTR command!");
            progressActive = false;
            return false;
        }
    }
    else if ((upgrade == KALTOR_FW_UPGRADE_CPU || upgrade == KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD)
             && !XKaltorService::XsendDeviceFirmwareUpgradeRunRequest(address.get()))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "error sending upgrade Upgrade Run command!");
        progressActive = false;
        return false;
    }
    return true;
}
