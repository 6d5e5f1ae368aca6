/*
 * Loads parameter definitions from one-element XML strings and checks the fields that loading
 * derives from the attributes: option lists, display format, enumerated codes, flags and the typed
 * default. A helper turns attribute text into a loaded definition, and a second one builds long
 * runs of STR_n attributes for it. The table-driven tests build a new definition for each row, so
 * no state passes from one row to the next. Step and precision feed both the option list and the
 * display text, so a change in how they are read can move results in several tests.
 */
#include <gtest/gtest.h>
#include "tests/object/XDefinitionTestSupport.h"
#include "object/XParameterDefinition.h"

namespace
{
// The XML element dies when the helper returns, so the checks see only what the definition took
// out of it. The result of XloadXML is dropped because the attribute strings used here hold no ID.
// The caller owns the definition.
std::unique_ptr<XDSPParameterDefinition> xparameter(const juce::String& attributes)
{
    auto element = XparseElement("<DSP_PARAMETER " + attributes + "/>");
    auto parameter = std::make_unique<XDSPParameterDefinition>();
    parameter->XloadXML(element.get());
    return parameter;
}

// Both ends are included, and each attribute starts with a space so that the text can follow a
// closing quote directly. xstrings(250, 251) gives STR_250="v250" and STR_251="v251"; with from
// above to, the text is empty.
juce::String xstrings(int from, int to)
{
    juce::String text;
    for (int n = from; n <= to; ++n)
        text << " STR_" << n << "=\"v" << n << "\"";
    return text;
}
} // namespace

TEST(XParameterDefinitionTest, ZeroOrMissingIDIsAcceptedAndMissingRangeTakesItsDefaults)
{
    auto element = XparseElement("<CTL_PARAMETER NAME=\"State\"/>");
    XCTLParameterDefinition parameter;
    // The result 0 is the missing ID and not a failure: the name below has been read all the same.
    EXPECT_EQ(parameter.XloadXML(element.get()), 0u);
    EXPECT_EQ(parameter.name, "State");
    EXPECT_EQ(parameter.minimum, 0);
    EXPECT_EQ(parameter.maximum, 1);
    EXPECT_EQ(parameter.step, 1);
    EXPECT_EQ(parameter.valueType, X_VALUE_TYPE_INT);
    EXPECT_EQ(parameter.optionTexts, juce::StringArray({ "0", "1" }));
}

