/*
 * Pins the tables that connect an I/O type number to its display name, its point and link object
 * IDs and its XML element names, and then the reverse step, in which a point family decides
 * whether an element name is an input, an output or not its own. Saved files depend on these names
 * and IDs, so a changed entry would alter how they are read.
 */
#include <gtest/gtest.h>
#include "model/component/XComponentVocabulary.h"

TEST(XComponentVocabulary, TypeTablesNameEveryTypeAndItsClasses)
{
    EXPECT_EQ(XComponentVocabulary::C_IOTypeName[0], "Audio");
    // Types 0 and 4 share one display name, so a type cannot be found from its name alone.
    EXPECT_EQ(XComponentVocabulary::C_IOTypeName[4], "Audio");
    EXPECT_EQ(XComponentVocabulary::C_IOTypeName[19], "Controller Byte Stream");
    EXPECT_EQ(XComponentVocabulary::C_IOTypeName[20], "USB");
    for (int type = 0; type < XComponentVocabulary::C_IOTypeCount; ++type)
        EXPECT_EQ(XComponentVocabulary::C_IOTypeToObjectID[type], 280000 + type);

    // Link classes follow the type up to 13, hardware types use the local links, 17 to 20 go on
    // from 290014.
    const std::pair<int, int> links[] = { { 0, 290000 }, { 13, 290013 }, { 14, 290000 }, { 15, 290001 },
                                          { 16, 290006 }, { 17, 290014 }, { 20, 290017 } };
    // Types 14 to 16 reuse earlier link classes, so from 17 on the ID runs three behind the type:
    // 20 gives 290000 + 17.
    for (const auto& [type, link] : links)
        EXPECT_EQ(XComponentVocabulary::C_IOTypeToLinkObjectID[type], link) << type;
}

TEST(XComponentVocabulary, ElementNamesOfPointsAndLinks)
{
    // For the hardware types here the point and link prefixes differ, as in PA_IN and LA_LNK; the
    // system types keep one prefix for both. Numbers outside the types, 21 and -1, give empty
    // names.
    const std::tuple<int, int, const char*, const char*> cases[] = {
        { DORMEK_IO_SYSTEM_CONTROL, DORMEK_IO_INPUT, "SC_IN", "SC_LNK" },
        { DORMEK_IO_RS232, DORMEK_IO_INPUT_OUTPUT, "S232_INOUT", "S232_LNK" },
        { DORMEK_IO_USB, DORMEK_IO_OUTPUT, "SUSB_OUT", "SUSB_LNK" },
        { DORMEK_IO_DANTE_DETAIL, 7, "DD_INOUT", "DD_LNK" }, // any other behaviour is in-out
        { DORMEK_IO_HW_AUDIO, DORMEK_IO_INPUT, "PA_IN", "LA_LNK" },
        { DORMEK_IO_HW_CONTROL, DORMEK_IO_OUTPUT, "PC_OUT", "LC_LNK" },
        { 21, DORMEK_IO_INPUT, "", "" },
        { -1, DORMEK_IO_INPUT, "", "" },
    };
    for (const auto& [type, behavior, point, link] : cases)
    {
        EXPECT_EQ(XComponentVocabulary::XpointElementName(type, behavior), point) << type;
        EXPECT_EQ(XComponentVocabulary::XlinkElementName(type), link) << type;
    }
}

TEST(XComponentVocabulary, FamiliesAcceptTheirPointElementsOnly)
{
    const int none = -1, in = DORMEK_IO_INPUT, out = DORMEK_IO_OUTPUT;
    // The result depends on the family as well as the name: a DSP module takes PA_IN and SA_INOUT
    // but not PA_INOUT.
    const std::tuple<DormekPointFamily, const char*, int> cases[] = {
        { DORMEK_POINTS_SYSTEM, "NC_IN", in },
        { DORMEK_POINTS_SYSTEM, "SUSB_OUT", out },
        { DORMEK_POINTS_SYSTEM, "SUSB_IN", in },
        { DORMEK_POINTS_SYSTEM, "SA_INOUT", in }, // in-out points are kept among the inputs
        { DORMEK_POINTS_DEVICE, "S485_OUT", out },
        { DORMEK_POINTS_DSP_MODULE, "PA_INOUT", none },
        { DORMEK_POINTS_DSP_MODULE, "PA_IN", in },
        { DORMEK_POINTS_DSP_MODULE, "SA_INOUT", in },
        { DORMEK_POINTS_DSP_MODULE, "la_in", none }, // names compare with letter case
        { DORMEK_POINTS_CONTROL_LOGIC, "CB_OUT", out },
        { DORMEK_POINTS_CONTROL_LOGIC, "LA_IN", none },
        { DORMEK_POINTS_NONE, "SA_IN", none },
    };
    for (const auto& [family, name, taken] : cases)
        EXPECT_EQ(XComponentVocabulary::XclassifyPointElement(XComponentVocabulary::XgetPointElementLists(family), name),
                  taken)
            << family << " " << name;
    // The DD elements have names in the vocabulary, yet none of these four families accepts them,
    // so a loader that uses these lists passes over them.
    for (auto family : { DORMEK_POINTS_DSP_MODULE, DORMEK_POINTS_CONTROL_LOGIC, DORMEK_POINTS_SYSTEM, DORMEK_POINTS_DEVICE })
        for (const char* detail : { "DD_IN", "DD_OUT", "DD_INOUT" })
            EXPECT_EQ(XComponentVocabulary::XclassifyPointElement(XComponentVocabulary::XgetPointElementLists(family), detail),
                      none)
                << detail;
}
