#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "object/DormekBaseObject.h"

namespace
{
constexpr int C_names = DORMEK_EXTRA_UNIQUE_NAMES;
constexpr int C_both = DORMEK_EXTRA_UNIQUE_NAMES | DORMEK_EXTRA_32BIT_IDS;
constexpr DormekObjectID C_none = XObjectIDTable::C_none;
} // namespace

TEST(XObjectIDTable, GivesEachIdItsClassViewAndContainerExtras)
{
    struct Case
    {
        DormekObjectID id;
        const char* className;
        DormekObjectID gui;
        int extras;
    };
    const Case cases[] = {
        { 1, "XDSPCompilableComponent", 500000, 0 },
        { 137, "XDSPCompilableComponent", 500002, 0 },
        { 138, "XDSPCompilableComponent", 500002, 0 },
        { 65603, "XDSPCompilableComponent", 500000, 0 },
        { 4096, "XAWDSPModuleComponent", 500008, 0 },
        { 8192, "XAWDSPModuleComponent", 500008, 0 },
        { 2155, "XAWDSPModuleComponent", 500008, 0 },
        { 65532, "XSystemComponent", 501000, 0 },
        { 66000, "XSystemComponent", 501000, 0 },
        { 70010, "XDrawingLabelComponent", 501304, 0 },
        { 112100, "XDrawingLabelComponent", 501304, 0 },
        { 78102, "XProjectScheduleContainer", C_none, C_names },
        { 78103, "XProjectScheduleComponent", C_none, 0 },
        { 114001, "XProjectScheduleComponent", C_none, 0 },
        { 114000, "XProjectThirdPartyControlComponent", C_none, 0 },
        { 112000, "XControlDialComponent", 501301, 0 },
        { 112001, "XControlDialComponent", 501301, 0 },
        { 130001, "XProjectContainer", C_none, C_both },
        { 130003, "XControlPanelPCContainer", C_none, 0 },
        { 130005, "XSchematicContainer", C_none, C_both },
        { 130012, "XBrivantaDadazDevice", 400004, C_names },
        { 130028, "XDalmiranteSchematicContainer", C_none, C_both },
        { 200238, "XBrvConsoleDevice", 400001, C_names },
        { 215000, "XControlDisplay", C_none, 0 },
        { 280020, "XSystemUSBIO", 501116, 0 },
        { 300004, "XBrivantaDadazDeviceProxy", C_none, 0 },
        { 300009, "XKaltorControlDeviceProxy", C_none, 0 },
        { 320005, "XBrivantaPCPhysicalDevice", 400005, 0 },
        { 320006, "XBrivantaSMPhysicalDevice", 400005, 0 },
        { 320011, "XPokanaPhysicalDevice", 400009, 0 },
        { 320014, "XQVLBrynaPhysicalDevice", 400013, 0 },
        { 400014, "XKaltorDSPDeviceGUIComponent", C_none, 0 },
        { 501207, "XGUISystemNetworkLink", C_none, 0 },
        { 501213, "XGUISystemLink", C_none, 0 },
        { 501212, "XGUISystemDanteConnectionDetailLink", C_none, 0 },
        { 601105, "XDeviceIOCard", C_none, 0 },
        { 700057, "XDanteDevice", 400007, 0 },
        { 700700, "XKaltorDSPDevice", 400008, 0 },
        { 702105, "XKaltorDSPDevice", 400008, 0 },
        { 701008, "XKaltorDSPDevice", 400008, C_names },
        { 700852, "XKaltorQVLIODevice", 400014, C_names },
        { 702000, "XDanteConnectionDetailDevice", 420001, 0 },
        { 800800, "XCTLULUA___CComponent", 500004, 0 },
        { 900006, "XDanteDevice", 400007, 0 },
        { 950000, "XDanteDevice", 400007, 0 },
        { 4000000, "XDanteLuaDevice", 400007, 0 },
    };
    for (const auto& c : cases)
    {
        const XObjectIDEntry* entry = XObjectIDTable::XfindEntry(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->kind, DORMEK_ROW_CLASS) << c.id;
        EXPECT_STREQ(entry->className, c.className) << c.id;
        EXPECT_EQ(entry->guiObjectID, c.gui) << c.id;
        EXPECT_EQ(entry->containerExtras, c.extras) << c.id;
    }

    for (DormekObjectID id : { -1, 4095, 8193, 2058, 949999, 610020, 800308, 6000000 })
        EXPECT_EQ(XObjectIDTable::XfindEntry(id), nullptr) << id;
    EXPECT_EQ(XObjectIDTable::XfindEntry(610000)->kind, DORMEK_ROW_DSP_PROCESSOR);
    EXPECT_EQ(XObjectIDTable::XfindEntry(243020)->kind, DORMEK_ROW_NOT_YET_IMPLEMENTED);
}

