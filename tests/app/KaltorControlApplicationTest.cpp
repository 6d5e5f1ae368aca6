// The real application, started as its own process under the test's virtual display with a fresh
// HOME, inside a network of its own (a contained interface, 198.51.100.2/24, that leads nowhere),
// so that its fixed ports never meet another test's. What it listens on is read from that
// network's socket tables; what it shows, from a screenshot of its window.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/KaltorControlApplication.h"
#include "app/PokanaPasswordDialog.h"
#include "app/XPokana.h"
#include "lua/XLuaDeviceDriverManager.h"
#include "model/object/XLuaDeviceDriverDefinition.h"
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
#include "tests/support/XTestWindow.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <set>

namespace
{
/** The application in its own network namespace; the commands run before it (as sh) are given. */
class XRunningPanel
{
public:
    explicit XRunningPanel(const juce::String& before = {})
    {
        // The framework asks for the window-manager atoms only if they exist; on a virtual display
        // without a window manager nobody has made them yet. Made here, as a window manager would,
        // on a connection kept open (the display forgets its atoms when its last client leaves).
        display = x11().open(nullptr);
        if (display != nullptr)
            for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS" })
                x11().atom(display, name, False);
        home = juce::File::createTempFile("dozad-panel-home");
        home.getChildFile(".config/ZMODadaz").createDirectory();
        // File logging on, so that the start's log lines can be read.
        home.getChildFile(".config/ZMODadaz/Settings.xml")
            .replaceWithText("<DORMEK><SYSTEM_SETTINGS LOG_TO_FILE=\"TRUE\" FULL_PARAM_READ=\"TRUE\" "
                             "DSP_3RD_PARTY_PERIODIC_READ=\"5\"/></DORMEK>");
        const juce::String script =
            "set -e; ip link set lo up; ip link add dz0 type veth peer name dz1; "
            "ip addr add 198.51.100.2/24 broadcast 198.51.100.255 dev dz0; ip link set dz1 up; ip link set dz0 up; "
            "ip route add default dev dz0; "
            + before + " echo $$ > '" + pidFile().getFullPathName() + "'; exec \"$0\"";
        started = process.start(juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                                    "XDG_CONFIG_HOME=" + home.getFullPathName() + "/.config",
                                                    "unshare", "--net", "--", "sh", "-c", script,
                                                    DZ_TEST_APPLICATION },
                                juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut);
        started = started && XwaitUntil([this] { return pid() > 0 || !process.isRunning(); }, 60000) && pid() > 0;
    }
    ~XRunningPanel()
    {
        if (process.isRunning())
            process.kill();
        if (display != nullptr)
            x11().closeDisplay(display);
        home.deleteRecursively();
    }

    juce::File pidFile() const { return home.getChildFile("pid"); }
    int pid() const { return pidFile().loadFileAsString().trim().getIntValue(); }
    juce::String log() const { return home.getChildFile(".config/ZMODadaz/KaltorSystem.log").loadFileAsString(); }

    /** Ports bound in the panel's network: TCP listeners or UDP sockets. */
    std::set<int> ports(const char* table) const
    {
        std::set<int> found;
        juce::StringArray lines;
        lines.addLines(juce::File("/proc/" + juce::String(pid()) + "/net/" + table).loadFileAsString());
        for (int i = 1; i < lines.size(); ++i)
        {
            juce::StringArray fields;
            fields.addTokens(lines[i], " ", "");
            fields.removeEmptyStrings();
            if (fields.size() < 4)
                continue;
            if (juce::String(table) == "tcp" && fields[3] != "0A")
                continue;
            found.insert(fields[1].fromFirstOccurrenceOf(":", false, false).getHexValue32());
        }
        return found;
    }

