#include "ids/XKaltorRecoveryFirmware.h"
#include "core/XFileWrite.h"
#include "core/XLogger.h"
#include "core/XSystemSetting.h"
#include "core/XUtility.h"

#include <limits>

namespace
{
void xwriteBE32(unsigned char* p, uint32_t value)
{
    p[0] = (unsigned char) (value >> 24);
    p[1] = (unsigned char) (value >> 16);
    p[2] = (unsigned char) (value >> 8);
    p[3] = (unsigned char) value;
}

/** Offset of the boot ID, and of the body, in a recovery file. */
constexpr size_t C_bootIDOffset = 4;
constexpr size_t C_bodyOffset = 6;

} // namespace

XKaltorRecoveryFirmware::XKaltorRecoveryFirmware(DormekKaltorRecoveryType type)
    : recoveryType(type)
{
    firmwareType = DORMEK_FIRMWARE_KALTOR;
}

XKaltorRecoveryFirmware::~XKaltorRecoveryFirmware()
{
    if (workFolder != juce::File() && workFolder.isDirectory())
        workFolder.deleteRecursively();
}

//==================================================================================================
// Reading recovery files

unsigned short XKaltorRecoveryFirmware::XValidategetFWFileBootID(juce::File file)
{
    juce::MemoryBlock contents;
    if (xreadWholeFile(file, contents) != XFileRead::ok)
        return 0;
    return XvalidateFWDataBootID(contents.getData(), contents.getSize());
}

unsigned short XKaltorRecoveryFirmware::XvalidateFWDataBootID(const void* bytes, size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (data == nullptr || length < C_bodyOffset || !xisStoredCRCRight(data, length))
        return 0;
    return (unsigned short) ((data[C_bootIDOffset] << 8) | data[C_bootIDOffset + 1]);
}

bool XKaltorRecoveryFirmware::XloadDataFromFirmwareFile(DormekFirmwareType type, juce::File file)
{
    juce::MemoryBlock contents;
    if (xreadWholeFile(file, contents) != XFileRead::ok)
        return false;
    return XloadDataFromFirmwareData(type, contents.getData(), contents.getSize());
}

bool XKaltorRecoveryFirmware::XloadDataFromFirmwareData(DormekFirmwareType type, const void* bytes, size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    if (data == nullptr || length < C_bodyOffset)
        return false;

    // Every path to the device checks the file's CRC-32, not only the boot-ID query.
    if (!xisStoredCRCRight(data, length))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XloadDataFromFirmwareFile: Invalid CRC32 checksum");
        return false;
    }

    blockA.reset();
    blockB.reset();
    blockC.reset();
    blockD.reset();
    fileBootID[0] = data[C_bootIDOffset];
    fileBootID[1] = data[C_bootIDOffset + 1];

    if (!(type == DORMEK_FIRMWARE_KALTOR && recoveryType == KALTOR_RECOVERY_NETWORK))
    {
        blockA.replaceAll(data + C_bodyOffset, length - C_bodyOffset);
        return true;
    }

    // Four blocks: A (its own length), B (fixed size), C and D (each behind its length). Every
    // length is tested against the bytes at hand before anything is copied.
    if (length < C_bodyOffset + 4)
        return false;
    const uint64_t total = length;
    const uint64_t lengthA = xreadBigEndian32(data + C_bodyOffset);
    const uint64_t offsetA = C_bodyOffset + 4;
    const uint64_t offsetB = offsetA + lengthA;
    const uint64_t offsetLengthC = offsetB + C_blockBLength;
    if (total < offsetLengthC + 4)
        return false;

    blockA.replaceAll(data + offsetA, (size_t) lengthA);
    blockB.replaceAll(data + offsetB, (size_t) C_blockBLength);
    const uint64_t lengthC = xreadBigEndian32(data + offsetLengthC);
    const uint64_t offsetC = offsetLengthC + 4;
    const uint64_t offsetLengthD = offsetC + lengthC;

    // From here the file is accepted; C and D are taken only when they are there whole.
    if (total < offsetLengthD + 4)
        return true;
    blockC.replaceAll(data + offsetC, (size_t) lengthC);
    const uint64_t lengthD = xreadBigEndian32(data + offsetLengthD);
    const uint64_t offsetD = offsetLengthD + 4;
    if (total >= offsetD + lengthD)
        blockD.replaceAll(data + offsetD, (size_t) lengthD);
    return true;
}

