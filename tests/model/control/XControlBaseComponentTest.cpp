/*
 * Exercises a widget through the life of its bindings: creation with defaults, binding, cloning,
 * removal, re-pointing to devices, messages from its proxies, and destruction. The widget owns the
 * identities in its parameter list and keeps a set of their keys and a cached pointer beside it,
 * so most tests change the list and then check that keys and cache still agree with it. Proxies
 * are shared and counted by use instead: the tests raise the count by hand when they attach one
 * and expect the widget's destruction to lower it again.
 */
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "ids/XControlGraphID.h"
#include "ids/XDSP3rdPartyParameterID.h"
#include "ids/XDSPDalmiranteParameterID.h"
#include "ids/XDSPGenericParameterID.h"
#include "model/control/XControlObjectCreators.h"
#include "model/control/XControlPresetUpdateComponent.h"
#include "proxy/XDSPProxy.h"
#include "tests/model/component/XComponentTestSupport.h"

namespace
{
// The module ID is the same for all identities made here, so within a test their keys differ by
// parameter and channel. The pointer is owned by nobody until it is bound.
XDSPDormekParameterID* xdormek(const char* module, int parameter, int channel = 0)
{
    auto* id = new XDSPDormekParameterID();
    id->XsetModuleDefinitionName(juce::String(module));
    id->XsetModulePermID(7);
    id->XsetDSPParamID((unsigned char) parameter);
    id->XsetDSPChannelID((unsigned char) channel);
    return id;
}

XDSPGenericParameterID* xgeneric(const char* address)
{
    auto* id = new XDSPGenericParameterID();
    id->deviceIP = address;
    id->writeMsgID = 3;
    return id;
}

/** A widget fresh from the factory, as the pages get it. */
std::unique_ptr<XControlBaseComponent> xwidget()
{
    // Registering on each call lets every test run alone or in any order, since the factory must
    // know the class before it can create it by number.
    XControlObjectCreators::Xregister();
    return std::unique_ptr<XControlBaseComponent>(
        dynamic_cast<XControlBaseComponent*>(XBaseObject::XcreateObject(112015, nullptr, nullptr)));
}

/** Binds the identity (owned by the widget from now on) with its key. */
XDSPParameterID* xbind(XControlBaseComponent& widget, XDSPParameterID* id)
{
    // Adds to the list directly instead of going through XaddDSPParameter, so the kind of the
    // widget is not asked and the cache is not renewed. Tests can thus bind identities of any
    // class to any kind.
    widget.parameterList.add(id);
    // The key is computed anew because the identity's fields were set after its construction. It
    // serves as key and value of the map, so binding an equal parameter again leaves a single
    // entry.
    widget.parameterKeySet.set(id->XregenerateParamKey(), id->XregenerateParamKey());
    return id;
}

// Keeps the order of the parameter list, so one comparison checks both the names and which device
// got which.
juce::StringArray xmoduleNames(const XControlBaseComponent& widget)
{
    juce::StringArray names;
    for (auto* id : widget.parameterList)
        names.add(id->XgetModuleDefinitionName());
    return names;
}
} // namespace

TEST(XControlBaseComponent, AFreshWidgetHoldsTheDefaults)
{
    auto widget = xwidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(dynamic_cast<XControlPresetUpdateComponent*>(widget.get()), nullptr);
    EXPECT_EQ(widget->controlKind, 1);
    EXPECT_EQ(widget->dataMode, 1);
    EXPECT_EQ(widget->maxValue, 2147483647);
    // One above the smallest int, which makes the default range symmetrical around 0.
    EXPECT_EQ(widget->minValue, -2147483647);
    EXPECT_EQ(widget->stepValue, 2147483647);
    EXPECT_EQ(widget->targetValue, -1);
    EXPECT_EQ(widget->networkDelay, -1);
    EXPECT_TRUE(widget->showUnit && widget->onlineState);
    EXPECT_TRUE(widget->currentValue.isInt());
    EXPECT_EQ((int) widget->currentValue, -1);
    EXPECT_EQ(juce::Point<int>(widget->width, widget->height), juce::Point<int>(60, 40));
    // 0xD8 is 8 + 16 + 64 + 128, that is bits 3, 4, 6 and 7; the mask leaves the higher option
    // bits out of the check.
    EXPECT_EQ(widget->optionFlags & 0xFFu, 0xD8u); // page kinds 3, 4, 6 and 7
    EXPECT_TRUE(widget->parameterList.isEmpty() && widget->proxyList.isEmpty());
    EXPECT_EQ(widget->parameterKeySet.size(), 0);
    for (auto* graph : widget->graphIDs)
        EXPECT_EQ(graph, nullptr);
}

