// The 3rd-party control table rows of DSP modules: filled from the parameter definitions on the
// first fill, numbered on every fill, sorted across modules and devices; and the list's reading
// and copying of entries whose key it holds already.
#include <gtest/gtest.h>

#include "model/container/XSchematicContainer.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XUniqueName.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/dsp/XEmbeddedLibraryScope.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** A Kaltor schematic: hardware module "Analog" (ID 2), a band module "Mixer" (ID 7, no aux) and a
    matrix "Matrix" (ID 8, aux used). */
std::unique_ptr<XSchematicContainer> xmakeSchematic()
{
    std::unique_ptr<XSchematicContainer> schematic(
        dynamic_cast<XSchematicContainer*>(XBaseObject::XcreateObject(130005, nullptr, nullptr)));
    auto root = XparseForTest("<DORMEK><SCHEMATIC DEF_ID=\"130005\" DSP_TYPE=\"1\">"
                              "<COMPONENT DEF_ID=\"65\" COMP_ID=\"7\" NAME=\"Mixer\"/>"
                              "<COMPONENT DEF_ID=\"11\" COMP_ID=\"8\" NAME=\"Matrix\"/>"
                              "<HW_COMP><COMPONENT DEF_ID=\"65519\" COMP_ID=\"2\" NAME=\"Analog\"/></HW_COMP>"
                              "</SCHEMATIC></DORMEK>");
    if (root == nullptr || !schematic->XloadXML(root->getChildByName("SCHEMATIC")))
        return nullptr;
    return schematic;
}

int xkey(int modType, int channel, int aux, int parameter)
{
    return (modType << 24) | (channel << 16) | (aux << 8) | parameter;
}

struct XEntry
{
    unsigned short module;
    int key;
    const char* name;
};

/** One line per row: device, module, channel, aux, parameter name, type, read-back, max, min, raw
    max, raw min, toggle, increment, row number. */
juce::String xdescribe(const XDSP3rdPartyConfigData& row)
{
    return row.deviceName + "|" + row.moduleName + "(" + juce::String(row.moduleComponentID) + ")|"
           + juce::String(row.channel) + "|" + juce::String(row.aux) + "|" + row.parameterName + "|"
           + juce::String((int) row.thirdPartyType) + "|" + (row.readBack ? "R" : "-") + "|" + row.maximumText + "|"
           + row.minimumText + "|" + juce::String(row.rawMaximum) + "|" + juce::String(row.rawMinimum) + "|"
           + (row.toggle ? "T" : "-") + (row.increment ? "I" : "-") + "|#" + juce::String(row.rowNumber);
}
} // namespace

TEST(XDSP3rdPartyControlList, RowsAreFilledFromTheDefinitionsAndSortedAcrossModulesAndDevices)
{
    XEmbeddedLibraryScope libraries;
    ASSERT_TRUE(libraries.loaded);
    XTestAppFolder folder;
    auto first = xmakeSchematic();
    auto second = xmakeSchematic();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    XUniqueName names;
    unsigned int count = 0;
    const XEntry entries[] = {
        { 8, xkey(0, 1, 3, 0), "Cross 1-3" },   // matrix gain, aux used
        { 8, xkey(0, 1, 0, 1), "Cross 1-0" },   // same channel, lower aux
        { 7, xkey(0, 0, 5, 61), "Mixer Bypass" }, // no aux in the definition: -1; value texts
        { 2, xkey(1, 0, 0, 0), "Mic Level" },   // read-back mod type on the hardware module
    };
    for (const XEntry& entry : entries)
    {
        juce::String name(entry.name);
        ASSERT_TRUE(first->Xset3rdPartyControlConfig(entry.key, entry.module, name, names, count)) << entry.name;
    }
    juce::String other("Far Bypass");
    XUniqueName otherNames;
    ASSERT_TRUE(second->Xset3rdPartyControlConfig(xkey(0, 0, 5, 61), 7, other, otherNames, count));

    juce::Array<XDSP3rdPartyConfigData*> rows;
    int counter = 0;
    first->XfillSchematic3rdPartyControlConfigList(rows, counter, 12, "Zone B");
    second->XfillSchematic3rdPartyControlConfigList(rows, counter, 13, "Zone A");
    EXPECT_EQ(counter, 5);
    juce::StringArray described;
    for (auto* row : rows)
        described.add(xdescribe(*row));
    // Device name first, then module name, channel and aux (-1 first); row numbers follow the
    // visiting order: hardware module, then the children in child order, then the second device.
    const juce::StringArray expected {
        "Zone A|Mixer(7)|0|-1|Module Bypass|1|-|Bypassed|Active|1|0|T-|#5",
        "Zone B|Analog(2)|0|-1|Mic Gain|3|R|60|0|60|0|-I|#1",
        "Zone B|Matrix(8)|1|0|Crosspoint On|1|-|On|Off|1|0|T-|#3",
        "Zone B|Matrix(8)|1|3|Crosspoint Gain|3|-|12.0|-100.0|12000|-100000|-I|#4",
        "Zone B|Mixer(7)|0|-1|Module Bypass|1|-|Bypassed|Active|1|0|T-|#2",
    };
    EXPECT_EQ(described.joinIntoString("\n"), expected.joinIntoString("\n"));
    EXPECT_EQ(rows[1]->deviceComponentID, 12);
    EXPECT_EQ(rows[0]->deviceComponentID, 13);

    // A later fill renumbers the rows but keeps what was filled, even after a rename.
    juce::String renamed("Mic Trim");
    ASSERT_TRUE(first->Xset3rdPartyControlConfig(xkey(1, 0, 0, 0), 2, renamed, names, count));
    first->hardwareModule->name = "Renamed";
    juce::Array<XDSP3rdPartyConfigData*> again;
    int restart = 10;
    first->XfillSchematic3rdPartyControlConfigList(again, restart, 99, "Zone C");
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(xdescribe(*again[0]), "Zone B|Analog(2)|0|-1|Mic Gain|3|R|60|0|60|0|-I|#11");
    EXPECT_EQ(again[0]->name, "Mic Trim");
}

