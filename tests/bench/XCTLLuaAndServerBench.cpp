// Two control-logic blocks that reach out, each beside a plain baseline in the same run:
// - the Lua block copying 64 numeric inputs to 64 outputs by its script, every input new in each
//   pass, against the numeric store block copying the same 64 values in C++;
// - the TCP server block taking 1 MiB from one loopback client, one chunk per pass, against a
//   plain recv loop reading the same 1 MiB from a plain socket.
// Run (in a network namespace of its own): build/tests/dozad_bench --benchmark_filter='CTLLua|CTLCopy|CTLTCP|PlainRecv'
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "model/ctl/XCTLFeedbackBlocks.h"
#include "model/ctl/XCTLLuaBlock.h"
#include "model/ctl/XCTLNetworkServerBlocks.h"
#include "object/XDefinitionLibraryManager.h"
#include "tests/support/XLoopbackSockets.h"

namespace
{
constexpr int C_channels = 64;
// With 64 channels the inputs take slots 1 to 64 and the outputs 65 to 128, so a table has 129
// slots; slot 0 is given to no input or output here.
constexpr int C_firstInputSlot = 1;
constexpr int C_firstOutputSlot = C_firstInputSlot + C_channels;
constexpr int C_slotCount = C_firstOutputSlot + C_channels;
constexpr size_t C_transferBytes = 1024 * 1024;

// Loads the embedded libraries only when the ID has no definition yet, so later calls skip that
// cost. An object that is not a Block ends the run at once.
template <typename Block>
std::unique_ptr<Block> xmake(DormekObjectID id)
{
    auto& manager = XDefinitionLibraryManager::C_Singleton;
    if (manager.ctlLibrary.XgetDefinition(id) == nullptr)
        manager.XloadEmbeddedLibraries();
    std::unique_ptr<XBaseObject> made(XBaseObject::XcreateObject(id, nullptr, nullptr));
    auto* block = dynamic_cast<Block*>(made.get());
    if (block == nullptr)
        std::abort();
    // Ownership passes from the base pointer to the returned one; without this release both would
    // delete the same object.
    made.release();
    block->componentID = 1;
    return std::unique_ptr<Block>(block);
}

/** The value table of one block, every input new in each pass. */
struct XTable
{
    // The pointers refer to elements of this table's own values, so values must not be resized,
    // and a copied table would still point into the original.
    XTable() : values((size_t) C_slotCount), pointers((size_t) C_slotCount), valid((size_t) C_slotCount, 0),
               changed((size_t) C_slotCount, 0)
    {
        for (size_t s = 0; s < values.size(); ++s)
            pointers[s] = &values[s];
    }
    // Gives input i slot 1 + i and output i slot 65 + i, so the block needs 64 of each; both
    // callers build the IO points first.
    void number(XCTLCompilableComponent& block)
    {
        for (int i = 0; i < C_channels; ++i)
        {
            block.inputBuffers[i] = C_firstInputSlot + i;
            block.outputBuffers[i] = C_firstOutputSlot + i;
        }
        block.XsetIOTableSize(C_slotCount);
    }
    void feed(double base)
    {
        // Clears the output flags of the previous pass too, so that only the 64 inputs count as
        // changed.
        std::fill(changed.begin(), changed.end(), 0);
        for (int i = 0; i < C_channels; ++i)
        {
            values[(size_t) (C_firstInputSlot + i)] = base + i;
            valid[(size_t) (C_firstInputSlot + i)] = 1;
            changed[(size_t) (C_firstInputSlot + i)] = 1;
        }
    }
    // Runs the block without asking whether it is due; a caller that cares asks
    // XneedToProcessModule first. Targets and texts are emptied so they don't pile up over the
    // iterations.
    void pass(XCTLModuleComponent& block)
    {
        targets.clearQuick();
        texts.clearQuick();
        block.XprocessControlModule(pointers.data(), reinterpret_cast<bool*>(valid.data()),
                                    reinterpret_cast<bool*>(changed.data()), 0, targets, texts);
    }
    // Takes the base of the latest feed: after base 128, slot 65 must hold 128 and slot 128 must
    // hold 191. The exact comparison holds because these are whole numbers.
    bool copied(double base) const
    {
        for (int i = 0; i < C_channels; ++i)
            if ((double) values[(size_t) (C_firstOutputSlot + i)] != base + i)
                return false;
        return true;
    }
    std::vector<juce::var> values;
    std::vector<juce::var*> pointers;
    // One char per flag gives a contiguous array that can be passed as bool*, which the packed
    // std::vector<bool> can't offer.
    std::vector<char> valid, changed;
    juce::Array<juce::String*> targets;
    juce::StringArray texts;
};

int xfreeTCPPort()
{
    int port = 0;
    // The listener is closed before the return because the server block is to listen on this port
    // itself.
    const int handle = XlistenOnLoopback(port, 1);
    ::close(handle);
    return port;
}

/** Sends the bytes to the port from a thread of its own. */
std::thread xsender(int port, const std::string& bytes)
{
    // The port is copied but the bytes are only referenced, so the string must outlive the thread;
    // callers join it within each iteration.
    return std::thread([port, &bytes] {
        const int handle = XconnectToLoopback(port);
        size_t sent = 0;
        while (handle >= 0 && sent < bytes.size())
        {
            // One send may take only part of the rest, so the next starts at the count already
            // sent.
            const auto n = ::send(handle, bytes.data() + sent, bytes.size() - sent, 0);
            if (n <= 0)
                break;
            sent += (size_t) n;
        }
        ::close(handle);
    });
}
} // namespace

