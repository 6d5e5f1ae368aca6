#pragma once
// The Lua block: a script written by the system designer turns the values of the block's inputs
// (any number of logic, numeric and byte-stream pins) into values for its outputs. Whenever an
// input changes, the inputs go to the script in a table keyed "1_Logic", "2_Numeric", "3_Binary"...
// and the returned table gives the outputs under the same kind of keys, together with a debug
// text. Script errors are reported through "Script Error" and "Debug Log", never fatal.
//
// Each block runs its scripts in a Lua state of its own, made by the driver runtime's sandbox
// (no files, no commands, no modules, a memory cap and limits per run), used only under the
// block's processLock. Scripts are loaded as text only.

#include <lua.hpp>
#include <vector>
#include "lua/XLuaSandbox.h"
#include "model/ctl/XCTLCompilableComponent.h"

class XCTLULUA___CComponent : public XCTLCompilableUserDefinedComponent
{
public:
    /** Texts of the two reported parameters when a run fails; the Lua message follows some. */
    static const char* const C_stackError;
    static const char* const C_loadError;
    static const char* const C_callError;
    static const char* const C_resultError;
    static const char* const C_bothMissing;
    static const char* const C_tableMissing;
    static const char* const C_debugMissing;

    XCTLULUA___CComponent() = default;
    ~XCTLULUA___CComponent() override;

    /** Targets, keys and caches from the pin counts, the script from "Script Body", a new Lua
        state; nothing reported. */
    void XinitializeProcessControl() override;
    /** Frees the caches and the Lua state; the targets keep their texts. */
    void XcleanupProcessControl() override;
    /** Runs the script when an input changed. */
    void XprocessControlModule(juce::var** ioValues, bool* ioValid, bool* ioChanged, int reserved,
                               juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues) override;
    /** Channel 255, parameter 0: a new script text, applied from the next run. */
    void XupdateModuleParamFromNetwork(unsigned char channel, unsigned char aux, unsigned char parameter,
                                       juce::String& value) override;

    /** The text with every two-character backslash r replaced by a CR. */
    static juce::String XexpandCarriageReturns(const juce::String& text);

    juce::String scriptErrorTarget, debugLogTarget;
    juce::String script;
    bool scriptError = false;
    juce::String debugMessage;
    int logicInCount = 0, numericInCount = 0, binaryInCount = 0;
    int logicOutCount = 0, numericOutCount = 0, binaryOutCount = 0;
    std::vector<bool> logicInputs;
    std::vector<double> numericInputs;
    std::vector<juce::MemoryBlock> binaryInputs;
    std::vector<bool> logicOutputs;
    std::vector<double> numericOutputs;
    std::vector<juce::MemoryBlock> binaryOutputs;
    juce::StringArray inputKeys, outputKeys;
    /** Runs of the script begun since construction (counted when the chunk is called). */
    int scriptRuns = 0;
    /** Set when a run was stopped by its limits: that script is not run again, every changed
        input reports the stop instead, until a different script text is set. */
    bool stoppedByLimits = false;

private:
    /** What one protected run found: why it failed (null: it did not), the debug text, and per
        output whether the script gave a value of the output's kind, with that value. */
    struct XRunResult
    {
        const char* failure = nullptr;
        juce::String debugText;
        std::vector<char> logicGiven, numericGiven, binaryGiven;
        std::vector<bool> logicValues;
        std::vector<double> numericValues;
        std::vector<juce::MemoryBlock> binaryValues;
    };

    /** A fresh state from the sandbox with the runtime's limits; null when none could be made. */
    void xopenState();
    void xcloseState();
    /** Inside a protected call: builds the input table, calls the chunk, checks and reads its two
        results into the run result. */
    static int xrunChunk(lua_State* state);
    /** Reports a failed run; msg (may be empty) follows the text. */
    void xfail(const juce::String& text, juce::Array<juce::String*>& reportTargets, juce::StringArray& reportValues);
    /** The error value on top of the stack as text when it is a string or a number (popped). The
        number's text is made inside a protected call, so that a full state cannot escape it. */
    juce::String xpopLuaMessage();
    /** Inside a protected call: turns a number on top of the stack into its text in place. */
    static int xnumberToText(lua_State* state);

    lua_State* luaState = nullptr;
    XLuaStateLimits limits;
    XRunResult run;
    /** The stopped script and the failure text of its run, reported again while it stays stopped
        (also across a new initialisation with the same text). */
    juce::String stoppedScript, stopMessage;
};
