#pragma once
// The one-line value field of a control-logic block on a control-panel page: text, integer, real
// number, percentage, byte string or IP address, edited in place after a double click. Byte strings
// and texts are shown and typed as hex pairs or as characters; a small button beside the field
// names the mode and switches it. Typed input is checked by value type (length limit, percentage
// range, IP form; refusals show one warning and send nothing) and goes to the widget model; the
// field then shows the model's value again. Owned by its display; message thread only.

#include "gui/control/XGUIControlComponent.h"
#include "gui/toolkit/XClickableLabel.h"

class XControlCTLTextBoxComponent;

class XGUIControlCTLTextBoxComponent : public XGUIControlComponent,
                                       public juce::Label::Listener,
                                       public juce::Button::Listener,
                                       public XClickableLabelListener
{
public:
    /** Value types of TEXT_VT. */
    enum ValueType
    {
        C_text = 0,
        C_integer = 1,
        C_real = 2,
        C_percentage = 3,
        C_bytes = 4,
        C_ipAddress = 5
    };
    /** HEX_CONV: no button with hex bytes; button starting in hex; button starting in ASCII; no
        button with bytes as characters. */
    enum HexConversion
    {
        C_hexFixed = 0,
        C_hexStart = 1,
        C_asciiStart = 2,
        C_asciiFixed = 3
    };
    static constexpr int C_buttonWidth = 40;

    explicit XGUIControlCTLTextBoxComponent(XComponent* model);
    ~XGUIControlCTLTextBoxComponent() override;

    /** Hex mode on, then the base's initialisation. */
    void XobjectInitialize() override;
    /** The field (edited on double click), the mode button; hex mode from HEX_CONV. */
    void XinstantiateGUIChildObject() override;
    void XobtainDataFromModel() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The field shows the model's value; nothing is sent. */
    void XcontrolComponentValueChangedHandler(XBaseObject* widget) override;

    void XclickableLabelMouseDown(const juce::MouseEvent& e) override;
    void XclickableLabelMouseUp(const juce::MouseEvent& e) override;
    /** Checks and converts the typed text by value type and sends it. */
    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;
    /** The mode button: hex to ASCII only for data that has a character form. */
    void buttonClicked(juce::Button* button) override;

    bool XisHexMode() const { return hexMode; }
    XClickableLabel& XgetLabel() { return label; }
    juce::TextButton& XgetModeButton() { return modeButton; }
    /** The text the field shows for the model's value (hex mode may change for byte strings). */
    juce::String xvalueText(XControlCTLTextBoxComponent& box);

private:
    XControlCTLTextBoxComponent* xbox() const;
    float xfontHeight() const;
    void xprepareLabel();
    void xshowMode();
    /** False, after the warning, when the text has more characters than MAX_ASCII (above 0). */
    bool xcheckLength(const XControlCTLTextBoxComponent& box, const juce::String& text) const;

    bool hexMode = true;
    XClickableLabel label;
    juce::TextButton modeButton;

    JUCE_DECLARE_NON_COPYABLE(XGUIControlCTLTextBoxComponent)
};
