/*
 * Draws the small panel widgets and turns mouse and drop events into changes of their models. Each
 * view casts its model to the type it expects and falls back to default drawing or no action when
 * the cast fails. The LED view keeps its colours and lit state from XobtainDataFromModel, and its
 * value handler compares against that state to decide on a repaint. A touch key tests a drop in
 * xcheckDropOkay, then xperformDrop tests again, adjusts the key's range and leaves the rest to
 * the base class. The preset button sends its preset number on release, while its red frame
 * follows the model's display value.
 */
#include "gui/control/XGUIControlLedComponent.h"
#include "core/XLabelText.h"
#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlDadazPanelLEDComponent.h"
#include "model/control/XControlLedComponent.h"
#include "model/control/XControlPresetButtonComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
// The ledColour value that XgetKeyColour answers with C_amberColour before it tries a lookup by
// name.
constexpr juce::uint8 C_amberIndex = 6;

/** The dragged widget of a drop of exactly one control view, or null. */
XControlBaseComponent* XsingleDraggedWidget(XDragAndDropData* data)
{
    if (data == nullptr || data->XgetKind() != XDRAG_COMPONENTS || data->XgetCount() != 1)
        return nullptr;
    juce::Array<XGUIControlComponent*> views;
    if (!data->XgetObjects(views))
        return nullptr;
    return views.getFirst()->XgetControlModel();
}
} // namespace

// ------------------------------------------------------------------------------------------------
// LED

void XGUIControlLedComponent::xreadColours()
{
    auto* led = dynamic_cast<XControlLedComponent*>(model);
    // A missing LED model or an unknown colour name both end in red.
    onColour = juce::Colours::findColourForName(led != nullptr ? led->ledColour : juce::String(), juce::Colours::red);
    // The unlit LED keeps the same hue at alpha 0x4C, which is 76 of 255 or about 30 percent.
    offColour = onColour.withAlpha((juce::uint8) 0x4C);
}

bool XGUIControlLedComponent::xcomputeLit() const
{
    auto* led = dynamic_cast<XControlLedComponent*>(model);
    return led != nullptr && led->XisLit(led->displayRawValue);
}

// The LED starts dark whatever the model holds; XobtainDataFromModel or the next value change
// brings the real state.
void XGUIControlLedComponent::XobjectInitialize()
{
    xreadColours();
    XGUIControlComponent::XobjectInitialize();
    lit = false;
}

void XGUIControlLedComponent::XobtainDataFromModel()
{
    XGUIControlComponent::XobtainDataFromModel();
    xreadColours();
    // Refreshing the stored state here matters because the value handler repaints only on a
    // difference from it.
    lit = xcomputeLit();
}

bool XGUIControlLedComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    return xloadDetailConfigRows(list, first, second, true);
}

bool XGUIControlLedComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& newValue)
{
    return xupdateDetailConfigRow(id, newValue, true);
}

void XGUIControlLedComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
    g.setColour(lit ? onColour : offColour);
    // The LED spans x 5 to 20. The repaint area in XcontrolComponentValueChangedHandler repeats
    // these numbers, so change both together.
    g.fillRoundedRectangle(5.0f, 5.0f, 15.0f, (float) (getHeight() - 10), 5.0f);
    auto* led = dynamic_cast<XControlLedComponent*>(model);
    // A repaint of the LED alone ends at x = 20, and the text starts at 25, so the text work is
    // skipped then.
    if (led == nullptr || g.getClipBounds().getRight() < 21)
        return;
    juce::String text = led->XgetDSPDisplayStringFromDSPValue(led->threshold);
    if (led->cachedParameterDefinition != nullptr)
        text += led->cachedParameterDefinition->unit;
    g.setColour(textColour);
    // The lower bound keeps a font size of zero or less from reaching JUCE.
    g.setFont((float) juce::jmax(0.1, (double) led->fontSize));
    g.drawText(text, 25, 5, width - 25, getHeight() - 10, juce::Justification::centredLeft, true);
}

void XGUIControlLedComponent::XcontrolComponentValueChangedHandler(XBaseObject*)
{
    const bool now = xcomputeLit();
    if (now == lit)
        return;
    lit = now;
    // The right edge is cut to the view: a width of 100 gives an area 15 wide, a width of 12 gives
    // 7, and a width of 5 or less gives an empty area and no repaint.
    const juce::Rectangle<int> area(5, 5, juce::jmin(getWidth(), 20) - 5, getHeight() - 10);
    if (!area.isEmpty())
        repaint(area);
}

// ------------------------------------------------------------------------------------------------
// Touch LED key

const juce::Colour XGUIControlDadazPanelLEDComponent::C_amberColour(0xFFFFBF00);

juce::Colour XGUIControlDadazPanelLEDComponent::XgetKeyColour() const
{
    auto* key = dynamic_cast<XControlDadazPanelLEDComponent*>(model);
    // A key without a parameter is light grey, whatever ledColour it stores.
    if (key == nullptr || key->parameterList.isEmpty())
        return juce::Colour(0xFFD3D3D3);
    if (key->ledColour == C_amberIndex)
        return C_amberColour;
    // Keeps the index into C_colourName within the table; names JUCE does not know get the same
    // default colour.
    if (key->ledColour >= XControlDadazPanelLEDComponent::C_colourCount)
        return XGUIConstant::C_componentDefaultBodyColour;
    return juce::Colours::findColourForName(XControlDadazPanelLEDComponent::C_colourName[key->ledColour],
                                            XGUIConstant::C_componentDefaultBodyColour);
}

