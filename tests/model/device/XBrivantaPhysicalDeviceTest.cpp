// The family physical devices: the class table as the factory makes it, and the operations as they
// reach real family proxies through the processor pool (the proxies record the commands their
// pooled threads run instead of talking to a device), the getters over the proxies' records and
// definitions, and the USB status events.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "ids/XBrivantaDeviceID.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XDalmiranteDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "object/XKaltorDeviceDefinition.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/support/XRecordingProxy.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
struct USBRecorder : XPhysicalDeviceStatusListener
{
    USBRecorder(juce::StringArray& log, const char* tag) : calls(log), name(tag) {}
    void XdeviceUSBStatusChangedHandler(XComponent*, bool a, bool b) override
    {
        calls.add(name + ":" + juce::String((int) a) + juce::String((int) b));
    }
    juce::StringArray& calls;
    juce::String name;
};

class FamilyDevice : public ::testing::Test
{
protected:
    void TearDown() override { XProxyProcessorPool::XdeleteInstance(); }
};
} // namespace

TEST_F(FamilyDevice, EveryClassOfTheTableHasItsObjectAndNetworkViewID)
{
    struct Row
    {
        DormekObjectID id, view;
        std::function<bool(XPhysicalDevice*)> is;
        int width;
    };
    auto is = [](auto* typed) { return [](XPhysicalDevice* d) { return dynamic_cast<decltype(typed)>(d) != nullptr; }; };
    const Row rows[] = {
        { 320001, 410001, is((XBrivantaPhysicalDevice*) nullptr), 250 },
        { 320002, 410002, is((XBrivantaDSPPhysicalDevice*) nullptr), 250 },
        { 320003, 410003, is((XBrivantaMiniPhysicalDevice*) nullptr), 250 },
        { 320004, 410004, is((XBrivantaDadazPhysicalDevice*) nullptr), 250 },
        { 320005, 410005, is((XBrivantaPCPhysicalDevice*) nullptr), 250 },
        { 320006, 410006, is((XBrivantaSMPhysicalDevice*) nullptr), 250 },
        { 320008, 410008, is((XKaltorDSPPhysicalDevice*) nullptr), 250 },
        { 320009, 410009, is((XKaltorControlPhysicalDevice*) nullptr), 250 },
        { 320010, 410010, is((XIP232PhysicalDevice*) nullptr), 250 },
        { 320011, 410009, is((XPokanaPhysicalDevice*) nullptr), 250 },
        { 320012, 410011, is((XPlavoPhysicalDevice*) nullptr), 250 },
        { 320013, 410012, is((XKaltorQVLIOPhysicalDevice*) nullptr), 250 },
        { 320014, 410011, is((XQVLBrynaPhysicalDevice*) nullptr), 250 },
        { 320015, 410013, is((XDalmiranteDSPPhysicalDevice*) nullptr), 200 },
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<XBaseObject> object(XBaseObject::XcreateObject(row.id, nullptr, nullptr));
        auto* device = dynamic_cast<XPhysicalDevice*>(object.get());
        ASSERT_NE(device, nullptr) << row.id;
        EXPECT_TRUE(row.is(device)) << row.id;
        EXPECT_EQ(device->XgetNetworkViewGUIObjectID(), row.view) << row.id;
        EXPECT_EQ(device->width, row.width) << row.id;
    }
    EXPECT_NE(dynamic_cast<XKaltorPhysicalDevice*>(std::unique_ptr<XBaseObject>(XBaseObject::XcreateObject(320014, nullptr, nullptr)).get()), nullptr);
}

