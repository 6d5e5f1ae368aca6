#pragma once
// The DSP module that takes part in a compile: every processing module of a DSP schematic and the
// I/O, feedback, action-trigger and audio-weaver modules built on it. Here: whether its definition
// starts or ends a signal flow, the DSP core it runs on, its MIPS and memory needs (figures in the
// units of the module library and percentages of one core's capacities), the reset of its compile
// state before each compile, its entry into the processing sequence of one hop and the renumbering
// of its output buffers. Created by the object factory and owned by its schematic; message thread
// only.

#include "model/dsp/XDSPModuleComponent.h"
#include "object/DormekDSPSamplingRate.h"

class XDSPDormekNetlist;
class XDSPDormekPreset;
class XDSPDormek3rdPartyControlConfig;
class XDSPParameterDefinition;
class XParameterDefinition;

class XDSPCompilableComponent : public XDSPModuleComponent
{
public:
    /** Memory kinds, always in this order: Data Mem A, Data Mem B, Program Mem A, Program Mem B,
        Instruction Mem A, Instruction Mem B, External Mem. */
    static constexpr int C_memoryKinds = 7;
    static constexpr int C_dspFamilies = 3;
    static constexpr int C_roomCombinerChannels = 32;
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_compileCoreTag;   // CORE
    static const juce::String C_compileMIPSTag;   // MIPS
    static const juce::String C_compileMemoryTag; // Memory
    /** Property rows: the core (shown from 1), the MIPS percentage and the seven memory percentages. */
    static constexpr DormekPropertyID C_coreRow = 60;
    static constexpr DormekPropertyID C_mipsRow = 61;
    static constexpr DormekPropertyID C_firstMemoryRow = 62;

    /** Fixed figures of the modules whose needs do not follow the library's linear rule; the row
        is the DSP family. Room combiner by channel count - 1, FIR by tap choice - 1. */
    static const int C_roomCombinerMIPs[C_dspFamilies][C_roomCombinerChannels];
    static const int C_roomCombinerDM[C_dspFamilies][C_roomCombinerChannels];
    static const int C_firMIPs[C_dspFamilies][C_firTapChoices];
    static const int C_firDM[C_dspFamilies][C_firTapChoices];
    static const int C_firPM[C_dspFamilies][C_firTapChoices];

    XDSPCompilableComponent() = default;
    ~XDSPCompilableComponent() override = default;

    // ------------------------------------------------------------------ object operations
    /** Core 0, no hardware counts, all figures and percentages 0, then the DSP module's
        initialisation. */
    void XobjectInitialize() override;
    /** The DSP module's copy, then the core and the eight percentages into a compilable DSP module
        (not the figures or the hardware counts). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The DSP module's attributes, CORE, MIPS and Memory: the first seven tokens (split at white
        space) into the memory percentages, positions without a token keep theirs, further tokens
        are ignored; text that is no number reads 0. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The DSP module's attributes, then CORE, MIPS and Memory (seven percentages, each followed by
        a blank). */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The DSP module's rows, then 60 (core + 1), 61 (MIPS %) and 62 to 68 (memory %), read-only. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** The base rebuild; when it succeeds the resource listeners are asked for new figures. */
    bool XreConstructIOPointsFromDefinition() override;

    /** IS_SIGNAL_SOURCE / IS_SIGNAL_OUTPUT of the definition; false without a DSP definition. */
    bool XisSource() override;
    bool XisOutput() override;
    int XgetCoreNumber() override { return coreNumber; }

    // ------------------------------------------------------------------ resources
    /** Computes the MIPS and memory figures for the module's DSP family, channel and band counts
        and the sampling rate, and their percentages of the capacities of one core (a capacity of 0
        keeps its percentage; no memory percentages without memoryCapacities). The room combiner
        and the FIR modules take fixed tables; a count with no table entry is logged and keeps the
        figure. Without a DSP definition, or for a DSP type outside 0 to 2, a log line and nothing
        changes. */
    void XcalculateModuleResource(unsigned int mipsCapacity, const unsigned int* memoryCapacities,
                                  DormekDSPSamplingRate rate);

    /** Before a compile: counts the module and its I/O pins, and resets the module (hop -1, highest
        input hop 0, flags cleared; the input hop is known for a module without input points), its
        points (hop -1, no buffer, released, destinations not compiled) and its output links
        (released). False (and a log line) without a DSP definition or with a link that is not a
        compilable link; a point list of the wrong size is logged and the compile goes on. */
    virtual bool XcompileInitialization(unsigned short& moduleCount, unsigned short& ioPinCount);
    /** When the module's hop count is hop: counts it, marks it ready for assignment, appends it to
        the sequence and assigns its buffers with the two counters. */
    virtual void XfillInSequenceArray(int hop, juce::Array<XDSPCompilableComponent*>& sequence, int& count,
                                      unsigned short& highestAudioBuffer, unsigned short& highestLogicBuffer);
    /** Adds 1 to moduleCounts and the module's I/O pins to ioPinCounts at the module's core; both
        arrays hold coreCount entries. A core outside them is logged and counted nowhere. */
    virtual void XupdateModuleCountAndIOPin(unsigned short* moduleCounts, unsigned short* ioPinCounts, int coreCount);
    /** Gives each linked output buffer that reaches a module on another core a new number: a buffer
        not yet in the map of its kind (audio for point type 0, logic for 1 and 6) is entered with
        the kind's next number, which then counts up; one already there keeps its first number. */
    virtual void XreMapInterCoreIOBuffers(juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                                          juce::HashMap<short, short>& logicMap, unsigned short& nextLogic);
    /** The same for every linked output buffer, whatever cores it reaches. */
    virtual void XreMapOtherIOBuffers(juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                                      juce::HashMap<short, short>& logicMap, unsigned short& nextLogic);

