#pragma once
// Runs the independent tools that tests check outputs with (zip, unzip, python3) in a given folder,
// without changing the test process's own working folder.

#include <juce_core/juce_core.h>

/** The standard output of command run in folder, as bytes; exitCode gets the tool's exit code
    (-1 when it could not be started or did not finish within timeoutMs). */
inline juce::MemoryBlock XrunTestToolBytes(const juce::StringArray& command, const juce::File& folder, int& exitCode,
                                           int timeoutMs = 60000, bool withErrorOutput = false)
{
    exitCode = -1;
    juce::StringArray inFolder { "sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder.getFullPathName() };
    inFolder.addArray(command);

    juce::ChildProcess process;
    juce::MemoryOutputStream collected;
    const int streams = juce::ChildProcess::wantStdOut | (withErrorOutput ? juce::ChildProcess::wantStdErr : 0);
    if (!process.start(inFolder, streams))
        return {};
    char buffer[4096];
    for (int n; (n = process.readProcessOutput(buffer, sizeof(buffer))) > 0;)
        collected.write(buffer, (size_t) n);
    if (process.waitForProcessToFinish(timeoutMs))
        exitCode = (int) process.getExitCode();
    return collected.getMemoryBlock();
}

/** The standard output of command run in folder as text (with its error output when asked); true
    when it exited with 0. */
inline bool XrunTestTool(const juce::StringArray& command, const juce::File& folder, juce::String& output,
                         int timeoutMs = 60000, bool withErrorOutput = false)
{
    int exitCode = -1;
    output = XrunTestToolBytes(command, folder, exitCode, timeoutMs, withErrorOutput).toString();
    return exitCode == 0;
}

/** The Python interpreter of the system, for which scripts/deps.sh installs the Debian Python
    packages the tests use (python3-ezdxf); "python3" from the path when there is none. */
inline juce::String XtestPythonInterpreter()
{
    const juce::File system("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String("python3");
}

/** Runs a Python script (given as text) in folder with the arguments; true when it exited with 0. */
inline bool XrunTestPython(const juce::String& script, const juce::StringArray& arguments, const juce::File& folder,
                           juce::String& output)
{
    juce::StringArray command { XtestPythonInterpreter(), "-c", script };
    command.addArray(arguments);
    return XrunTestTool(command, folder, output);
}
