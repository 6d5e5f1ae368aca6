/*
 * Checks the XUtility helpers for CRC-32, MD5, signed files and zip reading, mostly against
 * independent answers: fixed zlib values and the command-line tools md5sum, zip and unzip. Tests
 * that need files write them into an XTestAppFolder, run a tool there, and compare its output with
 * what XUtility returns for the same bytes. The zip tests share a fixture that builds one stored
 * and one deflated archive, then alter copies in memory to see what is refused. Pseudo-random
 * input comes from fixed seeds, so a failing case can be repeated.
 */
#include <gtest/gtest.h>
#include "core/XUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestTools.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/** Raw standard output of a command, for tools that print bytes (unzip -p). */
juce::MemoryBlock xrunToolBytes(const juce::StringArray& command, const juce::File& folder)
{
    // The exit code is received but not passed on, so callers judge the tool by its bytes alone.
    int exitCode = 0;
    return XrunTestToolBytes(command, folder, exitCode);
}

// The same size and seed give the same bytes, which lets a test rebuild its input. nextInt(256)
// yields 0 to 255, so the whole byte range can occur.
juce::MemoryBlock xpattern(int size, int seed)
{
    juce::MemoryBlock block((size_t) size);
    juce::Random random(seed);
    for (int i = 0; i < size; ++i)
        static_cast<unsigned char*>(block.getData())[i] = (unsigned char) random.nextInt(256);
    return block;
}
} // namespace

//==================================================================================================
// CRC-32, against the values zlib.crc32 gives for the same bytes

TEST(XUtilityHash, CrcRegisterIsTheInverseOfZlibCrc32)
{
    juce::MemoryBlock ramp(1000), all(256);
    // Because 7 is odd, the ramp runs through all 256 byte values before repeating: i = 0 gives 3,
    // i = 36 gives 255, and i = 37 wraps to 262 & 0xFF = 6.
    for (int i = 0; i < 1000; ++i)
        static_cast<unsigned char*>(ramp.getData())[i] = (unsigned char) ((i * 7 + 3) & 0xFF);
    for (int i = 0; i < 256; ++i)
        static_cast<unsigned char*>(all.getData())[i] = (unsigned char) i;

    // python3 -c 'import zlib; print(hex(zlib.crc32(data)))'
    struct Case { juce::MemoryBlock data; uint32_t zlibCrc; };
    const Case cases[] = {
        { juce::MemoryBlock("123456789", 9), 0xcbf43926u },
        { juce::MemoryBlock("a", 1), 0xe8b7be43u },
        { juce::MemoryBlock("The quick brown fox jumps over the lazy dog", 43), 0x414fa339u },
        { ramp, 0x17bc2a46u },
        { all, 0x29058c73u },
    };
    XUtility::XinitializeCRC32Table(0x04C11DB7u); // any polynomial gives the same table
    EXPECT_TRUE(XUtility::C_crc32Initialized.load());
    for (const auto& c : cases)
    {
        // XcalculateCRC32 returns the register without the final inversion that zlib applies,
        // hence the ~. For "123456789" the register is 0x340BC6D9 and its complement is
        // 0xcbf43926.
        const auto* bytes = static_cast<const unsigned char*>(c.data.getData());
        EXPECT_EQ(~XUtility::XcalculateCRC32(0, bytes, (int) c.data.getSize()), c.zlibCrc);
        // A different first argument must give the same result: it does not seed the register, so
        // a CRC cannot be continued across calls by passing the previous value.
        EXPECT_EQ(~XUtility::XcalculateCRC32(0x12345678u, bytes, (int) c.data.getSize()), c.zlibCrc);
    }
    EXPECT_EQ(XUtility::XcalculateCRC32(0, (const unsigned char*) "123456789", 9), 0x340BC6D9u);
    // With a zero or negative length no byte is consumed and the register keeps its start value,
    // all ones. Its complement is 0, the CRC-32 of empty data.
    EXPECT_EQ(XUtility::XcalculateCRC32(0, (const unsigned char*) "x", 0), 0xFFFFFFFFu);
    EXPECT_EQ(XUtility::XcalculateCRC32(0, (const unsigned char*) "x", -5), 0xFFFFFFFFu);
}

