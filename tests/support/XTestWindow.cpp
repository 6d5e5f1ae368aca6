#include "tests/support/XTestWindow.h"
#include "app/XDisplayEventWake.h"
#include "tests/support/XShownFileBrowser.h"
#include "tests/support/XTestFonts.h"
#include "tests/support/XWindowManagerAtoms.h"
#include "tests/support/XTestTools.h"
#include "tests/support/XTestPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const C_childVariable = "DZ_WINDOW_TEST_CHILD";
const char* const C_ownDisplayVariable = "DZ_OWN_DISPLAY";

juce::File xtoolFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

/** Opens the lock file at the path for reading, which is all a lock needs, making it when it is
    missing. A file it makes may be opened by every user whatever the creator's umask, so that a
    later run of another user takes turns on it too. Returns -1 when it cannot be opened. */
int xopenLockFile(const juce::String& path)
{
    int fd = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT)
    {
        fd = ::open(path.toRawUTF8(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0)
            ::fchmod(fd, 0644);
        else if (errno == EEXIST)
            fd = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    return fd;
}

/** Holds an exclusive lock on a file named after the display while it lives, so window tests of
    parallel test processes, of any user, take turns; gives up after a bounded wait. A file left by
    another user that this user may not open (made before its files were open to all) gives way to
    a second one named also after the user's id, on which the processes that share it take turns. */
class XDisplayInputLock
{
public:
    XDisplayInputLock()
    {
        const juce::String display = juce::SystemStats::getEnvironmentVariable("DISPLAY", "none").removeCharacters(":/.");
        const juce::String path = "/tmp/dozad-window-input-" + display;
        fd = xopenLockFile(path + ".lock");
        if (fd < 0)
            fd = xopenLockFile(path + "-" + juce::String((int) ::getuid()) + ".lock");
        if (fd < 0)
        {
            failure = "the display's input lock " + path + ".lock could not be opened: " + juce::String(std::strerror(errno));
            return;
        }
        const auto deadline = juce::Time::getMillisecondCounter() + 240000;
        while (!locked && juce::Time::getMillisecondCounter() < deadline)
        {
            locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!locked)
                juce::Thread::sleep(50);
        }
        if (!locked)
            failure = "the display's input lock was not free within four minutes";
    }

    ~XDisplayInputLock()
    {
        if (locked)
            ::flock(fd, LOCK_UN);
        if (fd >= 0)
            ::close(fd);
    }

    bool locked = false;
    juce::String failure;

private:
    int fd = -1;
};
} // namespace

bool XhaveWindowTools()
{
    return juce::File("/usr/bin/xdotool").existsAsFile() && juce::File("/usr/bin/xprop").existsAsFile()
           && juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

bool XisWindowTestChild()
{
    return juce::SystemStats::getEnvironmentVariable(C_childVariable, {}) == "1";
}

bool XrunWindowTestChild(const juce::String& testName, juce::String& output)
{
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    // The application tests of the same run put the panel window on the shared display, where it
    // takes the focus and the keys: the test first moves to a virtual display of its own.
    if (juce::SystemStats::getEnvironmentVariable(C_ownDisplayVariable, {}) != "1"
        && juce::File("/usr/bin/xvfb-run").existsAsFile())
    {
        const juce::String server(200 + (int) (::getpid() % 20000));
        const XVirtualDisplayCommand display;
        juce::StringArray command = display.start({ "--auto-servernum", "--server-num=" + server, "-s",
                                                    "-screen 0 1280x1024x24" });
        command.addArray({ "env", juce::String(C_ownDisplayVariable) + "=1", self, "--gtest_filter=" + testName });
        const bool exited = XrunTestTool(command, xtoolFolder(), output, 180000, true);
        return exited && output.contains("[  PASSED  ] 1 test") && !output.contains("[  FAILED  ]");
    }
    // Hold a connection, so the atoms made now outlive the tools that make them.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        output = "no display";
        return false;
    }
    for (const char* atom : C_windowManagerAtoms)
        if (!XrunTestTool({ "xprop", "-root", "-f", "DZ_TEST_ATOM", "32a", "-set", "DZ_TEST_ATOM", atom }, xtoolFolder(),
                          output))
        {
            output = juce::String("xprop could not make the atom ") + atom + "\n" + output;
            return false;
        }
    XDisplayInputLock inputLock;
    if (!inputLock.locked)
    {
        output = inputLock.failure;
        return false;
    }
    // With its error output, so that what a sanitizer reports about the test shows with its failure.
    const bool exited = XrunTestTool({ "env", juce::String(C_childVariable) + "=1", self, "--gtest_filter=" + testName },
                                     xtoolFolder(), output, 120000, true);
    return exited && output.contains("[  PASSED  ] 1 test") && !output.contains("[  FAILED  ]");
}

