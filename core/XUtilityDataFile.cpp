// XUtility: loaders that turn files and embedded data into the byte blocks devices take (FIR
// coefficients, echo-canceller configurations, whole files, the wall-controller display bitmap),
// and the helpers for the USB firmware text of Brivanta devices.

#include "core/XUtility.h"
#include "core/XWallPanelLogo.h"
#include "core/XLiteral.h"
#include "core/XLogger.h"

#include <juce_graphics/juce_graphics.h>
#include <cstring>
#include <new>
#include <vector>

namespace
{
/** The largest coefficient file read (4,096 numbers of up to 256 characters each) and the largest
    echo-canceller configuration: a file beyond them is refused before anything is read. */
constexpr juce::int64 C_maxFIRCoefficientFileBytes = 1 << 20;
constexpr juce::int64 C_maxAECConfigFileBytes = 4 << 20;
} // namespace

const unsigned int XUtility::C_brivantaFirmwareMaxLength = 2101262;

namespace
{

// The wall-controller display: 112 x 112 pixels, one bit each, 14 bytes per row.
constexpr int C_displaySide = XWallPanelLogo::C_side;

// Brivanta USB firmware text: the trailer's length and where the model texts sit in the image.
constexpr unsigned int C_firmwareTrailerLength = 14;
constexpr unsigned int C_firmwareModelOffset = 0x4000;
constexpr unsigned int C_firmwareSecondModelOffset = 0x4030;

// Largest single read of a whole-file load.
constexpr int C_dataFileReadChunk = 64 * 1024 * 1024;

bool xisNumberCharacter(unsigned char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool xisNumberSeparator(unsigned char c)
{
    return c == '\n' || c == '\r' || c == ' ' || c == ',';
}

void xappendBigEndianFloat(juce::MemoryBlock& block, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const unsigned char bytes[4] = { (unsigned char) (bits >> 24), (unsigned char) (bits >> 16),
                                     (unsigned char) (bits >> 8), (unsigned char) bits };
    block.append(bytes, sizeof(bytes));
}

char xupperHexDigit(unsigned int value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}
} // namespace

//==================================================================================================
// Data files

bool XUtility::XloadFIRCoefficientFromFile(const juce::File& file, juce::MemoryBlock& coefficients, int maxTaps,
                                           juce::String& error)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
    {
        error = XLiteral::XgetText(401) + file.getFullPathName();
        return false;
    }

    juce::MemoryBlock content;
    {
        juce::FileInputStream stream(file);
        if (stream.failedToOpen() || stream.getTotalLength() < 1)
        {
            error = XLiteral::XgetText(402);
            return false;
        }
        // A file far larger than any coefficient list is not read at all.
        if (stream.getTotalLength() > C_maxFIRCoefficientFileBytes)
        {
            error = XLiteral::XgetText(401) + file.getFullPathName();
            return false;
        }
        stream.readIntoMemoryBlock(content);
    }
    return XreadFIRCoefficients(content.getData(), content.getSize(), coefficients, maxTaps, error);
}

bool XUtility::XreadFIRCoefficients(const void* data, size_t size, juce::MemoryBlock& coefficients, int maxTaps,
                                    juce::String& error)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    juce::Array<float> values;
    size_t i = 0;
    while (i < size)
    {
        if (!xisNumberCharacter(bytes[i]))
        {
            ++i;
            continue;
        }

        // A number runs up to the next separator, or to the end of the file; a byte of 0x80 or
        // more anywhere in it drops it.
        const size_t start = i;
        size_t end = size;
        bool dropped = false;
        size_t j = i + 1;
        for (; j < size; ++j)
        {
            if (bytes[j] >= 0x80)
            {
                dropped = true;
                break;
            }
            if (xisNumberSeparator(bytes[j]))
            {
                end = j;
                break;
            }
        }
        i = j + 1;
        if (dropped)
            continue;

        double number = 0;
        XreadNumber(reinterpret_cast<const char*>(bytes) + start, end - start, number);
        values.add((float) number);
    }

    if (values.isEmpty())
    {
        error = XLiteral::XgetText(402);
        return false;
    }
    if (values.size() > maxTaps)
    {
        error = XLiteral::XgetText(403) + juce::String(values.size()) + XLiteral::XgetText(404);
        return false;
    }

    coefficients.reset();
    for (float value : values)
        xappendBigEndianFloat(coefficients, value);
    return true;
}

bool XUtility::XloadAECADIConfigFromFile(const juce::File& file, juce::MemoryBlock& config, juce::String& error)
{
    if (file.getFullPathName().isNotEmpty() && file.exists() && !file.isDirectory())
    {
        juce::FileInputStream stream(file);
        juce::MemoryBlock content;
        if (stream.openedOk() && stream.getTotalLength() > 0 && stream.getTotalLength() <= C_maxAECConfigFileBytes
            && stream.readIntoMemoryBlock(content) > 0)
        {
            config = std::move(content);
            return true;
        }
    }
    // A file that cannot be opened or holds nothing is no configuration either.
    error = XLiteral::XgetText(401) + file.getFullPathName();
    return false;
}

