/*
 * Runs the receive loops of several UDP server kinds and passes their frames to a pool of
 * processor threads. A kind's xrun waits for a datagram, frames it and calls xassignProcessor,
 * which copies the frame into an idle processor; that processor later calls
 * XincomingUDPMessageHandler through the gate. The network tick retires idle processors, and
 * XstopServer retires them all. serverLock guards the pool and is taken before a processor's own
 * lock, an order that new code must keep. In destruction the thread ends first, then the gate
 * closes, and only then may members go.
 */
#include "net/XUDPServer.h"

#include "core/XLogger.h"
#include "net/XLuaNetworkListener.h"
#include "net/XNetworkThreadCleanupManager.h"

namespace
{
constexpr int C_writeWaitMilliseconds = 3000;
constexpr unsigned int C_controllerBufferSize = 1024;

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}

/** A UDP thread's system name: its kind and the port it serves, which tells apart the servers and
    the processors of several ports (at most 15 bytes with any port). */
juce::String xsystemName(const char* kind, int port)
{
    return port > 0 ? kind + juce::String(" :") + juce::String(port) : juce::String(kind);
}

// Gives up ownership: the caller must not use the processor afterwards. The stop request comes
// first and marks it inactive, so it accepts no further frame while it waits for the clean-up.
void xhandOver(XUDPProcessor* processor)
{
    processor->XrequestStop();
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(processor);
}
} // namespace

const char* const XUDPKaltorServer::C_serverName = "Kaltor_UDP";
const char* const XUDPBrivantaServer::C_serverName = "Brivanta_UDP";
const char* const XUDPControllerServer::C_serverName = "Controller_UDP";
const char* const XUDPLuaServer::C_serverName = "Lua_UDP";
const char* const XUDPIP232Server::C_serverName = "VO232_UDP";

// ------------------------------------------------------------------------------------------------ XUDPServer

XUDPServer::XUDPServer(int serverPort, bool& ok, bool allowBroadcast, XSocketOwner owner)
    : XNetworkThread("UDP Server Thread :" + juce::String(serverPort), xsystemName("UDP srv", serverPort)),
      port(serverPort),
      gate(new XUDPServerGate(this))
{
    const juce::ScopedLock guard(serverLock);
    socket = std::make_unique<XDatagramSocket>(allowBroadcast, owner);
    ok = socket->XisOpen() && socket->Xbind(port);
    if (ok && port == 0)
    {
        // The names built in the initializer list had no port to show yet, so the system name is
        // set again with the real one.
        port = socket->XgetBoundPort();
        xsetSystemName(xsystemName("UDP srv", port));
    }
    if (!ok)
    {
        xlog("XUDPServer->XUDPServer: Cannot create datagram and bind to port " + juce::String(port) + ". Abort!");
        // A null socket is the lasting mark of a failed bind; xbeginRun, XstopServer and
        // XsendMessage all test for it.
        socket.reset();
    }
}

XUDPServer::~XUDPServer()
{
    xendForDestruction();
    juce::Array<XUDPProcessor*> remaining;
    {
        const juce::ScopedLock guard(serverLock);
        // Only the pointers are taken under the lock; the hand-over then works on a private list.
        remaining.swapWith(processors);
    }
    for (auto* processor : remaining)
        xhandOver(processor);
    socket.reset();
}

void XUDPServer::xendForDestruction()
{
    // The flag is set before the wait so that xassignProcessor gives up instead of adding
    // processors. The gate closes after the loop has ended; as closing waits for running
    // deliveries, the caller must not hold a lock that a listener needs.
    stopRequested = true;
    XstopThread(-1); // wakes the receive loop
    // From here on no processor calls into this server, also one still queued for clean-up.
    gate->Xclose();
}

bool XUDPServer::xbeginRun(const char* notRunningText, bool registerWithTick)
{
    if (socket == nullptr)
    {
        xlog(notRunningText + juce::String(port));
        return false;
    }
    {
        // XstopServer sets both flags under this lock. Without it, a stop arriving between the
        // test and the assignment would be erased and the loop would sleep on.
        const juce::ScopedLock guard(serverLock);
        if (!stopCalled)
            stopRequested = false;
    }
    registeredWithTick = false;
    if (registerWithTick)
    {
        if (auto* timer = XNetworkTimerManager::XgetInstance())
        {
            timer->XaddTimerListener(this);
            // Remembered so that xendRun removes only a registration that was really made.
            registeredWithTick = true;
        }
    }
    return true;
}

void XUDPServer::xendRun()
{
    if (!registeredWithTick)
        return;
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XremoveTimerListener(this);
    registeredWithTick = false;
}

