#include "net/XTCPProcessor.h"
#include "net/XBrivantaMessage.h"

#include <cstring>

#include "core/XLogger.h"
#include "net/XTCPSocketUtility.h"

namespace
{
/** A frame of any payload type, normal or extended, as a connection receives it. */
class XBrivantaAnyFrame : public XBrivantaMessage
{
protected:
    bool xacceptsExtendedFrame() const override { return true; }
};

constexpr unsigned char C_escape = 0x1B;
constexpr unsigned char C_carriageReturn = 0x0D;
constexpr unsigned char C_lineFeed = 0x0A;
constexpr unsigned char C_brivantaStart = 0x04;
constexpr unsigned char C_brivantaEnd = 0x05;
constexpr int C_readWaitMilliseconds = 20;
constexpr int C_writeWaitMilliseconds = 3000;
constexpr int C_shrinkAfterMessages = 10;

// Moves the bytes behind the first count held bytes to the front.
void xdropFront(juce::MemoryBlock& block, size_t& held, size_t count)
{
    auto* data = static_cast<unsigned char*>(block.getData());
    if (count < held)
        std::memmove(data, data + count, held - count);
    held = count < held ? held - count : 0;
}

// One step of a receive block's shrink countdown, after a message: at 0 the block returns to its
// base size when the bytes held fit, else the countdown starts again.
void xcountDownReceiveBlock(juce::MemoryBlock& block, size_t& capacity, size_t held, int& countdown)
{
    if (countdown < 0)
        return;
    if (--countdown > 0)
        return;
    if (capacity > XTCPProcessor::C_baseBlockSize && held > XTCPProcessor::C_baseBlockSize)
    {
        countdown = C_shrinkAfterMessages;
        return;
    }
    if (capacity > XTCPProcessor::C_baseBlockSize)
    {
        block.setSize(XTCPProcessor::C_baseBlockSize);
        capacity = XTCPProcessor::C_baseBlockSize;
    }
    countdown = -1;
}

// The same for the reply block, which holds nothing between messages.
void xcountDownReplyBlock(juce::MemoryBlock& block, size_t& replySize, int& countdown)
{
    if (countdown < 0)
        return;
    if (--countdown > 0)
        return;
    if (replySize > XTCPProcessor::C_baseBlockSize)
    {
        block.setSize(XTCPProcessor::C_baseBlockSize);
        replySize = XTCPProcessor::C_baseBlockSize;
    }
    countdown = -1;
}

// Connections that came in on different ports are told apart in the system by the port: the
// accepted socket's own, which is the one its server listens on, also where the system chose it.
juce::String xsystemName(juce::StreamingSocket* acceptedSocket)
{
    const int localPort = acceptedSocket != nullptr ? acceptedSocket->getBoundPort() : -1;
    return localPort > 0 ? "TCP proc :" + juce::String(localPort) : juce::String("TCP proc");
}
} // namespace

