#pragma once
// The application's window as the display sees it, for the start benchmarks. A connection of its
// own, opened before the application starts, is told by the display of every top-level window
// created, named and mapped (structure events on the root) and of every drawing into those windows
// (the damage extension), so the moment the window shows and the first picture of it that shows
// what a benchmark waits for are taken from the display's own events: nothing is searched or
// photographed on a timer. Included after the toolkit's headers (the display headers define short
// macro names). Bench thread only.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

class XBenchWindowWatch
{
public:
    using XClock = std::chrono::steady_clock;

    /** Starts watching the display named by DISPLAY for a top-level window titled title. */
    explicit XBenchWindowWatch(std::string windowTitle) : title(std::move(windowTitle))
    {
        display = XOpenDisplay(nullptr);
        int damageErrorBase = 0;
        if (display == nullptr || !XDamageQueryExtension(display, &damageEventBase, &damageErrorBase))
            return;
        // A window that goes away between its event and a request about it must not end the
        // program through the default error handler; every request here is allowed to fail.
        previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
        ready = true;
    }
    ~XBenchWindowWatch()
    {
        if (display == nullptr)
            return;
        if (ready)
        {
            XSync(display, False);
            XSetErrorHandler(previousHandler);
        }
        XCloseDisplay(display);
    }

    /** Whether the display and its damage extension are there. */
    bool XisReady() const { return ready; }

    /** Waits until a window with the title, created since the watch began, is mapped; at gets
        the moment the display reported it. False when none was within limitMilliseconds. */
    bool XawaitMapped(int limitMilliseconds, XClock::time_point& at)
    {
        const auto deadline = XClock::now() + std::chrono::milliseconds(limitMilliseconds);
        XEvent event;
        while (ready && shown == None)
        {
            if (!xnextEvent(event, deadline))
                return false;
            xtake(event);
        }
        at = shownAt;
        return shown != None;
    }

    /** After XawaitMapped: waits until the window's pixels satisfy wanted, reading them once now
        and again after each drawing the display reports; at gets the moment of the read that
        satisfied it. False when none did within limitMilliseconds. */
    bool XawaitPicture(const std::function<bool(const XImage&)>& wanted, int limitMilliseconds, XClock::time_point& at)
    {
        const auto deadline = XClock::now() + std::chrono::milliseconds(limitMilliseconds);
        if (shown == None)
            return false;
        bool drawn = true; // what was drawn before the call
        XEvent event;
        for (;;)
        {
            if (drawn)
            {
                drawn = false;
                Watched& window = windows[shown];
                window.drawn = false;
                // Forgotten before the read: a drawing after it is reported again.
                XDamageSubtract(display, window.damage, None, None);
                const auto read = XClock::now();
                if (auto image = xreadPixels(shown); image != nullptr && wanted(*image))
                {
                    at = read;
                    return true;
                }
            }
            if (!xnextEvent(event, deadline))
                return false;
            xtake(event);
            if (shown == None)
                return false;
            drawn = windows[shown].drawn;
        }
    }

    /** Share of the image's pixels (every eighth in each direction) that are exactly the colour. */
    static double XshareOfColour(const XImage& image, unsigned char red, unsigned char green, unsigned char blue)
    {
        int matching = 0, sampled = 0;
        for (int y = 0; y < image.height; y += 8)
            for (int x = 0; x < image.width; x += 8)
            {
                const unsigned long pixel = XGetPixel(const_cast<XImage*>(&image), x, y);
                ++sampled;
                matching += channel(pixel, image.red_mask) == red && channel(pixel, image.green_mask) == green
                                    && channel(pixel, image.blue_mask) == blue
                                ? 1
                                : 0;
            }
        return sampled == 0 ? 0.0 : (double) matching / sampled;
    }

private:
    /** A top-level window created since the watch began. */
    struct Watched
    {
        Damage damage = None;
        bool titled = false;
        bool mapped = false;
        /** Drawn into since the damage was last subtracted. */
        bool drawn = false;
    };

    /** The next event, waiting for the connection without a timer of its own; false at the
        deadline. */
    bool xnextEvent(XEvent& event, XClock::time_point deadline)
    {
        while (XPending(display) == 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - XClock::now()).count();
            if (left <= 0)
                return false;
            pollfd connection { ConnectionNumber(display), POLLIN, 0 };
            poll(&connection, 1, (int) left + 1);
        }
        XNextEvent(display, &event);
        return true;
    }

    void xtake(const XEvent& event)
    {
        if (event.type == damageEventBase + XDamageNotify)
        {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (auto found = windows.find(damage.drawable); found != windows.end())
                found->second.drawn = true;
            return;
        }
        switch (event.type)
        {
            case CreateNotify:
                if (event.xcreatewindow.parent == root)
                {
                    const Window created = event.xcreatewindow.window;
                    Watched& window = windows[created];
                    XSelectInput(display, created, PropertyChangeMask);
                    window.damage = XDamageCreate(display, created, XDamageReportNonEmpty);
                    window.titled = xhasTitle(created); // named before the selection took hold
                }
                break;
            case PropertyNotify:
                if (event.xproperty.atom == XA_WM_NAME)
                    if (auto found = windows.find(event.xproperty.window); found != windows.end())
                        found->second.titled = xhasTitle(found->first);
                break;
            case MapNotify:
                if (auto found = windows.find(event.xmap.window); found != windows.end())
                    found->second.mapped = true;
                break;
            case UnmapNotify:
                if (auto found = windows.find(event.xunmap.window); found != windows.end())
                    found->second.mapped = false;
                break;
            case DestroyNotify:
                windows.erase(event.xdestroywindow.window); // its damage went with it
                if (event.xdestroywindow.window == shown)
                    shown = None;
                break;
            default: break;
        }
        if (shown == None)
            for (const auto& [window, watched] : windows)
                if (watched.titled && watched.mapped)
                {
                    shown = window;
                    shownAt = XClock::now();
                    break;
                }
    }

    /** Whether the window's name (WM_NAME, in whatever encoding of ASCII it was set) is the title. */
    bool xhasTitle(Window window) const
    {
        XTextProperty name {};
        if (XGetWMName(display, window, &name) == 0 || name.value == nullptr)
            return false;
        const bool same = name.format == 8 && std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title;
        XFree(name.value);
        return same;
    }

    struct XImageDeleter
    {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };

    /** The pixels of the part of the window that lies on the screen; null when there are none
        (not viewable, or gone). */
    std::unique_ptr<XImage, XImageDeleter> xreadPixels(Window window) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return nullptr;
        // A top-level window without a window manager: its place is in root coordinates.
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const int left = std::max(0, -attributes.x), top = std::max(0, -attributes.y);
        const int right = std::min(attributes.width, screenWidth - attributes.x);
        const int bottom = std::min(attributes.height, screenHeight - attributes.y);
        if (right <= left || bottom <= top)
            return nullptr;
        return std::unique_ptr<XImage, XImageDeleter>(XGetImage(display, window, left, top, (unsigned) (right - left),
                                                                (unsigned) (bottom - top), AllPlanes, ZPixmap));
    }

    static unsigned char channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        return (unsigned char) (((pixel & mask) >> shift) * 255 / (mask >> shift));
    }

    const std::string title;
    Display* display = nullptr;
    Window root = None;
    int damageEventBase = 0;
    XErrorHandler previousHandler = nullptr;
    bool ready = false;
    std::map<Window, Watched> windows;
    /** The titled window once mapped, and when the display reported it. */
    Window shown = None;
    XClock::time_point shownAt;
};
