#pragma once
// The singleton that runs the Lua device drivers: at most one XLuaDeviceDriverProcessor per
// device IPv4 address, registered and cleared on the message thread, found by address for the
// value proxies' writes. It passes the drivers' data updates, state queries and console text on to
// its own listeners (the value-proxy manager), owns the global lock under which all Lua script
// execution runs, and offers the 31 script functions as static operations. Lock order: the
// manager lock first, the global Lua lock second, never the other way round.

#include <juce_core/juce_core.h>
#include <atomic>
#include <map>
#include <memory>

#include "proxy/XLuaDeviceDriverListener.h"
#include "lua/XLuaScriptLock.h"
#include "object/XUniqueName.h"

struct lua_State;
class XDeviceGenericParameterID;
class XLuaDeviceDriverDefinition;
class XLuaDeviceDriverProcessor;

class XLuaDeviceDriverManager : public XLuaDeviceDriverListener, public XLuaDeviceDriverWriter
{
public:
    /** Clears every driver. */
    ~XLuaDeviceDriverManager() override;

    /** The singleton, created on first call; it installs itself as the writer of the Lua-driver
        value proxies. */
    static XLuaDeviceDriverManager* XgetInstance();
    /** At exit: clears every driver, then deletes the singleton and takes it away as the value
        proxies' writer. A driver stuck in its script (abandoned by the clearing) may still call
        the manager: the manager is then kept, with a log line, and left to the exit. Message
        thread, after the value-proxy manager has left the listeners. */
    static void XdeleteInstance();

    /** Starts a driver for the device: false with the error text replaced when the address is not
        an IPv4 address, is 0.0.0.0 or has a driver already; true otherwise, also when the script
        fails (its console tells). The definition and the values are copied. Message thread. */
    bool XregisterLuaDeviceDriverProcessing(juce::String& ipAddress, XLuaDeviceDriverDefinition* definition,
                                            XDeviceGenericParameterID* deviceParameters, juce::String& errorText);
    /** Stops and deletes every driver. A driver whose script cannot be left (stuck in a library
        call) within C_clearLockWaitMilliseconds is abandoned: out of the maps, deleted by a later
        clearing; so is one whose thread has not ended within C_threadStopMilliseconds. Message
        thread. */
    void XclearAllLuaDeviceDriverProcessing();

    /** Adds a listener unless it is there already; removes one. Message thread. */
    void XaddListener(XLuaDeviceDriverListener* listener);
    void XremoveListener(XLuaDeviceDriverListener* listener);
    /** Whether the listener is registered. Any thread. */
    bool XhasListener(XLuaDeviceDriverListener* listener) const;

    /** The value-proxy write of a Lua-driver parameter: finds the driver by the device address
        (first octet most significant) under the manager lock, releases it, then calls the script's
        LuaUIUpdatedCallback(key, value) under the global Lua lock. False when no driver serves
        the address. Never touches a Lua state itself. Any thread but one that holds the global lock
        of another driver's entry. */
    bool XcallLuaUIUpdatedCallback(juce::uint32 ipAddress, const juce::String& key, const juce::String& value) override;

    /** Running drivers (for tests and status). */
    int XgetNumberOfDrivers();
    /** The processor ID of the driver for the address; 0 when none. */
    int XgetProcessorID(uint32_t ipAddress);

    // Passed on to every listener, the last first. Thread of the calling driver (global lock held).
    void XLuaDeviceDriverDataUpdated(XDSPGenericParameterID* identity, juce::var& value, bool create,
                                     XDSPProxy*& proxy) override;
    void XLuaDeviceDriverDataGetState(XDSPGenericParameterID* identity, juce::var& value) override;
    void XLuaDeviceDriverConsoleLogUpdated(juce::String& consoleText) override;