TEST(XObjectIDTable, RowsAreWellFormedDisjointAndNameViewsThatExist)
{
    struct Range
    {
        XObjectIDRange range;
        int row;
    };
    std::vector<Range> all;
    for (int i = 0; i < XObjectIDTable::C_entryCount; ++i)
    {
        const XObjectIDEntry& entry = XObjectIDTable::C_entries[i];
        juce::Array<XObjectIDRange> ranges;
        ASSERT_TRUE(XObjectIDTable::XparseIDRanges(entry.ids, ranges)) << entry.ids;
        for (const auto& r : ranges)
            all.push_back({ r, i });
        EXPECT_EQ(entry.kind == DORMEK_ROW_CLASS, entry.className != nullptr) << entry.ids;
        if (entry.kind != DORMEK_ROW_CLASS)
            EXPECT_EQ(entry.containerExtras, DORMEK_EXTRA_NONE) << entry.ids;
        // A GUI object ID names a class row of the view, card or Dante view bands.
        if (entry.kind == DORMEK_ROW_CLASS && entry.guiObjectID != XObjectIDTable::C_none)
        {
            const XObjectIDEntry* view = XObjectIDTable::XfindEntry(entry.guiObjectID);
            ASSERT_NE(view, nullptr) << entry.ids;
            EXPECT_EQ(view->kind, DORMEK_ROW_CLASS) << entry.ids;
            EXPECT_TRUE(entry.guiObjectID >= 400000 && entry.guiObjectID <= 501325) << entry.ids;
        }
    }
    std::sort(all.begin(), all.end(), [](const Range& a, const Range& b) { return a.range.first < b.range.first; });
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].range.last, all[i].range.first)
            << XObjectIDTable::C_entries[all[i - 1].row].ids << " overlaps " << XObjectIDTable::C_entries[all[i].row].ids;

    // Every ID of every row finds that row.
    for (const auto& r : all)
    {
        EXPECT_EQ(XObjectIDTable::XfindEntry(r.range.first), &XObjectIDTable::C_entries[r.row]);
        EXPECT_EQ(XObjectIDTable::XfindEntry(r.range.last), &XObjectIDTable::C_entries[r.row]);
    }
}

TEST(XObjectIDTable, ParsesIdColumns)
{
    juce::Array<XObjectIDRange> ranges;
    ASSERT_TRUE(XObjectIDTable::XparseIDRanges("1-2, 5, 4096-8192", ranges));
    ASSERT_EQ(ranges.size(), 3);
    EXPECT_EQ(ranges[0].first, 1);
    EXPECT_EQ(ranges[0].last, 2);
    EXPECT_EQ(ranges[1].first, 5);
    EXPECT_EQ(ranges[1].last, 5);
    EXPECT_EQ(ranges[2].last, 8192);
    for (const char* bad : { "", "1-", "-1", "5-3", "1,,2", "1 2", "x", "99999999999" })
        EXPECT_FALSE(XObjectIDTable::XparseIDRanges(bad, ranges)) << bad;
}
