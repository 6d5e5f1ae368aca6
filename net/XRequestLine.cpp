#include "net/XRequestLine.h"
#include "core/XLogger.h"

#include <algorithm>

#include <juce_core/juce_core.h>

namespace
{
using Clock = std::chrono::steady_clock;
/** Longest read step of the reader's part: a reply wait that runs out is seen within it. */
const int readStepMilliseconds = 20;
} // namespace

/** While a caller on a JUCE thread waits on the line, a request that its thread stop wakes the
    line's waiters, so that the caller sees it at once. Made and ended without the line's lock
    held (the thread asking the stop calls it holding its own listeners' lock). */
struct XRequestLine::XThreadStopWake : juce::Thread::Listener
{
    explicit XThreadStopWake(XRequestLine& waitedOn) : line(waitedOn), thread(juce::Thread::getCurrentThread())
    {
        if (thread != nullptr)
            thread->addListener(this);
    }
    ~XThreadStopWake() override
    {
        if (thread != nullptr)
            thread->removeListener(this);
    }
    void exitSignalSent() override
    {
        {
            const std::lock_guard<std::mutex> guard(line.lock); // the waiter is asleep or sees the request
        }
        line.changed.notify_all();
    }

    XRequestLine& line;
    juce::Thread* const thread;
};

struct XRequestLine::XRequest
{
    XKind kind = XKind::command;
    std::vector<unsigned char> kept;
    unsigned int replyMilliseconds = 0;
    bool live = true;     ///< its caller waits for it (false: withdrawn, or a look)
    bool look = false;    ///< the line's look behind a read left alone
    bool looked = false;  ///< a read that has had its look
    bool admitted = false; ///< given its turn (on the wire once written)
    bool written = false; ///< written whole: awaited
    bool headed = false;  ///< its reply wait has begun
    bool frameBegun = false;
    Clock::time_point writtenAt {};
    Clock::time_point deadline {};
    Clock::time_point frameStart {};
    XOutcome outcome = XOutcome::waiting;
    std::vector<unsigned char> reply;
};

struct XRequestLine::XHeld
{
    Clock::time_point since = Clock::now();
    std::vector<unsigned char> frame;
    std::vector<XTicket> candidates; ///< the written requests it could be, in the order written
};

XRequestLine::XRequestLine(XFitter newFitter, std::string newDestination, unsigned int pace)
    : fitter(newFitter), destination(std::move(newDestination)), minimumFramePace(std::max(1u, pace))
{
}

XRequestLine::~XRequestLine() { Xstop(); }

// ---------------------------------------------------------------- a caller's request

XRequestLine::XTicket XRequestLine::XaskTurn(XKind kind, const unsigned char* bytes, size_t length,
                                             unsigned int replyMilliseconds, bool tryOnly)
{
    auto request = std::make_shared<XRequest>();
    request->kind = kind;
    if (bytes != nullptr)
        request->kept.assign(bytes, bytes + std::min(length, C_keptBytes));
    request->replyMilliseconds = replyMilliseconds;

    const XThreadStopWake wake(*this);
    std::unique_lock<std::mutex> guard(lock);
    if (stopped || ended)
    {
        request->outcome = stopped ? XOutcome::stopped : XOutcome::unwritten;
        return request;
    }
    waiting.push_back(request);
    xadmitLocked();
    if (tryOnly)
    {
        if (!request->admitted)
            xendLocked(request, XOutcome::unwritten);
        return request;
    }
    xwaitReading(guard, [&] { return request->admitted || request->outcome != XOutcome::waiting; });
    if (!request->admitted && request->outcome == XOutcome::waiting)
        xendLocked(request, XOutcome::stopped); // its thread was asked to stop
    return request;
}

bool XRequestLine::XisMyTurn(const XTicket& ticket) const
{
    const std::lock_guard<std::mutex> guard(lock);
    return ticket->admitted && !ticket->written && ticket->outcome == XOutcome::waiting;
}

