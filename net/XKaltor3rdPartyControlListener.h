#pragma once
// What the Kaltor 3rd-party control service tells the part of the panel that answers an outside
// controller: connections coming and going, and each command line with room for the reply.

class XKaltor3rdPartyControlListener
{
public:
    virtual ~XKaltor3rdPartyControlListener() = default;

    /** A controller connected; the server's thread. */
    virtual void X3rdPartyControlConnectionCreatedHandler(unsigned int connectionID) = 0;
    /** That controller disconnected; the network tick or the thread stopping the server. */
    virtual void X3rdPartyControlConnectionRemovedHandler(unsigned int connectionID) = 0;
    /** One command line from the controller, on its connection's thread (listeners are called for
        different connections at once). The listener may write a reply of at most capacity bytes
        into the buffer and its length into replyLength; a later listener overwrites it. */
    virtual void X3rdPartyControlMessageHandler(int connectionID, const unsigned char* frame, unsigned int length,
                                                unsigned char* reply, unsigned int capacity,
                                                unsigned int& replyLength) = 0;
};
