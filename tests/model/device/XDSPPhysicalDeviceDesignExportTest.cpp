// The design a Kaltor or Brivanta DSP processor runs, exported from the images of a real device
// proxy (filled as the proxy fills them from the device) into a schematic file that a new
// schematic reads back; the Kaltor preset-slot reader over exact-size records.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "ids/XBrivantaDeviceID.h"
#include "ids/XDSPDormekNetlist.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPDormekPreset.h"
#include "ids/XKaltorDeviceID.h"
#include "model/container/XSchematicContainer.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/dsp/XDSPPhysicalIOCardComponent.h"
#include "object/XKaltorDeviceDefinition.h"
#include "object/XObjectDefinitionLibrary.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/device/XDesignFileTestSupport.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using design_file_test::XcardSlots;
using design_file_test::XreadBack;
const juce::String C_kaltor("XKaltorDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile: ");
const juce::String C_brivanta("XBrivantaDSPPhysicalDevice::XexportDeviceSchamaticAndPresetToFile: ");

/** The bytes of a schematic file as a device keeps its copy: the authored 24-slot schematic. */
juce::MemoryBlock xschematicCopy()
{
    int size = 0;
    const char* bytes = XObjectDefinitionLibrary::XgetEmbeddedResource("KaltorDSP24_Schematic_xml", size);
    return bytes != nullptr ? juce::MemoryBlock(bytes, (size_t) size) : juce::MemoryBlock();
}

/** A Kaltor preset record: the 80-byte header, then the pairs text. */
std::vector<unsigned char> xrecord(const std::string& pairs, size_t extra = 0)
{
    std::vector<unsigned char> record(80 + pairs.size() + extra, 0xFF);
    std::copy(pairs.begin(), pairs.end(), record.begin() + 80);
    return record;
}

/** A Kaltor DSP proxy whose online-action flag the test holds, as an online read of the device does. */
class BusyKaltorProxy : public XKaltorDSPDeviceProxy
{
public:
    using XKaltorDSPDeviceProxy::XKaltorDSPDeviceProxy;
    using XKaltorDSPDeviceProxy::xbeginOnlineAction;
    using XKaltorDSPDeviceProxy::xendOnlineAction;
};

class DSPDesignExport : public device_model_test::EmbeddedLibraryTest
{
protected:
    void TearDown() override
    {
        XProxyProcessorPool::XdeleteInstance();
        EmbeddedLibraryTest::TearDown();
    }

    /** A Kaltor DSP proxy with the model's definition (none: null) holding the device's
        schematic copy (when given) and preset 3 with a target that names nothing and a value of
        the system module. */
    std::unique_ptr<XKaltorDSPDeviceProxy> xkaltorProxy(const juce::MemoryBlock& copy,
                                                        XKaltorDeviceDefinition* model = nullptr)
    {
        auto* record = new XKaltorDeviceID();
        record->deviceID = 4242;
        auto proxy = std::make_unique<XKaltorDSPDeviceProxy>(record);
        // The definition reloads the image caches: the images are filled afterwards, as the
        // device sends them.
        proxy->XsetDeviceDefinitionCache(model);
        if (copy.getSize() > 0)
            EXPECT_TRUE(proxy->XgetSchematicImage().XloadFromMemoryBuffer(copy.getData(), copy.getSize()));
        auto& presets = proxy->XgetPresetImage();
        presets.XinitializePresetHeader(4242);
        EXPECT_TRUE(presets.XenablePreset(3, "Evening", false));
        const auto target = XDSPDormekParameterID::XgenerateProtocolTargetString(
            KALTOR_PROCESS_DSP, "SYS", XSchematicContainer::C_systemModuleID, 1, 2, 3, 4);
        EXPECT_TRUE(presets.XwriteNextPresetValue(3, "/bogus", 5));
        EXPECT_TRUE(presets.XwriteNextPresetValue(3, target, -17));
        return proxy;
    }

    XTestAppFolder app;
};
} // namespace

