#pragma once
// The touch screen on which the user reads a one-line message, types a password into a masked
// field and answers OK or CANCEL. It checks nothing: it reports confirm (13, also Return) or cancel
// (3, also Escape) to its dialog, which reads the typed text from the editor. Owned by its dialog;
// message thread only.

#include "app/PokanaBaseScreen.h"
#include "gui/toolkit/XTextEditor.h"

class PokanaConfigConfirmScreen : public PokanaBaseScreen, public juce::TextEditor::Listener
{
public:
    PokanaConfigConfirmScreen();
    ~PokanaConfigConfirmScreen() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /** Password mode on, the message shown, the editor emptied and shown, the layout redone. */
    void XpresentMessage(const juce::String& message);
    /** The typed text. */
    juce::String XgetEntry() const { return passwordEditor.getText(); }
    /** Empties the editor (after the owner has read an answer). */
    void XclearEntry() { passwordEditor.clear(); }

    juce::TextButton okButton;
    juce::TextButton cancelButton;
    XTextEditor passwordEditor;
    juce::Label message;
    bool passwordMode = false;
};
