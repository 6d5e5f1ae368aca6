// The physical device over real proxies: the proxy's action texts turned into listener calls (what
// is compared, what is left alone, which handler and flag a Dante channel event gives), the walk
// order and removal during a walk, destruction, and the Dante getters with and without a module.
#include <gtest/gtest.h>

#include <memory>

#include "ids/XDanteDeviceID.h"
#include "model/device/XDantePhysicalDevice.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XDanteDeviceProxy.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
/** Records every call as one text, in order; can remove itself or another listener when called. */
struct Recorder : XPhysicalDeviceStatusListener, XPhysicalDanteDeviceStatusListener
{
    // The log is held by reference, so several recorders can share one list and the order of calls
    // across listeners can be compared; the list must outlive them.
    Recorder(juce::StringArray& log, const char* tag) : calls(log), name(tag) {}
    void add(const juce::String& text) { calls.add(name + ":" + text); }
    void XdeviceOnlineStatusChangedHandler(XComponent*, bool online) override { add("online " + juce::String((int) online)); }
    void XdeviceReadyStatusChangedHandler(XComponent*, DormekDeviceReadyStatus s) override { add("ready " + juce::String(s)); }
    void XdeviceDanteComponentAddedHandler(XComponent*) override { add("dante added"); }
    void XdeviceStatusFlagChangedHandler(XComponent*) override { add("flags"); }
    void XdeviceLocalStatusFlagChangedHandler(XComponent*) override { add("local"); }
    void XdeviceNetworkTestResultChangedHandler(XComponent*) override { add("test"); }
    void XdeviceDestroyedHandler(XComponent*) override
    {
        // The entry is written before onDestroyed runs, so the call is on record even when the
        // callback takes this recorder off the device. onDestroyed is empty unless a test sets it,
        // and calling an empty std::function throws.
        add("destroyed");
        if (onDestroyed)
            onDestroyed();
    }
    void XdeviceDanteDeviceOnlineStatusChangedHandler(XComponent*, bool online) override { add("dante online " + juce::String((int) online)); }
    void XdeviceDanteTransmitNameChanged(bool f, int c, juce::String n) override { add("tx name " + juce::String((int) f) + " " + juce::String(c) + " '" + n + "'"); }
    void XdeviceDanteTransmitMuteChanged(bool f, int c, bool m) override { add("tx mute " + juce::String((int) f) + " " + juce::String(c) + " " + juce::String((int) m)); }
    void XdeviceDanteReceiveNameChanged(bool f, int c, juce::String) override { add("rx name " + juce::String((int) f) + " " + juce::String(c)); }
    void XdeviceDanteTransmitSamplingChanged(int c, int r) override { add("tx rate " + juce::String(c) + " " + juce::String(r)); }
    void XdeviceDanteDeviceDetailChangedHandler() override { add("detail"); }
    void XdeviceDanteNumberIOChangedHandler(int i, int o) override { add("io " + juce::String(i) + " " + juce::String(o)); }

    juce::StringArray& calls;
    juce::String name;
    std::function<void()> onDestroyed;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

std::unique_ptr<XDanteDeviceProxy> xdanteProxy(const juce::String& name, int outputs = 8, juce::uint64 maker = 0)
{
    auto* record = new XDanteDeviceID();
    record->name = name;
    record->vendor = "Maker";
    record->productVersion = "4.2";
    // Two interfaces make 0 and 1 the valid numbers; later tests ask for 2 and 5 to get outside
    // the range. Interface 1 is the one given address bytes, and its byte 3 is read back as 7.
    record->numberOfInterfaces = 2;
    record->numberOfInputs = 4;
    record->numberOfOutputs = outputs;
    record->manufacturerIdentifier = maker;
    record->dante[1].ip[0] = 10;
    record->dante[1].ip[3] = 7;
    return std::make_unique<XDanteDeviceProxy>(record);
}

/** A Dormek device's proxy, its physical device, a Dante module, listeners and a change counter. */
struct Rig
{
    // device takes the address of proxy, which works because proxy is declared first and so is
    // built before it and destroyed after it. The name is set once the device is built, so the
    // "Amp" the first test expects cannot come from the constructor.
    Rig() : proxy(new XDeviceID()), device(&proxy)
    {
        proxy.XchangeDeviceID([](XDeviceID& id) { id.name = "Amp"; return true; });
        device.XobjectInitialize();
        device.addChangeListener(&changes);
    }
    /** The tests' recorders live shorter than the rig: they leave before the device goes. */
    ~Rig()
    {
        // changes is declared after device and so is destroyed first; it has to leave here, or the
        // device would keep a pointer to a dead listener.
        device.removeChangeListener(&changes);
        // The loop walks a copy, since XremoveStatusListener changes the list itself. Recorders
        // declared after the rig are already destroyed here, so the loop passes their pointers on
        // and calls nothing through them. A listener still registered when the device dies would
        // get XdeviceDestroyedHandler.
        for (auto* listener : juce::Array<XPhysicalDeviceStatusListener*>(device.XgetStatusListeners()))
            device.XremoveStatusListener(listener);
    }
    /** The change messages sent since the last call. */
    int xchanges()
    {
        // JUCE delivers change messages asynchronously and merges several sends into one callback.
        // Dispatching here delivers a pending message at once, without a message loop, so sends
        // that wait together count as 1, and none gives 0.
        device.dispatchPendingMessages();
        return std::exchange(changes.count, 0);
    }

