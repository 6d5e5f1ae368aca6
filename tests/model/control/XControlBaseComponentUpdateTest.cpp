// The road of a value the user sets: the step grid, the conversion by control kind with the display
// forms, and the store into the current values of an attached DSP module in offline edit mode
// (the online road to real value proxies is in XControlBaseComponentProxiesTest).
#include <gtest/gtest.h>

#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDormekParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "ids/XGenericValueTable.h"
#include "object/XParameterDefinition.h"
#include "tests/ids/XGenericTestSupport.h"
#include "tests/model/control/XControlValueTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace control_test;

namespace
{
// Builds an identity in module "Gain" with perm ID 4, so two results differ in the parameter
// number alone and stand for two parameters of one module. The cast to unsigned char keeps the low
// eight bits, so pass numbers from 0 to 255.
std::unique_ptr<XDSPDormekParameterID> dormekParameter(int parameter)
{
    auto id = std::make_unique<XDSPDormekParameterID>();
    id->XsetModuleDefinitionName("Gain");
    id->XsetModulePermID(4);
    id->XsetDSPParamID((unsigned char) parameter);
    return id;
}

/** A DSP widget in offline edit mode on a module that records what is stored. */
struct OfflineWidget
{
    // The two bindings give the widget two keys on one module. That is why one accepted value
    // shows up as two entries in module.stores throughout the tests below.
    OfflineWidget()
    {
        widget->dataMode = DORMEK_DATA_OFFLINE;
        first = bind(*widget, dormekParameter(1));
        bind(*widget, dormekParameter(2));
        widget->xattachOfflineDSPModule(&module);
    }
    // Lists the stored values in the order they arrived, without their keys. The cast turns each
    // one into a number, so a test that stores text has to read module.stores itself and call
    // toString.
    std::vector<int> stored()
    {
        std::vector<int> values;
        for (auto& store : module.stores)
            values.push_back((int) store.second);
        return values;
    }

    // The module is declared before the widget on purpose. Members are destroyed in reverse order,
    // so the module is still alive while the widget attached to it goes away.
    MapModule module;
    std::unique_ptr<XControlBaseComponent> widget = makeWidget();
    // Not owned here: the identity was handed over to bind, and this pointer is kept to ask for
    // the key of the first binding.
    XDSPDormekParameterID* first = nullptr;
};
} // namespace

