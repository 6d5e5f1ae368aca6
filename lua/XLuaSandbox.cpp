#include "lua/XLuaSandbox.h"

#include "lua/XLuaStringFunctions.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace
{
// The texts a stopped driver's entries end with.
const char* const C_stopTexts[] = {
    "",
    "Lua driver stopped: instruction limit of one call exceeded",
    "Lua driver stopped: CPU time limit of one call exceeded",
    "Lua driver stopped: memory limit exceeded",
    "Lua driver stopped: wall-clock time limit of one call exceeded",
    "Lua driver stopped: script lock held too long within the time window",
};

using XSteadyClock = std::chrono::steady_clock;
}

const char* XLuaSandbox::XstopText(XLuaStateLimits::Stop stop)
{
    return C_stopTexts[(int) stop];
}

long long XLuaSandbox::xthreadCPUNanoseconds()
{
    timespec now {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return (long long) now.tv_sec * 1000000000LL + now.tv_nsec;
}

void* XLuaSandbox::xallocate(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto& limits = *static_cast<XLuaStateLimits*>(userData);
    const size_t previous = block != nullptr ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        limits.memoryUsed -= juce::jmin(previous, limits.memoryUsed);
        return nullptr;
    }
    if (newSize > previous)
    {
        if (limits.memoryUsed + (newSize - previous) > limits.memoryLimit)
        {
            // Lua answers a refusal with an emergency full collection and then asks for the same
            // block again: only when that second request is refused too is the memory really used
            // up, and the driver stopped.
            if (limits.refusalPending && limits.refusedBlock == block && limits.refusedSize == newSize)
            {
                limits.refusalPending = false;
                if (limits.stop == XLuaStateLimits::C_notStopped)
                    limits.stop = XLuaStateLimits::C_tooMuchMemory;
            }
            else
            {
                limits.refusalPending = true;
                limits.refusedBlock = block;
                limits.refusedSize = newSize;
            }
            return nullptr; // Lua collects and asks again, or raises its memory error
        }
        limits.refusalPending = false;
    }
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        return nullptr;
    limits.memoryUsed = limits.memoryUsed - previous + newSize;
    return grown;
}

void XLuaSandbox::xcountHook(lua_State* state, lua_Debug*)
{
    if (!XchargeInstructions(XgetLimits(state), C_hookInstructionStep))
        XraiseStop(state);
}

bool XLuaSandbox::XchargeInstructions(XLuaStateLimits& limits, long long count)
{
    limits.instructionsUsed += count;
    if (limits.stop == XLuaStateLimits::C_notStopped)
    {
        if (limits.instructionsUsed > limits.instructionLimit)
            limits.stop = XLuaStateLimits::C_tooManyInstructions;
        else if ((xthreadCPUNanoseconds() - limits.entryStartCPU) / 1000000LL > limits.cpuLimitMilliseconds)
            limits.stop = XLuaStateLimits::C_tooMuchCPUTime;
    }
    return limits.stop == XLuaStateLimits::C_notStopped;
}

int XLuaSandbox::XraiseStop(lua_State* state)
{
    // From now on every instruction of this coroutine fails, so that a pcall that caught the
    // error cannot go on running; no C++ object is alive in this frame.
    lua_sethook(state, &XLuaSandbox::xcountHook, LUA_MASKCOUNT, 1);
    return luaL_error(state, "%s", XstopText(XgetLimits(state).stop));
}

void XLuaSandbox::XraiseWhenStopped(lua_State* state)
{
    auto& limits = XgetLimits(state);
    if (limits.stop == XLuaStateLimits::C_notStopped && XSteadyClock::now() >= limits.entryDeadline)
        limits.stop = XLuaStateLimits::C_tooMuchWallClockTime;
    if (limits.stop != XLuaStateLimits::C_notStopped)
        XraiseStop(state);
}

int XLuaSandbox::XremainingMilliseconds(const XLuaStateLimits& limits)
{
    // Rounded up: a wait of what is left ends at the deadline, not just before it.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(limits.entryDeadline - XSteadyClock::now());
    return (int) juce::jlimit(0LL, (long long) limits.wallClockLimitMilliseconds, ((long long) left.count() + 999) / 1000);
}

XLuaStateLimits& XLuaSandbox::XgetLimits(lua_State* state)
{
    return **static_cast<XLuaStateLimits**>(lua_getextraspace(state));
}

void XLuaSandbox::XbeginEntry(XLuaStateLimits& limits)
{
    limits.instructionsUsed = 0;
    limits.entryStartCPU = xthreadCPUNanoseconds();
    limits.entryStart = XSteadyClock::now();
    limits.entryDeadline = limits.entryStart + std::chrono::milliseconds(juce::jmax(0, limits.wallClockLimitMilliseconds));
}

