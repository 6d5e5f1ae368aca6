#pragma once
// Shared by the tests of what compiled DSP modules write into device images: a module definition
// built in place (parameters with their duplicate policies, point counts per group and type) and
// readers of the words and targets the images hold.

#include <juce_core/juce_core.h>
#include <vector>
#include "ids/XDSPDormekNetlist.h"
#include "model/component/XModulePreset.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"

/** Plain buffer numbering: general buffers from 1; unconnected audio inputs read 9000 and outputs
    write 9001, logic ones 7000 and 7001. */
class XPlainAudioIDs : public XUniqueAudioIOBufferID
{
public:
    XPlainAudioIDs()
    {
        firstGeneralID = 1;
        emptyInputID = 9000;
        emptyOutputID = 9001;
    }
    unsigned short XgetNextAnalogInputID() override { return 0; }
    unsigned short XgetNextNetworkInputID() override { return 0; }
    unsigned short XgetNextAnalogOutputID() override { return 0; }
    unsigned short XgetNextNetworkOutputID() override { return 0; }
};

class XPlainLogicIDs : public XUniqueLogicIOBufferID
{
public:
    XPlainLogicIDs()
    {
        firstGeneralID = 1;
        emptyInputID = 7000;
        emptyOutputID = 7001;
    }
    unsigned short XgetNextLogicInputID() override { return 0; }
    unsigned short XgetNextControlInputID() override { return 0; }
    unsigned short XgetNextLogicOutputID() override { return 0; }
    unsigned short XgetNextControlOutputID() override { return 0; }
    unsigned short XgetNextTriggerOutputID() override { return 0; }
};

/** One parameter of a test definition. */
struct XTestParameter
{
    int id;
    int policy; // 0 NONE, 1 MODULE, 2 CHANNEL, 3 AUX, 4 AUX_CHNL0, 5 CHANNEL_AUX
    unsigned char modType = 0;
    int defaultValue = 0;
    bool noPreset = false;
};

/** A module definition with the given parameters in order. */
inline void XaddTestParameters(XDSPModuleDefinition& definition, std::initializer_list<XTestParameter> parameters)
{
    for (const auto& p : parameters)
    {
        auto* parameter = new XDSPParameterDefinition();
        parameter->name = "P" + juce::String(p.id);
        parameter->duplicatePolicy = p.policy;
        parameter->modType = p.modType;
        parameter->defaultValue = p.defaultValue;
        parameter->noPreset = p.noPreset;
        parameter->minimum = -100;
        parameter->maximum = 100;
        definition.parameters.set(p.id, parameter);
        definition.parameterOrder.add((signed char) p.id);
    }
}

/** A Kaltor module with empty current values and, in presets 0 to presets - 1, module parameters 1
    to parameters valued seed + parameter + preset (the compile benchmarks' chains). */
inline void XfillKaltorBenchModule(XDSPCompilableComponent& module, int presets, int parameters, int seed)
{
    module.dspDeviceType = 1;
    module.currentValueSet = std::make_unique<XModulePreset>();
    for (int preset = 0; preset < presets; ++preset)
    {
        module.presets[preset] = std::make_unique<XModulePreset>();
        for (int p = 1; p <= parameters; ++p)
        {
            juce::var value(seed + p + preset);
            module.presets[preset]->XsetValue(0, 255, 0, (unsigned char) p, value);
        }
    }
}

/** Declares count points of the group, type and direction (0 input, 1 output) in the definition. */
inline void XdeclareTestPoints(XDSPModuleDefinition& definition, int group, int type, int direction, int count)
{
    definition.pointCounts.set(XConnectivityObjectDefinition::XgetDimensionIndex(group, type, direction), count);
    definition.groupsUsed[group] = true;
    definition.typesUsed[type] = true;
}

/** The definitions of a chain source -> gain -> output: "SOURCE__" with one output, "GAIN____" with
    one input, one output and parameters 1 (5) and 2 (-3), "OUTPUT__" with one input. */
inline void XdeclareTestChain(XDSPModuleDefinition& source, XDSPModuleDefinition& gain, XDSPModuleDefinition& output)
{
    source.name = "SOURCE__";
    source.signalSource = true;
    XdeclareTestPoints(source, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, 1);
    gain.name = "GAIN____";
    XdeclareTestPoints(gain, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 1);
    XdeclareTestPoints(gain, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_OUTPUT, 1);
    XaddTestParameters(gain, { { 1, 1, 0, 5 }, { 2, 1, 0, -3 } });
    output.name = "OUTPUT__";
    output.signalOutput = true;
    XdeclareTestPoints(output, 0, DORMEK_IO_LOCAL_AUDIO, DORMEK_IO_INPUT, 1);
}

/** A module of the definition on the page: DSP type, component ID 7, group counts, current values. */
inline XTestDSPModule* XaddTestModule(XTestDSPSchematic& schematic, XDSPModuleDefinition& definition, int dspType,
                                      int inGroups, int outGroups, int inputs = 0, int outputs = 0)
{
    XTestDSPModule* module = schematic.add(definition, inputs, outputs);
    module->componentID = 7;
    module->dspDeviceType = dspType;
    module->numInGroup = inGroups;
    module->numOutGroup = outGroups;
    module->currentValueSet = std::make_unique<XModulePreset>();
    return module;
}

/** The words of a core's module records from the first record word to the write position. */
inline std::vector<unsigned short> XreadCoreWords(XDSPDormekNetlist& netlist, unsigned int core, unsigned int from = 24)
{
    std::vector<unsigned short> words;
    const unsigned char* base = netlist.XgetBuffer() + core * XDSPKaltorNetlist::C_coreAreaSize;
    for (unsigned int p = from; p < netlist.XgetNetlistPos(core); p += 2)
        words.push_back((unsigned short) ((base[p] << 8) | base[p + 1]));
    return words;
}

/** The target:value pairs of a Kaltor netlist's parameter section, in order. */
inline juce::StringArray XreadKaltorTargets(XDSPKaltorNetlist& netlist)
{
    juce::StringArray pairs;
    const char* section = reinterpret_cast<const char*>(netlist.XgetBuffer() + netlist.parameterSection);
    unsigned int start = 0;
    for (unsigned int i = 0; i < netlist.parameterTargetLength; ++i)
        if (section[i] == 0)
        {
            pairs.add(juce::String::fromUTF8(section + start, (int) (i - start)));
            start = i + 2; // the terminator and the separator (';' or CR)
            ++i;
        }
    return pairs;
}
