// The 3rd-party control list editor over a project's list: dropped widget views become entries
// named after module, parameter and channel (a parameter taken twice, Kaltor-only widgets and
// widgets of other identities refused as the designer is told), the rename rules of the name cell,
// deletion after the question, the sizes of table and list, the names saved escaped and read back,
// and the editors the factory and the containers make for this IDs.
#include "tests/gui/editor/XListEditorsTestSupport.h"
#include "gui/editor/XLuaDriverEditor.h"
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "model/container/XLuaDriverContainer.h"
#include "object/XControlDefinition.h"
#include "tests/model/component/XComponentTestSupport.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using XSM3rdPartyControlEditorTest = XListEditorFixture;

// What the expected warning puts before each refused widget's description.
const juce::String C_lead = "\n\n    - ";

// One list is carried through several drops, so the expected entries and the number of messages
// shown add up from step to step.
TEST_F(XSM3rdPartyControlEditorTest, DroppedWidgetsBecomeEntriesAndRefusalsAreListed)
{
    // Two widgets on one parameter: one entry, and the second is refused.
    ASSERT_TRUE(dropOnList({ dialView(0), dialView(0) }));
    // The last number is the channel counted from one: channel 0 gives "_1" here, and channel 255
    // gives "_256" further down.
    EXPECT_EQ(entryNames(), juce::StringArray({ "Gain_P1_1" }));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0], "Control parameter already exists.\n" + XLiteral::XgetText(227));
    EXPECT_TRUE(editor->XgetComponentSelection().isEmpty()) << "the dragged views are let go";

    // Three widgets of a Kaltor-only definition: one warning listing all three.
    auto* dialDefinition = dynamic_cast<XControlDefinition*>(definition(C_dialID));
    ASSERT_NE(dialDefinition, nullptr);
    dialDefinition->kaltorOnly = true;
    // The result is kept and checked only after the flag is put back: a failing ASSERT leaves the
    // test at once and would leave the definition marked Kaltor-only.
    const bool dropped = dropOnList({ dialView(1), dialView(2), dialView(3) });
    dialDefinition->kaltorOnly = false;
    ASSERT_TRUE(dropped);
    const juce::String line = C_lead + dialDefinition->description + "\n";
    ASSERT_EQ(presenter.shown.size(), 2);
    // Refused widgets are not merged: three of the same definition give the same line three times,
    // between the opening text and the closing one.
    EXPECT_EQ(presenter.shown[1], XLiteral::XgetText(226) + line + line + line + "\n" + XLiteral::XgetText(227));
    EXPECT_EQ(list->XgetChildren().size(), 1);

    // A widget of another identity kind is skipped without a word; channel 255 reads "N/A".
    auto* other = dynamic_cast<XControlBaseComponent*>(make(*page, C_dialID, 500, 300, 60, 60));
    ASSERT_NE(other, nullptr);
    other->parameterList.add(new XDSP3rdPartyParameterID());
    page->XaddChild(other);
    // Both views come in one drop, so this also shows that a skipped widget does not stop the next
    // one from becoming an entry. The second argument is the module, read back below as "P2" and
    // as "2" in column 1.
    ASSERT_TRUE(dropOnList({ editor->XgetChildComponent(other->componentID), dialView(255, 2) }));
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(entryNames(), juce::StringArray({ "Gain_P1_1", "Gain_P2_256" }));
    auto& table = listEditor->XgetTable();
    auto* last = table.XgetRows()[1];
    EXPECT_EQ(table.XgetCellText(*last, 1, 5), "N/A");
    EXPECT_EQ(table.XgetCellText(*last, 1, 1), "2");
    EXPECT_EQ(table.XgetCellText(*last, 1, 3), project->XgetProjectDeviceName(device->componentID));
    EXPECT_EQ(table.XgetCellText(*last, 1, 4), "Gain");
    // The height follows the rows: two rows of 22 and a fixed 110 make 154. That is less than 400,
    // so the list container stays at its minimum.
    EXPECT_EQ(table.getBounds(), juce::Rectangle<int>(0, 0, 950, 2 * 22 + 110));
    EXPECT_EQ(list->XgetContainerHeight(), 400) << "never lower than the minimum height";

    // Not while the editor is out of the editing state.
    listEditor->XsetEditingState(false);
    EXPECT_FALSE(dropOnList({ dialView(7) }));
}

