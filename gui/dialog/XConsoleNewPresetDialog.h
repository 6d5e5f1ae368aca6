#pragma once
// The new preset dialog: the user picks a free preset number of the project, types a unique name
// and chooses whether the device mutes its audio while it performs the preset; Ok adds the preset
// to the project's preset list and ends with its number (0-based), Cancel with -1. One instance,
// built on first use and kept until the application quits; each showing starts with XsetupDialog.
// Shown by module and widget views and device cards through XModalDialog. Message thread only.

#include "gui/toolkit/XBaseDialog.h"
#include "gui/toolkit/XTextEditor.h"

class XProjectPresetContainer;

class XConsoleNewPresetDialog : public XBaseDialog,
                                public juce::Component,
                                public juce::Button::Listener,
                                public juce::TextEditor::Listener
{
public:
    /** The result of Cancel, of a showing without preset list and of a preset the list refused. */
    static constexpr int C_noPresetResult = -1;

    /** The instance, built on first use. */
    static XConsoleNewPresetDialog* XgetInstance();
    /** Destroys the instance (at the end of the run, before the look and feels). */
    static void XdeleteInstance();
    /** Clears C_Singleton when it is this dialog. */
    ~XConsoleNewPresetDialog() override;

    /** Prepares one showing: the free numbers 1 to limit of the preset list (a number whose
        preset has an empty name counts as free) with the first selected, the name "Preset " and
        that number, and the heading. The mute option keeps its state from the previous showing. */
    void XsetupDialog(XProjectPresetContainer* container, unsigned int limit, juce::String heading);

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** Ok creates the preset (refusals keep the dialog open); Cancel ends with -1. */
    void buttonClicked(juce::Button* button) override;
    /** Return in the name field acts as Ok. */
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** Null until the first setup; not owned (the project outlives the showing). */
    XProjectPresetContainer* presetContainer = nullptr;
    unsigned int presetLimit = 0;

    juce::Label heading;
    juce::Label numberPrompt;
    juce::ComboBox presetNumber;
    juce::Label namePrompt;
    XTextEditor nameField;
    juce::ToggleButton muteOption;
    XOkCancelButtons buttons;

    static XConsoleNewPresetDialog* C_Singleton;

private:
    XConsoleNewPresetDialog();
    /** Ok: refuses a used or missing number, an empty or duplicate name with a warning; otherwise
        adds the preset and ends the showing. */
    void xacceptPreset();

    JUCE_DECLARE_NON_COPYABLE(XConsoleNewPresetDialog)
};
