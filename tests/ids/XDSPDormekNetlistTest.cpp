/*
 * Checks the binary netlist images of three device families: their section layout, limits, cache
 * files, hashes and debug dumps. Initializing the header fixes the device ID, the core count and
 * the section offsets, so it comes before loading or writing cores. Module words, headers and
 * parameter targets then fill the buffer, which goes to a cache file and can be restored from it.
 * External tools and Python scripts read or write the same layout separately, so a mistake shared
 * by the reading and writing code would still show.
 */
#include <gtest/gtest.h>
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Hashes the first bytes of a file with command-line tools, as a second opinion on XgenerateHash.
// The file name is passed as $0 and quoted, so the shell does not interpret its characters. md5sum
// prints the hash, spaces and a name, hence the cut at the first space.
juce::String md5sumOfHead(const juce::File& folder, const juce::String& fileName, unsigned int bytes)
{
    juce::String out;
    EXPECT_TRUE(XrunTestTool({ "sh", "-c", "head -c " + juce::String(bytes) + " \"$0\" | md5sum", fileName }, folder,
                             out));
    return out.upToFirstOccurrenceOf(" ", false, false).trim();
}

// Reads a Kaltor netlist cache file from its published byte layout and prints what it finds.
const char* const C_kaltorReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
cores = int(sys.argv[2]); A = 8192; B = cores * A
out = ['length %d' % len(data)]
for c in range(cores):
    area = data[c*A:(c+1)*A]
    mods, audio, pins, iir, eq, band, res, inter = struct.unpack('>8H', area[0:16])
    fir, = struct.unpack('>I', area[16:20]); logic, = struct.unpack('>H', area[20:22])
    rate = area[23]; pos, zero = struct.unpack('>HH', area[A-4:A])
    words = struct.unpack('>%dH' % ((pos - 24) // 2), area[24:pos])
    free = all(b == 0xFF for b in area[pos:A-4])
    out.append('core %d: %d %d %d %d %d %d %d %d %d %d %d rate %d pos %d %d free %s words %s' % (
        c, mods, audio, pins, iir, eq, band, res, inter, fir, logic, area[22], rate, pos, zero, free,
        ','.join('%x' % w for w in words)))
perm = struct.unpack('>4H', data[B:B+8]); dyn = struct.unpack('>4H', data[B+4096:B+4104])
out.append('perm %s dyn %s' % (list(perm), list(dyn)))
out.append('trigger %s' % all(b == 0xFF for b in data[B+8192:B+24576]))
params = data[B+24576:]
out.append('params %r' % params)
print('\n'.join(out))
)PY";

// Writes a Brivanta netlist from its published table layout: three parameters of two modules.
const char* const C_brivantaWriter = R"PY(
import struct, sys
d = bytearray(b'\xff' * 65536)
struct.pack_into('>H', d, 0, 2)                       # two modules on the core
def table(off, i, fmt, v): struct.pack_into(fmt, d, off + struct.calcsize(fmt) * i, v)
for i, (perm, ch, aux, par, typ, dflt) in enumerate([(7, 1, 2, 3, 9, -5), (7, 4, 5, 6, 9, 100), (8, 0, 0, 1, 3, 0)]):
    table(4096, i, '>H', perm); table(12288, i, '>H', ch); table(20480, i, '>H', aux)
    table(28672, i, '>H', par); table(36864, i, 'B', typ); table(40960, i, '>i', dflt)
table(4096, 4093, '>H', 8); table(28672, 4093, '>H', 0x0177); table(36864, 4093, 'B', 3)
table(12288, 4093, '>H', 0x0102); table(20480, 4093, '>H', 0x0003)
d[57344:57352] = b'GAIN\0\0\0\0'; d[57352:57360] = b'MIXER8CH'; d[57360:57368] = b'OTHER\0\0\0'
for i, (perm, dyn) in enumerate([(7, 70), (8, 80), (7, 99)]):   # perm 7 repeats: the first wins
    table(62464, i, '>H', perm); table(63488, i, '>H', dyn)
open(sys.argv[1], 'wb').write(d)
)PY";
} // namespace

