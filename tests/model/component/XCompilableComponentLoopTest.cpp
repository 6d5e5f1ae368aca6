#include <gtest/gtest.h>
#include "model/component/XCompilableComponent.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "model/component/XLink.h"
#include "tests/model/component/XModuleCardTestSupport.h"
#include "tests/model/container/XContainerTestSupport.h"

namespace
{
class XLoopModule : public XPlainCompilableModule
{
};

class XCompilableComponentLoopTest : public XModuleCardFixture
{
protected:
    /** A channel mixer module with its points, placed on the page. */
    XLoopModule* place(unsigned short componentID)
    {
        auto module = make<XLoopModule>(C_channelMixerID, &page);
        module->numInGroup = 1;
        module->componentID = componentID;
        EXPECT_TRUE(module->XreConstructIOPointsFromDefinition());
        module->XupdateParentContainer(&page);
        XLoopModule* placed = module.release();
        page.XaddChild(placed);
        return placed;
    }

    /** A link from the first output of source to the first input of destination. */
    static void link(XCompilableComponent& source, XCompilableComponent& destination)
    {
        ASSERT_NE(source.outputPoints[0]->XcreateNewOutputLink(source.componentID, 0, destination.componentID, 0),
                  nullptr);
    }

    XTestPage page;
};
} // namespace

TEST_F(XCompilableComponentLoopTest, ALinkClosingAChainIsRefusedAndEachCheckWalksAfresh)
{
    XLoopModule* a = place(1);
    XLoopModule* b = place(2);
    XLoopModule* c = place(3);
    link(*a, *b);
    link(*b, *c);

    struct XProposal
    {
        XCompilableComponent* source;
        XCompilableComponent* destination;
        bool allowed;
    };
    const XProposal proposals[] = {
        { c, a, false }, // C to A closes A, B, C
        { a, a, false }, // a module onto itself
        { a, c, true },  // a second road from A to C is no loop
        { c, b, false },
    };
    unsigned int stamp = 100;
    for (const auto& p : proposals)
        EXPECT_EQ(p.destination->XcheckLinkLoop(p.source, false, ++stamp), p.allowed)
            << p.source->componentID << " -> " << p.destination->componentID;

    // Within one check a module already walked answers at once.
    EXPECT_TRUE(a->XcheckLinkLoop(c, false, stamp));
    EXPECT_FALSE(a->XcheckLinkLoop(c, false, ++stamp));
}
