#include "net/XNetworkThread.h"
#include "net/XNetworkThreadCleanupManager.h"

namespace
{
const int endPollMilliseconds = 2;
} // namespace

XNetworkThread::XNetworkThread(const juce::String& threadName)
    : juce::Thread(threadName)
{
}

XNetworkThread::~XNetworkThread()
{
    // Only reached with a running thread when an owner deletes without stopping first; the
    // derived part is gone already, so only the exit request and the event can wake it.
    if (!XhasEnded())
        XstopThread(-1);
}

void XNetworkThread::run()
{
    runState = C_inside;
    // Set also when the work ends by an exception, so that the clean-up is never left waiting.
    struct LeftRun
    {
        std::atomic<int>& state;
        ~LeftRun() { state = C_left; }
    } leftRun { runState };
    xrun();
}

void XNetworkThread::XrequestStop()
{
    signalThreadShouldExit();
    notify();
    xwakeUp();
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
