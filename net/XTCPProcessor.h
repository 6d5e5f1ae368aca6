#pragma once
// One accepted TCP connection and its thread: cuts the byte stream into messages by the framing
// of its server's protocol, hands each message to its listeners (the server) and writes back the
// reply they leave. Created and owned by an XTCPServer; stopped and deleted by the server's stop
// or, after the network tick removed it, by the network thread clean-up. Never deletes itself.
// A stop request (XrequestStop) sets the stopped flag and shuts the socket down, so that a read,
// or a reply being written to a peer that reads slowly, ends at once.

#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "net/XNetworkProtocol.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"

/** What the bytes held from a stream make of its next frame (XTCPProcessor::XcutLineFrame and
    XcutBrivantaFrame). */
struct XTCPFrameCut
{
    /** Held bytes to drop before the frame (all of them when no frame starts in them). */
    size_t skip = 0;
    /** Bytes of the complete frame, from its first byte (after skip); 0 while it is incomplete. */
    size_t frameSize = 0;
    /** Incomplete frame: bytes it needs held, from its first byte, before a cut can say more. */
    size_t needed = 0;
    /** The frame is longer than the bound: the connection closes. */
    bool tooLong = false;
};

/** What the first bytes of a connection say of its peer (XTCPProcessor::XjudgeOpening). */
enum class XTCPOpening
{
    /** Not enough bytes yet to tell. */
    undecided,
    /** They begin a message of the server's protocol: the connection is served. */
    protocol,
    /** They are of another protocol (such as a browser's HTTP request, with a frame or command
        lines as its body): the connection closes before anything of them is read as a message. */
    foreign
};

class XTCPProcessor : public XNetworkThread
{
public:
    /** Takes the accepted socket over (switching Nagle's delay off) and adds the listener unless
        it is null. */
    XTCPProcessor(juce::StreamingSocket* acceptedSocket, XServerProcessListener* listener);
    /** Closes and deletes the socket. The thread must have ended (it is asked to and waited for
        otherwise). */
    ~XTCPProcessor() override;

    /** The per-tick idle check, under the processor's lock, with the server's idle limit: true
        when the server should remove the processor (its thread has ended, or it had no complete
        message for longer than the limit, in which case its thread is told to end). A processor
        busy with a message is left alone. Network tick. */
    bool XcheckAndCloseIdleProcessor(int idleLimitMilliseconds);

    /** Largest Kaltor frame or 3rd-party control line a connection may send; a longer one
        closes the connection. Real frames stay well below it (a file chunk is at most 1 MiB). */
    static constexpr size_t C_maxLineFrameSize = 4u * 1024u * 1024u;
    /** Largest Brivanta frame (length field + 2) a connection may announce; a larger announced
        length closes the connection before anything is allocated for it. */
    static constexpr juce::uint64 C_maxBrivantaFrameSize = 16u * 1024u * 1024u;
    /** The next line frame in held bytes of a stream: it starts at the first ESC
        (frameStartsAtEscape) or the first byte that is not a CR, and ends with the next CR; one
        without CR within C_maxLineFrameSize bytes is too long. scanned carries the bytes after
        the frame's start already searched for the CR from one call to the next (0 for a new
        frame; it counts from the frame's start, after skip). Connection threads, tests and fuzz
        targets. */
    static XTCPFrameCut XcutLineFrame(const unsigned char* bytes, size_t held, bool frameStartsAtEscape,
                                      size_t& scanned);
    /** The Brivanta frame at the start of held bytes of a stream: 0x04, big-endian 16-bit length
        L (0xFFFF: the 32-bit length in bytes 21 to 24), 0x05 at L + 1, L + 2 bytes in all. A
        first byte other than 0x04 or a wrong end byte drops every held byte; a frame of more than
        C_maxBrivantaFrameSize bytes is too long. length gets L. */
    static XTCPFrameCut XcutBrivantaFrame(const unsigned char* bytes, size_t held, juce::uint64& length);
    /** The first bytes a connection of the protocol holds, from its first byte (all of them or
        only their start; what was dropped before held nothing but line ends), judged before any
        is read as a message:
        - Kaltor frames: CR and LF may come first; then an ESC is the protocol's, any other byte
          foreign.
        - Brivanta frames: a first byte 0x04 is the protocol's, any other foreign.
        - 3rd-party control lines: CRs may come first; the line that follows (LFs left by line
          ends may begin it) is a command line unless it is an HTTP request line (a method token,
          a space, a target, a space and "HTTP/"), which is foreign. Undecided while the held
          start of the line could still be one, but never once its CR is held; a start of
          C_maxOpeningLine bytes that could still be one is foreign (no command line is such).
        - Controller reads: any bytes are the protocol's.
        Once decided, more bytes never change the decision. Connection threads, tests and fuzz
        targets. */
    static XTCPOpening XjudgeOpening(XNetworkProtocol protocol, const unsigned char* bytes, size_t held);
    /** Bytes of a 3rd-party control connection's first line after which XjudgeOpening no longer
        waits: a start this long that could still be an HTTP request line is foreign. */
    static constexpr size_t C_maxOpeningLine = 8192;

