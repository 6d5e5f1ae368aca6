#include <gtest/gtest.h>
#include "object/XConnectivityObjectDefinition.h"
#include "object/XControlDefinition.h"
#include "tests/object/XDefinitionTestSupport.h"

namespace
{
struct IDCase
{
    const char* attributes;
    unsigned int id; // 0: rejected
};

const IDCase C_idCases[] = {
    { "ID=\"42\"", 42 },
    { "ID=\"0\"", 0 },
    { "ID=\"\"", 0 },
    { "ID=\"abc\"", 0 },
    { "", 0 },
    { "id=\"42\"", 0 },                    // attribute names are matched exactly
    { "ID=\"  77xyz\"", 77 },              // atoi: blanks, then the leading digits
    { "ID=\"-1\"", 4294967295u },          // a negative ID is its unsigned value
    { "ID=\"5\" ID2=\"6\"", 5 },
};
} // namespace

TEST(XObjectDefinition, IDIsReadByAtoiAndZeroRejectsTheElement)
{
    XDefinitionTestFolder folder;
    for (const auto& c : C_idCases)
    {
        auto element = XparseElement(juce::String("<DEFINITION ") + c.attributes + " NAME=\"N\"/>");
        ASSERT_NE(element, nullptr) << c.attributes;
        XManufacturerDefinition definition;
        EXPECT_EQ(definition.XloadXML(element.get()), c.id) << c.attributes;
        EXPECT_EQ(definition.name, c.id != 0 ? "N" : "") << "nothing else is read from a rejected element";
    }
    XObjectDefinition definition;
    EXPECT_EQ(definition.XloadXML(nullptr), 0u);

    const auto messages = folder.messages();
    EXPECT_EQ(messages.size(), 6);
    EXPECT_EQ(messages[0], "XObjectDeifnition->XloadXML: Cannot find definition ID. Definition Skipped!");
    EXPECT_EQ(messages[5], "XObjectDeifnition->XloadXML: XML element is null. Definition Skipped!");
}

TEST(XObjectDefinition, AttributesOfEachLevelAreReadLeniently)
{
    auto element = XparseElement(
        "<DEFINITION ID=\"112010\" NAME=\"Graph\" DESC=\"Response Graph\" HIDDEN=\"true\" CAT1=\"HIDDEN\" CAT2=\"Sub\" "
        "MANUFACTURER=\"Maker &amp; Co\" OEM=\"OEM_ALL\" REGION=\"All\" IMAGE=\"Graph_png\" DRAG_CUR=\"Cur_png\" "
        "DRAG_TYPE=\"DormekControlPCTreeItem\" DISPLAY_ORDER=\" 1011x\" LIMITED_OBJ=\"TRUE\" TOTAL_LIMIT=\"-3\" "
        "TEMPLATE=\"ControlGraphTemplate\" KALTOR_ONLY=\"TRUE\" NAME=\"SecondName\"/>");
    XControlDefinition definition;
    ASSERT_EQ(definition.XloadXML(element.get()), 112010u);
    EXPECT_FALSE(definition.hidden) << "only the exact text TRUE sets a flag";
    EXPECT_EQ(definition.name, "Graph") << "the first attribute of a name counts";
    EXPECT_EQ(definition.description, "Response Graph");
    EXPECT_EQ(definition.category1, "HIDDEN");
    EXPECT_EQ(definition.category2, "Sub");
    EXPECT_EQ(definition.manufacturer, "Maker & Co");
    EXPECT_EQ(definition.oem, "OEM_ALL");
    EXPECT_EQ(definition.region, "All");
    EXPECT_EQ(definition.image, "Graph_png");
    EXPECT_EQ(definition.dragCursor, "Cur_png");
    EXPECT_EQ(definition.dragType, "DormekControlPCTreeItem");
    EXPECT_EQ(definition.displayOrder, 1011);
    EXPECT_TRUE(definition.limited);
    EXPECT_EQ(definition.totalLimit, -3);
    EXPECT_EQ(definition.controlTemplate, "ControlGraphTemplate");
    EXPECT_TRUE(definition.kaltorOnly);

    auto lenient = XparseElement("<DEFINITION ID=\"112000\" KALTOR_ONLY=\"true\"/>");
    XControlDefinition plain;
    ASSERT_EQ(plain.XloadXML(lenient.get()), 112000u);
    EXPECT_FALSE(plain.kaltorOnly) << "lower-case true leaves the kind usable on every panel";
    EXPECT_EQ(plain.controlTemplate, "");
    EXPECT_EQ(plain.displayOrder, 0);
}

