/*
 * Fills a form from a Lua driver's definition and takes edits back into it: identity texts, four
 * count boxes and one row of widgets per device parameter. The listener callbacks work out which
 * value was edited by comparing widget addresses, then write it to the definition or pass it to a
 * setter of the driver. Committed texts and changes to the parameter list end in a refresh from
 * the definition, which stays the source of what is shown. Row i of the five row arrays belongs to
 * parameter i, and rowCount, set by the refresh, bounds the callbacks and the layout.
 */
#include "gui/editor/XLuaDriverEditor.h"
#include "core/XLabelText.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/component/XMessageBox.h"
#include "model/container/XLuaDriverContainer.h"
#include "object/XDefinitionLibraryManager.h"

namespace
{
/** Label entries of the title, the sixteen captions (in member order) and the parameter part. */
constexpr int C_titleLabel = 909, C_parameterTitleLabel = 913, C_addLabel = 916, C_deleteLabel = 89,
              C_noParameterLabel = 924;
// Position matters: entry i is the text of captionLabels[i], and the enumerators below are those
// same positions. Inserting a caption means changing both lists and the array size of 16.
constexpr int C_captionEntries[16] = { 910, 188, 405, 24, 911, 912, 401, 935, 936, 114, 914, 915, 122, 123, 900, 926 };
// Indexes into the captions.
enum
{
    // The first enumerator is 0 and the last 15, matching the sixteen captions.
    C_idCaption, C_nameCaption, C_descriptionCaption, C_manufacturerCaption, C_versionCaption, C_typeCaption,
    C_authorCaption, C_createCaption, C_modifiedCaption, C_nameHeader, C_defaultHeader, C_typeHeader,
    C_inputsCaption, C_outputsCaption, C_danteInputsCaption, C_danteOutputsCaption
};

/** The data-type box: item texts and IDs (the stored code plus 1). */
const char* const C_typeTexts[] = { "Binary (Hex - 'ff ff')", "Numeric", "Boolean (0/1)", "String" };
// Runs parallel to C_typeTexts. For example "String" has ID 13, so the value stored for it is 12.
constexpr int C_typeIDs[] = { 2, 11, 12, 13 };

/** A new parameter's values. */
const char* const C_newParameterName = "New Parameter";
const char* const C_newParameterDefault = "Default";
// This is the stored code, not the item ID: the refresh adds 1 and selects item 13, "String".
constexpr int C_stringType = 12;

// Ends in an open bullet because xofferSuggestion appends the suggested text directly to it.
const char* const C_duplicateNameQuestion =
    "Detected duplicated Lua Device name.\n\nDo you want to use the following suggested name instead.\n\n    - ";
const char* const C_duplicateDescriptionQuestion = "Detected duplicated Lua Device description.\n\nDo you want to use "
                                                   "the following suggested description instead.\n\n    - ";

// A ComboBox uses ID 0 for "nothing selected", so count n gets ID n + 1: count 0 has ID 1 and
// count 31 has ID 32. Code that reads or sets these boxes has to apply the same shift.
void xfillCountBox(juce::ComboBox& box)
{
    for (int count = 0; count < XLuaDriverEditor::C_countItems; ++count)
        box.addItem(juce::String(count), count + 1);
    // Starts on count 0, without calling listeners.
    box.setSelectedId(1, juce::dontSendNotification);
}
} // namespace

