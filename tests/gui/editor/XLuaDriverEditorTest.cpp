// The Lua driver form over a driver project: names and descriptions kept unique with a suggestion,
// Escape bringing back the stored values, the parameter list (new rows, renumbering, the form's
// height), the counts with the Dante mapping flag, the manufacturer written twice, control mode,
// and the driver saved with awkward texts and read back.
#include "tests/gui/editor/XLuaDriverEditorsTestSupport.h"
#include "core/XXMLUtility.h"
#include "gui/view/XGUIConstant.h"
#include "tests/support/XTestAppFolder.h"

namespace
{
using XLuaDriverEditorTest = XLuaDriverEditorsFixture;

// Ends where the suggested name begins, so a test appends the name and compares the whole message;
// spaces and line breaks count too.
const juce::String C_nameQuestion =
    "Detected duplicated Lua Device name.\n\nDo you want to use the following suggested name instead.\n\n    - ";

// The handlers are called directly, without focus or keys, and the recorded message boxes reply
// with boxes.answer. Order matters: the modified flag is checked as still false after the refusal,
// because accepting the suggestion sets it for the rest of the test.
TEST_F(XLuaDriverEditorTest, NamesAndDescriptionsStayUniqueWithASuggestion)
{
    auto* form = open<XLuaDriverEditor>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->XgetNameField().getText(), "Widget");
    EXPECT_EQ(form->XgetDriverIDLabel().getText(), "4711");
    auto& name = form->XgetNameField();

    // Unchanged: no question, nothing modified.
    form->xacceptTextEditorChange(name);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(driver->modified);

    // "amp" is taken in another case: "amp-2" is offered; "No" keeps the name.
    boxes.answer = false;
    // Passing false makes setText send no change message, so only the explicit call below commits
    // the text.
    name.setText("amp", false);
    form->xacceptTextEditorChange(name);
    ASSERT_EQ(boxes.messages(), juce::StringArray({ C_nameQuestion + "amp-2" }));
    EXPECT_EQ(driver->driverDefinition.name, "Widget");
    EXPECT_EQ(name.getText(), "Widget");
    EXPECT_FALSE(driver->modified);

    boxes.answer = true;
    name.setText("amp", false);
    form->xacceptTextEditorChange(name);
    EXPECT_EQ(driver->driverDefinition.name, "amp-2");
    EXPECT_TRUE(driver->modified);

    // A change of case alone is a change, and goes through the test.
    boxes.boxes.clear();
    name.setText("AMP", false);
    form->xacceptTextEditorChange(name);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    // A free description is stored at once; a taken one is offered another.
    boxes.boxes.clear();
    form->XgetDescriptionField().setText("Room driver", false);
    form->xacceptTextEditorChange(form->XgetDescriptionField());
    EXPECT_EQ(driver->driverDefinition.description, "Room driver");
    EXPECT_TRUE(boxes.boxes.empty());
    // The answer is still true from the name steps, so the offered text is taken. The check below
    // lowers the case, so the taken description fails it in any spelling.
    form->XgetDescriptionField().setText("AMPLIFIER DRIVER", false);
    form->xacceptTextEditorChange(form->XgetDescriptionField());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.startsWith("Detected duplicated Lua Device description."));
    EXPECT_NE(driver->driverDefinition.description.toLowerCase(), "amplifier driver");
}

