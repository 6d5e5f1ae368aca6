/*
 * Turns frames into wire bytes and back, and carries them over a blocking TCP connection. Going
 * out, a frame's command word selects a payload kind, the kind decides how segment data are
 * written, and the bytes are sent until all are gone. Coming in, received bytes collect in a
 * buffer that outlives the call, are cut at each CR, and are decoded by the kind of their word. An
 * "Ok" does not tell its own kind, so the caller supplies it. Cutting at CR works for binary data
 * because stuffing keeps that byte out of them.
 */
#include "tests/support/XAcceptanceWire.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
const char C_esc = '\x1b';
const char C_cr = '\r';
// The mask equals CR, so a masked byte could be a CR only if it was zero before masking. Stuffing
// leaves no zeros: run codes go from 1 to 255 and data zeros are replaced by codes.
const unsigned char C_stuffMask = 0x0D;

/** Command words and their payload kinds, as the frame layout lists them. */
const std::pair<const char*, XAcceptanceKind> C_words[] = {
    { "Ok", XAcceptanceKind::numeric },          { "Error", XAcceptanceKind::numeric },
    { "KeepAlive", XAcceptanceKind::numeric },   { "DevInfo", XAcceptanceKind::text },
    { "HeartBeat", XAcceptanceKind::text },      { "ProjectGroup", XAcceptanceKind::binary },
    { "Get", XAcceptanceKind::numeric },         { "GetStr", XAcceptanceKind::text },
    { "Set", XAcceptanceKind::numeric },         { "SetStr", XAcceptanceKind::text },
    { "Subscribe", XAcceptanceKind::numeric },   { "Unsubscribe", XAcceptanceKind::numeric },
    { "Update", XAcceptanceKind::numeric },      { "UpdateStr", XAcceptanceKind::text },
    { "Upload", XAcceptanceKind::binary },       { "Download", XAcceptanceKind::binary },
    { "GetFileInfo", XAcceptanceKind::text },    { "UploadFile", XAcceptanceKind::binary },
    { "DownloadFile", XAcceptanceKind::binary }, { "DeleteFile", XAcceptanceKind::text },
    { "Lock", XAcceptanceKind::numeric },        { "Unlock", XAcceptanceKind::numeric },
    { "Run", XAcceptanceKind::text },            { "Reset", XAcceptanceKind::text },
    { "SetEthernet", XAcceptanceKind::text },
};

// Accepts plain decimal digits, without sign or blanks. On a bad character the result is false,
// but value may already hold the digits read before it.
bool XparseNumber(const std::string& text, uint64_t& value)
{
    // Nineteen digits give at most 9999999999999999999, which fits in 64 bits, so the sum below
    // cannot overflow.
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (uint64_t) (c - '0');
    }
    return true;
}
} // namespace

std::string XAcceptanceFrame::valueOf(const std::string& target) const
{
    for (const auto& segment : segments)
        if (segment.first == target)
            return segment.second;
    // A segment with empty data gives the same result; has() tells the two cases apart.
    return {};
}

bool XAcceptanceFrame::has(const std::string& target) const
{
    for (const auto& segment : segments)
        if (segment.first == target)
            return true;
    return false;
}

XAcceptanceKind XacceptanceKindOf(const std::string& word)
{
    for (const auto& entry : C_words)
        if (word == entry.first)
            return entry.second;
    return XAcceptanceKind::numeric;
}

// Splits the data into runs, each led by a code byte that holds the run's length including itself;
// a zero in the data ends a run and is not written. Example: the bytes 41 00 42 become the runs 02
// 41 and 02 42, which the mask turns into 0F 4C 0F 4F.
std::string XacceptanceStuff(const std::string& data)
{
    // Reserves the place of the first code byte; its value is known when the run ends, so
    // codePosition remembers where to write it.
    std::string out(1, '\0');
    size_t codePosition = 0;
    unsigned code = 1;
    for (const char c : data)
    {
        if (c == '\0')
        {
            out[codePosition] = (char) (code ^ C_stuffMask);
            codePosition = out.size();
            out.push_back('\0');
            code = 1;
            continue;
        }
        out.push_back((char) ((unsigned char) c ^ C_stuffMask));
        // A code of 255 means 254 data bytes with no zero after them. The run must close here
        // because a longer one would not fit its code in a byte.
        if (++code == 255)
        {
            out[codePosition] = (char) (255 ^ C_stuffMask);
            codePosition = out.size();
            out.push_back('\0');
            code = 1;
        }
    }
    out[codePosition] = (char) (code ^ C_stuffMask);
    return out;
}

