#include "lua/XLuaScriptValues.h"
#include "core/XUtility.h"
#include "lua/XLuaSandbox.h"

#include <cmath>
#include <cstring>
#include <limits>

void XLuaResults::XaddBoolean(bool value)
{
    Value entry;
    entry.type = LUA_TBOOLEAN;
    entry.flag = value;
    values.push_back(std::move(entry));
}

void XLuaResults::XaddNumber(double value)
{
    Value entry;
    entry.type = LUA_TNUMBER;
    entry.number = value;
    values.push_back(std::move(entry));
}

void XLuaResults::XaddBytes(const void* data, size_t length)
{
    Value entry;
    entry.type = LUA_TSTRING;
    if (length > 0)
        entry.bytes.assign(static_cast<const char*>(data), length);
    values.push_back(std::move(entry));
}

void XLuaResults::XaddText(const juce::String& text)
{
    XaddBytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool XLuaScriptValues::XreadInteger(lua_State* state, int index, int& value)
{
    const int type = lua_type(state, index);
    if (type != LUA_TNUMBER && type != LUA_TSTRING)
        return false;
    if (type == LUA_TNUMBER && lua_isinteger(state, index))
    {
        const lua_Integer integer = lua_tointegerx(state, index, nullptr);
        if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
            return false;
        value = (int) integer;
        return true;
    }
    int converted = 0;
    // Converting a string only reads it; the value on the stack stays as it is.
    const lua_Number number = lua_tonumberx(state, index, &converted);
    if (!converted || !std::isfinite(number))
        return false;
    const double truncated = std::trunc((double) number);
    if (truncated < (double) std::numeric_limits<int>::min() || truncated > (double) std::numeric_limits<int>::max())
        return false;
    value = (int) truncated;
    return true;
}

juce::String XLuaScriptValues::XnumberText(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TNUMBER)
        return {};
    char buffer[64] = {};
    if (lua_isinteger(state, index))
    {
        std::snprintf(buffer, sizeof(buffer), LUA_INTEGER_FMT, (LUAI_UACINT) lua_tointegerx(state, index, nullptr));
        return juce::String(buffer);
    }
    const lua_Number number = lua_tonumberx(state, index, nullptr);
    std::snprintf(buffer, sizeof(buffer), LUA_NUMBER_FMT, (LUAI_UACNUMBER) number);
    // As Lua writes a float that looks like an integer: with ".0".
    if (std::strspn(buffer, "-0123456789") == std::strlen(buffer))
        std::strncat(buffer, ".0", sizeof(buffer) - std::strlen(buffer) - 1);
    return juce::String(buffer);
}

bool XLuaScriptValues::XreadText(lua_State* state, int index, juce::String& text, bool utf8)
{
    const int type = lua_type(state, index);
    if (type == LUA_TNUMBER)
    {
        text = XnumberText(state, index);
        return true;
    }
    if (type != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* data = lua_tolstring(state, index, &length); // a string: no conversion, no allocation
    length = ::strnlen(data, length);
    if (utf8)
        text = XUtility::XconvertBytesToString(data, length);
    else
    {
        // One character per byte (bytes above 127 as U+0080 to U+00FF).
        juce::HeapBlock<juce::juce_wchar> wide(length + 1);
        for (size_t i = 0; i < length; ++i)
            wide[i] = (juce::juce_wchar)(unsigned char) data[i];
        wide[length] = 0;
        text = juce::String(juce::CharPointer_UTF32(wide.getData()));
    }
    return true;
}

bool XLuaScriptValues::XreadBytes(lua_State* state, int index, juce::MemoryBlock& bytes)
{
    const int type = lua_type(state, index);
    if (type == LUA_TNUMBER)
    {
        const juce::String text = XnumberText(state, index);
        bytes.replaceAll(text.toRawUTF8(), text.getNumBytesAsUTF8());
        return true;
    }
    if (type != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* data = lua_tolstring(state, index, &length);
    bytes.replaceAll(data, length);
    return true;
}

bool XLuaScriptValues::XreadErrorText(lua_State* state, juce::String& text)
{
    const int type = lua_type(state, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    return XreadText(state, -1, text, true);
}

int XLuaScriptValues::xpushResults(lua_State* state)
{
    const auto* results = static_cast<const XLuaResults*>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    luaL_checkstack(state, (int) results->values.size() + 1, "results");
    for (const auto& value : results->values)
    {
        if (value.type == LUA_TBOOLEAN)
            lua_pushboolean(state, value.flag ? 1 : 0);
        else if (value.type == LUA_TNUMBER)
            lua_pushnumber(state, (lua_Number) value.number);
        else if (value.type == LUA_TSTRING)
            lua_pushlstring(state, value.bytes.data(), value.bytes.size());
        else
            lua_pushnil(state);
    }
    return (int) results->values.size();
}

int XLuaScriptValues::Xrun(lua_State* state, void (*body)(lua_State*, XLuaResults&))
{
    const int base = lua_gettop(state);
    int status = LUA_OK;
    {
        XLuaResults results;
        body(state, results);
        lua_pushcfunction(state, &XLuaScriptValues::xpushResults);
        lua_pushlightuserdata(state, &results);
        status = lua_pcall(state, 1, LUA_MULTRET, 0);
    }
    if (status != LUA_OK)
        return lua_error(state); // no C++ object of this call is alive any more
    // A function that waited (a sleep, a send, a request) may have used up the entry's time.
    XLuaSandbox::XraiseWhenStopped(state);
    return lua_gettop(state) - base;
}
