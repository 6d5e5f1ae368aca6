#include "ids/XGenericMessageProcessingList.h"
#include "ids/XDSPGenericParameterID.h"

XGenericMessageProcessingList::XGenericMessageProcessingList(XGenericProtocolDescription* protocol,
                                                             const juce::String& deviceIP, int devicePort, int localPort)
    : protocolDescription(protocol), ip(deviceIP), port(devicePort), localUDPPort(localPort)
{
}

XGenericMessageProcessingList::~XGenericMessageProcessingList() = default;

void XGenericMessageProcessingList::XaddProcessingMessage(XGenericMessage* message, int period, int startOffset,
                                                          int sendGap)
{
    if (message == nullptr)
        return;
    for (auto* held : messages)
        if (held->messageDescription == message->messageDescription)
        {
            // The list keeps its first message of each description; the caller handed this one over.
            delete message;
            return;
        }
    messages.add(message);
    frames.add(message->frameBuffer.data());
    frameLengths.add(message->frameLength);
    periods.add(period);
    startOffsets.add(startOffset);
    sendGaps.add(sendGap);
    counters.add(period <= 0 ? 0 : (startOffset <= 0 ? period : period - startOffset));
}

bool XGenericMessageProcessingList::XhasSendsAhead() const
{
    for (int index = 0; index < messages.size() && index < periods.size() && index < startOffsets.size()
                        && index < counters.size();
         ++index)
        if (periods[index] > 0 || startOffsets[index] > 0)
            return true;
    return false;
}

bool XGenericMessageProcessingList::XisTimeout(int index, int)
{
    if (index < 0 || index >= messages.size() || index >= periods.size() || index >= startOffsets.size()
        || index >= counters.size())
        return false;
    auto& counter = counters.getReference(index);
    const int period = periods[index];
    auto& startOffset = startOffsets.getReference(index);
    if (period > 0)
    {
        counter += C_stepTime;
        if (counter >= period)
        {
            counter = 0;
            return true;
        }
        return false;
    }
    if (startOffset > 0)
    {
        counter += C_stepTime;
        if (counter > startOffset)
        {
            counter = 0;
            startOffset = -1;
            return true;
        }
    }
    return false;
}
