#pragma once
// The name a thread carries in the system (ps, top, gdb, /proc/<pid>/task/<tid>/comm), beside the
// longer name it carries in the log. The system keeps at most 15 bytes of it and refuses a longer
// one, which leaves the thread with the process's name; so every thread the panel starts gives
// itself a short name of its kind from inside, when it begins. Any thread.

#include <juce_core/juce_core.h>

class XThreadName
{
public:
    /** The longest name the system keeps, in bytes (its field of 16 holds the ending zero). */
    static constexpr int C_longestBytes = 15;

    /** The name as the system takes it: unchanged when it fits, else cut at a character boundary
        to C_longestBytes, its last word kept whole when that word is a port or number (" :19150",
        " 3"), so that threads of one kind that differ by it stay apart. */
    static juce::String XshortForm(const juce::String& name);

    /** Gives the calling thread the short form of name as its system name; false when the system
        refused it (the thread then keeps the name it had). */
    static bool XnameCurrentThread(const juce::String& name);
};
