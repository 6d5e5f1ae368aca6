// The questions asked about a widget's binding: which kinds may bind DSP parameters, the module
// presets, the 3rd-party configuration with its name and its removal request of a real DSP module
// behind an offline widget, the texts of the cached definition, the protocols collected for a
// compile, the key of a new Lua driver parameter, and that unbinding leaves no cached identity
// behind (also run under the address sanitizer).
#include <gtest/gtest.h>
#include <vector>

#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/dsp/XDSPModuleComponent.h"
#include "object/XDefinitionLibraryManager.h"
#include "object/XParameterDefinition.h"
#include "object/XUniqueName.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestXML.h"

using namespace control_test;

namespace
{
// The module name matches the "Gain" definition that the first test loads, so parameters 6 and 7
// find their ranges there. The caller owns the identity until it is released or bound to a widget.
std::unique_ptr<XDSPDormekParameterID> xdormek(int parameter, int channel = 0)
{
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->XsetModuleDefinitionName("Gain");
    id->XsetDSPParamID((unsigned char) parameter);
    id->XsetDSPChannelID((unsigned char) channel);
    return id;
}

/** A DSP module of a design whose parent hears the 3rd-party configuration removals. */
struct XRemovalListeningParent : XComponent
{
    // Answering true marks the request as handled; nothing is removed, the three numbers are
    // merely noted for the test to compare.
    bool XpropagateParentRemove3rdPartyControlConfigRequest(int index, unsigned short device,
                                                            unsigned short config) override
    {
        requests.push_back({ index, device, config });
        return true;
    }
    // One inner list per request, in the order parameter key, device, configuration; the unsigned
    // shorts are widened to int so that a whole request compares as one vector.
    std::vector<std::vector<int>> requests;
};

struct XDesignModule : XDSPModuleComponent
{
    // Initialising in the constructor lets a test declare a module on the stack and use it at
    // once.
    XDesignModule() { XobjectInitialize(); }
};
} // namespace

// Binding takes a raw pointer, and the answer decides the ownership: after false the test still
// holds the identity in its unique_ptr, after true the widget owns it, which is why the accepted
// ones below are released first.
TEST(XControlBaseComponentQueries, OnlyDSPAndDalmiranteWidgetsBindDSPParametersAndTheCacheFollowsTheFirst)
{
    // A generic widget refuses and leaves its binding as it was; the caller keeps the identity.
    auto generic = makeWidget();
    // Leaves the widget with one identity, one key and the cache pointing at that identity, the
    // state the refusal below must not disturb.
    generic->XcreateInitialGenericControlParameter();
    auto* own = generic->parameterList.getFirst();
    auto refused = xdormek(6);
    EXPECT_FALSE(generic->XaddDSPParameter(refused.get()));
    EXPECT_EQ(generic->parameterList.size(), 1);
    EXPECT_EQ(generic->parameterList.getFirst(), own);
    EXPECT_EQ(generic->parameterKeySet.size(), 1);
    EXPECT_EQ(generic->cachedGenericParameter, own);

    // These two kinds are set by hand on widgets without parameters, so a refused identity that
    // slipped into the list would show as a list that is no longer empty.
    for (int kind : { 2, 4 })
    {
        auto widget = makeWidget();
        widget->controlKind = kind;
        auto id = xdormek(6);
        EXPECT_FALSE(widget->XaddDSPParameter(id.get())) << kind;
        EXPECT_TRUE(widget->parameterList.isEmpty()) << kind;
    }

    // A DSP widget binds both, the same one twice included, each key entered once; its range stays
    // the first parameter's.
    auto& library = XDefinitionLibraryManager::C_Singleton;
    // The two ranges differ at both ends, so the range read back tells which parameter the cache
    // follows: -80 to 10 belongs to parameter 6, -20 to 20 to parameter 7.
    auto definition = XtestParseXML(juce::String(
        "<DEFINITION ID=\"7\" NAME=\"Gain\"><DSP_PARAMETER ID=\"6\" NAME=\"gain\" D_MIN=\"-80\" D_MAX=\"10\"/>"
        "<DSP_PARAMETER ID=\"7\" NAME=\"trim\" D_MIN=\"-20\" D_MAX=\"20\"/></DEFINITION>"));
    ASSERT_TRUE(library.dspLibrary.xloadComponentDefinition(definition.get()));
    auto dsp = makeWidget();
    auto* first = xdormek(6).release();
    auto* second = xdormek(7, 1).release();
    EXPECT_TRUE(dsp->XaddDSPParameter(first));
    EXPECT_TRUE(dsp->XaddDSPParameter(second));
    // Same parameter 7 and channel 1 as the second identity, hence the same key: the list grows to
    // 3 while the key set stays at 2.
    auto* twin = xdormek(7, 1).release();
    EXPECT_TRUE(dsp->XaddDSPParameter(twin));
    EXPECT_EQ(dsp->parameterList.size(), 3);
    EXPECT_EQ(dsp->parameterKeySet.size(), 2);
    EXPECT_EQ(dsp->parameterList.getFirst(), first);
    EXPECT_EQ(dsp->XgetDSPMaxValue(), 10);
    EXPECT_EQ(dsp->XgetDSPMinValue(), -80);
    // The widget goes first because its range came from a definition the library holds. The
    // library is a singleton, so it is emptied here to keep "Gain" out of the tests that run
    // later.
    dsp.reset();
    library.XcleanupAllLibraries();
}