TEST_F(DSPDesignExport, KaltorExportRebuildsTheRunningDesignWithItsPresetsAndDropsCardsUnlessTheyAreFixed)
{
    const auto copy = xschematicCopy();
    ASSERT_GT(copy.getSize(), 0u);
    struct Case
    {
        const char* name;
        bool definition, fixedCards, cardsKept;
    };
    const Case cases[] = {
        { "model without a fixed card list", true, false, false },
        { "model with a fixed card list", true, true, true },
        { "no model known", false, false, true },
    };
    for (const auto& c : cases)
    {
        XKaltorDeviceDefinition model;
        model.ioCardHardcoded = c.fixedCards;
        auto proxy = xkaltorProxy(copy, c.definition ? &model : nullptr);
        XKaltorDSPPhysicalDevice device(proxy.get());
        XTestLogCapture log;
        const juce::File file = dir.getChildFile("running.xml");
        ASSERT_TRUE(device.XexportDeviceSchamaticAndPresetToFile(file)) << c.name;
        // The pair that names nothing is logged and the export goes on.
        EXPECT_EQ(log.count("XDSPKaltorPreset->XobtainParamIDAndDateFromBuffer: Cannot decode target : /bogus"), 1)
            << c.name;
        auto back = XreadBack(file);
        EXPECT_TRUE(back->XhasPresetDefined(3)) << c.name;
        EXPECT_FALSE(back->XhasPresetDefined(4)) << c.name;
        const auto slots = XcardSlots(*back);
        EXPECT_EQ(slots.count(1) + slots.count(6), c.cardsKept ? 2u : 0u) << c.name;
    }
}

TEST_F(DSPDesignExport, KaltorExportFailuresLeaveTheFileUntouched)
{
    const juce::File file = dir.getChildFile("target.xml");
    ASSERT_TRUE(file.replaceWithText("old"));
    const char broken[] = "<DORMEK><SCHEMATIC DSP_TYPE=\"1\"";
    juce::MemoryBlock unparsable(broken, sizeof(broken) - 1);
    struct Case
    {
        const char* name;
        bool kaltorProxy;
        juce::MemoryBlock copy;
        const char* line;
    };
    const Case cases[] = {
        { "proxy of another family", false, {}, "error creating schematic. Operation aborted!" },
        { "no schematic copy", true, {}, "cannot obtain device schematic or preset data. operation aborted!" },
        { "copy does not parse", true, unparsable, "Error updating schamatic with current value. operation aborted!" },
    };
    for (const auto& c : cases)
    {
        XTestLogCapture log;
        XBrivantaDSPDeviceProxy other(new XBrivantaDeviceID());
        auto kaltor = xkaltorProxy(c.copy);
        XKaltorDSPPhysicalDevice device(c.kaltorProxy ? (XDeviceProxy*) kaltor.get() : (XDeviceProxy*) &other);
        EXPECT_FALSE(device.XexportDeviceSchamaticAndPresetToFile(file)) << c.name;
        EXPECT_EQ(log.count(C_kaltor + c.line), 1) << c.name;
        EXPECT_EQ(file.loadFileAsString(), "old") << c.name;
    }

    // While an online read of the device runs, the images it is replacing are not read.
    XTestLogCapture log;
    BusyKaltorProxy busy(new XKaltorDeviceID());
    ASSERT_TRUE(busy.XgetSchematicImage().XloadFromMemoryBuffer(xschematicCopy().getData(), xschematicCopy().getSize()));
    ASSERT_TRUE(busy.xbeginOnlineAction());
    XKaltorDSPPhysicalDevice device(&busy);
    EXPECT_FALSE(device.XexportDeviceSchamaticAndPresetToFile(file));
    EXPECT_EQ(log.count(C_kaltor + "cannot obtain device schematic or preset data. operation aborted!"), 1);
    busy.xendOnlineAction();
    EXPECT_TRUE(device.XexportDeviceSchamaticAndPresetToFile(file)) << "once the read has ended";
}

TEST_F(DSPDesignExport, PresetSlotReaderStaysWithinTheRecordedLengthAndTheRecord)
{
    const std::string pairs = "/DSP/SYS/3/1/2/3/4:12;/DSP/SYS/3/1/2/3/5:-7;";
    struct Case
    {
        const char* name;
        std::vector<unsigned char> record;
        int recorded;
        std::vector<std::string> expected;
        int outOfRangeLines;
    };
    const auto whole = xrecord(pairs);
    const Case cases[] = {
        { "every pair", whole, (int) pairs.size(), { "/DSP/SYS/3/1/2/3/4=12", "/DSP/SYS/3/1/2/3/5=-7" }, 0 },
        { "recorded length ends after the first", whole, 22, { "/DSP/SYS/3/1/2/3/4=12" }, 0 },
        { "nothing recorded", whole, 0, {}, 0 },
        { "recorded length runs past the record", whole, (int) pairs.size() + 1, {}, 1 },
        { "header only", xrecord(""), 4, {}, 1 },
        { "shorter than a header", std::vector<unsigned char>(40, 0xFF), 4, {}, 1 },
    };
    for (const auto& c : cases)
    {
        XTestLogCapture log;
        // An exact-size heap copy: a read past its end is a fault under the address sanitizer.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.record.size()]);
        std::copy(c.record.begin(), c.record.end(), exact.get());
        std::vector<std::string> read;
        XKaltorDSPPhysicalDevice::XreadPresetSlotPairs(
            exact.get(), c.record.size(), c.recorded,
            [&](const juce::String& target, int value) { read.push_back((target + "=" + juce::String(value)).toStdString()); });
        EXPECT_EQ(read, c.expected) << c.name;
        EXPECT_EQ(log.count("XDSPKaltorPreset->XobtainParamIDAndDateFromBuffer: BufferIndex out of range. Max size of buffer:1048576 pointer:"),
                  c.outOfRangeLines)
            << c.name;
    }
}