TEST(XObjectDefinition, WritesRootAndMakerAttributesOnlyAndReadsThemBack)
{
    XTestAppFolder folder;
    XControlDefinition definition;
    auto element = XparseElement("<DEFINITION ID=\"7\" NAME=\"a&lt;b\" DESC=\"say &quot;hi&quot;\" CAT1=\"c&amp;1\" "
                                 "HIDDEN=\"TRUE\" MANUFACTURER=\"M\" IMAGE=\"I\" TEMPLATE=\"T\"/>");
    ASSERT_EQ(definition.XloadXML(element.get()), 7u);

    const juce::File file = folder.file("written.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(XXMLUtility::XappendText(&stream, "<DEFINITION"));
        ASSERT_TRUE(definition.XupdateXML(&stream));
        ASSERT_TRUE(XXMLUtility::XappendText(&stream, "/>"));
    }
    EXPECT_EQ(file.loadFileAsString(), "<DEFINITION ID=\"7\" NAME=\"a&lt;b\" DESC=\"say &quot;hi&quot;\" CAT1=\"c&amp;1\" "
                                       "CAT2=\"\" MANUFACTURER=\"M\" OEM=\"\" REGION=\"\"/>");
    auto back = XtestParseXML(file);
    ASSERT_NE(back, nullptr);
    XManufacturerDefinition reread;
    ASSERT_EQ(reread.XloadXML(back.get()), 7u);
    EXPECT_EQ(reread.name, "a<b");
    EXPECT_EQ(reread.description, "say \"hi\"");
    EXPECT_EQ(reread.category1, "c&1");
    EXPECT_FALSE(reread.hidden) << "HIDDEN is not written";
}

TEST(XObjectDefinition, CloneCopiesRootAndMakerFieldsOnlyAndLuaInitSetsCategories)
{
    XControlDefinition source;
    auto element = XparseElement("<DEFINITION ID=\"9\" NAME=\"N\" DESC=\"D\" HIDDEN=\"TRUE\" CAT1=\"A\" CAT2=\"B\" "
                                 "MANUFACTURER=\"M\" OEM=\"O\" REGION=\"R\" IMAGE=\"I\" DISPLAY_ORDER=\"5\" TEMPLATE=\"T\"/>");
    ASSERT_EQ(source.XloadXML(element.get()), 9u);

    XControlDefinition target;
    source.XcloneObject(&target);
    EXPECT_EQ(target.definitionID, 9u);
    EXPECT_EQ(target.name, "N");
    EXPECT_EQ(target.description, "D");
    EXPECT_TRUE(target.hidden);
    EXPECT_EQ(target.category1, "A");
    EXPECT_EQ(target.category2, "B");
    EXPECT_EQ(target.manufacturer, "M");
    EXPECT_EQ(target.oem, "O");
    EXPECT_EQ(target.region, "R");
    EXPECT_EQ(target.image, "") << "drag data is not cloned";
    EXPECT_EQ(target.displayOrder, 0);
    EXPECT_EQ(target.controlTemplate, "");

    XObjectDefinition root;
    source.XcloneObject(&root); // a root target takes the root fields only
    EXPECT_EQ(root.name, "N");
    source.XcloneObject(nullptr);

    XManufacturerDefinition lua;
    lua.hidden = true;
    lua.XinitDefinitionForLuaDriver();
    EXPECT_EQ(lua.category1, "Custom Defined");
    EXPECT_EQ(lua.category2, "Others");
    EXPECT_FALSE(lua.hidden);
    EXPECT_EQ(lua.manufacturer, "User Defined");
}