// Each core takes 8192 bytes, so three end at 24576. The perm ID and dynamic ID sections follow
// with 4096 bytes each, then 16384 bytes of triggers, and the parameters start at 49152. The
// capacity adds 1048576 bytes of parameter room to that.
TEST(XDSPDormekNetlist, KaltorThreeCoreLayoutReadsBackWithAnIndependentReader)
{
    XTestAppFolder app;
    XDSPKaltorNetlist::Ptr netlist = new XDSPKaltorNetlist();
    netlist->XinitializeNetlistHeader(1234, 3);
    EXPECT_EQ(netlist->XgetNetlistSize(), 24576u);
    EXPECT_EQ(netlist->XgetCapacity(), 1097728u);
    EXPECT_EQ(netlist->XgetUsedLength(), 49152u);
    EXPECT_EQ(netlist->permIDSection, 24576u);
    EXPECT_EQ(netlist->dynamicIDSection, 28672u);
    EXPECT_EQ(netlist->actionTriggerSection, 32768u);
    EXPECT_EQ(netlist->parameterSection, 49152u);

    // Multi-byte values such as 0x0102 and 0x01020304 expose a wrong byte order: read back
    // big-endian they must be 258 and 16909060.
    for (unsigned int c = 0; c < 3; ++c)
    {
        netlist->XsetHeaderNumOfModule(c, (unsigned short) (c + 1));
        netlist->XsetHeaderNumOfAudioIOBuffer(c, 0x0102);
        netlist->XsetHeaderNumOfIOPin(c, 3);
        netlist->XsetHeaderNumOfIIR(c, 4);
        netlist->XsetHeaderNumOfEQ(c, 5);
        netlist->XsetHeaderNumOfBand(c, 6);
        netlist->XsetHeaderNumOfInterCoreAudioBuffer(c, 7);
        netlist->XsetHeaderNumOfFIR(c, 0x01020304);
        netlist->XsetHeaderNumOfLogicIOBuffer(c, 9);
        netlist->XsetHeaderSamplingRate(c, 2);
        // Core c receives c + 1 words after its 24 header bytes, so the write positions end at 26,
        // 28 and 30, and a mix-up between cores is visible.
        for (unsigned int w = 0; w <= c; ++w)
            netlist->XwriteBinaryDataArray(c, (unsigned short) (0xA000 + 16 * c + w));
    }
    unsigned char* buffer = netlist->XgetBuffer();
    // Both sections are indexed alike and big-endian: the first slots pair perm ID 11 with dynamic
    // ID 21, the second 12 with 22. The rest keeps its 0xFF fill, which the reader prints as
    // 65535.
    const unsigned char perm[] = { 0, 11, 0, 12 }, dyn[] = { 0, 21, 0, 22 }; // perm IDs 11, 12
    memcpy(buffer + 24576, perm, 4);
    memcpy(buffer + 28672, dyn, 4);
    ASSERT_TRUE(netlist->XwriteParameterTarget("/CTL1/Gain", "T1"));
    ASSERT_TRUE(netlist->XwriteParameterTarget(juce::String(juce::CharPointer_UTF8("/D_B/N\xc3\xa9v")), "x"));
    // Lengths count UTF-8 bytes, so the second path has 9 with its two-byte letter. The last 6 are
    // three extra bytes per entry: a colon, a null and a closing character.
    EXPECT_EQ(netlist->parameterTargetLength, 10u + 2 + 9 + 1 + 6);
    // Stores the write positions in the core trailers. They lie inside the hashed range, so this
    // has to happen before the hash is taken and the file is written.
    netlist->XupdateNetlistSize();
    const juce::String hash = netlist->XgenerateHash();
    ASSERT_TRUE(netlist->XwriteToCacheFile());

    juce::String out;
    ASSERT_TRUE(XrunTestPython(C_kaltorReader, { "1234_Netlist.dat", "3" }, app.get(), out)) << out;
    const juce::String expected = "length 49180\n"
                                  "core 0: 1 258 3 4 5 6 0 7 16909060 9 0 rate 2 pos 26 0 free True words a000\n"
                                  "core 1: 2 258 3 4 5 6 0 7 16909060 9 0 rate 2 pos 28 0 free True words a010,a011\n"
                                  "core 2: 3 258 3 4 5 6 0 7 16909060 9 0 rate 2 pos 30 0 free True words "
                                  "a020,a021,a022\n"
                                  "perm [11, 12, 65535, 65535] dyn [21, 22, 65535, 65535]\n"
                                  "trigger True\n"
                                  "params b'/CTL1/Gain:T1\\x00;/D_B/N\\xc3\\xa9v:x\\x00\\r'\n";
    EXPECT_EQ(out.replace("\r\n", "\n"), expected);
    // The hash covers the three core areas, 3 * 8192 = 24576 bytes, and nothing behind them.
    EXPECT_EQ(hash, md5sumOfHead(app.get(), "1234_Netlist.dat", 24576));

    // Parameter segments do not enter the hash; a module word does.
    ASSERT_TRUE(netlist->XwriteParameterTarget("/CTL2/x", "y"));
    EXPECT_EQ(netlist->XgenerateHash(), hash);
    netlist->XwriteBinaryDataArray(1, 0x0001);
    EXPECT_NE(netlist->XgenerateHash(), hash);

    // Restored from its cache file the maps come back; the bytes and the hash are the same.
    XDSPKaltorNetlist back;
    // The same device ID and core count are needed before the load: the ID selects the cache file
    // and the count places the sections.
    back.XinitializeNetlistHeader(1234, 3);
    ASSERT_TRUE(back.XloadFromCacheFile());
    // 49152 bytes of fixed sections plus 28 of parameters; the used length follows the size of the
    // file.
    EXPECT_EQ(back.XgetUsedLength(), 49180u);
    EXPECT_EQ(back.XgetNumOfModule(2), 3);
    unsigned short dynamic = 0;
    // The ID bytes were copied straight into the buffer of the first object, so this lookup works
    // through a map built from the restored sections.
    ASSERT_TRUE(back.XgetDynamicID(12, dynamic));
    EXPECT_EQ(dynamic, 22);
    EXPECT_EQ(back.XgenerateHash(), hash);
}