namespace
{
/** Looks, as the application's XDisplayEventWake does on its window, for display events that wait
    unread in the client library's queue, and wakes the framework to read them. A request made on
    the message thread outside the framework's reading (a window's state, the focus, the pointer's
    place, asked by the program or by a test's condition) takes the events that came meanwhile off
    the connection; without the wake a click or key among them waits until the display sends
    something else, and the test's wait for its effect runs out. Once woken, the message loop runs
    until the framework has read them, and nothing else asks the display anything meanwhile: a
    request (the next look at the test's condition, as the pointer's place) would read the wake
    itself off the connection into that queue, and the framework, which reads when the connection
    becomes readable, would again see nothing to read. */
void xwakeWaitingEvents()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->getPeer() != nullptr)
        {
            XDisplayEventWake wake(*window);
            // A paint of the framework's own may read the wake off too: then it wakes again.
            const auto deadline = juce::Time::getMillisecondCounter() + 2000;
            while (wake.XwakeIfEventsWait() && juce::Time::getMillisecondCounter() < deadline)
            {
                const auto round = juce::Time::getMillisecondCounter() + 200;
                while (wake.XeventsWaitUnread() && juce::Time::getMillisecondCounter() < round)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            }
            return;
        }
}
} // namespace

bool Xxdotool(const juce::StringArray& words)
{
    // The message loop keeps running meanwhile, so the windows answer what xdotool waits for.
    juce::StringArray command { "xdotool" };
    command.addArray(words);
    juce::ChildProcess process;
    if (!process.start(command, 0))
        return false;
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (process.isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            xwakeWaitingEvents();
        }
        else
            juce::Thread::sleep(5);
    }
    return process.waitForProcessToFinish(0) && process.getExitCode() == 0;
}

std::unique_ptr<juce::ChildProcess> XstartXdotool(const juce::StringArray& words)
{
    juce::StringArray command { "xdotool" };
    command.addArray(words);
    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return nullptr;
    return process;
}

bool XwaitForWindowMessages(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        xwakeWaitingEvents();
    }
    return done();
}

bool XshowTestWindow(juce::Component& window, int x, int y)
{
    // Each way of failing says which, and when, with the test's own output.
    const auto start = juce::Time::getMillisecondCounter();
    const auto failed = [start](const char* what) {
        std::fprintf(stderr, "XshowTestWindow: %s after %u ms\n", what, juce::Time::getMillisecondCounter() - start);
        return false;
    };
    window.setTopLeftPosition(x, y);
    window.setAlwaysOnTop(true);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    if (!XwaitForWindowMessages([&] { return window.isShowing() && window.getPeer() != nullptr; }))
        return failed("the window never showed");
    window.toFront(true);
    // The window takes input once it has seen the pointer arrive: move it onto the window's first
    // pixel and wait until the window says it is over it (a slow build may map the window later
    // than the toolkit reports it showing, and input sent before that is lost).
    // A pointer already standing there when the window maps makes no motion: nudge it and retry.
    const auto corner = window.getScreenPosition();
    for (int attempt = 0; attempt < 3 && !window.isMouseOver(true); ++attempt)
    {
        if (!Xxdotool({ "mousemove", juce::String(corner.x + 1), juce::String(corner.y + 1) })
            || !Xxdotool({ "mousemove", juce::String(corner.x), juce::String(corner.y) }))
            return failed("xdotool could not move the pointer");
        XwaitForWindowMessages([&] { return window.isMouseOver(true); }, 5000);
    }
    if (!window.isMouseOver(true))
        return failed("the window never saw the pointer arrive");
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    return true;
}

