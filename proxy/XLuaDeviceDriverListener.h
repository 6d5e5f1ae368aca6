#pragma once
// How the Lua device-driver runtime meets the value proxies. XLuaDeviceDriverListener is what the
// Lua driver manager calls (implemented by the value-proxy manager): a script's user-interface
// update, its status request and its console output. XLuaDeviceDriverWriter is what a generic value
// proxy of a Lua-driver parameter calls to hand a write to the driver running for its device; the
// Lua driver manager installs itself through XDSPGenericProxy::XsetLuaDeviceDriverWriter. Both
// are called on the calling thread: driver threads, pooled proxy threads.

#include <juce_core/juce_core.h>

class XDSPGenericParameterID;
class XDSPProxy;

class XLuaDeviceDriverListener
{
public:
    virtual ~XLuaDeviceDriverListener() = default;

    /** A script reports a value of a parameter of its device. With create set a missing proxy is
        created (online, holding the value). proxy receives the proxy found or created (null when
        neither); it is handed out already held once for the caller (use count raised under the
        manager's lock, so no cleanup can delete it in between): the driver lets go with
        XDSPProxy::XdecreaseUseCount when it ends. */
    virtual void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* id, juce::var& value, bool create,
                                             XDSPProxy*& proxy) = 0;
    /** A script asks for a parameter's value: a copy of the proxy's cached value when it has one,
        else the empty string. */
    virtual void XLuaDeviceDriverDataGetState(XDSPGenericParameterID* id, juce::var& value) = 0;
    /** Console output of a driver. */
    virtual void XLuaDeviceDriverConsoleLogUpdated(juce::String& text) = 0;
};

class XLuaDeviceDriverWriter
{
public:
    virtual ~XLuaDeviceDriverWriter() = default;

    /** Calls LuaUIUpdatedCallback(firstArgument, valueText) in the driver running for the IPv4
        address (a * 2^24 + b * 2^16 + c * 2^8 + d; 0 when the text was no address), under the
        global Lua lock; an error of the script goes to the driver's console. False when no driver
        runs for that address (nothing was called). */
    virtual bool XcallLuaUIUpdatedCallback(juce::uint32 deviceAddress, const juce::String& firstArgument,
                                           const juce::String& valueText) = 0;
};
