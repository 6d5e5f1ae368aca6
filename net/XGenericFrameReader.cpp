#include "net/XGenericFrameReader.h"

#include <cstring>

#include "ids/XGenericProtocolDescription.h"

XGenericFrameReader::XGenericFrameReader() = default;

void XGenericFrameReader::XsetFraming(const XGenericProtocolDescription* description)
{
    if (description == nullptr)
    {
        XsetFraming(0, nullptr, 0, nullptr, 0);
        return;
    }
    XsetFraming(description->frameType, description->startBytes.getData(),
                (unsigned int) description->startBytes.getSize(), description->stopBytes.getData(),
                (unsigned int) description->stopBytes.getSize());
}

void XGenericFrameReader::XsetFraming(int newFrameType, const void* startBytes, unsigned int startLength,
                                      const void* stopBytes, unsigned int stopLength)
{
    frameType = newFrameType;
    startSequence.replaceAll(startBytes, startBytes != nullptr ? startLength : 0);
    stopSequence.replaceAll(stopBytes, stopBytes != nullptr ? stopLength : 0);
    Xclear();
}

bool XGenericFrameReader::XreadsFrames() const
{
    switch (frameType)
    {
        case DORMEK_GENERIC_FRAME_START_STOP: return !startSequence.isEmpty() && !stopSequence.isEmpty();
        case DORMEK_GENERIC_FRAME_STOP: return !stopSequence.isEmpty();
        case DORMEK_GENERIC_FRAME_ONE_READ: return true;
        default: return false;
    }
}

unsigned char* XGenericFrameReader::XgetFreeSpace(unsigned int& room)
{
    room = C_bufferSize - heldBytes;
    return buffer + heldBytes;
}

void XGenericFrameReader::XcommitRead(unsigned int count)
{
    heldBytes += juce::jmin(count, C_bufferSize - heldBytes);
}

unsigned int XGenericFrameReader::XaddRead(const void* bytes, unsigned int length)
{
    const unsigned int taken = juce::jmin(length, C_bufferSize - heldBytes);
    if (taken > 0)
        std::memcpy(buffer + heldBytes, bytes, taken);
    heldBytes += taken;
    return taken;
}

int XGenericFrameReader::xfind(const juce::MemoryBlock& sequence, unsigned int from) const
{
    const auto length = (unsigned int) sequence.getSize();
    const auto* wanted = static_cast<const unsigned char*>(sequence.getData());
    if (length == 0 || heldBytes < length)
        return -1;
    for (unsigned int position = from; position + length <= heldBytes; ++position)
        if (buffer[position] == wanted[0] && std::memcmp(buffer + position, wanted, length) == 0)
            return (int) position;
    return -1;
}

void XGenericFrameReader::xdrop(unsigned int count)
{
    count = juce::jmin(count, heldBytes);
    heldBytes -= count;
    if (heldBytes > 0)
        std::memmove(buffer, buffer + count, heldBytes);
}

int XGenericFrameReader::XtakeNextFrame(unsigned char* destination)
{
    if (heldBytes == 0)
        return 0;
    if (!XreadsFrames())
    {
        heldBytes = 0; // nothing can be made of them
        return 0;
    }

    unsigned int frameLength = 0;
    if (frameType == DORMEK_GENERIC_FRAME_ONE_READ)
    {
        frameLength = heldBytes;
    }
    else
    {
        unsigned int searchFrom = 0;
        if (frameType == DORMEK_GENERIC_FRAME_STOP && skippingOverlongFrame)
        {
            // The rest of a frame too long to hold runs to its stop sequence.
            const int stop = xfind(stopSequence, 0);
            if (stop < 0)
            {
                xdrop(heldBytes - juce::jmin(heldBytes, (unsigned int) stopSequence.getSize() - 1));
                return 0;
            }
            xdrop((unsigned int) stop + (unsigned int) stopSequence.getSize());
            skippingOverlongFrame = false;
            if (heldBytes == 0)
                return 0;
        }
        if (frameType == DORMEK_GENERIC_FRAME_START_STOP)
        {
            const int start = xfind(startSequence, 0);
            if (start < 0)
            {
                // Only the tail that may be the beginning of a start sequence is worth keeping.
                xdrop(heldBytes - juce::jmin(heldBytes, (unsigned int) startSequence.getSize() - 1));
                return 0;
            }
            xdrop((unsigned int) start);
            searchFrom = (unsigned int) startSequence.getSize();
        }
        const int stop = xfind(stopSequence, searchFrom);
        if (stop < 0)
        {
            if (heldBytes < C_bufferSize)
                return 0; // the rest of the frame may still come
            heldBytes = 0;
            // Start and stop framing finds the next frame by its start sequence; without one, the
            // bytes up to the next stop sequence still belong to the frame that did not fit.
            skippingOverlongFrame = frameType == DORMEK_GENERIC_FRAME_STOP;
            return -1;
        }
        frameLength = (unsigned int) stop + (unsigned int) stopSequence.getSize();
    }

    std::memcpy(destination, buffer, frameLength);
    xdrop(frameLength);
    return (int) frameLength;
}

void XGenericFrameReader::XdropBegunFrame()
{
    skippingOverlongFrame = skippingOverlongFrame || (heldBytes > 0 && frameType == DORMEK_GENERIC_FRAME_STOP);
    heldBytes = 0;
}

juce::String XGenericFrameReader::XgetOverflowText(const char* className) const
{
    const char* function = frameType == DORMEK_GENERIC_FRAME_START_STOP ? "xreadNextStartStopFramingMessage"
                           : frameType == DORMEK_GENERIC_FRAME_STOP     ? "xreadNextStopFramingMessage"
                                                                        : "xreadNextIPFramingMessage";
    return juce::String(className) + "::" + function
           + ": Error Processing message. Buffer too small to hold message. Skipped!";
}
