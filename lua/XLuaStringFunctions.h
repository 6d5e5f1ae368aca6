#pragma once
// The string functions of a driver's state that would otherwise work in C for as long as their
// arguments ask, out of the count hook's sight: find, match, gmatch and gsub run on
// XLuaPatternMatcher, whose steps count as instructions of the running entry (a spent budget
// ends the entry with the hook's own error); rep returns at once when its result is empty, and
// anything larger is bounded by the memory cap. Their results and error texts are those of the
// standard functions. Installed by XLuaSandbox when it opens the libraries; called by scripts
// under the global Lua lock.

#include <lua.hpp>

class XLuaStringFunctions
{
public:
    /** Replaces find, match, gmatch, gsub and rep in the string table at the index (the table
        that the strings' methods use as well). */
    static void Xinstall(lua_State* state, int tableIndex);

    /** Pattern steps between two looks at the entry's limits. */
    static constexpr long long C_stepsPerLook = 8192;

private:
    static int xfind(lua_State* state);
    static int xmatch(lua_State* state);
    static int xfindOrMatch(lua_State* state, bool find);
    static int xgmatch(lua_State* state);
    static int xgmatchNext(lua_State* state);
    static int xgsub(lua_State* state);
    static int xrep(lua_State* state);
};