void XUDPServer::XaddMessageFilterListener(XMessageFilterListener* listener)
{
    if (listener != nullptr)
        messageFilterListeners.addIfNotAlreadyThere(listener);
}

bool XUDPServer::xfilterDrops(XNetworkProtocol protocol, unsigned char* frame, unsigned int length)
{
    if (!messageFilterEnabled || messageFilterListeners.isEmpty())
        return false;
    bool drop = false;
    int index = messageFilterListeners.size() - 1;
    while (index >= 0)
    {
        // All listeners share one flag and are asked even after one has set it, so a later
        // listener sees, and can change, the earlier verdict. They get the receive buffer itself,
        // not a copy.
        messageFilterListeners.getUnchecked(index)->XcheckMessageFilter(protocol, frame, length, &drop);
        index = juce::jmin(index, messageFilterListeners.size()) - 1;
    }
    return drop;
}

bool XUDPServer::xassignProcessor(XNetworkProtocol protocol, const unsigned char* frame, unsigned int length)
{
    if (length == 0)
        return false;
    // Taken once, before the loop, so that repeated wake-ups share one time limit. The unsigned
    // subtraction below stays right when the counter wraps.
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        int count = 0;
        {
            // Held while the frame is copied, so that neither the tick nor XstopServer can retire
            // a processor between its choice and the assignment.
            const juce::ScopedLock guard(serverLock);
            if (stopRequested)
                return false;
            // The search starts at the front, so light traffic keeps reusing the first processors
            // while those behind them count idle ticks and retire.
            for (auto* processor : processors)
                if (processor->XassignFrame(protocol, frame, length))
                    return true;
            count = processors.size();
        }

        if (count < maximumProcessors)
        {
            // Created and started without the lock; only this thread adds processors.
            auto* processor = new XUDPProcessor(gate.get(), xsystemName("UDP proc", port));
            // A new processor is active and idle, so it takes the frame. Its loop looks for a
            // pending frame before its first wait, which makes assigning before the start work.
            processor->XassignFrame(protocol, frame, length);
            processor->startThread();
            const juce::ScopedLock guard(serverLock);
            // XstopServer hands over only the processors in the array. One created while it ran is
            // not in there yet and has to be handed over here, or nobody would own it.
            if (!stopRequested)
            {
                processors.add(processor);
                return true;
            }
            xhandOver(processor); // the server stopped meanwhile
            return false;
        }

        const int waited = (int) (juce::Time::getMillisecondCounter() - start);
        // A stop also ends the waiting, and the frame then counts as dropped too.
        if (waited >= C_processorWaitMilliseconds || !xkeepRunning())
        {
            ++droppedFrames;
            return false;
        }
        // Waits only for the time left: 4 ms after the start, at most 6 of the 10 ms. The event
        // may still hold an older signal, so a wake-up proves nothing and the processors are
        // searched again.
        gate->processorFreed.wait(C_processorWaitMilliseconds - waited);
    }
}

void XUDPServer::XtimerCallback()
{
    {
        const juce::ScopedLock guard(serverLock);
        // Runs backwards because a removal moves only the entries behind it, which have been
        // visited already.
        for (int index = processors.size() - 1; index >= 0; --index)
        {
            auto* processor = processors.getUnchecked(index);
            if (processor->XcountIdleTick())
            {
                processors.remove(index);
                xhandOver(processor);
            }
        }
    }

    // Read once, so that frames dropped during this call fall into the next report. With 12
    // dropped and 5 reported, 7 are logged and droppedReported becomes 12.
    const juce::uint64 dropped = droppedFrames.load();
    if (dropped != droppedReported)
    {
        xlog("XUDPServer->XtimerCallback: " + juce::String((juce::int64) (dropped - droppedReported))
             + " datagrams dropped on port " + juce::String(port) + ": all " + juce::String(maximumProcessors)
             + " processors busy");
        droppedReported = dropped;
    }
}

void XUDPServer::XincomingTCPMessageHandler(int, juce::MemoryBlock&, unsigned int, juce::MemoryBlock&,
                                            unsigned int* replyLength, unsigned char*)
{
    if (replyLength != nullptr)
        *replyLength = 0;
    xlog("XUDPServer->XincomingTCPMessageHandler: Unexpected TCP message");
}

void XUDPServer::XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength,
                                            unsigned char* flags)
{
    int index = serverListeners.size() - 1;
    while (index >= 0)
    {
        serverListeners.getUnchecked(index)->XudpMessageHandler(message, messageLength, flags);
        // A listener may shorten the list during its call. If index is 2 and one entry is left
        // afterwards, the next index is 0, not 1, which would lie past the end.
        index = juce::jmin(index, serverListeners.size()) - 1;
    }
}