void XRequestLine::XwriteEnded(const XTicket& ticket, bool whole, bool anyByte)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (ticket->outcome != XOutcome::waiting || !ticket->admitted || ticket->written)
        return; // ended meanwhile (the connection ended, or the line was stopped)
    if (!whole)
    {
        xendLocked(ticket, !anyByte ? XOutcome::unwritten
                                    : ticket->kind == XKind::value ? XOutcome::owed : XOutcome::failed);
        return;
    }
    ticket->written = true;
    ticket->writtenAt = Clock::now();
    xheadLocked();
    xadmitLocked();
    changed.notify_all();
}

XRequestLine::XOutcome XRequestLine::XawaitReply(const XTicket& ticket, std::vector<unsigned char>& reply)
{
    const XThreadStopWake wake(*this);
    std::unique_lock<std::mutex> guard(lock);
    xwaitReading(guard, [&] { return ticket->outcome != XOutcome::waiting; });
    if (ticket->outcome == XOutcome::waiting)
    {
        // Its thread was asked to stop: it stays on the wire awaited by nobody, its reply dropped
        // when it comes.
        ticket->live = false;
        ticket->outcome = XOutcome::stopped;
        xadmitLocked();
        changed.notify_all();
    }
    if (ticket->outcome == XOutcome::replied)
        reply = std::move(ticket->reply);
    return ticket->outcome;
}

XRequestLine::XOutcome XRequestLine::XoutcomeOf(const XTicket& ticket) const
{
    const std::lock_guard<std::mutex> guard(lock);
    return ticket->outcome;
}

bool XRequestLine::XcutRead(unsigned int waitedMilliseconds, const std::function<bool(const unsigned char*, size_t)>& which)
{
    const std::lock_guard<std::mutex> guard(lock);
    bool withdrawn = false;
    for (size_t i = 0; i < waiting.size();)
    {
        auto request = waiting[i];
        if (request->kind == XKind::read && which(request->kept.data(), request->kept.size()))
        {
            xendLocked(request, XOutcome::cut); // not asked yet: asked again after the write
            withdrawn = true;
            continue;
        }
        ++i;
    }
    const auto now = Clock::now();
    for (auto& request : onWire)
    {
        // A read whose reply is on its way just finishes.
        if (request->kind != XKind::read || !request->live || !request->written || request->outcome != XOutcome::waiting
            || request->frameBegun || heldBytes > 0 || !which(request->kept.data(), request->kept.size()))
            continue;
        if (now - request->writtenAt < std::chrono::milliseconds(waitedMilliseconds))
            continue;
        // It stays on the wire, awaited by nobody: its reply is dropped when it comes.
        request->live = false;
        request->outcome = XOutcome::cut;
        withdrawn = true;
    }
    if (withdrawn)
    {
        xadmitLocked();
        changed.notify_all();
    }
    return withdrawn;
}

// ---------------------------------------------------------------- the turn

bool XRequestLine::xadmissibleLocked(const XRequest& request) const
{
    bool writtenAny = false, readOn = false, otherOn = false, lookOn = false;
    for (auto& awaited : onWire)
    {
        if (!awaited->written)
            return false; // one request is written at a time, so that the wire's order is known
        writtenAny = true;
        if (awaited->look)
            lookOn = true;
        else if (awaited->kind == XKind::read)
            readOn = true;
        else
            otherOn = true;
    }
    // A reader at the end of its part lets it go in a moment; nobody reads beside it.
    if (!writtenAny && readerActive)
        return false;
    if (outOfTurn)
        return !writtenAny;
    switch (request.kind)
    {
        // A read's reply names its targets: it goes when nothing but a look is awaited.
        case XKind::read: return !readOn && !otherOn;
        // A value beside a look: a bare answer either could take is settled by the next frame,
        // or the value goes again.
        case XKind::value: return !otherOn;
        // A command is never sent twice: it goes only where its bare answer is its own.
        case XKind::command: return !otherOn && !lookOn;
        case XKind::keepAlive: return !writtenAny;
    }
    return false;
}

void XRequestLine::xadmitLocked()
{
    if (stopped || ended)
        return;
    // The first that may go goes: one asked earlier that may not (a read behind a read) lets a
    // later one (a write) pass it.
    for (auto at = waiting.begin(); at != waiting.end(); ++at)
        if (xadmissibleLocked(**at))
        {
            auto request = *at;
            waiting.erase(at);
            request->admitted = true;
            onWire.push_back(request);
            changed.notify_all();
            return;
        }
}

