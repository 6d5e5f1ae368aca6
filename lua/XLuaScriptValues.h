#pragma once
// The arguments and results of the script functions offered to Lua drivers. Every reader here
// only looks at the Lua stack (it never converts a value in place, never allocates in the Lua
// state and so never raises a Lua error), and results are pushed inside a protected call after
// the C++ work has ended: a Lua error, whether the C build of Lua jumps or the C++ build throws,
// never passes over a live C++ object or a held lock. Called on the thread that runs the script.

#include <juce_core/juce_core.h>
#include <lua.hpp>
#include <string>
#include <vector>

/** The results of one script function, pushed in order once its C++ work has ended. */
class XLuaResults
{
public:
    void Xclear() { values.clear(); }
    void XaddBoolean(bool value);
    void XaddNumber(double value);
    void XaddBytes(const void* data, size_t length);
    /** The text's UTF-8 bytes. */
    void XaddText(const juce::String& text);

    struct Value
    {
        int type = LUA_TNIL;
        bool flag = false;
        double number = 0.0;
        std::string bytes;
    };
    std::vector<Value> values;
};

class XLuaScriptValues
{
public:
    /** A number, or a string that converts to one; NaN, infinities and values whose truncation
        does not fit 32 bits fail. */
    static bool XreadInteger(lua_State* state, int index, int& value);
    /** A string (up to its first zero byte) or a number (in Lua's own number form). utf8: the
        bytes are read as UTF-8, otherwise one character per byte. */
    static bool XreadText(lua_State* state, int index, juce::String& text, bool utf8);
    /** A string with its full length, zero bytes included, or a number as its text. */
    static bool XreadBytes(lua_State* state, int index, juce::MemoryBlock& bytes);
    /** A number in Lua's own form ("3", "1.0", "2.5", "1e+20", "inf"); empty for other values. */
    static juce::String XnumberText(lua_State* state, int index);
    /** The error value on top of the stack as text; false when it is neither string nor number. */
    static bool XreadErrorText(lua_State* state, juce::String& text);

    /** Runs the body (which fills the results and must not call Lua functions that can raise),
        then pushes the results in protected mode; returns their count to Lua, or raises the
        push's error, or the stop error of a driver state whose entry ran out of time meanwhile,
        once no C++ object is alive. */
    static int Xrun(lua_State* state, void (*body)(lua_State*, XLuaResults&));

private:
    static int xpushResults(lua_State* state);
};
