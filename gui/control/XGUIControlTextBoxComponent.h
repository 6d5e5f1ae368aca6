#pragma once
// The text box of a control-panel page: the widget's current value as centred text over the whole
// widget, edited in place after a double click (never a single click). The confirmed text goes to
// the widget model, which converts it and sends it to the device; the box then shows the value as
// the model holds it. A value from the device replaces the text without sending anything back.
// A read-only widget shows the value but cannot be edited. Owned by its display; message thread
// only.

#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XClickableLabel.h"

class XGUIControlTextBoxComponent : public XGUIControlComponent,
                                    public juce::Label::Listener,
                                    public XClickableLabelListener
{
public:
    explicit XGUIControlTextBoxComponent(XComponent* model);
    ~XGUIControlTextBoxComponent() override;

    /** Prepares the label (transparent, centred, edited on double click, focus loss keeps the
        text), then the base's handles, data and bounds. */
    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    /** The detail-configuration row only for a generic parameter of a generic widget. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The label shows the model's current value; nothing is sent. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;

    /** Ctrl or Command presses on an editable box select the widget. */
    void XclickableLabelMouseDown(const juce::MouseEvent& e) override;
    void XclickableLabelMouseUp(const juce::MouseEvent& e) override;
    /** The edited text goes to the model; the label then shows the model's value. */
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;

    XClickableLabel& XgetLabel() { return label; }

private:
    /** Colours, justification, font and editing of the label from the view and the model. */
    void xprepareLabel();
    float xfontHeight() const;

    XClickableLabel label;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlTextBoxComponent)
};
