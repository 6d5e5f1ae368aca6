#include "ids/XGenericMessageDescription.h"
#include "ids/XDSPParameterID.h"
#include "ids/XGenericXMLText.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include <cstring>

const juce::String XGenericFieldDescription::C_tag("FIELD");
const juce::String XGenericFieldDescription::C_proxyTag("FIELD_PROXY");
const juce::String XGenericMessageDescription::C_tag("MSG");

namespace
{
// FIELD attributes
const juce::String C_idAttr("ID");
const juce::String C_isKeyAttr("IS_KEY");
const juce::String C_isDeviceKeyAttr("IS_DEVICE_KEY");
const juce::String C_isValueAttr("IS_VALUE");
const juce::String C_isProxyAttr("IS_PROXY");
const juce::String C_isDynamicUDPPortAttr("IS_DYNAMIC_UDP_PORT");
const juce::String C_isSequenceNumberAttr("IS_SEQUENCE_NUMBER");
const juce::String C_paramNumAttr("PARAM_NUM");
const juce::String C_widthAttr("WIDTH");
const juce::String C_byteOrderLEAttr("BYTE_ORDER_LE");
const juce::String C_writeTermAttr("WRITE_TERM");
const juce::String C_readTermAttr("READ_TERM");
const juce::String C_termByteAttr("TERM_BYTE");
const juce::String C_strFormatAttr("STR_FORMAT");
const juce::String C_dataTypeAttr("FIELD_D_TYPE");
const juce::String C_csReqAttr("CS_REQ");
const juce::String C_csTypeAttr("CS_TYPE");
const juce::String C_valueNumDecAttr("VALUE_NUM_DEC");
const juce::String C_validateAttr("VALIDATE");
const juce::String C_stringLookupAttr("STRING_LOOKUP_TABLE");
const juce::String C_definedVAttr("DEFINED_V");
// MSG attributes
const juce::String C_nameAttr("NAME");
const juce::String C_descAttr("DESC");
const juce::String C_lookupTableAttr("LOOKUP_TABLE");
const juce::String C_inOutAttr("IN_OUT");

bool xwriteFlag(juce::FileOutputStream* stream, const juce::String& name, bool flag)
{
    return !flag || XGenericXMLText::XwriteTrue(stream, name);
}

/** The value's bytes in the machine's own byte order. */
template <typename T>
void xsetNative(juce::MemoryBlock& block, T value)
{
    block.replaceAll(&value, sizeof(T));
}
} // namespace

//==================================================================================================
// Proxy field description

XGenericProxyFieldDescription::XGenericProxyFieldDescription() = default;
XGenericProxyFieldDescription::~XGenericProxyFieldDescription() = default;

//==================================================================================================
// Field description

XGenericFieldDescription::XGenericFieldDescription() = default;
XGenericFieldDescription::~XGenericFieldDescription() = default;

