#pragma once
// The document of one DSP processor: its DSP modules, IO modules and card blocks with their links,
// four system modules outside the child list (CPU, hardware, system and core-2 system, IDs 1 to 4)
// and the processor's resource figures per DSP core. Written as SCHEMATIC inside its device's
// element or as a standalone schematic file; presets, current values and 3rd-party entries are
// reached across all its modules. Owned by its DSP device; message thread only, no locks.

#include <juce_core/juce_core.h>
#include <memory>
#include "model/component/XModuleComponentListener.h"
#include "model/container/XDocumentContainer.h"
#include "model/container/XSchematicIOBufferAllocators.h"
#include "object/DormekDSPSamplingRate.h"

using DormekResultStatus = int;

class XCompilableComponent;
class XDSPModuleComponent;
class XDSPCompilableComponent;
struct XDSP3rdPartyConfigData;
class XModuleValue;
class XUniqueName;
class XBaseDevice;
class XPhysicalDevice;
// Netlist generation
class XDSPDormekNetlist;
class XDSPDormekPreset;
class XDSPDormek3rdPartyControlConfig;
class XProjectContainer;

class XSchematicContainer : public XDocumentContainer, public XModuleComponentListener
{
public:
    /** The one child element the schematic loads: "COMPONENT". */
    static const juce::String C_allowedXMLNode[1];
    // Attribute texts: a blank, the attribute name, an equals sign and a double quote.
    static const juce::String C_schematicDSPTypeTag;      // DSP_TYPE
    static const juce::String C_schematicNumOfDSPCoreTag; // NUM_DSP_CORE
    static const juce::String C_schematicSamplingRate;    // SAMPLING_RATE
    static const juce::String C_compileMIPSTag;           // MIPS
    static const juce::String C_compileMemoryTags[7];     // Memory1 to Memory7
    static const juce::String C_compileAudioIOBufferTag;  // AUDIO_IO_BUFFER
    static const juce::String C_compileLogicIOBufferTag;  // LOGIC_IO_BUFFER
    static const juce::String C_compilePhatomTag;         // Phatom
    /** Group elements of the system modules, in write order: CPU, hardware, system, core-2 system. */
    static const juce::String C_groupNames[4];
    /** Name the temporary file of a save once had in the application folder; saves no longer use it. */
    static const juce::String C_tempFileName; // "temp_Schematic.xml"

    static constexpr int C_maxCores = 3;
    static constexpr int C_memoryKinds = 7;
    static constexpr int C_ioTypeCount = 21;
    /** Object ID of the schematic's editor. */
    static constexpr DormekObjectID C_editorObjectID = 220001;
    static constexpr DormekSelectionPanelTreeItems C_treeKind = 2;
    /** Component IDs of the system modules. */
    static constexpr unsigned short C_cpuModuleID = 1;
    static constexpr unsigned short C_hardwareModuleID = 2;
    static constexpr unsigned short C_systemModuleID = 3;
    static constexpr unsigned short C_core2SystemModuleID = 4;

    XSchematicContainer();
    /** Deletes the hardware, system, core-2 system and CPU modules, then the document. */
    ~XSchematicContainer() override;

    // ------------------------------------------------------------------ document and XML
    /** Reads the attributes and children without undo entries, then the group elements of the
        system modules (names in any letter case, in any order). */
    bool XloadXML(juce::XmlElement* element) override;
    /** The element: attributes, children, then one group per existing system module. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withValues, bool second, bool third) override;
    /** The document attributes, then DSP_TYPE, NUM_DSP_CORE, SAMPLING_RATE, the eight value lists
        and Phatom (-1 when missing); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The document attributes, then the schematic's own in their fixed order. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** The document rows, then the figures of core 0 (44, 46 to 58) and of the last core (45, 47
        to 59), Phatom (210) when computed, the sampling rate (43) with the allowed rates as
        choices, and a card-based parent's IO-card rows. */
    bool XloadPropertyAttributes(XPropertyDataList& rows, bool first, bool second) override;
    /** The document rows; row 43 takes a new sampling rate (false when unchanged); a card-based
        parent's IO-card rows. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

    /** Writes the schematic file through the safe save (a temporary file of its own beside the
        target, then a move); a failure leaves the target as it was. A successful save clears the
        modified state. */
    bool XsaveSchematicXML(juce::File target, bool withValues);
    /** Reads the schematic element of a schematic file into this empty schematic. */
    bool XloadSchematicXML(juce::File source);
    bool XloadContainerXMLFromResource(const char* name) override;
    bool XloadContainerXMLFromDataBuffer(unsigned char* data, unsigned int size) override;
    /** Deep copy of the children, the DSP type and the system modules into target. */
    void XcontainerClone(XBaseContainer* target) override;

