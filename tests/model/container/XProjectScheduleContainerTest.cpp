#include <gtest/gtest.h>
#include <clocale>
#include "model/container/XProjectScheduleContainer.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
/** Entries of the list in the order XfillScheduleList gives them, as names. */
juce::String xfilled(XProjectScheduleContainer& list, bool byName)
{
    juce::Array<XProjectScheduleComponent*> sorted;
    list.XfillScheduleList(sorted, byName);
    return XjoinedNames(sorted);
}
} // namespace

TEST(XProjectScheduleContainer, EveryFactoryIDMakesItsClass)
{
    XLoggingAppFolder folder;
    for (const int id : { 78102, 130017 })
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
        auto* list = dynamic_cast<XProjectScheduleContainer*>(object.get());
        ASSERT_NE(list, nullptr) << id;
        EXPECT_NE(list->XgetUniqueNameRegistry(), nullptr) << id;
        EXPECT_EQ(list->treeKind, 5);
    }
    for (const int id : { 78103, 114001 })
    {
        const juce::int64 before = juce::Time::currentTimeMillis();
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(id, nullptr, nullptr));
        const juce::int64 after = juce::Time::currentTimeMillis();
        auto* entry = dynamic_cast<XProjectScheduleComponent*>(object.get());
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->presetID, 1000);
        EXPECT_EQ(entry->recurringType, DORMEK_SCHEDULE_ONE_TIME);
        EXPECT_EQ(entry->name, "Name");
        EXPECT_TRUE(entry->dateTime >= before && entry->dateTime <= after);
        EXPECT_TRUE(entry->endDate >= before && entry->endDate <= after);
    }
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XProjectScheduleContainer, RecurringTypeSetsTheEndDateOnlyWhenLeavingOneTime)
{
    auto list = XmakeScheduleList();
    auto* entry = XmakeEntry(*list, "Daily");
    list->XaddChild(entry);
    entry->dateTime = 1700000000000;
    entry->endDate = 5;
    list->modified = false;

    entry->XsetRecurringType(DORMEK_SCHEDULE_DAILY);
    EXPECT_EQ(entry->endDate, 1700000000000 + 86400000);
    EXPECT_TRUE(list->modified) << "the change marks the list";
    entry->endDate = 7;
    entry->XsetRecurringType(DORMEK_SCHEDULE_WEEKLY);
    EXPECT_EQ(entry->endDate, 7);
    entry->XsetRecurringType(DORMEK_SCHEDULE_ONE_TIME);
    EXPECT_EQ(entry->endDate, 7);
    EXPECT_EQ(entry->recurringType, DORMEK_SCHEDULE_ONE_TIME);
    EXPECT_EQ(XProjectScheduleComponent::C_recurringName[DORMEK_SCHEDULE_DAILY], "Daily");
}

TEST(XProjectScheduleContainer, FillSortsByDateOrNameAndPutsEqualsAfterTheFirstMet)
{
    struct Case
    {
        std::vector<std::pair<const char*, juce::int64>> entries; // name, date-time, in child order
        bool byName;
        const char* filled;
    };
    const Case cases[] = {
        { { { "three", 3 }, { "one", 1 }, { "two", 2 } }, false, "one,two,three" },
        { { { "A", 5 }, { "B", 5 }, { "C", 5 } }, false, "A,C,B" },
        { { { "b", 1 }, { "C", 2 }, { "a", 3 } }, true, "C,a,b" },
        { { { "E", 9 }, { "D", 4 }, { "C", 7 }, { "B", 1 }, { "A", 4 } }, false, "B,D,A,C,E" },
    };
    for (const auto& c : cases)
    {
        auto list = XmakeScheduleList();
        for (const auto& [name, date] : c.entries)
        {
            auto* entry = XmakeEntry(*list, name);
            entry->dateTime = date;
            list->XaddChild(entry);
        }
        EXPECT_EQ(xfilled(*list, c.byName), c.filled);
    }
}

