#include "proxy/XOwedWriteWatch.h"

#include "core/XLogger.h"
#include "proxy/XDSPProxy.h"

XOwedWriteWatch::XOwedWriteWatch(long long key, Finder finder) : deviceKey(key), findOwed(std::move(finder)) {}

XOwedWriteWatch::~XOwedWriteWatch()
{
    Xclose();
}

void XOwedWriteWatch::Xclose()
{
    juce::Array<XDSPProxy*> held;
    {
        const std::lock_guard<std::mutex> guard(lock);
        closed = true;
        held = xtakeWaitingLocked();
    }
    xletGo(held);
}

void XOwedWriteWatch::XnoteUnreached()
{
    // Gone again while its owed writes went: the others wait for the next look.
    juce::Array<XDSPProxy*> held;
    {
        const std::lock_guard<std::mutex> guard(lock);
        away = true;
        held = xtakeWaitingLocked();
    }
    xletGo(held);
}

juce::Array<XDSPProxy*> XOwedWriteWatch::xtakeWaitingLocked()
{
    juce::Array<XDSPProxy*> held;
    for (auto* proxy : waiting)
        held.add(proxy);
    waiting.clear();
    releasing = false;
    return held;
}

void XOwedWriteWatch::XnoteReached()
{
    int owed = 0;
    bool logReturn = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        away = false;
        if (absenceLogged)
        {
            absenceLogged = false;
            logReturn = true;
        }
        owed = owedCount.load();
        if (!closed && !releasing && owed > 0)
        {
            for (auto* proxy : findOwed())
                waiting.push_back(proxy);
            releasing = !waiting.empty();
        }
    }
    if (logReturn)
        XLogger::Xlog(XLOG_ERROR, "XOwedWriteWatch: " + xdeviceText() + " is reached again; the "
                                      + juce::String(owed) + " writes owed to it go now");
    xstartWaiting();
}

void XOwedWriteWatch::XwriterEnded()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (going > 0)
            --going;
    }
    xstartWaiting();
}

bool XOwedWriteWatch::XlookAgain()
{
    juce::Array<XDSPProxy*> found;
    XDSPProxy* scout = nullptr;
    int owed = 0;
    bool logAbsence = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        owed = owedCount.load();
        if (closed || owed <= 0)
            return false;
        if (away && !absenceLogged)
        {
            absenceLogged = true;
            logAbsence = true;
        }
        if (going == 0 && !releasing)
        {
            found = findOwed();
            if (!found.isEmpty())
            {
                // Each look sends another control's write: one the device cannot take holds none up.
                scout = found[(int) (lookTurn++ % (unsigned int) found.size())];
                found.removeFirstMatchingValue(scout);
                ++going;
            }
        }
    }
    if (logAbsence)
        XLogger::Xlog(XLOG_ERROR, "XOwedWriteWatch: " + xdeviceText() + " is not reached; the " + juce::String(owed)
                                      + " writes owed to it wait, and it is looked at once a second");
    xletGo(found);
    if (scout == nullptr)
        return false;
    const bool started = scout->XretryOwedWrite(true);
    scout->XreleaseAfterCommand();
    if (!started)
    {
        const std::lock_guard<std::mutex> guard(lock);
        --going;
    }
    return started;
}

int XOwedWriteWatch::XgetWritersGoing() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return going;
}

XDSPProxy* XOwedWriteWatch::xnextLocked()
{
    if (closed || away || waiting.empty() || going >= C_writersAtOnce)
    {
        if (waiting.empty() && going == 0)
            releasing = false;
        return nullptr;
    }
    auto* next = waiting.front();
    waiting.pop_front();
    ++going;
    return next;
}

void XOwedWriteWatch::xstartWaiting()
{
    for (;;)
    {
        XDSPProxy* next = nullptr;
        {
            const std::lock_guard<std::mutex> guard(lock);
            next = xnextLocked();
        }
        if (next == nullptr)
            return;
        // A proxy whose own writer goes (a touch meanwhile), or that owes nothing any more, is passed.
        const bool started = next->XretryOwedWrite(true);
        next->XreleaseAfterCommand();
        if (!started)
        {
            const std::lock_guard<std::mutex> guard(lock);
            --going;
        }
    }
}

void XOwedWriteWatch::xletGo(const juce::Array<XDSPProxy*>& proxies)
{
    for (auto* proxy : proxies)
        proxy->XreleaseAfterCommand();
}

juce::String XOwedWriteWatch::xdeviceText() const
{
    return "device 0x" + juce::String::toHexString((juce::int64) deviceKey);
}
