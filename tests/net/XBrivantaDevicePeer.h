#pragma once
// A Brivanta device on loopback, written from the frame layout alone: it accepts the connections
// of the service's TCP client, cuts the byte stream into frames (0x04, big-endian length L, L + 2
// bytes in all; an extended frame carries 0xFFFF there and its 32-bit length at offsets 21 to
// 24), records each request and writes back whatever the test's answer function gives.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "XBrivantaTestSupport.h"
#include "support/XLoopbackListener.h"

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
    }
    ~DevicePeer()
    {
        stop = true;
        thread.join();
    }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }

    XLoopbackListener listener;

private:
    void run()
    {
        std::vector<std::unique_ptr<XLoopbackPeer>> connections;
        while (!stop)
        {
            if (auto accepted = listener.accept(10))
                connections.push_back(std::move(accepted));
            for (auto& connection : connections)
                serve(*connection);
        }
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
        const Bytes reply = answer(request, index);
        if (!reply.empty())
            connection.send(reply.data(), reply.size());
    }

    Answer answer;
    std::atomic<bool> stop { false };
    std::mutex lock;
    std::vector<Request> received;
    std::thread thread;
};
} // namespace brivanta_test
