#include "ids/XDSPDormekParameterID.h"
#include "core/XXMLUtility.h"
#include <cstring>

const juce::String XDSPDormekParameterID::C_emptyProtocolString;
const juce::String XDSPDormekParameterID::C_dspStringStartTag("/DSP/");
const juce::String XDSPDormekParameterID::C_ctlStringStartTag("/CTL/");
const juce::String XDSPDormekParameterID::C_dspBinaryStringStartTag("/D_B/");
const juce::String XDSPDormekParameterID::C_stringSepTag("/");
const juce::String XDSPDormekParameterID::C_dspPrototypTypeTag(" DSP_TYPE=\"");
const juce::String XDSPDormekParameterID::C_kaltorProcessTypeTag(" KLT_PROC_T=\"");
const juce::String XDSPDormekParameterID::C_elementTag("DSP_CONTROL");

namespace
{
const juce::String C_dspTypeAttr("DSP_TYPE");
const juce::String C_processTypeAttr("KLT_PROC_T");
} // namespace

XDSPDormekParameterID::XDSPDormekParameterID() = default;
XDSPDormekParameterID::~XDSPDormekParameterID() = default;

//==================================================================================================
// Element

bool XDSPDormekParameterID::XloadDSPParamXMLAttribute(juce::XmlElement* element)
{
    XDSPParameterID::XloadDSPParamXMLAttribute(element);
    if (element == nullptr)
        return true;
    dspType = (DormekDSPType) (int) XreadDecimal(element->getStringAttribute(C_dspTypeAttr));
    processType = (XKaltorProcessType) (int) XreadDecimal(element->getStringAttribute(C_processTypeAttr));
    moduleDescription.XloadDSPModuleDescriptionXMLAttribute(element);
    paramDescription.XloadDSPParamDescriptionXMLAttribute(element);
    XupdateDormekControlString();
    return true;
}

bool XDSPDormekParameterID::XupdateDSPParamXML(juce::FileOutputStream* stream)
{
    return XupdateDSPParamElement(stream, C_elementTag);
}

bool XDSPDormekParameterID::XupdateDSPParamXMLAttribute(juce::FileOutputStream* stream)
{
    if (processType != KALTOR_PROCESS_DSP
        && !(XXMLUtility::XappendText(stream, C_kaltorProcessTypeTag)
             && XXMLUtility::XappendText(stream, juce::String((int) processType))
             && XXMLUtility::XappendText(stream, C_endQuote)))
        return false;
    if (!(XXMLUtility::XappendText(stream, C_dspPrototypTypeTag)
          && XXMLUtility::XappendText(stream, juce::String((int) dspType))
          && XXMLUtility::XappendText(stream, C_endQuote)))
        return false;
    if (!moduleDescription.XupdateDSPModuleDescriptionXMLAttribute(stream))
        return false;
    return paramDescription.XupdateDSPParamDescriptionXMLAttribute(stream);
}

//==================================================================================================
// Periodic values and comparisons

bool XDSPDormekParameterID::XisPeriodicBroadcastFromNetwork() { return paramDescription.modType == 1; }
bool XDSPDormekParameterID::XneedPeriodicQueryFromNetwork() { return paramDescription.modType != 1; }

bool XDSPDormekParameterID::XisTheSame(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    if (o == nullptr)
        return false;
    return dspType == o->dspType && processType == o->processType
           && moduleDescription.moduleDefinitionName.isNotEmpty()
           && moduleDescription.moduleDefinitionName == o->moduleDescription.moduleDefinitionName
           && moduleDescription.devicePhysicalID == o->moduleDescription.devicePhysicalID
           && moduleDescription.deviceProjectPermID == o->moduleDescription.deviceProjectPermID
           && moduleDescription.modulePermID == o->moduleDescription.modulePermID
           && paramDescription.modType == o->paramDescription.modType
           && paramDescription.paramID == o->paramDescription.paramID
           && paramDescription.channelID == o->paramDescription.channelID
           && paramDescription.auxID == o->paramDescription.auxID;
}

bool XDSPDormekParameterID::XisSimilarModuleType(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && moduleDescription.moduleDefinitionName.isNotEmpty()
           && moduleDescription.moduleDefinitionName == o->moduleDescription.moduleDefinitionName;
}

bool XDSPDormekParameterID::XisTheSameDevice(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && moduleDescription.devicePhysicalID == o->moduleDescription.devicePhysicalID
           && moduleDescription.deviceProjectPermID == o->moduleDescription.deviceProjectPermID;
}

bool XDSPDormekParameterID::XisTheSameModulePermID(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && moduleDescription.modulePermID == o->moduleDescription.modulePermID;
}

bool XDSPDormekParameterID::XisSimilarModuleParamType(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && paramDescription.modType == o->paramDescription.modType
           && paramDescription.paramID == o->paramDescription.paramID
           && moduleDescription.moduleDefinitionName.isNotEmpty()
           && moduleDescription.moduleDefinitionName == o->moduleDescription.moduleDefinitionName;
}

