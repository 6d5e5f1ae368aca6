// The scheduler editor over a project's scheduler: dropped presets become one-time entries with
// distinct names, the recurrence and the date cells (the calendar carries days past the month's
// end, "N/A" is never chosen, a year outside the list selects nothing), the rename rules, deletion
// asked with the row number, the preset cells, and entries saved escaped and read back.
#include "tests/gui/editor/XListEditorsTestSupport.h"
#include "core/XXMLUtility.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using XSchedulerEditorTest = XSchedulerEditorFixture;

TEST_F(XSchedulerEditorTest, DroppedPresetsBecomeOneTimeEntriesWithDistinctNames)
{
    ASSERT_TRUE(dropPreset(4));
    ASSERT_TRUE(dropPreset(4));
    ASSERT_EQ(scheduler->XgetChildren().size(), 2);
    auto rows = table().XgetRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->name, "Schedule_1");
    EXPECT_NE(rows[1]->name, rows[0]->name);
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_EQ(rows[row]->recurringType, DORMEK_SCHEDULE_ONE_TIME);
        EXPECT_EQ(XSchedulerTable::XgetChoiceFor(*rows[row], 10), 1);
        for (int column = 11; column <= 15; ++column)
        {
            EXPECT_EQ(XSchedulerTable::XgetChoiceFor(*rows[row], column), 9999) << column;
            auto* cell = choiceCell(row, column);
            ASSERT_NE(cell, nullptr) << column;
            EXPECT_FALSE(cell->isEnabled());
            EXPECT_EQ(cell->getText(), "N/A");
        }
    }
    EXPECT_EQ(table().XgetCellText(*rows[0], 0, 3), "5");
    EXPECT_EQ(table().XgetCellText(*rows[0], 0, 4), "Evening");
    EXPECT_EQ(table().getBounds(), juce::Rectangle<int>(0, 0, 1050, 2 * 22 + 110));
    EXPECT_EQ(scheduler->XgetContainerWidth(), 1050);

    // Preset 0 shows 1, the default 1000 shows 1001.
    ASSERT_TRUE(dropPreset(0));
    auto* entry = table().XgetRows().getLast();
    EXPECT_EQ(table().XgetCellText(*entry, 2, 3), "1");
    entry->presetID = XProjectScheduleComponent::C_noPreset;
    EXPECT_EQ(table().XgetCellText(*entry, 2, 3), "1001");

    // A library item of another kind is not taken.
    juce::DragAndDropTarget::SourceDetails other(XDragAndDropData::XmakeItemDescription(XDRAG_CONTROL_DEFINITION,
                                                                                        definition(C_dialID)),
                                                 nullptr, { 10, 10 });
    EXPECT_FALSE(schedulerEditor->isInterestedInDragSource(other));
}

TEST_F(XSchedulerEditorTest, RecurrenceAndDateCellsFollowTheCalendar)
{
    ASSERT_TRUE(dropPreset(0));
    auto* entry = table().XgetRows()[0];
    entry->dateTime = juce::Time(2030, 3, 10, 8, 20, 0, 0, true).toMilliseconds(); // 10 April 2030
    table().XupdateScreen();
    const juce::int64 day = XProjectScheduleComponent::C_dayMilliseconds;

    // "Daily" (item 2): the end is the start plus a day and the end cells show it.
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 10, 2));
    EXPECT_EQ(entry->endDate, entry->dateTime + day);
    ASSERT_NE(choiceCell(0, 13), nullptr);
    EXPECT_TRUE(choiceCell(0, 13)->isEnabled());
    EXPECT_EQ(choiceCell(0, 13)->getSelectedId(), 11);
    EXPECT_TRUE(project->modified);

    // A later end, "One Time" keeps it but disables the cells; "Daily" to "Weekly" keeps the end.
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 13, 20));
    const juce::int64 end = entry->endDate;
    EXPECT_EQ(juce::Time(end).getDayOfMonth(), 20);
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 10, 1));
    EXPECT_EQ(entry->endDate, end);
    EXPECT_FALSE(choiceCell(0, 13)->isEnabled());
    EXPECT_EQ(choiceCell(0, 13)->getText(), "N/A");
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 10, 2));
    EXPECT_EQ(entry->endDate, entry->dateTime + day) << "recurring again starts a day after the start";
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 13, 20));
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 10, 3));
    EXPECT_EQ(entry->endDate, end);
    EXPECT_EQ(entry->recurringType, DORMEK_SCHEDULE_WEEKLY);

    // Day 31 of April is the 1st of May; the cells show it.
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 7, 31));
    const juce::Time start(entry->dateTime);
    EXPECT_EQ(start.getMonth(), 4);
    EXPECT_EQ(start.getDayOfMonth(), 1);
    EXPECT_EQ(start.getHours(), 8);
    EXPECT_EQ(start.getMinutes(), 20);
    EXPECT_EQ(choiceCell(0, 6)->getSelectedId(), 5);
    EXPECT_EQ(choiceCell(0, 7)->getSelectedId(), 1);

    // An end before the start is stored as chosen.
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 11, 2016));
    EXPECT_LT(entry->endDate, entry->dateTime);

    // "N/A" chosen in a cell is not reported and changes nothing.
    const juce::int64 before = entry->dateTime;
    choiceCell(0, 9)->setSelectedId(9999, juce::sendNotificationSync);
    EXPECT_EQ(entry->dateTime, before);
    EXPECT_FALSE(table().XupdateComboBoxValue(0, 4, 3)) << "no choice column";
    EXPECT_FALSE(table().XupdateComboBoxValue(3, 5, 2030)) << "no such row";

    // A start outside 2015 to 2064 selects no year.
    entry->dateTime = juce::Time(2070, 0, 5, 1, 1, 0, 0, true).toMilliseconds();
    table().XupdateScreen();
    EXPECT_EQ(choiceCell(0, 5)->getSelectedId(), 0);
    EXPECT_EQ(choiceCell(0, 6)->getSelectedId(), 1);
}