TEST(XDSPDormekNetlist, CoreAreaLimitsAndHeaderChecks)
{
    XTestLogCapture log;
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(5, 1);
    // (8188 - 24) / 2 = 4082 words fill the space between header and trailer, and the one added
    // brings the position to 24 + 4083 * 2 = 8190.
    for (unsigned int i = 0; i < (8188 - 24) / 2 + 1; ++i)
        netlist.XwriteBinaryDataArray(0, 0x0101);
    EXPECT_EQ(netlist.XgetNetlistPos(0), 8190); // the last word landed on the trailer at 8188
    netlist.XwriteBinaryDataArray(0, 0x0202);
    EXPECT_EQ(netlist.XgetNetlistPos(0), 8192);
    EXPECT_EQ(netlist.XgetBuffer()[8190], 0xFF);

    // With one core the valid number is 0. Core 1 is refused by the writer, by the header setter
    // and by the position query, which answers 0.
    netlist.XwriteBinaryDataArray(1, 1);
    netlist.XsetHeaderNumOfModule(1, 1);
    EXPECT_EQ(netlist.XgetNetlistPos(1), 0);
    EXPECT_EQ(log.count("XDSPDormekNetlist::XwriteBinaryDataArray: Invalid core number :1"), 1);
    EXPECT_EQ(log.count("XDSPDormekNetlist::XsetHeaderNumOfModule: Invalid core number :1"), 1);
    EXPECT_EQ(log.count("XDSPDormekNetlist::XgetNetlistPos: Invalid core number :1"), 1);

    XDSPKaltorNetlist fresh;
    fresh.XinitializeNetlistHeader(6, 1);
    fresh.XupdateNetlistSize();
    // A core without words stores position 24, the size of its header, as 0x0018 followed by two
    // zero bytes.
    const unsigned char trailer[] = { 0x00, 0x18, 0x00, 0x00 };
    EXPECT_EQ(memcmp(fresh.XgetBuffer() + 8188, trailer, 4), 0);

    fresh.XinitializeNetlistHeader(7, 4);
    XDSPBrivantaNetlist brivanta;
    brivanta.XinitializeNetlistHeader(8, 2);
    XDSPDalmiranteNetlist dalmirante;
    dalmirante.XinitializeNetlistHeader(9, 4);
    // A refused header leaves the object as it was: the first keeps its earlier ID 6, and the
    // other two stay at 0 because they were never prepared.
    EXPECT_EQ(fresh.XgetDeviceID(), 6u);
    EXPECT_EQ(brivanta.XgetDeviceID(), 0u);
    EXPECT_EQ(dalmirante.XgetDeviceID(), 0u);
    EXPECT_EQ(log.count("XDSPKaltorNetlist::XinitializeNetlistHeader: exceed max number of core"), 1);
    EXPECT_EQ(log.count("XDSPBrivantaNetlist::XinitializeNetlistHeader: number of core must be 1"), 1);
    EXPECT_EQ(log.count("XDSPDalmiranteNetlist::XinitializeNetlistHeader: exceed max number of core"), 1);

    fresh.XsetNetworkLogicConfig(64, 1, 1);
    EXPECT_EQ(log.count("XDSPKaltorNetlist->XsetNetworkLogicConfig: Invalid Index : 64"), 1);
    // 63 is the last valid index. An entry is 12 bytes, a big-endian 64-bit number followed by a
    // big-endian 32-bit one, where -2 becomes FF FF FF FE.
    fresh.XsetNetworkLogicConfig(63, 0x0102030405060708ull, -2);
    const unsigned char entry[] = { 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFE };
    EXPECT_EQ(memcmp(fresh.networkLogicConfig + 63 * 12, entry, 12), 0);
}