// Escape is sent to the author field alone, yet the uncommitted parameter name must go back as
// well: the handler restores the form's texts from the driver, not just the field that had the
// key.
TEST_F(XLuaDriverEditorTest, EscapeAndTheOtherFieldsWriteTheirOwnTexts)
{
    auto* form = open<XLuaDriverEditor>();
    ASSERT_NE(form, nullptr);
    form->XgetAuthorField().setText("typed, not committed", false);
    form->XgetRowNameField(1)->setText("typed too", false);
    form->textEditorEscapeKeyPressed(form->XgetAuthorField());
    EXPECT_EQ(form->XgetAuthorField().getText(), driver->driverDefinition.author);
    EXPECT_EQ(form->XgetRowNameField(1)->getText(), "Mute");
    EXPECT_FALSE(driver->modified);

    // The manufacturer goes into CAT1 as well.
    form->XgetManufacturerField().setText("Acme", false);
    form->xacceptTextEditorChange(form->XgetManufacturerField());
    EXPECT_EQ(driver->driverDefinition.manufacturer, "Acme");
    EXPECT_EQ(driver->driverDefinition.category1, "Acme");
    EXPECT_TRUE(driver->modified);

    // Pairs each field with the stored string it must write. The pointers are taken once, before
    // the loop, so they hold only as long as committing a text neither replaces a parameter entry
    // nor rebuilds the row fields.
    const std::pair<juce::TextEditor*, const juce::String*> fields[] = {
        { &form->XgetVersionField(), &driver->driverDefinition.version },
        { &form->XgetDeviceTypeField(), &driver->driverDefinition.category2 },
        { &form->XgetAuthorField(), &driver->driverDefinition.author },
        { form->XgetRowNameField(1), &driver->driverDefinition.deviceParamList[1]->name },
        { form->XgetRowDefaultField(0), &driver->driverDefinition.deviceParamList[0]->defaultValue },
    };
    for (const auto& [field, stored] : fields)
    {
        // Markup characters must reach the definition as typed; escaping them here would change
        // the stored value.
        field->setText("value <&>", false);
        form->xacceptTextEditorChange(*field);
        EXPECT_EQ(*stored, "value <&>");
    }
}

TEST_F(XLuaDriverEditorTest, ParametersAreAddedRenumberedAndSizeTheForm)
{
    // Emptied before the form opens, so that it builds no rows and the first added parameter gets
    // ID 0.
    driver->driverDefinition.deviceParamList.clear();
    auto* form = open<XLuaDriverEditor>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->XgetRowCount(), 0);
    form->buttonClicked(&form->XgetAddButton());
    auto& list = driver->driverDefinition.deviceParamList;
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]->ID, 0);
    EXPECT_EQ(list[0]->name, "New Parameter");
    EXPECT_EQ(list[0]->dataType, 12);
    EXPECT_EQ(list[0]->defaultValue, "Default");
    EXPECT_EQ(form->XgetRowTypeBox(0)->getText(), "String");
    EXPECT_TRUE(driver->modified);

    // Starts at 1 because one parameter exists already, which makes twenty rows and a height of
    // 800. The next one gives 805, and that figure must reach the form's own calculation, the
    // container and the component's size alike.
    for (int i = 1; i < 20; ++i)
        form->buttonClicked(&form->XgetAddButton());
    EXPECT_EQ(form->XgetFormHeight(), 800);
    form->buttonClicked(&form->XgetAddButton());
    EXPECT_EQ(form->XgetRowCount(), 21);
    EXPECT_EQ(form->XgetFormHeight(), 805);
    EXPECT_EQ(driver->XgetContainerHeight(), 805);
    EXPECT_EQ(form->getHeight(), 805);

    // Deleting the first of three leaves the others in order as 0 and 1.
    while (list.size() > 3)
        form->buttonClicked(form->XgetRowDeleteButton(form->XgetRowCount() - 1));
    // The names go straight into the driver's list, so the row fields don't show them yet. The
    // deletion has to refill the rows from the list, which the check of row 0's text confirms.
    list[1]->name = "second";
    list[2]->name = "third";
    form->buttonClicked(form->XgetRowDeleteButton(0));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->name, "second");
    EXPECT_EQ(list[0]->ID, 0);
    EXPECT_EQ(list[1]->name, "third");
    EXPECT_EQ(list[1]->ID, 1);
    EXPECT_EQ(form->XgetRowNameField(0)->getText(), "second");

    // A data type chosen is stored as its code; an unknown stored code shows no choice.
    form->XgetRowTypeBox(1)->setSelectedId(12, juce::sendNotificationSync);
    // Item IDs are the code plus one, so item 12 stores 11. A ComboBox uses ID 0 for no selection,
    // so code 0 could not have an item under its own number.
    EXPECT_EQ(list[1]->dataType, 11);
    list[0]->dataType = 7;
    // The code was changed behind the form's back, so the form must be told to read the driver
    // again.
    form->XupdateUIWithContainer();
    EXPECT_EQ(form->XgetRowTypeBox(0)->getSelectedId(), 0);
}

