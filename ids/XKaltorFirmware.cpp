#include "ids/XKaltorFirmware.h"
#include "core/XLiteral.h"
#include "core/XUtility.h"

namespace
{
/** The boot IDs of device models that run the same images share a group; 0 is no group. */
int xbootIDGroup(unsigned short bootID)
{
    if (bootID == 0x5020 || bootID == 0x5021)
        return 1;
    if (bootID == 0x3022 || bootID == 0x6024)
        return 2;
    if (bootID >= 0x6120 && bootID <= 0x6124)
        return 3;
    return 0;
}

/** The Vadrel models' CPU images carry no Kaltor image header. */
bool xisVadrelBootID(unsigned short bootID)
{
    return bootID >= 0x7100 && bootID <= 0x7105;
}

/** The version in an entry name: after the prefix, up to the last occurrence of the ending (the
    whole rest when the ending does not occur). */
juce::String xversionFromEntryName(const juce::String& name, const juce::String& prefix, const juce::String& ending)
{
    return name.fromFirstOccurrenceOf(prefix, false, false).upToLastOccurrenceOf(ending, false, false);
}
} // namespace

XKaltorFirmware::XKaltorFirmware()
{
    firmwareType = DORMEK_FIRMWARE_KALTOR;
}

//==================================================================================================
// The Kaltor image header

XKaltorFirmware::XImageCheck XKaltorFirmware::XcheckKaltorImage(const unsigned char* image, size_t length)
{
    if (image == nullptr || length < C_imageHeaderLength + 2)
        return XImageCheck::tooShort;
    if (!xisStoredCRCRight(image, length))
        return XImageCheck::badCRC;
    if ((uint64_t) length != (uint64_t) xreadBigEndian32(image + 4) + C_imageHeaderLength)
        return XImageCheck::badLength;
    return XImageCheck::ok;
}

//==================================================================================================
// CPU packages

bool XKaltorFirmware::XloadFirmwareFile(DormekFirmwareType type, juce::File& file, juce::String& error)
{
    juce::MemoryBlock package;
    if (!xreadFirmwareFile(file, package, error))
        return false;
    return XloadFirmwareData(type, package.getData(), package.getSize(), error);
}

bool XKaltorFirmware::XloadFirmwareData(DormekFirmwareType type, const void* bytes, size_t length, juce::String& error)
{
    if (bytes == nullptr || length == 0 || length > 0xFFFFFFFFu)
        return false;

    // Only the first entry is examined; the archive as a whole is what the device receives.
    unpackedImage.reset();
    if (!XUtility::XunzipMemoryToMemory(bytes, length, unpackedImage))
        return false;

    switch (XcheckKaltorImage(static_cast<const unsigned char*>(unpackedImage.getData()), unpackedImage.getSize()))
    {
        case XImageCheck::tooShort:
            return false;
        case XImageCheck::badCRC:
            error = C_invalidCRCText;
            return false;
        case XImageCheck::badLength:
            error = C_invalidKaltorText;
            return false;
        case XImageCheck::ok:
            break;
    }

    imageBootID[0] = static_cast<const unsigned char*>(unpackedImage.getData())[8];
    imageBootID[1] = static_cast<const unsigned char*>(unpackedImage.getData())[9];
    xsetData(bytes, length);
    firmwareType = type;
    return true;
}

bool XKaltorFirmware::XvalidateFirmwareData(unsigned short bootID, unsigned char kindCode, juce::String& error)
{
    juce::ignoreUnused(kindCode);
    const unsigned short image = XgetImageBootID();
    const int group = xbootIDGroup(bootID);
    if (image == bootID || (group != 0 && group == xbootIDGroup(image)))
        return true;

    // The high byte padded with a blank ("%2x"), the low byte with a zero, so that the text always
    // reads as the image's boot ID (0x7101 as "7101", 0x0810 as " 810").
    error = XLiteral::XgetText(C_invalidTypeEntry) + juce::String::toHexString((int) imageBootID[0]).paddedLeft(' ', 2)
          + juce::String::toHexString((int) imageBootID[1]).paddedLeft('0', 2) + "->"
          + juce::String::toHexString((int) bootID);
    return false;
}

