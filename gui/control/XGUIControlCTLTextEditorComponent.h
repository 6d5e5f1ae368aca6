#pragma once
// The multi-line script editor of a control-logic block on a control-panel page: a code editor
// over the block's text value with a row of buttons to submit the text, load a script file into
// the editor and save the editor's text to a file. Online, edits are collected and sent when the
// user presses Submit; while a design is edited offline every change is written to the model at
// once. The model holds each CR of the text as backslash and "r". Owned by its display; message
// thread only (the file choosers report back on it too).

#include <juce_gui_extra/juce_gui_extra.h>

#include "gui/control/XGUIControlComponent.h"

class XControlCTLTextEditorComponent;

class XGUIControlCTLTextEditorComponent : public XGUIControlComponent,
                                          public juce::Button::Listener,
                                          public juce::CodeDocument::Listener
{
public:
    static const juce::Colour C_idleSubmitColour;    // light grey
    static const juce::Colour C_pendingSubmitColour; // pink

    explicit XGUIControlCTLTextEditorComponent(XComponent* model);
    ~XGUIControlCTLTextEditorComponent() override;

    /** A new code editor over the document; the Submit, load and save buttons. */
    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The document shows the model's value again; nothing is pending. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;

    void buttonClicked(juce::Button* button) override;
    void codeDocumentTextInserted(const juce::String& text, int at) override;
    void codeDocumentTextDeleted(int start, int end) override;

    /** The whole document (CR as backslash-"r") to the model; nothing pending afterwards. */
    void xsendText();
    /** A chosen script file: its whole text replaces the document when it is a readable, non-empty
        file; false otherwise (the document is left alone). */
    bool xloadScriptFile(const juce::File& file);
    /** A chosen target: the document's text written as UTF-8 over any file there; false when the
        old file could not be deleted or the new one not written. */
    bool xsaveScriptFile(const juce::File& file);

    juce::CodeDocument& XgetDocument() { return document; }
    juce::CodeEditorComponent* XgetEditor() const { return editor.get(); }
    juce::TextButton& XgetSubmitButton() { return submitButton; }
    juce::TextButton& XgetLoadButton() { return loadButton; }
    juce::TextButton& XgetSaveButton() { return saveButton; }
    bool XhasPendingChanges() const { return changesPending; }

private:
    XControlCTLTextEditorComponent* xeditorModel() const;
    /** The model's value, each backslash-"r" as CR, replaces the document; nothing pending. */
    void xshowModelText();
    void xsetSubmitIdle();
    void xdocumentChanged();
    /** Replaces the document's content as one change. */
    void xreplaceDocument(const juce::String& text);
    /** Opens the chooser (open or save) and hands the chosen file to the action. */
    void xchooseFile(bool save);

    std::unique_ptr<juce::CodeEditorComponent> editor;
    juce::CodeDocument document;
    juce::TextButton submitButton { "Submit" };
    juce::TextButton loadButton { "Load script from file..." };
    juce::TextButton saveButton { "Save script to file..." };
    bool loadFromFile = true;
    bool changesPending = false;
    /** Set while the document's content is being replaced. */
    bool replacingDocument = false;
    std::unique_ptr<juce::FileChooser> chooser;
    /** Cleared when the view goes, so a chooser finishing later finds no view. */
    std::shared_ptr<XGUIControlCTLTextEditorComponent*> self;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlCTLTextEditorComponent)
};
