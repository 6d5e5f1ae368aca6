#include "model/control/XControlButtonComponent.h"

#include "core/XLogger.h"
#include "core/XPanelPictureFile.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "object/XParameterDefinition.h"
#include "object/XPropertyDataList.h"

#if DZ_HAVE_RESOURCES
 #include "BinaryData.h"
#endif

const juce::String XControlButtonComponent::C_buttonOffTextTag(" BUTTON_TEXT=\"");
const juce::String XControlButtonComponent::C_buttonOnTextTag(" BUTTON_ON_TEXT=\"");
const juce::String XControlButtonComponent::C_buttonImageNameTag(" BUTTON_IMG_NAME=\"");
const juce::String XControlButtonComponent::C_buttonOnImageNameTag(" BUTTON_ON_IMG_NAME=\"");
const juce::String XControlButtonComponent::C_buttonOffColorTag(" BUTTON_OFF_COLOR=\"");
const juce::String XControlButtonComponent::C_buttonImageDataTag(" BUTTON_IMG_DATA=\"");
const juce::String XControlButtonComponent::C_buttonOnImageDataTag(" BUTTON_ON_IMG_DATA=\"");
const juce::String XControlButtonComponent::C_buttonImgLocationTag(" IMG_SYS=\"");
const juce::String XControlButtonComponent::C_buttonOnImgLocationTag(" ON_IMG_SYS=\"");
const juce::String XControlButtonComponent::C_buffonTypeTag(" BUTTON_TYPE=\"");
const juce::String XControlButtonComponent::C_buttonNameTag(" NAME=\"");
const juce::String XControlButtonComponent::C_buttonReverseTag(" REVERSE=\"");
const juce::String XControlButtonComponent::C_buttonMomentaryMinHoldTimeTag(" BUTTON_MIN_HOLD_TIME=\"");
const juce::String XControlButtonComponent::C_buttonMomentaryRepeatTimeTag(" BUTTON_REPEAT_TIME=\"");
const juce::String XControlButtonComponent::C_brvconsoleButtonTypeTag(" DEF_NAME=\"");

