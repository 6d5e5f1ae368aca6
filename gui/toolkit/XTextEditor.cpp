/*
 * Gaining the focus starts a timer whose first tick selects everything; the destructor stops it
 * before the editor goes.
 */
#include "gui/toolkit/XTextEditor.h"

XTextEditor::XTextEditor() : juce::TextEditor(juce::String())
{
}

XTextEditor::~XTextEditor()
{
    stopTimer();
}

void XTextEditor::focusGained(juce::Component::FocusChangeType cause)
{
    if (selectAllOnFocus)
        startTimer(C_selectAllDelayMs);
    juce::TextEditor::focusGained(cause);
}

void XTextEditor::focusLost(juce::Component::FocusChangeType cause)
{
    setHighlightedRegion(juce::Range<int>());
    juce::TextEditor::focusLost(cause);
}

void XTextEditor::timerCallback()
{
    // Stopped first, since a JUCE timer repeats until told otherwise.
    stopTimer();
    setHighlightedRegion(juce::Range<int>(0, getTotalNumChars()));
}