void XUDPServer::XstopServer()
{
    const juce::ScopedLock guard(serverLock);
    // Nothing needs setting here: without a socket xbeginRun never clears stopRequested, which is
    // true from construction.
    if (socket == nullptr)
    {
        xlog("XUDPServer->XstopServer: No socket to stop on port " + juce::String(port));
        return;
    }
    for (auto* processor : processors)
        xhandOver(processor);
    processors.clear();
    // Covers a stop that comes before the thread reaches xbeginRun, which would otherwise clear
    // stopRequested and start receiving.
    stopCalled = true;
    stopRequested = true;
    XwakeWait(); // the receive loop sleeps until a datagram or this comes
}

bool XUDPServer::XsendMessage(const juce::String& ipAddress, int remotePort, void* data, unsigned int length)
{
    if (length > C_maximumSendLength)
    {
        xlog("XUDPServer->XsendMessage: Message size \"" + juce::String(length) + "\" exceed system maximum of \""
             + juce::String(C_maximumSendLength) + "\"");
        return false;
    }
    // Comes before the socket test, so an empty message succeeds even when binding failed.
    if (length == 0)
        return true;

    int errorValue = 0;
    if (socket != nullptr
        && socket->XsendDatagram(ipAddress, remotePort, data, (int) length, C_writeWaitMilliseconds, errorValue))
        return true;
    xlog("XUDPServer->XsendMessage: Error writing UDP message to " + ipAddress + ":" + juce::String(remotePort)
         + " : error =" + juce::String(errorValue));
    xlog("XUDPServer->XsendMessage: Error sending to UDP port " + ipAddress + ":" + juce::String(remotePort));
    return false;
}

int XUDPServer::xwaitForDatagram()
{
    // The wait has no time limit; apart from a datagram, only a wake-up ends it, so whoever sets a
    // stop flag must also wake the thread.
    const int ready = xwaitForHandle(socket->XgetHandle(), true, -1);
    if (ready < 0)
        xpause(C_failedWaitPauseMilliseconds); // never a busy loop on a failed socket
    return ready;
}

void XUDPServer::xrunControllerLoop(const char* className)
{
    const juce::String name(className);
    // The joined string is a temporary that lives until the call returns, so xbeginRun may use the
    // pointer but must not keep it.
    if (!xbeginRun((name + "->run: Not able to run UDP Server Thread on port ").toRawUTF8(), true))
        return;

    unsigned char buffer[C_controllerBufferSize];
    while (xkeepRunning())
    {
        const int ready = xwaitForDatagram();
        if (ready < 0)
        {
            xlog(name + "->run: ***** UDP socket wait error ***** !");
            continue;
        }
        // Woken without a datagram; the loop condition decides whether this was a stop.
        if (ready == 0)
            continue;
        const int count = socket->Xreceive(buffer, (int) sizeof(buffer));
        if (count < 0)
        {
            xlog(name + "->run: ***** UDP socket read error ***** !");
            continue;
        }
        try
        {
            // The result can be ignored, as xassignProcessor has already counted a frame dropped
            // for want of a processor.
            if (count > 0)
                xassignProcessor(XNETWORK_PROTOCOL_CONTROLLER, buffer, (unsigned int) count);
        }
        catch (const std::exception&)
        {
            xlog(name + "->run: Exception detected! Skipping message...");
        }
    }
    // Needed on the way out of the loop, so that the tick stops calling a server whose loop has
    // ended.
    xendRun();
}

// ------------------------------------------------------------------------------------------------ XUDPKaltorServer

XUDPKaltorServer::~XUDPKaltorServer()
{
    xendForDestruction();
}

// For the bytes 41 1B 31 0D 42 and position 0, frameStart becomes 1, frameLength 3 and position 4;
// the next call finds no ESC and returns false. A second ESC before the CR does not start a new
// frame but stays inside the current one.
bool XUDPKaltorServer::XfindNextFrame(const unsigned char* datagram, unsigned int length, unsigned int& position,
                                      unsigned int& frameStart, unsigned int& frameLength)
{
    constexpr unsigned char escape = 0x1B;
    constexpr unsigned char carriageReturn = 0x0D;
    while (position < length && datagram[position] != escape)
        ++position;
    if (position >= length)
        return false;
    unsigned int end = position + 1;
    while (end < length && datagram[end] != carriageReturn)
        ++end;
    if (end >= length)
    {
        position = length; // no CR: the rest of the datagram is no frame
        return false;
    }
    frameStart = position;
    frameLength = end - position + 1;
    position = end + 1;
    return true;
}

