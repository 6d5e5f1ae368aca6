#pragma once
// Walks the segments of a received Kaltor frame the way the Kaltor service reads requests and
// datagrams: in frame order, each target looked up in the system target table, segments whose
// target or data is empty skipped.

#include "XKaltorMessage.h"

struct XKaltorSegment
{
    DormekSystemTargetID target = DORMEK_TARGET_NONE;
    unsigned char* targetText = nullptr;
    unsigned int targetLength = 0;
    unsigned char* data = nullptr;
    unsigned int dataLength = 0;
};

class XKaltorSegmentReader
{
public:
    /** Reads the message, which is bound to its frame already (XinterpretMessageBuffer). */
    explicit XKaltorSegmentReader(XKaltorMessage& boundMessage) : message(boundMessage) {}

    /** The next segment with a target and data; false at the end of the frame. */
    bool Xnext(XKaltorSegment& segment)
    {
        for (;;)
        {
            if (!message.XinterpretNextSegment(segment.targetText, segment.targetLength, segment.data,
                                               segment.dataLength))
                return false;
            if (segment.targetText == nullptr || segment.targetLength == 0 || segment.data == nullptr
                || segment.dataLength == 0)
                continue;
            segment.target = XKaltorMessage::XdetermineTargetID(segment.targetText, segment.targetLength);
            return true;
        }
    }

private:
    XKaltorMessage& message;
};
