#include "model/control/XControlPlavoControlComponent.h"

#include "core/XLiteral.h"
#include "core/XLogger.h"
#include "core/XPanelPictureFile.h"
#include "core/XXMLUtility.h"
#include "model/component/XMessageBox.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

const juce::String XControlPlavoControlComponent::C_plavoControlIDTag(" CONTROLLER_ID=\"");
const juce::String XControlPlavoControlComponent::C_plavoLabelTag(" PLAVO_LABEL=\"");
const juce::String XControlPlavoControlComponent::C_plavoInvertTag(" REVERSE=\"");
const juce::String XControlPlavoControlComponent::C_plavoActionTag(" ACTION_TYPE=\"");
const juce::String XControlPlavoControlComponent::C_plavoOnTextTag(" TOGGLE_ON_TEXT=\"");
const juce::String XControlPlavoControlComponent::C_plavoOffTextTag(" TOGGLE_OFF_TEXT=\"");
const juce::String XControlPlavoControlComponent::C_plavoAdvanceTag(" ADVANCE=\"");
const juce::String XControlPlavoControlComponent::C_plavoOptionStringTag(" OPT_STR=\"");
const juce::String XControlPlavoControlComponent::C_plavoLabelImageTag(" LABEL_IMAGE=\"");
const juce::String XControlPlavoControlComponent::C_plavoImageNameTag(" IMAGE=\"");
const juce::String XControlPlavoControlComponent::C_plavoImageDataTag(" IMAGE_DATA=\"");
const juce::String XControlPlavoControlComponent::C_plavoSliderTimeoutTag(" SLIDER_TIMEOUT=\"");

namespace
{
const juce::String C_trueText("TRUE");

// Message-table entries of the refused edits.
constexpr int C_labelTooLongMessage = 473;
constexpr int C_labelEmptyMessage = 474;
constexpr int C_tooManyItemsMessage = 425;
} // namespace

// ------------------------------------------------------------------------------------------------
// Life cycle

void XControlPlavoControlComponent::XobjectInitialize()
{
    controllerID = 0;
    label.clear();
    reverse = 0;
    actionType = C_actionNone;
    toggleOnText.clear();
    toggleOffText.clear();
    optionList.clear();
    advance = false;
    labelImage = false;
    imageName.clear();
    imageData.reset();
    sliderTimeout = 0;
    XControlBaseComponent::XobjectInitialize();
}

void XControlPlavoControlComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    auto* control = dynamic_cast<XControlPlavoControlComponent*>(target);
    if (control == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlPlavoControlComponent::XobjectClone: Invalid object type!");
        return;
    }
    if (control == this)
        return;
    control->controllerID = controllerID;
    control->label = label;
    control->reverse = reverse;
    control->actionType = actionType;
    control->toggleOnText = toggleOnText;
    control->toggleOffText = toggleOffText;
    control->optionList = optionList;
    control->advance = advance;
    control->labelImage = labelImage;
    control->imageName = imageName;
    control->imageData = imageData;
    control->sliderTimeout = sliderTimeout;
}

// ------------------------------------------------------------------------------------------------
// XML

bool XControlPlavoControlComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlBaseComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    const juce::XmlElement& e = *element;
    controllerID = (juce::uint8) xreadIntAttribute(e, C_plavoControlIDTag, 0);
    label = xreadTextAttribute(e, C_plavoLabelTag);
    reverse = (juce::uint8) xreadIntAttribute(e, C_plavoInvertTag, 0);
    actionType = xreadIntAttribute(e, C_plavoActionTag, 0);
    toggleOnText = xreadTextAttribute(e, C_plavoOnTextTag);
    toggleOffText = xreadTextAttribute(e, C_plavoOffTextTag);
    advance = xreadFlagAttribute(e, C_plavoAdvanceTag);
    juce::String options = xreadTextAttribute(e, C_plavoOptionStringTag);
    labelImage = xreadFlagAttribute(e, C_plavoLabelImageTag);
    imageName = xreadTextAttribute(e, C_plavoImageNameTag);
    // Only the checked base-64 form of at most the picture size limit is decoded.
    imageData.reset();
    const juce::String imageText = xreadTextAttribute(e, C_plavoImageDataTag);
    if (imageText.isNotEmpty() && !XPanelPictureFile::XdecodePictureText(imageText, imageData))
        XLogger::Xlog(XLOG_ERROR, "XControlPlavoControlComponent->XloadXMLAttribute: Label image data refused");
    sliderTimeout = xreadIntAttribute(e, C_plavoSliderTimeoutTag, 0);
    XsetGenericControlOptionStringList(options);
    forceSend = actionType == C_actionKey;
    return result;
}

