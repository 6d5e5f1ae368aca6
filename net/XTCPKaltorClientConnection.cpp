#include "net/XTCPKaltorClientConnection.h"
#include "core/XLogger.h"
#include "net/XDeviceAbsenceWatch.h"
#include "core/XUtility.h"
#include "net/XKaltorMessage.h"
#include "net/XTCPSocketUtility.h"
#include "net/XWireMoment.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
const unsigned char frameStart = 0x1B; // ESC
const unsigned char frameEnd = 0x0D;   // CR
const int connectMilliseconds = 3000;
const int writeReadyMilliseconds = 3000;
const int readStepMilliseconds = 20;
const int sendAttempts = 3;
const short shrinkAfterFrames = 10;
const unsigned int dumpLimit = 100;

juce::String destinationText(unsigned long long deviceID, const juce::String& ipAddress, int port)
{
    return juce::String(deviceID) + "@" + ipAddress + ":" + juce::String(port);
}

/** A lock entered by hand, left at the end of the scope. */
struct XEnteredLock
{
    juce::CriticalSection& lock;
    ~XEnteredLock() { lock.exit(); }
};

/** The frame's command word is word, followed by its blank (or the frame's end). */
bool commandIs(const unsigned char* bytes, unsigned int length, const char* word)
{
    const auto size = (unsigned int) std::strlen(word);
    return length > size + 1 && std::memcmp(bytes + 1, word, size) == 0
           && (bytes[size + 1] == ' ' || bytes[size + 1] == frameEnd);
}
/** The file a frame's first target names (a file chunk's target without its range), from its
    first space to the first ':', '[' or CR, with a leading "/./" or "/" taken off; empty when
    there is none. Reads no byte beyond length. */
std::string firstFileOf(const unsigned char* bytes, unsigned int length)
{
    unsigned int at = 1;
    while (at < length && bytes[at] != ' ' && bytes[at] != '\r')
        ++at;
    if (at >= length || bytes[at] != ' ')
        return {};
    ++at;
    if (at < length && bytes[at] == '<') // a message ID before the first target
    {
        while (at < length && bytes[at] != '>' && bytes[at] != '\r')
            ++at;
        ++at;
    }
    const unsigned int start = at;
    while (at < length && bytes[at] != ':' && bytes[at] != '[' && bytes[at] != '\r')
        ++at;
    std::string file(reinterpret_cast<const char*>(bytes) + std::min(start, length), at > start ? at - start : 0);
    if (file.rfind("/./", 0) == 0)
        file.erase(0, 3);
    else if (!file.empty() && file[0] == '/')
        file.erase(0, 1);
    return file;
}
} // namespace

XTCPKaltorClientConnection::XTCPKaltorClientConnection(unsigned long long newDeviceID, const juce::String& newIPAddress,
                                                       int newPort, bool isAsynchronous, const void* keepAlive,
                                                       unsigned int keepAliveLength)
    : XNetworkThread("TCP_Kaltor_" + juce::String(newPort), "TCP kal :" + juce::String(newPort)),
      deviceID(newDeviceID),
      ipAddress(newIPAddress),
      port(newPort),
      asynchronous(isAsynchronous)
{
    line.XsetWire(*this);
    receiveBlock.malloc(C_receiveBlockSize);
    receiveCapacity = C_receiveBlockSize;
    if (keepAlive != nullptr && keepAliveLength > 0)
        keepAliveMessage.append(keepAlive, keepAliveLength);

    const juce::ScopedLock sl(sendLock);
    if (xconnectSocket())
    {
        active = true;
        closed = false;
        connectedOnce = true;
        return;
    }
    // A device whose absence is known already was logged once for all its failed connects.
    if (!XDeviceAbsenceWatch::XisLogged(ipAddress, port))
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XTCPKaltorClientConnection: Cannot form connection to remore host "
                                      + ipAddress + ":" + juce::String(port));
    const juce::ScopedLock socketGuard(socketLock);
    socket.reset();
    active = false;
    closed = true;
}

XTCPKaltorClientConnection::~XTCPKaltorClientConnection()
{
    // Whoever deletes the connection has stopped its thread; this only guards against a thread
    // still reading members that are about to go.
    XstopThread(-1);
    XcloseConnection();
}

bool XTCPKaltorClientConnection::xconnectSocket()
{
    // Bytes held from an earlier connection are no answer to anything sent on the new one.
    heldBytes = 0;
    scannedBytes = 0;
    carriedFrame = false;
    if (socket == nullptr)
    {
        const juce::ScopedLock socketGuard(socketLock);
        socket = std::make_unique<juce::StreamingSocket>();
    }
    blockingReads = false;
    if (!XDeviceAbsenceWatch::XconnectWatched(absenceOwner.load(), ipAddress, port,
                                              [this] { return socket->connect(ipAddress, port, connectMilliseconds); }))
        return false;
    XTCPSocketUtility::XsetDeviceSocketOptions(*socket);
    blockingReads = XTCPSocketUtility::XsetReceiveTimeout(*socket, readStepMilliseconds);
    XwakeWait(); // a reader asleep on the former socket watches the new one
    line.XrenewConnection();
    return true;
}

void XTCPKaltorClientConnection::XcloseConnection()
{
    {
        const juce::ScopedLock sl(sendLock);
        closed = true;
        active = false;
        const juce::ScopedLock socketGuard(socketLock);
        if (socket != nullptr)
        {
            socket->close();
            socket.reset();
        }
    }
    // Every request on the connection ends with it (a value written is owed, to go again on the
    // next connection; one waiting for its turn goes there too; a command written failed).
    line.XendConnection();
    // The thread may be sleeping until its next keep-alive or data: it ends its loop now.
    notify();
    XwakeWait();
}

