#pragma once
// The I/O buffer ID allocators of one DSP schematic: audio (analog and network inputs and outputs)
// and logic (logic, control and trigger) buffers, each kind from its fixed range, plus general
// buffers above them. The schematic compiler creates one audio and one logic allocator of the
// device family's variant for one validation or compilation run and deletes them afterwards;
// modules draw from them on the compiler's thread. No lock.

#include <juce_core/juce_core.h>
#include <unordered_set>

/** One fixed range of buffer IDs, first to last inclusive; empty when its kind has no channels. */
struct XIOBufferIDRange
{
    unsigned short first = 0;
    unsigned short last = 0;
    bool empty = true;

    /** The count IDs from first on (16-bit arithmetic); empty when count is 0. */
    static XIOBufferIDRange XfromCount(unsigned short first, unsigned short count);
};

/** The used IDs of one kind of buffer. */
using XIOBufferIDSet = std::unordered_set<unsigned short>;

class XUniqueAudioIOBufferID
{
public:
    /** The ID given when none is left. */
    static constexpr unsigned short C_noBufferID = 0xFFFF;
    /** The last general buffer ID. */
    static constexpr unsigned short C_lastGeneralID = 65523;

    virtual ~XUniqueAudioIOBufferID() = default;

    /** The next free ID of its kind, registered as used; C_noBufferID (and a log line) when none is left. */
    virtual unsigned short XgetNextAnalogInputID() = 0;
    virtual unsigned short XgetNextNetworkInputID() = 0;
    virtual unsigned short XgetNextAnalogOutputID() = 0;
    virtual unsigned short XgetNextNetworkOutputID() = 0;

    /** The lowest free general ID, registered as used; C_noBufferID when none is left. */
    unsigned short XgetNextIOBufferID();
    /** The lowest free general ID, not registered; 0 when none is left. */
    unsigned short XgetLargestIOBufferID();
    /** Frees a general ID; an ID not in use is ignored. */
    void XreleaseIOBufferID(unsigned short id);

    XIOBufferIDRange analogInputRange, networkInputRange, analogOutputRange, networkOutputRange;
    /** The buffer an unconnected input reads. */
    unsigned short emptyInputID = 0;
    /** The buffer an unconnected output writes. */
    unsigned short emptyOutputID = 0;
    unsigned short firstGeneralID = 0;

protected:
    XUniqueAudioIOBufferID() = default;

    XIOBufferIDSet usedAnalogInputIDs, usedAnalogOutputIDs, usedNetworkInputIDs, usedNetworkOutputIDs;
    XIOBufferIDSet usedGeneralIDs;

    JUCE_DECLARE_NON_COPYABLE(XUniqueAudioIOBufferID)
};

class XUniqueLogicIOBufferID
{
public:
    static constexpr unsigned short C_noBufferID = 0xFFFF;
    static constexpr unsigned short C_lastGeneralID = 65523;

    virtual ~XUniqueLogicIOBufferID() = default;

    /** The next free ID of its kind, registered as used; C_noBufferID (and a log line) when none is left. */
    virtual unsigned short XgetNextLogicInputID() = 0;
    virtual unsigned short XgetNextControlInputID() = 0;
    virtual unsigned short XgetNextLogicOutputID() = 0;
    virtual unsigned short XgetNextControlOutputID() = 0;
    virtual unsigned short XgetNextTriggerOutputID() = 0;

    /** The lowest free general ID, registered as used; C_noBufferID when none is left. */
    unsigned short XgetNextIOBufferID();
    /** The lowest free general ID, not registered; 0 when none is left. */
    unsigned short XgetLargestIOBufferID();
    /** Frees a general ID; an ID not in use is ignored. */
    void XreleaseIOBufferID(unsigned short id);

    XIOBufferIDRange logicInputRange, controlInputRange, logicOutputRange, controlOutputRange, triggerOutputRange;
    unsigned short emptyInputID = 0;
    unsigned short emptyOutputID = 0;
    unsigned short firstGeneralID = 0;

protected:
    XUniqueLogicIOBufferID() = default;

    XIOBufferIDSet usedLogicInputIDs, usedLogicOutputIDs, usedControlInputIDs, usedControlOutputIDs,
        usedTriggerOutputIDs;
    XIOBufferIDSet usedGeneralIDs;

    JUCE_DECLARE_NON_COPYABLE(XUniqueLogicIOBufferID)
};

/** Audio buffers of a Brivanta device: analog inputs, network inputs, analog outputs, network
    outputs and reserved buffers one after the other from 0, then the empty input, the empty output
    and the general buffers. The counts are the device's (XBaseDevice::XgetDeviceMax...). */
class XUniqueBrivantaAudioIOBufferID : public XUniqueAudioIOBufferID
{
public:
    XUniqueBrivantaAudioIOBufferID(unsigned short analogCount, unsigned short networkCount,
                                   unsigned short reservedCount);

    unsigned short XgetNextAnalogInputID() override;
    unsigned short XgetNextNetworkInputID() override;
    unsigned short XgetNextAnalogOutputID() override;
    unsigned short XgetNextNetworkOutputID() override;
};

/** Logic buffers of a Brivanta device: logic inputs, logic outputs, control inputs, control outputs
    and trigger outputs one after the other from 0, then the empty input, the empty output and the
    general buffers. */
class XUniqueBrivantaLogicIOBufferID : public XUniqueLogicIOBufferID
{
public:
    XUniqueBrivantaLogicIOBufferID(unsigned short logicCount, unsigned short controlCount,
                                   unsigned short triggerCount);

    unsigned short XgetNextLogicInputID() override;
    unsigned short XgetNextControlInputID() override;
    unsigned short XgetNextLogicOutputID() override;
    unsigned short XgetNextControlOutputID() override;
    unsigned short XgetNextTriggerOutputID() override;
};

/** Audio buffers of a Kaltor device: its fixed buffers are not drawn from here, so every
    fixed-range request fails; empty input 4096, empty output 4097, general buffers from 4098. */
class XUniqueKaltorAudioIOBufferID : public XUniqueAudioIOBufferID
{
public:
    XUniqueKaltorAudioIOBufferID();

    unsigned short XgetNextAnalogInputID() override;
    unsigned short XgetNextNetworkInputID() override;
    unsigned short XgetNextAnalogOutputID() override;
    unsigned short XgetNextNetworkOutputID() override;
};

/** Logic buffers of a Kaltor device, laid out as its audio buffers. */
class XUniqueKaltorLogicIOBufferID : public XUniqueLogicIOBufferID
{
public:
    XUniqueKaltorLogicIOBufferID();

    unsigned short XgetNextLogicInputID() override;
    unsigned short XgetNextControlInputID() override;
    unsigned short XgetNextLogicOutputID() override;
    unsigned short XgetNextControlOutputID() override;
    unsigned short XgetNextTriggerOutputID() override;
};