TEST(XUtilityHash, FirstCrcFromManyThreadsAtOnceIsRight)
{
    // Each test runs in its own process, so under ctest the table is still unbuilt here.
    const juce::MemoryBlock data = xpattern(4096, 7);
    const auto* bytes = static_cast<const unsigned char*>(data.getData());

    // The threads capture these by reference, so they must outlive every thread; the joins below
    // guarantee that.
    std::atomic<bool> go { false };
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&]
        {
            // Spinning here holds early threads back until all eight exist, so that their first
            // table builds overlap as much as possible.
            while (!go.load())
                std::this_thread::yield();
            // Each thread initialises and then computes at once. A thread that saw a half-built
            // table would get a wrong CRC and raise the counter.
            XUtility::XinitializeCRC32Table(0xEDB88320u);
            if (~XUtility::XcalculateCRC32(0, (const unsigned char*) "123456789", 9) != 0xcbf43926u)
                ++wrong;
        });
    go = true;
    // Joining comes before the counter is read, so each thread's increment is included.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(XUtility::XcalculateCRC32(0, bytes, 4096), XUtility::XcalculateCRC32(0, bytes, 4096));
}

//==================================================================================================
// MD5 digests and hash keys, against md5sum

TEST(XUtilityHash, FileDigestMatchesMd5sum)
{
    XTestAppFolder app;
    // The sizes straddle MD5's 64-byte blocks: 55 bytes plus the 0x80 marker and the 8-byte length
    // fill exactly one block, while 64 bytes need a second block for padding alone. 300000 covers
    // input of many blocks.
    for (int size : { 1, 55, 64, 1000, 300000 })
    {
        const juce::File file = app.file("data" + juce::String(size) + ".bin");
        const juce::MemoryBlock data = xpattern(size, size);
        ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));
        juce::String output;
        ASSERT_TRUE(XrunTestTool({ "md5sum", file.getFullPathName() }, app.get(), output));
        // md5sum prints 32 hex digits followed by the file name, so only the first 32 characters
        // are the digest. The comparison is exact, so the hash must also be lower case.
        EXPECT_EQ(XUtility::XgenerateFileHashCode(file), output.substring(0, 32)) << size;
    }

    // An empty file, a folder, a missing file and a default File all give an empty string rather
    // than a digest. Callers can't tell these cases apart by the result.
    const juce::File empty = app.file("empty.bin");
    empty.create();
    EXPECT_EQ(XUtility::XgenerateFileHashCode(empty), "");
    EXPECT_EQ(XUtility::XgenerateFileHashCode(app.get()), "");
    EXPECT_EQ(XUtility::XgenerateFileHashCode(app.file("missing.bin")), "");
    EXPECT_EQ(XUtility::XgenerateFileHashCode(juce::File()), "");
}

TEST(XUtilityHash, HashKeysFoldTheDigestText)
{
    const juce::MemoryBlock abc("abc", 3);
    // The casts compare bit patterns. 0xF4585A1B has its top bit set, so as a signed 32-bit value
    // it would be negative and would not equal the literal.
    EXPECT_EQ((uint32_t) XUtility::Xgenerate32BitHashForMemoryBlock(abc), 0xF4585A1Bu);
    EXPECT_EQ((uint64_t) XUtility::Xgenerate64BitHashForMemoryBlock(abc), 0x8EE10FFC0877558Bull);
    // The pointer-and-length overloads must agree with the MemoryBlock ones, or keys made through
    // one could not be looked up through the other.
    EXPECT_EQ(XUtility::Xgenerate32BitHashForMemoryBlock((const unsigned char*) "abc", 3),
              XUtility::Xgenerate32BitHashForMemoryBlock(abc));
    EXPECT_EQ(XUtility::Xgenerate64BitHashForMemoryBlock((const unsigned char*) "abc", 3),
              XUtility::Xgenerate64BitHashForMemoryBlock(abc));
    // The empty block folds the digest of no bytes (d41d8cd98f00b204e9800998ecf8427e).
    EXPECT_EQ(XUtility::Xgenerate64BitHashForMemoryBlock(juce::MemoryBlock()),
              juce::String("d41d8cd98f00b204e9800998ecf8427e").hashCode64());
}