XTCPKaltorClientConnection::XExchangeKind XTCPKaltorClientConnection::XkindOf(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    if (bytes == nullptr || length < 3 || bytes[0] != frameStart)
        return XExchangeKind::request;
    switch (bytes[1])
    {
        case 'D':
            if (commandIs(bytes, length, "Download") || commandIs(bytes, length, "DownloadFile"))
                return XExchangeKind::read;
            break;
        case 'G':
            if (commandIs(bytes, length, "Get") || commandIs(bytes, length, "GetStr")
                || commandIs(bytes, length, "GetFileInfo"))
                return XExchangeKind::read;
            break;
        case 'S':
            if (commandIs(bytes, length, "Set") || commandIs(bytes, length, "SetStr"))
                return XExchangeKind::write;
            break;
        default: break;
    }
    return XExchangeKind::request;
}

bool XTCPKaltorClientConnection::XreadIsFor(const void* read, unsigned int length, long long targetKey)
{
    if (targetKey == 0)
        return true;
    const auto keys = xreadKeys(static_cast<const unsigned char*>(read), length);
    return std::find(keys.begin(), keys.end(), targetKey) != keys.end();
}

bool XTCPKaltorClientConnection::XcutRead(juce::uint32 waitedMilliseconds, long long targetKey)
{
    return line.XcutRead(waitedMilliseconds, [targetKey](const unsigned char* read, size_t length) {
        return XreadIsFor(read, (unsigned int) length, targetKey);
    });
}

void XTCPKaltorClientConnection::xwakeUp()
{
    // Every request on the line ends at once; the socket's shutdown ends the read in progress.
    line.Xstop();
    const juce::ScopedLock socketGuard(socketLock);
    if (socket != nullptr)
        XTCPSocketUtility::XshutDown(*socket);
}

void XTCPKaltorClientConnection::XaddListener(ListenerGate* listener)
{
    const juce::ScopedLock sl(listenerLock);
    if (listener == nullptr)
        return;
    for (auto& gate : listeners)
        if (gate.get() == listener)
            return;
    listeners.add(listener);
}

void XTCPKaltorClientConnection::XremoveListener(ListenerGate* listener)
{
    const juce::ScopedLock sl(listenerLock);
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference(i).get() == listener)
            listeners.remove(i);
}

void XTCPKaltorClientConnection::xnotifyListeners(juce::MemoryBlock& frame, unsigned int length)
{
    juce::Array<ListenerGate::Ptr> current;
    {
        const juce::ScopedLock sl(listenerLock);
        current = listeners;
    }
    // The copy keeps each gate alive; a listener deleted meanwhile has closed its gate, which then
    // hands out no target.
    for (int i = current.size(); --i >= 0;)
    {
        const ListenerGate::ScopedDelivery delivery(*current.getReference(i));
        if (auto* listener = delivery.XgetTarget())
            listener->XkaltorMessageHandler(deviceID, ipAddress, port, frame, length);
    }
}

void XTCPKaltorClientConnection::xchangeUseCount(int delta)
{
    const juce::ScopedLock sl(countLock);
    useCount += delta;
}

// ---------------------------------------------------------------- writing

bool XTCPKaltorClientConnection::xwriteAttempt(const unsigned char* data, unsigned int length, unsigned int& sent,
                                               int& lastResult, bool& broken)
{
    lastResult = 0;
    broken = false;
    if (socket == nullptr)
        return false;
    if (!socket->isConnected() || socket->getRawSocketHandle() < 0)
    {
        broken = true;
        return false;
    }

    // The send is tried first and the wait for writability comes only when the kernel took less
    // than everything: a request frame almost always fits the socket's buffer, so the common
    // exchange makes no poll before its write.
    bool mayWrite = true;
    while (sent < length)
    {
        if (XstopRequested())
            return false;
        if (!mayWrite)
        {
            const int ready = XTCPSocketUtility::XwaitUntilReady(*socket, false, writeReadyMilliseconds);
            if (ready <= 0)
            {
                broken = ready < 0;
                return false;
            }
        }
        const int written = XTCPSocketUtility::XsendOnce(*socket, data + sent, (int) (length - sent));
        if (written < 0)
        {
            lastResult = -1;
            broken = true;
            return false;
        }
        lastResult = (int) written;
        sent += (unsigned int) written;
        mayWrite = false;
    }
    return true;
}

bool XTCPKaltorClientConnection::XsendMessage(const void* data, unsigned int length, bool* unwritten)
{
    // A request connection is made again only while nothing stands on its line: nobody reads it.
    return xsendFrame(data, length, true, unwritten, asynchronous || line.XisIdle());
}

bool XTCPKaltorClientConnection::xsendFrame(const void* data, unsigned int length, bool checkEnd, bool* unwritten,
                                            bool mayReconnect, bool* anyByte)
{
    const juce::ScopedLock sl(sendLock);
    if (unwritten != nullptr)
        *unwritten = !active;
    if (anyByte != nullptr)
        *anyByte = false;
    if (!active)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Connective already inactive. Waiting for cleanup");
        return false;
    }

    idleMilliseconds = 0;
    if (checkEnd && !asynchronous && mayReconnect && !xreplaceEndedConnection(false))
        return false;
    // A command part of which reached a connection is not written again on another: the device
    // may have taken it.
    const bool repeatable = xlineKindOf(data, length) != XRequestLine::XKind::command;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Bytes of the frame the device has been given on the connection as it stands. An attempt
    // after a stall goes on from the first byte not yet sent, so that the device never sees part
    // of a frame followed by the whole frame; only a new connection gets the frame from its start.
    unsigned int sent = 0;
    for (int attempt = 1; attempt <= sendAttempts; ++attempt)
    {
        int lastResult = 0;
        bool broken = false;
        bool threw = false;
        try
        {
            if (xwriteAttempt(bytes, length, sent, lastResult, broken))
            {
                carriedFrame = true;
                lastWrittenMilliseconds = juce::Time::getMillisecondCounter();
                return true;
            }
        }
        catch (const std::exception&)
        {
            // Where the send stopped is unknown: the stream cannot be continued.
            threw = true;
            broken = true;
        }
        if (sent > 0 && anyByte != nullptr)
            *anyByte = true;
        if (XstopRequested())
        {
            // Asked to stop: no retry and no reconnect.
            XcloseConnection();
            XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Stopped while writing TCP message to "
                                          + destinationText(deviceID, ipAddress, port) + ". Inactivating the connection.");
            return false;
        }

        if (length <= dumpLimit)
            XUtility::XdumpBuffer("Error Sending Kaltor TCP Message:", data, length);
        else
            XUtility::XdumpBuffer("Error Sending Kaltor TCP Message first 100 Bytes:", data, dumpLimit);
        XLogger::Xlog(XLOG_ERROR, juce::String(threw ? "XTCPKaltorClientConnection->XsendMessage: Exception writing TCP message to "
                                                     : "XTCPKaltorClientConnection->XsendMessage: Error writing TCP message to ")
                                      + destinationText(deviceID, ipAddress, port) + " : error =" + juce::String(lastResult)
                                      + ". Retry " + juce::String(sendAttempts - attempt) + "...");

        // The last attempt is followed by no connect: nothing would be written on it. Nor is a
        // connection the device ended before it carried a frame: it refuses connects now. Nor one
        // another thread reads, or one that took part of a command.
        if (broken && (!carriedFrame || !mayReconnect || (sent > 0 && !repeatable)))
            break;
        if (attempt < sendAttempts && socket != nullptr && broken)
        {
            sent = 0;
            if (!xconnectSocket())
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Cannot form connection to remote host "
                                              + destinationText(deviceID, ipAddress, port) + ". Abort message sent");
                XcloseConnection();
            }
        }
    }

    XcloseConnection();
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: All retry failed writing TCP message to " + ipAddress
                                  + ":" + juce::String(port) + ". Inactivating the connection.");
    return false;
}

