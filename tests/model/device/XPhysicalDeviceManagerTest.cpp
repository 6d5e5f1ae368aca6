// The physical-device registry fed by the real Brivanta and Kaltor device-proxy managers (as their
// services feed them) and by Dante proxies handed in as their source would: Dante modules attached
// to their hosts in either order, pending and dropped, devices made per proxy class, the list
// listeners, the name check, and "Devices.xml" read back through the safe reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "ids/XBrivantaDeviceID.h"
#include "ids/XDanteDeviceID.h"
#include "ids/XIP232DeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XDantePhysicalDevice.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XBrivantaDeviceProxyManager.h"
#include "proxy/XIP232DeviceProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/proxy/XDeviceProxyManagerTestSupport.h"
#include "tests/support/XMessageQueueProbe.h"
#include "tests/support/XTestLogCapture.h"

using namespace proxy_test;

namespace
{
// Feeds proxies into the registry singleton and checks the devices, notices and list file that
// come out. Kaltor and Brivanta records go through the fixture's managers, which call the registry
// as their listener; Dante proxies are handed to it directly. A Dante proxy either joins a host
// device, waits as pending for one, or becomes a device itself. Added notices and the writing of
// the list wait for a later message, so tests run the loop, call the action callback or flush the
// list. The registry must let go of proxies and managers before they are destroyed.
struct ListRecorder : XPhysicalDeviceListListener
{
    ListRecorder(juce::StringArray& log, const char* tag) : calls(log), name(tag) {}
    void XphysicalDeviceAddedHandler(XPhysicalDevice* d) override { calls.add(name + ":added " + d->name); }
    void XphysicalDeviceRemovedHandler(XPhysicalDevice* d) override { calls.add(name + ":removed " + d->name); }
    void XphysicalDeviceUpdatedHandler(XPhysicalDevice* d) override { calls.add(name + ":updated " + d->name); }
    // A reference, so two recorders can write into one array and the order between listeners can
    // be compared.
    juce::StringArray& calls;
    juce::String name;
};

struct DanteAdded : XPhysicalDeviceStatusListener
{
    void XdeviceDanteComponentAddedHandler(XComponent*) override { ++count; }
    int count = 0;
};

// Used as the Dante MAC of the Kaltor host, the own MAC of the Brivanta host and the MAC of the
// Dante proxies, so by default a module and a host match.
const unsigned char C_moduleMac[6] = { 0x00, 0x1D, 0xC1, 0x0A, 0x0B, 0x0C };

std::unique_ptr<XDanteDeviceProxy> xdante(const juce::String& name, const juce::String& productType,
                                          const unsigned char* mac = C_moduleMac)
{
    auto* record = new XDanteDeviceID();
    record->name = name;
    record->productType = productType;
    // The XOR flips one bit in the top byte, which keeps this ID different from the plain ID of
    // the same MAC. Proxies built with the default MAC all get the same device ID, whatever their
    // names.
    record->deviceID = XDeviceID::XdeviceIDFromMac(mac) ^ 0x0100000000000000ULL;
    std::memcpy(record->dante[0].mac, mac, 6);
    return std::make_unique<XDanteDeviceProxy>(record);
}

class PhysicalDeviceManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        models.add("TK-DSP", 300007);
        models.add("TB-DSP", 300002);
        xfollow(true);
    }
    // The order matters. The Dante proxies are taken out while the vector still owns them, and the
    // managers stop calling the registry before it is deleted. The managers and proxies are
    // members, so they outlive this body. Calling registry() after the deletion would make a new
    // instance.
    void TearDown() override
    {
        for (auto& d : dante)
            registry()->XproxyRemovedHandler(d.get());
        xfollow(false);
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    /** The registry follows (or stops following) both proxy managers. */
    void xfollow(bool on)
    {
        // The casts give both pointers one type; a braced list of two different manager types
        // could not be deduced for the loop.
        for (XDeviceProxyManager* m : { (XDeviceProxyManager*) &kaltor, (XDeviceProxyManager*) &brivanta })
            if (on)
            {
                m->XaddProxyAddedListener(registry());
                m->XaddProxyRemovedListener(registry());
            }
            else
            {
                m->XremoveProxyAddedListener(registry());
                m->XremoveProxyRemovedListener(registry());
            }
    }
    // Looked up on every call because a test may delete the instance and get a new one; a pointer
    // kept across XdeleteInstance would dangle.
    static XPhysicalDeviceManager* registry() { return XPhysicalDeviceManager::XgetInstance(); }

    /** A Kaltor DSP whose Dante module has C_moduleMac, made by the Kaltor manager. */
    XPhysicalDevice* xkaltorDSP(long long key, const juce::String& name = "Hall DSP", const unsigned char* danteMac = C_moduleMac)
    {
        auto record = familyRecord<XKaltorDeviceID>(key, "TK-DSP", name);
        std::memcpy(record->dante[0].mac, danteMac, 6);
        // Both password fields are filled so that the list-file test has something that could leak
        // into the file.
        record->password = "secret";
        record->localPassword = "typed";
        kaltor.XDeviceInfoReceived((juce::uint64) key, record.get(), false, false);
        return registry()->XgetDevice(key);
    }
    /** A Brivanta DSP whose own MAC is C_moduleMac. */
    XPhysicalDevice* xbrivantaDSP(long long key)
    {
        auto record = familyRecord<XBrivantaDeviceID>(key, "TB-DSP", "Stage DSP");
        // The address goes into the device's own MAC here, not into a Dante entry as for the
        // Kaltor host.
        std::memcpy(record->mac, C_moduleMac, 6);
        record->devicePassword = "secret";
        brivanta.XDeviceInfoReceived((juce::uint64) key, record.get(), false);
        return registry()->XgetDevice(key);
    }
    XDanteDeviceProxy* xaddDante(const juce::String& name, const juce::String& productType)
    {
        // The vector keeps the proxy alive until after TearDown, even when a test has already
        // removed it from the registry. TearDown then removes it a second time, so the removal
        // handler has to accept a proxy it no longer knows. Growth of the vector moves the owning
        // pointers, not the proxies, so returned pointers stay valid.
        dante.push_back(xdante(name, productType));
        registry()->XproxyAddedHandler(dante.back().get());
        return dante.back().get();
    }
    juce::File xlistFile() const
    {
        return juce::File(XSystemSetting::C_Singleton.applicationFolder).getChildFile("Devices.xml");
    }

    XTestLogCapture log;
    TestModels models;
    XKaltorDeviceProxyManager kaltor;
    XBrivantaDeviceProxyManager brivanta;
    std::vector<std::unique_ptr<XDanteDeviceProxy>> dante;
};
} // namespace