namespace
{
const juce::String C_trueText("TRUE");

/** Button types of the definition names of older files. */
struct ConsoleTypeName
{
    const char* name;
    int type;
};
const ConsoleTypeName C_consoleTypeNames[] = { { "ActionButton", 1 },     { "ActionColourButton", 2 },
                                               { "ActionRoundButton", 3 }, { "ToggleButton", 4 },
                                               { "ToggleColorButton", 5 }, { "ToggleRoundButton", 6 } };

bool xisEmbeddedResource(const juce::String& name)
{
#if DZ_HAVE_RESOURCES
    int size = 0;
    return BinaryData::getNamedResource(name.toRawUTF8(), size) != nullptr;
#else
    juce::ignoreUnused(name);
    return false;
#endif
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Types

bool XControlButtonComponent::XisPushType(int type)
{
    return type == 1 || type == 2 || type == 3 || type == 7 || type == 9;
}

bool XControlButtonComponent::XisImageType(int type)
{
    return type == 7 || XhasOnImage(type);
}

bool XControlButtonComponent::XhasOnImage(int type)
{
    return type == 8 || type == 12;
}

// ------------------------------------------------------------------------------------------------
// Life cycle

void XControlButtonComponent::XobjectInitialize()
{
    buttonType = 1;
    offText.clear();
    onText.clear();
    offImageName.clear();
    onImageName.clear();
    offColour.clear();
    offImageSystem = true;
    onImageSystem = true;
    offImageChanged = false;
    onImageChanged = false;
    reverse = false;
    minHoldTime = C_minHoldTime;
    repeatTime = 0;
    XControlBaseComponent::XobjectInitialize();
    forceSend = true;
    onlineState = false;
}

void XControlButtonComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    auto* button = dynamic_cast<XControlButtonComponent*>(target);
    if (button == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XControlButtonComponent::XobjectClone: Invalid object type!");
        return;
    }
    button->buttonType = buttonType;
    button->offText = offText;
    button->onText = onText;
    button->offImageName = offImageName;
    button->onImageName = onImageName;
    button->offColour = offColour;
    if (button != this)
    {
        button->offImageData = offImageData;
        button->onImageData = onImageData;
    }
    button->offImageSystem = offImageSystem;
    button->onImageSystem = onImageSystem;
    button->offImageChanged = offImageChanged;
    button->onImageChanged = onImageChanged;
    button->reverse = reverse;
    button->minHoldTime = minHoldTime;
    button->repeatTime = repeatTime;
}

// ------------------------------------------------------------------------------------------------
// XML

bool XControlButtonComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool result = XControlBaseComponent::XloadXMLAttribute(element);
    if (!result || element == nullptr)
        return result;
    const juce::XmlElement& e = *element;
    offText = xreadTextAttribute(e, C_buttonOffTextTag);
    onText = xreadTextAttribute(e, C_buttonOnTextTag);
    offImageName = xreadTextAttribute(e, C_buttonImageNameTag);
    onImageName = xreadTextAttribute(e, C_buttonOnImageNameTag);
    offColour = xreadTextAttribute(e, C_buttonOffColorTag);
    // A picture text that is not in the checked form leaves the bytes as they were.
    XPanelPictureFile::XdecodePictureText(xreadTextAttribute(e, C_buttonImageDataTag), offImageData);
    XPanelPictureFile::XdecodePictureText(xreadTextAttribute(e, C_buttonOnImageDataTag), onImageData);
    offImageSystem = xreadFlagAttribute(e, C_buttonImgLocationTag);
    onImageSystem = xreadFlagAttribute(e, C_buttonOnImgLocationTag);
    if (offText.isEmpty() && onText.isEmpty())
    {
        offText = xreadTextAttribute(e, C_buttonNameTag);
        onText = offText;
    }
    reverse = xreadFlagAttribute(e, C_buttonReverseTag);
    minHoldTime = xreadIntAttribute(e, C_buttonMomentaryMinHoldTimeTag, C_minHoldTime);
    repeatTime = xreadIntAttribute(e, C_buttonMomentaryRepeatTimeTag, 0);
    buttonType = xreadIntAttribute(e, C_buffonTypeTag, 0);
    consoleTypeName = xreadTextAttribute(e, C_brvconsoleButtonTypeTag);
    if (XisPushType(buttonType))
        forceSend = true;
    else if (buttonType == 0)
        for (auto& entry : C_consoleTypeNames)
            if (consoleTypeName == entry.name)
            {
                buttonType = entry.type;
                if (XisPushType(buttonType))
                    forceSend = true;
            }
    return result;
}

bool XControlButtonComponent::xtravelsWithBytes(const juce::String& name, const juce::MemoryBlock& data)
{
    return data.getSize() > 0 && !xisEmbeddedResource(name);
}

bool XControlButtonComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    auto text = [stream](bool condition, const juce::String& tag, const juce::String& value) {
        return !condition || value.isEmpty() || xwriteAttribute(stream, tag, XXMLUtility::XconvertTextForXML(value));
    };
    auto plain = [stream](bool condition, const juce::String& tag, const juce::String& value) {
        return !condition || xwriteAttribute(stream, tag, value);
    };
    const bool image = XisImageType(buttonType);
    const bool onImage = XhasOnImage(buttonType);
    return text(true, C_buttonOffTextTag, offText) && text(true, C_buttonOnTextTag, onText)
           && text(true, C_buttonOffColorTag, offColour) && text(image, C_buttonImageNameTag, offImageName)
           && text(onImage, C_buttonOnImageNameTag, onImageName)
           && plain(image && xtravelsWithBytes(offImageName, offImageData), C_buttonImageDataTag,
                    offImageData.toBase64Encoding())
           && plain(onImage && xtravelsWithBytes(onImageName, onImageData), C_buttonOnImageDataTag,
                    onImageData.toBase64Encoding())
           && plain(image && offImageSystem, C_buttonImgLocationTag, C_trueText)
           && plain(onImage && onImageSystem, C_buttonOnImgLocationTag, C_trueText)
           && plain(buttonType != 0, C_buffonTypeTag, juce::String(buttonType))
           && text(third, C_buttonNameTag, onText) && plain(reverse, C_buttonReverseTag, C_trueText)
           && plain(minHoldTime > C_minHoldTime, C_buttonMomentaryMinHoldTimeTag, juce::String(minHoldTime))
           && plain(repeatTime > 0, C_buttonMomentaryRepeatTimeTag, juce::String(repeatTime))
           // The console type name comes from a design file like any text, so it is escaped too.
           && text(third, C_brvconsoleButtonTypeTag, consoleTypeName);
}

