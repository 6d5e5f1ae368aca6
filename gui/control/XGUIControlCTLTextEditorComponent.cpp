/*
 * Keeps a code document, the editor shown over it and the widget model's text value in step. Edits
 * and replacements alike end in xdocumentChanged, which either marks the text as pending while
 * online or sends it at once. Text from the model or from a script file enters through
 * xreplaceDocument, which folds the separate delete and insert notices into one change. CRs are
 * translated on the way in by xshowModelText and on the way out by xsendText. The file chooser
 * runs asynchronously and reaches the view only through a weak pointer, so the view may be
 * destroyed while the chooser is open.
 */
#include "gui/control/XGUIControlCTLTextEditorComponent.h"
#include "gui/dialog/XSaveFailedNotice.h"

#include "core/XLabelText.h"
#include "core/XSystemSetting.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include "model/control/XControlTextBoxComponent.h"

namespace
{
constexpr int C_labelLoadTitle = 885;
constexpr int C_labelSaveTitle = 787;
constexpr int C_submitTooltip = 207;
const char* const C_scriptPattern = "*.lua";
} // namespace

const juce::Colour XGUIControlCTLTextEditorComponent::C_idleSubmitColour(0xFFD3D3D3);
const juce::Colour XGUIControlCTLTextEditorComponent::C_pendingSubmitColour(0xFFFFC0CB);

XGUIControlCTLTextEditorComponent::XGUIControlCTLTextEditorComponent(XComponent* boundModel)
    : XGUIControlComponent(boundModel), self(std::make_shared<XGUIControlCTLTextEditorComponent*>(this))
{
    minimumWidth = 200;
    minimumHeight = 200;
    // The view listens to the document, not to the editor, so this registration survives the
    // editor being rebuilt in XinstantiateGUIChildObject.
    document.addListener(this);
}

XGUIControlCTLTextEditorComponent::~XGUIControlCTLTextEditorComponent()
{
    *self = nullptr;
    // The shared pointer is cleared before this, so a chooser callback that still runs finds a
    // null view and returns.
    chooser.reset();
    document.removeListener(this);
    // The editor refers to the document, yet members are destroyed in reverse order and the
    // document is declared after the editor. Without this reset the editor would outlive the
    // document it uses.
    editor.reset();
}

XControlCTLTextEditorComponent* XGUIControlCTLTextEditorComponent::xeditorModel() const
{
    return dynamic_cast<XControlCTLTextEditorComponent*>(model);
}

void XGUIControlCTLTextEditorComponent::xsetSubmitIdle()
{
    changesPending = false;
    submitButton.setEnabled(false);
    submitButton.setColour(juce::TextButton::buttonColourId, C_idleSubmitColour);
}

void XGUIControlCTLTextEditorComponent::XinstantiateGUIChildObject()
{
    editor.reset();
    // No tokeniser is passed, so the text is shown without syntax colouring.
    editor = std::make_unique<juce::CodeEditorComponent>(document, nullptr);
    editor->setEnabled(!readOnly);
    addAndMakeVisible(editor.get());

    submitButton.addListener(this);
    xsetSubmitIdle();
    submitButton.setTooltip(XTooltips::XgetTooltip(C_submitTooltip));
    addAndMakeVisible(submitButton);
    loadButton.addListener(this);
    addAndMakeVisible(loadButton);
    saveButton.addListener(this);
    addAndMakeVisible(saveButton);
    XGUIControlComponent::XinstantiateGUIChildObject();
}

void XGUIControlCTLTextEditorComponent::xshowModelText()
{
    auto* widget = XgetControlModel();
    if (widget == nullptr)
        return;
    // The replacement counts as a change; the pending state is cleared after it.
    xreplaceDocument(widget->currentValue.toString().replace(XUtility::C_escapedCr, XUtility::C_cr));
    xsetSubmitIdle();
}

void XGUIControlCTLTextEditorComponent::XobtainDataFromModel()
{
    XGUIControlComponent::XobtainDataFromModel();
    auto* scriptModel = xeditorModel();
    if (scriptModel == nullptr)
        return;
    // The base call above has just refreshed readOnly, which may differ from the value the editor
    // was built with.
    if (editor != nullptr)
        editor->setEnabled(!readOnly);
    xshowModelText();
    loadFromFile = scriptModel->loadFromFile;
    loadButton.setVisible(loadFromFile && !readOnly);
    submitButton.setVisible(!readOnly);
    repaint();
}

void XGUIControlCTLTextEditorComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    xshowModelText();
}

void XGUIControlCTLTextEditorComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
}