void XRequestLine::xendLocked(const XTicket& request, XOutcome outcome)
{
    waiting.erase(std::remove(waiting.begin(), waiting.end(), request), waiting.end());
    const bool wasHead = !onWire.empty() && onWire.front() == request;
    onWire.erase(std::remove(onWire.begin(), onWire.end(), request), onWire.end());
    for (auto& hold : held)
        hold->candidates.erase(std::remove(hold->candidates.begin(), hold->candidates.end(), request),
                               hold->candidates.end());
    if (request->live && request->outcome == XOutcome::waiting)
        request->outcome = outcome;
    request->live = false;
    if (wasHead)
        xheadLocked();
    xadmitLocked();
    changed.notify_all();
}

XRequestLine::XOutcome XRequestLine::xunknownOutcome(const XRequest& request)
{
    switch (request.kind)
    {
        case XKind::read: return XOutcome::dropped;
        case XKind::value: return XOutcome::owed;
        case XKind::command:
        case XKind::keepAlive: return XOutcome::failed;
    }
    return XOutcome::failed;
}

void XRequestLine::xheadLocked()
{
    for (auto& awaited : onWire)
    {
        if (!awaited->written)
            continue;
        if (!awaited->headed)
        {
            awaited->headed = true;
            const auto wait = awaited->look ? C_lookReplyMilliseconds : awaited->replyMilliseconds;
            awaited->deadline = Clock::now() + std::chrono::milliseconds((long long) std::min(wait, 0x7fffffffu));
        }
        return;
    }
}

// ---------------------------------------------------------------- replies

void XRequestLine::XframeCame(const unsigned char* frame, size_t length)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (stopped || frame == nullptr || length == 0)
        return;
    std::vector<XTicket> names, could;
    for (auto& awaited : onWire)
    {
        if (!awaited->written)
            continue;
        switch (fitter(awaited->kept.data(), awaited->kept.size(), frame, length))
        {
            case XFit::names: names.push_back(awaited); break;
            case XFit::couldBe: could.push_back(awaited); break;
            case XFit::fitsNot: break;
        }
    }
    if (names.size() == 1)
        xgiveLocked(names.front(), frame, length);
    else if (names.empty() && could.size() == 1)
        xgiveLocked(could.front(), frame, length);
    else if (names.empty() && could.empty())
    {
        XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: Dropped a frame from ") + destination.c_str()
                                      + " that answers nothing awaited");
        xmarkOutOfTurnLocked("a frame that answers nothing awaited");
    }
    else
    {
        // More than one could take it: never given by its place.
        auto hold = std::make_shared<XHeld>();
        hold->frame.assign(frame, frame + length);
        hold->candidates = names.empty() ? could : names;
        held.push_back(hold);
    }
    xsettleHeldLocked();
    changed.notify_all();
}

void XRequestLine::xgiveLocked(const XTicket& request, const unsigned char* frame, size_t length)
{
    // Reads written before it and still awaited (none a frame held may be): a later request's
    // reply came first, so the device dropped them (the look's reply) or answers out of turn (any
    // other's, and the device is served one request at a time from then on). Either way they end
    // dropped, to be asked again; a late reply of one then fits nothing awaited (or comes while
    // nothing is, XmarkOutOfTurn), or names the read asked again, its own target.
    bool overtook = false;
    for (size_t i = 0; i < onWire.size() && onWire[i] != request;)
    {
        auto earlier = onWire[i];
        bool heldFor = false;
        for (auto& hold : held)
            heldFor = heldFor || std::find(hold->candidates.begin(), hold->candidates.end(), earlier) != hold->candidates.end();
        // A read a held frame may answer: a later request's reply leaves it to the frames'
        // elimination. The look's reply comes after every reply of a device that answers in
        // turn: the read was dropped unless the held frames need it, being more than the
        // other requests they could be.
        if (heldFor && request->look && earlier->written && earlier->kind == XKind::read && !earlier->look)
        {
            std::vector<XTicket> others;
            for (auto& hold : held)
                for (auto& candidate : hold->candidates)
                    if (candidate != earlier && candidate != request
                        && std::find(others.begin(), others.end(), candidate) == others.end())
                        others.push_back(candidate);
            heldFor = others.size() < held.size();
        }
        if (earlier->written && earlier->kind == XKind::read && !earlier->look && !heldFor)
        {
            overtook = overtook || !request->look;
            xendLocked(earlier, XOutcome::dropped);
            continue;
        }
        ++i;
    }
    if (overtook)
        xmarkOutOfTurnLocked("a later request's reply before a read's");
    if (request->look)
        passOn.emplace_back(frame, frame + length);
    else if (request->live && request->outcome == XOutcome::waiting)
        request->reply.assign(frame, frame + length);
    xendLocked(request, XOutcome::replied);
}

