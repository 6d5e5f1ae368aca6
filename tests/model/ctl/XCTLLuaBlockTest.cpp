// The Lua block with real scripts in its sandboxed state.
#include <gtest/gtest.h>
#include "lua/XLuaDeviceDriverManager.h"
#include "model/ctl/XCTLLuaBlock.h"
#include "object/XDSPModuleDefinition.h"
#include "tests/model/ctl/XCTLTestSupport.h"

namespace
{
constexpr int C_in = XCTLBlockTest::C_firstInput;
constexpr int C_out = XCTLBlockTest::C_firstOutput;
constexpr DormekObjectID C_lua = 800800;
// Parameter 1 is the error flag and parameter 2 the debug text; the script itself is parameter 0.
const juce::String C_error = "/CTL/ULUA___C/12/9/255/0/1";
const juce::String C_debug = "/CTL/ULUA___C/12/9/255/0/2";

juce::var xbytes(const std::string& text)
{
    // The size is passed along, so zero bytes inside the text are kept.
    return juce::var(juce::MemoryBlock(text.data(), text.size()));
}

/** A script returning the table t and the debug value d, after the statements given. */
juce::String xscript(const juce::String& statements, const juce::String& result)
{
    // The script receives its inputs as one table in the vararg. The result goes in unchecked, so
    // a test can also return too few values or values of the wrong type.
    return "local In = ...\nlocal Out = {}\n" + statements + "\nreturn " + result;
}
} // namespace

class XCTLLuaBlockTest : public XCTLBlockTest
{
protected:
    /** A Lua block with one input and one output of each kind (logic, numeric, byte stream), its
        script the given text or, when empty, the library's template. */
    std::unique_ptr<XCTLULUA___CComponent> xlua(XCTLTableDriver& driver, const juce::String& text = {})
    {
        auto block = xblock<XCTLULUA___CComponent>(C_lua);
        if (block == nullptr)
            return nullptr;
        // The counts must be set before the I/O points are rebuilt from them. Numbering then
        // follows this order: logic at C_in, numeric at C_in + 1, byte stream at C_in + 2, and
        // likewise from C_out.
        for (int type : { DORMEK_IO_CTL_LOGIC, DORMEK_IO_CTL_NUMERIC, DORMEK_IO_CTL_BYTE_STREAM })
        {
            block->numUserIn[type] = 1;
            block->numUserOut[type] = 1;
        }
        block->XreConstructIOPointsFromDefinition();
        xnumber(*block, C_in, C_out);
        juce::var script(text.isNotEmpty() ? text : xtemplate());
        // The script is in place before process control is initialised. The driver is handed the
        // block by reference while the caller owns it, so the caller must keep it for as long as
        // passes run.
        block->XsetCurrentValue(0, 255, 0, 0, script);
        driver.add(*block);
        block->XinitializeProcessControl();
        return block;
    }

    static juce::String xtemplate()
    {
        // Gives an empty string when the library row or its parameter 0 is missing; the template
        // test would then fail on its check for "1_Logic".
        auto* row = dynamic_cast<XDSPModuleDefinition*>(XDefinitionLibraryManager::C_Singleton.ctlLibrary.XgetDefinition(C_lua));
        return row != nullptr && row->XgetParameter(0) != nullptr ? row->XgetParameter(0)->defaultValue.toString()
                                                                 : juce::String();
    }

    void xsetInputs(bool logic, double number, const std::string& binary)
    {
        // Marks all three inputs as changed, but only in the shared table, not in a test's local
        // one.
        table.set(C_in, logic);
        table.set(C_in + 1, number);
        table.set(C_in + 2, xbytes(binary));
    }

    XCTLTableDriver table;
};

TEST_F(XCTLLuaBlockTest, TheTemplateCopiesEachInputToTheOutputOfItsKind)
{
    auto lua = xlua(table);
    ASSERT_NE(lua, nullptr);
    ASSERT_TRUE(lua->script.contains("1_Logic"));
    // A key is the running number of the input across all kinds, then its kind; scripts use the
    // same form for In and Out.
    EXPECT_EQ(lua->inputKeys, juce::StringArray({ "1_Logic", "2_Numeric", "3_Binary" }));
    // Only updatePending: the script does not run.
    EXPECT_TRUE(table.pass(1).isEmpty());
    EXPECT_FALSE(table.isValid(C_out));

    // The length 3 is given because a plain literal would end at the zero byte.
    xsetInputs(true, 2.5, std::string("x\0y", 3));
    EXPECT_TRUE(table.pass(2).isEmpty()); // empty debug text, as before
    EXPECT_TRUE((bool) table.value(C_out));
    EXPECT_DOUBLE_EQ((double) table.value(C_out + 1), 2.5);
    const auto* block = table.value(C_out + 2).getBinaryData();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->toString().length(), 1); // the text form stops at the zero byte; the bytes do not
    EXPECT_EQ(block->getSize(), 3u);
}