bool XacceptanceUnstuff(const std::string& encoded, std::string& out)
{
    out.clear();
    size_t position = 0;
    while (position < encoded.size())
    {
        const unsigned code = (unsigned char) encoded[position] ^ C_stuffMask;
        // A code of 0 would leave position where it is and loop forever. The code counts itself,
        // so a last run may end exactly at the end of the input.
        if (code == 0 || position + code > encoded.size())
            return false;
        for (size_t i = 1; i < code; ++i)
            out.push_back((char) ((unsigned char) encoded[position + i] ^ C_stuffMask));
        position += code;
        if (code < 255)
            out.push_back('\0');
    }
    // Every run but a full one closes with a zero; the last run's zero is not data.
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

std::string XacceptanceEncode(const XAcceptanceFrame& frame, XAcceptanceKind kind)
{
    std::string bytes(1, C_esc);
    bytes += frame.word + " ";
    // The ID 0 is left out altogether, and decoding a frame without "<id>" gives 0 again.
    if (frame.messageID != 0)
        bytes += "<" + std::to_string(frame.messageID) + ">";
    for (size_t i = 0; i < frame.segments.size(); ++i)
    {
        if (i > 0)
            bytes += ";";
        bytes += frame.segments[i].first + ":";
        const std::string& data = frame.segments[i].second;
        // Stuffing empty data would still produce one code byte; here nothing follows the colon,
        // and decoding gives empty data for both forms.
        if (kind == XAcceptanceKind::binary)
            bytes += data.empty() ? std::string() : XacceptanceStuff(data);
        else if (kind == XAcceptanceKind::text)
            bytes += data + std::string(1, '\0');
        else
            bytes += data;
    }
    return bytes + C_cr;
}

std::string XacceptanceEncode(const XAcceptanceFrame& frame)
{
    return XacceptanceEncode(frame, XacceptanceKindOf(frame.word));
}

// Walks from segment to segment with position, where end is the index of the final CR. On false
// the frame may already hold the word, the ID and the segments read so far, so use it only after
// true.
bool XacceptanceDecode(const std::string& bytes, XAcceptanceKind kind, XAcceptanceFrame& frame)
{
    frame = {};
    if (bytes.size() < 3 || bytes.front() != C_esc || bytes.back() != C_cr)
        return false;
    const size_t blank = bytes.find(' ');
    // The word starts after ESC at index 1, so a blank at index 1 would mean an empty word.
    if (blank == std::string::npos || blank < 2)
        return false;
    frame.word = bytes.substr(1, blank - 1);
    const size_t end = bytes.size() - 1; // the final CR
    size_t position = blank + 1;
    if (position < end && bytes[position] == '<')
    {
        const size_t close = bytes.find('>', position);
        uint64_t id = 0;
        if (close == std::string::npos || close > end || !XparseNumber(bytes.substr(position + 1, close - position - 1), id))
            return false;
        frame.messageID = (unsigned) id;
        position = close + 1;
    }
    while (position < end)
    {
        const size_t colon = bytes.find(':', position);
        // The first colon ends the target, so a target cannot contain one, while the data after it
        // can.
        if (colon == std::string::npos || colon >= end || bytes[position] != '/')
            return false;
        XAcceptanceSegment segment;
        segment.first = bytes.substr(position, colon - position);
        // Catches a segment without a colon: in "/a;/b:1" the search would otherwise run on and
        // take "/a;/b" as one target.
        if (segment.first.find(';') != std::string::npos)
            return false;
        position = colon + 1;
        if (kind == XAcceptanceKind::binary)
        {
            if (!XacceptanceUnstuff(bytes.substr(position, end - position), segment.second))
                return false;
            position = end;
        }
        else if (kind == XAcceptanceKind::text)
        {
            // The NUL ends the text, so ";" and ":" are allowed inside it; after the NUL there
            // must be a ";" or the final CR.
            const size_t nul = bytes.find('\0', position);
            if (nul == std::string::npos || nul > end)
                return false;
            segment.second = bytes.substr(position, nul - position);
            position = nul + 1;
            if (position < end && bytes[position] != ';')
                return false;
            if (position < end)
                ++position;
        }
        else
        {
            size_t stop = bytes.find(';', position);
            if (stop == std::string::npos || stop > end)
                stop = end;
            segment.second = bytes.substr(position, stop - position);
            // For "/a:1;/b:2" this steps over the ";" to "/b"; after the last segment it stops on
            // the CR, which ends the loop.
            position = stop < end ? stop + 1 : end;
        }
        frame.segments.push_back(std::move(segment));
    }
    return true;
}

bool XacceptanceDecode(const std::string& bytes, XAcceptanceFrame& frame)
{
    const size_t blank = bytes.find(' ');
    // Without a blank the word is empty and counts as numeric; the full decode then refuses the
    // bytes.
    const std::string word = bytes.size() > 1 && blank != std::string::npos ? bytes.substr(1, blank - 1) : std::string();
    return XacceptanceDecode(bytes, XacceptanceKindOf(word), frame);
}

std::string XacceptanceFileTarget(const std::string& path, uint64_t start, uint64_t end, uint64_t total)
{
    return path + "[" + std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(total) + "]";
}

bool XacceptanceSplitFileTarget(const std::string& target, std::string& path, uint64_t& start, uint64_t& end,
                                uint64_t& total)
{
    // Searching from the back lets the path hold brackets itself: "/a[1][0 9 10]" splits into
    // "/a[1]" and 0, 9, 10.
    const size_t open = target.rfind('[');
    if (open == std::string::npos || target.empty() || target.back() != ']')
        return false;
    const std::string inside = target.substr(open + 1, target.size() - open - 2);
    std::vector<std::string> tokens;
    size_t position = 0;
    // Repeated blanks yield no empty tokens. When no blank is left, position becomes one more than
    // the size, which ends the loop.
    while (position <= inside.size())
    {
        size_t blank = inside.find(' ', position);
        if (blank == std::string::npos)
            blank = inside.size();
        if (blank > position)
            tokens.push_back(inside.substr(position, blank - position));
        position = blank + 1;
    }
    if (tokens.size() != 3 || !XparseNumber(tokens[0], start) || !XparseNumber(tokens[1], end)
        || !XparseNumber(tokens[2], total))
        return false;
    path = target.substr(0, open);
    return true;
}

int XacceptanceSocketIn(int namespacePid, int type)
{
    if (namespacePid <= 0)
        return ::socket(AF_INET, type, 0);
    // The namespace belongs to the calling thread only: a short-lived thread enters it, makes the
    // socket and ends; the socket stays in that namespace wherever it is used afterwards.
    int result = -1;
    std::thread maker([&] {
        const std::string path = "/proc/" + std::to_string(namespacePid) + "/ns/net";
        const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return;
        if (::setns(handle, CLONE_NEWNET) == 0)
            result = ::socket(AF_INET, type, 0);
        ::close(handle);
    });
    // The thread uses this function's variables by reference, so it must end before they go and
    // before result is read.
    maker.join();
    return result;
}

XAcceptanceClient::~XAcceptanceClient()
{
    close();
}

void XAcceptanceClient::close()
{
    if (socket >= 0)
        ::close(socket);
    socket = -1;
    // Leftover bytes of the old connection must not be put in front of the first frame of the next
    // one.
    pending.clear();
}

// Drops an existing connection first. The deadline is checked between attempts, so there is at
// least one attempt even with a timeout of 0. A bad address or a failure to make the socket ends
// it at once, without retrying.
bool XAcceptanceClient::connect(const std::string& address, int port, int namespacePid, int timeoutMs)
{
    close();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons((uint16_t) port);
    if (::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1)
        return false;
    do
    {
        const int handle = XacceptanceSocketIn(namespacePid, SOCK_STREAM);
        if (handle < 0)
            return false;
        if (::connect(handle, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0)
        {
            // Sends small frames at once instead of holding them back to be joined with later
            // ones.
            const int on = 1;
            ::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            socket = handle;
            return true;
        }
        ::close(handle);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

bool XAcceptanceClient::sendBytes(const std::string& bytes)
{
    size_t sent = 0;
    while (socket >= 0 && sent < bytes.size())
    {
        // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error return; otherwise SIGPIPE could end the test process.
        const auto n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }
    return socket >= 0;
}

bool XAcceptanceClient::receiveBytes(std::string& bytes, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // The buffer is searched before the clock is read, so a frame that has already arrived is
        // returned even when no time is left. If one read brought several frames, each call hands
        // out the next.
        const size_t cr = pending.find(C_cr);
        if (cr != std::string::npos)
        {
            bytes = pending.substr(0, cr + 1);
            pending.erase(0, cr + 1);
            // Bytes before an ESC are not part of a frame.
            const size_t esc = bytes.find(C_esc);
            if (esc == std::string::npos)
                continue;
            bytes.erase(0, esc);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (socket < 0 || left.count() <= 0)
            return false;
        pollfd entry { socket, POLLIN, 0 };
        // A time-out or an interrupted poll goes back to the top, where the deadline decides
        // whether to wait again.
        if (::poll(&entry, 1, (int) left.count()) <= 0)
            continue;
        char buffer[65536];
        const auto n = ::recv(socket, buffer, sizeof(buffer), 0);
        // Zero means the peer closed the connection; an unfinished frame stays in pending until
        // close() clears it.
        if (n <= 0)
            return false;
        pending.append(buffer, (size_t) n);
    }
}

bool XAcceptanceClient::receive(XAcceptanceFrame& frame, XAcceptanceKind okKind, int timeoutMs, bool skipKeepAlive)
{
    // One deadline covers all skipped frames, so KeepAlives cannot prolong the wait: with 10000
    // ms, one arriving after 4000 leaves 6000 for the rest.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        std::string bytes;
        if (left.count() <= 0 || !receiveBytes(bytes, (int) left.count()))
            return false;
        const size_t blank = bytes.find(' ');
        const std::string word = blank == std::string::npos ? std::string() : bytes.substr(1, blank - 1);
        if (skipKeepAlive && word == "KeepAlive")
            continue;
        // The frame's bytes have left the buffer by now, so after a failed decode the next call
        // goes on with the following frame.
        return XacceptanceDecode(bytes, word == "Ok" ? okKind : XacceptanceKindOf(word), frame);
    }
}

bool XAcceptanceClient::request(const XAcceptanceFrame& frame, XAcceptanceFrame& reply, int timeoutMs)
{
    // The first frame that is not a KeepAlive is taken as the reply, whatever its word or message
    // ID, so callers must read earlier frames first and check the reply themselves.
    return send(frame) && receive(reply, XacceptanceKindOf(frame.word), timeoutMs);
}