void XRequestLine::xsettleHeldLocked()
{
    for (bool again = true; again;)
    {
        again = false;
        for (auto at = held.begin(); at != held.end(); ++at)
        {
            auto hold = *at;
            if (hold->candidates.size() > 1)
                continue;
            held.erase(at);
            if (hold->candidates.empty())
            {
                XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: Dropped a frame from ") + destination.c_str()
                                              + " that answers nothing awaited");
                xmarkOutOfTurnLocked("a frame that answers nothing awaited");
            }
            else
            {
                // The only one left: its own, by elimination.
                xgiveLocked(hold->candidates.front(), hold->frame.data(), hold->frame.size());
            }
            again = true;
            break;
        }
        if (again || held.empty())
            continue;

        // As many frames held as requests they could be: each is one's, but which cannot be told
        // unless they are alike.
        std::vector<XTicket> all;
        for (auto& hold : held)
            for (auto& candidate : hold->candidates)
                if (std::find(all.begin(), all.end(), candidate) == all.end())
                    all.push_back(candidate);
        if (held.size() < all.size())
            break;
        bool alike = true;
        for (auto& hold : held)
            alike = alike && hold->frame == held.front()->frame;
        const auto frames = held;
        held.clear();
        std::stable_sort(all.begin(), all.end(), [this](const XTicket& a, const XTicket& b) {
            return std::find(onWire.begin(), onWire.end(), a) < std::find(onWire.begin(), onWire.end(), b);
        });
        if (alike)
        {
            for (size_t i = 0; i < all.size(); ++i)
                xgiveLocked(all[i], frames[i]->frame.data(), frames[i]->frame.size());
            continue;
        }
        XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: ") + destination.c_str()
                                      + " gave answers that cannot be told apart; their requests end unknown");
        for (auto& candidate : all)
            xendLocked(candidate, xunknownOutcome(*candidate));
        xmarkOutOfTurnLocked("answers that cannot be told apart");
    }
}

void XRequestLine::xmarkOutOfTurnLocked(const char* why)
{
    if (outOfTurn)
        return;
    outOfTurn = true;
    XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: ") + destination.c_str() + " answers out of turn (" + why
                                  + "): one request at a time on this connection");
}

void XRequestLine::XmarkOutOfTurn(const char* why)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (!ended && !stopped)
        xmarkOutOfTurnLocked(why);
}

void XRequestLine::XpassOn(const unsigned char* frame, size_t length)
{
    if (frame == nullptr || length == 0)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    passOn.emplace_back(frame, frame + length);
}

void XRequestLine::XtakePassOn(std::vector<std::vector<unsigned char>>& frames)
{
    const std::lock_guard<std::mutex> guard(lock);
    frames.insert(frames.end(), std::make_move_iterator(passOn.begin()), std::make_move_iterator(passOn.end()));
    passOn.clear();
}

// ---------------------------------------------------------------- the reader's part