namespace
{
/** Moves the pointer onto the local point, off the spot first, until the component has seen it
    (three tries); false only when xdotool failed. */
bool xpointAt(juce::Component& c, juce::Point<int> at)
{
    XwaitForWindowMessages([] { return false; }, 50);
    const auto p = c.localPointToGlobal(at);
    // Seen at the point, not only over the component: a pointer already somewhere over it is
    // moved too, or the click lands where it stood.
    const auto seen = [&c, p] {
        return c.isMouseOver(true)
               && juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == p;
    };
    for (int attempt = 0; attempt < 3 && !seen(); ++attempt)
    {
        if (!Xxdotool({ "mousemove", juce::String(p.x + 1), juce::String(p.y + 1) })
            || !Xxdotool({ "mousemove", juce::String(p.x), juce::String(p.y) }))
            return false;
        XwaitForWindowMessages(seen, 5000);
    }
    return true;
}
} // namespace

bool XgiveKeyboardTo(juce::Component& c)
{
    auto* window = c.getTopLevelComponent();
    if (window == nullptr || window->getPeer() == nullptr)
        return false;
    if (window->getPeer()->isFocused())
        return true;
    window->toFront(true);
    return XwaitForWindowMessages([window] { return window->getPeer() != nullptr && window->getPeer()->isFocused(); },
                                  5000);
}

bool XclickAndWait(juce::Component& c, const std::function<bool()>& done)
{
    // Each wait is long: a button that toggles would undo a slow first click on the second. A
    // click xdotool reports as failed may still have been made (its answer can come after its
    // time-out on a busy display), so it is waited for all the same before the next.
    juce::Component::SafePointer<juce::Component> target(&c);
    for (int attempt = 0; attempt < 3 && target != nullptr; ++attempt)
    {
        XclickWhenSeen(c);
        if (XwaitForWindowMessages(done))
            return true;
    }
    return done();
}

bool XclickToFocus(juce::Component& c, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        XgiveKeyboardTo(c);
        if (XclickWhenSeen(c) && XwaitForWindowMessages([&c] { return c.hasKeyboardFocus(true); }, 5000))
            return true;
    }
    return c.hasKeyboardFocus(true);
}

bool XpointWhenSeen(juce::Component& c, juce::Point<int> at) { return xpointAt(c, at) && c.isMouseOver(true); }

bool XclickWhenSeen(juce::Component& c, juce::Point<int> at) { return xpointAt(c, at) && Xxdotool({ "click", "1" }); }

bool XclickWhenSeen(juce::Component& c) { return XclickWhenSeen(c, c.getLocalBounds().getCentre()); }

bool XdragOnScreen(juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps)
{
    if (!xpointAt(c, from))
        return false;
    const auto start = c.localPointToGlobal(from);
    const auto end = c.localPointToGlobal(to);
    juce::StringArray words { "mousedown", "1" };
    steps = juce::jmax(1, steps);
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = start + (end - start) * i / steps;
        words.addArray({ "sleep", "0.05", "mousemove", juce::String(p.x), juce::String(p.y) });
    }
    if (!Xxdotool(words))
        return false;
    // The release only once the program has seen the pointer at the end: a busy program still
    // working through the moves would otherwise take the drop where it last saw the pointer.
    XwaitForWindowMessages(
        [end] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() == end; },
        5000);
    return Xxdotool({ "sleep", "0.2", "mouseup", "1", "sleep", "0.3", "mousemove", juce::String(end.x + 1),
                      juce::String(end.y + 1), "sleep", "0.3", "mousemove", juce::String(end.x), juce::String(end.y) });
}

