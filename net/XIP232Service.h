#pragma once
// The VO232 service: finds IP-to-serial gateways and configures them. Its thread ("VO232 Network
// Service") broadcasts the 40-byte discovery request to UDP port 1500 every 10 s; the gateways'
// answers arrive on its reply server (the VO232 kind of XUDPServer) and reach the listeners as
// XIP232DeviceID records; XsendVO232Config broadcasts a gateway's new settings. The singleton lives
// from program start to program end; XstartService and XstopService set up and end its client,
// server and thread. Sends run on the service thread and on the proxy threads that configure a
// gateway; answers are read on the reply server's processor threads.

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>

#include "net/XIP232DeviceServiceListener.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"
#include "net/XUDPClient.h"
#include "net/XUDPServer.h"

class XIP232DeviceID;

class XIP232Service : public XNetworkThread, public XServerListener
{
public:
    XIP232Service();
    /** Stops the thread and deletes the UDP client and the reply server. */
    ~XIP232Service() override;

    static XIP232Service* XgetInstance() { return &C_Singleton; }
    static XIP232Service C_Singleton;

    /** The limited broadcast address the requests go to (data). */
    static const juce::String C_broadcastIP; // "255.255.255.255"
    static constexpr unsigned int C_requestLength = 40;
    /** The discovery request: the digits 0 to 9 four times, no terminator (data). */
    static const unsigned char C_discoverRequest[C_requestLength];
    static constexpr int C_discoveryPort = 1500;
    /** Shortest answer read; bytes beyond it are ignored. */
    static constexpr unsigned int C_minimumAnswerLength = 35;
    static constexpr int C_requestIntervalMilliseconds = 10000;
    /** How long a stop waits for the service loop and the reply server before going on. */
    static constexpr int C_stopMilliseconds = 10000;
    /** Pause between a configuration and the discovery request that follows it. */
    static constexpr int C_configurationPauseMilliseconds = 100;

    /** Creates the UDP client (on the network tick), the reply server bound to replyPort (0: one
        the system chooses, then in replyServer->port) with this service as its listener, and
        starts both threads. False (logged) when the server cannot bind; nothing is left started
        then. Owner's thread. */
    bool XstartService(int replyPort);
    /** Ends the thread, the reply server and the UDP client. Owner's thread. */
    void XstopService();
    /** The port the reply server listens on; 0 when the service is not started. Any thread. */
    int XgetReplyPort();

    /** Adds a listener unless it is there already; called the last added first. Any thread. */
    void XaddDeviceListener(XIP232DeviceServiceListener* listener);
    void XremoveDeviceListener(XIP232DeviceServiceListener* listener);

    /** Reads a gateway's answer (bytes, length) into the record, over a default record; false for
        an answer shorter than C_minimumAnswerLength. */
    static bool XreadAnswer(const void* bytes, size_t length, XIP232DeviceID& record);
    /** The configuration datagram of the record with the configuration code (six ASCII digits);
        false for a code that is not six digits. */
    static bool XcreateConfigurationDatagram(const XIP232DeviceID& record, const juce::String& code,
                                             unsigned char (&datagram)[C_requestLength]);
    /** Broadcasts the record's configuration with the code from the settings, then, 100 ms later, a
        discovery request, so that the gateway's new settings come back at once. True when the
        configuration was sent. Any thread. */
    bool XsendVO232Config(XIP232DeviceID* record);

    // XServerListener
    void XtcpConnectionCreatedHandler(XTCPProcessor*, int) override {}
    void XtcpConnectionRemovedHandler(XTCPProcessor*, int) override {}
    /** Only logs: the service receives no TCP messages. */
    void XtcpMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                            juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* flags) override;
    /** One answer of a gateway, reported to every listener; shorter ones are dropped. Processor
        threads of the reply server. */
    void XudpMessageHandler(juce::MemoryBlock& message, unsigned int messageLength, unsigned char* flags) override;

    /** Ends the loop when set; cleared when the thread starts. */
    std::atomic<bool> stopRequested { false };
    /** Milliseconds since the last discovery request; service thread. */
    int elapsedMilliseconds = 0;

protected:
    void xrun() override;

private:
    /** Broadcasts one discovery request, with its log lines on failure. */
    bool xsendDiscoveryMessage();
    /** Broadcasts the bytes to port 1500 from the reply server's port, so that the gateways'
        answers to where the request came from are read (from the UDP client's port without a reply
        server); false without a client or when the send fails. Under serviceLock. */
    bool xbroadcast(const unsigned char* bytes, unsigned int length, bool& haveClient);

    /** Guards the client and server pointers (held during a send, at most the send's 3000 ms) and
        the listeners. */
    juce::CriticalSection serviceLock;
    std::unique_ptr<XUDPClient> udpClient;
    std::unique_ptr<XUDPIP232Server> replyServer;
    /** Not owned; under serviceLock. */
    juce::Array<XIP232DeviceServiceListener*> deviceListeners;

    JUCE_DECLARE_NON_COPYABLE(XIP232Service)
};