TEST(XProjectScheduleContainer, ListSavesAndReadsBackByteForByte)
{
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    list->XsetName("Weekend & <Holidays>");
    struct Row
    {
        const char* name;
        unsigned short preset;
        juce::int64 date, end;
        int type;
    };
    const Row rows[] = {
        { "Open \"doors\"", 4, 1700000000000, 1700086400000, 1 },
        { "No preset", 200, 1, 2, 3 },
        { "Unset", 1000, -5, 0, 7 },
    };
    for (const auto& r : rows)
    {
        auto* entry = XmakeEntry(*list, r.name);
        entry->presetID = r.preset;
        entry->dateTime = r.date;
        entry->endDate = r.end;
        entry->recurringType = (DormekScheduleRecurringType) r.type;
        list->XaddChild(entry);
    }
    const juce::String written = XwriteToFile(*list, folder.file("schedule.xml"));
    EXPECT_TRUE(written.startsWith("\n<SCHEDULER DEF_ID=\"130017\""));
    EXPECT_TRUE(written.contains(" NAME=\"Weekend &amp; &lt;Holidays&gt;\""));
    EXPECT_TRUE(written.contains("<SCHEDULE_OBJECT DEF_ID=\"78103\" COMP_ID=\"2\" DISPLAY_ORDER=\"1\""));
    EXPECT_TRUE(written.contains(" NAME=\"No preset\">")) << "no schedule attributes for preset 200";
    EXPECT_TRUE(written.contains(" PRESET_ID=\"1000\" DATETIME=\"-5\" END_DATE=\"0\" TYPE=\"7\">"));
    EXPECT_TRUE(written.endsWith("\n</SCHEDULE_OBJECT>\n</SCHEDULER>"));

    auto element = XtestParseXML(folder.file("schedule.xml"));
    ASSERT_NE(element, nullptr);
    auto read = XmakeScheduleList();
    ASSERT_TRUE(read->XloadXML(element.get()));
    ASSERT_EQ(read->XgetChildren().size(), 3);
    auto* none = dynamic_cast<XProjectScheduleComponent*>(read->XgetChildren()[1]);
    EXPECT_EQ(none->presetID, 200);
    EXPECT_EQ(none->dateTime, 0);
    EXPECT_EQ(none->endDate, 0);
    EXPECT_EQ(none->recurringType, 0);
    EXPECT_EQ(XwriteToFile(*read, folder.file("again.xml")), written);
    EXPECT_TRUE(folder.logMessages().isEmpty());
}

TEST(XProjectScheduleContainer, ReadingTakesDefaultsAndIgnoresOtherElements)
{
    auto list = XmakeScheduleList();
    auto element = XparseForTest("<SCHEDULER><SCHEDULE DEF_ID=\"78103\" NAME=\"Ignored\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" NAME=\"Bare\"/>"
                                 "<SCHEDULE_OBJECT DEF_ID=\"78103\" NAME=\"Odd\" PRESET_ID=\"70001\" TYPE=\"-2\" "
                                 "DATETIME=\"\" END_DATE=\"12x\"/></SCHEDULER>");
    ASSERT_TRUE(list->XloadXML(element.get()));
    ASSERT_EQ(XchildNames(*list), juce::StringArray("Bare", "Odd"));
    auto* bare = dynamic_cast<XProjectScheduleComponent*>(list->XgetChildren()[0]);
    EXPECT_EQ(bare->presetID, 200);
    EXPECT_EQ(bare->recurringType, 0);
    auto* odd = dynamic_cast<XProjectScheduleComponent*>(list->XgetChildren()[1]);
    EXPECT_EQ(odd->presetID, (unsigned short) 70001);
    EXPECT_EQ((int) odd->recurringType, -2);
    EXPECT_EQ(odd->dateTime, 0);
    EXPECT_EQ(odd->endDate, 12);
}

TEST(XProjectScheduleContainer, NumbersDoNotFollowTheLocale)
{
    // Under a locale with a decimal comma (when the system has one) the list writes and reads the
    // same bytes.
    XLoggingAppFolder folder;
    auto list = XmakeScheduleList();
    auto* entry = XmakeEntry(*list, "Entry");
    entry->dateTime = 1234567890123;
    entry->endDate = -1234567890123;
    list->XaddChild(entry);
    const juce::String plain = XwriteToFile(*list, folder.file("plain.xml"));

    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (auto* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8" })
        if (std::setlocale(LC_ALL, name) != nullptr)
        {
            comma = name;
            break;
        }
    const juce::String localised = XwriteToFile(*list, folder.file("localised.xml"));
    auto element = XtestParseXML(folder.file("localised.xml"));
    auto read = XmakeScheduleList();
    const bool loaded = element != nullptr && read->XloadXML(element.get());
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(localised, plain) << (comma != nullptr ? comma : "no comma locale on this system");
    ASSERT_TRUE(loaded);
    auto* back = dynamic_cast<XProjectScheduleComponent*>(read->XgetChildren()[0]);
    EXPECT_EQ(back->dateTime, 1234567890123);
    EXPECT_EQ(back->endDate, -1234567890123);
}