    juce::StringArray calls;
    XDeviceProxy proxy;
    XPhysicalDevice device;
    ChangeCounter changes;
};
} // namespace

TEST(PhysicalDevice, ProxyEventsNotifyOnlyWhenTheCopiedStateChanged)
{
    Rig rig;
    Recorder a(rig.calls, "a");
    rig.device.XaddStatusListener(&a);
    EXPECT_EQ(rig.device.name, "Amp");

    struct Case
    {
        const char* what;
        std::function<void(XDeviceProxy&)> change;
        juce::String text;
        juce::StringArray calls;
        int changes;
    };
    // The cases share one rig and run in order, each from the state the one before left. "ready
    // changed" moves the status to 2; "online by c" turns the flag on, which gives "offline by O"
    // something to turn off. Reordering them would change the expected calls.
    const Case cases[] = {
        { "ready unchanged", [](XDeviceProxy&) {}, "b", {}, 0 },
        { "online unchanged", [](XDeviceProxy&) {}, "c", {}, 0 },
        { "online unchanged by O", [](XDeviceProxy&) {}, "O", {}, 0 },
        { "ready changed", [](XDeviceProxy& p) { p.XsetDeviceDataStatus(2); }, "b", { "a:ready 2" }, 0 },
        { "online by c", [](XDeviceProxy& p) { p.XsetProxyOnlineStatus(true); }, "c", { "a:online 1" }, 0 },
        { "offline by O", [](XDeviceProxy& p) { p.XsetProxyOnlineStatus(false); }, "O", { "a:online 0" }, 0 },
        { "name unchanged", [](XDeviceProxy&) {}, "d", {}, 1 },
        { "record", [](XDeviceProxy&) {}, "a", {}, 1 },
        { "flags", [](XDeviceProxy&) {}, "e", { "a:flags" }, 0 },
        { "local", [](XDeviceProxy&) {}, "f", { "a:local" }, 0 },
        { "udp test", [](XDeviceProxy&) {}, "h", { "a:test" }, 0 },
        { "design", [](XDeviceProxy&) {}, "i", {}, 0 },
        { "dante without module", [](XDeviceProxy&) {}, "v@3", {}, 0 },
    };
    for (const auto& c : cases)
    {
        rig.xchanges();
        c.change(rig.proxy);
        // Cleared after the proxy was changed, so calls the setter itself may cause are not
        // counted. The event text is then handed straight to the device, so its calls can be
        // compared right after.
        rig.calls.clear();
        rig.device.actionListenerCallback(c.text);
        EXPECT_EQ(rig.calls, c.calls) << c.what;
        EXPECT_EQ(rig.xchanges(), c.changes) << c.what;
    }
    EXPECT_FALSE(rig.device.onlineStatus);
    EXPECT_EQ(rig.device.readyStatus, 2);

    // A changed name is taken as it stands and still sends one change message.
    rig.proxy.XchangeDeviceID([](XDeviceID& id) { id.name = "Amp 2"; return true; });
    rig.device.actionListenerCallback("d");
    EXPECT_EQ(rig.device.name, "Amp 2");
    EXPECT_EQ(rig.xchanges(), 1);
}

TEST(PhysicalDevice, ReadyStatusStartsFromTheProxySoAnUnchangedFirstEventIsSilent)
{
    juce::StringArray calls;
    Recorder a(calls, "a");
    XDeviceProxy proxy(new XDeviceID());
    // Both states are set before the device exists and XobjectInitialize is not called, so the
    // values checked below come from the constructor. The events "b" and "c" then find nothing
    // changed and call no one.
    proxy.XsetDeviceDataStatus(1);
    proxy.XsetProxyOnlineStatus(true);
    XPhysicalDevice device(&proxy);
    device.XaddStatusListener(&a);
    EXPECT_EQ(device.readyStatus, 1);
    EXPECT_TRUE(device.onlineStatus);
    device.actionListenerCallback("b");
    device.actionListenerCallback("c");
    EXPECT_TRUE(calls.isEmpty());
}