    /** The connection whose message the calling thread is handling: set on the connection's own
        thread while its listeners are called, null on every other thread. Lets a handler tie
        what it leaves behind to the connection it serves (XcallWhenEnded). */
    static XTCPProcessor* XhandlingConnection();
    /** Adds an action that runs once on the connection's own thread when its loop ends (the
        socket closed, whoever ended it), in the order added. Only that thread adds them, from a
        listener it calls (found through XhandlingConnection), so the list takes no lock. */
    void XcallWhenEnded(std::function<void()> action);

    /** Size to which receive and reply blocks return after a large message. */
    static constexpr size_t C_baseBlockSize = 1024;

    std::unique_ptr<juce::StreamingSocket> socket;
    /** Port of the socket: for an accepted connection the server's port. */
    int port = 0;
    /** -1, or the ID that a listener or a Lua server gives the connection before it starts. */
    std::atomic<int> connectionID { -1 };
    /** Set at construction; cleared by the server as it hands the processor its place (before
        the thread starts, so that the tick never takes a starting processor for an ended one);
        set again when the thread ends or is told to end. */
    std::atomic<bool> stopped { true };
    /** Set while the listeners handle a message; the tick does not count idle time meanwhile. */
    std::atomic<bool> busy { false };
    /** Time since the last complete message, counted by the server's tick; under processorLock. */
    int idleMilliseconds = 0;
    /** Guards the flags' transitions and the idle time against the tick. */
    juce::CriticalSection processorLock;
    /** The creating server; set before the thread starts, not owned. */
    juce::Array<XServerProcessListener*> listeners;

protected:
    /** Part of every stop request: sets the stopped flag and shuts the socket down. */
    void xwakeUp() override;
    /** True when the loop is to end: stopped, or the thread asked to exit. */
    bool xstopping() const;

    /** The connection loop of Kaltor frames (frameStartsAtEscape) or 3rd-party control lines. */
    void xrunLineFraming(bool frameStartsAtEscape, const char* className);
    /** Judges the first bytes held (XjudgeOpening) until they are decided: sets opened when they
        are the protocol's; false, with a log line, when they are foreign and the connection is to
        close unread. */
    bool xacceptOpening(XNetworkProtocol protocol, const unsigned char* bytes, size_t held, bool& opened,
                        const char* className);
    /** Reads into the buffer, waiting at most 20 ms: >0 bytes, 0 nothing yet, -1 connection gone. */
    int xreceive(void* buffer, size_t maxBytes);
    /** Under the lock: false when the processor is stopping, otherwise marks it busy (when it
        uses the busy flag) so that the tick cannot close it while its message is handled. */
    bool xbeginMessage(bool useBusyFlag);
    /** Under the lock: clears the busy flag and the idle time. */
    void xendMessage();
    /** Calls XincomingTCPMessageHandler on every listener, the last registered first. */
    void xcallListeners(juce::MemoryBlock& message, unsigned int length, juce::MemoryBlock& reply,
                        unsigned int* replyLength, unsigned char* flags);
    /** Sends a reply whose length lies between 1 and the reply block's size; drops it after 3000 ms
        without write readiness or on a send error. */
    void xsendReply(const juce::MemoryBlock& reply, unsigned int replyLength);
    /** Marks the end of the connection loop and runs the actions tied to its end. */
    void xfinish(const char* className);

private:
    /** The actions XcallWhenEnded added; the connection's own thread only. */
    std::vector<std::function<void()>> endActions;
};

/** Kaltor frames: bytes before ESC are discarded; a message runs from ESC to the next CR. A
    connection whose first bytes are neither a frame nor line ends (a browser's request sent to
    the port, with a frame as its body) is closed unread (XjudgeOpening). */
class XTCPKaltorProcessor : public XTCPProcessor
{
public:
    using XTCPProcessor::XTCPProcessor;

protected:
    void xrun() override;
};

/** Kaltor 3rd-party control lines: leading CR bytes are discarded; a message runs to the next CR.
    A connection whose first line is an HTTP request line is closed unread (XjudgeOpening). */
class XTCPKaltor3rdPartyControlProcessor : public XTCPProcessor
{
public:
    using XTCPProcessor::XTCPProcessor;

protected:
    void xrun() override;
};

/** Controller and Lua connections: each read of at most 1024 bytes is one message; no automatic
    reply unless a handler sets a length. */
class XTCPControllerProcessor : public XTCPProcessor
{
public:
    using XTCPProcessor::XTCPProcessor;

protected:
    void xrun() override;
};

/** Brivanta frames: 0x04, big-endian 16-bit length L (0xFFFF: 32-bit length in bytes 21 to 24),
    L + 2 bytes in all ending in 0x05; the listeners get the frame with L as its length. A
    connection whose first byte is not 0x04 is closed unread (XjudgeOpening); stray bytes after
    its first frame began are dropped as before. */
class XTCPBrivantaProcessor : public XTCPProcessor
{
public:
    using XTCPProcessor::XTCPProcessor;

protected:
    void xrun() override;
};