TEST_F(PhysicalDeviceManager, AKaltorModuleIsAttachedToItsHostWhicheverIsSeenFirstAndMakesNoDevice)
{
    for (const bool moduleFirst : { true, false })
    {
        SCOPED_TRACE(moduleFirst ? "module first" : "host first");
        juce::StringArray calls;
        ListRecorder list(calls, "l");
        registry()->XaddDeviceListListener(&list);
        // Each round needs its own key: the host is later removed from the registry only, so the
        // fixture's Kaltor manager still knows the first key in the second round.
        const long long key = moduleFirst ? 0x0700000000A1 : 0x0700000000A2;
        XDanteDeviceProxy* module = nullptr;
        DanteAdded bound;
        if (moduleFirst)
        {
            module = xaddDante("Module", "Kaltor Module");
            EXPECT_EQ(registry()->XgetPendingDanteCount(), 1);
        }
        auto* host = xkaltorDSP(key);
        ASSERT_NE(host, nullptr);
        EXPECT_NE(dynamic_cast<XKaltorDSPPhysicalDevice*>(host), nullptr);
        if (!moduleFirst)
        {
            // A status listener needs an existing host, so the attach notice can be counted only
            // when the host comes first.
            host->XaddStatusListener(&bound);
            module = xaddDante("Module", "Kaltor Module");
            EXPECT_EQ(bound.count, 1);
        }
        EXPECT_EQ(host->danteAuxProxy, module);
        EXPECT_EQ(registry()->XgetPendingDanteCount(), 0);
        EXPECT_EQ(registry()->XgetDeviceCount(), 1);
        // The updated notice of the attachment arrives at once. The host's added notice is absent
        // because it waits for the message loop, which does not run here.
        EXPECT_EQ(calls, juce::StringArray("l:updated Hall DSP"));

        // Removing the module's proxy leaves no host holding it.
        registry()->XproxyRemovedHandler(module);
        EXPECT_EQ(host->danteAuxProxy, nullptr);
        // Taken off while the host is still registered, since removing its proxy below ends the
        // device. In the module-first round it was never added, so removing an unknown listener
        // must do no harm.
        host->XremoveStatusListener(&bound);
        registry()->XremoveDeviceListListener(&list);
        registry()->XproxyRemovedHandler(host->proxy);

    }
}

