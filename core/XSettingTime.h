#pragma once
// Times that a design or the settings give in seconds, as the milliseconds the timers count: the
// one bounded reader of such times for every layer, so that no value of a file or a setting
// overflows an int of milliseconds. Stateless; any thread.

#include <juce_core/juce_core.h>
#include <limits>

class XSettingTime
{
public:
    /** Longest time, in seconds, that a design or the settings may give (its milliseconds fit an
        int). */
    static constexpr int C_longestTimeSeconds = std::numeric_limits<int>::max() / 1000;

    /** Seconds read from a design or the settings, in milliseconds: a value below 0 counts as 0
        and one above C_longestTimeSeconds as that (clamped tells). */
    static int XclampedMilliseconds(int seconds, bool& clamped)
    {
        const int limited = juce::jlimit(0, C_longestTimeSeconds, seconds);
        clamped = limited != seconds;
        return limited * 1000;
    }
};