void XGenericFieldDescription::XsetupDataValue(juce::String& text)
{
    definedValue.reset();
    const int integer = XGenericXMLText::XreadIntText(text);
    switch (dataType)
    {
        case DORMEK_GENERIC_FIELD_BINARY:
            if (text.isNotEmpty())
                definedValue = XGenericXMLText::XhexTokensToBytes(text);
            break;
        case DORMEK_GENERIC_FIELD_UINT8:
        case DORMEK_GENERIC_FIELD_INT8:
        case DORMEK_GENERIC_FIELD_HEX_BYTE_TEXT:
            xsetNative(definedValue, (uint8_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT16:
        case DORMEK_GENERIC_FIELD_INT16:
            xsetNative(definedValue, (uint16_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT32:
        case DORMEK_GENERIC_FIELD_INT32:
        case DORMEK_GENERIC_FIELD_INT32_TEXT:
            xsetNative(definedValue, (int32_t) integer);
            break;
        case DORMEK_GENERIC_FIELD_UINT64:
            // The whole unsigned range: a value above the signed range keeps its bits.
            xsetNative(definedValue, (uint64_t) XUtility::XreadUnsignedDecimal(text));
            break;
        case DORMEK_GENERIC_FIELD_INT64:
            xsetNative(definedValue, (int64_t) XDSPParameterID::XreadDecimal(text));
            break;
        case DORMEK_GENERIC_FIELD_DOUBLE:
        case DORMEK_GENERIC_FIELD_DOUBLE_TEXT:
            xsetNative(definedValue, XUtility::XreadDouble(text));
            break;
        case DORMEK_GENERIC_FIELD_FLOAT:
            xsetNative(definedValue, (float) XUtility::XreadDouble(text));
            break;
        case DORMEK_GENERIC_FIELD_BOOL_TRUE_FALSE:
            xsetNative(definedValue, (int32_t) (text.equalsIgnoreCase("TRUE") ? 1 : 0));
            break;
        case DORMEK_GENERIC_FIELD_BOOL_YES_NO:
            xsetNative(definedValue, (int32_t) (text.equalsIgnoreCase("YES") ? 1 : 0));
            break;
        case DORMEK_GENERIC_FIELD_BOOL_ON_OFF:
            xsetNative(definedValue, (int32_t) (text.equalsIgnoreCase("ON") ? 1 : 0));
            break;
        case DORMEK_GENERIC_FIELD_TEXT:
        case DORMEK_GENERIC_FIELD_TEXT_SINGLE_QUOTED:
        case DORMEK_GENERIC_FIELD_TEXT_DOUBLE_QUOTED:
            definedValue.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
            break;
        default:
            break;
    }
    hasDefinedValue = !definedValue.isEmpty();
    definedV = hasDefinedValue ? text : XUtility::C_stringEmpty;
}

void XGenericFieldDescription::XloadXML(const juce::XmlElement& element)
{
    ID = (unsigned char) XGenericXMLText::XreadInt(element, C_idAttr, 0);
    isKey = XGenericXMLText::XreadBool(element, C_isKeyAttr);
    isDeviceKey = XGenericXMLText::XreadBool(element, C_isDeviceKeyAttr);
    isValue = XGenericXMLText::XreadBool(element, C_isValueAttr);
    isProxy = XGenericXMLText::XreadBool(element, C_isProxyAttr);
    isDynamicUDPPort = XGenericXMLText::XreadBool(element, C_isDynamicUDPPortAttr);
    isSequenceNumber = XGenericXMLText::XreadBool(element, C_isSequenceNumberAttr);
    paramNum = (signed char) XGenericXMLText::XreadInt(element, C_paramNumAttr, -1);
    width = XGenericXMLText::XreadInt(element, C_widthAttr, -1);
    fixedWidth = width >= 1;
    byteOrderLE = XGenericXMLText::XreadBool(element, C_byteOrderLEAttr);
    writeTerm = XGenericXMLText::XreadBool(element, C_writeTermAttr);
    readTerm = XGenericXMLText::XreadBool(element, C_readTermAttr);
    termByte = (unsigned char) XGenericXMLText::XreadHexValue(element.getStringAttribute(C_termByteAttr));
    strFormat = element.getStringAttribute(C_strFormatAttr);
    dataType = XGenericXMLText::XreadInt(element, C_dataTypeAttr, DORMEK_GENERIC_FIELD_NONE);
    valueNumDec = XGenericXMLText::XreadInt(element, C_valueNumDecAttr, 0);
    csReq = XGenericXMLText::XreadBool(element, C_csReqAttr);
    csType = XGenericXMLText::XreadInt(element, C_csTypeAttr, 0);
    validate = XGenericXMLText::XreadBool(element, C_validateAttr);
    stringLookupTable = XGenericXMLText::XreadInt(element, C_stringLookupAttr, -1);

    juce::String text = element.getStringAttribute(C_definedVAttr);
    if (text.isNotEmpty())
        XsetupDataValue(text);

    if (isProxy)
        for (auto* child : element.getChildIterator())
            if (XGenericXMLText::XisTag(child, C_proxyTag))
            {
                proxyFieldDescription = std::make_unique<XGenericProxyFieldDescription>();
                proxyFieldDescription->xloadHardcodedEntries(*child, true);
                break;
            }
}

bool XGenericFieldDescription::XupdateXML(juce::FileOutputStream* stream)
{
    using T = XGenericXMLText;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_tag)
        || !T::XwriteAttribute(stream, C_idAttr, (int) ID) || !xwriteFlag(stream, C_isKeyAttr, isKey)
        || !xwriteFlag(stream, C_isDeviceKeyAttr, isDeviceKey) || !xwriteFlag(stream, C_isValueAttr, isValue)
        || !xwriteFlag(stream, C_isProxyAttr, isProxy) || !xwriteFlag(stream, C_isDynamicUDPPortAttr, isDynamicUDPPort)
        || !xwriteFlag(stream, C_isSequenceNumberAttr, isSequenceNumber))
        return false;
    if ((isKey || isDeviceKey) && paramNum >= 0 && !T::XwriteAttribute(stream, C_paramNumAttr, (int) paramNum))
        return false;
    if (width != -1 && !T::XwriteAttribute(stream, C_widthAttr, width))
        return false;
    if (!xwriteFlag(stream, C_byteOrderLEAttr, byteOrderLE))
        return false;
    if (XisGenericTextSentFieldType(dataType) && !fixedWidth)
    {
        if (!xwriteFlag(stream, C_writeTermAttr, writeTerm) || !xwriteFlag(stream, C_readTermAttr, readTerm)
            || !T::XwriteAttribute(stream, C_termByteAttr, XUtility::XformatHexStringData(&termByte, 1)))
            return false;
    }
    if (strFormat.isNotEmpty() && !T::XwriteAttribute(stream, C_strFormatAttr, XXMLUtility::XconvertTextForXML(strFormat)))
        return false;
    if (!T::XwriteAttribute(stream, C_dataTypeAttr, dataType) || !xwriteFlag(stream, C_csReqAttr, csReq))
        return false;
    if (dataType == DORMEK_GENERIC_FIELD_CHECKSUM && !T::XwriteAttribute(stream, C_csTypeAttr, csType))
        return false;
    if (valueNumDec != 0 && !T::XwriteAttribute(stream, C_valueNumDecAttr, valueNumDec))
        return false;
    if (!xwriteFlag(stream, C_validateAttr, validate))
        return false;
    if (stringLookupTable >= 0 && !T::XwriteAttribute(stream, C_stringLookupAttr, stringLookupTable))
        return false;
    if (definedV.isNotEmpty() && !T::XwriteAttribute(stream, C_definedVAttr, XXMLUtility::XconvertTextForXML(definedV)))
        return false;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_sgt))
        return false;
    if (isProxy && proxyFieldDescription != nullptr)
    {
        if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_proxyTag + XXMLUtility::C_sgt)
            || !proxyFieldDescription->xupdateHardcodedEntries(stream)
            || !XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + C_proxyTag
                                                     + XXMLUtility::C_sgt))
            return false;
    }
    return XXMLUtility::XappendText(stream, XXMLUtility::C_scloselt + C_tag + XXMLUtility::C_sgt);
}

