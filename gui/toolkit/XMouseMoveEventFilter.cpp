#include "gui/toolkit/XMouseMoveEventFilter.h"
#include <utility>

XMouseMoveEventFilter* XMouseMoveEventFilter::C_Singleton = nullptr;

XMouseFilterEventListener::~XMouseFilterEventListener()
{
    XMouseMoveEventFilter::xforget(this);
}

XMouseMoveEventFilter* XMouseMoveEventFilter::XgetInstance()
{
    if (C_Singleton == nullptr)
        C_Singleton = new XMouseMoveEventFilter();
    return C_Singleton;
}

void XMouseMoveEventFilter::XdeleteInstance()
{
    delete std::exchange(C_Singleton, nullptr);
}

XMouseMoveEventFilter::~XMouseMoveEventFilter()
{
    stopTimer();
}

void XMouseMoveEventFilter::xforget(XMouseFilterEventListener* listener)
{
    if (C_Singleton != nullptr)
        C_Singleton->XremoveMouseFilterListener(listener);
}

void XMouseMoveEventFilter::XaddMouseFilterListener(XMouseFilterEventListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void XMouseMoveEventFilter::XremoveMouseFilterListener(XMouseFilterEventListener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void XMouseMoveEventFilter::XpostMouseEvent(DormekMouseEventType type, int a, int b, int c, int d)
{
    const juce::ScopedLock hold(pendingLock);
    pendingType = type;
    pendingA = a;
    pendingB = b;
    pendingC = c;
    pendingD = d;
    if (!pending)
    {
        pending = true;
        startTimer(C_deliveryDelayMs);
    }
}

void XMouseMoveEventFilter::XcancelMouseEvent()
{
    const juce::ScopedLock hold(pendingLock);
    pendingType = XMOUSE_EVENT_NONE;
    pending = false;
    pendingA = pendingB = pendingC = pendingD = 0;
    stopTimer();
}

void XMouseMoveEventFilter::timerCallback()
{
    XdeliverPendingMouseEvent();
}

void XMouseMoveEventFilter::XdeliverPendingMouseEvent()
{
    stopTimer();
    DormekMouseEventType type;
    int a, b, c, d;
    {
        const juce::ScopedLock hold(pendingLock);
        if (!pending)
            return;
        pending = false;
        type = pendingType;
        a = pendingA;
        b = pendingB;
        c = pendingC;
        d = pendingD;
    }
    const juce::Array<XMouseFilterEventListener*> told = listeners;
    for (int i = told.size(); --i >= 0;)
        if (listeners.contains(told.getUnchecked(i)))
            told.getUnchecked(i)->XmouseFilterEventHandler(type, a, b, c, d);
}
