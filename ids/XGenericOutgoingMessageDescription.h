#pragma once
// One start or periodic message of a generic protocol (OUT_MESSAGE inside TCP_START_MESSAGE,
// TCP_PERIODIC_MESSAGE or UDP_PERIODIC_MESSAGE): which message is sent and its timing. Owned by the
// protocol description's lists; read without a lock by the generic service when it registers a
// device.

#include <juce_core/juce_core.h>

class XGenericMessageDescription;

class XGenericOutgoingMessageDescription
{
public:
    XGenericOutgoingMessageDescription();

    /** Reads MESSAGE_ID, PERIODIC_TIME, MSG_START_OFFSET and MSG_SEND_GAP, each -1 when absent;
        the message is bound by the protocol reader. */
    void XloadXML(const juce::XmlElement& element);
    /** Writes the OUT_MESSAGE element (numbers that are -1 are left out); false at the first failed
        write. */
    bool XupdateXML(juce::FileOutputStream* stream);

    /** The protocol's message of messageID, or null when there is none; not owned. */
    XGenericMessageDescription* message = nullptr;
    int messageID = -1;
    /** Period in ms; below 1 not periodic. */
    int periodicTime = -1;
    /** Delay before the first send of a periodic message in ms; below 1 none. */
    int startOffset = -1;
    /** Pause after sending before the next message of the same list, in ms; below 1 none. */
    int sendGap = -1;

    static const juce::String C_tag; // "OUT_MESSAGE"
};
