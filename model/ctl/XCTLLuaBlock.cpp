/*
 * Turns a block's input values into output values by running a script in a Lua state owned by that
 * block. Initialisation sizes the value caches, builds the table keys and opens the state. A pass
 * then copies changed inputs into the caches, compiles the script text and calls xrunChunk through
 * lua_pcall. That function leaves its findings in the member run, and outputs are written only
 * after the call has succeeded and its results were accepted. Failures go through xfail instead
 * and leave the outputs as they were. Initialising, cleaning up, changing the script and
 * processing take processLock, because they share the caches and the state.
 */
#include "model/ctl/XCTLLuaBlock.h"
#include <cmath>
#include "lua/XLuaDeviceDriverManager.h"

const char* const XCTLULUA___CComponent::C_stackError =
    "Error : Lua stack error! Stack not empty when starting the script!\n\nScript aborted!";
const char* const XCTLULUA___CComponent::C_loadError = "Error : Lua LoadString error detected in Script!\n\nScript aborted!\n";
const char* const XCTLULUA___CComponent::C_callError = "Error : Lua pcall error detected in Script!\n\nScript aborted!\n";
// Used as a prefix: one of the three texts below follows it, so a missing table reads "...a debug
// string!" and then "Table not found!" on the next line.
const char* const XCTLULUA___CComponent::C_resultError = "Error : Expecting script to return a table and a debug string!\n";
const char* const XCTLULUA___CComponent::C_bothMissing = "Table or debug string not found!";
const char* const XCTLULUA___CComponent::C_tableMissing = "Table not found!";
const char* const XCTLULUA___CComponent::C_debugMissing = "Debug string not found!";

namespace
{
constexpr unsigned char C_reportModType = 9;
constexpr unsigned char C_settingModType = 0;
constexpr unsigned char C_scriptParameter = 0;
constexpr unsigned char C_errorParameter = 1;
constexpr unsigned char C_debugParameter = 2;

/** Key suffixes by value kind, in pin order. */
const char* const C_kindSuffix[3] = { "_Logic", "_Numeric", "_Binary" };

/** The block a protected run belongs to, passed as light user data. */
XCTLULUA___CComponent* xblockOf(lua_State* state)
{
    // Valid only inside the closure pushed by XprocessControlModule, which stores the block as its
    // first upvalue. Lua neither owns nor frees a light user data pointer.
    return static_cast<XCTLULUA___CComponent*>(lua_touserdata(state, lua_upvalueindex(1)));
}
} // namespace

XCTLULUA___CComponent::~XCTLULUA___CComponent()
{
    // The state is a raw pointer, so nothing else would free it; the other members release
    // themselves.
    xcloseState();
}

juce::String XCTLULUA___CComponent::XexpandCarriageReturns(const juce::String& text)
{
    // The replacement is purely textual and happens before Lua sees a script, so it also applies
    // inside quoted strings. The four characters a, backslash, r, b become three: a, CR, b.
    return text.replace("\\r", "\r");
}

void XCTLULUA___CComponent::xopenState()
{
    // The previous state is closed first, otherwise overwriting the pointer would leak it.
    xcloseState();
    limits = XLuaStateLimits();
    limits.owner = this;
    // Clamped before the cast: a limit of -1 would wrap to the largest size_t and amount to no
    // cap, whereas here it becomes 1 byte.
    limits.memoryLimit = (size_t) juce::jmax(1LL, XLuaDeviceDriverManager::C_memoryLimitBytes.load());
    limits.instructionLimit = XLuaDeviceDriverManager::C_entryInstructionLimit.load();
    limits.cpuLimitMilliseconds = XLuaDeviceDriverManager::C_entryCPUMilliseconds.load();
    limits.wallClockLimitMilliseconds = XLuaDeviceDriverManager::C_entryWallClockMilliseconds.load();
    luaState = XLuaSandbox::XcreateState(limits);
}

void XCTLULUA___CComponent::xcloseState()
{
    if (luaState != nullptr)
        lua_close(luaState);
    // Null marks the state as closed, which makes a second close harmless and tells a pass to open
    // a new one.
    luaState = nullptr;
}

