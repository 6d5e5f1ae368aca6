/*
 * Checks how a property list merges the properties of several selected objects into one row per
 * property ID. The first add to a row stores the value, and later adds only update its flags, so
 * the outcome depends on the adds since the row was last cleared. Choices are merged separately by
 * intersection. Removing a property resets its row, while the list-wide multipleValues flag lasts
 * until XclearAll. IDs outside the row range are refused with a log message.
 */
#include <gtest/gtest.h>
#include "object/DormekBaseObject.h"
#include "tests/object/XModelTestSupport.h"

TEST(XPropertyDataList, MergesTheValuesOfSeveralObjects)
{
    struct Case
    {
        const char* what;
        std::vector<juce::var> values;
        bool multiple;
        bool same;
    };
    const Case cases[] = {
        { "one object", { 5 }, false, true },
        { "two equal values", { 5, 5 }, true, true },
        { "two different values", { 5, 7 }, true, false },
        // A difference makes the row mixed for good, even when a later value equals the first.
        { "5, 7, 5", { 5, 7, 5 }, true, false },
        { "5, 5, 7", { 5, 5, 7 }, true, false },
        { "texts", { "Gain", "Gain", "Gain" }, true, true },
    };
    // Each case needs its own list, since both the row flags and multipleValues stick once they
    // are set.
    for (const auto& c : cases)
    {
        XPropertyDataList list;
        for (const auto& value : c.values)
            list.XaddPropertyData(1, false, value);
        const XPropertyData& row = list.rows[1];
        EXPECT_TRUE(row.present) << c.what;
        // The row keeps the first value even when the objects differ: 5, 7 leaves 5 with same set
        // to false.
        EXPECT_EQ(row.value, c.values.front()) << c.what;
        EXPECT_EQ(row.multiple, c.multiple) << c.what;
        EXPECT_EQ(row.same, c.same) << c.what;
        EXPECT_EQ(list.multipleValues, c.multiple) << c.what;
        EXPECT_EQ(row.propertyID, 1);
    }
}

TEST(XPropertyDataList, ReadOnlyStaysUntilTheRowIsCleared)
{
    XPropertyDataList list;
    // One read-only object is enough, whichever comes first: row 3 gets true then false, row 4
    // false then true, and both end up read-only.
    list.XaddPropertyData(3, true, 10);
    list.XaddPropertyData(3, false, 10);
    EXPECT_TRUE(list.rows[3].readOnly);
    list.XaddPropertyData(4, false, 10);
    EXPECT_FALSE(list.rows[4].readOnly);
    list.XaddPropertyData(4, true, 10);
    EXPECT_TRUE(list.rows[4].readOnly);

    // After removal the next add is a first add again; the list flag stays until XclearAll.
    list.XremovePropertyData(3);
    EXPECT_FALSE(list.rows[3].present);
    EXPECT_FALSE(list.rows[3].readOnly);
    list.XaddPropertyData(3, false, 12);
    EXPECT_TRUE(list.rows[3].present);
    EXPECT_FALSE(list.rows[3].multiple);
    EXPECT_TRUE(list.rows[3].same);
    // The new value 12 replaces the old 10 without counting as a difference, because the removal
    // forgot the earlier value.
    EXPECT_EQ(list.rows[3].value, juce::var(12));
    EXPECT_TRUE(list.multipleValues);
    list.XclearAll();
    EXPECT_FALSE(list.multipleValues);
    for (const auto& row : list.rows)
        EXPECT_FALSE(row.present || row.multiple || row.readOnly || row.same || row.optionsSet);
}

TEST(XPropertyDataList, ChoicesNarrowToThoseEveryObjectOffers)
{
    // The order and the values of the first call win. The second call offers C before B with the
    // value 9 for both, yet the row keeps B, C with 1, 2; A and D drop out because only one side
    // has them.
    XPropertyDataList list;
    list.XsetPropertyOptions(11, { "A", "B", "C" }, { 0, 1, 2 });
    list.XsetPropertyOptions(11, { "D", "C", "B" }, { 9, 9, 9 });
    EXPECT_EQ(list.rows[11].optionTexts, juce::StringArray({ "B", "C" }));
    EXPECT_EQ(list.rows[11].optionValues, juce::Array<int>({ 1, 2 }));
    list.XsetPropertyOptions(11, { "c" }, { 5 }); // texts compare exactly
    EXPECT_TRUE(list.rows[11].optionTexts.isEmpty());
    // optionsSet stays true for an empty intersection, which tells "no common choice" apart from
    // "no choices were ever given". Without it the next call would look like a first one and fill
    // the row again.
    EXPECT_TRUE(list.rows[11].optionsSet);

    // Fewer values than texts: a kept text without a value gets 0.
    list.XsetPropertyOptions(12, { "X", "Y" }, { 4 });
    // Y is at index 1 and the first call gave only the value 4 for index 0, so 0 is what survives
    // with it.
    list.XsetPropertyOptions(12, { "Y" }, {});
    EXPECT_EQ(list.rows[12].optionTexts, juce::StringArray("Y"));
    EXPECT_EQ(list.rows[12].optionValues, juce::Array<int>({ 0 }));

    list.XremovePropertyData(11);
    EXPECT_FALSE(list.rows[11].optionsSet);
    EXPECT_TRUE(list.rows[11].optionTexts.isEmpty());
}

TEST(XPropertyDataList, PropertyIdsOutsideTheListAreRefused)
{
    // The folder must exist before the first refused call, since the messages are read back from
    // it.
    XLoggingAppFolder folder;
    XPropertyDataList list;
    list.XaddPropertyData(213, false, 1);
    list.XaddPropertyData(-1, false, 1);
    list.XsetPropertyOptions(500, { "A" }, { 1 });
    list.XremovePropertyData(213);
    // 212 is the last valid ID: it is accepted here, while 213 is refused above.
    list.XaddPropertyData(212, false, 1);
    EXPECT_TRUE(list.rows[212].present);
    // The comparison of the whole list also shows that each refused call logs once, in call order,
    // and that the accepted add logs nothing.
    EXPECT_EQ(folder.logMessages(), juce::StringArray({ "XPropertyDataList::XaddPropertyData: Invalid property ID 213",
                                                        "XPropertyDataList::XaddPropertyData: Invalid property ID -1",
                                                        "XPropertyDataList::XsetPropertyOptions: Invalid property ID 500",
                                                        "XPropertyDataList::XremovePropertyData: Invalid property ID 213" }));
}
