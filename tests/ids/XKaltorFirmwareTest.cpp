#include <gtest/gtest.h>
#include "ids/XKaltorFirmware.h"
#include "core/XLiteral.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Firmware files made from their published layout with Python's struct and zlib and packed with the
// zip tool, independently of the code under test.
const char* const C_fixtureWriter = R"PY(
import os, struct, subprocess, zlib

def image(boot, body, crc_delta=0, length_delta=0):
    rest = struct.pack('>H', boot) + body
    tail = struct.pack('>I', len(rest) + length_delta) + rest
    return struct.pack('>I', (zlib.crc32(tail) ^ crc_delta) & 0xffffffff) + tail

def put(name, data):
    if os.path.dirname(name):
        os.makedirs(os.path.dirname(name), exist_ok=True)
    open(name, 'wb').write(data)

def pack(archive, *names):
    subprocess.run(['zip', '-q', '-X', archive] + list(names), check=True)

def flip_crc(archive, entry):
    # Changes the CRC-32 recorded for one entry (central directory and local header); data intact.
    d = bytearray(open(archive, 'rb').read())
    end = d.rfind(b'PK\x05\x06')
    count, offset = struct.unpack('<H', d[end + 10:end + 12])[0], struct.unpack('<I', d[end + 16:end + 20])[0]
    for _ in range(count):
        n, e, c = struct.unpack('<HHH', d[offset + 28:offset + 34])
        if d[offset + 46:offset + 46 + n].decode() == entry:
            local = struct.unpack('<I', d[offset + 42:offset + 46])[0]
            d[offset + 16] ^= 0x5a
            d[local + 14] ^= 0x5a
        offset += 46 + n + e + c
    open(archive, 'wb').write(bytes(d))

body = bytes((i * 37 + 11) & 0xff for i in range(300))

# CPU packages: the image is the first entry, a second entry follows.
put('notes.txt', b'release notes\n')
for boot in (0x5020, 0x5021, 0x3022, 0x6024, 0x6120, 0x6124, 0x7100, 0x7101, 0x0810, 0x0905):
    put('image.bin', image(boot, body))
    pack('cpu_%04x.zip' % boot, 'image.bin', 'notes.txt')
put('image.bin', image(0x5020, body, crc_delta=1, length_delta=1)); pack('cpu_bad_both.zip', 'image.bin')
put('image.bin', image(0x5020, body, length_delta=-1)); pack('cpu_bad_length.zip', 'image.bin')
tail = struct.pack('>I', 1) + b'\x50'
put('image.bin', struct.pack('>I', zlib.crc32(tail)) + tail); pack('cpu_nine.zip', 'image.bin')
put('image.bin', image(0x5020, body)); pack('cpu_zip_crc.zip', 'image.bin', 'notes.txt')
flip_crc('cpu_zip_crc.zip', 'image.bin')
put('raw_image.bin', image(0x5020, body))
put('empty.bin', b'')

# Combined packages: a CPU archive holding the image, main-board and front-panel entries.
def combined(archive, cpu, boot, parts, inner=None, cpu_crc_delta=0):
    os.makedirs('stage', exist_ok=True)
    put('stage/cpu_image.bin', image(boot, body, crc_delta=cpu_crc_delta))
    cpu_path = 'stage/' + cpu
    if os.path.dirname(cpu_path):
        os.makedirs(os.path.dirname(cpu_path), exist_ok=True)
    subprocess.run(['zip', '-q', '-X', '-j', cpu_path, 'stage/cpu_image.bin'], check=True)
    if inner:
        flip_crc(cpu_path, 'cpu_image.bin')
    for name, data in parts:
        put('stage/' + name, data)
    subprocess.run(['zip', '-q', '-X', '-D', '../' + archive, cpu] + [n for n, _ in parts], check=True, cwd='stage')
    subprocess.run(['rm', '-rf', 'stage'], check=True)

