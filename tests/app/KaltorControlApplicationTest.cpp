// The real application, started as its own process under the test's virtual display with a fresh
// HOME, inside a network of its own (a contained interface, 198.51.100.2/24, that leads nowhere),
// so that its fixed ports never meet another test's. What it listens on is read from that
// network's socket tables; what it shows, from a screenshot of its window.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/KaltorControlApplication.h"
#include "app/PokanaPasswordDialog.h"
#include "app/XPokana.h"
#include "gui/dialog/XConsoleDeviceIPMappingDialog.h"
#include "gui/dialog/XConsoleDocumentDataDialog.h"
#include "gui/dialog/XConsoleNewPresetDialog.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "object/XLuaDeviceDriverDefinition.h"
#include "proxy/XDSPGenericProxy.h"
#include "proxy/XKaltorDeviceProxyManager.h"
#include "tests/app/XPokanaTestSupport.h"
#include "core/XLabelText.h"
#include "core/XLiteral.h"
#include "core/XSystemSetting.h"
#include "core/XXMLUtility.h"
#include "model/component/XNamedComponent.h"
#include "model/container/XControlPanelContainer.h"
#include "model/device/XKaltorControlDevice.h"
#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XScopedHome.h"
#include "tests/support/XRunningPanel.h"
#include "tests/support/XTestWindow.h"

#include <set>

namespace
{

/** One page of a design written for the application: display order, colour (also its name) and
    page password. */
struct XColouredPage
{
    int order;
    const char* colour;
    juce::String password = {};
};

/** Writes the design as the design side writes it; false when it could not be written. */
bool XwriteColouredDesign(const juce::File& file, std::initializer_list<XColouredPage> pages)
{
    std::unique_ptr<XKaltorControlDevice> device(
        dynamic_cast<XKaltorControlDevice*>(XBaseObject::XcreateObject(701046, nullptr, nullptr)));
    if (device == nullptr)
        return false;
    device->XclearContainer();
    for (const auto& wanted : pages)
    {
        auto* page = dynamic_cast<XControlPanelContainer*>(device->XcreateDefaultChild());
        if (page == nullptr)
            return false;
        page->XloadContainerSize(800, 480);
        page->displayOrder = wanted.order;
        page->backgroundColour = wanted.colour;
        page->password = wanted.password;
        dynamic_cast<XNamedComponent*>(page)->name = wanted.colour;
    }
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return XXMLUtility::XwriteXMLHeader(&stream, DORMEK_XML_CONTROL_DEVICE) && device->XupdateXML(&stream, false, false, false)
           && XXMLUtility::XwriteXMLFooter(&stream);
}

/** What a panel without a design shows, counted on one picture of its window: the width, the white
    pixels of the hint's rows (250 to 310) and the white and black pixels of the 200 rows above. */
struct XHintPicture
{
    explicit XHintPicture(const juce::Image& shot)
        : width(shot.getWidth()), hintWhite(XcountPixelsNear(shot, { 0, 250, width, 60 }, juce::Colours::white)),
          topWhite(XcountPixelsNear(shot, { 0, 0, width, 200 }, juce::Colours::white)),
          topBlack(XcountPixelsNear(shot, { 0, 0, width, 200 }, juce::Colours::black))
    {
    }
    /** The hint in white under the black, nothing else drawn above it. */
    bool shown() const { return width == 800 && hintWhite > 200 && topWhite == 0 && topBlack > 800 * 190; }

    int width, hintWhite, topWhite, topBlack;
};

} // namespace

TEST(KaltorControlApplication, ThePanelListensShowsItsHintAndClosesCleanly)
{
    if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
        GTEST_SKIP() << "needs the test run's display and network namespaces";
    // On a display of its own: a screenshot shows what is on top, and no other panel may be there
    // (on the shared display another test's panel, placed at the same spot, covers this one).
    DZ_RUN_AS_WINDOW_TEST();
    XRunningPanel panel;
    ASSERT_TRUE(panel.started);
    ASSERT_NE(panel.display, nullptr);

    const std::set<int> tcp { 19150, 19151, 19152 }, udp { 19153, 10002, 10003, 10006 };
    ASSERT_TRUE(XwaitUntil([&] {
        const auto listening = panel.ports("tcp");
        const auto bound = panel.ports("udp");
        return std::includes(listening.begin(), listening.end(), tcp.begin(), tcp.end())
               && std::includes(bound.begin(), bound.end(), udp.begin(), udp.end());
    }, 60000));
    EXPECT_EQ(panel.ports("tcp").count(10001), 0u) << "the Brivanta TCP server opens only on resume";

    // No panel file: the hint in white under the black. The whole picture is waited for, not the
    // hint alone: until the window is drawn through and on top, what shows above the hint need not
    // be the panel's.
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    bool found = false;
    const XHintPicture shot(
        panel.awaitScreenshot(window, [](const juce::Image& s) { return XHintPicture(s).shown(); }, 60000, found));
    EXPECT_EQ(shot.width, 800);
    EXPECT_GT(shot.hintWhite, 200);
    EXPECT_EQ(shot.topWhite, 0);
    EXPECT_GT(shot.topBlack, 800 * 190);

    EXPECT_EQ(panel.closeWithFault(window), "");
}

