#pragma once
// Told of parameter values of devices spoken to through generic protocols: values parsed from the
// frames a device sends, from the reply to a read or write, and from Varn frames. The DSP proxy
// manager implements it and registers with the generic service at start-up. Called on the thread
// that handled the frame (a generic TCP connection thread, a generic UDP server thread, or the
// pooled proxy thread of a command), without any lock of the service held.

#include <juce_core/juce_core.h>

class XDSPGenericParameterID;

class XGenericDSPServiceListener
{
public:
    virtual ~XGenericDSPServiceListener() = default;

    /** The parameter the identity names (device ID and key attributes; its proxy key already
        regenerated) has the value on the device. createIfNeeded is the processing proxy's
        CREATE_PROXY_IF_NEEDED for received frames, false for replies and Varn frames. The identity
        and value are valid only during the call. */
    virtual void XDSPGenericDataUpdated(XDSPGenericParameterID* identity, juce::var& value, bool createIfNeeded) = 0;
};
