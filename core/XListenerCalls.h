#pragma once
// One walk over a listener array shared with other threads: the last registered first, the array
// read under its lock and read again after every call (so that a listener may remove itself or
// others during its call); no lock is held during a call.

#include <juce_core/juce_core.h>

template <typename Listener, typename Call>
void XcallListenersLastFirst(juce::CriticalSection& lock, const juce::Array<Listener*>& listeners, Call&& call)
{
    int index = 0;
    {
        const juce::ScopedLock guard(lock);
        index = listeners.size();
    }
    for (;;)
    {
        Listener* listener = nullptr;
        {
            const juce::ScopedLock guard(lock);
            index = juce::jmin(index, listeners.size()) - 1;
            if (index >= 0)
                listener = listeners.getUnchecked(index);
        }
        if (listener == nullptr)
            return;
        call(*listener);
    }
}