TEST(XControlBaseComponent, CloningThreeIdentitiesGivesTheTargetItsOwnCopiesThatOutliveTheSource)
{
    auto source = xwidget();
    for (int parameter = 1; parameter <= 3; ++parameter)
        xbind(*source, xdormek("PEQ_____", parameter, parameter));
    source->description = "three";
    // Just one slot is filled, and not the first, so the clone has to keep the position as well as
    // the content.
    source->graphIDs[2] = new XControlGraphID();
    source->graphIDs[2]->numOfBand = 5;

    auto target = xwidget();
    source->XobjectClone(target.get(), true);
    // The source is destroyed before anything is checked: a target that had merely taken over its
    // pointers would now be reading deleted identities.
    source.reset();

    ASSERT_EQ(target->parameterList.size(), 3);
    for (int index = 0; index < 3; ++index)
    {
        auto* copy = dynamic_cast<XDSPDormekParameterID*>(target->parameterList[index]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->XgetDSPParamID(), index + 1);
        EXPECT_EQ(copy->XgetModuleDefinitionName(), "PEQ_____");
        // The list alone is not enough; the target's own key set must know the copied parameters
        // too.
        EXPECT_TRUE(target->parameterKeySet.contains(copy->XgenerateParamKey()));
    }
    EXPECT_EQ(target->parameterKeySet.size(), 3);
    EXPECT_EQ(target->description, "three");
    ASSERT_NE(target->graphIDs[2], nullptr);
    EXPECT_EQ(target->graphIDs[2]->numOfBand, 5);
}

// Each identity is copied with its own class: a widget may hold identities of another class than
// its kind names (any parameter element is read), and a copy of the wrong class would be cut short.
TEST(XControlBaseComponent, CloningCopiesEachIdentityWithItsOwnClass)
{
    struct Case
    {
        int kind;
        // Functions instead of finished identities, because each one is called twice: once for the
        // widget to own and once more for a fresh object whose class the copy is compared with.
        std::vector<std::function<XDSPParameterID*()>> identities;
    };
    // Kinds 1 and 4 mix identity classes within one widget, so a clone that chose the class by the
    // widget's kind, or by the first identity, would fail here.
    const std::vector<Case> cases = {
        { 1, { [] { return xdormek("PEQ_____", 1); }, [] { return xgeneric("10.0.0.9"); } } },
        { 2, { [] { return new XDSP3rdPartyParameterID(); } } },
        { 4, { [] { return xgeneric("10.0.0.4"); }, [] { return xdormek("GAIN____", 2); } } },
        { 5, { [] { return new XDSPDalmiranteParameterID(); }, [] { return new XDSPDalmiranteLocalParameterID(); } } },
    };
    for (const auto& c : cases)
    {
        auto source = xwidget();
        source->controlKind = c.kind;
        for (const auto& make : c.identities)
            xbind(*source, make());
        auto target = xwidget();
        source->XobjectClone(target.get(), true);
        auto again = xwidget();
        target->XobjectClone(again.get(), true); // the copy of a copy, as undo makes them
        source.reset();
        // Source and first copy are both gone now, so the last copy has to stand on its own.
        target.reset();

        ASSERT_EQ(again->parameterList.size(), (int) c.identities.size()) << c.kind;
        for (int index = 0; index < again->parameterList.size(); ++index)
        {
            std::unique_ptr<XDSPParameterID> expected(c.identities[(size_t) index]());
            // typeid compares the exact class, where a cast would also accept a derived one.
            EXPECT_EQ(typeid(*again->parameterList[index]), typeid(*expected)) << "kind " << c.kind << ", identity " << index;
        }
        // The generic identity is second for kind 1 and first for kind 4. For kind 2 index 1 lies
        // past the end, where a JUCE array gives a null pointer, so the cast fails and the check
        // is skipped.
        if (auto* generic = dynamic_cast<XDSPGenericParameterID*>(again->parameterList[c.kind == 4 ? 0 : 1]))
            EXPECT_EQ(generic->deviceIP, c.kind == 4 ? "10.0.0.4" : "10.0.0.9");
    }
}

