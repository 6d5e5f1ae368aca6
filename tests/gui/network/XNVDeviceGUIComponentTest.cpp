// The network-view device tile: the indicators its device's flag words and ready status show, the
// base pop-up and double click, the Identify button, and the tile as the user sees it: the pointer
// over each indicator shows its tooltip, a press on one is the tile's, or the button's where the icon
// row lies over a button.
#include <gtest/gtest.h>

#include "gui/network/XNVBrivantaDSPDeviceGUIComponent.h"
#include "gui/network/XNVDanteDeviceGUIComponent.h"
#include "gui/network/XNVKaltorDSPDeviceGUIComponent.h"
#include "core/XTooltips.h"
#include "core/XUtility.h"
#include "ids/XDalmiranteDeviceID.h"
#include "ids/XDeviceID.h"
#include "ids/XKaltorDeviceID.h"
#include "model/device/XPhysicalDevice.h"
#include "proxy/XBrivantaDSPDeviceProxy.h"
#include "proxy/XDalmiranteDSPDeviceProxy.h"
#include "proxy/XKaltorDSPDeviceProxy.h"
#include "proxy/XProxyProcessorPool.h"
#include "tests/gui/network/XNVTileTestHost.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestLogCapture.h"
#include "tests/support/XTestTools.h"

namespace
{
using PlainDevice = XTileDevice<XDeviceProxy, XPhysicalDevice, XDeviceID>;
using DSPDevice = XTileDevice<XBrivantaDSPDeviceProxy, XBrivantaDSPPhysicalDevice>;

// Shifts an unsigned one, so n may run from 0 to 31 without touching a sign bit: bit(5) is 0x20,
// bit(11) is 0x800.
constexpr unsigned int bit(int n) { return 1u << n; }

juce::String xtooltip(XNVDeviceGUIComponent& tile, XNVDeviceGUIComponent::XIndicator which)
{
    auto* client = dynamic_cast<juce::SettableTooltipClient*>(tile.XgetIndicator(which));
    return client != nullptr ? client->getTooltip() : juce::String("<none>");
}

// Reads the label whether or not it is on the tile at the moment; where visibility matters, the
// tests ask XisIndicatorShown first.
juce::String xlabelText(XNVDeviceGUIComponent& tile, XNVDeviceGUIComponent::XIndicator which)
{
    auto* label = dynamic_cast<juce::Label*>(tile.XgetIndicator(which));
    return label != nullptr ? label->getText() : juce::String("<none>");
}
} // namespace