bool XDSPDormekParameterID::XisTheSameChannel(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && paramDescription.channelID == o->paramDescription.channelID;
}

bool XDSPDormekParameterID::XisTheSameAux(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && paramDescription.auxID == o->paramDescription.auxID;
}

bool XDSPDormekParameterID::XisTheSameParamID(XDSPParameterID* other)
{
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    return o != nullptr && paramDescription.paramID == o->paramDescription.paramID;
}

void XDSPDormekParameterID::XcopyFromIDObject(XDSPParameterID* other)
{
    if (other == nullptr)
        return;
    XDSPParameterID::XcopyFromIDObject(other);
    auto* o = dynamic_cast<XDSPDormekParameterID*>(other);
    if (o == nullptr || o == this)
        return;
    dspType = o->dspType;
    processType = o->processType;
    controlString = o->controlString;
    controlStringStale = o->controlStringStale;
    cachedModulePermID = o->cachedModulePermID;
    cachedModuleDefinitionName = o->cachedModuleDefinitionName;
    cachedModType = o->cachedModType;
    cachedChannelID = o->cachedChannelID;
    cachedAuxID = o->cachedAuxID;
    cachedParamID = o->cachedParamID;
    moduleDescription = o->moduleDescription;
    paramDescription = o->paramDescription;
}

//==================================================================================================
// Getters and setters

uint64_t XDSPDormekParameterID::XgetDevicePhysicalID() { return moduleDescription.devicePhysicalID; }
unsigned short XDSPDormekParameterID::XgetDeviceProjectPermID() { return moduleDescription.deviceProjectPermID; }
unsigned short XDSPDormekParameterID::XgetModulePermID() { return moduleDescription.modulePermID; }
const juce::String& XDSPDormekParameterID::XgetModuleDefinitionName() { return moduleDescription.moduleDefinitionName; }
unsigned char XDSPDormekParameterID::XgetDSPModType() { return paramDescription.modType; }
unsigned char XDSPDormekParameterID::XgetDSPChannelID() { return paramDescription.channelID; }
unsigned char XDSPDormekParameterID::XgetDSPAuxID() { return paramDescription.auxID; }
unsigned char XDSPDormekParameterID::XgetDSPParamID() { return paramDescription.paramID; }

void XDSPDormekParameterID::XsetDevicePhysicalID(unsigned long long id) { moduleDescription.devicePhysicalID = id; }
void XDSPDormekParameterID::XsetDeviceProjectPermID(unsigned short id) { moduleDescription.deviceProjectPermID = id; }
void XDSPDormekParameterID::XsetModulePermID(unsigned short id) { moduleDescription.modulePermID = id; }
void XDSPDormekParameterID::XsetModuleDefinitionName(const juce::String& name)
{
    moduleDescription.moduleDefinitionName = name;
}

void XDSPDormekParameterID::XsetModuleDefinitionName(const char* name)
{
    juce::String text;
    if (name != nullptr)
    {
        // Module names on the wire are 8-byte fields padded with 0xFF.
        size_t length = std::strlen(name);
        if (length > 8)
        {
            length = 8;
            for (size_t i = 0; i < 8; ++i)
                if ((unsigned char) name[i] == 0xFF)
                {
                    length = i;
                    break;
                }
        }
        for (size_t i = 0; i < length; ++i)
            text += (juce::juce_wchar) (unsigned char) name[i];
    }
    moduleDescription.moduleDefinitionName = text;
}

void XDSPDormekParameterID::XsetDSPModType(unsigned char type) { paramDescription.modType = type; }
void XDSPDormekParameterID::XsetDSPChannelID(unsigned char id) { paramDescription.channelID = id; }
void XDSPDormekParameterID::XsetDSPAuxID(unsigned char id) { paramDescription.auxID = id; }
void XDSPDormekParameterID::XsetDSPParamID(unsigned char id) { paramDescription.paramID = id; }

bool XDSPDormekParameterID::XvalidateDataValueRange(juce::var&) { return true; }

//==================================================================================================
// Control string

juce::String XDSPDormekParameterID::XgenerateProtocolTargetString(XKaltorProcessType type, const juce::String& moduleName,
                                                                  unsigned short modulePermID, unsigned char modType,
                                                                  unsigned char channelID, unsigned char auxID,
                                                                  unsigned char paramID)
{
    const juce::String& prefix = type == KALTOR_PROCESS_DSP_BINARY ? C_dspBinaryStringStartTag
                                 : type == KALTOR_PROCESS_CTL      ? C_ctlStringStartTag
                                                                   : C_dspStringStartTag;
    return prefix + moduleName + C_stringSepTag + juce::String((unsigned int) modulePermID) + C_stringSepTag
           + juce::String((unsigned int) modType) + C_stringSepTag + juce::String((unsigned int) channelID)
           + C_stringSepTag + juce::String((unsigned int) auxID) + C_stringSepTag
           + juce::String((unsigned int) paramID);
}

