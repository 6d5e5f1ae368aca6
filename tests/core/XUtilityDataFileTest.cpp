#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include "core/XUtility.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
const juce::String C_cannotOpen = "Cannot open file : ";
const juce::String C_noCoefficients = "No coefficient data available in file! Please select the correct file and retry.";

juce::String xhex(const juce::MemoryBlock& block)
{
    return juce::String::toHexString(block.getData(), (int) block.getSize(), 0);
}

// Writes an 8-bit RGBA PNG with Python's struct and zlib, independently of the image code under test.
const char* const C_pngWriter = R"PY(
import struct, sys, zlib
w, h = int(sys.argv[1]), int(sys.argv[2])
raw = open(sys.argv[3], 'rb').read()
rows = b''.join(b'\x00' + raw[y * w * 4:(y + 1) * w * 4] for y in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
open(sys.argv[4], 'wb').write(png)
)PY";

using XPixel = std::function<juce::uint32(int x, int y)>; // 0xRRGGBBAA

juce::MemoryBlock xmakePNG(const XTestAppFolder& app, int w, int h, const XPixel& pixel)
{
    juce::MemoryBlock raw((size_t) (w * h * 4));
    auto* bytes = static_cast<unsigned char*>(raw.getData());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const juce::uint32 p = pixel(x, y);
            for (int k = 0; k < 4; ++k)
                bytes[(y * w + x) * 4 + k] = (unsigned char) (p >> (24 - 8 * k));
        }
    const juce::File rawFile = app.file("pixels.raw"), pngFile = app.file("image.png");
    rawFile.replaceWithData(raw.getData(), raw.getSize());
    pngFile.deleteFile();
    juce::MemoryBlock png;
    juce::String output;
    if (XrunTestPython(C_pngWriter, { juce::String(w), juce::String(h), rawFile.getFullPathName(), pngFile.getFullPathName() },
                       app.get(), output))
        pngFile.loadFileAsData(png);
    return png;
}

bool xbit(const juce::MemoryBlock& bitmap, int x, int y)
{
    return (static_cast<const unsigned char*>(bitmap.getData())[y * 14 + x / 8] & (0x80 >> (x % 8))) != 0;
}

/** Every pixel of the display that is set, as "x,y" texts in row order. */
juce::StringArray xsetPixels(const juce::MemoryBlock& bitmap)
{
    juce::StringArray set;
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 112; ++x)
            if (xbit(bitmap, x, y))
                set.add(juce::String(x) + "," + juce::String(y));
    return set;
}
} // namespace

//==================================================================================================
// FIR coefficient files (expected bytes: python3 -c 'import struct; print(struct.pack(">f", v).hex())')

TEST(XUtilityDataFile, FIRCoefficientsReadAsBigEndianFloats)
{
    XTestAppFolder app;
    struct Case { const char* name; std::string content; const char* hex; };
    const Case cases[] = {
        { "three lines", "0.5\n-0.25\n1e-3\n", "3f000000be8000003a83126f" },
        { "tabs are no separators", "0.5\t-0.25\t1e-3\n", "3f000000" },
        { "comma, no final line end", "1,2", "3f80000040000000" },
        { "last number whole", "text 1.5e-3", "3ac49ba6" },
        { "CR LF and blanks", "  1\r\n  2 \r\n4", "3f8000004000000040800000" },
        { "trailing junk", "1.5x", "3fc00000" },
        { "lone sign reads 0", "-\n1", "000000003f800000" },
        { "last byte a number", "letters 4", "40800000" },
        { "high byte drops a number", "1\n2\xc3\xa9" "3\n4", "3f8000004040000040800000" },
    };
    for (const auto& c : cases)
    {
        const juce::File file = app.file("fir.txt");
        ASSERT_TRUE(file.replaceWithData(c.content.data(), c.content.size()));
        juce::MemoryBlock block("old", 3);
        juce::String error = "untouched";
        ASSERT_TRUE(XUtility::XloadFIRCoefficientFromFile(file, block, 64, error)) << c.name << ": " << error;
        EXPECT_EQ(xhex(block), c.hex) << c.name;
        EXPECT_EQ(error, "untouched") << c.name;
    }
}

