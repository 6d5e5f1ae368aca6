// The compile walk that gives modules their hop counts: hops and visiting order on graphs where the
// order matters, the same visits and results as a plain recursive walk on those graphs and on
// seeded random ones (loops, feedback modules, fan-out, several links into one module), and a long
// chain on a thread whose stack a call per module would overflow.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>
#include "model/component/XCompilableIO.h"
#include "tests/model/dsp/XDSPCompileTestSupport.h"

namespace
{
using XHopStep = XCompilableComponent::XHopStep;

// ------------------------------------------------------------------ the recursive walk
// Each module visit calls itself for the destinations, the way the walk reads in words: the
// reference the work list must match visit for visit.
bool xrecursiveCompile(XCompilableComponent& module);

bool xrecursiveDestinations(XCompilableIO& output, juce::Array<unsigned short>& compiledIDs)
{
    if (output.destinationsCompiled)
        return true;
    output.destinationsCompiled = true;
    for (auto* link : output.outputLinks)
    {
        auto* compilable = dynamic_cast<XCompilableLink*>(link);
        if (compilable == nullptr || compiledIDs.contains(compilable->dstCompID))
            continue;
        compiledIDs.add(compilable->dstCompID);
        if (auto* destination = dynamic_cast<XCompilableComponent*>(compilable->dstComponent))
            if (!xrecursiveCompile(*destination))
                output.destinationsCompiled = false;
    }
    return output.destinationsCompiled;
}

bool xrecursiveCompile(XCompilableComponent& module)
{
    const XHopStep step = module.XcompileHopCount();
    if (step != XHopStep::pushDownstream)
        return step == XHopStep::finished;
    juce::Array<unsigned short> compiledIDs;
    for (auto* point : module.outputPoints)
        if (auto* output = dynamic_cast<XCompilableIO*>(point); output != nullptr && output->hasLink
                                                                && !xrecursiveDestinations(*output, compiledIDs))
            module.compiled = false;
    return module.compiled;
}

// ------------------------------------------------------------------ graphs
/** A module of a graph: kind 'S' source, 'P' plain, 'O' output, 'F' feedback (channels = inputs). */
struct XModuleShape
{
    char kind;
    int inputs, outputs;
};
struct XLinkShape
{
    int from, output, to, input;
};

/** A graph built on a page, with what one hop walk over it left. */
struct XWalkGraph
{
    XWalkGraph(const std::vector<XModuleShape>& modules, const std::vector<XLinkShape>& links)
    {
        feedback.name = "AFB____0";
        feedback.signalSource = feedback.signalOutput = true;
        for (const auto& m : modules)
        {
            if (m.kind == 'F')
                xaddFeedback(page, feedback, m.inputs);
            else
                page.add(m.kind == 'S' ? kinds.source : m.kind == 'O' ? kinds.output : kinds.plain, m.inputs, m.outputs);
        }
        for (const auto& l : links)
            linked &= XTestDSPSchematic::link(*page.modules[l.from], l.output, *page.modules[l.to], l.input) != nullptr;
    }

    /** Resets the modules, then walks from every source and every module without linked inputs, in
        page order, with the work list or the recursion; the state it leaves, as text. */
    juce::String walk(bool recursive)
    {
        unsigned short count = 0, pins = 0;
        for (auto* module : page.modules)
            module->XcompileInitialization(count, pins);
        juce::Array<const XCompilableComponent*> visits;
        XtestCompileVisits = &visits;
        juce::String state;
        for (auto* module : page.modules)
            if (module->XisSource() || !XhasLinkedCompilableInput(*module))
                state << ((recursive ? xrecursiveCompile(*module) : module->XcompileObject()) ? "T " : "F ");
        XtestCompileVisits = nullptr;
        state << "| visits";
        for (auto* visited : visits)
            for (int i = 0; i < page.modules.size(); ++i)
                if (page.modules[i] == visited)
                    state << " " << i;
        for (auto* module : page.modules)
        {
            state << " | " << module->hopCount << (module->compiled ? "c" : "") << (module->inputHopKnown ? "k" : "");
            for (auto* point : module->inputPoints)
                state << " i" << dynamic_cast<XCompilableIO*>(point)->hopCount;
            for (auto* point : module->outputPoints)
            {
                auto* output = dynamic_cast<XCompilableIO*>(point);
                state << " o" << output->hopCount << (output->destinationsCompiled ? "d" : "");
            }
        }
        return state;
    }

