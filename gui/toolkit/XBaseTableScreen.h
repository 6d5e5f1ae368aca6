#pragma once
// Editable tables: a table screen is the model of the table box its subclass shows and decides
// whether an edit is accepted; cell editors (text, combo box, button) sit in its cells and hand
// every edit to it. A refused edit puts the cell back to its last accepted value. The table box
// makes and deletes the cells through the screen; a cell never outlives its screen. Message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/toolkit/XTextEditor.h"

/** What a button cell asks its screen to do. */
enum DormekTableAction
{
    XTABLE_ACTION_REMOVE_ROW = 0, // remove the entry of the row (after asking)
};

class XBaseTableScreen : public juce::Component, public juce::TableListBoxModel
{
public:
    XBaseTableScreen();
    ~XBaseTableScreen() override;

    /** A text cell's edit; value may be changed by the screen. True accepts. Refuses by default. */
    virtual bool XupdateStringValue(int row, int column, juce::String& value);
    /** A combo cell's choice. True accepts. Refuses by default. */
    virtual bool XupdateComboBoxValue(int row, int column, int id);
    /** A button cell's action. Refuses by default. */
    virtual bool XperformAction(int row, int column, DormekTableAction action);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XBaseTableScreen)
};

/** One editing cell: knows its screen (not owned, may be null), row and column, owns its widget
    and draws the grid lines at its bottom and right edge. */
class XBaseTableComponent : public juce::Component
{
public:
    XBaseTableComponent(int row, int column, XBaseTableScreen* screen);
    ~XBaseTableComponent() override;

    /** The widget inside the cell. */
    virtual juce::Component* XgetUIComponent() = 0;

    void paint(juce::Graphics& g) override;
    /** The widget fills the cell less 2 pixels on every side. */
    void resized() override;

    XBaseTableScreen* const screen;
    const int row;
    const int column;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XBaseTableComponent)
};

/** A combo box cell. The item ID C_notAvailableID can be shown but never chosen. */
class XComboBoxTableComponent : public XBaseTableComponent, private juce::ComboBox::Listener
{
public:
    static constexpr int C_notAvailableID = 9999;

    XComboBoxTableComponent(int row, int column, XBaseTableScreen* screen);
    ~XComboBoxTableComponent() override;

    /** Refills the combo box with the count items of the two arrays, leaving out entries whose ID
        is 0 or whose text is empty. */
    void XsetOptions(const juce::String* texts, const int* ids, int count);
    /** Stores id as the last accepted ID and selects it without notification. */
    void XsetSelectedId(int id);
    int XgetAcceptedId() const { return acceptedId; }

    juce::Component* XgetUIComponent() override { return &comboBox; }

private:
    void comboBoxChanged(juce::ComboBox* box) override;

    juce::ComboBox comboBox;
    int acceptedId = 0;
    /** How often XsetSelectedId was called. */
    int selectionCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XComboBoxTableComponent)
};

/** A button cell that sends its action to the screen. */
class XButtonTableComponent : public XBaseTableComponent, private juce::Button::Listener
{
public:
    XButtonTableComponent(int row, int column, XBaseTableScreen* screen, const juce::String& text,
                          DormekTableAction action);
    ~XButtonTableComponent() override;

    juce::Component* XgetUIComponent() override { return &button; }

private:
    void buttonClicked(juce::Button* clicked) override;

    juce::TextButton button;
    const DormekTableAction action;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XButtonTableComponent)
};

/** A text cell: Return and leaving the cell hand the text to the screen; Escape and a refused edit
    bring back the last accepted text. */
class XTextEditorTableComponent : public XBaseTableComponent, private juce::TextEditor::Listener
{
public:
    XTextEditorTableComponent(int row, int column, XBaseTableScreen* screen);
    ~XTextEditorTableComponent() override;

    /** Stores text as the last accepted text and shows it. */
    void XsetText(const juce::String& text);
    const juce::String& XgetAcceptedText() const { return acceptedText; }

    juce::Component* XgetUIComponent() override { return &editor; }

private:
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void xcommit();

    XTextEditor editor;
    juce::String acceptedText;
    /** How often XsetText was called. */
    int textCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XTextEditorTableComponent)
};
