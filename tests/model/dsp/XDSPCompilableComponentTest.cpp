#include <gtest/gtest.h>
#include "tests/model/dsp/XDSPCompileTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
XCompilableIO* xpoint(XIO* point)
{
    return dynamic_cast<XCompilableIO*>(point);
}

juce::Array<int> xhops(const juce::Array<XDSPCompilableComponent*>& modules)
{
    juce::Array<int> hops;
    for (auto* module : modules)
        hops.add(module->hopCount);
    return hops;
}
} // namespace

TEST(XDSPCompilableComponent, HopCountsFollowTheLinksAndOutputModulesComeLast)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    // D is fed by A (hop 1) and C (hop 3).
    auto* a = page.add(kinds.source, 0, 2);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* d = page.add(kinds.plain, 2, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    auto* loose = page.add(kinds.plain, 2, 1); // inputs, none linked: a starting module
    auto* out = page.add(kinds.output, 2, 0);
    // A's first output reaches D before its second has ordered B and C.
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *d, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 1, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *c, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *d, 1), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*d, 0, *out, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*loose, 0, *out, 1), nullptr);

    XUniqueKaltorAudioIOBufferID audio;
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);

    ASSERT_TRUE(result.valid);
    // A, B, D, C, loose, output: the output module ordered at 5 is put at N = 6.
    EXPECT_EQ(xhops(page.modules), juce::Array<int>({ 1, 2, 4, 3, 1, 6 }));
    EXPECT_EQ(result.sequence, juce::Array<XDSPCompilableComponent*>({ a, loose, b, c, d, out }));
    // D was reached first from A while C had no hop count, and finished when C reached it.
    EXPECT_EQ(d->compileCalls, 2);
    EXPECT_EQ(xpoint(d->inputPoints[1])->hopCount, 3);
    EXPECT_EQ(xpoint(out->inputPoints[0])->hopCount, 4);
}

TEST(XDSPCompilableComponent, TwoOutputsIntoOneModuleCompileItOnce)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 2);
    auto* b = page.add(kinds.plain, 2, 0);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 1, *b, 1), nullptr);
    unsigned short modules = 0, pins = 0;
    for (auto* module : page.modules)
        ASSERT_TRUE(module->XcompileInitialization(modules, pins));
    EXPECT_EQ(modules, 2);
    EXPECT_EQ(pins, 5 + 5); // a side without points counts the other side's: 2 + 2 + 1 each

    EXPECT_TRUE(a->XcompileObject());
    EXPECT_EQ(b->compileCalls, 1);
    EXPECT_EQ(b->hopCount, 2);
    EXPECT_TRUE(xpoint(a->outputPoints[1])->destinationsCompiled); // its destination came through output 0
}

TEST(XDSPCompilableComponent, AnOutputKeepsItsBufferUntilEveryModuleItFeedsHasItThenItIsReused)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    auto* d = page.add(kinds.plain, 1, 1);
    auto* e = page.add(kinds.plain, 2, 1); // input 1 unlinked
    auto* f = page.add(kinds.output, 2, 1); // output unlinked
    XCompilableLink* toB = XTestDSPSchematic::link(*a, 0, *b, 0);
    XCompilableLink* toC = XTestDSPSchematic::link(*a, 0, *c, 0);
    ASSERT_NE(toB, nullptr);
    ASSERT_NE(toC, nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *d, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *e, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*d, 0, *f, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*e, 0, *f, 1), nullptr);

    XUniqueKaltorAudioIOBufferID audio; // empty input 4096, empty output 4097, fresh from 4098
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);
    ASSERT_TRUE(result.valid);

    struct XPointCase
    {
        XIO* point;
        unsigned short buffer;
    };
    const XPointCase cases[] = {
        { a->outputPoints[0], 4098 },
        { b->inputPoints[0], 4098 },  { c->inputPoints[0], 4098 },
        { b->outputPoints[0], 4099 },
        { c->outputPoints[0], 4100 }, // 4098 still held: C had not taken it yet
        { d->outputPoints[0], 4098 }, // given back once C took it, and reused
        { e->inputPoints[1], 4096 },  // unlinked input
        { e->outputPoints[0], 4099 }, // given back by B once D took it
        { f->inputPoints[0], 4098 },  { f->inputPoints[1], 4099 },
        { f->outputPoints[0], 4097 }, // unlinked output
    };
    for (const auto& p : cases)
        EXPECT_EQ(xpoint(p.point)->ioBuffer, p.buffer) << p.point->parent->componentID << " point " << p.point->ioPointNum;
    EXPECT_EQ(toC->ioBuffer, 4098);
    EXPECT_EQ(result.highestAudioBuffer, 4100);
    EXPECT_EQ(result.highestLogicBuffer, 0);

    // Every linked output went back: the allocator hands out its first fresh buffer again. The
    // fixed buffers of unlinked points are never given back and stay held.
    for (auto* module : page.modules)
        for (auto* point : module->outputPoints)
            EXPECT_EQ(xpoint(point)->released, point->hasLink) << module->componentID;
    EXPECT_TRUE(toB->released && toC->released);
    EXPECT_EQ(audio.XgetNextIOBufferID(), 4098);
}

