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
// Each module visit calls the walk again for its destinations: the plain form of the walk, which
// the work list must match visit for visit.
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
/** A graph built on a page, and the state one hop walk over it leaves. */
struct XWalkGraph
{
    explicit XWalkGraph(const XTestGraphShape& shape) : linked(XbuildTestGraph(page, kinds, shape)) {}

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
    XTestDSPSchematic page;
    bool linked;
};
} // namespace

TEST(XCompilableComponentCompile, HopsAndVisitsFollowADepthFirstWalkAsTheRecursiveWalkDoes)
{
    struct XGraphCase
    {
        const char* name;
        XTestGraphShape shape;
        std::vector<int> hops;
        std::vector<int> visits; // module indices in visiting order
    };
    const XGraphCase cases[] = {
        // S feeds A and B, both feed C: C is reached from A while B has no hop and finished from B.
        { "diamond",
          { { { 'S', 0, 2 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 2, 1 } },
            { { 0, 0, 1, 0 }, { 0, 1, 2, 0 }, { 1, 0, 3, 0 }, { 2, 0, 3, 1 } } },
          { 1, 2, 2, 3 },
          { 0, 1, 3, 2, 3 } },
        // Z is reached straight from S first and again at the end of the long road S, X, Y.
        { "two roads of different length",
          { { { 'S', 0, 2 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 2, 0 } },
            { { 0, 0, 3, 0 }, { 0, 1, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 3, 1 } } },
          { 1, 2, 3, 4 },
          { 0, 3, 1, 2, 3 } },
        // The loop A, F, A runs through the feedback module: F starts at hop 1 whatever feeds it.
        { "feedback loop",
          { { { 'S', 0, 1 }, { 'P', 2, 1 }, { 'F', 1, 1 } },
            { { 0, 0, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 1, 1 } } },
          { 1, 2, 1 },
          { 0, 1, 2, 1, 2 } },
        // One output with three links, their three modules into D: D is visited from each.
        { "fan-out",
          { { { 'S', 0, 1 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 1, 1 }, { 'P', 3, 0 } },
            { { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, { 0, 0, 3, 0 }, { 1, 0, 4, 0 }, { 2, 0, 4, 1 }, { 3, 0, 4, 2 } } },
          { 1, 2, 2, 2, 3 },
          { 0, 1, 4, 2, 4, 3, 4 } },
        // Two outputs into the same module: one visit per module walk, the second output answers
        // for it without a visit.
        { "two outputs into one module",
          { { { 'S', 0, 2 }, { 'P', 2, 1 }, { 'O', 1, 0 } },
            { { 0, 0, 1, 0 }, { 0, 1, 1, 1 }, { 1, 0, 2, 0 } } },
          { 1, 2, 3 },
          { 0, 1, 2 } },
        // A and B feed each other without a feedback module: both wait for ever.
        { "loop without feedback",
          { { { 'S', 0, 1 }, { 'P', 2, 1 }, { 'P', 1, 1 } },
            { { 0, 0, 1, 0 }, { 1, 0, 2, 0 }, { 2, 0, 1, 1 } } },
          { 1, -1, -1 },
          { 0, 1 } },
        // A module without linked inputs starts a walk of its own that meets the source's walk.
        { "two starts",
          { { { 'P', 1, 1 }, { 'S', 0, 1 }, { 'P', 2, 1 }, { 'P', 1, 0 } },
            { { 0, 0, 2, 0 }, { 1, 0, 2, 1 }, { 2, 0, 3, 0 } } },
          { 1, 1, 2, 3 },
          { 0, 2, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        XWalkGraph graph(c.shape);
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
    // Chains, diamonds, fan-out, several links into one module and loops, some through feedback.
    int loops = 0, complete = 0;
    for (int seed = 1; seed <= 150; ++seed)
    {
        const XTestGraphShape shape = XrandomTestGraph(seed);
        loops += shape.backwardLinks;
        XWalkGraph graph(shape);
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

TEST(XCompilableComponentCompile, AnOutputCompilesItsDestinationsOnceAndAnswersForThoseThatWait)
{
    // S feeds A and B from one output; B also waits for C, which nothing has ordered yet.
    XWalkGraph graph({ { { 'S', 0, 1 }, { 'P', 1, 0 }, { 'P', 2, 0 }, { 'P', 1, 1 } },
                       { { 0, 0, 1, 0 }, { 0, 0, 2, 0 }, { 3, 0, 2, 1 } } });
    ASSERT_TRUE(graph.linked);
    unsigned short count = 0, pins = 0;
    for (auto* module : graph.page.modules)
        module->XcompileInitialization(count, pins);
    auto* source = graph.page.modules[0];
    auto* output = dynamic_cast<XCompilableIO*>(source->outputPoints[0]);
    output->XsetOutputHopCount(1);

    juce::Array<unsigned short> compiledIDs;
    EXPECT_FALSE(output->XcompileDestinationObject(compiledIDs)); // B waits for C
    EXPECT_FALSE(output->destinationsCompiled);
    EXPECT_EQ(compiledIDs.size(), 2);
    EXPECT_EQ(graph.hops(), juce::Array<int>({ -1, 2, -1, -1 }));

    // Asked again within the same module walk, the destinations already reached are passed over.
    EXPECT_TRUE(output->XcompileDestinationObject(compiledIDs));
    EXPECT_TRUE(output->destinationsCompiled);
    EXPECT_TRUE(output->XcompileDestinationObject(compiledIDs)); // compiled before: at once
}