// ------------------------------------------------------------------------------------------------
// Pictures by name

bool XControlButtonComponent::xloadImage(const juce::String& path, juce::MemoryBlock& data, juce::String& error)
{
    const juce::File folder(XSystemSetting::C_Singleton.applicationFolder);
    return XPanelPictureFile::XreadPicture(folder, path, data, error);
}

bool XControlButtonComponent::XloadButtonImageDataFromFile(const juce::String& path, juce::String& error)
{
    return xloadImage(path, offImageData, error);
}

bool XControlButtonComponent::XloadButtonOnImageDataFromFile(const juce::String& path, juce::String& error)
{
    return xloadImage(path, onImageData, error);
}

// ------------------------------------------------------------------------------------------------
// Property rows

bool XControlButtonComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    const bool locked = xrowLockedUnlessEditable(first, second);
    list.XaddPropertyData(88, locked, buttonType);
    switch (buttonType)
    {
    case 4: case 5: case 6: case 10: case 11: case 13:
        list.XaddPropertyData(78, locked, onText);
        list.XaddPropertyData(79, locked, offText);
        break;
    case 8: case 12:
        list.XaddPropertyData(80, locked, onImageName);
        list.XaddPropertyData(81, locked, offImageName);
        break;
    case 7: list.XaddPropertyData(81, locked, offImageName); break;
    default: list.XaddPropertyData(79, locked, offText); break;
    }
    list.XaddPropertyData(32, locked, reverse);
    if (XisPushType(buttonType))
        xaddControlActionValueRow(list, locked);
    if (buttonType == 5 || buttonType == 6 || buttonType == 10 || buttonType == 11 || buttonType == 13)
        list.XaddPropertyData(82, locked, offColour);
    if (buttonType == 1 || buttonType == 4)
        list.XremovePropertyData(7);
    if (buttonType >= 11 && buttonType <= 13)
    {
        list.XaddPropertyData(176, locked, minHoldTime);
        list.XaddPropertyData(177, locked, repeatTime);
    }
    return true;
}

bool XControlButtonComponent::XupdatePropertyAttributes(DormekPropertyID id, juce::var& value)
{
    if (XControlBaseComponent::XupdatePropertyAttributes(id, value))
        return true;
    switch (id)
    {
    case 26: return xapplyControlActionNumber(value);
    case 27: return xapplyControlActionOption(value);
    // These rows count as an edit even when the value is the same.
    case 32: reverse = (bool) value; break;
    case 78: onText = value.toString(); break;
    case 79: offText = value.toString(); break;
    case 80:
        onImageName = value.toString();
        onImageChanged = true;
        break;
    case 81:
        offImageName = value.toString();
        offImageChanged = true;
        break;
    case 82: offColour = xcolourFromRow(value); break;
    case 88:
    {
        const int type = (int) value;
        if (type == buttonType)
            return false;
        if (XisPushType(type))
        {
            if (!XisPushType(buttonType))
                targetValue = cachedParameterDefinition != nullptr
                                  ? juce::jmax(minValue, cachedParameterDefinition->minimum)
                                  : minValue;
            forceSend = true;
            maxValue = C_unsetMax;
            minValue = C_unsetMin;
            stepValue = C_unsetStep;
        }
        else
        {
            if (XisPushType(buttonType))
                targetValue = C_unsetTarget;
            forceSend = false;
        }
        buttonType = type;
        break;
    }
    case 176:
    {
        const int hold = (int) value;
        if (hold == minHoldTime)
            return false;
        minHoldTime = juce::jmax(hold, C_minHoldTime);
        break;
    }
    case 177:
    {
        const int repeat = (int) value;
        if (repeat == repeatTime)
            return false;
        repeatTime = repeat;
        break;
    }
    default: return false;
    }
    XpropagateParentModifiedState(true);
    return true;
}