void XCTLULUA___CComponent::XinitializeProcessControl()
{
    // Must come first, because addKeys appends and numbers from the current list size. The lock is
    // released between the two steps; a pass that slips in finds empty caches and ends without a
    // run.
    XcleanupProcessControl();
    const juce::ScopedLock hold(processLock);
    logicInCount = numUserIn[DORMEK_IO_CTL_LOGIC];
    numericInCount = numUserIn[DORMEK_IO_CTL_NUMERIC];
    binaryInCount = numUserIn[DORMEK_IO_CTL_BYTE_STREAM];
    logicOutCount = numUserOut[DORMEK_IO_CTL_LOGIC];
    numericOutCount = numUserOut[DORMEK_IO_CTL_NUMERIC];
    binaryOutCount = numUserOut[DORMEK_IO_CTL_BYTE_STREAM];
    logicInputs.assign((size_t) logicInCount, false);
    numericInputs.assign((size_t) numericInCount, 0.0);
    binaryInputs.assign((size_t) binaryInCount, juce::MemoryBlock());
    logicOutputs.assign((size_t) logicOutCount, false);
    numericOutputs.assign((size_t) numericOutCount, 0.0);
    binaryOutputs.assign((size_t) binaryOutCount, juce::MemoryBlock());
    // Numbering runs on across the kinds. Counts of 2, 1 and 1 give 1_Logic, 2_Logic, 3_Numeric
    // and 4_Binary. Inputs and outputs are numbered separately, each from 1.
    auto addKeys = [](juce::StringArray& keys, const int (&counts)[3]) {
        for (int kind = 0; kind < 3; ++kind)
            for (int i = 0; i < counts[kind]; ++i)
                keys.add(juce::String(keys.size() + 1) + C_kindSuffix[kind]);
    };
    addKeys(inputKeys, { logicInCount, numericInCount, binaryInCount });
    addKeys(outputKeys, { logicOutCount, numericOutCount, binaryOutCount });
    scriptErrorTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, C_errorParameter);
    debugLogTarget = xcontrolString(C_reportModType, C_moduleChannel, 0, C_debugParameter);
    script = XexpandCarriageReturns(xcurrentValue(C_settingModType, C_moduleChannel, 0, C_scriptParameter).toString());
    scriptError = false;
    debugMessage.clear();
    // stoppedByLimits is deliberately not reset by this: a script that was stopped stays stopped
    // if its text is the same, even with a new state.
    xopenState();
    updatePending = true;
}

void XCTLULUA___CComponent::XcleanupProcessControl()
{
    const juce::ScopedLock hold(processLock);
    logicInputs.clear();
    numericInputs.clear();
    binaryInputs.clear();
    logicOutputs.clear();
    numericOutputs.clear();
    binaryOutputs.clear();
    inputKeys.clear();
    outputKeys.clear();
    logicInCount = numericInCount = binaryInCount = 0;
    logicOutCount = numericOutCount = binaryOutCount = 0;
    script.clear();
    debugMessage.clear();
    scriptError = false;
    // Closed while the lock is held, so no pass can be using the state.
    xcloseState();
}

void XCTLULUA___CComponent::XupdateModuleParamFromNetwork(unsigned char channel, unsigned char,
                                                          unsigned char parameter, juce::String& value)
{
    if (channel != C_moduleChannel || parameter != C_scriptParameter)
        return;
    const juce::ScopedLock hold(processLock);
    // Only the text is stored. It is compiled in a later pass, which is where a syntax error gets
    // reported, and the Lua state is not reopened here.
    script = XexpandCarriageReturns(value);
    updatePending = true;
}

