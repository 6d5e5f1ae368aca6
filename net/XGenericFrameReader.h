#pragma once
// Cuts the bytes a generic-protocol device sends into frames by the protocol's frame type: from
// the start sequence to the end of the first complete stop sequence after it (1), up to the end of
// the first stop sequence (2), or what one read returns (4). Holds at most 1024 bytes; a frame
// begun stays held until its rest arrives, and is discarded only when the held bytes fill the
// buffer without forming a frame, or with Xclear. The one reader of generic frames: the TCP
// connections (generic and controller), the generic UDP server, the tests and fuzz targets call
// it. Not locked: its owner uses it from one thread at a time.

#include <juce_core/juce_core.h>

class XGenericProtocolDescription;

class XGenericFrameReader
{
public:
    /** Bytes held at most, and the longest frame. */
    static constexpr unsigned int C_bufferSize = 1024;

    /** With no framing until XsetFraming. */
    XGenericFrameReader();

    /** The framing of the description (its frame type, start and stop bytes, copied); null: no
        framing. Forgets held bytes. */
    void XsetFraming(const XGenericProtocolDescription* description);
    /** The framing given directly; sequences are copied. Forgets held bytes. Frame type 1 without
        start or stop bytes and type 2 without stop bytes read no frames, as any other type. */
    void XsetFraming(int frameType, const void* startBytes, unsigned int startLength, const void* stopBytes,
                     unsigned int stopLength);

    int XgetFrameType() const { return frameType; }
    /** True when the framing can give frames at all. */
    bool XreadsFrames() const;

    /** Where the next read may put its bytes, and how many fit (room). */
    unsigned char* XgetFreeSpace(unsigned int& room);
    /** The read put count bytes at the free space. */
    void XcommitRead(unsigned int count);
    /** Copies as many of the bytes of one read as fit; returns how many were taken. */
    unsigned int XaddRead(const void* bytes, unsigned int length);

    /** Moves the next complete frame to the destination (room for C_bufferSize bytes) and returns
        its length; 0 when no complete frame is held; -1 when the held bytes fill the buffer
        without forming a frame (they are discarded, and so is the rest of that frame as it
        arrives; the caller logs). Bytes before a start sequence are dropped; bytes after a frame
        stay held. */
    int XtakeNextFrame(unsigned char* destination);

    /** Forgets every held byte (the connection closed or reconnected). */
    void Xclear()
    {
        heldBytes = 0;
        skippingOverlongFrame = false;
    }
    unsigned int XgetHeldBytes() const { return heldBytes; }
    /** Forgets the held bytes of a frame begun; with stop framing its rest, up to and including
        the next stop sequence, is dropped as it arrives (it starts with no sequence of its own). */
    void XdropBegunFrame();

    /** The log line of a frame too long for the buffer: the class name, "::", the framing
        function of the frame type and ": Error Processing message. Buffer too small to hold
        message. Skipped!". */
    juce::String XgetOverflowText(const char* className) const;

private:
    /** First position at or after from where the sequence begins in the held bytes, or -1. */
    int xfind(const juce::MemoryBlock& sequence, unsigned int from) const;
    /** Drops the first count held bytes. */
    void xdrop(unsigned int count);

    int frameType = 0;
    juce::MemoryBlock startSequence;
    juce::MemoryBlock stopSequence;
    unsigned char buffer[C_bufferSize];
    unsigned int heldBytes = 0;
    /** Stop framing after a frame too long to hold: its remaining bytes are dropped up to and
        including the next stop sequence. */
    bool skippingOverlongFrame = false;
};