namespace
{
/** The pixels of a that differ from b by more than 16 in a channel; -1 when the sizes differ. */
int xdifferingPixels(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return -1;
    int differing = 0;
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
        {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > 16 || std::abs(p.getGreen() - q.getGreen()) > 16
                || std::abs(p.getBlue() - q.getBlue()) > 16 || std::abs(p.getAlpha() - q.getAlpha()) > 16)
                ++differing;
        }
    return differing;
}

bool xrenewingPictures() { return juce::SystemStats::getEnvironmentVariable("DZ_RENEW_PICTURES", {}).isNotEmpty(); }
} // namespace

juce::FileBrowserComponent* XshownFileBrowser()
{
    std::function<juce::FileBrowserComponent*(juce::Component&)> find = [&](juce::Component& c) {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(&c))
            return browser;
        for (auto* child : c.getChildren())
            if (auto* found = find(*child))
                return found;
        return (juce::FileBrowserComponent*) nullptr;
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = juce::Desktop::getInstance().getComponent(i); window != nullptr && window->isShowing())
            if (auto* browser = find(*window))
                return browser;
    return nullptr;
}

bool XmatchesReferencePicture(const juce::Image& picture, const juce::String& reference, int maxDiffering,
                              juce::String& message)
{
    const juce::File file = juce::File(DZ_TEST_SOURCE_ROOT).getChildFile(reference);
    juce::PNGImageFormat png;
    // Text in other fonts differs everywhere: the missing fonts are named instead, and no
    // reference is written in them.
    message = XmissingTestFonts();
    if (message.isNotEmpty())
        return false;
    if (!picture.isValid())
    {
        message = "no picture";
        return false;
    }
    if (xrenewingPictures())
    {
        file.deleteFile();
        juce::FileOutputStream out(file);
        if (!png.writeImageToStream(picture, out))
        {
            message = "could not write " + file.getFullPathName();
            return false;
        }
    }
    // What was seen, kept only when it does not match.
    const auto keepSeen = [&] {
        const juce::File seen = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile(file.getFileNameWithoutExtension() + "-seen", ".png");
        juce::FileOutputStream out(seen);
        png.writeImageToStream(picture, out);
        return "; the picture seen is " + seen.getFullPathName();
    };
    const juce::Image expected = juce::ImageFileFormat::loadFrom(file);
    if (!expected.isValid())
    {
        message = "no reference picture " + file.getFullPathName() + keepSeen();
        return false;
    }
    if (expected.getBounds() != picture.getBounds())
    {
        message = "size " + picture.getBounds().toString() + " instead of " + expected.getBounds().toString() + keepSeen();
        return false;
    }
    const int differing = xdifferingPixels(picture, expected);
    message = juce::String(differing) + " pixels differ from " + file.getFullPathName();
    if (differing <= maxDiffering)
        return true;
    message += keepSeen();
    return false;
}

bool XmatchesReferencePictureOnceShown(const std::function<juce::Image()>& take, const juce::String& reference,
                                       int maxDiffering, juce::String& message)
{
    message = XmissingTestFonts();
    if (message.isNotEmpty())
        return false;
    juce::Image last = take();
    if (xrenewingPictures())
    {
        // Written once two pictures taken in turn agree: the window has stopped painting.
        XwaitForWindowMessages([&] {
            const juce::Image next = take();
            const bool settled = xdifferingPixels(next, last) == 0;
            last = next;
            return settled;
        });
    }
    else
    {
        const juce::Image expected =
            juce::ImageFileFormat::loadFrom(juce::File(DZ_TEST_SOURCE_ROOT).getChildFile(reference));
        XwaitForWindowMessages([&] {
            last = take();
            const int differing = xdifferingPixels(last, expected);
            return differing >= 0 && differing <= maxDiffering;
        });
    }
    return XmatchesReferencePicture(last, reference, maxDiffering, message);
}