TEST(XDSPDormekNetlist, CacheAndMemoryLengthsAreCheckedAgainstTheImage)
{
    XTestLogCapture log;
    XDSPKaltorNetlist netlist;
    netlist.XinitializeNetlistHeader(61, 1);
    // 8192 bytes is exactly one core area, the shortest length accepted for a one-core netlist;
    // one byte less is refused from memory and from file alike.
    juce::MemoryBlock bytes(8192, false);
    bytes.fillWith(0);
    EXPECT_TRUE(netlist.XloadFromMemoryBuffer(bytes.getData(), 8192));
    EXPECT_FALSE(netlist.XloadFromMemoryBuffer(bytes.getData(), 8191));
    EXPECT_EQ(log.count("XDSPDormekNetlist->XloadFromMemoryBuffer: data less than netlist size or larger than buffer."),
              1);
    const juce::File cache = XDeviceImageCache::XgetCacheFile(61, "_Netlist.dat");
    ASSERT_TRUE(cache.replaceWithData(bytes.getData(), 8192));
    EXPECT_TRUE(netlist.XloadFromCacheFile());
    ASSERT_TRUE(cache.replaceWithData(bytes.getData(), 8191));
    EXPECT_FALSE(netlist.XloadFromCacheFile());
    EXPECT_EQ(log.count("XDSPDormekNetlist->XloadFromCacheFile: File data less than netlist size or larger than "
                        "buffer. Invalid netlist file61_Netlist.dat"),
              1);
    cache.deleteFile();
    EXPECT_FALSE(netlist.XloadFromCacheFile());
    EXPECT_EQ(log.count("XDSPDormekNetlist->XloadFromCacheFile: File Not Found61_Netlist.dat"), 1);

    // A length a device reports beyond the buffer is refused; module counts the device reports
    // beyond the perm ID section are cut to it.
    EXPECT_FALSE(netlist.XUpdateCacheFromBuffer(netlist.XgetCapacity() + 1));
    XDSPKaltorNetlist three;
    three.XinitializeNetlistHeader(62, 3);
    // Three cores claim 3 * 65535 = 196605 modules, while the 4096 bytes of the perm ID section
    // hold 2048 two-byte IDs. The update must still succeed with the count cut.
    for (unsigned int c = 0; c < 3; ++c)
        three.XsetHeaderNumOfModule(c, 0xFFFF);
    EXPECT_TRUE(three.XUpdateCacheFromBuffer(three.XgetNetlistSize()));
    XDSPDalmiranteNetlist noDevice;
    // No header was initialized, so the device ID is still 0 and the load stops even though there
    // is enough data.
    EXPECT_FALSE(noDevice.XloadFromMemoryBuffer(bytes.getData(), 8192));
    EXPECT_EQ(log.count("XDSPDormekNetlist->XloadFromMemoryBuffer: Cannot load, device ID 0"), 1);
}