void XRequestLine::xwaitReading(std::unique_lock<std::mutex>& guard, const std::function<bool()>& done)
{
    auto anyWritten = [this] {
        for (auto& awaited : onWire)
            if (awaited->written)
                return true;
        return false;
    };
    const auto* thread = juce::Thread::getCurrentThread();
    auto asked = [thread] { return thread != nullptr && thread->threadShouldExit(); };
    for (;;)
    {
        if (done() || asked())
            return;
        if (!readerActive && !stopped && anyWritten() && wire != nullptr)
        {
            readerActive = true;
            while (!done() && !stopped && !asked() && anyWritten())
                xreaderStep(guard);
            readerActive = false;
            xadmitLocked();
            changed.notify_all(); // another waiter takes the reader's part when it needs it
            continue;
        }
        changed.wait(guard);
    }
}

void XRequestLine::xreaderStep(std::unique_lock<std::mutex>& guard)
{
    XTicket head;
    int written = 0;
    bool writing = false;
    for (auto& awaited : onWire)
    {
        if (!awaited->written)
        {
            writing = true;
            continue;
        }
        if (head == nullptr)
            head = awaited;
        ++written;
    }
    const auto now = Clock::now();
    // A frame held this long with nothing more come to settle it: the device answered one of
    // its candidates and dropped the others (as one that took requests while it was silent and
    // answers only those that came after). Which cannot be told: they end unknown.
    bool expired = false;
    for (auto& hold : held)
        expired = expired || now - hold->since >= std::chrono::milliseconds(C_lookReplyMilliseconds);
    if (expired)
    {
        std::vector<XTicket> candidates;
        for (auto at = held.begin(); at != held.end();)
        {
            if (now - (*at)->since < std::chrono::milliseconds(C_lookReplyMilliseconds))
            {
                ++at;
                continue;
            }
            for (auto& candidate : (*at)->candidates)
                if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
                    candidates.push_back(candidate);
            at = held.erase(at);
        }
        XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: ") + destination.c_str()
                                      + " gave an answer that nothing more told apart; its requests end unknown");
        for (auto& candidate : candidates)
            xendLocked(candidate, xunknownOutcome(*candidate));
        xmarkOutOfTurnLocked("an answer that nothing more told apart");
        xsettleHeldLocked();
        return;
    }
    if (head->headed && now >= head->deadline)
    {
        if (head->look && written > 1)
        {
            // A device that answers no keep-alive behind a read, and answers what came after it.
            xendLocked(head, XOutcome::failed);
            xsettleHeldLocked();
            return;
        }
        // No reply in time: the device answers nothing more on this connection, and a late
        // answer would be taken for a later request's. Every request on it ends with it.
        xendLocked(head, XOutcome::timedOut);
        XLogger::Xlog(XLOG_ERROR, juce::String("XRequestLine: No reply from ") + destination.c_str()
                                      + " within its wait. Giving the connection up.");
        guard.unlock();
        wire->XgiveUp();
        guard.lock();
        guard.unlock();
        XendConnection();
        guard.lock();
        return;
    }

    // A read waiting alone, withdrawn with a read waiting for its turn behind it, or a candidate
    // of a frame held: a look behind it tells whether the
    // device still works on it (its reply, named, comes after the read's from a device that
    // answers in turn; before it, the device has dropped the read).
    // A device found answering out of turn may answer a look before a read it works on: its
    // reads alone get the look only at the absence watch's pace.
    if (head->kind == XKind::read && !head->look && !writing && !head->looked && heldBytes == 0 && !head->frameBegun)
    {
        bool readWaiting = false;
        for (auto& request : waiting)
            readWaiting = readWaiting || request->kind == XKind::read;
        bool heldFor = false;
        for (auto& hold : held)
            heldFor = heldFor || std::find(hold->candidates.begin(), hold->candidates.end(), head) != hold->candidates.end();
        const bool alone = written == 1
                           && now - head->writtenAt
                                  >= std::chrono::milliseconds(outOfTurn ? C_lookOutOfTurnMilliseconds : C_lookMilliseconds);
        if (alone || (written == 1 && !head->live && readWaiting) || heldFor)
        {
            head->looked = true;
            auto look = std::make_shared<XRequest>();
            look->kind = XKind::keepAlive;
            look->look = true;
            look->live = false;
            look->admitted = true;
            onWire.push_back(look);
            const auto readBytes = head->kept;
            guard.unlock();
            std::vector<unsigned char> lookBytes;
            const bool sent = wire->XwriteLook(readBytes.data(), readBytes.size(), lookBytes);
            guard.lock();
            if (sent && std::find(onWire.begin(), onWire.end(), look) != onWire.end())
            {
                look->kept.assign(lookBytes.begin(), lookBytes.begin() + (long) std::min(lookBytes.size(), C_keptBytes));
                look->written = true;
                look->writtenAt = Clock::now();
                xheadLocked();
                xadmitLocked();
                changed.notify_all();
            }
            else
            {
                xendLocked(look, XOutcome::failed);
            }
            return;
        }
    }

    auto stepEnd = now + std::chrono::milliseconds(readStepMilliseconds);
    if (head->headed)
        stepEnd = std::min(stepEnd, head->deadline);
    const int step = (int) std::max((long long) 0,
                                    (long long) std::chrono::ceil<std::chrono::milliseconds>(stepEnd - now).count());
    guard.unlock();
    const long long holding = wire->XreadStep(step);
    guard.lock();
    if (holding < 0)
    {
        // The connection was lost: every request on it ends with it.
        guard.unlock();
        XendConnection();
        guard.lock();
        return;
    }
    heldBytes = holding;
    // A reply begun while its request is the first awaited gets its wait again from its start,
    // and more as its bytes come at the minimum pace.
    for (auto& awaited : onWire)
        if (awaited->written)
        {
            if (holding > 0 && awaited->headed)
            {
                const auto at = Clock::now();
                if (!awaited->frameBegun)
                {
                    awaited->frameBegun = true;
                    awaited->frameStart = at;
                }
                const auto wait = awaited->look ? C_lookReplyMilliseconds : awaited->replyMilliseconds;
                const auto paced = std::chrono::milliseconds(holding * 1000 / (long long) minimumFramePace);
                awaited->deadline = std::max(awaited->deadline,
                                             awaited->frameStart + std::chrono::milliseconds((long long) wait) + paced);
            }
            break;
        }
}