void XUDPKaltorServer::xrun()
{
    if (!xbeginRun("XUDPKaltorServer->run: Not able to run UDP Server Thread on port ", true))
        return;

    unsigned char buffer[C_bufferSize];
    while (xkeepRunning())
    {
        if (xwaitForDatagram() != 1)
            continue;
        const int count = socket->Xreceive(buffer, (int) sizeof(buffer));
        if (count <= 0)
            continue;
        try
        {
            // Each datagram is framed on its own: bytes of one sender never complete a frame of
            // another.
            unsigned int position = 0;
            unsigned int frameStart = 0;
            unsigned int frameLength = 0;
            // The stop flag is tested between frames, so a stop abandons the rest of the datagram.
            while (xkeepRunning() && XfindNextFrame(buffer, (unsigned int) count, position, frameStart, frameLength))
                xassignProcessor(XNETWORK_PROTOCOL_KALTOR, buffer + frameStart, frameLength);
        }
        catch (const std::exception&)
        {
            xlog("XUDPKaltorServer->run: Exception detected! Skipping message...");
        }
    }
    xendRun();
}

// ------------------------------------------------------------------------------------------------ XUDPBrivantaServer

XUDPBrivantaServer::~XUDPBrivantaServer()
{
    xendForDestruction();
}

// The bytes 04 00 03 41 05 give L = 3 and a frame of 5 bytes. Bytes after the end mark are
// ignored. L below 2 is refused, because byte L + 1 would then be part of the length field and
// cannot be 0x05.
unsigned int XUDPBrivantaServer::XgetFrameLength(const unsigned char* datagram, unsigned int length)
{
    if (length < 3 || datagram[0] != 0x04)
        return 0;
    const unsigned int lengthField = ((unsigned int) datagram[1] << 8) | datagram[2];
    // The length test must stay first: it keeps the index of the end mark inside the datagram.
    if (lengthField + 2 > length || datagram[lengthField + 1] != 0x05)
        return 0;
    return lengthField + 2;
}

void XUDPBrivantaServer::xrun()
{
    if (!xbeginRun("XUDPBrivantaServer->run: Not able to run UDP Server Thread on port ", true))
        return;

    unsigned char buffer[C_bufferSize];
    while (xkeepRunning())
    {
        if (xwaitForDatagram() != 1 || !xkeepRunning())
            continue;
        const int count = socket->Xreceive(buffer, (int) sizeof(buffer));
        if (count <= 0)
            continue;
        const unsigned int frameLength = XgetFrameLength(buffer, (unsigned int) count);
        if (frameLength == 0)
            continue;
        try
        {
            // Filters run on the server's thread before the frame is copied, so they hold up
            // reception; a frame they discard is not counted in droppedFrames.
            if (!xfilterDrops(XNETWORK_PROTOCOL_BRIVANTA, buffer, frameLength))
                xassignProcessor(XNETWORK_PROTOCOL_BRIVANTA, buffer, frameLength);
        }
        catch (const std::exception&)
        {
            xlog("XUDPBrivantaServer->run: Exception detected! Skipping message...");
        }
    }
    xendRun();
}

// ------------------------------------------------------------------------------------------------ controller and Lua

XUDPControllerServer::XUDPControllerServer(int serverPort, bool& ok)
    : XUDPServer(serverPort, ok, false, XSocketOwner::guest)
{
}

XUDPControllerServer::~XUDPControllerServer()
{
    xendForDestruction();
}

void XUDPControllerServer::xrun()
{
    xrunControllerLoop("XUDPControllerServer");
}

XUDPIP232Server::~XUDPIP232Server()
{
    xendForDestruction();
}

void XUDPIP232Server::xrun()
{
    // This kind inherits the base constructor, so its socket is the panel's by default, unlike
    // those of the controller and Lua kinds.
    xrunControllerLoop("XUDPIP232Server");
}

XUDPLuaServer::XUDPLuaServer(int serverPort, bool& ok) : XUDPServer(serverPort, ok, false, XSocketOwner::guest) {}

XUDPLuaServer::~XUDPLuaServer()
{
    // Processors may be inside this class's XincomingUDPMessageHandler, reading luaListeners; they
    // must be out before the array and luaListenerHold are destroyed.
    xendForDestruction();
}

void XUDPLuaServer::xrun()
{
    xrunControllerLoop("XUDPLuaServer");
}

// Replaces the base delivery: serverListeners are not called for this kind, and the flags are left
// untouched.
void XUDPLuaServer::XincomingUDPMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char*)
{
    int index = luaListeners.size() - 1;
    while (index >= 0)
    {
        luaListeners.getUnchecked(index)->XudpLuaMessageHandler((int) luaServerID, message, messageLength);
        index = juce::jmin(index, luaListeners.size()) - 1;
    }
}