XTCPProcessor::XTCPProcessor(juce::StreamingSocket* acceptedSocket, XServerProcessListener* listener)
    : XNetworkThread("TCP Processor Thread", xsystemName(acceptedSocket)),
      socket(acceptedSocket)
{
    if (socket != nullptr)
    {
        port = socket->getPort();
        XTCPSocketUtility::XsetControlSocketOptions(*socket);
    }
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

XTCPProcessor::~XTCPProcessor()
{
    XstopThread(-1);
    socket.reset();
}

bool XTCPProcessor::XcheckAndCloseIdleProcessor(int idleLimitMilliseconds)
{
    const juce::ScopedLock guard(processorLock);
    if (stopped)
        return true;
    if (busy)
        return false;
    idleMilliseconds += 1000;
    if (idleMilliseconds <= idleLimitMilliseconds)
        return false;
    XrequestStop();
    return true;
}

void XTCPProcessor::xwakeUp()
{
    // Under the lock: the thread closes the socket under it as it ends.
    const juce::ScopedLock guard(processorLock);
    stopped = true;
    if (socket != nullptr)
        XTCPSocketUtility::XshutDown(*socket);
}

bool XTCPProcessor::xstopping() const
{
    return stopped || threadShouldExit();
}

int XTCPProcessor::xreceive(void* buffer, size_t maxBytes)
{
    if (socket == nullptr)
        return -1;
    return XTCPSocketUtility::Xreceive(*socket, buffer, (int) juce::jmin(maxBytes, (size_t) 0x40000000),
                                       C_readWaitMilliseconds);
}

bool XTCPProcessor::xbeginMessage(bool useBusyFlag)
{
    const juce::ScopedLock guard(processorLock);
    if (stopped)
        return false;
    if (useBusyFlag)
        busy = true;
    return true;
}

void XTCPProcessor::xendMessage()
{
    const juce::ScopedLock guard(processorLock);
    busy = false;
    idleMilliseconds = 0;
}

namespace
{
/** The connection whose listeners this thread is calling, if any. */
thread_local XTCPProcessor* handlingConnection = nullptr;
} // namespace

XTCPProcessor* XTCPProcessor::XhandlingConnection()
{
    return handlingConnection;
}

void XTCPProcessor::XcallWhenEnded(std::function<void()> action)
{
    jassert(handlingConnection == this);
    if (action)
        endActions.push_back(std::move(action));
}

void XTCPProcessor::xcallListeners(juce::MemoryBlock& message, unsigned int length, juce::MemoryBlock& reply,
                                   unsigned int* replyLength, unsigned char* flags)
{
    struct Handling
    {
        explicit Handling(XTCPProcessor* connection) { handlingConnection = connection; }
        ~Handling() { handlingConnection = nullptr; }
    } handling(this);
    // Last registered first; the count is read again after every call.
    int index = listeners.size() - 1;
    while (index >= 0)
    {
        listeners.getUnchecked(index)->XincomingTCPMessageHandler(connectionID, message, length, reply, replyLength,
                                                                   flags);
        index = juce::jmin(index, listeners.size()) - 1;
    }
}

void XTCPProcessor::xsendReply(const juce::MemoryBlock& reply, unsigned int replyLength)
{
    if (replyLength < 1 || replyLength > reply.getSize() || socket == nullptr)
        return;
    // A reply to a peer that reads slowly ends as soon as the processor is told to stop.
    XTCPSocketUtility::XsendAll(*socket, reply.getData(), replyLength, C_writeWaitMilliseconds,
                                [this] { return xstopping(); });
}

void XTCPProcessor::xfinish(const char* className)
{
    {
        // The peer learns at once that the connection is over, not only when the processor is
        // deleted; the socket object stays until then.
        const juce::ScopedLock guard(processorLock);
        stopped = true;
        busy = false;
        if (socket != nullptr)
            socket->close();
    }
    XLogger::Xlog(XLOG_DEBUG, juce::String(className) + "->run: Stopped TCP Server Thread");
    // What handlers tied to the connection goes with it, here on its own thread.
    auto actions = std::move(endActions);
    endActions.clear();
    for (auto& action : actions)
        action();
}

void XTCPProcessor::xrunLineFraming(bool frameStartsAtEscape, const char* className)
{
    const juce::String name(className);
    if (socket == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, name + "->run: Cannot Start TCP Server Thread. Socket is null");
        stopped = true;
        return;
    }

    // Both blocks belong to this thread; handlers get them by reference and may grow the reply.
    juce::MemoryBlock receiveBlock(C_baseBlockSize), replyBlock(C_baseBlockSize);
    size_t capacity = C_baseBlockSize, held = 0, replySize = C_baseBlockSize;
    int receiveCountdown = -1, replyCountdown = -1;
    bool connectionOpen = true;
    // Until the first bytes are decided, each read is judged before anything of it is cut, so that
    // a request of another protocol never has its head or body read as messages.
    const XNetworkProtocol protocol = frameStartsAtEscape ? XNETWORK_PROTOCOL_KALTOR : XNETWORK_PROTOCOL_KALTOR_3RD_PARTY;
    bool opened = false;

    while (connectionOpen && !xstopping())
    {
        try
        {
            auto* data = static_cast<unsigned char*>(receiveBlock.getData());
            if (held == 0)
            {
                const int count = xreceive(data, capacity);
                if (count < 0)
                {
                    connectionOpen = false;
                    continue;
                }
                if (count == 0)
                    continue;
                held = (size_t) count;
            }

            if (!xacceptOpening(protocol, data, held, opened, className))
            {
                connectionOpen = false;
                continue;
            }
            size_t scanned = 0;
            XTCPFrameCut cut = XcutLineFrame(data, held, frameStartsAtEscape, scanned);
            xdropFront(receiveBlock, held, cut.skip);
            if (held == 0)
                continue;

            // Read on until the CR arrives, growing the block up to the bound.
            while (cut.frameSize == 0)
            {
                if (cut.tooLong)
                {
                    XLogger::Xlog(XLOG_ERROR, name + "->run: Frame longer than " + juce::String(held)
                                                  + " bytes without CR from " + socket->getHostName()
                                                  + ". Closing connection on port " + juce::String(port));
                    connectionOpen = false;
                    break;
                }
                if (xstopping())
                    break;
                if (held == capacity)
                {
                    capacity *= 2;
                    receiveBlock.setSize(capacity);
                    data = static_cast<unsigned char*>(receiveBlock.getData());
                    receiveCountdown = C_shrinkAfterMessages;
                }
                const int count = xreceive(data + held, capacity - held);
                if (count < 0)
                {
                    connectionOpen = false;
                    break;
                }
                held += (size_t) count;
                if (!xacceptOpening(protocol, data, held, opened, className))
                {
                    connectionOpen = false;
                    break;
                }
                cut = XcutLineFrame(data, held, frameStartsAtEscape, scanned);
            }
            if (cut.frameSize == 0)
                continue;

            const auto messageLength = (unsigned int) cut.frameSize;
            if (!xbeginMessage(true))
                break;
            unsigned int replyLength = (unsigned int) replySize;
            unsigned char flags = 0;
            xcallListeners(receiveBlock, messageLength, replyBlock, &replyLength, &flags);
            xendMessage();
            receiveBlock.ensureSize(capacity);
            if (replyBlock.getSize() != replySize)
            {
                replySize = replyBlock.getSize();
                replyCountdown = C_shrinkAfterMessages;
            }
            xsendReply(replyBlock, replyLength);

            xdropFront(receiveBlock, held, messageLength);
            xcountDownReceiveBlock(receiveBlock, capacity, held, receiveCountdown);
            xcountDownReplyBlock(replyBlock, replySize, replyCountdown);
        }
        catch (const std::exception&)
        {
            xendMessage();
            XLogger::Xlog(XLOG_ERROR, name + "->run: Exception in Message Processing");
        }
    }
    xfinish(className);
}

