// XUtility: MD5 digests of files and byte blocks and the hash keys derived from them, the
// signature check of signed design files, CRC-32, and zip archives held in memory.

#include "XUtility.h"
#include "XLogger.h"

#include <juce_cryptography/juce_cryptography.h>
#include <mutex>

const juce::String XUtility::C_signatureHashName("FILE_HASH");
const juce::String XUtility::C_signatureEmptyHash("00000000000000000000000000000000");
uint32_t XUtility::C_crcLookupTable[256] = {};
std::atomic<bool> XUtility::C_crc32Initialized { false };
const int64_t XUtility::C_maxUnzipEntryLength = (int64_t) 128 * 1024 * 1024;

namespace
{
// Offset of the digest from the first character of the "FILE_HASH" marker (the marker, "=" and
// the opening quote of the attribute form) and the digest's length.
constexpr int C_signatureDigestOffset = 11;
constexpr int C_signatureDigestLength = 32;

std::once_flag C_crcTableOnce;

juce::String xdigestText(const void* data, size_t length)
{
    return juce::MD5(data, length).toHexString();
}

/** Reads the whole of an entry stream into out, never holding more than the bytes that actually
    arrive and never more than C_maxUnzipEntryLength, whatever length the archive claims. */
bool xreadEntry(juce::InputStream& stream, juce::MemoryBlock& out, const char* operation)
{
    const juce::int64 length = stream.getTotalLength();
    if (length < 1)
        return false;
    if (length > XUtility::C_maxUnzipEntryLength)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XUtility::") + operation + ": entry of " + juce::String(length)
                                      + " bytes exceeds the limit of "
                                      + juce::String(XUtility::C_maxUnzipEntryLength) + " bytes");
        return false;
    }

    juce::MemoryOutputStream extracted;
    juce::HeapBlock<char> chunk(65536);
    juce::int64 total = 0;
    while (total < length)
    {
        const int wanted = (int) juce::jmin<juce::int64>(65536, length - total);
        const int got = stream.read(chunk.get(), wanted);
        if (got <= 0)
            break;
        extracted.write(chunk.get(), (size_t) got);
        total += got;
    }
    if (total != length)
        return false;

    if (out.getSize() < (size_t) length)
        out.setSize((size_t) length, false);
    out.copyFrom(extracted.getData(), 0, (size_t) length);
    return true;
}

/** Extracts entry index (or, when name is not null, the first entry stored under that exact name). */
bool xunzipEntry(const void* data, uint64_t size, const juce::String* name, juce::MemoryBlock& out,
                 const char* operation)
{
    if (data == nullptr || size == 0)
        return false;
    try
    {
        juce::MemoryInputStream input(data, (size_t) size, false);
        juce::ZipFile zip(input);
        if (zip.getNumEntries() < 1)
            return false;
        const int index = name == nullptr ? 0 : zip.getIndexOfFileName(*name, false);
        if (index < 0)
            return false;
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
        if (stream == nullptr)
            return false;
        return xreadEntry(*stream, out, operation);
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

//==================================================================================================
// Digests and hashes

juce::String XUtility::XgenerateFileHashCode(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
        return C_stringEmpty;
    juce::FileInputStream stream(file);
    if (stream.failedToOpen() || stream.getTotalLength() <= 0 || stream.isExhausted())
        return C_stringEmpty;
    // Read in chunks, so the digest covers what the read returned even when the file shrank.
    return juce::MD5(stream).toHexString();
}

int XUtility::Xgenerate32BitHashForMemoryBlock(const juce::MemoryBlock& block)
{
    return xdigestText(block.getData(), block.getSize()).hashCode();
}

int XUtility::Xgenerate32BitHashForMemoryBlock(const unsigned char* data, int length)
{
    return xdigestText(data, data == nullptr ? 0 : (size_t) juce::jmax(0, length)).hashCode();
}

juce::int64 XUtility::Xgenerate64BitHashForMemoryBlock(const juce::MemoryBlock& block)
{
    return xdigestText(block.getData(), block.getSize()).hashCode64();
}

juce::int64 XUtility::Xgenerate64BitHashForMemoryBlock(const unsigned char* data, int length)
{
    return xdigestText(data, data == nullptr ? 0 : (size_t) juce::jmax(0, length)).hashCode64();
}

//==================================================================================================
// Signature

bool XUtility::XvalidateFileSignature(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
        return false;

    juce::String text;
    {
        juce::FileInputStream stream(file);
        if (stream.openedOk())
            text = stream.readEntireStreamAsString();
    }

    const int marker = text.indexOf(C_signatureHashName);
    if (marker < 0)
        return false;
    const int digestStart = marker + C_signatureDigestOffset;
    const juce::String stored = text.substring(digestStart, digestStart + C_signatureDigestLength);
    const juce::String withFiller = text.substring(0, digestStart) + C_signatureEmptyHash
                                   + text.substring(digestStart + C_signatureDigestLength);
    const char* bytes = withFiller.toRawUTF8();
    return xdigestText(bytes, withFiller.getNumBytesAsUTF8()) == stored;
}

//==================================================================================================
// CRC-32

void XUtility::XinitializeCRC32Table(uint32_t polynomial)
{
    juce::ignoreUnused(polynomial); // always the reflected IEEE 802.3 polynomial
    // Two threads computing their first CRC at once must not see a half-built table.
    std::call_once(C_crcTableOnce, []
    {
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t entry = n;
            for (int bit = 0; bit < 8; ++bit)
                entry = (entry & 1) != 0 ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
            C_crcLookupTable[n] = entry;
        }
        C_crc32Initialized.store(true, std::memory_order_release);
    });
}

uint32_t XUtility::XcalculateCRC32(uint32_t crc, const unsigned char* data, int length)
{
    juce::ignoreUnused(crc); // the register always starts with all bits set
    if (!C_crc32Initialized.load(std::memory_order_acquire))
        XinitializeCRC32Table(0xEDB88320u);

    uint32_t reg = 0xFFFFFFFFu;
    if (data == nullptr)
        return reg;
    for (int i = 0; i < length; ++i)
        reg = C_crcLookupTable[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

//==================================================================================================
// Zip archives in memory

bool XUtility::XisZipData(const void* data, uint64_t size)
{
    if (data == nullptr || size == 0)
        return false;
    try
    {
        juce::MemoryInputStream input(data, (size_t) size, false);
        juce::ZipFile zip(input);
        return zip.getNumEntries() > 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool XUtility::XunzipMemoryToMemory(const void* data, uint64_t size, juce::MemoryBlock& out)
{
    return xunzipEntry(data, size, nullptr, out, "XunzipMemoryToMemory");
}

bool XUtility::XunzipIndividualFileMemoryToMemory(const void* data, uint64_t size, const juce::String& name,
                                                  juce::MemoryBlock& out)
{
    return xunzipEntry(data, size, &name, out, "XunzipIndividualFileMemoryToMemory");
}