bool XTCPKaltorClientConnection::xreplaceEndedConnection(bool ended)
{
    // A device that restarts or ends idle connections closes its end; a frame written into that
    // connection is lost and its reply never comes. On a request connection the frame goes on a
    // new one at once. An asynchronous connection is left to its reader, which closes it when it
    // finds the end: whoever made it subscribed on it, and a new one is made and subscribed anew.
    if (socket == nullptr || XstopRequested())
        return true;
    // Bytes the device sent before its close answer nothing about to be written: an exchange
    // drops them before its write all the same.
    if (!ended && !XTCPSocketUtility::XpeerHasClosed(*socket))
        return true;
    if (!carriedFrame)
    {
        // Ended before it carried anything: the device refused it, and would refuse another now.
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: " + destinationText(deviceID, ipAddress, port)
                                      + " ended the connection as it was made; it is tried again at the next request");
        return false;
    }
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: " + destinationText(deviceID, ipAddress, port)
                                  + " has closed the connection. Connecting again.");
    if (xconnectSocket())
        return true;
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: Cannot form connection to remote host "
                                  + destinationText(deviceID, ipAddress, port) + ". Abort message sent");
    XcloseConnection();
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: All retry failed writing TCP message to " + ipAddress
                                  + ":" + juce::String(port) + ". Inactivating the connection.");
    return false;
}

// ---------------------------------------------------------------- request and reply

bool XTCPKaltorClientConnection::xdropStaleBytes()
{
    // A reply cannot come before its request has been written: whatever has come by now (a second
    // answer to an earlier request, a late answer to a refused one, a frame the device sent of its
    // own accord) answers nothing that is about to be written.
    // A reply among them (not a frame sent of its own accord) is a late one: a read the line
    // took for dropped when the keep-alive behind it was answered first was only slow, and the
    // device answers out of turn.
    auto holdsReply = [](const unsigned char* bytes, size_t count) {
        for (size_t at = 0; at + 1 < count; ++at)
            if (bytes[at] == frameStart && bytes[at + 1] != 'U' && bytes[at + 1] != 'H')
                return true;
        return false;
    };
    size_t dropped = heldBytes;
    bool reply = holdsReply(receiveBlock.get(), juce::jmin((size_t) heldBytes, (size_t) receiveCapacity));
    heldBytes = 0;
    scannedBytes = 0;
    bool ended = false;
    if (socket != nullptr)
    {
        const size_t waiting = XTCPSocketUtility::XdropWaiting(*socket, receiveBlock.get(), receiveCapacity, ended);
        reply = reply || holdsReply(receiveBlock.get(), juce::jmin(waiting, (size_t) receiveCapacity));
        dropped += waiting;
    }
    if (reply)
        line.XmarkOutOfTurn("a reply that came while nothing was awaited");
    if (dropped > 0)
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Dropped " + juce::String((juce::int64) dropped)
                                      + " bytes that " + destinationText(deviceID, ipAddress, port)
                                      + " sent before the request");
    return ended;
}

long long XTCPKaltorClientConnection::XframeMessageID(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    if (bytes == nullptr || length < 2 || bytes[0] != frameStart)
        return 0;
    unsigned int at = 1;
    while (at < length && bytes[at] != ' ' && bytes[at] != frameEnd)
        ++at;
    if (at + 1 >= length || bytes[at] != ' ' || bytes[at + 1] != '<')
        return 0;
    long long id = 0;
    unsigned int digits = 0;
    for (at += 2; at < length && bytes[at] >= '0' && bytes[at] <= '9'; ++at, ++digits)
        if (digits < 18)
            id = id * 10 + (bytes[at] - '0');
    return at < length && bytes[at] == '>' ? id : 0;
}

bool XTCPKaltorClientConnection::XisNotificationFrame(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    // Nearly every frame is a reply: told by its first letter, without looking the word up.
    if (bytes == nullptr || length < 2 || (bytes[1] != 'U' && bytes[1] != 'H'))
        return false;
    const auto command = XKaltorMessage::XobtainValidateCommandID(bytes, length);
    return command == DORMEK_KALTOR_CMD_UPDATE || command == DORMEK_KALTOR_CMD_UPDATE_STR
           || command == DORMEK_KALTOR_CMD_HEART_BEAT;
}

void XTCPKaltorClientConnection::xnotifyCollected(const juce::Array<juce::MemoryBlock>& notifications)
{
    for (const auto& frame : notifications)
    {
        juce::MemoryBlock copy(frame);
        xnotifyListeners(copy, (unsigned int) copy.getSize());
    }
}