TEST(XDSP3rdPartyControlList, TheComparatorOrdersByEachFieldInTurnAndUnfilledRowsEqualAll)
{
    auto row = [](const char* device, const char* module, unsigned int channel, int aux, int parameter) {
        XDSP3rdPartyConfigData data;
        data.filled = true;
        data.deviceName = device;
        data.moduleName = module;
        data.channel = channel;
        data.aux = aux;
        data.description.paramID = (unsigned char) parameter;
        return data;
    };
    struct Case
    {
        XDSP3rdPartyConfigData first, second;
        int expected;
    };
    const Case cases[] = {
        { row("A", "Z", 9, 9, 9), row("B", "A", 0, 0, 0), -1 },
        { row("A", "b", 0, 0, 0), row("A", "B", 0, 0, 0), 1 }, // code points: "B" < "b"
        { row("A", "M", 2, 0, 0), row("A", "M", 10, 0, 0), -1 },
        { row("A", "M", 1, -1, 9), row("A", "M", 1, 0, 0), -1 },
        { row("A", "M", 1, 0, 200), row("A", "M", 1, 0, 3), 1 }, // parameter ID unsigned
        { row("A", "M", 1, 0, 3), row("A", "M", 1, 0, 3), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XDSP3rdPartyConfigComparator::compareElements(&c.first, &c.second), c.expected)
            << xdescribe(c.first) << " vs " << xdescribe(c.second);
    XDSP3rdPartyConfigData unfilled;
    const XDSP3rdPartyConfigData filled = row("A", "M", 1, 0, 3);
    EXPECT_EQ(XDSP3rdPartyConfigComparator::compareElements(&unfilled, &filled), 0);
    EXPECT_EQ(XDSP3rdPartyConfigComparator::compareElements(&filled, &unfilled), 0);
}

TEST(XDSP3rdPartyControlList, AKeyReadOrCopiedTwiceKeepsTheFirstEntryAndIsLogged)
{
    XTestLogCapture log;
    auto root = XparseForTest("<DSP_3RDPARTY_LIST DEF_ID=\"230003\">"
                              "<DSP_3RD_PARTY MT=\"0\" C=\"1\" A=\"0\" P=\"2\" N=\"First\"/>"
                              "<dsp_3rd_party MT=\"0\" C=\"1\" A=\"0\" P=\"3\" N=\"Ignored\"/>"
                              "<DSP_3RD_PARTY MOD_DEF_NAME=\"X\" MOD_TYPE=\"0\" CHNL_ID=\"1\" AUX_ID=\"0\" PARAM_ID=\"2\" N=\"Second\"/>"
                              "</DSP_3RDPARTY_LIST>");
    ASSERT_NE(root, nullptr);
    XDSP3rdPartyControlList list;
    list.XobjectInitialize();
    list.maxEntries = 1000;
    ASSERT_TRUE(list.XloadXML(root.get()));
    EXPECT_EQ(list.maxEntries, 100); // no MAX_CONFIG
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries.begin()->second->name, "First");
    EXPECT_EQ(log.count("XDSP3rdPartyControlList::xaddConfig: Error adding 3rd party config to list"), 1);

    XDSP3rdPartyControlList target;
    target.XobjectInitialize();
    auto held = std::make_unique<XDSP3rdPartyConfigData>();
    held->description.channelID = 1;
    held->description.paramID = 2;
    held->name = "Held";
    held->filled = true;
    target.entries[(int) held->XgetKey()] = std::move(held);
    list.XobjectClone(&target, true);
    EXPECT_EQ(target.entries.begin()->second->name, "Held");
    EXPECT_EQ(log.count("XDSP3rdPartyControlList::xaddConfig: Error adding 3rd party config to list"), 2);
}
