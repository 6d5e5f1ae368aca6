// The response-graph widget: band counts clamped per graph type, the band identities each graph
// type expands into, a band value with its display forms, the module's graph window settings, and
// band updates through real value proxies of the proxy manager.
#include <gtest/gtest.h>

#include "ids/XDSPDormekParameterID.h"
#include "model/component/XDSPComponentEditingAttributes.h"
#include "model/control/XControlGraphComponent.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XParameterDefinition.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/model/container/XContainerTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace control_test;

namespace
{
// Kept signed because the device map further down holds juce::int64 values; it is cast to unsigned
// where an identity takes or returns it.
constexpr long long C_deviceKey = 0x0001000000000D01LL;

// Builds a graph widget, by default with one bound parameter identity. Band expansion takes the
// device, project, module and DSP type from that identity, so a graph made with bound false has
// nothing to expand from. The creators must be registered before the factory call.
std::unique_ptr<XControlGraphComponent> xmakeGraph(bool bound = true)
{
    XControlObjectCreators::Xregister();
    std::unique_ptr<XControlGraphComponent> graph(
        dynamic_cast<XControlGraphComponent*>(XBaseObject::XcreateObject(112010, nullptr, nullptr)));
    if (graph != nullptr && bound)
    {
        auto id = std::make_unique<XDSPDormekParameterID>();
        id->dspType = DORMEK_DSP_TYPE_KALTOR;
        id->XsetDevicePhysicalID((unsigned long long) C_deviceKey);
        id->XsetDeviceProjectPermID(5);
        id->XsetModuleDefinitionName("PEQ_____");
        id->XsetModulePermID(9);
        id->XsetDSPModType(1);
        // Called after the setters, so that the proxy key is made from the device and module set
        // above and not from the fields of an empty identity.
        id->XregenerateProxyKey();
        control_test::bind(*graph, std::move(id));
    }
    return graph;
}

/** Gives the graph an identity of the type with the band count and slot parameter IDs. */
XControlGraphID& xgraphID(XControlGraphComponent& graph, int type, int bands, std::initializer_list<std::pair<int, int>> slots)
{
    auto* id = new XControlGraphID();
    id->graphType = (DormekControlGraphType) type;
    id->modulePermID = 9;
    id->moduleDefinitionName = "PEQ_____";
    id->numOfBand = (unsigned char) bands;
    // Each pair is a slot index and the parameter ID to put there; slots not named keep what a new
    // identity holds.
    for (auto& slot : slots)
        id->parameterIDs[slot.first] = (short) slot.second;
    // The graph holds its identities as raw pointers, so the previous one is deleted before its
    // place is taken. A reference returned earlier for the same type is dead after this.
    delete graph.graphIDs[type];
    graph.graphIDs[type] = id;
    return *id;
}

// Records the graph type of each notification in order, so that one comparison checks both which
// types were told and how often. A view lives on the test's stack, so it is removed from the graph
// before the test ends.
struct XGraphView : XControlGraphComponentListener
{
    void XcontrolGraphComponentValueChangedHandler(XBaseObject*, DormekControlGraphType type) override { types.push_back(type); }
    std::vector<int> types;
};
} // namespace

TEST(XControlGraphComponent, BandCountsAreClampedIntoEachTypesRange)
{
    // Each list holds the ten types in order. Type 0 is kept within 1 to 8, types 1 to 6 stay at
    // one band, type 7 within 10 to 31, and types 8 and 9 within 1 to 10. A request of 5 thus
    // gives 5 for type 0 but 10 for type 7.
    struct Case { int bands; std::vector<int> counts; };
    for (const Case& c : { Case { 0, { 1, 1, 1, 1, 1, 1, 1, 10, 1, 1 } }, Case { 40, { 8, 1, 1, 1, 1, 1, 1, 31, 10, 10 } },
                           Case { 5, { 5, 1, 1, 1, 1, 1, 1, 10, 5, 5 } } })
    {
        auto graph = xmakeGraph();
        ASSERT_NE(graph, nullptr);
        // All types get an identity first, because the clamped count is stored twice: in the
        // graph's bandCounts and in the identity's numOfBand, which have to agree.
        for (int type = 0; type < XControlGraphComponent::C_types; ++type)
            xgraphID(*graph, type, 1, {});
        graph->XsetNumberOfFrequencyBand((unsigned char) c.bands);
        std::vector<int> counts;
        for (int type = 0; type < XControlGraphComponent::C_types; ++type)
        {
            counts.push_back(graph->bandCounts[type]);
            EXPECT_EQ(graph->graphIDs[type]->numOfBand, graph->bandCounts[type]);
        }
        EXPECT_EQ(counts, c.counts) << c.bands;
    }
}

