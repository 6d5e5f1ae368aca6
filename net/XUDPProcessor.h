#pragma once
// One delivery thread of a UDP server: the server copies a frame into an idle processor and wakes
// it; the processor hands the frame to the server's listeners on its own thread, so that slow
// handling never holds up the socket, and becomes idle again. Created by an XUDPServer, retired by
// the server's tick or stop and then stopped and deleted by the network thread clean-up; never
// deletes itself.

#include <juce_core/juce_core.h>
#include <atomic>

#include "net/XDeliveryGate.h"
#include "net/XNetworkProtocol.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"

/** The link of a server's processors to their server: the delivery gate, and the event by which
    a processor that has become idle wakes a server that waits for one. */
class XUDPServerGate : public XDeliveryGate<XServerProcessListener>
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XUDPServerGate>;
    using XDeliveryGate::XDeliveryGate;

    juce::WaitableEvent processorFreed;
};

class XUDPProcessor : public XNetworkThread
{
public:
    /** Active and idle; delivers through the server's gate. Not started. The system name is the
        server's choice ("UDP proc :19153", its port). */
    XUDPProcessor(XUDPServerGate* serverGate, const juce::String& systemName);
    /** The thread has been stopped by whoever deletes the processor (it is waited for otherwise). */
    ~XUDPProcessor() override;

    /** Under processorLock: when the processor is active and idle, takes the frame (marks it busy,
        copies the bytes, growing the block when needed) and wakes the thread. False when it is
        busy or retired, or the frame is empty. Called by the server's thread. */
    bool XassignFrame(XNetworkProtocol frameProtocol, const unsigned char* frame, unsigned int frameLength);

    /** The server's tick: an idle processor counts 1000 ms; one idle for more than 10000 ms (the
        eleventh tick after its last delivery) becomes inactive. True when it is inactive now and
        should be retired. A busy processor is left alone. */
    bool XcountIdleTick();


    /** Under processorLock. */
    bool active = true;
    /** Set by XrequestStop; ends the loop. */
    std::atomic<bool> stopRequested { false };
    bool busy = false;
    int idleMilliseconds = 0;
    XNetworkProtocol protocol = XNETWORK_PROTOCOL_KALTOR;
    unsigned int length = 0;
    juce::MemoryBlock datagram;
    /** Guards active, busy, idleMilliseconds, protocol, length and datagram. */
    juce::CriticalSection processorLock;

    /** Size of the frame block at creation. */
    static constexpr size_t C_datagramBlockSize = 2048;
    /** Idle time after which the tick retires a processor (it counts before adding). */
    static constexpr int C_idleLimitMilliseconds = 9000;

protected:
    /** The delivery loop: sleeps on the thread's event, which a frame or the stop request sets. */
    void xrun() override;
    /** A stop request (XrequestStop, any thread) marks the processor inactive and its stop
        requested; the thread's event wakes its wait. */
    void xwakeUp() override;

private:
    /** The server that created the processor; the gate refuses deliveries once the server has
        gone. */
    XUDPServerGate::Ptr gate;

    JUCE_DECLARE_NON_COPYABLE(XUDPProcessor)
};
