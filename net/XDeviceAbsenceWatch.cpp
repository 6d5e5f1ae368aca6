/*
 * Remembers which address and port pairs could not be connected to, so that callers are refused at
 * once while a background thread tests the device for them. Pools enter through XmayConnect and
 * XafterConnect, which turn a connect's outcome into entries of the absences map; the thread in
 * xrun opens non-blocking sockets for the unanswered ones and reads their results. The map, the
 * set of offline addresses and the list of orphaned sockets are shared under one lock, which the
 * thread releases while it waits. Sockets are closed on that thread, or in the destructor once it
 * has stopped, so another thread that ends an absence hands its socket over through orphanLooks.
 */
#include "net/XDeviceAbsenceWatch.h"

#include "core/XLogger.h"
#include "net/XTCPSocketUtility.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

XDeviceAbsenceWatch* XDeviceAbsenceWatch::C_Singleton = nullptr;
// Only the address of this constant matters, as an owner distinct from every pool; its value is
// not read.
const char XDeviceAbsenceWatch::C_silenceOwner = 0;
// Never destroyed: pools of static services stop at exit, after this file's statics may be gone.
juce::CriticalSection& XDeviceAbsenceWatch::C_createLock = *new juce::CriticalSection();
std::atomic<bool> XDeviceAbsenceWatch::C_shutDown { false };

namespace
{
constexpr int C_stopMilliseconds = 2000;

juce::String keyText(const juce::String& address, int port)
{
    return address + ":" + juce::String(port);
}

void xlog(const juce::String& text)
{
    XLogger::Xlog(XLOG_ERROR, text);
}
} // namespace

XDeviceAbsenceWatch::XDeviceAbsenceWatch() : XNetworkThread("Device Absence Watch", "Absence watch") {}

XDeviceAbsenceWatch::~XDeviceAbsenceWatch()
{
    // The thread has to stop before any socket is closed, because it may be polling those same
    // descriptors.
    XstopThread(-1);
    const juce::ScopedLock sl(lock);
    for (auto& entry : absences)
        xcloseLook(entry.second);
    for (const int handle : orphanLooks)
        ::close(handle);
    orphanLooks.clear();
}

XDeviceAbsenceWatch* XDeviceAbsenceWatch::XgetInstance()
{
    const juce::ScopedLock sl(C_createLock);
    // Checked under the lock that XshutdownInstance sets it under, so no second instance can be
    // made once shutdown has begun.
    if (C_shutDown)
        return nullptr;
    if (C_Singleton == nullptr)
        C_Singleton = new XDeviceAbsenceWatch();
    return C_Singleton;
}

void XDeviceAbsenceWatch::XshutdownInstance()
{
    XDeviceAbsenceWatch* watch;
    {
        // The pointer and the flag change together here, but the stop follows outside the lock, so
        // that threads calling XgetInstance meanwhile get null at once instead of waiting up to
        // two seconds.
        const juce::ScopedLock sl(C_createLock);
        watch = C_Singleton;
        C_Singleton = nullptr;
        C_shutDown = true;
    }
    if (watch == nullptr)
        return;
    // A thread that did not stop in time still uses the map, the lock and the sockets, so the
    // object is deleted only after a confirmed stop.
    if (watch->XstopThread(C_stopMilliseconds))
        delete watch;
    else
        xlog("XDeviceAbsenceWatch::XshutdownInstance: **** Watch thread still running at exit, left undeleted");
}

// ---------------------------------------------------------------- what the pools tell

XDeviceAbsenceWatch::Absence& XDeviceAbsenceWatch::xnote(const void* owner, const Key& key, bool& isNew)
{
    // Finds or creates the entry, so repeated notes from several pools gather in one absence. The
    // start time is set only on creation, and the owners are a set, so a pool that notes twice
    // counts once. The reference returned holds only until the entry is erased, hence only while
    // the caller keeps the lock.
    auto found = absences.find(key);
    isNew = found == absences.end();
    if (isNew)
    {
        found = absences.emplace(key, Absence()).first;
        found->second.since = juce::Time::getMillisecondCounter();
    }
    found->second.owners.insert(owner);
    return found->second;
}

void XDeviceAbsenceWatch::XnoteUnanswered(const void* owner, const juce::String& address, int port)
{
    xnoteAway(owner, address, port, "XnoteUnanswered: ", " does not answer");
}