// Widgets are set up first and filled last, since the closing refresh writes into them and adds
// the parameter rows. With a container that is not a Lua driver the refresh returns at once,
// leaving the fixed widgets empty or at their defaults.
XLuaDriverEditor::XLuaDriverEditor(XBaseContainer* container) : XBaseEditor(container)
{
    const float large = XLookAndFeel::C_fontSizeLarge;
    xsetUpLabel(titleLabel, C_titleLabel, XLookAndFeel::C_fontSizeTitle, juce::Justification::centred);
    for (int i = 0; i < 16; ++i)
    {
        // The three table headings stand above their columns and align left; the other captions
        // stand before a field and align right, next to it.
        const bool header = i == C_nameHeader || i == C_defaultHeader || i == C_typeHeader;
        xsetUpLabel(captionLabels[i], C_captionEntries[i], large,
                    header ? juce::Justification::centredLeft : juce::Justification::centredRight);
    }
    // Entry -1 leaves these labels without text; the refresh supplies their values.
    for (auto* value : { &driverIDLabel, &createDateLabel, &modifiedDateLabel })
        xsetUpLabel(*value, -1, large, juce::Justification::centredLeft);
    xsetUpLabel(parameterTitleLabel, C_parameterTitleLabel, XLookAndFeel::C_fontSizeTitle, juce::Justification::centred);

    addButton.setButtonText(XLabelText::XgetText(C_addLabel));
    addButton.addListener(this);
    addAndMakeVisible(addButton);

    // The boxes are filled before the listener is added, so setting them up cannot reach
    // comboBoxChanged.
    for (auto* box : { &inputsBox, &outputsBox, &danteInputsBox, &danteOutputsBox })
    {
        xfillCountBox(*box);
        box->addListener(this);
        addAndMakeVisible(*box);
    }
    for (auto* field : { &nameField, &descriptionField, &manufacturerField, &versionField, &deviceTypeField, &authorField })
    {
        field->setFont(juce::Font(large));
        field->addListener(this);
        addAndMakeVisible(*field);
    }

    // Called here as well as in the refresh, because the refresh returns early without a driver
    // and the fixed fields would then keep their default colours.
    xupdateEditableState();
    tiledBackground = false;
    plainBackground = true;
    backgroundColour = XGUIConstant::C_editorColour;
    acceptInProgress = false;
    XupdateUIWithContainer();
}

// The arrays own the row widgets, and a JUCE component leaves its parent when destroyed. Clearing
// them here does this while the editor's other members still exist.
XLuaDriverEditor::~XLuaDriverEditor()
{
    rowNumberLabels.clear();
    rowNameFields.clear();
    rowDefaultFields.clear();
    rowTypeBoxes.clear();
    rowDeleteButtons.clear();
}

// The cast is repeated on each call, and null is the sign of an inert form. Callers have to test
// the result before touching the definition.
XLuaDriverContainer* XLuaDriverEditor::xdriver() const
{
    return dynamic_cast<XLuaDriverContainer*>(modelContainer);
}

void XLuaDriverEditor::xsetUpLabel(juce::Label& label, int entry, float fontHeight, juce::Justification justification)
{
    label.setJustificationType(justification);
    label.setFont(juce::Font(fontHeight));
    label.setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
    // A negative entry means the caller sets the text itself.
    if (entry >= 0)
        label.setText(XLabelText::XgetText(entry), juce::dontSendNotification);
    // Lets clicks on a label fall through to the form behind it.
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
}

// ------------------------------------------------------------------------------------------------
// Refresh

