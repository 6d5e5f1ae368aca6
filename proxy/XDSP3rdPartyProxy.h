#pragma once
// The value proxy of a parameter of another maker's device driven by raw command strings over TCP
// or UDP (XDSP3rdPartyParameterID): a value becomes one write command with the value field filled
// in, a read command's reply becomes a value. Sent through the 3rd-party service's shared clients.
// Created and owned by XDSPProxyManager, online from creation; writes and reads on pooled workers.

#include "proxy/XDSPProxy.h"

class XDSP3rdPartyParameterID;
class XTCPClient;

class XDSP3rdPartyProxy : public XDSPProxy
{
public:
    XDSP3rdPartyProxy();
    ~XDSP3rdPartyProxy() override;

    /** Use count 0; copies an XDSP3rdPartyParameterID (logs any other and keeps the held one); a
        write-only parameter counts as having a value from the start. */
    void XinitializeDSPProxyObject(XDSPParameterID* id) override;
    /** Always null: a 3rd-party proxy keeps no device identity. */
    XDeviceID* XgetDeviceIDCache() override;
    void XclearDeviceIDCache() override;
    bool xDSPWrite() override;
    bool xDSPRead() override;

    XDSP3rdPartyParameterID* Xget3rdPartyParameterID() const;

    /** The write command of the identity with the value inserted by its value format, and the
        checksum made again when one is configured. The one builder of write frames: the proxy,
        the tests and the benchmarks call it. */
    static void XbuildWriteFrame(XDSP3rdPartyParameterID& id, int rawValue, juce::MemoryBlock& frame);
    /** Sends a finished frame by the identity's transport without reading a reply; false (logged
        with caller's failure line) when no client exists or the send failed. A send that did not
        reach the device (no connection, a datagram not written, nothing of it written on the
        connection) sets *unreached when given; one part of which went (the device may have taken
        it: a raw string is never sent twice) does not. */
    static bool XsendWriteFrame(XDSP3rdPartyParameterID& id, juce::MemoryBlock& frame, const char* tcpFailure,
                                const char* udpFailure, bool* unreached = nullptr);

    /** One TCP exchange of a command with the identity's device through the service's pool (stale
        input drained first), reading into reply up to capacity bytes or, with an end-byte kind,
        until the identity's last end byte; the count read, -1 when nothing could be written. */
    static int XexchangeTCP(XTCPClient& client, XDSP3rdPartyParameterID& id, juce::MemoryBlock& command,
                            bool closeWhenIdle, juce::MemoryBlock& reply, unsigned int capacity);

protected:
    /** Sends the read command and reads the reply (TCP only); the value of an accepted reply, which
        the service's listeners also receive. Logs the service's failure lines. */
    static bool xexchangeRead(XDSP3rdPartyParameterID& id, int& value);

    /** Held for the whole exchange on the wire. Every release wakes a write of this proxy
        waiting for it (XTurnLock). */
    XTurnLock sendLock;

private:
    JUCE_DECLARE_NON_COPYABLE(XDSP3rdPartyProxy)
};

/** The name the other parts of the system use for the 3rd-party value proxy. */
using X3rdPartyValueProxy = XDSP3rdPartyProxy;