TEST(XUtilityDataFile, FIRFailuresNameTheirCause)
{
    XTestAppFolder app;
    juce::MemoryBlock block("old", 3);
    juce::String error;

    const juce::File missing = app.file("missing.txt");
    EXPECT_FALSE(XUtility::XloadFIRCoefficientFromFile(missing, block, 64, error));
    EXPECT_EQ(error, C_cannotOpen + missing.getFullPathName());
    EXPECT_FALSE(XUtility::XloadFIRCoefficientFromFile(app.get(), block, 64, error));
    EXPECT_EQ(error, C_cannotOpen + app.get().getFullPathName());

    for (const std::string content : { "", "letters only\n", "\xc3\xa9" })
    {
        app.file("bad.txt").deleteFile();
        app.file("bad.txt").create(); // an empty file stays, unlike replaceWithData of nothing
        app.file("bad.txt").appendData(content.data(), content.size());
        error.clear();
        EXPECT_FALSE(XUtility::XloadFIRCoefficientFromFile(app.file("bad.txt"), block, 64, error)) << content;
        EXPECT_EQ(error, C_noCoefficients) << content;
    }

    juce::String numbers;
    for (int i = 0; i < 65; ++i)
        numbers << "0.01\n";
    app.file("taps.txt").replaceWithText(numbers);
    EXPECT_FALSE(XUtility::XloadFIRCoefficientFromFile(app.file("taps.txt"), block, 64, error));
    EXPECT_EQ(error, "Number of coefficient data is : 65 which is larger than the max number of Tap defined in FIR "
                     "filter. Either increase the number of Tap or decrease the number of coefficients in file.");
    EXPECT_EQ(block.toString(), "old");

    app.file("taps.txt").replaceWithText(numbers.substring(5));
    EXPECT_TRUE(XUtility::XloadFIRCoefficientFromFile(app.file("taps.txt"), block, 64, error));
    EXPECT_EQ(block.getSize(), 256u);
}

//==================================================================================================
// Echo-canceller configuration and whole files

TEST(XUtilityDataFile, EchoCancellerConfigurationMustHaveContent)
{
    XTestAppFolder app;
    const unsigned char bytes[] = { 0x00, 0x01, 0xfe, 0x0d, 0x0a, 0x7f };
    app.file("aec.bin").replaceWithData(bytes, sizeof(bytes));
    juce::MemoryBlock config("old", 3);
    juce::String error = "untouched";
    EXPECT_TRUE(XUtility::XloadAECADIConfigFromFile(app.file("aec.bin"), config, error));
    EXPECT_TRUE(config == juce::MemoryBlock(bytes, sizeof(bytes)));
    EXPECT_EQ(error, "untouched");

    // Missing, a folder, or empty: each a failure that names the file; the block is kept.
    app.file("empty.bin").create();
    for (const juce::File& file : { app.file("missing.bin"), app.get(), app.file("empty.bin") })
    {
        juce::MemoryBlock kept("old", 3);
        EXPECT_FALSE(XUtility::XloadAECADIConfigFromFile(file, kept, error)) << file.getFullPathName();
        EXPECT_EQ(error, C_cannotOpen + file.getFullPathName());
        EXPECT_EQ(kept.toString(), "old");
    }
}