TEST_F(XSM3rdPartyControlEditorTest, RenamesFollowTheNameRules)
{
    // These become "Gain_P1_1", which the cases rename, and "Gain_P1_2", which serves as the name
    // already taken.
    ASSERT_TRUE(dropOnList({ dialView(0), dialView(1) }));
    ASSERT_EQ(list->XgetChildren().size(), 2);
    auto& table = listEditor->XgetTable();
    struct Case
    {
        juce::String text;
        bool accepted;
        juce::String message;
    };
    const juce::String thirtyTwo = juce::String::repeatedString("x", 32);
    // An entry may keep its own name, but another entry's name is refused even in other letter
    // case. The length limit lies between the two long names: 33 characters fail and 32 pass. The
    // 32-character name comes last because it really renames the entry, and the check after the
    // loop looks for it.
    const Case cases[] = {
        { "", false, XLiteral::XgetText(90) },
        { "Gain_P1_1", true, {} },
        { "two words", false, XLiteral::XgetText(154) + " " },
        { thirtyTwo + "y", false, XLiteral::XgetText(280) },
        { "GAIN_P1_2", false, XLiteral::XgetText(275) },
        { thirtyTwo, true, {} },
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so an accepted name must show no message at all and a refused one
        // exactly its own.
        presenter.shown.clear();
        // The row is looked up from the entry each time, so the test does not depend on the table
        // showing entries in the order of the list, also after a rename.
        const int row = table.XgetRows().indexOf(dynamic_cast<XProjectThirdPartyControlComponent*>(list->XgetChildren()[0]));
        juce::String text = c.text;
        EXPECT_EQ(table.XupdateStringValue(row, 2, text), c.accepted) << c.text;
        EXPECT_EQ(presenter.shown.joinIntoString("|"), c.message) << c.text;
    }
    EXPECT_TRUE(entryNames().contains(thirtyTwo));
    juce::String text = "any";
    EXPECT_FALSE(table.XupdateStringValue(5, 2, text)) << "a row past the list";
    EXPECT_FALSE(table.XupdateStringValue(-1, 2, text));
}

// The same removal is tried with the question answered "No", then "Yes", then once more on the
// emptied table.
TEST_F(XSM3rdPartyControlEditorTest, DeletingAsksAndTheLastRowLeavesAnEmptyTable)
{
    ASSERT_TRUE(dropOnList({ dialView(0) }));
    auto& table = listEditor->XgetTable();
    EXPECT_TRUE(table.XperformAction(0, 10, (DormekTableAction) 3)) << "another action is handled by nothing";
    // A presenter made here receives the boxes in place of the fixture's own, which is why the
    // question is looked for in no.boxes; the one answering "Yes" below takes over in the same
    // way.
    XRecordingMessageBoxPresenter no(false);
    EXPECT_FALSE(table.XperformAction(0, 10, XTABLE_ACTION_REMOVE_ROW));
    ASSERT_EQ(no.boxes.size(), 1u);
    EXPECT_EQ(no.boxes[0].message, XLiteral::XgetText(185) + "\"Gain_P1_1\".\n\n" + XLiteral::XgetText(36));
    EXPECT_EQ(list->XgetChildren().size(), 1);

    XRecordingMessageBoxPresenter yes(true);
    EXPECT_TRUE(table.XperformAction(0, 10, XTABLE_ACTION_REMOVE_ROW));
    EXPECT_TRUE(list->XgetChildren().isEmpty());
    EXPECT_EQ(table.getNumRows(), 0);
    // With no rows only the fixed part of the height is left: 0 * 22 + 110.
    EXPECT_EQ(table.getHeight(), 110);
    EXPECT_GE(list->XgetContainerWidth(), 950);
    EXPECT_GE(list->XgetContainerHeight(), 400);
    EXPECT_FALSE(table.XperformAction(0, 10, XTABLE_ACTION_REMOVE_ROW)) << "no row is left";
}

