#pragma once
// A module of a design that compiles into a device: a DSP module or a control-logic block. It adds
// to the module connectivity component the DSP device type and aux count, the module's current
// values (preset 1000) and its 200 preset slots, its editing attributes and its module listeners
// (widget models attached in offline data mode, the schematic). It owns its presets and editing
// attributes, not its listeners. Owned by its schematic; message thread only, no locks.

#include <juce_core/juce_core.h>
#include <memory>

#include "model/component/XComponentEditingAttributes.h"
#include "model/component/XModuleComponentListener.h"
#include "model/component/XModuleConnectivityComponent.h"
#include "model/component/XModulePreset.h"
#include "object/XUniqueIOBufferID.h"
#include "core/DormekValueDataType.h"

class XCompilableComponent : public XModuleConnectivityComponent
{
public:
    static constexpr int C_numPresetSlots = 200;
    /** The slot beside the numbered presets (see extraPreset). */
    static constexpr unsigned short C_extraPresetID = 200;
    /** Preset ID of the current-value set. */
    static constexpr unsigned short C_currentValuePresetID = 1000;
    /** Preset ID that older files of DSP device type 0 used for the current values. */
    static constexpr unsigned short C_oldCurrentValuePresetID = 70;
    static const juce::String C_moduleDSPTypeTag; // " DSP_TYPE=\""
    static const juce::String C_spaceString;      // " "

    XCompilableComponent() = default;
    ~XCompilableComponent() override = default;

    // ------------------------------------------------------------------ object operations
    /** No editing attributes, type and aux count 0, no signature, empty slots; then the base. */
    void XobjectInitialize() override;
    /** The base part, then type, aux count, the current-value set and every preset slot. */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The connectivity element, then the PRESET and EDIT_ATTR children. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The base attributes and DSP_TYPE (0 when absent); always true. */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** Attributes and points; with content also the current values, presets 0 to 199 and the
        editing attributes. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The base attributes, then DSP_TYPE. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The base rebuild, then the current values for the new shape and, when the definition
        names them, the module's built-in defaults; the base's result. */
    bool XreConstructIOPointsFromDefinition() override;
    /** Whether linking an output of start to this module closes a loop (false) or not (true). The
        caller takes a fresh stamp per check; a module already walked in this check answers true. */
    bool XcheckLinkLoop(XComponent* start, bool flag, unsigned int stamp) override;

    // ------------------------------------------------------------------ module kinds
    virtual bool XisSource() { return false; }
    virtual bool XisOutput() { return false; }
    virtual bool XisFeedback() { return XisSource() && XisOutput(); }
    virtual const juce::String& XgetModuleDefinitionName();
    virtual int XgetCoreNumber() { return 0; }
    virtual int XgetDSPDeviceType() { return dspDeviceType; }
    /** The module's editing attributes; the kinds that have them create them on first use. */
    virtual XComponentEditingAttributes* XcreateEditingAttributes() { return editingAttributes.get(); }

    // ------------------------------------------------------------------ compile
    // What every module kind supplies, and the per-module steps with which the schematic compiler
    // orders the modules by hop count and gives their points I/O buffers. One schematic is
    // compiled at a time: the allocators of the compile in progress are reached through the two
    // statics below.

    /** The audio and the logic buffer allocator of the compile in progress (not owned; set by the
        schematic compiler for one compile, none otherwise). */
    static inline XUniqueAudioIOBufferID* C_audioIOBufferSequencePtr = nullptr;
    static inline XUniqueLogicIOBufferID* C_logicIOBufferSequencePtr = nullptr;

