#include "object/XKaltorDeviceDefinition.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XDefinitionLoading.h"
#include "object/XDeviceModelDefinition.h"
#include "core/XXMLUtility.h"

namespace
{
const juce::String C_true("TRUE");
const char* const C_firmwareTypeName[] = { "Brivanta_img", "Brivanta_zip", "Android_zip", "Kaltor_xfw" };
const char* const C_compileTypeName[] = { "BRIVANTA_DSP", "BRIVANTA_DADAZ", "BRIVANTA_MINI", "BRIVANTA_PC",
                                          "BRIVANTA_SITE_MANAGER", "KALTOR_CONTROL", "KALTOR_DSP" };

bool xisTrue(const juce::XmlElement* element, const char* name)
{
    return element->getStringAttribute(name) == C_true;
}

int xreadInt(const juce::XmlElement* element, const char* name)
{
    return XXMLUtility::XatoiText(element->getStringAttribute(name));
}

unsigned short xread16(const juce::XmlElement* element, const char* name)
{
    return static_cast<unsigned short>(xreadInt(element, name) & 0xFFFF);
}

int xfirmwareType(const juce::String& text)
{
    for (int i = 0; i < 4; ++i)
        if (text == C_firmwareTypeName[i])
            return i + 1;
    return 0;
}

// The device model with that boot ID; a boot ID of 0 looks nothing up and keeps the current link.
XDeviceModelDefinition* xfindDeviceModel(unsigned short bootID, XDeviceModelDefinition* current)
{
    if (bootID == 0)
        return current;
    return XDefinitionLibraryManager::C_Singleton.deviceModelLibrary.XgetDefinitionByBootID(bootID);
}
} // namespace

//==================================================================================================
unsigned int XKaltorDeviceDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XCardBasedDeviceDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    processorName = element->hasAttribute("PROCESSOR") ? element->getStringAttribute("PROCESSOR") : C_noProcessorString;
    networkGPIOAvailable = xisTrue(element, "NETWORK_GPIO_AVAILABLE");
    networkLogicType = element->getStringAttribute("NETWORK_LOGIC_TYPE");
    networkVoltageType = element->getStringAttribute("NETWORK_VOLTAGE_TYPE");
    seriesModels = XDefinitionLoading::XsplitTokens(element->getStringAttribute("SERIES_MODEL"), true);
    child = element->getStringAttribute("CHILD");
    numIn = xread16(element, "NUM_IN");
    numOut = xread16(element, "NUM_OUT");
    numNetIn = xread16(element, "NUM_NET_IN");
    numNetOut = xread16(element, "NUM_NET_OUT");
    numLogicIn = xread16(element, "NUM_LOG_IN");
    numLogicOut = xread16(element, "NUM_LOG_OUT");
    maxHWMicPreChannels = xread16(element, "MAX_HW_MIC_PRE_CHNL");
    maxHWLogicOutChannels = xread16(element, "MAX_HW_LOGIC_OUT_CHNL");
    maxHWChannels = xread16(element, "MAX_HW_CHNL");
    hwPanelName = element->getStringAttribute("HW_PANEL_NAME");
    maxSysChannels = xread16(element, "MAX_SYS_CHNL");
    sysPanelName = element->getStringAttribute("SYS_PANEL_NAME");
    maxCPUChannels = xread16(element, "MAX_CPU_CHNL");
    maxAnalogIn = xread16(element, "MAX_ANALOG_IN");
    maxAnalogOut = xread16(element, "MAX_ANALOG_OUT");
    maxPhantom = xread16(element, "MAX_PHANTOM");
    cpuPanelName = element->getStringAttribute("CPU_PANEL_NAME");
    checkSchematic = xisTrue(element, "CHECK_SCHEMATIC");
    checkMini = xisTrue(element, "CHECK_MINI");
    checkDadaz = xisTrue(element, "CHECK_DADAZ");
    checkClock = xisTrue(element, "CHECK_CLOCK");
    needInit = xisTrue(element, "NEED_INIT");
    fixedArchitecture = xisTrue(element, "FIXED_ARCHI");
    fixedModules = xisTrue(element, "FIXED_MODS");
    deviceChildDragType = element->getStringAttribute("DEVICE_CHILD_DRAG_TYPE");
    hideMIPS = xisTrue(element, "HIDE_MIPS");
    clearData = xisTrue(element, "CLEAR_DATA");
    exportDesign = xisTrue(element, "EXPORT_DSG");
    importDesign = xisTrue(element, "IMPORT_DSG");
    flash = xisTrue(element, "FLASH");
    mute = xisTrue(element, "MUTE");
    scheduler = xisTrue(element, "SCHEDULER");
    controller = xisTrue(element, "CONTROLLER");
    can = xisTrue(element, "CAN");
    presetTrigger = xisTrue(element, "PRESET_TRIGGER");
    firmwareUpgrade = xisTrue(element, "FWUPGRADE");
    frontPanelFirmwareUpgrade = xisTrue(element, "FPFWUPGRADE");
    ioFirmwareUpgrade = xisTrue(element, "IOFWUPGRADE");
    networkRecovery = xisTrue(element, "REZID_RECOVERY");
    setNetwork = xisTrue(element, "SET_NET");
    networkTest = xisTrue(element, "NET_TEST");
    setName = xisTrue(element, "SET_NAME");
    setPassword = xisTrue(element, "SET_PASS");
    remoteReset = xisTrue(element, "REMOTE_RST");
    kaltorControl = xisTrue(element, "KALTOR_CTL");
    firmwareType = xfirmwareType(element->getStringAttribute("FWTYPE"));
    dspDeviceType = xreadInt(element, "DSP_D_TYPE");
    excludeProjectType = element->getStringAttribute("EXCLUDE_PROJECT_TYPE");

    deviceModelDefinition = xfindDeviceModel(bootID, deviceModelDefinition);
    if (processorName.isNotEmpty())
        processorDefinition = dynamic_cast<XDeviceProcessorDefinition*>(
            XDefinitionLibraryManager::C_Singleton.XgetDefinition(processorName));
    return result;
}