    /** The X id of this panel's window (not another test's panel on the same display), empty when
        none appeared. */
    juce::String window() const
    {
        juce::ChildProcess search;
        if (!search.start(juce::StringArray { "timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                              juce::String(pid()), "--name", "^ZMO Dozad$" }))
            return {};
        return search.readAllProcessOutput().trim().upToFirstOccurrenceOf("\n", false, false);
    }

    /** The window's pixels as the display holds them, read on the test's own connection; empty when
        the window is not viewable. No screen grab: other clients of the display go on meanwhile. */
    juce::Image screenshot(const juce::String& windowID) const
    {
        const XDisplayCalls& calls = x11();
        if (display == nullptr || calls.getImage == nullptr)
            return {};
        const Window target = (Window) windowID.getLargeIntValue();
        // A window that goes away meanwhile must not end the test through the default error handler.
        auto* previous = calls.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        juce::Image shot;
        XWindowAttributes attributes {};
        if (calls.getWindowAttributes(display, target, &attributes) != 0 && attributes.map_state == IsViewable
            && attributes.width > 0 && attributes.height > 0)
            if (XImage* image = calls.getImage(display, target, 0, 0, (unsigned) attributes.width,
                                               (unsigned) attributes.height, AllPlanes, ZPixmap))
            {
                shot = juce::Image(juce::Image::RGB, image->width, image->height, false);
                const auto channel = [](unsigned long pixel, unsigned long mask) {
                    if (mask == 0)
                        return (juce::uint8) 0;
                    int shift = 0;
                    while (((mask >> shift) & 1) == 0)
                        ++shift;
                    const unsigned long top = mask >> shift;
                    return (juce::uint8) (((pixel & mask) >> shift) * 255 / top);
                };
                for (int y = 0; y < image->height; ++y)
                    for (int x = 0; x < image->width; ++x)
                    {
                        const unsigned long pixel = image->f.get_pixel(image, x, y);
                        shot.setPixelAt(x, y, juce::Colour(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                                           channel(pixel, image->blue_mask)));
                    }
                image->f.destroy_image(image);
            }
        calls.sync(display, False);
        calls.setErrorHandler(previous);
        return shot;
    }

    /** The display functions, from the client library the framework loads. */
    struct XDisplayCalls
    {
        Display* (*open)(const char*) = nullptr;
        Atom (*atom)(Display*, const char*, Bool) = nullptr;
        Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
        int (*flush)(Display*) = nullptr;
        int (*closeDisplay)(Display*) = nullptr;
        Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
        XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
        XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
        int (*sync)(Display*, Bool) = nullptr;
    };
    static const XDisplayCalls& x11()
    {
        static const XDisplayCalls calls = [] {
            XDisplayCalls c;
            if (void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            {
                c.open = reinterpret_cast<decltype(c.open)>(dlsym(library, "XOpenDisplay"));
                c.atom = reinterpret_cast<decltype(c.atom)>(dlsym(library, "XInternAtom"));
                c.sendEvent = reinterpret_cast<decltype(c.sendEvent)>(dlsym(library, "XSendEvent"));
                c.flush = reinterpret_cast<decltype(c.flush)>(dlsym(library, "XFlush"));
                c.closeDisplay = reinterpret_cast<decltype(c.closeDisplay)>(dlsym(library, "XCloseDisplay"));
                c.getWindowAttributes = reinterpret_cast<decltype(c.getWindowAttributes)>(dlsym(library, "XGetWindowAttributes"));
                c.getImage = reinterpret_cast<decltype(c.getImage)>(dlsym(library, "XGetImage"));
                c.setErrorHandler = reinterpret_cast<decltype(c.setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
                c.sync = reinterpret_cast<decltype(c.sync)>(dlsym(library, "XSync"));
            }
            return c;
        }();
        return calls;
    }

    /** Screenshots of the window until one satisfies wanted; that one, or the last when none did
        within the limit. */
    juce::Image awaitScreenshot(const juce::String& windowID, const std::function<bool(const juce::Image&)>& wanted,
                                int limitMilliseconds, bool& found) const
    {
        juce::Image shot;
        found = XwaitUntil([&] {
            shot = screenshot(windowID);
            return shot.isValid() && wanted(shot);
        }, limitMilliseconds);
        return shot;
    }

    /** Closes the window as a window manager would and waits for the end; empty when the
        application ended with status 0 and no sanitizer report, else what went wrong. */
    juce::String closeWithFault(const juce::String& windowID)
    {
        if (!close(windowID))
            return "the close request could not be sent";
        if (!process.waitForProcessToFinish(60000))
            return "the application did not end";
        const juce::String output = process.readAllProcessOutput();
        if (process.getExitCode() != 0)
            return "exit status " + juce::String(process.getExitCode()) + ": " + output;
        if (output.contains("AddressSanitizer") || output.contains("runtime error"))
            return output;
        return {};
    }

    /** Asks the window to close as a window manager would (WM_DELETE_WINDOW). */
    bool close(const juce::String& windowID) const
    {
        if (display == nullptr)
            return false;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) windowID.getLargeIntValue();
        event.xclient.message_type = x11().atom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) x11().atom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        const bool sent = x11().sendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
        x11().flush(display);
        return sent;
    }

    Display* display = nullptr;
    juce::File home;
    juce::ChildProcess process;
    bool started = false;
};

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

/** Pixels of about the colour inside the area. */
int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen())
                    + std::abs(p.getBlue() - colour.getBlue())
                < 60)
                ++n;
        }
    return n;
}

bool haveOwnNetworks()
{
    juce::ChildProcess probe;
    return probe.start(juce::StringArray { "unshare", "--net", "--", "true" }) && probe.waitForProcessToFinish(10000)
           && probe.getExitCode() == 0;
}
} // namespace

