// A driver's pattern functions give the standard results: every row goes through string.find,
// string.match, string.gmatch and string.gsub of a plain Lua state with the standard libraries and
// of a sandboxed driver state, and every value (positions, captures, position captures, counts,
// replacement texts) and every error text must be the same in both.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lua/XLuaSandbox.h"

using namespace std::string_literals;

namespace
{
// The values from base up to the top as text, each with its type; a failed call as its error.
std::string xdescribe(lua_State* state, int status, int base)
{
    if (status != LUA_OK)
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        return "error:" + (text != nullptr ? std::string(text, length) : std::string("?"));
    }
    std::string out;
    for (int i = base; i <= lua_gettop(state); ++i)
    {
        if (i > base)
            out += " ";
        switch (lua_type(state, i))
        {
            case LUA_TNIL: out += "nil"; break;
            case LUA_TBOOLEAN: out += lua_toboolean(state, i) ? "true" : "false"; break;
            case LUA_TNUMBER:
                out += lua_isinteger(state, i) ? "i:" + std::to_string(lua_tointeger(state, i))
                                               : "f:" + std::to_string(lua_tonumber(state, i));
                break;
            case LUA_TSTRING:
            {
                size_t length = 0;
                const char* text = lua_tolstring(state, i, &length);
                out += "s:'" + std::string(text, length) + "'";
                break;
            }
            default: out += luaL_typename(state, i); break;
        }
    }
    return out;
}

struct Row
{
    std::string subject;
    std::string pattern;
    bool hasInit = false;
    lua_Integer init = 1;
    int plain = -1; // -1: no fourth argument
};

Row xrow(std::string subject, std::string pattern)
{
    return { std::move(subject), std::move(pattern) };
}

Row xrow(std::string subject, std::string pattern, lua_Integer init, int plain = -1)
{
    return { std::move(subject), std::move(pattern), true, init, plain };
}

class XLuaPatternFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standard = luaL_newstate();
        luaL_openlibs(standard);
        limits.memoryLimit = 64u * 1024 * 1024;
        limits.instructionLimit = 1LL << 40;
        limits.cpuLimitMilliseconds = 1 << 30;
        sandbox = XLuaSandbox::XcreateState(limits);
        ASSERT_NE(sandbox, nullptr);
    }
    void TearDown() override
    {
        lua_close(standard);
        if (sandbox != nullptr)
            lua_close(sandbox);
    }

    /** Calls string.<name> with the pushed arguments in the state; its results as text. */
    static std::string xcall(lua_State* state, const char* name, const std::function<void(lua_State*)>& push)
    {
        lua_settop(state, 0);
        lua_getglobal(state, "string");
        lua_getfield(state, -1, name);
        lua_remove(state, 1);
        push(state);
        const std::string out = xdescribe(state, lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0), 1);
        lua_settop(state, 0);
        return out;
    }

    /** Every step of string.gmatch's iteration (at most 50) as text. */
    static std::string xiterate(lua_State* state, const Row& row)
    {
        lua_settop(state, 0);
        lua_getglobal(state, "string");
        lua_getfield(state, -1, "gmatch");
        lua_pushlstring(state, row.subject.data(), row.subject.size());
        lua_pushlstring(state, row.pattern.data(), row.pattern.size());
        int status = lua_pcall(state, 2, 1, 0);
        if (status != LUA_OK)
            return xdescribe(state, status, 1);
        std::string out;
        for (int step = 0; step < 50; ++step)
        {
            lua_settop(state, 2);
            lua_pushvalue(state, 2);
            status = lua_pcall(state, 0, LUA_MULTRET, 0);
            out += "[" + xdescribe(state, status, 3) + "]";
            if (status != LUA_OK || lua_isnil(state, 3))
                break;
        }
        lua_settop(state, 0);
        return out;
    }

    /** Runs the chunk in the state; its results as text. */
    static std::string xrun(lua_State* state, const std::string& chunk)
    {
        lua_settop(state, 0);
        int status = luaL_loadbuffer(state, chunk.data(), chunk.size(), chunk.c_str());
        if (status == LUA_OK)
            status = lua_pcall(state, 0, LUA_MULTRET, 0);
        const std::string out = xdescribe(state, status, 1);
        lua_settop(state, 0);
        return out;
    }

    /** The results of both states for one row and function; the sandbox's entry starts afresh. */
    void xcompare(const std::string& what, const std::function<std::string(lua_State*)>& call)
    {
        XLuaSandbox::XbeginEntry(limits);
        const std::string expected = call(standard);
        const std::string got = call(sandbox);
        EXPECT_EQ(got, expected) << what;
        ++compared;
    }

    lua_State* standard = nullptr;
    lua_State* sandbox = nullptr;
    XLuaStateLimits limits;
    int compared = 0;
};

