#include <gtest/gtest.h>
#include "ids/XKaltorRecoveryFirmware.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <thread>

namespace
{
// Recovery files made from their published layout with Python's struct and zlib.
const char* const C_recoveryWriter = R"PY(
import struct, sys, zlib

def recovery(boot, body, crc_delta=0):
    rest = struct.pack('>H', boot) + body
    return struct.pack('>I', (zlib.crc32(rest) ^ crc_delta) & 0xffffffff) + rest

def write_four_blocks(name, boot, a, c, d, b_fill=0xAB, cut=0):
    # Streamed: block B alone is 32 MiB. cut drops that many bytes from the end of the file.
    b = bytes([b_fill]) * 33554432
    parts = [struct.pack('>H', boot), struct.pack('>I', len(a)), a, b,
             struct.pack('>I', len(c)), c, struct.pack('>I', len(d)), d]
    if cut:
        parts[-1] = d[:-cut]
    crc = 0
    for part in parts:
        crc = zlib.crc32(part, crc)
    with open(name, 'wb') as f:
        f.write(struct.pack('>I', crc))
        for part in parts:
            f.write(part)

def put(name, data):
    open(name, 'wb').write(data)

which = sys.argv[1]
if which == 'small':
    put('one.rec', recovery(0x6120, bytes(range(256)) * 4))
    put('one_bad_crc.rec', recovery(0x6120, bytes(range(256)) * 4, crc_delta=1))
    put('tiny.rec', recovery(0x6120, b'')[:5])
    put('bogus_a.rec', recovery(0x5020, struct.pack('>I', 0xFFFFFFF0) + b'xyz'))
    put('short_b.rec', recovery(0x5020, struct.pack('>I', 4) + b'AAAA' + b'\xab' * 1000))
    for n in (0x42000, 0x42001, 270338):
        put('bryna_%d.rec' % n, recovery(0x6120, b'\x11' * n))
elif which == 'four':
    write_four_blocks('four.rec', 0x5020, b'A' * 10, b'ccc', b'ddddd')
    write_four_blocks('four_b.rec', 0x5021, b'a' * 3, b'second C block', b'second D', b_fill=0xCD)
elif which == 'cut':
    write_four_blocks('four_cut.rec', 0x5020, b'A' * 10, b'ccc', b'ddddd', cut=2)
elif which == 'check':
    # Checks an extracted network recovery image: CRC-32 of bytes 4 on, lengths, blocks.
    image = open(sys.argv[2], 'rb').read()
    crc, total, lc = struct.unpack('>III', image[:12])
    c = image[12:12 + lc]
    ld = struct.unpack('>I', image[12 + lc:16 + lc])[0]
    d = image[16 + lc:16 + lc + ld]
    assert crc == zlib.crc32(image[4:]), 'crc'
    assert total == len(image) - 8 and len(image) == lc + ld + 16, 'length'
    print(len(image), total, c.decode(), d.decode())
)PY";

class XRecoveryFiles : public ::testing::Test
{
protected:
    void write(const char* which)
    {
        juce::String output;
        ASSERT_TRUE(XrunTestPython(C_recoveryWriter, { which }, app.get(), output)) << output;
    }

    juce::File file(const juce::String& name) const { return app.file(name); }

    /** "length total C D" of the recovery image in a package, checked by Python; empty when the
        package does not pass unzip -t or the image's CRC or lengths are wrong. */
    juce::String checkPackage(const juce::MemoryBlock& package, const juce::String& name)
    {
        app.file(name).replaceWithData(package.getData(), package.getSize());
        juce::String output;
        if (!XrunTestTool({ "unzip", "-t", name }, app.get(), output))
            return "unzip -t: " + output;
        int exitCode = -1;
        const juce::MemoryBlock image = XrunTestToolBytes({ "unzip", "-p", name, "recovery.xfw" }, app.get(), exitCode);
        app.file(name + ".xfw").replaceWithData(image.getData(), image.getSize());
        if (!XrunTestPython(C_recoveryWriter, { "check", name + ".xfw" }, app.get(), output))
            return "check: " + output;
        return output.trim();
    }

    XTestAppFolder app;
};
} // namespace

