#include "lua/XLuaStringFunctions.h"

#include "lua/XLuaPatternMatcher.h"
#include "lua/XLuaSandbox.h"

#include <cstring>

// Every function here may leave by a Lua error at any call into Lua: only plain data lives in
// their frames.

namespace
{
using Result = XLuaPatternMatch::Result;

// Charges the steps taken since the last look and looks at the entry's limits.
bool xlook(XLuaPatternBudget& budget)
{
    auto& limits = *static_cast<XLuaStateLimits*>(budget.context);
    const long long used = XLuaStringFunctions::C_stepsPerLook - budget.left;
    budget.left = XLuaStringFunctions::C_stepsPerLook;
    return XLuaSandbox::XchargeInstructions(limits, used);
}

void xstartSteps(lua_State* state, XLuaPatternBudget& budget)
{
    budget.left = XLuaStringFunctions::C_stepsPerLook;
    budget.refill = &xlook;
    budget.context = &XLuaSandbox::XgetLimits(state);
}

// Charges the steps not yet charged (the next look of the hook or of a match weighs them); a
// spent budget ends the entry, a malformed pattern raises its error.
void xsettle(lua_State* state, XLuaPatternBudget& budget, Result result, const XLuaPatternMatch& match)
{
    static_cast<XLuaStateLimits*>(budget.context)->instructionsUsed += XLuaStringFunctions::C_stepsPerLook - budget.left;
    budget.left = XLuaStringFunctions::C_stepsPerLook;
    if (result == XLuaPatternMatch::C_outOfSteps)
        XLuaSandbox::XraiseStop(state);
    else if (result == XLuaPatternMatch::C_patternError)
        luaL_error(state, "%s", match.error);
}

// Capture i of the match (the whole match when the pattern has none and i is 0).
void xpushCapture(lua_State* state, const char* subject, const XLuaPatternMatch& match, int i)
{
    if (i >= match.captureCount)
    {
        if (i != 0)
            luaL_error(state, "invalid capture index %%%d", i + 1);
        lua_pushlstring(state, subject + match.start, match.end - match.start);
        return;
    }
    const XLuaPatternCapture& capture = match.captures[i];
    if (capture.length == XLuaPatternMatcher::C_unfinished)
        luaL_error(state, "unfinished capture");
    if (capture.length == XLuaPatternMatcher::C_position)
        lua_pushinteger(state, (lua_Integer) capture.start + 1);
    else
        lua_pushlstring(state, subject + capture.start, capture.length);
}

// Every capture, or the whole match when the pattern has none and whole is set; their count.
int xpushCaptures(lua_State* state, const char* subject, const XLuaPatternMatch& match, bool whole)
{
    const int count = match.captureCount == 0 && whole ? 1 : match.captureCount;
    luaL_checkstack(state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        xpushCapture(state, subject, match, i);
    return count;
}

// The replacement text with "%0" to "%9" and "%%" put in.
void xaddTemplate(lua_State* state, luaL_Buffer& buffer, const char* subject, const XLuaPatternMatch& match)
{
    size_t length = 0;
    const char* text = lua_tolstring(state, 3, &length);
    size_t i = 0;
    while (i < length)
    {
        const auto* percent = static_cast<const char*>(std::memchr(text + i, '%', length - i));
        const size_t run = percent != nullptr ? (size_t) (percent - (text + i)) : length - i;
        luaL_addlstring(&buffer, text + i, run);
        if (percent == nullptr)
            return;
        i += run + 1;
        const int c = i < length ? (unsigned char) text[i] : 0;
        ++i;
        if (c == '%')
            luaL_addchar(&buffer, '%');
        else if (c == '0')
            luaL_addlstring(&buffer, subject + match.start, match.end - match.start);
        else if (c >= '1' && c <= '9')
        {
            xpushCapture(state, subject, match, c - '1');
            luaL_tolstring(state, -1, nullptr); // a position as its number
            lua_remove(state, -2);
            luaL_addvalue(&buffer);
        }
        else
            luaL_error(state, "invalid use of '%%' in replacement string");
    }
}

// What replaces one match: the text, the table's value or the function's result; false or nil
// keeps the matched bytes.
void xaddReplacement(lua_State* state, luaL_Buffer& buffer, const char* subject, const XLuaPatternMatch& match,
                     int kind)
{
    if (kind == LUA_TFUNCTION)
    {
        lua_pushvalue(state, 3);
        const int count = xpushCaptures(state, subject, match, true);
        lua_call(state, count, 1);
    }
    else if (kind == LUA_TTABLE)
    {
        xpushCapture(state, subject, match, 0);
        lua_gettable(state, 3);
    }
    else
    {
        xaddTemplate(state, buffer, subject, match);
        return;
    }
    if (!lua_toboolean(state, -1))
    {
        lua_pop(state, 1);
        lua_pushlstring(state, subject + match.start, match.end - match.start);
    }
    else if (!lua_isstring(state, -1))
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    luaL_addvalue(&buffer);
}
} // namespace

void XLuaStringFunctions::Xinstall(lua_State* state, int tableIndex)
{
    const int table = lua_absindex(state, tableIndex);
    const luaL_Reg functions[] = { { "find", &xfind }, { "match", &xmatch }, { "gmatch", &xgmatch }, { "gsub", &xgsub } };
    for (const auto& function : functions)
    {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, table, function.name);
    }
    // rep keeps the standard function for results that are not empty.
    lua_getfield(state, table, "rep");
    lua_pushcclosure(state, &xrep, 1);
    lua_setfield(state, table, "rep");
}