void XDeviceAbsenceWatch::XnoteSilent(const juce::String& address, int port, const juce::String& found,
                                      juce::uint32 roundTripMilliseconds)
{
    xnoteAway(&C_silenceOwner, address, port, "XnoteSilent: ",
              " does not acknowledge what was sent to it" + (found.isEmpty() ? juce::String() : " (" + found + ")"));
    // xnoteAway has released the lock by now, so the entry may already have ended and is looked up
    // again. With a round trip of 800 ms a look waits 1600 ms; with 300 ms, or the default 0, it
    // waits the 1000 ms minimum.
    const juce::ScopedLock sl(lock);
    auto entry = absences.find({ address, port });
    if (entry != absences.end())
        entry->second.lookAnswerMilliseconds = juce::jmax((juce::uint32) C_lookMilliseconds, 2 * roundTripMilliseconds);
}

void XDeviceAbsenceWatch::xnoteAway(const void* owner, const juce::String& address, int port, const char* where,
                                    const juce::String& how)
{
    bool isNew = false;
    {
        const juce::ScopedLock sl(lock);
        auto& absence = xnote(owner, { address, port }, isNew);
        // Only the change to unanswered sets the next look. If each further failure set it too, a
        // steady run of them would keep pushing the look into the future. An entry that was merely
        // refusing connects passes here as well, without a second log line.
        if (!absence.unanswered)
        {
            // The caller has just waited for it: the first look follows a period later.
            absence.unanswered = true;
            absence.nextLook = juce::Time::getMillisecondCounter() + C_lookMilliseconds;
        }
    }
    if (isNew)
        xlog(juce::String("XDeviceAbsenceWatch->") + where + keyText(address, port) + how
             + ". Requests there fail at once until it does; looked at every " + juce::String(C_lookMilliseconds)
             + " ms");
    if (!isThreadRunning())
        startThread();
    // The thread may be asleep without a time limit, or until a later look of another port, and
    // has to work out its wait again with this entry.
    XwakeWait();
}

void XDeviceAbsenceWatch::XnoteHeard(const juce::String& address)
{
    const juce::ScopedLock sl(lock);
    offlineAddresses.erase(address); // heard from: looked at as any away device again
    // Each port of the address has its own entry, so the whole map is walked. The iterator moves
    // on before xend erases the entry it pointed to; std::map keeps the others valid.
    for (auto entry = absences.begin(); entry != absences.end();)
        if (entry->first.first == address)
            xend(entry++, "is heard again");
        else
            ++entry;
}

void XDeviceAbsenceWatch::XnoteRefused(const void* owner, const juce::String& address, int port)
{
    bool isNew = false;
    {
        const juce::ScopedLock sl(lock);
        // The unanswered flag is left as it is: a new entry stays false, so XisAway lets requests
        // through and the thread makes no looks for it.
        ++xnote(owner, { address, port }, isNew).refusedConnects;
    }
    if (isNew)
        xlog("XDeviceAbsenceWatch->XnoteRefused: " + keyText(address, port)
             + " refuses connects. Further refusals are counted until it is connected again");
}

void XDeviceAbsenceWatch::XnoteConnected(const juce::String& address, int port)
{
    const juce::ScopedLock sl(lock);
    offlineAddresses.erase(address);
    auto found = absences.find({ address, port });
    if (found != absences.end())
        xend(found, "is connected again");
}

bool XDeviceAbsenceWatch::XisAway(const juce::String& address, int port)
{
    const juce::ScopedLock sl(lock);
    auto found = absences.find({ address, port });
    // An entry that only records refusals does not count as away. The counter below therefore
    // grows only for requests that are really turned down, and xend reports it.
    if (found == absences.end() || !found->second.unanswered)
        return false;
    ++found->second.refusedRequests;
    return true;
}

bool XDeviceAbsenceWatch::XisNoted(const juce::String& address, int port)
{
    const juce::ScopedLock sl(lock);
    return absences.count({ address, port }) > 0;
}

void XDeviceAbsenceWatch::XlookNow(const juce::String& address)
{
    bool any = false;
    {
        const juce::ScopedLock sl(lock);
        offlineAddresses.erase(address);
        // A look already in flight is left to finish, since its answer will come as soon as a new
        // one's would. Entries not marked unanswered are skipped because the thread never looks at
        // them.
        for (auto& entry : absences)
            if (entry.first.first == address && entry.second.unanswered && entry.second.lookHandle < 0)
            {
                entry.second.nextLook = juce::Time::getMillisecondCounter();
                any = true;
            }
    }
    if (any)
        XwakeWait();
}

void XDeviceAbsenceWatch::XnoteOffline(const juce::String& address)
{
    bool awayPorts = false;
    {
        const juce::ScopedLock sl(lock);
        // A repeated report for an address already in the set returns here, which keeps the log to
        // one line per offline spell.
        if (address.isEmpty() || !offlineAddresses.insert(address).second)
            return;
        for (const auto& entry : absences)
            awayPorts = awayPorts || (entry.first.first == address && entry.second.unanswered);
    }
    if (awayPorts)
        xlog("XDeviceAbsenceWatch->XnoteOffline: " + address + " is offline; its away ports are looked at every "
             + juce::String(C_offlineLookMilliseconds) + " ms until it is heard from");
}

