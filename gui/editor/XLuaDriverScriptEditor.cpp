/*
 * Shows a driver's script in a JUCE code editor and routes each text change by mode. The
 * constructor loads the stored script, and from then on the document's callbacks end in
 * xscriptChanged, which either writes the text into the driver's definition or marks it as waiting
 * for Apply. A click on Apply passes the waiting text to the registered listeners. The flag
 * editable, derived from the mode, selects both the route and the visible panes, so a mode change
 * must be followed by xupdateEditableState.
 */
#include "gui/editor/XLuaDriverScriptEditor.h"
#include "core/XLabelText.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/container/XLuaDriverContainer.h"

namespace
{
constexpr int C_titleLabel = 905, C_scriptLabel = 906, C_consoleLabel = 907, C_applyLabel = 908, C_clearLabel = 35;
/** Where the script part starts in edit mode and in control mode. */
constexpr int C_scriptTopEditing = 30, C_scriptTopControl = 370;
} // namespace

XLuaDriverScriptEditor::XLuaDriverScriptEditor(XBaseContainer* container) : XBaseEditor(container)
{
    const std::pair<juce::Label*, int> labels[] = { { &titleLabel, C_titleLabel },
                                                    { &scriptLabel, C_scriptLabel },
                                                    { &consoleLabel, C_consoleLabel } };
    for (const auto& [label, entry] : labels)
    {
        const bool title = label == &titleLabel;
        label->setJustificationType(title ? juce::Justification::centred : juce::Justification::centredLeft);
        label->setFont(juce::Font(title ? XLookAndFeel::C_fontSizeTitle : XLookAndFeel::C_fontSizeLarge));
        label->setColour(juce::Label::textColourId, XGUIConstant::C_dialogScreenTextColour);
        label->setText(XLabelText::XgetText(entry), juce::dontSendNotification);
        // The labels let mouse clicks through, so a click on one reaches the component beneath it.
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }

    clearButton.setButtonText(XLabelText::XgetText(C_clearLabel));
    clearButton.setColour(juce::TextButton::buttonColourId, juce::Colours::pink);
    clearButton.addListener(this);
    addAndMakeVisible(clearButton);

    // The code editor keeps references to the document and the tokeniser, so both members must
    // outlive it.
    scriptEditor = std::make_unique<juce::CodeEditorComponent>(scriptDocument, &tokeniser);
    scriptEditor->setEnabled(editable);
    scriptDocument.addListener(this);
    addAndMakeVisible(*scriptEditor);

    applyButton.setButtonText(XLabelText::XgetText(C_applyLabel));
    applyButton.setColour(juce::TextButton::buttonColourId, juce::Colours::pink);
    applyButton.addListener(this);
    addAndMakeVisible(applyButton);

    // Without a tokeniser the console is shown as plain, uncoloured text. It is disabled below so
    // that it takes no keyboard focus; its content comes from consoleDocument.
    consoleEditor = std::make_unique<juce::CodeEditorComponent>(consoleDocument, nullptr);
    consoleEditor->setEnabled(false);
    addAndMakeVisible(*consoleEditor);

    tiledBackground = false;
    plainBackground = true;
    backgroundColour = XGUIConstant::C_editorColour;
    applyPending = false;
    loading = false;

    if (auto* driver = xdriver())
    {
        // The listener is already registered, so replacing the content calls xscriptChanged
        // synchronously. The flag makes it return early; otherwise loading would take the same
        // path as typing.
        loading = true;
        scriptDocument.replaceAllContent(driver->driverDefinition.script);
        // Loading is not an edit the user can undo.
        scriptDocument.clearUndoHistory();
        loading = false;
    }
    // Must come after both code editors exist, because it dereferences them and then runs the
    // layout.
    xupdateEditableState();
}

XLuaDriverScriptEditor::~XLuaDriverScriptEditor()
{
    scriptDocument.removeListener(this);
    scriptEditor.reset();
    consoleEditor.reset();
    listeners.clear();
}

XLuaDriverContainer* XLuaDriverScriptEditor::xdriver() const
{
    // Null when the container is null or of another type, so callers have to test the result.
    return dynamic_cast<XLuaDriverContainer*>(modelContainer);
}

