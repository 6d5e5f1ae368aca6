#include <gtest/gtest.h>
#include "ids/XGenericValueTable.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
template <typename Table>
std::unique_ptr<Table> xtable(const juce::String& text)
{
    auto element = XparseGeneric(text);
    EXPECT_NE(element, nullptr);
    auto table = std::make_unique<Table>();
    table->XloadXML(element.get());
    return table;
}

std::unique_ptr<XGenericValueTable> xvalueTable(const juce::String& text) { return xtable<XGenericValueTable>(text); }

std::unique_ptr<XGenericStringToValueTable> xstringTable(const juce::String& text)
{
    return xtable<XGenericStringToValueTable>(text);
}
} // namespace

TEST(XGenericValueTable, DecimalsAreCappedAndOnlyWrittenWhenPresent)
{
    XTestAppFolder folder;
    auto seven = xvalueTable("<VALUE_TABLE TABLE_ID=\"2\" NUM_DECIMAL=\"7\"><ENTRY DSP=\"1\" UI=\"1\" DS=\"1.2345\"/></VALUE_TABLE>");
    EXPECT_EQ(seven->numDecimal, 4);
    EXPECT_EQ(seven->numberToUI[4].count(12345), 1u);

    auto none = xvalueTable("<VALUE_TABLE TABLE_ID=\"3\"><ENTRY DSP=\"3\" UI=\"1\"/></VALUE_TABLE>");
    EXPECT_EQ(none->numDecimal, 0);
    EXPECT_TRUE(none->numberToUI[1].empty());
    juce::String text;
    EXPECT_TRUE(none->XlookupRawToText(3, text));
    EXPECT_EQ(text, "1");
    double number = 0;
    EXPECT_TRUE(none->XlookupUIToNumber(1, number));
    EXPECT_EQ(number, 1.0);
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return none->XupdateXML(s); }),
              "\n<VALUE_TABLE TABLE_ID=\"3\">\n<ENTRY DSP=\"3\" UI=\"1\" DS=\"1\"></ENTRY>\n</VALUE_TABLE>");

    auto missing = xvalueTable("<VALUE_TABLE/>");
    EXPECT_EQ(missing->tableID, -1);
}