static void BM_CTLLuaBlockCopies64Inputs(benchmark::State& state)
{
    auto block = xmake<XCTLULUA___CComponent>(800800);
    block->numUserIn[DORMEK_IO_CTL_NUMERIC] = C_channels;
    block->numUserOut[DORMEK_IO_CTL_NUMERIC] = C_channels;
    block->XreConstructIOPointsFromDefinition();
    XTable table;
    table.number(*block);
    // The inputs arrive as the script's argument; each key is copied to the same key of a new
    // table, built afresh in each pass.
    juce::var script("local In = ...\nlocal Out = {}\nfor k, v in pairs(In) do Out[k] = v end\nreturn Out, ''");
    block->XsetCurrentValue(0, 255, 0, 0, script);
    block->XinitializeProcessControl();
    double base = 0.0;
    for (auto _ : state)
    {
        // The step of 64 changes every input: the first pass feeds 64 to 127, the second 128 to
        // 191. The feed is timed here and in the store block's loop alike.
        table.feed(base += C_channels);
        table.pass(*block);
    }
    // Checks the outputs of the last pass only, outside the timed loop.
    if (!table.copied(base) || block->scriptError)
        state.SkipWithError("the script did not copy every input");
}
BENCHMARK(BM_CTLLuaBlockCopies64Inputs);

static void BM_CTLCopy64InputsInCppStoreBlock(benchmark::State& state)
{
    auto block = xmake<XCTLNSTORE_CComponent>(800604);
    block->numInGroup = C_channels;
    block->XreConstructIOPointsFromDefinition();
    // With another count, number() would not match the block's points and the two copies would not
    // be comparable.
    if (block->numInputPoints != C_channels)
        std::abort();
    XTable table;
    table.number(*block);
    block->XinitializeProcessControl();
    double base = 0.0;
    for (auto _ : state)
    {
        table.feed(base += C_channels);
        table.pass(*block);
    }
    if (!table.copied(base))
        state.SkipWithError("the block did not copy every input");
}
BENCHMARK(BM_CTLCopy64InputsInCppStoreBlock);

static void BM_CTLTCPServerBlockTakes1MiB(benchmark::State& state)
{
    const std::string bytes(C_transferBytes, 'k');
    auto block = xmake<XCTLBTCPIN_CComponent>(800002);
    block->XreConstructIOPointsFromDefinition();
    XTable table;
    // Only one input and one output are wired, so number() is not used.
    block->inputBuffers[0] = C_firstInputSlot;
    block->outputBuffers[0] = C_firstOutputSlot;
    block->XsetIOTableSize(C_slotCount);
    const int port = xfreeTCPPort();
    juce::var portSetting(port), never(3);
    block->XsetCurrentValue(0, 255, 0, 2, portSetting);
    block->XsetCurrentValue(0, 255, 0, 4, never);
    block->XinitializeProcessControl();
    // Checked after the settings and initialization, since without a server the receive loop below
    // would have nothing to count.
    if (block->server == nullptr)
    {
        state.SkipWithError("no server");
        return;
    }
    auto* changed = reinterpret_cast<bool*>(table.changed.data());
    for (auto _ : state)
    {
        std::thread sender = xsender(port, bytes);
        size_t received = 0;
        while (received < bytes.size())
        {
            // No input is fed here; the block's own rule tells when a pass is due, and until then
            // the thread yields so that others can run.
            if (!block->XneedToProcessModule(changed))
            {
                std::this_thread::yield();
                continue;
            }
            table.pass(*block);
            // A value that isn't binary gives null and adds nothing; the loop ends by byte count,
            // not by the connection closing.
            if (const auto* chunk = table.values[(size_t) C_firstOutputSlot].getBinaryData())
                received += chunk->getSize();
        }
        // Must come before the next iteration: destroying a thread that is still joinable
        // terminates the program.
        sender.join();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes.size());
    block->XcleanupProcessControl();
}
BENCHMARK(BM_CTLTCPServerBlockTakes1MiB)->Unit(benchmark::kMillisecond);

static void BM_PlainRecvOf1MiB(benchmark::State& state)
{
    const std::string bytes(C_transferBytes, 'k');
    std::vector<char> buffer(1024);
    int port = 0;
    // One listener serves all iterations, while connecting, accepting and starting the sender are
    // timed in each.
    const int listener = XlistenOnLoopback(port, 1);
    for (auto _ : state)
    {
        std::thread sender = xsender(port, bytes);
        const int connection = ::accept(listener, nullptr, nullptr);
        size_t received = 0;
        while (received < bytes.size())
        {
            // Returns at most 1,024 bytes, so 1 MiB takes at least 1,024 calls; zero means the
            // sender closed, a negative value an error.
            const auto n = ::recv(connection, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            received += (size_t) n;
        }
        sender.join();
        ::close(connection);
        // The loop above can stop early, so a short transfer is reported as an error instead of
        // passing as a fast one.
        if (received != bytes.size())
            state.SkipWithError("not every byte arrived");
    }
    ::close(listener);
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes.size());
}
BENCHMARK(BM_PlainRecvOf1MiB)->Unit(benchmark::kMillisecond);
