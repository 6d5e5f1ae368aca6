#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/XDisplayEventWake.h"

juce::Array<XDisplayEventWake*> XDisplayEventWake::C_alive;

XDisplayEventWake::XDisplayEventWake(juce::Component& watched) : window(&watched)
{
    C_alive.add(this);
    watched.addMouseListener(this, true);
    XnoteActivity();
}

XDisplayEventWake::~XDisplayEventWake()
{
    stopTimer();
    if (window != nullptr)
        window->removeMouseListener(this);
    C_alive.removeFirstMatchingValue(this);
}

void XDisplayEventWake::XnotePaint()
{
    for (auto* wake : C_alive)
        wake->XnoteActivity();
}

void XDisplayEventWake::XnoteActivity()
{
    watchEnd = juce::Time::getApproximateMillisecondCounter() + (juce::uint32) C_watchMilliseconds;
    if (getTimerInterval() != C_checkMilliseconds)
        startTimer(C_checkMilliseconds);
}

void XDisplayEventWake::timerCallback()
{
    XwakeIfEventsWait();
    // Still: a request of something we do not see (another window, the toolkit itself) may yet
    // leave events waiting, and nothing else would fetch them, so the look goes on, seldom.
    if (getTimerInterval() == C_checkMilliseconds
        && (int) (juce::Time::getApproximateMillisecondCounter() - watchEnd) >= 0)
        startTimer(C_stillCheckMilliseconds);
}

bool XDisplayEventWake::XeventsWaitUnread() const
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what the client library holds already: no read from the connection, no round trip.
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) > 0;
}

bool XDisplayEventWake::XwakeIfEventsWait()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    if (system == nullptr || peer == nullptr || !XeventsWaitUnread())
        return false;
    ::Display* display = system->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) peer->getNativeHandle();
    wake.xclient.message_type = x11->xInternAtom(display, "ZMO_DOZAD_WAKE", False);
    wake.xclient.format = 32;
    x11->xSendEvent(display, wake.xclient.window, False, NoEventMask, &wake);
    x11->xFlush(display);
    return true;
}