TEST(XNVDeviceTile, FirstReadShowsWhatTheWordsAskForAndEqualWordsChangeNothing)
{
    PlainDevice plain("Amp 1", false);
    // The words are set before the tile exists, so what it shows must come from its own first read
    // and not from a later report.
    plain.edit([](XDeviceID& r) {
        r.statusFlags = bit(0) | bit(2) | bit(3) | bit(5) | bit(11) | bit(12) | bit(13) | bit(14) | bit(19) | bit(18)
                        | bit(20) | bit(22) | bit(23) | bit(30);
        // Local bit 6 is the failed load and status bit 5 the running one; setting both makes the
        // two texts compete for the single configuration label.
        r.localStatusFlags = bit(0) | bit(6);
    });
    XNVTileTestHost host;
    auto* tile = host.add(*plain.device);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(dynamic_cast<XNVBrivantaDeviceGUIComponent*>(tile), nullptr) << "410000 is the base tile";

    using T = XNVDeviceGUIComponent;
    for (auto which : { T::C_busyIcon, T::C_muteIcon, T::C_heatErrorIcon, T::C_recoveryOverlay, T::C_samplingRateErrorLabel,
                        T::C_upgradeFailedIcon, T::C_ampFaultIcon, T::C_ampShutdownIcon, T::C_heatInfoIcon,
                        T::C_heatWarningIcon, T::C_progressBar, T::C_configLoadLabel })
        EXPECT_TRUE(tile->XisIndicatorShown(which)) << which;
    // Indicators are created when first needed, so those that no bit has asked for are null here
    // and not merely hidden.
    for (auto which : { T::C_flashingOverlay, T::C_clockOKIcon, T::C_clockErrorIcon, T::C_firmwareWarningIcon,
                        T::C_firmwareErrorIcon, T::C_readyStatusLabel })
        EXPECT_EQ(tile->XgetIndicator(which), nullptr) << which;
    EXPECT_EQ(xtooltip(*tile, T::C_ampFaultIcon), "Amp DC voltage fault\nAmp over temp warning\n");
    EXPECT_EQ(xtooltip(*tile, T::C_ampShutdownIcon), "Amp over temp fault. Shutdown!\nAmp fault shutdown\n");
    EXPECT_EQ(xlabelText(*tile, T::C_configLoadLabel), "Config. Load Error") << "the failed load outranks loading";

    // The icon row packs the shown icons from the left along the bottom edge.
    EXPECT_EQ(tile->XgetIndicator(T::C_muteIcon)->getBounds(), juce::Rectangle<int>(8, 150 - 37, 30, 30));
    // The second icon starts one icon width after the first: 8 + 30 = 38. The unused clock and
    // firmware slots between them take no room.
    EXPECT_EQ(tile->XgetIndicator(T::C_upgradeFailedIcon)->getX(), 38);
    // Seventh of the shown icons, after mute, upgrade failed, the two amplifier icons, heat info
    // and heat warning: 8 + 6 * 30 = 188.
    EXPECT_EQ(tile->XgetIndicator(T::C_heatErrorIcon)->getX(), 8 + 6 * 30);

    // An announcement of an unchanged word runs no update: a hidden icon stays hidden.
    tile->removeChildComponent(tile->XgetIndicator(T::C_busyIcon));
    // The busy icon was taken off behind the tile's back as a probe: bit 0 is still set, so an
    // update would put it back.
    plain.setStatus(plain.proxy->XgetStatusFlags());
    XsettleReports();
    EXPECT_FALSE(tile->XisIndicatorShown(T::C_busyIcon));

    // One bit less: the amplifier lines follow, the other icons stay.
    plain.setStatus(plain.proxy->XgetStatusFlags() & ~bit(19) & ~bit(20));
    XsettleReports();
    EXPECT_EQ(xtooltip(*tile, T::C_ampFaultIcon), "Amp DC voltage fault\n");
    EXPECT_EQ(xtooltip(*tile, T::C_ampShutdownIcon), "Amp over temp fault. Shutdown!\n");
    // The icon removed above is back, which shows that a changed word does run the whole update,
    // unlike the repeated one.
    EXPECT_TRUE(tile->XisIndicatorShown(T::C_busyIcon));

    // Both words have to be cleared, because the configuration label and the other indicators draw
    // on the two of them together.
    plain.setStatus(0);
    plain.setLocalStatus(0);
    XsettleReports();
    // Runs over every indicator number, including those never created, which count as not shown.
    for (int which = 0; which < T::C_indicatorCount; ++which)
        EXPECT_FALSE(tile->XisIndicatorShown((T::XIndicator) which)) << which;
    EXPECT_NE(tile->XgetIndicator(T::C_busyIcon), nullptr) << "hidden indicators are kept";
}