    // The 31 script functions, in the order they are registered.
    static int XTCPServerSetup(lua_State* state);
    static int XTCPServerClose(lua_State* state);
    static int XTCPServerReplyMessage(lua_State* state);
    static int XTCPClientSetup(lua_State* state);
    static int XTCPClientClose(lua_State* state);
    static int XTCPClientIsConnected(lua_State* state);
    static int XTCPClientSendMessage(lua_State* state);
    static int XUDPServerSetup(lua_State* state);
    static int XUDPServerClose(lua_State* state);
    static int XUDPServerSendMessage(lua_State* state);
    static int XUDPClientSendMessage(lua_State* state);
    static int XURLClientSetup(lua_State* state);
    static int XURLClientClose(lua_State* state);
    static int XURLSendGetRequest(lua_State* state);
    static int XURLSendBackgroundGetRequest(lua_State* state);
    static int XURLSendRequest(lua_State* state);
    static int XURLSendBackgroundRequest(lua_State* state);
    static int XURLJsonGetString(lua_State* state);
    static int XURLJsonGetInteger(lua_State* state);
    static int XURLJsonGetDouble(lua_State* state);
    static int XHTTPClientSetup(lua_State* state);
    static int XHTTPClientClose(lua_State* state);
    static int XHTTPSetPassword(lua_State* state);
    static int XHTTPSendRequest(lua_State* state);
    static int XHTTPSendBackgroundRequest(lua_State* state);
    static int XUIUpdateRequest(lua_State* state);
    static int XUIGetStatus(lua_State* state);
    static int XStartTimer(lua_State* state);
    static int XStopTimer(lua_State* state);
    static int XSleep(lua_State* state);
    static int XConsoleLog(lua_State* state);

    /** The names and functions above, in registration order. */
    struct ScriptFunction
    {
        const char* name;
        int (*function)(lua_State*);
    };
    static const ScriptFunction C_scriptFunctions[31];

    static XLuaDeviceDriverManager* C_Singleton;
    /** The global Lua lock: all script execution of all drivers. */
    static XLuaScriptLock C_luaSingleThreadLock;

    // Limits of every driver's state, read when a driver starts (settings of the runtime; tests
    // lower them).
    static std::atomic<long long> C_entryInstructionLimit;
    static std::atomic<int> C_entryCPUMilliseconds;
    static std::atomic<long long> C_memoryLimitBytes;
    /** Wall-clock time of one entry, sleeping and network waits included. These three are
        longer in a build instrumented by a sanitizer, which runs everything slower. */
    static std::atomic<int> C_entryWallClockMilliseconds;
    /** A driver whose entries hold the global lock more than C_lockWindowAllowedMilliseconds of
        any C_lockWindowMilliseconds is stopped. */
    static std::atomic<int> C_lockWindowMilliseconds;
    static std::atomic<int> C_lockWindowAllowedMilliseconds;
    /** Connect and overall time-outs of the drivers' URL and HTTP clients, given at their setup. */
    static std::atomic<int> C_httpConnectMilliseconds;
    static std::atomic<int> C_httpTransferMilliseconds;

    /** How long clearing, and a driver's start, wait for a script that holds the global lock
        (tests lower them). */
    static std::atomic<int> C_clearLockWaitMilliseconds;
    static std::atomic<int> C_startLockWaitMilliseconds;
    /** How long clearing waits for a driver's idle thread. */
    static constexpr int C_threadStopMilliseconds = 10000;

private:
    XLuaDeviceDriverManager() = default;
    /** Deletes the drivers abandoned earlier whose thread has ended; with the global lock. */
    void xdeleteAbandoned();

    /** Guards the maps, the ID allocator and the abandoned drivers. */
    juce::CriticalSection managerLock;
    XUnique32BitID processorIDs;
    /** Keyed by the address number; owns the processors. */
    std::map<uint32_t, std::unique_ptr<XLuaDeviceDriverProcessor>> ipMap;
    std::map<int, XLuaDeviceDriverProcessor*> idMap;
    std::vector<std::unique_ptr<XLuaDeviceDriverProcessor>> abandoned;

    /** Guards listeners (read by driver threads while the message thread may add one). */
    mutable juce::CriticalSection listenerLock;
    juce::Array<XLuaDeviceDriverListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(XLuaDeviceDriverManager)
};
