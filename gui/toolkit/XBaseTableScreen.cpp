#include "gui/toolkit/XBaseTableScreen.h"

XBaseTableScreen::XBaseTableScreen() = default;
XBaseTableScreen::~XBaseTableScreen() = default;

bool XBaseTableScreen::XupdateStringValue(int, int, juce::String&)
{
    return false;
}

bool XBaseTableScreen::XupdateComboBoxValue(int, int, int)
{
    return false;
}

bool XBaseTableScreen::XperformAction(int, int, DormekTableAction)
{
    return false;
}

int XBaseTableScreen::getNumRows()
{
    return 0;
}

void XBaseTableScreen::paintRowBackground(juce::Graphics&, int, int, int, bool)
{
}

void XBaseTableScreen::paintCell(juce::Graphics&, int, int, int, int, bool)
{
}

XBaseTableComponent::XBaseTableComponent(int rowNumber, int columnId, XBaseTableScreen* owner)
    : screen(owner), row(rowNumber), column(columnId)
{
}

XBaseTableComponent::~XBaseTableComponent() = default;

void XBaseTableComponent::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(juce::Colour(0xff808080));
    g.drawLine(0.0f, h, w, h);
    g.drawLine(w, 0.0f, w, h);
}

void XBaseTableComponent::resized()
{
    if (auto* widget = XgetUIComponent())
        widget->setBounds(getLocalBounds().reduced(2));
}

XComboBoxTableComponent::XComboBoxTableComponent(int rowNumber, int columnId, XBaseTableScreen* owner)
    : XBaseTableComponent(rowNumber, columnId, owner)
{
    comboBox.addListener(this);
    addAndMakeVisible(comboBox);
}

XComboBoxTableComponent::~XComboBoxTableComponent()
{
    comboBox.removeListener(this);
}

void XComboBoxTableComponent::XsetOptions(const juce::String* texts, const int* ids, int count)
{
    comboBox.clear();
    for (int i = 0; i < count; ++i)
        if (ids[i] != 0 && texts[i].isNotEmpty())
            comboBox.addItem(texts[i], ids[i]);
}

void XComboBoxTableComponent::XsetSelectedId(int id)
{
    ++selectionCount;
    acceptedId = id;
    comboBox.setSelectedId(id, juce::dontSendNotification);
}

void XComboBoxTableComponent::comboBoxChanged(juce::ComboBox*)
{
    const int id = comboBox.getSelectedId();
    if (id == C_notAvailableID)
    {
        comboBox.setSelectedId(acceptedId, juce::sendNotificationAsync);
        return;
    }
    if (screen == nullptr || id == acceptedId)
    {
        acceptedId = id;
        return;
    }
    // A screen that refreshed this cell while accepting (a table re-sorted) has set what it shows.
    const int settings = selectionCount;
    if (screen->XupdateComboBoxValue(row, column, id))
    {
        if (selectionCount == settings)
            acceptedId = id;
    }
    else
        comboBox.setSelectedId(acceptedId, juce::sendNotificationAsync);
}

XButtonTableComponent::XButtonTableComponent(int rowNumber, int columnId, XBaseTableScreen* owner,
                                             const juce::String& text, DormekTableAction buttonAction)
    : XBaseTableComponent(rowNumber, columnId, owner), button(text), action(buttonAction)
{
    button.addListener(this);
    addAndMakeVisible(button);
}

XButtonTableComponent::~XButtonTableComponent()
{
    button.removeListener(this);
}

void XButtonTableComponent::buttonClicked(juce::Button* clicked)
{
    if (clicked == &button && screen != nullptr)
        screen->XperformAction(row, column, action);
}

XTextEditorTableComponent::XTextEditorTableComponent(int rowNumber, int columnId, XBaseTableScreen* owner)
    : XBaseTableComponent(rowNumber, columnId, owner)
{
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    editor.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor.addListener(this);
    addAndMakeVisible(editor);
}

XTextEditorTableComponent::~XTextEditorTableComponent()
{
    editor.removeListener(this);
}

void XTextEditorTableComponent::XsetText(const juce::String& text)
{
    ++textCount;
    acceptedText = text;
    editor.setText(text, true);
}

void XTextEditorTableComponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    xcommit();
}

void XTextEditorTableComponent::textEditorFocusLost(juce::TextEditor&)
{
    xcommit();
}

void XTextEditorTableComponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    editor.setText(acceptedText, true);
}

void XTextEditorTableComponent::xcommit()
{
    juce::String text = editor.getText();
    const int settings = textCount;
    if (screen == nullptr || screen->XupdateStringValue(row, column, text))
    {
        // A screen that refreshed this cell while accepting (a table re-sorted) has set its text.
        if (textCount == settings)
            acceptedText = text;
    }
    else
        editor.setText(acceptedText, true);
}