// What the label shows depends on which word changed last and not just on the present bits, so the
// steps share one tile and their order matters.
TEST(XNVDeviceTile, ConfigurationLabelLoadsUntilALoadFailsAndAStatusWordClearsTheFailure)
{
    PlainDevice plain("Amp 1", false);
    XNVTileTestHost host;
    auto* tile = host.add(*plain.device);
    ASSERT_NE(tile, nullptr);
    // The flag picks the word to replace, the number is that word's whole new value, and an empty
    // text means that the label is hidden.
    struct Step { bool status; unsigned int word; const char* shows; };
    const Step steps[] = {
        { true, bit(5), "Loading ..." },
        { false, bit(6), "Config. Load Error" },
        { true, bit(5) | bit(1), "" },         // a status change hides the failure, even while loading
        { false, bit(6), "" },                 // unchanged local word: nothing
        { false, 0, "" },                      // local change without bit 6 hides the label
        { true, bit(5), "Loading ..." },       // until the status word changes again
        { false, bit(0), "" },                 // a local change hides "Loading ..." too
    };
    for (const auto& s : steps)
    {
        if (s.status)
            plain.setStatus(s.word);
        else
            plain.setLocalStatus(s.word);
        XsettleReports();
        const bool shown = tile->XisIndicatorShown(XNVDeviceGUIComponent::C_configLoadLabel);
        // A hidden label may still hold its last text, so it is compared as an empty string
        // instead of by its content.
        EXPECT_EQ(shown ? xlabelText(*tile, XNVDeviceGUIComponent::C_configLoadLabel) : juce::String(), s.shows)
            << (s.status ? "status " : "local ") << s.word;
    }
}

TEST(XNVDeviceTile, ReadyStatusLabelTellsNoDataATCPErrorAndAnAddressInAnotherSubnet)
{
    // The test's namespace gives this computer 198.51.100.2/24.
    DSPDevice inside("DSP 1"), outside("DSP 2");
    const unsigned char sameNet[4] = { 198, 51, 100, 20 };
    inside.edit([&](XBrivantaDeviceID& r) { r.XsetDeviceIP(sameNet); });
    XNVTileTestHost host;
    auto* first = host.add(*inside.device);
    auto* second = host.add(*outside.device);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto label = XNVDeviceGUIComponent::C_readyStatusLabel;
    // A tooltip of -1 goes with a hidden label and skips the tooltip check; other values are
    // numbers in the tooltip table.
    struct Step { XTileDevice<XBrivantaDSPDeviceProxy, XBrivantaDSPPhysicalDevice>* device; XNVDeviceGUIComponent* tile; int status; const char* shows; int tooltip; };
    // Status 3 returns after 1 to show that a hidden label comes back, and then goes straight to
    // 2, where text and tooltip must both change without the label being hidden in between. Status
    // 2 reads "TCP Error" in the same subnet and "IP Issue" outside it.
    const Step steps[] = {
        { &inside, first, 3, "No Data", 175 },  { &inside, first, 1, "", -1 },
        { &inside, first, 3, "No Data", 175 },  { &inside, first, 2, "TCP Error", 174 },
        { &inside, first, 0, "", -1 },          { &outside, second, 2, "IP Issue", 176 },
    };
    for (const auto& s : steps)
    {
        s.device->setReady(s.status);
        XsettleReports();
        const bool shown = s.tile->XisIndicatorShown(label);
        EXPECT_EQ(shown ? xlabelText(*s.tile, label) : juce::String(), s.shows) << s.status;
        if (s.tooltip >= 0)
        {
            EXPECT_EQ(xtooltip(*s.tile, label), XTooltips::XgetTooltip(s.tooltip)) << s.status;
        }
    }
    // The last step left this label at "IP Issue", so it is that message whose red background is
    // checked.
    EXPECT_EQ(dynamic_cast<juce::Label*>(second->XgetIndicator(label))->findColour(juce::Label::backgroundColourId),
              juce::Colours::red);
}