int XDeviceAbsenceWatch::xlookPeriod(const Key& key) const
{
    // Read as each look begins, to set the time of the one after it. Going offline therefore does
    // not move a look already scheduled: one due at 8000 still starts then, and the next follows
    // at 23000.
    return offlineAddresses.count(key.first) > 0 ? C_offlineLookMilliseconds : C_lookMilliseconds;
}

void XDeviceAbsenceWatch::XforgetOwner(const void* owner)
{
    const juce::ScopedLock sl(lock);
    for (auto entry = absences.begin(); entry != absences.end();)
    {
        entry->second.owners.erase(owner);
        if (!entry->second.owners.empty())
        {
            ++entry;
            continue;
        }
        // Erasing the entry would not close its socket, so the descriptor is handed to the thread
        // first.
        if (entry->second.lookHandle >= 0)
            orphanLooks.push_back(entry->second.lookHandle);
        entry = absences.erase(entry);
    }
}

void XDeviceAbsenceWatch::xend(std::map<Key, Absence>::iterator entry, const char* how)
{
    const auto& absence = entry->second;
    // The offline mark belongs to the address, so the end of one port's absence brings its other
    // ports back to the normal pace too.
    offlineAddresses.erase(entry->first.first); // answered, connected or given up: looked at as any
    xlog("XDeviceAbsenceWatch: " + keyText(entry->first.first, entry->first.second) + " " + how + " after "
         + juce::String((int) (juce::Time::getMillisecondCounter() - absence.since)) + " ms; "
         + juce::String(absence.refusedRequests) + " requests failed at once meanwhile, "
         + juce::String(absence.refusedConnects) + " connects refused, " + juce::String(absence.looks) + " looks");
    // Only the watch's thread closes a look's socket: it may be waiting on it now.
    if (absence.lookHandle >= 0)
        orphanLooks.push_back(absence.lookHandle);
    absences.erase(entry);
}

// ---------------------------------------------------------------- the pools' side

bool XDeviceAbsenceWatch::XmayConnect(const juce::String& address, int port)
{
    // The mark is per thread and outlasts a call, so a known failure from an earlier request would
    // otherwise silence the logging of this one.
    XclearQuietFailure();
    auto* watch = XgetInstance();
    // After shutdown there is no instance, and connects go ahead unchecked.
    if (watch == nullptr || !watch->XisAway(address, port))
        return true;
    XmarkKnownFailure();
    return false;
}

void XDeviceAbsenceWatch::XafterConnect(const void* owner, const juce::String& address, int port, bool connected,
                                        juce::uint32 startedAt)
{
    auto* watch = XgetInstance();
    if (watch == nullptr)
        return;
    if (connected)
    {
        watch->XnoteConnected(address, port);
        return;
    }
    // This must come before the notes below: they create the entry, after which even the first
    // failure would look as if it had been logged already.
    if (watch->XisNoted(address, port))
        XmarkKnownFailure();
    // The start time decides the kind of failure: one that held its caller up blocks further
    // requests, while a quick one is only counted.
    if (XTCPSocketUtility::XfailedConnectHoldsOff(startedAt))
        watch->XnoteUnanswered(owner, address, port);
    else
        watch->XnoteRefused(owner, address, port);
}

bool XDeviceAbsenceWatch::XisLogged(const juce::String& address, int port)
{
    auto* watch = XgetInstance();
    return watch != nullptr && watch->XisNoted(address, port);
}

void XDeviceAbsenceWatch::XforgetPool(const void* owner)
{
    if (auto* watch = XgetInstance())
        watch->XforgetOwner(owner);
}

// ---------------------------------------------------------------- the looks

int XDeviceAbsenceWatch::xbeginLook(const Key& key)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t) key.second);
    // Only numeric IPv4 text is accepted. A host name yields -1, on which xrun ends the absence
    // and lets requests try for themselves.
    if (::inet_pton(AF_INET, key.first.toRawUTF8(), &address.sin_addr) != 1)
        return -1;
    // Non-blocking is essential, because xrun calls this with the lock held and a blocking connect
    // would stall every pool asking about a device.
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return -1;
    // The answer, whatever it is, comes as the socket turning writable (or failed).
    if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS
        && errno != ECONNREFUSED)
    {
        ::close(handle);
        return -1;
    }
    return handle;
}

