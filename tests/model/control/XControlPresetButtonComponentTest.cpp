// The preset-recall button: its preset number and name as written and read back, the name it takes
// from the preset list, the rows it hides, and buttons on a real page read back byte for byte.
#include <gtest/gtest.h>

#include "model/control/XControlPresetButtonComponent.h"
#include "object/XPropertyDataList.h"
#include "tests/model/control/XWidgetPageTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
constexpr DormekObjectID C_presetButtonID = 112012;

/** A preset list as the buttons see it: preset i is called "Preset i". */
struct PresetNames : XBaseObject, XProjectPresetNames
{
    // Answers "None" for 1000, the number a button holds when its element names no preset, and for
    // example "Preset 7" for 7.
    juce::String XgetPresetName(unsigned short id) override { return id == 1000 ? "None" : "Preset " + juce::String(id); }
};
} // namespace

// Checks the state of a fresh button, then reads one element per case and writes the result out
// again, so reading and writing are judged by the same row.
TEST(PresetButtonWidget, ThePresetNumberIsKeptInSixteenBitsAndAlwaysWritten)
{
    XTestAppFolder folder;
    auto button = widget_test::make<XControlPresetButtonComponent>(C_presetButtonID);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->forceSend);
    EXPECT_FALSE(button->onlineState);
    EXPECT_EQ(button->height, 40);

    struct Case { const char* attributes; int id; const char* name; const char* written; };
    // Numbers wrap modulo 65536 when read: 70000 - 65536 gives 4464 and -1 gives 65535, and the
    // wrapped number is what gets written. The last case shows the name unescaped in memory,
    // escaped again in the element, and placed before the number.
    const Case cases[] = {
        { "", 1000, "", " PRESET_ID=\"1000\"" },
        { "PRESET_ID=\"70000\"", 4464, "", " PRESET_ID=\"4464\"" },
        { "PRESET_ID=\"-1\"", 65535, "", " PRESET_ID=\"65535\"" },
        { "PRESET_ID=\"12\" PRESET_NAME=\"A&amp;B &quot;1&quot;\"", 12, "A&B \"1\"",
          " PRESET_NAME=\"A&amp;B &quot;1&quot;\" PRESET_ID=\"12\"" },
    };
    for (const Case& c : cases)
    {
        auto back = widget_test::read<XControlPresetButtonComponent>(
            C_presetButtonID, juce::String("<COMPONENT DEF_ID=\"112012\" ") + c.attributes + "/>");
        EXPECT_EQ((int) back->presetID, c.id) << c.attributes;
        EXPECT_EQ(back->presetName, juce::String(c.name)) << c.attributes;
        // Compares only the end of the element, since the base class's attributes come first and
        // are not the subject here.
        EXPECT_TRUE(widget_test::attributes(*back, folder.file("a.xml")).endsWith(c.written)) << c.attributes;
    }
}

TEST(PresetButtonWidget, TakesItsNameFromThePresetListOnlyAndHidesTheRangeRows)
{
    auto button = widget_test::make<XControlPresetButtonComponent>(C_presetButtonID);
    PresetNames presets;
    button->presetID = 7;
    button->XpresetModified(&presets);
    EXPECT_EQ(button->presetName, "Preset 7");
    button->presetID = 1000;
    button->XpresetModified(&presets);
    EXPECT_EQ(button->presetName, "None");
    // A plain XBaseObject has no XProjectPresetNames side, so it cannot supply a name; the button
    // must drop "None" rather than keep it.
    XBaseObject stranger;
    button->XpresetModified(&stranger);
    EXPECT_TRUE(button->presetName.isEmpty());
    // The name is already empty at this point. Setting one first makes the next check meaningful,
    // because otherwise a null call that did nothing would pass too.
    button->XsetPresetName("Evening");
    button->XpresetModified(nullptr);
    EXPECT_TRUE(button->presetName.isEmpty());
    // Neither the renames nor the XsetPresetName call may mark the button as changed.
    EXPECT_FALSE(button->modified);

    auto plain = widget_test::make<XControlBaseComponent>(112015);
    XPropertyDataList buttonRows, plainRows;
    EXPECT_TRUE(button->XloadPropertyAttributes(buttonRows, true, true));
    plain->XloadPropertyAttributes(plainRows, true, true);
    // Expects the same rows as the plain base widget except 23, 24 and 25, which must be absent
    // even where the base shows them.
    for (int row = 0; row < XPropertyDataList::C_propertyCount; ++row)
        EXPECT_EQ(buttonRows.rows[row].present, plainRows.rows[row].present && row != 23 && row != 24 && row != 25)
            << row;
}

TEST(PresetButtonWidget, ButtonsOnAPageComeBackByteForByte)
{
    XTestAppFolder folder;
    auto bare = widget_test::make<XControlPresetButtonComponent>(C_presetButtonID);
    auto named = widget_test::make<XControlPresetButtonComponent>(C_presetButtonID);
    named->presetID = 199;
    named->XsetPresetName("Talk <loud>");
    auto copy = widget_test::make<XControlPresetButtonComponent>(C_presetButtonID);
    // The copy runs from the object the method is called on into the argument, so copy receives
    // 199 and the name.
    named->XobjectClone(copy.get(), true);
    EXPECT_EQ(copy->presetName, "Talk <loud>");
    EXPECT_EQ((int) copy->presetID, 199);

    // release() gives up ownership and leaves the three pointers null, so from here on the widgets
    // are reached through trip, by their position in this list.
    const auto trip = control_test::roundTripOnPage({ bare.release(), named.release(), copy.release() }, folder.file("page.xml"));
    EXPECT_EQ(trip.rewritten, trip.written);
    EXPECT_EQ((int) widget_test::child<XControlPresetButtonComponent>(trip, 0)->presetID, 1000);
    EXPECT_EQ(widget_test::child<XControlPresetButtonComponent>(trip, 2)->presetName, "Talk <loud>");
}
