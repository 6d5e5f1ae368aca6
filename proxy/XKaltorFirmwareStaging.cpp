#include "proxy/XKaltorFirmwareStaging.h"

#include "ids/XKaltorDeviceID.h"
#include "proxy/XKaltorDeviceProxy.h"
#include "ids/XKaltorFirmware.h"
#include "ids/XKaltorRecoveryFirmware.h"
#include "net/XKaltorService.h"
#include "core/XLogger.h"
#include "core/XUtility.h"
#include "proxy/XDeviceUploadUnit.h"

bool XKaltorFirmwareStaging::XstageAndCompare(XDeviceID* device, std::vector<XImage>& images, const juce::String& prefix)
{
    // The staging is one unit of the device: another staging or design upload of it waits, so
    // that the images compared (and run by the caller, which holds the unit across its run
    // request) are the ones this staging sent, not one of them beside another staging's.
    const XDeviceUploadUnit staging(device);
    for (auto& image : images)
    {
        const auto size = (unsigned int) image.bytes->getSize();
        image.readBack.malloc(size);
        juce::String path = image.path;
        // The upload only reads the bytes; the service's interface takes a writable block.
        auto* bytes = static_cast<unsigned char*>(const_cast<void*>(image.bytes->getData()));
        if (!XKaltorService::XloadDeviceFile(device, path, bytes, size)
            || !XKaltorService::XreadDeviceFile(device, path, image.readBack.get(), size))
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "error loading device firmware!");
            return false;
        }
    }
    for (auto& image : images)
    {
        const auto* sent = static_cast<const unsigned char*>(image.bytes->getData());
        for (size_t i = 0; i < image.bytes->getSize(); ++i)
            if (sent[i] != image.readBack[i])
            {
                XLogger::Xlog(XLOG_ERROR, prefix + image.mismatchText + juce::String((juce::int64) i) + " value:"
                                              + juce::String((int) sent[i]) + " device value:"
                                              + juce::String((int) image.readBack[i]));
                return false;
            }
    }
    return true;
}