void XDSPDormekParameterID::XupdateDormekControlString()
{
    if (dspType != DORMEK_DSP_TYPE_KALTOR && dspType != DORMEK_DSP_TYPE_DALMIRANTE)
        return;
    if (!controlStringStale && cachedModulePermID == moduleDescription.modulePermID
        && cachedModuleDefinitionName == moduleDescription.moduleDefinitionName
        && cachedModType == paramDescription.modType && cachedChannelID == paramDescription.channelID
        && cachedAuxID == paramDescription.auxID && cachedParamID == paramDescription.paramID)
        return;
    controlStringStale = false;
    cachedModulePermID = moduleDescription.modulePermID;
    cachedModuleDefinitionName = moduleDescription.moduleDefinitionName;
    cachedModType = paramDescription.modType;
    cachedChannelID = paramDescription.channelID;
    cachedAuxID = paramDescription.auxID;
    cachedParamID = paramDescription.paramID;
    controlString = XgenerateProtocolTargetString(processType, cachedModuleDefinitionName, cachedModulePermID,
                                                  cachedModType, cachedChannelID, cachedAuxID, cachedParamID);
}

bool XDSPDormekParameterID::XdecodeParameterFromControlString(juce::String& text)
{
    if (dspType != DORMEK_DSP_TYPE_KALTOR && dspType != DORMEK_DSP_TYPE_DALMIRANTE)
        return false;
    if (text.startsWith(C_dspStringStartTag))
        processType = KALTOR_PROCESS_DSP;
    else if (text.startsWith(C_dspBinaryStringStartTag))
        processType = KALTOR_PROCESS_DSP_BINARY;
    else if (text.startsWith(C_ctlStringStartTag))
        processType = KALTOR_PROCESS_CTL;
    else
        return false;

    const int n = text.length();
    if (n < 6)
        return false;
    int i = text.indexOf(5, C_stringSepTag);
    if (i < 0)
        return false;
    moduleDescription.moduleDefinitionName = text.substring(5, i);

    // Perm ID, mod type, channel and aux each end at a separator; the parameter ID is the rest.
    for (int k = 0; k < 4; ++k)
    {
        if (i + 1 >= n)
            return false;
        const int j = text.indexOf(i + 1, C_stringSepTag);
        if (j < 0)
            return false;
        const juce::int64 number = XreadDecimal(text.substring(i + 1, j));
        switch (k)
        {
            case 0: moduleDescription.modulePermID = (unsigned short) number; break;
            case 1: paramDescription.modType = (unsigned char) number; break;
            case 2: paramDescription.channelID = (unsigned char) number; break;
            default: paramDescription.auxID = (unsigned char) number; break;
        }
        i = j;
    }
    if (i + 1 >= n)
        return false;
    paramDescription.paramID = (unsigned char) XreadDecimal(text.substring(i + 1));

    controlStringStale = true;
    XupdateDormekControlString();
    return true;
}

//==================================================================================================
// Keys

int XDSPDormekParameterID::xcomputeParamKey() const
{
    const uint32_t word = ((uint32_t) paramDescription.modType << 24) | ((uint32_t) paramDescription.channelID << 16)
                          | ((uint32_t) paramDescription.auxID << 8) | (uint32_t) paramDescription.paramID;
    return (int) word;
}

juce::int64 XDSPDormekParameterID::xcomputeBrivantaProxyKey(int key) const
{
    const juce::int64 h = Xgenerate64BitTextHash(moduleDescription.moduleDefinitionName
                                                 + juce::String((unsigned int) moduleDescription.modulePermID));
    // Low half of the hash in the high half, plus the parameter key widened with its sign.
    return (juce::int64) (((uint64_t) h << 32) + (uint64_t) (juce::int64) key);
}

int XDSPDormekParameterID::XgenerateParamKey()
{
    if (paramKey == -1)
        paramKey = xcomputeParamKey();
    return paramKey;
}

int XDSPDormekParameterID::XregenerateParamKey()
{
    paramKey = xcomputeParamKey();
    return paramKey;
}

juce::int64 XDSPDormekParameterID::XgenerateProxyKey()
{
    if (proxyKey != -1)
        return proxyKey;
    if (dspType == DORMEK_DSP_TYPE_BRIVANTA)
        proxyKey = xcomputeBrivantaProxyKey(XgenerateParamKey());
    else
    {
        XupdateDormekControlString();
        proxyKey = Xgenerate64BitTextHash(controlString);
    }
    return proxyKey;
}

juce::int64 XDSPDormekParameterID::XregenerateProxyKey()
{
    if (dspType == DORMEK_DSP_TYPE_KALTOR || dspType == DORMEK_DSP_TYPE_DALMIRANTE)
    {
        XupdateDormekControlString();
        proxyKey = Xgenerate64BitTextHash(controlString);
    }
    else if (dspType == DORMEK_DSP_TYPE_BRIVANTA)
        proxyKey = xcomputeBrivantaProxyKey(XregenerateParamKey());
    return proxyKey;
}
