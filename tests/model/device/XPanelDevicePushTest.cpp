// The shared steps of the panel pushes: the device file saved owner-only through safe saving and
// gone after a failed save, its read-back bounded and always followed by its removal, the driver
// list, and the hand-over whose ready status 3 never replaces an outcome the worker reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ids/XBrivantaDeviceID.h"
#include "model/device/XBrivantaPhysicalDevice.h"
#include "model/device/XPanelDevicePush.h"
#include "proxy/XKaltorControlDeviceProxy.h"
#include "tests/model/device/XPanelDeviceTestSupport.h"
#include "tests/support/XTestAppFolder.h"
#include "tests/support/XTestLogCapture.h"

using namespace panel_device_test;

namespace
{
// Runs the push's static steps one at a time, with plain values or a small lambda in place of the
// real writer and worker. The file tests work on real files, so permissions and leftovers are read
// from disk and not from a return value alone. The hand-over test plays the worker inside the
// queueing callback, the one point where an outcome can arrive between the first status change and
// the return. The fixture gives each test a new folder and a new log capture.
class PanelDevicePush : public ::testing::Test
{
protected:
    XTestAppFolder folder;
    XTestLogCapture log;
};
} // namespace

TEST_F(PanelDevicePush, TheDeviceFileIsOwnerOnlyAndAFailedSaveLeavesNoFile)
{
    const juce::File target = XPanelDevicePush::XdeviceFile(42, "PanelDevice.xml");
    EXPECT_EQ(target.getFileName(), "42temp_PanelDevice.xml");
    ASSERT_TRUE(XPanelDevicePush::XsaveDeviceFile(target, "P", DORMEK_XML_CONTROL_DEVICE, [](juce::FileOutputStream* s) {
        return s->writeText("<X/>", false, false, nullptr);
    }));
    struct stat info {};
    ASSERT_EQ(stat(target.getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits; 0600 is read
    // and write for the owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(XPanelDevicePush::XreadBackAndDelete(target, bytes));
    EXPECT_TRUE(bytes.toString().contains("<X/>"));
    EXPECT_FALSE(target.exists());

    // A writer that fails: the build reports the save, and neither the file nor its scratch stays.
    EXPECT_EQ(XPanelDevicePush::XbuildDeviceBytes(target, "P", DORMEK_XML_CONTROL_DEVICE,
                                                  [](juce::FileOutputStream*) { return false; }, bytes),
              1);
    EXPECT_EQ(log.count("P: Error writing panel XML"), 1);
    // The target's own name, 42temp_PanelDevice.xml, contains the text searched for, so a device
    // file left behind would be found here too.
    for (const auto& name : xapplicationFiles())
        EXPECT_FALSE(name.contains("temp_")) << name;
}

TEST_F(PanelDevicePush, ReadBackIsBoundedAndAlwaysRemovesTheFile)
{
    struct Case
    {
        int size;
        juce::int64 limit;
        bool read;
    };
    // The limit is inclusive: 10 bytes pass a limit of 10 and 11 do not. Size 0 is an existing
    // empty file, which reads successfully as no bytes, while -1 creates no file, so the read
    // fails.
    for (const Case c : { Case { 0, 10, true }, Case { 10, 10, true }, Case { 11, 10, false }, Case { -1, 10, false } })
    {
        const juce::File file = folder.file("device.xml");
        if (c.size == 0)
        {
            ASSERT_TRUE(file.create().wasOk());
        }
        else if (c.size > 0)
        {
            ASSERT_TRUE(file.replaceWithData(juce::MemoryBlock((size_t) c.size, true).getData(), (size_t) c.size));
        }
        // Starts with three bytes so that stale content shows: a failed read must leave the block
        // at size 0, not 3.
        juce::MemoryBlock bytes("old", 3);
        EXPECT_EQ(XPanelDevicePush::XreadBackAndDelete(file, bytes, c.limit), c.read) << c.size;
        EXPECT_EQ(bytes.getSize(), c.read ? (size_t) c.size : 0u) << c.size;
        EXPECT_FALSE(file.exists()) << c.size;
    }
}

TEST_F(PanelDevicePush, DriverListHoldsEachIDOnceInFirstSeenOrder)
{
    EXPECT_EQ(XPanelDevicePush::XdriverListText({ 7, 7, 9 }), "7 9");
    // Zero is listed like other IDs, and nothing is sorted: the second 9 and the second 0 drop
    // out.
    EXPECT_EQ(XPanelDevicePush::XdriverListText({ 9, 0, 7, 9, 0 }), "9 0 7");
    EXPECT_EQ(XPanelDevicePush::XdriverListText({}), "");
}

TEST_F(PanelDevicePush, HandOverNeverReplacesTheWorkersOutcomeAndRestoresWhenNothingWasQueued)
{
    struct Case
    {
        const char* what;
        bool queued;
        int workerOutcome; // set by the "worker" while the command is being queued; 0: none yet
        int proxyAfter, deviceAfter;
    };
    const Case cases[] = {
        { "queued, still loading", true, 0, 3, 3 },
        { "queued, loaded at once", true, 1, 1, 3 },
        { "queued, failed at once", true, 2, 2, 3 },
        { "not queued", false, 0, 1, 1 },
    };
    for (const auto& c : cases)
    {
        XKaltorControlDeviceProxy proxy(new XBrivantaDeviceID());
        XKaltorControlPhysicalDevice device(&proxy);
        // Both statuses start at 1, so the 3 seen in the callback comes from the hand-over, and a
        // 1 after "not queued" means the old value came back.
        proxy.XsetDeviceDataStatus(1);
        device.readyStatus = 1;
        const bool result = XPanelDevicePush::XhandOver(device, proxy, [&] {
            EXPECT_EQ(proxy.XgetDeviceDataStatus(), 3) << c.what << ": 3 is set before the command exists";
            // In "failed at once" the proxy goes from 1 to 3, then to 2 in here. Were 3 set after
            // queueing, it would overwrite that 2 and the failure would be lost.
            if (c.workerOutcome != 0)
                proxy.XsetDeviceDataStatus(c.workerOutcome);
            return c.queued;
        });
        EXPECT_EQ(result, c.queued) << c.what;
        EXPECT_EQ(proxy.XgetDeviceDataStatus(), c.proxyAfter) << c.what;
        EXPECT_EQ(device.readyStatus, c.deviceAfter) << c.what;
    }
}