    /** A fresh buffer of the point type's kind, marked in use; the counter of its kind (audio or
        logic) is raised to it. */
    virtual unsigned short XgetNextIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                            unsigned short& highestLogicBuffer) = 0;
    /** Gives a buffer of the point type's kind back to its allocator. */
    virtual void XreleaseIOBuffer(int ioType, unsigned short buffer) = 0;
    /** The fixed buffer of the point type's kind that unlinked inputs read / unlinked outputs
        write; the counter of its kind is raised to it. */
    virtual unsigned short XgetEmptyInputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                                  unsigned short& highestLogicBuffer) = 0;
    virtual unsigned short XgetEmptyOutputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                                   unsigned short& highestLogicBuffer) = 0;
    /** The process type of a parameter of this value type on a Kaltor device: DSP modules answer
        2 for binary values and 0 otherwise, control-logic blocks 1. */
    virtual int XdetermineKaltorProcessType(DormekValueDataType valueDataType) = 0;

    /** Gives the module its hop count (one more than the highest hop count of its linked inputs;
        1 for a source or a module without linked inputs) and passes it downstream, compiling each
        module reached. False while this module, or one downstream, waits for an input. The walk
        downstream keeps its own work list (one entry per module being walked), so a chain of any
        length compiles without deepening the call stack; modules are visited in the order of a
        depth-first walk over the linked outputs and their links. */
    bool XcompileObject();

    /** What one visit of the compile walk leaves to do (XcompileHopCount). */
    enum class XHopStep
    {
        waiting,        ///< an input has no hop count yet: the visit answers false
        finished,       ///< compiled before, or nothing downstream: the visit answers true
        pushDownstream, ///< hop count set and passed to the outputs: the destinations come next
    };
    /** One visit of the compile walk: a compiled module is finished; otherwise the module takes
        its hop count from its linked inputs (or waits for them), gives it to its linked outputs
        and is marked compiled. Module kinds with their own ordering override it. */
    virtual XHopStep XcompileHopCount();
    /** When the module's hop count is hop: buffers for its points (fixed ones for unlinked points,
        fresh ones for linked outputs, handed over their links), then gives back what upstream no
        longer needs. A module not yet ready for assignment is logged. */
    virtual void XassignIOBuffer(int hop, unsigned short& highestAudioBuffer, unsigned short& highestLogicBuffer);
    /** Gives back each linked output buffer that every destination has taken, marks the linked
        inputs taken and lets their source modules give back theirs. */
    virtual void XreleaseAllInputPointIOBuffers();
    /** Sets the hop count / buffer of the linked input point at index; problems are logged and
        the point is left alone. */
    void XsetComponentInputHopCount(int index, int hop);
    void XsetComponentInputIOBuffer(int index, unsigned short buffer);

    /** The module's place in the processing order, from 1; -1 until the compile sets it. */
    int hopCount = -1;
    /** The largest hop count among the linked input points; valid when inputHopKnown. */
    int highestInputHopCount = 0;
    bool inputHopKnown = false;
    /** The hop count is final and every module downstream is compiled. */
    bool compiled = false;
    /** The module has entered the processing sequence and may get buffers. */
    bool readyForAssignment = false;
    /** The module has given back every buffer it can so far. */
    bool buffersReleased = false;

    // ------------------------------------------------------------------ listeners
    /** Adds a module listener once; null is ignored. */
    void XaddModuleListener(XModuleComponentListener* listener);
    void XremoveModuleListener(XModuleComponentListener* listener);
    /** Tells every module listener, the last registered first, that the value under the key changed;
        a listener that leaves during its call disturbs nothing. */
    void XnotifyCurrentValueUpdated(unsigned int key, bool all);

    /** The current value under the key; false when the module keeps no current values or none
        under the key. */
    virtual bool XgetCurrentValue(unsigned int key, juce::var& value);
    /** Stores (sets or adds) the value under the key; false when the module keeps no current
        values or refuses the value (the module says why). The caller tells the listeners. */
    virtual bool XsetCurrentValue(unsigned int key, const juce::var& value);

    // ------------------------------------------------------------------ presets
    /** Puts a new empty preset into slot id (0 to 199), replacing the one there; a larger ID is
        logged and changes nothing. */
    void xcreateEmptyPreset(unsigned short id);
    /** The preset of slot id (0 to 200), a new empty one put there first when the slot is empty;
        null (logged) for a larger ID. */
    XModulePreset* xobtainPreset(unsigned short id);
    /** Copies the preset of slot from into slot to; an empty or missing source empties slot to.
        False only for a destination above 199. */
    bool XcopyPreset(unsigned short from, unsigned short to);
    /** Stores the current values as preset id; true without change for a module whose DSP
        definition takes no presets; false without current values or for an ID above 199. */
    bool XsetCurrentValueToPreset(unsigned short id);
    /** Fills the copy buffer with this DSP module's current values and shape. */
    bool XsetCurrentValueToParamCopyBuffer();

    // ------------------------------------------------------------------ current values
    /** Builds the current-value set for the module's shape, one value per parameter instance as
        the duplicate policy says: in place when the shape is unchanged, else as a new set that
        keeps the values of surviving keys, after which every preset is trimmed to it. reset sets
        every instance to its default. With fromProxies (and not reset) and a device ID, each instance
        takes the value of the device's existing value proxy (none is created), except mod type 1. */
    void xreGenerateCurrentValueList(bool reset, bool fromProxies, unsigned long long deviceID);
    /** Stores the value under the key of the four bytes (set or add), tells the listeners
        (key, false) and marks the module modified; false without a current-value set. */
    bool XsetCurrentValue(unsigned char modType, unsigned char channel, unsigned char aux, unsigned char paramID,
                          juce::var& value);
    /** Display maximum and minimum (raw divided by ten to the precision), raw maximum and minimum
        and unit of the DSP parameter; zeros and an empty unit when there is none. */
    void XgetModuleParameterRange(unsigned char paramID, double& maximum, double& minimum, int& rawMaximum,
                                  int& rawMinimum, juce::String& unit) const;
    /** The shape: channel count, aux range and the definition's parameter count. */
    void XgetCurrentValueShape(int& channels, int& auxRange, int& parameterCount) const;
    /** Every current value back to its default (then the module's built-in defaults, when its
        definition names them); the listeners hear (0, true) and the parent is marked modified. */
    void XapplyDefaultValueToModule();
    /** On the channel, the per-channel parameters that presets do not hold go back to their
        defaults (aux 0 only); the listeners hear (0, true) and the parent is marked modified. */
    void XresetNoPresetValueParamToModule(unsigned char channel);
    /** How many current values of limited-power parameters (phantom power) are switched on. */
    int XcheckNumberOfLimitedPowerDSPParameter();
    /** Adds the listable values of preset presetID (0 to 199) to list, sorted for display; fills
        each value's display data once with ownerName and the module's names. The list does not
        own the values. */
    void XfillModulePresetList(juce::Array<XModuleValue*>& list, unsigned short presetID, const juce::String& ownerName);

    // ------------------------------------------------------------------ module parameter file
    /** Writes the module parameter file of the current values: complete in a temporary file of
        the application folder, then moved onto target. False with a localised error text. */
    bool XexportCurrentValueToFile(juce::File target, juce::String& error);
    /** Replaces the current values with those of a module parameter file written for a module of
        the same definition and shape. False with a localised error text; the module unchanged. */
    bool XimportCurrentValueFromFile(juce::File file, juce::String& error);
    /** The same import from the embedded resource of that name (no header check); a resource that
        does not parse is logged and leaves the error text alone. */
    void XimportCurrentValueFromResource(juce::String& resourceName, juce::String& error);

    /** The DSP module definition of the module, or null. */
    const class XDSPModuleDefinition* XgetDSPModuleDefinition() const;

    // ------------------------------------------------------------------ fields
    /** DSP_TYPE: the device type the module is compiled for. */
    int dspDeviceType = 0;
    /** Aux indices of the module's parameters (a DSP module's frequency bands). */
    int auxCount = 0;
    /** The module's current values (preset ID 1000); may be none. */
    std::unique_ptr<XModulePreset> currentValueSet;
    /** Slot N holds preset N; each may be none. */
    std::unique_ptr<XModulePreset> presets[C_numPresetSlots];
    /** Slot 200: control values copied from a panel page go here as into slots 0 to 199. Kept in
        memory only: not read, written, cloned or trimmed with the numbered slots. */
    std::unique_ptr<XModulePreset> extraPreset;
    std::unique_ptr<XComponentEditingAttributes> editingAttributes;
    /** The shape the current-value set was last built for; -1 when none was built. */
    int signatureInGroups = -1;
    int signatureOutGroups = -1;
    int signatureParamCount = -1;
    /** The widget models attached in offline data mode and the schematic; not owned. */
    juce::Array<XModuleComponentListener*> moduleListeners;
    /** Stamp of the last link-loop check that walked this module. */
    unsigned int loopCheckStamp = 0;

protected:
    /** A new initialised preset of this module with the ID. */
    std::unique_ptr<XModulePreset> xmakePreset(unsigned short id);
    /** Records the shape of the current-value set without rebuilding it. */
    void xsetCurrentValueSignature();
    /** Imports the module's built-in defaults when its definition says it has them. */
    void ximportDefinedDefaults();
    /** Takes the first fitting PRESET 1000 of the DSP_PARAMETER children of root as the current
        values; false with the error text set otherwise. */
    bool xtakeCurrentValuesFromDocument(const juce::XmlElement& root, juce::String& error);

private:
    JUCE_DECLARE_NON_COPYABLE(XCompilableComponent)
};