int XTCPKaltorClientConnection::XsendMessageAndGetReply(const void* data, unsigned int length, juce::MemoryBlock& reply,
                                                        unsigned int& replyLength, unsigned int waitMilliseconds,
                                                        bool* unwritten, bool* cut, bool* dropped)
{
    if (unwritten != nullptr)
        *unwritten = false;
    if (cut != nullptr)
        *cut = false;
    if (dropped != nullptr)
        *dropped = false;
    if (asynchronous)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Trying to send message and get reply on "
                                  "an async connection. This operation is NOT supported. Abort send!");
        return -1;
    }

    juce::Array<juce::MemoryBlock> notifications;
    const Exchange outcome = xexchange(data, length, reply, replyLength, waitMilliseconds, unwritten, notifications);
    if (outcome == Exchange::cut && cut != nullptr)
        *cut = true;
    if (outcome == Exchange::dropped && dropped != nullptr)
        *dropped = true;
    if (outcome == Exchange::unanswered)
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!");
    }
    xnotifyCollected(notifications);
    return outcome == Exchange::replied ? (int) replyLength : -1;
}

bool XTCPKaltorClientConnection::XsendMessageAndTakeAnswer(const void* data, unsigned int length,
                                                           juce::MemoryBlock& answer, unsigned int& answerLength,
                                                           unsigned int waitMilliseconds, bool* unwritten)
{
    if (unwritten != nullptr)
        *unwritten = false;
    answerLength = 0;
    if (asynchronous)
        return XsendMessage(data, length, unwritten); // its answer reaches the connection's reader

    juce::Array<juce::MemoryBlock> notifications;
    const Exchange outcome = xexchange(data, length, answer, answerLength, waitMilliseconds, unwritten, notifications);
    if (outcome != Exchange::replied)
        answerLength = 0;
    if (outcome == Exchange::unanswered)
    {
        // Taken as the device's restart (it answers nothing it restarts for); an answer that
        // came later would be taken for the next request's reply on this connection.
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessage: No answer from "
                                      + destinationText(deviceID, ipAddress, port) + " within "
                                      + juce::String(waitMilliseconds) + " ms. Closing the connection.");
    }
    xnotifyCollected(notifications);
    return outcome != Exchange::failed && outcome != Exchange::cut;
}

bool XTCPKaltorClientConnection::xtryKeepAlive(juce::MemoryBlock& frameBlock, short& frameShrinkCountdown)
{
    // Only on a connection with nothing else on its line: a read left waiting has its own look
    // behind it, and behind another request the keep-alive waits.
    unsigned int length = 0;
    const size_t sizeBefore = frameBlock.getSize();
    juce::Array<juce::MemoryBlock> notifications;
    const Exchange outcome = xexchange(keepAliveMessage.getData(), (unsigned int) keepAliveMessage.getSize(), frameBlock,
                                       length, C_keepAliveReplyMilliseconds, nullptr, notifications, true);
    if (outcome == Exchange::busy)
        return false;
    if (outcome == Exchange::unanswered)
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Timeout on Read. Abort Read!");
    xnotifyCollected(notifications);
    if (outcome == Exchange::replied)
        xhandOnFrame(frameBlock, sizeBefore, length, frameShrinkCountdown);
    return true;
}

// ---------------------------------------------------------------- the request line's family and wire

XRequestLine::XKind XTCPKaltorClientConnection::xlineKindOf(const void* frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame);
    switch (XkindOf(frame, length))
    {
        case XExchangeKind::read: return XRequestLine::XKind::read;
        case XExchangeKind::write:
        {
            // A value set outright may go again with its newest value; a Set that makes the
            // device act (a restart, a rate it restarts into, a preset stored or deleted, its
            // flash written, its data cleared) is a command, never sent twice.
            static const char* const actions[] = { "/Dev/Initialize", "/Dev/ClearData", "/Dev/FirmwareRun",
                                                   "/Dev/NetlistInit", "/Dev/NetlistRun", "/Dev/Reset",
                                                   "/Dev/SamplingRate", "/Dev/PresetUpdate", "/Dev/PresetDelete",
                                                   "/Dev/Flash", "/Dev/CurrentPreset", "/Dev/Password" };
            for (unsigned int at = 1; at + 1 < length; ++at)
                if (bytes[at] == ' ' || bytes[at] == ';' || bytes[at] == '>')
                {
                    const unsigned char* target = bytes + at + 1;
                    const unsigned int left = length - at - 1;
                    for (const char* action : actions)
                    {
                        const auto size = (unsigned int) std::strlen(action);
                        if (left > size && std::memcmp(target, action, size) == 0 && target[size] == ':')
                            return XRequestLine::XKind::command;
                    }
                }
            return XRequestLine::XKind::value;
        }
        case XExchangeKind::request: break;
    }
    return bytes != nullptr && commandIs(bytes, length, "KeepAlive") ? XRequestLine::XKind::keepAlive
                                                                       : XRequestLine::XKind::command;
}

std::vector<long long> XTCPKaltorClientConnection::xreadKeys(const unsigned char* read, unsigned int length)
{
    // A read is written by this system in text: its targets are read from the text (a target, a
    // colon, the data, a semicolon before the next), whatever data it carries.
    std::vector<long long> keys;
    unsigned int at = 1;
    while (at < length && read[at] != ' ' && read[at] != frameEnd)
        ++at;
    while (at < length && read[at] != frameEnd && keys.size() < 64)
    {
        unsigned int start = ++at;
        if (start < length && read[start] == '<') // a message ID before the first target
        {
            while (at < length && read[at] != '>' && read[at] != frameEnd)
                ++at;
            start = ++at;
        }
        while (at < length && read[at] != ':' && read[at] != ';' && read[at] != frameEnd)
            ++at;
        long long key = 0;
        if (at > start)
            XKaltorMessage::XdetermineTargetID(read + start, at - start, key);
        if (key != 0)
            keys.push_back(key);
        while (at < length && read[at] != ';' && read[at] != frameEnd)
            ++at;
    }
    if (read != nullptr && commandIs(read, length, "GetFileInfo"))
    {
        // Its reply names the file's information, not the file.
        const juce::String info = XKaltorMessage::C_systemTarget[DORMEK_TARGET_CPU_FILE_INFO];
        for (const char* tail : { "/size", "/hash" })
        {
            const auto text = (info + tail).toStdString();
            long long key = 0;
            XKaltorMessage::XdetermineTargetID(reinterpret_cast<const unsigned char*>(text.data()), (unsigned int) text.size(),
                                               key);
            keys.push_back(key);
        }
    }
    return keys;
}