    // ------------------------------------------------------------------ device images
    /** Parameter and read-back limits of one netlist, by DSP family (Brivanta; Kaltor, Dalmirante). */
    static constexpr unsigned int C_brivantaParameterLimit = 4094;
    static constexpr unsigned int C_brivantaReadBackLimit = 1024;
    static constexpr unsigned int C_parameterLimit = 16384;
    static constexpr unsigned int C_readBackLimit = 2048;
    /** Bytes of a 3rd-party name and control-string field. */
    static constexpr int C_thirdPartyNameSize = 33;
    static constexpr int C_thirdPartyControlSize = 64;

    /** Appends the module record to the data array of the module's core: definition ID, input,
        output and band counts, the point words group by group (buffers renumbered above 4095 when
        remap is on), the pairing words of physical I/O modules and a padding word up to a multiple
        of 4 bytes. Returns the core's write position after it; 0 (logged) without a netlist. */
    virtual unsigned short XwriteNetlistData(XDSPDormekNetlist* netlist, bool remap, juce::HashMap<short, short>& audioMap,
                                             juce::HashMap<short, short>& logicMap);
    /** Writes one parameter target per value the device loads, expanded over channels and aux
        indices by each parameter's duplicate policy, in the netlist's family form; then the
        module's component and dynamic IDs (and its name on Brivanta). The counters run over the
        whole netlist: false when a limit is passed, a section is full or the family does not
        match. */
    virtual bool XwriteNetlistParam(unsigned int& parameterCount, unsigned int& readBackCount, XDSPDormekNetlist* netlist);
    /** Writes the values of preset presetNumber in the image's family form (Brivanta: a disabled
        position for a value the preset lacks). False when the module has no definition, there is
        no image or a Brivanta or Kaltor slot is full. */
    bool XwritePresetData(unsigned short presetNumber, XDSPDormekPreset* image);
    /** Appends one record per 3rd-party entry; true without entries. False without definition or
        image, for an entry without its parameter, a full table or an image of no known layout. */
    bool Xwrite3rdPartyControlConfigData(XDSPDormek3rdPartyControlConfig* image);
    /** prefix + name + "/Ch" + (channel + 1), "/" + AUX_NAME + (aux + 1) when the module uses aux,
        then "/" + the parameter's NAME. */
    static juce::String xgenerateAliasString(const juce::String& prefix, const juce::String& name, unsigned char channel,
                                             unsigned char aux, const XDSPModuleDefinition* module,
                                             const XDSPParameterDefinition* parameter);

    /** I/O pins of a module with the given point counts: each side counts the other's points when
        it has none, plus one. */
    static int XgetIOPinCount(int inputs, int outputs);

    // ------------------------------------------------------------------ fields
    /** CORE: the DSP core the module runs on, from 0. */
    int coreNumber = 0;
    /** The 16-bit number the compiler gives the module in the netlist; compile data, not saved. */
    unsigned short dynamicID = 0;
    /** Hardware counts the device model writes into its hardware module; 0 otherwise. */
    unsigned short micPreampChannels = 0;
    unsigned short hardwareLogicOutputs = 0;
    /** Needs in the units of the module library, from the last resource computation. */
    unsigned int mipsFigure = 0;
    unsigned int memoryFigures[C_memoryKinds] = {};
    /** The needs in percent of one core's capacities (MIPS and Memory in the file). */
    double mipsPercentage = 0.0;
    double memoryPercentages[C_memoryKinds] = {};

protected:
    /** The word of a point with buffer b: logic and control points carry 0x8000; with remap on, a
        buffer above 4095 is replaced by its map entry (0, or 0x8000 for logic, without one). */
    static unsigned short xpointWord(bool audio, unsigned short buffer, bool remap, juce::HashMap<short, short>& audioMap,
                                     juce::HashMap<short, short>& logicMap);
    /** Channels of the parameter expansion: Brivanta follows the physical connections. */
    int xparameterChannels() const;
    /** The value of a key: the current value, else the parameter's DEFAULT. */
    juce::var xparameterValue(unsigned int key, const XParameterDefinition& parameter);

private:
    /** The pairing word of a physical I/O module's point (after an input word, before an output
        word); false when the DSP type has none. */
    bool xpairingWord(const XDSPModuleDefinition& definition, bool afterInput, int pointType, int index, int repetition,
                      unsigned short& word);
    /** Renumbers the linked output buffers; crossCoreOnly keeps those that reach another core. */
    void xreMapOutputBuffers(bool crossCoreOnly, juce::HashMap<short, short>& audioMap, unsigned short& nextAudio,
                             juce::HashMap<short, short>& logicMap, unsigned short& nextLogic);
    /** Resets the points of one side; false at a link that is not a compilable link. */
    static bool xresetPoints(juce::Array<XIO*>& points, int expected, const char* sizeLine);

    JUCE_DECLARE_NON_COPYABLE(XDSPCompilableComponent)
};