TEST(KaltorControlApplication, ATakenControlPortIsReportedAndTheOtherServersStart)
{
    if (std::getenv("DISPLAY") == nullptr || !XhaveOwnNetworks())
        GTEST_SKIP() << "needs the test run's display and network namespaces";
    XRunningPanel panel("python3 -c 'import socket,time; s=socket.socket(); s.bind((\"0.0.0.0\",19150)); "
                        "s.listen(); time.sleep(600)' & "
                        "while ! grep -q ':4ACE 00000000:0000 0A' /proc/$$/net/tcp; do sleep 0.1; done;");
    ASSERT_TRUE(panel.started);
    ASSERT_TRUE(XwaitUntil([&] { return panel.ports("tcp").count(19152) > 0; }, 60000));
    EXPECT_EQ(panel.ports("tcp").count(19151), 1u);
    ASSERT_TRUE(XwaitUntil([&] { return panel.log().contains("XPokana::xshowWarning"); }, 20000));
    const juce::String log = panel.log();
    EXPECT_TRUE(log.contains("XKaltorService::XstartService: TCP control server start failure port 19150"));
    juce::StringArray warnings;
    for (const auto& line : juce::StringArray::fromLines(log))
        if (line.contains("XPokana::xshowWarning"))
            warnings.add(line);
    ASSERT_EQ(warnings.size(), 1) << log;
    EXPECT_TRUE(warnings[0].contains("Network Ports      19150  The application")) << warnings[0];
    panel.process.kill();
}

TEST(KaltorControlApplication, WithTwoAddressesTheStartWaitsForTheOperatorsChoice)
{
    if (!XhaveOwnNetworks())
        GTEST_SKIP() << "needs network namespaces";
    // On a display of its own: a screenshot shows what is on top, and no other panel may be there.
    DZ_RUN_AS_WINDOW_TEST();
    XRunningPanel panel("ip addr add 198.51.100.3/24 dev dz0;");
    ASSERT_TRUE(panel.started);
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    // The network selection over the window: its white prompt where the splash has none.
    bool found = false;
    panel.awaitScreenshot(window, [](const juce::Image& s) { return XcountPixelsNear(s, { 0, 240, 400, 30 }, juce::Colours::white) > 100; },
                          30000, found);
    ASSERT_TRUE(found);
    // Nothing is started until an address is chosen (the network start would follow 1000 ms after
    // the start-up pass).
    juce::Thread::sleep(3000);
    EXPECT_TRUE(panel.ports("tcp").empty());
    EXPECT_FALSE(panel.log().contains("Several network addresses"));

    EXPECT_EQ(panel.closeWithFault(window), "");
}

TEST(KaltorControlApplication, ClosingTheWindowShowsTheShutdownMessage)
{
    XScopedHome home("dozad-close");
    KaltorControlApplication::XprepareStartUp();
    {
        KaltorControlApplication::MainWindow window(false);
        auto* panel = new XPokana();
        window.setContentOwned(panel, true);
        window.closeButtonPressed();
        EXPECT_EQ(panel->messageLabel.getParentComponent(), panel);
        EXPECT_EQ(panel->messageLabel.getText(), "Shutting down application... ");
        EXPECT_EQ(panel->messageLabel.getBounds(), panel->getLocalBounds());
    }
    KaltorControlApplication::XreleaseLookAndFeels();
}