main = bytes(range(200)) * 3
panel = b'front panel image'
combined('pkg_5020.zip', 'kaltor_unified_v4.2.1.zip', 0x5020, [('kaltor_zx_main_v6.1.xfw', main)])
combined('pkg_5021.zip', 'kaltor_unified_v4.3.zip', 0x5021, [('kaltor_xj1_v4.1.xfw', main)])
combined('pkg_5020_in_folder.zip', 'fw/kaltor_unified_v4.2.1.zip', 0x5020, [('kaltor_zx_main_v6.1.xfw', main)])
combined('pkg_5020_no_main.zip', 'kaltor_unified_v4.2.1.zip', 0x5020, [('readme.txt', b'x')])
combined('pkg_6122_no_fp.zip', 'lumet_v2.0.zip', 0x6122, [('lumet_usb_mainboard_v1.5.xfw', main)])
combined('pkg_6122.zip', 'lumet_v2.0.zip', 0x6122, [('lumet_usb_mainboard_v1.5.xfw', main), ('lumet_usb_lpc_v0.9.xfw', panel)])
combined('pkg_6121_no_fp.zip', 'lumet_v2.0.zip', 0x6121, [('lumet_bt_mainboard_v1.5.xfw', main)])
combined('pkg_6124.zip', 'morva_v3.1.zip', 0x6124, [('morva_amp_v1.2.bin', panel)])
combined('pkg_7101_bad_crc.zip', 'vadrel_v1.0.zip', 0x0000, [], cpu_crc_delta=7)
combined('pkg_7106.zip', 'wenlo_v1.0.zip', 0x7106, [])
combined('pkg_5020_bad_image.zip', 'kaltor_unified_v4.2.1.zip', 0x5020, [('kaltor_zx_main_v6.1.xfw', main)], cpu_crc_delta=1)
combined('pkg_5020_inner_crc.zip', 'kaltor_unified_v4.2.1.zip', 0x5020, [('kaltor_zx_main_v6.1.xfw', main)], inner=True)
combined('pkg_5020_main_crc.zip', 'kaltor_unified_v4.2.1.zip', 0x5020, [('kaltor_zx_main_v6.1.xfw', main)])
flip_crc('pkg_5020_main_crc.zip', 'kaltor_zx_main_v6.1.xfw')

# Plain zip archives of I/O card images, and raw ".xfw" files.
put('card1.bin', body); put('card2.bin', main)
pack('plain.zip', 'card1.bin', 'card2.bin')
pack('plain_bad_crc.zip', 'card1.bin', 'card2.bin'); flip_crc('plain_bad_crc.zip', 'card2.bin')
put('main.xfw', main)
# Archives whose entry names reach outside the package, and one whose name merely holds two dots.
import zipfile
for archive, entry in (('escape_up.zip', '../x'), ('escape_abs.zip', '/x.bin'), ('escape_drive.zip', 'C:/x.bin'),
                       ('escape_mid.zip', 'cards/../../x'), ('escape_back.zip', 'cards\\..\\..\\x'),
                       ('dots.zip', 'cards/x..y.bin')):
    with zipfile.ZipFile(archive, 'w') as z:
        z.writestr(entry, b'card image')

# Brivanta images: the payload, then boot ID and kind code as ASCII hex.
put('bri_5020_00.bin', body + b'502000')
put('bri_5020_01.bin', body + b'502001')
put('bri_zip_image.bin', body + b'502000')
pack('bri.zip', 'bri_zip_image.bin')
pack('bri_bad_crc.zip', 'bri_zip_image.bin'); flip_crc('bri_bad_crc.zip', 'bri_zip_image.bin')
)PY";

juce::String xtext(int entry)
{
    return XLiteral::XgetText(entry, 0);
}

class XFirmwareFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XLiteral::C_CurrentLanguage = 0;
        juce::String output;
        if (!XrunTestTool({ "zip", "-v" }, app.get(), output))
            GTEST_SKIP() << "zip is not available";
        ASSERT_TRUE(XrunTestPython(C_fixtureWriter, {}, app.get(), output)) << output;
    }

    juce::File file(const juce::String& name) const { return app.file(name); }

    juce::MemoryBlock bytes(const juce::String& name) const
    {
        juce::MemoryBlock block;
        app.file(name).loadFileAsData(block);
        return block;
    }

    /** The bytes of one entry of an archive, as unzip gives them. */
    juce::MemoryBlock entry(const juce::String& archive, const juce::String& name) const
    {
        int exitCode = -1;
        return XrunTestToolBytes({ "unzip", "-p", archive, name }, app.get(), exitCode);
    }

    XTestAppFolder app;
};
} // namespace

//==================================================================================================
// CPU packages

TEST_F(XFirmwareFiles, CpuPackageLoadsAndKeepsTheArchiveAsTheData)
{
    XKaltorFirmware::Ptr firmware(new XKaltorFirmware());
    EXPECT_EQ(firmware->XgetFirmwareType(), DORMEK_FIRMWARE_KALTOR);
    EXPECT_EQ(firmware->XgetUpgradeType(), KALTOR_FW_UPGRADE_CPU);

    juce::File package = file("cpu_5020.zip");
    juce::String error = "untouched";
    ASSERT_TRUE(firmware->XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, package, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(firmware->XgetData() == bytes("cpu_5020.zip")); // the device receives the package
    EXPECT_EQ(firmware->XgetDataLength(), (uint32_t) package.getSize());
    EXPECT_TRUE(firmware->XgetUnpackedImage() == entry("cpu_5020.zip", "image.bin"));
    EXPECT_EQ(firmware->XgetImageBootID(), 0x5020);
    EXPECT_EQ(firmware->XgetUpgradeType(), KALTOR_FW_UPGRADE_CPU);
}

TEST_F(XFirmwareFiles, CpuPackagesThatFailAHeaderOrArchiveCheckAreRefused)
{
    struct Case { const char* name; juce::String error; };
    const Case cases[] = {
        { "cpu_bad_both.zip", "Invalid CRC32 checksum" },                 // the CRC is tested first
        { "cpu_bad_length.zip", "Detected invalid Kaltor DSP fimware file!" },
        { "cpu_nine.zip", "untouched" },                                  // 9 bytes, length field 1
        { "cpu_zip_crc.zip", "untouched" },                               // the entry's zip CRC-32 is wrong
        { "raw_image.bin", "untouched" },                                 // no archive
        { "empty.bin", "untouched" },
        { "missing.zip", xtext(450) + file("missing.zip").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        XKaltorFirmware::Ptr firmware(new XKaltorFirmware());
        juce::File package = file(c.name);
        juce::String error = "untouched";
        EXPECT_FALSE(firmware->XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, package, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(firmware->XgetDataLength(), 0u) << c.name; // nothing a proxy could upload
    }

    // A folder is not found either.
    XKaltorFirmware firmware;
    juce::File folder = app.get();
    juce::String error;
    EXPECT_FALSE(firmware.XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, folder, error));
    EXPECT_EQ(error, xtext(450) + folder.getFullPathName());
}

TEST_F(XFirmwareFiles, ImageBootIDMustSuitTheDevice)
{
    struct Case { int device, image; bool ok; const char* errorTail; };
    const Case cases[] = {
        { 0x5020, 0x5021, true, "" },  { 0x5021, 0x5020, true, "" },  { 0x6024, 0x3022, true, "" },
        { 0x3022, 0x6024, true, "" },  { 0x6120, 0x6124, true, "" },  { 0x6124, 0x6120, true, "" },
        { 0x7101, 0x7101, true, "" },  { 0x7100, 0x7101, false, "7101->7100" },
        { 0x6124, 0x5020, false, "5020->6124" }, { 0x5020, 0x6120, false, "6120->5020" },
        { 0x0001, 0x0810, false, " 810->1" }, { 0x6120, 0x0905, false, " 905->6120" },
    };
    for (const auto& c : cases)
    {
        XKaltorFirmware firmware;
        juce::File package = file("cpu_" + juce::String::toHexString(c.image).paddedLeft('0', 4) + ".zip");
        juce::String error;
        ASSERT_TRUE(firmware.XloadFirmwareFile(DORMEK_FIRMWARE_KALTOR, package, error)) << package.getFileName();
        error = "untouched";
        EXPECT_EQ(firmware.XvalidateFirmwareData((unsigned short) c.device, 0, error), c.ok) << c.device << " " << c.image;
        EXPECT_EQ(error, c.ok ? juce::String("untouched") : xtext(213) + c.errorTail) << c.device << " " << c.image;
    }
}

//==================================================================================================
// Combined packages

TEST_F(XFirmwareFiles, CombinedPackageRecordsVersionsAndLoadsEveryPart)
{
    XKaltorFirmware firmware;
    juce::File package = file("pkg_5020.zip");
    juce::String error = "untouched";
    ASSERT_TRUE(firmware.XisFirmwareIncludeCPUAndMain(0x5020, package, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(firmware.XgetCPUVersion(), "4.2.1");
    EXPECT_EQ(firmware.XgetMainBoardVersion(), "6.1");
    EXPECT_EQ(firmware.XgetFrontPanelVersion(), "");

    ASSERT_TRUE(firmware.XloadFirmwareIncludeCPUAndMain(0x5020, DORMEK_FIRMWARE_NONE,
                                                        KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, package));
    EXPECT_EQ(firmware.XgetFirmwareType(), DORMEK_FIRMWARE_KALTOR);
    EXPECT_EQ(firmware.XgetUpgradeType(), KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD);
    EXPECT_EQ(firmware.XgetImageBootID(), 0x5020);
    // The data is the inner CPU archive as stored; the main-board image is its entry.
    EXPECT_TRUE(firmware.XgetData() == entry("pkg_5020.zip", "kaltor_unified_v4.2.1.zip"));
    EXPECT_TRUE(firmware.XgetMainBoardImage() == entry("pkg_5020.zip", "kaltor_zx_main_v6.1.xfw"));
    EXPECT_TRUE(firmware.XgetFrontPanelImage().isEmpty());
    EXPECT_TRUE(firmware.XvalidateFirmwareData(0x5021, 0, error));
}

TEST_F(XFirmwareFiles, CombinedPackagePartsByBootID)
{
    struct Case
    {
        const char* name;
        int bootID;
        bool complete;
        juce::String error;
        bool loads;
        bool withFrontPanel;
    };
    const Case cases[] = {
        { "pkg_5021.zip", 0x5021, true, "untouched", true, false },
        { "pkg_5020_in_folder.zip", 0x5020, false, xtext(451), false, false }, // names match from their start
        { "pkg_5020_no_main.zip", 0x5020, false, xtext(452), false, false },
        { "pkg_6122_no_fp.zip", 0x6122, true, "untouched", true, false },      // front panel optional
        { "pkg_6122.zip", 0x6122, true, "untouched", true, true },
        { "pkg_6121_no_fp.zip", 0x6121, false, xtext(475), false, false },     // front panel required
        { "pkg_6124.zip", 0x6124, true, "untouched", true, true },
        { "pkg_5020.zip", 0x1234, false, xtext(453) + "0x1234", false, false },
        { "pkg_5020.zip", 0x00ab, false, xtext(453) + "0x00ab", false, false },
        { "raw_image.bin", 0x5020, false, xtext(451), false, false },          // no archive: no entries
        { "missing.zip", 0x5020, false, xtext(450) + file("missing.zip").getFullPathName(), false, false },
    };
    for (const auto& c : cases)
    {
        XKaltorFirmware firmware;
        juce::File package = file(c.name);
        juce::String error = "untouched";
        EXPECT_EQ(firmware.XisFirmwareIncludeCPUAndMain((unsigned short) c.bootID, package, error), c.complete) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(firmware.XloadFirmwareIncludeCPUAndMain((unsigned short) c.bootID, DORMEK_FIRMWARE_KALTOR,
                                                          KALTOR_FW_UPGRADE_CPU_MAIN_BOARD_AND_FRONT_PANEL, package),
                  c.loads)
            << c.name;
        EXPECT_EQ(firmware.XgetFrontPanelImage().isEmpty(), !c.withFrontPanel) << c.name;
    }

    XKaltorFirmware morva;
    juce::File package = file("pkg_6124.zip");
    juce::String error;
    ASSERT_TRUE(morva.XisFirmwareIncludeCPUAndMain(0x6124, package, error));
    ASSERT_TRUE(morva.XloadFirmwareIncludeCPUAndMain(0x6124, DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, package));
    EXPECT_EQ(morva.XgetFrontPanelVersion(), "1.2");
    EXPECT_EQ(morva.XgetFrontPanelImage().toString(), "front panel image");
    EXPECT_TRUE(morva.XgetMainBoardImage().isEmpty());
}

TEST_F(XFirmwareFiles, CombinedPackageIntegrityFieldsAreChecked)
{
    // Kaltor CPU images and every zip entry, outer and inner, must be intact.
    for (const char* name : { "pkg_5020_bad_image.zip", "pkg_5020_inner_crc.zip", "pkg_5020_main_crc.zip" })
    {
        XKaltorFirmware firmware;
        juce::File package = file(name);
        juce::String error;
        ASSERT_TRUE(firmware.XisFirmwareIncludeCPUAndMain(0x5020, package, error)) << name;
        EXPECT_FALSE(firmware.XloadFirmwareIncludeCPUAndMain(0x5020, DORMEK_FIRMWARE_KALTOR,
                                                             KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, package))
            << name;
        EXPECT_EQ(firmware.XgetDataLength(), 0u) << name;
    }
}

TEST_F(XFirmwareFiles, DamagedCombinedPackagesNeverLoadABadImage)
{
    // Single damaged bytes anywhere in a package: what still loads carries intact images.
    const juce::MemoryBlock intact = bytes("pkg_5020.zip");
    const juce::MemoryBlock mainBoard = entry("pkg_5020.zip", "kaltor_zx_main_v6.1.xfw");
    juce::Random random(3);
    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock damaged = intact;
        const int at = random.nextInt((int) damaged.getSize());
        static_cast<unsigned char*>(damaged.getData())[at] ^= (unsigned char) (1 + random.nextInt(255));
        XKaltorFirmware firmware;
        juce::String error;
        if (!firmware.XisFirmwareIncludeCPUAndMainData(0x5020, damaged.getData(), damaged.getSize(), error))
            continue;
        if (!firmware.XloadFirmwareIncludeCPUAndMainData(0x5020, KALTOR_FW_UPGRADE_CPU_AND_MAIN_BOARD, damaged.getData(),
                                                         damaged.getSize()))
            continue;
        const juce::MemoryBlock& image = firmware.XgetUnpackedImage();
        EXPECT_EQ(XKaltorFirmware::XcheckKaltorImage(static_cast<const unsigned char*>(image.getData()), image.getSize()),
                  XKaltorFirmware::XImageCheck::ok) << "byte " << at;
        EXPECT_TRUE(firmware.XgetMainBoardImage() == mainBoard) << "byte " << at;
    }
}

TEST_F(XFirmwareFiles, VadrelAndWenloImagesAreUploadedUnpacked)
{
    // Vadrel CPU images carry no Kaltor header: a "wrong" CRC loads, the boot ID is the device's.
    XKaltorFirmware vadrel;
    juce::File package = file("pkg_7101_bad_crc.zip");
    juce::String error;
    ASSERT_TRUE(vadrel.XisFirmwareIncludeCPUAndMain(0x7101, package, error));
    ASSERT_TRUE(vadrel.XloadFirmwareIncludeCPUAndMain(0x7101, DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, package));
    EXPECT_EQ(vadrel.XgetImageBootID(), 0x7101);
    EXPECT_TRUE(vadrel.XgetData() == vadrel.XgetUnpackedImage());
    EXPECT_EQ(vadrel.XgetDataLength(), 310u);

    XKaltorFirmware wenlo;
    package = file("pkg_7106.zip");
    ASSERT_TRUE(wenlo.XisFirmwareIncludeCPUAndMain(0x7106, package, error));
    ASSERT_TRUE(wenlo.XloadFirmwareIncludeCPUAndMain(0x7106, DORMEK_FIRMWARE_KALTOR, KALTOR_FW_UPGRADE_CPU, package));
    EXPECT_EQ(wenlo.XgetImageBootID(), 0x7106);
    EXPECT_TRUE(wenlo.XgetData() == wenlo.XgetUnpackedImage());
}

TEST(XKaltorFirmware, MainBoardUpgradeOverTheNetwork)
{
    struct Case { int bootID; const char* version; bool ok; };
    const Case cases[] = {
        { 0x5020, "6.0.0", true }, { 0x5020, "6.1", true }, { 0x5020, "5.9", false }, { 0x5021, "4.1", true },
        { 0x5021, "4.0.9", false }, { 0x6120, "9.9", false }, { 0x5020, "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XKaltorFirmware::XsupportNetworkMainBoardUpgrade((unsigned short) c.bootID, c.version), c.ok)
            << c.bootID << " " << c.version;
}

//==================================================================================================
// ".xfw" files and plain zip archives

TEST_F(XFirmwareFiles, XfwFileIsTakenWhole)
{
    XKaltorFirmware firmware;
    juce::File xfw = file("main.xfw");
    juce::String error = "untouched";
    ASSERT_TRUE(firmware.XloadXFWFirmwareFile(KALTOR_FW_UPGRADE_FRONT_PANEL, xfw, error));
    EXPECT_TRUE(firmware.XgetXFWImage() == bytes("main.xfw"));
    EXPECT_EQ(firmware.XgetUpgradeType(), KALTOR_FW_UPGRADE_FRONT_PANEL);
    EXPECT_EQ(error, "untouched");

    juce::File missing = file("missing.xfw");
    EXPECT_FALSE(firmware.XloadXFWFirmwareFile(KALTOR_FW_UPGRADE_MAIN_BOARD, missing, error));
    EXPECT_EQ(error, "untouched");
}

TEST_F(XFirmwareFiles, PlainZipIsUploadedUnopenedButEveryEntryIsChecked)
{
    struct Case { const char* name; bool ok; juce::String error; };
    const Case cases[] = {
        { "plain.zip", true, "untouched" },
        { "plain_bad_crc.zip", false, "Invalid CRC32 checksum" },
        { "raw_image.bin", false, "Cannot read fimware file!" },
        { "missing.zip", false, xtext(450) + file("missing.zip").getFullPathName() },
        // An entry named outside the package is refused, whoever would unpack it.
        { "escape_up.zip", false, "Cannot read fimware file!" },
        { "escape_abs.zip", false, "Cannot read fimware file!" },
        { "escape_drive.zip", false, "Cannot read fimware file!" },
        { "escape_mid.zip", false, "Cannot read fimware file!" },
        { "escape_back.zip", false, "Cannot read fimware file!" },
        { "dots.zip", true, "untouched" },
    };
    for (const auto& c : cases)
    {
        XKaltorFirmware firmware;
        juce::File archive = file(c.name);
        juce::String error = "untouched";
        EXPECT_EQ(firmware.XloadDataFromPlainZipFirmwareFile(DORMEK_FIRMWARE_NONE, archive, KALTOR_FW_UPGRADE_CPU, error),
                  c.ok)
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(firmware.XgetUpgradeType(), c.ok ? KALTOR_FW_UPGRADE_ALL_IO_CARDS : KALTOR_FW_UPGRADE_CPU) << c.name;
        if (c.ok)
            EXPECT_TRUE(firmware.XgetData() == bytes(c.name));
        else
            EXPECT_EQ(firmware.XgetDataLength(), 0u) << c.name;
    }
}

//==================================================================================================
// Brivanta images (the base class)

TEST_F(XFirmwareFiles, BrivantaTrailerNamesBootIDAndKind)
{
    XDormekFirmware::Ptr firmware(new XDormekFirmware());
    EXPECT_EQ(firmware->XgetFirmwareType(), DORMEK_FIRMWARE_NONE);
    juce::File image = file("bri_5020_00.bin");
    juce::String error = "untouched";
    ASSERT_TRUE(firmware->XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA, image, error));
    EXPECT_EQ(firmware->XgetFirmwareType(), DORMEK_FIRMWARE_BRIVANTA);
    EXPECT_TRUE(firmware->XgetData() == bytes("bri_5020_00.bin"));
    EXPECT_TRUE(firmware->XvalidateFirmwareData(0x5020, 0, error));
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(firmware->XvalidateFirmwareData(0x6124, 0, error));
    EXPECT_EQ(error, xtext(213) + "0x5020->6124");

    XDormekFirmware kindOne;
    image = file("bri_5020_01.bin");
    ASSERT_TRUE(kindOne.XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA, image, error));
    EXPECT_FALSE(kindOne.XvalidateFirmwareData(0x5020, 0, error));
    EXPECT_EQ(error, xtext(213) + "0x01->0");
    EXPECT_TRUE(kindOne.XvalidateFirmwareData(0x5020, 1, error));

    // The boot ID written over the trailer, "%4x".
    firmware->XreplaceFirmwareBootID(0x04f2);
    const juce::MemoryBlock& data = firmware->XgetData();
    EXPECT_EQ(juce::String(static_cast<const char*>(data.getData()) + data.getSize() - 6, 6), " 4f200");
    EXPECT_TRUE(firmware->XvalidateFirmwareData(0x04f2, 0, error));

    // Without a trailer both texts are "0x".
    XDormekFirmware empty;
    EXPECT_TRUE(empty.XvalidateFirmwareData(0, 0, error));
    EXPECT_FALSE(empty.XvalidateFirmwareData(0x5020, 0, error));
    EXPECT_EQ(error, xtext(213) + "0x->5020");
    empty.XreplaceFirmwareBootID(0x5020);
    EXPECT_EQ(empty.XgetDataLength(), 0u);
}

TEST_F(XFirmwareFiles, BrivantaLoadFailures)
{
    XTestLogCapture log;
    XDormekFirmware firmware;
    juce::File empty = file("empty.bin");
    juce::String error;
    EXPECT_FALSE(firmware.XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA, empty, error));
    EXPECT_EQ(error, xtext(211));
    EXPECT_EQ(log.count("XDormekFirmware::XloadFirmwareFile: invalid firmware size for file:empty.bin"), 1);

    juce::File missing = file("missing.bin");
    EXPECT_FALSE(firmware.XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA, missing, error));
    EXPECT_EQ(error, xtext(450) + missing.getFullPathName());
}

TEST_F(XFirmwareFiles, ZippedBrivantaImageMustBeAnIntactArchive)
{
    struct Case { const char* name; bool ok; juce::String error; };
    const Case cases[] = {
        { "bri.zip", true, "untouched" },
        { "bri_bad_crc.zip", false, "Invalid CRC32 checksum" },
        { "bri_5020_00.bin", false, "Cannot read fimware file!" },
    };
    for (const auto& c : cases)
    {
        XDormekFirmware firmware;
        juce::File image = file(c.name);
        juce::String error = "untouched";
        EXPECT_EQ(firmware.XloadFirmwareFile(DORMEK_FIRMWARE_BRIVANTA_ZIP, image, error), c.ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(firmware.XgetDataLength(), c.ok ? (uint32_t) image.getSize() : 0u) << c.name;
    }

    // Panel images are held as read.
    XDormekFirmware panel;
    juce::File image = file("bri_5020_00.bin");
    juce::String error;
    EXPECT_TRUE(panel.XloadFirmwareFile(DORMEK_FIRMWARE_POKANA, image, error));
}