TEST_F(FamilyDevice, NetworkOperationsQueueTheirCommandWithTheValuesInOrder)
{
    Recording<XBrivantaDSPDeviceProxy> proxy(new XBrivantaDeviceID());
    XBrivantaDSPPhysicalDevice device(&proxy);
    const unsigned char dns[4] = { 192, 168, 1, 10 };

    struct Case
    {
        const char* what;
        std::function<void()> call;
        int command;
        juce::Array<juce::var> values;
    };
    const Case cases[] = {
        { "dns", [&] { EXPECT_TRUE(device.XsetDeviceDNS(dns)); }, 26, { (int) 0xC0A8010A } },
        { "no dns", [&] { EXPECT_TRUE(device.XsetDeviceDNS(nullptr)); }, 26, { 0 } },
        { "time zone", [&] { EXPECT_TRUE(device.XsetTimeZone(true, "Europe/Vienna")); }, 27, { true, "Europe/Vienna" } },
        { "password", [&] { EXPECT_TRUE(device.XsetDevicePassword("pw")); }, 4, { "pw" } },
        { "reset", [&] { device.XremoteResetDevice(); }, 0, {} },
        { "clock", [&] { device.XsynchroniseDeviceClock(); }, 25, {} },
        { "loop test", [&] { device.XperformUDPLoopTestStart("eth1"); }, 11, { "eth1" } },
        { "preset", [&] { EXPECT_TRUE(device.XrecallDevicePreset(7, "Evening")); }, 21, { 7, "Evening" } },
    };
    for (const auto& c : cases)
    {
        c.call();
        const auto ran = proxy.next();
        EXPECT_EQ(ran.number, c.command) << c.what;
        ASSERT_EQ(ran.values.size(), c.values.size()) << c.what;
        for (int i = 0; i < c.values.size(); ++i)
        {
            EXPECT_TRUE(ran.values[i].equalsWithSameType(c.values[i])) << c.what << " value " << i << ": "
                                                                        << ran.values[i].toString();
        }
    }
    EXPECT_LT((int) 0xC0A8010A, 0) << "the DNS value travels as a negative signed integer";

    // The main network settings: a new record, kept, carrying the given bytes.
    const unsigned char ip[4] = { 10, 0, 0, 5 }, mask[4] = { 255, 255, 255, 0 }, gateway[4] = { 10, 0, 0, 1 };
    EXPECT_TRUE(device.XsetDeviceEthernet(ip, mask, gateway, false, dns));
    const auto ran = proxy.next();
    EXPECT_EQ(ran.number, 5);
    auto* sent = ran.values.isEmpty() ? nullptr : dynamic_cast<XDormekNetworkConfig*>(ran.values[0].getObject());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent, device.networkConfiguration.get());
    EXPECT_EQ(sent->dnsServer[0], 192);
    EXPECT_EQ(sent->ipAddress[3], 5);
    EXPECT_EQ(sent->danteIPAddress[0][0], 0) << "no module: Dante fields stay zero";
    XProxyProcessorPool::XdeleteInstance(); // the pooled threads are done with the proxy before it goes
}

