#include "ids/XDSPParameterID.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"
#include <cstdlib>

const juce::String XDSPParameterID::C_paramDescNameTag(" DESC_NAME=\"");
const juce::String XDSPParameterID::C_endQuote("\"");
const juce::String XDSPParameterID::C_descNameAttr("DESC_NAME");

XDSPParameterID::XDSPParameterID() = default;
XDSPParameterID::~XDSPParameterID() = default;

bool XDSPParameterID::XloadDSPParamXML(juce::XmlElement* element)
{
    return XloadDSPParamXMLAttribute(element);
}

bool XDSPParameterID::XloadDSPParamXMLAttribute(juce::XmlElement* element)
{
    paramDescName = element != nullptr ? element->getStringAttribute(C_descNameAttr) : XUtility::C_stringEmpty;
    return true;
}

bool XDSPParameterID::XupdateDSPParamXML(juce::FileOutputStream* stream)
{
    if (!XupdateDSPParamXMLAttribute(stream))
        return false;
    if (paramDescName.isNotEmpty())
    {
        if (!XXMLUtility::XappendText(stream, C_paramDescNameTag)
            || !XXMLUtility::XappendText(stream, XXMLUtility::XconvertTextForXML(paramDescName))
            || !XXMLUtility::XappendText(stream, C_endQuote))
            return false;
    }
    return XXMLUtility::XappendText(stream, XXMLUtility::C_sgt);
}

bool XDSPParameterID::XupdateDSPParamXMLAttribute(juce::FileOutputStream*) { return true; }

bool XDSPParameterID::XupdateDSPParamElement(juce::FileOutputStream* stream, const juce::String& tag)
{
    if (!XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_slt + tag))
        return false;
    if (!XDSPParameterID::XupdateDSPParamXML(stream))
        return false;
    return XXMLUtility::XappendText(stream, XXMLUtility::C_snewline + XXMLUtility::C_scloselt + tag + XXMLUtility::C_sgt);
}

bool XDSPParameterID::XisPeriodicBroadcastFromNetwork() { return false; }
bool XDSPParameterID::XneedPeriodicQueryFromNetwork() { return true; }

bool XDSPParameterID::XisTheSame(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisSimilarModuleType(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisTheSameDevice(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisTheSameModulePermID(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisSimilarModuleParamType(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisTheSameChannel(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisTheSameAux(XDSPParameterID*) { return false; }
bool XDSPParameterID::XisTheSameParamID(XDSPParameterID*) { return false; }

void XDSPParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    if (other != nullptr)
        paramDescName = other->paramDescName;
}

uint64_t XDSPParameterID::XgetDevicePhysicalID() { return 0; }
unsigned short XDSPParameterID::XgetDeviceProjectPermID() { return 0; }
unsigned short XDSPParameterID::XgetModulePermID() { return 0; }
const juce::String& XDSPParameterID::XgetModuleDefinitionName() { return XUtility::C_stringEmpty; }
unsigned char XDSPParameterID::XgetDSPModType() { return 0; }
unsigned char XDSPParameterID::XgetDSPChannelID() { return 0; }
unsigned char XDSPParameterID::XgetDSPAuxID() { return 0; }
unsigned char XDSPParameterID::XgetDSPParamID() { return 0; }

void XDSPParameterID::XsetDevicePhysicalID(unsigned long long) {}
void XDSPParameterID::XsetDeviceProjectPermID(unsigned short) {}
void XDSPParameterID::XsetModulePermID(unsigned short) {}
void XDSPParameterID::XsetModuleDefinitionName(const juce::String&) {}
void XDSPParameterID::XsetModuleDefinitionName(const char*) {}
void XDSPParameterID::XsetDSPModType(unsigned char) {}
void XDSPParameterID::XsetDSPChannelID(unsigned char) {}
void XDSPParameterID::XsetDSPAuxID(unsigned char) {}
void XDSPParameterID::XsetDSPParamID(unsigned char) {}

juce::int64 XDSPParameterID::XgenerateProxyKey() { return proxyKey; }
int XDSPParameterID::XgenerateParamKey() { return 0; }
juce::int64 XDSPParameterID::XregenerateProxyKey() { return proxyKey; }
int XDSPParameterID::XregenerateParamKey() { return 0; }

void XDSPParameterID::XsetParameterDescriptionName(juce::String name)
{
    paramDescName = std::move(name);
}

juce::int64 XDSPParameterID::Xgenerate64BitTextHash(const juce::String& text)
{
    return text.hashCode64();
}

int XDSPParameterID::Xgenerate32BitTextHash(const juce::String& text)
{
    return text.hashCode();
}

juce::int64 XDSPParameterID::XreadDecimal(const juce::String& text)
{
    return (juce::int64) std::strtoll(text.toRawUTF8(), nullptr, 10);
}

bool XDSPParameterID::XwriteAttribute(juce::FileOutputStream* stream, const juce::String& name,
                                      const juce::String& value)
{
    return XXMLUtility::XappendText(stream, XXMLUtility::C_sspace) && XXMLUtility::XappendText(stream, name)
           && XXMLUtility::XappendText(stream, XXMLUtility::C_sequal)
           && XXMLUtility::XappendText(stream, XXMLUtility::C_squot) && XXMLUtility::XappendText(stream, value)
           && XXMLUtility::XappendText(stream, XXMLUtility::C_squot);
}

juce::String XDSPParameterID::XattributeNameOfTag(const juce::String& tag)
{
    return tag.substring(1, tag.length() - 2);
}

juce::int64 XDSPParameterID::XreadTaggedDecimal(juce::XmlElement* element, const juce::String& tag, juce::int64 absent)
{
    const juce::String name = XattributeNameOfTag(tag);
    if (element == nullptr || !element->hasAttribute(name))
        return absent;
    return XreadDecimal(element->getStringAttribute(name));
}

bool XDSPParameterID::XwriteTagged(juce::FileOutputStream* stream, const juce::String& tag, const juce::String& value)
{
    return XXMLUtility::XappendText(stream, tag) && XXMLUtility::XappendText(stream, value)
           && XXMLUtility::XappendText(stream, C_endQuote);
}