    // ------------------------------------------------------------------ children
    /** A DSP module takes the schematic's DSP type, gets the schematic as resource listener and
        has its resource figures computed. */
    void XaddChild(XBaseObject* child) override;
    /** A DSP module loses the schematic as resource listener before it leaves the list (a removal
        while loading deletes it). */
    void XremoveChild(XBaseObject* child) override;
    using XBaseContainer::XremoveChild;
    /** The child with the ID; else IDs 1 to 4 answer the system modules; else null. */
    XBaseObject* XgetChildComponent(unsigned short id) override;
    const juce::String& XgetChildComponentName(unsigned short id) override;
    /** The document's state, then every component child and every system module. */
    bool XpropagateChildModifiedState(bool modified) override;
    /** The schematic bit (2) of the paste mask. */
    bool XallowComponentPaste(unsigned int kindMask) override;
    bool XcreateObjectEditor(XBaseObject* owner, DormekEditingPanelType& panelType,
                             juce::Array<XBaseObject*>& editors) override;
    XBaseObject* XcreateObjectEditorForChild(XBaseObject* owner, XBaseObject* child) override;

    // ------------------------------------------------------------------ module listener
    void XcurrentValueUpdatedHandler(unsigned int, bool) override {}
    void XnumOfFrequencyBandUpdatedHandler(unsigned int) override {}
    /** Computes the module's resource figures for the schematic's capacities and sampling rate and
        marks the schematic's figures stale. */
    void XmoduleResourceUpdateRequestHandler(XBaseObject* module) override;

    // ------------------------------------------------------------------ presets across modules
    // Each visits the modules in module order: hardware, system, core-2 system and CPU module
    // (those present), then every DSP module child in child order.

    /** True at the first module holding the preset; false for IDs of 200 or more. */
    bool XhasPresetDefined(unsigned short presetID);
    /** Stores every module's current values into the preset; false at the first module that fails. */
    bool XsetCurrentValueToPreset(unsigned short presetID);
    /** Copies the preset in every module; false at the first module that fails. */
    bool XcopyPresetValues(unsigned short fromID, unsigned short toID);
    /** Deletes the preset in every module (nothing for IDs of 200 or more). */
    void XremovePresetValues(unsigned short presetID);
    /** Applies the preset to the current values of each module holding it; its listeners hear
        (0, true) and it becomes modified. */
    void XapplyOfflinePreset(unsigned short presetID);
    /** Rebuilds every module's current values from the live values of the device. */
    void XsetCurrentValueFromPhysicalDevice(unsigned long long deviceID);
    /** Appends the listable values of the preset of every module. */
    void XfillSchematicPresetList(juce::Array<XModuleValue*>& list, unsigned short presetID,
                                  const juce::String& deviceName);
    /** Stores one value under the key of the four bytes into the preset of the first module with
        the component ID, creating the preset when absent. */
    void XsetDataValueToPreset(unsigned short presetID, unsigned short componentID, unsigned char k1,
                               unsigned char k2, unsigned char k3, unsigned char k4, juce::var& value);

    // ------------------------------------------------------------------ physical IO and card slots
    /** Object ID that empties a slot. */
    static constexpr DormekObjectID C_emptySlotCard = 9999999;
    /** Card blocks of slots 1 to C_maxCardSlot; slot 32 holds the trigger outputs, 31, 33 and 34
        the network interfaces. */
    static constexpr unsigned int C_maxCardSlot = 24;
    static constexpr unsigned int C_triggerSlot = 32;

