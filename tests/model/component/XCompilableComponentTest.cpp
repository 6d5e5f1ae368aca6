/*
 * Builds small modules in memory and checks how XCompilableComponent creates, stores, copies,
 * resets, clones, loads and lists its values. Current values and presets share one packed key: mod
 * type in the top byte, then channel, aux index and parameter ID. So 0x00010207 is channel 1, aux
 * 2, parameter 7, and channel 0xFF marks a value not tied to one channel. A test typically makes a
 * definition, hands it to a module, sets the group and aux counts, and only then generates the
 * current values that presets are stored from. Slots run from 0 to 199, while the current set
 * carries the ID 1000.
 */
#include <gtest/gtest.h>
#include "model/component/XCompilableComponent.h"
#include "tests/model/component/XCompilableTestSupport.h"
#include "object/XDSPModuleDefinition.h"
#include "ids/XDSPDormekParameterID.h"
#include "proxy/XDSPProxy.h"
#include "proxy/XDSPProxyManager.h"
#include "tests/model/component/XCompilableValueTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestXML.h"

namespace
{
/** A module of a plain DSP definition, initialised as the factory would. */
class XTestModule : public XPlainCompilableModule
{
public:
    // The module keeps only a pointer to dsp, so the definition has to be declared before the
    // module and outlive it.
    explicit XTestModule(XDSPModuleDefinition& dsp)
    {
        // Runs before the assignment below, because its own look-up by object ID would otherwise
        // decide which definition the module ends up with.
        XobjectInitialize();
        definition = &dsp; // initialisation looks the definition up by object ID
    }
};

/** Records the current-value calls it hears. */
struct XHeard : XModuleComponentListener
{
    // Key and flag are kept as a pair so that whole call lists can be compared in one expectation.
    // A change of one value arrives with its key and false; a reset of many arrives as key 0 and
    // true.
    void XcurrentValueUpdatedHandler(unsigned int key, bool all) override { calls.add({ (int) key, all }); }
    void XnumOfFrequencyBandUpdatedHandler(unsigned int) override {}
    void XmoduleResourceUpdateRequestHandler(XBaseObject*) override {}
    juce::Array<std::pair<int, bool>> calls;
};

struct XDefinition
{
    // Fills in the name and the preset flag directly, without XML, so the definition has no
    // parameters. That is enough for tests that put their values in by hand.
    XDefinition(const char* definitionName, bool noPreset = false)
    {
        dsp.name = definitionName;
        dsp.noPreset = noPreset;
    }
    XDSPModuleDefinition dsp;
};

// Counts the slots that hold a preset object, even one without values, so a test can tell an
// emptied slot from one that was merely cleared.
int xfilledSlots(const XCompilableComponent& module)
{
    int n = 0;
    for (auto& slot : module.presets)
        n += slot != nullptr ? 1 : 0;
    return n;
}
} // namespace

TEST(XCompilableComponent, CopyingBetweenSlotsFollowsTheSourceSlot)
{
    XDefinition eq("EQ");
    struct XSlotCase
    {
        bool sourceFilled;
        bool sourceHasValues;
        unsigned short from, to;
        bool result;
        bool destinationAfter;
    };
    // Each row starts with slot 4 filled, so the last column shows whether the copy kept, replaced
    // or removed that preset. Note that a source that is empty, without values or out of range
    // still returns true, since emptying the destination is the requested result.
    const XSlotCase cases[] = {
        { true, true, 3, 4, true, true },     // copied, the slot created
        { false, false, 3, 4, true, false },  // an empty source slot empties the destination
        { true, false, 3, 4, true, false },   // so does a preset without values
        { true, true, 250, 4, true, false },  // and a source beyond the slots
        { true, true, 3, 200, false, true },  // a destination beyond the slots is refused
    };
    for (const auto& c : cases)
    {
        XTestModule module(eq.dsp);
        if (c.sourceFilled)
        {
            // Slot 3 is the only source ever filled. Without a value it stays a preset object with
            // nothing in it, which the third row needs.
            module.xcreateEmptyPreset(3);
            juce::var v(7);
            if (c.sourceHasValues)
                module.presets[3]->XsetValue(0x01000005, v);
        }
        // The destination starts with key 9, a key the source never has. If copying merged instead
        // of replacing, key 9 would still be found in the key check below.
        module.xcreateEmptyPreset(4);
        juce::var old(1);
        module.presets[4]->XsetValue(9, old);

        EXPECT_EQ(module.XcopyPreset(c.from, c.to), c.result) << c.from << "->" << c.to;
        ASSERT_EQ(module.presets[4] != nullptr, c.destinationAfter) << c.from << "->" << c.to;
        // The refused row also leaves slot 4 filled, but with its old content, so the content is
        // checked only where a copy was really made.
        if (c.destinationAfter && c.result)
        {
            EXPECT_EQ(module.presets[4]->XgetKeys(), juce::Array<unsigned int>({ 0x01000005u }));
            // The copy takes the number of the slot it lands in, not the 3 of its source.
            EXPECT_EQ(module.presets[4]->presetID, 4);
        }
    }
}

