#include "model/control/XControlTextBoxComponent.h"

#include "core/XLogger.h"

const juce::String XControlCTLTextBoxComponent::C_textDataTypeTag(" TEXT_VT=\"");
const juce::String XControlCTLTextBoxComponent::C_textHexStringTag(" HEX_CONV=\"");
const juce::String XControlCTLTextBoxComponent::C_textMaxAsciiTag(" MAX_ASCII=\"");
const juce::String XControlCTLTextEditorComponent::C_supportLoadFromFileTag(" LOAD_FILE=\"");

namespace
{
/** The target as a T, or null with the class's error line. */
template <class T>
T* xcloneTarget(XBaseObject* target, const char* className)
{
    auto* same = dynamic_cast<T*>(target);
    if (same == nullptr)
        XLogger::Xlog(XLOG_ERROR, juce::String(className) + "::XobjectClone: Invalid object type!");
    return same;
}
} // namespace

//==================================================================================================

void XControlTextBoxComponent::XobjectInitialize()
{
    XControlBaseComponent::XobjectInitialize();
    onlineState = false;
    width = C_defaultWidth;
    height = C_defaultHeight;
}

void XControlTextBoxComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    xcloneTarget<XControlTextBoxComponent>(target, "XControlTextBoxComponent");
}

bool XControlTextBoxComponent::XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second)
{
    XControlBaseComponent::XloadPropertyAttributes(list, first, second);
    return true;
}

//==================================================================================================

void XControlCTLTextBoxComponent::XobjectInitialize()
{
    textValueType = 0;
    hexConversion = 0;
    maxAscii = C_noLimit;
    XControlBaseComponent::XobjectInitialize();
    onlineState = false;
    width = XControlTextBoxComponent::C_defaultWidth;
    height = XControlTextBoxComponent::C_defaultHeight;
}

void XControlCTLTextBoxComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    if (auto* box = xcloneTarget<XControlCTLTextBoxComponent>(target, "XControlCTLTextBoxComponent"))
    {
        box->textValueType = textValueType;
        box->hexConversion = hexConversion;
        box->maxAscii = maxAscii;
    }
}

bool XControlCTLTextBoxComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element == nullptr)
        return true;
    textValueType = xreadIntAttribute(*element, C_textDataTypeTag, 0);
    hexConversion = xreadIntAttribute(*element, C_textHexStringTag, 0);
    maxAscii = xreadIntAttribute(*element, C_textMaxAsciiTag, C_noLimit);
    return true;
}

bool XControlCTLTextBoxComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    if (!XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third))
        return false;
    auto number = [stream](const juce::String& tag, int value, int absent) {
        return value == absent || xwriteAttribute(stream, tag, juce::String(value));
    };
    return number(C_textDataTypeTag, textValueType, 0) && number(C_textHexStringTag, hexConversion, 0)
           && number(C_textMaxAsciiTag, maxAscii, C_noLimit);
}

//==================================================================================================

void XControlCTLTextEditorComponent::XobjectInitialize()
{
    loadFromFile = true;
    XControlBaseComponent::XobjectInitialize();
}

void XControlCTLTextEditorComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XControlBaseComponent::XobjectClone(target, deep);
    if (auto* editor = xcloneTarget<XControlCTLTextEditorComponent>(target, "XControlCTLTextEditorComponent"))
        editor->loadFromFile = loadFromFile;
}

bool XControlCTLTextEditorComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    if (!XControlBaseComponent::XloadXMLAttribute(element))
        return false;
    if (element != nullptr)
        loadFromFile = xreadFlagAttribute(*element, C_supportLoadFromFileTag);
    return true;
}

bool XControlCTLTextEditorComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool deviceForm, bool third)
{
    return XControlBaseComponent::XupdateXMLAttribute(stream, deviceForm, third)
           && (!loadFromFile || xwriteAttribute(stream, C_supportLoadFromFileTag, "TRUE"));
}