    /** Records the physical input and output counts of the signal type and hands them to the IO
        modules of that type: a source takes the inputs, any other module the outputs. */
    void XsetAvailablePhysicalIO(int ioType, int inputCount, int outputCount);
    /** Fixed-IO schematics only: labels point index of the first source (behaviour 0, an output
        point) or output (behaviour 1, an input point) IO module of the type. */
    void XsetIOModulePointLabel(int ioType, int behavior, int index, juce::String& label);
    /** Card-based schematics only: labels the point of the card block that holds physical point
        index of the type and direction. */
    void XsetPhysicalIOCardModulePointLabel(int ioType, int behavior, int index, juce::String& label);
    /** Puts the card with channels channels into slot 1 to 24 or 32, replacing what the slot
        held (a block of the same direction keeps its place); C_emptySlotCard empties the slot. */
    void XreplaceCardModuleToSchematic(DormekObjectID card, unsigned int slot, unsigned int channels);
    /** The same for the network slots 31, 33 and 34; an occupied slot only takes the new channel
        count. Network input cards bring their output companion. */
    void XreplaceNetworkCardModuleToSchematic(DormekObjectID card, unsigned int slot, unsigned int channels);
    /** Empties slots 1 to 24, 31, 33, 34 and 32; the result of emptying slot 32. */
    bool XclearAllCardModuleFromSchematic();

    // ------------------------------------------------------------------ 3rd-party control across modules
    /** True at the first module whose 3rd-party list holds an entry. */
    bool Xhas3rdPartyConfigDefined();
    /** Adds the entry counts of every module to count (not reset first). */
    void Xcheck3rdPartyControlConfigCount(unsigned int& count);
    /** Adds every entry name of every module to names (not cleared first). */
    void Xregenerate3rdPartyControlNameChecker(XUniqueName& names);
    /** Adds the 3rd-party rows of every module, in module order, to list in table order (see
        XDSPModuleComponent::XfillModule3rdPartyControlConfigList); counter numbers the rows. */
    void XfillSchematic3rdPartyControlConfigList(juce::Array<XDSP3rdPartyConfigData*>& list, int& counter,
                                                 unsigned short deviceID, const juce::String& deviceName);
    /** The first module with the component ID adds or renames the parameter's entry; false when
        none has the ID or the module refuses. */
    bool Xset3rdPartyControlConfig(int parameter, unsigned short componentID, juce::String& name, XUniqueName& names,
                                   unsigned int& count);
    /** Component ID 0: every module removes the parameter's entry (true); otherwise the first
        module with the ID does (its answer; false when none has the ID). */
    bool Xremove3rdPartyControlConfig(int parameter, unsigned short componentID, XUniqueName& names, unsigned int& count);

    /** The modules in module order. */
    juce::Array<XCompilableComponent*> XgetModulesInModuleOrder();