TEST(XUtilityDataFile, CoefficientAndConfigurationFilesBeyondTheirCapAreNotRead)
{
    // A sparse file of 100 MiB takes no room on disk; reading it whole would take 100 MiB of memory.
    XTestAppFolder app;
    const juce::File huge = app.file("huge.bin");
    {
        juce::FileOutputStream stream(huge);
        ASSERT_TRUE(stream.setPosition(100 * 1024 * 1024 - 1));
        ASSERT_TRUE(stream.writeByte('1'));
    }
    ASSERT_EQ(huge.getSize(), 100 * 1024 * 1024);
    juce::MemoryBlock block("old", 3);
    juce::String error;
    EXPECT_FALSE(XUtility::XloadFIRCoefficientFromFile(huge, block, 4096, error));
    EXPECT_EQ(error, C_cannotOpen + huge.getFullPathName());
    error.clear();
    EXPECT_FALSE(XUtility::XloadAECADIConfigFromFile(huge, block, error));
    EXPECT_EQ(error, C_cannotOpen + huge.getFullPathName());
    EXPECT_EQ(block.toString(), "old");

    // At the caps both still read.
    juce::MemoryBlock exact;
    exact.setSize(4 << 20, true); // 4 MiB, the largest configuration read
    app.file("aec.bin").replaceWithData(exact.getData(), exact.getSize());
    EXPECT_TRUE(XUtility::XloadAECADIConfigFromFile(app.file("aec.bin"), block, error));
    juce::String numbers = "0.5";
    numbers = numbers.paddedRight(' ', 1 << 20); // 1 MiB, the largest coefficient file read
    app.file("fir.txt").replaceWithText(numbers);
    EXPECT_TRUE(XUtility::XloadFIRCoefficientFromFile(app.file("fir.txt"), block, 4096, error)) << error;
    EXPECT_EQ(block.getSize(), 4u);
}

TEST(XUtilityDataFile, WholeFileLoadsIntoANewArray)
{
    XTestAppFolder app;
    app.file("data.bin").replaceWithText("payload");
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned int size = 99;
    ASSERT_TRUE(XUtility::XloadDataFromFile(app.file("data.bin").getFullPathName(), data, size));
    ASSERT_EQ(size, 7u);
    EXPECT_EQ(std::memcmp(data, "payload", 7), 0);
    delete[] data;

    app.file("empty.bin").create();
    EXPECT_TRUE(XUtility::XloadDataFromFile(app.file("empty.bin").getFullPathName(), data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    for (const juce::String& path : { app.file("missing.bin").getFullPathName(), app.get().getFullPathName(),
                                      juce::String("relative/data.bin"), juce::String() })
    {
        size = 99;
        EXPECT_FALSE(XUtility::XloadDataFromFile(path, &data, size)) << path;
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(XUtilityDataFile, FoldersMadeAtOnceByManyThreadsShareTheirParents)
{
    // Every thread makes its own folder under the same missing parents at the same moment.
    XTestAppFolder app;
    for (int round = 0; round < 20; ++round)
    {
        const juce::File parent = app.file("round" + juce::String(round)).getChildFile("deep").getChildFile("cache");
        std::vector<std::thread> threads;
        std::atomic<int> made { 0 };
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] { made += XUtility::XcreateFolder(parent.getChildFile("w" + juce::String(t))) ? 1 : 0; });
        for (auto& thread : threads)
            thread.join();
        ASSERT_EQ(made.load(), 8) << round;
    }

    EXPECT_TRUE(XUtility::XcreateFolder(app.get()));
    app.file("plain").replaceWithText("x");
    EXPECT_FALSE(XUtility::XcreateFolder(app.file("plain")));
    EXPECT_FALSE(XUtility::XcreateFolder(app.file("plain").getChildFile("below")));
    EXPECT_FALSE(XUtility::XcreateFolder(juce::File()));
}

TEST(XUtilityDataFile, APathThatCannotBeMadeNeverFailsAnotherMadeThroughTheSameFolders)
{
    // One thread makes a path that cannot be made (a name longer than the file system takes, below
    // missing folders) while another makes a path through the same missing folders at the same
    // moment: the second is always made, and the first takes no folder away from under it.
    XTestAppFolder app;
    const juce::String tooLong = juce::String::repeatedString("n", 256);
    int failed = 0, made = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const juce::File top = app.file("r" + juce::String(round));
        std::atomic<int> ready { 0 };
        bool cannot = true, other = false;
        const auto atOnce = [&ready] {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
        };
        std::thread first([&] {
            atOnce();
            cannot = !XUtility::XcreateFolder(top.getChildFile("b/c/" + tooLong));
        });
        std::thread second([&] {
            atOnce();
            other = XUtility::XcreateFolder(top.getChildFile("b/c/d"));
        });
        first.join();
        second.join();
        made += cannot ? 0 : 1;
        failed += other ? 0 : 1;
    }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(failed, 0);

    // The folders on the way of a path that cannot be made stay, as a caller beside it may need them.
    EXPECT_FALSE(XUtility::XcreateFolder(app.file("alone/x/" + tooLong + "/y")));
    EXPECT_TRUE(app.file("alone/x").isDirectory());
}

TEST(XUtilityDataFile, WholeFileLoadsAcrossManyReads)
{
    // Larger than one read: a sparse file with marks at its ends and around the read boundary,
    // compared byte for byte with what md5sum makes of the file.
    XTestAppFolder app;
    const juce::File file = app.file("large.bin");
    const juce::int64 length = 64LL * 1024 * 1024 + 4097;
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        const juce::int64 marks[] = { 0, 64LL * 1024 * 1024 - 2, 64LL * 1024 * 1024 + 1, length - 3 };
        for (auto at : marks)
        {
            ASSERT_TRUE(stream.setPosition(at));
            stream.write("mark", at == length - 3 ? 3 : 4);
        }
    }
    ASSERT_EQ(file.getSize(), length);

    unsigned char* data = nullptr;
    unsigned int size = 0;
    ASSERT_TRUE(XUtility::XloadDataFromFile(file.getFullPathName(), data, size));
    ASSERT_EQ((juce::int64) size, length);
    juce::MemoryBlock block(data, size);
    delete[] data;

    juce::ChildProcess md5sum;
    if (!md5sum.start(juce::StringArray { "md5sum", file.getFullPathName() }))
        GTEST_SKIP() << "md5sum is not available";
    const juce::String expected = md5sum.readAllProcessOutput().upToFirstOccurrenceOf(" ", false, false);
    EXPECT_EQ(juce::MD5(block).toHexString(), expected);
}

