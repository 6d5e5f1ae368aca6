#include <gtest/gtest.h>
#include "ids/XBrivantaPanelConfig.h"
#include "ids/XDSPDormek3rdPartyControlConfig.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekSchematic.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

#include <csignal>
#include <sys/resource.h>

namespace
{
/** The MD5 text that md5sum gives for a file of the folder (or for a shell pipeline's output). */
juce::String md5sumOf(const juce::File& folder, const juce::String& fileName)
{
    juce::String out;
    EXPECT_TRUE(XrunTestTool({ "md5sum", fileName }, folder, out));
    return out.upToFirstOccurrenceOf(" ", false, false).trim();
}

juce::String md5sumOfHead(const juce::File& folder, const juce::String& fileName, unsigned int bytes)
{
    juce::String out;
    EXPECT_TRUE(XrunTestTool({ "sh", "-c", "head -c " + juce::String(bytes) + " \"$0\" | md5sum", fileName }, folder,
                             out));
    return out.upToFirstOccurrenceOf(" ", false, false).trim();
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

XDSPDormekSchematic::Ptr schematicWith(uint64_t id, const juce::String& text)
{
    XDSPDormekSchematic::Ptr image = new XDSPDormekSchematic();
    image->XsetDeviceID(id, "DSP-1", 7);
    image->XloadFromMemoryBuffer(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return image;
}
} // namespace

TEST(XDeviceImageCache, DeviceIDZeroIsRefusedByEveryKindWithItsText)
{
    XTestLogCapture log;
    XDSPKaltorNetlist netlist;
    XDSPDormekSchematic schematic;
    XDSPKaltor3rdPartyControlConfig table;
    XBrivantaPanelConfig panel;
    XBrivantaMiniPanelConfig mini;
    EXPECT_FALSE(netlist.XwriteToCacheFile());
    EXPECT_FALSE(netlist.XloadFromCacheFile());
    EXPECT_FALSE(schematic.XwriteToCacheFile());
    EXPECT_FALSE(schematic.XloadFromCacheFile());
    EXPECT_FALSE(table.XwriteToCacheFile());
    EXPECT_FALSE(panel.XwriteToCacheFile());
    EXPECT_FALSE(mini.XwriteToCacheFile());
    EXPECT_FALSE(mini.XloadFromCacheFile());
    for (const char* text : { "XDSPDormekNetlist->XwriteToCacheFile: Cannot read, device ID 0",
                              "XDSPDormekNetlist->XloadFromCacheFile: Cannot load, device ID 0",
                              "XDSPDormekSchematic->XwriteToCacheFile: Cannot read, device ID 0",
                              "XDSPDormekSchematic->XloadFromCacheFile: Cannot load, device ID 0",
                              "XDSPDormek3rdPartyControlConfig->XwriteToCacheFile: Cannot read, device ID 0",
                              "XBrivantaPanelConfig->XwriteToCacheFile: Cannot read, device ID 0",
                              "XBrivantaMiniPanelConfig->XwriteToCacheFile: Cannot read, device ID 0",
                              "XBrivantaMiniPanelConfig->XloadFromCacheFile: Cannot load, device ID 0" })
        EXPECT_EQ(log.count(text), 1) << text;
    juce::Array<juce::File> files;
    XDeviceImageCache::XgetCacheFile(1, "").getParentDirectory().findChildFiles(files, juce::File::findFiles, false,
                                                                                "*_*");
    EXPECT_TRUE(files.isEmpty());
}

TEST(XDeviceImageCache, FileNameIsTheUnsignedDecimalDeviceID)
{
    XTestAppFolder app;
    const uint64_t largest = 18446744073709551615ull;
    EXPECT_EQ(XDeviceImageCache::XgetCacheFile(largest, "_Netlist.dat").getFileName(),
              "18446744073709551615_Netlist.dat");
    EXPECT_EQ(XDeviceImageCache::XgetCacheFile(1234, "_Preset.dat"), app.file("1234_Preset.dat"));
    auto image = schematicWith(largest, "<a/>");
    ASSERT_TRUE(image->XwriteToCacheFile());
    EXPECT_EQ(app.read("18446744073709551615_Schematic.xml"), "<a/>");
}

TEST(XDeviceImageCache, SchematicCacheIsTheDocumentAndItsHashIsMd5sum)
{
    XTestAppFolder app;
    const juce::String first = "<?xml version=\"1.0\"?>\n<DORMEK>first</DORMEK>\n";
    const juce::String second = "<DORMEK>second, longer than the first one was</DORMEK>";
    auto image = schematicWith(77, first);
    ASSERT_TRUE(image->XwriteToCacheFile());
    image = schematicWith(77, second);
    ASSERT_TRUE(image->XwriteToCacheFile());
    EXPECT_EQ(app.read("77_Schematic.xml"), second); // exactly the second content
    EXPECT_FALSE(app.file("temp_77_Schematic.xml").exists());
    EXPECT_EQ(image->XgenerateHash(), md5sumOf(app.get(), "77_Schematic.xml"));

    // A load replaces the bytes but keeps the old hash until it is computed again.
    XDSPDormekSchematic loaded;
    loaded.XsetDeviceID(77, {}, XDSPDormekSchematic::C_defaultProjectPermID);
    loaded.XloadFromMemoryBuffer("x", 1);
    const juce::String before = loaded.XgenerateHash();
    ASSERT_TRUE(loaded.XloadFromCacheFile());
    EXPECT_EQ(loaded.XgetHash(), before);
    EXPECT_EQ(loaded.XgenerateHash(), image->XgetHash());
    EXPECT_EQ(loaded.XgetBufferSize(), (unsigned int) second.getNumBytesAsUTF8());

    // White space enters the hash, the identity does not.
    auto spaced = schematicWith(78, second + " ");
    EXPECT_NE(spaced->XgenerateHash(), image->XgetHash());
    auto other = schematicWith(79, second);
    other->XsetDeviceID(79, "another name", 3);
    EXPECT_EQ(other->XgenerateHash(), image->XgetHash());
}

TEST(XDeviceImageCache, SchematicDefaultsGroupsAndEmptyFile)
{
    XTestAppFolder app;
    XDSPDormekSchematic image;
    EXPECT_EQ(image.XgetDeviceID(), 0u);
    EXPECT_EQ(image.XgetProjectPermID(), 1000);
    EXPECT_TRUE(image.XgetProjectGroupID().isEmpty());
    EXPECT_TRUE(image.XgetHash().isEmpty());
    EXPECT_EQ(image.XgetBufferSize(), 0u);
    EXPECT_EQ(image.XgenerateHash(), "d41d8cd98f00b204e9800998ecf8427e");

    image.XsetProjectGroupID({ 5, -6, 7 });
    image.XsetProjectGroupID(image.XgetProjectGroupID());
    EXPECT_EQ(image.XgetProjectGroupID(), juce::Array<juce::int64>({ 5, -6, 7 }));

    image.XcreateSchematicBuffer(10)[0] = 'a';
    image.XcreateSchematicBuffer(3);
    EXPECT_EQ(image.XgetBufferSize(), 3u);

    image.XsetDeviceID(12, {}, 1000);
    ASSERT_TRUE(app.file("12_Schematic.xml").create());
    ASSERT_TRUE(image.XloadFromCacheFile());
    EXPECT_EQ(image.XgetBufferSize(), 0u);
}

TEST(XDeviceImageCache, FolderInPlaceOfTheFileIsLeftAlone)
{
    XTestLogCapture log;
    auto image = schematicWith(55, "<a/>");
    const juce::File folder = XDeviceImageCache::XgetCacheFile(55, "_Schematic.xml");
    ASSERT_TRUE(folder.createDirectory());
    EXPECT_FALSE(image->XwriteToCacheFile());
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(log.count("XDSPDormekSchematic->XwriteToCacheFile: error removing old netlist File:55_Schematic.xml"), 1);
    EXPECT_FALSE(image->XloadFromCacheFile());
    EXPECT_EQ(log.count("XDSPDormekSchematic->XloadFromCacheFile: File Not Found55_Schematic.xml"), 1);
    EXPECT_EQ(image->XgetBufferSize(), 4u);
}

TEST(XDeviceImageCache, FileThatCannotBeOpenedFailsAndKeepsTheOldCache)
{
    XTestLogCapture log;
    ASSERT_TRUE(schematicWith(56, "<old/>")->XwriteToCacheFile());
    // A non-empty folder where the temporary file must go: the new file cannot be opened.
    const juce::File blocker = XDeviceImageCache::XgetCacheFile(56, "_Schematic.xml").getSiblingFile(
        "temp_56_Schematic.xml");
    ASSERT_TRUE(blocker.getChildFile("inside").create());
    EXPECT_FALSE(schematicWith(56, "<new/>")->XwriteToCacheFile());
    EXPECT_EQ(log.count("XDSPDormekSchematic->XwriteToCacheFile: cannot write cache File:56_Schematic.xml"), 1);
    EXPECT_EQ(XDeviceImageCache::XgetCacheFile(56, "_Schematic.xml").loadFileAsString(), "<old/>");
    EXPECT_TRUE(blocker.getChildFile("inside").existsAsFile());
}

TEST(XDeviceImageCache, WriteThatFailsHalfwayKeepsTheOldCacheWhole)
{
    XTestLogCapture log;
    XDSPBrivantaNetlist netlist;
    netlist.XinitializeNetlistHeader(57, 1);
    netlist.XwriteBinaryDataArray(0, 0x1234);
    ASSERT_TRUE(netlist.XwriteToCacheFile());
    const juce::File cache = XDeviceImageCache::XgetCacheFile(57, "_Netlist.dat");
    const juce::String before = md5sumOf(cache.getParentDirectory(), cache.getFileName());

    // The process may write no file beyond 20000 bytes: the 65536-byte netlist fails part-way.
    netlist.XwriteBinaryDataArray(0, 0x5678);
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool written = netlist.XwriteToCacheFile();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(log.count("XDSPDormekNetlist->XwriteToCacheFile: cannot write cache File:57_Netlist.dat"), 1);
    EXPECT_EQ(md5sumOf(cache.getParentDirectory(), cache.getFileName()), before);
    EXPECT_EQ(cache.getSize(), 65536);
    EXPECT_FALSE(cache.getSiblingFile("temp_57_Netlist.dat").exists());
}

TEST(XDeviceImageCache, ShortReadIsAFailure)
{
    // A kernel attribute file reports 4096 bytes but yields a few: the read comes up short.
    const juce::File attribute("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!attribute.existsAsFile() || attribute.getSize() <= 64)
        GTEST_SKIP() << "no short-reading file on this system";
    XTestLogCapture log;
    const juce::File cache = XDeviceImageCache::XgetCacheFile(58, "_Schematic.xml");
    ASSERT_TRUE(attribute.createSymbolicLink(cache, true));
    auto image = schematicWith(58, "<kept/>");
    EXPECT_FALSE(image->XloadFromCacheFile());
    EXPECT_EQ(log.count("XDSPDormekSchematic->XloadFromCacheFile: short read of File:58_Schematic.xml"), 1);
    EXPECT_EQ(image->XgetBufferSize(), 7u);
}

TEST(XDeviceImageCache, ThirdPartyTablesAreWholeBuffersWithMd5sumHashes)
{
    XTestAppFolder app;
    struct Case
    {
        std::unique_ptr<XDSPDormek3rdPartyControlConfig> table;
        unsigned int length;
        unsigned int countBytes;
    };
    Case cases[2] = { { std::make_unique<XDSPKaltor3rdPartyControlConfig>(), 131072, 2 },
                      { std::make_unique<XDSPBrivanta3rdPartyControlConfig>(), 8192, 1 } };
    for (auto& c : cases)
    {
        auto& table = *c.table;
        ASSERT_EQ(table.XgetBufferLength(), c.length);
        EXPECT_EQ(table.XgetNumOfConfig(), 0);
        for (unsigned int i = 0; i < c.length; ++i)
            ASSERT_EQ(table.XgetBuffer()[i], i < c.countBytes ? 0x00 : 0xFF) << i;
        const juce::String fresh = table.XgenerateHash();
        table.deviceID = 90 + c.countBytes;
        table.XgetBuffer()[c.countBytes - 1] = 1;
        table.XgetBuffer()[c.countBytes] = 0x42;
        EXPECT_EQ(table.XgetNumOfConfig(), 1);
        ASSERT_TRUE(table.XwriteToCacheFile());
        const juce::String name = juce::String(90 + c.countBytes) + "_3rdParty.dat";
        EXPECT_EQ(app.file(name).getSize(), (juce::int64) c.length);
        EXPECT_EQ(table.XgenerateHash(), md5sumOf(app.get(), name));
        EXPECT_NE(table.XgenerateHash(), fresh);
        table.XgetBuffer()[c.length - 1] = 0; // a byte past the last record also counts
        EXPECT_NE(table.XgenerateHash(), md5sumOf(app.get(), name));
        table.XinitializeBuffer();
        EXPECT_EQ(table.XgenerateHash(), fresh);
        EXPECT_EQ(table.deviceID, 0u);
        EXPECT_FALSE(table.XwriteToCacheFile());
    }
}

TEST(XDeviceImageCache, PanelCacheHoldsThePanelBytesOnly)
{
    XTestAppFolder app;
    const juce::String design = "<DORMEK><PANEL/></DORMEK>";
    XBrivantaPanelConfig::Ptr a = new XBrivantaPanelConfig(), b = new XBrivantaPanelConfig();
    a->deviceID = 31;
    b->deviceID = 32;
    for (auto* p : { a.get(), b.get() })
        memcpy(p->XcreatePanelConfigBuffer((unsigned int) design.length()), design.toRawUTF8(), design.length());
    memcpy(a->XcreatePanelGenericProtocolBuffer(3), "abc", 3);
    EXPECT_EQ(a->XgenerateHash(), b->XgenerateHash());
    ASSERT_TRUE(a->XwriteToCacheFile());
    ASSERT_TRUE(b->XwriteToCacheFile());
    EXPECT_EQ(app.read("31_Panel.xml"), design);
    EXPECT_EQ(bytesOf(app.file("31_Panel.xml")), bytesOf(app.file("32_Panel.xml")));
    EXPECT_EQ(a->XgenerateHash(), md5sumOf(app.get(), "31_Panel.xml"));
    a->XclearGenericProtocolBuffer();
    EXPECT_EQ(a->genericProtocolSize, 0u);
}

TEST(XDeviceImageCache, MiniPanelSizesRoundToKilobytes)
{
    XTestLogCapture log;
    const juce::File folder = XDeviceImageCache::XgetCacheFile(1, "").getParentDirectory();
    XBrivantaMiniPanelConfig mini;
    mini.deviceID = 41;
    struct
    {
        unsigned int size, rounded;
    } sizes[] = { { 0, 0 }, { 1, 1024 }, { 64, 1024 }, { 1024, 1024 }, { 1025, 2048 }, { 15360, 15360 } };
    for (auto s : sizes)
    {
        ASSERT_TRUE(mini.XsetDataSize(s.size));
        EXPECT_EQ(mini.XgetRoundedSize(), s.rounded);
    }

    std::memset(mini.dataArea, 0xFF, sizeof(mini.dataArea));
    ASSERT_TRUE(mini.XsetDataSize(0));
    ASSERT_TRUE(mini.XwriteToCacheFile());
    EXPECT_EQ(folder.getChildFile("41_MiniPanel.dat").getSize(), 0);
    EXPECT_EQ(mini.XgenerateHash(), "d41d8cd98f00b204e9800998ecf8427e");

    for (int i = 0; i < 64; ++i)
        mini.dataArea[i] = (unsigned char) i;
    ASSERT_TRUE(mini.XsetDataSize(64));
    ASSERT_TRUE(mini.XwriteToCacheFile());
    const juce::MemoryBlock file = bytesOf(folder.getChildFile("41_MiniPanel.dat"));
    ASSERT_EQ(file.getSize(), 1024u);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ((unsigned char) file[i], i < 64 ? i : 0xFF);
    EXPECT_EQ(mini.XgenerateHash(), md5sumOf(folder, "41_MiniPanel.dat"));

    XBrivantaMiniPanelConfig back;
    back.deviceID = 41;
    ASSERT_TRUE(back.XloadFromCacheFile());
    EXPECT_EQ(back.dataSize, 1024u);
    EXPECT_EQ(back.XgenerateHash(), mini.hash);

    EXPECT_FALSE(back.XsetDataSize(15361)); // a size reported by a device must fit the area
    const juce::MemoryBlock big(15361, true);
    ASSERT_TRUE(folder.getChildFile("41_MiniPanel.dat").replaceWithData(big.getData(), big.getSize()));
    EXPECT_FALSE(back.XloadFromCacheFile());
    EXPECT_EQ(back.dataSize, 0u);
    EXPECT_EQ(log.count("XBrivantaMiniPanelConfig->XloadFromCacheFile: cache file size too large"), 1);
    const juce::MemoryBlock two(2048, true);
    ASSERT_TRUE(folder.getChildFile("41_MiniPanel.dat").replaceWithData(two.getData(), two.getSize()));
    ASSERT_TRUE(back.XloadFromCacheFile());
    EXPECT_EQ(back.dataSize, 2048u);
}

TEST(XDeviceImageCache, ImageNamesWebListsAndNetworkBlock)
{
    XBrivantaPanelImageConfig images;
    juce::MemoryBlock one, two;
    EXPECT_EQ(images.XsetNextImage(&one), "PanelImage_1.img");
    for (int i = 2; i < 10; ++i)
        images.XsetNextImage(&two);
    EXPECT_EQ(images.XsetNextImage(&one), "PanelImage_10.img");
    EXPECT_EQ(images.images.size(), 10);

    XBrivantaWebFileListConfig web;
    web.XaddFileNameToList("/tmp/a.html", "/www/a.html");
    web.XaddResourceNameToList("logo.png", "/www/img/logo.png");
    web.XclearArrays();
    EXPECT_TRUE(web.fileNames.isEmpty() && web.fileTargets.isEmpty() && web.resourceNames.isEmpty()
                && web.resourceTargets.isEmpty());
    web.XaddFileNameToList("/tmp/b.html", "/www/b.html");
    web.XaddResourceNameToList("x.css", "/www/x.css");
    EXPECT_EQ(web.fileTargets[0], "/www/b.html");
    EXPECT_EQ(web.resourceNames.size(), 1);

    XDormekNetworkConfig network;
    const auto* raw = reinterpret_cast<const unsigned char*>(&network.ipAddress);
    for (size_t i = 0; i < 43; ++i) // every field, both Dante interfaces included
        EXPECT_EQ(raw[i], 0) << i;
}
