// The pattern functions of a driver's state beside the standard library's, in the same run on the
// same subjects and patterns: each case calls string.find from C, once in a plain Lua state with
// the standard libraries ("standard") and once in a sandboxed driver state ("sandbox", whose limits
// the run does not reach), so that the pair shows what the step-counting matcher costs.
//   build/tests/dozad_bench --benchmark_filter=PatternFind
#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

#include "lua/XLuaSandbox.h"

namespace
{
struct PatternCase
{
    const char* name;
    std::string subject;
    std::string pattern;
};

std::string xrepeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

const std::vector<PatternCase>& xcases()
{
    static const std::vector<PatternCase> cases = {
        { "number_in_1KB", xrepeat("level set ", 100) + "gain 3.14159 end", "%d+%.%d+" },
        { "key_value_line", "   volume = 42 dB   ", "^%s*(%w+)%s*=%s*(.-)%s*$" },
        { "capture_at_end_of_4KB", xrepeat("word ", 800) + "gain: 12", "(%a+)%s*:%s*(%d+)" },
        { "balanced", xrepeat("x ", 50) + "call(f(a, b), g(c)) tail", "%b()" },
        { "frontier_and_sets", xrepeat("some text ", 100) + " mail admin_1@panel.local now",
          "%f[%w][%w_]+@[%w_]+%.%a+" },
        { "plain_in_4KB", xrepeat("abcdefgh", 512) + "needle", "needle" },
        { "miss_over_16KB", std::string(16384, 'a'), "x%d" },
        { "backtracking_500", std::string(500, 'a'), ".-b" },
        { "class_run_1KB", xrepeat("0123456789abcdef", 64), "^%x+$" },
    };
    return cases;
}

/** The two states of the run; made on first use, closed at the end of the program. */
struct PatternStates
{
    PatternStates()
    {
        standard = luaL_newstate();
        luaL_openlibs(standard);
        limits.memoryLimit = 256u * 1024 * 1024;
        limits.instructionLimit = LLONG_MAX / 2;
        limits.cpuLimitMilliseconds = INT_MAX;
        sandbox = XLuaSandbox::XcreateState(limits);
    }
    ~PatternStates()
    {
        lua_close(standard);
        if (sandbox != nullptr)
            lua_close(sandbox);
    }
    lua_State* standard = nullptr;
    lua_State* sandbox = nullptr;
    XLuaStateLimits limits;
};

PatternStates& xstates()
{
    static PatternStates states;
    return states;
}

void BM_PatternFind(benchmark::State& state, size_t index, bool sandboxed)
{
    auto& states = xstates();
    lua_State* lua = sandboxed ? states.sandbox : states.standard;
    if (lua == nullptr)
    {
        state.SkipWithError("no sandboxed state");
        return;
    }
    const PatternCase& c = xcases()[index];
    XLuaSandbox::XbeginEntry(states.limits);
    lua_settop(lua, 0);
    lua_getglobal(lua, "string");
    lua_getfield(lua, 1, "find");
    lua_pushlstring(lua, c.subject.data(), c.subject.size());
    lua_pushlstring(lua, c.pattern.data(), c.pattern.size());
    for (auto _ : state)
    {
        lua_pushvalue(lua, 2);
        lua_pushvalue(lua, 3);
        lua_pushvalue(lua, 4);
        if (lua_pcall(lua, 2, 1, 0) != LUA_OK)
        {
            state.SkipWithError(lua_tostring(lua, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_type(lua, -1));
        lua_settop(lua, 4);
    }
    lua_settop(lua, 0);
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) c.subject.size());
}

// Each case's standard and sandboxed runs side by side.
[[maybe_unused]] const bool C_registered = [] {
    for (size_t i = 0; i < xcases().size(); ++i)
        for (const bool sandboxed : { false, true })
            benchmark::RegisterBenchmark(
                (std::string("BM_PatternFind/") + xcases()[i].name + (sandboxed ? "/sandbox" : "/standard")).c_str(),
                [i, sandboxed](benchmark::State& state) { BM_PatternFind(state, i, sandboxed); });
    return true;
}();
} // namespace