int XCTLULUA___CComponent::xrunChunk(lua_State* state)
{
    // Stack: the compiled chunk. Everything that may raise a Lua error (memory included) runs here,
    // under the caller's protected call.
    auto* block = xblockOf(state);
    auto& result = block->run;
    lua_createtable(state, 0, block->inputKeys.size());
    // One index runs through all three loops, so their order must match the order in which addKeys
    // built the keys.
    int key = 0;
    for (size_t i = 0; i < block->logicInputs.size(); ++i)
    {
        // Every cached input is passed, not just the changed ones. A pin that has not delivered a
        // value yet appears as false, 0.0 or an empty string.
        lua_pushboolean(state, block->logicInputs[i] ? 1 : 0);
        lua_setfield(state, -2, block->inputKeys[key++].toRawUTF8());
    }
    for (size_t i = 0; i < block->numericInputs.size(); ++i)
    {
        lua_pushnumber(state, block->numericInputs[i]);
        lua_setfield(state, -2, block->inputKeys[key++].toRawUTF8());
    }
    for (size_t i = 0; i < block->binaryInputs.size(); ++i)
    {
        const auto& bytes = block->binaryInputs[i];
        // The explicit length keeps zero bytes inside the data.
        lua_pushlstring(state, static_cast<const char*>(bytes.getData()), bytes.getSize());
        lua_setfield(state, -2, block->inputKeys[key++].toRawUTF8());
    }
    // Exactly two results are requested: Lua drops extra ones and fills missing ones with nil. A
    // script returning only a table therefore fails the second check with "Debug string not
    // found!". Errors raised by the script pass through to the caller's lua_pcall.
    lua_call(state, 1, 2);

    if (lua_gettop(state) != 2)
    {
        result.failure = C_bothMissing;
        return 0;
    }
    if (!lua_istable(state, 1))
    {
        result.failure = C_tableMissing;
        return 0;
    }
    // A number is accepted as debug text too; lua_tolstring converts it, so 42 becomes "42".
    const int secondType = lua_type(state, 2);
    if (secondType != LUA_TSTRING && secondType != LUA_TNUMBER)
    {
        result.failure = C_debugMissing;
        return 0;
    }
    // The text ends at the first zero byte.
    result.debugText = XexpandCarriageReturns(juce::String::fromUTF8(lua_tolstring(state, 2, nullptr)));
    lua_settop(state, 1);

    // Outputs by key; raw look-ups, so that no metamethod of the returned table runs here.
    key = 0;
    // Replaces the pushed key by its value and returns the value's type. The caller must pop that
    // value. The key index advances even when nothing usable is found, which keeps keys and pins
    // aligned.
    auto fetch = [state, block, &key]() {
        lua_pushstring(state, block->outputKeys[key++].toRawUTF8());
        return lua_rawget(state, 1);
    };
    for (size_t i = 0; i < result.logicGiven.size(); ++i)
    {
        // The type must match exactly: a 1 given for a logic output is ignored, the given flag
        // stays 0 and the output keeps its value.
        if (fetch() == LUA_TBOOLEAN)
        {
            result.logicGiven[i] = 1;
            result.logicValues[i] = lua_toboolean(state, -1) != 0;
        }
        lua_pop(state, 1);
    }
    for (size_t i = 0; i < result.numericGiven.size(); ++i)
    {
        if (fetch() == LUA_TNUMBER)
        {
            result.numericGiven[i] = 1;
            result.numericValues[i] = lua_tonumberx(state, -1, nullptr);
        }
        lua_pop(state, 1);
    }
    for (size_t i = 0; i < result.binaryGiven.size(); ++i)
    {
        // Checking the type first also keeps lua_tolstring from converting a number into text.
        if (fetch() == LUA_TSTRING)
        {
            size_t length = 0;
            const char* bytes = lua_tolstring(state, -1, &length);
            result.binaryGiven[i] = 1;
            result.binaryValues[i].replaceAll(bytes, length);
        }
        lua_pop(state, 1);
    }
    return 0;
}

int XCTLULUA___CComponent::xnumberToText(lua_State* state)
{
    lua_tolstring(state, 1, nullptr); // may allocate: raises a memory error here, not unprotected
    return 1;
}