TEST(XCompilableComponent, StoringCurrentValuesAsAPreset)
{
    XTestLogCapture log;
    XDefinition eq("EQ"), fixed("Meter", true);

    XTestModule module(eq.dsp);
    // A module has no current set until one is generated or given, and storing must then fail
    // instead of leaving an empty preset behind.
    EXPECT_FALSE(module.XsetCurrentValueToPreset(5));
    EXPECT_EQ(log.count("XCompilableComponent::XsetCurrentValueToPreset: Current value does not exists!"), 1);

    xgiveCurrentValues(module, { 1, 2 });
    // 199 is the last valid slot and 200, tried further down, the first invalid one, so the pair
    // pins the upper bound.
    EXPECT_TRUE(module.XsetCurrentValueToPreset(199));
    ASSERT_NE(module.presets[199], nullptr);
    EXPECT_EQ(module.presets[199]->presetID, 199);
    EXPECT_EQ(module.presets[199]->XgetNumValues(), 2);

    EXPECT_FALSE(module.XsetCurrentValueToPreset(200));
    // The refused store must not disturb the preset already in slot 199. It leaves two log lines,
    // one from the slot creation that failed and one from the store that relied on it.
    EXPECT_EQ(xfilledSlots(module), 1);
    EXPECT_EQ(log.count("XCompilableComponent::xcreateEmptyPreset: Invalid Preset ID:200"), 1);
    EXPECT_EQ(log.count("XCompilableComponent::XsetCurrentValueToPreset: Error copying Preset ID:200"), 1);

    XTestModule noPreset(fixed.dsp);
    xgiveCurrentValues(noPreset, { 1 });
    // For a definition flagged as having no presets, storing counts as a success but fills no
    // slot. Callers that store a whole set of modules therefore see no error from such a module.
    EXPECT_TRUE(noPreset.XsetCurrentValueToPreset(3));
    EXPECT_EQ(xfilledSlots(noPreset), 0);
}