void XLuaDriverEditor::XupdateUIWithContainer()
{
    // Safe to repeat: existing row widgets are reused, missing ones made and surplus ones deleted.
    // Setting texts and selections here sends no notification, otherwise each refresh would come
    // back through the listeners as an edit.
    auto* driver = xdriver();
    if (driver == nullptr)
        return;
    auto& d = driver->driverDefinition;
    driverIDLabel.setText(juce::String(d.definitionID), juce::dontSendNotification);
    nameField.setText(d.name, false);
    descriptionField.setText(d.description, false);
    manufacturerField.setText(d.manufacturer, false);
    versionField.setText(d.version, false);
    deviceTypeField.setText(d.category2, false);
    authorField.setText(d.author, false);
    createDateLabel.setText(d.creationDate, juce::dontSendNotification);
    modifiedDateLabel.setText(d.modificationDate, juce::dontSendNotification);
    // Count n is item ID n + 1, so a stored 4 selects ID 5, the item reading "4".
    inputsBox.setSelectedId(d.numIn + 1, juce::dontSendNotification);
    outputsBox.setSelectedId(d.numOut + 1, juce::dontSendNotification);
    danteInputsBox.setSelectedId(d.numNetIn + 1, juce::dontSendNotification);
    danteOutputsBox.setSelectedId(d.numNetOut + 1, juce::dontSendNotification);

    // Kept so that the layout is redone only when rows were added or removed.
    const int previousCount = rowCount;
    rowCount = d.deviceParamList.size();
    for (int i = 0; i < rowCount; ++i)
    {
        auto* parameter = d.deviceParamList[i];
        if (parameter == nullptr)
            continue;
        // The array takes ownership of the new widget and the form only shows it. It is appended,
        // so creating rows in ascending order is what puts it at index i.
        auto show = [this](auto& list, auto* made) {
            list.add(made);
            addAndMakeVisible(made);
        };
        // Indexing an OwnedArray past its end gives null, which is how a row that has no widget
        // yet is recognised. The same test serves the other four arrays.
        if (auto* number = rowNumberLabels[i])
            number->setText(juce::String(i + 1), juce::dontSendNotification);
        else
        {
            auto* label = new juce::Label({}, juce::String(i + 1));
            label->setJustificationType(juce::Justification::centredRight);
            label->setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
            show(rowNumberLabels, label);
        }
        // Both text columns are built alike; the address of the array tells which of the
        // parameter's two strings to show.
        for (auto* fields : { &rowNameFields, &rowDefaultFields })
        {
            const juce::String& text = fields == &rowNameFields ? parameter->name : parameter->defaultValue;
            if (auto* field = (*fields)[i])
                field->setText(text, false);
            else
            {
                auto* made = new juce::TextEditor();
                made->setText(text, false);
                made->addListener(this);
                show(*fields, made);
            }
        }
        // The ID is the stored code plus 1. A code that is not among the four offered matches no
        // item and leaves the box blank.
        if (auto* box = rowTypeBoxes[i])
            box->setSelectedId(parameter->dataType + 1, juce::dontSendNotification);
        else
        {
            auto* made = new juce::ComboBox();
            for (int k = 0; k < 4; ++k)
                made->addItem(C_typeTexts[k], C_typeIDs[k]);
            made->setSelectedId(parameter->dataType + 1, juce::dontSendNotification);
            made->addListener(this);
            show(rowTypeBoxes, made);
        }
        if (rowDeleteButtons[i] == nullptr)
        {
            auto* made = new juce::TextButton(XLabelText::XgetText(C_deleteLabel));
            made->setColour(juce::TextButton::buttonColourId, juce::Colours::pink);
            made->addListener(this);
            show(rowDeleteButtons, made);
        }
    }
    // After a deletion the surplus widgets go from the end, whichever parameter was removed,
    // because the remaining rows have just been refilled from the shortened list. With 3 rows left
    // of 4, index 3 goes. removeRange clips the count to what exists, so passing the full size is
    // enough.
    rowNumberLabels.removeRange(rowCount, rowNumberLabels.size());
    rowNameFields.removeRange(rowCount, rowNameFields.size());
    rowDefaultFields.removeRange(rowCount, rowDefaultFields.size());
    rowTypeBoxes.removeRange(rowCount, rowTypeBoxes.size());
    rowDeleteButtons.removeRange(rowCount, rowDeleteButtons.size());
    // New rows follow the mode of the form.
    xupdateEditableState();
    // Texts alone never move a widget, but new rows have no bounds until they are laid out.
    if (rowCount != previousCount)
        resized();
}

// ------------------------------------------------------------------------------------------------
// Texts

void XLuaDriverEditor::textEditorReturnKeyPressed(juce::TextEditor& field)
{
    // Return keeps the focus in the field, so leaving it later commits again; for texts compared
    // with the stored value that second commit changes nothing.
    xacceptTextEditorChange(field);
}

void XLuaDriverEditor::textEditorFocusLost(juce::TextEditor& field)
{
    xacceptTextEditorChange(field);
}

void XLuaDriverEditor::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Refills the whole form, not just this field, so the text compared on the later focus loss is
    // the stored one again.
    XupdateUIWithContainer();
}

bool XLuaDriverEditor::xofferSuggestion(const juce::String& question, juce::String& text)
{
    // The text passed in is already the suggestion, and it is shown but not altered.
    return XMessageBox::XshowYesNoMessage(question + text);
}

void XLuaDriverEditor::xmarkModified()
{
    // Used for parameter edits; the counts, name and manufacturer go through
    // XpropagateParentModifiedState instead.
    if (auto* driver = xdriver())
    {
        driver->modified = true;
        driver->sendChangeMessage();
    }
}

