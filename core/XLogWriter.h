#pragma once
// The writer behind XLogger: callers queue their lines (file, time stamp and message) and return
// at once; one thread appends them to their file through one open stream, flushes it once a
// period, when asked and at exit, and folds lines of one kind (the message's source and first
// clause, XkindOf) that come again and again within one period: past the kind's first
// C_burstLines lines, the further ones become one line with their count at the end of the period.
// A file that would grow past C_maxFileBytes becomes its old file (XoldFileOf, replacing the one
// before) and a new file begins. One instance for the process; its lock guards the queue and the
// requests.

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class XLogWriter
{
public:
    static constexpr int C_periodMilliseconds = 1000;
    static constexpr int C_burstLines = 100;
    /** Different kinds of line counted within one period; more end the period early. */
    static constexpr size_t C_maxCountedLines = 4096;
    /** Largest size of a log file; with its old file the log takes at most twice as much. */
    static constexpr long C_maxFileBytes = 4L * 1024 * 1024;

    /** The part of a message that names its kind: up to its second ": " (the source, "class::
        operation", and the first clause of the text), cut at its first line end; the whole
        message when it has no more. The values a message ends with stay out of it. */
    static juce::String XkindOf(const juce::String& message);
    /** The file a full log file becomes: its path with ".1" added. */
    static juce::String XoldFileOf(const juce::String& path) { return path + ".1"; }

    /** The writer of the process. */
    static XLogWriter& Xget();

    /** Returns once every line logged before the call is in its file and flushed (not from a
        thread that must not wait for file I/O). */
    static void XflushLog() { Xget().Xflush(false); }
    /** Writes and flushes what is queued, closes the file and ends the writer thread (at the
        application's shutdown); a later line starts it again. */
    static void XshutdownLog() { Xget().Xstop(false); }

    /** Any thread: queues one line for the file at path; starts the writer thread if needed. */
    void Xqueue(const juce::String& path, juce::String stamp, juce::String message);
    /** Any thread but the writer's: returns once every line queued before the call is in its file
        and flushed; with closing, the file is closed as well (a new run's file follows). */
    void Xflush(bool closing);
    /** Writes what is queued, closes the file and ends the writer thread. A later line starts it
        again, unless the process is ending (forever): then later lines are dropped. */
    void Xstop(bool forever);

    ~XLogWriter() { Xstop(true); }

private:
    XLogWriter() = default;

    struct XEntry
    {
        juce::String path, stamp, message;
    };
    /** A kind of line seen in the current period: how often, the lines not written, the first
        of them and whether they differ. */
    struct XSeen
    {
        int count = 0;
        int folded = 0;
        bool mixed = false;
        juce::String path, lastStamp, kind, message;
    };

    void xrun();
    /** Writer thread: writes the entry or counts it as a copy of a line of this period. */
    void xtake(XEntry& entry);
    /** Writer thread: the count lines of the period's folded copies, then the flush. */
    void xendPeriod();
    void xwrite(const juce::String& path, const juce::String& stamp, const juce::String& message);
    /** Writer thread: the full file becomes the old file, and an empty one is opened. */
    void xrotate();
    void xcloseFile();

    // Guarded by queueLock.
    std::mutex queueLock;
    std::condition_variable wake, flushed;
    std::vector<XEntry> queue;
    long long flushRequested = 0, flushedUpTo = 0;
    bool closeRequested = false, stopRequested = false, running = false;
    std::thread thread;

    // The writer thread's own.
    std::FILE* file = nullptr;
    juce::String openPath;
    long fileBytes = 0;
    std::string text;
    bool periodOpen = false;
    std::chrono::steady_clock::time_point periodEnd;
    std::unordered_map<std::string, XSeen> seen;
    std::vector<XSeen*> foldOrder;
};