TEST(XCompilableComponent, PresetChildrenFillTheCurrentValuesAndSlots)
{
    XTestAppFolder app;
    XTestLogCapture log;
    // Parameter 1 once per aux index on channel 0: its one instance here has key 1.
    auto definition = XtestParseXML(juce::String("<DEFINITION ID=\"7\" NAME=\"EQ\"><DSP_PARAMETER ID=\"1\" "
                                                 "NAME=\"gain\" DUPLICATE_POLICY=\"AUX_CHNL0\"/></DEFINITION>"));
    XDSPModuleDefinition eq;
    ASSERT_EQ(eq.XloadXML(definition.get()), 7u);
    struct XElementCase
    {
        const char* element;
        bool loads;
        bool storedCurrentValues; // else built from the definition
        int slot70Values;         // -1: no preset in slot 70
    };
    // The DSP_TYPE attribute decides where a PRESET child goes. When it is absent or 0, the child
    // becomes the current values whatever its ID, so slot 70 stays empty; when it is 1, the child
    // fills the slot of its ID and the current values are built from the definition. An ID of 200
    // makes the whole load fail.
    const XElementCase cases[] = {
        { "<M><PRESET ID=\"70\"><DSP_V P=\"1\" V=\"3\"/></PRESET></M>", true, true, -1 },
        { "<M DSP_TYPE=\"0\"><preset ID=\"70\"><DSP_V P=\"1\" V=\"3\"/></preset></M>", true, true, -1 },
        { "<M DSP_TYPE=\"1\"><PRESET ID=\"70\"><DSP_V P=\"1\"/></PRESET></M>", true, false, 1 },
        // the second replaces the first; the set built after the presets trims key 2 away (the
        // points are laid out already, so none are rebuilt before the presets are read)
        { "<M DSP_TYPE=\"1\" CH_OFFSET_DONE=\"TRUE\"><PRESET ID=\"70\"/><PRESET ID=\"70\"><DSP_V P=\"1\"/><DSP_V P=\"2\"/></PRESET></M>",
          true, false, 1 },
        { "<M><PRESET ID=\"200\"/></M>", false, false, -1 },
    };
    for (const auto& c : cases)
    {
        auto element = XtestParseXML(juce::String(c.element));
        ASSERT_NE(element, nullptr);
        XTestModule module(eq);
        EXPECT_EQ(module.XloadXML(element.get()), c.loads) << c.element;
        // An empty slot is mapped to -1 so that it differs from a preset holding zero values.
        EXPECT_EQ(module.presets[70] == nullptr ? -1 : module.presets[70]->XgetNumValues(), c.slot70Values)
            << c.element;
        if (!c.loads)
            continue;
        ASSERT_NE(module.currentValueSet, nullptr) << c.element;
        juce::var value;
        ASSERT_TRUE(module.XgetCurrentValue(1, value)) << c.element;
        // The stored value in the XML is 3. The definition gives parameter 1 no DEFAULT, so a set
        // built from it holds 0.
        EXPECT_EQ(value, juce::var(c.storedCurrentValues ? 3 : 0)) << c.element;

        const auto file = app.file("module.xml");
        // juce::FileOutputStream appends to an existing file, so the output of the previous row
        // has to go first.
        file.deleteFile();
        {
            // The stream lives in its own scope because its buffer is flushed when it is
            // destroyed; read earlier, the file could be incomplete.
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(module.XupdateXML(&stream, true, false, false));
        }
        const juce::String written = file.loadFileAsString();
        // Current values are saved as a PRESET element too, told apart from the slots by the ID
        // 1000.
        EXPECT_TRUE(written.contains("\n<PRESET DEF_ID=\"230000\" ID=\"1000\">\n<DSP_V MT=\"0\" C=\"0\" A=\"0\" P=\"1\" V=\""
                                     + juce::String(c.storedCurrentValues ? 3 : 0) + "\"></DSP_V>\n</PRESET>"))
            << written;
        EXPECT_EQ(written.contains("ID=\"70\""), c.slot70Values >= 0) << written;
    }
    EXPECT_EQ(log.count("XCompilableComponent->XloadXML: Invalid Preset id:200"), 1);
}

namespace
{
/** A DSP module definition read from its library element: parameter 7 of the given policy and
    mod type with default 5, and parameter 9 that holds no current value. */
std::unique_ptr<XDSPModuleDefinition> xpolicyDefinition(const char* policy, int modType)
{
    // Parameter 9 is flagged as holding no current value. No expected key list ends in 09, so a
    // set that included it would fail every comparison.
    const juce::String text = "<DEFINITION ID=\"7\" NAME=\"Pol\"><DSP_PARAMETER ID=\"7\" NAME=\"gain\" DEFAULT=\"5\""
                              " DUPLICATE_POLICY=\"" + juce::String(policy) + "\" MODTYPE=\"" + juce::String(modType)
                              + "\"/><DSP_PARAMETER ID=\"9\" NAME=\"meter\" DUPLICATE_POLICY=\"MODULE\""
                                " NON_CURRENT_VALUE_PARAM=\"TRUE\"/></DEFINITION>";
    auto element = XtestParseXML(text);
    auto dsp = std::make_unique<XDSPModuleDefinition>();
    EXPECT_EQ(dsp->XloadXML(element.get()), 7u);
    return dsp;
}
} // namespace