// The field's address selects the value to write. Whatever the outcome, the closing refresh shows
// what the definition now holds, so a refused name or description reverts to the stored text.
void XLuaDriverEditor::xacceptTextEditorChange(juce::TextEditor& field)
{
    auto* driver = xdriver();
    // The yes/no question can take the focus from the field, which would commit the same text
    // again while the first commit is still waiting. The flag makes that nested call return.
    if (acceptInProgress || driver == nullptr)
        return;
    acceptInProgress = true;
    auto& d = driver->driverDefinition;
    juce::String text = field.getText();

    if (&field == &nameField)
    {
        // An unchanged name is skipped before the uniqueness check, since the driver's own name
        // could count as used.
        bool take = text != d.name;
        if (take && XLuaDeviceDriverDefinition::C_nameChecker.XisNameUsed(text))
        {
            // From here text is the suggestion, so "Yes" stores the suggestion and "No" stores
            // nothing; what was typed is not kept in either case.
            text = XDefinitionLibraryManager::XgenerateLuaDriverName(text);
            take = xofferSuggestion(C_duplicateNameQuestion, text);
        }
        // Compared again because the suggestion may equal the name already stored, which is no
        // change.
        if (take && text != d.name)
        {
            d.name = text;
            driver->XpropagateParentModifiedState(true);
        }
    }
    else if (&field == &descriptionField)
    {
        if (text != d.description)
        {
            bool take = true;
            if (XLuaDeviceDriverDefinition::C_descriptionChecker.XisNameUsed(text))
            {
                text = XDefinitionLibraryManager::XgenerateLuaDriverDescription(text);
                take = xofferSuggestion(C_duplicateDescriptionQuestion, text);
            }
            if (take)
                driver->XsetDriverDescription(text);
        }
    }
    else if (&field == &manufacturerField)
    {
        if (text != d.manufacturer)
        {
            d.manufacturer = text;
            driver->XpropagateParentModifiedState(true);
        }
        // The manufacturer also serves as category1. It is compared separately, so committing an
        // unchanged manufacturer still brings a differing category1 into line.
        if (text != d.category1)
        {
            d.category1 = text;
            driver->XpropagateParentModifiedState(true);
        }
    }
    else if (&field == &versionField)
        driver->XsetDriverVersion(text);
    else if (&field == &deviceTypeField)
        driver->XsetDriverCat2(text);
    else if (&field == &authorField)
        driver->XsetDriverAuthor(text);
    else
    {
        // Not a fixed field, so look for it among the rows. A field that matches no row changes
        // nothing.
        for (int i = 0; i < rowCount; ++i)
        {
            auto* parameter = d.deviceParamList[i];
            juce::String* stored = parameter == nullptr           ? nullptr
                                   : &field == rowNameFields[i]    ? &parameter->name
                                   : &field == rowDefaultFields[i] ? &parameter->defaultValue
                                                                   : nullptr;
            if (stored == nullptr)
                continue;
            if (*stored != text)
            {
                *stored = text;
                xmarkModified();
            }
            // A field belongs to one row only, so the search ends here even if the text was
            // unchanged.
            break;
        }
    }
    // Done before the flag is cleared, so focus changes caused by the refresh cannot start another
    // commit.
    XupdateUIWithContainer();
    acceptInProgress = false;
}

// ------------------------------------------------------------------------------------------------
// Counts, types and the parameter list

