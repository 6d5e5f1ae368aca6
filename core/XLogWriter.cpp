#include "core/XLogWriter.h"
#include "core/XLogger.h"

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
    std::string key(entry.path.toRawUTF8());
    key += '\n';
    key += entry.message.toRawUTF8();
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
        found->second.message = entry.message;
    }
    auto& line = found->second;
    if (++line.count <= C_burstLines)
    {
        xwrite(entry.path, entry.stamp, entry.message);
        return;
    }
    if (line.folded++ == 0)
        foldOrder.push_back(&line);
    line.lastStamp = entry.stamp;
}

void XLogWriter::xendPeriod()
{
    for (auto* line : foldOrder)
        xwrite(line->path, line->lastStamp,
               line->message + " (" + juce::String(line->folded) + " more times)");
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
    }
    text.clear();
    const juce::String line = stamp + " *" + XLogger::C_logName[1] + "* " + message + "\n";
    const char* bytes = line.toRawUTF8();
    appendWithCrLf(text, bytes, std::strlen(bytes));
    std::fwrite(text.data(), 1, text.size(), file);
}

void XLogWriter::xcloseFile()
{
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
    openPath.clear();
}
