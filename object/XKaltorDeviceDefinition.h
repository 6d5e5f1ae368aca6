#pragma once
// Device kinds of the Kaltor device library (card-based, with the Kaltor family's capabilities and
// links to the processor and device-model definitions) and the older Brivanta record (fixed I/O
// and resource maxima in the record), with their libraries. Filled on the message thread at
// start-up and by the Lua driver installation; read afterwards from any thread without a lock.

#include <juce_core/juce_core.h>
#include "object/XCardBasedDeviceDefinition.h"
#include "object/XObjectDefinitionLibrary.h"

class XDeviceProcessorDefinition;
class XDeviceModelDefinition;

class XKaltorDeviceDefinition : public XCardBasedDeviceDefinition
{
public:
    XKaltorDeviceDefinition() = default;
    ~XKaltorDeviceDefinition() override = default;

    /** The card-based load, the Kaltor fields, then the links to the device model (by boot ID) and
        the processor (by name). Returns the definition ID, 0 when rejected. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** The processor's sampling rates, or the empty list without a processor. */
    const juce::Array<DormekDSPSamplingRate>& XgetSamplingRates() const;

    /** "NO_PROCESSOR". */
    static const juce::String C_noProcessorString;
    /** Stands in for the sampling-rate list of a missing processor. */
    static const juce::Array<DormekDSPSamplingRate> C_emptySamplingArray;
    /** Stands in for the memory sizes of a missing processor: seven zeros. */
    static const int C_emptyDeviceMemory[7];

    juce::String processorName;
    bool networkGPIOAvailable = false;
    juce::String networkLogicType;
    juce::String networkVoltageType;
    juce::StringArray seriesModels;
    juce::String child;
    unsigned short numIn = 0;
    unsigned short numOut = 0;
    unsigned short numNetIn = 0;
    unsigned short numNetOut = 0;
    unsigned short numLogicIn = 0;
    unsigned short numLogicOut = 0;
    unsigned short maxHWMicPreChannels = 0;
    unsigned short maxHWLogicOutChannels = 0;
    unsigned short maxHWChannels = 0;
    juce::String hwPanelName;
    unsigned short maxSysChannels = 0;
    juce::String sysPanelName;
    unsigned short maxCPUChannels = 0;
    unsigned short maxAnalogIn = 0;
    unsigned short maxAnalogOut = 0;
    unsigned short maxPhantom = 0;
    juce::String cpuPanelName;
    bool checkSchematic = false;
    bool checkMini = false;
    bool checkDadaz = false;
    bool checkClock = false;
    bool needInit = false;
    bool fixedArchitecture = false;
    bool fixedModules = false;
    juce::String deviceChildDragType;
    bool hideMIPS = false;
    bool clearData = false;
    bool exportDesign = false;
    bool importDesign = false;
    bool flash = false;
    bool mute = false;
    bool scheduler = false;
    bool controller = false;
    bool can = false;
    bool presetTrigger = false;
    bool firmwareUpgrade = false;
    bool frontPanelFirmwareUpgrade = false;
    bool ioFirmwareUpgrade = false;
    bool networkRecovery = false;
    bool setNetwork = false;
    bool networkTest = false;
    bool setName = false;
    bool setPassword = false;
    bool remoteReset = false;
    bool kaltorControl = false;
    /** 1 Brivanta_img, 2 Brivanta_zip, 3 Android_zip, 4 Kaltor_xfw, else 0. */
    int firmwareType = 0;
    int dspDeviceType = 0;
    juce::String excludeProjectType;
    /** Not owned: lives in the processor library. */
    XDeviceProcessorDefinition* processorDefinition = nullptr;
    /** Not owned: lives in the device-model library. */
    XDeviceModelDefinition* deviceModelDefinition = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE(XKaltorDeviceDefinition)
};

class XBrivantaDeviceDefinition : public XConnectivityObjectDefinition
{
public:
    XBrivantaDeviceDefinition() = default;
    ~XBrivantaDeviceDefinition() override = default;

    /** The connectivity load, the Brivanta fields, the compile type and the device-model link.
        Returns the definition ID, 0 when rejected. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** "NO_PROCESSOR". */
    static const juce::String C_noProcessorString;

    juce::String processorName;
    juce::String physicalModel;
    unsigned short bootID = 0;
    /** 1 BRIVANTA_DSP, 2 BRIVANTA_DADAZ, 3 BRIVANTA_MINI, 4 BRIVANTA_PC, 5 BRIVANTA_SITE_MANAGER,
        6 KALTOR_CONTROL, 7 KALTOR_DSP, else 0. */
    int compileType = 0;
    juce::String child;
    unsigned short numIn = 0;
    unsigned short numOut = 0;
    unsigned short numNetIn = 0;
    unsigned short numNetOut = 0;
    unsigned short numLogicIn = 0;
    unsigned short numLogicOut = 0;
    int maxMIPS = 0;
    int maxDM = 0;
    int maxPM = 0;
    int maxEM = 0;
    unsigned short maxIO = 0;
    unsigned short maxNetworkIO = 0;
    unsigned short maxReservedIO = 0;
    unsigned short maxLogicIO = 0;
    unsigned short hwModuleID = 0;
    unsigned short maxHWChannels = 0;
    unsigned short hwModuleDefinition = 0;
    juce::String hwPanelName;
    unsigned short sysModuleID = 0;
    unsigned short maxSysChannels = 0;
    unsigned short sysModuleDefinition = 0;
    juce::String sysPanelName;
    unsigned short cpuModuleID = 0;
    unsigned short maxCPUChannels = 0;
    unsigned short cpuModuleDefinition = 0;
    juce::String cpuPanelName;
    bool checkSchematic = false;
    bool checkMini = false;
    bool checkDadaz = false;
    bool checkClock = false;
    bool needInit = false;
    bool dante = false;
    bool fixedArchitecture = false;
    bool fixedModules = false;
    juce::String deviceChildDragType;
    juce::String baseName;
    bool hideMIPS = false;
    bool clearData = false;
    bool exportDesign = false;
    bool importDesign = false;
    bool flash = false;
    bool mute = false;
    bool firmwareUpgrade = false;
    bool frontPanelFirmwareUpgrade = false;
    bool ioFirmwareUpgrade = false;
    bool setNetwork = false;
    bool networkTest = false;
    bool setName = false;
    bool setPassword = false;
    bool remoteReset = false;
    bool kaltorControl = false;
    /** 1 Brivanta_img, 2 Brivanta_zip, 3 Android_zip, 4 Kaltor_xfw, else 0. */
    int firmwareType = 0;
    bool confMap = false;
    bool ctlMap = false;
    int ctlDriverType = 0;
    int ctlProtocolID = 9999999;
    int dspDeviceType = 0;
    /** Not owned: lives in the device-model library. */
    XDeviceModelDefinition* deviceModelDefinition = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE(XBrivantaDeviceDefinition)
};

class XKaltorDeviceDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

class XBrivantaDeviceDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
