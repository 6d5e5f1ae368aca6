#pragma once
// The Kaltor 3rd-party control service: lets an outside controller operate the panel over TCP
// with its own command lines. A TCP server of the 3rd-party control protocol reports accepted
// connections and received lines to this service as its server listener; the service numbers the
// connections and passes everything on to its own listeners, which produce the replies. The
// singleton ("Kaltor 3rd Party Control Service") lives from program start to program end; a server
// and listeners are attached by whoever puts the service to work.
// Connection handlers run on the server's threads under connectionLock; line handlers run on each
// connection's thread without it.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <memory>

#include "net/XKaltor3rdPartyControlListener.h"
#include "net/XNetworkThread.h"
#include "net/XServerListener.h"
#include "net/XTCPServer.h"
#include "object/XUniqueName.h"

class XKaltor3rdPartyControlService : public XNetworkThread, public XServerListener
{
public:
    XKaltor3rdPartyControlService();
    /** Stops the thread and ends and deletes the servers in its slots. */
    ~XKaltor3rdPartyControlService() override;

    static XKaltor3rdPartyControlService* XgetInstance() { return &C_Singleton; }
    static XKaltor3rdPartyControlService C_Singleton;

    /** The limited broadcast address (data). */
    static const juce::String C_broadcastAddress; // "255.255.255.255"
    /** Room for a reply, shared by the listeners of one line. */
    static constexpr unsigned int C_replyCapacity = 1024;

    /** Adds a listener unless it is there already; called the last added first. Any thread. */
    void XaddListener(XKaltor3rdPartyControlListener* listener);
    void XremoveListener(XKaltor3rdPartyControlListener* listener);

    // XServerListener
    /** Numbers the connection (its ID goes into the processor) and announces it. Server thread. */
    void XtcpConnectionCreatedHandler(XTCPProcessor* processor, int port) override;
    /** Announces the end of a numbered connection and frees its number. */
    void XtcpConnectionRemovedHandler(XTCPProcessor* processor, int port) override;
    /** One line: every listener may write the reply; a reply longer than C_replyCapacity is not
        sent (logged). Connection thread. */
    void XtcpMessageHandler(int connectionID, juce::MemoryBlock& message, unsigned int messageLength,
                            juce::MemoryBlock& reply, unsigned int* replyLength, unsigned char* flags) override;
    void XudpMessageHandler(juce::MemoryBlock&, unsigned int, unsigned char*) override {}

    /** The connections now numbered. Any thread. */
    int XgetConnectionCount();

    /** Ends the loop when set; cleared when the thread starts. */
    std::atomic<bool> stopRequested { false };
    /** Servers owned by the service, ended and deleted with it; empty unless an owner fills them
        (before starting them). */
    std::unique_ptr<XTCPServer> servers[2];

protected:
    void xrun() override;

private:
    /** Guards the ID allocator and the connection map. */
    juce::CriticalSection connectionLock;
    XUnique32BitID connectionIDs;
    /** Connection ID to its processor (not owned). */
    std::map<unsigned int, XTCPProcessor*> connections;

    juce::CriticalSection listenerLock;
    /** Not owned; under listenerLock. */
    juce::Array<XKaltor3rdPartyControlListener*> listeners;

    /** The listeners, copied under listenerLock, for a call without it. */
    juce::Array<XKaltor3rdPartyControlListener*> xlisteners();

    JUCE_DECLARE_NON_COPYABLE(XKaltor3rdPartyControlService)
};
