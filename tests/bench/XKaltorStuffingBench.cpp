// Throughput of the Kaltor binary stuffing against a plain copy of the same 1 MiB, and of reading
// a 1 MiB Upload frame back. First argument 0: mixed data (random bytes); 1: data rich in 0x00
// and CR (each half of the bytes is one of the two, as in sparse tables of small numbers). The
// coders run once with each vector unit this processor has (second argument, DormekStuffingCoder,
// the widest unit allowed), so a machine with the widest units also measures the coders of machines
// without them. A limit under which the same encoder or decoder would run again gets no row of its
// own, and the label names the encoder or decoder that ran: the encoders are SSE2, AVX2 and
// AVX-512 VBMI2, the decoders SSE2, AVX2 and AVX-512 BW.
// Run, interleaved: build/tests/dozad_bench --benchmark_filter='Memcpy|Stuffing'
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <algorithm>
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

const std::vector<unsigned char>& zeroAndCRData()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(dataSize);
        juce::Random random(2027);
        for (auto& b : d)
            b = random.nextBool() ? (unsigned char) (random.nextBool() ? 0x00 : 0x0D) : (unsigned char) random.nextInt(256);
        return d;
    }();
    return data;
}

const std::vector<unsigned char>& dataOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? uploadData() : zeroAndCRData();
}

std::vector<unsigned char> encoded(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> out(XKaltorBinaryMessage::XencodedLengthBound(data.size()));
    out.resize(XKaltorBinaryMessage::XencodeBuffer(data.data(), data.size(), out.data()));
    return out;
}

void Memcpy1MiB(benchmark::State& state)
{
    const auto& data = dataOf(state);
    std::vector<unsigned char> out(dataSize);
    for (auto _ : state)
    {
        std::memcpy(out.data(), data.data(), dataSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) dataSize);
}

/** The encoder XencodeBuffer runs within the limit set: it has 256-bit steps and steps that
    compress bytes in 512 bits, and no 512-bit steps without byte compress, so under the AVX-512 BW
    limit it runs its AVX2 steps. */
DormekStuffingCoder encoderOfTheLimit()
{
    const DormekStuffingCoder coder = XKaltorBinaryMessage::XgetStuffingCoder();
    return coder == DORMEK_STUFFING_AVX512BW ? DORMEK_STUFFING_AVX2 : coder;
}

/** The decoder XdecodeBuffer runs within the limit set: its steps go no wider than AVX-512 BW,
    so under the widest limit a processor with byte compress runs the AVX-512 BW decoder. */
DormekStuffingCoder decoderOfTheLimit()
{
    return std::min(XKaltorBinaryMessage::XgetStuffingCoder(), DORMEK_STUFFING_AVX512BW);
}

/** Limits the coders to the benchmark's second argument for its run, and names the encoder or
    decoder (coderUnderTheLimit) that runs under that limit. */
class XCoderOfTheRun
{
public:
    XCoderOfTheRun(benchmark::State& state, DormekStuffingCoder (*coderUnderTheLimit)())
    {
        XKaltorBinaryMessage::XlimitStuffingCoder((DormekStuffingCoder) state.range(1));
        state.SetLabel(XKaltorBinaryMessage::XstuffingCoderName(coderUnderTheLimit()));
    }
    ~XCoderOfTheRun() { XKaltorBinaryMessage::XlimitStuffingCoder(DORMEK_STUFFING_AVX512VBMI); }
};

/** Both kinds of data under each limit that runs another encoder or decoder (coderUnderTheLimit)
    on this processor than the narrower limits: one row per coder that runs, none twice. */
void rowsOfEachCoder(benchmark::internal::Benchmark* benchmark, DormekStuffingCoder (*coderUnderTheLimit)())
{
    benchmark->ArgNames({ "zeroAndCR", "coder" });
    std::vector<int> limits;
    int last = -1;
    for (int limit = DORMEK_STUFFING_SSE2; limit <= DORMEK_STUFFING_AVX512VBMI; ++limit)
    {
        XKaltorBinaryMessage::XlimitStuffingCoder((DormekStuffingCoder) limit);
        const int coder = coderUnderTheLimit();
        if (coder != last)
            limits.push_back(limit);
        last = coder;
    }
    XKaltorBinaryMessage::XlimitStuffingCoder(DORMEK_STUFFING_AVX512VBMI);
    for (int kind = 0; kind < 2; ++kind)
        for (const int limit : limits)
            benchmark->Args({ kind, limit });
}

void everyEncoder(benchmark::internal::Benchmark* benchmark) { rowsOfEachCoder(benchmark, encoderOfTheLimit); }

void everyDecoder(benchmark::internal::Benchmark* benchmark) { rowsOfEachCoder(benchmark, decoderOfTheLimit); }

void StuffingEncode1MiB(benchmark::State& state)
{
    const XCoderOfTheRun coder(state, encoderOfTheLimit);
    const auto& data = dataOf(state);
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
    const XCoderOfTheRun coder(state, decoderOfTheLimit);
    const auto in = encoded(dataOf(state));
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

BENCHMARK(Memcpy1MiB)->Arg(0)->Arg(1);
BENCHMARK(StuffingEncode1MiB)->Apply(everyEncoder);
BENCHMARK(StuffingDecode1MiB)->Apply(everyDecoder);
BENCHMARK(BuildUploadFrame1MiB);
BENCHMARK(ParseUploadFrame1MiB);
