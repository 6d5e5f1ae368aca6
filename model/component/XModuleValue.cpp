/*
 * Keeps one module value as a juce::var together with a type code, reads and writes it as an XML
 * element and forms the 32-bit key by which presets store it. XsetValue derives the type code from
 * the new value, whereas loading reads the code first and converts the text by it. The key is
 * computed on request and cached. A comparator orders values by the names and numbers prepared for
 * display.
 */
#include "model/component/XModuleValue.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XModuleValue::C_presetValueTag(" V=\"");
const juce::String XModuleValue::C_presetValueTypeTag(" VT=\"");
const juce::String XModuleValue::C_endQuote("\"");
const juce::String XDormekModuleValue::C_elementName("DSP_V");

namespace
{
bool xwrite(juce::FileOutputStream* stream, const juce::String& text)
{
    return stream != nullptr && stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool xisKnownType(int type)
{
    return type >= X_VALUE_TYPE_INT && type <= X_VALUE_TYPE_BINARY;
}
} // namespace

void XModuleValue::XcopyFromDSPValueObject(XModuleValue* source)
{
    if (source == nullptr)
        return;
    valueDataType = source->valueDataType;
    value = source->value;
}

int XModuleValue::XdataTypeOfVar(const juce::var& v)
{
    // 32-bit and 64-bit integers share one code. What matches none of the tests, an empty var
    // included, is classed as binary.
    if (v.isInt() || v.isInt64())
        return X_VALUE_TYPE_INT;
    if (v.isBool())
        return X_VALUE_TYPE_BOOL;
    if (v.isDouble())
        return X_VALUE_TYPE_DOUBLE;
    if (v.isString())
        return X_VALUE_TYPE_STRING;
    return X_VALUE_TYPE_BINARY;
}

unsigned int XModuleValue::XmakeParamKey(unsigned char modType, unsigned char channel, unsigned char aux,
                                         unsigned char paramID)
{
    // The bytes lie from high to low as modType, channel, aux, paramID: 2, 0, 1 and 16 give
    // 0x02000110. They are widened to unsigned before shifting, so a modType of 128 or more does
    // not run into a sign bit.
    return ((unsigned int) modType << 24) | ((unsigned int) channel << 16) | ((unsigned int) aux << 8)
           | (unsigned int) paramID;
}

XDormekModuleValue::XDormekModuleValue()
{
    XclearCachedData();
}

bool XDormekModuleValue::XloadModuleValueXML(juce::XmlElement* element)
{
    return XloadModuleValueXMLAttribute(element);
}

bool XDormekModuleValue::XloadModuleValueXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return true;
    valueDataType = XXMLUtility::XatoiText(element->getStringAttribute("VT"));
    // An unknown code leaves the value as it is (the initial integer 0).
    if (xisKnownType(valueDataType))
        XUtility::XconvertStringToVarDataValue(value, (DormekValueDataType) valueDataType,
                                               element->getStringAttribute("V"));
    paramDescription.XloadDSPParamDescriptionXMLAttribute(element);
    return true;
}

bool XDormekModuleValue::XupdateModuleValueXML(juce::FileOutputStream* stream)
{
    return xwrite(stream, "\n<" + C_elementName) && paramDescription.XupdateDSPParamDescriptionXMLAttribute(stream)
           && XupdateModuleValueXMLAttribute(stream) && xwrite(stream, "></" + C_elementName + ">");
}

bool XDormekModuleValue::XupdateModuleValueXMLAttribute(juce::FileOutputStream* stream)
{
    // Integers are written without VT, so an element lacking it stands for an integer.
    if (valueDataType != X_VALUE_TYPE_INT
        && !xwrite(stream, C_presetValueTypeTag + juce::String(valueDataType) + C_endQuote))
        return false;
    // For an unknown code the converter is not called and V is written from an empty text.
    const juce::String text = xisKnownType(valueDataType)
                                  ? XUtility::XconvertVarDataValueToString(value, (DormekValueDataType) valueDataType)
                                  : juce::String();
    return xwrite(stream, C_presetValueTag + XXMLUtility::XconvertTextForXML(text) + C_endQuote);
}

void XDormekModuleValue::XcopyFromDSPValueObject(XModuleValue* source)
{
    XModuleValue::XcopyFromDSPValueObject(source);
    if (auto* other = dynamic_cast<XDormekModuleValue*>(source))
    {
        paramDescription.modType = other->paramDescription.modType;
        paramDescription.channelID = other->paramDescription.channelID;
        paramDescription.auxID = other->paramDescription.auxID;
        paramDescription.paramID = other->paramDescription.paramID;
    }
}

void XDormekModuleValue::XsetValue(juce::var& newValue)
{
    // The type follows the new value: setting 2.0 on a value that held the integer 2 changes the
    // code to double.
    valueDataType = XdataTypeOfVar(newValue);
    value = newValue;
}

unsigned int XDormekModuleValue::XgenerateParamKey()
{
    // A cached -1 marks a key not yet computed. After a change to a byte of paramDescription the
    // cached key is still returned until XregenerateParamKey is called.
    if (cachedParamKey != -1)
        return (unsigned int) cachedParamKey;
    return XregenerateParamKey();
}

unsigned int XDormekModuleValue::XregenerateParamKey()
{
    const unsigned int key = XmakeParamKey(paramDescription.modType, paramDescription.channelID,
                                           paramDescription.auxID, paramDescription.paramID);
    cachedParamKey = key;
    return key;
}

void XDormekModuleValue::XclearCachedData()
{
    // Only the display data is reset; the cached key stays.
    cached = false;
    displayText.clear();
    displayChannel = 0;
    displayAux = 0;
    ownerName.clear();
    moduleName.clear();
    parameterName.clear();
}

int XDormekModuleValueComparator::compareElements(XModuleValue* a, XModuleValue* b)
{
    auto* first = dynamic_cast<XDormekModuleValue*>(a);
    auto* second = dynamic_cast<XDormekModuleValue*>(b);
    if (first == nullptr || second == nullptr)
        return 0;
    // Values whose owner or module name is not filled in compare as equal, so the names must be
    // set before sorting for the order to mean anything.
    for (auto* v : { first, second })
        if (v->ownerName.isEmpty() || v->moduleName.isEmpty())
            return 0;
    // Each later criterion counts only when the earlier ones tie: with equal names and channel,
    // display aux 1 comes before 2, whatever the parameter IDs.
    if (const int byOwner = first->ownerName.compare(second->ownerName))
        return byOwner;
    if (const int byModule = first->moduleName.compare(second->moduleName))
        return byModule;
    auto order = [](int x, int y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (const int byChannel = order(first->displayChannel, second->displayChannel))
        return byChannel;
    if (const int byAux = order(first->displayAux, second->displayAux))
        return byAux;
    return order(first->paramDescription.paramID, second->paramDescription.paramID);
}
