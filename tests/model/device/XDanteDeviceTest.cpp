// The Dante device models: online state by configuration mapping, points from the bound device's
// Dante counts (also on the connection-detail model, and kept within a card's 256 points), default
// pages from an embedded resource, a panel file or the cached Lua driver file, the generic control
// parameter, the push registering the control address with the generic service (a device on
// loopback sees its start message and its answer reaches the service's listeners) or the Lua driver
// manager, the DANTE_DEVICE element, and the channel and detail changes the connection-detail model
// passes on to its screens.
#include <gtest/gtest.h>

#include <atomic>
#include <juce_events/juce_events.h>

#include "ids/XDSPGenericParameterID.h"
#include "ids/XDanteDeviceID.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "model/container/XKaltorControlPanelContainer.h"
#include "model/device/XDanteConnectionDetailDevice.h"
#include "model/device/XDanteDevice.h"
#include "object/XGenericProtocolDefinition.h"
#include "net/XGenericDSPService.h"
#include "proxy/XDanteDeviceProxy.h"
#include "tests/model/device/XNetworkDeviceTestSupport.h"
#include "tests/support/XLoopbackListener.h"

namespace
{
constexpr DormekObjectID C_openID = 950001;
constexpr DormekObjectID C_mappedID = 950002;
constexpr DormekObjectID C_luaControlledID = 950003;
constexpr DormekObjectID C_genericControlledID = 950004;
constexpr DormekObjectID C_detailID = 702000;
constexpr juce::int64 C_deviceID = 0x0200000000000077;

/** Points of an I/O type and behaviour (0 inputs, 1 outputs) after the last rebuild. */
int xpoints(XKaltorBaseDevice& model, int type, int behaviour)
{
    return model.pointCounts[type][behaviour];
}

class DanteDevice : public XNetworkDeviceFixture
{
protected:
    void TearDown() override
    {
        if (proxy != nullptr)
            XPhysicalDeviceManager::XgetInstance()->XproxyRemovedHandler(proxy.get());
        XNetworkDeviceFixture::TearDown();
    }

    /** A Dante device with two interfaces on the network, in the registry. */
    XPhysicalDevice* addDevice()
    {
        auto* record = new XDanteDeviceID();
        record->deviceID = (juce::uint64) C_deviceID;
        record->name = "Stage-Amp";
        record->numberOfInterfaces = 2;
        proxy = std::make_unique<XDanteDeviceProxy>(record);
        XPhysicalDeviceManager::XgetInstance()->XproxyAddedHandler(proxy.get());
        return XPhysicalDeviceManager::XgetInstance()->XgetDevice(C_deviceID);
    }

    std::unique_ptr<XDanteDeviceProxy> proxy;
};
} // namespace

TEST_F(DanteDevice, OnlineWithoutConfigurationMappingOnlyWhenBoundOtherwise)
{
    EXPECT_TRUE(make<XDanteDevice>(C_openID)->XisOnline());
    EXPECT_FALSE(make<XDanteDevice>(C_mappedID)->XisOnline());
    auto bound = make<XDanteDevice>(C_mappedID);
    ASSERT_NE(addDevice(), nullptr);
    ASSERT_TRUE(bound->XmapPhysicalDevice(C_deviceID));
    EXPECT_EQ(bound->XisOnline(), proxy->XisProxyOnline());
    EXPECT_EQ(bound->XgetNetworkViewGUIObjectID(), 410007);
}