TEST(PhysicalDevice, DanteEventsReachTheDanteListenersWithTheirFlagAndChannel)
{
    Rig rig;
    auto module = xdanteProxy("Module");
    Recorder status(rig.calls, "s"), dante(rig.calls, "d"), detail(rig.calls, "t");
    rig.device.XaddStatusListener(&status);
    rig.device.XsetDanteAuxDeviceProxy(module.get());
    EXPECT_EQ(rig.calls, juce::StringArray("s:dante added"));
    rig.device.XaddDanteStatusListener(&dante);
    rig.device.XaddDanteDetailListener(&detail);
    module->XsetProxyOnlineStatus(true);

    struct Case
    {
        juce::String text;
        juce::StringArray calls;
        int changes;
    };
    const Case cases[] = {
        { "v@3", { "d:tx name 0 3 ''" }, 0 },
        { "E@3", { "d:tx name 1 3 ''" }, 0 },
        { "y@5", { "d:tx mute 0 5 1" }, 0 },
        { "G@5", { "d:tx mute 1 5 1" }, 0 },
        { "A@2", { "d:rx name 0 2" }, 0 },
        { "I@2", { "d:rx name 1 2" }, 0 },
        { "x@1", { "d:tx rate 1 0" }, 0 },
        { "u", { "d:io 4 8" }, 0 },
        { "q", { "d:dante online 1" }, 1 },
        { "t", { "t:detail" }, 0 },
        { "M", { "t:detail" }, 0 },
        { "N@4", { "t:detail" }, 0 },
        { "s", {}, 1 },
    };
    for (const auto& c : cases)
    {
        rig.calls.clear();
        rig.device.actionListenerCallback(c.text);
        EXPECT_EQ(rig.calls, c.calls) << c.text;
        EXPECT_EQ(rig.xchanges(), c.changes) << c.text;
    }
    EXPECT_FALSE(rig.device.onlineStatus) << "the module's online event leaves the device's own flag";

    // A letter without its channel matches no channel event: the component base logs it.
    XTestLogCapture log;
    rig.calls.clear();
    rig.device.actionListenerCallback("v");
    EXPECT_TRUE(rig.calls.isEmpty());
    EXPECT_EQ(log.count("Unhandled Action:v"), 1);
    // module is declared after the rig and destroyed before it, so the device must let go of it
    // first.
    rig.device.XsetDanteAuxDeviceProxy(nullptr);
}

TEST(PhysicalDevice, ListenersAreCalledLastAddedFirstAndMayRemoveThemselvesOrOthers)
{
    juce::StringArray calls;
    Recorder a(calls, "a"), b(calls, "b"), c(calls, "c");
    {
        XDeviceProxy proxy(new XDeviceID());
        XPhysicalDevice device(&proxy);
        // b is added twice but kept once, in its first place: the walk from the last added gives
        // c, b, a. A move to the end would put b before c.
        for (auto* r : { &a, &b, &c, &b })
            device.XaddStatusListener(r);
        // c, the last added, removes b (not yet called) and itself: a is still called, b is not.
        c.onDestroyed = [&] {
            // This runs inside the walk that the device's destructor makes over its listeners, so
            // the list shrinks by two while it is being walked. The walk must skip the removed b
            // and still get to a.
            device.XremoveStatusListener(&b);
            device.XremoveStatusListener(&c);
        };
        proxy.XsetDeviceDataStatus(3);
        device.actionListenerCallback("b");
        EXPECT_EQ(calls, juce::StringArray({ "c:ready 3", "b:ready 3", "a:ready 3" }));
        calls.clear();
    }
    // Checked after the block because these calls come from the device's destructor, which runs at
    // the closing brace.
    EXPECT_EQ(calls, juce::StringArray({ "c:destroyed", "a:destroyed" }));
}

