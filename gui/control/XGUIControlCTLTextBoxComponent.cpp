/*
 * Shows a model value as text in a label and sends edits back in the value's own type, with a
 * button that switches between hex and character form. The flag hexMode governs both directions:
 * xvalueText formats by it and labelTextChanged parses by it, so the two must treat a value type
 * and conversion alike. After an edit or a switch the text is read from the model again, not kept
 * from what was typed. Formatting may itself change hexMode, so the button caption is updated
 * after the text.
 */
#include "gui/control/XGUIControlCTLTextBoxComponent.h"

#include <cmath>

#include "core/XLiteral.h"
#include "core/XUtility.h"
#include "model/component/XMessageBox.h"
#include "model/control/XControlTextBoxComponent.h"

namespace
{
// Numbers of texts looked up through XLiteral for the warnings below. The length warning is
// completed with the limit and a fixed word.
constexpr int C_messageNonASCIIData = 392;
constexpr int C_messagePercentageRange = 393;
constexpr int C_messageInvalidIP = 394;
constexpr int C_messageTextTooLong = 492;
const char* const C_hexCaption = "Hex";
const char* const C_asciiCaption = "ASCII";
} // namespace

XGUIControlCTLTextBoxComponent::XGUIControlCTLTextBoxComponent(XComponent* boundModel) : XGUIControlComponent(boundModel)
{
    minimumWidth = 70;
    minimumHeight = 20;
}

XGUIControlCTLTextBoxComponent::~XGUIControlCTLTextBoxComponent()
{
    modeButton.removeListener(this);
    label.removeListener(this);
    label.XremoveClickListener(this);
}

// Null when the bound model is of another class, so callers test the result before use.
XControlCTLTextBoxComponent* XGUIControlCTLTextBoxComponent::xbox() const
{
    return dynamic_cast<XControlCTLTextBoxComponent*>(model);
}

// Held within the range JUCE accepts for a font height; a font size of 0, or no widget, gives 0.1.
float XGUIControlCTLTextBoxComponent::xfontHeight() const
{
    auto* widget = XgetControlModel();
    return juce::jlimit(0.1f, 10000.0f, widget != nullptr ? (float) widget->fontSize : 0.1f);
}

void XGUIControlCTLTextBoxComponent::xprepareLabel()
{
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour(juce::Label::textColourId, textColour);
    label.setJustificationType(juce::Justification::centred);
}

// The caption names the form now shown, not the one a click would bring.
void XGUIControlCTLTextBoxComponent::xshowMode()
{
    modeButton.setButtonText(hexMode ? C_hexCaption : C_asciiCaption);
}

// Hex is the default; XinstantiateGUIChildObject replaces it when the model's conversion asks for
// characters.
void XGUIControlCTLTextBoxComponent::XobjectInitialize()
{
    hexMode = true;
    XGUIControlComponent::XobjectInitialize();
}

void XGUIControlCTLTextBoxComponent::XinstantiateGUIChildObject()
{
    xprepareLabel();
    // Editing opens on a double click, and losing the focus keeps the typed text rather than
    // dropping it.
    label.setEditable(false, true, false);
    label.hideEditor(true);
    label.addListener(this);
    label.XaddClickListener(this);
    addAndMakeVisible(label);
    if (auto* box = xbox())
        hexMode = box->hexConversion != C_asciiStart && box->hexConversion != C_asciiFixed;
    xshowMode();
    modeButton.addListener(this);
    addAndMakeVisible(modeButton);
    XGUIControlComponent::XinstantiateGUIChildObject();
}