std::vector<long long> XTCPKaltorClientConnection::xframeKeys(const unsigned char* frame, unsigned int length)
{
    std::vector<long long> keys;
    if (frame == nullptr || length < 3)
        return keys;
    juce::MemoryBlock copy(frame, length);
    XKaltorStringMessage message;
    if (!message.XinterpretMessageBuffer(static_cast<unsigned char*>(copy.getData()), length))
        return keys;
    unsigned char* target = nullptr;
    unsigned char* data = nullptr;
    unsigned int targetLength = 0, dataLength = 0;
    while (keys.size() < 64 && message.XinterpretNextSegment(target, targetLength, data, dataLength))
    {
        // The system's own answer targets ("/Int/Error") name no request.
        if (targetLength >= 5 && std::memcmp(target, "/Int/", 5) == 0)
            continue;
        long long key = 0;
        XKaltorMessage::XdetermineTargetID(target, targetLength, key);
        if (key != 0)
            keys.push_back(key);
    }
    return keys;
}

XRequestLine::XFit XTCPKaltorClientConnection::XfitReply(const unsigned char* request, size_t requestLength,
                                                         const unsigned char* frame, size_t frameLength)
{
    using Fit = XRequestLine::XFit;
    if (request == nullptr || frame == nullptr || requestLength < 3 || frameLength < 3 || frame[0] != frameStart
        || requestLength > 0xffffffffu || frameLength > C_maximumFrameLength)
        return Fit::fitsNot;
    const auto asked = (unsigned int) requestLength;
    const auto got = (unsigned int) frameLength;
    // A message ID on both sides tells at once.
    const long long askedID = XframeMessageID(request, asked);
    const long long gotID = XframeMessageID(frame, got);
    if (askedID != 0 && gotID != 0)
        return askedID == gotID ? Fit::names : Fit::fitsNot;

    const auto kind = xlineKindOf(request, asked);
    if (commandIs(frame, got, "KeepAlive"))
        return kind == XRequestLine::XKind::keepAlive ? Fit::names : Fit::fitsNot;
    const bool error = commandIs(frame, got, "Error");
    const bool ok = commandIs(frame, got, "Ok");
    if (!error && !ok)
    {
        // A command answered with a frame of its own word names it ("DevInfo" for "DevInfo").
        unsigned int word = 1;
        while (word < asked && request[word] != ' ' && request[word] != frameEnd)
            ++word;
        const bool sameWord = word > 1 && got > word && std::memcmp(request, frame, word) == 0
                              && (frame[word] == ' ' || frame[word] == frameEnd);
        if (kind == XRequestLine::XKind::command)
            return sameWord ? Fit::names : Fit::couldBe;
        return sameWord ? Fit::names : Fit::fitsNot;
    }
    // A file chunk's reply names the file by the path the device holds it at, which ends with
    // the path asked for.
    if (ok && kind == XRequestLine::XKind::read && commandIs(request, asked, "DownloadFile"))
    {
        const auto askedFile = firstFileOf(request, asked);
        const auto gotFile = firstFileOf(frame, got);
        if (!askedFile.empty() && gotFile.size() >= askedFile.size()
            && gotFile.compare(gotFile.size() - askedFile.size(), askedFile.size(), askedFile) == 0
            && (gotFile.size() == askedFile.size() || gotFile[gotFile.size() - askedFile.size() - 1] == '/'))
            return Fit::names;
    }
    const auto named = xframeKeys(frame, got);
    // A file's information or a block or file chunk is answered with what it names, or with an
    // "Error" (no such file or block): never with a bare "Ok".
    if (ok && kind == XRequestLine::XKind::read
        && (commandIs(request, asked, "GetFileInfo") || commandIs(request, asked, "Download")
            || commandIs(request, asked, "DownloadFile")))
    {
        bool bare = true; // nothing but blanks between the word and the frame's end
        for (unsigned int at = 3; at + 1 < got && bare; ++at)
            bare = frame[at] == ' ';
        if (bare)
            return Fit::fitsNot;
    }
    // "Error", and "Ok" naming no target, are bare answers: any request may be answered so (a
    // read of targets the device does not hold is answered a bare "Ok").
    if (error || named.empty())
        return Fit::couldBe;
    switch (kind)
    {
        case XRequestLine::XKind::read:
        {
            const auto keys = xreadKeys(request, asked);
            for (const auto key : named)
                if (std::find(keys.begin(), keys.end(), key) != keys.end())
                    return Fit::names;
            return Fit::fitsNot; // another read's values
        }
        case XRequestLine::XKind::command: return Fit::couldBe; // a command answered with values
        case XRequestLine::XKind::value:
        case XRequestLine::XKind::keepAlive: break;
    }
    return Fit::fitsNot;
}

bool XTCPKaltorClientConnection::xroomForFrame()
{
    if (heldBytes < receiveCapacity)
        return true;
    // The held bytes start with ESC and hold no CR.
    if (receiveCapacity >= C_maximumFrameLength)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextMessage: No frame end within "
                                      + juce::String(C_maximumFrameLength) + " bytes from "
                                      + destinationText(deviceID, ipAddress, port) + ". Closing connection.");
        heldBytes = 0;
        scannedBytes = 0;
        XcloseConnection();
        return false;
    }
    const unsigned int grown = juce::jmin(receiveCapacity * 2, C_maximumFrameLength);
    receiveBlock.realloc(grown);
    receiveCapacity = grown;
    shrinkCountdown = shrinkAfterFrames;
    return true;
}

