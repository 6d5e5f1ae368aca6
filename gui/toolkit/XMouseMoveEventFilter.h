#pragma once
// The one shared filter that coalesces the drag and hover events views post: it keeps only the
// newest posting and, 40 ms after the first posting of a burst, hands it to every registered
// listener. It watches no mouse itself. Posts, cancels, registrations and deliveries all run on
// the message thread; the pending lock guards only the pending event.

#include <juce_events/juce_events.h>
#include <juce_core/juce_core.h>

/** What a posted event means; the meaning of its four integers depends on the kind. */
enum DormekMouseEventType
{
    XMOUSE_EVENT_NONE = 0,              // written by a cancel; never delivered
    XMOUSE_EVENT_MOVED = 1,             // pointer or selection moved
    XMOUSE_EVENT_SELECTION_RECTANGLE = 2, // rubber band: press x, press y, drag dx, drag dy
    XMOUSE_EVENT_THUMB = 3,             // thumb dragged: dx, dy since the press, 0, 0
};

/** Told of filtered events on the message thread. A listener still registered when it is
    destroyed takes itself out of the filter first, so no delivery reaches a deleted listener. */
class XMouseFilterEventListener
{
public:
    virtual ~XMouseFilterEventListener();
    virtual void XmouseFilterEventHandler(DormekMouseEventType type, int a, int b, int c, int d) = 0;
};

class XMouseMoveEventFilter : private juce::Timer
{
public:
    /** The delay from a burst's first posting to its delivery. */
    static constexpr int C_deliveryDelayMs = 40;

    /** The one filter, made on first use. Message thread. */
    static XMouseMoveEventFilter* XgetInstance();
    /** Deletes the filter (the panel does so as it shuts down, while the message loop's timers still
        run); a later XgetInstance makes a new one. */
    static void XdeleteInstance();

    /** Appends the listener unless it is registered already; null is ignored. */
    void XaddMouseFilterListener(XMouseFilterEventListener* listener);
    /** Removes the listener if it is registered. */
    void XremoveMouseFilterListener(XMouseFilterEventListener* listener);
    bool XisRegistered(XMouseFilterEventListener* listener) const { return listeners.contains(listener); }

    /** Records an event, replacing a pending one; the first posting of a burst starts the 40 ms
        timer, later ones leave it running. */
    void XpostMouseEvent(DormekMouseEventType type, int a, int b, int c, int d);
    /** Drops a pending event; nothing is delivered for it. */
    void XcancelMouseEvent();
    /** Delivers a pending event now, as its timer would have, and stops the timer; nothing
        happens when no event is pending. */
    void XdeliverPendingMouseEvent();

    ~XMouseMoveEventFilter() override;

private:
    friend class XMouseFilterEventListener;
    XMouseMoveEventFilter() = default;

    /** The delivery: listeners from the last registered to the first, each only while it is still
        registered, so one that leaves (or removes another) during the delivery is not called
        after, and none is called twice. */
    void timerCallback() override;

    /** Takes a listener out of the filter if the filter exists (without making one). */
    static void xforget(XMouseFilterEventListener* listener);

    /** Deleted only by XdeleteInstance: a filter left at exit is never destroyed, since the static
        destructors may already have taken down the toolkit's timer thread and its lock. */
    static XMouseMoveEventFilter* C_Singleton;

    juce::CriticalSection pendingLock; // guards the five pending fields below
    bool pending = false;
    DormekMouseEventType pendingType = XMOUSE_EVENT_NONE;
    int pendingA = 0, pendingB = 0, pendingC = 0, pendingD = 0;

    juce::Array<XMouseFilterEventListener*> listeners; // not owned; message thread only

    JUCE_DECLARE_NON_COPYABLE(XMouseMoveEventFilter)
};