TEST_F(XCTLLuaBlockTest, FailingRunsReportAndLeaveTheOutputsAlone)
{
    // The limit is static and shared with every other block in the process, so the old value is
    // kept and put back at the end. It is what ends the endless script.
    const auto savedLimit = XLuaDeviceDriverManager::C_entryInstructionLimit.load();
    XLuaDeviceDriverManager::C_entryInstructionLimit = 2000000;
    struct XCase
    {
        const char* name;
        juce::String script;
        juce::String debugStart;
        juce::String debugEnd;
    };
    // A script must return a table and then a debug text. The first two cases break one half of
    // that each, the others fail while loading or running. The precompiled case starts with Lua's
    // mark for binary chunks, and the loader takes text only. An empty debugEnd matches any text.
    const XCase cases[] = {
        { "table only", xscript("", "Out"), XCTLULUA___CComponent::C_resultError,
          XCTLULUA___CComponent::C_debugMissing },
        { "string first", xscript("", "'a', 'b'"), XCTLULUA___CComponent::C_resultError,
          XCTLULUA___CComponent::C_tableMissing },
        { "syntax", "return {", XCTLULUA___CComponent::C_loadError, "near <eof>" },
        { "runtime", xscript("error('boom')", "Out, ''"), XCTLULUA___CComponent::C_callError, "boom" },
        { "endless", "while true do end", XCTLULUA___CComponent::C_callError, "" },
        { "no os.execute", xscript("os.execute('true')", "Out, ''"), XCTLULUA___CComponent::C_callError,
          "attempt to call a nil value (field 'execute')" },
        { "no io", xscript("io.open('/etc/passwd')", "Out, ''"), XCTLULUA___CComponent::C_callError,
          "attempt to index a nil value (global 'io')" },
        { "precompiled", "\x1bLua\x53", XCTLULUA___CComponent::C_loadError, "binary chunk" },
    };
    for (const auto& c : cases)
    {
        XCTLTableDriver local;
        auto lua = xlua(local, c.script);
        ASSERT_NE(lua, nullptr);
        // Uses up the pending update without running the script, so the reports of pass 2 come
        // from the changed input alone. One input with a value is enough for a run; the other two
        // have none.
        local.pass(1);
        local.set(C_in, true);
        const auto started = juce::Time::getMillisecondCounter();
        const auto reports = local.pass(2);
        // The unsigned difference stays right even if the millisecond counter wraps between the
        // two readings.
        EXPECT_LT(juce::Time::getMillisecondCounter() - started, 5000u) << c.name;
        ASSERT_EQ(reports.size(), 2) << c.name;
        EXPECT_EQ(reports[0], C_error + "=1") << c.name;
        EXPECT_TRUE(reports[1].startsWith(C_debug + "=" + c.debugStart)) << c.name << "\n" << reports[1];
        EXPECT_TRUE(reports[1].contains(c.debugEnd)) << c.name << "\n" << reports[1];
        EXPECT_FALSE(local.isValid(C_out)) << c.name;
        // The same failure again is reported again.
        local.set(C_in, false);
        EXPECT_EQ(local.pass(3).size(), 2) << c.name;
    }
    XLuaDeviceDriverManager::C_entryInstructionLimit = savedLimit;
}

