#include "proxy/XOwedWriteWatch.h"

#include <algorithm>
#include <optional>

#include "core/XLogger.h"
#include "proxy/XDSPProxy.h"

std::atomic<int> XOwedWriteWatch::C_devicesReleasing { 0 };
std::atomic<int> XOwedWriteWatch::C_readsUnsettled { 0 };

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
        for (auto& lined : readLine)
            held.add(lined.proxy);
        readLine.clear();
        xupdateUnsettledLocked();
    }
    readTurn.notify_all();
    xletGo(held);
}

void XOwedWriteWatch::XqueueRead(XDSPProxy* proxy)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (closed)
            return;
        // One read of a value answers every holder that asked for it meanwhile.
        xlineUpLocked(proxy, ++readsAsked);
        xupdateUnsettledLocked();
    }
    xstartReads();
}

void XOwedWriteWatch::xlineUpLocked(XDSPProxy* proxy, juce::uint64 asked)
{
    for (auto& lined : readLine)
        if (lined.proxy == proxy)
            return;
    proxy->XholdForCommand();
    auto at = readLine.end();
    while (at != readLine.begin() && std::prev(at)->asked > asked)
        --at;
    readLine.insert(at, { proxy, asked });
}

void XOwedWriteWatch::xstartReads()
{
    for (;;)
    {
        XLinedRead next {};
        {
            const std::lock_guard<std::mutex> guard(lock);
            if (closed || readsHeld || readLine.empty() || (int) readsOnWay.size() >= C_readsAtOnce)
                return;
            next = readLine.front();
            readLine.pop_front();
            readsOnWay.push_back(next);
            xupdateUnsettledLocked();
        }
        const bool started = next.proxy->xstartLinedRead();
        if (!started)
        {
            // No worker: the read is dropped (the proxy logged it), and the next one is tried.
            const std::lock_guard<std::mutex> guard(lock);
            for (auto on = readsOnWay.begin(); on != readsOnWay.end(); ++on)
                if (on->proxy == next.proxy && on->asked == next.asked)
                {
                    readsOnWay.erase(on);
                    break;
                }
            xupdateUnsettledLocked();
        }
        next.proxy->XreleaseAfterCommand(); // the worker holds it now
    }
}

void XOwedWriteWatch::XreadEnded(XDSPProxy* proxy, XReadEnd end)
{
    XDSPProxy* scout = nullptr;
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::optional<XLinedRead> ended;
        for (auto on = readsOnWay.begin(); on != readsOnWay.end(); ++on)
            if (on->proxy == proxy)
            {
                ended = *on;
                readsOnWay.erase(on);
                break;
            }
        if (end == XReadEnd::answered && ended.has_value() && ended->askedAt.has_value())
        {
            readTimes.push_back(std::chrono::steady_clock::now() - *ended->askedAt);
            if (readTimes.size() > C_readTimesKept)
                readTimes.pop_front();
        }
        if (!closed && end != XReadEnd::unanswered)
            readsHeld = false; // the device answers
        else if (!closed && ended.has_value() && proxy->xcanLookAtDevice())
        {
            // Not answered in its whole reply wait: owed, asked again in its turn once the
            // device is heard answering. The line waits with it at no cost; one look, once, asks
            // the device whether it answers at all. A kind without a look cannot tell when that
            // is: its read is dropped, as a failed read is.
            xlineUpLocked(proxy, ended->asked);
            readsHeld = true;
            if (!looking)
            {
                looking = true;
                scout = proxy;
                scout->XholdForCommand();
            }
        }
        xupdateUnsettledLocked();
    }
    if (scout != nullptr)
    {
        const bool started = scout->xstartLook();
        scout->XreleaseAfterCommand();
        if (!started)
        {
            const std::lock_guard<std::mutex> guard(lock);
            looking = false;
        }
    }
    xstartReads();
}

void XOwedWriteWatch::XnoteDeviceAnswers()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (closed || !readsHeld)
            return;
        readsHeld = false;
        xupdateUnsettledLocked();
    }
    xstartReads();
}

void XOwedWriteWatch::XforgetRead(XDSPProxy* proxy)
{
    juce::Array<XDSPProxy*> dropped;
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (auto at = readLine.begin(); at != readLine.end();)
        {
            if (at->proxy != proxy)
            {
                ++at;
                continue;
            }
            dropped.add(at->proxy);
            at = readLine.erase(at);
        }
        for (auto& on : readsOnWay)
            if (on.proxy == proxy && !on.askedAt.has_value())
                on.forgotten = true;
        xupdateUnsettledLocked();
    }
    if (!dropped.isEmpty())
        readTurn.notify_all();
    xletGo(dropped);
}

void XOwedWriteWatch::XnoteTouch()
{
    const std::lock_guard<std::mutex> guard(lock);
    lastTouch = std::chrono::steady_clock::now();
}

bool XOwedWriteWatch::xreadsQuickLocked() const
{
    if (readTimes.empty())
        return false;
    for (const auto& time : readTimes)
        if (time > std::chrono::milliseconds(C_quickReadMilliseconds))
            return false;
    return true;
}