TEST(XControlGraphComponent, EachTypeExpandsIntoOneIdentityPerUsedSlotAndBand)
{
    XTestLogCapture log;
    auto graph = xmakeGraph();
    // Type 7 uses the gain (0) and bypass (5) slots; slot 1 is named but not used by the type.
    xgraphID(*graph, 7, 31, { { 0, 2 }, { 1, 4 }, { 5, 9 } });
    // Two used slots with 31 bands each give 62 identities. For this type the band index becomes
    // the aux ID, so the bands of one slot differ only there, and the channel ID is 255
    // throughout.
    graph->xexpandDSPParameterBasedOnBand(7);
    for (int slot : { 0, 5 })
    {
        ASSERT_EQ(graph->graphParameterLists[7][slot].size(), 31) << slot;
        for (int band = 0; band < 31; ++band)
        {
            auto* id = graph->graphParameterLists[7][slot][band];
            EXPECT_EQ(id->XgetDSPAuxID(), band);
            EXPECT_EQ(id->XgetDSPChannelID(), 255);
            EXPECT_EQ(id->XgetDSPParamID(), slot == 0 ? 2 : 9);
            // Device and module are not taken from slot data; they come along from the identity
            // bound in xmakeGraph.
            EXPECT_EQ(id->XgetDevicePhysicalID(), (uint64_t) C_deviceKey);
            EXPECT_EQ(id->XgetModulePermID(), 9);
        }
    }
    EXPECT_TRUE(graph->graphParameterLists[7][1].isEmpty());
    // 2 slots times 31 bands is 62. A set drops duplicates, so this size also shows that no two
    // identities share a key; if they did, a changed value could not be matched to its band.
    EXPECT_EQ(graph->graphParameterKeySets[7].size(), 62);

    // Type 8 carries the fixed parameter IDs 0, 1, 3 and 4 in slots 7 to 10, all on aux 0.
    xgraphID(*graph, 8, 4, {}).parameterIDs[7] = 0;
    graph->graphIDs[8]->parameterIDs[8] = 1;
    graph->graphIDs[8]->parameterIDs[9] = 3;
    graph->graphIDs[8]->parameterIDs[10] = 4;
    graph->xexpandDSPParameterBasedOnBand(8);
    int identities = 0;
    for (int slot = 0; slot < XControlGraphComponent::C_slots; ++slot)
        for (auto* id : graph->graphParameterLists[8][slot])
        {
            ++identities;
            EXPECT_EQ(id->XgetDSPAuxID(), 0);
            // Slots 7 to 10 map to entries 0 to 3 of the list, so slot 9 is expected to carry
            // parameter 3.
            EXPECT_EQ(id->XgetDSPParamID(), (std::vector<int> { 0, 1, 3, 4 })[(size_t) slot - 7]);
        }
    // Four slots times four bands. With the aux ID at 0 for each of them, the count is what shows
    // that the bands were expanded at all.
    EXPECT_EQ(identities, 16);

    // An identity of another type, and a graph without a bound parameter, expand into nothing.
    xgraphID(*graph, 3, 1, { { 1, 1 } }).graphType = DORMEK_GRAPH_LOW_SHELF;
    // The identity sits at index 3 but now names another graph type, so the call is refused with a
    // log line. The number in the message is not the index but belongs to the identity.
    graph->xexpandDSPParameterBasedOnBand(3);
    EXPECT_EQ(log.count("XControlGraphComponent->xexpandDSPParameterBasedOnBand: Invalid mismatch graphType:2"), 1);
    EXPECT_TRUE(graph->graphParameterLists[3][1].isEmpty());
    // Everything but the bound parameter is in place here, which makes its absence the only reason
    // for the empty lists.
    auto unbound = xmakeGraph(false);
    xgraphID(*unbound, 0, 2, { { 0, 1 } });
    unbound->xexpandDSPParameterBasedOnBand(0);
    EXPECT_TRUE(unbound->graphParameterLists[0][0].isEmpty());
    EXPECT_EQ(log.count("NO Control Parameter detected! ignore controlling of graph"), 1);
}