TEST(XNVDeviceTile, ReadyStatusTwoComparesTheDeviceWithTheAddressesOfThisComputer)
{
    // The test runs again in a network namespace of its own whose interfaces hold 10.0.0.5 and
    // 192.168.1.7; there the second address is removed half-way.
    if (juce::SystemStats::getEnvironmentVariable("DZ_TILE_ADDRESSES", {}) != "1")
    {
        // The program starts itself again: this path follows the script on the sh command line,
        // where it becomes $0 and is run by the exec at the script's end.
        const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        const juce::String setup = "ip link add dzt0 type veth peer name dzt1 && ip addr add 10.0.0.5/24 dev dzt0 && "
                                   "ip addr add 192.168.1.7/24 dev dzt1 && ip link set dzt0 up && ip link set dzt1 up && "
                                   "DZ_TILE_ADDRESSES=1 exec \"$0\" --gtest_filter=XNVDeviceTile.ReadyStatusTwo*";
        juce::String output;
        // Tries a harmless command in a new namespace first. Only a failure here skips the test;
        // once this works, a failure of the real run counts as one.
        if (!XrunTestTool({ "unshare", "--net", "--", "sh", "-c", "ip link set lo up" },
                          juce::File::getCurrentWorkingDirectory(), output))
            GTEST_SKIP() << "no network namespace can be made here";
        const bool ran = XrunTestTool({ "unshare", "--net", "--", "sh", "-c", setup, self },
                                      juce::File::getCurrentWorkingDirectory(), output, 120000);
        // The exit status alone would not do: a run whose filter matches nothing, or whose test is
        // skipped, also ends well but reports 0 tests passed.
        EXPECT_TRUE(ran && output.contains("[  PASSED  ] 1 test")) << output;
        // The outer run ends here; everything below is executed only by the inner one, which has
        // the variable set.
        return;
    }
    juce::StringArray computer;
    XUtility::XgetSystemFilteredIPAddressList(computer);
    // Sorted as text so that the comparison does not depend on the order in which the interfaces
    // are listed.
    computer.sort(false);
    ASSERT_EQ(computer.joinIntoString(" "), "10.0.0.5 192.168.1.7");

    DSPDevice dsp("DSP 1"); // 192.168.1.20/24
    XNVTileTestHost host;
    auto* tile = host.add(*dsp.device);
    ASSERT_NE(tile, nullptr);
    dsp.setReady(2);
    XsettleReports();
    EXPECT_EQ(xlabelText(*tile, XNVDeviceGUIComponent::C_readyStatusLabel), "TCP Error");

    juce::String output;
    ASSERT_TRUE(XrunTestTool({ "ip", "addr", "del", "192.168.1.7/24", "dev", "dzt1" },
                             juce::File::getCurrentWorkingDirectory(), output));
    // Passing through 1 makes the following 2 a change again, on which the tile judges the
    // addresses once more.
    dsp.setReady(1);
    XsettleReports();
    dsp.setReady(2);
    XsettleReports();
    EXPECT_EQ(xlabelText(*tile, XNVDeviceGUIComponent::C_readyStatusLabel), "IP Issue");
}

TEST(XNVDeviceTile, AnAddressIsInTheDeviceSubnetWhenEveryMaskedByteMatches)
{
    const unsigned char device[4] = { 192, 168, 1, 20 }, mask[4] = { 255, 255, 255, 0 };
    struct Case { juce::StringArray computer; bool inside; };
    const Case cases[] = {
        { { "10.0.0.5", "192.168.1.7" }, true },
        { { "10.0.0.5" }, false },
        { {}, false },
        { { "192.168.2.7", "not an address" }, false },
        { { "192.168.1.255" }, true },
    };
    // An empty list and a text that is no address both count as outside, so neither needs a check
    // by the caller.
    for (const auto& c : cases)
        EXPECT_EQ(XNVDeviceGUIComponent::XisInDeviceSubnet(c.computer, device, mask), c.inside)
            << c.computer.joinIntoString(",");
    const unsigned char wide[4] = { 255, 0, 0, 0 };
    EXPECT_TRUE(XNVDeviceGUIComponent::XisInDeviceSubnet({ "192.1.2.3" }, device, wide));
}