TEST(PhysicalDevice, DanteGettersGiveDefaultsWithoutAModuleAndTheModulesValuesWithOne)
{
    Rig rig;
    XPhysicalDevice& d = rig.device;
    EXPECT_EQ(d.XgetDanteDeviceClockServoState(), 6u);
    // Without a module the channels read as muted and not enabled, the output count as 0 and the
    // vendor as an empty text. The name list differs: it comes as a pointer, which is null here
    // and must be checked before use.
    EXPECT_TRUE(d.XgetDanteTransmitChannelMuteState(0));
    EXPECT_TRUE(d.XgetDanteReceiveChannelMuteState(0));
    EXPECT_FALSE(d.XgetDanteTransmitChannelEnableState(0));
    EXPECT_EQ(d.XgetDanteNumOfOutput(), 0);
    EXPECT_EQ(d.XgetDanteDeviceVendor(), "");
    EXPECT_TRUE(d.XgetDanteDeviceAvailableSRate().isEmpty());
    EXPECT_EQ(d.XgetDanteTransmitChannelNames(), nullptr);
    {
        XTestLogCapture log;
        EXPECT_FALSE(d.XgetDanteDeviceIp(2).has_value());
        EXPECT_EQ(log.lines().size(), 0) << "no Dante proxy: no interface line";
    }

    auto module = xdanteProxy("Module", 8);
    d.XsetDanteAuxDeviceProxy(module.get());
    EXPECT_EQ(d.XgetDanteDeviceName(), "Module");
    EXPECT_EQ(d.XgetDanteDeviceVendor(), "Maker");
    EXPECT_EQ(d.XgetDanteNumOfOutput(), 8);
    // The pointer leads to the module's own list and not to a copy, so it is good only as long as
    // that module lives.
    EXPECT_EQ(d.XgetDanteTransmitChannelNames(), &module->XgetDanteTransmitChannelNames());
    ASSERT_TRUE(d.XgetDanteDeviceIp(1).has_value());
    EXPECT_EQ((*d.XgetDanteDeviceIp(1))[3], 7);
    d.XenableDanteIfstatPeriodicQuery(true);
    EXPECT_TRUE(module->periodicInterfaceQuery.load());
    {
        XTestLogCapture log;
        EXPECT_FALSE(d.XgetDanteDeviceIp(2).has_value());
        EXPECT_EQ(log.count("XPhysicalDevice->XgetDanteDeviceIp: Invalid interface Number 2"), 1);
    }
    // A second module replaces the first, which the device no longer follows.
    auto second = xdanteProxy("Second");
    d.XsetDanteAuxDeviceProxy(second.get());
    EXPECT_EQ(d.XgetDanteDeviceName(), "Second");
    rig.calls.clear();
    Recorder dante(rig.calls, "d");
    d.XaddDanteStatusListener(&dante);
    // The two modules get opposite states, so the value in the call shows which one was asked: 0
    // is the state of second, while 1 would mean the device still reads the replaced module.
    module->XsetProxyOnlineStatus(true);
    second->XsetProxyOnlineStatus(false);
    d.actionListenerCallback("q");
    EXPECT_EQ(rig.calls, juce::StringArray("d:dante online 0"));
    d.XsetDanteAuxDeviceProxy(nullptr);
}

TEST(PhysicalDevice, DanteDeviceShowsAKnownMakersLogoAndOtherwiseTheProxysPicture)
{
    struct Case
    {
        juce::uint64 maker;
        juce::String image;
    };
    // The maker number picks the picture. The first two have pictures of their own; an unlisted
    // number and 0, which xdanteProxy uses when no maker is given, both fall back to the default
    // image name.
    const Case cases[] = {
        { 0x00006168616D6159ULL, "device_yamaha_png" },
        { 0x4B41727261790000ULL, "device_karray_png" },
        { 0x1234, XDanteDeviceProxy::C_defaultDanteDeviceImageName },
        { 0, XDanteDeviceProxy::C_defaultDanteDeviceImageName },
    };
    for (const auto& c : cases)
    {
        auto proxy = xdanteProxy("Stage box", 8, c.maker);
        XDantePhysicalDevice device(proxy.get());
        EXPECT_EQ(device.XgetDeviceImageName(), c.image) << c.maker;
        EXPECT_EQ(device.XgetDeviceVersionString(), "4.2");
        EXPECT_EQ(device.XgetDeviceVendor(), "Maker");
        EXPECT_EQ(device.XgetNetworkViewGUIObjectID(), 410007);
        XTestLogCapture log;
        EXPECT_FALSE(device.XgetDanteDeviceMac(5).has_value());
        EXPECT_EQ(log.count("XDanteDevice->XgetDanteDeviceMac: Invalid interface Number 5"), 1);
    }
    // A null proxy is allowed, and the getters then give fixed texts. The vendor is "Unknown"
    // here, where a plain device without a module gives an empty text.
    XDantePhysicalDevice empty(nullptr);
    EXPECT_EQ(empty.XgetDeviceImageName(), "device_default_png");
    EXPECT_EQ(empty.XgetDeviceVendor(), "Unknown");
}

TEST(PhysicalDevice, FactoryMakesThePlainAndTheDanteDeviceAndRefusesToCloneThem)
{
    auto proxy = xdanteProxy("Stage box");
    // The unique_ptr owns the object the factory returns, and the third argument becomes the new
    // device's proxy. object is declared after proxy, so the device is destroyed before the proxy
    // it points to.
    std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(XDantePhysicalDevice::C_objectID, nullptr, proxy.get()));
    auto* device = dynamic_cast<XDantePhysicalDevice*>(object.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name, "Stage box");
    EXPECT_EQ(device->proxy, proxy.get());
    XTestLogCapture log;
    XDeviceProxy other(new XDeviceID());
    XPhysicalDevice target(&other);
    device->XobjectClone(&target, true);
    EXPECT_EQ(log.count("XPhysicalDevice::XobjectClone: Does NOT support object clone for Physical Device!"), 1);
}