//==================================================================================================
// Signed design files: signed here with md5sum over the text that carries the filler

TEST(XUtilityHash, SignatureHoldsOnlyForTheUnchangedSignedText)
{
    XTestAppFolder app;
    const juce::String head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<DORMEK FILE_HASH=\"";
    // fromUTF8 is needed for the two-byte character, so the signature is also tried on non-ASCII
    // text. The space after \xa9 ends the hex escape; a hex digit there would be absorbed into it.
    const juce::String tail = juce::String::fromUTF8("\">\n  <DEVICE NAME=\"Hall \xc3\xa9 1\" GAIN=\"-3\"/>\n</DORMEK>\n");

    const juce::File unsignedFile = app.file("unsigned.sxml");
    // Signing takes two steps: hash the text with the filler in the hash attribute, then put the
    // digest where the filler stood. Both versions are written with replaceWithText, so its
    // line-ending handling affects them alike.
    ASSERT_TRUE(unsignedFile.replaceWithText(head + XUtility::C_signatureEmptyHash + tail));
    juce::String output;
    ASSERT_TRUE(XrunTestTool({ "md5sum", unsignedFile.getFullPathName() }, app.get(), output));
    const juce::String digest = output.substring(0, 32);

    struct Case { const char* name; juce::String text; bool ok; };
    // Each failing case departs from the signed text in one respect. The cut one stops after 20
    // digest characters, so it lacks the closing quote and everything behind it.
    const Case cases[] = {
        { "signed", head + digest + tail, true },
        { "upper-case digest", head + digest.toUpperCase() + tail, false },
        { "no marker", (head + digest + tail).replace("FILE_HASH", "FILE_HASX"), false },
        { "changed value", head + digest + tail.replace("-3", "-4"), false },
        { "digest cut short", head + digest.substring(0, 20), false },
        { "filler left in place", head + XUtility::C_signatureEmptyHash + tail, false },
    };
    for (const auto& c : cases)
    {
        // The case name becomes the file name, so "signed" is stored as signed.sxml, which is read
        // back further down. Renaming that case breaks the later step.
        const juce::File file = app.file(juce::String(c.name).replaceCharacter(' ', '_') + ".sxml");
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(XUtility::XvalidateFileSignature(file), c.ok) << c.name;
    }
    EXPECT_FALSE(XUtility::XvalidateFileSignature(app.get()));
    EXPECT_FALSE(XUtility::XvalidateFileSignature(app.file("missing.sxml")));

    // Raw bytes: a byte-order mark before a signed text; a text that is not UTF-8, signed over
    // its bytes, is read through the checked conversion and does not verify.
    juce::MemoryBlock signedBytes;
    ASSERT_TRUE(app.file("signed.sxml").loadFileAsData(signedBytes));
    // The mark is put in front after signing and was not part of the hashed text, so validation
    // has to leave it out of the digest.
    const std::string withMark = "\xEF\xBB\xBF" + signedBytes.toString().toStdString();
    const juce::File marked = app.file("marked.sxml");
    ASSERT_TRUE(marked.replaceWithData(withMark.data(), withMark.size()));
    EXPECT_TRUE(XUtility::XvalidateFileSignature(marked));

    // 0xFF cannot occur in UTF-8, and E2 82 is a three-byte sequence without its last byte.
    // std::string carries these bytes to disk unchanged.
    const std::string badTail = "\">\n  <DEVICE NAME=\"\xFF\xE2\x82\"/>\n";
    const std::string badFiller = (head + XUtility::C_signatureEmptyHash).toStdString() + badTail;
    const juce::File bad = app.file("bad.sxml");
    ASSERT_TRUE(bad.replaceWithData(badFiller.data(), badFiller.size()));
    ASSERT_TRUE(XrunTestTool({ "md5sum", bad.getFullPathName() }, app.get(), output));
    const std::string badSigned = (head + output.substring(0, 32)).toStdString() + badTail;
    // The digest is correct for the raw bytes, so the refusal below comes from the text conversion
    // and not from a wrong signature.
    ASSERT_TRUE(bad.replaceWithData(badSigned.data(), badSigned.size()));
    EXPECT_FALSE(XUtility::XvalidateFileSignature(bad));
}

