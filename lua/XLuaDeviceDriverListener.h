#pragma once
// What a Lua device driver hands on: a value a script gives to a user-interface parameter, the
// current value a script asks for, and the driver's whole console text. Implemented by the Lua
// driver manager, which forwards each call to its own listeners (the value-proxy manager). Called
// on the thread that runs the script, with the global Lua lock held.

#include <juce_core/juce_core.h>

class XDSPGenericParameterID;
class XDSPProxy;

class XLuaDeviceDriverListener
{
public:
    virtual ~XLuaDeviceDriverListener() = default;

    /** A script set the value of the parameter; with create, the listener makes the value proxy
        when there is none. The listener returns the proxy through the reference (null: none). */
    virtual void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* identity, juce::var& value, bool create,
                                             XDSPProxy*& proxy) = 0;
    /** A script asks for the parameter's current value; the listener fills the value in. */
    virtual void XLuaDeviceDriverDataGetState(XDSPGenericParameterID* identity, juce::var& value) = 0;
    /** The driver's console text changed; the whole text is passed. */
    virtual void XLuaDeviceDriverConsoleLogUpdated(juce::String& consoleText) = 0;
};