void XTCPKaltorClientConnection::xhandFrameToLine(const juce::MemoryBlock& frame, unsigned int length)
{
    const auto* bytes = static_cast<const unsigned char*>(frame.getData());
    if (XisNotificationFrame(bytes, length))
        line.XpassOn(bytes, length); // sent of its own accord
    else
        line.XframeCame(bytes, length);
}

long long XTCPKaltorClientConnection::XreadStep(int milliseconds)
{
    // The reader's part: only this thread touches the receive block and the held bytes now. One
    // frame a step, so that what comes behind the last reply awaited stays held, to be dropped
    // before the next request is written.
    unsigned int frameLength = 0;
    if (xtakeHeldFrame(readerFrame, frameLength) > 0)
    {
        xhandFrameToLine(readerFrame, frameLength);
        return (long long) heldBytes;
    }
    if (!xroomForFrame())
        return -1;
    int count = -1;
    try
    {
        const juce::ScopedLock socketGuard(socketLock);
        if (closed || socket == nullptr || XstopRequested())
            return -1;
        auto* free = receiveBlock.get() + heldBytes;
        const int room = (int) (receiveCapacity - heldBytes);
        count = blockingReads && milliseconds >= readStepMilliseconds
                    ? XTCPSocketUtility::XreceiveWaiting(*socket, free, room, readStepMilliseconds)
                    : XTCPSocketUtility::Xreceive(*socket, free, room, juce::jmax(0, milliseconds));
    }
    catch (const std::exception&)
    {
        count = -1;
    }
    if (count < 0)
        return xdropLostConnection();
    heldBytes += (unsigned int) count;
    if (xtakeHeldFrame(readerFrame, frameLength) > 0)
        xhandFrameToLine(readerFrame, frameLength);
    return (long long) heldBytes;
}

bool XTCPKaltorClientConnection::XwriteLook(const unsigned char*, size_t, std::vector<unsigned char>& look)
{
    if (keepAliveMessage.getSize() == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(keepAliveMessage.getData());
    look.assign(bytes, bytes + keepAliveMessage.getSize());
    bool sent = false;
    {
        const juce::ScopedLock sl(sendLock);
        // Another thread reads the connection: it is not made again under it.
        sent = active && xsendFrame(keepAliveMessage.getData(), (unsigned int) keepAliveMessage.getSize(), false, nullptr,
                                    false);
    }
    if (!sent)
        XcloseConnection();
    return sent;
}

void XTCPKaltorClientConnection::XgiveUp()
{
    XcloseConnection();
}

XTCPKaltorClientConnection::Exchange XTCPKaltorClientConnection::xexchange(const void* data, unsigned int length,
                                                                          juce::MemoryBlock& reply,
                                                                          unsigned int& replyLength,
                                                                          unsigned int waitMilliseconds, bool* unwritten,
                                                                          juce::Array<juce::MemoryBlock>& notifications,
                                                                          bool tryOnly)
{
    replyLength = 0;
    auto refuse = [&](bool mayGoAgain) {
        if (unwritten != nullptr)
            *unwritten = mayGoAgain;
        return Exchange::failed;
    };
    auto handOn = [&] {
        std::vector<std::vector<unsigned char>> frames;
        line.XtakePassOn(frames);
        for (auto& frame : frames)
            notifications.add(juce::MemoryBlock(frame.data(), frame.size()));
    };
    if (!active)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Connection already inactive. Waiting for cleanup");
        return refuse(true);
    }

    // Its turn: the line gives it as soon as the connection takes it and no request asked before
    // it may go; meanwhile this thread may read for the requests awaited.
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto ticket = line.XaskTurn(xlineKindOf(data, length), bytes, length, waitMilliseconds, tryOnly);
    if (!line.XisMyTurn(ticket))
    {
        handOn();
        const auto outcome = line.XoutcomeOf(ticket);
        if (outcome == XRequestLine::XOutcome::cut)
            return Exchange::cut;
        if (tryOnly && outcome == XRequestLine::XOutcome::unwritten && active)
            return Exchange::busy;
        return refuse(outcome == XRequestLine::XOutcome::unwritten);
    }

    bool sent = false, anyByte = false, refusedAsMade = false;
    {
        const juce::ScopedLock sl(sendLock);
        // Nothing awaited and nobody reading: this thread alone uses the socket until its write
        // is done, so that what came before the write is dropped and an ended connection made
        // again without a reader under it.
        const bool alone = line.XisClear();
        bool ready = active.load();
        if (ready && alone)
        {
            // Dropped immediately before the write, with nothing else awaited: nothing can be
            // read between the two, and a reply cannot arrive before its request.
            const bool ended = xdropStaleBytes();
            const bool carried = carriedFrame;
            ready = !ended || xreplaceEndedConnection(true);
            // Ended before it carried anything, the device refused the connection: the request
            // goes at the caller's next try, at the device's pace, not on a connect made at once.
            refusedAsMade = ended && !ready && !carried;
        }
        // The wire moment: a value write waiting on this thread takes its newest value and its
        // spacing now, after every wait for the connection.
        juce::MemoryBlock newest;
        if (ready && XWireMoment::XatWire(data, newest))
        {
            data = newest.getData();
            length = (unsigned int) newest.getSize();
        }
        sent = ready && xsendFrame(data, length, false, nullptr, alone, &anyByte);
    }
    line.XwriteEnded(ticket, sent, anyByte);
    if (!sent)
    {
        XcloseConnection();
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->XsendMessageAndGetReply: Send Failure: Abort Read!");
        handOn();
        const auto outcome = line.XoutcomeOf(ticket);
        return refuse(!refusedAsMade
                      && (outcome == XRequestLine::XOutcome::unwritten || outcome == XRequestLine::XOutcome::owed));
    }

    std::vector<unsigned char> answer;
    const auto outcome = line.XawaitReply(ticket, answer);
    handOn();
    switch (outcome)
    {
        case XRequestLine::XOutcome::replied:
            if (reply.getSize() < answer.size())
                reply.setSize(answer.size(), false);
            if (!answer.empty())
                std::memcpy(reply.getData(), answer.data(), answer.size());
            replyLength = (unsigned int) answer.size();
            return Exchange::replied;
        case XRequestLine::XOutcome::dropped: return Exchange::dropped;
        case XRequestLine::XOutcome::cut: return Exchange::cut;
        case XRequestLine::XOutcome::timedOut: return Exchange::unanswered;
        // A value whose answer never came goes again with its newest value on the next connection.
        case XRequestLine::XOutcome::owed: return refuse(true);
        case XRequestLine::XOutcome::unwritten: return refuse(true);
        // Written whole; the connection ended before its answer.
        case XRequestLine::XOutcome::failed: return Exchange::lost;
        case XRequestLine::XOutcome::waiting:
        case XRequestLine::XOutcome::stopped: break;
    }
    return refuse(false);
}