//==================================================================================================
// Zip archives made by zip, entries compared with unzip -p

class XUtilityZip : public ::testing::Test
{
protected:
    // Builds the sources and both archives anew for each test, since gtest creates a fresh fixture
    // object every time. Tests may therefore patch the members freely.
    void SetUp() override
    {
        juce::String output;
        // Running zip -v only probes for the tool. A skip in SetUp also keeps the test body from
        // running.
        if (!XrunTestTool({ "zip", "-v" }, app.get(), output))
            GTEST_SKIP() << "zip is not available";

        // Creating the inner folder also creates docs, which the noise file needs further down.
        const juce::File sub = app.file("docs/inner");
        sub.createDirectory();
        ten = juce::MemoryBlock("0123456789", 10);
        app.file("ten.txt").replaceWithData(ten.getData(), ten.getSize());
        const juce::String text = juce::String::repeatedString("compressible line of text\n", 2000);
        app.file("docs/inner/big.txt").replaceWithText(text);
        const juce::MemoryBlock noise = xpattern(5000, 3);
        app.file("docs/noise.bin").replaceWithData(noise.getData(), noise.getSize());

        // -0 stores without compression and the names are given in order, so ten.txt becomes the
        // first entry with its bytes readable in place. Later tests depend on both facts.
        ASSERT_TRUE(XrunTestTool({ "zip", "-q", "-0", "stored.zip", "ten.txt", "docs/noise.bin" }, app.get(), output));
        // -D leaves out folder entries, so the first entry is a real file whatever order the
        // recursion visits them in.
        ASSERT_TRUE(XrunTestTool({ "zip", "-q", "-9", "-r", "-D", "deflated.zip", "docs", "ten.txt" }, app.get(), output));
        stored = load("stored.zip");
        deflated = load("deflated.zip");
    }

    // The load result is not passed on; a file that is missing gives an empty block.
    juce::MemoryBlock load(const juce::String& name)
    {
        juce::MemoryBlock block;
        app.file(name).loadFileAsData(block);
        return block;
    }

    // unzip -p writes only the entry's contents, without names or messages, so the output can be
    // compared byte for byte.
    juce::MemoryBlock unzipTool(const juce::String& archive, const juce::String& entry)
    {
        return xrunToolBytes({ "unzip", "-p", archive, entry }, app.get());
    }

    XTestAppFolder app;
    juce::MemoryBlock ten, stored, deflated;
};