TEST_F(XRecoveryFiles, BootIDAndOneBlockLayout)
{
    write("small");
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(file("one.rec")), 0x6120);
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(file("one_bad_crc.rec")), 0);
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(file("tiny.rec")), 0);
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(file("missing.rec")), 0);
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(app.get()), 0);

    // USB recoveries and Rudor modules read one block: the whole body after the boot ID.
    for (auto setup : { std::make_pair(DORMEK_FIRMWARE_KALTOR, (DormekKaltorRecoveryType) 11),
                        std::make_pair(DORMEK_FIRMWARE_RUDOR, KALTOR_RECOVERY_NETWORK) })
    {
        XKaltorRecoveryFirmware::Ptr firmware(new XKaltorRecoveryFirmware(setup.second));
        EXPECT_EQ(firmware->XgetFirmwareType(), DORMEK_FIRMWARE_KALTOR);
        ASSERT_TRUE(firmware->XloadDataFromFirmwareFile(setup.first, file("one.rec")));
        EXPECT_EQ(firmware->XgetFirmwareType(), DORMEK_FIRMWARE_KALTOR); // whatever file is loaded
        EXPECT_EQ(firmware->XgetFileBootID(), 0x6120);
        ASSERT_EQ(firmware->XgetBlockA().getSize(), 1024u);
        EXPECT_EQ(static_cast<const unsigned char*>(firmware->XgetBlockA().getData())[255], 255);
        EXPECT_TRUE(firmware->XgetBlockB().isEmpty());
        EXPECT_TRUE(firmware->XgetBlockC().isEmpty());
        EXPECT_TRUE(firmware->XgetBlockD().isEmpty());
    }
}

TEST_F(XRecoveryFiles, EveryLoadChecksTheFileCrc)
{
    write("small");
    XTestLogCapture log;
    XKaltorRecoveryFirmware firmware((DormekKaltorRecoveryType) 2);
    EXPECT_FALSE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("one_bad_crc.rec")));
    EXPECT_TRUE(firmware.XgetBlockA().isEmpty());
    EXPECT_EQ(log.count("XKaltorRecoveryFirmware::XloadDataFromFirmwareFile: Invalid CRC32 checksum"), 1);
    EXPECT_FALSE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("tiny.rec")));
    EXPECT_FALSE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("missing.rec")));
}

TEST_F(XRecoveryFiles, FourBlockLengthsAreCheckedAgainstTheFile)
{
    write("small");
    // A length of block A far beyond the file, and a file that ends inside block B.
    for (const char* name : { "bogus_a.rec", "short_b.rec" })
    {
        XKaltorRecoveryFirmware firmware(KALTOR_RECOVERY_NETWORK);
        EXPECT_FALSE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file(name))) << name;
        EXPECT_TRUE(firmware.XgetBlockA().isEmpty()) << name;
        EXPECT_TRUE(firmware.XgetBlockB().isEmpty()) << name;
    }
}

TEST_F(XRecoveryFiles, NetworkRecoveryPackagePassesUnzipAndIsPerRecovery)
{
    write("four");
    XTestLogCapture log;
    XKaltorRecoveryFirmware::Ptr first(new XKaltorRecoveryFirmware(KALTOR_RECOVERY_NETWORK));
    XKaltorRecoveryFirmware::Ptr second(new XKaltorRecoveryFirmware(KALTOR_RECOVERY_NETWORK));
    EXPECT_EQ(XKaltorRecoveryFirmware::XValidategetFWFileBootID(file("four.rec")), 0x5020);
    ASSERT_TRUE(first->XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("four.rec")));
    ASSERT_TRUE(second->XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("four_b.rec")));
    EXPECT_EQ(first->XgetBlockA().toString(), "AAAAAAAAAA");
    EXPECT_EQ(first->XgetBlockB().getSize(), 33554432u);
    EXPECT_EQ(static_cast<const unsigned char*>(first->XgetBlockB().getData())[33554431], 0xAB);
    EXPECT_EQ(first->XgetBlockC().toString(), "ccc");
    EXPECT_EQ(first->XgetBlockD().toString(), "ddddd");

    // Two devices recovered at the same time: each builds and uploads its own package.
    bool firstOk = false, secondOk = false;
    std::thread other([&] { secondOk = second->XprepareKaltorNetworkRecoveryBuffer(); });
    firstOk = first->XprepareKaltorNetworkRecoveryBuffer();
    other.join();
    ASSERT_TRUE(firstOk);
    ASSERT_TRUE(secondOk);
    EXPECT_NE(first->XgetWorkFolder(), second->XgetWorkFolder());
    const juce::File cache = juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("FirmwareCache");
    EXPECT_TRUE(first->XgetWorkFolder().isAChildOf(cache));
    EXPECT_TRUE(first->XgetWorkFolder().getChildFile("recovery.zip").existsAsFile());

    // Block C of 3 bytes and D of 5: a 24-byte image whose length field reads 16.
    EXPECT_EQ(checkPackage(first->XgetData(), "first.zip"), "24 16 ccc ddddd");
    EXPECT_EQ(checkPackage(second->XgetData(), "second.zip"), "38 30 second C block second D");
    EXPECT_TRUE(first->XgetData() == [&] {
        juce::MemoryBlock onDisk;
        first->XgetWorkFolder().getChildFile("recovery.zip").loadFileAsData(onDisk);
        return onDisk;
    }());

    // Prepared again: the same folder, the work files rewritten.
    const juce::File folder = first->XgetWorkFolder();
    ASSERT_TRUE(first->XprepareKaltorNetworkRecoveryBuffer());
    EXPECT_EQ(first->XgetWorkFolder(), folder);
    EXPECT_EQ(log.count("Invalid data buffer"), 0);

    // The work folder goes with the recovery.
    first = nullptr;
    EXPECT_FALSE(folder.exists());
}