TEST_F(DanteDevice, PointsFollowTheDanteCountsOfTheBoundDevice)
{
    struct Case
    {
        const char* label;
        bool detail;
        bool bound;
        int receive, transmit;
        int ethernet, network[2], detailPoints[2];
    };
    // IO types: 9 Ethernet port, 2 network audio, 13 connection-detail point.
    for (const Case& c : { Case { "bound", false, true, 8, 4, 2, { 8, 4 }, { 0, 0 } },
                           Case { "unbound", false, false, 8, 4, 0, { 8, 4 }, { 0, 0 } },
                           Case { "beyond a card", false, true, 300, 900, 2, { 254, 256 }, { 0, 0 } },
                           Case { "negative", false, true, -3, -1, 2, { 0, 0 }, { 0, 0 } },
                           Case { "detail", true, true, 8, 4, 0, { 0, 0 }, { 8, 4 } } })
    {
        SCOPED_TRACE(c.label);
        XPhysicalDevice* device = c.bound ? addDevice() : nullptr;
        std::unique_ptr<XDanteDevice> model = c.detail ? std::unique_ptr<XDanteDevice>(make<XDanteConnectionDetailDevice>(C_detailID, device))
                                                       : make<XDanteDevice>(C_openID, device);
        model->XdeviceDanteNumberIOChangedHandler(c.receive, c.transmit);
        EXPECT_EQ(xpoints(*model, 9, 0), c.ethernet);
        EXPECT_EQ(xpoints(*model, 2, 0), c.network[0]);
        EXPECT_EQ(xpoints(*model, 2, 1), c.network[1]);
        EXPECT_EQ(xpoints(*model, 13, 0), c.detailPoints[0]);
        EXPECT_EQ(xpoints(*model, 13, 1), c.detailPoints[1]);
        EXPECT_EQ(model->inputPoints.size(), c.ethernet + c.network[0] + c.detailPoints[0]);
        model.reset();
        if (proxy != nullptr)
            XPhysicalDeviceManager::XgetInstance()->XproxyRemovedHandler(proxy.get());
        proxy.reset();
    }
}