TEST_F(FamilyDevice, OperationsOfAnotherFamilyQueueNothingAndGiveTheirDefault)
{
    Recording<XBrivantaDSPDeviceProxy> brivanta(new XBrivantaDeviceID());
    XBrivantaDSPPhysicalDevice onBrivanta(&brivanta);
    EXPECT_FALSE(onBrivanta.XreconnectWanDevice());

    Recording<XKaltorDSPDeviceProxy> kaltor(new XKaltorDeviceID());
    XKaltorDSPPhysicalDevice onKaltor(&kaltor);
    EXPECT_FALSE(onKaltor.XreconnectWanDevice()) << "not wide-area based";
    const unsigned char a[4] = { 10, 0, 0, 5 }, m[4] = { 255, 0, 0, 0 };
    {
        XTestLogCapture log;
        EXPECT_FALSE(onKaltor.XsetDeviceDanteEthernet(a, m, a, false, a, m, a, true)) << "no Dante part in its record";
        EXPECT_EQ(log.count("carries no Dante settings"), 1);
    }
    EXPECT_EQ(onKaltor.networkConfiguration, nullptr);

    Recording<XDalmiranteDSPDeviceProxy> dalmirante(new XDalmiranteDeviceID());
    XBrivantaDSPPhysicalDevice foreign(&dalmirante);
    EXPECT_FALSE(foreign.XsetDeviceDNS(nullptr));
    EXPECT_FALSE(foreign.XrecallDevicePreset(1, "x"));
    EXPECT_FALSE(foreign.XsetDeviceDanteEthernet(nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(foreign.networkConfiguration, nullptr);
    EXPECT_FALSE(foreign.XsetDeviceEthernet(nullptr, nullptr, nullptr, true, nullptr));
    EXPECT_NE(foreign.networkConfiguration, nullptr) << "the main record is kept even when nothing takes it";
    EXPECT_EQ(foreign.XgetDevicePassword(), "");

    XProxyProcessorPool::XdeleteInstance(); // every queued command has run
    EXPECT_EQ(brivanta.count() + kaltor.count() + dalmirante.count(), 0u);
}

TEST_F(FamilyDevice, GettersReadTheRecordAndTheModelsDefinition)
{
    auto* record = new XBrivantaDeviceID();
    record->XsetDevicePresetHash(3, "abc");
    XBrivantaDSPDeviceProxy brivanta(record);
    XBrivantaDSPPhysicalDevice onBrivanta(&brivanta);
    EXPECT_EQ(onBrivanta.XgetPhysicalDevicePresetHash(3), "abc");
    EXPECT_EQ(onBrivanta.XgetPhysicalDevicePresetHash(5), "");

    // A model with Dante whose option is not available: a Kaltor device has no Dante even with a
    // card, a Brivanta device follows the model's flag alone.
    XKaltorDeviceDefinition definition;
    definition.dante = true;
    definition.danteOptionAvailable = false;
    definition.manufacturer = "Dormek Pro";
    auto* kaltorRecord = new XKaltorDeviceID();
    kaltorRecord->cardIDs[0] = 5;
    XKaltorDSPDeviceProxy kaltor(kaltorRecord);
    XKaltorDSPPhysicalDevice onKaltor(&kaltor);
    EXPECT_FALSE(onKaltor.XisDanteDefined()) << "no definition yet";
    kaltor.XsetDeviceDefinitionCache(&definition);
    brivanta.XsetDeviceDefinitionCache(&definition);
    EXPECT_FALSE(onKaltor.XisDanteDefined());
    EXPECT_TRUE(onBrivanta.XisDanteDefined());
    definition.danteOptionAvailable = true;
    EXPECT_TRUE(onKaltor.XisDanteDefined());
    EXPECT_EQ(onKaltor.XgetDeviceVendor(), "Dormek Pro");
    kaltor.XsetDeviceDefinitionCache(nullptr);
    brivanta.XsetDeviceDefinitionCache(nullptr);
    EXPECT_EQ(onKaltor.XgetDeviceVendor(), "Dormek");
}

TEST_F(FamilyDevice, DesignLoadQueuesTheFullCommandAndMarksTheDeviceLoading)
{
    for (const bool second : { true, false })
    {
        Recording<XDalmiranteDSPDeviceProxy> proxy(new XDalmiranteDeviceID());
        XDalmiranteDSPPhysicalDevice device(&proxy);
        EXPECT_TRUE(device.XloadDeviceNetlistSchematic(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, "a", "b",
                                                       second));
        EXPECT_EQ(device.readyStatus, 3);
        EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3);
        const auto ran = proxy.next();
        EXPECT_EQ(ran.number, second ? 14 : 13);
        ASSERT_EQ(ran.values.size(), 9);
        EXPECT_EQ(ran.values[8].toString(), "b");
        XProxyProcessorPool::XdeleteInstance();
    }
    XBrivantaDSPDeviceProxy other(new XBrivantaDeviceID());
    XDalmiranteDSPPhysicalDevice foreign(&other);
    EXPECT_FALSE(foreign.XloadDeviceNetlistSchematic(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, {}, {}, true));
    EXPECT_NE(foreign.readyStatus, 3);
}

TEST_F(FamilyDevice, USBEventsReachEveryStatusListenerLastAddedFirstWithOneChangeMessage)
{
    // The listeners outlive the device: going, it tells every listener still registered.
    juce::StringArray calls;
    USBRecorder a(calls, "a"), b(calls, "b");
    XBrivantaDSPDeviceProxy proxy(new XBrivantaDeviceID());
    XBrivantaDSPPhysicalDevice device(&proxy);
    device.XaddStatusListener(&a);
    device.XaddStatusListener(&b);
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } changes;
    device.addChangeListener(&changes);
    for (const auto& [text, flags] : { std::pair<const char*, const char*> { "l", "00" }, { "m", "10" }, { "n", "01" } })
    {
        calls.clear();
        device.actionListenerCallback(text);
        EXPECT_EQ(calls.joinIntoString(","), juce::String("b:") + flags + ",a:" + flags) << text;
        device.dispatchPendingMessages();
        EXPECT_EQ(changes.count, 1) << text;
        changes.count = 0;
    }
    device.removeChangeListener(&changes);
}