bool XControlPlavoControlComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    auto plain = [stream](bool when, const juce::String& tag, const juce::String& value)
    { return !when || xwriteAttribute(stream, tag, value); };
    auto text = [stream](const juce::String& tag, const juce::String& value)
    { return value.isEmpty() || xwriteAttribute(stream, tag, XXMLUtility::XconvertTextForXML(value)); };
    if (!(plain(controllerID != 0, C_plavoControlIDTag, juce::String((unsigned int) controllerID))
          && text(C_plavoLabelTag, label) && plain(reverse == 1, C_plavoInvertTag, "1")
          && plain(actionType != 0, C_plavoActionTag, juce::String(actionType))
          && text(C_plavoOnTextTag, toggleOnText) && text(C_plavoOffTextTag, toggleOffText)
          && plain(advance, C_plavoAdvanceTag, C_trueText) && plain(labelImage, C_plavoLabelImageTag, C_trueText)
          && text(C_plavoImageNameTag, imageName)
          && plain(!imageData.isEmpty(), C_plavoImageDataTag, imageData.toBase64Encoding())
          && plain(sliderTimeout != 0, C_plavoSliderTimeoutTag, juce::String(sliderTimeout))))
        return false;
    if (optionList.isEmpty())
        return true;
    if (!stream->writeText(C_plavoOptionStringTag, false, false, nullptr))
        return false;
    for (int index = 0; index < optionList.size(); ++index)
    {
        const juce::String piece = XXMLUtility::XconvertTextForXML(optionList[index])
                                   + (index + 1 < optionList.size() ? C_optionStringTokens() : juce::String());
        if (!stream->writeText(piece, false, false, nullptr))
            return false;
    }
    return stream->writeText("\"", false, false, nullptr);
}

// ------------------------------------------------------------------------------------------------
// Value texts

const juce::StringArray& XControlPlavoControlComponent::XgetParameterStringList()
{
    if (controlKind == DORMEK_CONTROL_GENERIC)
        return optionList;
    return XControlBaseComponent::XgetParameterStringList();
}

juce::String XControlPlavoControlComponent::XgetDSPDisplayStringFromDSPValue(int value)
{
    if (controlKind != DORMEK_CONTROL_GENERIC)
        return XControlBaseComponent::XgetDSPDisplayStringFromDSPValue(value);
    const int raw = XconvertDisplayDoubleToDisplayRawValue(XconvertDSPtoDoubleDisplayValue(value));
    return XgetDSPDisplayStirngFromDisplayRawValue(raw);
}

juce::String XControlPlavoControlComponent::XgetDSPDisplayStirngFromDisplayRawValue(int raw)
{
    // A step of 0 or less names no option: the base's text is shown.
    if (controlKind == DORMEK_CONTROL_GENERIC && minValue <= raw && raw <= maxValue && stepValue > 0)
    {
        const juce::int64 index = ((juce::int64) raw - minValue) / stepValue;
        if (index >= 0 && index < optionList.size())
            return optionList[(int) index];
    }
    return XControlBaseComponent::XgetDSPDisplayStirngFromDisplayRawValue(raw);
}

