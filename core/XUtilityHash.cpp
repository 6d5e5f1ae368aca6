// XUtility: MD5 digests of files and byte blocks and the hash keys derived from them, the
// signature check of signed design files, CRC-32, and zip archives held in memory.

#include "core/XUtility.h"
#include "core/XLogger.h"

#include <juce_cryptography/juce_cryptography.h>
#include <mutex>
#include <vector>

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

/** What the central directory of an archive records for one entry. */
struct XZipDirectoryRecord
{
    juce::String name;
    uint32_t crc = 0;
    int64_t uncompressedSize = 0;
};

uint32_t xreadLE32(const unsigned char* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

uint16_t xreadLE16(const unsigned char* p)
{
    return (uint16_t) (p[0] | (p[1] << 8));
}

/** Lists the central directory of an archive held in memory, entry by entry in stored order, so
    that the CRC-32 each entry was stored with can be checked after it is inflated. Every offset and
    count is tested against the bytes at hand. False when no end-of-directory record is found. */
bool xreadZipDirectory(const unsigned char* data, uint64_t size, std::vector<XZipDirectoryRecord>& records)
{
    constexpr uint32_t endSignature = 0x06054b50u, entrySignature = 0x02014b50u;
    constexpr uint64_t endLength = 22, entryLength = 46, longestComment = 0xFFFF;
    records.clear();
    if (data == nullptr || size < endLength)
        return false;

    // The last end-of-directory record: it stands at most one archive comment before the end.
    int64_t end = -1;
    const uint64_t lowest = size - endLength > longestComment ? size - endLength - longestComment : 0;
    for (uint64_t pos = size - endLength + 1; pos-- > lowest;)
        if (xreadLE32(data + pos) == endSignature)
        {
            end = (int64_t) pos;
            break;
        }
    if (end < 0)
        return false;

    const int count = xreadLE16(data + end + 10);
    uint64_t offset = xreadLE32(data + end + 16);
    // Some writers record the offset just past the first entry's signature.
    if (offset >= 4 && offset + 4 <= size && xreadLE32(data + offset) != entrySignature
        && xreadLE32(data + offset - 4) == entrySignature)
        offset -= 4;

    uint64_t pos = offset;
    for (int i = 0; i < count; ++i)
    {
        if (pos > size || size - pos < entryLength)
            break;
        const unsigned char* entry = data + pos;
        const uint64_t nameLength = xreadLE16(entry + 28);
        if (size - pos - entryLength < nameLength)
            break;
        XZipDirectoryRecord record;
        record.crc = xreadLE32(entry + 16);
        record.uncompressedSize = xreadLE32(entry + 24);
        record.name = XUtility::XconvertBytesToString(entry + entryLength, (size_t) nameLength);
        records.push_back(record);
        pos += entryLength + nameLength + xreadLE16(entry + 30) + xreadLE16(entry + 32);
    }
    return true;
}

/** Inflates entry index of the archive into extracted and checks it against what the central
    directory records for it: the same name, the same length and the same CRC-32. Never holds more
    than the bytes that actually arrive, and never more than C_maxUnzipEntryLength, whatever length
    the archive claims. */
bool xextractEntry(juce::ZipFile& zip, int index, const std::vector<XZipDirectoryRecord>& records,
                   juce::MemoryOutputStream& extracted, const char* operation)
{
    const juce::ZipFile::ZipEntry* entry = zip.getEntry(index);
    if (entry == nullptr || index >= (int) records.size())
        return false;
    const XZipDirectoryRecord& record = records[(size_t) index];
    if (record.name != entry->filename || record.uncompressedSize != entry->uncompressedSize)
        return false;

    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(index));
    if (stream == nullptr)
        return false;
    const juce::int64 length = stream->getTotalLength();
    if (length < 1)
        return false;
    if (length > XUtility::C_maxUnzipEntryLength)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XUtility::") + operation + ": entry of " + juce::String(length)
                                      + " bytes exceeds the limit of "
                                      + juce::String(XUtility::C_maxUnzipEntryLength) + " bytes");
        return false;
    }

    juce::HeapBlock<char> chunk(65536);
    juce::int64 total = 0;
    while (total < length)
    {
        const int wanted = (int) juce::jmin<juce::int64>(65536, length - total);
        const int got = stream->read(chunk.get(), wanted);
        if (got <= 0)
            break;
        extracted.write(chunk.get(), (size_t) got);
        total += got;
    }
    if (total != length)
        return false;

    const uint32_t crc = ~XUtility::XcalculateCRC32(0xFFFFFFFFu, static_cast<const unsigned char*>(extracted.getData()),
                                                    (int) extracted.getDataSize());
    if (crc != record.crc)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XUtility::") + operation + ": CRC-32 mismatch in entry "
                                      + record.name);
        return false;
    }
    return true;
}

/** An archive held in memory opened for reading, with its central directory listed beside it. */
struct XCheckedArchive
{
    XCheckedArchive(const void* data, uint64_t size)
        : input(data, data != nullptr ? (size_t) size : 0, false), zip(input)
    {
        usable = xreadZipDirectory(static_cast<const unsigned char*>(data), size, records) && zip.getNumEntries() > 0;
    }

    std::vector<XZipDirectoryRecord> records;
    juce::MemoryInputStream input;
    juce::ZipFile zip;
    bool usable = false;
};

/** Extracts entry index (or, when name is not null, the first entry stored under that exact name). */
bool xunzipEntry(const void* data, uint64_t size, const juce::String* name, juce::MemoryBlock& out,
                 const char* operation)
{
    XCheckedArchive archive(data, size);
    if (!archive.usable)
        return false;
    const int index = name == nullptr ? 0 : archive.zip.getIndexOfFileName(*name, false);
    if (index < 0)
        return false;
    juce::MemoryOutputStream extracted;
    if (!xextractEntry(archive.zip, index, archive.records, extracted, operation))
        return false;

    const size_t length = extracted.getDataSize();
    if (out.getSize() < length)
        out.setSize(length, false);
    out.copyFrom(extracted.getData(), 0, length);
    return true;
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

    // The design's text through the checked conversion (a UTF-8 byte-order mark is not part of it).
    juce::String text;
    {
        juce::MemoryBlock bytes;
        if (file.loadFileAsData(bytes))
        {
            const auto* data = static_cast<const unsigned char*>(bytes.getData());
            size_t size = bytes.getSize();
            if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
            {
                data += 3;
                size -= 3;
            }
            text = XconvertBytesToString(data, size);
        }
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

bool XUtility::XverifyZipData(const void* data, uint64_t size)
{
    XCheckedArchive archive(data, size);
    if (!archive.usable || archive.zip.getNumEntries() != (int) archive.records.size())
        return false;
    for (int i = 0; i < archive.zip.getNumEntries(); ++i)
    {
        const XZipDirectoryRecord& record = archive.records[(size_t) i];
        if (record.uncompressedSize == 0)
        {
            // A folder or an empty file: nothing to inflate, and no bytes have a CRC-32 but 0.
            if (record.crc != 0 || record.name != archive.zip.getEntry(i)->filename)
                return false;
            continue;
        }
        juce::MemoryOutputStream extracted;
        if (!xextractEntry(archive.zip, i, archive.records, extracted, "XverifyZipData"))
            return false;
    }
    return true;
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