// ---------------------------------------------------------------- the connection's end

void XRequestLine::XendConnection()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        ended = true;
        held.clear();
        heldBytes = 0;
        // Written and not answered: a value is owed; a read, a command or a keep-alive failed.
        // Being written: whether it reached the device is not known. Waiting: it goes on the
        // next connection.
        for (auto& request : onWire)
        {
            if (!request->live || request->outcome != XOutcome::waiting)
                continue;
            if (request->kind == XKind::value)
                request->outcome = XOutcome::owed;
            else if (!request->written && request->kind == XKind::read)
                request->outcome = XOutcome::unwritten;
            else
                request->outcome = XOutcome::failed;
        }
        for (auto& request : waiting)
            if (request->outcome == XOutcome::waiting)
                request->outcome = XOutcome::unwritten;
        onWire.clear();
        waiting.clear();
    }
    changed.notify_all();
}

void XRequestLine::XrenewConnection()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (stopped)
        return;
    ended = false;
    outOfTurn = false;
    connectedAt = Clock::now();
    heldBytes = 0;
}

void XRequestLine::Xstop()
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopped = true;
        held.clear();
        for (auto* queue : { &onWire, &waiting })
        {
            for (auto& request : *queue)
                if (request->live && request->outcome == XOutcome::waiting)
                    request->outcome = XOutcome::stopped;
            queue->clear();
        }
    }
    changed.notify_all();
}

bool XRequestLine::XisIdle() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return onWire.empty() && waiting.empty() && !readerActive;
}

bool XRequestLine::XisClear() const
{
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& awaited : onWire)
        if (awaited->written)
            return false;
    return !readerActive;
}

bool XRequestLine::XisAwaiting() const
{
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& awaited : onWire)
        if (awaited->written)
            return true;
    return false;
}

bool XRequestLine::XisOutOfTurn() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return outOfTurn;
}

bool XRequestLine::XisReading() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return readerActive;
}

long long XRequestLine::XconnectedMilliseconds() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - connectedAt).count();
}

size_t XRequestLine::XwaitingCount() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return waiting.size();
}