TEST_F(FamilyDevice, NetworkRecordsCarryTheModulesDanteSettingsOrTheProxysMainOnes)
{
    auto* record = new XBrivantaDeviceID();
    const unsigned char main[4] = { 10, 1, 1, 9 };
    std::memcpy(record->ip, main, 4);
    record->dante[0].ip[0] = 172;
    record->dante[1].dhcp = 0;
    Recording<XBrivantaDSPDeviceProxy> proxy(record);
    XBrivantaDSPPhysicalDevice device(&proxy);

    // Without a module the family proxy answers for any interface number.
    EXPECT_EQ((*device.XgetDanteDeviceIp(1))[0], 172);
    EXPECT_FALSE(device.XgetDanteDeviceDHCP(0)) << "the second Dante interface's flag";

    // The Dante settings: the given ones, the proxy's main address, no DNS.
    const unsigned char a1[4] = { 192, 168, 5, 1 }, a2[4] = { 192, 168, 6, 1 }, m[4] = { 255, 255, 255, 0 };
    EXPECT_TRUE(device.XsetDeviceDanteEthernet(a1, m, a1, false, a2, m, a2, true));
    auto ran = proxy.next();
    auto* sent = ran.values.isEmpty() ? nullptr : dynamic_cast<XDormekNetworkConfig*>(ran.values[0].getObject());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->ipAddress[3], 9);
    EXPECT_EQ(sent->dnsServer[0], 0);
    EXPECT_EQ(sent->danteIPAddress[1][2], 6);
    EXPECT_EQ(sent->danteDHCP[1], 1);

    // With a module of two interfaces the main settings carry both of its current addresses.
    auto* danteRecord = new XDanteDeviceID();
    danteRecord->numberOfInterfaces = 2;
    danteRecord->dante[0].ip[0] = 11;
    danteRecord->dante[1].ip[0] = 12;
    XDanteDeviceProxy module(danteRecord);
    device.XsetDanteAuxDeviceProxy(&module);
    EXPECT_TRUE(device.XsetDeviceEthernet(main, m, main, false, nullptr));
    ran = proxy.next();
    sent = ran.values.isEmpty() ? nullptr : dynamic_cast<XDormekNetworkConfig*>(ran.values[0].getObject());
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->danteIPAddress[0][0], 11);
    EXPECT_EQ(sent->danteIPAddress[1][0], 12);
    EXPECT_EQ((*device.XgetDanteDeviceIp(1))[0], 12) << "the module answers now";
    device.XsetDanteAuxDeviceProxy(nullptr);
    XProxyProcessorPool::XdeleteInstance(); // the pooled threads are done with the proxy before it goes
}