// The target is no widget and has no place for identities, so the clone must stop at what both
// classes share: the position set here and the default width of 60.
TEST(XControlBaseComponent, CloningIntoAnotherClassCopiesOnlyTheInheritedParts)
{
    auto source = xwidget();
    xbind(*source, xdormek("PEQ_____", 1));
    source->x = 30;
    auto drawing = XmakeTestComponent<XDragableComponent>();
    source->XobjectClone(drawing.get(), true);
    EXPECT_EQ(drawing->x, 30);
    EXPECT_EQ(drawing->width, 60);
}

TEST(XControlBaseComponent, RemovingAnIdentityKeepsAKeyThatAnotherIdentityStillHas)
{
    auto widget = xwidget();
    auto* first = xbind(*widget, xdormek("PEQ_____", 1));
    auto* same = xbind(*widget, xdormek("PEQ_____", 1)); // the same parameter bound twice
    auto* other = xbind(*widget, xdormek("PEQ_____", 2));
    // Read before the removals, because the widget deletes the identity it takes out and the key
    // is still needed afterwards.
    const int sharedKey = first->XgenerateParamKey();
    ASSERT_EQ(same->XgenerateParamKey(), sharedKey);
    ASSERT_EQ(widget->parameterKeySet.size(), 2);

    // The second identity has the same key, so the key must stay in the set until that one goes as
    // well; otherwise the widget would no longer know a parameter it still binds.
    EXPECT_TRUE(widget->XremoveDSPParameter(first));
    EXPECT_TRUE(widget->parameterKeySet.contains(sharedKey));
    EXPECT_TRUE(widget->XremoveDSPParameter(same));
    EXPECT_FALSE(widget->parameterKeySet.contains(sharedKey));
    EXPECT_EQ(widget->parameterList, juce::Array<XDSPParameterID*>({ other }));

    // It lives on the stack, so deleting it would be an error of its own; the widget has to find
    // the pointer in its list before it acts.
    XDSPDormekParameterID stranger; // not the widget's: neither taken out nor deleted
    EXPECT_FALSE(widget->XremoveDSPParameter(&stranger));

    // Kind 2 refuses the removal even for an identity that is in the list.
    widget->controlKind = 2;
    EXPECT_FALSE(widget->XremoveDSPParameter(other));
    EXPECT_EQ(widget->parameterList.size(), 1);
}

TEST(XControlBaseComponent, RemovingTheCachedIdentityRenewsTheCacheFromTheNextOne)
{
    auto widget = xwidget();
    widget->XcreateInitialGenericControlParameter();
    ASSERT_EQ(widget->controlKind, 3);
    auto* cached = widget->parameterList.getFirst();
    ASSERT_EQ(widget->cachedGenericParameter, cached);
    // Binding by hand leaves the cache on the first identity, so the move checked below can only
    // come from the removal.
    auto* next = static_cast<XDSPGenericParameterID*>(xbind(*widget, xgeneric("10.0.0.2")));

    // This deletes the identity the cache points at; the cache must move to the one now first, or
    // the next range query would read freed memory.
    EXPECT_TRUE(widget->XremoveDSPParameter(cached));
    EXPECT_EQ(widget->cachedGenericParameter, next);
    EXPECT_EQ(widget->XgetDSPMaxValue(), next->dspMax);
    EXPECT_TRUE(widget->XremoveDSPParameter(next));
    EXPECT_EQ(widget->cachedGenericParameter, nullptr);
    // With no parameter left the range comes from the widget itself.
    EXPECT_EQ(widget->XgetDSPMaxValue(), widget->maxValue);
}

