#pragma once
// Client pools in tests: started as their owners start them, ticked by hand, and a generic-
// protocol listener that records what a pool or server hands on.

#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ids/XGenericProtocolListener.h"
#include "net/XNetworkTimerManager.h"

/** Registers the pool with the network tick and sets it running, under the pool's lock. */
template <class Pool>
void XstartPool(Pool& pool, juce::CriticalSection& poolLock)
{
    const juce::ScopedLock guard(poolLock);
    if (auto* timer = XNetworkTimerManager::XgetInstance())
        timer->XaddTimerListener(&pool);
    pool.running = true;
}

/** Calls the pool's tick count times, as the network tick would once a second. */
template <class Pool>
void XtickPool(Pool& pool, int count)
{
    for (int i = 0; i < count; ++i)
        pool.XtimerCallback();
}

/** Lets a test hold the deliveries of a network thread inside its listener until it lets go, and
    see how many are inside. */
class XDeliveryHold
{
public:
    /** Called by the listener on entry: waits while the hold is on. */
    void XenterDelivery()
    {
        ++inside;
        if (holding)
            release.wait(-1);
    }
    void XleaveDelivery() { --inside; }
    void hold() { holding = true; }
    void letGo()
    {
        holding = false;
        release.signal();
    }

    std::atomic<int> inside { 0 };

private:
    std::atomic<bool> holding { false };
    juce::WaitableEvent release { true };
};

/** Records every frame as "transport address:port hex bytes"; can hold a delivery until let go
    and run an action inside it (a reply through the pool). */
class XRecordingGenericListener : public XGenericProtocolListener, public XDeliveryHold
{
public:
    explicit XRecordingGenericListener(std::string listenerName = "listener") : name(std::move(listenerName)) {}

    void XgenericMessageHandler(DormekControlTransportType transport, juce::String& ipAddress, int port, const unsigned char* data,
                                unsigned int length) override
    {
        XenterDelivery();
        if (duringDelivery)
            duringDelivery(ipAddress, port);
        {
            std::lock_guard<std::mutex> guard(lock);
            frames.push_back(std::to_string((int) transport) + " " + ipAddress.toStdString() + ":"
                             + std::to_string(port) + " "
                             + juce::String::toHexString(data, (int) length).toStdString());
            if (order != nullptr)
                order->push_back(name);
        }
        XleaveDelivery();
    }

    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }

    /** The beginning of every record from that address and port with that transport. */
    static std::string from(int transport, const std::string& address, int port)
    {
        return std::to_string(transport) + " " + address + ":" + std::to_string(port) + " ";
    }
    /** The hexadecimal form the records use. */
    static std::string hex(const std::string& bytes)
    {
        return juce::String::toHexString(bytes.data(), (int) bytes.size()).toStdString();
    }

    std::string name;
    /** Receives the listener's name at each delivery, in call order. */
    std::vector<std::string>* order = nullptr;
    std::function<void(juce::String&, int)> duringDelivery;

private:
    std::mutex lock;
    std::vector<std::string> frames;
};