// Not a plain getter: for bytes it may change hexMode, so call xshowMode afterwards. A value type
// outside the list gives an empty text.
juce::String XGUIControlCTLTextBoxComponent::xvalueText(XControlCTLTextBoxComponent& box)
{
    const juce::var& value = box.currentValue;
    switch (box.textValueType)
    {
        case C_text:
            // A text appears as hex just for the two switchable conversions. With a fixed hex
            // conversion it stays plain, and labelTextChanged reads it as plain text to match.
            if ((box.hexConversion == C_hexStart || box.hexConversion == C_asciiStart) && hexMode)
                return XUtility::XconvertStringToHexDisplayStirng(value.toString());
            return value.toString();
        case C_integer: return juce::String((int) value);
        case C_real:
        case C_percentage: return juce::String((double) value);
        case C_ipAddress: return value.toString();
        case C_bytes:
        {
            // Null when the value does not hold binary data, for example before bytes have been
            // set.
            const juce::MemoryBlock* block = value.getBinaryData();
            if (block == nullptr || block->isEmpty())
                return {};
            if (box.hexConversion == C_asciiFixed)
            {
                // This conversion stays in character form even for bytes that have none; such
                // bytes go through XconvertByteToASCII instead of switching to hex.
                hexMode = false;
                return XUtility::XisASCIIHexData(*block) ? block->toString() : XUtility::XconvertByteToASCII(*block);
            }
            if (box.hexConversion == C_hexFixed || hexMode)
                return XUtility::XconvertMemoryBlockToDisplayString(*block);
            if (XUtility::XisASCIIHexData(*block))
                return block->toString();
            hexMode = true; // no character form: shown as hex
            return XUtility::XconvertMemoryBlockToDisplayString(*block);
        }
        default: return {};
    }
}

void XGUIControlCTLTextBoxComponent::XobtainDataFromModel()
{
    // Comes first because the label setup below uses the text colour and the read-only state.
    XGUIControlComponent::XobtainDataFromModel();
    auto* box = xbox();
    if (box == nullptr || box->textValueType > C_ipAddress)
        return;
    xprepareLabel();
    label.setFont(juce::Font(xfontHeight()));
    // A read-only box cannot open its editor and takes no keyboard focus.
    label.setEditable(false, !readOnly, false);
    label.setWantsKeyboardFocus(!readOnly);
    // Closes an open editor and discards what was typed, so the model's value wins over an
    // unfinished edit.
    label.hideEditor(true);
    // Sent without notification; otherwise showing a value would call labelTextChanged and write
    // it back to the model.
    label.setText(xvalueText(*box), juce::dontSendNotification);
    xshowMode();
    modeButton.setVisible(box->hexConversion == C_hexStart || box->hexConversion == C_asciiStart);
    repaint();
}

// Serves as the common refresh, called after edits and mode switches as well; the sender is not
// looked at.
void XGUIControlCTLTextBoxComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    if (auto* box = xbox())
        label.setText(xvalueText(*box), juce::dontSendNotification);
    xshowMode();
}

void XGUIControlCTLTextBoxComponent::paint(juce::Graphics& g)
{
    // The base fills the background from baseColour, so it is set before the call.
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
}

void XGUIControlCTLTextBoxComponent::resized()
{
    XGUIControlComponent::resized();
    const int w = getWidth(), h = getHeight();
    auto* box = xbox();
    // With no box model or a fixed hex conversion the label takes the full width; otherwise a
    // strip on the right is kept for the button.
    if (box == nullptr || box->hexConversion == C_hexFixed)
    {
        label.setBounds(0, 0, w, h);
        return;
    }
    label.setBounds(0, 0, w - C_buttonWidth, h);
    modeButton.setBounds(w - C_buttonWidth, 1, C_buttonWidth - 1, h - 2);
}

// The label lies over the view and receives its clicks. Those with Ctrl or Command are passed on,
// in the view's coordinates; plain clicks are left to the label for editing.
void XGUIControlCTLTextBoxComponent::XclickableLabelMouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
        XperformControlThumbAction(XCONTROL_THUMB_PRESS, e.getEventRelativeTo(this));
}

void XGUIControlCTLTextBoxComponent::XclickableLabelMouseUp(const juce::MouseEvent& e)
{
    if (!readOnly && (e.mods.isCtrlDown() || e.mods.isCommandDown()))
        XperformControlThumbAction(XCONTROL_THUMB_RELEASE, e.getEventRelativeTo(this));
}

// Counts characters, not bytes, and allows the limit itself: with 8, a text of 9 is refused with a
// warning. A limit of 0 or less means no limit.
bool XGUIControlCTLTextBoxComponent::xcheckLength(const XControlCTLTextBoxComponent& box, const juce::String& text) const
{
    if (box.maxAscii <= 0 || text.length() <= box.maxAscii)
        return true;
    XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageTextTooLong) + juce::String(box.maxAscii) + " Characters");
    return false;
}