TEST(KaltorControlApplication, TheSplashPlacesTitleAndVersion)
{
    XScopedHome home("dozad-splash");
    KaltorControlApplication::XprepareStartUp();
    {
        XPokana panel;
        const juce::Image shot = panel.createComponentSnapshot(panel.getLocalBounds());
        // 800 x 480: logo 240 x 56 (empty), title at y = 480 * 0.37 + 56, version at 480 * 0.67.
        const juce::Rectangle<int> title(225, 233, 350, 25), version(225, 321, 350, 25);
        EXPECT_GT(XcountPixelsNear(shot, title, juce::Colour(0xFF5DAF33)), 30);
        EXPECT_GT(XcountPixelsNear(shot, version, juce::Colours::white), 20);
        EXPECT_EQ(XcountPixelsNear(shot, { 0, 0, 800, 230 }, juce::Colours::white), 0);
        EXPECT_EQ(XcountPixelsNear(shot, { 0, 260, 800, 60 }, juce::Colour(0xFF5DAF33)), 0);
    }
    KaltorControlApplication::XreleaseLookAndFeels();
}

namespace
{
class KaltorControlApplicationTeardown : public pokana_test::XPokanaTest
{
};
} // namespace

TEST_F(KaltorControlApplicationTeardown, TheManagersGoAfterThePanelWithTheirProxiesAndDrivers)
{
    startPanel();
    const long long key = 0xABCD123456789ALL;
    bool duplicate, isNew, requestInfo;
    XKaltorDeviceProxyManager::XgetInstance()->XDeviceHeartBeatReceived((unsigned long long) key, duplicate, isNew,
                                                                         requestInfo);
    XKaltorDeviceProxyManager::XgetInstance()->XNewDeviceHeartBeatReceived((unsigned long long) key, "KLT-DSP-24",
                                                                            "10.1.2.3", "10.1.2.254",
                                                                            "255.255.255.0", false);
    ASSERT_NE(XKaltorDeviceProxyManager::XgetInstance()->XgetDeviceProxy(key), nullptr);
    XLuaDeviceDriverDefinition driver;
    driver.script = "function LuaDriverInitialization(id) XStartTimer(id, 50) end";
    juce::String address = "10.35.0.1", error;
    ASSERT_TRUE(XLuaDeviceDriverManager::XgetInstance()->XregisterLuaDeviceDriverProcessing(address, &driver, nullptr, error));
    PokanaPasswordDialog::XgetInstance();
    XConsoleNewPresetDialog::XgetInstance();
    XConsoleDeviceIPMappingDialog::XgetInstance();
    XConsoleDocumentDataDialog::C_Singleton = new XConsoleDocumentDataDialog();

    panel.reset();
    KaltorControlApplication::XdeleteSingletons();
    EXPECT_EQ(XLuaDeviceDriverManager::C_Singleton, nullptr);
    EXPECT_EQ(XDSPGenericProxy::XgetLuaDeviceDriverWriter(), nullptr);
    EXPECT_EQ(XDSPProxyManager::C_Singleton.load(), nullptr);
    EXPECT_EQ(PokanaPasswordDialog::C_Singleton, nullptr);
    EXPECT_EQ(XConsoleNewPresetDialog::C_Singleton, nullptr);
    EXPECT_EQ(XConsoleDeviceIPMappingDialog::C_Singleton, nullptr);
    EXPECT_EQ(XConsoleDocumentDataDialog::C_Singleton, nullptr);
    EXPECT_EQ(XSystemSetting::C_Singleton.systemDevice, nullptr);
    EXPECT_EQ(XSystemSetting::C_Singleton.designLookAndFeel, nullptr);
    // A later use finds a new, empty manager: the old one went with its proxy.
    EXPECT_EQ(XKaltorDeviceProxyManager::XgetInstance()->XgetDeviceProxyCount(), 0);
    XKaltorDeviceProxyManager::XdeleteInstance();
}

TEST(KaltorControlApplication, ADesignWithAGapInItsPageOrderShowsItsFirstPage)
{
    if (!XhaveOwnNetworks())
        GTEST_SKIP() << "needs network namespaces";
    // On a display of its own: a screenshot shows what is on top, and no other panel may be there.
    DZ_RUN_AS_WINDOW_TEST();
    // Pages of display order 3, 0 and 1 (none of order 2), each in its own colour.
    const juce::TemporaryFile design(".xml");
    ASSERT_TRUE(XwriteColouredDesign(design.getFile(), { { 3, "blue" }, { 0, "red" }, { 1, "green" } }));
    XRunningPanel panel("cp '" + design.getFile().getFullPathName() + "' \"$HOME/.config/ZMODadaz/"
                        + XPokana::C_panelFileName + "\";");
    ASSERT_TRUE(panel.started);
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    bool found = false;
    panel.awaitScreenshot(window, [](const juce::Image& s) {
        return XcountPixelsNear(s, s.getBounds(), juce::Colours::red) > 800 * 470;
    }, 60000, found);
    ASSERT_TRUE(found) << panel.log();
    // The picture compared is waited for too: the wait for the page leaves up to 8000 pixels
    // other than red (a window still being drawn), the comparison only 400.
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePictureOnceShown([&] { return panel.screenshot(window); },
                                                  "tests/app/PanelFirstPageAcrossAGap.png", 400, message))
        << message;
    int gapLines = 0;
    const juce::String log = panel.awaitLog("No page of display order");
    for (const auto& line : juce::StringArray::fromLines(log))
        gapLines += line.contains("No page of display order") ? 1 : 0;
    EXPECT_EQ(gapLines, 1) << log;
    EXPECT_EQ(panel.closeWithFault(window), "");
}