TEST_F(PhysicalDeviceManager, ADanteProxyNamedByABrivantaMacAttachesAndAnyOtherNameMakesADanteDevice)
{
    auto* host = xbrivantaDSP(0x0200000000B1);
    ASSERT_NE(dynamic_cast<XBrivantaDSPPhysicalDevice*>(host), nullptr);
    // This name is C_moduleMac written as lower-case hex with dashes. The product type is empty,
    // so the name alone leads to the host.
    auto* named = xaddDante("00-1d-c1-0a-0b-0c", "");
    EXPECT_EQ(host->danteAuxProxy, named);
    // Has the same MAC as the host, yet is not attached: without a product type, a name that is
    // not the address makes a separate device.
    auto* other = xaddDante("Stage box", "");
    auto* device = registry()->XgetDevice((juce::int64) other->XgetDeviceKey());
    ASSERT_NE(dynamic_cast<XDantePhysicalDevice*>(device), nullptr);
    EXPECT_EQ(device->objectID, 320007);
    EXPECT_EQ(registry()->XgetDeviceCount(), 2);
}

TEST_F(PhysicalDeviceManager, OfTwoPendingModulesWithOneMacTheFirstIsKept)
{
    auto* first = xaddDante("Module A", "QVL2 Module");
    // Shares the default MAC with Module A, so the pending count stays at 1 and the later host
    // gets Module A.
    xaddDante("Module B", "QVL2 Module");
    EXPECT_EQ(registry()->XgetPendingDanteCount(), 1);
    auto* host = xkaltorDSP(0x0700000000C1);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->danteAuxProxy, first);
    // The dropped one is forgotten when its source removes it; so is a pending one.
    xaddDante("Module C", "Lumet Device");
    EXPECT_EQ(registry()->XgetPendingDanteCount(), 0) << "its host is known: attached at once";
}

TEST_F(PhysicalDeviceManager, RemovingAPendingModuleDropsItsEntry)
{
    auto* module = xaddDante("Module", "Morva Device");
    EXPECT_EQ(registry()->XgetPendingDanteCount(), 1);
    registry()->XproxyRemovedHandler(module);
    EXPECT_EQ(registry()->XgetPendingDanteCount(), 0);
    auto* host = xkaltorDSP(0x0700000000D1);
    ASSERT_NE(host, nullptr);
    // The host has the removed module's MAC, so an entry left pending would be attached here and
    // point to a proxy its source has withdrawn.
    EXPECT_EQ(host->danteAuxProxy, nullptr);
}

TEST_F(PhysicalDeviceManager, DuplicatesAndUnknownClassesAreLoggedAndMakeNothing)
{
    auto* first = xkaltorDSP(0x0700000000E1);
    ASSERT_NE(first, nullptr);
    // The key already has a device, so the second hand-in only logs, and the lookup below still
    // returns the first pointer.
    registry()->XproxyAddedHandler(first->proxy);
    EXPECT_EQ(log.count("XPhysicalDeviceManager::XaddDevice: try to add in duplicate device"), 1);
    EXPECT_EQ(registry()->XgetDevice(0x0700000000E1), first);

    std::unique_ptr<XBaseObject> plain(XBaseObject::XcreateObject(300001, nullptr, nullptr));
    ASSERT_NE(plain, nullptr);
    // The registry makes no device for this object number and only logs it, so the proxy can die
    // with this test without being removed first.
    registry()->XproxyAddedHandler(static_cast<XBaseProxy*>(plain.get()));
    EXPECT_EQ(log.count("XPhysicalDeviceManager::XproxyAddedHandler: Unexpected Proxy Type \"300001\". Abort Adding Device!"), 1);
    registry()->XproxyAddedHandler(nullptr);
    EXPECT_EQ(log.count("Null Device Proxy object to add. Abort Adding Device!"), 1);
    EXPECT_EQ(registry()->XgetDeviceCount(), 1);
}