const juce::Array<DormekDSPSamplingRate>& XKaltorDeviceDefinition::XgetSamplingRates() const
{
    return processorDefinition != nullptr ? processorDefinition->samplingRates : C_emptySamplingArray;
}

//==================================================================================================
unsigned int XBrivantaDeviceDefinition::XloadXML(juce::XmlElement* element)
{
    const unsigned int result = XConnectivityObjectDefinition::XloadXML(element);
    if (result == 0)
        return 0;

    processorName = element->hasAttribute("PROCESSOR") ? element->getStringAttribute("PROCESSOR") : C_noProcessorString;
    physicalModel = element->getStringAttribute("PHYSICAL_MODEL");
    bootID = static_cast<unsigned short>(XDefinitionLoading::XreadHexSkippingOthers(element->getStringAttribute("BOOT_ID")) & 0xFFFF);
    child = element->getStringAttribute("CHILD");
    numIn = xread16(element, "NUM_IN");
    numOut = xread16(element, "NUM_OUT");
    numNetIn = xread16(element, "NUM_NET_IN");
    numNetOut = xread16(element, "NUM_NET_OUT");
    numLogicIn = xread16(element, "NUM_LOG_IN");
    numLogicOut = xread16(element, "NUM_LOG_OUT");
    maxMIPS = xreadInt(element, "MAX_MIPS");
    maxDM = xreadInt(element, "MAX_DM");
    maxPM = xreadInt(element, "MAX_PM");
    maxEM = xreadInt(element, "MAX_EM");
    maxIO = xread16(element, "MAX_IO");
    maxNetworkIO = xread16(element, "MAX_NETWORK_IO");
    maxReservedIO = xread16(element, "MAX_RESERVED_IO");
    maxLogicIO = xread16(element, "MAX_LOGIC_IO");
    hwModuleID = xread16(element, "HW_MOD_ID");
    maxHWChannels = xread16(element, "MAX_HW_CHNL");
    hwModuleDefinition = xread16(element, "HW_MOD_DEF");
    hwPanelName = element->getStringAttribute("HW_PANEL_NAME");
    sysModuleID = xread16(element, "SYS_MOD_ID");
    maxSysChannels = xread16(element, "MAX_SYS_CHNL");
    sysModuleDefinition = xread16(element, "SYS_MOD_DEF");
    sysPanelName = element->getStringAttribute("SYS_PANEL_NAME");
    cpuModuleID = xread16(element, "CPU_MOD_ID");
    maxCPUChannels = xread16(element, "MAX_CPU_CHNL");
    cpuModuleDefinition = xread16(element, "CPU_MOD_DEF");
    cpuPanelName = element->getStringAttribute("CPU_PANEL_NAME");
    checkSchematic = xisTrue(element, "CHECK_SCHEMATIC");
    checkMini = xisTrue(element, "CHECK_MINI");
    checkDadaz = xisTrue(element, "CHECK_DADAZ");
    checkClock = xisTrue(element, "CHECK_CLOCK");
    needInit = xisTrue(element, "NEED_INIT");
    dante = xisTrue(element, "DANTE");
    fixedArchitecture = xisTrue(element, "FIXED_ARCHI");
    fixedModules = xisTrue(element, "FIXED_MODS");
    deviceChildDragType = element->getStringAttribute("DEVICE_CHILD_DRAG_TYPE");
    baseName = element->getStringAttribute("BASE_NAME");
    hideMIPS = xisTrue(element, "HIDE_MIPS");
    clearData = xisTrue(element, "CLEAR_DATA");
    exportDesign = xisTrue(element, "EXPORT_DSG");
    importDesign = xisTrue(element, "IMPORT_DSG");
    flash = xisTrue(element, "FLASH");
    mute = xisTrue(element, "MUTE");
    firmwareUpgrade = xisTrue(element, "FWUPGRADE");
    frontPanelFirmwareUpgrade = xisTrue(element, "FPFWUPGRADE");
    ioFirmwareUpgrade = xisTrue(element, "IOFWUPGRADE");
    setNetwork = xisTrue(element, "SET_NET");
    networkTest = xisTrue(element, "NET_TEST");
    setName = xisTrue(element, "SET_NAME");
    setPassword = xisTrue(element, "SET_PASS");
    remoteReset = xisTrue(element, "REMOTE_RST");
    kaltorControl = xisTrue(element, "KALTOR_CTL");
    firmwareType = xfirmwareType(element->getStringAttribute("FWTYPE"));
    confMap = xisTrue(element, "CONF_MAP");
    ctlMap = xisTrue(element, "CTL_MAP");
    ctlDriverType = xreadInt(element, "CTL_DRIVER_TYPE");
    ctlProtocolID = element->hasAttribute("CTL_PCOL") ? xreadInt(element, "CTL_PCOL") : 9999999;
    dspDeviceType = xreadInt(element, "DSP_D_TYPE");

    deviceModelDefinition = xfindDeviceModel(bootID, deviceModelDefinition);

    compileType = 0;
    const juce::String compile = element->getStringAttribute("COMPILE_TYPE");
    for (int i = 0; i < 7; ++i)
    {
        if (compile == C_compileTypeName[i])
        {
            compileType = i + 1;
            break;
        }
    }
    return result;
}

//==================================================================================================
bool XKaltorDeviceDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XKaltorDeviceDefinition(), element, "XKaltorDeviceDefinitionLibrary");
}

bool XBrivantaDeviceDefinitionLibrary::xloadComponentDefinition(juce::XmlElement* element)
{
    return xloadDefinitionInto(new XBrivantaDeviceDefinition(), element, "XBrivantaDeviceDefinitionLibrary");
}
