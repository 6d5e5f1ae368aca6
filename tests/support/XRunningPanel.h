#pragma once
// The real application, started as its own process under the test's virtual display with a fresh
// HOME, inside a network of its own (a contained interface, 198.51.100.2/24, that leads nowhere),
// so that its fixed ports never meet another test's. Peers of a test reach that network through
// XacceptanceSocketIn with the panel's process ID. What it listens on is read from that network's
// socket tables; what it shows, from a screenshot of its window. Only its own process is ended.
// Used from the test's main thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/XLoopbackPeer.h"
#include "tests/support/XOwnNetwork.h"
#include "tests/support/XTestPaths.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <functional>
#include <set>

/** The application in its own network namespace; the commands run before it (as sh) are given,
    the text of its Settings.xml (the default: the licence accepted, file logging on, full
    parameter reads), and the words of a command that starts it in their place (the
    application's path follows them; plain words, no quoting). */
class XRunningPanel
{
public:
    explicit XRunningPanel(const juce::String& before = {}, const juce::String& settings = {},
                           const juce::StringArray& launcher = {})
        : commandsBefore(before), launcherWords(launcher)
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
            .replaceWithText(settings.isNotEmpty() ? settings
                                                   : juce::String("<DORMEK><SYSTEM_SETTINGS LOG_TO_FILE=\"TRUE\" "
                                                                  "EULA_VERSIOIN=\"1\" FULL_PARAM_READ=\"TRUE\" "
                                                                  "DSP_3RD_PARTY_PERIODIC_READ=\"5\"/></DORMEK>"));
        started = launch();
    }
    ~XRunningPanel()
    {
        if (process.isRunning())
            process.kill();
        if (display != nullptr)
            x11().closeDisplay(display);
        home.deleteRecursively();
    }

    /** Ends the application at once, as a power cut would, and starts it again on the same HOME,
        its folder as the run left it; false when it did not come up. */
    bool restart()
    {
        if (process.isRunning())
            process.kill();
        process.waitForProcessToFinish(60000);
        pidFile().deleteFile();
        started = launch();
        return started;
    }

    /** The application's folder in its fresh HOME (where designs, settings and the log live). */
    juce::File appFolder() const { return home.getChildFile(".config/ZMODadaz"); }

    /** Waits for the application to end; its exit status, or -1 when it did not end in time.
        output gets what it wrote. */
    int waitForExit(int timeoutMs, juce::String& output)
    {
        if (!process.waitForProcessToFinish(timeoutMs))
            return -1;
        output = process.readAllProcessOutput();
        return (int) process.getExitCode();
    }

    juce::File pidFile() const { return home.getChildFile("pid"); }
    int pid() const { return pidFile().loadFileAsString().trim().getIntValue(); }
    juce::String log() const { return home.getChildFile(".config/ZMODadaz/KaltorSystem.log").loadFileAsString(); }
    /** The log once it holds text (the panel writes its log lines within a second), or as it is
        after timeoutMs. */
    juce::String awaitLog(const juce::String& text, int timeoutMs = 10000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        juce::String now = log();
        while (!now.contains(text) && juce::Time::getMillisecondCounter() < end)
        {
            juce::Thread::sleep(100);
            now = log();
        }
        return now;
    }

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
        the window is not viewable. No screen grab: other clients of the display go on meanwhile.
        With an area, only that part of the window is read. */
    juce::Image screenshot(const juce::String& windowID, juce::Rectangle<int> area = {}) const
    {
        return XreadWindowPixels(display, (Window) windowID.getLargeIntValue(), area);
    }

    /** The pixels of the window (or of the area of it) as the display holds them, read on the
        connection; empty when the window is not viewable. */
    static juce::Image XreadWindowPixels(Display* display, Window target, juce::Rectangle<int> area = {})
    {
        const XDisplayCalls& calls = x11();
        if (display == nullptr || calls.getImage == nullptr)
            return {};
        // A window that goes away meanwhile must not end the test through the default error handler.
        auto* previous = calls.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
        juce::Image shot;
        XWindowAttributes attributes {};
        if (calls.getWindowAttributes(display, target, &attributes) != 0 && attributes.map_state == IsViewable
            && attributes.width > 0 && attributes.height > 0)
        {
            if (area.isEmpty())
                area = { attributes.width, attributes.height };
            area = area.getIntersection({ attributes.width, attributes.height });
        }
        if (!area.isEmpty() && attributes.map_state == IsViewable)
            if (XImage* image = calls.getImage(display, target, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                               (unsigned) area.getHeight(), AllPlanes, ZPixmap))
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

    /** Starts the application in a network of its own, after the commands given; true once it
        runs there. */
    bool launch()
    {
        const juce::String script =
            "set -e; " + XownNetworkSetup() + commandsBefore + " echo $$ > '" + pidFile().getFullPathName() + "'; exec "
            + launcherWords.joinIntoString(" ") + " \"$0\"";
        return process.start(juce::StringArray { "env", "HOME=" + home.getFullPathName(),
                                                 "XDG_CONFIG_HOME=" + home.getFullPathName() + "/.config",
                                                 "unshare", "--net", "--", "sh", "-c", script, DZ_TEST_APPLICATION },
                             juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut)
               && XwaitUntil([this] { return pid() > 0 || !process.isRunning(); }, 60000) && pid() > 0;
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
            return "the application did not end; its threads:\n" + threadStacks();
        const juce::String output = process.readAllProcessOutput();
        if (process.getExitCode() != 0)
            return "exit status " + juce::String(process.getExitCode()) + ": " + output;
        if (output.contains("AddressSanitizer") || output.contains("runtime error"))
            return output;
        return {};
    }

    /** Where each thread of the application stands (the debugger's backtraces), or why that
        could not be found: the evidence a test gives when the application does not end. */
    juce::String threadStacks() const
    {
        juce::ChildProcess debugger;
        if (!debugger.start(juce::StringArray { "gdb", "-nx", "-batch", "-p", juce::String(pid()), "-ex",
                                                "thread apply all bt 30" }))
            return "(no debugger)";
        const juce::String text = debugger.readAllProcessOutput();
        debugger.waitForProcessToFinish(60000);
        return text;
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
    const juce::String commandsBefore;
    const juce::StringArray launcherWords;
    juce::File home;
    juce::ChildProcess process;
    bool started = false;
};


/** Pixels of about the colour inside the area. */
inline int XcountPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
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

/** True when this process may make network namespaces of its own. */
inline bool XhaveOwnNetworks()
{
    juce::ChildProcess probe;
    return probe.start(juce::StringArray { "unshare", "--net", "--", "true" }) && probe.waitForProcessToFinish(10000)
           && probe.getExitCode() == 0;
}

/** Settings.xml of an acceptance run: the licence accepted, third-party values read every second,
    file logging on. */
inline juce::String XacceptanceSettingsXML()
{
    return "<DORMEK><SYSTEM_SETTINGS LOG_TO_FILE=\"TRUE\" EULA_VERSIOIN=\"1\" DSP_3RD_PARTY_PERIODIC_READ=\"1\"/></DORMEK>";
}