TEST(XControlGraphComponent, ABandValueShowsItsUnitWhateverShowUnitSaysAndGoesIntoTheModuleOffline)
{
    XTestLogCapture log;
    XDSPParameterDefinition definition;
    // The definition has one decimal, so a raw step is 0.1 dB and raw -35 shows as -3.5.
    setRange(definition, -400, 400, 1, 1, 1, "dB");
    auto graph = xmakeGraph();
    graph->showUnit = false;
    xgraphID(*graph, 0, 2, { { 0, 2 } });
    graph->xexpandDSPParameterBasedOnBand(0);
    // The definition is set for type 0, slot 0 and serves both bands. The graph gets a bare
    // pointer; the definition is declared before the graph and so outlives it.
    graph->graphParameterDefinitions[0][0] = &definition;

    // The arguments are type, slot, band and raw value. One call fills four parallel arrays at the
    // same indices: the raw value, the display value, its rounded form and the text.
    graph->XupdateGraphNetworkDSPValue(0, 0, 1, -35);
    EXPECT_EQ(graph->graphValues[0][0][1], -35);
    EXPECT_EQ(graph->graphDisplayValues[0][0][1], -3.5);
    EXPECT_EQ(graph->graphRoundedDisplayValues[0][0][1], -3.5);
    EXPECT_TRUE(graph->graphDisplayStrings[0][0][1].endsWith("dB")) << graph->graphDisplayStrings[0][0][1];
    EXPECT_TRUE(graph->graphDisplayStrings[0][0][1].startsWith("-3.5")) << graph->graphDisplayStrings[0][0][1];

    // Offline the value goes into the module's current values, whose listeners hear its key.
    XPlainCompilableModule module;
    xgiveCurrentValues(module, {});
    graph->dataMode = DORMEK_DATA_OFFLINE;
    // Offline mode with no module set yet: the value has nowhere to go and one error line is
    // logged. The same call with a module follows, using 13 instead of 12 so that the stored value
    // can only come from the second call.
    graph->XupdateGraphNetworkDSPValue(0, 0, 0, 12);
    EXPECT_EQ(log.count("Error DSP module object null under offline edit mode"), 1);
    graph->offlineModule = &module;
    graph->XupdateGraphNetworkDSPValue(0, 0, 0, 13);
    juce::var stored;
    // The module files its values under the key of the band's own identity, so the lookup uses the
    // identity that the expansion made for band 0.
    const int key = graph->graphParameterLists[0][0][0]->XgenerateParamKey();
    ASSERT_NE(module.currentValueSet->XfindValue((unsigned int) key), nullptr);
    EXPECT_EQ((int) module.currentValueSet->XfindValue((unsigned int) key)->XgetValue(), 13);
    // The module is declared after the graph and is destroyed first, so the graph must let go of
    // the pointer before the test ends.
    graph->offlineModule = nullptr;
}

TEST(XControlGraphComponent, EqualGraphWindowSettingsMarkTheModuleModifiedOnce)
{
    XDSPModuleComponent module;
    module.XobjectInitialize();
    auto graph = xmakeGraph();
    graph->offlineModule = &module;
    graph->XsetGraphEditingAttributes(12.0, -30.0, 1, 0);
    // The attributes object is reached through a base pointer and checked for its type; it has to
    // be there after the first call.
    auto* attributes = dynamic_cast<XDSPComponentEditingAttributes*>(module.editingAttributes.get());
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->graphMax, 12.0);
    EXPECT_EQ(attributes->graphMin, -30.0);
    EXPECT_EQ(attributes->showMagnitude, 1);
    EXPECT_TRUE(module.modified);
    // Cleared by hand, so that the flag shows what the second call with equal settings does:
    // nothing.
    module.modified = false;
    graph->XsetGraphEditingAttributes(12.0, -30.0, 1, 0);
    EXPECT_FALSE(module.modified);
    // Only the fourth argument differs from the stored settings, and that alone has to count as a
    // change.
    graph->XsetGraphEditingAttributes(12.0, -30.0, 1, 1);
    EXPECT_TRUE(module.modified);
    graph->offlineModule = nullptr;
}

