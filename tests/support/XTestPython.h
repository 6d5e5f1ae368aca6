#pragma once
// Runs python3, the independent tool that several tests check the system's outputs with.

#include <juce_core/juce_core.h>

/** Runs python3 with the arguments (for example "-c", a script, its arguments); true when it
    ran and exited with 0. output, when given, receives what it wrote to its standard output. */
inline bool XrunPython(const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    juce::StringArray command { "python3" };
    command.addArray(arguments);
    if (!process.start(command, juce::ChildProcess::wantStdOut))
        return false;
    const juce::String text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    return process.waitForProcessToFinish(20000) && process.getExitCode() == 0;
}