TEST_F(DanteDevice, DefaultPagesComeFromTheResourceThePanelFileOrTheLuaDriver)
{
    const juce::String cannotLocate("XDanteDevice::XcreateDefaultChild: Cannot locate panel config. Aborted!");
    const juce::String badPanel("XDanteDevice::XcreateDefaultChild: Error loading panel. Aborted!");
    const juce::String badLuaPanel("XDanteDevice::XcreateDefaultChild: Error loading Lua driver panel. Aborted!");
    // A file named as an embedded resource (which holds no page) loses to the resource.
    writeDocument(panelFolder().getChildFile("HallvikLEDLayout.xml"), 4, page("File page"));
    writeDocument(panelFolder().getChildFile("Three.xml"), 4, page("Main") + brokenPage() + page("Third"));
    const juce::File driverFile(XLuaDeviceDriverDefinition::XgetLuaDriverCachedFileFullName(4100000));

    struct Case
    {
        const char* label;
        const char* child;
        int driverFileType;
        juce::String driverBody;
        juce::StringArray pages;
        const char* last;
        juce::String logLine;
    };
    const Case cases[] = {
        { "resource", "HallvikLEDLayout.xml", 0, {}, {}, nullptr, {} },
        { "second page broken", "Three.xml", 0, {}, { "Main" }, nullptr, badPanel },
        { "missing", "Missing.xml", 0, {}, {}, nullptr, cannotLocate },
        { "outside the folder", "../Three.xml", 0, {}, {}, nullptr, cannotLocate },
        { "driver panels", "", 15,
          "<LIBRARY><LUA_INTERFACE_DEF>" + page("Amp", "LUA_PANEL") + page("Zones", "LUA_PANEL")
              + "</LUA_INTERFACE_DEF></LIBRARY><LIBRARY><LUA_INTERFACE_DEF>" + page("Extra", "LUA_PANEL")
              + "</LUA_INTERFACE_DEF></LIBRARY>",
          { "Amp", "Zones", "Extra" }, "Extra", {} },
        { "driver panel broken", "", 15, "<LIBRARY><LUA_INTERFACE_DEF>" + page("Amp", "LUA_PANEL") + brokenPage("LUA_PANEL")
              + "</LUA_INTERFACE_DEF></LIBRARY>",
          { "Amp" }, nullptr, badLuaPanel },
        { "driver file of another type", "", 4, "<LIBRARY><LUA_INTERFACE_DEF>" + page("Amp", "LUA_PANEL") + "</LUA_INTERFACE_DEF></LIBRARY>",
          {}, nullptr, {} },
        { "no driver file", "", 0, {}, {}, nullptr, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        definition(C_luaControlledID)->child = c.child;
        driverFile.deleteFile();
        if (c.driverFileType != 0)
            writeDocument(driverFile, c.driverFileType, c.driverBody);
        const int before = log.lines().size();
        auto model = make<XDanteDevice>(C_luaControlledID);
        auto* last = dynamic_cast<XKaltorControlPanelContainer*>(model->XcreateDefaultChild());
        EXPECT_EQ(childNames(*model), c.pages);
        EXPECT_EQ(last != nullptr ? last->name : juce::String("<null>"), c.last != nullptr ? c.last : "<null>");
        juce::StringArray added = log.lines();
        added.removeRange(0, before);
        if (c.logLine.isEmpty())
            EXPECT_TRUE(added.isEmpty()) << added.joinIntoString("\n");
        else
            EXPECT_TRUE(added[added.size() - 1].contains(c.logLine)) << added.joinIntoString("\n");
    }
}

TEST_F(DanteDevice, GenericControlParameterIsMadeOnceFromTheProtocolOrDriver)
{
    struct Case
    {
        DormekObjectID id;
        bool made;
        int descriptions;
    };
    for (const Case c : { Case { C_luaControlledID, true, 1 }, Case { C_genericControlledID, true, 1 },
                          Case { C_openID, false, -1 } })
    {
        SCOPED_TRACE(juce::String(c.id));
        auto model = make<XDanteDevice>(c.id);
        XDeviceGenericParameterID* key = model->XgetGenericControlDeviceParameter();
        EXPECT_EQ(key != nullptr, c.made);
        EXPECT_EQ(model->XgetGenericControlDeviceParameter(), key);
        auto* descriptions = model->XgetGenericControlDeviceParamDescription();
        EXPECT_EQ(descriptions != nullptr ? descriptions->size() : -1, c.descriptions);
    }
    // A driver that names no device parameter gives no key.
    definition(C_luaControlledID)->ctlProtocolID = 4600000;
    EXPECT_EQ(make<XDanteDevice>(C_luaControlledID)->XgetGenericControlDeviceParameter(), nullptr);
}

TEST_F(DanteDevice, SavedDeviceKeepsItsDeviceAttributes)
{
    auto model = make<XDanteDevice>(C_luaControlledID);
    model->XsetNumOfDanteInputOutput(1, 3, 2);
    ASSERT_NE(model->XgetGenericControlDeviceParameter(), nullptr);
    juce::String text;
    auto element = saved(*model, "DANTE_DEVICE", &text);
    ASSERT_NE(element, nullptr) << text;
    ASSERT_NE(element->getChildByName("DEV_ATTR"), nullptr) << text;
    EXPECT_NE(element->getChildByName("DEVICE_IO_CARD"), nullptr) << text;

    auto loaded = make<XDanteDevice>(C_luaControlledID);
    ASSERT_TRUE(loaded->XloadXML(element.get()));
    EXPECT_EQ(xpoints(*loaded, 2, 0), 3);
    EXPECT_EQ(xpoints(*loaded, 2, 1), 2);
    EXPECT_EQ(xpoints(*loaded, 9, 0), 1);
    auto again = saved(*loaded, "DANTE_DEVICE");
    ASSERT_NE(again, nullptr);
    // Saved again it is the same element, but for the offset flag a loaded component sets.
    EXPECT_EQ(element->getChildByName("DEV_ATTR")->getStringAttribute("V"), "Hall");
    again->removeAttribute("CH_OFFSET_DONE");
    element->removeAttribute("CH_OFFSET_DONE");
    EXPECT_TRUE(again->isEquivalentTo(element.get(), false)) << again->toString() << "\n" << element->toString();
}

namespace
{
/** Keeps every value the generic service hands on. */
class XValueRecorder : public XGenericDSPServiceListener
{
public:
    void XDSPGenericDataUpdated(XDSPGenericParameterID*, juce::var& value, bool) override { last = (int) value; }
    std::atomic<int> last { -1 };
};

/** The generic service running as the application runs it, for one test. */
class DanteDevicePush : public DanteDevice
{
protected:
    void SetUp() override
    {
        DanteDevice::SetUp();
        XGenericDSPService::XstartClient();
        service.exitFlag = true;
        XGenericDSPService::XclearAllGenericProtocolProcessing();
        service.exitFlag = false;
        service.startThread();
        service.XaddListener(&values);
    }
    void TearDown() override
    {
        service.XremoveListener(&values);
        service.exitFlag = true;
        XGenericDSPService::XclearAllGenericProtocolProcessing();
        EXPECT_TRUE(service.XstopThread(10000));
        XGenericDSPService::XstopClient();
        XLuaDeviceDriverManager::XgetInstance()->XclearAllLuaDeviceDriverProcessing();
        DanteDevice::TearDown();
    }

    /** The test protocol sent to port on loopback. */
    void protocolPort(int port)
    {
        auto* protocol = dynamic_cast<XGenericProtocolDefinition*>(manager.genericProtocolLibrary.XgetDefinition(2000001));
        ASSERT_NE(protocol, nullptr);
        protocol->description.remotePort = port;
    }

    bool push(XDanteDevice& model, juce::String& message)
    {
        juce::Array<XPhysicalDevice*> devices;
        return model.XpushProjectToPhysicalDevice(devices, true, false, message);
    }

    XGenericDSPService& service = *XGenericDSPService::XgetInstance();
    XValueRecorder values;
};
} // namespace

TEST_F(DanteDevicePush, GenericProtocolRegistersTheControlAddressWithTheService)
{
    XLoopbackListener device;
    ASSERT_TRUE(device.listening);
    protocolPort(device.port);
    auto model = make<XDanteDevice>(C_genericControlledID);
    juce::String address("127.0.0.1"), message;
    model->XBaseDevice::XsetControlDeviceID(address);
    ASSERT_TRUE(push(*model, message)) << message;
    EXPECT_TRUE(message.isEmpty());

    // The service opened the connection and sent the start message; the device's answer becomes a
    // value for the service's listeners.
    auto peer = device.accept();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(juce::String::toHexString(peer->read(3).data(), 3), "02 53 0d");
    ASSERT_TRUE(peer->send(std::string("\x02\x4c\x01\x07\x0d", 5)));
    EXPECT_TRUE(XwaitUntil([&] { return values.last == 7; }));
}

TEST_F(DanteDevicePush, FailedOrSkippedRegistrationsReportAsTheServiceSays)
{
    // Start messages that no device takes: the push fails with the service's text.
    protocolPort(XLoopbackListener::refusedPort());
    auto generic = make<XDanteDevice>(C_genericControlledID);
    juce::String address("127.0.0.1"), message;
    generic->XBaseDevice::XsetControlDeviceID(address);
    EXPECT_FALSE(push(*generic, message));
    EXPECT_TRUE(message.startsWith("Cannot connect to the device at 127.0.0.1:")) << message;

    // A Lua driver without a control address: nothing registered, true. With one: the driver runs,
    // and a second device on the same address is refused with the manager's text.
    auto* drivers = XLuaDeviceDriverManager::XgetInstance();
    auto lua = make<XDanteDevice>(C_luaControlledID);
    message.clear();
    EXPECT_TRUE(push(*lua, message));
    EXPECT_EQ(drivers->XgetNumberOfDrivers(), 0);
    juce::String driverAddress("127.0.0.2");
    lua->XBaseDevice::XsetControlDeviceID(driverAddress);
    EXPECT_TRUE(push(*lua, message)) << message;
    EXPECT_EQ(drivers->XgetNumberOfDrivers(), 1);
    auto second = make<XDanteDevice>(C_luaControlledID);
    second->XBaseDevice::XsetControlDeviceID(driverAddress);
    message.clear();
    EXPECT_FALSE(push(*second, message));
    EXPECT_TRUE(message.isNotEmpty());
    EXPECT_EQ(drivers->XgetNumberOfDrivers(), 1);

    // A definition without control mapping registers nothing.
    auto open = make<XDanteDevice>(C_openID);
    open->XBaseDevice::XsetControlDeviceID(driverAddress);
    message.clear();
    EXPECT_TRUE(push(*open, message));
    EXPECT_TRUE(message.isEmpty());
}

namespace
{
/** A channel screen: writes down each change it is told ("in 1 @3", "out 9 @2"). */
class XChannelScreen : public XDanteConnectionListener
{
public:
    void XdanteConnectionInputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* device, int channel) override
    {
        record("in", change, device, channel);
    }
    void XdanteConnectionOutputModifiedHandler(DormekDanteConnectionChangeType change, XBaseDevice* device, int channel) override
    {
        record("out", change, device, channel);
    }
    void record(const char* side, int change, XBaseDevice* device, int channel)
    {
        calls.add(juce::String(side) + " " + juce::String(change) + " @" + juce::String(channel));
        devices.add(device);
        if (leaveOnCall != nullptr)
            leaveOnCall->connectionListeners.removeFirstMatchingValue(this);
    }
    juce::StringArray calls;
    juce::Array<XBaseDevice*> devices;
    XDanteConnectionDetailDevice* leaveOnCall = nullptr;
};

class XChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class XDetailScreen : public XDanteDetailListener
{
public:
    void XdanteDeviceDetailUpdatedHandler() override { ++count; }
    int count = 0;
};
} // namespace