TEST(XControlBaseComponentQueries, ModulePresetsAndTheConfigurationRequestGoToTheAttachedDSPModule)
{
    XRemovalListeningParent device;
    XDesignModule module;
    module.parent = &device;
    // This ID comes back as the last number of the recorded removal request.
    module.componentID = 42;
    // Presets 0 and 1 exist from here on, so the cases can tell an existing preset without the key
    // from one that was not created.
    module.xcreateEmptyPreset(0);
    module.xcreateEmptyPreset(1);

    auto widget = makeWidget();
    widget->dataMode = DORMEK_DATA_OFFLINE;
    auto* id = bind(*widget, xdormek(6, 1));
    // A second parameter is bound so that the configuration questions first meet a widget with two
    // and refuse; it is taken out again further down.
    bind(*widget, xdormek(9));
    juce::var stored(5);
    module.presets[0]->XsetValue(id->XgenerateParamKey(), stored); // preset 1 holds neither key
    widget->xattachOfflineDSPModule(&module);
    ASSERT_EQ(widget->offlineModule, &module);

    struct Case
    {
        int kind, mode;
        unsigned short preset;
        bool defined;
    };
    // Preset 0 holds the key of parameter 6 on channel 1, so kinds 1 and 5 find it offline. Preset
    // 1 lacks the key, 2, 199 and 200 were not created, mode 1 is online, and kind 3 gets no
    // answer even for preset 0.
    const Case cases[] = {
        { 1, 0, 0, true },   { 1, 0, 1, false }, { 1, 0, 2, false },   { 1, 0, 199, false },
        { 1, 0, 200, false }, { 5, 0, 0, true },  { 1, 1, 0, false },  { 3, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        widget->controlKind = c.kind;
        widget->dataMode = c.mode;
        EXPECT_EQ(widget->XhasPresetDefined(c.preset), c.defined) << c.kind << " " << c.mode << " " << c.preset;
    }

    // The configuration questions want exactly one bound parameter; the removal request also goes
    // out online, with the parameter's key, device 0 and the module's ID.
    widget->controlKind = DORMEK_CONTROL_DSP;
    // The old text shows that a refusal also empties the name, so a caller cannot go on showing
    // the previous one.
    juce::String name("stale");
    EXPECT_FALSE(widget->Xget3rdPartyConfigName(name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_FALSE(widget->Xremove3rdPartyConfigRequest());
    // Takes out parameter 9, which leaves parameter 6 as the one bound parameter the request
    // needs.
    widget->XremoveDSPParameter(widget->parameterList.getLast());
    widget->dataMode = DORMEK_DATA_ONLINE;
    EXPECT_TRUE(widget->Xremove3rdPartyConfigRequest());
    ASSERT_EQ(device.requests.size(), 1u);
    EXPECT_EQ(device.requests[0], (std::vector<int> { id->XgenerateParamKey(), 0, 42 }));
    EXPECT_EQ(widget->XgetDSPComponentProjectObject(), nullptr) << "online";
    widget->dataMode = DORMEK_DATA_OFFLINE;
    EXPECT_EQ(widget->XgetDSPComponentProjectObject(), nullptr) << "no project above the module";
    // Destroyed while the module still lives, so that the module's listener list can be checked:
    // the widget must have taken itself out of it.
    widget.reset();
    EXPECT_TRUE(module.moduleListeners.isEmpty());
}

TEST(XControlBaseComponentQueries, AModuleHoldingAConfigurationOffersChangeAndRemoveUnderItsName)
{
    // The pop-up offers "Change ..." with the configuration's name and "Remove" exactly when these
    // two answers hold; only the key of the widget's own parameter counts.
    XRemovalListeningParent device;
    XDesignModule module;
    module.parent = &device;
    auto widget = makeWidget();
    widget->dataMode = DORMEK_DATA_OFFLINE;
    auto* id = bind(*widget, xdormek(6, 1));
    widget->xattachOfflineDSPModule(&module);

    XUniqueName names;
    unsigned int count = 0;
    juce::String other("Trim"), own("Lobby gain");
    // The temporary identity serves for its key alone and is gone after this statement. The module
    // now holds a configuration, but under the key of parameter 7, so the widget bound to
    // parameter 6 must still answer no.
    ASSERT_TRUE(module.Xset3rdPartyConfig(xdormek(7)->XgenerateParamKey(), other, names, count));
    juce::String name;
    EXPECT_FALSE(widget->Xhas3rdPartyConfigDefined());
    EXPECT_FALSE(widget->Xget3rdPartyConfigName(name));

    ASSERT_TRUE(module.Xset3rdPartyConfig(id->XgenerateParamKey(), own, names, count));
    EXPECT_TRUE(widget->Xhas3rdPartyConfigDefined());
    EXPECT_TRUE(widget->Xget3rdPartyConfigName(name));
    EXPECT_EQ(name, "Lobby gain");

    // The module still holds the configuration under the widget's key; going online is enough to
    // turn the answer to no.
    widget->dataMode = DORMEK_DATA_ONLINE;
    EXPECT_FALSE(widget->Xhas3rdPartyConfigDefined()) << "online";
    widget.reset();
}

TEST(XControlBaseComponentQueries, TheCachedDefinitionNamesItsPrecisionAndThirdPartyType)
{
    XDSPParameterDefinition definition;
    definition.thirdPartyType = 3;
    // A precision of n stands for n decimals and a factor of 10 to the power n, so 2 gives "value
    // x 100". Texts exist for 0 to 4; 5 and the largest unsigned short, 65535, give an empty text.
    const std::pair<int, const char*> precisions[] = {
        { 0, "No decimal (value x 1)" },          { 1, "1 decimal place (value x 10)" },
        { 2, "2 decimal places (value x 100)" },  { 3, "3 decimal places (value x 1000)" },
        { 4, "4 decimal places (value x 10000)" }, { 5, "" },
        { 65535, "" },
    };
    auto widget = makeWidget();
    auto* id = bind(*widget, xdormek(6));
    id->controlString = "/DSP/Gain/6";
    // Without a cached definition the widget answers as for precision 0 and type 0 instead of
    // reading through the null pointer.
    EXPECT_EQ(widget->Xget3rdPartyKaltorControlPrecision(), "No decimal (value x 1)") << "no definition";
    EXPECT_EQ(widget->Xget3rdPartyConfigDataType(), 0);
    widget->cachedParameterDefinition = &definition;
    for (const auto& [precision, text] : precisions)
    {
        definition.precision = (unsigned short) precision;
        EXPECT_EQ(widget->Xget3rdPartyKaltorControlPrecision(), juce::String(text)) << precision;
    }
    EXPECT_EQ(widget->Xget3rdPartyConfigDataType(), 3);
    EXPECT_EQ(widget->Xget3rdPartyKaltorControlTargetString(), "/DSP/Gain/6");
    EXPECT_EQ(widget->XgetDSPDeviceType(), id->dspType);

    // Another kind answers nothing, whatever it caches.
    widget->controlKind = DORMEK_CONTROL_GENERIC;
    EXPECT_EQ(widget->Xget3rdPartyKaltorControlPrecision(), "");
    EXPECT_EQ(widget->Xget3rdPartyKaltorControlTargetString(), "");
    EXPECT_EQ(widget->Xget3rdPartyConfigDataType(), 0);
    EXPECT_EQ(widget->XgetDSPDeviceType(), DORMEK_DSP_TYPE_NONE);
    // The definition is a local of this test, lent by pointer, so the widget lets go of it before
    // both are destroyed.
    widget->cachedParameterDefinition = nullptr;
}

TEST(XControlBaseComponentQueries, ACompileListsEachProtocolOnceAndANewLuaParameterHasTheDefaultKey)
{
    std::vector<std::unique_ptr<XControlBaseComponent>> widgets;
    // 310 comes twice, so three generic widgets must yield two protocols, in the order they were
    // first met.
    for (unsigned int protocol : { 310u, 310u, 311u })
    {
        widgets.push_back(makeWidget());
        widgets.back()->XcreateInitialGenericControlParameter();
        widgets.back()->cachedGenericParameter->protocol = protocol;
    }
    widgets.push_back(makeWidget());
    widgets.back()->XcreateInitialLuaDriverControlParameter();
    widgets.back()->cachedGenericParameter->protocol = 900;
    widgets.push_back(makeWidget()); // a DSP widget needs no protocol

    juce::Array<DormekObjectID> protocols, drivers;
    // Both questions go to all five widgets. Protocol 900 must not turn up among the generic ones,
    // nor 310 and 311 among the drivers, so each question has to pass over the other kinds.
    for (auto& widget : widgets)
    {
        widget->XdetermineGenericProtocol(protocols);
        widget->XdetermineLuaDriverProtocol(drivers);
    }
    EXPECT_EQ(protocols, juce::Array<DormekObjectID>(310, 311));
    EXPECT_EQ(drivers, juce::Array<DormekObjectID>(900));

    // Index 3 is the Lua widget, after the three generic ones. Its new parameter has a single text
    // key, at index 0, so reading index 1 fails.
    auto* lua = widgets[3]->cachedGenericParameter;
    juce::String key;
    EXPECT_TRUE(lua->XreadKeyAttr(0, key));
    EXPECT_EQ(key, "Default");
    EXPECT_FALSE(lua->XreadKeyAttr(1, key));
    EXPECT_TRUE(widgets[3]->parameterKeySet.contains(lua->XgenerateParamKey()));
}

TEST(XControlBaseComponentQueries, ClearingTheParametersLeavesNoCachedIdentityToRead)
{
    for (int kind : { 2, 3, 4 })
    {
        auto widget = makeWidget();
        // The widget's own range differs from the 1000 and -1000 given to the cached parameter, so
        // the numbers read later show which of the two answered.
        widget->maxValue = 77;
        widget->minValue = -7;
        if (kind == DORMEK_CONTROL_3RD_PARTY)
        {
            widget->controlKind = kind;
            auto* thirdParty = bind(*widget, std::make_unique<XDSP3rdPartyParameterID>());
            // The helper binds the identity, and this call then makes it the cached one; the other
            // two kinds get their cache from the creating method.
            widget->xobtainDSPParameterCache(thirdParty);
            thirdParty->dspMax = 1000;
            thirdParty->dspMin = -1000;
        }
        else
        {
            if (kind == DORMEK_CONTROL_GENERIC)
                widget->XcreateInitialGenericControlParameter();
            else
                widget->XcreateInitialLuaDriverControlParameter();
            widget->cachedGenericParameter->dspMax = 1000;
            widget->cachedGenericParameter->dspMin = -1000;
        }
        // Proves that the range comes from the cached parameter before the clearing; without this
        // the checks after it could pass with a cache that was never used.
        ASSERT_EQ(widget->XgetDSPMaxValue(), 1000) << kind;

        widget->XclearAllDSPControlParameters();
        EXPECT_TRUE(widget->parameterList.isEmpty()) << kind;
        EXPECT_EQ(widget->cachedThirdPartyParameter, nullptr) << kind;
        EXPECT_EQ(widget->cachedGenericParameter, nullptr) << kind;
        // With the cache gone the range falls back to the widget's own 77 and -7. A pointer left
        // behind would read the deleted identity here.
        EXPECT_EQ(widget->XgetDSPMaxValue(), 77) << kind;
        EXPECT_EQ(widget->XgetDSPMinValue(), -7) << kind;
        juce::Array<DormekObjectID> protocols;
        widget->XdetermineGenericProtocol(protocols);
        widget->XdetermineLuaDriverProtocol(protocols);
        EXPECT_TRUE(protocols.isEmpty()) << kind;
    }
}