TEST(XCompilableComponent, TheCurrentValueSetHasOneValuePerInstanceOfEachPolicy)
{
    struct XPolicyCase
    {
        const char* policy;
        int modType;
        juce::Array<unsigned int> keys; // over 2 channels and 3 aux indices
    };
    // With 2 channels and 3 aux indices, CHANNEL_AUX gives 2 x 3 = 6 keys, CHANNEL gives 2 and AUX
    // gives 3. MODULE and AUX do not depend on the channel and use 0xFF in its place, while
    // AUX_CHNL0 uses channel 0. The mod type lands in the top byte, as in 0x02010007 for mod type
    // 2, channel 1. NONE and an unknown policy still produce a set, but an empty one.
    const XPolicyCase cases[] = {
        { "CHANNEL_AUX", 0, { 0x00000007, 0x00000107, 0x00000207, 0x00010007, 0x00010107, 0x00010207 } },
        { "MODULE", 1, { 0x01FF0007 } },
        { "CHANNEL", 2, { 0x02000007, 0x02010007 } },
        { "AUX", 0, { 0x00FF0007, 0x00FF0107, 0x00FF0207 } },
        { "AUX_CHNL0", 0, { 0x00000007, 0x00000107, 0x00000207 } },
        { "NONE", 0, {} },
        { "whatever", 0, {} },
    };
    for (const auto& c : cases)
    {
        auto dsp = xpolicyDefinition(c.policy, c.modType);
        XTestModule module(*dsp);
        module.numInGroup = 2;
        module.auxCount = 3;
        module.xreGenerateCurrentValueList(false, false, 0);
        ASSERT_NE(module.currentValueSet, nullptr) << c.policy;
        auto keys = module.currentValueSet->XgetKeys();
        // The set returns its keys in no fixed order, so they are sorted to match the ascending
        // lists of the table.
        keys.sort();
        EXPECT_EQ(keys, c.keys) << c.policy;
        for (auto key : keys)
            EXPECT_EQ(module.currentValueSet->XfindValue(key)->XgetValue(), juce::var(5)) << c.policy;
        EXPECT_EQ(module.currentValueSet->presetID, 1000);
    }
}

TEST(XCompilableComponent, ChangingTheGroupsRebuildsTheSetKeepingSurvivorsAndTrimsEveryPreset)
{
    auto dsp = xpolicyDefinition("CHANNEL", 0);
    XTestModule module(*dsp);
    module.numInGroup = 2;
    module.xreGenerateCurrentValueList(false, false, 0);
    juce::var changed(11);
    // Channel 1 exists in every shape used below, so its 11 has to survive both the growth to 4
    // channels and the return to 2.
    ASSERT_TRUE(module.XsetCurrentValue(0x00010007, changed));
    module.numInGroup = 4;
    module.xreGenerateCurrentValueList(false, false, 0);
    EXPECT_EQ(module.currentValueSet->XgetNumValues(), 4);
    // The first and the last slot are filled while the module has 4 channels, to show that
    // trimming later reaches both ends of the slot array.
    for (unsigned short slot : { 0, 199 })
        ASSERT_TRUE(module.XsetCurrentValueToPreset(slot));

    // Shrinking drops the keys of channels 2 and 3 from the current set and from each stored
    // preset, leaving 2 of 4 values in both.
    module.numInGroup = 2;
    module.xreGenerateCurrentValueList(false, false, 0);
    EXPECT_EQ(module.currentValueSet->XgetNumValues(), 2);
    juce::var value;
    ASSERT_TRUE(module.XgetCurrentValue(0x00010007, value));
    EXPECT_EQ(value, juce::var(11));
    for (unsigned short slot : { 0, 199 })
        EXPECT_EQ(module.presets[slot]->XgetNumValues(), 2) << slot;

    // The first argument asks for defaults. The earlier calls passed false and kept the 11; this
    // one puts 5 back although the set of keys does not change.
    module.xreGenerateCurrentValueList(true, false, 0); // same shape: reset in place
    ASSERT_TRUE(module.XgetCurrentValue(0x00010007, value));
    EXPECT_EQ(value, juce::var(5));
}

