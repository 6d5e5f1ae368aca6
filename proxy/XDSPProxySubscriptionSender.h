#pragma once
// The value-proxy manager's sender: one thread that writes queued "Subscribe" and "Unsubscribe"
// messages on the devices' update connections, in the order queued, so that neither the message
// thread nor the manager's lock waits for the network. Jobs carry copies of the device identity
// and of the target texts. Owned by XDSPProxyManager; started on the first job.

#include <deque>
#include <memory>

#include <juce_core/juce_core.h>

#include "ids/XDeviceID.h"
#include "net/XKaltorService.h"
#include "net/XNetworkThread.h"

class XDSPProxySubscriptionSender : public XNetworkThread
{
public:
    XDSPProxySubscriptionSender() : XNetworkThread(C_threadName, "Proxy subscr") {}
    ~XDSPProxySubscriptionSender() override { XstopThread(-1); }

    void Xqueue(std::shared_ptr<XDeviceID> device, const juce::StringArray& targets, bool subscribe)
    {
        {
            const juce::ScopedLock sl(queueLock);
            jobs.push_back({ std::move(device), targets, subscribe });
            ++queued;
            if (!isThreadRunning() && !XstopRequested())
                startThread();
        }
        notify();
    }

    bool XwaitUntilSent(int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax(0, timeoutMilliseconds);
        for (;;)
        {
            {
                const juce::ScopedLock sl(queueLock);
                if (sent == queued)
                    return true;
            }
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            sentEvent.wait(20);
        }
    }

    static constexpr const char* C_threadName = "Value_Proxy_Subscription";

protected:
    void xrun() override
    {
        while (!threadShouldExit())
        {
            Job job;
            bool have = false;
            {
                const juce::ScopedLock sl(queueLock);
                if (!jobs.empty())
                {
                    job = std::move(jobs.front());
                    jobs.pop_front();
                    have = true;
                }
            }
            if (!have)
            {
                if (!xpause(1000))
                    break;
                continue;
            }
            juce::Array<juce::String*, juce::DummyCriticalSection, 0> targets;
            for (auto& target : job.targets)
                targets.add(&target);
            if (job.subscribe)
                XKaltorService::XsendDSPSubscriptionMessage(job.device.get(), targets);
            else
                XKaltorService::XsendDSPUnsubscriptionMessage(job.device.get(), targets);
            {
                const juce::ScopedLock sl(queueLock);
                ++sent;
            }
            sentEvent.signal();
        }
    }

private:
    struct Job
    {
        std::shared_ptr<XDeviceID> device;
        juce::StringArray targets;
        bool subscribe = false;
    };

    /** Guards jobs and the counts. */
    juce::CriticalSection queueLock;
    std::deque<Job> jobs;
    juce::int64 queued = 0;
    juce::int64 sent = 0;
    juce::WaitableEvent sentEvent;
};