int XLuaSandbox::xloadTextOnly(lua_State* state)
{
    // load(chunk [, chunkname [, mode [, env]]]) with the mode always "t": no binary chunks.
    const int count = lua_gettop(state);
    if (count < 3)
        lua_settop(state, 3);
    lua_pushliteral(state, "t");
    lua_replace(state, 3);
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, LUA_MULTRET);
    return lua_gettop(state);
}

int XLuaSandbox::xsetMetatableWithoutFinaliser(lua_State* state)
{
    // Lua runs finalisers with the count hook off: one that never returns would hold the global
    // lock for good (at the latest when the state is closed). A metatable only marks its object
    // for finalisation when it holds __gc (by raw look-up) as it is set, so refusing it here
    // leaves no way to one; scripts cannot make userdata.
    if (lua_type(state, 2) == LUA_TTABLE)
    {
        lua_pushliteral(state, "__gc");
        const int type = lua_rawget(state, 2);
        lua_pop(state, 1);
        if (type != LUA_TNIL)
            return luaL_error(state, "setmetatable: a metatable with __gc is not allowed in a driver");
    }
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, 1);
    return 1;
}

int XLuaSandbox::xopenLibraries(lua_State* state)
{
    const luaL_Reg libraries[] = { { "_G", luaopen_base },
                                   { LUA_COLIBNAME, luaopen_coroutine },
                                   { LUA_TABLIBNAME, luaopen_table },
                                   { LUA_STRLIBNAME, luaopen_string },
                                   { LUA_MATHLIBNAME, luaopen_math },
                                   { LUA_UTF8LIBNAME, luaopen_utf8 } };
    for (const auto& library : libraries)
    {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    // No precompiled functions come out of a driver either.
    lua_getglobal(state, LUA_STRLIBNAME);
    lua_pushnil(state);
    lua_setfield(state, -2, "dump");
    XLuaStringFunctions::Xinstall(state, -1);
    lua_pop(state, 1);

    // os: only the clock and calendar functions.
    luaL_requiref(state, LUA_OSLIBNAME, luaopen_os, 0);
    lua_newtable(state);
    for (const char* name : { "time", "clock", "date", "difftime" })
    {
        lua_getfield(state, -2, name);
        lua_setfield(state, -2, name);
    }
    lua_setglobal(state, LUA_OSLIBNAME);
    lua_pop(state, 1);

    lua_pushnil(state);
    lua_setglobal(state, "dofile");
    lua_pushnil(state);
    lua_setglobal(state, "loadfile");
    lua_getglobal(state, "load");
    lua_pushcclosure(state, &XLuaSandbox::xloadTextOnly, 1);
    lua_setglobal(state, "load");
    lua_getglobal(state, "setmetatable");
    lua_pushcclosure(state, &XLuaSandbox::xsetMetatableWithoutFinaliser, 1);
    lua_setglobal(state, "setmetatable");
    return 0;
}

void XLuaLockWindow::XsetWindow(int windowMilliseconds)
{
    bucketMicroseconds = juce::jmax(1LL, (long long) windowMilliseconds * 1000LL / C_buckets);
    newestBucket = -1;
}

long long XLuaLockWindow::XaddHold(XSteadyClock::time_point from, XSteadyClock::time_point to)
{
    using std::chrono::microseconds;
    const long long start = std::chrono::duration_cast<microseconds>(from.time_since_epoch()).count();
    const long long end = juce::jmax(start, (long long) std::chrono::duration_cast<microseconds>(to.time_since_epoch()).count());
    const long long last = end / bucketMicroseconds;
    // The buckets that the window has left since the last hold start again from 0.
    const long long firstCleared = newestBucket < 0 ? last - C_buckets + 1 : juce::jmax(newestBucket + 1, last - C_buckets + 1);
    for (long long n = firstCleared; n <= last; ++n)
        heldMicroseconds[n % C_buckets] = 0;
    newestBucket = juce::jmax(newestBucket, last);
    for (long long n = juce::jmax(start / bucketMicroseconds, last - C_buckets + 1); n <= last; ++n)
    {
        const long long low = juce::jmax(start, n * bucketMicroseconds);
        const long long high = juce::jmin(end, (n + 1) * bucketMicroseconds);
        if (high > low)
            heldMicroseconds[n % C_buckets] += high - low;
    }
    long long held = 0;
    for (long long bucket : heldMicroseconds)
        held += bucket;
    return held / 1000;
}

lua_State* XLuaSandbox::XcreateState(XLuaStateLimits& limits)
{
    lua_State* state = lua_newstate(&XLuaSandbox::xallocate, &limits);
    if (state == nullptr)
        return nullptr;
    *static_cast<XLuaStateLimits**>(lua_getextraspace(state)) = &limits;
    lua_pushcfunction(state, &XLuaSandbox::xopenLibraries);
    if (lua_pcall(state, 0, 0, 0) != LUA_OK)
    {
        lua_close(state);
        return nullptr;
    }
    lua_sethook(state, &XLuaSandbox::xcountHook, LUA_MASKCOUNT, C_hookInstructionStep);
    return state;
}