juce::String XCTLULUA___CComponent::xpopLuaMessage()
{
    juce::String message;
    const int type = lua_type(luaState, -1);
    if (type == LUA_TNUMBER)
    {
        // The function goes below the number to make it the argument. Success and failure both
        // leave one value on the stack, so one pop balances either path.
        lua_pushcfunction(luaState, &XCTLULUA___CComponent::xnumberToText);
        lua_insert(luaState, -2);
        if (lua_pcall(luaState, 1, 1, 0) != LUA_OK || lua_type(luaState, -1) != LUA_TSTRING)
        {
            lua_pop(luaState, 1);
            return message;
        }
    }
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t length = 0;
        const char* text = lua_tolstring(luaState, -1, &length);
        message = juce::String::fromUTF8(text, (int) length);
    }
    lua_pop(luaState, 1);
    return message;
}

void XCTLULUA___CComponent::xfail(const juce::String& text, juce::Array<juce::String*>& reportTargets,
                                  juce::StringArray& reportValues)
{
    // Storing the error text makes the next good run see a difference. If a script gives "ok"
    // before and after an error, "ok" is reported again and replaces the error.
    debugMessage = text;
    scriptError = true;
    xreport(reportTargets, reportValues, &scriptErrorTarget, xboolText(true));
    xreport(reportTargets, reportValues, &debugLogTarget, debugMessage);
}