TEST(XDSPDormekNetlist, BrivantaTablesWrittenFromTheLayoutGiveParameterIdentities)
{
    XTestLogCapture log;
    // The file name is irrelevant here; the call is a way to learn the folder where cache files
    // live, so that the script can place its file there.
    const juce::File folder = XDeviceImageCache::XgetCacheFile(1, "").getParentDirectory();
    juce::String out;
    ASSERT_TRUE(XrunTestPython(C_brivantaWriter, { "4660_Netlist.dat" }, folder, out)) << out;

    XDSPBrivantaNetlist netlist;
    netlist.XinitializeNetlistHeader(4660, 1);
    EXPECT_EQ(netlist.XgetCapacity(), 65536u);
    EXPECT_EQ(netlist.XgetUsedLength(), 65536u);
    ASSERT_TRUE(netlist.XloadFromCacheFile());
    // For this family the hashed part is the 4096-byte netlist area, so the tables behind it do
    // not count.
    EXPECT_EQ(netlist.XgenerateHash(), md5sumOfHead(folder, "4660_Netlist.dat", 4096));
    unsigned short dynamic = 0;
    ASSERT_TRUE(netlist.XgetDynamicID(7, dynamic));
    // The script lists perm ID 7 twice, with 70 and later 99, and the first entry must win.
    EXPECT_EQ(dynamic, 70);
    EXPECT_EQ(netlist.XgetModuleName(7), "GAIN");
    EXPECT_EQ(netlist.XgetModuleName(8), "MIXER8CH");

    // The row for index 4093 tests the last usable slot and the narrowing of table values: channel
    // 0x0102 gives 2, aux 0x0003 gives 3 and parameter 0x0177 gives 0x77.
    struct
    {
        unsigned int index;
        int perm, type, channel, aux, param;
        const char* name;
    } cases[] = { { 0, 7, 9, 1, 2, 3, "GAIN" }, { 1, 7, 9, 4, 5, 6, "GAIN" }, { 2, 8, 3, 0, 0, 1, "MIXER8CH" },
                  { 4093, 8, 3, 2, 3, 0x77, "MIXER8CH" } };
    for (auto& c : cases)
    {
        XDSPDormekParameterID id;
        ASSERT_TRUE(netlist.XobtainParamIDFromIndex(c.index, id)) << c.index;
        EXPECT_EQ(id.XgetDevicePhysicalID(), 4660u);
        EXPECT_EQ(id.XgetModulePermID(), c.perm);
        EXPECT_EQ(id.XgetDSPModType(), c.type);
        EXPECT_EQ(id.XgetDSPChannelID(), c.channel);
        EXPECT_EQ(id.XgetDSPAuxID(), c.aux);
        EXPECT_EQ(id.XgetDSPParamID(), c.param);
        // The name is found through the perm ID, so both parameters of module 7 report GAIN.
        EXPECT_EQ(id.XgetModuleDefinitionName(), c.name);
    }
    XDSPDormekParameterID unused;
    // Index 3 is within range but its table entries still hold the 0xFF fill, so there is no
    // parameter to return.
    EXPECT_FALSE(netlist.XobtainParamIDFromIndex(3, unused));
    const unsigned int tooFar = 4094;
    EXPECT_FALSE(netlist.XobtainParamIDFromIndex(tooFar, unused));
    EXPECT_EQ(log.count("XDSPBrivantaNetlist->XobtainParamIDFromIndex: Index out of range. Max number of module:2 "
                        "index:4094"),
              1);

    // Written back, the cache is the same 65536 bytes.
    ASSERT_TRUE(folder.getChildFile("4660_Netlist.dat").copyFileTo(folder.getChildFile("orig.dat")));
    // This overwrites the very file the netlist was loaded from, which is why it was copied to
    // orig.dat first.
    ASSERT_TRUE(netlist.XwriteToCacheFile());
    EXPECT_TRUE(folder.getChildFile("4660_Netlist.dat").hasIdenticalContentTo(folder.getChildFile("orig.dat")));
}

