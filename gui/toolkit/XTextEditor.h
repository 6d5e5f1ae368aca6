#pragma once
// A text editor that selects its whole text when it gains the keyboard focus, 50 ms after the
// focus arrives, so that the click or tab that brought the focus is handled first. Used by the
// table cells, the property text boxes and the dialogs' entry fields. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class XTextEditor : public juce::TextEditor, private juce::Timer
{
public:
    /** The delay from gaining the focus to selecting the whole text. */
    static constexpr int C_selectAllDelayMs = 50;

    /** An editor with an empty name that selects all on focus. */
    XTextEditor();
    ~XTextEditor() override;

    /** Starts the select-all timer (when selectAllOnFocus is set), then lets the editor take the
        focus as usual. */
    void focusGained(juce::Component::FocusChangeType cause) override;
    /** Clears the selection, then lets the editor lose the focus as usual. A pending select-all
        still runs. */
    void focusLost(juce::Component::FocusChangeType cause) override;

    /** Whether gaining the focus ends with the whole text selected; true after construction. */
    bool selectAllOnFocus = true;

private:
    /** Fires once: selects the whole current text. */
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(XTextEditor)
};