// ------------------------------------------------------------------------------------------------
// I/O point layout

TEST(XConnectivityObjectDefinition, NameTablesHoldEveryNameInItsSlot)
{
    int slots = 0;
    for (int g = 0; g < 4; ++g)
        for (int t = 0; t < 21; ++t)
            for (int d = 0; d < 3; ++d)
            {
                const char* kind[] = { "IN", "OUT", "INOUT" };
                const int index = XConnectivityObjectDefinition::XgetDimensionIndex(g, t, d);
                EXPECT_EQ(index, 63 * g + 3 * t + d);
                EXPECT_EQ(XConnectivityObjectDefinition::C_dimensionName[index],
                          "G_" + juce::String(g) + "_T_" + juce::String(t) + "_" + kind[d]);
                ++slots;
            }
    EXPECT_EQ(slots, 252);
    EXPECT_EQ(XConnectivityObjectDefinition::C_dimensionName[63], "G_1_T_0_IN");
    for (int n = 1; n <= 256; ++n)
    {
        EXPECT_EQ(XConnectivityObjectDefinition::C_inGroupName[n - 1], n <= 128 ? "IN_" + juce::String(n) : "");
        EXPECT_EQ(XConnectivityObjectDefinition::C_outGroupName[n - 1], n <= 128 ? "OUT_" + juce::String(n) : "");
    }
}

TEST(XConnectivityObjectDefinition, CountsAndLabelsPerDimension)
{
    XDefinitionTestFolder folder;
    auto element = XparseElement(
        "<DEFINITION ID=\"70000\" NAME=\"Speaker\">"
        "  <io G_1_T_0_IN=\"2\" G_1_T_0_IN_0=\"Left\" G_1_T_0_IN_5=\"Beyond\" G_1_T_0_IN_1=\"\""
        "      G_2_T_4_OUT=\"1\" G_2_T_4_OUT_0=\"Sys\" G_0_T_1_INOUT=\"0\" G_0_T_2_IN=\"-3\" G_3_T_20_INOUT=\" 3x\""
        "      INPUTOUTPUT_OFFSET=\"7\" SUPPORT_PROPAGATE=\"false\"/>"
        "  <IO G_2_T_4_OUT=\"5\" G_2_T_4_OUT_0=\"Other\" G_1_T_0_IN_1=\"Late\" SUPPORT_PROPAGATE=\"FALSE\"/>"
        "  <DSP_PARAMETER G_0_T_0_IN=\"4\"/>"
        "</DEFINITION>");
    XConnectivityObjectDefinition definition;
    ASSERT_EQ(definition.XloadXML(element.get()), 70000u);

    const int in = XConnectivityObjectDefinition::XgetDimensionIndex(1, 0, 0);
    const int out = XConnectivityObjectDefinition::XgetDimensionIndex(2, 4, 1);
    const int last = XConnectivityObjectDefinition::XgetDimensionIndex(3, 20, 2);
    EXPECT_EQ(in, 63);
    EXPECT_EQ(definition.pointCounts.size(), 3);
    EXPECT_EQ(definition.XgetPointCount(in), 2);
    EXPECT_EQ(definition.XgetPointCount(out), 1) << "a dimension given again is skipped";
    EXPECT_EQ(definition.XgetPointCount(last), 3);
    EXPECT_EQ(definition.XgetPointCount(XConnectivityObjectDefinition::XgetDimensionIndex(0, 0, 0)), 0)
        << "only IO children declare points";

    EXPECT_EQ(definition.pointLabels.size(), 2);
    EXPECT_TRUE(definition.pointLabels.contains(16128));
    EXPECT_EQ(definition.XgetPointLabel(in, 0), "Left");
    EXPECT_EQ(definition.XgetPointLabel(in, 5), "") << "a label beyond the count is ignored";
    EXPECT_EQ(definition.XgetPointLabel(in, 1), "") << "labels are read only together with their dimension's count";
    EXPECT_EQ(definition.XgetPointLabel(out, 0), "Sys");

    EXPECT_TRUE(definition.groupsUsed[1] && definition.groupsUsed[2] && definition.groupsUsed[3]);
    EXPECT_FALSE(definition.groupsUsed[0]) << "counts of 0 or less declare nothing";
    EXPECT_TRUE(definition.typesUsed[0] && definition.typesUsed[4] && definition.typesUsed[20]);
    EXPECT_FALSE(definition.typesUsed[1] || definition.typesUsed[2]);
    EXPECT_TRUE(definition.directionsUsed[0] && definition.directionsUsed[1] && definition.directionsUsed[2]);

    EXPECT_FALSE(definition.propagateLabels) << "the later IO element's exact FALSE wins";
    EXPECT_EQ(definition.ioOffset, 0) << "the later IO element overwrites the offset";

    EXPECT_EQ(folder.messages(), juce::StringArray(
        "XConnectivityObjectDefinition->XloadXML: Duplicate IO dimension data for :G_2_T_4_OUT. Skipping!"));
}