TEST(XGenericValueTable, RepeatedDeviceValueIsLoggedAndKeepsTheFirst)
{
    XTestLogCapture log;
    auto table = xvalueTable("<VALUE_TABLE TABLE_ID=\"1\"><ENTRY DSP=\"3\" UI=\"1\" DS=\"a\"/>"
                             "<ENTRY DSP=\"3\" UI=\"2\" DS=\"b\"/><ENTRY DSP=\"4\" UI=\"1\" DS=\"c\"/></VALUE_TABLE>");
    EXPECT_EQ(log.count("XGenericValueTable::XloadXML: Duplicate table entry:3"), 1);
    int value = 0;
    EXPECT_TRUE(table->XlookupRawToUI(3, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(table->XlookupUIToRaw(2, value)); // a new UI value still enters
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(table->XlookupUIToRaw(1, value)); // the first entry of a UI value counts
    EXPECT_EQ(value, 3);
    juce::String text;
    EXPECT_TRUE(table->XlookupUIToText(2, text));
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(table->XlookupUIToText(9, text));
    EXPECT_EQ(text, "");
}

TEST(XGenericValueTable, NumberToUITriesTheScalesFromTheFinest)
{
    auto words = xvalueTable("<VALUE_TABLE TABLE_ID=\"1\"><ENTRY DSP=\"0\" UI=\"5\" DS=\"Off\"/>"
                             "<ENTRY DSP=\"1\" UI=\"6\" DS=\"On\"/></VALUE_TABLE>");
    int ui = 0;
    EXPECT_TRUE(words->XlookupNumberToUI(0.0, ui));
    EXPECT_EQ(ui, 5);

    auto table = xvalueTable("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"2\"><ENTRY DSP=\"10\" UI=\"1\" DS=\"0.5\"/>"
                             "<ENTRY DSP=\"20\" UI=\"2\" DS=\"1.25\"/></VALUE_TABLE>");
    const struct
    {
        double number;
        bool found;
        int ui;
    } cases[] = { { 1.25, true, 2 }, { 0.5, true, 1 }, { 0.57, true, 1 }, { 3.0, false, 0 }, { -0.5, true, 1 } };
    for (auto& c : cases)
    {
        ui = -99;
        EXPECT_EQ(table->XlookupNumberToUI(c.number, ui), c.found) << c.number;
        if (c.found)
            EXPECT_EQ(ui, c.ui);
        else
            EXPECT_EQ(ui, -99);
    }

    auto one = xvalueTable("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"1\"><ENTRY DSP=\"1\" UI=\"7\" DS=\"2.5\"/></VALUE_TABLE>");
    EXPECT_TRUE(one->XlookupNumberToUI(2.55, ui));
    EXPECT_EQ(ui, 7);
    auto negative = xvalueTable("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"-1\"><ENTRY DSP=\"1\" UI=\"7\" DS=\"2\"/></VALUE_TABLE>");
    EXPECT_FALSE(negative->XlookupNumberToUI(2.0, ui));
}

TEST(XGenericValueTable, EscapedTextsReadBackAndEntriesAreWrittenByDeviceValue)
{
    XTestAppFolder folder;
    auto table = xvalueTable("<VALUE_TABLE TABLE_ID=\"4\" NUM_DECIMAL=\"1\"><ENTRY DSP=\"9\" UI=\"2\" DS=\"say &quot;hi&quot; &amp; go\"/>"
                             "<ENTRY DSP=\"-3\" UI=\"1\" DS=\"&lt;low&gt;\"/></VALUE_TABLE>");
    const juce::String text = XwriteToText(folder, [&](juce::FileOutputStream* s) { return table->XupdateXML(s); });
    EXPECT_EQ(text, "\n<VALUE_TABLE TABLE_ID=\"4\" NUM_DECIMAL=\"1\">"
                    "\n<ENTRY DSP=\"-3\" UI=\"1\" DS=\"&lt;low&gt;\"></ENTRY>"
                    "\n<ENTRY DSP=\"9\" UI=\"2\" DS=\"say &quot;hi&quot; &amp; go\"></ENTRY>\n</VALUE_TABLE>");
    auto back = xvalueTable(text);
    juce::String shown;
    EXPECT_TRUE(back->XlookupRawToText(9, shown));
    EXPECT_EQ(shown, "say \"hi\" & go");
    EXPECT_EQ(XfirstBudgetThatDoesNotStop(folder, [&](juce::FileOutputStream* s) { return table->XupdateXML(s); }), -1);
}

TEST(XGenericStringToValueTable, DuplicatesAreDroppedWholeAndEmptyTextsSkipped)
{
    XTestLogCapture log;
    auto table = xstringTable("<STRING_TO_INT_TABLE TABLE_ID=\"3\"><ENTRY DSP_STR=\"A\" DSP_INT=\"1\"/>"
                              "<ENTRY DSP_STR=\"B\" DSP_INT=\"1\"/><ENTRY DSP_STR=\"\" DSP_INT=\"5\"/>"
                              "<ENTRY DSP_INT=\"6\"/><ENTRY DSP_STR=\"A\" DSP_INT=\"7\"/><ENTRY DSP_STR=\"C\"/></STRING_TO_INT_TABLE>");
    EXPECT_EQ(log.count("XGenericStringToValueTable::XloadXML: Duplicate table entry:B : 1"), 1);
    EXPECT_EQ(log.count("XGenericStringToValueTable::XloadXML: Duplicate table entry:A : 7"), 1);
    EXPECT_EQ(log.count("Duplicate table entry"), 2);
    EXPECT_EQ(table->intToText.size(), 2u);
    int value = -1;
    EXPECT_FALSE(table->XlookupTextToInt("B", value));
    EXPECT_FALSE(table->XlookupTextToInt("", value));
    EXPECT_TRUE(table->XlookupTextToInt("C", value));
    EXPECT_EQ(value, 0);
    juce::String text;
    EXPECT_TRUE(table->XlookupIntToText(1, text));
    EXPECT_EQ(text, "A");
    EXPECT_FALSE(table->XlookupIntToText(5, text));

    XTestAppFolder folder;
    EXPECT_EQ(XwriteToText(folder, [&](juce::FileOutputStream* s) { return table->XupdateXML(s); }),
              "\n<STRING_TO_INT_TABLE TABLE_ID=\"3\">\n<ENTRY DSP_STR=\"C\" DSP_INT=\"0\"></ENTRY>"
              "\n<ENTRY DSP_STR=\"A\" DSP_INT=\"1\"></ENTRY>\n</STRING_TO_INT_TABLE>");
}