XTCPFrameCut XTCPProcessor::XcutLineFrame(const unsigned char* bytes, size_t held, bool frameStartsAtEscape,
                                         size_t& scanned)
{
    XTCPFrameCut cut;
    while (cut.skip < held
           && (frameStartsAtEscape ? bytes[cut.skip] != C_escape : bytes[cut.skip] == C_carriageReturn))
        ++cut.skip;
    if (cut.skip == held)
        return cut;
    const unsigned char* frame = bytes + cut.skip;
    const size_t available = held - cut.skip;
    // The first byte is never the frame's CR; the search goes on where the last one stopped.
    size_t end = juce::jmax((size_t) 1, scanned);
    while (end < available && frame[end] != C_carriageReturn)
        ++end;
    scanned = end;
    if (end < available)
        cut.frameSize = end + 1;
    else if (available >= C_maxLineFrameSize)
        cut.tooLong = true;
    else
        cut.needed = available + 1;
    return cut;
}

XTCPFrameCut XTCPProcessor::XcutBrivantaFrame(const unsigned char* bytes, size_t held, juce::uint64& length)
{
    XTCPFrameCut cut;
    length = 0;
    if (held == 0)
    {
        cut.needed = 1;
        return cut;
    }
    if (bytes[0] != C_brivantaStart)
    {
        cut.skip = held;
        return cut;
    }
    if (held < 3)
    {
        cut.needed = 3;
        return cut;
    }
    length = ((juce::uint64) bytes[1] << 8) | bytes[2];
    if (length == 0xFFFF)
    {
        if (held < 25)
        {
            cut.needed = 25;
            return cut;
        }
        length = ((juce::uint64) bytes[21] << 24) | ((juce::uint64) bytes[22] << 16) | ((juce::uint64) bytes[23] << 8)
                 | bytes[24];
    }
    const juce::uint64 frameSize = length + 2;
    if (frameSize > C_maxBrivantaFrameSize)
    {
        cut.tooLong = true;
        return cut;
    }
    if (held < frameSize)
    {
        cut.needed = (size_t) frameSize;
        return cut;
    }
    if (bytes[length + 1] != C_brivantaEnd)
        cut.skip = held;
    else
        cut.frameSize = (size_t) frameSize;
    return cut;
}

