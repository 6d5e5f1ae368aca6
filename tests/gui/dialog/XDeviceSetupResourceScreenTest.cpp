// The resource screen against the simulated Kaltor DSP processor on loopback: the figures it
// reports after each activation (a negative temperature as it came), nothing asked of an offline
// processor, the red notice of another family, the core 2 column's place, and a former device's
// status change that no longer reaches the screen; and the screen in a real window.
#include <gtest/gtest.h>

#include "gui/dialog/XDeviceSetupResourceScreen.h"
#include "model/device/XPhysicalDeviceManager.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/dialog/XDeviceSetupTestSupport.h"
#include "tests/support/XTestLogCapture.h"

namespace
{
using XSimulatedProcessor = XSimulatedUnit<XKaltorDSPDeviceProxy, XKaltorDSPPhysicalDevice>;

// Members are destroyed in reverse order: the screen goes before the processor it was bound to,
// and the log goes last, so it can still be read in TearDown.
struct XResourceScreenTest : ::testing::Test
{
    void SetUp() override
    {
        XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
        screen.setSize(588, 10);
        // The simulated device answers reads from this table, so it is filled under the device's
        // lock.
        std::lock_guard<std::mutex> guard(processor.simulated.lock);
        // Each value tells where it belongs: the tens digit is the memory and the units digit the
        // core, so 22 is program memory of core 2. Two labels swapped by mistake would therefore
        // show in the joined text. The two negative values check that the sign survives in a plain
        // figure and in the temperature.
        processor.simulated.numeric = { { "/CPU/DMDA/Used/1", "11" },   { "/CPU/DMDA/Used/2", "12" },
                                        { "/CPU/PMDA/Used/1", "21" },   { "/CPU/PMDA/Used/2", "22" },
                                        { "/CPU/ExtMem/Used/1", "31" }, { "/CPU/ExtMem/Used/2", "-32" },
                                        { "/CPU/Temperature", "-3" },   { "/CPU/DspErr/Write", "17" } };
    }
    void TearDown() override
    {
        if (HasFailure())
            for (auto& line : log.lines())
                std::cout << "log: " << line << std::endl;
        // The screen unbinds first, then settle() drains the reads still queued, and only then are
        // the singletons deleted.
        screen.XdeActivateScreen();
        processor.settle();
        XPhysicalDeviceManager::XdeleteInstance();
        XProxyProcessorPool::XdeleteInstance();
    }
    /** The eight label texts in the record's order: data, program, external (core 1, 2), then
        temperature and errors. */
    juce::StringArray shown() const
    {
        // The texts follow the order of the list below, which is the order the expected strings in
        // the tests rely on.
        juce::StringArray texts;
        for (auto* label : { &screen.dataCore1, &screen.dataCore2, &screen.programCore1, &screen.programCore2,
                             &screen.externalCore1, &screen.externalCore2, &screen.temperature, &screen.dspErrors })
            texts.add(label->getText());
        return texts;
    }

    XTestLogCapture log;
    XSimulatedProcessor processor { "Rack 1", "TK-DSP" };
    XDeviceSetupResourceScreen screen;
};
} // namespace

TEST_F(XResourceScreenTest, FiguresOfTheProcessorFollowEachActivationAndANegativeTemperaturePrintsAsItCame)
{
    // The labels start as a bare "0". The temperature gets its "C" only when an activation fills
    // it, as the "0C" further down shows.
    EXPECT_EQ(shown().joinIntoString(" "), "0 0 0 0 0 0 0 0") << "before any activation";
    EXPECT_TRUE(screen.resourceFigures);

    // Offline: nothing asked; what the record holds (nothing yet) shows.
    screen.XactivateScreen(processor.unit.device.get());
    // Waiting first makes the count of 0 meaningful: a read that had been queued would have
    // reached the device by now.
    processor.settle();
    EXPECT_EQ(processor.readsOf("/CPU/Temperature"), 0);
    EXPECT_EQ(shown().joinIntoString(" "), "0 0 0 0 0 0 0C 0");
    EXPECT_EQ(screen.getHeight(), 310);

    processor.unit.setOnline(true);
    // The same device is activated a second time and is still asked, so the reads belong to the
    // activation and not to a change of device.
    screen.XactivateScreen(processor.unit.device.get());
    processor.settle();
    EXPECT_EQ(processor.readsOf("/CPU/Temperature"), 1);
    EXPECT_EQ(shown().joinIntoString(" "), "11 12 21 22 31 -32 -3C 17");
    for (auto* label : { &screen.temperature, &screen.externalCore2 })
        EXPECT_TRUE(label->isVisible());

    // Another family: the labels go and only the notice is drawn; a processor brings them back.
    XTileDevice<XBrivantaDeviceProxy, XBrivantaDSPPhysicalDevice> brivanta("Hall A");
    // The unit is online, so the notice below can only come from its family and not from its being
    // offline.
    brivanta.setOnline(true);
    screen.XactivateScreen(brivanta.device.get());
    EXPECT_FALSE(screen.resourceFigures);
    EXPECT_FALSE(screen.temperature.isVisible());
    EXPECT_EQ(screen.getHeight(), 310);
    screen.XactivateScreen(processor.unit.device.get());
    processor.settle();
    EXPECT_TRUE(screen.resourceFigures);
    EXPECT_TRUE(screen.temperature.isVisible());
    // One read for each activation of the processor while online: the first made 1, this return
    // makes 2.
    EXPECT_EQ(processor.readsOf("/CPU/Temperature"), 2);
}