TEST(XControlBaseComponent, ExpandingToAllDevicesSwapsThePresetModuleByDeviceFamily)
{
    struct Case
    {
        const char* module;
        std::vector<int> types;
        juce::StringArray expected;
    };
    // Type 0 takes the "CPU____0" module, types 1 and 2 take "KLTCPU_0", whichever of the two the
    // template names. With the single type { 1 } the second and third device count as type 0. A
    // name that differs in case, or any other module, is kept for all devices.
    const std::vector<Case> cases = {
        { "CPU____0", { 1, 0, 2 }, { "KLTCPU_0", "CPU____0", "KLTCPU_0" } },
        { "KLTCPU_0", { 1, 0, 2 }, { "KLTCPU_0", "CPU____0", "KLTCPU_0" } },
        { "KLTCPU_0", { 1 }, { "KLTCPU_0", "CPU____0", "CPU____0" } }, // missing types are Brivanta
        { "cpu____0", { 1, 1, 1 }, { "cpu____0", "cpu____0", "cpu____0" } }, // exact names only
        { "PEQ_____", { 1, 0, 2 }, { "PEQ_____", "PEQ_____", "PEQ_____" } },
    };
    for (const auto& c : cases)
    {
        auto widget = xwidget();
        widget->toAllDevices = true;
        widget->allDeviceIDs = { 11, 22, 33 };
        for (int type : c.types)
            widget->allDSPTypes.add(type);
        // The template is one of the identities the expansion deletes.
        auto* templateID = static_cast<XDSPDormekParameterID*>(xbind(*widget, xdormek(c.module, 4)));
        // The template belongs to the list being replaced, so its data must be copied before the
        // old identities are deleted.
        widget->xexpandToAllDeviceDSPParameterList(templateID);

        EXPECT_EQ(xmoduleNames(*widget), c.expected) << c.module;
        ASSERT_EQ(widget->parameterList.size(), 3);
        for (int index = 0; index < 3; ++index)
        {
            auto* id = static_cast<XDSPDormekParameterID*>(widget->parameterList[index]);
            EXPECT_EQ(id->XgetDevicePhysicalID(), (uint64_t) widget->allDeviceIDs[index]);
            // Past the end of the type list the expected type is 0, in step with the module name
            // chosen for that device.
            EXPECT_EQ((int) id->dspType, index < (int) c.types.size() ? c.types[(size_t) index] : 0);
            EXPECT_TRUE(widget->parameterKeySet.contains(id->XgenerateParamKey()));
        }
    }
}

// Re-pointing for a compile expands a to-all-devices widget once, from a copy of its first
// identity; the list being replaced is never walked.
TEST(XControlBaseComponent, RePointingAToAllDevicesWidgetBindsOneIdentityPerDevice)
{
    auto widget = xwidget();
    widget->toAllDevices = true;
    xbind(*widget, xdormek("CPU____0", 9));
    // Differs from the first in its channel, so the check for channel 0 below proves which of the
    // two served as the template.
    xbind(*widget, xdormek("CPU____0", 9, 1));
    // The map for single devices stays empty: a widget bound to all devices must take its targets
    // from the other map.
    juce::HashMap<short, juce::int64> devices, allDevices;
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    for (short project = 1; project <= 5; ++project)
    {
        // Projects 1 to 5 become devices 1001 to 1005. Adding 1000 keeps odd and even apart, so
        // the type can be told from the device ID later: 1002 is even and Brivanta, 1003 odd and
        // Kaltor.
        allDevices.set(project, 1000 + project);
        types.set(project, project % 2 == 0 ? DORMEK_DSP_TYPE_BRIVANTA : DORMEK_DSP_TYPE_KALTOR);
    }
    widget->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, generic, types);

    ASSERT_EQ(widget->allDeviceIDs.size(), 5);
    ASSERT_EQ(widget->parameterList.size(), 5);
    for (int index = 0; index < 5; ++index)
    {
        auto* id = static_cast<XDSPDormekParameterID*>(widget->parameterList[index]);
        // Taken from the widget's own list, because a hash map promises no order in which the
        // devices arrive.
        const juce::int64 device = widget->allDeviceIDs[index];
        EXPECT_EQ(id->XgetDevicePhysicalID(), (uint64_t) device);
        EXPECT_EQ(id->XgetDSPChannelID(), 0); // from the first identity
        EXPECT_EQ(id->XgetModuleDefinitionName(), device % 2 == 0 ? "CPU____0" : "KLTCPU_0");
    }
}