void XCTLULUA___CComponent::XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int,
                                                  juce::Array<juce::String*>& reportTargets,
                                                  juce::StringArray& reportValues)
{
    const juce::ScopedLock pass(processLock);

    // 1. The changed inputs, in pin order: logic, numeric, byte stream.
    bool anyChanged = false;
    int pin = 0;
    for (size_t i = 0; i < logicInputs.size(); ++i, ++pin)
        if (xinputChanged(pin, ioChanged))
        {
            logicInputs[i] = (bool) *ioValues[xinputSlot(pin)];
            anyChanged = true;
        }
    for (size_t i = 0; i < numericInputs.size(); ++i, ++pin)
        if (xinputChanged(pin, ioChanged))
        {
            numericInputs[i] = (double) *ioValues[xinputSlot(pin)];
            anyChanged = true;
        }
    // A changed pin whose value holds no binary data keeps its old bytes and does not cause a run.
    for (size_t i = 0; i < binaryInputs.size(); ++i, ++pin)
        if (xinputChanged(pin, ioChanged))
            if (const auto* bytes = ioValues[xinputSlot(pin)]->getBinaryData())
            {
                binaryInputs[i] = *bytes;
                anyChanged = true;
            }
    if (!anyChanged)
    {
        xfinishPass();
        return;
    }

    // 2. The run: the global Lua lock only when it is free.
    const bool globalLock = XLuaDeviceDriverManager::C_luaSingleThreadLock.tryEnter();
    // The pass continues even if the lock was not obtained. The destructor covers every return
    // below and exits only a lock that was really entered.
    struct XGlobalRelease
    {
        bool held;
        ~XGlobalRelease()
        {
            if (held)
                XLuaDeviceDriverManager::C_luaSingleThreadLock.exit();
        }
    } release { globalLock };

    // Compared by text, so changing the script and restoring it before the next run leaves it
    // stopped. Once a different text has reached a run, the old one may be tried again.
    if (stoppedByLimits && script == stoppedScript)
    {
        xfail(stopMessage, reportTargets, reportValues);
        return;
    }
    stoppedByLimits = false; // new code: a fresh state at its first run
    // The state is missing after a stop by limits or a failed creation, so creation is retried on
    // each run.
    if (luaState == nullptr)
        xopenState();
    if (luaState == nullptr || lua_gettop(luaState) != 0)
    {
        xfail(C_stackError, reportTargets, reportValues);
        if (luaState != nullptr)
            lua_settop(luaState, 0);
        return;
    }
    XLuaSandbox::XbeginEntry(limits);
    // The script is compiled anew for every run, from its UTF-8 bytes without the terminating
    // zero.
    const juce::MemoryBlock text(script.toRawUTF8(), script.getNumBytesAsUTF8());
    // Text only: a precompiled chunk could break the interpreter. The chunk name is the script.
    if (luaL_loadbufferx(luaState, static_cast<const char*>(text.getData()), text.getSize(), script.toRawUTF8(), "t")
        != LUA_OK)
    {
        xfail(juce::String(C_loadError) + xpopLuaMessage(), reportTargets, reportValues);
        lua_settop(luaState, 0);
        return;
    }
    // Clears what the previous run found. The vectors must match the output counts, since
    // xrunChunk takes its loop bounds from them.
    run.failure = nullptr;
    run.debugText.clear();
    run.logicGiven.assign(logicOutputs.size(), 0);
    run.numericGiven.assign(numericOutputs.size(), 0);
    run.binaryGiven.assign(binaryOutputs.size(), 0);
    run.logicValues.assign(logicOutputs.size(), false);
    run.numericValues.assign(numericOutputs.size(), 0.0);
    run.binaryValues.assign(binaryOutputs.size(), juce::MemoryBlock());
    lua_pushlightuserdata(luaState, this);
    lua_pushcclosure(luaState, &XCTLULUA___CComponent::xrunChunk, 1);
    lua_insert(luaState, 1); // the runner below the chunk: the chunk is its argument
    ++scriptRuns;
    const int status = lua_pcall(luaState, 1, 0, 0);
    if (status != LUA_OK)
    {
        const juce::String message = xpopLuaMessage();
        lua_settop(luaState, 0);
        xfail(juce::String(C_callError) + message, reportTargets, reportValues);
        // A script stopped by its limits would cost them again on every pass: it stays stopped
        // (and its state is given back) until its text changes.
        if (limits.stop != XLuaStateLimits::C_notStopped)
        {
            stoppedByLimits = true;
            stoppedScript = script;
            // Relies on xfail having just stored the complete text, prefix and Lua message, in
            // debugMessage.
            stopMessage = debugMessage;
            xcloseState();
        }
        return;
    }
    lua_settop(luaState, 0);
    if (run.failure != nullptr)
    {
        xfail(juce::String(C_resultError) + run.failure, reportTargets, reportValues);
        return;
    }

    // 3. The outputs, in pin order.
    pin = 0;
    for (size_t i = 0; i < logicOutputs.size(); ++i, ++pin)
    {
        const int slot = xoutputSlot(pin);
        // Written when the value differs or the slot is not yet valid. A first false equals the
        // cached false but still has to be written once to a slot without a valid value. The slot
        // test keeps a negative index away from ioValid.
        if (run.logicGiven[i] && (run.logicValues[i] != logicOutputs[i] || (slot >= 0 && !ioValid[slot])))
        {
            logicOutputs[i] = run.logicValues[i];
            // The cast turns the vector<bool> element proxy into a plain bool.
            xwriteOutput(pin, (bool) logicOutputs[i], ioValues, ioValid, ioChanged);
        }
    }
    for (size_t i = 0; i < numericOutputs.size(); ++i, ++pin)
    {
        const int slot = xoutputSlot(pin);
        if (run.numericGiven[i]
            && (XCTLNumericKind::Xdiffers(run.numericValues[i], numericOutputs[i]) || (slot >= 0 && !ioValid[slot])))
        {
            numericOutputs[i] = run.numericValues[i];
            xwriteOutput(pin, numericOutputs[i], ioValues, ioValid, ioChanged);
        }
    }
    for (size_t i = 0; i < binaryOutputs.size(); ++i, ++pin)
    {
        const int slot = xoutputSlot(pin);
        if (run.binaryGiven[i] && (run.binaryValues[i] != binaryOutputs[i] || (slot >= 0 && !ioValid[slot])))
        {
            binaryOutputs[i] = run.binaryValues[i];
            xwriteOutput(pin, juce::var(binaryOutputs[i]), ioValues, ioValid, ioChanged);
        }
    }
    // Only the first good run after a failure reports that the error is gone.
    if (scriptError)
    {
        scriptError = false;
        xreport(reportTargets, reportValues, &scriptErrorTarget, xboolText(false));
    }
    // Compared with the last reported text, so an unchanged debug text is not sent again.
    if (run.debugText != debugMessage)
    {
        debugMessage = run.debugText;
        xreport(reportTargets, reportValues, &debugLogTarget, debugMessage);
    }
    xfinishPass();
}