TEST_F(PhysicalDeviceManager, NewDevicesAreAnnouncedInAddingOrderToEveryListListener)
{
    juce::StringArray calls;
    ListRecorder one(calls, "1"), two(calls, "2");
    registry()->XaddDeviceListListener(&one);
    registry()->XaddDeviceListListener(&two);
    const unsigned char other[6] = { 0, 0, 0, 0, 0, 9 };
    for (int i = 0; i < 3; ++i)
        xkaltorDSP(0x070000000100 + i, "DSP " + juce::String(i), other);
    // Calls the handler directly in place of the message loop. Devices come out in adding order,
    // but for each one the listener added last is told first, hence "2" before "1". The second
    // call below finds the waiting devices already announced.
    registry()->actionListenerCallback("P");
    EXPECT_EQ(calls, juce::StringArray({ "2:added DSP 0", "1:added DSP 0", "2:added DSP 1", "1:added DSP 1",
                                         "2:added DSP 2", "1:added DSP 2" }));
    calls.clear();
    registry()->actionListenerCallback("P");
    EXPECT_TRUE(calls.isEmpty());

    // The name check counts letter case.
    EXPECT_FALSE(registry()->XcheckAvailableDeviceName("DSP 1"));
    EXPECT_TRUE(registry()->XcheckAvailableDeviceName("dsp 1"));
    juce::Array<juce::int64> keys;
    // Model names are matched by letter case too, so "tk-dsp" further down finds nothing although
    // three devices have the model "TK-DSP".
    EXPECT_TRUE(registry()->XgetDeviceListForModel("TK-DSP", keys));
    EXPECT_EQ(keys.size(), 3);
    EXPECT_FALSE(registry()->XgetDeviceListForModel("tk-dsp", keys));
}

TEST_F(PhysicalDeviceManager, TheDeviceListFileFollowsEveryChangeWithoutPasswordsForItsOwnerAlone)
{
    // Flushing writes a waiting change at once, so each check sees the current list without
    // running the loop. A failed ASSERT in here leaves only the lambda, and the test goes on with
    // its next step.
    const auto xcheck = [this](int devices) {
        registry()->XflushDeviceList();
        const juce::File file = xlistFile();
        auto root = XXMLUtility::XparseXMLFile(file);
        ASSERT_NE(root, nullptr);
        auto* list = root->getChildByName("DEVICES");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getNumChildElements(), devices);
        for (auto* element : list->getChildIterator())
            for (const char* secret : { "LOCAL_PASS", "PASSWORD0" })
                EXPECT_FALSE(element->hasAttribute(secret)) << secret;
        struct stat info {};
        ASSERT_EQ(stat(file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600);
        EXPECT_FALSE(file.getSiblingFile("temp_Devices.xml").exists());
    };
    xkaltorDSP(0x0700000000F1);
    xcheck(1);
    xbrivantaDSP(0x0200000000F2);
    xcheck(2);
    xaddDante("Stage box", "");
    xcheck(3);
    auto* kept = registry()->XgetDevice(0x0200000000F2);
    // Takes the Brivanta device out of three; the Kaltor and the Dante device remain, so two
    // elements are expected.
    registry()->XproxyRemovedHandler(kept->proxy);
    xcheck(2);
    // A log-in rewrites it too; the password typed stays out of it.
    auto* dsp = dynamic_cast<XBrivantaPhysicalDevice*>(registry()->XgetDevice(0x0700000000F1));
    ASSERT_NE(dsp, nullptr);
    // With the old file gone, the last check can pass only on a file written after this point. The
    // log-in returns false here, and the list must be written all the same.
    xlistFile().deleteFile();
    EXPECT_FALSE(dsp->XloginToDevice("typed again", false));
    xcheck(2);
}

TEST_F(PhysicalDeviceManager, ABurstOfChangesIsWrittenOnceWhenTheMessageLoopComesRound)
{
    xlistFile().deleteFile();
    for (int i = 0; i < 20; ++i)
        xkaltorDSP(0x070000000100 + i);
    // Twenty devices are added under keys ending in 100 to 113 (hex) and the first is removed, so
    // the single write must show the final 19.
    registry()->XproxyRemovedHandler(registry()->XgetDevice(0x070000000100)->proxy);
    EXPECT_FALSE(xlistFile().exists()) << "written before the burst had passed";

    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    auto root = XXMLUtility::XparseXMLFile(xlistFile());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByName("DEVICES"), nullptr);
    EXPECT_EQ(root->getChildByName("DEVICES")->getNumChildElements(), 19);

    // Nothing is left waiting: the file, once gone, stays gone.
    xlistFile().deleteFile();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(xlistFile().exists());
}