TEST(XControlGraphComponent, ABandChangeOfARealProxyNotifiesItsTypeOnce)
{
    auto graph = xmakeGraph();
    xgraphID(*graph, 0, 2, { { 0, 2 }, { 1, 3 }, { 2, 4 }, { 5, 5 } });
    xgraphID(*graph, 7, 10, { { 0, 6 }, { 5, 7 } });
    graph->xexpandDSPParameterBasedOnBand(0);
    graph->xexpandDSPParameterBasedOnBand(7);
    // Proxies are looked up from the expanded identities, so both expansions have to come before
    // this call. Each proxy then sits at the same type, slot and band as its identity.
    ASSERT_TRUE(graph->xremapAllDSPProxy());
    ASSERT_EQ(graph->graphProxyLists[0][1].size(), 2);
    XDSPProxy* proxy = graph->graphProxyLists[0][1][1];
    // The graph holds one use of the proxy from here on; the count at the end of the test shows
    // that detaching gives it back.
    EXPECT_EQ(proxy->XgetUseCount(), 1);
    EXPECT_FALSE(graph->onlineState);

    XGraphView view;
    graph->XaddGraphListener(&view);
    juce::var value(440);
    // The value is put into the proxy and marked as present, then the callback is called directly.
    // That makes the outcome independent of a running message loop.
    proxy->XupdateUIObject(value);
    proxy->XmarkHasValue();
    graph->changeListenerCallback(proxy);
    graph->changeListenerCallback(proxy); // the same value again: nobody is told
    // One entry for two callbacks, and none for type 7, which is attached to proxies as well.
    EXPECT_EQ(view.types, std::vector<int> { 0 });
    // The proxy was taken from slot 1, band 1, so 440 lands there and band 0 keeps its 0.
    EXPECT_EQ(graph->graphValues[0][1][1], 440);
    EXPECT_EQ(graph->graphValues[0][1][0], 0);

    graph->XremoveGraphListener(&view);
    graph->xdetachAllDSPProxy();
    // The proxy can still be asked after the detach, since the graph only used it and did not own
    // it.
    EXPECT_EQ(proxy->XgetUseCount(), 0);
}

TEST(XControlGraphComponent, ADeepCopyExpandsItsTypesAndReboundBandsFollowTheModuleAndDevice)
{
    auto graph = xmakeGraph();
    xgraphID(*graph, 0, 3, { { 0, 2 }, { 1, 4 } });
    // xgraphID fills only the identity; the graph's own count is set by hand because the copies
    // are checked against it.
    graph->bandCounts[0] = 3;
    graph->xexpandDSPParameterBasedOnBand(0);
    const int expanded = graph->graphParameterLists[0][0].size() + graph->graphParameterLists[0][1].size();
    ASSERT_GT(expanded, 0);

    auto shallow = xmakeGraph(false);
    // With the second argument false the band count is copied but no band identities are made.
    graph->XobjectClone(shallow.get(), false);
    EXPECT_EQ(shallow->bandCounts[0], 3);
    EXPECT_TRUE(shallow->graphParameterLists[0][0].isEmpty());
    auto deep = xmakeGraph(false);
    graph->XobjectClone(deep.get(), true);
    EXPECT_EQ(deep->graphParameterLists[0][0].size() + deep->graphParameterLists[0][1].size(), expanded);
    // A deep copy has to own separate identities. If the pointers were shared, re-pointing one
    // graph below would change the other too.
    EXPECT_NE(deep->graphParameterLists[0][0][0], graph->graphParameterLists[0][0][0]);

    // Re-pointing reaches every band identity and every graph identity.
    graph->XsetDSPParameterModuleID(21);
    // Project ID 6 is also the key put into the device map below; the physical device is looked up
    // by it, so it has to be set before the lookup.
    graph->XsetDSPParameterDeviceProjectID(6);
    graph->XupdateDormekDSPParameterDSPDeviceType(DORMEK_DSP_TYPE_DALMIRANTE);
    juce::HashMap<short, juce::int64> devices, all;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    devices.set(6, 0x0001000000000E02LL);
    // Only the first map holds anything, so the new physical ID of the bands must come from it.
    graph->XupdateDSPParameterPhysicalDeviceID(devices, all, generic, types);
    EXPECT_EQ(graph->graphIDs[0]->modulePermID, 21);
    for (int slot : { 0, 1 })
        for (auto* band : graph->graphParameterLists[0][slot])
        {
            EXPECT_EQ(band->XgetModulePermID(), 21);
            EXPECT_EQ(band->XgetDeviceProjectPermID(), 6);
            EXPECT_EQ(band->XgetDevicePhysicalID(), 0x0001000000000E02ULL);
            auto* dormek = dynamic_cast<XDSPDormekParameterID*>(band);
            ASSERT_NE(dormek, nullptr);
            EXPECT_EQ(dormek->dspType, DORMEK_DSP_TYPE_DALMIRANTE);
        }
    // A project ID the device map lacks leaves the band without a device.
    devices.clear();
    // The same lookup with an empty map must clear the device to 0. Leaving the old ID would keep
    // the band tied to a device the project no longer maps.
    graph->XupdateDSPParameterPhysicalDeviceID(devices, all, generic, types);
    EXPECT_EQ(graph->graphParameterLists[0][0][0]->XgetDevicePhysicalID(), 0u);
}