void XDeviceAbsenceWatch::xcloseLook(Absence& absence)
{
    if (absence.lookHandle >= 0)
        ::close(absence.lookHandle);
    // Resetting to -1 marks that no look is in flight, and keeps a later close or hand-over from
    // using a descriptor number that may since belong to something else.
    absence.lookHandle = -1;
}

// Each round has two parts. Under the lock it closes orphans, gives up overdue looks, begins those
// due and works out how long to sleep; after the unlocked wait it takes the lock again and acts on
// the sockets that answered.
void XDeviceAbsenceWatch::xrun()
{
    std::vector<pollfd> polled;
    std::vector<Key> keys;
    while (!threadShouldExit())
    {
        // The two vectors are filled in step, so polled[i] always belongs to keys[i].
        polled.clear();
        keys.clear();
        int wait = -1;
        {
            const juce::ScopedLock sl(lock);
            // Orphans are closed here, where this thread is certainly not polling them. Until then
            // they stay open, so the system cannot give their numbers to a new look.
            for (const int handle : orphanLooks)
                ::close(handle);
            orphanLooks.clear();
            const auto now = juce::Time::getMillisecondCounter();
            for (auto entry = absences.begin(); entry != absences.end();)
            {
                auto& absence = entry->second;
                if (!absence.unanswered)
                {
                    ++entry;
                    continue;
                }
                // A look unanswered for a period is given up, and the next one begins: one connect
                // per period, each answered as soon as the device takes it.
                if (absence.lookHandle >= 0 && now - absence.lookStarted >= absence.lookAnswerMilliseconds)
                    xcloseLook(absence);
                // The signed difference stays right when the millisecond counter wraps around:
                // with nextLook at 5 and now at 4294967290 it is 11, so the look is not yet due.
                if (absence.lookHandle < 0 && (int) (absence.nextLook - now) <= 0)
                {
                    absence.lookHandle = xbeginLook(entry->first);
                    if (absence.lookHandle < 0)
                    {
                        // No look can be made there (no IPv4 address): requests try for themselves.
                        xend(entry++, "cannot be looked at; its absence ends");
                        continue;
                    }
                    absence.lookStarted = now;
                    // Set at the start of a look and kept when the look is given up. On a slow
                    // link with a 1600 ms limit, a look begun at 5000 closes at 6600, and as 6000
                    // has passed, the next begins in the same round.
                    absence.nextLook = now + (juce::uint32) xlookPeriod(entry->first);
                    ++absence.looks;
                }
                const auto due = absence.lookHandle >= 0 ? absence.lookStarted + absence.lookAnswerMilliseconds
                                                         : absence.nextLook;
                // Clamped to 0 because a negative value means that no limit has been set yet. A
                // look begun at 5000 with a 1000 ms limit, seen at 5400, leaves 600.
                const int left = juce::jmax(0, (int) (due - now));
                // The earliest deadline of all away ports wins: 600 and 250 give 250. With none
                // away it stays at -1.
                wait = wait < 0 ? left : juce::jmin(wait, left);
                if (absence.lookHandle >= 0)
                {
                    polled.push_back({ absence.lookHandle, POLLOUT, 0 });
                    keys.push_back(entry->first);
                }
                ++entry;
            }
        }

        if (xwaitForHandles(polled.data(), (int) polled.size(), wait) <= 0)
            continue;

        const juce::ScopedLock sl(lock);
        for (size_t i = 0; i < polled.size(); ++i)
        {
            if ((polled[i].revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
                continue;
            // The lock was free during the wait, so the absence may have ended, or ended and been
            // noted anew. The entry is found by key and its descriptor compared before the result
            // is used.
            auto found = absences.find(keys[i]);
            if (found == absences.end() || found->second.lookHandle != polled[i].fd)
                continue; // ended meanwhile; its socket is closed above
            // Writability alone does not tell success from failure; the outcome of a non-blocking
            // connect is read from SO_ERROR, where 0 means connected.
            int error = 0;
            socklen_t size = sizeof(error);
            if (::getsockopt(polled[i].fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
            // Closed before xend, which would otherwise put the descriptor on the orphan list as
            // well.
            xcloseLook(found->second);
            if (error == 0)
                xend(found, "answers again");
            else if (error == ECONNREFUSED)
            {
                // The entry itself stays, so XisNoted remains true and further refusals are not
                // logged as new. It ends when the device is connected or heard, or when its last
                // owner is forgotten.
                found->second.unanswered = false; // there, not listening yet: requests are tried again
                offlineAddresses.erase(keys[i].first);
            }
            // Any other error (no way to the host) leaves it away until the next look.
        }
    }
}