//==================================================================================================
// Preparing what the device proxy uploads

bool XKaltorRecoveryFirmware::XprepareKaltorNetworkRecoveryBuffer()
{
    if (blockC.isEmpty() || blockD.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XprepareKaltorNetworkRecoveryBuffer: Invalid data buffer");
        return false;
    }

    // CRC-32, length of what follows offset 8, then C and D each behind its length.
    const size_t lengthC = blockC.getSize(), lengthD = blockD.getSize();
    juce::MemoryBlock image(lengthC + lengthD + 16, true);
    auto* bytes = static_cast<unsigned char*>(image.getData());
    xwriteBE32(bytes + 4, (uint32_t) (lengthC + lengthD + 8));
    xwriteBE32(bytes + 8, (uint32_t) lengthC);
    std::memcpy(bytes + 12, blockC.getData(), lengthC);
    xwriteBE32(bytes + 12 + lengthC, (uint32_t) lengthD);
    std::memcpy(bytes + 16 + lengthC, blockD.getData(), lengthD);
    if (image.getSize() - 4 > (size_t) std::numeric_limits<int>::max())
        return false;
    xwriteBE32(bytes, ~XUtility::XcalculateCRC32(0xFFFFFFFFu, bytes + 4, (int) (image.getSize() - 4)));

    // Each recovery works in a folder of its own, so that two devices recovered at the same time
    // never write, pack or upload each other's files.
    if (workFolder == juce::File())
    {
        if (!XSystemSetting::C_classInitialized)
            XSystemSetting::XsingletonInitialization();
        const juce::String applicationFolder = XSystemSetting::C_Singleton.applicationFolder;
        if (applicationFolder.isEmpty() || !juce::File::isAbsolutePath(applicationFolder))
        {
            XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XprepareKaltorNetworkRecoveryBuffer: No application folder");
            return false;
        }
        workFolder = juce::File(applicationFolder).getChildFile(XSystemSetting::C_firmwareCacheFolderName)
                         .getChildFile("Recovery-" + juce::Uuid().toString());
    }
    if (!XUtility::XcreateFolder(workFolder))
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XprepareKaltorNetworkRecoveryBuffer: Cannot create folder "
                                      + workFolder.getFullPathName());
        return false;
    }

    const juce::File imageFile = workFolder.getChildFile(C_imageFileName);
    const juce::File packageFile = workFolder.getChildFile(C_packageFileName);
    for (const auto& left : { imageFile, packageFile })
        if (left.existsAsFile())
            left.deleteFile();

    {
        juce::FileOutputStream stream(imageFile, 32768);
        juce::String why;
        if (!stream.openedOk() || !stream.write(image.getData(), image.getSize()) || !XFileWrite::XfinishStream(stream, why))
            return false;
    }
    if (!imageFile.existsAsFile())
        return false;

    {
        juce::ZipFile::Builder builder;
        builder.addFile(imageFile, 9, C_imageFileName);
        juce::FileOutputStream stream(packageFile);
        juce::String why;
        if (!stream.openedOk() || !builder.writeToStream(stream, nullptr) || !XFileWrite::XfinishStream(stream, why))
            return false;
    }

    juce::MemoryBlock package;
    if (xreadWholeFile(packageFile, package) != XFileRead::ok || package.isEmpty())
        return false;
    xsetData(std::move(package));
    return true;
}

bool XKaltorRecoveryFirmware::XprepareRezidNetworkRecoveryBuffer()
{
    if (blockA.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XprepareRezidNetworkRecoveryBuffer: Invalid data buffer");
        return false;
    }
    xsetData(std::move(blockA));
    blockA.reset();
    return true;
}

bool XKaltorRecoveryFirmware::XreplaceBrynaFirmwareInfo(unsigned short bootID)
{
    // Both bytes of the boot ID must lie inside block A.
    if (blockA.getSize() < C_brynaBootIDOffset + 2)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorRecoveryFirmware::XreplaceBrynaFirmwareInfo: Invalid data buffer : BootID segment not exists");
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(blockA.getData());
    bytes[C_brynaBootIDOffset] = (unsigned char) (bootID & 0xFF);
    bytes[C_brynaBootIDOffset + 1] = (unsigned char) (bootID >> 8);
    return true;
}