// Four identities, four outcomes: project 3 is in the map and gets 333, project 4 is not and loses
// its old 55 to 0, 0xFFFF gives 0, and the one without a project ID keeps 77.
TEST(XControlBaseComponent, RePointingSetsEachIdentityToTheDeviceOfItsProjectID)
{
    auto widget = xwidget();
    auto* mapped = xbind(*widget, xdormek("PEQ_____", 1));
    mapped->XsetDeviceProjectPermID(3);
    auto* unmapped = xbind(*widget, xdormek("PEQ_____", 2));
    unmapped->XsetDeviceProjectPermID(4);
    unmapped->XsetDevicePhysicalID(55);
    auto* scheduler = xbind(*widget, xdormek("PEQ_____", 3));
    scheduler->XsetDeviceProjectPermID(0xFFFF); // no enclosing project: device 0
    scheduler->XsetDevicePhysicalID(66);
    auto* untouched = xbind(*widget, xdormek("PEQ_____", 4));
    untouched->XsetDevicePhysicalID(77);

    juce::HashMap<short, juce::int64> devices, allDevices;
    devices.set(3, 333);
    // A decoy: no identity may end up with 999, least of all the scheduler's, whose device 0 is
    // the result itself and not a project to look up.
    devices.set(0, 999);
    juce::HashMap<short, XDeviceGenericParameterID*> generic;
    juce::HashMap<short, DormekDSPType> types;
    widget->XupdateDSPParameterPhysicalDeviceID(devices, allDevices, generic, types);
    EXPECT_EQ(mapped->XgetDevicePhysicalID(), 333u);
    EXPECT_EQ(unmapped->XgetDevicePhysicalID(), 0u);
    EXPECT_EQ(scheduler->XgetDevicePhysicalID(), 0u);
    EXPECT_EQ(untouched->XgetDevicePhysicalID(), 77u);
}

TEST(XControlBaseComponent, ALuaParameterRangeFollowsTheWidgetsRange)
{
    struct Case
    {
        int widgetMax, widgetMin, parameterMax, parameterMin, expectedMax, expectedMin;
    };
    // The maximum is settled before the minimum. In the second case -5 is below the parameter's
    // minimum 0, so 100 stays, and then -20 is taken. The other way round the minimum would
    // already be -20 and -5 would be accepted as the maximum.
    const Case cases[] = {
        { 50, 0, 100, 0, 50, 0 },
        { -5, -20, 100, 0, 100, -20 }, // the widget's maximum lies below the parameter's minimum
        { 100, 200, 100, 0, 100, 0 },  // the minimum above the (kept) maximum stays
    };
    for (const auto& c : cases)
    {
        auto widget = xwidget();
        widget->XcreateInitialLuaDriverControlParameter();
        auto* lua = widget->cachedGenericParameter;
        ASSERT_NE(lua, nullptr);
        lua->dspMax = c.parameterMax;
        lua->dspMin = c.parameterMin;
        widget->maxValue = c.widgetMax;
        widget->minValue = c.widgetMin;
        widget->xupdateLuaControlParameterMaxMinFromUI();
        EXPECT_EQ(juce::Point<int>(lua->dspMax, lua->dspMin), juce::Point<int>(c.expectedMax, c.expectedMin))
            << c.widgetMax << " " << c.widgetMin;
    }
}

// The constants are reached through functions, so a text is there at the first call, whatever the
// order in which static objects are set up.
TEST(XControlBaseComponent, ClassConstantsHoldTheirTextsFromTheFirstUse)
{
    const std::pair<const juce::String&, const char*> texts[] = {
        { XControlBaseComponent::C_controlMaxTag(), " MAX=\"" },
        { XControlBaseComponent::C_control3rdPartyTag(), " 3RD_PARTY=\"" },
        { XControlBaseComponent::C_controlShowUnitTag(), " SHOW_UNIT=\"" },
        { XControlBaseComponent::C_optionStringTokens(), "," },
        { XControlBaseComponent::C_optionStringQuotes(), "'" },
        { XControlBaseComponent::C_brivantaPresetModuleDefName(), "CPU____0" },
        { XControlBaseComponent::C_kaltorPresetModuleDefName(), "KLTCPU_0" },
        { XExpandableComponent::C_multiYOffsetTag(), " MULTI_Y_OFFSET=\"" },
    };
    for (const auto& [constant, text] : texts)
        EXPECT_EQ(constant, text);
    // Two calls must give the same object, not equal copies, since callers hold references to it.
    EXPECT_EQ(&XControlBaseComponent::C_controlMaxTag(), &XControlBaseComponent::C_controlMaxTag());
    EXPECT_TRUE(XControlBaseComponent::C_emptyStringArray().isEmpty());
    EXPECT_TRUE(XControlBaseComponent::C_emptyValueArray().isEmpty());
}