TEST_F(XRecoveryFiles, FileEndingInsideBlockDLoadsButCannotBePrepared)
{
    write("cut");
    XTestLogCapture log;
    XKaltorRecoveryFirmware firmware(KALTOR_RECOVERY_NETWORK);
    ASSERT_TRUE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("four_cut.rec")));
    EXPECT_EQ(firmware.XgetBlockC().toString(), "ccc");
    EXPECT_TRUE(firmware.XgetBlockD().isEmpty());
    EXPECT_FALSE(firmware.XprepareKaltorNetworkRecoveryBuffer());
    EXPECT_EQ(log.count("XKaltorRecoveryFirmware::XprepareKaltorNetworkRecoveryBuffer: Invalid data buffer"), 1);
    EXPECT_EQ(firmware.XgetDataLength(), 0u);
}

TEST_F(XRecoveryFiles, RudorRecoveryUploadsBlockAOnce)
{
    write("small");
    XTestLogCapture log;
    XKaltorRecoveryFirmware firmware(KALTOR_RECOVERY_NETWORK);
    ASSERT_TRUE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_RUDOR, file("one.rec")));
    const juce::MemoryBlock blockA = firmware.XgetBlockA();
    ASSERT_TRUE(firmware.XprepareRezidNetworkRecoveryBuffer());
    EXPECT_TRUE(firmware.XgetData() == blockA);
    EXPECT_TRUE(firmware.XgetBlockA().isEmpty());
    EXPECT_FALSE(firmware.XprepareRezidNetworkRecoveryBuffer());
    EXPECT_EQ(log.count("XKaltorRecoveryFirmware::XprepareRezidNetworkRecoveryBuffer: Invalid data buffer"), 1);
    EXPECT_TRUE(firmware.XgetData() == blockA);
}

TEST_F(XRecoveryFiles, BrynaBootIDIsWrittenOnlyInsideBlockA)
{
    write("small");
    XTestLogCapture log;
    struct Case { int length; bool ok; };
    // 0x42001 bytes would hold only the low byte of the boot ID.
    const Case cases[] = { { 0x42000, false }, { 0x42001, false }, { 270338, true } };
    for (const auto& c : cases)
    {
        XKaltorRecoveryFirmware firmware((DormekKaltorRecoveryType) 12);
        ASSERT_TRUE(firmware.XloadDataFromFirmwareFile(DORMEK_FIRMWARE_KALTOR, file("bryna_" + juce::String(c.length) + ".rec")));
        ASSERT_EQ(firmware.XgetBlockA().getSize(), (size_t) c.length);
        EXPECT_EQ(firmware.XreplaceBrynaFirmwareInfo(0x6123), c.ok) << c.length;
        const auto* bytes = static_cast<const unsigned char*>(firmware.XgetBlockA().getData());
        if (c.ok)
        {
            EXPECT_EQ(bytes[270336], 0x23);
            EXPECT_EQ(bytes[270337], 0x61);
            EXPECT_EQ(bytes[270335], 0x11);
        }
        else
        {
            EXPECT_EQ(bytes[c.length - 1], 0x11);
        }
    }
    EXPECT_EQ(log.count("XKaltorRecoveryFirmware::XreplaceBrynaFirmwareInfo: Invalid data buffer : BootID segment not exists"), 2);

    XKaltorRecoveryFirmware empty((DormekKaltorRecoveryType) 10);
    EXPECT_FALSE(empty.XreplaceBrynaFirmwareInfo(0x6120));
}
