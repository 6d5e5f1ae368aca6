#pragma once
// A read of a device between two asks, paused at the pace at which a read the device drops again
// is asked: a write of its control withdraws it at once (the pool's XcutReadOnWay finds it by its
// key and request bytes, and sets cut), as it would withdraw it on the wire. Made on the stack of
// the read's caller, listed in its pool for the pause, under the pool's lock.

#include <juce_core/juce_core.h>

struct XPausedRead
{
    /** The device's key in its pool. */
    juce::String key;
    /** The read's request, the caller's own bytes. */
    const void* data = nullptr;
    unsigned int length = 0;
    /** A write of its control withdrew it. */
    bool cut = false;
};
