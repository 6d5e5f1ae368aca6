#pragma once
// The form of one Lua device driver: its identity texts (name and description kept unique among
// the installed drivers, with a suggestion when taken), its input and output counts and the list
// of device parameters its script works with. A text goes into the driver definition when its
// field is committed (Return or leaving it); Escape shows the stored values again. Every accepted
// change marks the driver project modified; there is no undo. In control mode every input is
// disabled. Owned by its host; message thread only.

#include "gui/view/XBaseEditor.h"

class XLuaDriverContainer;

class XLuaDriverEditor : public XBaseEditor, public juce::ComboBox::Listener, public juce::TextEditor::Listener
{
public:
    static constexpr int C_formWidth = 600;
    static constexpr int C_formHeight = 800;
    /** Count boxes offer 0 to 31. */
    static constexpr int C_countItems = 32;

    /** The form over container (a Lua driver project; anything else gives an inert form). */
    explicit XLuaDriverEditor(XBaseContainer* container);
    ~XLuaDriverEditor() override;

    /** The display's mode change, then every input enabled in edit mode and disabled otherwise. */
    void XsetGUIContainerMode(DormekGUIOperatingMode mode) override;
    void paint(juce::Graphics& g) override;
    /** The add button and the delete buttons of the rows. */
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void comboBoxChanged(juce::ComboBox* box) override;
    /** Typing changes nothing until the field is committed. */
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& field) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& field) override;
    void textEditorFocusLost(juce::TextEditor& field) override;

    /** Fills every field from the definition and rebuilds the parameter rows. */
    void XupdateUIWithContainer();
    /** Takes the committed text of one field into the definition. */
    void xacceptTextEditorChange(juce::TextEditor& field);
    /** Enables or disables every input by the editable flag. */
    void xupdateEditableState();

    // Reading, for the host and the tests.
    bool XisEditable() const { return editable; }
    int XgetRowCount() const { return rowCount; }
    int XgetFormHeight() const { return formHeight; }
    juce::TextEditor& XgetNameField() { return nameField; }
    juce::TextEditor& XgetDescriptionField() { return descriptionField; }
    juce::TextEditor& XgetManufacturerField() { return manufacturerField; }
    juce::TextEditor& XgetVersionField() { return versionField; }
    juce::TextEditor& XgetDeviceTypeField() { return deviceTypeField; }
    juce::TextEditor& XgetAuthorField() { return authorField; }
    juce::ComboBox& XgetInputsBox() { return inputsBox; }
    juce::ComboBox& XgetOutputsBox() { return outputsBox; }
    juce::ComboBox& XgetDanteInputsBox() { return danteInputsBox; }
    juce::ComboBox& XgetDanteOutputsBox() { return danteOutputsBox; }
    juce::TextButton& XgetAddButton() { return addButton; }
    const juce::Label& XgetDriverIDLabel() const { return driverIDLabel; }
    juce::TextEditor* XgetRowNameField(int row) { return rowNameFields[row]; }
    juce::TextEditor* XgetRowDefaultField(int row) { return rowDefaultFields[row]; }
    juce::ComboBox* XgetRowTypeBox(int row) { return rowTypeBoxes[row]; }
    juce::TextButton* XgetRowDeleteButton(int row) { return rowDeleteButtons[row]; }

private:
    /** The driver project, or null for any other container. */
    XLuaDriverContainer* xdriver() const;
    /** Sets up a fixed label: text, font, justification, colour, no clicks, shown. */
    void xsetUpLabel(juce::Label& label, int entry, float fontHeight, juce::Justification justification);
    /** The container's modified flag and its change message (no climb to the parent). */
    void xmarkModified();
    /** Name or description: the suggestion question when the text is taken; false on "No". */
    static bool xofferSuggestion(const juce::String& question, juce::String& text);
    /** After an add or a delete: rows rebuilt and the form sized after them. */
    void xafterParameterChange();

    bool editable = true;
    int formWidth = C_formWidth, formHeight = C_formHeight;
    const int minimumFormWidth = C_formWidth, minimumFormHeight = C_formHeight;
    /** The title, the sixteen captions and the driver-ID value label. */
    juce::Label titleLabel;
    juce::Label captionLabels[16];
    juce::Label driverIDLabel;
    juce::TextEditor nameField, descriptionField, manufacturerField, versionField, deviceTypeField, authorField;
    juce::Label createDateLabel, modifiedDateLabel;
    juce::ComboBox inputsBox, outputsBox, danteInputsBox, danteOutputsBox;
    juce::Label parameterTitleLabel;
    juce::TextButton addButton;
    int rowCount = 0;
    juce::OwnedArray<juce::Label> rowNumberLabels;
    juce::OwnedArray<juce::TextEditor> rowNameFields;
    juce::OwnedArray<juce::TextEditor> rowDefaultFields;
    juce::OwnedArray<juce::ComboBox> rowTypeBoxes;
    juce::OwnedArray<juce::TextButton> rowDeleteButtons;
    bool acceptInProgress = false;

    JUCE_DECLARE_NON_COPYABLE(XLuaDriverEditor)
};
