// Keyed wake-ups: the process's waited-for keys, spread over a few shards so that waiters and
// notifiers of unrelated keys seldom meet on a lock.
#include "net/XTurnSignal.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

/** A key's condition: how many notifies it has had (a waiter that saw fewer sleeps no more), and
    how many waiters hold it. Under its shard's lock. */
struct XTurnSignal::XEntry
{
    std::condition_variable changed;
    juce::uint64 notified = 0;
    int waiters = 0;
};

namespace
{
struct XKeyHash
{
    size_t operator()(const XTurnSignal::XKey& key) const
    {
        const auto mixed =
            ((juce::uint64) (size_t) key.object * 0x9E3779B97F4A7C15ull) ^ (juce::uint64) key.name.hashCode64();
        return (size_t) (mixed ^ (mixed >> 29));
    }
};
constexpr size_t C_shards = 32;
} // namespace

struct XTurnSignal::XShard
{
    std::mutex lock;
    std::unordered_map<XKey, std::unique_ptr<XEntry>, XKeyHash> entries;
};

XTurnSignal::XShard* XTurnSignal::xshards()
{
    // Never freed: a thread still waiting while the process ends finds its shard in place.
    static auto* shards = new XShard[C_shards];
    return shards;
}

XTurnSignal::XShard& XTurnSignal::xshardOf(const XKey& key)
{
    return xshards()[XKeyHash()(key) % C_shards];
}

/** Wakes the waiter's key when the JUCE thread it waits on is asked to stop. */
struct XTurnSignal::XWaiter::XThreadStop : juce::Thread::Listener
{
    XThreadStop(juce::Thread& waiting, const XKey& waitedFor) : thread(waiting), key(waitedFor)
    {
        thread.addListener(this);
    }
    ~XThreadStop() override { thread.removeListener(this); } // no call reaches it after this
    void exitSignalSent() override { XTurnSignal::Xnotify(key); }

    juce::Thread& thread;
    const XKey key;
};

XTurnSignal::XWaiter::XWaiter(XKey waitedFor) : key(std::move(waitedFor))
{
    auto& shard = xshardOf(key);
    {
        const std::lock_guard<std::mutex> guard(shard.lock);
        auto& held = shard.entries[key];
        if (held == nullptr)
            held = std::make_unique<XEntry>();
        entry = held.get();
        ++entry->waiters;
        seen = entry->notified;
    }
    if (auto* thread = juce::Thread::getCurrentThread())
        threadStop = std::make_unique<XThreadStop>(*thread, key);
}

XTurnSignal::XWaiter::~XWaiter()
{
    threadStop.reset();
    auto& shard = xshardOf(key);
    const std::lock_guard<std::mutex> guard(shard.lock);
    if (--entry->waiters == 0)
        shard.entries.erase(key);
}

bool XTurnSignal::XWaiter::XwaitFor(std::chrono::milliseconds limit)
{
    auto& shard = xshardOf(key);
    std::unique_lock<std::mutex> guard(shard.lock);
    const bool notified = entry->changed.wait_for(guard, limit, [this] { return entry->notified != seen; });
    seen = entry->notified;
    return notified;
}

void XTurnSignal::XWaiter::Xwait()
{
    auto& shard = xshardOf(key);
    std::unique_lock<std::mutex> guard(shard.lock);
    entry->changed.wait(guard, [this] { return entry->notified != seen; });
    seen = entry->notified;
}

void XTurnSignal::Xnotify(const XKey& key)
{
    auto& shard = xshardOf(key);
    // Woken under the lock: once it is let go, the last waiter may leave and free the entry.
    const std::lock_guard<std::mutex> guard(shard.lock);
    const auto found = shard.entries.find(key);
    if (found == shard.entries.end())
        return;
    ++found->second->notified;
    found->second->changed.notify_all();
}

size_t XTurnSignal::XkeysWaitedFor()
{
    size_t count = 0;
    auto* shards = xshards();
    for (size_t i = 0; i < C_shards; ++i)
    {
        const std::lock_guard<std::mutex> guard(shards[i].lock);
        count += shards[i].entries.size();
    }
    return count;
}
