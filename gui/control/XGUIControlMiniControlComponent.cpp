/*
 * Decides which dragged controls a wall panel or CAN control accepts and, for a mini button, how
 * it acts afterwards. A check runs from xcheckDropOkay to xcheckControlDrop, which hands the base
 * class a test that calls the virtual xisSuitable; the button and dial classes answer it by
 * passing their pair of type numbers to their family's xisSuitableFor. Each family also supplies
 * xisFamilyModel, which guards the clearing and the fill. For a mini button, xperformDrop settles
 * the mode before the base class takes the dragged controls.
 */
#include "gui/control/XGUIControlMiniControlComponent.h"

#include "gui/toolkit/XDragAndDropData.h"
#include "gui/toolkit/XLookAndFeel.h"
#include "gui/view/XGUIConstant.h"
#include "ids/XDSPDormekParameterID.h"
#include "model/container/XProjectPresetContainer.h"
#include "model/control/XControlButtonComponent.h"
#include "model/control/XControlCANControlComponent.h"
#include "model/control/XControlMiniControlComponent.h"
#include "object/XParameterDefinition.h"

namespace
{
/** The dragged control's first identity as a Brivanta, Kaltor or Dalmirante identity, when its
    model is of the DSP or Dalmirante kind; else null. */
XDSPDormekParameterID* xfirstDormekIdentity(XControlBaseComponent& dragged)
{
    if (dragged.controlKind != DORMEK_CONTROL_DSP && dragged.controlKind != DORMEK_CONTROL_DALMIRANTE)
        return nullptr;
    // Only the first identity counts. A control without parameters yields null and is then refused
    // by both xisSuitableFor methods.
    if (dragged.parameterList.isEmpty())
        return nullptr;
    return dynamic_cast<XDSPDormekParameterID*>(dragged.parameterList.getFirst());
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Shared

void XGUIControlPhysicalComponent::xclearControl()
{
    if (auto* widget = XgetControlModel(); widget != nullptr && xisFamilyModel())
        widget->XclearAllDSPControlParameters();
}

void XGUIControlPhysicalComponent::paint(juce::Graphics& g)
{
    XGUIControlComponent::paint(g);
    auto* widget = XgetControlModel();
    if (widget == nullptr || !xisFamilyModel())
        return;
    // The list is looked at on each paint, so a repaint is enough to show a new or cleared
    // assignment.
    g.setColour(widget->parameterList.isEmpty() ? XGUIConstant::C_controlMiniNoDataColour
                                                : XGUIConstant::C_controlMiniHasDataColour);
    g.fillRect(g.getClipBounds());
}

int XGUIControlPhysicalComponent::xminiControlType(XControlBaseComponent& dragged)
{
    // Casting a null definition gives null and so type 0, which is in neither pair (2, 3 or 1, 3);
    // a control without a definition is therefore refused.
    const auto* definition = dynamic_cast<const XDSPParameterDefinition*>(dragged.cachedParameterDefinition);
    return definition != nullptr ? definition->miniControlType : 0;
}

bool XGUIControlPhysicalComponent::xcheckControlDrop(XDragAndDropData* data) const
{
    return xcheckDraggedControls(data, [this](XControlBaseComponent& dragged) { return xisSuitable(dragged); });
}

// ------------------------------------------------------------------------------------------------
// Mini panel

bool XGUIControlMiniControlComponent::xisFamilyModel() const
{
    return dynamic_cast<XControlMiniControlComponent*>(model) != nullptr;
}

bool XGUIControlMiniControlComponent::xisSuitableFor(XControlBaseComponent& dragged, int typeA, int typeB) const
{
    auto* identity = xfirstDormekIdentity(dragged);
    if (identity == nullptr || identity->dspType != DORMEK_DSP_TYPE_BRIVANTA)
        return false;
    const int type = xminiControlType(dragged);
    // With the pairs the subclasses pass, type 3 suits both a button and a dial, type 2 only a
    // button and type 1 only a dial.
    return type == typeA || type == typeB;
}

void XGUIControlMiniControlComponent::paint(juce::Graphics& g)
{
    XGUIControlPhysicalComponent::paint(g);
    auto* mini = dynamic_cast<XControlMiniControlComponent*>(model);
    if (mini == nullptr)
        return;
    g.setColour(juce::Colours::lightgrey);
    g.setFont(XLookAndFeel::C_fontSizeMedium);
    g.drawText(mini->miniLabel, 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
}

bool XGUIControlMiniButtonComponent::xcheckDropOkay(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr)
        return false;
    // A preset needs a button with an empty list, whereas controls may also go to a button that
    // has parameters, if they pass the shared check.
    if (data->XgetKind() == XDRAG_PRESET)
        return xdraggedPreset(data) != nullptr && widget->parameterList.isEmpty();
    return xcheckControlDrop(data);
}

bool XGUIControlMiniButtonComponent::xperformDrop(XDragAndDropData* data)
{
    auto* widget = XgetControlModel();
    if (widget == nullptr || data == nullptr)
        return XGUIControlComponent::xperformDrop(data);
    auto* button = dynamic_cast<XControlMiniButtonComponent*>(widget);
    if (data->XgetKind() == XDRAG_PRESET)
    {
        const XProjectPreset* preset = xdraggedPreset(data);
        // A failed binding returns before actAsAction is touched, so the button keeps its mode.
        if (preset == nullptr || !xbindPresetRecall(*widget, *preset))
            return false;
        if (button != nullptr)
            button->actAsAction = true;
        repaint();
        return true;
    }
    juce::Array<XGUIControlComponent*> dragged;
    // The mode is set only while the button has no parameter, and the first dragged control alone
    // decides it; later drops leave it as it is. This has to come before the base call below,
    // because it depends on the list as it was before the drop.
    if (button != nullptr && button->parameterList.isEmpty() && data->XgetObjects(dragged) && !dragged.isEmpty())
        if (auto* other = dragged.getFirst()->XgetControlModel())
        {
            if (xisToggleOrMomentaryButton(*other))
            {
                button->actAsAction = false;
                button->targetValue = -1;
            }
            else
            {
                button->actAsAction = true;
                int lowest = other->minValue;
                // Takes the higher of the two lower ends: a minValue of -80 and a definition
                // minimum of -60 give -60, which lies below neither.
                if (other->cachedParameterDefinition != nullptr)
                    lowest = juce::jmax(lowest, other->cachedParameterDefinition->minimum);
                button->targetValue = lowest;
            }
        }
    return XGUIControlComponent::xperformDrop(data);
}

// ------------------------------------------------------------------------------------------------
// CAN panel

bool XGUIControlCANControlComponent::xisFamilyModel() const
{
    return dynamic_cast<XControlCANControlComponent*>(model) != nullptr;
}

bool XGUIControlCANControlComponent::xisSuitableFor(XControlBaseComponent& dragged, int typeA, int typeB) const
{
    auto* identity = xfirstDormekIdentity(dragged);
    if (identity == nullptr || (identity->dspType != DORMEK_DSP_TYPE_KALTOR && identity->dspType != DORMEK_DSP_TYPE_DALMIRANTE))
        return false;
    auto* target = dynamic_cast<XComponent*>(model);
    // The device must match as well as the type: a suitable dial of another device is refused, and
    // so is any drag when the target model is not an XComponent.
    if (target == nullptr || identity->XgetDeviceProjectPermID() != target->XgetAssociatedDeviceProjectID())
        return false;
    const int type = xminiControlType(dragged);
    return type == typeA || type == typeB;
}