TEST(XConnectivityObjectDefinition, InputAndOutputCountOptions)
{
    struct Case
    {
        const char* io;
        std::vector<int> inputs;
        std::vector<int> outputs;
        bool propagate;
    };
    std::vector<int> oneTo64, twoTo64;
    for (int k = 1; k <= 64; ++k)
        oneTo64.push_back(k);
    twoTo64.assign(oneTo64.begin() + 1, oneTo64.end());

    const Case cases[] = {
        { "<IO IN_1_TO_64=\"TRUE\" IN_3=\"TRUE\"/>", oneTo64, {}, true },
        { "<IO IN_2_TO_64=\"TRUE\" OUT_1_TO_64=\"TRUE\" OUT_2=\"TRUE\"/>", twoTo64, oneTo64, true },
        { "<IO IN_4=\"TRUE\" IN_2=\"TRUE\" IN_128=\"TRUE\" IN_129=\"TRUE\" IN_5=\"true\" OUT_8=\"TRUE\" OUT_2_TO_64=\"TRUE\"/>",
          { 2, 4, 128 }, { 8 }, true },
        { "<IO IN_2=\"TRUE\"/><IO IN_2=\"TRUE\" IN_1=\"TRUE\" SUPPORT_PROPAGATE=\"False\"/>", { 2, 1, 2 }, {}, true },
        { "", {}, {}, true },
    };
    for (const auto& c : cases)
    {
        auto element = XparseElement(juce::String("<DEFINITION ID=\"1\">") + c.io + "</DEFINITION>");
        XConnectivityObjectDefinition definition;
        ASSERT_EQ(definition.XloadXML(element.get()), 1u);
        EXPECT_EQ(std::vector<int>(definition.inputCountValues.begin(), definition.inputCountValues.end()), c.inputs)
            << c.io;
        EXPECT_EQ(std::vector<int>(definition.outputCountValues.begin(), definition.outputCountValues.end()), c.outputs)
            << c.io;
        ASSERT_EQ(definition.inputCountTexts.size(), (int) c.inputs.size());
        for (size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_EQ(definition.inputCountTexts[(int) i], juce::String(c.inputs[i]));
        EXPECT_EQ(definition.propagateLabels, c.propagate) << c.io;
    }
}

TEST(XObjectDefinition, NamesUsedAsFileNamesRejectSeparatorsAndDotDot)
{
    struct Case
    {
        const char* name;
        bool safe;
    };
    const Case cases[] = { { "SuperModule1", true }, { "Module.v2", true }, { "", false }, { ".", false },
                           { "..", false },          { "a/b", false },      { "a\\b", false }, { "../x", false },
                           { "x..y", false },        { "c:x", false },      { "tab\tname", false } };
    for (const auto& c : cases)
        EXPECT_EQ(XObjectDefinition::XisNameSafeForFileName(c.name), c.safe) << c.name;
}
