#include <gtest/gtest.h>
#include "ids/XControlGraphID.h"
#include "tests/ids/XParameterIDTestSupport.h"

namespace
{
struct GraphCase
{
    const char* name;
    int presetType;
    const char* element;
    int type;
    int modulePermID;
    const char* moduleName;
    short ids[12];
    int bands;
    const char* written; // attribute names written back, joined by ","
};

const GraphCase C_graphCases[] = {
    { "graphic equalizer", 0,
      "<GRAPH_CONTROL GRAPH_TYPE=\"7\" GRAPH_MODULE_ID=\"5\" GRAPH_MODULE_DEF_NAME=\"GEQ____1\" GRAPH_NUM_BAND=\"31\" "
      "GRAPH_GAIN_PARAM_ID=\"0\" GRAPH_BYPASS_PARAM_ID=\"1\" GRAPH_FREQ_PARAM_ID=\"4\"/>",
      7, 5, "GEQ____1", { 0, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1 }, 31,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_GAIN_PARAM_ID,GRAPH_BYPASS_PARAM_ID,GRAPH_NUM_BAND" },
    { "high-pass has one band", 0,
      "<GRAPH_CONTROL GRAPH_TYPE=\"5\" GRAPH_NUM_BAND=\"4\" GRAPH_FREQ_PARAM_ID=\"1\" GRAPH_SLOPE_PARAM_ID=\"2\" "
      "GRAPH_BYPASS_PARAM_ID=\"3\" GRAPH_TYPE_PARAM_ID=\"4\"/>",
      5, 0, "", { -1, 1, -1, 2, -1, 3, 4, -1, -1, -1, -1, -1 }, 1,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_FREQ_PARAM_ID,GRAPH_SLOPE_PARAM_ID,GRAPH_BYPASS_PARAM_ID,"
      "GRAPH_TYPE_PARAM_ID,GRAPH_NUM_BAND" },
    { "all-pass ignores a gain", 0,
      "<GRAPH_CONTROL GRAPH_TYPE=\"3\" GRAPH_GAIN_PARAM_ID=\"9\" GRAPH_ANGLE_PARAM_ID=\"2\" GRAPH_NUM_BAND=\"1\"/>", 3, 0,
      "", { -1, -1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1 }, 1,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_ANGLE_PARAM_ID,GRAPH_NUM_BAND" },
    { "no type reads as 0", 3, "<GRAPH_CONTROL GRAPH_BAND_PARAM_ID=\"2\" GRAPH_NUM_BAND=\"300\"/>", 0, 0, "",
      { -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1 }, 44,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_BAND_PARAM_ID,GRAPH_NUM_BAND" },
    { "designed FIR fixes positions 8 to 11", 0, "<GRAPH_CONTROL GRAPH_TYPE=\"8\" GRAPH_NUM_BAND=\"3\"/>", 8, 0, "",
      { -1, -1, -1, -1, -1, -1, -1, 0, 1, 3, 4, -1 }, 3, "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_NUM_BAND" },
    { "coefficient FIR fixes position 12", 0, "<GRAPH_CONTROL GRAPH_TYPE=\"9\"/>", 9, 0, "",
      { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 6 }, 0, "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME" },
    { "combined form into a high-pass", 5,
      "<W GRAPH_TYPE=\"100\" GRAPH_MODULE_ID=\"8\" GRAPH_MODULE_DEF_NAME=\"SPK____0\" GRAPH_HP_FREQ_PARAM_ID=\"10\" "
      "GRAPH_HP_SLOPE_PARAM_ID=\"11\" GRAPH_HP_BYPASS_PARAM_ID=\"12\" GRAPH_HP_TYPE_PARAM_ID=\"13\" "
      "GRAPH_LP_FREQ_PARAM_ID=\"20\" GRAPH_FREQ_PARAM_ID=\"30\"/>",
      5, 8, "SPK____0", { -1, 10, -1, 11, -1, 12, 13, -1, -1, -1, -1, -1 }, 1,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_FREQ_PARAM_ID,GRAPH_SLOPE_PARAM_ID,GRAPH_BYPASS_PARAM_ID,"
      "GRAPH_TYPE_PARAM_ID,GRAPH_NUM_BAND" },
    { "combined form into a low-pass", 6,
      "<W GRAPH_TYPE=\"100\" GRAPH_HP_FREQ_PARAM_ID=\"10\" GRAPH_LP_FREQ_PARAM_ID=\"20\" GRAPH_LP_TYPE_PARAM_ID=\"21\"/>",
      6, 0, "", { -1, 20, -1, -1, -1, -1, 21, -1, -1, -1, -1, -1 }, 1,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_FREQ_PARAM_ID,GRAPH_TYPE_PARAM_ID,GRAPH_NUM_BAND" },
    { "combined form into a parametric equalizer", 0,
      "<W GRAPH_TYPE=\"100\" GRAPH_GAIN_PARAM_ID=\"0\" GRAPH_FREQ_PARAM_ID=\"1\" GRAPH_BAND_PARAM_ID=\"2\" "
      "GRAPH_BYPASS_PARAM_ID=\"3\" GRAPH_NUM_BAND=\"2\"/>",
      0, 0, "", { 0, 1, 2, -1, -1, 3, -1, -1, -1, -1, -1, -1 }, 8,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME,GRAPH_GAIN_PARAM_ID,GRAPH_FREQ_PARAM_ID,GRAPH_BAND_PARAM_ID,"
      "GRAPH_BYPASS_PARAM_ID,GRAPH_NUM_BAND" },
    { "combined form into another type takes only the module", 3,
      "<W GRAPH_TYPE=\"-1\" GRAPH_MODULE_ID=\"4\" GRAPH_MODULE_DEF_NAME=\"AP_____0\" GRAPH_ANGLE_PARAM_ID=\"5\"/>", 3, 4,
      "AP_____0", { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }, 0,
      "GRAPH_TYPE,GRAPH_MODULE_ID,GRAPH_MODULE_DEF_NAME" },
};
} // namespace

TEST(XControlGraphID, ReadsEachGraphTypeAndWritesOnlyItsAttributes)
{
    XTestAppFolder folder;
    for (const auto& c : C_graphCases)
    {
        SCOPED_TRACE(c.name);
        XControlGraphID graph;
        graph.graphType = (DormekControlGraphType) c.presetType;
        auto element = Xelement(c.element);
        ASSERT_NE(element, nullptr);
        graph.XloadControlGraphParamXML(element.get());
        EXPECT_EQ((int) graph.graphType, c.type);
        EXPECT_EQ(graph.modulePermID, c.modulePermID);
        EXPECT_EQ(graph.moduleDefinitionName, c.moduleName);
        for (int p = 0; p < XControlGraphID::C_paramPositionCount; ++p)
            EXPECT_EQ(graph.parameterIDs[p], c.ids[p]) << "position " << p;
        EXPECT_EQ(graph.numOfBand, c.bands);

        const juce::String text = XwriteToText(folder, [&](auto* s) { return graph.XupdateControlGraphParamXML(s); });
        EXPECT_TRUE(text.startsWith("\n<GRAPH_CONTROL GRAPH_TYPE=\""));
        EXPECT_TRUE(text.endsWith("\">\n</GRAPH_CONTROL>"));
        auto written = XparseElement(text);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(XattributeNames(*written).joinIntoString(","), c.written);

        // What was written reads back the same (the fixed positions come from the type).
        XControlGraphID back;
        back.XloadControlGraphParamXML(written.get());
        EXPECT_EQ(back.graphType, graph.graphType);
        EXPECT_EQ(back.numOfBand, graph.numOfBand);
        for (int p = 0; p < XControlGraphID::C_paramPositionCount; ++p)
            EXPECT_EQ(back.parameterIDs[p], graph.parameterIDs[p]) << "position " << p;
    }
}

TEST(XControlGraphID, NewIdentityWritesTypeModuleAndName)
{
    XTestAppFolder folder;
    XControlGraphID graph;
    EXPECT_EQ(XwriteToText(folder, [&](auto* s) { return graph.XupdateControlGraphParamXML(s); }),
              "\n<GRAPH_CONTROL GRAPH_TYPE=\"0\" GRAPH_MODULE_ID=\"0\" GRAPH_MODULE_DEF_NAME=\"\">\n</GRAPH_CONTROL>");

    // A module name with XML characters is escaped and reads back unchanged.
    graph.moduleDefinitionName = "A\"<&>";
    auto element = XparseElement(XwriteToText(folder, [&](auto* s) { return graph.XupdateControlGraphParamXML(s); }));
    ASSERT_NE(element, nullptr);
    XControlGraphID back;
    back.XloadControlGraphParamXML(element.get());
    EXPECT_EQ(back.moduleDefinitionName, "A\"<&>");
}

TEST(XControlGraphID, TablesAgreeWithTheReader)
{
    // Band limits and the bands of the graphic equalizer.
    for (int t = 0; t < XControlGraphID::C_graphTypeCount; ++t)
        EXPECT_LE(XControlGraphID::C_minNumOfBand[t], XControlGraphID::C_maxNumOfBand[t]);
    EXPECT_EQ(XControlGraphID::C_maxNumOfBand[7], XControlGraphID::C_GEQBandCount);
    for (int b = 1; b < XControlGraphID::C_GEQBandCount; ++b)
        EXPECT_LT(XControlGraphID::C_GEQFreqValue[b - 1], XControlGraphID::C_GEQFreqValue[b]);
    EXPECT_EQ(XControlGraphID::C_GEQFreqValue[2], 31.5);
    EXPECT_STREQ(XControlGraphID::C_GEQFreqString[17], "1K");
    EXPECT_STREQ(XControlGraphID::C_GEQFreqString[30], "20K");

    // The positions each graph type uses, transcribed independently of the data table: gain,
    // frequency, bandwidth, slope, angle, bypass, filter type, then the fixed positions 8 to 12.
    const bool uses[10][12] = {
        { 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0 }, // 0 parametric equalizer
        { 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0 }, // 1
        { 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0 }, // 2
        { 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0 }, // 3
        { 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0 }, // 4
        { 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0 }, // 5 high-pass
        { 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0 }, // 6 low-pass
        { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0 }, // 7 graphic equalizer
        { 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0 }, // 8: positions 8 to 11
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, // 9: position 12
    };
    ASSERT_EQ(XControlGraphID::C_graphTypeCount, 10);
    ASSERT_EQ(XControlGraphID::C_paramPositionCount, 12);

    // The table says so, and reading an element of each type with every attribute set to 7
    // fills exactly those positions (the fixed ones by the type); every other stays -1.
    for (int t = 0; t < XControlGraphID::C_graphTypeCount; ++t)
    {
        for (int p = 0; p < XControlGraphID::C_paramPositionCount; ++p)
            EXPECT_EQ(XControlGraphID::C_graphTypeValueParam[t][p], uses[t][p]) << "type " << t << " position " << p;
        juce::XmlElement element("GRAPH_CONTROL");
        element.setAttribute("GRAPH_TYPE", t);
        for (auto name : { "GRAPH_GAIN_PARAM_ID", "GRAPH_FREQ_PARAM_ID", "GRAPH_BAND_PARAM_ID", "GRAPH_SLOPE_PARAM_ID",
                           "GRAPH_ANGLE_PARAM_ID", "GRAPH_BYPASS_PARAM_ID", "GRAPH_TYPE_PARAM_ID" })
            element.setAttribute(name, 7);
        XControlGraphID graph;
        graph.XloadControlGraphParamXML(&element);
        for (int p = 0; p < XControlGraphID::C_paramPositionCount; ++p)
            EXPECT_EQ(graph.parameterIDs[p] >= 0, uses[t][p]) << "type " << t << " position " << p;
        for (int p = 0; p < 7; ++p)
            EXPECT_EQ(graph.parameterIDs[p], uses[t][p] ? 7 : -1) << "type " << t << " position " << p;
    }
}