TEST(XNVDeviceTile, BaseMenuRemovesOnlyOfflineDevicesAndTheDoubleClickIsLoggedAndReported)
{
    XTestLogCapture log;
    PlainDevice plain("Amp 1", false);
    XNVTileTestHost host;
    auto* tile = host.add(*plain.device);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(XmenuOf(*tile), juce::StringArray({ "15 Remove Device From Designer" }))
        << "the toolkit drops the leading separator";
    plain.setOnline(true);
    XsettleReports();
    // Removal is the base tile's one entry, so an online device has an empty menu.
    EXPECT_TRUE(XmenuOf(*tile).isEmpty());

    // Called directly while the device is online and its menu empty: the online state decides what
    // the menu offers, and the action itself still passes the request on.
    tile->XperformPopupAction(15);
    // Built by hand as an event with a click count of 2, so no real pointer or window is needed.
    tile->mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.0f, tile, tile, juce::Time(), {}, juce::Time(), 2, false));
    EXPECT_EQ(host.requests.calls, juce::StringArray({ "remove Amp 1", "double-click" }));
    // The double click runs pop-up action 3, which the base tile does not know: it is logged once,
    // and the double click is reported all the same.
    EXPECT_EQ(log.count("XGUIComponent->XperformPopupAction : Invalid Popup menu action ID=3"), 1);

    // A device without a proxy: no picture, "OFF", only " (FIXED IP)" in the address row.
    XPhysicalDevice bare(nullptr);
    // The device is built here without the XTileDevice helper, so it has to be initialised by hand
    // before a tile is made for it.
    bare.XobjectInitialize();
    auto* lone = host.add(bare);
    ASSERT_NE(lone, nullptr);
    // With no proxy to read from, the status word stays at 0 and the device counts as offline,
    // hence the removal entry below.
    EXPECT_EQ(lone->XgetLastStatusFlag(), 0u);
    EXPECT_EQ(XmenuOf(*lone), juce::StringArray({ "15 Remove Device From Designer" }));
}

TEST(XNVDeviceTile, IdentifyShowsForDevicesThatFlashUntilTheFrontPanelFlashes)
{
    DSPDevice dsp("DSP 1");
    // Set before the tile is added, so that the tile finds the capability when it is built and
    // first read.
    dsp.definition->flash = true;
    DSPDevice still("DSP 2");
    XNVTileTestHost host;
    auto* flashing = host.add(*dsp.device);
    auto* other = host.add(*still.device);
    ASSERT_NE(flashing, nullptr);
    ASSERT_NE(other, nullptr);
    flashing->XobtainDataFromModel();
    // The button is taken off the tile rather than hidden, so its parent, and not its visibility,
    // tells whether it is offered.
    EXPECT_EQ(flashing->XgetIdentifyButton().getParentComponent(), flashing);
    EXPECT_EQ(flashing->XgetIdentifyButton().getBounds(), juce::Rectangle<int>(250 - 50, 150 - 30, 40, 20));
    EXPECT_EQ(other->XgetIdentifyButton().getParentComponent(), nullptr) << "no FLASH in its definition";

    // Status bit 1 means that the front panel is flashing: the overlay comes and the button goes,
    // until the bit is cleared below.
    dsp.setStatus(bit(1));
    XsettleReports();
    EXPECT_EQ(flashing->XgetIdentifyButton().getParentComponent(), nullptr);
    EXPECT_TRUE(flashing->XisIndicatorShown(XNVDeviceGUIComponent::C_flashingOverlay));
    // Both start as true, so a false afterwards can only have come from the call, which fills them
    // by reference.
    bool clicksOnOverlay = true, clicksOnChildren = true;
    flashing->XgetIndicator(XNVDeviceGUIComponent::C_flashingOverlay)->getInterceptsMouseClicks(clicksOnOverlay, clicksOnChildren);
    EXPECT_FALSE(clicksOnOverlay) << "clicks reach the tile beneath";
    dsp.setStatus(0);
    XsettleReports();
    EXPECT_EQ(flashing->XgetIdentifyButton().getParentComponent(), flashing);
}

namespace
{
/** The tooltip window of the test: notes the tip it would show for the component under the
    pointer. */
struct XSeenTips : juce::TooltipWindow
{
    // Without a parent the tip is a desktop window of its own; it appears after the pointer has
    // rested for 200 milliseconds.
    XSeenTips() : juce::TooltipWindow(nullptr, 200) {}
    juce::String getTipFor(juce::Component& c) override
    {
        seen = juce::TooltipWindow::getTipFor(c);
        return seen;
    }
    juce::String seen;
};
} // namespace