TEST(XControlGraphComponent, AGraphReadBackFromItsFileExpandsTheTypesThatHaveBands)
{
    XTestAppFolder folder;
    auto graph = xmakeGraph();
    xgraphID(*graph, 0, 3, { { 0, 2 }, { 1, 4 } });
    xgraphID(*graph, 7, 0, { { 0, 2 } });
    const juce::File file = folder.file("graph.xml");
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // read back.
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(graph->XupdateXML(&stream, true, false, false));
    }
    const juce::String written = file.loadFileAsString();
    // The widget is written as a bare element without a document around it, so a root is added for
    // parsing and its first child is what the graph loads.
    auto root = XparseForTest("<ROOT>" + written + "</ROOT>");
    ASSERT_NE(root, nullptr) << written;
    ASSERT_NE(root->getFirstChildElement(), nullptr);
    // Made without a bound parameter on purpose: expansion needs one, so the filled lists below
    // also show that the binding came back from the file.
    auto again = xmakeGraph(false);
    ASSERT_TRUE(again->XloadXML(root->getFirstChildElement())) << written;
    ASSERT_NE(again->graphIDs[0], nullptr) << written;
    // Only the identity was given the 3 above, so the graph's own count has to be taken from it on
    // reading.
    EXPECT_EQ(again->bandCounts[0], 3);
    EXPECT_EQ(again->graphParameterLists[0][0].size(), 3);
    EXPECT_EQ(again->graphParameterLists[0][0][2]->XgetDSPParamID(), 2);
    EXPECT_TRUE(again->graphParameterLists[7][0].isEmpty()); // no bands: not expanded
}

TEST(XControlGraphComponent, ACoefficientBlockOfAProxyIsKeptAsBytesAndToldOnlyWhenItChanges)
{
    auto graph = xmakeGraph();
    // Type 9 with one band uses the binary slot, whose values are blocks of bytes and not numbers.
    xgraphID(*graph, 9, 1, {}).parameterIDs[XControlGraphComponent::C_binarySlot] = 6;
    graph->xexpandDSPParameterBasedOnBand(9);
    ASSERT_EQ(graph->graphParameterLists[9][XControlGraphComponent::C_binarySlot].size(), 1);
    ASSERT_TRUE(graph->xremapAllDSPProxy());
    ASSERT_EQ(graph->graphProxyLists[9][XControlGraphComponent::C_binarySlot].size(), 1);
    XDSPProxy* proxy = graph->graphProxyLists[9][XControlGraphComponent::C_binarySlot][0];

    XGraphView view;
    graph->XaddGraphListener(&view);
    // The second byte is zero, which would end a C string, so the block comes back whole only if
    // it is handled by length.
    const unsigned char coefficients[] = { 0x01, 0x00, 0xFF, 0x7F };
    juce::var block(juce::MemoryBlock(coefficients, sizeof(coefficients)));
    proxy->XupdateUIObject(block);
    proxy->XmarkHasValue();
    graph->changeListenerCallback(proxy);
    graph->changeListenerCallback(proxy); // the same bytes again: nobody is told
    EXPECT_EQ(view.types, std::vector<int> { 9 });
    EXPECT_EQ(graph->graphBinaryValues[9][0], juce::MemoryBlock(coefficients, sizeof(coefficients)));
    // The three bytes equal the start of the old block, so only the length differs. That has to
    // count as a change, and the stored block must shrink with it and keep no old fourth byte.
    juce::var shorter(juce::MemoryBlock(coefficients, 3));
    proxy->XupdateUIObject(shorter);
    graph->changeListenerCallback(proxy);
    EXPECT_EQ(view.types, (std::vector<int> { 9, 9 }));
    EXPECT_EQ(graph->graphBinaryValues[9][0].getSize(), 3u);
    graph->XremoveGraphListener(&view);
    graph->xdetachAllDSPProxy();
}