TEST_F(XUtilityZip, EntriesMatchUnzip)
{
    struct Case { const char* archive; const char* entry; };
    const Case cases[] = {
        { "stored.zip", "ten.txt" }, { "stored.zip", "docs/noise.bin" },
        { "deflated.zip", "docs/inner/big.txt" }, { "deflated.zip", "docs/noise.bin" }, { "deflated.zip", "ten.txt" },
    };
    for (const auto& c : cases)
    {
        const juce::MemoryBlock archive = load(c.archive);
        juce::MemoryBlock out;
        ASSERT_TRUE(XUtility::XunzipIndividualFileMemoryToMemory(archive.getData(), archive.getSize(), c.entry, out))
            << c.archive << " " << c.entry;
        // Here out started empty, so it must end up with exactly the entry's size as well as its
        // bytes.
        EXPECT_TRUE(out == unzipTool(c.archive, c.entry)) << c.archive << " " << c.entry;
    }

    juce::MemoryBlock first;
    ASSERT_TRUE(XUtility::XunzipMemoryToMemory(stored.getData(), stored.getSize(), first));
    EXPECT_TRUE(first == ten);
    juce::String listing;
    ASSERT_TRUE(XrunTestTool({ "unzip", "-Z1", "deflated.zip" }, app.get(), listing));
    // The order of a recursive zip depends on the folder listing, so the name of the first entry
    // is asked from unzip instead of assumed.
    const juce::String firstName = juce::StringArray::fromLines(listing)[0];
    // The block still holds 10 bytes from before. Since a larger block keeps its size, the
    // equality below works only because no entry is shorter than ten.txt.
    ASSERT_TRUE(XUtility::XunzipMemoryToMemory(deflated.getData(), deflated.getSize(), first));
    EXPECT_TRUE(first == unzipTool("deflated.zip", firstName)) << firstName;
}

TEST_F(XUtilityZip, EntryNamesMatchWholePathAndCase)
{
    juce::MemoryBlock out;
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(deflated.getData(), deflated.getSize(), "big.txt", out));
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(deflated.getData(), deflated.getSize(), "inner/big.txt", out));
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(deflated.getData(), deflated.getSize(), "DOCS/inner/big.txt", out));
    // The exact path succeeds on the same archive, which shows that the refusals above come from
    // the name comparison.
    EXPECT_TRUE(XUtility::XunzipIndividualFileMemoryToMemory(deflated.getData(), deflated.getSize(), "docs/inner/big.txt", out));
}

TEST_F(XUtilityZip, LargerBlockKeepsItsSizeAndTail)
{
    juce::MemoryBlock out(100);
    out.fillWith(0xAB);
    // A block that is already large enough is neither shrunk nor cleared: bytes 0 to 9 are written
    // and 10 to 99 keep 0xAB. Callers that need the entry's length should pass in an empty block.
    ASSERT_TRUE(XUtility::XunzipIndividualFileMemoryToMemory(stored.getData(), stored.getSize(), "ten.txt", out));
    ASSERT_EQ(out.getSize(), 100u);
    EXPECT_EQ(std::memcmp(out.getData(), "0123456789", 10), 0);
    EXPECT_EQ(static_cast<unsigned char*>(out.getData())[10], 0xAB);
    EXPECT_EQ(static_cast<unsigned char*>(out.getData())[99], 0xAB);
}

TEST_F(XUtilityZip, ZipDataNeedsAnArchiveWithEntries)
{
    EXPECT_TRUE(XUtility::XisZipData(stored.getData(), stored.getSize()));
    EXPECT_TRUE(XUtility::XisZipData(deflated.getData(), deflated.getSize()));

    const juce::MemoryBlock noise = xpattern(64, 11);
    EXPECT_FALSE(XUtility::XisZipData(noise.getData(), noise.getSize()));
    EXPECT_FALSE(XUtility::XisZipData(nullptr, 0));

    // An archive without entries: just the end-of-central-directory record.
    const unsigned char emptyArchive[22] = { 0x50, 0x4b, 0x05, 0x06 };
    EXPECT_FALSE(XUtility::XisZipData(emptyArchive, sizeof(emptyArchive)));
    juce::MemoryBlock out;
    EXPECT_FALSE(XUtility::XunzipMemoryToMemory(emptyArchive, sizeof(emptyArchive), out));
    EXPECT_FALSE(XUtility::XunzipMemoryToMemory(noise.getData(), noise.getSize(), out));
}

