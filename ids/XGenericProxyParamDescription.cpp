#include "ids/XGenericProxyParamDescription.h"
#include "ids/XGenericXMLText.h"
#include "core/XXMLUtility.h"

const juce::String XGenericProxyParamDescription::C_tag("PROCESS_PROXY");

namespace
{
const juce::String C_idAttr("ID");
const juce::String C_keyFieldsAttr("KEY_FIELDS");
const juce::String C_valueFieldAttr("VALUE_FIELD");
const juce::String C_maskAttr("VALUE_BIT_MASK");
const juce::String C_shiftAttr("VALUE_BIT_SHIFT");
const juce::String C_createAttr("CREATE_PROXY_IF_NEEDED");
} // namespace

XGenericProxyParamDescription::XGenericProxyParamDescription() = default;
XGenericProxyParamDescription::~XGenericProxyParamDescription() = default;

void XGenericProxyParamDescription::XloadXML(const juce::XmlElement& element, int position)
{
    for (auto& token : XGenericXMLText::XsplitTokens(element.getStringAttribute(C_keyFieldsAttr)))
        keyFields.add(XGenericXMLText::XreadIntText(token));
    valueField = XGenericXMLText::XreadInt(element, C_valueFieldAttr, -1);
    createProxyIfNeeded = XGenericXMLText::XreadBool(element, C_createAttr);
    valueBitMask = (unsigned char) XGenericXMLText::XreadHexValue(element.getStringAttribute(C_maskAttr));
    // The shift acts on a 32-bit value: a wider shift is taken modulo 32, as the value is shifted.
    valueBitShift = (unsigned char) (XGenericXMLText::XreadInt(element, C_shiftAttr, 0) & C_valueBitShiftMask);
    // A text value takes all of its UTF-8 bytes, so that text that is not ASCII stays whole.
    xloadHardcodedEntries(element, false);
    ID = (unsigned char) position;
}

bool XGenericProxyParamDescription::XupdateXML(juce::FileOutputStream* stream)
{
    juce::StringArray keys;
    for (int k : keyFields)
        keys.add(juce::String(k));
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + C_tag)
        || !XGenericXMLText::XwriteAttribute(stream, C_idAttr, (int) ID)
        || !XGenericXMLText::XwriteAttribute(stream, C_keyFieldsAttr, keys.joinIntoString(XXMLUtility::C_sspace))
        || !XGenericXMLText::XwriteAttribute(stream, C_valueFieldAttr, valueField))
        return false;
    if (valueBitMask != 0
        && !XGenericXMLText::XwriteAttribute(stream, C_maskAttr, "0x" + juce::String::toHexString((int) valueBitMask)
                                                                            .paddedLeft('0', 2)))
        return false;
    if (valueBitShift != 0 && !XGenericXMLText::XwriteAttribute(stream, C_shiftAttr, (int) valueBitShift))
        return false;
    if (createProxyIfNeeded && !XGenericXMLText::XwriteTrue(stream, C_createAttr))
        return false;
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_sgt) || !xupdateHardcodedEntries(stream))
        return false;
    if (XgetNumEntries() > 0 && !XXMLUtility::XappendText(stream, XXMLUtility::C_snewline))
        return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_scloselt + C_tag + XXMLUtility::C_sgt);
}