//==================================================================================================
// ".xfw" files and plain zip archives

bool XKaltorFirmware::XloadXFWFirmwareFile(DormekKaltorFWUpgradeType upgrade, juce::File& file, juce::String& error)
{
    juce::ignoreUnused(error);
    if (!xisFileFound(file))
        return false;
    upgradeType = upgrade;
    juce::MemoryBlock image;
    if (xreadWholeFile(file, image) != XFileRead::ok)
        return false;
    xfwImage = std::move(image);
    return true;
}

bool XKaltorFirmware::XloadDataFromPlainZipFirmwareFile(DormekFirmwareType type, juce::File& file,
                                                        DormekKaltorFWUpgradeType upgrade, juce::String& error)
{
    juce::ignoreUnused(type, upgrade);
    juce::MemoryBlock archive;
    switch (xreadWholeFile(file, archive))
    {
        case XFileRead::notFound:
            error = xfileNotFoundText(file);
            return false;
        case XFileRead::notOpened:
            return false;
        case XFileRead::shortRead:
            error = C_cannotReadText;
            return false;
        case XFileRead::ok:
            break;
    }

    // Uploaded unopened, but never damaged: every entry must inflate to its stored CRC-32.
    if (!xverifyZipPackage(archive.getData(), archive.getSize(), error))
        return false;

    xsetData(std::move(archive));
    upgradeType = KALTOR_FW_UPGRADE_ALL_IO_CARDS;
    return true;
}

//==================================================================================================
// Combined packages

bool XKaltorFirmware::XisFirmwareIncludeCPUAndMain(unsigned short bootID, juce::File& file, juce::String& error)
{
    if (!xisFileFound(file))
    {
        error = xfileNotFoundText(file);
        return false;
    }
    XPackageLayout layout;
    if (!XgetPackageLayout(bootID, layout))
        return XisFirmwareIncludeCPUAndMainData(bootID, nullptr, 0, error);

    // A file that cannot be read lists no entries.
    juce::MemoryBlock package;
    xreadWholeFile(file, package);
    return XisFirmwareIncludeCPUAndMainData(bootID, package.getData(), package.getSize(), error);
}

bool XKaltorFirmware::XisFirmwareIncludeCPUAndMainData(unsigned short bootID, const void* bytes, size_t length,
                                                       juce::String& error)
{
    cpuVersion.clear();
    mainBoardVersion.clear();
    frontPanelVersion.clear();

    XPackageLayout layout;
    if (!XgetPackageLayout(bootID, layout))
    {
        error = XLiteral::XgetText(C_unsupportedBootIDEntry) + "0x" + juce::String::toHexString((int) bootID).paddedLeft('0', 4);
        return false;
    }

    juce::StringArray names;
    if (bytes != nullptr && length > 0)
    {
        juce::MemoryInputStream input(bytes, length, false);
        juce::ZipFile zip(input);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add(zip.getEntry(i)->filename);
    }

    // Names are compared from their start: an entry inside a folder of the archive never matches.
    bool cpuFound = false, mainBoardFound = false, frontPanelFound = false;
    for (const auto& name : names)
    {
        if (!cpuFound && name.startsWith(*layout.cpuPrefix))
        {
            cpuVersion = xversionFromEntryName(name, *layout.cpuPrefix, C_zipSubfix);
            cpuFound = true;
        }
        else if (layout.mainBoardPrefix != nullptr && !mainBoardFound && name.startsWith(*layout.mainBoardPrefix))
        {
            mainBoardVersion = xversionFromEntryName(name, *layout.mainBoardPrefix, C_xfwSubfix);
            mainBoardFound = true;
        }
        else if (layout.frontPanelPrefix != nullptr && !frontPanelFound && name.startsWith(*layout.frontPanelPrefix))
        {
            frontPanelVersion = xversionFromEntryName(name, *layout.frontPanelPrefix, *layout.frontPanelEnding);
            frontPanelFound = true;
        }
    }

    if (!cpuFound)
    {
        error = XLiteral::XgetText(C_noCPUEntry);
        return false;
    }
    if (layout.mainBoardPrefix != nullptr && !mainBoardFound)
    {
        error = XLiteral::XgetText(C_noMainBoardEntry);
        return false;
    }
    if (layout.frontPanelPrefix != nullptr && layout.frontPanelRequired && !frontPanelFound)
    {
        error = XLiteral::XgetText(C_noFrontPanelEntry);
        return false;
    }
    return true;
}