TEST(XUtilityDataFile, FileThatGivesLessThanItsSizeIsNotLoaded)
{
    // Kernel status files report a size of a whole page and hold a few bytes: the read ends
    // before the size is reached, and that is a failure, not a zero-padded success.
    const juce::File file("/sys/devices/system/cpu/online");
    if (!file.existsAsFile() || file.getSize() <= (juce::int64) file.loadFileAsString().getNumBytesAsUTF8())
        GTEST_SKIP() << "no status file that reports more than it holds";

    XTestLogCapture log;
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned int size = 99;
    EXPECT_FALSE(XUtility::XloadDataFromFile(file.getFullPathName(), data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(log.count("XUtility::XloadDataFromFile: /sys/devices/system/cpu/online gave "), 1);
}

//==================================================================================================
// Display bitmap from PNG pictures written by Python

class XUtilityBitmap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (xmakePNG(app, 1, 1, [](int, int) { return 0x000000FFu; }).isEmpty())
            GTEST_SKIP() << "python3 is not available";
    }

    juce::MemoryBlock convert(const juce::MemoryBlock& png)
    {
        juce::MemoryBlock bitmap("old", 3);
        XUtility::XloadPNGImageDataToBitmap(static_cast<const char*>(png.getData()), (int) png.getSize(), bitmap, 5, 7);
        return bitmap;
    }

    XTestAppFolder app;
};

TEST_F(XUtilityBitmap, BlackPixelsAreSetAndCentred)
{
    const juce::MemoryBlock full = convert(xmakePNG(app, 112, 112, [](int, int) { return 0x000000FFu; }));
    ASSERT_EQ(full.getSize(), 1568u);
    EXPECT_EQ(xsetPixels(full).size(), 112 * 112);

    const juce::StringArray small = xsetPixels(convert(xmakePNG(app, 10, 10, [](int, int) { return 0x000000FFu; })));
    ASSERT_EQ(small.size(), 100);
    EXPECT_EQ(small[0], "51,51");
    EXPECT_EQ(small[99], "60,60");

    // 3 x 2: offsets (112 - 3) / 2 = 54 and (112 - 2) / 2 = 55; only the dark pixels are set.
    const juce::StringArray odd = xsetPixels(convert(xmakePNG(app, 3, 2, [](int x, int y)
    {
        const juce::uint32 colours[2][3] = { { 0x7F7F7FFFu, 0x800000FFu, 0x00000000u },
                                             { 0xFFFFFFFFu, 0x00007FFFu, 0x10FF10FFu } };
        return colours[y][x];
    })));
    EXPECT_EQ(odd.joinIntoString(" "), "54,55 56,55 55,56");
}