TEST(XDSPDormekNetlist, DalmiranteHashesItsParameterText)
{
    XTestAppFolder app;
    XDSPDalmiranteNetlist netlist;
    netlist.XinitializeNetlistHeader(71, 2);
    EXPECT_EQ(netlist.XgetUsedLength(), 2u * 8192 + 24576);
    // The fourth argument selects the target: 0 writes xdsp1, 1 writes awdsp, and 3 leaves the
    // line out, as the second entry shows.
    netlist.XwriteParameterTarget("r1", "a1", "s1", 0, "0", "-10", "10");
    netlist.XwriteParameterTarget("r2", "a2", "s2", 3, "1", "0", "1");
    const juce::String expected = "  {\n    \"resource\":\"r1\",\n    \"alias\":\"a1\",\n    \"dsp string\":\"s1\",\n"
                                  "    \"target\":\"xdsp1\",\n    \"default\":\"0\",\n    \"min\":\"-10\",\n"
                                  "    \"max\":\"10\"\n  },\n  {\n    \"resource\":\"r2\",\n    \"alias\":\"a2\",\n"
                                  "    \"dsp string\":\"s2\",\n    \"default\":\"1\",\n    \"min\":\"0\",\n"
                                  "    \"max\":\"1\"\n  }";
    EXPECT_EQ(netlist.parameterText, expected);
    ASSERT_TRUE(app.file("text").replaceWithData(expected.toRawUTF8(), expected.getNumBytesAsUTF8()));
    juce::String out;
    ASSERT_TRUE(XrunTestTool({ "md5sum", "text" }, app.get(), out));
    // Unlike the other two families the hash is taken over the parameter text and not over the
    // core areas.
    EXPECT_EQ(netlist.XgenerateHash(), out.upToFirstOccurrenceOf(" ", false, false));
    ASSERT_TRUE(netlist.XwriteToCacheFile());
    // The file holds the two core areas and the fixed sections; the parameter text does not add to
    // its size.
    EXPECT_EQ(app.file("71_Netlist.dat").getSize(), 2 * 8192 + 24576);
}

TEST(XDSPDormekNetlist, DalmiranteParameterValuesAreWrittenAsJSONStrings)
{
    XDSPDalmiranteNetlist netlist;
    netlist.XinitializeNetlistHeader(71, 1);
    // Holds a quote, a backslash, a line break and two control characters, then a tail that would
    // close the object and open another if it were written unescaped.
    const juce::String hostile = juce::String::fromUTF8("say \"hi\" \\ \n\a\x1f\"}, {\"x\":\"");
    netlist.XwriteParameterTarget("/xdsp/g/gain", hostile, "dspctrl 1", 1, "0\t", "-10", "10");
    netlist.XwriteParameterTarget("/xdsp/h/gain", "Hall", "dspctrl 2", 0, "1", "0", "1");

    juce::var list;
    // The text is a run of objects separated by commas, so brackets are added to make it a JSON
    // array.
    ASSERT_TRUE(juce::JSON::parse("[" + netlist.parameterText + "]", list).wasOk()) << netlist.parameterText;
    // Two entries went in; a third would mean that part of the alias had been read as structure.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["alias"].toString(), hostile);
    EXPECT_EQ(list[0]["default"].toString(), "0\t");
    EXPECT_EQ(list[0]["resource"].toString(), "/xdsp/g/gain");
    EXPECT_EQ(list[1]["alias"].toString(), "Hall");
    // Plain values stand as they are.
    EXPECT_TRUE(netlist.parameterText.endsWith("    \"resource\":\"/xdsp/h/gain\",\n    \"alias\":\"Hall\",\n"
                                               "    \"dsp string\":\"dspctrl 2\",\n    \"target\":\"xdsp1\",\n"
                                               "    \"default\":\"1\",\n    \"min\":\"0\",\n    \"max\":\"1\"\n  }"));
}