    // ------------------------------------------------------------------ validation and compile
    /** Installs the allocators of the DSP type exactly as a compile does and runs the pre-compile
        without resource reports; its result, status and message. A DSP type without allocators
        fails with status 2. */
    bool XvalidateSchematic(XBaseDevice* device, DormekResultStatus& status, juce::String& message);
    /** Checks every DSP module against the schematic's processor and, for Kaltor and Dalmirante
        types, its sampling rate; one line per failing module is appended to message. False for a
        missing device or any failing module. */
    bool XvalidateDSPModules(XBaseDevice* device, XPhysicalDevice* physicalDevice, juce::String& message);
    /** The same checks against the given processor, with the sampling rate tested for every type. */
    bool XreValidateDSPModule(const juce::String& processor, juce::String& message);
    /** Writes the fixed buffer position of every physical I/O card child by its card class
        (network control 320, control 256, trigger action 128, network audio and logic 64, others 0);
        other children are left alone. */
    void xupdatePhysicalIOCardIOBufferPosition();
    /** The processor's resources from the device model: maximum MIPS of one core, the seven memory
        capacities the pointer addresses, the maximum audio and network I/O and the allowed sampling
        rates (copied unless they are this schematic's own list). A current rate not in a non-empty
        list becomes the list's first. The resource report is then recomputed for the new figures. */
    void XsetDeviceResource(unsigned int maxMIPS, unsigned int* memory, unsigned int maxAudioIO,
                            unsigned int maxNetworkIO, juce::Array<DormekDSPSamplingRate>& rates);
    /** The first half of a compile and the whole of a validation: resets and counts the
        compilable modules, gives them hop counts, sequences them hop by hop (child order within a
        hop) with their buffers, raises the marks above the device's fixed buffers, numbers the
        system modules, stores the buffer counts and places the modules on the cores; on more than
        one core, renumbers the buffers crossing cores first and charges them to every core. With
        report, a design over the processor's MIPS or memory is questioned or refused through
        message boxes. The allocators must be installed (XSchematicIOBufferAllocators) and the marks
        and maps primed. False with status 2 and a user text for a missing device, a DSP type
        without allocators, missing allocators, an exhausted allocator (SCH0012), a loop without a feedback
        module, a limited module with no room left on the last core, or (with report) a refused
        design. */
    bool xpreCompileSchematic(XBaseDevice* device, juce::Array<XDSPCompilableComponent*>& sequence,
                              unsigned short& moduleCount, unsigned short& pinCount, unsigned short& audioMark,
                              unsigned short& logicMark, unsigned short& interCoreAudioMark,
                              unsigned short& interCoreLogicMark, bool& multiCore,
                              juce::HashMap<short, short>& audioMap, juce::HashMap<short, short>& logicMap,
                              bool report, DormekResultStatus& status, juce::String& message);

    // ------------------------------------------------------------------ Netlist generation
    /** Section write limits, parameter, meter and I/O-pin limits of one DSP type. */
    struct XNetlistLimits
    {
        unsigned int sectionWriteLimit, parameterLimit, meterLimit, ioPinLimit;
    };
    /** The limits of DSP types 0 (Brivanta), 1 (Kaltor) and 2 (Dalmirante); any other type takes
        the last row. */
    static const XNetlistLimits C_netlistLimits[4];
    static const XNetlistLimits& XgetNetlistLimits(int dspType);
    /** Number of core sections a netlist of the family holds: 1 for a Brivanta netlist (or, without
        a netlist, DSP type 0), otherwise 3. */
    static unsigned int XgetNetlistCoreSections(const XDSPDormekNetlist* netlist, int dspType);

    /** Writes the module records of the sequence into their core sections, the parameters of the
        system modules, the action-trigger table (Kaltor CPU module), the parameters of the modules
        of byID and the core headers. The inter-core logic mark and the device are not read. A core
        count above the family's sections is refused before anything is written. False with status
        2 and one user text appended for a record reaching the section write limit, a record its
        module could not write (a writer returning 0: SCH0013), a refused
        parameter write, an action-trigger failure or a core of more than 1536 I/O pins. */
    virtual bool xgenerateSchematicNetlist(XBaseDevice* device, juce::Array<XDSPCompilableComponent*>& sequence,
                                           juce::Array<XDSPCompilableComponent*>& byID, XDSPDormekNetlist* netlist,
                                           unsigned int coreCount, unsigned short audioMark, unsigned short logicMark,
                                           unsigned short& interCoreAudioMark, unsigned short& interCoreLogicMark,
                                           bool multiCore, juce::HashMap<short, short>& audioMap,
                                           juce::HashMap<short, short>& logicMap, DormekResultStatus& status,
                                           juce::String& message);
    /** What follows a successful netlist generation: the preset data, the 3rd-party configuration
        and the closing netlist steps; false (status 2, text appended) when presets or 3rd-party
        entries fail, the netlist then left unfinished. */
    bool xgenerateSchematicDeviceData(juce::Array<XDSPCompilableComponent*>& byID, XDSPDormekNetlist* netlist,
                                      XDSPDormekPreset* preset, XDSPDormek3rdPartyControlConfig* thirdParty,
                                      DormekResultStatus& status, juce::String& message);
    /** Every preset ID below 70 (DSP type 0) or 200 that the project names writes its values, system
        modules first, then byID in order. No project: nothing. A named ID whose slot the image has
        not enabled is skipped with a log line. False (status 2, text appended) when a module fails. */
    bool xgeneratePresetData(juce::Array<XDSPCompilableComponent*>& byID, XDSPDormekPreset* preset,
                             DormekResultStatus& status, juce::String& message);
    /** The 3rd-party entries of the system modules, then of byID in order; false (status 2, text
        appended) when a module fails. */
    bool xgenerate3rdPartyConfigData(juce::Array<XDSPCompilableComponent*>& byID,
                                     XDSPDormek3rdPartyControlConfig* thirdParty, DormekResultStatus& status,
                                     juce::String& message);
    /** The closing steps: size words, hash and, with LOG_DSP_DEBUG on, the debug dumps. */
    void xcloseSchematicNetlist(XDSPDormekNetlist* netlist);
    /** The first project among the schematic's parents, or null. */
    XProjectContainer* xfindProject() const;