TEST_F(XResourceScreenTest, AfterDeactivationTheFormerDeviceNoLongerReachesTheScreen)
{
    processor.unit.setOnline(true);
    screen.XactivateScreen(processor.unit.device.get());
    processor.settle();
    const auto before = shown();
    screen.XdeActivateScreen();
    // Index 6 is the temperature in the record's order, so a screen still listening would go from
    // "-3C" to "80C".
    processor.unit.edit([](XKaltorDeviceID& r) { r.resources[6] = 80; });
    // The record was changed directly, so the notification is sent by hand. XsettleReports()
    // delivers it before the comparison, which could otherwise pass too early.
    processor.unit.proxy->XsendAction(XDeviceProxy::C_actionStatusFlags);
    XsettleReports();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(screen.XgetBoundDevice(), nullptr);
}

TEST_F(XResourceScreenTest, TheCoreTwoColumnStandsHalfwayBetween245AndTheWidth)
{
    screen.XactivateScreen(processor.unit.device.get());
    // Each pair is a width and the expected left edge. The figures fit 245 + (width - 245) / 2 in
    // whole numbers: 300 gives 245 + 27 = 272, 588 gives 245 + 171 = 416, and 244 gives 245 + 0 =
    // 245.
    const int cases[][2] = { { 300, 272 }, { 244, 245 }, { 588, 416 } };
    for (const auto& c : cases)
    {
        // Each width differs from the one before it, which matters because JUCE calls resized()
        // only when the size really changes.
        screen.setSize(c[0], 310);
        EXPECT_EQ(screen.dataCore2.getX(), c[1]) << c[0];
        EXPECT_EQ(screen.externalCore2.getX(), c[1]) << c[0];
        EXPECT_EQ(screen.dataCore1.getX(), 245);
    }
}

// ---------------------------------------------------------------- in a window

TEST(XDeviceSetupResourceScreenWindow, TheProcessorsFiguresAsTheInstallerSeesThem)
{
    DZ_RUN_AS_WINDOW_TEST();
    XPhysicalDeviceManager::XgetInstance()->writeDeviceList = false;
    {
        // The inner block destroys the host, the screen and the processor before the singletons
        // are deleted below.
        XSimulatedProcessor processor("Rack 1", "TK-DSP");
        {
            // The lock has its own block so that it is free again before the activation starts
            // reads that need the table.
            std::lock_guard<std::mutex> guard(processor.simulated.lock);
            processor.simulated.numeric = { { "/CPU/DMDA/Used/1", "1024" }, { "/CPU/PMDA/Used/2", "77" },
                                            { "/CPU/Temperature", "-3" }, { "/CPU/DspErr/Write", "2" } };
        }
        processor.unit.setOnline(true);
        XDeviceSetupResourceScreen screen;
        // Declared after the screen, the host is destroyed first and takes the screen out of its
        // scroll window while the screen still exists.
        XSetupScreenHost host(screen);
        screen.XactivateScreen(processor.unit.device.get());
        ASSERT_TRUE(XshowTestWindow(host, 40, 40));
        // The answers come back over loopback while messages run, so the test waits for the text
        // instead of checking it at once.
        ASSERT_TRUE(XwaitForWindowMessages([&] { return screen.temperature.getText() == "-3C"; }));
        EXPECT_EQ(screen.dataCore1.getText(), "1024");
        juce::String message;
        EXPECT_TRUE(XmatchesReferencePictureOnceShown(
            [&] { return XwindowPicture(host).getClippedImage(screen.getBounds()); },
            "tests/gui/dialog/XDeviceSetupResourceScreen.png", 400, message))
            << message;
        screen.XdeActivateScreen();
    }
    XPhysicalDeviceManager::XdeleteInstance();
    XProxyProcessorPool::XdeleteInstance();
}