// An option ID is the value plus one, so the value 0 never yields the ID 0: step 20 gives the
// values 0, 20, 40 and the IDs 1, 21, 41. Without texts, too many values, a precision of 3, a
// negative minimum or a negative step leave both lists empty. With MAP_STR the list covers the
// whole range, and a value without text keeps its place as an empty entry.
TEST(XParameterDefinitionTest, OptionListsFollowValueTextsOrShortWholeRanges)
{
    struct Case { const char* what; juce::String attributes; juce::StringArray texts; juce::Array<int> ids; };
    const Case cases[] = {
        { "no texts, 0 to 7", "D_MIN=\"0\" D_MAX=\"7\" D_STEP=\"1\"", { "0", "1", "2", "3", "4", "5", "6", "7" }, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "no texts, 21 values", "D_MIN=\"0\" D_MAX=\"20\" D_STEP=\"1\"", {}, {} },
        { "no texts, step 20", "D_MIN=\"0\" D_MAX=\"40\" D_STEP=\"20\"", { "0", "20", "40" }, { 1, 21, 41 } },
        { "no texts, precision 3", "D_MIN=\"0\" D_MAX=\"3\" D_STEP=\"1\" PRECISION=\"3\"", {}, {} },
        { "no texts, negative minimum", "D_MIN=\"-1\" D_MAX=\"3\" D_STEP=\"1\"", {}, {} },
        { "no texts, negative step", "D_MIN=\"0\" D_MAX=\"3\" D_STEP=\"-1\"", {}, {} },
        { "texts with gaps", "MAP_STR=\"TRUE\" D_MIN=\"0\" D_MAX=\"3\" STR_0=\"a\" STR_2=\"c\"", { "a", "", "c", "" }, { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        auto parameter = xparameter(c.attributes);
        EXPECT_EQ(parameter->optionTexts, c.texts) << c.what;
        EXPECT_EQ(parameter->optionIDs, c.ids) << c.what;
    }
}

TEST(XParameterDefinitionTest, ValueTextsCoverTheRangeUpTo256)
{
    // The minimum of -1 has no place in the list, which starts at value 0: values 0 to 199 give
    // 200 entries with the IDs 1 to 200.
    auto wide = xparameter("MAP_STR=\"TRUE\" D_MIN=\"-1\" D_MAX=\"199\"" + xstrings(0, 199));
    EXPECT_EQ(wide->optionTexts.size(), 200);
    EXPECT_EQ(wide->optionIDs.getFirst(), 1);
    EXPECT_EQ(wide->optionIDs.getLast(), 200);
    EXPECT_EQ(wide->valueMap.size(), 200);

    auto top = xparameter("MAP_STR=\"TRUE\" D_MIN=\"250\" D_MAX=\"400\"" + xstrings(250, 258));
    EXPECT_EQ(top->optionTexts.size(), 7); // 250 to 256
    EXPECT_EQ(top->optionTexts[top->optionTexts.size() - 1], "v256");
    // STR_257 and STR_258 are present in the XML but lie above the last mapped value, so the
    // lookup gives null.
    EXPECT_EQ(top->XgetValueText(257), nullptr);
}

// The raw value is divided by ten to the power of PRECISION, and each factor of ten in the step
// takes one decimal away: precision 3 with step 100 leaves one decimal, so -3500 shows as -3.5.
// More than three remaining decimals fall back to none, as precision 4 with step 1 shows.
TEST(XParameterDefinitionTest, DisplayFormatFollowsPrecisionAndStep)
{
    // Text and number are expected separately because they round differently. 2500 at precision 3
    // is 2.5: the printf format rounds the tie to the even 2, while the double rounds away from
    // zero to 3. Likewise 1.2345 prints as 1.234 but is returned as 1.235.
    struct Case { const char* attributes; const char* format; int decimals; int raw; const char* text; double shown; };
    const Case cases[] = {
        { "PRECISION=\"3\" D_STEP=\"100\"", "%.1f", 1, -3500, "-3.5", -3.5 },
        { "PRECISION=\"3\" D_STEP=\"10\"", "%.2f", 2, 1234, "1.23", 1.23 },
        { "PRECISION=\"3\" D_STEP=\"1\"", "%.3f", 3, 1234, "1.234", 1.234 },
        { "PRECISION=\"4\" D_STEP=\"10\"", "%.3f", 3, 12345, "1.234", 1.235 },
        { "PRECISION=\"4\" D_STEP=\"1\"", "%.0f", 0, 12345, "1", 1.0 },
        { "PRECISION=\"0\" D_STEP=\"1\"", "%.0f", 0, 42, "42", 42.0 },
        { "PRECISION=\"3\" D_STEP=\"1000\"", "%.0f", 0, 2500, "2", 3.0 },
        { "PRECISION=\"3\" D_STEP=\"1000\"", "%.0f", 0, -1500, "-2", -2.0 },
        { "PRECISION=\"5\" D_STEP=\"1\"", "%.0f", 0, 100000, "1", 1.0 },
    };
    for (const auto& c : cases)
    {
        auto parameter = xparameter(c.attributes);
        EXPECT_EQ(parameter->displayFormat, c.format) << c.attributes;
        EXPECT_EQ(parameter->displayDecimals, c.decimals) << c.attributes;
        EXPECT_EQ(parameter->XconvertRawValueToDisplayString(c.raw), c.text) << c.attributes << " " << c.raw;
        EXPECT_DOUBLE_EQ(parameter->XconvertDSPtoDoubleDisplayValueWithCorrectDecimal(c.raw), c.shown) << c.attributes;
    }
}

TEST(XParameterDefinitionTest, ValueTextWinsOnlyInsideTheMapRange)
{
    // STR_2 is missing although 2 is in the range, so 2 falls back to its number, just as 257 and
    // -1 do outside the map.
    auto aec = xparameter("MAP_STR=\"TRUE\" STR_0=\"AEC Disabled\" STR_1=\"AEC Enabled\" D_MAX=\"2\"");
    EXPECT_EQ(aec->XconvertRawValueToDisplayString(1), "AEC Enabled");
    EXPECT_EQ(aec->XconvertRawValueToDisplayString(2), "2");
    EXPECT_EQ(aec->XconvertRawValueToDisplayString(257), "257");
    EXPECT_EQ(aec->XconvertRawValueToDisplayString(-1), "-1");
}

TEST(XParameterDefinitionTest, PolicyMiniControlAndThirdPartyCodesReadExactly)
{
    struct Case { const char* attributes; int policy; int mini; };
    // Names are compared with case, and an unknown, empty or missing name gives the code 0.
    const Case cases[] = {
        { "DUPLICATE_POLICY=\"MODULE\"", 1, 0 },
        { "DUPLICATE_POLICY=\"module\"", 0, 0 },
        { "DUPLICATE_POLICY=\"NONE\"", 0, 0 },
        { "DUPLICATE_POLICY=\"AUX_CHNL0\"", 4, 0 },
        { "DUPLICATE_POLICY=\"CHANNEL_AUX\" MINI_CONTROL_TYPE=\"MINI_CONTROL_DIAL_BUTTON\"", 5, 3 },
        { "MINI_CONTROL_TYPE=\"MINI_CONTROL_BUTTON\"", 0, 2 },
        { "MINI_CONTROL_TYPE=\"\"", 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto parameter = xparameter(c.attributes);
        EXPECT_EQ(parameter->duplicatePolicy, c.policy) << c.attributes;
        EXPECT_EQ(parameter->miniControlType, c.mini) << c.attributes;
    }

    // The numbers exceed their fields on purpose: 258 is 256 + 2, 263 is 256 + 7 and 65539 is
    // 65536 + 3, so only the remainders 2, 7 and 3 stay.
    auto third = xparameter("THIRD_TYPE=\"258\" THIRD_STRING_TYPE=\"6\" THIRD_TOGGLE=\"TRUE\" THIRD_INC=\"true\" LIMIT=\"TRUE\" "
                            "MIC_PRE_PARAM=\"TRUE\" MODTYPE=\"263\" PRECISION=\"65539\" NOREAD=\"TRUE\" NO_PRESET=\"TRUE\" "
                            "NON_CURRENT_VALUE_PARAM=\"TRUE\"");
    EXPECT_EQ(third->thirdPartyType, 2);          // low 8 bits
    EXPECT_EQ(third->thirdPartyStringType, 6);
    EXPECT_TRUE(third->thirdPartyToggle);
    EXPECT_FALSE(third->thirdPartyIncrement);     // only the exact text TRUE
    EXPECT_TRUE(third->limitedPower && third->micPreamp && third->noRead && third->noPreset && third->nonCurrentValue);
    EXPECT_EQ(third->modType, 7);                 // low 8 bits
    EXPECT_EQ(third->precision, 3);               // low 16 bits
}

TEST(XParameterDefinitionTest, DefaultIsConvertedToTheValueType)
{
    // Text after the leading number is ignored. The temporary definition lives until the end of
    // the full expression, long enough to read its default.
    EXPECT_EQ((int) xparameter("VT=\"0\" DEFAULT=\"-12abc\"")->defaultValue, -12);
    EXPECT_TRUE(xparameter("VT=\"1\" DEFAULT=\"1\"")->defaultValue.isBool());
    // A boolean default is read as a number, so the word TRUE counts as false.
    EXPECT_FALSE((bool) xparameter("VT=\"1\" DEFAULT=\"TRUE\"")->defaultValue);
    EXPECT_DOUBLE_EQ((double) xparameter("VT=\"2\" DEFAULT=\"0.25\"")->defaultValue, 0.25);
    EXPECT_EQ(xparameter("VT=\"3\" DEFAULT=\"10.0.0.1\"")->defaultValue.toString(), "10.0.0.1");
    auto binary = xparameter("VT=\"4\" DEFAULT=\"0a ff\"");
    ASSERT_TRUE(binary->defaultValue.isBinaryData());
    // The length 2 is given explicitly, and comparing encoded text covers size and content while
    // keeping a failure readable.
    EXPECT_EQ(binary->defaultValue.getBinaryData()->toBase64Encoding(), juce::MemoryBlock("\x0a\xff", 2).toBase64Encoding());
    auto empty = xparameter("VT=\"4\"");
    ASSERT_TRUE(empty->defaultValue.isBinaryData());
    EXPECT_EQ(empty->defaultValue.getBinaryData()->getSize(), 0u);
    // An unknown value type does not take the text over: the result converts to 0, not 5.
    EXPECT_EQ((int) xparameter("VT=\"9\" DEFAULT=\"5\"")->defaultValue, 0);
}