std::vector<Row> xrows()
{
    std::vector<Row> rows = {
        // anchors
        xrow("hello world", "^hello"), xrow("hello world", "^world"), xrow("hello", "o$"), xrow("hello", "l$"),
        xrow("a$b", "$b"), xrow("^a^", "^^a"), xrow("a^b", "a^"), xrow("", "^$"), xrow("hello", "$"),
        xrow("hello", "^l", 3), xrow("hello", "^l", 4), xrow("hello", "^", 6),
        // single characters, escapes
        xrow("a.b%c", "."), xrow("a.b%c", "%."), xrow("a.b%c", "%%"), xrow("a+b", "a%+b"), xrow("a.b", "%Q"),
        // sets
        xrow("hello world", "[aeiou]+"), xrow("hello world", "[^aeiou ]+"), xrow("deadbeef42", "[a-f]+"),
        xrow("12 34\t5", "[%d%s]+"), xrow("a]b", "[]]"), xrow("a]b", "[^]]+"), xrow("a-z", "[a-]+"),
        xrow("x-a", "[%a-]+", 2), xrow("-a", "[-a]+"), xrow("a]", "[%]]"), xrow("a-z", "[a%-z]+", 2),
        xrow("^]_a", "[]-a]+"), xrow("ab, cd", "[^%w]"), xrow("a^b", "[b^]+"), xrow("x\xe9\xffy", "[\xe0-\xff]+"),
        // repetitions
        xrow("baaac", "a*"), xrow("baaac", "ba*"), xrow("baaac", "a+"), xrow("baaac", "ba-"), xrow("baaac", "ba-c"),
        xrow("baaac", "a?c"), xrow("bc", "ba?c"), xrow("xaaab aab", ".-b"), xrow("3.14 and 42", "%d+%.?%d*"),
        xrow("x=-12", "[+-]?%d+"), xrow("aaa", "a-"), xrow("abc", "x*"),
        // captures
        xrow("hello", "(h)(e)(l)(l)(o)"), xrow("abc", "((a)(b))"), xrow("hello", "()ll()"), xrow("hello", "()"),
        xrow("key = value", "(%w+)%s*=%s*(%w+)"), xrow("abcd", "(a(b)c)"), xrow("  trim me  ", "^%s*(.-)%s*$"),
        xrow("abc", "(a*(.)%w(%s*))"),
        // balanced and frontier
        xrow("f(a(b)c) d", "%b()"), xrow("{a{b}", "%b{}"), xrow("x 'q' y", "%b''"), xrow("((", "%b()"),
        xrow("THE (quick) fox", "%f[%a]%a+"), xrow("THE (quick) fox", "%f[%a]%a+%f[%A]"), xrow("hello", "%f[%z]"),
        xrow("hello", "%f[%W]"), xrow("abc", "%f[%l]", 2),
        // back-references
        xrow("xaay", "(%a)%1"), xrow("say \"hi\" or 'ho'", "([\"'])(.-)%1"), xrow("abba", "(a)(b)%2%1"),
        xrow("abc", "()%1"), xrow("ab", "(a)%1?"),
        // plain find and no specials
        xrow("a.b", ".", 1, 1), xrow("a.b", "%.", 1, 1), xrow("a+b", "+", 1, 1), xrow("a+b", "a)"), xrow("a.b.c", ".", -2, 1),
        xrow("abc", "", 10, 1), xrow("abc", "bc", 2, 0), xrow("abcabc", "cab"), xrow("abc", "abcd"),
        // starts
        xrow("hello", "l", -2), xrow("hello", "l", -100), xrow("hello", "", 0), xrow("hello", "", 6),
        xrow("hello", "", 7), xrow("hello", "l+", std::numeric_limits<lua_Integer>::min()),
        xrow("hello", "l", std::numeric_limits<lua_Integer>::max()),
        // zero bytes
        xrow("a\0b\0c"s, "%z"), xrow("a\0b"s, "\0b"s), xrow("a\0b"s, "[\0]"s), xrow("a\0b"s, ".%z."),
        xrow("x\0y"s, "\0"s, 1, 1), xrow("a\0b"s, "%Z+"), xrow("a\0b"s, "[%z]"),
        // a fixed first byte that the search may skip to
        xrow("xyz", "a["), xrow("xaz", "a["), xrow("x.y.z", "%.z"), xrow("aab", "a+b"), xrow("b\0a\0aa"s, "\0a+$"s),
        xrow("x(y)", "%b()$"), xrow("xyz", "z", 4), xrow("abab", "b%f[%z]"),
        // empty subject or pattern
        xrow("", ""), xrow("", "a*"), xrow("abc", ""), xrow("", "()"),
        // malformed patterns and limits of the language
        xrow("a", "a%"), xrow("b", "a%"), xrow("a", "[a"), xrow("a", "["), xrow("a", "[^"), xrow("a", "[%"),
        xrow("a", "[a%"), xrow("abc", "[]"), xrow("abc", "[^]"), xrow("a", "("), xrow("a", ")"), xrow("a", "a)"),
        xrow("a", "%b"), xrow("a", "%ba"), xrow("a", "%f"), xrow("a", "%fa"), xrow("a", "(()"), xrow("a", "((a)"),
        xrow("a", "%0"), xrow("a", "%2"), xrow("a", "(a%1)")
    };
    rows.push_back(xrow("aaa", [] { std::string p; for (int i = 0; i < 33; ++i) p += "()"; return p; }()));
    rows.push_back(xrow(std::string(300, 'a'), [] { std::string p; for (int i = 0; i < 199; ++i) p += "a?"; return p; }()));
    rows.push_back(xrow(std::string(300, 'a'), [] { std::string p; for (int i = 0; i < 200; ++i) p += "a?"; return p; }()));
    rows.push_back(xrow(std::string(300, 'a'), [] { std::string p; for (int i = 0; i < 250; ++i) p += "a*"; return p; }()));
    // every class and its complement over the same bytes
    std::string bytes;
    for (int c = 0; c < 256; c += 3)
        bytes += (char) c;
    for (const char letter : std::string("acdglpsuwxACDGLPSUWX"))
        rows.push_back(xrow(bytes, "%"s + letter + "+"));
    return rows;
}
} // namespace