// The name is checked twice: through the XML reader, which must give back the typed characters,
// and in the raw file, which must hold them escaped.
TEST_F(XSM3rdPartyControlEditorTest, NamesAreSavedEscapedAndReadBack)
{
    ASSERT_TRUE(dropOnList({ dialView(0) }));
    juce::String text = "<b>&c'd";
    ASSERT_TRUE(listEditor->XgetTable().XupdateStringValue(0, 2, text));
    XTestAppFolder folder;
    auto saved = listHost->XsaveAndReadBack(folder.file("list.xml"));
    ASSERT_NE(saved, nullptr);
    auto* entry = saved->getChildByName("THIRD_PARTY_CONTROL_OBJECT");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStringAttribute("NAME"), "<b>&c'd");
    // The raw check stops before the apostrophe, so it does not settle how that character is
    // written.
    EXPECT_TRUE(folder.file("list.xml").loadFileAsString().contains("&lt;b&gt;&amp;c"));
}

TEST_F(XSM3rdPartyControlEditorTest, TheFactoryAndTheContainersMakeTheListAndDriverEditors)
{
    // Both containers are owned here and outlive the editors made for them, which are destroyed at
    // the end of each loop pass.
    auto scheduler = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(78102, project.get(), nullptr));
    auto driver = std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(130026, nullptr, nullptr));
    ASSERT_NE(scheduler, nullptr);
    ASSERT_NE(driver, nullptr);
    struct Case
    {
        DormekObjectID id;
        XBaseObject* container;
        const char* kind;
    };
    const Case cases[] = { { 220014, list, "list" },
                           { 220015, scheduler.get(), "scheduler" },
                           { 220020, driver.get(), "script" },
                           { 220021, driver.get(), "driver" } };
    // Names an editor by the first type that matches; null or any other object gives "?", so a
    // wrong result shows up as a readable difference.
    const auto kindOf = [](XBaseObject* made) {
        return dynamic_cast<XSM3rdPartyControlEditor*>(made) != nullptr  ? "list"
               : dynamic_cast<XSchedulerEditor*>(made) != nullptr        ? "scheduler"
               : dynamic_cast<XLuaDriverScriptEditor*>(made) != nullptr  ? "script"
               : dynamic_cast<XLuaDriverEditor*>(made) != nullptr        ? "driver"
                                                                         : "?";
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(c.id, project.get(), c.container));
        ASSERT_NE(made, nullptr) << c.id;
        EXPECT_STREQ(kindOf(made.get()), c.kind);
        // The editor must also be bound to the very container passed to the factory, not merely be
        // of the right type.
        EXPECT_EQ(dynamic_cast<XBaseEditor*>(made.get())->XgetModelContainer(), dynamic_cast<XBaseContainer*>(c.container));
    }

    // The containers ask for them as a host does: the list kind 0, the scheduler kind 3, the
    // driver project its form, then its script.
    const std::pair<XBaseContainer*, DormekEditingPanelType> containers[] = {
        { list, 0 }, { dynamic_cast<XBaseContainer*>(scheduler.get()), 3 }, { dynamic_cast<XBaseContainer*>(driver.get()), 1 }
    };
    juce::StringArray made;
    for (const auto& [container, kind] : containers)
    {
        // Starts at 9, which none of the expected kinds (0, 3 and 1) uses, so a match proves that
        // the call set it.
        DormekEditingPanelType reported = 9;
        juce::Array<XBaseObject*> editors;
        ASSERT_TRUE(container->XcreateObjectEditor(project.get(), reported, editors));
        EXPECT_EQ(reported, kind);
        for (auto* each : editors)
        {
            made.add(kindOf(each));
            // The array holds plain pointers and does not own them, so each editor is deleted here
            // once its kind is noted.
            delete each;
        }
    }
    // Three containers give four names because the driver project makes two editors in one call;
    // the joined text also fixes their order.
    EXPECT_EQ(made.joinIntoString(","), "list,scheduler,driver,script");
}
} // namespace
