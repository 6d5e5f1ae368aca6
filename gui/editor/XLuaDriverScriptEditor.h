#pragma once
// The code editor of a Lua device driver's script. In edit mode every change of the text is
// stored whole as the driver's script at once; in control mode a console pane with "Clear" appears
// and changes are held back until "Apply Script" hands the whole text to the editor's listeners
// (the host decides what runs it; the editor runs nothing). Owned by its host; message thread only.

#include <juce_gui_extra/juce_gui_extra.h>
#include "gui/view/XBaseEditor.h"

class XLuaDriverContainer;

/** What the host does with the control-mode requests of a script editor. Message thread. */
class XLuaDriverScriptEditorListener
{
public:
    virtual ~XLuaDriverScriptEditorListener() = default;
    /** The user applied the edited script: script is the whole text. */
    virtual void XscriptApplyRequest(juce::String& script) = 0;
    /** The user asked for the console log to be cleared. */
    virtual void XconsoleClearRequest() = 0;
};

class XLuaDriverScriptEditor : public XBaseEditor, public juce::CodeDocument::Listener
{
public:
    static constexpr int C_formWidth = 600;
    static constexpr int C_formHeight = 800;

    /** The editor over container, showing its stored script (a non-driver container: empty, and
        changes go nowhere). */
    explicit XLuaDriverScriptEditor(XBaseContainer* container);
    ~XLuaDriverScriptEditor() override;

    /** The display's mode change, then the panes of the mode. */
    void XsetGUIContainerMode(DormekGUIOperatingMode mode) override;
    void paint(juce::Graphics& g) override;
    /** "Apply Script" (while a change waits) and "Clear" (in control mode). */
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void codeDocumentTextInserted(const juce::String& text, int at) override;
    void codeDocumentTextDeleted(int start, int end) override;

    /** Shows, hides and enables the panes and buttons for the mode, then lays them out. */
    void xupdateEditableState();

    /** Registers a listener (once; null ignored); not owned: it removes itself before it goes. */
    void XaddScriptEditorListener(XLuaDriverScriptEditorListener* listener);
    void XremoveScriptEditorListener(XLuaDriverScriptEditorListener* listener);

    bool XisEditable() const { return editable; }
    bool XisApplyPending() const { return applyPending; }
    juce::CodeDocument& XgetScriptDocument() { return scriptDocument; }
    /** What the console pane shows; the host writes into it. */
    juce::CodeDocument& XgetConsoleDocument() { return consoleDocument; }
    juce::CodeEditorComponent& XgetScriptEditor() { return *scriptEditor; }
    juce::CodeEditorComponent& XgetConsoleEditor() { return *consoleEditor; }
    juce::TextButton& XgetApplyButton() { return applyButton; }
    juce::TextButton& XgetClearButton() { return clearButton; }
    const juce::Label& XgetConsoleLabel() const { return consoleLabel; }

private:
    /** A change of the script document, inserted or deleted alike. */
    void xscriptChanged();
    XLuaDriverContainer* xdriver() const;

    bool editable = true;
    const int formWidth = C_formWidth, formHeight = C_formHeight;
    juce::Label titleLabel, scriptLabel, consoleLabel;
    juce::LuaTokeniser tokeniser;
    // The documents are declared before the code editors that show them, so the editors go first.
    juce::CodeDocument scriptDocument;
    juce::CodeDocument consoleDocument;
    std::unique_ptr<juce::CodeEditorComponent> scriptEditor;
    juce::TextButton applyButton, clearButton;
    bool applyPending = false;
    bool loading = false;
    std::unique_ptr<juce::CodeEditorComponent> consoleEditor;
    /** In registration order; not owned. */
    juce::Array<XLuaDriverScriptEditorListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(XLuaDriverScriptEditor)
};
