#pragma once
// The Lua state of one driver, made safe to run a script that came over the network with a panel
// design: its own allocator with a memory cap, only the harmless standard libraries (base without
// dofile and loadfile and with load for text only; coroutine; table; string without dump, with the
// pattern functions and rep of XLuaStringFunctions; math; utf8; os with only time, clock, date and
// difftime; no io, package or debug; setmetatable refuses a metatable with a __gc field, since Lua
// runs finalisers with the hook off), and a count hook that stops an entry once it has run too many
// instructions or used too much CPU time, also inside pcall or a coroutine. Time the script spends
// in the functions it calls (sleeping, waiting for the network) is limited by the entry's wall-clock
// time, looked at as each function returns; Lua code alone is limited by its CPU time, so a machine
// that is busy elsewhere stops no script. Created, entered and closed by the driver processor under
// the global Lua lock; the limits are read and changed only under that lock.

#include <juce_core/juce_core.h>
#include <lua.hpp>
#include <chrono>

/** What one driver's state may use and has used; lives as long as the processor. */
struct XLuaStateLimits
{
    enum Stop
    {
        C_notStopped = 0,
        C_tooManyInstructions,
        C_tooMuchCPUTime,
        C_tooMuchMemory,
        C_tooMuchWallClockTime,
        C_tooMuchLockTime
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
    int wallClockLimitMilliseconds = 0;
    /** When the entry began, and when its wall-clock time (sleeping and waiting included) runs out. */
    std::chrono::steady_clock::time_point entryStart;
    std::chrono::steady_clock::time_point entryDeadline;
    /** The growth refused last, until Lua asks for it again after its emergency collection. */
    bool refusalPending = false;
    const void* refusedBlock = nullptr;
    size_t refusedSize = 0;
    /** Why the state was stopped; once set, every instruction raises an error, until the state
        is closed. */
    Stop stop = C_notStopped;
};

/** How long one driver's entries held the global lock within the last window, counted in buckets
    of a twentieth of the window (so it may count up to one bucket of time before the window).
    Under the global Lua lock. */
class XLuaLockWindow
{
public:
    void XsetWindow(int windowMilliseconds);
    /** Counts one entry's hold and returns the time held in the window that ends with it, in ms. */
    long long XaddHold(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to);

    static constexpr int C_buckets = 20;

private:
    long long bucketMicroseconds = 500000;
    /** Number of the newest bucket counted since the clock's start; -1 before the first hold. */
    long long newestBucket = -1;
    long long heldMicroseconds[C_buckets] = {};
};

class XLuaSandbox
{
public:
    /** A new state with the allocator, the libraries and the hook; null (and stop left as it
        was) when it could not be made. The limits must outlive the state. */
    static lua_State* XcreateState(XLuaStateLimits& limits);
    /** The limits of the state (also of a coroutine of it). */
    static XLuaStateLimits& XgetLimits(lua_State* state);
    /** Starts the count of a new entry: instructions 0, CPU and wall-clock time from now. */
    static void XbeginEntry(XLuaStateLimits& limits);
    /** Counts instructions of the running entry (also work done in C that stands for them) and
        looks at its limits as the hook does; false once the state is stopped. */
    static bool XchargeInstructions(XLuaStateLimits& limits, long long count);
    /** Ends the running entry of a stopped state with the error of its stop reason; every further
        instruction of the state fails too. Raises a Lua error: no C++ object may be alive in the
        frames it leaves. */
    static int XraiseStop(lua_State* state);
    /** Milliseconds left of the entry's wall-clock time; 0 once it has run out. */
    static int XremainingMilliseconds(const XLuaStateLimits& limits);
    /** After a script function's C++ work, with no C++ object of it alive: once the entry's
        wall-clock time has run out the state is stopped; a stopped state raises its stop error
        (and every later instruction raises it again). Returns only when the state runs on. */
    static void XraiseWhenStopped(lua_State* state);
    /** The console text of a stop reason. */
    static const char* XstopText(XLuaStateLimits::Stop stop);

    /** Instructions between two looks of the hook. */
    static constexpr int C_hookInstructionStep = 1000;

private:
    static void* xallocate(void* userData, void* block, size_t oldSize, size_t newSize);
    static void xcountHook(lua_State* state, lua_Debug* debug);
    static int xopenLibraries(lua_State* state);
    static int xloadTextOnly(lua_State* state);
    static int xsetMetatableWithoutFinaliser(lua_State* state);
    static long long xthreadCPUNanoseconds();
};
