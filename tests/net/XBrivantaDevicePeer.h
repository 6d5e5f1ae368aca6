#pragma once
// A Brivanta device on loopback, written from the frame layout alone: it accepts the connections
// of the service's TCP client, cuts the byte stream into frames (0x04, big-endian length L, L + 2
// bytes in all; an extended frame carries 0xFFFF there and its 32-bit length at offsets 21 to
// 24), records each request and writes back whatever the test's answer function gives. The
// simulated device below keeps a design (netlist, schematic, presets, current values, mini-panel
// table, files) and answers the information requests, command sequences and DSP reads with it.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <chrono>

#include "net/XBrivantaCPUCommand.h"
#include "tests/net/XBrivantaTestSupport.h"
#include "tests/support/XLoopbackListener.h"

namespace brivanta_test
{
/** Fields of a received request frame. */
struct Request
{
    Bytes frame;
    unsigned command() const { return frame.size() >= 21 ? (frame[19] << 8) | frame[20] : 0; }
    unsigned preset() const { return frame.size() >= 23 ? (frame[21] << 8) | frame[22] : 0; }
    unsigned sequence() const { return frame.size() >= 25 ? (frame[23] << 8) | frame[24] : 0; }
    /** Payload bytes after the six-byte CPU header (the data of a segment), without the end byte. */
    Bytes data() const { return frame.size() > 26 ? Bytes(frame.begin() + 25, frame.end() - 1) : Bytes(); }
    Bytes source() const { return Bytes(frame.begin() + 5, frame.begin() + 11); }
    Bytes destination() const { return Bytes(frame.begin() + 11, frame.begin() + 17); }
};

/** A CPU reply as the device sends it: command with bit 15, the request's words, result code. */
inline Bytes cpuReply(const Request& request, unsigned char result = 0, const Bytes& data = {},
                      int sequence = -1)
{
    Header h = header(C_deviceMac, C_ownMac);
    h.result = result;
    return encodeFrame(h, cpuPayload(request.command() | 0x8000, request.preset(),
                                     sequence < 0 ? request.sequence() : (unsigned) sequence, data));
}

class DevicePeer
{
public:
    using Answer = std::function<Bytes(const Request&, int index)>;

    explicit DevicePeer(Answer answerFunction) : answer(std::move(answerFunction))
    {
        thread = std::thread([this] { run(); });
        acceptor = std::thread([this] { acceptWhileBusy(); });
    }
    ~DevicePeer()
    {
        {
            std::lock_guard<std::mutex> guard(workLock);
            stop = true;
        }
        workEnds.notify_all();
        thread.join();
        acceptor.join();
    }

    /** Takes at most limit connections, as a device with a limit does: each counts until the
        device's reader (the one that answers every request, in turn) comes to its close, which a
        reader busy with a request finds only when it is done, and a connect beyond the limit is
        reset at once, counted in resets(). limit 0 resets every connect. Any thread. */
    void limitConnections(int limit) { connectionLimit = limit; }
    /** The device's own time with a request, from its answer function or a hook before it: its
        reader is busy that long, as a device working on a slow request is, or until the device
        stops. */
    void work(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(workLock);
        workEnds.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stop.load(); });
    }
    int resets() const { return refused.load(); }

    /** The replies of the requests which picks are held back on their connection, as by a device
        that answers what comes behind them first: each goes right after the reply of the next
        request on that connection (before it, with inTurn: a device that is only slow), or on
        its own once it has been held holdMilliseconds. An empty function holds nothing. */
    void holdReplies(std::function<bool(const Request&)> which, int holdMilliseconds, bool inTurn = false)
    {
        std::lock_guard<std::mutex> guard(faultLock);
        holdWhich = std::move(which);
        holdFor = std::chrono::milliseconds(holdMilliseconds);
        holdInTurn = inTurn;
    }
    /** A request which picks is recorded and left unanswered, and the device ends its connection
        (a FIN) at once, as one that restarts does; the request's value is not taken. */
    void endConnectionOn(std::function<bool(const Request&)> which)
    {
        std::lock_guard<std::mutex> guard(faultLock);
        endWhich = std::move(which);
    }
    /** Bytes the device sends in front of the reply to a request (a broken frame, say). */
    void sendBefore(std::function<Bytes(const Request&)> bytes)
    {
        std::lock_guard<std::mutex> guard(faultLock);
        before = std::move(bytes);
    }
    /** Connections the device ended itself (endConnectionOn). */
    int connectionsEnded() const { return endedByDevice.load(); }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    /** Connections accepted in all, and the most the device held open at once (a connection the
        other end has closed is let go before the next one is counted). */
    int connectionsAccepted() const { return accepted.load(); }
    int mostOpenAtOnce() const { return mostOpen.load(); }

    XLoopbackListener listener;