bool XKaltorFirmwareStaging::XcheckKaltorPackage(XDormekFirmware* firmware, unsigned short bootID,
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

bool XKaltorFirmwareStaging::XloadQVLNetworkFirmware(XKaltorDeviceProxy& proxy, XDormekFirmware* firmware,
                                                     unsigned short bootID, const XNetworkUpgrade& how)
{
    auto* package = dynamic_cast<XKaltorFirmware*>(firmware);
    auto address = proxy.XcopyDeviceID();
    auto* unit = dynamic_cast<XKaltorDeviceID*>(address.get());
    if (package == nullptr || unit == nullptr || bootID == 0)
    {
        XLogger::Xlog(XLOG_ERROR, how.prefix + "Invalid Device ID object");
        return false;
    }
    // Every integrity field the package carries, and its boot ID, before anything is staged.
    if (!XcheckKaltorPackage(package, bootID, how.prefix))
        return false;

    // The staging and its run request are one unit of the device (see XstageAndCompare).
    const XDeviceUploadUnit loading(address.get());
    proxy.XsetProgressTotal(0);
    if (package->XgetDataLength() == 0)
    {
        XLogger::Xlog(XLOG_ERROR, how.prefix + "Invalid CPU firmware buffer size!");
        return false;
    }
    std::vector<XImage> images;
    images.push_back({ "/root/tmp/Firmware.zip", &package->XgetData(), "CPU FW Validation error at positoin :", {} });
    int steps = 2;

    const juce::String unitMainBoard = unit->XextractMainBoardVersionFromVersionString();
    const juce::String& packageMainBoard = package->XgetMainBoardVersion();
    const bool mainBoard = how.mainBoardWhenDiffers
                               ? packageMainBoard != unitMainBoard
                               : packageMainBoard.isNotEmpty() && unitMainBoard.isNotEmpty() && packageMainBoard != unitMainBoard;
    if (mainBoard)
    {
        if (package->XgetMainBoardImage().getSize() == 0)
        {
            XLogger::Xlog(XLOG_ERROR, how.prefix + "Invalid main board firmware buffer size!");
            return false;
        }
        images.push_back({ "/root/tmp/board/mainboard.xfw", &package->XgetMainBoardImage(),
                           "Main board Validation error at positoin :", {} });
        steps += 2;
    }
    bool frontPanel = false;
    if (how.frontPanel)
    {
        const juce::String unitPanel = unit->XextractFrontPanelVersionFromVersionString();
        const juce::String& packagePanel = package->XgetFrontPanelVersion();
        if (packagePanel.isNotEmpty() && unitPanel.isNotEmpty() && packagePanel != unitPanel)
        {
            if (package->XgetFrontPanelImage().getSize() > 0)
            {
                images.push_back({ "/root/tmp/board/frontpanel.bin", &package->XgetFrontPanelImage(),
                                   "Front Panel FW Validation error at positoin :", {} });
                frontPanel = true;
                steps += 2;
            }
            else
                XLogger::Xlog(XLOG_ERROR, how.prefix + "Detected new version of FW but no FW file found! Skipping FP upgrade");
        }
    }
    proxy.XsetProgressTotal(steps);
    proxy.progressActive = true;

    if (!XstageAndCompare(address.get(), images, how.prefix))
    {
        proxy.progressActive = false;
        return false;
    }
    images.clear(); // the read-back buffers go before the unit restarts
    const auto type = frontPanel ? (mainBoard ? KALTOR_FW_UPGRADE_CPU_MAIN_BOARD_AND_FRONT_PANEL : KALTOR_FW_UPGRADE_CPU_AND_FRONT_PANEL)
                                 : (mainBoard ? KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD : KALTOR_FW_UPGRADE_CPU);
    if (!XKaltorService::XsendDeviceFirmwareUpgradeSetRequest(address.get(), type))
    {
        XLogger::Xlog(XLOG_ERROR, how.prefix + "error sending upgrade SETSTR command!");
        proxy.progressActive = false;
        return false;
    }
    return true;
}

bool XKaltorFirmwareStaging::XprepareUSBRecovery(XKaltorDeviceProxy& proxy, XDormekFirmware* firmware,
                                                 const juce::String& prefix, unsigned short bootID)
{
    auto* recovery = dynamic_cast<XKaltorRecoveryFirmware*>(firmware);
    if (recovery == nullptr || recovery->XgetSerialPortName().isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Null firmware data or null serial port passed in!");
        return false;
    }
    const int type = (int) recovery->XgetRecoveryType();
    if (bootID == 0)
    {
        if (type < 10 || type > 13)
        {
            XLogger::Xlog(XLOG_ERROR, prefix + "Invalid recovery type! Operation aborted");
            return false;
        }
        bootID = (unsigned short) (0x6117 + type);
    }
    // The flag is taken before the image is touched: a recovery already being prepared on this
    // proxy keeps its image.
    if (proxy.usbLoading.exchange(true))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Loading already in progress! Abort!");
        return false;
    }
    struct ReleaseFlag
    {
        std::atomic<bool>& flag;
        ~ReleaseFlag() { flag = false; }
    } release { proxy.usbLoading };

    if (!recovery->XreplaceBrynaFirmwareInfo(bootID))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Error replacing data to FW file!");
        return false;
    }
    auto setUpgrading = [&proxy](bool upgrading) {
        return proxy.XchangeDeviceID([upgrading](XDeviceID& record) {
            auto* kaltor = dynamic_cast<XKaltorDeviceID*>(&record);
            if (kaltor == nullptr)
                return false;
            kaltor->upgrading = upgrading;
            return true;
        });
    };
    if (!setUpgrading(true))
    {
        XLogger::Xlog(XLOG_ERROR, prefix + "Invalid Device ID object");
        return false;
    }
    proxy.XsendAction(XDeviceProxy::C_actionFirmware);
    setUpgrading(false);
    return true;
}