    // ------------------------------------------------------------------ Compile driver
    /** Compiles the schematic into the device's netlist, preset image and 3rd-party configuration
        (allocated and header-initialised by the device model, owned by the caller): the buffer
        allocators of the DSP type over the schematic's device I/O figures, the card buffer
        positions, the pre-compile with resource reports, the module list by component ID, the
        netlist generation, then the presets, the 3rd-party entries and the closing netlist steps.
        The allocator pointers are clear again on every way out. True with the status untouched;
        false with status 2 and a text in message (a missing device or netlist: internal error
        SCH0003, nothing else touched). */
    bool XcompileSchematic(XBaseDevice* device, XDSPDormekNetlist* netlist, XDSPDormekPreset* preset,
                           XDSPDormek3rdPartyControlConfig* thirdParty, DormekResultStatus& status,
                           juce::String& message);
    /** The modules of the sequence in ascending order of their component IDs; a module whose ID is
        already listed (a feedback module stands twice) goes right after it. */
    static juce::Array<XDSPCompilableComponent*> XsortByComponentID(const juce::Array<XDSPCompilableComponent*>& sequence);
    /** What one pre-compile hands on: the sequence, the counts, the buffer marks, the multi-core
        flag and the remap maps. */
    struct XPreCompileRun
    {
        juce::Array<XDSPCompilableComponent*> sequence;
        unsigned short moduleCount = 0, pinCount = 0, audioMark = 0, logicMark = 0;
        unsigned short interCoreAudioMark = 0, interCoreLogicMark = 0;
        bool multiCore = false;
        juce::HashMap<short, short> audioMap, logicMap;
    };
    /** The first steps of a compile and the whole of a validation: the card buffer positions, the
        allocators of the DSP type installed with the marks and maps primed, then the pre-compile
        with or without resource reports. */
    bool xrunPreCompile(XBaseDevice* device, XSchematicIOBufferAllocators& allocators, XPreCompileRun& run,
                        bool report, DormekResultStatus& status, juce::String& message);

