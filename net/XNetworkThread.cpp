#include "net/XNetworkThread.h"
#include "net/XNetworkThreadCleanupManager.h"
#include "core/XThreadName.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace
{
const int endPollMilliseconds = 2;
/** The slice of a handle wait when the thread has no wake descriptor. */
const int wakelessSliceMilliseconds = 20;
} // namespace

XNetworkThread::XNetworkThread(const juce::String& threadName, const juce::String& name)
    : juce::Thread(threadName),
      systemName(XThreadName::XshortForm(name)),
      wakeHandle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

XNetworkThread::~XNetworkThread()
{
    // Only reached with a running thread when an owner deletes without stopping first; the
    // derived part is gone already, so only the exit request and the event can wake it.
    if (!XhasEnded())
        XstopThread(-1);
    if (wakeHandle >= 0)
        ::close(wakeHandle);
}

void XNetworkThread::run()
{
    runState = C_inside;
    // The toolkit has tried the log name, which the system refuses when it is longer.
    XThreadName::XnameCurrentThread(systemName);
    // Set also when the work ends by an exception, so that the clean-up is never left waiting.
    struct LeftRun
    {
        std::atomic<int>& state;
        ~LeftRun() { state = C_left; }
    } leftRun { runState };
    xrun();
}

void XNetworkThread::xsetSystemName(const juce::String& name)
{
    jassert(!isThreadRunning());
    systemName = XThreadName::XshortForm(name);
}

void XNetworkThread::XrequestStop()
{
    signalThreadShouldExit();
    notify();
    XwakeWait();
    xwakeUp();
}

void XNetworkThread::XwakeWait()
{
    if (wakeHandle < 0)
        return;
    const uint64_t one = 1;
    // Never blocks: a counter that is full already wakes the wait just the same.
    [[maybe_unused]] const auto written = ::write(wakeHandle, &one, sizeof(one));
}

int XNetworkThread::xwaitForHandle(int handle, bool forReading, int waitMilliseconds)
{
    if (handle < 0)
        return -1;
    const short wanted = forReading ? POLLIN : POLLOUT;
    pollfd entry { handle, wanted, 0 };
    if (xwaitForHandles(&entry, 1, waitMilliseconds) < 0 || (entry.revents & POLLNVAL) != 0)
        return -1;
    return (entry.revents & (wanted | POLLERR | POLLHUP)) != 0 ? 1 : 0;
}

int XNetworkThread::xwaitForHandles(pollfd* entries, int count, int waitMilliseconds)
{
    // The handles and the wake counter in one poll; a few live on the stack, as every read loop
    // waits here.
    constexpr int C_onStack = 8;
    pollfd onStack[C_onStack];
    std::vector<pollfd> onHeap;
    pollfd* all = onStack;
    if (count + 1 > C_onStack)
    {
        onHeap.resize((size_t) count + 1);
        all = onHeap.data();
    }
    std::copy(entries, entries + count, all);
    nfds_t total = (nfds_t) count;
    if (wakeHandle >= 0)
        all[total++] = { wakeHandle, POLLIN, 0 };
    int limit = waitMilliseconds;
    if (wakeHandle < 0 && (limit < 0 || limit > wakelessSliceMilliseconds))
        limit = wakelessSliceMilliseconds;
    // The stop may have come just before the descriptor was watched; the flag is set before the
    // counter is written, so it is seen here or the counter wakes the poll.
    if (threadShouldExit())
        return 0;
    int result;
    do
        result = ::poll(all, total, limit);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return -1;
    if (wakeHandle >= 0 && (all[count].revents & POLLIN) != 0)
    {
        uint64_t taken = 0;
        [[maybe_unused]] const auto read = ::read(wakeHandle, &taken, sizeof(taken));
    }
    int ready = 0;
    for (int i = 0; i < count; ++i)
        if ((entries[i].revents = all[i].revents) != 0)
            ++ready;
    return ready;
}

bool XNetworkThread::XhasEnded() const
{
    // The toolkit clears the handle after run has returned; a thread that is inside run with a
    // cleared handle has been cancelled by someone else and is never taken for ended.
    return !isThreadRunning() && runState.load() != C_inside;
}

bool XNetworkThread::XstopRequested() const
{
    return threadShouldExit() || juce::Thread::currentThreadShouldExit();
}

bool XNetworkThread::XstopThread(int limitMilliseconds)
{
    jassert(juce::Thread::getCurrentThread() != this);
    XrequestStop();
    const auto start = juce::Time::getMillisecondCounter();
    while (!XhasEnded())
    {
        if (limitMilliseconds >= 0 && juce::Time::getMillisecondCounter() - start >= (juce::uint32) limitMilliseconds)
            return false;
        juce::Thread::sleep(endPollMilliseconds);
    }
    return true;
}

void XNetworkThread::XstopAndDelete(XNetworkThread* thread, int limitMilliseconds)
{
    if (thread == nullptr)
        return;
    if (thread->XstopThread(limitMilliseconds))
    {
        delete thread;
        return;
    }
    XNetworkThreadCleanupManager::XgetInstance()->XaddThreadToCleanup(thread);
}

bool XNetworkThread::xpause(int milliseconds)
{
    if (threadShouldExit())
        return false;
    wait(milliseconds);
    return !threadShouldExit();
}
