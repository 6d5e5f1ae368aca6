#include "ids/XDSPModuleDescription.h"
#include "ids/XDSPParameterID.h"
#include "core/XUtility.h"
#include "core/XXMLUtility.h"

const juce::String XDSPModuleDescription::C_moduleNameTag("MN");
const juce::String XDSPModuleDescription::C_modulePermIDTag("MID");
const juce::String XDSPModuleDescription::C_devicePhysicalIDTag("DEVICE_PHYSICAL_ID");
const juce::String XDSPModuleDescription::C_devicePermIDTag("DEVICE_PERM_ID");
const juce::String XDSPModuleDescription::C_longModuleNameTag("MOD_DEF_NAME");
const juce::String XDSPModuleDescription::C_longModulePermIDTag("MOD_ID");
const juce::String XDSPModuleDescription::C_longDevicePermIDTag("DEV_ID");

const juce::String XDSPParameterDescription::C_modTypeTag("MT");
const juce::String XDSPParameterDescription::C_channelTag("C");
const juce::String XDSPParameterDescription::C_auxTag("A");
const juce::String XDSPParameterDescription::C_paramTag("P");
const juce::String XDSPParameterDescription::C_longModTypeTag("MOD_TYPE");
const juce::String XDSPParameterDescription::C_longChannelTag("CHNL_ID");
const juce::String XDSPParameterDescription::C_longAuxTag("AUX_ID");
const juce::String XDSPParameterDescription::C_longParamTag("PARAM_ID");

const juce::String XDSPAWParameterDescription::C_instanceTag("INST");
const juce::String XDSPAWParameterDescription::C_moduleNameTag("MOD");
const juce::String XDSPAWParameterDescription::C_controlNameTag("CTL_NAME");
const juce::String XDSPAWParameterDescription::C_handleNameTag("HANDLE");
const juce::String XDSPAWParameterDescription::C_maskTag("MASK");
const juce::String XDSPAWParameterDescription::C_offsetTag("OFFSET");

namespace
{
/** True when the element carries the long (older) attribute names. */
bool xisLongForm(juce::XmlElement* element)
{
    return element->getStringAttribute(XDSPModuleDescription::C_longModuleNameTag).isNotEmpty();
}
} // namespace

bool XDSPModuleDescription::XupdateDSPModuleDescriptionXMLAttribute(juce::FileOutputStream* stream)
{
    // The name comes from design files and libraries: escaped, so that a quote or an ampersand
    // cannot end the attribute early; the reader undoes the entities.
    if (!XDSPParameterID::XwriteAttribute(stream, C_moduleNameTag, XXMLUtility::XconvertTextForXML(moduleDefinitionName)))
        return false;
    if (modulePermID != 0 && !XDSPParameterID::XwriteAttribute(stream, C_modulePermIDTag, juce::String((unsigned int) modulePermID)))
        return false;
    if (devicePhysicalID != 0
        && !XDSPParameterID::XwriteAttribute(stream, C_devicePhysicalIDTag, juce::String((juce::uint64) devicePhysicalID)))
        return false;
    if (deviceProjectPermID != 0
        && !XDSPParameterID::XwriteAttribute(stream, C_devicePermIDTag, juce::String((unsigned int) deviceProjectPermID)))
        return false;
    return true;
}

void XDSPModuleDescription::XloadDSPModuleDescriptionXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    if (xisLongForm(element))
    {
        moduleDefinitionName = element->getStringAttribute(C_longModuleNameTag);
        modulePermID = (unsigned short) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_longModulePermIDTag));
        devicePhysicalID = 0;
        deviceProjectPermID =
            (unsigned short) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_longDevicePermIDTag));
    }
    else
    {
        moduleDefinitionName = element->getStringAttribute(C_moduleNameTag);
        modulePermID = (unsigned short) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_modulePermIDTag));
        devicePhysicalID = XUtility::XconvertStringToUInt64(element->getStringAttribute(C_devicePhysicalIDTag));
        deviceProjectPermID =
            (unsigned short) XDSPParameterID::XreadDecimal(element->getStringAttribute(C_devicePermIDTag));
    }
}

bool XDSPParameterDescription::XupdateDSPParamDescriptionXMLAttribute(juce::FileOutputStream* stream)
{
    return XDSPParameterID::XwriteAttribute(stream, C_modTypeTag, juce::String((unsigned int) modType))
           && XDSPParameterID::XwriteAttribute(stream, C_channelTag, juce::String((unsigned int) channelID))
           && XDSPParameterID::XwriteAttribute(stream, C_auxTag, juce::String((unsigned int) auxID))
           && XDSPParameterID::XwriteAttribute(stream, C_paramTag, juce::String((unsigned int) paramID));
}

void XDSPParameterDescription::XloadDSPParamDescriptionXMLAttribute(juce::XmlElement* element)
{
    if (element == nullptr)
        return;
    const bool longForm = xisLongForm(element);
    auto read = [element](const juce::String& name)
    { return (unsigned char) XDSPParameterID::XreadDecimal(element->getStringAttribute(name)); };
    modType = read(longForm ? C_longModTypeTag : C_modTypeTag);
    channelID = read(longForm ? C_longChannelTag : C_channelTag);
    auxID = read(longForm ? C_longAuxTag : C_auxTag);
    paramID = read(longForm ? C_longParamTag : C_paramTag);
}
