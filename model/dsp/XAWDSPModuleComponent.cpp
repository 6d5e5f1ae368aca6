#include "model/dsp/XAWDSPModuleComponent.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPDormekNetlist.h"
#include "object/XAWDSPModuleDefinition.h"
#include "object/XDefinitionLibraryManager.h"

const juce::String XAWDSPModuleComponent::C_numChannelTag(" NUM_CH=\"");
const juce::String XAWDSPModuleComponent::C_aliasText("AliasTest");

void XAWDSPModuleComponent::XobjectInitialize()
{
    numChannels = 2;
    XDSPCompilableComponent::XobjectInitialize();
    width = C_blockWidth;
    height = C_blockHeight;
}

void XAWDSPModuleComponent::XobjectClone(XBaseObject* target, bool deep)
{
    XDSPCompilableComponent::XobjectClone(target, deep);
    auto* module = dynamic_cast<XAWDSPModuleComponent*>(target);
    if (module == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XAWDSPModuleComponent::XobjectClone: Invalid object type!");
        return;
    }
    module->numChannels = numChannels;
}

bool XAWDSPModuleComponent::XloadXMLAttribute(juce::XmlElement* element)
{
    const bool loaded = XDSPCompilableComponent::XloadXMLAttribute(element);
    numChannels = element != nullptr && element->hasAttribute("NUM_CH")
                      ? XXMLUtility::XatoiText(element->getStringAttribute("NUM_CH"))
                      : 1;
    return loaded;
}

bool XAWDSPModuleComponent::XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third)
{
    if (!XDSPCompilableComponent::XupdateXMLAttribute(stream, second, third))
        return false;
    if (numChannels == 1)
        return true;
    return xwrite(stream, C_numChannelTag + juce::String(numChannels) + C_endQuote);
}

juce::String XAWDSPModuleComponent::XgenerateDSPControlText(uint32_t subModuleID, uint32_t handle, int element)
{
    return "dspctrl 1 0 " + juce::String((unsigned int) subModuleID) + " 0x" + juce::String::toHexString((juce::int64) handle).paddedLeft('0', 8)
           + " " + juce::String(element) + " 1";
}

bool XAWDSPModuleComponent::XwriteNetlistParam(unsigned int& parameterCount, unsigned int& readBackCount,
                                               XDSPDormekNetlist* netlist)
{
    juce::ignoreUnused(readBackCount);
    auto* super = dynamic_cast<XAWSuperModuleDefinition*>(definition);
    auto* dalmirante = dynamic_cast<XDSPDalmiranteNetlist*>(netlist);
    if (super == nullptr || dalmirante == nullptr)
        return true;
    const XAWDSPDefinitionLibrary& classes = XDefinitionLibraryManager::C_Singleton.awDSPLibrary;
    XDSPDalmiranteParameterID identity;
    // Entries are counted from the netlist's count so far; the shared counter is not moved.
    unsigned int written = parameterCount;
    for (const XAWSubModuleDefinition* subModule : super->subModuleOrder)
    {
        const XAWDSPModuleDefinition* moduleClass = subModule != nullptr ? classes.XgetDefinitionByClassID(subModule->classID)
                                                                         : nullptr;
        if (moduleClass == nullptr)
            continue;
        for (const XAWSubModuleParameterDefinition* control : subModule->controlOrder)
        {
            const XParameterDefinition* parameter = control != nullptr ? moduleClass->XgetParameterDefinition(control->name)
                                                                       : nullptr;
            if (parameter == nullptr)
                continue;
            identity.awParamDescription.moduleName = subModule->name;
            identity.awParamDescription.controlName = control->name;
            for (int k = 0; k < (int) control->size; ++k)
            {
                if (written++ > C_parameterLimit)
                {
                    XLogger::Xlog(XLOG_ERROR, "XAWDSPModuleComponent::XwriteNetlistParam: reached max number of "
                                              "parameters in module \"" + name + "\". Netlist build failed");
                    return false;
                }
                identity.awParamDescription.offset = (unsigned char) k;
                identity.XupdateDalmiranteControlString();
                juce::var value;
                if (!XgetCurrentValue((unsigned int) identity.XgenerateParamKey(), value))
                    value = parameter->defaultValue;
                dalmirante->XwriteParameterTarget(identity.controlString, C_aliasText,
                                                  XgenerateDSPControlText((uint32_t) subModule->id, control->handle, k),
                                                  (unsigned int) coreNumber, juce::String((int) value),
                                                  juce::String(parameter->minimum), juce::String(parameter->maximum));
            }
        }
    }
    return true;
}
