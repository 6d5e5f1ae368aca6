#pragma once
// The built messages of one registered generic device and one list kind (start, periodic or
// receive processing) with their send schedule. Created and deleted by the generic service; its
// thread runs the scheduling steps; one thread at a time works with a list (the busy flag).

#include <juce_core/juce_core.h>
#include <memory>
#include "ids/XGenericMessage.h"

class XDSPGenericParameterID;
class XGenericProtocolDescription;

class XGenericMessageProcessingList
{
public:
    XGenericMessageProcessingList(XGenericProtocolDescription* protocol, const juce::String& ip, int port,
                                  int localUDPPort);
    ~XGenericMessageProcessingList();

    /** Takes the message and appends it with its schedule; a message whose description the list
        already holds is deleted and the list stays as it was. */
    void XaddProcessingMessage(XGenericMessage* message, int period, int startOffset, int sendGap);
    /** One 200 ms scheduling step of the message at index; true when it is due now. */
    bool XisTimeout(int index, int unused);
    /** True when a message of the list will fall due at a later step: it has a period, or a start
        offset it has not passed yet. The thread that runs the steps. */
    bool XhasSendsAhead() const;

    /** The messages in the order added; owned. */
    juce::OwnedArray<XGenericMessage> messages;
    juce::Array<const unsigned char*> frames;
    juce::Array<int> frameLengths;
    /** A working identity of the device; owned, set by the service. */
    std::unique_ptr<XDSPGenericParameterID> parameterID;
    /** The device's protocol; not owned. */
    XGenericProtocolDescription* protocolDescription;
    juce::String ip;
    int port;
    int localUDPPort;
    bool retired = false;
    bool busy = false;
    juce::Array<int> periods;
    juce::Array<int> startOffsets;
    juce::Array<int> counters;
    juce::Array<int> sendGaps;

    /** Milliseconds of one scheduling step. */
    static constexpr int C_stepTime = 200;

    JUCE_DECLARE_NON_COPYABLE(XGenericMessageProcessingList)
};