namespace
{
/** A Brivanta preset image of 64 slots, as an older device reports. */
class SixtyFourPresets : public XDSPBrivantaPreset
{
public:
    SixtyFourPresets() { slotCount = 64; }
};

/** A Brivanta netlist naming one parameter (index 0) of the system module. */
void xnameSystemParameter(XDSPBrivantaNetlist& netlist)
{
    netlist.XinitializeNetlistHeader(77, 1);
    netlist.XwriteParameterEntry(XSchematicContainer::C_systemModuleID, 1, 2, 3, 4, 0);
}

/** Preset slot with parameter index 0 present and holding value. */
void xsetValue(XDSPBrivantaPreset& presets, unsigned short slot, juce::int32 value)
{
    ASSERT_TRUE(presets.XenablePreset(slot, "P", false));
    unsigned int length = 0;
    unsigned char* record = presets.XgetEntirePresetBuffer(slot, &length);
    record[XDSPBrivantaPreset::C_enableOffset] = 0;
    const auto bits = (juce::uint32) value;
    for (int b = 0; b < 4; ++b)
        record[XDSPBrivantaPreset::C_valueOffset + b] = (unsigned char) (bits >> (24 - 8 * b));
}
} // namespace

TEST_F(DSPDesignExport, BrivantaExportTakesThePresetValuesTheNetlistNames)
{
    const auto copy = xschematicCopy();
    XBrivantaDSPDeviceProxy proxy(new XBrivantaDeviceID());
    proxy.XreadImages([&](XDSPBrivantaNetlist& netlist, XDSPBrivantaPreset& presets, XDSPDormekSchematic& schematic) {
        xnameSystemParameter(netlist);
        presets.XinitializePresetHeader(77);
        xsetValue(presets, 2, -40);
        ASSERT_TRUE(schematic.XloadFromMemoryBuffer(copy.getData(), copy.getSize()));
    });
    XBrivantaDSPPhysicalDevice device(&proxy);
    XTestLogCapture log;
    const juce::File file = dir.getChildFile("brivanta.xml");
    ASSERT_TRUE(device.XexportDeviceSchamaticAndPresetToFile(file));
    EXPECT_EQ(log.count("Brivanta DSP Parameter: Protocol Type: "), 1);
    EXPECT_EQ(log.count("Invalid preset ID:"), 0);
    auto back = XreadBack(file);
    EXPECT_TRUE(back->XhasPresetDefined(2));
    EXPECT_FALSE(back->XhasPresetDefined(3));

    // A Kaltor device cannot be exported through the Brivanta family.
    XKaltorDSPDeviceProxy kaltor(new XKaltorDeviceID());
    XBrivantaDSPPhysicalDevice wrong(&kaltor);
    EXPECT_FALSE(wrong.XexportDeviceSchamaticAndPresetToFile(file));
    EXPECT_EQ(log.count(C_brivanta + "error creating schematic. Operation aborted!"), 1);
}

TEST_F(DSPDesignExport, BrivantaImageOfSixtyFourPresetsNamesTheSixMissingOnesPerParameter)
{
    const auto copy = xschematicCopy();
    XDSPBrivantaNetlist netlist;
    xnameSystemParameter(netlist);
    SixtyFourPresets presets;
    xsetValue(presets, 63, 9);
    XDSPDormekSchematic schematic;
    ASSERT_TRUE(schematic.XloadFromMemoryBuffer(copy.getData(), copy.getSize()));
    XTestLogCapture log;
    const juce::File file = dir.getChildFile("older.xml");
    ASSERT_TRUE(XBrivantaDSPPhysicalDevice::XexportImagesToFile(netlist, presets, schematic, 77, file));
    for (int p = 0; p < 70; ++p)
    {
        int lines = 0;
        for (const auto& line : log.lines())
            lines += line.endsWith("XDSPBrivantaPreset->XgetPresetDataValue: Invalid preset ID:" + juce::String(p));
        EXPECT_EQ(lines, p >= 64 ? 1 : 0) << p;
    }
    EXPECT_TRUE(XreadBack(file)->XhasPresetDefined(63));

    XDSPDormekSchematic empty;
    EXPECT_FALSE(XBrivantaDSPPhysicalDevice::XexportImagesToFile(netlist, presets, empty, 77, file));
    EXPECT_EQ(log.count(C_brivanta + "cannot obtain device schematic or preset data. operation aborted!"), 1);
}