TEST_F(XSchedulerEditorTest, RenamesAndDeletesFollowTheirRules)
{
    ASSERT_TRUE(dropPreset(0));
    ASSERT_TRUE(dropPreset(4));
    struct Case
    {
        juce::String text;
        bool accepted;
        juce::String message;
    };
    const Case cases[] = {
        { "", false, XLiteral::XgetText(90) },
        { "Schedule_1", true, {} },
        { "SCHEDULE_1", false, XLiteral::XgetText(279) },
        { "a=b", false, XLiteral::XgetText(154) + "=" },
        { juce::String::repeatedString("n", 40), true, {} },
    };
    for (const auto& c : cases)
    {
        presenter.shown.clear();
        const int row = table().XgetRows().indexOf(dynamic_cast<XProjectScheduleComponent*>(scheduler->XgetChildren()[0]));
        juce::String text = c.text;
        EXPECT_EQ(table().XupdateStringValue(row, 2, text), c.accepted) << c.text;
        EXPECT_EQ(presenter.shown.joinIntoString("|"), c.message) << c.text;
    }

    // Deleting asks with the row number counted from 1.
    const juce::String second = table().XgetRows()[1]->name;
    {
        XRecordingMessageBoxPresenter no(false);
        EXPECT_FALSE(table().XperformAction(1, 16, XTABLE_ACTION_REMOVE_ROW));
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].message, XLiteral::XgetText(277) + "2\n\n" + XLiteral::XgetText(36));
    }
    XRecordingMessageBoxPresenter yes(true);
    EXPECT_TRUE(table().XperformAction(1, 16, XTABLE_ACTION_REMOVE_ROW));
    ASSERT_EQ(scheduler->XgetChildren().size(), 1);
    EXPECT_NE(dynamic_cast<XProjectScheduleComponent*>(scheduler->XgetChildren()[0])->name, second);
    EXPECT_EQ(table().getHeight(), 22 + 110);
}

TEST_F(XSchedulerEditorTest, EntriesAreSavedEscapedAndReadBack)
{
    ASSERT_TRUE(dropPreset(4));
    juce::String text = "<night>&'day'";
    ASSERT_TRUE(table().XupdateStringValue(0, 2, text));
    ASSERT_TRUE(table().XupdateComboBoxValue(0, 10, 5));
    XTestAppFolder folder;
    const juce::File file = folder.file("project.xml");
    {
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(scheduler->XupdateXML(&stream, true, false, false));
    }
    auto root = XXMLUtility::XparseXMLFile(file);
    ASSERT_NE(root, nullptr);
    auto* entry = root->getChildByName("SCHEDULE_OBJECT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStringAttribute("NAME"), text);
    EXPECT_EQ(entry->getIntAttribute("PRESET_ID"), 4);

    XProjectScheduleContainer readBack;
    ASSERT_TRUE(readBack.XloadXML(root.get()));
    ASSERT_EQ(readBack.XgetChildren().size(), 1);
    auto* loaded = dynamic_cast<XProjectScheduleComponent*>(readBack.XgetChildren()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, text);
    EXPECT_EQ(loaded->recurringType, DORMEK_SCHEDULE_YEARLY);
}
} // namespace
