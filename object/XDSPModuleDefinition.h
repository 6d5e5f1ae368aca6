#pragma once
// The definition of one DSP module or control-logic block kind: where it may run, how it behaves in
// a schematic, its resource figures on each DSP family, its band and delay options and its
// parameters. Also the two libraries that hold such definitions. Loaded on the message thread at
// start-up and only read afterwards, from any thread, without a lock.

#include <juce_core/juce_core.h>
#include "object/XObjectDefinition.h"
#include "object/XObjectDefinitionLibrary.h"
#include "object/XParameterDefinition.h"
#include "object/DormekDSPSamplingRate.h"


class XDSPModuleDefinition : public XConnectivityObjectDefinition
{
public:
    /** Number of DSP families: 0 Brivanta, 1 Kaltor, 2 Dalmirante. */
    static constexpr int C_familyCount = 3;
    /** Number of memory figures per family. */
    static constexpr int C_memoryCount = 7;

    XDSPModuleDefinition() = default;
    ~XDSPModuleDefinition() override;

    /** Reads a DEFINITION element: the I/O point layout, the module attributes, the family
        resource blocks, the band and delay options and the parameters. Returns the base's result. */
    unsigned int XloadXML(juce::XmlElement* element) override;

    /** True when the module may run on the named processor (supported list first, else excluded). */
    bool XisModuleSupportByProcessor(const juce::String& processorName) const;
    /** True when the module runs at the sampling rate. */
    bool XisModuleSupportSamplingRate(DormekDSPSamplingRate rate) const;

    /** The parameter with that ID, or null. */
    XParameterDefinition* XgetParameter(int parameterID) const;

    /** "FRQ_1" to "FRQ_32". */
    static const juce::String C_frequencyName[32];
    /** "DELAY_1" to "DELAY_8". */
    static const juce::String C_delayName[8];
    /** Tags of the family blocks, by family index. */
    static const juce::String C_familyTag[C_familyCount];

    juce::Array<signed char> parameterOrder;
    /** Parameter ID -> owned parameter definition. */
    juce::HashMap<int, XParameterDefinition*> parameters;

    juce::String supportedProcessors;
    juce::String excludedProcessors;
    juce::String excludedSamplingRates;
    juce::Array<int> exclusiveModuleIDs;
    bool obsolete = false;
    bool signalSource = false;
    bool signalOutput = false;
    bool usesAux = false;
    bool multiFrequency = false;
    bool definedParameters = false;
    juce::String auxName;
    bool physicalIO = false;
    bool networkIO = false;
    bool ioCardNetworkIO = false;
    bool noPreset = false;
    bool supportsExport = false;

    bool channelOnly[C_familyCount] {};
    bool mipsHardcoded[C_familyCount] {};
    int mipsBase[C_familyCount] {};
    int mipsFirstChannel[C_familyCount] {};
    int mipsAdditionalChannel[C_familyCount] {};
    bool memoryHardcoded[C_familyCount] {};
    int perCoreLimit[C_familyCount] {};
    bool singleMIPS[C_familyCount] {};
    int singleMIPSGroup[C_familyCount] {};
    int singleMemoryBase[C_familyCount][C_memoryCount] {};
    int singleMemoryGroup[C_familyCount] {};
    int memoryBase[C_familyCount][C_memoryCount] {};
    int memoryFirstChannel[C_familyCount][C_memoryCount] {};
    int memoryAdditionalChannel[C_familyCount][C_memoryCount] {};

    juce::Array<int> frequencyOptions;
    juce::Array<int> delayOptions;
    juce::StringArray frequencyOptionTexts;
    juce::StringArray delayOptionTexts;

protected:
    /** Enters a loaded parameter under the low 8 bits of its ID; a negative or taken key is logged
        under the caller's name and the parameter deleted. Returns the parameter when it was kept. */
    XParameterDefinition* xaddParameter(XParameterDefinition* parameter, unsigned int loadedID,
                                        const char* logPrefix);

private:
    void xloadFamilyBlock(juce::XmlElement* child, int family);

    JUCE_DECLARE_NON_COPYABLE(XDSPModuleDefinition)
};

/** The DSP module library ("DormekDSPComponentConf_xml"). */
class XDSPDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};

/** The control-logic block library ("DormekCTLComponentConf_xml"). */
class XCTLDefinitionLibrary : public XObjectDefinitionLibrary
{
public:
    bool xloadComponentDefinition(juce::XmlElement* element) override;
};