bool XKaltorFirmware::XloadFirmwareIncludeCPUAndMain(unsigned short bootID, DormekFirmwareType type,
                                                     DormekKaltorFWUpgradeType upgrade, juce::File& file)
{
    juce::ignoreUnused(type);
    if (!xisFileFound(file))
        return false;
    upgradeType = upgrade;
    XPackageLayout layout;
    if (!XgetPackageLayout(bootID, layout))
        return false;
    juce::MemoryBlock package;
    if (xreadWholeFile(file, package) != XFileRead::ok)
        return false;
    return XloadFirmwareIncludeCPUAndMainData(bootID, upgrade, package.getData(), package.getSize());
}

bool XKaltorFirmware::XloadFirmwareIncludeCPUAndMainData(unsigned short bootID, DormekKaltorFWUpgradeType upgrade,
                                                         const void* bytes, size_t length)
{
    upgradeType = upgrade;
    XPackageLayout layout;
    if (!XgetPackageLayout(bootID, layout) || bytes == nullptr || length == 0)
        return false;

    // The CPU entry is itself an archive whose first entry is the image. Both archives are
    // inflated with their entries' CRC-32 checked.
    juce::MemoryBlock cpuArchive;
    if (!XUtility::XunzipIndividualFileMemoryToMemory(bytes, length, *layout.cpuPrefix + cpuVersion + C_zipSubfix,
                                                      cpuArchive))
        return false;
    unpackedImage.reset();
    if (!XUtility::XunzipMemoryToMemory(cpuArchive.getData(), cpuArchive.getSize(), unpackedImage)
        || unpackedImage.getSize() < 9)
        return false;

    const auto* image = static_cast<const unsigned char*>(unpackedImage.getData());
    juce::MemoryBlock cpuData;
    if (xisVadrelBootID(bootID))
    {
        imageBootID[0] = (unsigned char) (bootID >> 8);
        imageBootID[1] = (unsigned char) (bootID & 0xFF);
        cpuData = unpackedImage;
    }
    else
    {
        if (XcheckKaltorImage(image, unpackedImage.getSize()) != XImageCheck::ok)
            return false;
        imageBootID[0] = image[8];
        imageBootID[1] = image[9];
        cpuData = bootID == 0x7106 ? unpackedImage : cpuArchive;
    }
    firmwareType = DORMEK_FIRMWARE_KALTOR;

    if (layout.mainBoardPrefix != nullptr)
    {
        mainBoardImage.reset();
        if (!XUtility::XunzipIndividualFileMemoryToMemory(bytes, length,
                                                          *layout.mainBoardPrefix + mainBoardVersion + C_xfwSubfix,
                                                          mainBoardImage))
            return false;
    }
    if (layout.frontPanelPrefix != nullptr)
    {
        frontPanelImage.reset();
        if (!XUtility::XunzipIndividualFileMemoryToMemory(bytes, length,
                                                          *layout.frontPanelPrefix + frontPanelVersion
                                                              + *layout.frontPanelEnding,
                                                          frontPanelImage))
        {
            frontPanelImage.reset();
            if (layout.frontPanelRequired)
                return false;
        }
    }

    xsetData(std::move(cpuData));
    return true;
}

//==================================================================================================

bool XKaltorFirmware::XsupportNetworkMainBoardUpgrade(unsigned short bootID, const juce::String& version)
{
    if (bootID == 0x5020)
        return XUtility::XcheckDeviceVersion(C_zxNewMainVersion, version);
    if (bootID == 0x5021)
        return XUtility::XcheckDeviceVersion(C_xjNewMainVersion, version);
    return false;
}
