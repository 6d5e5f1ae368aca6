#include "object/XDeviceModelDefinition.h"
#include "object/XDefinitionLoading.h"
#include "core/XLogger.h"
#include "core/XXMLUtility.h"

namespace
{
int xreadInt(const juce::XmlElement* element, const juce::String& name)
{
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}
} // namespace

//==================================================================================================
unsigned int XDeviceModelDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XManufacturerDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    cpuFirmware = element->getStringAttribute("CPU_FW");
    analogFirmware = element->getStringAttribute("ANALOG_FW");
    panelFirmware = element->getStringAttribute("PANEL_FW");
    bootID = static_cast<unsigned short>(XDefinitionLoading::XreadHexSkippingOthers(element->getStringAttribute("BOOT_ID")) & 0xFFFF);
    proxyID = xreadInt(element, "PROXY_ID");
    networkViewID = xreadInt(element, "NV_GUI");

    for (int k = 0; k < 16; ++k)
    {
        const juce::String modelName = element->getStringAttribute(C_modelTypeNames[k]);
        if (modelName.isNotEmpty())
            modelNames.add(modelName);
    }

    for (int n = 0; n < C_ioBoardCodeCount; ++n)
        ioBoardTable[n] = xreadInt(element, "IO_BOARD_T_" + juce::String(n));
    return result;
}

int XDeviceModelDefinition::XgetIOBoardDefinitionID(int boardTypeCode) const
{
    if (boardTypeCode < 0 || boardTypeCode >= C_ioBoardCodeCount)
        return 0;
    return ioBoardTable[boardTypeCode];
}

//==================================================================================================
XDeviceModelDefinitionLibrary::~XDeviceModelDefinitionLibrary()
{
    bootIDMap.clear();
}

bool XDeviceModelDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    auto* record = new XDeviceModelDefinition();
    if (record->XloadXML(element) == 0)
    {
        XLogger::Xlog(XLOG_ERROR, "XDeviceModelDefinitionLibrary->xloadComponentDefinition: Invalid definition detected!! Skipping definition!");
        delete record;
        return false;
    }
    // Only a record that the library keeps may be found by boot ID; a refused record is gone.
    if (!xaddDefinition(record))
        return true;

    if (bootIDMap.contains(record->bootID))
    {
        XLogger::Xlog(XLOG_ERROR, "XDeviceModelDefinitionLibrary::xloadComponentDefinition: try to add in duplicate boot ID="
                                      + juce::String(static_cast<unsigned int>(record->bootID)));
        return true;
    }
    bootIDMap.set(record->bootID, record);
    return true;
}

void XDeviceModelDefinitionLibrary::XcleanupLibraries()
{
    bootIDMap.clear();
    XObjectDefinitionLibrary::XcleanupLibraries();
}

void XDeviceModelDefinitionLibrary::xremoveDefinition(XObjectDefinition* definition)
{
    if (auto* model = dynamic_cast<XDeviceModelDefinition*>(definition))
        if (bootIDMap[model->bootID] == model)
            bootIDMap.remove(model->bootID);
    XObjectDefinitionLibrary::xremoveDefinition(definition);
}

XDeviceModelDefinition* XDeviceModelDefinitionLibrary::XgetDefinitionByBootID(unsigned short bootID) const
{
    return bootIDMap[bootID];
}

//==================================================================================================
unsigned int XDeviceProcessorDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XObjectDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    dspCores = element->hasAttribute("NUM_OF_DSP_CORE") ? xreadInt(element, "NUM_OF_DSP_CORE") : 1;
    maxMIPS = xreadInt(element, "MAX_MIPS");

    const juce::StringArray memory = XDefinitionLoading::XsplitTokens(element->getStringAttribute("MAX_MEM"), false);
    for (int m = 0; m < C_memoryCount && m < memory.size(); ++m)
        maxMemory[m] = XXMLUtility::XatoiText(memory[m]);

    auto read16 = [element](const char* name) {
        return static_cast<unsigned short>(XXMLUtility::XatoiText(element->getStringAttribute(name)) & 0xFFFF);
    };
    maxAudioIO = read16("MAX_AUDIO_IO");
    maxNetworkIO = read16("MAX_NETWORK_IO");
    maxReservedIO = read16("MAX_RESERVED_IO");
    maxLogicIO = read16("MAX_LOGIC_IO");
    maxControlIO = read16("MAX_CONTROL_IO");
    maxTriggerIO = read16("MAX_TRIGGER_IO");
    hwModuleID = read16("HW_MOD_ID");
    hwModuleDefinition = read16("HW_MOD_DEF");
    sysModuleID = read16("SYS_MOD_ID");
    sysModuleDefinition = read16("SYS_MOD_DEF");
    cpuModuleID = read16("CPU_MOD_ID");
    cpuModuleDefinition = read16("CPU_MOD_DEF");

    const juce::StringArray rates = XDefinitionLoading::XsplitTokens(element->getStringAttribute("SAMPLE_RATES"), false);
    for (const auto& rate : rates)
        samplingRates.add(static_cast<DormekDSPSamplingRate>(XXMLUtility::XatoiText(rate)));

    dalmiranteDSPC = element->getStringAttribute("DALMIRANTE_DSPC") == "TRUE";
    dalmiranteDormek = element->getStringAttribute("DALMIRANTE_DORMEK") == "TRUE";
    return result;
}

bool XDeviceProcessorDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XDeviceProcessorDefinition(), element, "XDeviceProcessorDefinitionLibrary");
}
