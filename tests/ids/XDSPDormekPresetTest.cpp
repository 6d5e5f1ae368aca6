#include <gtest/gtest.h>
#include "ids/XDSPDormekPreset.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
// Reads a Kaltor or Dalmirante preset cache from its published record layout; checks every
// record's stored hash against MD5 of the record with its hash field set to 0xFF.
const char* const C_textReader = R"PY(
import hashlib, struct, sys
data = open(sys.argv[1], 'rb').read(); off = 0; out = []
while off < len(data):
    slot, size = struct.unpack('>HI', data[off:off+6]); rec = bytearray(data[off:off+80+size])
    name = bytes(rec[7:39]).split(b'\0')[0].decode()
    stored = bytes(rec[39:71]).decode(); rec[39:71] = b'\xff' * 32
    ok = hashlib.md5(bytes(rec)).hexdigest() == stored
    out.append('%d %d %02x %s %s %s %s %r' % (slot, size, rec[6], name, ok, stored,
               all(b == 0xFF for b in rec[71:80]), bytes(rec[80:])))
    off += 80 + size
print('\n'.join(out))
)PY";

// Reads a Brivanta preset cache from its published record layout.
const char* const C_brivantaReader = R"PY(
import hashlib, struct, sys
data = open(sys.argv[1], 'rb').read(); R = 20992; out = ['records %d' % (len(data) // R)]
for s in range(len(data) // R):
    rec = bytearray(data[s*R:(s+1)*R])
    if rec[0] == 0xFF:
        if any(b != 0xFF for b in rec): out.append('%d dirty' % s)
        continue
    stored = bytes(rec[33:65]).decode(); rec[33:65] = b'\xff' * 32
    ok = hashlib.md5(bytes(rec)).hexdigest() == stored
    name = bytes(rec[1:33]).split(b'\0')[0].decode()
    vals = []
    for n in range(6):
        en = rec[512 + n]; v, = struct.unpack('>i', rec[4608+4*n:4612+4*n])
        vals.append('%d' % v if en == 0 else 'off%s' % ('' if v == -1 else '!'))
    out.append('%d %s %s %02x %s last %02x %02x' % (s, name, ok, rec[65], ' '.join(vals), rec[512 + 4093],
                                                    rec[512 + 4094]))
print('\n'.join(out))
)PY";

juce::String run(const char* script, const juce::String& file, const juce::File& folder)
{
    juce::String out;
    EXPECT_TRUE(XrunTestPython(script, { file }, folder, out)) << out;
    return out.replace("\r\n", "\n").trim();
}
} // namespace

TEST(XDSPDormekPreset, KaltorAndDalmiranteRecordsReadBackWithAnIndependentReader)
{
    XTestAppFolder app;
    std::unique_ptr<XDSPDormekPreset> images[] = { std::make_unique<XDSPKaltorPreset>(),
                                                   std::make_unique<XDSPDalmirantePreset>() };
    uint64_t id = 300;
    for (auto& image : images)
    {
        image->XinitializePresetHeader(++id);
        ASSERT_TRUE(image->XenablePreset(0, "Speech", true));
        ASSERT_TRUE(image->XenablePreset(5, "A name that is longer than thirty-two bytes", false));
        ASSERT_TRUE(image->XenablePreset(7, "Empty", false));
        EXPECT_TRUE(image->XwriteNextPresetValue(0, juce::String("/T1"), 15));
        EXPECT_TRUE(image->XwriteNextPresetValue(0, juce::String("/T2"), -3));
        EXPECT_TRUE(image->XwriteNextPresetValue(5, juce::String("/X"), 2147483647));
        EXPECT_EQ(image->XgenerateHash(7), "");
        image->XgenerateAllHash();
        const juce::String hash0 = image->XgetHash(0);
        EXPECT_EQ(image->XgenerateHash(0), hash0); // a record that carries its hash hashes the same
        unsigned int size = 0;
        ASSERT_NE(image->XgetFilledPresetBuffer(0, &size), nullptr);
        EXPECT_EQ(size, 80u + 14);
        ASSERT_TRUE(image->XwriteToCacheFile());

        const juce::String name = juce::String(id) + "_Preset.dat";
        EXPECT_EQ(run(C_textReader, name, app.get()),
                  "0 14 ff Speech True " + hash0 + " True b'/T1:15;/T2:-3\\r'\n"
                  "5 14 00 A name that is longer than thirt True " + image->XgetHash(5)
                      + " True b'/X:2147483647\\r'");

        std::unique_ptr<XDSPDormekPreset> back;
        if (dynamic_cast<XDSPKaltorPreset*>(image.get()) != nullptr)
            back = std::make_unique<XDSPKaltorPreset>();
        else
            back = std::make_unique<XDSPDalmirantePreset>();
        back->deviceID = id;
        ASSERT_TRUE(back->XloadFromCacheFile());
        EXPECT_EQ(back->XgetHash(0), hash0);
        EXPECT_EQ(back->XgetHash(5), image->XgetHash(5));
        EXPECT_EQ(back->XgetPresetName(0), "Speech");
        EXPECT_EQ(back->XgetPresetName(7), "");
        EXPECT_EQ(back->XgetFillSize(7), 0);
    }
    auto* dalmirante = static_cast<XDSPDalmirantePreset*>(images[1].get());
    EXPECT_FALSE(dalmirante->XhasPreset(0));
    dalmirante->presetTexts[3] = "x";
    EXPECT_TRUE(dalmirante->XhasPreset(3));
    EXPECT_TRUE(images[0]->XhasPreset(0));
    EXPECT_FALSE(images[0]->XhasPreset(7));
}

TEST(XDSPDormekPreset, BrivantaRecordsReadBackWithAnIndependentReader)
{
    XTestAppFolder app;
    XDSPBrivantaPreset image;
    image.deviceID = 400;
    ASSERT_TRUE(image.XenablePreset(1, "Day", true));
    ASSERT_TRUE(image.XenablePreset(4, "Night", false));
    EXPECT_TRUE(image.XwriteNextPresetValue(1, 7));
    EXPECT_TRUE(image.XwriteNextDisabledPresetValue(1));
    EXPECT_TRUE(image.XwriteNextPresetValue(1, -1));
    EXPECT_TRUE(image.XwriteNextPresetValue(1, -123456));
    for (int n = 4; n < XDSPBrivantaPreset::C_maxValue; ++n)
        ASSERT_TRUE(image.XwriteNextPresetValue(1, n));
    EXPECT_FALSE(image.XwriteNextPresetValue(1, 1)); // the 4,095th value
    EXPECT_FALSE(image.XwriteNextDisabledPresetValue(1));
    image.XgenerateAllHash();
    EXPECT_EQ(image.XgetHash(0), "");
    ASSERT_TRUE(image.XwriteToCacheFile());
    EXPECT_EQ(app.file("400_Preset.dat").getSize(), 4198400);
    EXPECT_EQ(run(C_brivantaReader, "400_Preset.dat", app.get()),
              "records 200\n"
              "1 Day True ff 7 off -1 -123456 4 5 last 00 ff\n"
              "4 Night True 00 off off off off off off last ff ff");

    image.XinitializePresetHeader(401);
    EXPECT_EQ(image.XgetNumOfPreset(), 70u);
    ASSERT_TRUE(image.XenablePreset(2, "Only", false));
    image.XgenerateAllHash();
    ASSERT_TRUE(image.XwriteToCacheFile());
    EXPECT_EQ(app.file("401_Preset.dat").getSize(), 1469440);
    juce::String out;
    ASSERT_TRUE(XrunTestTool({ "sh", "-c", "tail -c +41985 \"$0\" | head -c 20992 | md5sum", "401_Preset.dat" },
                             app.get(), out));
    const juce::String wholeRecordWithHashInIt = out.upToFirstOccurrenceOf(" ", false, false);
    EXPECT_NE(wholeRecordWithHashInIt, image.XgetHash(2)); // the hash field was 0xFF when hashed

    XDSPBrivantaPreset back;
    back.XinitializePresetHeader(401);
    ASSERT_TRUE(back.XloadFromCacheFile());
    EXPECT_TRUE(back.XhasPreset(2));
    EXPECT_FALSE(back.XhasPreset(1));
    EXPECT_EQ(back.XgetHash(2), "");
    EXPECT_EQ(back.XgenerateHash(2), image.XgetHash(2));
    EXPECT_EQ(back.XgetPresetName(2), "Only");
}

TEST(XDSPDormekPreset, SlotNumbersAndSizesAreChecked)
{
    XTestLogCapture log;
    XDSPKaltorPreset kaltor;
    EXPECT_FALSE(kaltor.XhasPreset(200));
    EXPECT_FALSE(kaltor.XenablePreset(200, "x", false));
    EXPECT_EQ(kaltor.XgetEntirePresetBuffer(200, nullptr), nullptr);
    EXPECT_EQ(kaltor.XgetFilledPresetBuffer(3, nullptr), nullptr);
    EXPECT_EQ(log.count("XDSPDormekPreset->XhasPreset: Invalid preset ID:200"), 1);
    EXPECT_EQ(log.count("XDSPDormekPreset->XenablePreset: Invalid preset ID:200"), 1);
    EXPECT_EQ(log.count("XDSPDormekPreset->XgetEntirePresetBuffer: Invalid preset ID:200"), 1);
    EXPECT_EQ(log.count("XDSPDormekPreset->XgetFilledPresetBuffer: Null buffer detected"), 1);
    EXPECT_FALSE(kaltor.XwriteNextPresetValue(0, 1));
    EXPECT_EQ(log.count("XDSPDormekPreset::XwriteNextPresetValue: Program error, should not be called"), 1);

    XDSPBrivantaPreset brivanta;
    brivanta.XinitializePresetHeader(9);
    EXPECT_FALSE(brivanta.XhasPreset(70));
    EXPECT_EQ(brivanta.XgenerateHash(70), "");
    EXPECT_EQ(log.count("XDSPBrivantaPreset->XgenerateHash: Invalid preset ID:70"), 1);

    // A slot size a device reports is checked against the slot's capacity.
    unsigned int size = 0;
    ASSERT_NE(kaltor.XgetEntirePresetBuffer(1, &size), nullptr);
    EXPECT_EQ(size, 1048656u);
    EXPECT_FALSE(kaltor.XupdatePresetDataSize(1, 1048577));
    EXPECT_FALSE(kaltor.XupdatePresetDataSize(1, -1));
    EXPECT_TRUE(kaltor.XupdatePresetDataSize(1, 1048576));
    EXPECT_FALSE(brivanta.XupdatePresetDataSize(1, 4095));

    // A value that would pass the data area is refused and changes nothing.
    ASSERT_TRUE(kaltor.XenablePreset(2, "big", false));
    const juce::String target = juce::String::repeatedString("a", 1048576 - 5);
    EXPECT_TRUE(kaltor.XwriteNextPresetValue(2, target, 12)); // 1048571 + ":" + "12" + CR = 1048575
    EXPECT_FALSE(kaltor.XwriteNextPresetValue(2, juce::String("b"), 1));
    EXPECT_EQ(kaltor.XgetFillSize(2), 1048575);
}

TEST(XDSPDormekPreset, DamagedCacheFilesLoadNothing)
{
    XTestLogCapture log;
    XDSPKaltorPreset image;
    image.deviceID = 500;
    ASSERT_TRUE(image.XenablePreset(1, "One", false));
    ASSERT_TRUE(image.XwriteNextPresetValue(1, juce::String("/A"), 1));
    ASSERT_TRUE(image.XenablePreset(2, "Two", false));
    ASSERT_TRUE(image.XwriteNextPresetValue(2, juce::String("/B"), 22));
    ASSERT_TRUE(image.XwriteToCacheFile());
    const juce::File cache = XDeviceImageCache::XgetCacheFile(500, "_Preset.dat");
    juce::MemoryBlock good;
    cache.loadFileAsData(good);
    ASSERT_EQ(good.getSize(), 80u + 5 + 80 + 6);

    // Last record cut short: a failure, and no slot of the file is taken.
    ASSERT_TRUE(cache.replaceWithData(good.getData(), good.getSize() - 1));
    XDSPKaltorPreset back;
    back.deviceID = 500;
    EXPECT_FALSE(back.XloadFromCacheFile());
    EXPECT_EQ(log.count("Cannot read in full data segment of size :6"), 1);
    EXPECT_FALSE(back.XhasPreset(1));

    // A record naming slot 250 holds a data segment that looks like a header of slot 3: the load
    // stops at the bad header and never reads the data as a header.
    juce::MemoryBlock crafted(good.getData(), 85);
    juce::MemoryBlock bad(80 + 85, false);
    bad.fillWith(0xFF);
    const unsigned char header[] = { 0x00, 0xFA, 0x00, 0x00, 0x00, 0x55 };
    bad.copyFrom(header, 0, 6);
    juce::MemoryBlock fake(good.getData(), 85);
    fake[1] = 3;
    bad.copyFrom(fake.getData(), 80, 85);
    crafted.append(bad.getData(), bad.getSize());
    ASSERT_TRUE(cache.replaceWithData(crafted.getData(), crafted.getSize()));
    EXPECT_FALSE(back.XloadFromCacheFile());
    EXPECT_EQ(log.count("XDSPKaltorPreset->XloadFromCacheFile: Invalid preset header, slot:250 size:85"), 1);
    EXPECT_FALSE(back.XhasPreset(1));
    EXPECT_FALSE(back.XhasPreset(3));

    // A trailing piece shorter than a header is a short read too.
    juce::MemoryBlock tail(good);
    tail.append("xyz", 3);
    ASSERT_TRUE(cache.replaceWithData(tail.getData(), tail.getSize()));
    EXPECT_FALSE(back.XloadFromCacheFile());

    ASSERT_TRUE(cache.replaceWithData(good.getData(), good.getSize()));
    ASSERT_TRUE(back.XloadFromCacheFile());
    EXPECT_TRUE(back.XhasPreset(1) && back.XhasPreset(2));

    // A Brivanta cache that is not whole records is refused.
    XDSPBrivantaPreset brivanta;
    brivanta.deviceID = 500;
    EXPECT_FALSE(brivanta.XloadFromCacheFile());
    juce::MemoryBlock records(20992 * 2 - 1, true);
    ASSERT_TRUE(cache.replaceWithData(records.getData(), records.getSize()));
    EXPECT_FALSE(brivanta.XloadFromCacheFile());
    EXPECT_FALSE(brivanta.XhasPreset(0));

    XDSPDalmirantePreset noDevice;
    EXPECT_FALSE(noDevice.XloadFromCacheFile());
    EXPECT_FALSE(noDevice.XwriteToCacheFile());
    EXPECT_EQ(log.count("XDSPDalmirantePreset->XloadFromCacheFile: Cannot load, device ID 0"), 1);
    EXPECT_EQ(log.count("XDSPDalmirantePreset->XwriteToCacheFile: Cannot read, device ID 0"), 1);
}

TEST(XDSPDormekPreset, RepeatedRecordsOfASlotKeepTheLastInOneSlotsMemory)
{
    XTestAppFolder folder;
    XDSPKaltorPreset image;
    image.deviceID = 501;
    ASSERT_TRUE(image.XenablePreset(1, "One", false));
    ASSERT_TRUE(image.XwriteNextPresetValue(1, juce::String("/A"), 1));
    ASSERT_TRUE(image.XwriteToCacheFile());
    const juce::File cache = XDeviceImageCache::XgetCacheFile(501, "_Preset.dat");
    juce::MemoryBlock good;
    cache.loadFileAsData(good);
    ASSERT_EQ(good.getSize(), 80u + 5);

    // 1500 empty records of slot 1, then the real one: every header takes a whole slot's memory
    // (1 MiB) while it is held, so only one record per slot may be held at a time.
    juce::MemoryBlock empty(good.getData(), 80);
    empty[2] = empty[3] = empty[4] = empty[5] = 0;
    juce::MemoryBlock many;
    for (int i = 0; i < 1500; ++i)
        many.append(empty.getData(), empty.getSize());
    many.append(good.getData(), good.getSize());
    XDSPKaltorPreset back;
    back.deviceID = 501;
    ASSERT_TRUE(back.XloadTextRecords(many.getData(), many.getSize()));
    EXPECT_TRUE(back.XhasPreset(1));
    EXPECT_EQ(back.XgetFillSize(1), 5);
    EXPECT_EQ(back.XgetPresetName(1), "One");

    // The last record of a slot wins, as it did before: an empty one last leaves it empty.
    many.append(empty.getData(), empty.getSize());
    ASSERT_TRUE(back.XloadTextRecords(many.getData(), many.getSize()));
    EXPECT_EQ(back.XgetFillSize(1), 0);
}
