#pragma once
// The link from network threads that deliver (UDP processors, client connection readers) to the
// object they deliver to (a UDP server, a client pool). A thread handed to the network clean-up
// may still be delivering, or about to, when that object is deleted; the object therefore closes
// its gate before it goes, which waits for deliveries in progress and refuses later ones. The gate
// is shared by reference count, so a thread may outlive the object that it delivered to.

#include <juce_core/juce_core.h>

template <class Target>
class XDeliveryGate : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<XDeliveryGate>;

    explicit XDeliveryGate(Target* deliveredTo) : target(deliveredTo) {}

    /** Holds the gate open for one delivery; deliveries of several threads run side by side.
        XgetTarget() is null when the gate was closed. */
    class ScopedDelivery
    {
    public:
        explicit ScopedDelivery(XDeliveryGate& deliveryGate) : gate(deliveryGate) { gate.lock.enterRead(); }
        ~ScopedDelivery() { gate.lock.exitRead(); }
        Target* XgetTarget() const { return gate.target; }

    private:
        XDeliveryGate& gate;
        JUCE_DECLARE_NON_COPYABLE(ScopedDelivery)
    };

    /** Waits until no delivery is in progress, then refuses every later one. Called by the target
        before it is deleted; also from inside one of its own deliveries (that one is not waited
        for). The caller must not hold anything a delivery in progress waits for. */
    void Xclose()
    {
        const juce::ScopedWriteLock closing(lock);
        target = nullptr;
    }

private:
    juce::ReadWriteLock lock;
    Target* target;

    JUCE_DECLARE_NON_COPYABLE(XDeliveryGate)
};