TEST_F(XUtilityZip, ClaimedEntryLengthIsNotTrusted)
{
    // Rewrite the uncompressed length of every central-directory record of the deflated archive.
    auto withClaimedLength = [this](uint32_t claimed)
    {
        juce::MemoryBlock patched = deflated;
        auto* bytes = static_cast<unsigned char*>(patched.getData());
        // A central-directory record has 46 fixed bytes, so this bound keeps the accesses up to i
        // + 27 inside the block.
        for (size_t i = 0; i + 46 <= patched.getSize(); ++i)
            if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02)
                for (int k = 0; k < 4; ++k)
                    bytes[i + 24 + k] = (unsigned char) (claimed >> (8 * k));
        // The length sits at offset 24, low byte first: 60000000 is 0x03938700 and is written as
        // 00 87 93 03. The local headers keep the true length.
        return patched;
    };

    juce::MemoryBlock out("keep", 4);
    const juce::MemoryBlock huge = withClaimedLength(0xFFFFFFF0u);
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(huge.getData(), huge.getSize(), "docs/inner/big.txt", out));
    // An unchanged size shows that the block was not enlarged on the strength of the claimed
    // length before the refusal.
    EXPECT_EQ(out.getSize(), 4u);

    // Within the limit but longer than the data really inflates to: refused, block untouched.
    const juce::MemoryBlock longer = withClaimedLength(60000000u);
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(longer.getData(), longer.getSize(), "docs/inner/big.txt", out));
    EXPECT_EQ(out.getSize(), 4u);
    EXPECT_EQ(out.toString(), "keep");
}

TEST_F(XUtilityZip, EntriesMustInflateToTheirStoredCrc)
{
    EXPECT_TRUE(XUtility::XverifyZipData(stored.getData(), stored.getSize()));
    EXPECT_TRUE(XUtility::XverifyZipData(deflated.getData(), deflated.getSize()));

    // stored.zip holds "ten.txt" first, uncompressed: its data start behind the local header.
    auto* bytes = static_cast<unsigned char*>(stored.getData());
    // The local header has 30 fixed bytes, then a name and an extra field whose lengths stand at
    // offsets 26 and 28. With the 7-character name and, say, 28 extra bytes, the data begin at 30
    // + 7 + 28 = 65.
    const size_t dataStart = 30 + (size_t) (bytes[26] | (bytes[27] << 8)) + (size_t) (bytes[28] | (bytes[29] << 8));
    ASSERT_EQ(std::memcmp(bytes + dataStart, "0123456789", 10), 0);

    // One byte of the data changed: that entry is refused, the intact one still comes out.
    juce::MemoryBlock damaged = stored;
    // Turns the '4' (0x34) into '5' (0x35). The length stays the same, so only the CRC can reveal
    // the change.
    static_cast<unsigned char*>(damaged.getData())[dataStart + 4] ^= 0x01;
    juce::MemoryBlock out("keep", 4);
    EXPECT_FALSE(XUtility::XunzipMemoryToMemory(damaged.getData(), damaged.getSize(), out));
    EXPECT_FALSE(XUtility::XunzipIndividualFileMemoryToMemory(damaged.getData(), damaged.getSize(), "ten.txt", out));
    EXPECT_EQ(out.toString(), "keep");
    EXPECT_TRUE(XUtility::XunzipIndividualFileMemoryToMemory(damaged.getData(), damaged.getSize(), "docs/noise.bin", out));
    // One bad entry is enough to fail the whole archive, although the other can still be
    // extracted.
    EXPECT_FALSE(XUtility::XverifyZipData(damaged.getData(), damaged.getSize()));

    // The data intact but the recorded CRC-32 changed (local header and central directory alike).
    juce::MemoryBlock wrongCrc = stored;
    auto* w = static_cast<unsigned char*>(wrongCrc.getData());
    // The CRC is at offset 14 in the local header and at 16 in the central record. Changing both
    // alike keeps them consistent, so the mismatch can only be found by computing the CRC of the
    // data.
    w[14] ^= 0x80;
    for (size_t i = 0; i + 46 <= wrongCrc.getSize(); ++i)
        if (w[i] == 0x50 && w[i + 1] == 0x4b && w[i + 2] == 0x01 && w[i + 3] == 0x02)
        {
            w[i + 16] ^= 0x80;
            // Stopping at the first record limits the change to ten.txt, the entry whose local
            // header was altered.
            break;
        }
    EXPECT_FALSE(XUtility::XunzipMemoryToMemory(wrongCrc.getData(), wrongCrc.getSize(), out));
    EXPECT_FALSE(XUtility::XverifyZipData(wrongCrc.getData(), wrongCrc.getSize()));

    const juce::MemoryBlock noise = xpattern(64, 11);
    EXPECT_FALSE(XUtility::XverifyZipData(noise.getData(), noise.getSize()));
    EXPECT_FALSE(XUtility::XverifyZipData(nullptr, 0));
}