void XGUIControlDadazPanelLEDComponent::xclearControl()
{
    if (auto* key = dynamic_cast<XControlDadazPanelLEDComponent*>(model))
    {
        key->XclearAllDSPControlParameters();
        key->XclearDynamicDisplayNames();
        // The label is renewed last, once the parameters and dynamic names have been cleared.
        key->XupdataLEDLabelName();
    }
}

void XGUIControlDadazPanelLEDComponent::paint(juce::Graphics& g)
{
    XGUIControlComponent::paint(g);
    auto* key = dynamic_cast<XControlDadazPanelLEDComponent*>(model);
    const bool bound = key != nullptr && !key->parameterList.isEmpty();
    const auto ink = bound ? juce::Colours::black : juce::Colour(0xFF808080);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.setColour(XgetKeyColour());
    // Fills the whole clip region over what the base class painted, so the frame and label have to
    // follow it.
    g.fillRect(g.getClipBounds());
    g.setColour(ink);
    g.drawRoundedRectangle(1.0f, 1.0f, (float) (getWidth() - 2), (float) (getHeight() - 2), 2.0f, 4.0f);
    if (key != nullptr)
        g.drawFittedText(key->ledLabel, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 3);
}

// Shared by xcheckDropOkay and xperformDrop so that both accept the same buttons; types in the
// gaps, such as 7 and 9, are refused.
bool XGUIControlDadazPanelLEDComponent::XisDroppableButtonType(int type)
{
    switch (type)
    {
        case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13:
            return true;
        default:
            return false;
    }
}

bool XGUIControlDadazPanelLEDComponent::xcheckDropOkay(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || !widget->parameterList.isEmpty())
        return false;
    auto* button = dynamic_cast<XControlButtonComponent*>(XsingleDraggedWidget(data));
    return button != nullptr && XisDroppableButtonType(button->buttonType);
}

bool XGUIControlDadazPanelLEDComponent::xperformDrop(XDragAndDropData* data)
{
    auto* key = dynamic_cast<XControlDadazPanelLEDComponent*>(model);
    if (key == nullptr || !key->parameterList.isEmpty())
        return false;
    auto* dragged = XsingleDraggedWidget(data);
    if (dragged == nullptr)
        return false;
    // Only generic controls hand over their range and step; for other kinds the key keeps its own.
    if (dragged->controlKind == DORMEK_CONTROL_GENERIC)
    {
        auto* own = key->cachedParameterDefinition;
        auto* theirs = dragged->cachedParameterDefinition;
        int max = dragged->XgetDSPMaxValue();
        int min = dragged->XgetDSPMinValue();
        int stepValue = dragged->stepValue;
        if (own != nullptr)
        {
            // The key gets the overlap of both ranges: a dragged range of -10 to 10 and own limits
            // of 0 to 100 give 0 to 10.
            max = juce::jmin(max, own->maximum);
            min = juce::jmax(min, own->minimum);
        }
        // The two tests leave the coarsest step. A dragged step of 1 with definition steps of 2
        // and 5 becomes 2, then 5. An unset step takes the first definition available and stays
        // unset if there is none.
        if (theirs != nullptr && (stepValue == XControlBaseComponent::C_unsetStep || stepValue < theirs->step))
            stepValue = theirs->step;
        if (own != nullptr && (stepValue == XControlBaseComponent::C_unsetStep || stepValue < own->step))
            stepValue = own->step;
        key->maxValue = max;
        key->minValue = min;
        key->stepValue = stepValue;
    }
    auto* button = dynamic_cast<XControlButtonComponent*>(dragged);
    if (button == nullptr || !XisDroppableButtonType(button->buttonType))
        return false;
    key->targetValue = -1;
    if (!XGUIControlComponent::xperformDrop(data))
        return false;
    // The label is renewed only after the base class has accepted the drop.
    key->XupdataLEDLabelName();
    return true;
}

// ------------------------------------------------------------------------------------------------
// Preset buttons

void XGUIControlPresetButtonComponent::XobjectInitialize()
{
    pressed = false;
    XGUIControlComponent::XobjectInitialize();
}

void XGUIControlPresetButtonComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
    auto* preset = dynamic_cast<XControlPresetButtonComponent*>(model);
    if (preset == nullptr)
        return;
    g.setColour(textColour);
    g.setFont((float) juce::jmax(0.1, (double) preset->fontSize));
    // The text is centred between x = 12 and the right edge, so it sits 6 pixels right of the
    // middle: at 56 for a width of 100.
    g.drawText(preset->presetName, 12, 0, width - 12, height, juce::Justification::centred, true);
    const juce::Rectangle<float> area(0.0f, 0.0f, (float) width, (float) height);
    // The frame depends on the model's display value, not on which button was pressed last.
    if (preset->displayRawValue == (int) preset->presetID)
    {
        g.setColour(juce::Colours::red);
        g.drawRoundedRectangle(area, 5.0f, 5.0f);
    }
    // The cover is drawn last so that it lies over the name and the frame.
    if (pressed)
    {
        g.setColour(XGUIConstant::C_controlButtonPressedCoverColour);
        g.fillRoundedRectangle(area, 5.0f);
    }
}

void XGUIControlPresetButtonComponent::xcontrolMouseDown(const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void XGUIControlPresetButtonComponent::xcontrolMouseUp(const juce::MouseEvent&)
{
    // Cleared before the model is checked, so the pressed cover goes away even when there is no
    // preset to send.
    pressed = false;
    if (auto* preset = dynamic_cast<XControlPresetButtonComponent*>(model))
        preset->XupdateNetworkDSPValue((int) preset->presetID);
    repaint();
}

void XGUIControlPresetUpdateComponent::paint(juce::Graphics& g)
{
    baseColour = bodyColour;
    XGUIControlComponent::paint(g);
}