void XLuaDriverEditor::comboBoxChanged(juce::ComboBox* box)
{
    auto* driver = xdriver();
    if (driver == nullptr || box == nullptr)
        return;
    auto& d = driver->driverDefinition;
    // Undoes the shift of the item IDs for count and type boxes alike. With nothing selected the
    // ID is 0 and the value -1, which both branches below reject.
    const int value = box->getSelectedId() - 1;
    // Points at the definition's own counter, so one piece of code can compare and store all four;
    // null means the box belongs to a parameter row.
    unsigned short* count = box == &inputsBox         ? &d.numIn
                            : box == &outputsBox      ? &d.numOut
                            : box == &danteInputsBox  ? &d.numNetIn
                            : box == &danteOutputsBox ? &d.numNetOut
                                                      : nullptr;
    if (count != nullptr)
    {
        if (value < 0 || value == (int) *count)
            return;
        *count = (unsigned short) value;
        // confMap follows the two Dante counts: with 2 in and 0 out it is set, and it clears only
        // when both are 0.
        if (box == &danteInputsBox || box == &danteOutputsBox)
            d.confMap = d.numNetIn != 0 || d.numNetOut != 0;
        driver->XpropagateParentModifiedState(true);
        return;
    }
    for (int i = 0; i < rowCount; ++i)
        if (box == rowTypeBoxes[i])
        {
            auto* parameter = d.deviceParamList[i];
            // Here value is the type code: picking "Numeric", ID 11, stores 10.
            if (parameter != nullptr && value >= 0 && value != parameter->dataType)
            {
                parameter->dataType = value;
                xmarkModified();
            }
            return;
        }
}

void XLuaDriverEditor::buttonClicked(juce::Button* button)
{
    auto* driver = xdriver();
    if (driver == nullptr || button == nullptr)
        return;
    auto& list = driver->driverDefinition.deviceParamList;
    if (button == &addButton)
    {
        auto* parameter = new XGenericParameterIDDescription();
        // Read before the add, so the ID equals the new entry's index: with 3 parameters present
        // it becomes 3.
        parameter->ID = list.size();
        parameter->name = C_newParameterName;
        parameter->dataType = C_stringType;
        parameter->defaultValue = C_newParameterDefault;
        list.add(parameter);
        xafterParameterChange();
        return;
    }
    // The row is found by the button's address. If no row matches, the loop stops at the end and
    // the test below returns without deleting.
    int row = 0;
    while (row < rowCount && row < rowDeleteButtons.size() && rowDeleteButtons[row] != button)
        ++row;
    if (row >= rowCount || row >= rowDeleteButtons.size() || row >= list.size())
        return;
    list.remove(row);
    // Keeps each ID equal to its index. Removing the middle one of IDs 0, 1, 2 leaves 0 and 2,
    // which become 0 and 1.
    for (int i = 0; i < list.size(); ++i)
        list.getUnchecked(i)->ID = i;
    xafterParameterChange();
}

// The refresh has to come before the size is set, since it updates rowCount. The callers have
// already found a driver, so modelContainer is not null here.
void XLuaDriverEditor::xafterParameterChange()
{
    xmarkModified();
    XupdateUIWithContainer();
    formWidth = juce::jmax(minimumFormWidth, C_formWidth);
    formHeight = juce::jmax(minimumFormHeight, C_formHeight, 280 + 25 * rowCount);
    modelContainer->XsetContainerSize(formWidth, formHeight);
    repaint();
}

// ------------------------------------------------------------------------------------------------
// Modes, layout and painting

void XLuaDriverEditor::XsetGUIContainerMode(DormekGUIOperatingMode mode)
{
    XBaseEditor::XsetGUIContainerMode(mode);
    // Any mode other than edit mode counts as read-only.
    editable = mode == XGUI_EDIT_MODE;
    xupdateEditableState();
}

void XLuaDriverEditor::xupdateEditableState()
{
    const juce::Colour background = editable ? juce::Colours::white : XGUIConstant::C_fieldDisabledColour;
    auto setField = [&](juce::TextEditor& field) {
        field.setEnabled(editable);
        field.setColour(juce::TextEditor::backgroundColourId, background);
        field.setColour(juce::TextEditor::textColourId, juce::Colours::black);
        // The text colour ID applies only to text inserted later, so text already in the field is
        // recoloured separately.
        field.applyColourToAllText(juce::Colours::black, true);
    };
    for (auto* field : { &nameField, &descriptionField, &manufacturerField, &versionField, &deviceTypeField, &authorField })
        setField(*field);
    // Row widgets made by a refresh start out enabled, which is why the refresh calls this method
    // after creating them.
    for (auto* field : rowNameFields)
        setField(*field);
    for (auto* field : rowDefaultFields)
        setField(*field);
    for (auto* box : { &inputsBox, &outputsBox, &danteInputsBox, &danteOutputsBox })
        box->setEnabled(editable);
    addButton.setEnabled(editable);
    for (auto* box : rowTypeBoxes)
        box->setEnabled(editable);
    for (auto* button : rowDeleteButtons)
        button->setEnabled(editable);
}