//==================================================================================================
// Message description

XGenericMessageDescription::XGenericMessageDescription() = default;

XGenericMessageDescription::~XGenericMessageDescription()
{
    xcleanup();
}

XGenericFieldDescription* XGenericMessageDescription::xcreateField()
{
    return fieldList.add(new XGenericFieldDescription());
}

XGenericProxyParamDescription* XGenericMessageDescription::xcreateProcessingProxy()
{
    return processingProxyList.add(new XGenericProxyParamDescription());
}

void XGenericMessageDescription::xregenerateDynamicProxyFieldList()
{
    proxyFieldList.clearQuick();
    for (auto* field : fieldList)
        if (field != nullptr && field->isProxy)
            proxyFieldList.add(field);
}

void XGenericMessageDescription::xcleanup()
{
    proxyFieldList.clear();
    fieldList.clear();
    processingProxyList.clear();
}

void XGenericMessageDescription::XloadXML(const juce::XmlElement& element)
{
    ID = XGenericXMLText::XreadInt(element, C_idAttr, 0);
    name = element.getStringAttribute(C_nameAttr);
    desc = element.getStringAttribute(C_descAttr);
    lookupTable = XGenericXMLText::XreadInt(element, C_lookupTableAttr, -1);
    inOut = XGenericXMLText::XreadInt(element, C_inOutAttr, 0);

    int position = 0; // among all child elements, for the processing proxies' IDs
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (XGenericXMLText::XisTag(child, XGenericFieldDescription::C_tag))
            xcreateField()->XloadXML(*child);
        else if (XGenericXMLText::XisTag(child, XGenericProxyParamDescription::C_tag))
            xcreateProcessingProxy()->XloadXML(*child, position);
        ++position;
    }
    xregenerateDynamicProxyFieldList();
}

bool XGenericMessageDescription::XupdateXML(juce::FileOutputStream* stream)
{
    using T = XGenericXMLText;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_tag)
        || !T::XwriteAttribute(stream, C_idAttr, ID)
        || !T::XwriteAttribute(stream, C_nameAttr, XXMLUtility::XconvertTextForXML(name))
        || !T::XwriteAttribute(stream, C_descAttr, XXMLUtility::XconvertTextForXML(desc)))
        return false;
    if (lookupTable >= 0 && !T::XwriteAttribute(stream, C_lookupTableAttr, lookupTable))
        return false;
    if (!T::XwriteAttribute(stream, C_inOutAttr, inOut) || !XXMLUtility::XappendText(stream, XXMLUtility::C_sgt))
        return false;
    for (auto* field : fieldList)
        if (field != nullptr && !field->XupdateXML(stream))
            return false;
    for (auto* proxy : processingProxyList)
        if (proxy != nullptr && !proxy->XupdateXML(stream))
            return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + C_tag + XXMLUtility::C_sgt);
}