TEST_F(XLuaDriverEditorTest, DanteCountsSetTheMappingFlagAndControlModeDisablesEverything)
{
    auto* form = open<XLuaDriverEditor>();
    ASSERT_NE(form, nullptr);
    auto& d = driver->driverDefinition;
    // The item ID is the count plus one here too: item 4 stores 3 and item 1 stores 0, which
    // clears the mapping flag again. The synchronous notification runs the handler before the call
    // returns, so the results can be read on the next line.
    form->XgetDanteInputsBox().setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(d.numNetIn, 3);
    EXPECT_TRUE(d.confMap);
    EXPECT_TRUE(driver->modified);
    form->XgetDanteInputsBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(d.numNetIn, 0);
    EXPECT_FALSE(d.confMap);
    // The selections above have set the flag; it is cleared by hand so that the repeated call with
    // the same selection can be seen to leave it alone.
    driver->modified = false;
    form->comboBoxChanged(&form->XgetDanteInputsBox());
    EXPECT_FALSE(driver->modified) << "an unchanged count changes nothing";
    form->XgetInputsBox().setSelectedId(9, juce::sendNotificationSync);
    EXPECT_EQ(d.numIn, 8);

    form->XsetGUIContainerMode(XGUI_CONTROL_MODE);
    EXPECT_FALSE(form->XisEditable());
    // A sample of each kind of input: text fields, count boxes, the add button and the widgets of
    // parameter rows. The same pointers are used again after the return to edit mode, so switching
    // modes must not rebuild the rows.
    juce::Array<juce::Component*> inputs { &form->XgetNameField(), &form->XgetDescriptionField(), &form->XgetAuthorField(),
                                           &form->XgetInputsBox(), &form->XgetDanteOutputsBox(), &form->XgetAddButton(),
                                           form->XgetRowNameField(0), form->XgetRowTypeBox(1), form->XgetRowDeleteButton(1) };
    for (auto* input : inputs)
        EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(form->XgetNameField().findColour(juce::TextEditor::backgroundColourId), XGUIConstant::C_fieldDisabledColour);
    form->XsetGUIContainerMode(XGUI_EDIT_MODE);
    for (auto* input : inputs)
        EXPECT_TRUE(input->isEnabled());
}

TEST_F(XLuaDriverEditorTest, TheDriverIsSavedAndReadBackWithAwkwardTexts)
{
    auto& d = driver->driverDefinition;
    d.name = "Amp \"<Zone>\" & 'more'";
    // An unsplit "]]>" would close a CDATA section early, and a parser turns raw line breaks and
    // tabs in an attribute into spaces. The script must come back character for character
    // whichever way it is written.
    d.script = "-- ]]> <![CDATA[ \"quoted\" 'single' <tag> & more\nlocal a = b < c and d > e\n\tend\n";
    XTestAppFolder folder;
    const juce::File file = folder.file("driver.xml");
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // parsed below.
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        // The root element is written by hand around the driver's own output, so that the file
        // parses as one document. The two false arguments keep the text in UTF-8 without a byte
        // order mark.
        ASSERT_TRUE(stream.writeText("<LUA_DRIVER>", false, false, nullptr));
        ASSERT_TRUE(driver->XupdateXML(&stream, true, false, false));
        ASSERT_TRUE(stream.writeText("\n</LUA_DRIVER>\n", false, false, nullptr));
    }
    auto root = XXMLUtility::XparseXMLFile(file);
    ASSERT_NE(root, nullptr);
    // A fresh container, so that matching values can only have come from the file.
    XLuaDriverContainer readBack;
    ASSERT_TRUE(readBack.XloadXML(root.get()));
    EXPECT_EQ(readBack.driverDefinition.name, d.name);
    EXPECT_EQ(readBack.driverDefinition.script, d.script);
    ASSERT_EQ(readBack.driverDefinition.deviceParamList.size(), 2);
    EXPECT_EQ(readBack.driverDefinition.deviceParamList[1]->name, "Mute");
}
} // namespace