    // ------------------------------------------------------------------ fields
    juce::String elementTag { "SCHEMATIC" };
    std::unique_ptr<XCompilableComponent> hardwareModule;
    std::unique_ptr<XCompilableComponent> cpuModule;
    std::unique_ptr<XCompilableComponent> systemModule;
    std::unique_ptr<XCompilableComponent> core2SystemModule;
    juce::String processorName;
    /** Title of the hardware module's panel, from the device model; not saved. */
    juce::String hardwarePanelName;
    int availablePhysicalInputs[C_ioTypeCount] = {};
    int availablePhysicalOutputs[C_ioTypeCount] = {};
    /** 0 Brivanta processor, 1 Kaltor processor, 2 Dalmirante processor. */
    int dspType = 0;
    unsigned int numDSPCores = 1;
    DormekDSPSamplingRate samplingRate = (DormekDSPSamplingRate) 0;
    juce::Array<DormekDSPSamplingRate> allowedSamplingRates;
    unsigned int mipsCapacity = 0;
    unsigned int memoryCapacity[C_memoryKinds] = {};
    unsigned int deviceFigures[2] = {};
    /** Percent of the capacity per core. */
    double mipsUse[C_maxCores] = {};
    double memoryUse[C_maxCores][C_memoryKinds] = {};
    /** Load of the power-limited parameters in percent; -1 when not computed. */
    double phantomLoad = -1.0;
    /** The number of power-limited parameters the device may switch on (MAX_PHANTOM of a Kaltor
        family device's definition), set by the device model before a compile; 0 for any other
        device, which leaves the load uncomputed. */
    unsigned int limitedPowerCapacity = 0;
    /** The device's I/O counts for the buffer layout, as the device gave them at the start of the
        last compile or validation. */
    XDeviceIOFigures deviceIOFigures;
    int audioIOBufferCount = 0;
    int logicIOBufferCount = 0;
    bool resourceStale = true;

protected:
    /** The resource report, only while it is out of date: the totals of every DSP module's
        figures (recalculate asks every module to compute them first), each module on core 0 with
        the per-core limits and shared groups followed in child order, and every core's percentages
        as the average over the cores. audioBuffers and logicBuffers of 0 or less stand for the
        device's audio and network maxima and no logic buffers. The total MIPS (the reserve of every
        core included) and the seven memory totals come out. */
    virtual void xreGenerateSchematicResource(bool recalculate, int audioBuffers, int logicBuffers,
                                              unsigned int& totalMIPS, unsigned int* memoryTotals);
    /** The MIPS and seven memory figures module is charged on the current core (recalculate asks it
        to compute them first): a MIPS group already paid for costs no MIPS; a memory group costs its
        base figures once, then nothing for those kinds. */
    void xobtainComponentResource(XDSPCompilableComponent* module, bool recalculate, unsigned int& mips,
                                  unsigned int* memory, juce::Array<unsigned int>& mipsGroups,
                                  juce::Array<unsigned int>& memoryGroups);
    /** Books module on the current core: one instance less left of a limited definition, its MIPS
        and memory groups marked as paid for. Nothing for a module without a definition. */
    void xassignObjectPerCoreLimit(XDSPCompilableComponent* module, juce::Array<unsigned int>& mipsGroups,
                                   juce::Array<unsigned int>& memoryGroups,
                                   juce::HashMap<unsigned int, unsigned int>& limits);
    /** Called at the start of every per-core placement run; nothing here. */
    virtual void xinitialObjectPerCoreLimit() {}
    /** Whether module must start a new core: its definition is limited with a per-core limit above
        0 for the schematic's DSP type, and limits holds its definition ID with nothing left (0). */
    virtual bool xcheckOverObjectPerCoreLimit(XDSPCompilableComponent* module,
                                              juce::HashMap<unsigned int, unsigned int>& limits);
    /** The resource hook with the held buffer counts, its totals not kept. */
    void xrefreshResourceFigures(bool recalculate);
    /** Reads the schematic element among the children of a parsed document; logName and the two
        messages begin the log lines. */
    bool xloadFromDocument(const void* data, size_t size, const juce::String& source, const juce::String& parseFailure,
                           const juce::String& notFound);
    /** Gives every card block among the children the schematic's hardware, system and CPU modules. */
    void xrefreshCardModuleReferences();
    /** Removes every card block of the slot (each reset and disconnected first); true when one was
        removed. */
    bool xclearCardModuleFromSchematic(unsigned int slot);
    /** The common start of placing a card: the empty-slot card empties the slot (and numbers the
        blocks when one went), a schematic without card slots logs the refusal of operation;
        true when the card is to be placed. */
    bool xbeginCardChange(DormekObjectID card, unsigned int slot, const char* operation);
    /** Creates the card block, gives it the slot, channel count, place and system modules and adds
        it with undo; nothing when the factory makes no card block of that ID. */
    void xplaceCard(DormekObjectID card, unsigned int slot, unsigned int channels, juce::Point<int> place);
    /** Gives the card blocks of slots 1 to 24 their order among cards of the same kind and direction. */
    void xreOrderCardModulesInSchematic();

private:
    /** Places the modules of the sequence on the cores in sequence order (pre-compile step 11),
        giving each its core and module number and each core its percentages; the message is
        emptied first. True when a limited module found no room on the last core (the message
        then says which). */
    bool xplaceModulesOnCores(const juce::Array<XDSPCompilableComponent*>& sequence, juce::String& message);
    /** The end of a pre-compile: the inter-core MIPS surcharge, with report the MIPS and memory
        checks with their boxes, the placement error and the limited-power load. */
    bool xcheckDesignResources(bool report, unsigned short interCoreAudioMark, unsigned short audioMarkAtEntry,
                               bool placementError, DormekResultStatus& status, juce::String& message);
    /** The capacity of memory kind k left for modules: data memory A less the buffer memory
        (when the processor gives one; it may come out at or below 0). */
    long long xmoduleMemoryCapacity(int kind, long long bufferMemory) const;
    /** The core's percentages of its MIPS and memory, capacities of 0 skipped. */
    void xfinishCore(unsigned int core, unsigned int mips, const unsigned int* memory, long long bufferMemory);
    /** The module checks of both validations; testRate decides the sampling-rate test. */
    bool xvalidateModules(const juce::String& processor, bool testRate, juce::String& message);
    /** The system module field of group g (CPU, hardware, system, core-2 system). */
    std::unique_ptr<XCompilableComponent>& xgroupModule(int group);
    /** The value list of the figures of as many cores as there are (at most three). */
    juce::String xvalueList(const double* figures, int stride) const;
    /** Reads the value list of the attribute into the figures of cores 0 to 2. */
    static void xreadValueList(const juce::String& text, double* figures, int stride);