void XLuaDriverEditor::resized()
{
    const int W = getWidth();
    // Centres a 600-wide column once the form is wider than that, with a margin of 10 otherwise.
    // At W = 800, m is 100, fields start at 305 and are 390 wide, ending at 695, 5 inside the
    // frame that paint draws.
    const int m = W >= 601 ? (W - 600) / 2 : 10;
    const int fieldX = m + 205, fieldW = W - 2 * m - 210;
    titleLabel.setBounds(10, 10, formWidth - 20, 20);
    auto row = [&](int caption, juce::Component& field, int y) {
        captionLabels[caption].setBounds(m, y, 200, 20);
        field.setBounds(fieldX, y, fieldW, 20);
    };
    row(C_idCaption, driverIDLabel, 40);
    row(C_nameCaption, nameField, 65);
    row(C_descriptionCaption, descriptionField, 90);
    row(C_manufacturerCaption, manufacturerField, 115);
    row(C_typeCaption, deviceTypeField, 140);
    row(C_versionCaption, versionField, 165);
    row(C_authorCaption, authorField, 190);
    row(C_createCaption, createDateLabel, 215);
    row(C_modifiedCaption, modifiedDateLabel, 240);
    row(C_inputsCaption, inputsBox, 290);
    row(C_outputsCaption, outputsBox, 315);
    row(C_danteInputsCaption, danteInputsBox, 340);
    row(C_danteOutputsCaption, danteOutputsBox, 365);
    parameterTitleLabel.setBounds(10, 410, formWidth - 20, 20);
    captionLabels[C_nameHeader].setBounds(m + 50, 435, 150, 20);
    captionLabels[C_defaultHeader].setBounds(m + 210, 435, 150, 20);
    captionLabels[C_typeHeader].setBounds(m + 370, 435, 150, 20);
    addButton.setBounds(W - m - 90, 435, 70, 20);
    // Rows are 25 apart starting at 460, so row 2 sits at 510. The columns line up with the
    // headings above through the same offsets from m.
    for (int i = 0; i < rowCount; ++i)
    {
        const int y = 460 + 25 * i;
        if (auto* c = rowNumberLabels[i])
            c->setBounds(m + 10, y, 30, 20);
        if (auto* c = rowNameFields[i])
            c->setBounds(m + 50, y, 150, 20);
        if (auto* c = rowDefaultFields[i])
            c->setBounds(m + 210, y, 150, 20);
        if (auto* c = rowTypeBoxes[i])
            c->setBounds(m + 370, y, 150, 20);
        if (auto* c = rowDeleteButtons[i])
            c->setBounds(m + 530, y, 50, 20);
    }
}

void XLuaDriverEditor::paint(juce::Graphics& g)
{
    tiledBackground = false;
    XBaseEditor::paint(g);
    const int W = getWidth();
    // Has to stay the same formula as in resized, or the frames drift away from the fields they
    // enclose.
    const int m = W >= 601 ? (W - 600) / 2 : 10;
    g.setColour(XGUIConstant::C_dialogScreenGroupBoxColour);
    // Encloses the identity rows, from y 40 to 260; the second frame encloses the count rows, from
    // 290 to 385. Moving rows in resized means changing these numbers too.
    g.drawRoundedRectangle((float) m, 40.0f, (float) (W - 2 * m), 230.0f, 5.0f, 2.0f);
    g.drawRoundedRectangle((float) m, 285.0f, (float) (W - 2 * m), 110.0f, 5.0f, 2.0f);
    g.setColour(juce::Colours::darkgrey);
    g.drawLine((float) m, 430.0f, (float) (W - m), 430.0f, 2.0f);
    // The notice takes the place of the first parameter row, at y 460, so it is drawn only when
    // there are no rows.
    if (rowCount == 0)
    {
        g.setColour(juce::Colours::red);
        g.setFont(XLookAndFeel::C_fontSizeLarge);
        g.drawText(XLabelText::XgetText(C_noParameterLabel), m, 460, W - 2 * m, 20, juce::Justification::centred);
    }
}