juce::int64 XUtility::XreadFully(juce::InputStream& stream, void* data, juce::int64 length)
{
    auto* bytes = static_cast<char*>(data);
    juce::int64 done = 0;
    while (done < length)
    {
        const int got = stream.read(bytes + done, (int) juce::jmin<juce::int64>(length - done, C_dataFileReadChunk));
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool XUtility::XloadDataFromFile(const juce::String& path, unsigned char*& data, unsigned int& size)
{
    data = nullptr;
    size = 0;
    if (!juce::File::isAbsolutePath(path))
        return false;
    const juce::File file(path);
    if (!file.exists() || file.isDirectory())
        return false;
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return false;
    const juce::int64 length = stream.getTotalLength();
    if (length < 0 || length > (juce::int64) 0xFFFFFFFFu)
        return false;

    if (length == 0)
        return true;

    // One read hands back at most what the system gives at once (on Linux a little under 2 GiB),
    // and a file may shrink while it is read: the whole size must come in.
    auto* buffer = new (std::nothrow) unsigned char[(size_t) length];
    if (buffer == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XUtility::XloadDataFromFile: No memory for " + juce::String(length) + " bytes of "
                                      + file.getFullPathName());
        return false;
    }
    const juce::int64 done = XreadFully(stream, buffer, length);
    if (done != length)
    {
        delete[] buffer;
        XLogger::Xlog(XLOG_ERROR, "XUtility::XloadDataFromFile: " + file.getFullPathName() + " gave "
                                      + juce::String(done) + " of " + juce::String(length) + " bytes");
        return false;
    }
    data = buffer;
    size = (unsigned int) length;
    return true;
}

bool XUtility::XloadDataFromFile(const juce::String& path, unsigned char** data, unsigned int& size)
{
    unsigned char* loaded = nullptr;
    const bool ok = XloadDataFromFile(path, loaded, size);
    if (data != nullptr)
        *data = loaded;
    else
        delete[] loaded;
    return ok;
}

void XUtility::XloadPNGImageDataToBitmap(const char* data, int size, juce::MemoryBlock& bitmap, int width,
                                         int height)
{
    juce::ignoreUnused(width, height); // the display is always 112 x 112
    // Decoded directly: the image cache keys images by the data's address, so a caller that reuses
    // one buffer for another picture would get the old one back. A larger image is refused from
    // its header, before any pixel is decoded.
    juce::Image image;
    if (XdecodePNGImage(data, data != nullptr && size > 0 ? (size_t) size : 0, C_displaySide, C_displaySide, image)
        == DORMEK_IMAGE_TOO_LARGE)
        return;
    XWallPanelLogo::XfromImage(image, bitmap);
}

//==================================================================================================
// Brivanta USB firmware text

bool XUtility::XgetBrivantaFirmwareInfo(const unsigned char* text, unsigned int length, unsigned int& lineCount,
                                        unsigned int& lineWidth, unsigned int& third, unsigned int& fourth)
{
    if (text == nullptr || length < C_firmwareTrailerLength || length > C_brivantaFirmwareMaxLength)
        return false;
    const auto* trailer = reinterpret_cast<const char*>(text + length - C_firmwareTrailerLength);
    lineCount = ((unsigned int) XconvertHexToNum(trailer[0], trailer[1]) << 8) | XconvertHexToNum(trailer[2], trailer[3]);
    lineWidth = ((unsigned int) XconvertHexToNum(trailer[4], trailer[5]) << 8) | XconvertHexToNum(trailer[6], trailer[7]);
    third = XconvertHexToNum(trailer[8], trailer[9]);
    fourth = XconvertHexToNum(trailer[10], trailer[11]);
    return true;
}

bool XUtility::XinsertModelStringIntoBrivantaFirmware(unsigned char* text, unsigned int lineCount,
                                                      unsigned int lineWidth, unsigned int textLength,
                                                      const juce::String& model, const juce::String& secondModel)
{
    // The trailer's line count and width come from the file: they are checked against the text
    // before a single character is decoded or rewritten.
    if (text == nullptr || textLength < C_firmwareTrailerLength || textLength > C_brivantaFirmwareMaxLength)
        return false;
    if (lineCount == 0)
        return true; // nothing to rewrite
    if (lineWidth < 4 || (lineWidth % 2) != 0)
        return false; // also a width of 2 or 3, which would leave no data digits to write back
    const uint64_t bytesPerLine = (lineWidth - 2) / 2;
    if ((uint64_t) lineCount * lineWidth + C_firmwareTrailerLength > textLength
        || (uint64_t) lineCount * bytesPerLine > C_brivantaFirmwareMaxLength)
        return false;

    const unsigned int d = (unsigned int) bytesPerLine;
    std::vector<unsigned char> image(C_brivantaFirmwareMaxLength, 0);
    for (unsigned int line = 0; line < lineCount; ++line)
    {
        const auto* digits = reinterpret_cast<const char*>(text + (size_t) line * lineWidth);
        for (unsigned int k = 0; k < d; ++k)
            image[(size_t) line * d + k] = XconvertHexToNum(digits[2 * k], digits[2 * k + 1]);
    }

    auto writeModel = [&image](unsigned int offset, const juce::String& name)
    {
        const int room = (int) (image.size() - offset);
        XfillCharArrayWithString(reinterpret_cast<char*>(image.data() + offset),
                                 juce::jmin(name.length(), room, (int) name.getNumBytesAsUTF8()), name);
    };
    writeModel(C_firmwareModelOffset, model);
    writeModel(C_firmwareSecondModelOffset, secondModel);

    for (unsigned int line = 0; line < lineCount; ++line)
    {
        auto* digits = text + (size_t) line * lineWidth;
        unsigned int checksum = 0;
        for (unsigned int k = 0; k < d; ++k)
        {
            const unsigned char value = image[(size_t) line * d + k];
            digits[2 * k] = (unsigned char) xupperHexDigit(value >> 4);
            digits[2 * k + 1] = (unsigned char) xupperHexDigit(value);
            checksum += digits[2 * k] + digits[2 * k + 1];
        }
        digits[2 * d] = (unsigned char) xupperHexDigit((checksum & 0xFF) >> 4);
        digits[2 * d + 1] = (unsigned char) xupperHexDigit(checksum);
    }
    return true;
}
