#pragma once
// Keeps the display's events from waiting unseen. The framework reads the display's events when its
// connection becomes readable; an event that a request on the message thread (a paint, a pointer or
// window query) took off the connection waits in the client library's queue, and nothing reads it
// until the display sends something else. On a screen that does not change, a touch or the window
// manager's close request could wait there for good. A short timer on the message thread looks for
// such events and, when there are any, sends the application's own window a message the framework
// ignores: the connection becomes readable, and the framework reads every waiting event with it.
// Such requests come mostly with activity (the panel painting, the pointer moving over the window),
// so the timer looks often for a while after each and seldom while the panel is still.

#include <juce_gui_basics/juce_gui_basics.h>

class XDisplayEventWake : private juce::Timer, private juce::MouseListener
{
public:
    /** Watches the display of the given window (any window of the application) until it is gone;
        looks for a while from now and after every pointer event over the window. */
    explicit XDisplayEventWake(juce::Component& window);
    ~XDisplayEventWake() override;

    /** Looks once: when events wait unread in the client library's queue, sends the wake-up
        message; true when it did. Message thread. */
    bool XwakeIfEventsWait();
    /** Whether events wait unread in the client library's queue, looked at without reading the
        connection or asking the display anything. Message thread. */
    bool XeventsWaitUnread() const;

    /** Activity that may have read the display's connection: looks for the next
        C_watchMilliseconds. Message thread. */
    void XnoteActivity();
    /** The same for every wake alive: called by the panel whenever it paints (a paint may read the
        connection). Message thread. */
    static void XnotePaint();

    /** True while the timer looks often; false while the panel is still. */
    bool XisWatching() const { return getTimerInterval() == C_checkMilliseconds; }

    /** How often the queue is looked at while watching. */
    static constexpr int C_checkMilliseconds = 100;
    /** How often it is looked at while the panel is still. */
    static constexpr int C_stillCheckMilliseconds = 1000;
    /** How long it watches after the last activity. */
    static constexpr int C_watchMilliseconds = 3000;

private:
    void timerCallback() override;
    void mouseMove(const juce::MouseEvent&) override { XnoteActivity(); }
    void mouseDrag(const juce::MouseEvent&) override { XnoteActivity(); }
    void mouseDown(const juce::MouseEvent&) override { XnoteActivity(); }
    void mouseUp(const juce::MouseEvent&) override { XnoteActivity(); }
    void mouseEnter(const juce::MouseEvent&) override { XnoteActivity(); }
    void mouseExit(const juce::MouseEvent&) override { XnoteActivity(); }

    juce::Component::SafePointer<juce::Component> window;
    /** When the watch ends (approximate millisecond counter). */
    juce::uint32 watchEnd = 0;
    /** Every wake alive, for XnotePaint; message thread only. */
    static juce::Array<XDisplayEventWake*> C_alive;

    JUCE_DECLARE_NON_COPYABLE(XDisplayEventWake)
};