TEST_F(XLuaPatternFunctionsTest, EveryFunctionGivesTheStandardResultsOnEveryRow)
{
    const auto rows = xrows();
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const Row& row = rows[r];
        const std::string what = "row " + std::to_string(r) + ": '" + row.subject.substr(0, 40) + "' ~ '"
                                 + row.pattern.substr(0, 40) + "'";
        const auto pushSubjectAndPattern = [&](lua_State* state) {
            lua_pushlstring(state, row.subject.data(), row.subject.size());
            lua_pushlstring(state, row.pattern.data(), row.pattern.size());
        };
        const auto pushArguments = [&](lua_State* state, bool withPlain) {
            pushSubjectAndPattern(state);
            if (row.hasInit)
                lua_pushinteger(state, row.init);
            if (withPlain && row.plain >= 0)
                lua_pushboolean(state, row.plain);
        };
        xcompare(what + " find", [&](lua_State* s) { return xcall(s, "find", [&](lua_State* l) { pushArguments(l, true); }); });
        xcompare(what + " match", [&](lua_State* s) { return xcall(s, "match", [&](lua_State* l) { pushArguments(l, false); }); });
        xcompare(what + " gmatch", [&](lua_State* s) { return xiterate(s, row); });
        for (const char* replacement : { "<%0>", "%1", "[%2]" })
            xcompare(what + " gsub " + replacement, [&](lua_State* s) {
                return xcall(s, "gsub", [&](lua_State* l) {
                    pushSubjectAndPattern(l);
                    lua_pushstring(l, replacement);
                });
            });
        // The function sees every capture (positions as numbers); its result replaces the match.
        xcompare(what + " gsub function", [&](lua_State* s) {
            return xcall(s, "gsub", [&](lua_State* l) {
                pushSubjectAndPattern(l);
                luaL_dostring(l, "return function(...) local t = table.pack(...) for i = 1, t.n do t[i] = math.type(t[i]) "
                                 "or tostring(t[i]) end return '{' .. table.concat(t, '|') .. '}' end");
            });
        });
    }
    EXPECT_EQ(compared, (int) rows.size() * 7);
}