// The snapped value is bottom + ((value - bottom) / step) * step with the division cut, applied
// strictly between the two ends. Values on or beyond an end come through unchanged and are not
// clamped, so 120 in a range of 0 to 100 stays 120.
TEST(XControlBaseComponentUpdate, ValuesStrictlyInsideTheRangeSnapToTheGridCountedFromItsBottom)
{
    XParameterDefinition definition;
    setRange(definition, -100, 100, 2, 0, 0);
    struct Case
    {
        const char* name;
        bool withDefinition;
        // The widget's own STEP; 2147483647 marks it as unset, and the definition's step then
        // decides if there is a definition.
        int step;
        int value;
        int snapped;
    };
    // With the definition the grid starts at -100. For 3 and a step of 2, 103 / 2 gives 51 whole
    // steps, hence 2; with a step of 5, 103 / 5 gives 20, hence 0. The value -99 tells the origin
    // apart: counted from -100 it falls to -100, while a grid cut toward zero would give -98.
    const Case cases[] = {
        { "generic STEP 5 snaps down", false, 5, 7, 5 },
        { "generic on the grid", false, 5, 5, 5 },
        { "generic at the top passes", false, 5, 100, 100 },
        { "generic beyond the top passes", false, 5, 120, 120 },
        { "generic at the bottom passes", false, 5, 0, 0 },
        { "generic below passes", false, 5, -3, -3 },
        { "generic unset STEP does not snap", false, 2147483647, 7, 7 },
        { "definition step under an unset STEP", true, 2147483647, 3, 2 },
        { "definition grid counts from D_MIN", true, 2147483647, -99, -100 },
        { "the larger of STEP and D_STEP", true, 5, 3, 0 },
        { "a step of 0 does not snap", true, 0, 3, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Online without proxies: the value is converted and goes nowhere.
        auto made = makeWidget();
        auto& widget = *made;
        widget.stepValue = c.step;
        XDSPGenericParameterID generic;
        if (c.withDefinition)
        {
            // The larger of both steps wins, so the definition's step must be 0 as well for the
            // case without snapping. The definition is shared by the cases, hence the step is
            // written again for each one that uses it.
            definition.step = c.step == 0 ? 0 : 2;
            widget.cachedParameterDefinition = &definition;
        }
        else
        {
            widget.controlKind = DORMEK_CONTROL_GENERIC;
            widget.minValue = 0;
            widget.maxValue = 100;
            // The device range equals the widget range, so the linear map changes nothing and the
            // result shows the snapping alone.
            generic.dspMin = 0;
            generic.dspMax = 100;
            widget.cachedGenericParameter = &generic;
        }
        widget.XupdateNetworkDSPValue(c.value);
        EXPECT_EQ(widget.displayRawValue, c.snapped);
    }
}

// One incoming raw value has to renew five things together: the raw value, the device value, the
// shown number, the rounded number and the text. The kind decides which cached identity supplies
// the range, decimals and unit.
TEST(XControlBaseComponentUpdate, EachKindConvertsTheValueAndRenewsTheDisplayForms)
{
    XParameterDefinition definition;
    // Raw values carry two decimals and are shown with one: 1234 means 12.34 and reads 12.3. The
    // step of 1 keeps the snapping from altering the values.
    setRange(definition, -10000, 10000, 1, 2, 1, " dB");
    auto element = XparseGeneric("<VALUE_TABLE TABLE_ID=\"1\" NUM_DECIMAL=\"0\">"
                                 "<ENTRY DSP=\"900\" UI=\"3\" DS=\"three\"/></VALUE_TABLE>");
    XGenericValueTable table;
    table.XloadXML(element.get());

    struct Case
    {
        const char* name;
        int kind;
        int decimals;
        bool showUnit;
        int value;
        int device;
        double shown, rounded;
        const char* text;
    };
    // The linear map gives 50 * 255 / 100 = 127.5, cut to 127; the number of decimals changes the
    // shown forms but not this device value. For -12.35 the rounded number is -12.4 while the text
    // says -12.3, so the text is not made from the rounded number. The table sends 3 to 900, where
    // the map would give 7. On a table miss the map still supplies the device value, but the text
    // is left with nothing except the unit.
    const Case cases[] = {
        { "DSP, two raw decimals shown with one", 1, 0, true, 1234, 1234, 12.34, 12.3, "12.3 dB" },
        { "DSP, negative halves away from zero", 5, 0, false, -1235, -1235, -12.35, -12.4, "-12.3" },
        { "3rd party, truncated", 2, 0, true, 50, 127, 50.0, 50.0, "50 V" },
        { "3rd party at the top", 2, 0, false, 100, 255, 100.0, 100.0, "100" },
        { "3rd party, two decimals", 2, 2, false, 50, 127, 0.5, 0.5, "0.50" },
        { "generic, table entry", 3, 0, false, 3, 900, 3.0, 3.0, "three" },
        { "Lua, table miss", 4, 0, true, 50, 127, 50.0, 50.0, " V" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto made = makeWidget();
        auto& widget = *made;
        widget.controlKind = c.kind;
        widget.showUnit = c.showUnit;
        XDSP3rdPartyParameterID thirdParty;
        XDSPGenericParameterID generic;
        if (c.kind == 1 || c.kind == 5)
            widget.cachedParameterDefinition = &definition;
        else
        {
            widget.minValue = 0;
            widget.maxValue = 100;
            // Both identities get the same numbers, so the kinds differ by the way they convert
            // and not by their data. The table goes to the generic identity alone.
            thirdParty.dspMin = generic.dspMin = 0;
            thirdParty.dspMax = generic.dspMax = 255;
            thirdParty.dspDecimal = generic.dspDecimal = c.decimals;
            thirdParty.displayUnit = generic.displayUnit = " V";
            generic.XsetValueTable(&table);
            // Just one of the two caches is filled, so a conversion that reads the identity of the
            // wrong kind finds null and the case fails.
            widget.cachedThirdPartyParameter = c.kind == 2 ? &thirdParty : nullptr;
            widget.cachedGenericParameter = c.kind != 2 ? &generic : nullptr;
        }
        widget.XupdateNetworkDSPValue(c.value);
        EXPECT_EQ(widget.displayRawValue, c.value);
        EXPECT_EQ((int) widget.currentValue, c.device);
        EXPECT_DOUBLE_EQ(widget.displayValue, c.shown);
        EXPECT_DOUBLE_EQ(widget.roundedDisplayValue, c.rounded);
        EXPECT_EQ(widget.displayString, c.text);
    }
}

// Follows one value from the widget through the module and back to a second widget sharing a key.
// The counts build on each other, so the order of the steps matters.
TEST(XControlBaseComponentUpdate, OfflineAnEqualValueIsStoredOnlyWhenForcedAndEveryBoundKeyTellsTheModule)
{
    OfflineWidget offline;
    auto& widget = *offline.widget;
    // Another widget on the module, attached later: the module tells it first.
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 0, 0);
    // Created after the offline widget and the definition, so it is destroyed before the module
    // and the definition it points to.
    auto other = makeWidget();
    other->cachedParameterDefinition = &definition;
    other->dataMode = DORMEK_DATA_OFFLINE;
    bind(*other, dormekParameter(1));
    other->xattachOfflineDSPModule(&offline.module);
    ValueListener seen(widget), otherSeen(*other);

    widget.XupdateNetworkDSPValue(40);
    // One store for each of the two keys. This has to be an ASSERT, since the next line indexes
    // the list and must not run on an empty one.
    ASSERT_EQ(offline.stored(), (std::vector<int> { 40, 40 }));
    EXPECT_EQ(offline.module.stores[0].first, (unsigned int) offline.first->XgenerateParamKey());
    EXPECT_TRUE(offline.module.modified);
    // The module's messages bring the value back to the widgets that hold the key.
    EXPECT_EQ((int) other->currentValue, 40);
    // Two stores but one notification: the other widget is bound to parameter 1 and has no part in
    // parameter 2.
    EXPECT_EQ(otherSeen.values, 1);

    widget.XupdateNetworkDSPValue(40);
    EXPECT_EQ(offline.module.stores.size(), 2u);
    // Forcing skips the comparison with the current value, so the same 40 is stored again under
    // both keys and the total goes from 2 to 4.
    widget.forceSend = true;
    widget.XupdateNetworkDSPValue(40);
    EXPECT_EQ(offline.module.stores.size(), 4u);

    // A module without current values takes nothing and is not told.
    offline.module.withValues = false;
    // A new value, so equality cannot be the reason why nothing is stored.
    widget.XupdateNetworkDSPValue(41);
    EXPECT_EQ(offline.module.stores.size(), 4u);
    EXPECT_EQ((int) other->currentValue, 40);
}

// Covers text values first, then three refusals, each of which must log its own message exactly
// once.
TEST(XControlBaseComponentUpdate, TextValuesAndRefusalsAreLogged)
{
    XTestLogCapture log;
    OfflineWidget offline;
    auto& widget = *offline.widget;
    XParameterDefinition definition;
    setRange(definition, -1000, 1000, 1, 0, 0, "%");
    widget.cachedParameterDefinition = &definition;

    juce::String text("loud");
    widget.XupdateNetworkDSPValue(text);
    // Text is shown as it is with the unit behind it. It is not read as a number, so the raw value
    // stays at 0.
    EXPECT_EQ(widget.displayString, "loud%");
    EXPECT_EQ(widget.displayRawValue, 0);
    ASSERT_EQ(offline.module.stores.size(), 2u);
    EXPECT_EQ(offline.module.stores[0].second.toString(), "loud");
    // The check for an equal value holds for text too, so the count stays at 2.
    widget.XupdateNetworkDSPValue(text);
    EXPECT_EQ(offline.module.stores.size(), 2u);

    widget.controlKind = DORMEK_CONTROL_3RD_PARTY;
    juce::String other("quiet");
    widget.XupdateNetworkDSPValue(other);
    EXPECT_EQ(log.count("XControlBaseComponent->XupdateNetworkDSPValue: String type not supported other than Generic parameter"), 1);
    // The refusal comes before the value is taken over: the widget still holds the earlier text.
    EXPECT_EQ(widget.currentValue.toString(), "loud");

    widget.controlKind = DORMEK_CONTROL_DSP;
    // The mode stays offline while the module is gone, which is the state that must be logged.
    widget.xdetachOfflineDSPModule();
    widget.XupdateNetworkDSPValue(5);
    EXPECT_EQ(log.count("XControlBaseComponent->XupdateNetworkDSPValue: Error DSP module object null under offline edit mode"), 1);
    // A number that matches no data mode; the widget must report it instead of picking a road.
    widget.dataMode = 7;
    widget.XupdateNetworkDSPValue(6);
    EXPECT_EQ(log.count("XControlBaseComponent->XupdateNetworkDSPValue: Invalid Data Value Mode"), 1);
}