TEST_F(XUtilityBitmap, OversizedKeepsBlockAndUndecodableIsBlank)
{
    const juce::MemoryBlock wide = convert(xmakePNG(app, 113, 10, [](int, int) { return 0x000000FFu; }));
    EXPECT_EQ(wide.toString(), "old");
    const juce::MemoryBlock tall = convert(xmakePNG(app, 10, 113, [](int, int) { return 0x000000FFu; }));
    EXPECT_EQ(tall.toString(), "old");

    const juce::MemoryBlock blank = convert(juce::MemoryBlock("not a picture", 13));
    ASSERT_EQ(blank.getSize(), 1568u);
    EXPECT_TRUE(xsetPixels(blank).isEmpty());
}

TEST_F(XUtilityBitmap, SameBufferWithAnotherPictureGivesTheNewPicture)
{
    const juce::MemoryBlock dark = xmakePNG(app, 8, 8, [](int, int) { return 0x000000FFu; });
    const juce::MemoryBlock light = xmakePNG(app, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    juce::MemoryBlock buffer(juce::jmax(dark.getSize(), light.getSize()) + 16);
    juce::MemoryBlock bitmap;

    buffer.copyFrom(dark.getData(), 0, dark.getSize());
    XUtility::XloadPNGImageDataToBitmap(static_cast<const char*>(buffer.getData()), (int) dark.getSize(), bitmap, 8, 8);
    EXPECT_EQ(xsetPixels(bitmap).size(), 64);

    buffer.copyFrom(light.getData(), 0, light.getSize());
    XUtility::XloadPNGImageDataToBitmap(static_cast<const char*>(buffer.getData()), (int) light.getSize(), bitmap, 8, 8);
    EXPECT_EQ(xsetPixels(bitmap).size(), 0);
}

//==================================================================================================
// Brivanta USB firmware text

namespace
{
/** A firmware text of lineCount lines of width (2 * bytesPerLine + 2), each byte as two upper-case
    hex digits, high nibble first, and the line checksum; then the 14-character trailer. */
std::vector<unsigned char> xmakeFirmware(unsigned int lineCount, unsigned int bytesPerLine,
                                         const std::function<unsigned char(size_t)>& byteAt)
{
    static const char digits[] = "0123456789ABCDEF";
    std::vector<unsigned char> text;
    for (unsigned int line = 0; line < lineCount; ++line)
    {
        unsigned int sum = 0;
        for (unsigned int k = 0; k < bytesPerLine; ++k)
        {
            const unsigned char b = byteAt((size_t) line * bytesPerLine + k);
            for (char c : { digits[b >> 4], digits[b & 15] })
            {
                text.push_back((unsigned char) c);
                sum += (unsigned char) c;
            }
        }
        text.push_back((unsigned char) digits[(sum >> 4) & 15]);
        text.push_back((unsigned char) digits[sum & 15]);
    }
    const juce::String trailer = juce::String::toHexString((int) lineCount).paddedLeft('0', 4).toUpperCase()
                                 + juce::String::toHexString((int) (2 * bytesPerLine + 2)).paddedLeft('0', 4).toUpperCase()
                                 + "0102\r\n";
    for (const char* c = trailer.toRawUTF8(); *c != 0; ++c)
        text.push_back((unsigned char) *c);
    return text;
}

juce::String ximageText(const std::vector<unsigned char>& text, unsigned int bytesPerLine, size_t offset, int count)
{
    juce::String result;
    const unsigned int width = 2 * bytesPerLine + 2;
    for (int i = 0; i < count; ++i)
    {
        const size_t index = offset + (size_t) i;
        const size_t at = (index / bytesPerLine) * width + 2 * (index % bytesPerLine);
        result << (char) XUtility::XconvertHexToNum((char) text[at], (char) text[at + 1]);
    }
    return result;
}
} // namespace

TEST(XUtilityFirmware, TrailerGivesLinesWidthAndTwoBytes)
{
    const char* text = "FFFF00100022010299";
    unsigned int lines = 0, width = 0, third = 0, fourth = 0;
    ASSERT_TRUE(XUtility::XgetBrivantaFirmwareInfo((const unsigned char*) text, 18, lines, width, third, fourth));
    EXPECT_EQ(lines, 16u);
    EXPECT_EQ(width, 34u);
    EXPECT_EQ(third, 1u);
    EXPECT_EQ(fourth, 2u);

    lines = 7;
    EXPECT_FALSE(XUtility::XgetBrivantaFirmwareInfo((const unsigned char*) text, 13, lines, width, third, fourth));
    EXPECT_FALSE(XUtility::XgetBrivantaFirmwareInfo(nullptr, 18, lines, width, third, fourth));
    EXPECT_EQ(lines, 7u);
}

TEST(XUtilityFirmware, ModelTextIsWrittenAndLinesReencoded)
{
    const unsigned int d = 16, lines = 1040; // image of 16640 bytes, past 0x4030 + 16
    // Every byte value occurs; the two model areas hold printable text.
    auto byteAt = [](size_t i)
    {
        if (i >= 0x4000 && i < 0x4040)
            return (unsigned char) (0x21 + (i * 13 + 5) % 90);
        return (unsigned char) ((i * 13 + 5) & 0xFF);
    };
    const std::vector<unsigned char> original = xmakeFirmware(lines, d, byteAt);

    // The same bytes as already stored: the text comes back unchanged.
    std::vector<unsigned char> text = original;
    unsigned int L, W, third, fourth;
    ASSERT_TRUE(XUtility::XgetBrivantaFirmwareInfo(text.data(), (unsigned int) text.size(), L, W, third, fourth));
    const juce::String stored = ximageText(original, d, 0x4000, 6), storedSecond = ximageText(original, d, 0x4030, 6);
    ASSERT_TRUE(XUtility::XinsertModelStringIntoBrivantaFirmware(text.data(), L, W, (unsigned int) text.size(), stored,
                                                                 storedSecond));
    EXPECT_TRUE(text == original);

    // A new model: only its bytes change, and every line checksum is right again.
    ASSERT_TRUE(XUtility::XinsertModelStringIntoBrivantaFirmware(text.data(), L, W, (unsigned int) text.size(),
                                                                 "BV-4400", "BV-4400"));
    EXPECT_EQ(ximageText(text, d, 0x4000, 7), "BV-4400");
    EXPECT_EQ(ximageText(text, d, 0x4030, 7), "BV-4400");
    const std::vector<unsigned char> expected = xmakeFirmware(lines, d, [&](size_t i)
    {
        if (i >= 0x4000 && i < 0x4007)
            return (unsigned char) "BV-4400"[i - 0x4000];
        if (i >= 0x4030 && i < 0x4037)
            return (unsigned char) "BV-4400"[i - 0x4030];
        return byteAt(i);
    });
    EXPECT_TRUE(text == expected);
}

TEST(XUtilityFirmware, TrailerThatDoesNotFitTheTextIsRefusedUntouched)
{
    const std::vector<unsigned char> original = xmakeFirmware(40, 16, [](size_t i) { return (unsigned char) i; });
    const unsigned int length = (unsigned int) original.size();
    struct Case { const char* name; unsigned int lines, width, length; };
    const Case cases[] = {
        { "more lines than the text holds", 41, 34, length },
        { "huge line count", 0xFFFF, 0xFFFF, length },
        { "width 2", 40, 2, length },
        { "width 3", 40, 3, length },
        { "odd width", 40, 33, length },
        { "text shorter than the trailer", 40, 34, 13 },
        { "length above the largest firmware", 40, 34, 2101263 },
    };
    for (const auto& c : cases)
    {
        std::vector<unsigned char> text = original;
        EXPECT_FALSE(XUtility::XinsertModelStringIntoBrivantaFirmware(text.data(), c.lines, c.width, c.length,
                                                                      "MODEL", "MODEL")) << c.name;
        EXPECT_TRUE(text == original) << c.name;
    }

    std::vector<unsigned char> text = original;
    EXPECT_TRUE(XUtility::XinsertModelStringIntoBrivantaFirmware(text.data(), 0, 34, length, "MODEL", "MODEL"));
    EXPECT_TRUE(text == original);
}