TEST_F(XCTLLuaBlockTest, RecoveryReportsOnceAndWrongTypesLeaveOutputsUntouched)
{
    // The replacement makes the script end in "return nil, Out, ''", so the first result is not a
    // table and the run fails.
    auto lua = xlua(table, xscript("", "Out, ''") .replace("return", "return nil,"));
    ASSERT_NE(lua, nullptr);
    xsetInputs(true, 1.0, "a");
    ASSERT_EQ(table.pass(1).size(), 2);

    // A number as debug text; a numeric string for the numeric output and a number for the logic
    // output are not taken; the byte output keeps its zero bytes.
    juce::String fixed = xscript("Out['1_Logic'] = 5\nOut['2_Numeric'] = '7'\nOut['3_Binary'] = 'p\\0q'", "Out, 42");
    // The doubled backslash leaves the escape for Lua to read, which makes three bytes: p, zero,
    // q.
    lua->XupdateModuleParamFromNetwork(255, 0, 0, fixed);
    table.set(C_in, false);
    // The error flag falls from 1 to 0 and is reported once for that; the number 42 is taken as
    // text.
    EXPECT_EQ(table.pass(2), juce::StringArray(C_error + "=0", C_debug + "=42"));
    EXPECT_FALSE(table.isValid(C_out));
    EXPECT_FALSE(table.isValid(C_out + 1));
    EXPECT_EQ(table.value(C_out + 2).getBinaryData()->getSize(), 3u);
    table.set(C_in, true);
    EXPECT_TRUE(table.pass(3).isEmpty()); // nothing new to report
    EXPECT_FALSE(table.isChanged(C_out + 2)); // same bytes, slot valid: not written again

    // Another channel or parameter changes nothing.
    juce::String other("return {}, ''");
    // Only channel 255 with parameter 0 replaces the script; the first call has the wrong channel,
    // the second the wrong parameter.
    lua->XupdateModuleParamFromNetwork(3, 0, 0, other);
    lua->XupdateModuleParamFromNetwork(255, 0, 1, other);
    EXPECT_EQ(lua->script, fixed);
    // The input holds a backslash and the letter r as two characters, which become one carriage
    // return.
    EXPECT_EQ(XCTLULUA___CComponent::XexpandCarriageReturns("a\\rb"), "a\rb");
}

TEST_F(XCTLLuaBlockTest, AMetamethodOnTheReturnedTableIsNotRun)
{
    // Out stays empty, so an ordinary lookup of an output key would call __index and raise 'late'.
    // The block must read the table raw, where a missing key is just nil.
    auto lua = xlua(table, xscript("setmetatable(Out, { __index = function() error('late') end })", "Out, 'm'"));
    ASSERT_NE(lua, nullptr);
    xsetInputs(true, 1.0, "a");
    // No error report appears because the run succeeded and the flag never left 0.
    EXPECT_EQ(table.pass(1), juce::StringArray(C_debug + "=m"));
    EXPECT_FALSE(table.isValid(C_out));
}

TEST_F(XCTLLuaBlockTest, ALoopingBlockCostsItsBudgetOnceUntilItsCodeChanges)
{
    const auto savedLimit = XLuaDeviceDriverManager::C_entryInstructionLimit.load();
    XLuaDeviceDriverManager::C_entryInstructionLimit = 2000000;
    auto lua = xlua(table, "while true do end");
    ASSERT_NE(lua, nullptr);
    table.pass(1);
    // Five passes with a changed input, each of which would normally run the script.
    for (int pass = 2; pass < 7; ++pass)
    {
        table.set(C_in, pass % 2 == 0);
        const auto reports = table.pass(pass);
        ASSERT_EQ(reports.size(), 2) << pass;
        EXPECT_EQ(reports[0], C_error + "=1") << pass;
        EXPECT_TRUE(reports[1].startsWith(C_debug + "=" + XCTLULUA___CComponent::C_callError)) << pass;
    }
    // Only pass 2 ran the script and spent the budget. Passes 3 to 6 repeated the failure reports
    // without running it.
    EXPECT_EQ(lua->scriptRuns, 1);
    EXPECT_TRUE(lua->stoppedByLimits);

    // The same text again keeps it stopped; new code runs in a fresh state.
    juce::String same("while true do end");
    // The block compares the text, so sending identical code does not buy another run.
    lua->XupdateModuleParamFromNetwork(255, 0, 0, same);
    table.set(C_in, true);
    EXPECT_EQ(table.pass(7).size(), 2);
    EXPECT_EQ(lua->scriptRuns, 1);
    juce::String fixed = xscript("Out['1_Logic'] = In['1_Logic']", "Out, 'ok'");
    lua->XupdateModuleParamFromNetwork(255, 0, 0, fixed);
    table.set(C_in, false);
    EXPECT_EQ(table.pass(8), juce::StringArray(C_error + "=0", C_debug + "=ok"));
    // The second run belongs to the new code, and its success also clears the stop.
    EXPECT_EQ(lua->scriptRuns, 2);
    EXPECT_FALSE(lua->stoppedByLimits);
    XLuaDeviceDriverManager::C_entryInstructionLimit = savedLimit;
}