void XLuaDriverScriptEditor::XaddScriptEditorListener(XLuaDriverScriptEditorListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XLuaDriverScriptEditor::XremoveScriptEditorListener(XLuaDriverScriptEditorListener* listener)
{
    listeners.removeAllInstancesOf(listener);
}

// ------------------------------------------------------------------------------------------------
// Changes and buttons

void XLuaDriverScriptEditor::codeDocumentTextInserted(const juce::String&, int)
{
    xscriptChanged();
}

void XLuaDriverScriptEditor::codeDocumentTextDeleted(int, int)
{
    xscriptChanged();
}

void XLuaDriverScriptEditor::xscriptChanged()
{
    // Replacing selected text arrives as a deletion followed by an insertion, so this can run
    // twice for one user action. Without a driver it returns here, and Apply is not armed either.
    auto* driver = xdriver();
    if (loading || driver == nullptr)
        return;
    if (editable)
    {
        const juce::String text = scriptDocument.getAllContent();
        // An unchanged text is not stored again and does not mark the parents as modified.
        if (text != driver->driverDefinition.script)
        {
            driver->driverDefinition.script = text;
            driver->XpropagateParentModifiedState(true);
        }
        return;
    }
    // The driver's stored script stays as it was here. Further changes simply leave the flag set
    // until Apply is clicked.
    applyPending = true;
    applyButton.setEnabled(true);
}

void XLuaDriverScriptEditor::buttonClicked(juce::Button* button)
{
    if (button == &applyButton && applyPending)
    {
        // Cleared before the listeners run, so a listener that changes the script document in its
        // callback arms Apply again instead of having its change forgotten.
        applyPending = false;
        applyButton.setEnabled(false);
        if (operatingMode == XGUI_CONTROL_MODE)
        {
            // The listeners share this one local copy by reference: what one changes is seen by
            // those called after it, but not by the document. Counting down, latest registered
            // first, lets a listener remove itself during its call.
            juce::String script = scriptDocument.getAllContent();
            for (int i = listeners.size(); --i >= 0;)
                if (auto* listener = listeners[i])
                    listener->XscriptApplyRequest(script);
        }
    }
    else if (button == &clearButton && operatingMode == XGUI_CONTROL_MODE)
    {
        // The console document is not emptied here; that is left to the listeners.
        for (int i = listeners.size(); --i >= 0;)
            if (auto* listener = listeners[i])
                listener->XconsoleClearRequest();
    }
}

// ------------------------------------------------------------------------------------------------
// Modes, layout and painting

void XLuaDriverScriptEditor::XsetGUIContainerMode(DormekGUIOperatingMode mode)
{
    XBaseEditor::XsetGUIContainerMode(mode);
    editable = mode == XGUI_EDIT_MODE;
    xupdateEditableState();
}

void XLuaDriverScriptEditor::xupdateEditableState()
{
    // Typing is possible in both modes; editable decides where a change goes, not whether it may
    // be made.
    scriptEditor->setEnabled(true);
    scriptEditor->setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
    applyButton.setVisible(!editable);
    // A mode switch does not reset applyPending, so a waiting change brings the button back
    // enabled.
    applyButton.setEnabled(applyPending);
    consoleEditor->setColour(juce::CodeEditorComponent::backgroundColourId, XGUIConstant::C_fieldDisabledColour);
    consoleEditor->setVisible(!editable);
    clearButton.setVisible(!editable);
    clearButton.setEnabled(!editable);
    consoleLabel.setVisible(!editable);
    // Called directly because the panes move with the mode while the editor's own size may stay
    // the same, in which case JUCE would not call it.
    resized();
}

void XLuaDriverScriptEditor::resized()
{
    const int W = getWidth();
    titleLabel.setBounds(10, 10, formWidth - 20, 20);
    int y = C_scriptTopEditing;
    if (!editable)
    {
        consoleLabel.setBounds(10, 30, formWidth - 20, 20);
        clearButton.setBounds(W - 80, 30, 70, 20);
        consoleEditor->setBounds(10, 55, W - 20, 300);
        y = C_scriptTopControl;
    }
    scriptLabel.setBounds(10, y, 120, 20);
    applyButton.setBounds(140, y, 70, 20);
    // With a form height of 800 the script pane runs from 55 for 735 pixels when editing and from
    // 395 for 395 pixels otherwise, ending at 790 both times. The width follows the component, the
    // height the fixed form.
    scriptEditor->setBounds(10, y + 25, W - 20, formHeight - y - 35);
}

void XLuaDriverScriptEditor::paint(juce::Graphics& g)
{
    tiledBackground = false;
    XBaseEditor::paint(g);
}
