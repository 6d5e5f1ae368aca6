// The 3rd-party value proxy: raw write commands with the value inserted, and read commands whose
// reply is checked against the identity's pattern, through the 3rd-party service's shared TCP and
// UDP clients. Writes and reads run on pooled workers under the proxy's send lock.
#include "proxy/XDSP3rdPartyProxy.h"

#include "net/X3rdPartyService.h"
#include "net/XRequestOutcome.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "core/XLogger.h"
#include "net/XTCPClient.h"
#include "net/XUDPClient.h"
#include "net/XWireMoment.h"

namespace
{
const char* const C_readFailure = "X3rdPartyService->XsendDSPReadCommand: Error sending DSP read command. Send Aborted!";
const char* const C_tcpExchangeFailure = "X3rdPartyService::xtcpSendCommandAndGetReply: Error writing TCP message to remote.";
} // namespace

XDSP3rdPartyProxy::XDSP3rdPartyProxy() = default;

XDSP3rdPartyProxy::~XDSP3rdPartyProxy() = default;

XDSP3rdPartyParameterID* XDSP3rdPartyProxy::Xget3rdPartyParameterID() const
{
    return dynamic_cast<XDSP3rdPartyParameterID*>(parameterID.get());
}

void XDSP3rdPartyProxy::XinitializeDSPProxyObject(XDSPParameterID* id)
{
    XDSPProxy::XinitializeDSPProxyObject(id);
    auto* adopted = xadoptIdentityCopy<XDSP3rdPartyParameterID>(id);
    if (adopted == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyProxy->XinitializeDSPProxyObject: Invalid DSP 3rd party Parameter.");
        return;
    }
    // Only a TCP read asks the device for this one control and waits for its answer.
    checksByRead = adopted->readEnable && adopted->transport == 0;
    // A write-only parameter counts as known from the start.
    if (!adopted->readEnable)
        XmarkHasValue();
}

XDeviceID* XDSP3rdPartyProxy::XgetDeviceIDCache()
{
    return nullptr;
}

void XDSP3rdPartyProxy::XclearDeviceIDCache()
{
    xsetDeviceIDCache(nullptr);
}

void XDSP3rdPartyProxy::XbuildWriteFrame(XDSP3rdPartyParameterID& id, int rawValue, juce::MemoryBlock& frame)
{
    // The identity's one write-command builder: value field by value format, checksum made again.
    id.XbuildWriteCommand(rawValue, frame);
}

bool XDSP3rdPartyProxy::XsendWriteFrame(XDSP3rdPartyParameterID& id, juce::MemoryBlock& frame, const char* tcpFailure,
                                        const char* udpFailure, bool* unreached)
{
    auto noteUnreached = [unreached] {
        if (unreached != nullptr)
            *unreached = true;
    };
    if (id.transport == 0)
    {
        auto client = X3rdPartyService::XgetTCPClient();
        if (client == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, tcpFailure);
            return false;
        }
        XRequestOutcome::XbeginRequest();
        const int result = client->XsendMessageAndGetReply(id.deviceIP, (int) id.port, !id.keepTCPConnection,
                                                           frame.getData(), (unsigned int) frame.getSize(), nullptr, 0,
                                                           true, false, 0);
        if (result < 0)
        {
            if (!XRequestOutcome::XmayHaveReached())
                noteUnreached();
            XLogger::Xlog(XLOG_ERROR, C_tcpExchangeFailure);
            XLogger::Xlog(XLOG_ERROR, tcpFailure);
            return false;
        }
        return true;
    }
    if (id.transport == 1)
    {
        auto client = X3rdPartyService::XgetUDPClient();
        if (client == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, udpFailure);
            return false;
        }
        if (!client->XsendMessage(id.deviceIP, (int) id.port, client->interfaceLocalPort, frame.getData(),
                                  (unsigned int) frame.getSize()))
        {
            noteUnreached();
            XLogger::Xlog(XLOG_ERROR, "XBrivantaService->xudpSendCommand: Error writing 3rd party UDP message to remote");
            XLogger::Xlog(XLOG_ERROR, udpFailure);
            return false;
        }
        return true;
    }
    XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPWriteCommand: Invalid transport type. Send Aborted!");
    return false;
}

