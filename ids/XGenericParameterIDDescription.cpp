#include "ids/XGenericParameterIDDescription.h"
#include "ids/XDSPParameterID.h"
#include "ids/XGenericAttributeList.h"
#include "ids/XGenericXMLText.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XGenericParameterIDDescription::C_keyParamTag("KEY_PARAM_ID");
const juce::String XGenericParameterIDDescription::C_deviceParamTag("DEVICE_PARAM_ID");

namespace
{
const juce::String C_idAttr("ID");
const juce::String C_typeAttr("PARAM_ID_D_TYPE");
const juce::String C_nameAttr("NAME");
const juce::String C_defaultAttr("DEFAULT");
} // namespace

XGenericParameterIDDescription::XGenericParameterIDDescription() = default;

int XGenericParameterIDDescription::XloadXML(juce::XmlElement* element)
{
    if (element == nullptr)
        return ID;
    ID = XGenericXMLText::XreadInt(*element, C_idAttr, -1);
    dataType = XGenericXMLText::XreadInt(*element, C_typeAttr, 0);
    name = element->getStringAttribute(C_nameAttr);
    defaultValue = element->getStringAttribute(C_defaultAttr);
    return ID;
}

bool XGenericParameterIDDescription::XupdateXML(juce::FileOutputStream* stream, juce::String& tag)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + tag)
           && XGenericXMLText::XwriteAttribute(stream, C_idAttr, ID)
           && XGenericXMLText::XwriteAttribute(stream, C_typeAttr, dataType)
           && XGenericXMLText::XwriteAttribute(stream, C_nameAttr, XXMLUtility::XconvertTextForXML(name))
           && XGenericXMLText::XwriteAttribute(stream, C_defaultAttr, XXMLUtility::XconvertTextForXML(defaultValue))
           && XXMLUtility::XappendText(stream, XXMLUtility::C_sgt + XXMLUtility::C_scloselt + tag + XXMLUtility::C_sgt);
}

bool XGenericParameterIDDescription::xappendDefaultAttribute(XGenericAttributeList& list) const
{
    // Integers are the leading decimal number of the text taken as 32 bits, then cut to the
    // type's width; the 64-bit types read the whole range of their own sign.
    const auto integer = (int) XDSPParameterID::XreadDecimal(defaultValue);
    switch (dataType)
    {
        case DORMEK_GENERIC_ATTR_BYTES:
        {
            // No hex token (an empty or blank default) still gives one zero byte, so that the
            // attributes after it keep the positions of their descriptions.
            juce::MemoryBlock bytes = XGenericXMLText::XhexTokensToBytes(defaultValue);
            if (bytes.isEmpty())
                bytes.setSize(1, true);
            list.XaddAttr(static_cast<const unsigned char*>(bytes.getData()), (unsigned int) bytes.getSize());
            return true;
        }
        case DORMEK_GENERIC_ATTR_UINT8:  list.XaddAttr((unsigned char) integer); return true;
        case DORMEK_GENERIC_ATTR_UINT16: list.XaddAttr((unsigned short) integer); return true;
        case DORMEK_GENERIC_ATTR_UINT32: list.XaddAttr((unsigned int) integer); return true;
        case DORMEK_GENERIC_ATTR_UINT64:
            list.XaddAttr((unsigned long long) XUtility::XreadUnsignedDecimal(defaultValue));
            return true;
        case DORMEK_GENERIC_ATTR_INT8:   list.XaddAttr((signed char) integer); return true;
        case DORMEK_GENERIC_ATTR_INT16:  list.XaddAttr((short) integer); return true;
        case DORMEK_GENERIC_ATTR_INT32:  list.XaddAttr(integer); return true;
        case DORMEK_GENERIC_ATTR_INT64:
            list.XaddAttr((long long) XDSPParameterID::XreadDecimal(defaultValue));
            return true;
        case DORMEK_GENERIC_ATTR_DOUBLE: list.XaddAttr(XUtility::XreadDouble(defaultValue)); return true;
        case DORMEK_GENERIC_ATTR_BOOL:   list.XaddAttr(integer == 1); return true;
        case DORMEK_GENERIC_ATTR_STRING: list.XaddAttr(defaultValue); return true;
        case DORMEK_GENERIC_ATTR_FLOAT:  list.XaddAttr((float) XUtility::XreadDouble(defaultValue)); return true;
        default:
            return false;
    }
}