    JUCE_DECLARE_NON_COPYABLE(XSchematicContainer)
};

/** The schematic of a Dalmirante processor: DALMIRANTE_SCHEMATIC, with the flag that tells the
    compiler the schematic holds audio-weaver modules only. */
class XDalmiranteSchematicContainer : public XSchematicContainer
{
public:
    static const juce::String C_allowedXMLNode[1];
    static const juce::String C_purelyAWTag; // PURE_AW

    XDalmiranteSchematicContainer();
    ~XDalmiranteSchematicContainer() override = default;

    /** The schematic's attributes; PURE_AW is set for exactly "TRUE", else cleared. Always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The schematic's attributes, then PURE_AW="TRUE" when the flag is set. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** Per-core placement flag of the compiler's per-core limit check: the module after an
        audio-weaver module starts a new core. */
    bool perCoreLimitPlaced = false;
    bool pureAW = false;

    // ------------------------------------------------------------------ Compile driver
    /** The common generation, then the path of the audio-weaver design that the first audio-weaver
        module of the sequence runs ("AWSchematicStore" in the application folder, the module's
        definition name and ".awb"; empty without such a module) into the Dalmirante netlist.
        False with status 2 and an internal error (SCH0010) for a netlist that is not a Dalmirante
        netlist, and (SCH0011) for a definition name that is no plain file name inside that folder. */
    bool xgenerateSchematicNetlist(XBaseDevice* device, juce::Array<XDSPCompilableComponent*>& sequence,
                                   juce::Array<XDSPCompilableComponent*>& byID, XDSPDormekNetlist* netlist,
                                   unsigned int coreCount, unsigned short audioMark, unsigned short logicMark,
                                   unsigned short& interCoreAudioMark, unsigned short& interCoreLogicMark,
                                   bool multiCore, juce::HashMap<short, short>& audioMap,
                                   juce::HashMap<short, short>& logicMap, DormekResultStatus& status,
                                   juce::String& message) override;
    /** The path of the design file of the audio-weaver definition name: the application folder,
        "/", "AWSchematicStore", "/", the name and ".awb". False (path untouched) for a name that is
        empty, holds a separator, ".." or a control character, or whose file would not lie directly
        in the store folder. */
    static bool XgetAWDesignPath(const juce::String& definitionName, juce::String& path);

protected:
    /** Clears the pending core change. */
    void xinitialObjectPerCoreLimit() override;
    /** Purely audio-weaver schematics: the schematic's rule. Otherwise a pending core change is
        taken (true); an audio-weaver module sets one and answers the schematic's rule. */
    bool xcheckOverObjectPerCoreLimit(XDSPCompilableComponent* module,
                                      juce::HashMap<unsigned int, unsigned int>& limits) override;

private:
    JUCE_DECLARE_NON_COPYABLE(XDalmiranteSchematicContainer)
};