// ---------------------------------------------------------------- reading

unsigned int XTCPKaltorClientConnection::XtakeHeldFrame(unsigned char* held, unsigned int& heldBytes,
                                                        unsigned int& scannedBytes, juce::MemoryBlock& reply,
                                                        unsigned int& replyLength)
{
    if (heldBytes == 0)
        return 0;

    if (held[0] != frameStart)
    {
        unsigned int start = 1;
        while (start < heldBytes && held[start] != frameStart)
            ++start;
        heldBytes -= start;
        if (heldBytes > 0)
            std::memmove(held, held + start, heldBytes);
        scannedBytes = 0;
        if (heldBytes == 0)
            return 0;
    }

    unsigned int end = juce::jmax(scannedBytes, 1u);
    while (end < heldBytes && held[end] != frameEnd)
        ++end;
    if (end >= heldBytes)
    {
        scannedBytes = heldBytes;
        return 0;
    }

    const unsigned int frameLength = end + 1;
    if (reply.getSize() < frameLength)
        reply.setSize(frameLength, false);
    std::memcpy(reply.getData(), held, frameLength);
    replyLength = frameLength;

    heldBytes -= frameLength;
    scannedBytes = 0;
    if (heldBytes > 0)
        std::memmove(held, held + frameLength, heldBytes);
    return frameLength;
}

int XTCPKaltorClientConnection::xdropLostConnection()
{
    XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextMessage: Connection lost to "
                                  + destinationText(deviceID, ipAddress, port));
    heldBytes = 0;
    scannedBytes = 0;
    XcloseConnection();
    return -1;
}

unsigned int XTCPKaltorClientConnection::xtakeHeldFrame(juce::MemoryBlock& reply, unsigned int& replyLength)
{
    const unsigned int frameLength = XtakeHeldFrame(receiveBlock.get(), heldBytes, scannedBytes, reply, replyLength);
    if (frameLength > 0 && heldBytes == 0 && shrinkCountdown >= 0 && --shrinkCountdown <= 0)
    {
        if (receiveCapacity > C_receiveBlockSize)
        {
            receiveBlock.realloc(C_receiveBlockSize);
            receiveCapacity = C_receiveBlockSize;
        }
        shrinkCountdown = -1;
    }
    return frameLength;
}

int XTCPKaltorClientConnection::xreadNextMessage(juce::MemoryBlock& reply, unsigned int& replyLength, int waitMilliseconds)
{
    try
    {
        const auto wanted = (unsigned int) juce::jlimit((size_t) C_receiveBlockSize, (size_t) C_maximumFrameLength, reply.getSize());
        if (receiveCapacity < wanted)
        {
            receiveBlock.realloc(wanted);
            receiveCapacity = wanted;
        }
        if (closed || socket == nullptr)
        {
            heldBytes = 0;
            scannedBytes = 0;
            return -1;
        }

        // The wait is measured by the clock from its start: stray bytes before a frame's ESC never
        // lengthen it. A frame whose ESC comes during the wait gets the whole time again from that
        // moment and one second more for every C_minimumFramePace bytes of it that have come, so
        // a reply the device began in time is not cut while it comes at least at that pace, and
        // a frame that trickles without end holds the caller little longer than twice the time.
        const auto started = Clock::now();
        const auto wait = std::chrono::milliseconds(juce::jmax(0, waitMilliseconds));
        auto deadline = started + wait;
        auto frameStart = started;
        bool frameBegun = false;
        for (;;)
        {
            if (const unsigned int length = xtakeHeldFrame(reply, replyLength))
                return (int) length;

            const auto now = Clock::now();
            if (heldBytes > 0)
            {
                // The held bytes start with ESC: a frame has begun, and all of them are its own.
                if (!frameBegun)
                    frameStart = now;
                frameBegun = true;
                const auto paced = std::chrono::milliseconds((long long) heldBytes * 1000 / C_minimumFramePace);
                deadline = juce::jmax(deadline, frameStart + wait + paced);
            }

            if (!xroomForFrame())
                return -1;

            if (now >= deadline || XstopRequested() || closed || socket == nullptr)
                break;

            // One wait per step: a blocking read bounded by the socket's time-out, so that a reply
            // costs one system call after the write (a poll where the socket took no time-out, or
            // where less than a step is left).
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            auto* free = receiveBlock.get() + heldBytes;
            const int room = (int) (receiveCapacity - heldBytes);
            const int count = blockingReads && left >= readStepMilliseconds
                                  ? XTCPSocketUtility::XreceiveWaiting(*socket, free, room, readStepMilliseconds)
                                  : XTCPSocketUtility::Xreceive(*socket, free, room,
                                                                (int) juce::jmin((long long) readStepMilliseconds, (long long) left));
            if (count < 0)
                return xdropLostConnection();
            heldBytes += (unsigned int) count;
        }
        // No complete frame in time. A frame begun is kept: its rest may come with the next read.
        return -1;
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection::xreadNextStartStopFramingMessage: Exception detected! Skipping message...");
        heldBytes = 0;
        scannedBytes = 0;
        return -1;
    }
}

// ---------------------------------------------------------------- thread