TEST_F(XLuaPatternFunctionsTest, ReplacementsCountsAndArgumentsGiveTheStandardResults)
{
    const char* const chunks[] = {
        // text replacements
        "return string.gsub('hello world', 'o', '0')",
        "return string.gsub('hello world', '(o)', '[%1]')",
        "return string.gsub('hello', 'l', '%%')",
        "return string.gsub('hello', 'l', '%')",
        "return string.gsub('hello', 'l', 'x%')",
        "return string.gsub('hello', 'l', '%x')",
        "return string.gsub('hello', '(l)', '%2')",
        "return string.gsub('hello', '()', '%1.')",
        "return string.gsub('abc', 'b', 5)",
        "return string.gsub('abc', 'b', 2.5)",
        "return string.gsub('abc', '(', 'x')",
        "return string.gsub('abc', '(', '%1')",
        // the most replacements
        "return string.gsub('hello world', '%w+', '%0 %0', 1)",
        "return string.gsub('a,b,,c', ',', ';', 2)",
        "return string.gsub('abc', '%w', 'x', 0)",
        "return string.gsub('abc', '%w', 'x', -1)",
        "return string.gsub('abc', '', '-', 2)",
        // anchors and empty matches
        "return string.gsub('hello world', '^h', 'H')",
        "return string.gsub('hello hello', '^hello', 'x')",
        "return string.gsub('abc', '', '-')",
        "return string.gsub('abc', 'b*', '-')",
        "return string.gsub('abc', '^', '>')",
        "return string.gsub('abc', '$', '<')",
        // tables
        "return string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 3})",
        "return string.gsub('abc', '%w', {a = false, b = 'B'})",
        "return string.gsub('abc', '%w', {a = true})",
        "return string.gsub('abc', '()', {[2] = 'two'})",
        "return string.gsub('abc', '%w', setmetatable({}, {__index = function(_, k) return k:upper() end}))",
        // functions
        "return string.gsub('abc', '%w', function(c) return c:upper() .. c end)",
        "return string.gsub('abc', '(%w)()', function(c, p) return p end)",
        "return string.gsub('abc', '%w', function() return {} end)",
        "return string.gsub('abc', '%w', function() end)",
        "return string.gsub('abc', '%w', function() error('boom') end)",
        "return string.gsub('a=1, b=2', '(%w+)=(%w+)', function(k, v) return v .. '=' .. k end)",
        // arguments
        "return string.gsub('abc', 'b', true)",
        "return string.gsub('abc', 'b')",
        "return string.gsub('abc', 'b', 'x', 1.5)",
        "return string.gsub(nil, 'b', 'x')",
        "return string.gsub(123, 2, 9)",
        "return string.find('abc', 'b', 1.5)",
        "return string.find('abc')",
        "return string.find(12345, 34)",
        "return string.match('abc', {})",
        "return ('key=val'):match('(%w+)=(%w+)')",
        "return ('a.b'):find('.', 1, 'yes')",
        "return string.gmatch('abc')",
        "return pcall(string.gmatch('abc', '%'))",
        // gmatch as scripts use it
        "local t = {} for k, v in string.gmatch('a=1, b=2, c=3', '(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t, ';')",
        "local n = 0 for _ in ('abc'):gmatch('') do n = n + 1 end return n",
        "local t = {} for w in ('one two  three'):gmatch('%a*') do t[#t + 1] = '<' .. w .. '>' end return table.concat(t)",
        "local t = {} for p in ('abc'):gmatch('()') do t[#t + 1] = p end return table.concat(t, ',')",
        // repeats
        "return string.rep('ab', 3, ','), string.rep('x', 0), string.rep('x', -5), string.rep('', 3, ''), string.rep('', 2, ',')",
        "return string.rep('x', 2.5)",
        "return string.rep()",
        "return string.rep('x', 3, {})",
    };
    for (const char* chunk : chunks)
        xcompare(chunk, [&](lua_State* s) { return xrun(s, chunk); });
}