TEST_F(DanteDevice, ConnectionDetailModelPassesChannelChangesToItsScreens)
{
    auto model = make<XDanteConnectionDetailDevice>(C_detailID, addDevice());
    EXPECT_TRUE(model->nonEditable);
    XChannelScreen first, second;
    XChangeCounter changes;
    model->connectionListeners.add(&first);
    model->connectionListeners.add(&second);
    model->addChangeListener(&changes);

    struct Case
    {
        std::function<void(XDanteConnectionDetailDevice&)> report;
        const char* call;
        bool changeMessage;
    };
    const Case cases[] = {
        { [](auto& m) { m.XdeviceDanteTransmitMuteChanged(false, 3, true); }, "out 9 @3", true },
        { [](auto& m) { m.XdeviceDanteTransmitMuteChanged(true, 3, true); }, "out 14 @3", true },
        { [](auto& m) { m.XdeviceDanteTransmitNameChanged(false, 1, "A"); }, "out 7 @1", true },
        { [](auto& m) { m.XdeviceDanteTransmitLabelChanged(true, 1, "A"); }, "out 13 @1", true },
        { [](auto& m) { m.XdeviceDanteTransmitEnabledChanged(true, 2, false); }, "out 15 @2", false },
        { [](auto& m) { m.XdeviceDanteTransmitSamplingChanged(2, 48000); }, "out 10 @2", false },
        { [](auto& m) { m.XdeviceDanteReceiveMuteChanged(false, 5, true); }, "in 1 @5", false },
        { [](auto& m) { m.XdeviceDanteReceiveMuteChanged(true, 5, true); }, "in 5 @5", false },
        { [](auto& m) { m.XdeviceDanteReceiveNameChanged(true, 4, "B"); }, "in 4 @4", true },
        { [](auto& m) { m.XdeviceDanteReceiveConnectionChanged(false, 6, "x@y"); }, "in 3 @6", false },
        { [](auto& m) { m.XdeviceDanteReceiveSamplingChanged(6, 96000); }, "in 2 @6", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        first.calls.clear();
        second.calls.clear();
        changes.count = 0;
        c.report(*model);
        model->dispatchPendingMessages();
        EXPECT_EQ(first.calls, juce::StringArray(c.call));
        EXPECT_EQ(second.calls, juce::StringArray(c.call));
        EXPECT_EQ(changes.count, c.changeMessage ? 1 : 0);
    }
    EXPECT_EQ(second.devices.getFirst(), static_cast<XBaseDevice*>(model.get()));

    // A screen that leaves while it is told: the last added is told first, the other still is.
    second.leaveOnCall = model.get();
    first.calls.clear();
    model->XdeviceDanteTransmitMuteChanged(false, 1, true);
    model->XdeviceDanteTransmitMuteChanged(false, 2, true);
    EXPECT_EQ(first.calls, juce::StringArray({ "out 9 @1", "out 9 @2" }));
    EXPECT_EQ(model->connectionListeners.size(), 1);
    model->removeChangeListener(&changes);

    XDetailScreen detail;
    model->detailListeners.add(&detail);
    model->XdeviceDanteDeviceDetailChangedHandler();
    EXPECT_EQ(detail.count, 1);

    // The device's Dante name becomes the model's, as it is.
    model->XdeviceDanteIdentityChangedHandler("Amp Left/1", "v", "m");
    EXPECT_EQ(model->name, "Amp Left/1");
}
