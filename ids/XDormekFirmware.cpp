#include "ids/XDormekFirmware.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XUtility.h"

#include <limits>

//==================================================================================================
// Reading firmware files

bool XDormekFirmware::xisFileFound(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::String XDormekFirmware::xfileNotFoundText(const juce::File& file)
{
    return XLiteral::XgetText(C_fileNotFoundEntry) + file.getFullPathName();
}

XDormekFirmware::XFileRead XDormekFirmware::xreadWholeFile(const juce::File& file, juce::MemoryBlock& block)
{
    block.reset();
    if (!xisFileFound(file))
        return XFileRead::notFound;

    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return XFileRead::notOpened;

    const juce::int64 length = stream.getTotalLength();
    if (length < 0 || length > (juce::int64) 0xFFFFFFFFu)
        return XFileRead::shortRead;
    block.setSize((size_t) length, false);

    // A file that shrinks while it is read ends as a short read, never as garbage.
    if (XUtility::XreadFully(stream, block.getData(), length) != length)
    {
        block.reset();
        return XFileRead::shortRead;
    }
    return XFileRead::ok;
}

bool XDormekFirmware::xreadFirmwareFile(const juce::File& file, juce::MemoryBlock& block, juce::String& error)
{
    const XFileRead result = xreadWholeFile(file, block);
    if (result == XFileRead::notFound)
        error = xfileNotFoundText(file);
    return result == XFileRead::ok;
}

uint32_t XDormekFirmware::xreadBigEndian32(const unsigned char* bytes)
{
    return ((uint32_t) bytes[0] << 24) | ((uint32_t) bytes[1] << 16) | ((uint32_t) bytes[2] << 8) | (uint32_t) bytes[3];
}

bool XDormekFirmware::xisStoredCRCRight(const unsigned char* bytes, size_t length)
{
    // The CRC routine takes an int count; nothing loaded here comes near 2 GiB.
    if (bytes == nullptr || length < 4 || length - 4 > (size_t) std::numeric_limits<int>::max())
        return false;
    return ~XUtility::XcalculateCRC32(0xFFFFFFFFu, bytes + 4, (int) (length - 4)) == xreadBigEndian32(bytes);
}

bool XDormekFirmware::xverifyZipPackage(const void* bytes, size_t length, juce::String& error)
{
    if (!XUtility::XisZipData(bytes, length))
    {
        error = C_cannotReadText;
        return false;
    }
    if (!XUtility::XverifyZipData(bytes, length))
    {
        error = C_invalidCRCText;
        return false;
    }
    // A package names its entries inside itself: a name that is absolute, carries a drive or steps
    // out with ".." is no entry of a firmware package, whoever unpacks it.
    juce::MemoryInputStream stream(bytes, length, false);
    juce::ZipFile zip(stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const juce::String name = zip.getEntry(i)->filename;
        const juce::String path = name.replaceCharacter('\\', '/');
        if (path.startsWithChar('/') || path.containsChar(':') || path == ".." || path.startsWith("../")
            || path.endsWith("/..") || path.contains("/../"))
        {
            XLogger::Xlog(XLOG_ERROR, "XDormekFirmware::xverifyZipPackage: entry outside the package: " + name);
            error = C_cannotReadText;
            return false;
        }
    }
    return true;
}

bool XDormekFirmware::XloadFirmwareFile(DormekFirmwareType type, juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    if (!xreadFirmwareFile(file, block, error))
        return false;

    if (block.isEmpty())
    {
        XLogger::Xlog(XLOG_ERROR, "XDormekFirmware::XloadFirmwareFile: invalid firmware size for file:" + file.getFileName());
        error = XLiteral::XgetText(C_invalidSizeEntry);
        return false;
    }

    // A zipped image carries the CRC-32 of every entry: a damaged archive is never uploaded.
    if (type == DORMEK_FIRMWARE_BRIVANTA_ZIP && !xverifyZipPackage(block.getData(), block.getSize(), error))
        return false;

    xsetData(std::move(block));
    firmwareType = type;
    return true;
}

//==================================================================================================
// The ASCII trailer of Brivanta images

bool XDormekFirmware::XvalidateFirmwareData(unsigned short bootID, unsigned char kindCode, juce::String& error)
{
    juce::String bootText("0x"), kindText("0x");
    const size_t length = data.getSize();
    if (length >= (size_t) C_trailerLength)
    {
        const auto* bytes = XgetDataBytes();
        for (size_t i = length - 6; i < length - 2 && bytes[i] != 0; ++i)
            bootText += (juce::juce_wchar) bytes[i];
        for (size_t i = length - 2; i < length && bytes[i] != 0; ++i)
            kindText += (juce::juce_wchar) bytes[i];
    }

    // Every character that is no hex digit is skipped, so "0x" alone reads 0.
    if (kindText.getHexValue32() != (int) kindCode)
    {
        error = XLiteral::XgetText(C_invalidTypeEntry) + kindText + "->" + juce::String::toHexString((int) kindCode);
        return false;
    }
    if (bootText.getHexValue32() != (int) bootID)
    {
        error = XLiteral::XgetText(C_invalidTypeEntry) + bootText + "->" + juce::String::toHexString((int) bootID);
        return false;
    }
    return true;
}

void XDormekFirmware::XreplaceFirmwareBootID(unsigned short bootID)
{
    const size_t length = data.getSize();
    if (length < (size_t) C_trailerLength)
        return;
    const juce::String text = juce::String::toHexString((int) bootID).paddedLeft(' ', 4);
    auto* bytes = static_cast<char*>(data.getData());
    for (int i = 0; i < 4; ++i)
        bytes[length - 6 + (size_t) i] = (char) text[i];
}