juce::int64 XControlPlavoControlComponent::XgetSelectionListSteps() const
{
    juce::int64 range = (juce::int64) maxValue - minValue;
    juce::int64 step = stepValue;
    if (const XParameterDefinition* definition = cachedParameterDefinition)
    {
        range = (juce::int64) juce::jmin(maxValue, definition->maximum) - juce::jmax(minValue, definition->minimum);
        step = (stepValue == C_unsetStep || stepValue < definition->step) ? definition->step : stepValue;
    }
    return step > 0 ? range / step : -1;
}

// ------------------------------------------------------------------------------------------------
// Operations of the views

void XControlPlavoControlComponent::XsetGenericControlOptionStringList(juce::String& text)
{
    optionList.clear();
    if (text.isNotEmpty())
        optionList.addTokens(text, C_optionStringTokens(), C_optionStringQuotes());
}

void XControlPlavoControlComponent::XsetLabelImageFileName(juce::String& name)
{
    imageName = name;
    XpropagateParentModifiedState(true);
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XControlPlavoControlComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    list.XremovePropertyData(95);
    const bool locked = xrowLockedUnlessBoth(first, second);
    if (!parameterList.isEmpty())
    {
        list.XaddPropertyData(178, locked, actionType + 1);
        list.XaddPropertyData(183, locked, advance);
    }
    if (actionType == C_actionSlider)
        list.XaddPropertyData(179, locked, sliderTimeout == 0 ? C_defaultTimeoutChoice : sliderTimeout);
    else
        for (DormekPropertyID range : { 23, 24, 25 })
            list.XremovePropertyData(range);
    if (actionType == C_actionToggle || actionType == C_actionMomentary)
    {
        list.XaddPropertyData(32, locked, reverse == 1);
        list.XaddPropertyData(78, locked, toggleOnText);
        list.XaddPropertyData(79, locked, toggleOffText);
    }
    if (actionType == C_actionKey)
        xaddControlActionValueRow(list, locked);
    return true;
}

bool XControlPlavoControlComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
    case 26: return xapplyControlActionNumber(value);
    case 27: return xapplyControlActionOption(value);
    case 33: return xapplyLabel(value.toString());
    case 178: return xapplyActionType((int) value - 1);
    // These rows count as an edit even when the value is the same.
    case 32: reverse = (bool) value ? 1 : 0; break;
    case 78: toggleOnText = value.toString(); break;
    case 79: toggleOffText = value.toString(); break;
    case 179:
    {
        const int choice = (int) value;
        sliderTimeout = choice == C_defaultTimeoutChoice ? 0 : choice;
        break;
    }
    case 183: advance = (bool) value; break;
    default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}

bool XControlPlavoControlComponent::xapplyLabel(const juce::String& text)
{
    if (text.length() > C_maxLabelLength)
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_labelTooLongMessage) + juce::String(C_maxLabelLength));
        return false;
    }
    if (text.isEmpty())
    {
        XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_labelEmptyMessage));
        return false;
    }
    label = text;
    XpropagateParentModifiedState(true);
    return true;
}

bool XControlPlavoControlComponent::xapplyActionType(int newType)
{
    if (newType == C_actionSelectionList)
    {
        // A step of 0 or less builds no list at all: refused like a list that is too long.
        const juce::int64 steps = XgetSelectionListSteps();
        if (steps < 0 || steps > C_maxSelectionListItems)
        {
            XMessageBox::XshowWarningMessage(XLiteral::XgetText(C_tooManyItemsMessage)
                                             + juce::String(C_maxSelectionListItems));
            return false;
        }
        if (actionType == C_actionSelectionList)
            return false;
        actionType = C_actionSelectionList;
        targetValue = C_unsetTarget;
        XpropagateParentModifiedState(true);
        return true;
    }
    if (newType == C_actionNone || newType == actionType)
        return false;
    actionType = newType;
    if (newType == C_actionKey)
        targetValue = cachedParameterDefinition != nullptr ? juce::jmax(minValue, cachedParameterDefinition->minimum)
                                                           : minValue;
    else
        targetValue = C_unsetTarget;
    XpropagateParentModifiedState(true);
    return true;
}
