#include <gtest/gtest.h>
#include <set>
#include <string>
#include "object/XObjectIDTable.h"
#include "proxy/XProxyObjectCreators.h"

// The proxy layer's creators and the table's rows name the same classes: a creator under a name
// no row gives would leave that row refused, a proxy row without a creator would refuse its IDs.
TEST(XProxyObjectCreators, EveryProxyRowHasTheCreatorOfItsClassAndEveryCreatorARow)
{
    XProxyObjectCreators::Xregister();
    std::set<std::string> rowClasses;
    for (int i = 0; i < XObjectIDTable::C_entryCount; ++i)
    {
        const XObjectIDEntry& entry = XObjectIDTable::C_entries[i];
        if (entry.kind != DORMEK_ROW_CLASS)
            continue;
        rowClasses.insert(entry.className);
        juce::Array<XObjectIDRange> ranges;
        ASSERT_TRUE(XObjectIDTable::XparseIDRanges(entry.ids, ranges));
        // Device proxies and value proxies: the proxy layer's own band.
        if (ranges[0].first >= 300000 && ranges[0].first <= 310005)
            EXPECT_NE(XObjectIDTable::XfindCreator(entry.className), nullptr) << entry.className;
    }
    for (int i = 0; i < XProxyObjectCreators::C_creatorCount; ++i)
    {
        const XClassCreator& creator = XProxyObjectCreators::C_creators[i];
        EXPECT_EQ(rowClasses.count(creator.className), 1u) << creator.className;
        EXPECT_EQ(XObjectIDTable::XfindCreator(creator.className), creator.creator) << creator.className;
    }
}