bool XDSP3rdPartyProxy::xDSPWrite()
{
    return xrunWrites(sendLock, [this](const juce::var& value) {
        auto* id = Xget3rdPartyParameterID();
        if (id == nullptr)
        {
            XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyProxy->xDSPWrite: Null parameter ID.");
            return C_writeRefused;
        }
        juce::MemoryBlock frame;
        XbuildWriteFrame(*id, (int) value, frame);
        // Built again with the newest value when it goes on the wire.
        const XWireMoment::XFrameScope atWire(frame.getData(),
                                              [id](const juce::var& value, const juce::String&, juce::MemoryBlock& newest) {
                                                  XbuildWriteFrame(*id, (int) value, newest);
                                                  return true;
                                              });
        bool unreached = false;
        if (XsendWriteFrame(*id, frame,
                            "X3rdPartyService->XsendDSPWriteCommand: Error sending TCP DSP write command. Send Aborted!",
                            "X3rdPartyService->XsendDSPWriteCommand: Error sending UDP DSP write command. Send Aborted!",
                            &unreached))
            return C_writeSent;
        xlogSendFailure("XDSP3rdPartyProxy->xDSPWrite: Error sending DSP write command", unreached);
        return unreached ? C_writeUnreached : C_writeRefused;
    }, [](const juce::var& value) { return juce::String((int) value); });
}

bool XDSP3rdPartyProxy::xDSPRead()
{
    auto* id = Xget3rdPartyParameterID();
    if (id == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyProxy->xDSPRead: Null parameter ID.");
        return false;
    }
    if (!id->readEnable)
    {
        XmarkHasValue();
        return true;
    }
    int value = 0;
    bool read = false;
    {
        const XTurnLock::ScopedLockType sending(sendLock);
        read = xexchangeRead(*id, value);
    }
    if (!read)
    {
        XLogger::Xlog(XLOG_ERROR, "XDSP3rdPartyProxy->xDSPRead: Error sending DSP read command");
        return false;
    }
    // The value goes through the base's update, which ignores it while a write is pending or sent;
    // a 3rd-party proxy is online from its creation, so the online flag is left alone.
    juce::var applied(value);
    xapplyReadValue(applied, false);
    return true;
}

int XDSP3rdPartyProxy::XexchangeTCP(XTCPClient& client, XDSP3rdPartyParameterID& id, juce::MemoryBlock& command,
                                    bool closeWhenIdle, juce::MemoryBlock& reply, unsigned int capacity)
{
    reply.setSize(juce::jmax(1u, capacity), true);
    const int count = client.XsendMessageAndGetReply(id.deviceIP, (int) id.port, closeWhenIdle, command.getData(),
                                                     (unsigned int) command.getSize(), reply.getData(), capacity, true,
                                                     id.endType != DORMEK_3RD_END_NONE, id.endByte);
    reply.setSize((size_t) juce::jlimit(0, (int) capacity, count));
    return count;
}

bool XDSP3rdPartyProxy::xexchangeRead(XDSP3rdPartyParameterID& id, int& value)
{
    if (id.transport != 0)
    {
        XLogger::Xlog(XLOG_ERROR, "X3rdPartyService->XsendDSPReadCommand: Error sending DSP read command. Does not "
                                  "support NON-TCP Read. Send Aborted!");
        return false;
    }
    auto client = X3rdPartyService::XgetTCPClient();
    if (client == nullptr)
    {
        XLogger::Xlog(XLOG_ERROR, C_readFailure);
        return false;
    }
    const unsigned int capacity =
        id.readResultRawString.isNotEmpty() ? (unsigned int) id.readResultBytes.getSize() : 0u;
    juce::MemoryBlock reply;
    juce::MemoryBlock command(id.readBytes);
    const int count = XexchangeTCP(*client, id, command, !id.keepTCPConnection, reply, capacity);
    if (count < 0)
    {
        XLogger::Xlog(XLOG_ERROR, C_tcpExchangeFailure);
        XLogger::Xlog(XLOG_ERROR, C_readFailure);
        return false;
    }
    if (!id.XinterpretReadResultString(reply, value))
    {
        XLogger::Xlog(XLOG_ERROR, C_readFailure);
        return false;
    }
    X3rdPartyService::XgetInstance()->XdeliverDataUpdate(&id, reply);
    return true;
}
