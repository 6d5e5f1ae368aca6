#pragma once
// Walks the segments of a received Kaltor frame the way the Kaltor service reads requests and
// datagrams: in frame order, each target looked up in the system target table, segments whose
// target or data is empty skipped.

#include "net/XKaltorMessage.h"
#include "core/XUtility.h"

#include <memory>

/** An empty message of the kind that carries the command's data. */
inline std::unique_ptr<XKaltorMessage> XmakeKaltorMessageFor(DormekKaltorCommandID command)
{
    switch (XKaltorMessage::C_protocolCommandMsgType[command])
    {
        case DORMEK_KALTOR_STRING_MESSAGE: return std::make_unique<XKaltorStringMessage>();
        case DORMEK_KALTOR_BINARY_MESSAGE: return std::make_unique<XKaltorBinaryMessage>();
        default: return std::make_unique<XKaltorNumericMessage>();
    }
}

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

class XDeviceID;
class XKaltorDeviceID;

/** The device as a Kaltor record; null for a missing device or one of another family. */
XKaltorDeviceID* XasKaltorDevice(XDeviceID* device);
/** The key that the service's tables and progress reports give the device: a Kaltor record's
    device ID, and 0 for a missing device or one of another family. */
unsigned long long XkaltorDeviceKey(XDeviceID* device);

/** What adding a segment came to. */
enum DormekKaltorSegmentAdd
{
    DORMEK_SEGMENT_ADDED = 1,
    DORMEK_SEGMENT_FAILED = 0,  ///< the message refused the command or the segment; not logged
    DORMEK_SEGMENT_REFUSED = -1 ///< target or text held CR, ESC or NUL; logged with the caller's name
};

/** Appends one segment of the target with the text's UTF-8 bytes, unless target or text holds CR,
    ESC or NUL, which would end the frame or start another command on the device. */
DormekKaltorSegmentAdd XaddKaltorTextSegment(XKaltorMessage& message, DormekKaltorCommandID command,
                                             const juce::String& target, const juce::String& text, const char* caller);
/** The same with raw bytes as the data (binary kind, which stuffs them); the target is checked. */
DormekKaltorSegmentAdd XaddKaltorDataSegment(XKaltorMessage& message, DormekKaltorCommandID command, const juce::String& target,
                           const unsigned char* data, unsigned int length, const char* caller);
/** The segment's data as text (empty when it has none). */
inline juce::String XsegmentText(const unsigned char* data, unsigned int length)
{
    return data != nullptr && length > 0 ? XUtility::XconvertBytesToString(data, length) : juce::String();
}
