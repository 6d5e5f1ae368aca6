// The device-model base bound to real physical devices of the registry (Dante proxies handed in as
// their source hands them): mapping once per list, mapping to an unknown ID, the bound device going
// away, a model going away while bound, the control address, the Dante interface getters and the
// answers of an unbound model.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ids/XDeviceID.h"
#include "model/device/X3rdPartyDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/model/device/XDeviceModelTestSupport.h"
#include "tests/support/XTestLogCapture.h"

using namespace device_model_test;

namespace
{
// The fixture owns the proxies, while the registry makes and deletes the devices that belong to
// them. A device pointer from xdevice therefore holds until xremove or TearDown takes its proxy
// away.
class DeviceModelBinding : public ::testing::Test
{
protected:
    // Switched off before a test adds its first proxy, so the flag is down for each device the
    // tests register.
    void SetUp() override { registry()->writeDeviceList = false; }
    void TearDown() override
    {
        // Models held by a test body are already destroyed here. The registry is told about each
        // remaining proxy while that proxy still exists; the vector itself is destroyed later with
        // the fixture.
        for (auto& proxy : proxies)
            registry()->XproxyRemovedHandler(proxy.get());
        // Deleting the singleton after the removals gives the next test an empty registry of its
        // own.
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    static XPhysicalDeviceManager* registry() { return XPhysicalDeviceManager::XgetInstance(); }

    /** A Dante device of that ID in the registry. */
    XPhysicalDevice* xdevice(juce::int64 id, const juce::String& name = "Stage-Amp")
    {
        // Stored before the registry sees it, so the raw pointer handed over has an owner. Growth
        // of the vector moves the unique pointers, not the proxies, and earlier raw pointers stay
        // valid.
        proxies.push_back(xdanteProxy(id, name));
        registry()->XproxyAddedHandler(proxies.back().get());
        return registry()->XgetDevice(id);
    }
    /** The device of that ID leaves the network: the registry deletes it. */
    void xremove(juce::int64 id)
    {
        // Does nothing for an ID that no stored proxy has.
        for (auto it = proxies.begin(); it != proxies.end(); ++it)
            if ((juce::int64) (*it)->XgetDeviceKey() == id)
            {
                // The handler runs before the erase because it is given the proxy itself. The
                // erase invalidates the iterator, hence the return straight after it.
                registry()->XproxyRemovedHandler(it->get());
                proxies.erase(it);
                return;
            }
    }
    static std::unique_ptr<X3rdPartyDevice> xmodel()
    {
        // Made through the object factory by ID, as a project would get it, and owned by the
        // caller. The cast gives null if the factory answers with another class.
        return std::unique_ptr<X3rdPartyDevice>(
            dynamic_cast<X3rdPartyDevice*>(XBaseObject::XcreateObject(701005, nullptr, nullptr)));
    }

    XTestLogCapture log;
    std::vector<std::unique_ptr<XDanteDeviceProxy>> proxies;
};
} // namespace

TEST_F(DeviceModelBinding, MappingTheSameDeviceTwiceRegistersOnceInEachListAndAnUnknownIDUnbinds)
{
    XPhysicalDevice* device = xdevice(0x2A01);
    ASSERT_NE(device, nullptr);
    auto model = xmodel();
    ASSERT_NE(model, nullptr);

    EXPECT_TRUE(model->XmapPhysicalDevice(0x2A01));
    EXPECT_TRUE(model->XmapPhysicalDevice(0x2A01));
    // One count per listener list: the second mapping of the same ID must not add the model again.
    EXPECT_EQ(xregistrations(*device, *model), "1/1/1");
    EXPECT_EQ(model->mappedPhysicalDevice, device);
    EXPECT_EQ(model->mappedDeviceID, 0x2A01);

    // A mapping that fails is not a no-op. The earlier binding to 0x2A01 is dropped first, and the
    // unknown ID is not kept either, so pointer and ID both end up cleared.
    EXPECT_FALSE(model->XmapPhysicalDevice(0x2A02));
    EXPECT_EQ(xregistrations(*device, *model), "0/0/0");
    EXPECT_EQ(model->mappedPhysicalDevice, nullptr);
    EXPECT_EQ(model->mappedDeviceID, 0);
}

TEST_F(DeviceModelBinding, TheBoundDeviceGoingAwayUnbindsEveryModelAndTheyAreOfflineThen)
{
    XPhysicalDevice* device = xdevice(0x2B01);
    ASSERT_NE(device, nullptr);
    // The models have no status of their own to set: they answer online because the bound device's
    // proxy is online.
    device->proxy->XsetProxyOnlineStatus(true);
    auto first = xmodel();
    auto second = xmodel();
    ASSERT_TRUE(first->XmapPhysicalDevice(0x2B01));
    ASSERT_TRUE(second->XmapPhysicalDevice(0x2B01));
    EXPECT_TRUE(first->XisOnline());

    // From here on the device pointer is dangling, so the checks below look at the models alone.
    xremove(0x2B01);
    for (auto* model : { first.get(), second.get() })
    {
        EXPECT_EQ(model->mappedPhysicalDevice, nullptr);
        EXPECT_EQ(model->mappedDeviceID, 0);
        EXPECT_FALSE(model->XisOnline());
    }
}

TEST_F(DeviceModelBinding, AModelDeletedWhileBoundLeavesEveryListOfTheDevice)
{
    XPhysicalDevice* device = xdevice(0x2C01);
    auto kept = xmodel();
    ASSERT_TRUE(kept->XmapPhysicalDevice(0x2C01));
    {
        auto gone = xmodel();
        ASSERT_TRUE(gone->XmapPhysicalDevice(0x2C01));
        // Both models are registered now; the end of this scope destroys one, and its destructor
        // has to take it off the lists.
        EXPECT_EQ(device->XgetStatusListeners().size(), 2);
    }
    EXPECT_EQ(device->XgetStatusListeners().size(), 1);
    EXPECT_EQ(device->XgetDanteStatusListeners().size(), 1);
    EXPECT_EQ(device->XgetDanteDetailListeners().size(), 1);
    // The device tells its remaining listeners that it goes: a deleted model would be called here.
    xremove(0x2C01);
    EXPECT_EQ(kept->mappedPhysicalDevice, nullptr);
}

TEST_F(DeviceModelBinding, TheControlAddressGivesTheMarkedIDAndClearingGivesZero)
{
    auto model = xmodel();
    struct Case { const char* text; juce::uint64 id; };
    for (const Case c : { Case { "192.168.1.20", 0x0F000000C0A80114ull }, Case { "10.0.0.1", 0x0F0000000A000001ull },
                          Case { "192.168.1", 0x0F00000000000000ull }, Case { "not an address", 0x0F00000000000000ull },
                          Case { "", 0x0F00000000000000ull } })
    {
        juce::String text(c.text);
        // Text that cannot be parsed is accepted too and kept as it was typed, so success says
        // nothing about the address.
        EXPECT_TRUE(model->XsetControlDeviceID(text));
        EXPECT_EQ(model->controlDeviceID, c.id) << c.text;
        EXPECT_EQ(model->controlDeviceText, c.text);
    }
    EXPECT_TRUE(model->XclearControlDeviceID());
    // Zero without the mark, which keeps a cleared address apart from one that could not be
    // parsed.
    EXPECT_EQ(model->controlDeviceID, 0u);
    EXPECT_TRUE(model->controlDeviceText.isEmpty());
}

TEST_F(DeviceModelBinding, DanteInterfaceGettersForwardZeroAndOneAndRefuseTwoWithALogLine)
{
    XPhysicalDevice* device = xdevice(0x2D01);
    EXPECT_TRUE(XBaseDevice::XgetDanteDeviceIp(device, 0).has_value());
    EXPECT_TRUE(XBaseDevice::XgetDanteDeviceGateway(device, 1).has_value());
    // Taken before the refused calls, so the counts of one below come from those calls.
    EXPECT_EQ(log.count("Invalid interface Number"), 0);

    // Interface numbers 0 and 1 are forwarded. From 2 on the getter returns an empty optional and
    // logs its own name with the number.
    EXPECT_FALSE(XBaseDevice::XgetDanteDeviceIp(device, 2).has_value());
    EXPECT_EQ(log.count("XBaseDevice->XgetDanteDeviceIp: Invalid interface Number 2"), 1);
    EXPECT_FALSE(XBaseDevice::XgetDanteDeviceSubnetMask(device, 3).has_value());
    EXPECT_EQ(log.count("XBaseDevice->XgetDanteDeviceSubnetMask: Invalid interface Number 3"), 1);
    EXPECT_FALSE(XBaseDevice::XgetDanteDeviceDHCP(device, 2).has_value());
    EXPECT_EQ(log.count("XBaseDevice->XgetDanteDeviceDHCP: Invalid interface Number 2"), 1);
    // A null device gives an empty optional even though interface 0 is valid.
    EXPECT_FALSE(XBaseDevice::XgetDanteDeviceGateway(nullptr, 0).has_value());
}

TEST_F(DeviceModelBinding, AnUnboundModelIsAThirdPartyDeviceWithTheDefaultPictureAndNoCapacity)
{
    auto model = xmodel();
    EXPECT_EQ(model->XgetDeviceVendor(), "Unknown");
    EXPECT_EQ(model->XgetDeviceImageName(), "device_default_png");
    EXPECT_FALSE(model->XisOnline());
    EXPECT_EQ(model->XgetNetworkViewGUIObjectID(), 410000);
    XBaseDevice& base = *model;
    for (const juce::uint16 value :
         { base.XgetDeviceMaxAudioIO(), base.XgetDeviceMaxNetworkAudioIO(), base.XgetDeviceMaxLogicIO(),
           base.XgetDeviceMaxControlIO(), base.XgetDeviceMaxTriggerIO(), base.XgetDeviceMaxReservedIO(),
           base.XgetDeviceMaxHWChannel(), base.XgetDeviceHWModuleID(), base.XgetDeviceMaxCPUChannel(),
           base.XgetDeviceCPUModuleID(), base.XgetDeviceMaxSysChannel(), base.XgetDeviceSysModuleID() })
        EXPECT_EQ(value, 0);
    EXPECT_EQ(base.XgetNumIOPoints(2, 0), 0);

    // Bound, the picture is the device's.
    XPhysicalDevice* device = xdevice(0x2E01);
    ASSERT_TRUE(model->XmapPhysicalDevice(0x2E01));
    // Compared with the device's own answer rather than a literal, so the test holds whatever
    // picture the device names.
    EXPECT_EQ(model->XgetDeviceImageName(), device->XgetDeviceImageName());
}

TEST_F(DeviceModelBinding, AModelLeavesTheDanteListsEvenWhenTheDanteModuleWentAwayWhileItWasBound)
{
    // Built by hand without the registry, so that the Dante module can be taken from the device
    // while the device itself stays.
    XDeviceProxy host(new XDeviceID());
    XPhysicalDevice device(&host);
    auto module = xdanteProxy(0x2F02, "Module");
    device.XsetDanteAuxDeviceProxy(module.get());
    {
        X3rdPartyDevice model(&device);
        // Once constructed with the device and initialised, the model is in the three lists
        // without a call to XmapPhysicalDevice.
        model.XobjectInitialize();
        EXPECT_EQ(xregistrations(device, model), "1/1/1");
        // The order matters: the module is detached first and the model destroyed at the end of
        // the scope. The model's destructor must clear the Dante lists although the device no
        // longer has a Dante proxy; otherwise they would keep a pointer to a deleted model.
        device.XsetDanteAuxDeviceProxy(nullptr); // the module leaves the network
    }
    EXPECT_TRUE(device.XgetStatusListeners().isEmpty());
    EXPECT_TRUE(device.XgetDanteStatusListeners().isEmpty());
    EXPECT_TRUE(device.XgetDanteDetailListeners().isEmpty());
}
