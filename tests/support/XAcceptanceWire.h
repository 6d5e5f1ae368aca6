#pragma once
// The Kaltor wire format as the acceptance peers (a design tool, a simulated DSP device) speak it,
// written from the frame layout alone and sharing no code with the panel's own message classes:
// frames of text and binary segments, the byte stuffing of binary data, file targets with a chunk
// range, and a small blocking TCP client with a read timeout. Sockets can be opened inside another
// process's network namespace (the panel's), so that peers and panel meet on its fixed ports.
// Everything here is plain functions over bytes, callable from any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** The payload kind of a command word on the wire. */
enum class XAcceptanceKind
{
    numeric, // decimal text up to ";" or the final CR
    text,    // text ended by one NUL byte
    binary   // stuffed bytes running to the final CR, one segment
};

/** One segment: the target (with its leading "/") and the data (unstuffed, without the NUL). */
using XAcceptanceSegment = std::pair<std::string, std::string>;

/** One frame as read or to be written. messageID 0 means none. */
struct XAcceptanceFrame
{
    std::string word;
    unsigned messageID = 0;
    std::vector<XAcceptanceSegment> segments;

    /** The data of the first segment whose target is target; empty when there is none. */
    std::string valueOf(const std::string& target) const;
    /** True when a segment has that target. */
    bool has(const std::string& target) const;
};

/** The payload kind of a command word; "Ok" is numeric unless the request said otherwise, an
    unknown word is numeric. */
XAcceptanceKind XacceptanceKindOf(const std::string& word);

/** Zero-eliminated stuffing with every byte XORed with 0x0D: the result holds no CR. */
std::string XacceptanceStuff(const std::string& data);
/** The reverse; false (out gets what was decoded before) when a run reaches past the end. */
bool XacceptanceUnstuff(const std::string& encoded, std::string& out);

/** The bytes of a frame: ESC, word, blank, optional "<id>", segments joined by ";", CR. kind
    decides how segment data are written. */
std::string XacceptanceEncode(const XAcceptanceFrame& frame, XAcceptanceKind kind);
/** As above, with the kind of the frame's word. */
std::string XacceptanceEncode(const XAcceptanceFrame& frame);

/** Reads one complete frame (ESC .. CR) with the given payload kind; false when it is not a frame. */
bool XacceptanceDecode(const std::string& bytes, XAcceptanceKind kind, XAcceptanceFrame& frame);
/** As above, with the kind of the frame's own word. */
bool XacceptanceDecode(const std::string& bytes, XAcceptanceFrame& frame);

/** A file target with a chunk range: path "[" start " " end " " total "]". */
std::string XacceptanceFileTarget(const std::string& path, uint64_t start, uint64_t end, uint64_t total);
/** Splits a file target; false when no "[" with three decimal numbers and "]" closes it. */
bool XacceptanceSplitFileTarget(const std::string& target, std::string& path, uint64_t& start, uint64_t& end,
                                uint64_t& total);

/** A socket of the type (SOCK_STREAM, SOCK_DGRAM) created inside the network namespace of the
    process namespacePid (0: this process's own); -1 on failure. Bind and connect act in that
    namespace from any thread afterwards. */
int XacceptanceSocketIn(int namespacePid, int type);

/** A blocking TCP client of one Kaltor control connection; one thread uses it at a time. */
class XAcceptanceClient
{
public:
    XAcceptanceClient() = default;
    ~XAcceptanceClient();
    XAcceptanceClient(const XAcceptanceClient&) = delete;
    XAcceptanceClient& operator=(const XAcceptanceClient&) = delete;

    /** Connects to the IPv4 address and port, inside the namespace of namespacePid (0: own); keeps
        trying until timeoutMs has passed. */
    bool connect(const std::string& address, int port, int namespacePid = 0, int timeoutMs = 10000);
    void close();
    bool isOpen() const { return socket >= 0; }

    /** Writes all the bytes; false when the connection failed. */
    bool sendBytes(const std::string& bytes);
    /** Writes a frame in its word's kind. */
    bool send(const XAcceptanceFrame& frame) { return sendBytes(XacceptanceEncode(frame)); }

    /** The next whole frame's bytes (ESC .. CR) within timeoutMs; false on time-out or close. */
    bool receiveBytes(std::string& bytes, int timeoutMs = 10000);
    /** The next frame read with the kind given for "Ok" replies (other words: their own kind);
        KeepAlive frames are skipped when skipKeepAlive. */
    bool receive(XAcceptanceFrame& frame, XAcceptanceKind okKind = XAcceptanceKind::numeric, int timeoutMs = 10000,
                 bool skipKeepAlive = true);
    /** Sends the request and reads its answer ("Ok" read in the request's kind). */
    bool request(const XAcceptanceFrame& frame, XAcceptanceFrame& reply, int timeoutMs = 10000);

    int socket = -1;

private:
    std::string pending;
};