void XGUIControlCTLTextBoxComponent::labelTextChanged(juce::Label* changed)
{
    auto* box = xbox();
    if (box == nullptr || changed != &label || box->textValueType < C_text || box->textValueType > C_ipAddress)
        return;
    const juce::String typed = label.getText();
    switch (box->textValueType)
    {
        case C_text:
            if (box->hexConversion != C_hexFixed && hexMode)
            {
                // JUCE skips characters that are not hex digits, so spaces between the bytes do no
                // harm: "48 69" is sent as the text "Hi".
                juce::MemoryBlock bytes;
                bytes.loadFromHexString(typed);
                juce::String text = bytes.toString();
                box->XupdateNetworkDSPValue(text);
            }
            else if (xcheckLength(*box, typed))
            {
                juce::String text = typed;
                box->XupdateNetworkDSPValue(text);
            }
            break;
        case C_integer:
            // Read as 64 bits and then limited, so 3000000000 becomes 2147483647 instead of
            // wrapping round to a negative number.
            box->XupdateNetworkDSPValue((int) juce::jlimit<juce::int64>(std::numeric_limits<int>::min(),
                                                                        std::numeric_limits<int>::max(),
                                                                        XUtility::XreadInt64(typed)));
            break;
        case C_real: box->XupdateNetworkDSPValue(XUtility::XreadDouble(typed)); break;
        case C_percentage:
        {
            const double v = XUtility::XreadDouble(typed);
            // Both ends are allowed. Digits after the first decimal are cut, not rounded: 12.37
            // becomes 123.7, then 123, and 12.3 is sent.
            if (v >= 0.0 && v <= 100.0)
                box->XupdateNetworkDSPValue(std::trunc(v * 10.0) / 10.0);
            else
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messagePercentageRange));
            break;
        }
        case C_bytes:
        {
            juce::MemoryBlock bytes;
            // Mirrors xvalueText: a fixed hex conversion reads hex whatever the mode, and
            // character mode sends the UTF-8 bytes of the text without a terminator.
            if (box->hexConversion != C_hexFixed && !hexMode)
            {
                if (!xcheckLength(*box, typed))
                    break;
                bytes.append(typed.toRawUTF8(), typed.getNumBytesAsUTF8());
            }
            else
                bytes.loadFromHexString(typed);
            box->XupdateNetworkDSPValue(bytes);
            break;
        }
        default:
        {
            // The parsed bytes serve just to check the address; the model receives the typed text.
            unsigned char address[4];
            if (XUtility::XconvertStringToIPAddress(typed, address))
            {
                juce::String text = typed;
                box->XupdateNetworkDSPValue(text);
            }
            else
                XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageInvalidIP));
            break;
        }
    }
    // Shows the model's value again, which puts back the old text after refused input and shows
    // the stored form of an accepted one.
    XcontrolComponentValueChangedHandler(box);
}

void XGUIControlCTLTextBoxComponent::editorShown(juce::Label*, juce::TextEditor& editor)
{
    // The editor takes the label's font height and text colour, so the text keeps its look when
    // editing starts.
    editor.setFont(juce::Font(xfontHeight()));
    editor.setCaretVisible(true);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::textColourId, textColour);
    editor.setColour(juce::TextEditor::highlightColourId, textColour);
}

void XGUIControlCTLTextBoxComponent::editorHidden(juce::Label*, juce::TextEditor&) {}

void XGUIControlCTLTextBoxComponent::buttonClicked(juce::Button* button)
{
    auto* box = xbox();
    if (button != &modeButton || box == nullptr)
        return;
    // Leaving hex needs a check, since some bytes have no character form; going back to hex works
    // for any value.
    if (hexMode)
    {
        // A text is held as text: it has a character form when its own bytes have one.
        juce::MemoryBlock bytes;
        if (box->textValueType == C_bytes)
        {
            if (const auto* block = box->currentValue.getBinaryData())
                bytes = *block;
        }
        else
        {
            const juce::String text = box->currentValue.toString();
            bytes.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        if (!XUtility::XisASCIIHexData(bytes))
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_messageNonASCIIData));
            // The mode stays hex, so the caption and text remain as they were.
            return;
        }
    }
    // Flipped before the refresh, because xvalueText formats by the new mode.
    hexMode = !hexMode;
    xshowMode();
    XcontrolComponentValueChangedHandler(box);
}