namespace
{
/** Skips the bytes equal to one of the two from position on; the position after them. */
size_t xskipBytes(const unsigned char* bytes, size_t held, size_t position, unsigned char first, unsigned char second)
{
    while (position < held && (bytes[position] == first || bytes[position] == second))
        ++position;
    return position;
}

/** A character of an HTTP method token. */
bool xisTokenCharacter(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
           || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

/** The first line of a 3rd-party control connection, from its first byte after the leading CRs:
    foreign when it is an HTTP request line (LFs left by line ends, a method token, a space, a
    target of visible bytes, a space, "HTTP/"); the protocol's as soon as a byte, its CR at the
    latest, shows it is none; undecided while all held bytes could still begin one, foreign when
    its first C_maxOpeningLine bytes could. */
XTCPOpening xjudgeFirstLine(const unsigned char* line, size_t held)
{
    // Only the first bytes up to the bound are looked at, so a decision stays as more arrive.
    const size_t limit = juce::jmin(held, XTCPProcessor::C_maxOpeningLine);
    const XTCPOpening undecided = limit == XTCPProcessor::C_maxOpeningLine ? XTCPOpening::foreign
                                                                           : XTCPOpening::undecided;
    size_t i = xskipBytes(line, limit, 0, C_lineFeed, C_lineFeed);
    const size_t method = i;
    while (i < limit && xisTokenCharacter(line[i]))
        ++i;
    if (i == limit)
        return undecided;
    if (i == method || line[i] != ' ')
        return XTCPOpening::protocol;
    const size_t target = ++i;
    while (i < limit && line[i] > ' ' && line[i] != 0x7F)
        ++i;
    if (i == limit)
        return undecided;
    if (i == target || line[i] != ' ')
        return XTCPOpening::protocol;
    ++i;
    for (const char* version = "HTTP/"; *version != 0; ++version, ++i)
    {
        if (i == limit)
            return undecided;
        if (line[i] != (unsigned char) *version)
            return XTCPOpening::protocol;
    }
    return XTCPOpening::foreign;
}
} // namespace

XTCPOpening XTCPProcessor::XjudgeOpening(XNetworkProtocol protocol, const unsigned char* bytes, size_t held)
{
    switch (protocol)
    {
        case XNETWORK_PROTOCOL_CONTROLLER:
            return XTCPOpening::protocol;
        case XNETWORK_PROTOCOL_KALTOR:
        {
            const size_t first = xskipBytes(bytes, held, 0, C_carriageReturn, C_lineFeed);
            if (first == held)
                return XTCPOpening::undecided;
            return bytes[first] == C_escape ? XTCPOpening::protocol : XTCPOpening::foreign;
        }
        case XNETWORK_PROTOCOL_KALTOR_3RD_PARTY:
        {
            const size_t first = xskipBytes(bytes, held, 0, C_carriageReturn, C_carriageReturn);
            return first == held ? XTCPOpening::undecided : xjudgeFirstLine(bytes + first, held - first);
        }
        case XNETWORK_PROTOCOL_BRIVANTA:
        default:
            if (held == 0)
                return XTCPOpening::undecided;
            return bytes[0] == C_brivantaStart ? XTCPOpening::protocol : XTCPOpening::foreign;
    }
}

bool XTCPProcessor::xacceptOpening(XNetworkProtocol protocol, const unsigned char* bytes, size_t held, bool& opened,
                                   const char* className)
{
    if (opened)
        return true;
    const XTCPOpening opening = XjudgeOpening(protocol, bytes, held);
    if (opening == XTCPOpening::foreign)
    {
        XLogger::Xlog(XLOG_ERROR, juce::String(className) + "->run: Connection from " + socket->getHostName()
                                      + " does not start with a frame. Closing connection on port "
                                      + juce::String(port));
        return false;
    }
    opened = opening == XTCPOpening::protocol;
    return true;
}

void XTCPKaltorProcessor::xrun()
{
    xrunLineFraming(true, "XTCPKaltorProcessor");
}

void XTCPKaltor3rdPartyControlProcessor::xrun()
{
    xrunLineFraming(false, "XTCPKaltor3rdPartyControlProcessor");
}

void XTCPControllerProcessor::xrun()
{
    if (socket == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPControllerProcessor->run: Cannot Start TCP Server Thread. Socket is null");
        stopped = true;
        return;
    }
    juce::MemoryBlock receiveBlock(C_baseBlockSize), replyBlock(C_baseBlockSize);

    while (!xstopping())
    {
        try
        {
            receiveBlock.ensureSize(C_baseBlockSize);
            const int count = xreceive(receiveBlock.getData(), C_baseBlockSize);
            if (count < 0)
                break;
            if (count == 0)
                continue;
            if (!xbeginMessage(true))
                break;
            unsigned int replyLength = 0;
            unsigned char flags = 0;
            xcallListeners(receiveBlock, (unsigned int) count, replyBlock, &replyLength, &flags);
            xendMessage();
            xsendReply(replyBlock, replyLength);
        }
        catch (const std::exception&)
        {
            xendMessage();
            XLogger::Xlog(XLOG_ERROR, "XTCPControllerProcessor->run: Exception in Message Processing");
        }
    }
    xfinish("XTCPControllerProcessor");
}

void XTCPBrivantaProcessor::xrun()
{
    if (socket == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XTCPBrivantaProcessor->run: Cannot Start TCP Server Thread. Socket is null");
        stopped = true;
        return;
    }

    constexpr size_t initialSize = 2 * C_baseBlockSize;
    juce::MemoryBlock receiveBlock(initialSize), replyBlock(initialSize);
    size_t capacity = initialSize, held = 0, replySize = initialSize;
    int receiveCountdown = -1, replyCountdown = -1;
    bool connectionOpen = true;
    bool opened = false;

    // Reads until at least `wanted` bytes are held (wanted never exceeds the capacity); false when
    // the connection ended or the thread is told to stop first.
    auto readUntil = [&](size_t wanted, bool clearsIdleTime) {
        while (held < wanted)
        {
            if (xstopping())
                return false;
            const int count = xreceive(static_cast<unsigned char*>(receiveBlock.getData()) + held, capacity - held);
            if (count < 0)
            {
                connectionOpen = false;
                return false;
            }
            held += (size_t) count;
            if (count > 0 && clearsIdleTime)
                xendMessage();
        }
        return true;
    };

    while (connectionOpen && !xstopping())
    {
        try
        {
            if (held == 0 && !readUntil(1, false))
                continue;
            auto* data = static_cast<const unsigned char*>(receiveBlock.getData());
            if (!xacceptOpening(XNETWORK_PROTOCOL_BRIVANTA, data, held, opened, "XTCPBrivantaProcessor"))
                break;
            // Read until the cut finds the frame complete, growing the block to its announced size.
            juce::uint64 length = 0;
            XTCPFrameCut cut = XcutBrivantaFrame(data, held, length);
            while (cut.frameSize == 0 && cut.skip == 0 && !cut.tooLong)
            {
                if (capacity < cut.needed)
                {
                    capacity = cut.needed;
                    receiveBlock.setSize(capacity);
                    receiveCountdown = C_shrinkAfterMessages;
                }
                // Bytes of the frame's body count as activity, as a message does.
                if (!readUntil(cut.needed, cut.needed == length + 2))
                    break;
                data = static_cast<const unsigned char*>(receiveBlock.getData());
                cut = XcutBrivantaFrame(data, held, length);
            }
            if (cut.tooLong)
            {
                XLogger::Xlog(XLOG_ERROR, "XTCPBrivantaProcessor->run: Frame length " + juce::String(length)
                                              + " above the limit from " + socket->getHostName()
                                              + ". Closing connection on port " + juce::String(port));
                break;
            }
            if (cut.skip > 0)
            {
                held = 0; // a stray byte or a wrong end byte: everything read with it goes
                continue;
            }
            if (cut.frameSize == 0)
                continue;
            const size_t frameSize = cut.frameSize;
            // The one frame reader: start and end byte, length and checksum of the L + 2 bytes.
            XBrivantaAnyFrame received;
            if (!received.XreadFrame(receiveBlock.getData(), (unsigned int) frameSize))
            {
                xdropFront(receiveBlock, held, frameSize);
                continue;
            }

            if (!xbeginMessage(false))
                break;
            xendMessage();
            unsigned int replyLength = (unsigned int) replySize;
            unsigned char flags = 0;
            xcallListeners(receiveBlock, (unsigned int) length, replyBlock, &replyLength, &flags);
            receiveBlock.ensureSize(capacity);
            if (replyBlock.getSize() != replySize)
            {
                replySize = replyBlock.getSize();
                replyCountdown = C_shrinkAfterMessages;
            }
            xsendReply(replyBlock, replyLength);

            xdropFront(receiveBlock, held, (size_t) frameSize);
            xcountDownReceiveBlock(receiveBlock, capacity, held, receiveCountdown);
            xcountDownReplyBlock(replyBlock, replySize, replyCountdown);
        }
        catch (const std::exception&)
        {
            XLogger::Xlog(XLOG_ERROR, "XTCPBrivantaProcessor->run: Exception in Message Processing");
        }
    }
    xfinish("XTCPBrivantaProcessor");
}