namespace
{
/** A value proxy without a wire: its flags and value are set by the test. */
struct XStillValueProxy : XDSPProxy
{
    // The number is stored in either case and the has-value mark is set separately, so a proxy
    // "without value" can still show which proxy the widget read.
    XStillValueProxy(bool online, bool withValue, int value)
    {
        XobjectInitialize();
        XsetProxyOnlineStatus(online);
        juce::var v(value);
        XupdateUIObject(v);
        if (withValue)
            XmarkHasValue();
    }
    XDeviceID* XgetDeviceIDCache() override { return nullptr; }
    void XclearDeviceIDCache() override {}
    // Reads and writes report success without sending anything.
    bool xDSPWrite() override { return true; }
    bool xDSPRead() override { return true; }
};

/** Records what a widget tells its views. */
struct XRecordingControlListener : XControlComponentListener
{
    // Keeps the order and number of the calls, so an empty list means that the views were told
    // nothing.
    void XcontrolComponentOnlineStatusChangedHandler(XBaseObject*, bool enabled) override { told.push_back(enabled); }
    void XcontrolComponentValueChangedHandler(XBaseObject*) override { ++valueChanges; }
    std::vector<bool> told;
    int valueChanges = 0;
};

/** A widget whose value is taken as it comes (a generic parameter with its cache). */
std::unique_ptr<XControlBaseComponent> xgenericWidget()
{
    auto widget = xwidget();
    widget->XcreateInitialGenericControlParameter();
    return widget;
}
} // namespace

TEST(XControlBaseComponent, AProxyChangeMessageSetsTheOnlineStateAndTakesTheValueOfTheProxyExaminedLast)
{
    struct Proxy
    {
        bool online, withValue;
        int value;
    };
    struct Case
    {
        const char* name;
        bool toAllDevices, alwaysOnline, onlineDisabled, onlineBefore;
        std::vector<Proxy> proxies;
        // Index of the proxy that is passed as the sender of the message.
        int broadcaster;
        bool onlineAfter;
        std::vector<bool> told;
        int value;
    };
    // The state and what the views are told can differ: a disabled widget goes online and still
    // reports false. For all devices the search ends at the first online proxy, so the 3 behind it
    // is not read. Otherwise an offline widget needs a value from both proxies: without one it
    // stays offline and tells nothing, yet takes the 2 examined last. Once online, the sender's 4
    // counts and the offline second proxy is ignored.
    const std::vector<Case> cases = {
        { "always online", false, true, false, false, { { false, false, 5 } }, 0, true, { true }, 5 },
        { "disabled while online", false, false, true, false, { { true, true, 5 } }, 0, true, { false }, 5 },
        { "disabled going offline", false, false, true, true, { { false, true, 5 } }, 0, false, { false }, 5 },
        { "to all devices: the first online proxy", true, true, false, false,
          { { false, true, 1 }, { true, false, 2 }, { false, true, 3 } }, 0, true, { true }, 2 },
        { "to all devices, none online: the last", true, false, false, true, { { false, true, 1 }, { false, true, 2 } },
          0, false, { false }, 2 },
        { "one of two without value: stays offline", false, false, false, false, { { true, true, 1 }, { true, false, 2 } },
          0, false, {}, 2 },
        { "both with values: online, the last listed", false, false, false, false, { { true, true, 1 }, { true, true, 7 } },
          1, true, { true }, 7 },
        { "once online only the broadcaster counts", false, false, false, true, { { true, true, 4 }, { false, false, 9 } },
          0, true, {}, 4 },
    };
    for (const auto& c : cases)
    {
        // Declared before the widget so that the proxies outlive it; the widget's list holds plain
        // pointers to them.
        std::vector<std::unique_ptr<XStillValueProxy>> proxies;
        auto widget = xgenericWidget();
        widget->toAllDevices = c.toAllDevices;
        widget->alwaysOnline = c.alwaysOnline;
        widget->onlineDisabled = c.onlineDisabled;
        widget->onlineState = c.onlineBefore;
        for (const auto& p : c.proxies)
        {
            proxies.push_back(std::make_unique<XStillValueProxy>(p.online, p.withValue, p.value));
            // The widget gives back one use per listed proxy when it is destroyed, so the count is
            // raised here to match.
            proxies.back()->XincreaseUseCount();
            widget->proxyList.add(proxies.back().get());
        }
        XRecordingControlListener view;
        widget->XaddControlListener(&view);
        // Called directly, because a JUCE change message would otherwise be delivered later by a
        // message loop, which the test does not run.
        widget->changeListenerCallback(proxies[(size_t) c.broadcaster].get());

        EXPECT_EQ(widget->onlineState, c.onlineAfter) << c.name;
        EXPECT_EQ(view.told, c.told) << c.name;
        EXPECT_EQ((int) widget->currentValue, c.value) << c.name;
        // One value notice per message, also in the cases where the online state was not reported.
        EXPECT_EQ(view.valueChanges, 1) << c.name;
        // Destroyed while its view and proxies still exist, and the use counts can then be seen to
        // return to 0.
        widget.reset();
        for (auto& proxy : proxies)
            EXPECT_EQ(proxy->XgetUseCount(), 0) << c.name;
    }
}