void XTCPKaltorClientConnection::xwaitForData(int limitMilliseconds)
{
    // The socket may be closed or connected anew by another thread meanwhile: the wait watches a
    // copy of the descriptor, and both changes wake it.
    int watched = -1;
    {
        const juce::ScopedLock socketGuard(socketLock);
        if (active && socket != nullptr && socket->isConnected())
        {
            watched = ::dup(socket->getRawSocketHandle());
            // Bytes still waiting for the device: its silence is looked at by the next read.
            if (XTCPSocketUtility::XisSending(*socket))
                limitMilliseconds = limitMilliseconds < 0 ? XTCPSocketUtility::C_silenceLookMilliseconds
                                                          : juce::jmin(limitMilliseconds, (int) XTCPSocketUtility::C_silenceLookMilliseconds);
        }
    }
    if (watched < 0)
    {
        wait(readStepMilliseconds);
        return;
    }
    xwaitForHandle(watched, true, limitMilliseconds);
    ::close(watched);
}

void XTCPKaltorClientConnection::xhandOnFrame(juce::MemoryBlock& frameBlock, size_t sizeBefore, unsigned int length,
                                              short& frameShrinkCountdown)
{
    if (frameBlock.getSize() > sizeBefore)
        frameShrinkCountdown = shrinkAfterFrames;
    xnotifyListeners(frameBlock, length);
}

void XTCPKaltorClientConnection::xsendKeepAlive(juce::MemoryBlock& frameBlock, short& frameShrinkCountdown)
{
    xchangeUseCount(1);
    try
    {
        const auto keepAliveLength = (unsigned int) keepAliveMessage.getSize();
        if (asynchronous)
        {
            XsendMessage(keepAliveMessage.getData(), keepAliveLength);
        }
        else
        {
            unsigned int length = 0;
            const size_t sizeBefore = frameBlock.getSize();
            if (XsendMessageAndGetReply(keepAliveMessage.getData(), keepAliveLength, frameBlock, length,
                                        C_keepAliveReplyMilliseconds)
                > 0)
                xhandOnFrame(frameBlock, sizeBefore, length, frameShrinkCountdown);
        }
    }
    catch (const std::exception&)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
    }
    xchangeUseCount(-1);
}

void XTCPKaltorClientConnection::xrun()
{
    {
        const juce::ScopedLock sl(sendLock);
        if (socket == nullptr)
        {
            // A connection closed before its thread came to run (a request held it until its
            // reply wait ran out) has been logged for that already.
            if (!connectedOnce)
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Not able to run background processing Thread on TCP port "
                                              + juce::String(port));
            return;
        }
        closed = false;
    }

    juce::MemoryBlock frameBlock(C_receiveBlockSize);
    short frameShrinkCountdown = -1;
    // The first keep-alive goes at the first pass, unless a caller has had a frame written on the
    // connection already.
    auto nextCheck = juce::Time::getMillisecondCounter();
    juce::uint32 neverWritten = 0;
    lastWrittenMilliseconds.compare_exchange_strong(neverWritten, nextCheck - (juce::uint32) C_keepAliveMilliseconds);

    while (!threadShouldExit() && !closed)
    {
        bool frameCame = false;
        if (asynchronous && active)
        {
            xchangeUseCount(1);
            try
            {
                unsigned int length = 0;
                const size_t sizeBefore = frameBlock.getSize();
                int result;
                {
                    const juce::ScopedLock sl(sendLock);
                    result = xreadNextMessage(frameBlock, length, readStepMilliseconds);
                }
                if (result > 0)
                {
                    frameCame = true;
                    xhandOnFrame(frameBlock, sizeBefore, length, frameShrinkCountdown);
                }
            }
            catch (const std::exception&)
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPKaltorClientConnection->run: Exception detected! Skipping message...");
            }
            xchangeUseCount(-1);
        }

        // The keep-alive is due 5000 ms after the connection last had a frame written whole (a
        // request or a keep-alive), so that an idle connection gets one every 5000 ms. It is not
        // sent while another caller holds the send lock (a frame part-written, or a request
        // waiting for its reply): that caller's own waits judge the device then, and a device
        // stalled for a few seconds in the middle of an upload is not also given a keep-alive
        // with a reply wait of its own that would close the connection under the upload.
        const auto now = juce::Time::getMillisecondCounter();
        if (keepAliveMessage.getSize() > 0 && (int) (now - nextCheck) >= 0)
        {
            const auto due = lastWrittenMilliseconds.load() + (juce::uint32) C_keepAliveMilliseconds;
            if ((int) (now - due) < 0)
            {
                nextCheck = due;
            }
            else
            {
                nextCheck = now + (juce::uint32) C_keepAliveMilliseconds;
                if (asynchronous)
                {
                    const juce::ScopedTryLock tryLock(sendLock);
                    if (!tryLock.isLocked())
                        nextCheck = now + (juce::uint32) C_keepAliveBusyMilliseconds;
                    else if (active)
                        xsendKeepAlive(frameBlock, frameShrinkCountdown);
                }
                else if (active)
                {
                    // Behind a read it goes on the same connection, and its answer tells whether
                    // the device still works on the read; behind another request it waits.
                    xchangeUseCount(1);
                    if (!xtryKeepAlive(frameBlock, frameShrinkCountdown))
                        nextCheck = now + (juce::uint32) C_keepAliveBusyMilliseconds;
                    xchangeUseCount(-1);
                }
            }
        }

        if (frameCame && frameShrinkCountdown >= 0 && --frameShrinkCountdown <= 0)
        {
            if (frameBlock.getSize() > C_receiveBlockSize)
                frameBlock.setSize(C_receiveBlockSize);
            frameShrinkCountdown = -1;
        }

        if (!frameCame)
        {
            // An asynchronous connection reads again after a step. A request connection has
            // nothing to do until its next keep-alive check (or, without one, until it is stopped
            // or closed, which wakes it), so it sleeps until then instead of waking every step.
            const auto untilCheck = juce::jmax(1, (int) (nextCheck - juce::Time::getMillisecondCounter()));
            if (asynchronous)
                xwaitForData(keepAliveMessage.getSize() > 0 ? untilCheck : -1);
            else if (keepAliveMessage.getSize() > 0)
                wait(untilCheck);
            else
                wait(-1);
        }
    }
}
