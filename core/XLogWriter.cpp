#include "core/XLogWriter.h"
#include "core/XLogger.h"
#include "core/XThreadName.h"

#include <cstring>

namespace
{
/** The line as it goes to the file: every LF becomes CR LF; a CR LF already present stays one
    CR LF, a lone CR stays. */
void appendWithCrLf(std::string& out, const char* text, size_t length)
{
    char previous = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        if (c == '\n' && previous != '\r')
            out += '\r';
        out += c;
        previous = c;
    }
}

/** A line longer than a whole log file keeps its start: cut at a character boundary and ended by
    CR LF again. */
void cutToFileSize(std::string& text)
{
    size_t length = (size_t) XLogWriter::C_maxFileBytes - 2;
    while (length > 0 && (text[length] & 0xC0) == 0x80)
        --length;
    while (length > 0 && text[length - 1] == '\r')
        --length;
    text.resize(length);
    text += "\r\n";
}
} // namespace

XLogWriter& XLogWriter::Xget()
{
    static XLogWriter writer;
    return writer;
}

void XLogWriter::Xqueue(const juce::String& path, juce::String stamp, juce::String message)
{
    std::lock_guard<std::mutex> guard(queueLock);
    if (stopRequested)
        return;
    if (!thread.joinable())
    {
        running = true; // before the thread runs, so that a flush waits for it
        thread = std::thread([this] { xrun(); });
    }
    const bool wasEmpty = queue.empty();
    queue.push_back({ path, std::move(stamp), std::move(message) });
    if (wasEmpty)
        wake.notify_one();
}

void XLogWriter::Xflush(bool closing)
{
    std::unique_lock<std::mutex> lock(queueLock);
    if (!thread.joinable())
        return;
    const long long ticket = ++flushRequested;
    closeRequested = closeRequested || closing;
    wake.notify_one();
    flushed.wait(lock, [this, ticket] { return flushedUpTo >= ticket || !running; });
}

void XLogWriter::Xstop(bool forever)
{
    std::thread ending;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        stopRequested = true;
        ending = std::move(thread);
        wake.notify_one();
    }
    // Joined without the lock: the writer takes it for its last lines.
    if (ending.joinable())
        ending.join();
    std::lock_guard<std::mutex> guard(queueLock);
    stopRequested = forever;
}

void XLogWriter::xrun()
{
    // Else it would carry the name of whichever thread logged first.
    XThreadName::XnameCurrentThread("Log writer");
    std::unique_lock<std::mutex> lock(queueLock);
    for (;;)
    {
        auto pending = [this] { return !queue.empty() || stopRequested || flushRequested > flushedUpTo; };
        if (periodOpen)
            wake.wait_until(lock, periodEnd, pending);
        else
            wake.wait(lock, pending);
        std::vector<XEntry> batch;
        batch.swap(queue);
        const long long ticket = flushRequested;
        const bool flushNow = stopRequested || ticket > flushedUpTo;
        const bool closing = closeRequested || stopRequested;
        closeRequested = false;
        const bool stopping = stopRequested;
        lock.unlock();

        for (auto& entry : batch)
            xtake(entry);
        if (periodOpen && (flushNow || std::chrono::steady_clock::now() >= periodEnd))
            xendPeriod();
        if (closing)
            xcloseFile();

        lock.lock();
        if (flushNow)
            flushedUpTo = juce::jmax(flushedUpTo, ticket);
        flushed.notify_all();
        if (stopping && queue.empty())
            break;
    }
    running = false;
    flushed.notify_all();
}

void XLogWriter::xtake(XEntry& entry)
{
    if (!periodOpen)
    {
        periodOpen = true;
        periodEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(C_periodMilliseconds);
    }
    const juce::String kind = XkindOf(entry.message);
    std::string key(entry.path.toRawUTF8());
    key += '\n';
    key += kind.toRawUTF8();
    auto found = seen.find(key);
    if (found == seen.end())
    {
        if (seen.size() >= C_maxCountedLines)
        {
            xendPeriod();
            xtake(entry);
            return;
        }
        found = seen.emplace(std::move(key), XSeen()).first;
        found->second.path = entry.path;
        found->second.kind = kind;
    }
    auto& line = found->second;
    if (++line.count <= C_burstLines)
    {
        xwrite(entry.path, entry.stamp, entry.message);
        return;
    }
    if (line.folded++ == 0)
    {
        foldOrder.push_back(&line);
        line.message = entry.message;
    }
    else if (!line.mixed && entry.message != line.message)
        line.mixed = true;
    line.lastStamp = entry.stamp;
}

void XLogWriter::xendPeriod()
{
    for (auto* line : foldOrder)
        xwrite(line->path, line->lastStamp,
               line->mixed ? line->kind + " (" + juce::String(line->folded) + " more lines of this kind)"
                           : line->message + " (" + juce::String(line->folded) + " more times)");
    foldOrder.clear();
    seen.clear();
    periodOpen = false;
    if (file != nullptr)
        std::fflush(file);
}

void XLogWriter::xwrite(const juce::String& path, const juce::String& stamp, const juce::String& message)
{
    if (path != openPath || file == nullptr)
    {
        xcloseFile();
        openPath = path;
        file = std::fopen(path.toRawUTF8(), "ab");
        if (file == nullptr)
            return; // the line is lost, as any unwritable line
        std::fseek(file, 0, SEEK_END);
        fileBytes = juce::jmax(0L, std::ftell(file));
    }
    text.clear();
    const juce::String line = stamp + " *" + XLogger::C_logName[1] + "* " + message + "\n";
    const char* bytes = line.toRawUTF8();
    appendWithCrLf(text, bytes, std::strlen(bytes));
    if (text.size() > (size_t) C_maxFileBytes)
        cutToFileSize(text);
    if (fileBytes > 0 && fileBytes + (long) text.size() > C_maxFileBytes)
    {
        xrotate();
        if (file == nullptr)
            return;
    }
    fileBytes += (long) std::fwrite(text.data(), 1, text.size(), file);
}

void XLogWriter::xrotate()
{
    std::fclose(file);
    const juce::String old = XoldFileOf(openPath);
    // The old file of the log before is replaced; where the move fails, the full file is emptied.
    std::rename(openPath.toRawUTF8(), old.toRawUTF8());
    file = std::fopen(openPath.toRawUTF8(), "wb");
    fileBytes = 0;
}

juce::String XLogWriter::XkindOf(const juce::String& message)
{
    juce::String kind = message.upToFirstOccurrenceOf("\n", false, false).upToFirstOccurrenceOf("\r", false, false);
    const int source = kind.indexOf(": ");
    if (source < 0)
        return kind;
    const int clause = kind.indexOf(source + 2, ": ");
    return clause < 0 ? kind : kind.substring(0, clause).trimEnd();
}

void XLogWriter::xcloseFile()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    openPath.clear();
    fileBytes = 0;
}