TEST(XCompilableComponent, CloningCopiesTypeAuxCurrentValuesAndEverySlot)
{
    XDefinition eq("EQ");
    XTestModule source(eq.dsp);
    source.dspDeviceType = 2;
    source.auxCount = 3;
    xgiveCurrentValues(source, { 1, 2 });
    for (unsigned short slot : { 0, 5 })
        ASSERT_TRUE(source.XsetCurrentValueToPreset(slot));

    XTestModule target(eq.dsp);
    // A preset only the target has. Cloning replaces the slots as a whole, so it must be gone
    // afterwards: the count below is 2, not 3.
    target.xcreateEmptyPreset(7);
    source.XobjectClone(&target, false);
    EXPECT_EQ(target.dspDeviceType, 2);
    EXPECT_EQ(target.auxCount, 3);
    ASSERT_NE(target.currentValueSet, nullptr);
    // The target gets a set of its own with itself as parent; a shared set would let an edit in
    // one module change the other.
    EXPECT_NE(target.currentValueSet.get(), source.currentValueSet.get());
    EXPECT_EQ(target.currentValueSet->presetID, 1000);
    EXPECT_EQ(target.currentValueSet->parent, &target);
    EXPECT_EQ(target.currentValueSet->XgetNumValues(), 2);
    EXPECT_EQ(xfilledSlots(target), 2);
    EXPECT_EQ(target.presets[5]->presetID, 5);
    EXPECT_EQ(target.presets[5]->XgetNumValues(), 2);

    // Cloning a module without values clears what the target held, both its current set and its
    // slots, instead of leaving the old ones in place.
    XTestModule empty(eq.dsp);
    empty.XobjectClone(&target, false);
    EXPECT_EQ(target.currentValueSet, nullptr);
    EXPECT_EQ(xfilledSlots(target), 0);
}

TEST(XCompilableComponent, LiveValuesComeFromTheDevicesExistingProxiesExceptModType1)
{
    auto element = XtestParseXML(juce::String(
        "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"7\" NAME=\"gain\" DEFAULT=\"5\" DUPLICATE_POLICY=\"CHANNEL\"/>"
        "<DSP_PARAMETER ID=\"8\" NAME=\"meter\" DEFAULT=\"6\" MODTYPE=\"1\" DUPLICATE_POLICY=\"MODULE\"/>"
        "<DSP_PARAMETER ID=\"9\" NAME=\"trim\" DEFAULT=\"7\" DUPLICATE_POLICY=\"MODULE\"/></DEFINITION>"));
    XDSPModuleDefinition gain;
    ASSERT_EQ(gain.XloadXML(element.get()), 7u);
    XTestModule module(gain);
    module.componentID = 12;
    // Device type, component ID and definition name must equal the fields put into the proxy IDs
    // below, or the module would look for other proxies and keep its defaults.
    module.dspDeviceType = DORMEK_DSP_TYPE_KALTOR;
    module.xreGenerateCurrentValueList(false, false, 0);

    // The device has proxies of parameters 7 and 8 (not of 9), as the value road makes them.
    const unsigned long long deviceID = 0x00A1B2C3D4E5ull;
    auto* manager = XDSPProxyManager::XgetInstance();
    juce::Array<XDSPProxy*> proxies;
    // Each tuple is mod type, channel, parameter ID and live value. The channels follow the
    // policies: 0 for the per-channel parameter 7 and 0xFF for the per-module parameter 8.
    for (auto [modType, channel, paramID, live] : { std::make_tuple(0, 0, 7, 42), std::make_tuple(1, 0xFF, 8, 43) })
    {
        XDSPDormekParameterID id;
        id.moduleDescription.moduleDefinitionName = "Gain";
        id.moduleDescription.devicePhysicalID = deviceID;
        id.moduleDescription.modulePermID = 12;
        id.dspType = DORMEK_DSP_TYPE_KALTOR;
        id.paramDescription.modType = (unsigned char) modType;
        id.paramDescription.channelID = (unsigned char) channel;
        id.paramDescription.paramID = (unsigned char) paramID;
        // The key is derived from the fields above, so it is regenerated once they are all set and
        // before the manager is asked for the proxy.
        id.XregenerateProxyKey();
        auto* proxy = manager->XgetDSPProxyObject((long long) deviceID, &id);
        ASSERT_NE(proxy, nullptr);
        juce::var value(live);
        proxy->XupdateUIObject(value);
        proxies.add(proxy);
    }
    // Both counts are taken before the regeneration, because reading live values must neither
    // create proxies nor keep a hold on those it finds.
    const int countBefore = manager->XgetDSPProxyCount((long long) deviceID);
    const int useBefore = proxies[0]->XgetUseCount();

    module.xreGenerateCurrentValueList(false, true, deviceID);
    struct XLive
    {
        unsigned int key;
        int value;
    };
    // Parameter 7 takes the live 42. Parameter 8 keeps its default 6 although a proxy holds 43,
    // because it is of mod type 1. Parameter 9 has no proxy and keeps its default 7.
    for (const auto& c : { XLive { 0x00000007, 42 }, XLive { 0x01FF0008, 6 }, XLive { 0x00FF0009, 7 } })
    {
        juce::var value;
        ASSERT_TRUE(module.XgetCurrentValue(c.key, value)) << c.key;
        EXPECT_EQ(value, juce::var(c.value)) << c.key;
    }
    EXPECT_EQ(manager->XgetDSPProxyCount((long long) deviceID), countBefore); // none created
    EXPECT_EQ(proxies[0]->XgetUseCount(), useBefore);                         // hold released
}