bool XOwedWriteWatch::XawaitReadTurn(XDSPProxy* proxy)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> guard(lock);
    auto mine = [&]() -> XLinedRead* {
        for (auto& on : readsOnWay)
            if (on.proxy == proxy && !on.askedAt.has_value())
                return &on;
        return nullptr;
    };
    for (;;)
    {
        auto* entry = mine();
        if (closed || entry == nullptr || entry->forgotten)
            return false;
        const auto now = Clock::now();
        const auto quietFrom = lastTouch.has_value() ? *lastTouch + std::chrono::milliseconds(C_touchQuietMilliseconds)
                                                     : now;
        if (now >= quietFrom || xreadsQuickLocked() || juce::Thread::currentThreadShouldExit())
        {
            entry->askedAt = now;
            return true;
        }
        // A stop of the worker is looked at every quarter of a second.
        readTurn.wait_until(guard, std::min(quietFrom, now + std::chrono::milliseconds(250)));
    }
}

void XOwedWriteWatch::XlookEnded(bool answered)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        looking = false;
    }
    if (answered)
        XnoteDeviceAnswers();
}

void XOwedWriteWatch::xupdateUnsettledLocked()
{
    const bool now = !closed && (readsHeld || !readsOnWay.empty());
    if (now == unsettled.load())
        return;
    unsettled = now;
    C_readsUnsettled += now ? 1 : -1;
}

int XOwedWriteWatch::XgetReadsGoing() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return (int) readsOnWay.size();
}

int XOwedWriteWatch::XgetReadsWaiting() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return (int) readLine.size();
}

bool XOwedWriteWatch::XadmitWriter()
{
    // One write of the device on its way at a time for the touches: a device that answers takes
    // it in a moment, and what was touched meanwhile goes when it does (XnoteReached); one that
    // lost power holds this one writer, not one per control.
    if (away.load())
        return false;
    int none = 0;
    return unanswered.compare_exchange_strong(none, 1);
}

void XOwedWriteWatch::XnoteUnreached()
{
    --unanswered;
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
    xsetReleasingLocked(false);
    return held;
}

void XOwedWriteWatch::XnoteReached()
{
    --unanswered;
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
        // Those owed while this write was on its way join the line too, also during a release.
        if (!closed && owed > 0 && waiting.empty())
        {
            for (auto* proxy : findOwed(true))
                waiting.push_back(proxy);
            if (!waiting.empty())
                xsetReleasingLocked(true);
        }
    }
    if (logReturn)
        XLogger::Xlog(XLOG_ERROR, "XOwedWriteWatch: " + xdeviceText() + " is reached again; the "
                                      + juce::String(owed) + " writes owed to it go now");
    xstartWaiting();
    // The device answers: the reads it left unanswered go again.
    if (unsettled.load())
        XnoteDeviceAnswers();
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
        if (going == 0 && !releasing && unanswered.load() == 0)
            found = findOwed(true);
    }
    // A control not read yet (offline) is owed its write as much as the others: a device that
    // refused its connects is looked at for it too, at the same pace. One whose device is not
    // known yet waits for it to come online.
    juce::Array<XDSPProxy*> unknown;
    for (auto* proxy : found)
        if (!proxy->XisProxyOnline() && proxy->XgetDeviceIDCache() == nullptr)
            unknown.add(proxy);
    for (auto* proxy : unknown)
        found.removeFirstMatchingValue(proxy);
    xletGo(unknown);
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!found.isEmpty() && !closed && going == 0 && !releasing && unanswered.load() == 0)
        {
            // Each look sends another control's write: one the device cannot take holds none up.
            scout = found[(int) (lookTurn++ % (unsigned int) found.size())];
            found.removeFirstMatchingValue(scout);
            ++going;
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

XDSPProxy* XOwedWriteWatch::xnextLocked(bool& refill)
{
    if (refill && waiting.empty() && !closed && !away && going < xwritersAllowed() && owedCount.load() > 0)
    {
        // Touched while the line went: they follow at once, not at the next look.
        refill = false;
        for (auto* proxy : findOwed(true))
            waiting.push_back(proxy);
    }
    if (closed || away || waiting.empty() || going >= xwritersAllowed())
    {
        if (waiting.empty() && going == 0)
            xsetReleasingLocked(false);
        return nullptr;
    }
    auto* next = waiting.front();
    waiting.pop_front();
    ++going;
    xsetReleasingLocked(true);
    return next;
}

void XOwedWriteWatch::xsetReleasingLocked(bool now)
{
    if (releasing == now)
        return;
    releasing = now;
    C_devicesReleasing += now ? 1 : -1;
}

int XOwedWriteWatch::xwritersAllowed()
{
    // Devices back at once share the writers: five devices back together cost no more threads
    // than one.
    const int devices = juce::jmax(1, C_devicesReleasing.load());
    return juce::jmax(C_leastWritersAtOnce, C_writersAtOnce / devices);
}

void XOwedWriteWatch::xstartWaiting()
{
    bool refill = true; // once a call: a proxy that cannot start now is not found again and again
    for (;;)
    {
        XDSPProxy* next = nullptr;
        {
            const std::lock_guard<std::mutex> guard(lock);
            next = xnextLocked(refill);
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
