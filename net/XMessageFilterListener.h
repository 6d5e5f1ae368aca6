#pragma once
// Lets the owner of a UDP server drop received frames before they reach a processor (a service
// uses it to ignore its own broadcasts). Implemented by the Kaltor and Brivanta services.

#include "net/XNetworkProtocol.h"

class XMessageFilterListener
{
public:
    virtual ~XMessageFilterListener() = default;

    /** One received frame; a listener that wants it discarded sets *drop to true (it never sets it
        back to false). Called on the server's own thread, before the frame is handed on. */
    virtual void XcheckMessageFilter(XNetworkProtocol protocol, void* frame, unsigned int length, bool* drop) = 0;
};
