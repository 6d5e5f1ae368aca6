#pragma once
// The base of every control-logic block of a controller design: its one bound parameter identity,
// its XML form and property rows, the control strings of its parameters and the run-time
// operations through which a control-logic engine drives it (initialise, ask whether a pass is
// due, run a pass over the engine's value table, take parameter values from the network, clean
// up). Design-time operations run on the message thread; the run-time operations run on the
// engine's thread and on network threads, serialised per block by processLock.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "ids/XDSPParameterID.h"
#include "model/component/XCompilableComponent.h"

/** Told when a block wants a pass soon (blocks that receive data on threads of their own). Called on
    the thread that queued the data, so an implementation must be safe to call from any thread. */
class XCTLModuleListener
{
public:
    virtual ~XCTLModuleListener() = default;
    virtual void XprocessModuleRequest() = 0;
};

class XCTLModuleComponent : public XCompilableComponent
{
public:
    static const juce::String C_compileModIDTag; // " COMPILED_ID=\""
    /** The empty byte-stream value. */
    static const juce::MemoryBlock C_emptyMemoryBlock;
    /** The paste-mask bit of the controller design: blocks paste into controller designs only. */
    static constexpr juce::uint32 C_controllerDesignPasteBit = 0x100;
    /** The channel of a parameter that belongs to the block as a whole. */
    static constexpr unsigned char C_moduleChannel = 255;
    /** Control strings of control-logic parameters start "/CTL/". */
    static constexpr int C_processType = 1;

    /** The clock of the timing blocks, in milliseconds: seconds of the time of day times 1000 plus
        its microseconds divided by 1000. An engine (or a test driver) may replace it before the
        first pass; it is read once at the start of a pass. */
    using XClockSource = juce::int64 (*)();
    static juce::int64 XgetTimeOfDayMilliseconds();
    static inline std::atomic<XClockSource> C_clockSource { &XCTLModuleComponent::XgetTimeOfDayMilliseconds };

    XCTLModuleComponent();
    ~XCTLModuleComponent() override;

    // ------------------------------------------------------------------ design time
    /** compiledID 0, no identity, no editing attributes, nothing pending; the compilable reset, the
        points from the definition (no current values), the control-logic point elements and the
        controller-design paste bit. */
    void XobjectInitialize() override;
    /** The compilable copy, then compiledID and a fresh copy of the identity (a block without one
        leaves the target's). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The compilable element, then the DSP_CONTROL, THIRD_PARTY_CONTROL / 3RD_PARTY_CONTROL and
        GENERIC_CONTROL children; the last identity read is bound. False at one that does not load. */
    bool XloadXML(juce::XmlElement* element) override;
    /** The compilable attributes and COMPILED_ID (0 when absent). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The whole COMPONENT element with its points, contents and identity. */
    bool XupdateXML(juce::FileOutputStream* stream, bool withContent, bool second, bool third) override;
    /** The compilable attributes, then COMPILED_ID. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;
    /** The NAME of the block's library row; empty without a definition. */
    const juce::String& XgetModuleDefinitionName() override;
    /** 1 for every value type. */
    int XdetermineKaltorProcessType(DormekValueDataType valueDataType) override;
    /** Creates the editing attributes once (ID 231000, no view) and returns them. */
    XComponentEditingAttributes* XcreateEditingAttributes() override;

    /** Binds a copy of a Dormek DSP, 3rd-party or generic identity. False, and nothing changed,
        when one is bound already, for null and for an identity of any other kind. */
    bool XaddDSPParameter(XDSPParameterID* id);

    // ------------------------------------------------------------------ run time
    /** The slot count of the engine's value table. A buffer number that is 0, negative or not
        below it stands for no buffer and is never indexed. Set by the engine before the block is
        initialised; not while a pass runs. */
    void XsetIOTableSize(int slots) { ioTableSize = slots; }
    int XgetIOTableSize() const { return ioTableSize; }

    /** Rebuilds the run-time state; here: sets updatePending. */
    virtual void XinitializeProcessControl();
    /** Frees what initialisation built; here: nothing. */
    virtual void XcleanupProcessControl() {}
    /** Whether the block is due for a pass; here: false. */
    virtual bool XneedToProcessModule(bool* ioChanged);
    /** One pass over the value table; here: clears updatePending. reserved is not read. */
    virtual void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                                       juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
    /** A value for one of the block's parameters from the network; here: sets updatePending. */
    virtual void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                               juce::String& value);

    /** Asks for a pass: sets updatePending under processLock. */
    void XrequestProcess();
    bool XisUpdatePending() const { return updatePending.load(); }

    // ------------------------------------------------------------------ fields
    /** The one bound parameter identity; none when null. */
    std::unique_ptr<XDSPParameterID> boundParameter;
    /** The block asks for a pass. Read without the lock by the pass rule. */
    std::atomic<bool> updatePending { false };
    /** The block's own lock (recursive): held for a whole pass and while a network value is stored. */
    juce::CriticalSection processLock;
    /** Told when the block wants a pass soon; not owned. Nothing in this system registers one. */
    juce::Array<XCTLModuleListener*> listeners;
    /** COMPILED_ID: kept, copied and written. */
    unsigned short compiledID = 0;
    /** Container kinds into which a copy of the block may be pasted. */
    juce::uint32 pasteMask = 0;

protected:
    /** The control string of one of the block's parameters. */
    juce::String xcontrolString(unsigned char modType, unsigned char channel, unsigned char aux,
                                unsigned char parameter);
    /** A new owned control string appended to targets; returns it. */
    juce::String* xaddTarget(juce::OwnedArray<juce::String>& targets, unsigned char modType, unsigned char channel,
                             unsigned char parameter);
    /** The current value under the four numbers; a void var when the block holds none. */
    juce::var xcurrentValue(unsigned char modType, unsigned char channel, unsigned char aux, unsigned char parameter);
    /** The table slot of input / output pin index, or -1 for none. */
    virtual int xinputSlot(int index) const { return -1; }
    virtual int xoutputSlot(int index) const { return -1; }
    /** True when the value of the network names a channel of the block (below count, or 255 when
        allowModule); otherwise it is ignored and the first such call of the block is logged. */
    bool xacceptChannel(unsigned char channel, int count, bool allowModule, const char* where);
    /** Appends one report: the target and the value text at the same index. */
    static void xreport(juce::Array<juce::String*>& targets, juce::StringArray& values, juce::String* target,
                        const juce::String& text);
    /** "1" or "0". */
    static const juce::String& xboolText(bool state);
    /** The clock of the pass in milliseconds. */
    static juce::int64 xnow() { return C_clockSource.load()(); }
    /** Clears updatePending, re-entering processLock. */
    void xfinishPass();

    int ioTableSize = 0;

private:
    /** Loads every child named tag into a new identity of make()'s kind; false at one that fails. */
    bool xloadIdentities(juce::XmlElement& element, const juce::String& tag, XDSPParameterID* (*make)(),
                         const char* failure);
    bool channelRejectLogged = false;

    JUCE_DECLARE_NON_COPYABLE(XCTLModuleComponent)
};