    juce::Array<int> hops() const
    {
        juce::Array<int> result;
        for (auto* module : page.modules)
            result.add(module->hopCount);
        return result;
    }

    XTestDSPDefinitions kinds;
    XDSPModuleDefinition feedback;
    XTestDSPSchematic page;
    bool linked = true;
};
} // namespace

TEST(XCompilableComponentCompile, HopsAndVisitsFollowADepthFirstWalkAsTheRecursiveWalkDoes)
{
    struct XGraphCase
    {
        const char* name;
        std::vector<XModuleShape> modules;
        std::vector<XLinkShape> links;
        std::vector<int> hops;
        std::vector<int> visits; // module indices in visiting order
    };
    const XGraphCase cases[] = {
        // S feeds A and B, both feed C: C is reached from A while B has no hop and finished from B.
        { "diamond",
          { { 'S', 0, 2 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 2, 1 } },
          { { 0, 0, 1, 0 }, { 0, 1, 2, 0 }, { 1, 0, 3, 0 }, { 2, 0, 3, 1 } },
          { 1, 2, 2, 3 },
          { 0, 1, 3, 2, 3 } },
        // Z is reached straight from S first and again at the end of the long road S, X, Y.
        { "two roads of different length",
          { { 'S', 0, 2 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 2, 0 } },
          { { 0, 0, 3, 0 }, { 0, 1, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 3, 1 } },
          { 1, 2, 3, 4 },
          { 0, 3, 1, 2, 3 } },
        // The loop A, F, A runs through the feedback module: F starts at hop 1 whatever feeds it.
        { "feedback loop",
          { { 'S', 0, 1 }, { 'P', 2, 1 }, { 'F', 1, 1 } },
          { { 0, 0, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 1, 1 } },
          { 1, 2, 1 },
          { 0, 1, 2, 1, 2 } },
        // One output with three links, their three modules into D: D is visited from each.
        { "fan-out",
          { { 'S', 0, 1 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 3, 0 } },
          { { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, { 0, 0, 3, 0 }, { 1, 0, 4, 0 }, { 2, 0, 4, 1 }, { 3, 0, 4, 2 } },
          { 1, 2, 2, 2, 3 },
          { 0, 1, 4, 2, 4, 3, 4 } },
        // Two outputs into the same module: one visit per module walk, the second output answers
        // for it without a visit.
        { "two outputs into one module",
          { { 'S', 0, 2 }, { 'P', 2, 1 }, { 'O', 1, 0 } },
          { { 0, 0, 1, 0 }, { 0, 1, 1, 1 }, { 1, 0, 2, 0 } },
          { 1, 2, 3 },
          { 0, 1, 2 } },
        // A and B feed each other without a feedback module: both wait for ever.
        { "loop without feedback",
          { { 'S', 0, 1 }, { 'P', 2, 1 }, { 'P', 1, 1 } },
          { { 0, 0, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 1, 1 } },
          { 1, -1, -1 },
          { 0, 1 } },
        // A module without linked inputs starts a walk of its own that meets the source's walk.
        { "two starts",
          { { 'P', 1, 1 }, { 'S', 0, 1 }, { 'P', 2, 1 }, { 'P', 1, 0 } },
          { { 0, 0, 2, 0 }, { 1, 0, 2, 1 }, { 2, 0, 3, 0 } },
          { 1, 1, 2, 3 },
          { 0, 2, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        XWalkGraph graph(c.modules, c.links);
        ASSERT_TRUE(graph.linked) << c.name;
        const juce::String recursive = graph.walk(true);
        const juce::String walked = graph.walk(false);
        EXPECT_EQ(walked, recursive) << c.name;
        EXPECT_EQ(graph.hops(), juce::Array<int>(c.hops.data(), (int) c.hops.size())) << c.name;
        juce::String visits = "| visits";
        for (int v : c.visits)
            visits << " " << v;
        EXPECT_TRUE(walked.contains(visits + " |")) << c.name << ": " << walked;
    }
}

TEST(XCompilableComponentCompile, SeededRandomGraphsWalkExactlyAsTheRecursiveWalk)
{
    // Forward links make chains, diamonds and fan-out; a few backward links make loops, some of
    // them through feedback modules. Each input takes at most one link.
    int loops = 0, complete = 0;
    for (int seed = 1; seed <= 150; ++seed)
    {
        juce::Random random(seed);
        const int count = 4 + random.nextInt(14);
        std::vector<XModuleShape> modules;
        for (int i = 0; i < count; ++i)
        {
            const int pick = random.nextInt(10);
            const char kind = i == 0 || pick == 0 ? 'S' : pick == 1 ? 'F' : pick == 2 ? 'O' : 'P';
            const int inputs = kind == 'S' ? 0 : 1 + random.nextInt(3);
            modules.push_back({ kind, inputs, kind == 'F' ? inputs : kind == 'O' ? random.nextInt(2) : 1 + random.nextInt(2) });
        }
        std::vector<XLinkShape> links;
        std::vector<std::vector<bool>> taken;
        for (const auto& m : modules)
            taken.emplace_back((size_t) m.inputs, false);
        for (int from = 0; from < count; ++from)
            for (int output = 0; output < modules[(size_t) from].outputs; ++output)
                for (int n = 1 + random.nextInt(3); n > 0; --n)
                {
                    const bool backward = random.nextInt(12) == 0;
                    const int to = backward ? random.nextInt(from + 1) : from + 1 + random.nextInt(juce::jmax(1, count - from - 1));
                    if (to >= count || modules[(size_t) to].inputs == 0)
                        continue;
                    const int input = random.nextInt(modules[(size_t) to].inputs);
                    if (taken[(size_t) to][(size_t) input])
                        continue;
                    taken[(size_t) to][(size_t) input] = true;
                    links.push_back({ from, output, to, input });
                    loops += backward ? 1 : 0;
                }
        XWalkGraph graph(modules, links);
        ASSERT_TRUE(graph.linked) << "seed " << seed;
        const juce::String recursive = graph.walk(true);
        EXPECT_EQ(graph.walk(false), recursive) << "seed " << seed;
        complete += graph.hops().contains(-1) ? 0 : 1;
    }
    // The seeds cover both graphs that order completely and graphs left waiting in a loop.
    EXPECT_GT(loops, 10);
    EXPECT_GT(complete, 50);
    EXPECT_LT(complete, 150);
}

TEST(XCompilableComponentCompile, ALongChainCompilesOnASmallStack)
{
    // 20,000 modules in a row on a 256 KB stack: a call per module (two frames per module)
    // overflows it; the walk keeps its entries on the heap.
    constexpr int C_chain = 20000;
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    for (int i = 0; i < C_chain; ++i)
        page.add(i == 0 ? kinds.source : kinds.plain, i == 0 ? 0 : 1, 1);
    for (int i = 1; i < C_chain; ++i)
        ASSERT_NE(XTestDSPSchematic::link(*page.modules[i - 1], 0, *page.modules[i], 0), nullptr);
    unsigned short count = 0, pins = 0;
    for (auto* module : page.modules)
        module->XcompileInitialization(count, pins);

    struct XWalkThread : juce::Thread
    {
        explicit XWalkThread(XCompilableComponent& start) : juce::Thread("compile walk", 256 * 1024), first(start) {}
        void run() override { answer = first.XcompileObject(); }
        XCompilableComponent& first;
        std::atomic<bool> answer { false };
    } thread(*page.modules[0]);
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(thread.waitForThreadToExit(60000));
    EXPECT_TRUE(thread.answer);
    EXPECT_EQ(page.modules.getLast()->hopCount, C_chain);
    EXPECT_EQ(page.modules[C_chain / 2]->hopCount, C_chain / 2 + 1);
    for (auto* module : page.modules)
        ASSERT_TRUE(module->compiled);
}