private:
    void run()
    {
        std::vector<std::unique_ptr<XLoopbackPeer>> connections;
        while (!stop)
        {
            // Connections come from the device's accepting; the reader comes to the closes of
            // its connections as it goes round them.
            std::unique_ptr<XLoopbackPeer> taken;
            {
                std::lock_guard<std::mutex> guard(handLock);
                if (!handed.empty())
                {
                    taken = std::move(handed.front());
                    handed.erase(handed.begin());
                }
            }
            const auto open = connections.size();
            connections.erase(std::remove_if(connections.begin(), connections.end(),
                                             [this](const std::unique_ptr<XLoopbackPeer>& connection) {
                                                 if (!ended(*connection) && shut.count(connection.get()) == 0)
                                                     return false;
                                                 shut.erase(connection.get());
                                                 heldBack.erase(connection.get());
                                                 return true;
                                             }),
                              connections.end());
            serving -= (int) (open - connections.size());
            if (taken != nullptr)
            {
                connections.push_back(std::move(taken));
                mostOpen = std::max(mostOpen.load(), (int) connections.size());
            }
            if (connections.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the device's idle pace
            for (auto& connection : connections)
            {
                serve(*connection);
                sendHeldBack(*connection, false);
            }
        }
    }

    /** Sends the replies held back on the connection: all of them, or (due only) those held
        their time. */
    void sendHeldBack(XLoopbackPeer& connection, bool all)
    {
        auto found = heldBack.find(&connection);
        if (found == heldBack.end())
            return;
        auto& replies = found->second;
        const auto now = std::chrono::steady_clock::now();
        while (!replies.empty() && (all || replies.front().first <= now))
        {
            connection.send(replies.front().second.data(), replies.front().second.size());
            replies.erase(replies.begin());
        }
    }

    /** The other end has closed the connection: its end of stream waits, and no byte before it. */
    static bool ended(XLoopbackPeer& connection)
    {
        char byte = 0;
        return ::recv(connection.get().getRawSocketHandle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    void serve(XLoopbackPeer& connection)
    {
        if (connection.get().waitUntilReady(true, 5) != 1)
            return;
        const std::string head = connection.read(3, 1000);
        if (head.size() < 3 || (unsigned char) head[0] != 0x04)
            return;
        size_t length = ((unsigned char) head[1] << 8) | (unsigned char) head[2];
        Request request;
        request.frame.assign(head.begin(), head.end());
        if (length == 0xFFFF)
        {
            // An extended frame: its 32-bit length sits at offsets 21 to 24.
            const std::string upTo25 = connection.read(22, 3000);
            if (upTo25.size() < 22)
                return;
            request.frame.insert(request.frame.end(), upTo25.begin(), upTo25.end());
            length = ((size_t) request.frame[21] << 24) | ((size_t) request.frame[22] << 16)
                     | ((size_t) request.frame[23] << 8) | request.frame[24];
            if (length + 2 < 25)
                return;
            const std::string rest = connection.read(length + 2 - 25, 60000);
            request.frame.insert(request.frame.end(), rest.begin(), rest.end());
        }
        else
        {
            const std::string rest = connection.read(length + 2 - 3, 3000);
            request.frame.insert(request.frame.end(), rest.begin(), rest.end());
        }
        int index = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            received.push_back(request);
            index = (int) received.size() - 1;
        }
        std::function<bool(const Request&)> holding, ending;
        std::function<Bytes(const Request&)> front;
        std::chrono::milliseconds holdTime {};
        bool inTurn = false;
        {
            std::lock_guard<std::mutex> guard(faultLock);
            holding = holdWhich;
            ending = endWhich;
            front = before;
            holdTime = holdFor;
            inTurn = holdInTurn;
        }
        if (ending && ending(request))
        {
            // A FIN: the panel's end reads the end of the stream; the reader lets it go.
            ::shutdown(connection.get().getRawSocketHandle(), SHUT_RDWR);
            shut.insert(&connection);
            ++endedByDevice;
            return;
        }
        Bytes reply = answer(request, index);
        if (front && !reply.empty())
            reply = front(request) + reply;
        if (holding && !reply.empty() && holding(request))
        {
            heldBack[&connection].emplace_back(std::chrono::steady_clock::now() + holdTime, reply);
            return;
        }
        if (inTurn)
            sendHeldBack(connection, true);
        if (!reply.empty())
            connection.send(reply.data(), reply.size());
        sendHeldBack(connection, true);
    }

    /** The device's accepting, apart from its reader: a connect beyond the limit is reset at once,
        even while the reader is busy. */
    void acceptWhileBusy()
    {
        while (!stop)
        {
            auto connection = listener.accept(10);
            if (connection == nullptr)
                continue;
            if (serving.load() >= connectionLimit.load())
            {
                const linger reset { 1, 0 };
                ::setsockopt(connection->get().getRawSocketHandle(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                connection->get().close();
                ++refused;
                continue;
            }
            ++serving;
            ++accepted;
            std::lock_guard<std::mutex> guard(handLock);
            handed.push_back(std::move(connection));
        }
    }

    Answer answer;
    std::mutex faultLock;
    std::function<bool(const Request&)> holdWhich, endWhich;
    std::function<Bytes(const Request&)> before;
    std::chrono::milliseconds holdFor { 0 };
    bool holdInTurn = false;
    std::atomic<int> endedByDevice { 0 };
    /** The reader's own: replies held back per connection, and connections it ended. */
    std::map<XLoopbackPeer*, std::vector<std::pair<std::chrono::steady_clock::time_point, Bytes>>> heldBack;
    std::set<XLoopbackPeer*> shut;
    std::atomic<bool> stop { false };
    /** Guards the stop's notice to a request being worked on (work). */
    std::mutex workLock;
    std::condition_variable workEnds;
    std::atomic<int> connectionLimit { 1 << 30 };
    std::atomic<int> serving { 0 };
    std::atomic<int> refused { 0 };
    std::mutex handLock;
    std::vector<std::unique_ptr<XLoopbackPeer>> handed;
    std::thread acceptor;
    std::atomic<int> accepted { 0 };
    std::atomic<int> mostOpen { 0 };
    std::mutex lock;
    std::vector<Request> received;
    std::thread thread;
};

/** The MD5 of bytes as 32 lower-case hexadecimal digits, computed by python3 from the bytes. */
std::string md5Of(const Bytes& bytes);

/** A Brivanta device holding a design, written from the frame layout: information requests,
    segmented reads and loads (netlist 1024, schematic 512, preset and current values 512, mini
    panel 1024, 3rd-party 512, file 4096 bytes per segment), preset information, PC uploads in one
    extended frame, file information, clock, DSP multi-reads, and plain acknowledgements for
    everything else. Every field is guarded by lock; tests change them through edit(). */
class SimulatedDevice
{
public:
    static constexpr uint32_t C_none = 0xFFFFFFFFu;
    static constexpr size_t C_netlistSize = 65536;
    static constexpr size_t C_valueBlockSize = 20992;

    struct State
    {
        uint32_t netlistInfoSize = C_none;
        std::string netlistInfoHash;
        uint32_t schematicInfoSize = C_none;
        std::string schematicInfoHash;
        Bytes netlist = Bytes(C_netlistSize, 0xFF);
        Bytes schematic;
        Bytes miniPanel;
        Bytes thirdParty = Bytes(8192, 0xFF);
        Bytes currentValues = Bytes(C_valueBlockSize, 0xFF);
        std::map<int, Bytes> presets;
        /** Reported instead of the record's own hash when present (may be empty). */
        std::map<int, std::string> presetHashOverride;
        Bytes presetMask;
        std::map<std::string, Bytes> files;      // site-master files by device name
        std::map<std::string, Bytes> pcUploads;  // PC data uploads by file name
        std::string name;
        int clockOffsetSeconds = 0;
        /** Requests with these CPU commands are answered with result code 1. */
        std::set<unsigned> refused;
        /** The number of parameters of each DSP multi-read, in order. */
        std::vector<int> multiReadCounts;
        /** DSP parameter values by read record (14 bytes, bit 15 clear): set by single writes, read
            back by multi-reads and single reads; a parameter not held reads partialValue. */
        std::map<Bytes, int32_t> values;
        /** The single DSP writes received, in order: read record and value. */
        std::vector<std::pair<Bytes, int32_t>> writes;
        /** The bounds the DSP holds a parameter within, by read record: a write beyond them is
            taken at the bound, as a DSP holds a parameter at its own limit. */
        std::map<Bytes, std::pair<int32_t, int32_t>> limits;
    };

    SimulatedDevice() : peer([this](const Request& r, int) { return answer(r); }) {}

    /** Changes the state under the lock. */
    void edit(const std::function<void(State&)>& change)
    {
        std::lock_guard<std::mutex> guard(lock);
        change(state);
    }
    State snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return state;
    }
    /** Called (outside the lock) before each request is answered; tests hold requests with it. */
    void setBeforeAnswer(std::function<void(const Request&)> hook)
    {
        std::lock_guard<std::mutex> guard(lock);
        beforeAnswer = std::move(hook);
    }
    /** The requests this picks (all, with an empty function: none) are recorded and never answered,
        as by a device that has gone silent; the requests it passes are answered at once. */
    void setUnanswered(std::function<bool(const Request&)> which)
    {
        std::lock_guard<std::mutex> guard(lock);
        unanswered = std::move(which);
    }
    std::vector<unsigned> commands()
    {
        std::vector<unsigned> out;
        for (auto& r : peer.requests())
            out.push_back(r.frame.size() > 17 && r.frame[17] == 2 ? 0x10000u : r.command());
        return out;
    }
    size_t count(unsigned command)
    {
        const auto all = commands();
        return (size_t) std::count(all.begin(), all.end(), command);
    }

    /** The hash the device reports for a preset record: MD5 with the hash field (bytes 33 to 64) 0xFF. */
    static std::string presetHash(Bytes record)
    {
        std::fill(record.begin() + 33, record.begin() + 65, 0xFF);
        return md5Of(record);
    }
    /** The value a DSP multi-read answers for a parameter record. */
    static int32_t partialValue(const unsigned char* record)
    {
        return (int32_t) (((record[9] << 8) | record[10]) * 100 + record[13]) - 5000;
    }
    /** DSP multi-reads are counted under this pseudo command. */
    static constexpr unsigned C_dspMultiRead = 0x10000u;

private:
    static Bytes slice(const Bytes& block, size_t offset, size_t size)
    {
        if (offset >= block.size())
            return {};
        return Bytes(block.begin() + (long) offset, block.begin() + (long) std::min(block.size(), offset + size));
    }
    static std::string textAt(const Bytes& frame, size_t offset, size_t width)
    {
        std::string out;
        for (size_t i = offset; i < offset + width && i < frame.size() && frame[i] != 0 && frame[i] != 0xFF; ++i)
            out.push_back((char) frame[i]);
        return out;
    }
    static uint32_t be32At(const Bytes& frame, size_t offset)
    {
        return ((uint32_t) frame[offset] << 24) | ((uint32_t) frame[offset + 1] << 16)
               | ((uint32_t) frame[offset + 2] << 8) | frame[offset + 3];
    }
    static void put(Bytes& block, size_t offset, const Bytes& data)
    {
        if (block.size() < offset + data.size())
            block.resize(offset + data.size(), 0xFF);
        std::copy(data.begin(), data.end(), block.begin() + (long) offset);
    }

    Bytes answer(const Request& r)
    {
        std::function<void(const Request&)> hook;
        {
            std::lock_guard<std::mutex> guard(lock);
            hook = beforeAnswer;
        }
        if (hook)
            hook(r);
        std::lock_guard<std::mutex> guard(lock);
        if (unanswered && unanswered(r))
            return {};
        if (r.frame.size() > 17 && r.frame[17] == 2)
            return multiRead(r.frame);
        if (r.frame.size() > 17 && r.frame[17] == 0)
            return singleParameter(r.frame);
        Bytes reply = answerLocked(r);
        if (state.refused.count(r.command()) > 0 && reply.size() > 19)
        {
            // The whole answer with result code 1, so that the requester reads it at once.
            reply[18] = 1;
            unsigned sum = 0;
            for (size_t i = 1; i + 1 < reply.size(); ++i)
                if (i != 3)
                    sum += reply[i];
            reply[3] = (unsigned char) sum;
        }
        return reply;
    }

    Bytes answerLocked(const Request& r)
    {
        auto& st = state;
        const Bytes& f = r.frame;
        const unsigned command = r.command();
        const Bytes data = r.data();
        switch (command)
        {
            case BRIVANTA_CPU_CMD_READ_NETLIST_INFO:
                return cpuReply(r, 0, be32(st.netlistInfoSize) + text(st.netlistInfoHash, 32));
            case BRIVANTA_CPU_CMD_READ_SCHEMATIC_INFO:
                return cpuReply(r, 0, be32(st.schematicInfoSize) + text(st.schematicInfoHash, 32));
            case BRIVANTA_CPU_CMD_WRITE_NETLIST_INFO:
                st.netlistInfoSize = be32At(f, 25);
                st.netlistInfoHash = textAt(f, 29, 32);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_WRITE_SCHEMATIC_INFO:
                st.schematicInfoSize = be32At(f, 25);
                st.schematicInfoHash = textAt(f, 29, 32);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_NETLIST_READ_DATA:
                return cpuReply(r, 0, slice(st.netlist, r.sequence() * 1024, 1024));
            case BRIVANTA_CPU_CMD_NETLIST_LOAD_DATA:
                put(st.netlist, r.sequence() * 1024, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_SCHEMATIC_READ_DATA:
                return cpuReply(r, 0, slice(st.schematic, r.sequence() * 512, 512));
            case BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_BEGIN:
                st.schematic.clear();
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_SCHEMATIC_LOAD_DATA:
                put(st.schematic, r.sequence() * 512, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PRESET_READ_DATA:
                return cpuReply(r, 0,
                                slice(r.preset() == 70 ? st.currentValues : st.presets[(int) r.preset()],
                                      r.sequence() * 512, 512));
            case BRIVANTA_CPU_CMD_PRESET_LOAD_BEGIN:
                st.presets[(int) r.preset()].clear();
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PRESET_LOAD_DATA:
                put(st.presets[(int) r.preset()], r.sequence() * 512, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PRESET_INFO:
                return presetInfo(r);
            case BRIVANTA_CPU_CMD_PRESET_ENABLE_MASK:
                st.presetMask = data;
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_BEGIN:
                st.miniPanel.clear();
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PANEL_MINI_LOAD_DATA:
                put(st.miniPanel, r.sequence() * 1024, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PANEL_MINI_READ_DATA:
                return cpuReply(r, 0, slice(st.miniPanel, r.sequence() * 1024, 1024));
            case BRIVANTA_CPU_CMD_3RD_PARTY_LOAD_DATA:
                put(st.thirdParty, r.sequence() * 512, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_3RD_PARTY_READ_DATA:
                return cpuReply(r, 0, slice(st.thirdParty, r.sequence() * 512, 512));
            case BRIVANTA_CPU_CMD_SET_DEVICE_NAME:
                st.name = textAt(f, 25, 32);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_PC_PANEL_CONFIG:
            case BRIVANTA_CPU_CMD_PC_IMAGE_FILE:
            {
                const uint32_t size = be32At(f, 57);
                st.pcUploads[textAt(f, 25, 32)] = slice(f, 61, size);
                return cpuReply(r);
            }
            case BRIVANTA_CPU_CMD_READ_FILE_INFO:
            {
                const std::string name = textAt(f, 25, 120);
                const auto found = st.files.find(name);
                if (found == st.files.end())
                    return cpuReply(r, 0, text("", 32) + be32(0));
                return cpuReply(r, 0, text(md5Of(found->second), 32) + be32((uint32_t) found->second.size()));
            }
            case BRIVANTA_CPU_CMD_FILE_LOAD_BEGIN:
                loadingFile = textAt(f, 25, 120);
                st.files[loadingFile].clear();
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_FILE_LOAD_DATA:
                put(st.files[loadingFile], r.sequence() * 4096, data);
                return cpuReply(r);
            case BRIVANTA_CPU_CMD_READ_RTC:
            {
                const std::time_t moved = std::time(nullptr) + st.clockOffsetSeconds;
                std::tm local {};
                localtime_r(&moved, &local);
                char clock[32];
                std::strftime(clock, sizeof(clock), "%Y-%m-%d %H:%M:%S", &local);
                return cpuReply(r, 0, text(clock, 19));
            }
            case BRIVANTA_CPU_CMD_READ_MIRADO_INFO:
                return cpuReply(r, 0, Bytes(1024, 0));
            default:
                return cpuReply(r);
        }
    }

    Bytes presetInfo(const Request& r)
    {
        const unsigned first = r.preset();
        Bytes payload;
        for (unsigned k = 0; k < 10; ++k)
        {
            const int n = (int) (first + k);
            const auto record = state.presets.find(n);
            const bool held = record != state.presets.end() && !record->second.empty();
            std::string hash;
            if (state.presetHashOverride.count(n) > 0)
                hash = state.presetHashOverride[n];
            else if (held)
                hash = presetHash(record->second);
            payload = payload + cpuPayload(0x8000 | BRIVANTA_CPU_CMD_PRESET_INFO, (unsigned) n, 0)
                      + Bytes { (unsigned char) (held ? 0x00 : 0xFF) } + text("Preset", 32) + text(hash, 32);
        }
        return encodeFrame(header(C_deviceMac, C_ownMac), payload);
    }

    Bytes multiRead(const Bytes& f)
    {
        const unsigned n = (f[19] << 8) | f[20];
        state.multiReadCounts.push_back((int) n);
        Bytes payload = be16(n);
        for (unsigned j = 0; j < n && 21 + 14 * (j + 1) <= f.size(); ++j)
        {
            const unsigned char* record = f.data() + 21 + 14 * j;
            payload = payload + Bytes(record, record + 14) + be32((uint32_t) valueOf(Bytes(record, record + 14)));
        }
        return encodeFrame(header(C_deviceMac, C_ownMac, 2), payload);
    }

    int32_t valueOf(const Bytes& record) const
    {
        const auto held = state.values.find(record);
        return held != state.values.end() ? held->second : partialValue(record.data());
    }

    /** A single write (18-byte record) is kept and acknowledged by a frame without payload; a
        single read (14-byte record) is answered with the write record and the value. */
    Bytes singleParameter(const Bytes& f)
    {
        const Header answer = header(C_deviceMac, C_ownMac, 0);
        if (f.size() < 19 + 14 + 1)
            return encodeFrame(answer, {});
        Bytes record(f.begin() + 19, f.begin() + 33);
        record[9] &= 0x7F;
        if (f.size() >= 19 + 18 + 1)
        {
            const int32_t value = (int32_t) be32At(f, 33);
            const auto limit = state.limits.find(record);
            state.values[record] = limit != state.limits.end() ? std::clamp(value, limit->second.first, limit->second.second) : value;
            state.writes.emplace_back(record, value);
            return encodeFrame(answer, {});
        }
        return encodeFrame(answer, record + be32((uint32_t) valueOf(record)));
    }

    std::mutex lock;
    State state;
    std::string loadingFile;
    std::function<void(const Request&)> beforeAnswer;
    std::function<bool(const Request&)> unanswered;

public:
    /** Last: its thread starts answering once the state above exists. */
    DevicePeer peer;
};

inline std::string md5Of(const Bytes& bytes)
{
    // Each distinct block is hashed once: python3 runs per new block only.
    static std::mutex cacheLock;
    static std::map<Bytes, std::string> cache;
    {
        std::lock_guard<std::mutex> guard(cacheLock);
        const auto found = cache.find(bytes);
        if (found != cache.end())
            return found->second;
    }
    juce::TemporaryFile temporary(".bin");
    temporary.getFile().replaceWithData(bytes.data(), bytes.size());
    juce::ChildProcess python;
    if (!python.start(juce::StringArray { "python3", "-c",
                                         "import hashlib,sys;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())",
                                         temporary.getFile().getFullPathName() }))
        return {};
    const std::string digest = python.readAllProcessOutput().trim().toStdString();
    std::lock_guard<std::mutex> guard(cacheLock);
    cache[bytes] = digest;
    return digest;
}
} // namespace brivanta_test