void XGUIControlCTLTextEditorComponent::resized()
{
    XGUIControlComponent::resized();
    if (xeditorModel() == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    if (editor != nullptr)
    {
        // When editable, the editor starts at y 37, below the buttons that end at y 32. With h =
        // 200 it is 161 high and ends at y 198.
        if (readOnly)
            editor->setBounds(2, 2, w - 4, h - 5);
        else
            editor->setBounds(2, 37, w - 4, h - 39);
    }
    if (loadFromFile)
    {
        submitButton.setBounds(5, 2, 130, 30);
        loadButton.setBounds(140, 2, 130, 30);
        saveButton.setBounds(275, 2, 130, 30);
    }
}

void XGUIControlCTLTextEditorComponent::xsendText()
{
    if (auto* widget = XgetControlModel())
    {
        juce::String text = document.getAllContent().replace(XUtility::C_cr, XUtility::C_escapedCr);
        widget->XupdateNetworkDSPValue(text);
    }
    xsetSubmitIdle();
}

void XGUIControlCTLTextEditorComponent::xreplaceDocument(const juce::String& text)
{
    // The document replaces its content by removing the old text and then inserting the new, two
    // changes of which only the second is the script: sent after the first, an empty script would
    // be stored and the module marked modified. So the whole replacement counts as one change.
    {
        const juce::ScopedValueSetter<bool> replacing(replacingDocument, true);
        document.replaceAllContent(text);
    }
    // The inner block has already put the flag back to false. If it were still set, this call
    // would return at once and the replacement would be neither sent nor marked as pending.
    xdocumentChanged();
}

void XGUIControlCTLTextEditorComponent::xdocumentChanged()
{
    auto* widget = xeditorModel();
    if (widget == nullptr || replacingDocument)
        return;
    // Online, only the first change after an idle state touches the button; later ones find
    // changesPending set. In any other data mode, each change sends the whole document.
    if (widget->dataMode == DORMEK_DATA_ONLINE)
    {
        if (!changesPending)
        {
            changesPending = true;
            submitButton.setEnabled(true);
            submitButton.setColour(juce::TextButton::buttonColourId, C_pendingSubmitColour);
        }
        return;
    }
    xsendText();
}

void XGUIControlCTLTextEditorComponent::codeDocumentTextInserted(const juce::String&, int)
{
    xdocumentChanged();
}

void XGUIControlCTLTextEditorComponent::codeDocumentTextDeleted(int, int)
{
    xdocumentChanged();
}

void XGUIControlCTLTextEditorComponent::buttonClicked(juce::Button* button)
{
    if (button == &submitButton)
        xsendText();
    else if (button == &loadButton)
        xchooseFile(false);
    else if (button == &saveButton)
        xchooseFile(true);
}

void XGUIControlCTLTextEditorComponent::xchooseFile(bool save)
{
    // One chooser at a time: assigning a new one would destroy the chooser whose dialog is still
    // open.
    if (chooser != nullptr)
        return;
    if (!XSystemSetting::C_classInitialized)
        XSystemSetting::XsingletonInitialization();
    chooser = std::make_unique<juce::FileChooser>(XLabelText::XgetText(save ? C_labelSaveTitle : C_labelLoadTitle),
                                                  XSystemSetting::C_Singleton.lastBrowsedFolder, C_scriptPattern);
    const int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    std::weak_ptr<XGUIControlCTLTextEditorComponent*> alive = self;
    chooser->launchAsync(flags, [alive, save](const juce::FileChooser& finished) {
        // The lock fails once the view is gone, and the inner pointer is null while its destructor
        // runs, so both are tested.
        const auto view = alive.lock();
        if (view == nullptr || *view == nullptr)
            return;
        const juce::File chosen = finished.getResult();
        // The chooser is released after this callback returns.
        juce::MessageManager::callAsync([alive] {
            // The view is looked up again because it may have been destroyed between the chooser's
            // callback and this queued message.
            if (const auto later = alive.lock(); later != nullptr && *later != nullptr)
                (*later)->chooser.reset();
        });
        // The release is queued before this test, so cancelling also frees xchooseFile for the
        // next press.
        if (chosen == juce::File())
            return; // cancelled
        XSystemSetting::C_Singleton.lastBrowsedFolder = chosen.getParentDirectory();
        if (save)
        {
            if (!(*view)->xsaveScriptFile(chosen))
                XSaveFailedNotice::XshowSaveFailed(chosen);
        }
        else
            (*view)->xloadScriptFile(chosen);
    });
}

bool XGUIControlCTLTextEditorComponent::xloadScriptFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() <= 0)
        return false;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.isEmpty())
        return false;
    // Takes the same route as typing: online the loaded script waits for Submit, otherwise it is
    // sent straight away.
    xreplaceDocument(bytes.toString());
    return true;
}

bool XGUIControlCTLTextEditorComponent::xsaveScriptFile(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;
    // Replaced in one step once the new text is on the disk: a failed save or a crash keeps the
    // script as it was.
    const juce::String text = document.getAllContent();
    return XXMLUtility::XsafeSave(file, [&text](juce::FileOutputStream* stream) {
        // The length has to be in bytes, not characters: "é" is one character but two bytes in
        // UTF-8, so a character count would cut the end off such a script.
        return stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
}