bool XclickMenuItem(juce::Component& item, const std::function<bool()>& menuClosed)
{
    juce::Component::SafePointer<juce::Component> target(&item);
    for (int attempt = 0; attempt < 5 && target != nullptr && !menuClosed(); ++attempt)
    {
        if (!XclickWhenSeen(*target))
            return false;
        if (menuClosed())
            return true;
        // The display keeps input in order: once the program has seen the pointer move on, it has
        // also seen the click. A menu still open then ignored it (a release that comes too soon
        // after the menu opened is not taken): the item is clicked again.
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        const auto moved = mouse.getScreenPosition().roundToInt() + juce::Point<int>(1, 0);
        if (!Xxdotool({ "mousemove", juce::String(moved.x), juce::String(moved.y) }))
            return false;
        if (XwaitForWindowMessages([&] { return menuClosed() || mouse.getScreenPosition().roundToInt() == moved; })
            && XwaitForWindowMessages(menuClosed, 1000))
            return true;
    }
    return menuClosed();
}

namespace
{
/** The menu windows showing, the top-level one first. */
juce::Array<juce::Component*> xmenuWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
            windows.add(c);
    return windows;
}

/** Each item of the path's place among its menu window's children (separators counted), level by
    level; empty when one is missing or disabled. */
juce::Array<int> xpathPlaces(const juce::PopupMenu& top, const juce::StringArray& path)
{
    juce::Array<int> places;
    const juce::PopupMenu* menu = &top;
    for (const auto& text : path)
    {
        if (menu == nullptr)
            return {};
        int place = -1, found = -1;
        const juce::PopupMenu* next = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(*menu); it.next() && found < 0;)
        {
            const auto& item = it.getItem();
            ++place;
            if (!item.isSeparator && item.isEnabled && item.text == text)
            {
                found = place;
                next = item.subMenu.get();
            }
        }
        if (found < 0)
            return {};
        places.add(found);
        menu = next;
    }
    return places;
}
} // namespace

bool XchooseMenuPath(juce::Component& owner, const juce::PopupMenu& menu, const juce::StringArray& path)
{
    const auto places = xpathPlaces(menu, path);
    if (places.isEmpty())
        return false;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // A menu left open by a lost step is closed first.
        for (int i = 0; i < 4 && !xmenuWindows().isEmpty(); ++i)
        {
            Xxdotool({ "key", "Escape" });
            XwaitForWindowMessages([] { return xmenuWindows().isEmpty(); }, 1000);
        }
        XgiveKeyboardTo(owner);
        if (!XpointWhenSeen(owner, owner.getLocalBounds().getCentre()) || !Xxdotool({ "click", "3" }))
            return false;
        // Each sub-menu is opened by pointing at its item (Right if the hover went unseen), each
        // level waiting for its window; the last item is clicked. The pointer decides, not a count
        // of Down keys: whether an item is highlighted when the menu opens under the pointer
        // depends on how soon the menu saw the pointer.
        const int last = places.size() - 1;
        bool shown = true;
        for (int level = 0; level <= last && shown; ++level)
        {
            juce::Component* window = nullptr;
            shown = XwaitForWindowMessages(
                [&]
                {
                    auto windows = xmenuWindows();
                    window = windows.size() > level ? windows[level] : nullptr;
                    return window != nullptr && window->getNumChildComponents() > places[level];
                },
                5000);
            if (!shown)
                break;
            auto* item = window->getChildComponent(places[level]);
            if (level == last)
            {
                // The toolkit's menu takes no release in the first 250 ms after it opened.
                XwaitForWindowMessages([] { return false; }, 300);
                if (!XclickWhenSeen(*item))
                    return false;
                // The release is delivered once the pointer moves on.
                Xxdotool({ "sleep", "0.3", "mousemove_relative", "1", "0", "sleep", "0.3", "mousemove_relative", "--",
                           "-1", "0" });
                break;
            }
            if (!XpointWhenSeen(*item, item->getLocalBounds().getCentre()))
                return false;
            if (!XwaitForWindowMessages([&] { return xmenuWindows().size() > level + 1; }, 1500)
                && !Xxdotool({ "key", "Right" }))
                return false;
        }
        if (shown && XwaitForWindowMessages([] { return xmenuWindows().isEmpty(); }, 5000))
            return true;
    }
    return false;
}