TEST(XDSPCompilableComponent, AChainClosedIntoALoopIsRefusedAndCannotBeSequenced)
{
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* s = page.add(kinds.source, 0, 1);
    auto* a = page.add(kinds.plain, 2, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    ASSERT_NE(XTestDSPSchematic::link(*s, 0, *a, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *b, 0), nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*b, 0, *c, 0), nullptr);
    EXPECT_FALSE(a->XcheckLinkLoop(c, false, 1));

    // Drawn anyway, the loop leaves A waiting for C and C for A.
    ASSERT_NE(XTestDSPSchematic::link(*c, 0, *a, 1), nullptr);
    XUniqueKaltorAudioIOBufferID audio;
    XUniqueKaltorLogicIOBufferID logic;
    const XTestCompileResult result = XprepareTestCompile(page.modules, audio, logic);
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.sequence, juce::Array<XDSPCompilableComponent*>({ s }));
    EXPECT_EQ(xhops(page.modules), juce::Array<int>({ 1, -1, -1, -1 }));
}

TEST(XDSPCompilableComponent, ProblemsAreLoggedAndTheOtherPointsServed)
{
    XTestLogCapture log;
    XTestDSPDefinitions kinds;
    XTestDSPSchematic page;
    auto* a = page.add(kinds.source, 0, 1);
    auto* b = page.add(kinds.plain, 1, 1);
    auto* c = page.add(kinds.plain, 1, 1);
    XCompilableLink* toB = XTestDSPSchematic::link(*a, 0, *b, 0);
    ASSERT_NE(toB, nullptr);
    ASSERT_NE(XTestDSPSchematic::link(*a, 0, *c, 0), nullptr);
    unsigned short modules = 0, pins = 0;
    for (auto* module : page.modules)
        ASSERT_TRUE(module->XcompileInitialization(modules, pins));

    // A link that names an input B does not have: logged, neither hop nor buffer reaches B; C is
    // still served.
    toB->dstInIndex = 3;
    EXPECT_FALSE(a->XcompileObject());
    EXPECT_EQ(log.count("XCompilableComponent::XsetComponentInputHopCount: Invalid Input point index!"), 1);
    EXPECT_EQ(xpoint(b->inputPoints[0])->hopCount, -1);
    EXPECT_EQ(c->hopCount, 2);

    // Assignment: another hop does nothing and logs nothing; a module not in the sequence is logged.
    unsigned short highestAudio = 0, highestLogic = 0;
    const int before = log.lines().size();
    a->XassignIOBuffer(2, highestAudio, highestLogic);
    EXPECT_EQ(log.lines().size(), before);
    a->XassignIOBuffer(1, highestAudio, highestLogic);
    EXPECT_EQ(log.count("XCompilableComponent::XassignIOBuffer: Module not ready for assignment"), 1);
    EXPECT_EQ(xpoint(a->outputPoints[0])->ioBuffer, XCompilableIO::C_noIOBuffer);

    // A point of output behaviour among the inputs leaves its module unordered.
    b->inputPoints[0]->ioBehavior = DORMEK_IO_OUTPUT;
    b->inputHopKnown = false;
    EXPECT_FALSE(b->XcompileObject());
    EXPECT_EQ(log.count("XCompilableIO::XgetInputHopCount: Invalid IO point behaviour!"), 1);
    EXPECT_EQ(b->hopCount, -1);

    // A plain link among a module's links stops its reset.
    auto* plain = new XLink();
    plain->XobjectInitialize();
    c->outputPoints[0]->outputLinks.add(plain);
    EXPECT_FALSE(c->XcompileInitialization(modules, pins));
    EXPECT_EQ(log.count("XCompilableIO::XcompileInitialization: Error initialize link object"), 1);
}
