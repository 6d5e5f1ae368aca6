#pragma once
// Shared by the benchmarks of web site uploads: a loopback TCP sink that reads and drops what it is
// sent, the plain send of blocks over one connection to it, and the bytes a web file list stands
// for as an upload reads them; and the loop of a benchmark over one step of a design set up once.

#include <benchmark/benchmark.h>
#include "BinaryData.h"

#include <atomic>
#include <memory>
#include <thread>

#include <juce_core/juce_core.h>
#include "core/XUtility.h"
#include "ids/XBrivantaPanelConfig.h"

/** A loopback TCP sink on its own thread: accepts one connection at a time and drops what it reads. */
class XBenchSink
{
public:
    XBenchSink()
    {
        listening = listener.createListener(0, "127.0.0.1");
        thread = std::thread([this] {
            char buffer[65536];
            while (!stopping)
            {
                std::unique_ptr<juce::StreamingSocket> peer(listener.waitForNextConnection());
                if (peer == nullptr)
                    continue;
                while (!stopping && peer->waitUntilReady(true, 2000) == 1
                       && peer->read(buffer, (int) sizeof(buffer), false) > 0)
                {
                }
            }
        });
    }
    ~XBenchSink()
    {
        stopping = true;
        listener.close();
        thread.join();
    }
    int port() const { return listener.getBoundPort(); }
    bool listening = false;

private:
    juce::StreamingSocket listener;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

/** Sends each block over one new loopback connection to the sink. */
inline bool xsendAll(int port, const juce::Array<juce::MemoryBlock>& blocks)
{
    juce::StreamingSocket socket;
    if (!socket.connect("127.0.0.1", port, 2000))
        return false;
    for (const auto& block : blocks)
        if (socket.write(block.getData(), (int) block.getSize()) != (int) block.getSize())
            return false;
    return true;
}

/** The bytes of the web file list as the upload reads them: files from the application folder
    (missing ones left out), resources from the embedded resources. */
inline juce::Array<juce::MemoryBlock> xsiteBytes(const XBrivantaWebFileListConfig& list)
{
    juce::Array<juce::MemoryBlock> blocks;
    for (const auto& name : list.fileNames)
    {
        juce::MemoryBlock bytes;
        if (juce::File(name).loadFileAsData(bytes))
            blocks.add(bytes);
    }
    for (const auto& name : list.resourceNames)
    {
        int size = 0;
        const juce::String resource = XUtility::XconvertFileNameToResourceName(name);
        if (const char* data = BinaryData::getNamedResource(resource.toRawUTF8(), size))
            blocks.add(juce::MemoryBlock(data, (size_t) size));
    }
    return blocks;
}

/** Runs the step of the design (which has setupError and message) in the benchmark's loop; a
    design that could not be set up, or a step that fails, ends the benchmark with its error.
    False when it ended so. */
template <class Design>
bool XrunSiteStep(benchmark::State& state, Design& design, bool (Design::*step)(), const char* failure)
{
    if (design.setupError.isNotEmpty())
    {
        state.SkipWithError(design.setupError.toRawUTF8());
        return false;
    }
    for (auto _ : state)
        if (!(design.*step)())
        {
            state.SkipWithError((failure + design.message).toRawUTF8());
            return false;
        }
    return true;
}
