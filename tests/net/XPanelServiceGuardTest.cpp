// The panel's ports: the named ones always, and each port a socket of the panel's services is
// bound to, of its kind, for as long as one holds it; a guest's socket never binds one nor sends to
// one on this machine's addresses, and a guest's own port is no port of the panel.
#include <gtest/gtest.h>

#include "net/XDatagramSocket.h"
#include "net/XPanelServiceGuard.h"
#include "net/XTCPServer.h"
#include "tests/support/XDatagramPeer.h"
#include "tests/support/XTestLogCapture.h"

TEST(XPanelServiceGuard, APortTakenAtRunTimeIsThePanelsWhileOneOfItsSocketsHoldsIt)
{
    // Two sockets of the panel on one port (address reuse, as a service's server and client share
    // one): the port stays the panel's until both are closed.
    auto first = std::make_unique<XDatagramSocket>(false);
    ASSERT_TRUE(first->Xbind(0));
    const int port = first->XgetBoundPort();
    EXPECT_TRUE(XPanelServiceGuard::XisPanelPort(port, true));
    EXPECT_FALSE(XPanelServiceGuard::XisPanelPort(port, false)); // no stream socket of the panel there
    auto second = std::make_unique<XDatagramSocket>(false);
    ASSERT_TRUE(second->Xbind(port));
    first.reset();
    EXPECT_TRUE(XPanelServiceGuard::XisPanelPort(port, true));

    XTestLogCapture log;
    XDatagramSocket guest(false, XSocketOwner::guest);
    EXPECT_FALSE(guest.Xbind(port));
    EXPECT_EQ(log.count("XPanelServiceGuard->XbindAs: Refused UDP port " + juce::String(port)
                        + " (port used by the panel)"),
              1);
    second.reset();
    EXPECT_FALSE(XPanelServiceGuard::XisPanelPort(port, true));
    EXPECT_TRUE(guest.Xbind(port)); // free again: now the guest's
    EXPECT_FALSE(XPanelServiceGuard::XisPanelPort(port, true));

    // A listening server of the panel on a port of the system's choice: a stream port alone.
    bool ok = false;
    auto server = std::make_unique<XTCPServer>(0, XNETWORK_PROTOCOL_KALTOR, ok);
    ASSERT_TRUE(ok);
    const int listening = server->port;
    EXPECT_TRUE(XPanelServiceGuard::XisPanelPort(listening, false));
    bool guestOK = true;
    XTCPServer guestServer(listening, XNETWORK_PROTOCOL_CONTROLLER, guestOK, XSocketOwner::guest);
    EXPECT_FALSE(guestOK);
    EXPECT_EQ(log.count("XTCPServer->XTCPServer: ****** Listen failed on Port : " + juce::String(listening)), 1)
        << "a refused port is not tried again";
    server.reset();
    EXPECT_FALSE(XPanelServiceGuard::XisPanelPort(listening, false));

    for (int named : { 19150, 19153, 10001, 10006 })
        EXPECT_TRUE(XPanelServiceGuard::XisPanelPort(named, false) && XPanelServiceGuard::XisPanelPort(named, true));
}

TEST(XPanelServiceGuard, AGuestsDatagramReachesNoPortOfThePanelHereButReachesOthers)
{
    XDatagramSocket panel(false);
    ASSERT_TRUE(panel.Xbind(0));
    const int port = panel.XgetBoundPort();
    XDatagramSocket guest(true, XSocketOwner::guest);
    ASSERT_TRUE(guest.Xbind(0));
    for (const char* address : { "127.0.0.1", "localhost", "224.0.0.1", "255.255.255.255", "0.0.0.0" })
        EXPECT_EQ(guest.XsendTo(address, port, "x", 1), -1) << address;
    std::string arrived;
    XDatagramPeer device;
    EXPECT_EQ(guest.XsendTo("127.0.0.1", device.port, "y", 1), 1);
    ASSERT_TRUE(device.receive(arrived));
    EXPECT_EQ(arrived, "y");
    // The panel's own sockets send where they like, their own ports included.
    EXPECT_EQ(panel.XsendTo("127.0.0.1", port, "z", 1), 1);
    // Another machine at that port stays a guest's to reach: the address it checked, resolved.
    juce::String reached;
    EXPECT_TRUE(XPanelServiceGuard::XresolveOutsidePanel("192.0.2.7", port, true, reached));
    EXPECT_EQ(reached, "192.0.2.7");
    EXPECT_FALSE(XPanelServiceGuard::XresolveOutsidePanel("localhost", port, true, reached));
}