TEST(KaltorControlApplication, SwipesAndATypedPagePasswordTurnThePagesOfTheRunningPanel)
{
    if (!XhaveOwnNetworks())
        GTEST_SKIP() << "needs network namespaces";
    DZ_RUN_AS_WINDOW_TEST();
    // Where the password screen puts its field on an 800 x 480 panel (the application's own layout).
    juce::Point<int> field;
    {
        XScopedHome home("dozad-field");
        KaltorControlApplication::XprepareStartUp();
        auto* dialog = PokanaPasswordDialog::XgetInstance();
        PokanaPasswordDialog::XsetMessage(XLiteral::XgetText(28), false);
        dialog->setBounds(0, 0, 800, 480);
        auto& editor = PokanaPasswordDialog::C_passwordScreen->passwordEditor;
        field = dialog->getLocalPoint(&editor, editor.getLocalBounds().getCentre());
        PokanaPasswordDialog::XdeleteInstance();
        KaltorControlApplication::XreleaseLookAndFeels();
    }
    const juce::TemporaryFile design(".xml");
    ASSERT_TRUE(XwriteColouredDesign(design.getFile(), { { 0, "red" }, { 1, "green", "42" }, { 2, "blue" } }));
    XRunningPanel panel("cp '" + design.getFile().getFullPathName() + "' \"$HOME/.config/ZMODadaz/"
                        + XPokana::C_panelFileName + "\";");
    ASSERT_TRUE(panel.started);
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    const auto shows = [&](const std::function<bool(const juce::Image&)>& wanted) {
        bool found = false;
        panel.awaitScreenshot(window, wanted, 30000, found);
        return found;
    };
    const auto filled = [](juce::Colour colour) {
        return [colour](const juce::Image& s) { return XcountPixelsNear(s, { 0, 0, 800, 370 }, colour) > 800 * 360; };
    };
    const auto at = [&](int x, int y) { return juce::StringArray { "mousemove", "--window", window, juce::String(x), juce::String(y) }; };
    // The pointer arrives first; press, two moves and release follow.
    const auto drag = [&](int dx, int dy) {
        if (!Xxdotool(at(400, 240)))
            return false;
        juce::Thread::sleep(300);
        auto words = juce::StringArray { "mousedown", "1" };
        words.addArray(at(400 + dx / 2, 240 + dy / 2));
        words.addArray(at(400 + dx, 240 + dy));
        words.addArray({ "mouseup", "1" });
        return Xxdotool(words);
    };
    ASSERT_TRUE(shows(filled(juce::Colours::red))) << panel.log();

    // A 50 px leftward swipe: the next page has a password, which is asked for and typed.
    ASSERT_TRUE(drag(-50, 0));
    ASSERT_TRUE(shows([](const juce::Image& s) { return XcountPixelsNear(s, s.getBounds(), juce::Colours::red) == 0; }));
    auto click = at(field.x, field.y);
    click.addArray({ "click", "1" });
    ASSERT_TRUE(Xxdotool(click));
    juce::Thread::sleep(300);
    ASSERT_TRUE(Xxdotool({ "type", "--delay", "40", "--", "42" }));
    ASSERT_TRUE(Xxdotool({ "key", "Return" }));
    ASSERT_TRUE(shows(filled(juce::Colours::green)));

    // On to the last page; an upward swipe brings the black menu bar over its bottom.
    ASSERT_TRUE(drag(-50, 0));
    ASSERT_TRUE(shows(filled(juce::Colours::blue)));
    ASSERT_TRUE(drag(0, -80));
    ASSERT_TRUE(shows([](const juce::Image& s) { return XcountPixelsNear(s, { 0, 385, 800, 90 }, juce::Colours::black) > 600 * 90; }));

    EXPECT_EQ(panel.closeWithFault(window), "");
}