TEST_F(XUtilityZip, FoldersAndEmptyFilesPassTheCheck)
{
    app.file("tree/empty/").createDirectory();
    app.file("tree/nothing.txt").create();
    app.file("tree/ten.txt").replaceWithData(ten.getData(), ten.getSize());
    juce::String output;
    // Without -D the archive also gets entries for the folders. These and nothing.txt have no
    // data, and the check must not take that for damage.
    ASSERT_TRUE(XrunTestTool({ "zip", "-q", "-r", "tree.zip", "tree" }, app.get(), output));
    const juce::MemoryBlock tree = load("tree.zip");
    EXPECT_TRUE(XUtility::XverifyZipData(tree.getData(), tree.getSize()));
    // unzip -t confirms that the archive itself is sound, so the result above is not owed to a
    // malformed file.
    ASSERT_TRUE(XrunTestTool({ "unzip", "-t", "tree.zip" }, app.get(), output)) << output;
}

TEST_F(XUtilityZip, CutOrDamagedArchivesAreReadSafely)
{
    // Every prefix of an archive, and single damaged bytes anywhere: never a read outside the
    // bytes, and whatever still passes the check inflates to what the intact archive holds.
    for (size_t length = 0; length < stored.getSize(); ++length)
    {
        // The end-of-central-directory record comes last in an archive, so every shorter prefix
        // lacks at least part of it and has to fail.
        EXPECT_FALSE(XUtility::XverifyZipData(stored.getData(), length)) << length;
        juce::MemoryBlock out;
        // Extraction from a prefix may fail, but if it reports success the bytes must be complete
        // and correct.
        if (XUtility::XunzipIndividualFileMemoryToMemory(stored.getData(), length, "ten.txt", out))
            EXPECT_TRUE(out == ten) << length;
    }

    const juce::MemoryBlock big = unzipTool("deflated.zip", "docs/inner/big.txt");
    juce::Random random(7);
    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock damaged = deflated;
        const int at = random.nextInt((int) damaged.getSize());
        // The mask lies between 1 and 255, never 0, so the XOR is certain to change the byte.
        static_cast<unsigned char*>(damaged.getData())[at] ^= (unsigned char) (1 + random.nextInt(255));
        juce::MemoryBlock out;
        if (XUtility::XunzipIndividualFileMemoryToMemory(damaged.getData(), damaged.getSize(), "docs/inner/big.txt", out))
            EXPECT_TRUE(out == big) << "byte " << at;
        // No result is expected here, because some bytes, such as a timestamp, can change without
        // affecting any data or CRC. The call only has to get through the damaged input.
        XUtility::XverifyZipData(damaged.getData(), damaged.getSize());
    }
}
