// Throughput of the Kaltor binary stuffing against a plain copy of the same 1 MiB, and of reading
// a 1 MiB Upload frame back. Run: build/tests/dozad_bench
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>
#include "net/XKaltorMessage.h"

namespace
{
const size_t dataSize = 1 << 20;

// Upload data as it comes: random bytes, so a 0x00 about every 256 bytes.
const std::vector<unsigned char>& uploadData()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(dataSize);
        juce::Random random(2026);
        for (auto& b : d)
            b = (unsigned char) random.nextInt(256);
        return d;
    }();
    return data;
}

std::vector<unsigned char> encoded()
{
    const auto& data = uploadData();
    std::vector<unsigned char> out(XKaltorBinaryMessage::XencodedLengthBound(data.size()));
    out.resize(XKaltorBinaryMessage::XencodeBuffer(data.data(), data.size(), out.data()));
    return out;
}

void Memcpy1MiB(benchmark::State& state)
{
    const auto& data = uploadData();
    std::vector<unsigned char> out(dataSize);
    for (auto _ : state)
    {
        std::memcpy(out.data(), data.data(), dataSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}

void StuffingEncode1MiB(benchmark::State& state)
{
    const auto& data = uploadData();
    std::vector<unsigned char> out(XKaltorBinaryMessage::XencodedLengthBound(dataSize));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(XKaltorBinaryMessage::XencodeBuffer(data.data(), dataSize, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}

void StuffingDecode1MiB(benchmark::State& state)
{
    const auto in = encoded();
    std::vector<unsigned char> out(in.size() + 1);
    for (auto _ : state)
    {
        size_t decodedLength = 0;
        benchmark::DoNotOptimize(XKaltorBinaryMessage::XdecodeBuffer(in.data(), in.size(), out.data(), decodedLength));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}

std::vector<unsigned char> uploadFrame()
{
    const std::string target = "/Dev/Netlist";
    XKaltorBinaryMessage message;
    message.XinitializeMessage(DORMEK_KALTOR_CMD_UPLOAD, 0);
    message.XaddSegment(DORMEK_KALTOR_CMD_UPLOAD, (const unsigned char*) target.data(), (unsigned int) target.size(),
                        uploadData().data(), (unsigned int) dataSize);
    return std::vector<unsigned char>(message.messageBuffer.get(), message.messageBuffer.get() + message.messageLength);
}

void BuildUploadFrame1MiB(benchmark::State& state)
{
    const std::string target = "/Dev/Netlist";
    XKaltorBinaryMessage message;
    for (auto _ : state)
    {
        message.XinitializeMessage(DORMEK_KALTOR_CMD_UPLOAD, 0);
        benchmark::DoNotOptimize(message.XaddSegment(DORMEK_KALTOR_CMD_UPLOAD, (const unsigned char*) target.data(),
                                                     (unsigned int) target.size(), uploadData().data(),
                                                     (unsigned int) dataSize));
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}

void ParseUploadFrame1MiB(benchmark::State& state)
{
    auto frame = uploadFrame();
    XKaltorBinaryMessage message; // keeps its blocks across frames, as a connection's message does
    for (auto _ : state)
    {
        message.XinterpretMessageBuffer(frame.data(), (unsigned int) frame.size());
        unsigned char* target;
        unsigned char* data;
        unsigned int targetLength, dataLength;
        benchmark::DoNotOptimize(message.XinterpretNextSegment(target, targetLength, data, dataLength));
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}
} // namespace

BENCHMARK(Memcpy1MiB);
BENCHMARK(StuffingEncode1MiB);
BENCHMARK(StuffingDecode1MiB);
BENCHMARK(BuildUploadFrame1MiB);
BENCHMARK(ParseUploadFrame1MiB);
