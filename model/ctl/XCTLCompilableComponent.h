#pragma once
// The control-logic block that takes part in a compile: the I/O buffer number of each pin (one
// number space for logic, numeric and byte-stream pins), the dynamic ID, the four buffer
// operations the schematic compiler calls while it numbers a controller design, and the default
// rule for when a block is due for a pass. Also the two abstract kinds built on it: blocks whose
// pin counts the user sets, and the feedback blocks, which break loops by one pass. Thread use as
// the block base.

#include "model/ctl/XCTLModuleComponent.h"
#include "model/ctl/XCTLValueKinds.h"

class XDSPModuleDefinition;
class XDSPDormekNetlist;

class XCTLCompilableComponent : public XCTLModuleComponent
{
public:
    /** Pins per side that carry buffer numbers. */
    static constexpr int C_maxBufferPins = 64;
    static const juce::String C_dynamicIDTag; // " DYNAMIC_ID=\""
    static const juce::String C_inBufferTag;  // " IN_BUF_"
    static const juce::String C_outBufferTag; // " OUT_BUF_"

    XCTLCompilableComponent() = default;
    ~XCTLCompilableComponent() override = default;

    /** The block base, then both buffer lists zeroed and the library row cached. */
    void XobjectInitialize() override;
    /** The block copy, then the first buffer numbers (the larger point count, at most 64). */
    void XobjectClone(XBaseObject* target, bool deep) override;
    /** The block attributes, DYNAMIC_ID and IN_BUF_i / OUT_BUF_j for i, j below 64 (0 when absent). */
    bool XloadXMLAttribute(juce::XmlElement* element) override;
    /** The block attributes, DYNAMIC_ID, and each buffer number that is not 0 of the first 64 pins. */
    bool XupdateXMLAttribute(juce::FileOutputStream* stream, bool second, bool third) override;

    /** IS_SIGNAL_SOURCE / IS_SIGNAL_OUTPUT of the library row; false without one. */
    bool XisSource() override;
    bool XisOutput() override;
    /** 1: control logic runs on Kaltor devices. */
    int XgetDSPDeviceType() override { return 1; }

    /** A fresh number of the logic sequence for a linked output of a control-logic pin type. */
    unsigned short XgetNextIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                    unsigned short& highestLogicBuffer) override;
    /** Keeps the number: no number serves two outputs within one compile. */
    void XreleaseIOBuffer(int ioType, unsigned short buffer) override;
    unsigned short XgetEmptyInputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                          unsigned short& highestLogicBuffer) override;
    unsigned short XgetEmptyOutputIOBuffer(int ioType, unsigned short& highestAudioBuffer,
                                           unsigned short& highestLogicBuffer) override;

    /** updatePending, or the changed flag of any input's buffer. */
    bool XneedToProcessModule(bool* ioChanged) override;

    /** Appends the block's parameters with their current values (the definition's default where
        none is held; an empty text becomes one blank) as parameter targets of a Kaltor netlist, in
        passes channel 0 to the channel count (the last pass is the module pass), aux 0 to the aux
        count - 1 and parameter IDs in library order, each parameter in the passes and with the
        channel byte of its duplicate policy. parameterCount counts every parameter and meterCount
        every parameter of the meter mod types 1, 5 and 9. False when the netlist is not a Kaltor
        netlist or the block has no definition (logged), when a parameter comes while
        parameterCount already stands above 16384 or a meter while meterCount stands above 2048,
        or when the netlist has no room. */
    bool XwriteNetlistParam(unsigned int& parameterCount, unsigned int& meterCount, XDSPDormekNetlist* netlist);
    static constexpr unsigned int C_parameterLimit = 16384;
    static constexpr unsigned int C_meterLimit = 2048;

    /** I/O buffer number of input pin i / output pin j (IN_BUF_i / OUT_BUF_j); 0 = none. */
    int inputBuffers[C_maxBufferPins] = {};
    int outputBuffers[C_maxBufferPins] = {};
    /** DYNAMIC_ID. */
    unsigned short dynamicID = 0;
    /** The block's library row (not owned); null without one. */
    const XDSPModuleDefinition* moduleDefinition = nullptr;

    /** True for the point types of control-logic pins (logic, numeric, byte stream). */
    static bool XisControlLogicPointType(int ioType);

protected:
    int xinputSlot(int index) const override;
    int xoutputSlot(int index) const override;
    /** The slot of a buffer number, or -1 when it stands for no buffer. */
    int xslot(int buffer) const { return buffer > 0 && buffer < ioTableSize ? buffer : -1; }
    /** Whether input index holds a value / was written during this pass. */
    bool xinputValid(int index, const bool* ioValid) const;
    bool xinputChanged(int index, const bool* ioChanged) const;
    /** Writes value to the slot of output index and sets its valid and changed flags; nothing for an
        output without a buffer. */
    void xwriteOutput(int index, const juce::var& value, juce::var** ioValues, bool* ioValid, bool* ioChanged) const;
    /** Per input channel: the control string of (9, channel, 0, parameter) and the current value
        under it as the remembered state. */
    void xseedStates(XCTLLogicStateList& list, unsigned char parameter);
    /** Under processLock: a value for parameter wanted of channel 255 or a channel of the block
        becomes the text's integer in setting and asks for a pass; anything else is ignored. */
    void xtakeIntegerSetting(unsigned char channel, unsigned char parameter, unsigned char wanted, int& setting,
                             const juce::String& text, const char* where);

    /** Modtype of the logic states the blocks report. */
    static constexpr unsigned char C_stateModType = 9;

private:
    /** The fixed number (empty input or output) of the sequence for a control-logic pin type. */
    static unsigned short xfixedIOBuffer(int ioType, unsigned short& highestLogic, bool input, const char* refusal);

    JUCE_DECLARE_NON_COPYABLE(XCTLCompilableComponent)
};

/** A block whose points come from six user counts (U_IN_17 ... U_OUT_19) instead of group counts. */
class XCTLCompilableUserDefinedComponent : public XCTLCompilableComponent
{
public:
    /** Property rows of the six user counts, each showing the count plus one. */
    static constexpr DormekPropertyID C_firstUserCountRow = 193; // logic inputs
    static constexpr int C_userCountRows = 6;

    /** As the compilable block, then the user-defined-points flag. */
    void XobjectInitialize() override;
    /** The compilable rows (without 10 and 11), then rows 193 to 198. */
    bool XloadPropertyAttributes(XPropertyDataList& list, bool first, bool second) override;
    /** Name rows; 10 and 11 store the group count; 193 to 198 store the shown value minus one (the
        shown value itself changes nothing and gives false). A change rebuilds the points. */
    bool XupdatePropertyAttributes(DormekPropertyID id, juce::var& value) override;

private:
    /** The user count that row shows (type and side), or null for another row. */
    int* xuserCountOfRow(DormekPropertyID id);
};

/** The base of the feedback blocks: no loop through them is refused, they are never due by
    themselves, and after each pass they latch their inputs for the next one. */
class XCTLFeedbackModuleComponent : public XCTLCompilableComponent
{
public:
    /** Always true: a loop through a feedback block is allowed. */
    bool XcheckLinkLoop(XComponent* start, bool flag, unsigned int stamp) override { return true; }
    /** Always false. */
    bool XneedToProcessModule(bool* ioChanged) override { return false; }
    /** Run after the pass, while the changed flags of the pass still stand: latches the inputs. */
    virtual void XpostProcessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                                           juce::Array<juce::String*>& reportTargets,
                                           juce::StringArray& reportValues) = 0;
};
