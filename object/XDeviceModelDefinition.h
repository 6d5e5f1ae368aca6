#pragma once
// Device model definitions (one model family of networked devices: boot ID, model names, expected
// firmware versions, proxy and network-view object IDs, I/O-board codes) and DSP processor
// definitions (cores, MIPS and memory limits, I/O maxima, fixed modules, sampling rates), with their
// libraries. Filled on the message thread at start-up; read afterwards from network-service and
// proxy threads without a lock.

#include <juce_core/juce_core.h>
#include "object/XObjectDefinition.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/DormekDSPSamplingRate.h"

class XDeviceModelDefinition : public XManufacturerDefinition
{
public:
    static constexpr int C_ioBoardCodeCount = 23;

    XDeviceModelDefinition() = default;
    ~XDeviceModelDefinition() override = default;

    /** Reads a device-model DEFINITION element; returns its ID, 0 when rejected. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** The I/O-board definition ID that board type code means for this family; 0 (none) for a code
        outside the table. */
    int XgetIOBoardDefinitionID(int boardTypeCode) const;

    /** "T_1" to "T_16": the attribute names of the model names. */
    static const juce::String C_modelTypeNames[16];

    juce::StringArray modelNames;
    juce::String cpuFirmware;
    juce::String analogFirmware;
    juce::String panelFirmware;
    unsigned short bootID = 0;
    int proxyID = 0;
    int networkViewID = 0;
    int ioBoardTable[C_ioBoardCodeCount] {};

    JUCE_DECLARE_NON_COPYABLE(XDeviceModelDefinition)
};

/** The device-model library, with a second map by boot ID. The boot-ID map only ever holds records
    that the library owns: an entry is made only for a record the library kept, and the map is
    emptied whenever the library is (or a record is removed). */
class XDeviceModelDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    XDeviceModelDefinitionLibrary() = default;
    ~XDeviceModelDefinitionLibrary() override;

    bool xloadComponentDefinition(juce::XmlElement* element) override;
    void XcleanupLibraries() override;
    void xremoveDefinition(XObjectDefinition* definition) override;

    /** The device model with that boot ID, or null. */
    XDeviceModelDefinition* XgetDefinitionByBootID(unsigned short bootID) const;

    juce::HashMap<int, XDeviceModelDefinition*> bootIDMap;
};

class XDeviceProcessorDefinition : public XObjectDefinition
{
public:
    static constexpr int C_memoryCount = 7;

    XDeviceProcessorDefinition() = default;
    ~XDeviceProcessorDefinition() override = default;

    /** Reads a processor DEFINITION element; returns its ID, 0 when rejected. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    int dspCores = 1;
    int maxMIPS = 0;
    int maxMemory[C_memoryCount] {};
    unsigned short maxAudioIO = 0;
    unsigned short maxNetworkIO = 0;
    unsigned short maxReservedIO = 0;
    unsigned short maxLogicIO = 0;
    unsigned short maxControlIO = 0;
    unsigned short maxTriggerIO = 0;
    unsigned short hwModuleID = 0;
    unsigned short hwModuleDefinition = 0;
    unsigned short sysModuleID = 0;
    unsigned short sysModuleDefinition = 0;
    unsigned short cpuModuleID = 0;
    unsigned short cpuModuleDefinition = 0;
    bool dalmiranteDSPC = false;
    bool dalmiranteDormek = false;
    juce::Array<DormekDSPSamplingRate> samplingRates;

    JUCE_DECLARE_NON_COPYABLE(XDeviceProcessorDefinition)
};

class XDeviceProcessorDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
