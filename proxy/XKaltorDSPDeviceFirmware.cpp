// The Kaltor DSP device proxy's firmware loading: the images of a Kaltor firmware package staged
// as files on the device, each read back and compared byte for byte, then the upgrade announced.
// Runs on the pooled proxy thread of command 23.
#include "XKaltorDSPDeviceProxy.h"

#include "XKaltorDeviceID.h"
#include "XKaltorFirmware.h"
#include "XKaltorService.h"
#include "XLogger.h"
#include "XUtility.h"

namespace
{
const juce::String C_cpuPath { "/root/tmp/Firmware.zip" };
const juce::String C_mainBoardPath { "/root/tmp/board/mainboard.xfw" };
const juce::String C_ioPanelPath { "/root/tmp/board/io-fp.xfw" };
const juce::String C_allIOPath { "/root/tmp/board/io.zip" };

/** An image to stage: where it goes, its bytes, the text of a mismatch, the bytes read back. */
struct StagedImage
{
    juce::String path;
    const juce::MemoryBlock* image;
    const char* mismatchText;
    juce::HeapBlock<unsigned char> readBack;
};

/** Uploads and reads back every image in order; then compares them in order. Logs as the caller
    names it; false at the first failure. */
bool stageAndCompare(XDeviceID* device, std::vector<StagedImage>& images, const juce::String& prefix)
{
    for (auto& staged : images)
    {
        const auto size = (unsigned int) staged.image->getSize();
        staged.readBack.malloc(size);
        juce::String path = staged.path;
        if (!XKaltorService::XloadDeviceFile(device, path, static_cast<unsigned char*>(const_cast<void*>(staged.image->getData())), size)
            || !XKaltorService::XreadDeviceFile(device, path, staged.readBack.get(), size))
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "error loading device firmware!");
            return false;
        }
    }
    for (auto& staged : images)
    {
        const auto* sent = static_cast<const unsigned char*>(staged.image->getData());
        for (size_t i = 0; i < staged.image->getSize(); ++i)
            if (sent[i] != staged.readBack[i])
            {
                XLogger::Xlog(XLOG_ERROR, prefix + staged.mismatchText + juce::String((juce::int64) i) + " value:"
                                              + juce::String((int) sent[i]) + " device value:"
                                              + juce::String((int) staged.readBack[i]));
                return false;
            }
    }
    return true;
}
} // namespace

bool XKaltorDSPDeviceProxy::xcheckKaltorPackage(XDormekFirmware* firmware, unsigned short bootID,
                                                const juce::String& prefix)
{
    auto* package = dynamic_cast<XKaltorFirmware*>(firmware);
    if (package == nullptr)
        return false;
    juce::String error;
    // A CPU image carries a CRC-32, its length and its boot ID (the headerless images of the
    // 0x7100 series carry none of these); a plain zip of I/O images carries its entries' CRC-32.
    const auto upgrade = package->XgetUpgradeType();
    if (upgrade == KALTOR_FW_UPGRADE_CPU || upgrade == KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD
        || upgrade == KALTOR_FW_UPGRADE_CPU_AND_FRONT_PANEL || upgrade == KALTOR_FW_UPGRADE_CPU_MAIN_BOARD_AND_FRONT_PANEL)
    {
        const auto& image = package->XgetUnpackedImage();
        const bool headerless = package->XgetImageBootID() >= 0x7100 && package->XgetImageBootID() <= 0x7105;
        if (!headerless
            && XKaltorFirmware::XcheckKaltorImage(static_cast<const unsigned char*>(image.getData()), image.getSize())
                   != XKaltorFirmware::XImageCheck::ok)
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "firmware image fails its CRC or length check");
            return false;
        }
        if (!package->XvalidateFirmwareData(bootID, 0, error))
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "firmware does not fit the device: " + error);
            return false;
        }
    }
    else if (upgrade == KALTOR_FW_UPGRADE_ALL_IO_CARDS
             && !XUtility::XverifyZipData(package->XgetDataBytes(), package->XgetDataLength()))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "firmware archive fails its CRC check");
        return false;
    }
    return true;
}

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
    if (!xcheckKaltorPackage(package, bootID, prefix))
        return false;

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
    std::vector<StagedImage> images;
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

    if (!stageAndCompare(address.get(), images, prefix))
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
