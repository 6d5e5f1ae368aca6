/*
 * Implements the settings of the mini widgets in two layers. The first adds a controller id and a
 * label to the base widget; the button layer adds inversion and the choice between action and
 * toggle mode. Loading, saving and property editing climb from button to mini control to base
 * before a layer handles its own data. Changing a button's mode also changes its target value, so
 * the two must be kept in step.
 */
#include "model/control/XControlMiniControlComponent.h"

#include "core/XLabelText.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

const juce::String XControlMiniControlComponent::C_miniControlIDTag(" CONTROLLER_ID=\"");
const juce::String XControlMiniControlComponent::C_miniLabelTag(" MINI_LABEL=\"");
const juce::String XControlMiniButtonComponent::C_miniInvertTag(" REVERSE=\"");
const juce::String XControlMiniButtonComponent::C_miniAsActionTag(" AS_ACTION=\"");

// ------------------------------------------------------------------------------------------------
// Mini controls

void XControlMiniControlComponent::XobjectInitialize()
{
    // The flag is held at this level, though it is the button methods below that load, save and
    // show it.
    reverse = 0;
    XControlBaseComponent::XobjectInitialize();
}

void XControlMiniControlComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    auto* control = dynamic_cast<XControlMiniControlComponent*>(target);
    if (control == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlMiniControlComponent::XobjectClone: Invalid object type!");
        return;
    }
    control->reverse = reverse;
    control->controllerID = controllerID;
    control->miniLabel = miniLabel;
    // The button's mode is copied here, in the shared clone. Both casts must succeed: if source or
    // target is a plain mini control, the mode is left untouched.
    auto* from = dynamic_cast<XControlMiniButtonComponent*>(this);
    auto* to = dynamic_cast<XControlMiniButtonComponent*>(target);
    if (from != nullptr && to != nullptr)
        to->actAsAction = from->actAsAction;
}

bool XControlMiniControlComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlBaseComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    // The field is eight bits wide, so only the low byte is kept: 200 stays 200, 300 becomes 44.
    controllerID = (juce::uint8) xreadIntAttribute(*element, C_miniControlIDTag, 0);
    miniLabel = xreadTextAttribute(*element, C_miniLabelTag);
    return result;
}

bool XControlMiniControlComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    // An id of 0 is not written, which matches the fallback 0 used in loading.
    if (controllerID != 0 && !xwriteAttribute(stream, C_miniControlIDTag, juce::String((unsigned int) controllerID)))
        return false;
    return miniLabel.isEmpty() || xwriteAttribute(stream, C_miniLabelTag, XXMLUtility::XconvertTextForXML(miniLabel));
}

bool XControlMiniControlComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    list.XaddPropertyData(33, xrowLockedUnlessBoth(first, second), miniLabel);
    // Has to follow the base call, since a row the base adds can only be removed once it is in the
    // list.
    list.XremovePropertyData(95);
    return true;
}

bool XControlMiniControlComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    if (id != 33)
        return false;
    // Taken even when unchanged: the label has no length limit on a mini panel.
    miniLabel = value.toString();
    XpropagateParentModifiedState(true);
    return true;
}

// ------------------------------------------------------------------------------------------------
// Mini buttons

juce::String XControlMiniButtonComponent::XgetActionModeText()
{
    // This text is also the value of row 28 and is compared again when the row is edited, so
    // listing and editing must both take it from here.
    return XLabelText::XgetText(XLABEL_780_ACT_AS_ACTION_BUTTON);
}

juce::String XControlMiniButtonComponent::XgetToggleModeText()
{
    return XLabelText::XgetText(XLABEL_781_ACT_AS_TOGGLE_BUTTON);
}

bool XControlMiniButtonComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlMiniControlComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    reverse = (juce::uint8) xreadIntAttribute(*element, C_miniInvertTag, 0);
    actAsAction = xreadFlagAttribute(*element, C_miniAsActionTag);
    return result;
}

bool XControlMiniButtonComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlMiniControlComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    if (reverse != 0 && !xwriteAttribute(stream, C_space + C_miniInvertTag, juce::String((unsigned int) reverse)))
        return false;
    return !actAsAction || xwriteAttribute(stream, C_space + C_miniAsActionTag, "TRUE");
}

bool XControlMiniButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlMiniControlComponent::XloadPropertyAttributes(list, first, second);
    const bool locked = xrowLockedUnlessBoth(first, second);
    list.XaddPropertyData(32, locked, reverse == 1);
    list.XaddPropertyData(28, locked, actAsAction ? XgetActionModeText() : XgetToggleModeText());
    // The action value row is listed only in action mode; a toggle button has its target unset.
    if (actAsAction)
        xaddControlActionValueRow(list, locked);
    // Removed last, after both parent layers have filled the list.
    for (DormekPropertyID range : { 23, 24, 25 })
        list.XremovePropertyData(range);
    return true;
}

bool XControlMiniButtonComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    // The mini control layer, and through it the base, sees the id first; the switch gets only
    // what they refuse.
    if (XControlMiniControlComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
    // Rows 26 and 27 return the helper's own result and do not pass the modified-state call at the
    // end.
    case 26: return xapplyControlActionNumber(value);
    case 27: return xapplyControlActionOption(value);
    case 32:
        // Stored as exactly 1 or 0, because the row is shown as set only when the field equals 1.
        reverse = (bool) value ? 1 : 0;
        break;
    case 28:
    {
        // Any text other than the action text selects toggle mode.
        const bool action = value.toString() == XgetActionModeText();
        // Choosing the current mode again is refused, which keeps an action value already set from
        // being replaced by the starting value below.
        if (action == actAsAction)
            return false;
        actAsAction = action;
        // Leaving action mode clears the target. Entering it starts from the larger of the
        // widget's and the definition's minimum: with minValue -10 and a definition minimum of 0
        // the target is 0, with minValue 5 it is 5. The definition pointer may be null, and then
        // minValue alone is used.
        if (!action)
            targetValue = C_unsetTarget;
        else
            targetValue = cachedParameterDefinition != nullptr
                              ? juce::jmax(minValue, cachedParameterDefinition->minimum)
                              : minValue;
        break;
    }
    default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}
