#pragma once
// Runs the independent tools that tests check outputs with (zip, unzip, python3) in a given folder,
// without changing the test process's own working folder; finds the system's tools whatever the
// caller's search path; starts commands on a virtual display of their own; and names the folder
// for temporary folders that another account of the system must reach.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

/** Where the system's tool of that name is: in the first folder of the search path that holds
    it, else where Debian puts the administrator's tools (/usr/local/sbin, /usr/sbin, /sbin, as nft
    and the file system tools), which the search path of a user who is not root leaves out.
    Empty when none holds it. */
inline juce::String XsystemTool(const juce::String& name)
{
    juce::StringArray folders;
    folders.addTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", "");
    folders.addArray({ "/usr/local/sbin", "/usr/sbin", "/sbin" });
    for (const auto& folder : folders)
    {
        // A folder named relatively (or not at all) is the working folder's, which no tool is
        // looked for in.
        if (!folder.startsWithChar('/'))
            continue;
        const juce::File tool = juce::File(folder).getChildFile(name);
        if (tool.existsAsFile() && ::access(tool.getFullPathName().toRawUTF8(), X_OK) == 0)
            return tool.getFullPathName();
    }
    return {};
}

/** The standard output of command run in folder, as bytes; exitCode gets the tool's exit code
    (-1 when it could not be started or did not finish within timeoutMs). A tool named without a
    folder is the one XsystemTool finds. */
inline juce::MemoryBlock XrunTestToolBytes(const juce::StringArray& command, const juce::File& folder, int& exitCode,
                                           int timeoutMs = 60000, bool withErrorOutput = false)
{
    exitCode = -1;
    juce::StringArray inFolder { "sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", folder.getFullPathName() };
    inFolder.addArray(command);
    if (command.size() > 0 && !command[0].containsChar('/'))
        if (const juce::String tool = XsystemTool(command[0]); tool.isNotEmpty())
            inFolder.set(5, tool);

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

/** Why php cannot run the site master's server scripts here, empty when it can: they need php-cli
    with its XML reader (php-xml), which the test command installs. Asked of php once per process. */
inline juce::String XphpUnavailable()
{
    static const juce::String reason = [] {
        if (!juce::File("/usr/bin/php").existsAsFile())
            return juce::String("php-cli and php-xml are needed (scripts/test.sh installs them)");
        juce::String output;
        if (!XrunTestTool({ "/usr/bin/php", "-r", "exit(class_exists('XMLReader') ? 0 : 3);" },
                          juce::File::getSpecialLocation(juce::File::tempDirectory), output))
            return juce::String("php-xml is needed (scripts/test.sh installs it)");
        return juce::String();
    }();
    return reason;
}

/** The lines find(1) prints in the format for the entries of the folder that pass the tests; it
    enters every folder, whatever its name, and follows no link. None for a missing folder. */
inline juce::StringArray XfoundIn(const juce::File& folder, const juce::StringArray& tests, const juce::String& format)
{
    juce::StringArray command { "find", "." };
    command.addArray(tests);
    command.addArray({ "-printf", format + "\\n" });
    // What it found counts even when an entry went away under it (its exit code is 1 then).
    int exitCode = -1;
    juce::StringArray lines;
    if (folder.isDirectory())
        lines.addLines(XrunTestToolBytes(command, folder, exitCode).toString());
    lines.removeEmptyStrings();
    return lines;
}

/** What the folder holds: each file and folder once, by its size or by the disk it takes,
    whichever is more (a sparse file by its size, a one-byte file by its block). */
inline juce::int64 XheldOnDisk(const juce::File& folder)
{
    std::map<juce::String, juce::int64> entries;
    for (const auto& line : XfoundIn(folder, {}, "%i %s %b"))
    {
        juce::StringArray fields;
        fields.addTokens(line, " ", "");
        entries[fields[0]] = std::max(fields[1].getLargeIntValue(), fields[2].getLargeIntValue() * 512);
    }
    juce::int64 total = 0;
    for (const auto& entry : entries)
        total += entry.second;
    return total;
}

/** The regular files in the folder and below, by their path inside it. */
inline juce::StringArray XfilesIn(const juce::File& folder) { return XfoundIn(folder, { "-type", "f" }, "%P"); }

/** A file of size bytes that takes no disk (sparse), with the folders it needs. */
inline bool XsparseFile(const juce::File& file, juce::int64 size)
{
    return file.getParentDirectory().createDirectory() && file.create()
           && ::truncate(file.getFullPathName().toRawUTF8(), (off_t) size) == 0;
}

/** The start of a command line that runs the rest on a virtual display of its own (xvfb-run with
    the options given, as { "-a", "-s", "-screen 0 1280x1024x24" }), the display's authority file in
    a folder of the object's own under /tmp, which goes with it. xvfb-run hands the display server
    that file's path unquoted: in its own folder under a temporary folder whose path holds a space
    (TMPDIR) the server would read another file, and no client could open the display. */
class XVirtualDisplayCommand
{
public:
    XVirtualDisplayCommand()
    {
        char name[] = "/tmp/dozad-display.XXXXXX";
        if (::mkdtemp(name) != nullptr)
            folder = juce::File(name);
    }
    ~XVirtualDisplayCommand()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }
    XVirtualDisplayCommand(const XVirtualDisplayCommand&) = delete;
    XVirtualDisplayCommand& operator=(const XVirtualDisplayCommand&) = delete;

    juce::StringArray start(const juce::StringArray& options) const
    {
        juce::StringArray command { "xvfb-run" };
        if (folder != juce::File())
            command.addArray({ "-f", folder.getChildFile("Xauthority").getFullPathName() });
        command.addArray(options);
        return command;
    }

private:
    juce::File folder;
};

/** The folder in which to make a temporary folder that another account of the system must reach
    (a test that acts as another account): the temporary folder, unless every account cannot enter
    it and write to it (a TMPDIR private to its user, as one made for each user at log-in); /tmp,
    open to every account, then. */
inline juce::File XtemporaryFolderOfEveryAccount()
{
    const juce::File temporary = juce::File::getSpecialLocation(juce::File::tempDirectory);
    struct stat status {};
    bool open = ::stat(temporary.getFullPathName().toRawUTF8(), &status) == 0
                && (status.st_mode & (S_IWOTH | S_IXOTH)) == (S_IWOTH | S_IXOTH);
    for (juce::File above = temporary.getParentDirectory(); open && above != above.getParentDirectory();
         above = above.getParentDirectory())
        open = ::stat(above.getFullPathName().toRawUTF8(), &status) == 0 && (status.st_mode & S_IXOTH) != 0;
    return open ? temporary : juce::File("/tmp");
}