TEST(XDSPDormekNetlist, DebugDumpsOfEveryFamily)
{
    XTestAppFolder app;
    XDSPKaltorNetlist kaltor;
    kaltor.XinitializeNetlistHeader(81, 1);
    // With one core the perm ID section starts at 1 * 8192, so this byte opens the first dump row
    // and the remaining bytes show the 0xFF fill.
    kaltor.XgetBuffer()[8192] = 0x12; // first perm ID byte
    ASSERT_TRUE(kaltor.XwriteParameterTarget("/CTL1/A", "on"));
    // An empty value is stored too and appears in the dump as Null Data.
    ASSERT_TRUE(kaltor.XwriteParameterTarget("/D_B/B", ""));
    kaltor.XdumpParamSection();
    const juce::StringArray lines = juce::StringArray::fromLines(app.read("DSP_paramDebug.txt"));
    EXPECT_TRUE(app.read("DSP_paramDebug.txt").contains("\r\n"));
    EXPECT_EQ(lines[2], "******** Perm ID Section *********** ");
    EXPECT_EQ(lines[3], "000000: 12 ff ff ff  ff ff ff ff    ff ff ff ff  ff ff ff ff ");
    EXPECT_EQ(lines[4], "000016: ff ff ff ff  ff ff ff ff    ff ff ff ff  ff ff ff ff ");
    // Channels are numbered from 0, so 63 is the last of the 64 logic entries.
    EXPECT_TRUE(lines.contains("     * Channel : 63"));
    EXPECT_TRUE(lines.contains("        ff ff ff ff  ff ff ff ff    ff ff ff ff  ff ff ff ff"));
    const int parameters = lines.indexOf("******** Parameter section *********** ");
    ASSERT_GT(parameters, 0);
    EXPECT_EQ(lines[parameters + 1], "/CTL1/A : on");
    EXPECT_EQ(lines[parameters + 2], "/D_B/B : Null Data");

    XDSPBrivantaNetlist brivanta;
    brivanta.XinitializeNetlistHeader(82, 1);
    // Four big-endian 32-bit integers, 5, -2, 256 and 0, which the dump prints in decimal next to
    // the raw bytes.
    const unsigned char values[] = { 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 1, 0, 0, 0, 0, 0 };
    memcpy(brivanta.XgetBuffer() + XDSPBrivantaNetlist::C_defaultValueSection, values, 16);
    // Names are 8 bytes wide without a terminator, so 16 bytes hold two and the dump puts a space
    // between them.
    memcpy(brivanta.XgetBuffer() + XDSPBrivantaNetlist::C_moduleNameSection, "GAIN1234MIXER8CH", 16);
    brivanta.XdumpParamSection();
    const juce::StringArray rows = juce::StringArray::fromLines(app.read("DSP_paramDebug.txt"));
    // Both dumps use the same file name; the new heading on the first line shows that the earlier
    // content was replaced.
    EXPECT_EQ(rows[0], "******** Module Number Section *********** ");
    EXPECT_TRUE(rows.contains("000000: 00 00 00 05  ff ff ff fe    00 00 01 00  00 00 00 00     (         5,         -2,"
                              "        256,          0)"));
    EXPECT_TRUE(rows.contains("000000: 47 41 49 4e  31 32 33 34    4d 49 58 45  52 38 43 48     (GAIN1234 MIXER8CH)"));
    EXPECT_TRUE(rows.contains("******** Dynamic ID Section *********** "));
    // One heading, 64 rows and a last line: 512 modules with two-byte IDs fill 1024 bytes, at 16
    // bytes a row.
    EXPECT_EQ(rows.size() - rows.indexOf("******** Dynamic ID Section *********** "), 1 + 64 + 1);

    XDSPDalmiranteNetlist dalmirante;
    // Parameter text can be collected and dumped without initializing a header, since it lives
    // outside the image buffer.
    dalmirante.XwriteParameterTarget("r", "a", "s", 1, "0", "0", "1");
    dalmirante.XdumpParamSection();
    EXPECT_TRUE(app.read("DSP_DalmiranteParam.txt").endsWith("  }]"));
    EXPECT_TRUE(app.read("DSP_DalmiranteParam.txt").contains("\"target\":\"awdsp\",\r\n"));
}

