#pragma once
// Keyed wake-ups. A thread that waits for something of one connection, device or proxy (a send
// lock let go, a device's write gone, a proxy's read ended) sleeps on the condition of that key
// alone, and only a notify of that key (or a stop request of the thread itself) wakes it: the
// traffic of other devices costs it nothing. A key's condition is made when its first waiter
// comes and freed when its last one leaves; a notify of a key nobody waits for is one look-up.
// Any thread; no lock of the caller's is held inside.

#include <juce_core/juce_core.h>
#include <chrono>
#include <memory>

class XTurnSignal
{
public:
    /** What a waiter waits for: an object by its address (a connection, a lock, a proxy), or a
        name within an owner (a device's address and port within its pool). Only compared: the
        object may be gone by the time its key is notified. */
    struct XKey
    {
        const void* object = nullptr;
        juce::String name;

        bool operator==(const XKey& other) const { return object == other.object && name == other.name; }
    };

private:
    /** A key's condition, shared by the key's waiters. */
    struct XEntry;

public:
    /** One thread's wait for a key, from its construction to its end. A notify of the key after
        the waiter was made, or after its last wake-up, is never missed: make the waiter, then
        look at what it waits for, then XwaitFor, and look again.
        A waiter made on a JUCE thread also wakes when that thread is asked to stop
        (juce::Thread::signalThreadShouldExit), so that its loop sees the request at once. */
    class XWaiter
    {
    public:
        explicit XWaiter(XKey key);
        ~XWaiter();
        XWaiter(const XWaiter&) = delete;
        XWaiter& operator=(const XWaiter&) = delete;

        /** Sleeps until the key is notified after the waiter last woke (at once when it was
            already), or at most limit. True when notified. */
        bool XwaitFor(std::chrono::milliseconds limit);
        /** Sleeps until the key is notified after the waiter last woke, without a limit: only
            where a notify is sure to come. */
        void Xwait();

    private:
        struct XThreadStop;
        const XKey key;
        XEntry* entry = nullptr;
        juce::uint64 seen = 0;
        std::unique_ptr<XThreadStop> threadStop;
    };

    /** Wakes every waiter of the key; those of other keys sleep on. Any thread, no lock needed;
        call it after the change the waiters look at is made. */
    static void Xnotify(const XKey& key);

    /** Keys waited for now, in the whole process: none once every waiter has left. */
    static size_t XkeysWaitedFor();

private:
    struct XShard;
    static XShard* xshards();
    static XShard& xshardOf(const XKey& key);
};

/** A re-entrant lock (as juce::CriticalSection) whose every release wakes the threads waiting
    for it, keyed by the lock (XturnKey): a thread that cannot take it at once waits on that key
    between tries, and every holder's release is its wake-up. Held through
    juce::GenericScopedLock<XTurnLock> (ScopedLockType), never juce::ScopedLock. */
class XTurnLock
{
public:
    void enter() const noexcept { lock.enter(); }
    bool tryEnter() const noexcept { return lock.tryEnter(); }
    /** Lets the lock go, then wakes the threads waiting for it. */
    void exit() const noexcept
    {
        const XTurnSignal::XKey key = XturnKey(); // taken before: a waiter may delete the lock's owner
        lock.exit();
        XTurnSignal::Xnotify(key);
    }
    /** The key its waiters wait on; notify it too when something else they look at changes. */
    XTurnSignal::XKey XturnKey() const { return { this, {} }; }

    using ScopedLockType = juce::GenericScopedLock<XTurnLock>;

private:
    juce::CriticalSection lock;
};
