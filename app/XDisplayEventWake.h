#pragma once
// Keeps the display's events from waiting unseen. The framework reads the display's events when its
// connection becomes readable; an event that a request on the message thread (a paint, a pointer or
// window query) took off the connection waits in the client library's queue, and nothing reads it
// until the display sends something else. On a screen that does not change, a touch or the window
// manager's close request could wait there for good. A short timer on the message thread looks for
// such events and, when there are any, sends the application's own window a message the framework
// ignores: the connection becomes readable, and the framework reads every waiting event with it.

#include <juce_gui_basics/juce_gui_basics.h>

class XDisplayEventWake : private juce::Timer
{
public:
    /** Watches the display of the given window (any window of the application) until it is gone. */
    explicit XDisplayEventWake(juce::Component& window);
    ~XDisplayEventWake() override;

    /** Looks once: when events wait unread in the client library's queue, sends the wake-up
        message; true when it did. Message thread. */
    bool XwakeIfEventsWait();

    /** How often the queue is looked at. */
    static constexpr int C_checkMilliseconds = 100;

private:
    void timerCallback() override;

    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE(XDisplayEventWake)
};