TEST(XCompilableComponent, ParameterRangesAndFourByteStores)
{
    auto element = XtestParseXML(juce::String(
        "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"7\" NAME=\"gain\" D_MIN=\"-800\" D_MAX=\"120\""
        " PRECISION=\"1\" UNIT=\"dB\" DUPLICATE_POLICY=\"MODULE\"/><CTL_PARAMETER ID=\"3\" NAME=\"c\"/></DEFINITION>"));
    XDSPModuleDefinition gain;
    ASSERT_EQ(gain.XloadXML(element.get()), 7u);
    XTestModule module(gain);
    struct XRange
    {
        unsigned char id;
        double maximum, minimum;
        int rawMaximum, rawMinimum;
        const char* unit;
    };
    // Precision 1 means one decimal place, so the raw limits -800 and 120 read as -80.0 and 12.0.
    // Parameter 3 is a control parameter and 9 does not exist; both give zeros and an empty unit.
    for (const auto& c : { XRange { 7, 12.0, -80.0, 120, -800, "dB" }, XRange { 3, 0, 0, 0, 0, "" },
                           XRange { 9, 0, 0, 0, 0, "" } })
    {
        // The outputs start at values no row expects, so a call that left one of them untouched
        // would be noticed.
        double maximum = 1, minimum = 1;
        int rawMaximum = 1, rawMinimum = 1;
        juce::String unit = "x";
        module.XgetModuleParameterRange(c.id, maximum, minimum, rawMaximum, rawMinimum, unit);
        EXPECT_DOUBLE_EQ(maximum, c.maximum) << (int) c.id;
        EXPECT_DOUBLE_EQ(minimum, c.minimum) << (int) c.id;
        EXPECT_EQ(rawMaximum, c.rawMaximum) << (int) c.id;
        EXPECT_EQ(rawMinimum, c.rawMinimum) << (int) c.id;
        EXPECT_EQ(unit, c.unit) << (int) c.id;
    }

    juce::var value(3);
    // Setting a value does not create the current set; it fails until one has been generated.
    EXPECT_FALSE(module.XsetCurrentValue(0, 0xFF, 0, 7, value));
    module.xreGenerateCurrentValueList(false, false, 0);
    XHeard first, second;
    module.XaddModuleListener(&first);
    module.XaddModuleListener(&second);
    ASSERT_TRUE(module.XsetCurrentValue(0, 0xFF, 0, 7, value));
    ASSERT_TRUE(module.XsetCurrentValue(0, 1, 0, 7, value)); // a key the set lacks is added
    EXPECT_EQ(module.currentValueSet->XgetNumValues(), 2);
    // Both listeners must hear the same calls in the same order. The four-part form packs its
    // arguments into one key, so mod type 0, channel 0xFF, aux 0, parameter 7 is heard as
    // 0x00FF0007.
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_EQ(first.calls.getFirst(), std::make_pair(0x00FF0007, false));
}