int XLuaStringFunctions::xfind(lua_State* state)
{
    return xfindOrMatch(state, true);
}

int XLuaStringFunctions::xmatch(lua_State* state)
{
    return xfindOrMatch(state, false);
}

int XLuaStringFunctions::xfindOrMatch(lua_State* state, bool find)
{
    size_t subjectLength = 0, patternLength = 0;
    const char* subject = luaL_checklstring(state, 1, &subjectLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    // The start: 1 is the first byte, a negative one counts from the end; before the first byte
    // is the first byte, past the end (and one more) is no match.
    lua_Integer init = luaL_optinteger(state, 3, 1);
    if (init < 0)
        init = (lua_Unsigned) 0 - (lua_Unsigned) init > subjectLength ? 1 : (lua_Integer) subjectLength + init + 1;
    if (init < 1)
        init = 1;
    if (init > (lua_Integer) subjectLength + 1)
    {
        lua_pushnil(state);
        return 1;
    }

    XLuaPatternBudget budget;
    xstartSteps(state, budget);
    XLuaPatternMatch match;
    const bool plain = find && (lua_toboolean(state, 4) || XLuaPatternMatcher::XisPlain(pattern, patternLength));
    const Result result =
        plain ? XLuaPatternMatcher::XfindPlain(subject, subjectLength, pattern, patternLength, (size_t) init - 1, budget, match)
              : XLuaPatternMatcher::Xfind(subject, subjectLength, pattern, patternLength, (size_t) init - 1, budget, match);
    xsettle(state, budget, result, match);
    if (result != XLuaPatternMatch::C_matched)
    {
        lua_pushnil(state);
        return 1;
    }
    if (!find)
        return xpushCaptures(state, subject, match, true);
    lua_pushinteger(state, (lua_Integer) match.start + 1);
    lua_pushinteger(state, (lua_Integer) match.end);
    return 2 + xpushCaptures(state, subject, match, false);
}

int XLuaStringFunctions::xgmatch(lua_State* state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);  // where the next search starts
    lua_pushinteger(state, -1); // where the last match ended (none yet)
    lua_pushcclosure(state, &xgmatchNext, 4);
    return 1;
}

int XLuaStringFunctions::xgmatchNext(lua_State* state)
{
    size_t subjectLength = 0, patternLength = 0;
    const char* subject = lua_tolstring(state, lua_upvalueindex(1), &subjectLength);
    const char* pattern = lua_tolstring(state, lua_upvalueindex(2), &patternLength);
    const lua_Integer from = lua_tointeger(state, lua_upvalueindex(3));
    const lua_Integer lastEnd = lua_tointeger(state, lua_upvalueindex(4));
    XLuaPatternBudget budget;
    xstartSteps(state, budget);
    XLuaPatternMatch match;
    // An empty match where the last match ended is skipped, so that every match is new.
    for (size_t at = (size_t) from; at <= subjectLength; ++at)
    {
        const Result result = XLuaPatternMatcher::XmatchAt(subject, subjectLength, pattern, patternLength, at, budget, match);
        if (result == XLuaPatternMatch::C_noMatch || (result == XLuaPatternMatch::C_matched && (lua_Integer) match.end == lastEnd))
            continue;
        xsettle(state, budget, result, match);
        lua_pushinteger(state, (lua_Integer) match.end);
        lua_replace(state, lua_upvalueindex(3));
        lua_pushinteger(state, (lua_Integer) match.end);
        lua_replace(state, lua_upvalueindex(4));
        return xpushCaptures(state, subject, match, true);
    }
    xsettle(state, budget, XLuaPatternMatch::C_noMatch, match);
    return 0;
}

int XLuaStringFunctions::xgsub(lua_State* state)
{
    size_t subjectLength = 0, patternLength = 0;
    const char* subject = luaL_checklstring(state, 1, &subjectLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    const int kind = lua_type(state, 3);
    const lua_Integer most = luaL_optinteger(state, 4, (lua_Integer) subjectLength + 1);
    luaL_argcheck(state, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = patternLength > 0 && pattern[0] == '^';
    if (anchored)
    {
        ++pattern;
        --patternLength;
    }

    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    XLuaPatternBudget budget;
    xstartSteps(state, budget);
    XLuaPatternMatch match;
    size_t at = 0;
    size_t lastEnd = (size_t) -1;
    lua_Integer count = 0;
    while (count < most)
    {
        const Result result = XLuaPatternMatcher::XmatchAt(subject, subjectLength, pattern, patternLength, at, budget, match);
        if (result == XLuaPatternMatch::C_matched && match.end != lastEnd)
        {
            // A match, but not an empty one where the last ended.
            ++count;
            xaddReplacement(state, buffer, subject, match, kind);
            at = lastEnd = match.end;
        }
        else if (result == XLuaPatternMatch::C_matched || result == XLuaPatternMatch::C_noMatch)
        {
            if (at >= subjectLength)
                break;
            luaL_addchar(&buffer, subject[at++]);
        }
        else
            xsettle(state, budget, result, match);
        if (anchored)
            break;
    }
    luaL_addlstring(&buffer, subject + at, subjectLength - at);
    xsettle(state, budget, XLuaPatternMatch::C_matched, match);
    luaL_pushresult(&buffer);
    lua_pushinteger(state, count);
    return 2;
}

int XLuaStringFunctions::xrep(lua_State* state)
{
    size_t length = 0, separatorLength = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Integer count = luaL_checkinteger(state, 2);
    luaL_optlstring(state, 3, "", &separatorLength);
    if (count <= 0 || length + separatorLength == 0)
    {
        lua_pushliteral(state, "");
        return 1;
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}