TEST_F(PhysicalDeviceManager, ChangesAndFlushesInABurstLeaveOneWriteMessageQueuedAtMost)
{
    // The toolkit cannot take back a posted message: a flush that wrote the list, or a registry
    // deleted, leaves the message it posted in the queue, and a change after it must not post
    // another (a loop that does not run for a while would pile them up by the million).
    ASSERT_TRUE(XmessageQueueProbeWorks()) << "the toolkit's queue cannot be read here";
    const auto* actions = XBaseProxy::C_actionText;
    for (int round = 0; round < 3; ++round)
    {
        std::vector<XDeviceProxy*> proxies;
        // The offset of 16 per round gives keys from 200, 210 and 220 (hex). They must not repeat,
        // because the fixture's manager outlives each registry and still knows the earlier ones.
        for (int i = 0; i < 5; ++i)
            proxies.push_back(xkaltorDSP(0x070000000200 + round * 16 + i)->proxy);
        // Empties the queue, so what is counted at the end of the round was posted by the changes
        // below.
        ASSERT_TRUE(XdrainMessageQueue()); // the devices' added notices and the first write
        for (int cycle = 0; cycle < 20; ++cycle)
            for (auto* proxy : proxies)
            {
                // Each pass makes a change, writes it, plays the action message by hand and
                // flushes again. Twenty cycles over five proxies give 100 changes a round; if each
                // one posted its own message, about 100 would be queued instead of one.
                registry()->XproxyUpdatedHandler(proxy);
                registry()->XflushDeviceList();
                registry()->actionListenerCallback(actions[8]);
                registry()->XflushDeviceList();
            }
        // The last removal is left for the registry's deletion to write.
        for (auto* proxy : proxies)
        {
            // Flushing before the removal and not after it leaves the last removal unwritten when
            // the loop ends.
            registry()->XflushDeviceList();
            registry()->XproxyRemovedHandler(proxy);
        }
        // The managers hold a pointer to the registry, so they let go of it before the deletion.
        // Following again afterwards makes a new instance through registry().
        xfollow(false);
        XPhysicalDeviceManager::XdeleteInstance();
        xfollow(true);
        EXPECT_LE(XqueuedMessageCount(), 1) << "round " << round;
    }

    // The waiting message finds nothing left to write; a change after the loop ran is written
    // when the loop comes round again, for the registry of the moment.
    xlistFile().deleteFile();
    ASSERT_TRUE(XdrainMessageQueue());
    EXPECT_FALSE(xlistFile().exists());
    xkaltorDSP(0x070000000300);
    ASSERT_TRUE(XdrainMessageQueue());
    auto root = XXMLUtility::XparseXMLFile(xlistFile());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByName("DEVICES"), nullptr);
    // Only the new device is listed: the manager still has the proxies of the earlier rounds, but
    // following it again does not hand those over.
    EXPECT_EQ(root->getChildByName("DEVICES")->getNumChildElements(), 1);
}

TEST_F(PhysicalDeviceManager, WithoutAnApplicationFolderTheListIsWrittenNowhereAndTheLogSaysWhy)
{
    // Written while the folder is set (the log has its file from then on).
    xkaltorDSP(0x0700000000F1);
    registry()->XflushDeviceList();
    ASSERT_TRUE(xlistFile().existsAsFile());

    // Without the folder the file's name alone would lead to the file system's root.
    auto& settings = XSystemSetting::C_Singleton;
    const juce::String folder = settings.applicationFolder;
    const juce::File root("/" + XPhysicalDeviceManager::C_deviceListFileName);
    // A file of that name may have been there before the test, so the check compares before and
    // after, and the clean-up deletes only a file that appeared meanwhile.
    const bool rootHadOne = root.exists();
    {
        // The settings are shared by the whole process; the guard puts the folder back at the
        // closing brace, before the checks and before other tests use it.
        const juce::ScopeGuard restore { [&] { settings.applicationFolder = folder; } };
        settings.applicationFolder = {};
        xbrivantaDSP(0x0200000000F2);
        registry()->XflushDeviceList();
    }
    EXPECT_EQ(root.exists(), rootHadOne);
    if (!rootHadOne)
        root.deleteFile();
    EXPECT_EQ(log.count("XPhysicalDeviceManager->xupdateDeviceListXML: No application folder for the device list"), 1);

    // The next change with the folder back writes every device there.
    registry()->XproxyUpdatedHandler(registry()->XgetDevice(0x0200000000F2)->proxy);
    registry()->XflushDeviceList();
    auto written = XXMLUtility::XparseXMLFile(xlistFile());
    ASSERT_NE(written, nullptr);
    // Both devices are there, so the one added while no folder was set was kept in the registry
    // although its write had nowhere to go.
    EXPECT_EQ(written->getChildByName("DEVICES")->getNumChildElements(), 2);
}