namespace
{
/** Parameter 2 (CHANNEL_AUX, not in presets, default 5), 3 (phantom power per channel, limited,
    default 0), 4 (mod type 1 per channel) and 6 (per channel, dB with one decimal, default -100). */
std::unique_ptr<XDSPModuleDefinition> xinputDefinition(bool usesAux)
{
    // The flag changes only the IS_USE_AUX attribute, so a difference between two modules built
    // with true and false comes from that alone.
    auto element = XtestParseXML(
        "<DEFINITION ID=\"7\" NAME=\"Input\"" + juce::String(usesAux ? " IS_USE_AUX=\"TRUE\"" : "") + ">"
        "<DSP_PARAMETER ID=\"2\" NAME=\"trim\" DEFAULT=\"5\" NO_PRESET=\"TRUE\" DUPLICATE_POLICY=\"CHANNEL_AUX\"/>"
        "<DSP_PARAMETER ID=\"3\" NAME=\"phantom\" LIMIT=\"TRUE\" DUPLICATE_POLICY=\"CHANNEL\"/>"
        "<DSP_PARAMETER ID=\"4\" NAME=\"meter\" MODTYPE=\"1\" DUPLICATE_POLICY=\"CHANNEL\"/>"
        "<DSP_PARAMETER ID=\"6\" NAME=\"gain\" DEFAULT=\"-100\" D_MIN=\"-800\" D_MAX=\"120\" PRECISION=\"1\""
        " UNIT=\"dB\" DUPLICATE_POLICY=\"CHANNEL\"/></DEFINITION>");
    auto dsp = std::make_unique<XDSPModuleDefinition>();
    EXPECT_EQ(dsp->XloadXML(element.get()), 7u);
    return dsp;
}

} // namespace

TEST(XCompilableComponent, ResetsToDefaultsTellTheListenersAndMarkTheModuleModified)
{
    XTestLogCapture log;
    auto dsp = xinputDefinition(false);
    XTestModule module(*dsp);
    module.numInGroup = 4;
    module.auxCount = 2;
    module.xreGenerateCurrentValueList(false, false, 0);
    XHeard heard;
    module.XaddModuleListener(&heard);
    juce::var one(1);
    for (unsigned char channel = 0; channel < 4; ++channel)
        for (unsigned char aux = 0; aux < 2; ++aux)
            module.currentValueSet->XsetValue(0, channel, aux, 2, one);
    // Written straight into the set, not through the module. Gain is an ordinary preset parameter,
    // so this 1 must survive the reset that touches only parameters kept out of presets.
    module.currentValueSet->XsetValue(0, 3, 0, 6, one);
    heard.calls.clear();

    // Only the not-in-presets parameter of channel 3, aux 0 goes back.
    module.XresetNoPresetValueParamToModule(3);
    // The keys that must stay at 1 each differ from the reset one in a single respect: channel 0,
    // channel 2, aux 1, and parameter 6 on the same channel.
    for (unsigned int key : { 0x00000002u, 0x00020002u, 0x00030102u, 0x00030006u })
        EXPECT_EQ(XcurrentValueOf(module, key), juce::var(1)) << key;
    EXPECT_EQ(XcurrentValueOf(module, 0x00030002), juce::var(5));
    // One call with key 0 and the flag set covers the whole reset, so a listener has to reread its
    // values instead of looking up that key.
    EXPECT_EQ(heard.calls, (juce::Array<std::pair<int, bool>> { { 0, true } }));
    EXPECT_TRUE(module.modified);

    // The full reset also covers ordinary parameters: gain returns to -100 and trim to 5.
    module.XapplyDefaultValueToModule();
    EXPECT_EQ(XcurrentValueOf(module, 0x00000002), juce::var(5));
    EXPECT_EQ(XcurrentValueOf(module, 0x00030006), juce::var(-100));
    EXPECT_EQ(heard.calls.size(), 2);

    // Without current values the listeners still hear of it.
    module.currentValueSet.reset();
    module.XresetNoPresetValueParamToModule(0);
    EXPECT_EQ(log.count("XCompilableComponent::xreGenerateCurrentValueList: Module definition not found"), 1);
    EXPECT_EQ(heard.calls.size(), 3);
}