TEST(KaltorControlApplication, ThePanelListensShowsItsHintAndClosesCleanly)
{
    if (std::getenv("DISPLAY") == nullptr || !haveOwnNetworks())
        GTEST_SKIP() << "needs the test run's display and network namespaces";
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

    // No panel file: the hint in white under the black.
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    bool found = false;
    const juce::Image shot = panel.awaitScreenshot(window, [](const juce::Image& s) {
        return countNear(s, { 0, 250, s.getWidth(), 60 }, juce::Colours::white) > 200;
    }, 20000, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(shot.getWidth(), 800);
    EXPECT_EQ(countNear(shot, { 0, 0, shot.getWidth(), 200 }, juce::Colours::white), 0);
    EXPECT_GT(countNear(shot, { 0, 0, shot.getWidth(), 200 }, juce::Colours::black), 800 * 190);

    EXPECT_EQ(panel.closeWithFault(window), "");
}

TEST(KaltorControlApplication, ATakenControlPortIsReportedAndTheOtherServersStart)
{
    if (std::getenv("DISPLAY") == nullptr || !haveOwnNetworks())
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
    if (!haveOwnNetworks())
        GTEST_SKIP() << "needs network namespaces";
    // On a display of its own: a screenshot shows what is on top, and no other panel may be there.
    DZ_RUN_AS_WINDOW_TEST();
    XRunningPanel panel("ip addr add 198.51.100.3/24 dev dz0;");
    ASSERT_TRUE(panel.started);
    const juce::String window = panel.window();
    ASSERT_TRUE(window.isNotEmpty());
    // The network selection over the window: its white prompt where the splash has none.
    bool found = false;
    panel.awaitScreenshot(window, [](const juce::Image& s) { return countNear(s, { 0, 240, 400, 30 }, juce::Colours::white) > 100; },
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
        EXPECT_GT(countNear(shot, title, juce::Colour(0xFF5DAF33)), 30);
        EXPECT_GT(countNear(shot, version, juce::Colours::white), 20);
        EXPECT_EQ(countNear(shot, { 0, 0, 800, 230 }, juce::Colours::white), 0);
        EXPECT_EQ(countNear(shot, { 0, 260, 800, 60 }, juce::Colour(0xFF5DAF33)), 0);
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

    panel.reset();
    KaltorControlApplication::XdeleteSingletons();
    EXPECT_EQ(XLuaDeviceDriverManager::C_Singleton, nullptr);
    EXPECT_EQ(XDSPGenericProxy::XgetLuaDeviceDriverWriter(), nullptr);
    EXPECT_EQ(XDSPProxyManager::C_Singleton.load(), nullptr);
    EXPECT_EQ(PokanaPasswordDialog::C_Singleton, nullptr);
    EXPECT_EQ(XSystemSetting::C_Singleton.systemDevice, nullptr);
    EXPECT_EQ(XSystemSetting::C_Singleton.designLookAndFeel, nullptr);
    // A later use finds a new, empty manager: the old one went with its proxy.
    EXPECT_EQ(XKaltorDeviceProxyManager::XgetInstance()->XgetDeviceProxyCount(), 0);
    XKaltorDeviceProxyManager::XdeleteInstance();
}

TEST(KaltorControlApplication, ADesignWithAGapInItsPageOrderShowsItsFirstPage)
{
    if (!haveOwnNetworks())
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
    const juce::Image shot = panel.awaitScreenshot(window, [](const juce::Image& s) {
        return countNear(s, s.getBounds(), juce::Colours::red) > 800 * 470;
    }, 60000, found);
    ASSERT_TRUE(found) << panel.log();
    juce::String message;
    EXPECT_TRUE(XmatchesReferencePicture(shot, "tests/app/PanelFirstPageAcrossAGap.png", 400, message)) << message;
    int gapLines = 0;
    for (const auto& line : juce::StringArray::fromLines(panel.log()))
        gapLines += line.contains("No page of display order") ? 1 : 0;
    EXPECT_EQ(gapLines, 1) << panel.log();
    EXPECT_EQ(panel.closeWithFault(window), "");
}

TEST(KaltorControlApplication, SwipesAndATypedPagePasswordTurnThePagesOfTheRunningPanel)
{
    if (!haveOwnNetworks())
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
        return [colour](const juce::Image& s) { return countNear(s, { 0, 0, 800, 370 }, colour) > 800 * 360; };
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
    ASSERT_TRUE(shows([](const juce::Image& s) { return countNear(s, s.getBounds(), juce::Colours::red) == 0; }));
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
    ASSERT_TRUE(shows([](const juce::Image& s) { return countNear(s, { 0, 385, 800, 90 }, juce::Colours::black) > 600 * 90; }));

    EXPECT_EQ(panel.closeWithFault(window), "");
}
