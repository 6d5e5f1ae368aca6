#include "lua/XLuaSandbox.h"

#include "lua/XLuaStringFunctions.h"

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
};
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
        if (limits.stop != XLuaStateLimits::C_notStopped
            || limits.memoryUsed + (newSize - previous) > limits.memoryLimit)
        {
            if (limits.stop == XLuaStateLimits::C_notStopped)
                limits.stop = XLuaStateLimits::C_tooMuchMemory;
            return nullptr; // Lua raises its memory error
        }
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

XLuaStateLimits& XLuaSandbox::XgetLimits(lua_State* state)
{
    return **static_cast<XLuaStateLimits**>(lua_getextraspace(state));
}

void XLuaSandbox::XbeginEntry(XLuaStateLimits& limits)
{
    limits.instructionsUsed = 0;
    limits.entryStartCPU = xthreadCPUNanoseconds();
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
    return 0;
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