TEST(XCompilableComponent, PhantomPowerSwitchedOnIsCountedPerChannel)
{
    auto dsp = xinputDefinition(false);
    XTestModule module(*dsp);
    EXPECT_EQ(module.XcheckNumberOfLimitedPowerDSPParameter(), 0); // no current values
    module.numInGroup = 2;
    module.xreGenerateCurrentValueList(false, false, 0);
    juce::var on(1), two(2);
    module.currentValueSet->XsetValue(0, 1, 0, 3, on);
    // Same value, but on the gain, which has no LIMIT attribute; counting it would give 2 instead
    // of 1.
    module.currentValueSet->XsetValue(0, 0, 0, 6, on); // on, but not a limited parameter
    EXPECT_EQ(module.XcheckNumberOfLimitedPowerDSPParameter(), 1);
    // Only a value of exactly 1 counts as switched on, so the total stays at 1 for channel 1.
    module.currentValueSet->XsetValue(0, 0, 0, 3, two); // not 1: not counted
    EXPECT_EQ(module.XcheckNumberOfLimitedPowerDSPParameter(), 1);
}

TEST(XCompilableComponent, APresetListHoldsTheListableValuesSortedWithTheirDisplayData)
{
    for (bool usesAux : { false, true })
    {
        auto dsp = xinputDefinition(usesAux);
        XTestModule module(*dsp);
        module.name = "In 1";
        module.numInGroup = 2;
        module.xreGenerateCurrentValueList(false, false, 0);
        juce::var gain(-35);
        module.currentValueSet->XsetValue(0, 1, 0, 6, gain);
        // Storing takes all current values, including trim and meter; leaving those out is the
        // task of the listing, not of the preset.
        ASSERT_TRUE(module.XsetCurrentValueToPreset(4));

        juce::Array<XModuleValue*> list;
        // A slot beyond the range and an empty slot both add nothing to the list.
        module.XfillModulePresetList(list, 200, "Dev");
        module.XfillModulePresetList(list, 5, "Dev"); // empty slot
        EXPECT_TRUE(list.isEmpty());

        module.XfillModulePresetList(list, 4, "Dev");
        // Channel 0 then 1; phantom (3) before gain (6); trim (not in presets) and the mod type 1
        // meter are left out.
        juce::StringArray shown;
        for (auto* value : list)
            shown.add(value->ownerName + "/" + value->moduleName + "/" + juce::String(value->displayChannel) + "/"
                      + juce::String(value->displayAux) + "/" + value->parameterName + "/" + value->displayText);
        // A definition that does not use aux shows -1 as its aux index, though the key itself
        // holds 0.
        const juce::String aux = usesAux ? "0" : "-1";
        // Gain has one decimal, so the default -100 is shown as -10.0dB and the changed -35 of
        // channel 1 as -3.5dB.
        const juce::StringArray expected { "Dev/In 1/0/" + aux + "/phantom/0", "Dev/In 1/0/" + aux + "/gain/-10.0dB",
                                           "Dev/In 1/1/" + aux + "/phantom/0", "Dev/In 1/1/" + aux + "/gain/-3.5dB" };
        EXPECT_EQ(shown, expected);
        // Trim is missing from the list, yet the listing has filled its display data as well and
        // marked it as cached.
        auto* trim = module.presets[4]->XfindValue(0x00000002);
        ASSERT_NE(trim, nullptr);
        EXPECT_TRUE(trim->cached);
        EXPECT_EQ(trim->parameterName, "trim");

        // A second call lists the same value objects again; the display data stays as filled.
        module.XfillModulePresetList(list, 4, "Other");
        // The second call appends its 4 entries to the 4 already there and sorts them together, so
        // the two pointers to one value end up side by side. Because the value is marked cached,
        // the owner name stays Dev and is not replaced by Other.
        ASSERT_EQ(list.size(), 8);
        EXPECT_EQ(list[0], list[1]);
        EXPECT_EQ(list[0]->ownerName, "Dev");
    }
}