TEST(XNVDeviceTileWindowTest, ThePointerOverEachIndicatorShowsItsTooltipAndAPressOnItIsTheTiles)
{
    DZ_RUN_AS_WINDOW_TEST();
    using T = XNVDeviceGUIComponent;
    // The indicators that exclude each other stand on tiles of their own: the first warm with the
    // icon row full, the second busy loading without data, the third of another sampling rate and
    // subnet, the fourth after a failed load.
    DSPDevice warm("DSP 1"), loading("DSP 2"), mismatched("DSP 3"), failed("DSP 4");
    warm.definition->checkClock = true;
    loading.definition->checkClock = true;
    XNVTileTestHost host;
    auto* first = host.add(*warm.device);
    auto* second = host.add(*loading.device);
    auto* third = host.add(*mismatched.device);
    auto* fourth = host.add(*failed.device);
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr && fourth != nullptr);
    // These bits and the three local ones below give eight icons, from x 8 to 8 + 8 * 30 = 248,
    // which just fit the 250-pixel tile.
    warm.setStatus(bit(2) | bit(13) | bit(14) | bit(18) | bit(22));
    warm.setLocalStatus(0x2 | 0x4 | 0x8);
    // The local word stays 0 here: with the clock check on and no clock error reported, the tile
    // shows the clock as good.
    loading.setStatus(bit(0) | bit(3) | bit(5) | bit(23));
    loading.setReady(3);
    mismatched.setStatus(bit(12));
    mismatched.setReady(2); // 192.168.1.20 beside this computer's 198.51.100.2/24: "IP Issue"
    failed.setLocalStatus(0x40);
    XsettleReports();
    ASSERT_TRUE(XshowTestWindow(host, 40, 40));
    XSeenTips tips;

    // The ready status and configuration labels each appear twice, on different tiles, because
    // their tooltip changes with the message they show.
    const std::pair<T*, T::XIndicator> shown[] = {
        { first, T::C_muteIcon },          { first, T::C_clockErrorIcon },    { first, T::C_firmwareWarningIcon },
        { first, T::C_upgradeFailedIcon }, { first, T::C_firmwareErrorIcon }, { first, T::C_ampFaultIcon },
        { first, T::C_ampShutdownIcon },   { first, T::C_heatInfoIcon },      { second, T::C_busyIcon },
        { second, T::C_clockOKIcon },      { second, T::C_heatWarningIcon },  { second, T::C_heatErrorIcon },
        { second, T::C_readyStatusLabel }, { second, T::C_configLoadLabel },  { third, T::C_samplingRateErrorLabel },
        { third, T::C_readyStatusLabel },  { fourth, T::C_configLoadLabel },
    };
    for (auto [tile, which] : shown)
    {
        // Turns the tile's x into its place in the row, counted from 1, so that a failure names
        // the tile.
        SCOPED_TRACE(juce::String(tile->getX() / (XNVTileTestHost::C_tileWidth + XNVTileTestHost::C_gap) + 1) + ". tile, "
                     + juce::String(which));
        ASSERT_TRUE(tile->XisIndicatorShown(which));
        const juce::String expected = xtooltip(*tile, which);
        // An empty tooltip brings up no window, so the wait below would run to its end without
        // telling why.
        ASSERT_TRUE(expected.isNotEmpty());
        auto* indicator = tile->XgetIndicator(which);
        ASSERT_TRUE(XpointWhenSeen(*tile, indicator->getBounds().getCentre()));
        EXPECT_TRUE(XwaitForWindowMessages([&] { return tips.isVisible() && tips.seen == expected; }, 5000))
            << "shown: " << tips.seen;
        // Off the window until the tip has gone: a tip shown beside the pointer may lie over the
        // next indicator.
        ASSERT_TRUE(Xxdotool({ "mousemove", "1100", "900" }));
        XwaitForWindowMessages([&] { return !tips.isVisible(); }, 5000);
    }

    // A right press on an icon is the tile's: its pop-up opens. The tooltip windows that came and
    // went can leave the focus on the desktop, where a menu closes at once: the window takes the
    // focus back before each press, and a press whose menu did not show is made again.
    auto* mute = first->XgetIndicator(T::C_muteIcon);
    // An open pop-up menu is a desktop component of its own named "menu" and not a child of the
    // tile, so the desktop's list is searched.
    const auto menuShown = [] {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
                return true;
        return false;
    };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt)
    {
        XgiveKeyboardTo(host);
        ASSERT_TRUE(XpointWhenSeen(*first, mute->getBounds().getCentre()));
        // Button 3 is the right button in X11 numbering.
        ASSERT_TRUE(Xxdotool({ "click", "3" }));
        opened = XwaitForWindowMessages(menuShown, 5000);
    }
    EXPECT_TRUE(opened);
    Xxdotool({ "key", "Escape" });
    XwaitForWindowMessages([&] { return !menuShown(); }, 5000);
    // Closes whatever the Escape key left open, so that no menu outlives the tile it belongs to.
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST(XNVDeviceTileWindowTest, EveryPartOfAButtonUnderAFullIconRowTakesItsClickAndTheIconsKeepTheirTooltips)
{
    DZ_RUN_AS_WINDOW_TEST();
    using T = XNVDeviceGUIComponent;
    // Seven icons from the status word on every tile; the family tiles add the clock error and the
    // outdated firmware: nine icons, 270 pixels from x 8, past both buttons of a 250-pixel tile.
    const unsigned int sevenIcons = bit(2) | bit(3) | bit(13) | bit(14) | bit(18) | bit(22) | bit(23);
    DSPDevice brivanta("DSP 1");
    brivanta.definition->checkClock = true;
    brivanta.definition->flash = true;
    XTileDevice<XKaltorDSPDeviceProxy, XKaltorDSPPhysicalDevice, XKaltorDeviceID> kaltor("Kaltor DSP 1");
    kaltor.definition->checkClock = true;
    XTileDevice<XDalmiranteDSPDeviceProxy, XDalmiranteDSPPhysicalDevice, XDalmiranteDeviceID> dalmirante("Dalmirante 1");
    XNVTileTestHost host;
    auto* brivantaTile = dynamic_cast<XNVBrivantaDSPDeviceGUIComponent*>(host.add(*brivanta.device));
    auto* kaltorTile = dynamic_cast<XNVKaltorDSPDeviceGUIComponent*>(host.add(*kaltor.device));
    auto* dalmiranteTile = dynamic_cast<XNVDalmiranteDSPDeviceGUIComponent*>(host.add(*dalmirante.device));
    ASSERT_TRUE(brivantaTile != nullptr && kaltorTile != nullptr && dalmiranteTile != nullptr);
    // A generic lambda, because the three devices are of different types. It brings each one
    // online and ready before it sets the icons, and the loop below requires the buttons to be
    // enabled.
    const auto wake = [&](auto& device) {
        device.setOnline(true);
        device.setReady(1);
        device.setStatus(sevenIcons);
        device.setLocalStatus(0x2 | 0x4);
    };
    wake(brivanta);
    wake(kaltor);
    wake(dalmirante);
    XsettleReports();
    ASSERT_TRUE(XshowTestWindow(host, 40, 40));

    // A configuration request carries the tile's position after the device name, an identify
    // request does not; this builds the expected ending.
    const auto at = [](T* tile) { return " " + juce::String(tile->getX()) + " " + juce::String(tile->getY()); };
    struct Covered { T* tile; juce::Button& button; juce::String request; };
    const Covered buttons[] = {
        { brivantaTile, brivantaTile->XgetConfigurationButton(), "configure DSP 1" + at(brivantaTile) },
        { brivantaTile, brivantaTile->XgetIdentifyButton(), "identify DSP 1" },
        { kaltorTile, kaltorTile->XgetConfigurationButton(), "configure Kaltor DSP 1" + at(kaltorTile) },
        { dalmiranteTile, dalmiranteTile->XgetConfigurationButton(), "configure Dalmirante 1" + at(dalmiranteTile) },
    };
    // Lists every icon that can stand in the row; the loop passes over those not shown, such as
    // the good clock, which gives way to the clock error.
    const T::XIndicator row[] = { T::C_muteIcon,         T::C_clockOKIcon,      T::C_clockErrorIcon, T::C_firmwareWarningIcon,
                                  T::C_upgradeFailedIcon, T::C_firmwareErrorIcon, T::C_ampFaultIcon,  T::C_ampShutdownIcon,
                                  T::C_heatInfoIcon,      T::C_heatWarningIcon,  T::C_heatErrorIcon };
    for (const auto& covered : buttons)
    {
        SCOPED_TRACE(covered.request);
        ASSERT_TRUE(covered.button.isShowing() && covered.button.isEnabled());
        // Each icon's share of the button, clicked in its middle; together the shares are the
        // button's whole width.
        int coveredWidth = 0;
        for (auto which : row)
        {
            if (!covered.tile->XisIndicatorShown(which))
                continue;
            // The Identify button spans x 200 to 240. The seventh icon, 188 to 218, covers 18
            // pixels of it and the eighth, 218 to 248, the other 22: together its full width of
            // 40.
            const auto share = covered.tile->XgetIndicator(which)->getBounds().getIntersection(covered.button.getBounds());
            if (share.isEmpty())
                continue;
            SCOPED_TRACE("icon " + juce::String(which) + " over " + share.toString());
            coveredWidth += share.getWidth();
            // The icons reach from y 113 to 143 and the Identify button from 120 to 140, so each
            // share has the button's full height.
            EXPECT_EQ(share.getHeight(), covered.button.getHeight());
            // The size before the click is also the index of the request that the click adds, so
            // an older entry cannot be taken for it.
            const int before = host.requests.calls.size();
            ASSERT_TRUE(XclickWhenSeen(*covered.tile, share.getCentre()));
            ASSERT_TRUE(XwaitForWindowMessages([&] { return host.requests.calls.size() > before; }, 10000));
            EXPECT_EQ(host.requests.calls[before], covered.request);
        }
        EXPECT_EQ(coveredWidth, covered.button.getWidth()) << "the icon row lies over the whole button";
    }

    // The pointer over an icon that lies over a button shows the icon's tooltip; over the bare
    // button, once the icons have gone, the button's own.
    XSeenTips tips;
    // A failed ASSERT leaves only this lambda, which returns nothing as gtest requires, and the
    // remaining points are still tried.
    const auto tipAt = [&](T* tile, juce::Point<int> point, const juce::String& expected) {
        SCOPED_TRACE("tooltip at " + point.toString());
        ASSERT_TRUE(XpointWhenSeen(*tile, point));
        EXPECT_TRUE(XwaitForWindowMessages([&] { return tips.isVisible() && tips.seen == expected; }, 5000))
            << "shown: " << tips.seen;
        ASSERT_TRUE(Xxdotool({ "mousemove", "1100", "900" }));
        XwaitForWindowMessages([&] { return !tips.isVisible(); }, 5000);
    };
    // Fourth and eighth in the row: the first starts at 8 + 3 * 30 = 98 and lies over the
    // configuration button, the other at 218 over Identify.
    for (auto which : { T::C_upgradeFailedIcon, T::C_heatWarningIcon }) // over the two buttons
        tipAt(brivantaTile, brivantaTile->XgetIndicator(which)->getBounds().getCentre(), xtooltip(*brivantaTile, which));
    brivanta.setStatus(0);
    brivanta.setLocalStatus(0);
    XsettleReports();
    // Were the icon still there, the pointer would find its tooltip and not the button's, and the
    // checks below would mean nothing.
    ASSERT_FALSE(brivantaTile->XisIndicatorShown(T::C_upgradeFailedIcon));
    tipAt(brivantaTile, brivantaTile->XgetConfigurationButton().getBounds().getCentre(),
          XTooltips::XgetTooltip(4));
    tipAt(brivantaTile, brivantaTile->XgetIdentifyButton().getBounds().getCentre(), XTooltips::XgetTooltip(221));
    XProxyProcessorPool::XdeleteInstance();
}