TEST_F(PhysicalDeviceManager, TheDeviceListFileKeepsAGatewaysSerialSettings)
{
    auto* record = new XIP232DeviceID();
    record->deviceID = 0x001dc1aabbccull;
    record->name = "Projector link";
    record->versionNumber = 0x23;
    const unsigned char target[4] = { 10, 1, 2, 3 };
    std::memcpy(record->targetIP, target, 4);
    record->targetPort = 4001;
    record->devicePort = 5002;
    record->mode = 1;
    record->baudRate = 9600;
    record->serialParameters = 7;
    record->identifier = 42;
    record->identifierType = 1;
    std::unique_ptr<XBaseObject> proxy(XBaseObject::XcreateObject(300010, nullptr, record));
    ASSERT_NE(dynamic_cast<XIP232DeviceProxy*>(proxy.get()), nullptr);
    registry()->XproxyAddedHandler(static_cast<XIP232DeviceProxy*>(proxy.get()));
    ASSERT_NE(registry()->XgetDevice(0x001dc1aabbcc), nullptr);

    registry()->XflushDeviceList();
    auto root = XXMLUtility::XparseXMLFile(xlistFile());
    ASSERT_NE(root, nullptr);
    auto* list = root->getChildByName("DEVICES");
    ASSERT_NE(list, nullptr);
    auto* element = list->getChildByName("DEVICE_VO232");
    ASSERT_NE(element, nullptr);
    XIP232DeviceID readBack;
    // The values go from the record through the proxy and the file into an empty ID object, so a
    // compared setting lost in writing or in reading makes the next check fail.
    ASSERT_TRUE(readBack.XloadDeviceIDXMLAttribute(element));
    EXPECT_TRUE(readBack.XisTheSameID(record));
    EXPECT_EQ(readBack.name, "Projector link");
    // This proxy is not in the fixture's vector, so TearDown would not remove it. It is destroyed
    // when the test body ends, and the registry has to drop it before that.
    registry()->XproxyRemovedHandler(static_cast<XIP232DeviceProxy*>(proxy.get()));
}

TEST_F(PhysicalDeviceManager, FollowingTheProxySourcesMakesAndDeletesTheDevicesOfTheirProxies)
{
    // The manager singleton, not the fixture's own kaltor member: XfollowProxySources attaches the
    // registry to the shared sources.
    auto* source = XKaltorDeviceProxyManager::XgetInstance();
    registry()->XfollowProxySources(true);
    auto record = familyRecord<XKaltorDeviceID>(0x0700000000AA, "TK-DSP", "Followed");
    source->XDeviceInfoReceived(0x0700000000AA, record.get(), false, false);
    auto* device = registry()->XgetDevice(0x0700000000AA);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name, "Followed");
    // A model change of an offline device replaces its proxy: the old device goes, a new one comes.
    models.add("TK-DSP2", 300007);
    auto changed = familyRecord<XKaltorDeviceID>(0x0700000000AA, "TK-DSP2", "Followed");
    source->XDeviceInfoReceived(0x0700000000AA, changed.get(), false, false);
    auto* replaced = registry()->XgetDevice(0x0700000000AA);
    ASSERT_NE(replaced, nullptr);
    // The key is unchanged but the proxy is new, so the device must point to the manager's current
    // proxy. The earlier device pointer is no longer valid here.
    EXPECT_EQ(replaced->proxy, source->XgetDeviceProxy(0x0700000000AA));
    XPhysicalDeviceManager::XdeleteInstance(); // stops following before it goes
    auto later = familyRecord<XKaltorDeviceID>(0x0700000000AB, "TK-DSP", "Later");
    source->XDeviceInfoReceived(0x0700000000AB, later.get(), false, false);
    // registry() makes a new instance, which does not follow the sources until told to, so the
    // later record adds nothing to it. The record itself must not reach the deleted instance.
    EXPECT_EQ(registry()->XgetDeviceCount(), 0);
}