TEST(XControlBaseComponent, ChangeMessagesOfflineOrFromOtherBroadcastersChangeNothing)
{
    // Online, with a value and a number unlike the widget's, so if either message were handled the
    // state or the value would visibly change.
    XStillValueProxy proxy(true, true, 8);
    auto widget = xgenericWidget();
    widget->proxyList.add(&proxy);
    proxy.XincreaseUseCount();
    widget->onlineState = false;
    XRecordingControlListener view;
    widget->XaddControlListener(&view);

    juce::ChangeBroadcaster stranger;
    widget->changeListenerCallback(&stranger);
    // From here the widget is offline, so even its own proxy must be ignored; the call before it
    // tested a foreign sender while online.
    widget->dataMode = 0;
    widget->changeListenerCallback(&proxy);
    EXPECT_FALSE(widget->onlineState);
    EXPECT_TRUE(view.told.empty());
    EXPECT_EQ(view.valueChanges, 0);
    EXPECT_NE((int) widget->currentValue, 8);
}

TEST(XControlBaseComponent, DestroyingAWidgetReleasesItsProxiesAndAsksForCleanup)
{
    XStillValueProxy shared(true, true, 1);
    XStillValueProxy own(true, true, 2);
    // The flag is shared by all proxies, so one left set by an earlier test would make the check
    // below pass by itself.
    XDSPProxy::C_needDSPProxyCleanup = false;
    auto keeper = xwidget();
    auto widget = xwidget();
    // The shared proxy ends with a count of 2, one for each widget, and the other with 1.
    // Destroying one widget must take exactly one use from each, leaving 1 and 0.
    for (auto* holder : { keeper.get(), widget.get() })
    {
        holder->proxyList.add(&shared);
        shared.XincreaseUseCount();
        shared.addChangeListener(holder);
    }
    widget->proxyList.add(&own);
    own.XincreaseUseCount();
    own.addChangeListener(widget.get());

    widget.reset();
    EXPECT_EQ(shared.XgetUseCount(), 1);
    EXPECT_EQ(own.XgetUseCount(), 0);
    // The unused proxy is not deleted by the widget; the flag asks for that to be done elsewhere.
    EXPECT_TRUE(XDSPProxy::C_needDSPProxyCleanup.load());
    keeper.reset();
    EXPECT_EQ(shared.XgetUseCount(), 0);
}

TEST(XControlBaseComponent, ACopyShowsTheValueOfItsSource)
{
    auto source = xgenericWidget();
    source->cachedGenericParameter->dspMax = 100;
    source->maxValue = 100;
    source->minValue = 0;
    source->currentValue = 7;
    // Works out the shown text and its raw number now, so the source has a display state for the
    // clone to take over.
    source->XforceUpdateDisplayString();
    ASSERT_EQ(source->displayRawValue, 7);

    auto copy = xwidget();
    source->XobjectClone(copy.get(), true);
    EXPECT_EQ((int) copy->currentValue, 7);
    EXPECT_EQ(copy->displayRawValue, 7);
    EXPECT_EQ(copy->displayString, source->displayString);
    // The cache must point at the copy's own identity; the source's pointer would compare unequal
    // here and dangle once the source is gone.
    EXPECT_EQ(copy->cachedGenericParameter, copy->parameterList.getFirst());
}