TEST(XDSPDormekNetlist, CacheFileLongerThanTheBufferIsRefused)
{
    XTestLogCapture log;
    XDSPBrivantaNetlist netlist;
    netlist.XinitializeNetlistHeader(91, 1);
    // One byte more than the 65536-byte buffer. The load has to be refused as a whole, and the
    // same data cut to the exact size is then accepted.
    juce::MemoryBlock bytes(65537, true);
    ASSERT_TRUE(XDeviceImageCache::XgetCacheFile(91, "_Netlist.dat").replaceWithData(bytes.getData(), 65537));
    EXPECT_FALSE(netlist.XloadFromCacheFile());
    EXPECT_EQ(log.count("Invalid netlist file91_Netlist.dat"), 1);
    ASSERT_TRUE(XDeviceImageCache::XgetCacheFile(91, "_Netlist.dat").replaceWithData(bytes.getData(), 65536));
    EXPECT_TRUE(netlist.XloadFromCacheFile());
}

TEST(XDSPDormekNetlist, SizesForEveryCoreCount)
{
    XTestAppFolder app;
    // The used length is cores * 8192 + 24576 and the capacity adds 1048576, so two cores give
    // 40960 and 1089536. Zero cores is valid and leaves just the fixed sections.
    struct
    {
        unsigned int cores, netlistSize, capacity, used;
    } cases[] = { { 0, 0, 1073152, 24576 },
                  { 1, 8192, 1081344, 32768 },
                  { 2, 16384, 1089536, 40960 },
                  { 3, 24576, 1097728, 49152 } };
    for (auto& c : cases)
    {
        XDSPKaltorNetlist kaltor;
        XDSPDalmiranteNetlist dalmirante;
        // The two families get separate ID ranges, 100 and 200 upwards, because the ID names the
        // cache file and equal IDs would share one.
        kaltor.XinitializeNetlistHeader(100 + c.cores, c.cores);
        dalmirante.XinitializeNetlistHeader(200 + c.cores, c.cores);
        // Going through the base class runs the same checks on both families.
        for (XDSPDormekNetlist* n : { (XDSPDormekNetlist*) &kaltor, (XDSPDormekNetlist*) &dalmirante })
        {
            EXPECT_EQ(n->XgetNetlistSize(), c.netlistSize) << c.cores;
            EXPECT_EQ(n->XgetCapacity(), c.capacity) << c.cores;
            EXPECT_EQ(n->XgetUsedLength(), c.used) << c.cores;
            EXPECT_EQ(n->parameterSection, c.used) << c.cores;
            EXPECT_EQ(n->XgetModulesPerCoreLimit(), 1024u);
            ASSERT_TRUE(n->XwriteToCacheFile());
            // With no parameters written, the file ends where the parameter section would begin.
            EXPECT_EQ(XDeviceImageCache::XgetCacheFile(n->XgetDeviceID(), "_Netlist.dat").getSize(),
                      (juce::int64) c.used);
        }
    }
    XDSPBrivantaNetlist brivanta;
    brivanta.XinitializeNetlistHeader(300, 1);
    EXPECT_EQ(brivanta.XgetNetlistSize(), 4096u);
    EXPECT_EQ(brivanta.XgetModulesPerCoreLimit(), 512u);
    // 5000 words are 10000 bytes, far more than the 4096-byte area. The position must stop at its
    // end so that the tables behind it are not overwritten.
    for (int i = 0; i < 5000; ++i)
        brivanta.XwriteBinaryDataArray(0, 1);
    EXPECT_EQ(brivanta.XgetNetlistPos(0), 4096);
    EXPECT_EQ(brivanta.XgetUsedLength(), 65536u);
    EXPECT_EQ(brivanta.XgetCapacity(), 65536u);

    // Preparing again with the same core count keeps the bytes.
    XDSPKaltorNetlist again;
    again.XinitializeNetlistHeader(1, 1);
    again.XwriteBinaryDataArray(0, 0xBEEF);
    again.XinitializeNetlistHeader(1, 1);
    // The first word goes right behind the 24 header bytes, high byte first. Both the byte and
    // position 26 must survive the second initialization.
    EXPECT_EQ(again.XgetBuffer()[24], 0xBE);
    EXPECT_EQ(again.XgetNetlistPos(0), 26);
}
