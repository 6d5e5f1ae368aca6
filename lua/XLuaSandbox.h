#pragma once
// The Lua state of one driver, made safe to run a script that came over the network with a panel
// design: its own allocator with a memory cap, only the harmless standard libraries (base without
// dofile and loadfile and with load for text only; coroutine; table; string without dump, with the
// pattern functions and rep of XLuaStringFunctions; math; utf8; os with only time, clock, date and
// difftime; no io, package or debug), and a count hook that stops an entry once it has run too many
// instructions or used too much CPU time, also inside pcall or a coroutine. Created, entered and closed by the driver processor under the global Lua
// lock; the limits are read and changed only under that lock.

#include <juce_core/juce_core.h>
#include <lua.hpp>

/** What one driver's state may use and has used; lives as long as the processor. */
struct XLuaStateLimits
{
    enum Stop
    {
        C_notStopped = 0,
        C_tooManyInstructions,
        C_tooMuchCPUTime,
        C_tooMuchMemory
    };

    /** The processor that owns the state (read by the script functions from any of its threads). */
    void* owner = nullptr;
    size_t memoryLimit = 0;
    size_t memoryUsed = 0;
    long long instructionLimit = 0;
    long long instructionsUsed = 0;
    int cpuLimitMilliseconds = 0;
    /** CPU time of the entering thread when the entry began, in nanoseconds. */
    long long entryStartCPU = 0;
    /** Why the state was stopped; once set, every allocation that grows is refused and every
        instruction raises an error, until the state is closed. */
    Stop stop = C_notStopped;
};

class XLuaSandbox
{
public:
    /** A new state with the allocator, the libraries and the hook; null (and stop left as it
        was) when it could not be made. The limits must outlive the state. */
    static lua_State* XcreateState(XLuaStateLimits& limits);
    /** The limits of the state (also of a coroutine of it). */
    static XLuaStateLimits& XgetLimits(lua_State* state);
    /** Starts the count of a new entry: instructions 0, CPU time from now. */
    static void XbeginEntry(XLuaStateLimits& limits);
    /** Counts instructions of the running entry (also work done in C that stands for them) and
        looks at its limits as the hook does; false once the state is stopped. */
    static bool XchargeInstructions(XLuaStateLimits& limits, long long count);
    /** Ends the running entry of a stopped state with the error of its stop reason; every further
        instruction of the state fails too. Raises a Lua error: no C++ object may be alive in the
        frames it leaves. */
    static int XraiseStop(lua_State* state);
    /** The console text of a stop reason. */
    static const char* XstopText(XLuaStateLimits::Stop stop);

    /** Instructions between two looks of the hook. */
    static constexpr int C_hookInstructionStep = 1000;

private:
    static void* xallocate(void* userData, void* block, size_t oldSize, size_t newSize);
    static void xcountHook(lua_State* state, lua_Debug* debug);
    static int xopenLibraries(lua_State* state);
    static int xloadTextOnly(lua_State* state);
    static long long xthreadCPUNanoseconds();
};
