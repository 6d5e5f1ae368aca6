// The three kinds of Kaltor message: numeric, string and binary segment data.
#include "net/XKaltorMessage.h"
#include "core/XLogger.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
 #include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
 #include <immintrin.h>
#endif

namespace
{
const unsigned char frameEnd = 0x0D;
const unsigned char stuffingMask = 0x0D;
const size_t longestRun = 254;

// The widest coder the coders may use (XKaltorBinaryMessage::XlimitStuffingCoder).
std::atomic<int> coderLimit { DORMEK_STUFFING_AVX512VBMI };

[[maybe_unused]] bool allowed(DormekStuffingCoder coder)
{
    return coderLimit.load(std::memory_order_relaxed) >= coder;
}

bool isOneOf(DormekKaltorCommandID command, std::initializer_list<DormekKaltorCommandID> accepted)
{
    for (auto c : accepted)
        if (c == command)
            return true;
    return false;
}

// Copies, XORed, the non-zero bytes from the start of in up to its first 0x00 or limit bytes,
// whichever comes first; returns how many were copied.
#if defined(__SSE2__)
inline size_t copyRun(const unsigned char* __restrict in, size_t limit, unsigned char* __restrict out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi8((char) stuffingMask);
    auto load = [in](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
    auto store = [out, mask](size_t at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_xor_si128(v, mask)); };
    auto zeros = [zero](__m128i v) { return (unsigned int) _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)); };

    // One pass that looks for 0x00 and copies: 64 bytes a step, then 32, then 16, then one overlapping
    // step over the last 16 bytes of the run. Whole 16-byte steps are stored even when they hold
    // the 0x00: the bytes behind it are overwritten by the next code byte and run, and never reach
    // beyond the area's bound (the run lies inside the data, and the output runs ahead of the data
    // by at most one code byte per 254 data bytes and the first code byte).
    size_t k = 0;
    for (; k + 64 <= limit; k += 64)
    {
        const __m128i a = load(k), b = load(k + 16), c = load(k + 32), d = load(k + 48);
        store(k, a);
        store(k + 16, b);
        store(k + 32, c);
        store(k + 48, d);
        const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero));
        const __m128i cd = _mm_or_si128(_mm_cmpeq_epi8(c, zero), _mm_cmpeq_epi8(d, zero));
        if (_mm_movemask_epi8(_mm_or_si128(ab, cd)) != 0)
        {
            const unsigned int za = zeros(a), zb = zeros(b), zc = zeros(c);
            if (za != 0)
                return k + (size_t) __builtin_ctz(za);
            if (zb != 0)
                return k + 16 + (size_t) __builtin_ctz(zb);
            if (zc != 0)
                return k + 32 + (size_t) __builtin_ctz(zc);
            return k + 48 + (size_t) __builtin_ctz(zeros(d));
        }
    }
    for (; k + 32 <= limit; k += 32)
    {
        const __m128i a = load(k), b = load(k + 16);
        store(k, a);
        store(k + 16, b);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero))) != 0)
        {
            if (const unsigned int z = zeros(a))
                return k + (size_t) __builtin_ctz(z);
            return k + 16 + (size_t) __builtin_ctz(zeros(b));
        }
    }
    for (; k + 16 <= limit; k += 16)
    {
        const __m128i a = load(k);
        store(k, a);
        if (const unsigned int z = zeros(a))
            return k + (size_t) __builtin_ctz(z);
    }
    if (k == limit)
        return k;
    if (limit >= 16)
    {
        // The bytes before k hold no 0x00, so the first one in the last 16 lies at or behind k.
        const size_t t = limit - 16;
        const __m128i a = load(t);
        store(t, a);
        if (const unsigned int z = zeros(a))
            return t + (size_t) __builtin_ctz(z);
        return limit;
    }
    for (; k < limit && in[k] != 0; ++k)
        out[k] = (unsigned char) (in[k] ^ stuffingMask);
    return k;
}

// Sixteen bytes encoded as if no run filled inside them: every byte is stored XORed, and every 0x00
// but the last becomes the code of the run behind it (the distance to the next 0x00), found for
// all lanes at once as the lowest index of a 0x00 above each lane. The last 0x00's code depends on
// bytes still to come and is written later by the caller. Returns the mask of the 0x00 lanes.
inline unsigned int encodeBlock(const unsigned char* __restrict in, unsigned char* __restrict out)
{
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i none = _mm_set1_epi8((char) 0xFF);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i isZero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    const unsigned int zeros = (unsigned int) _mm_movemask_epi8(isZero);
    __m128i result = v;
    if (zeros != 0)
    {
        // Index of each 0x00 lane, 255 elsewhere; then, per lane, the least such index above it.
        const __m128i index = _mm_or_si128(_mm_and_si128(isZero, lanes), _mm_andnot_si128(isZero, none));
        __m128i next = _mm_or_si128(_mm_srli_si128(index, 1), _mm_slli_si128(none, 15));
        next = _mm_min_epu8(next, _mm_or_si128(_mm_srli_si128(next, 1), _mm_slli_si128(none, 15)));
        next = _mm_min_epu8(next, _mm_or_si128(_mm_srli_si128(next, 2), _mm_slli_si128(none, 14)));
        next = _mm_min_epu8(next, _mm_or_si128(_mm_srli_si128(next, 4), _mm_slli_si128(none, 12)));
        next = _mm_min_epu8(next, _mm_or_si128(_mm_srli_si128(next, 8), _mm_slli_si128(none, 8)));
        result = _mm_or_si128(v, _mm_and_si128(isZero, _mm_sub_epi8(next, lanes)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(result, _mm_set1_epi8((char) stuffingMask)));
    return zeros;
}

// Stores 64 bytes XORed when none of them is 0x00; false (and nothing stored) otherwise.
inline bool copyWithoutZero64(const unsigned char* __restrict in, unsigned char* __restrict out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48));
    const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero));
    const __m128i cd = _mm_or_si128(_mm_cmpeq_epi8(c, zero), _mm_cmpeq_epi8(d, zero));
    if (_mm_movemask_epi8(_mm_or_si128(ab, cd)) != 0)
        return false;
    const __m128i mask = _mm_set1_epi8((char) stuffingMask);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_xor_si128(a, mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_xor_si128(b, mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_xor_si128(c, mask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_xor_si128(d, mask));
    return true;
}

// After encodeBlock found 0x00 lanes in the 16 bytes at data position i (output position o): the
// first ends the open run, whose code byte is written now; the last opens a new run whose code
// byte waits at its lane.
inline void closeRuns(uint64_t zeros, size_t i, size_t o, size_t& codePosition, size_t& runStart, unsigned char* out)
{
    const unsigned int first = (unsigned int) __builtin_ctzll(zeros);
    const unsigned int last = 63u - (unsigned int) __builtin_clzll(zeros);
    out[codePosition] = (unsigned char) ((i + first - runStart + 1) ^ stuffingMask);
    codePosition = o + last;
    runStart = i + last + 1;
}

// The open run fills room bytes on from data position i (output position o), before any 0x00:
// those bytes stand, the run gets its 255 code, and a new run starts behind them, one output byte
// further on. The bytes a step wrote beyond them are written again.
inline void fillRun(size_t room, size_t& i, size_t& o, size_t& codePosition, size_t& runStart, unsigned char* out)
{
    i += room;
    o += room;
    out[codePosition] = (unsigned char) (255 ^ stuffingMask);
    codePosition = o++;
    runStart = i;
}
#endif

#if defined(__SSE2__) && defined(__GNUC__)
// Where the encoder stands: data position i, output position o, the open run's code byte and where
// the open run's bytes begin in the data.
struct EncodeCursor
{
    size_t i;
    size_t o;
    size_t codePosition;
    size_t runStart;
};

// Whether this processor has 256-bit integer vectors; the build itself targets only SSE2, so the
// wider coders are chosen here, at run time (the processor's answer is asked once).
bool hasWideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    return wide && allowed(DORMEK_STUFFING_AVX2);
}

// Whether this processor copies and compares in 512-bit vectors with byte masks.
bool hasWide512()
{
    static const bool wide = __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    return wide && hasWideVectors() && allowed(DORMEK_STUFFING_AVX512BW);
}

// Whether this processor compresses and expands bytes in 512-bit vectors.
bool hasByteCompress()
{
    static const bool compress = __builtin_cpu_supports("avx512vbmi2") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    return compress && hasWideVectors() && allowed(DORMEK_STUFFING_AVX512VBMI);
}

// Whether this processor permutes bytes across a whole 512-bit vector.
bool hasBytePermutes()
{
    static const bool permutes = __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    return permutes && hasWideVectors() && allowed(DORMEK_STUFFING_AVX512VBMI);
}

// Bytes encoded as encodeBlock does, 64 at once, for a step with several 0x00 (the zeros mask):
// each 0x00 but the last becomes the distance to the next 0x00. The places of the 0x00 are packed
// to the front of a vector in order, and again without the first; the differences of the two are
// spread back to the places of the 0x00.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"), noinline)) void encodeZeros64(
    const unsigned char* __restrict in, unsigned char* __restrict out, uint64_t zeros)
{
    const __m512i places = _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45,
                                           44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26,
                                           25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6,
                                           5, 4, 3, 2, 1, 0);
    const __m512i at = _mm512_maskz_compress_epi8(zeros, places);
    const __m512i nextAt = _mm512_maskz_compress_epi8(zeros & (zeros - 1), places);
    const __m512i distance = _mm512_sub_epi8(nextAt, at);
    const __m512i data = _mm512_loadu_si512(in);
    const __m512i coded = _mm512_mask_expand_epi8(data, zeros, distance);
    _mm512_storeu_si512(out, _mm512_xor_si512(coded, _mm512_set1_epi8((char) stuffingMask)));
}

// Reads 64 bytes as two 256-bit vectors.
__attribute__((target("avx2"))) inline void load64(const unsigned char* in, __m256i& low, __m256i& high)
{
    low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
}

// Encodes 64 bytes a step with 256-bit vectors while 64 bytes of data remain; the caller finishes
// the rest. Each step stores its 64 bytes XORed at once, as if they held no 0x00, and takes the
// 0x00 positions as one 64-bit mask. Each 0x00 then ends the open run: its code byte gets the run's
// length + 1, and the 0x00's own place in the output becomes the code byte of the next run. On
// random data (a 0x00 about every 256 bytes) most steps have no 0x00 and cost two loads and two
// stores. The stores stay inside the room promised for the output: they reach no further than
// the data read, shifted by the code bytes written so far (one per full run, and the first).
__attribute__((target("avx2"))) void encodeSteps64(const unsigned char* __restrict data, size_t length,
                                                   unsigned char* __restrict out, EncodeCursor& cursor)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mask = _mm256_set1_epi8((char) stuffingMask);
    const bool compress = hasByteCompress();
    size_t i = cursor.i;
    size_t o = cursor.o;
    size_t codePosition = cursor.codePosition;
    size_t runStart = cursor.runStart;
    // a and b hold the step's 64 bytes. The next step's bytes are read before this step's stores:
    // the output lies a few bytes behind the data at the same offset within a page when both are
    // whole pages, and a read just behind a store to the same page offset would wait for it.
    __m256i a = zero;
    __m256i b = zero;
    if (length - i >= 64)
        load64(data + i, a, b);
    while (length - i >= 64)
    {
        __m256i nextA;
        __m256i nextB;
        load64(data + i + (length - i >= 128 ? 64 : 0), nextA, nextB); // the last step reads its own again
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), _mm256_xor_si256(a, mask));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o + 32), _mm256_xor_si256(b, mask));
        const uint64_t zeros = (uint64_t) (uint32_t) _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero))
                               | ((uint64_t) (uint32_t) _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, zero)) << 32);

        // room: how many bytes the open run may still take before it is full. A run that fills
        // before the step's first 0x00 ends there, and the step starts again behind it.
        const size_t room = runStart + longestRun - i;
        if (room < 64 && (zeros & ((uint64_t { 1 } << room) - 1u)) == 0)
        {
            fillRun(room, i, o, codePosition, runStart, out);
            if (length - i >= 64)
                load64(data + i, a, b);
            continue;
        }
        // Each 0x00 ends the open run. Behind a 0x00 the new run has more than 64 bytes of room,
        // so none fills in this step.
        if ((zeros & (zeros - 1)) != 0)
        {
            // Several 0x00 (data rich in them): the codes come from vector steps, which store
            // those bytes again, all 64 at once or each 16.
            if (compress)
            {
                encodeZeros64(data + i, out + o, zeros);
                closeRuns(zeros, i, o, codePosition, runStart, out);
            }
            else
                for (size_t step = 0; step < 64; step += 16)
                    if (const unsigned int z = encodeBlock(data + i + step, out + o + step))
                        closeRuns(z, i + step, o + step, codePosition, runStart, out);
        }
        else if (zeros != 0)
        {
            const size_t at = (size_t) __builtin_ctzll(zeros);
            out[codePosition] = (unsigned char) ((i + at - runStart + 1) ^ stuffingMask);
            codePosition = o + at;
            runStart = i + at + 1;
        }
        i += 64;
        o += 64;
        a = nextA;
        b = nextB;
    }
    cursor = { i, o, codePosition, runStart };
}

// Encodes 64 bytes a step as encodeSteps64 does, with 512-bit vectors: a step is one load, one
// store and one compare into a mask. A code byte is written only where a run ends, at a place
// known since the run began: a write to the place a step has just found (from its load, compare
// and bit count) would hold up every step behind it until that place is known.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2"))) void encodeSteps512(
    const unsigned char* __restrict data, size_t length, unsigned char* __restrict out, EncodeCursor& cursor)
{
    const __m512i mask = _mm512_set1_epi8((char) stuffingMask);
    size_t i = cursor.i;
    size_t o = cursor.o;
    size_t codePosition = cursor.codePosition;
    size_t runStart = cursor.runStart;
    if (length - i < 64)
        return;
    // As in encodeSteps64, the next step's bytes are read before this step's store.
    __m512i bytes = _mm512_loadu_si512(data + i);
    while (length - i >= 64)
    {
        const __m512i next = _mm512_loadu_si512(data + i + (length - i >= 128 ? 64 : 0));
        _mm512_storeu_si512(out + o, _mm512_xor_si512(bytes, mask));
        const uint64_t zeros = _mm512_testn_epi8_mask(bytes, bytes);
        const size_t room = runStart + longestRun - i;
        if (room < 64 && (zeros & ((uint64_t { 1 } << room) - 1u)) == 0)
        {
            fillRun(room, i, o, codePosition, runStart, out);
            if (length - i >= 64)
                bytes = _mm512_loadu_si512(data + i);
            continue;
        }
        if ((zeros & (zeros - 1)) != 0)
        {
            encodeZeros64(data + i, out + o, zeros);
            closeRuns(zeros, i, o, codePosition, runStart, out);
        }
        else if (zeros != 0)
        {
            const size_t at = (size_t) _tzcnt_u64(zeros);
            out[codePosition] = (unsigned char) ((i + at - runStart + 1) ^ stuffingMask);
            codePosition = o + at;
            runStart = i + at + 1;
        }
        i += 64;
        o += 64;
        bytes = next;
    }
    cursor = { i, o, codePosition, runStart };
}

// Decodes stretches of short runs 32 encoded bytes a step, from the code byte at i, while every
// run is shorter than 32 bytes and none is full. Without a full run, each decoded byte is the
// encoded byte one place further on, XORed, or 0x00 where that byte is a code byte; the output
// stands shift = i - o places behind the input. So a step needs only to know which of its 32 bytes
// are code bytes.
//
// Which ones depends on where the step's first code byte lies, which the step before decides.
// That one choice is all that is taken a byte at a time: for each 16 bytes, and for each of its
// 16 places as the first code byte, the code bytes that follow within the 16 (a 16-bit mask) and
// where the chain leaves them are worked out in vector registers by doubling, independent of any
// other step. Following a code byte to the next is a shuffle by the code; after the shuffles for
// one, two, four and eight steps every chain inside 16 bytes is complete.
//
// The first code byte's own place (out[o - 1]) is written again as 0x00, which is what the run
// before it ended with (the caller comes here only after a run that was not full, so o >= 1). A
// step with a full run's code, or with a code 0 (damage), is left undone, as is a step that would
// read beyond the encoded data. Returns the last code byte of the steps done (i when none was);
// the caller goes on from there with output position that code byte - shift, and decodes that
// run itself, checking its bounds. Every store stays inside the room of length bytes: a step at
// base writes out[base - 1 - shift, base + 31 - shift) and base + 32 <= length.
__attribute__((target("avx2"))) size_t decodeShortRuns(const unsigned char* __restrict encoded, size_t length,
                                                       size_t i, unsigned char* __restrict out, size_t o)
{
    const size_t shift = i - o;
    const __m256i mask = _mm256_set1_epi8((char) stuffingMask);
    const __m256i lanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                           0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i roomLeft = _mm256_sub_epi8(_mm256_set1_epi8(15), lanes);  // places behind each lane
    const __m256i leaveBias = _mm256_sub_epi8(lanes, _mm256_set1_epi8(16)); // lane - 16
    const __m256i ownLow = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,
                                            1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i ownHigh = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128,
                                             0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfLane = _mm256_set1_epi64x((long long) 0x8040201008040201ULL);
    alignas(32) unsigned char low[32];
    alignas(32) unsigned char high[32];
    alignas(32) unsigned char leave[32];
    alignas(32) unsigned char onward[32];

    size_t base = i;
    size_t lastCode = i;
    unsigned int entry = 0; // the step's first code byte, from base
    while (length - base >= 32)
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(encoded + base));
        const __m256i code = _mm256_xor_si256(bytes, mask);
        // next: the lane of the following code byte within the 16; the last code byte of a chain
        // there points at itself. leaving: how far behind the 16 the chain lands from its last.
        const __m256i inside = _mm256_cmpeq_epi8(_mm256_min_epu8(code, roomLeft), code);
        __m256i next = _mm256_add_epi8(lanes, _mm256_and_si256(code, inside));
        __m256i codesLow = ownLow;
        __m256i codesHigh = ownHigh;
        for (int round = 0; round < 4; ++round)
        {
            codesLow = _mm256_or_si256(codesLow, _mm256_shuffle_epi8(codesLow, next));
            codesHigh = _mm256_or_si256(codesHigh, _mm256_shuffle_epi8(codesHigh, next));
            next = _mm256_shuffle_epi8(next, next);
        }
        const __m256i leaving = _mm256_shuffle_epi8(_mm256_add_epi8(code, leaveBias), next);
        _mm256_store_si256(reinterpret_cast<__m256i*>(low), codesLow);
        _mm256_store_si256(reinterpret_cast<__m256i*>(high), codesHigh);
        // From a first code byte in the first 16 straight to the next step's, through the second
        // 16 where the chain lands in them: one look-up a step carries over to the next.
        const __m256i sixteen = _mm256_set1_epi8(16);
        const __m256i beyond = _mm256_cmpeq_epi8(_mm256_max_epu8(leaving, sixteen), leaving);
        const __m256i through = _mm256_shuffle_epi8(_mm256_permute2x128_si256(leaving, leaving, 0x11), leaving);
        _mm256_store_si256(reinterpret_cast<__m256i*>(onward),
                           _mm256_blendv_epi8(through, _mm256_sub_epi8(leaving, sixteen), beyond));
        _mm256_store_si256(reinterpret_cast<__m256i*>(leave), leaving);

        auto codesFrom = [&low, &high](unsigned int at) { return (uint32_t) (low[at] | (high[at] << 8)); };
        uint32_t codes = 0;
        if (entry < 16)
        {
            const unsigned int second = leave[entry];
            codes = codesFrom(entry) | (second < 16 ? codesFrom(16 + second) << 16 : 0);
            entry = onward[entry];
        }
        else if (entry < 32)
        {
            codes = codesFrom(entry) << 16;
            entry = leave[entry];
        }
        else
            entry -= 32;
        const uint32_t full = (uint32_t) _mm256_movemask_epi8(_mm256_cmpeq_epi8(code, _mm256_set1_epi8((char) 255)));
        const uint32_t damaged = (uint32_t) _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, mask));
        if ((codes & full) != 0 || damaged != 0)
            break;

        const __m256i isCode = _mm256_cmpeq_epi8(
            _mm256_and_si256(_mm256_shuffle_epi8(_mm256_set1_epi32((int) codes), spread), bitOfLane), bitOfLane);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + base - 1 - shift), _mm256_andnot_si256(isCode, code));
        if (codes != 0)
            lastCode = base + 31 - (size_t) __builtin_clz(codes);
        base += 32;
        if (entry >= 32)
            break; // a long run: copied faster run by run
    }
    return lastCode;
}

// Whether the run at i and the three behind it are all shorter than 16 bytes; the caller makes
// sure 64 encoded bytes are left from i, which such runs cannot leave.
bool shortRunsAhead(const unsigned char* encoded, size_t i)
{
    for (int run = 0; run < 4; ++run)
    {
        const unsigned int code = (unsigned int) (encoded[i] ^ stuffingMask);
        if (code == 0 || code >= 16)
            return false;
        i += code;
    }
    return true;
}

// The chains of code bytes inside one 64-byte block of encoded data, worked out before it is known
// which byte of the block is its first code byte. The block is cut into four groups of 16 bytes.
// For each place p of the block, taken as a code byte, and the chain of code bytes that follows
// from it:
//  - codeBits[p]: the code bytes of the chain inside p's group, one bit per place of the group;
//  - groupExit[p]: the chain's first code byte behind p's group, as a distance from the block's
//    start (127: that far or further).
// Places 64 to 127 stand for "behind the block": no code bits, and the chain stays there; so four
// steps through groupExit from any place of the block land behind it.
struct BlockChains
{
    alignas(64) uint16_t codeBits[128];
    alignas(64) unsigned char groupExit[128];
    bool damaged; // a byte of the block reads code 0, which no encoder writes
};

// Fills chains for the 64 encoded bytes at block. Inside a group, each place p points at the next
// code byte p + code when it lies in the group, and at itself otherwise; four rounds of doubling
// (each place takes over the code bits and the pointer of the place it points at) complete every
// chain of the group, and leave each place pointing at its chain's last code byte in the group.
// That byte's code gives where the chain goes on. Only shuffles within 16-byte lanes are used.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void findChains(const unsigned char* block,
                                                                                   BlockChains& chains)
{
    const __m512i mask = _mm512_set1_epi8((char) stuffingMask);
    const __m512i place = _mm512_set4_epi32(0x0F0E0D0C, 0x0B0A0908, 0x07060504, 0x03020100);
    const __m512i roomLeft = _mm512_sub_epi8(_mm512_set1_epi8(15), place);
    const __m512i groupStart = _mm512_set_epi32(0x30303030, 0x30303030, 0x30303030, 0x30303030, 0x20202020,
                                                0x20202020, 0x20202020, 0x20202020, 0x10101010, 0x10101010,
                                                0x10101010, 0x10101010, 0, 0, 0, 0);
    const __m512i ownLow = _mm512_set4_epi32(0, 0, (int) 0x80402010, 0x08040201);
    const __m512i ownHigh = _mm512_set4_epi32((int) 0x80402010, 0x08040201, 0, 0);

    const __m512i bytes = _mm512_loadu_si512(block);
    const __m512i code = _mm512_xor_si512(bytes, mask);
    chains.damaged = _mm512_cmpeq_epi8_mask(bytes, mask) != 0;
    __m512i next = _mm512_mask_add_epi8(place, _mm512_cmple_epu8_mask(code, roomLeft), place, code);
    __m512i low = ownLow;
    __m512i high = ownHigh;
    for (int round = 0; round < 4; ++round)
    {
        low = _mm512_or_si512(low, _mm512_shuffle_epi8(low, next));
        high = _mm512_or_si512(high, _mm512_shuffle_epi8(high, next));
        next = _mm512_shuffle_epi8(next, next);
    }
    const __m512i groupExit = _mm512_adds_epu8(_mm512_add_epi8(groupStart, next), _mm512_shuffle_epi8(code, next));
    // The code bits as 16-bit values in place order: the unpacks pair the bytes of each 16 places
    // in two halves, which the 64-bit permutes put back in order.
    const __m512i lowerEight = _mm512_unpacklo_epi8(low, high);
    const __m512i upperEight = _mm512_unpackhi_epi8(low, high);
    _mm512_store_si512(chains.codeBits,
                       _mm512_permutex2var_epi64(lowerEight, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), upperEight));
    _mm512_store_si512(chains.codeBits + 32,
                       _mm512_permutex2var_epi64(lowerEight, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), upperEight));
    _mm512_store_si512(chains.groupExit, _mm512_min_epu8(groupExit, _mm512_set1_epi8(127)));
}

// Decodes data rich in 0x00 (runs of a few bytes) a 64-byte block of encoded data a step, from the
// code byte at i (output position o). Without a full run, each decoded byte is the encoded byte
// one place further on, XORed, or 0x00 where that byte is a code byte; so a block is stored at
// once, with its code bytes cleared, shift = place - output position places further back. A full
// run's code byte closes no run: the code byte behind it adds nothing, and the rest of its block
// is stored again one place further back.
//
// Which bytes of a block are code bytes follows from its first code byte, which the block before
// decides. The chains of every block are found a few blocks ahead (findChains), so that each step
// only follows its chain through the four groups' exits to where it leaves the block (the next
// block's first code byte), gathering its code bits group by group on the way. Everything is done
// with AVX-512 F and BW: the look-ups across the block are those four scalar steps.
//
// Stops at the end (every block stored needs 64 more encoded bytes behind it, so that all loads
// and stores stay inside length bytes), before a block with damage, or when fewer than half of
// the last 16 blocks held more than one code byte (long runs go faster run by run). Leaves i at
// the last code byte decoded and o at the output position of its run, which the caller decodes
// again, checking its bounds.
__attribute__((target("avx512f,avx512bw,bmi,bmi2"))) void decodeDenseRuns(
    const unsigned char* __restrict encoded, size_t length, unsigned char* __restrict out, size_t& i, size_t& o)
{
    const unsigned int firstCode = (unsigned int) (encoded[i] ^ stuffingMask);
    if (firstCode == 0 || length - i < 192)
        return;
    constexpr size_t ahead = 4;           // blocks whose chains are found ahead of the step
    constexpr size_t slots = 2 * ahead;
    BlockChains chains[slots];
    for (auto& block : chains)
    {
        std::fill(block.codeBits + 64, block.codeBits + 128, (uint16_t) 0);
        for (int behind = 64; behind < 128; ++behind)
            block.groupExit[behind] = (unsigned char) behind;
    }
    const __m512i mask = _mm512_set1_epi8((char) stuffingMask);

    const unsigned char* in = encoded + i + 1; // the block
    unsigned char* to = out + o;                // where the block's bytes go while no code byte drops out
    const unsigned char* const end = in + 64 * ((length - i - 1) / 64 - 1); // each block has 64 bytes behind it
    size_t entry = firstCode - 1;               // the next code byte, from the block's start
    bool afterFull = firstCode == 255;          // that code byte ends a full run
    const unsigned char* lastEntry = encoded + i; // the first code byte of the last block that had one
    const unsigned char* prepared = in;
    BlockChains* const ring = chains;
    BlockChains* const ringEnd = chains + slots;
    BlockChains* chainsAhead = chains;
    for (; chainsAhead < chains + ahead && prepared < end; ++chainsAhead, prepared += 64)
        findChains(prepared, *chainsAhead);
    BlockChains* block = chains;
    unsigned int several = 0; // blocks with more than one code byte, of the last 16
    unsigned int counted = 0;
    for (; in < end; in += 64, to += 64, block = block + 1 == ringEnd ? ring : block + 1)
    {
        if (prepared < end)
        {
            if (chainsAhead == ringEnd)
                chainsAhead = ring;
            findChains(prepared, *chainsAhead++);
            prepared += 64;
        }
        const __m512i data = _mm512_xor_si512(_mm512_loadu_si512(in), mask);
        if (entry >= 64)
        {
            _mm512_storeu_si512(to, data); // inside one run
            entry -= 64;
            continue;
        }
        if (block->damaged)
            break;
        const size_t e = entry;
        lastEntry = in + e;
        const size_t second = block->groupExit[e];
        const size_t third = block->groupExit[second];
        const size_t fourth = block->groupExit[third];
        const unsigned int blockExit = block->groupExit[fourth];
        const uint64_t codes = ((uint64_t) block->codeBits[e] << (e & 48))
                               | ((uint64_t) block->codeBits[second] << (second & 48))
                               | ((uint64_t) block->codeBits[third] << (third & 48))
                               | ((uint64_t) block->codeBits[fourth] << (fourth & 48));
        _mm512_storeu_si512(to, _mm512_maskz_mov_epi8(~codes, data));
        if (afterFull)
        {
            --to;
            const __m512i behind = _mm512_xor_si512(_mm512_loadu_si512(in + e + 1), mask);
            _mm512_storeu_si512(to + e + 1, _mm512_maskz_mov_epi8(~((codes >> e) >> 1), behind));
        }
        if (blockExit < 127)
        {
            entry = blockExit - 64;
            afterFull = false;
        }
        else
        {
            size_t last = e;
            while (last + (in[last] ^ stuffingMask) < 64)
                last += in[last] ^ stuffingMask;
            const unsigned int lastCode = (unsigned int) (in[last] ^ stuffingMask);
            entry = last + lastCode - 64;
            afterFull = lastCode == 255;
        }
        several += (codes & (codes - 1)) != 0 ? 1u : 0u;
        if (++counted == 16)
        {
            if (several < 8)
                break;
            several = 0;
            counted = 0;
        }
    }
    // The chain of the last block with a code byte, to its last code byte in that block.
    size_t lastCode = (size_t) (lastEntry - encoded);
    const size_t lastLimit = lastCode == i ? i + 1 : i + 1 + (lastCode - i - 1) / 64 * 64 + 64;
    while (lastCode + (encoded[lastCode] ^ stuffingMask) < lastLimit)
        lastCode += encoded[lastCode] ^ stuffingMask;
    const size_t shift = (size_t) (in - encoded) - (size_t) (to - out); // place - output position
    i = lastCode;
    o = lastCode + 1 - shift;
}

// Bytes a long run is copied with, whatever its length: a run holds at most 254 bytes.
const size_t longCopy = 256;

// Whether the run at i is decoded as a long run (decodeLongRuns): longCopy + 1 encoded bytes are
// left, and it is a run of 15 bytes or more, or a single short run among long ones (shortBefore
// tells whether the run before was short). code gets the run's code.
inline bool takesLongRun(const unsigned char* encoded, size_t length, size_t i, bool& shortBefore, unsigned int& code)
{
    if (length - i <= longCopy)
        return false;
    code = (unsigned int) (encoded[i] ^ stuffingMask);
    if (code < 16)
    {
        if (code == 0 || shortBefore)
            return false;
        shortBefore = true;
        return true;
    }
    shortBefore = false;
    return true;
}

// After the bytes of the long run at i were copied to o: moves on to the next run and gives its
// 0x00 to a run that is not full. Returns whether the run ended with a 0x00.
inline bool endLongRun(unsigned int code, unsigned char* out, size_t& i, size_t& o)
{
    o += code - 1;
    i += code;
    out[o] = 0; // a full run has none: the next run overwrites it
    const bool closed = code < 255;
    o += closed ? 1 : 0;
    return closed;
}

// Decodes runs of 15 bytes or more from the code byte at i while longCopy + 1 encoded bytes are
// left: each run is copied as longCopy bytes, so that no copy loop ends at the run's length (a
// loop that did would be mispredicted about once a run). The bytes copied beyond a run are
// overwritten by the runs that follow; the copy stays inside the room of length bytes because
// the output never runs ahead of the input, and every run lies inside the encoded data. A single
// short run among long ones (a 0x00 soon after another, as random data has every few kilobytes) is
// copied the same way; two short runs in a row, where the data turns rich in 0x00, or a damaged
// code 0 stop it. Returns whether the last run decoded ended with a 0x00.
__attribute__((target("avx2"))) bool decodeLongRuns(const unsigned char* __restrict encoded, size_t length,
                                                     unsigned char* __restrict out, size_t& i, size_t& o)
{
    const __m256i mask = _mm256_set1_epi8((char) stuffingMask);
    bool closed = false;
    bool shortBefore = false;
    unsigned int code = 0;
    while (takesLongRun(encoded, length, i, shortBefore, code))
    {
        for (size_t k = 0; k < longCopy; k += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o + k),
                                _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(encoded + i + 1 + k)), mask));
        closed = endLongRun(code, out, i, o);
    }
    return closed;
}

// decodeLongRuns with 512-bit vectors: a run is four loads and four stores.
__attribute__((target("avx512f,avx512bw"))) bool decodeLongRuns512(const unsigned char* __restrict encoded,
                                                                   size_t length, unsigned char* __restrict out,
                                                                   size_t& i, size_t& o)
{
    const __m512i mask = _mm512_set1_epi8((char) stuffingMask);
    bool closed = false;
    bool shortBefore = false;
    unsigned int code = 0;
    while (takesLongRun(encoded, length, i, shortBefore, code))
    {
        for (size_t k = 0; k < longCopy; k += 64)
            _mm512_storeu_si512(out + o + k, _mm512_xor_si512(_mm512_loadu_si512(encoded + i + 1 + k), mask));
        closed = endLongRun(code, out, i, o);
    }
    return closed;
}
#endif

// Sixteen bytes at a time in a vector register (portable compiler vector extension).
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

inline void xorCopy16(unsigned char* out, const unsigned char* in)
{
    Bytes16 v;
    std::memcpy(&v, in, sizeof(v));
    v ^= (unsigned char) stuffingMask;
    std::memcpy(out, &v, sizeof(v));
}

// Copies count bytes, each XORed with the stuffing mask. A run of 16 bytes or more ends with one
// overlapping 16-byte step instead of a byte loop.
inline void xorCopy(unsigned char* __restrict out, const unsigned char* __restrict in, size_t count)
{
    if (count < 16)
    {
        for (size_t i = 0; i < count; ++i)
            out[i] = (unsigned char) (in[i] ^ stuffingMask);
        return;
    }
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
        xorCopy16(out + i, in + i);
    if (i < count)
        xorCopy16(out + count - 16, in + count - 16);
}

// The cursor's data up to the first terminator; the cursor moves behind it. Without a terminator
// the cursor goes to the end and there are no data.
template <typename IsTerminator>
void readUpTo(const unsigned char* frame, unsigned int length, unsigned int& cursor, IsTerminator isTerminator,
              unsigned char*& data, unsigned int& dataLength)
{
    data = nullptr;
    dataLength = 0;
    unsigned int t = cursor;
    while (t < length && !isTerminator(frame[t]))
        ++t;
    if (t >= length)
    {
        cursor = length;
        return;
    }
    if (t > cursor)
    {
        data = const_cast<unsigned char*>(frame) + cursor;
        dataLength = t - cursor;
    }
    cursor = t + 1;
}
} // namespace

// ---------------------------------------------------------------- numeric

bool XKaltorNumericMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorNumericMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_ERROR, DORMEK_KALTOR_CMD_KEEP_ALIVE,
                              DORMEK_KALTOR_CMD_GET, DORMEK_KALTOR_CMD_SET, DORMEK_KALTOR_CMD_SUBSCRIBE,
                              DORMEK_KALTOR_CMD_UNSUBSCRIBE, DORMEK_KALTOR_CMD_UPDATE, DORMEK_KALTOR_CMD_LOCK,
                              DORMEK_KALTOR_CMD_UNLOCK });
}

unsigned char XKaltorNumericMessage::XaddNumericSystemSegment(DormekKaltorCommandID command, DormekSystemTargetID target,
                                                              int value)
{
    if ((int) target < 0 || (int) target >= DORMEK_SYSTEM_TARGET_COUNT)
        return 0;
    char valueText[16];
    const int valueLength = std::snprintf(valueText, sizeof(valueText), "%d", value);
    return XaddSegment(command, reinterpret_cast<const unsigned char*>(C_systemTarget[target]),
                       (unsigned int) C_systemTargetSize[target], reinterpret_cast<const unsigned char*>(valueText),
                       (unsigned int) valueLength);
}

bool XKaltorNumericMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr)
        dataLength = 0;
    const juce::uint64 end = (juce::uint64) messageLength + dataLength;
    if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
        return false;
    xappendBytes(data, dataLength);
    xappendBytes(&frameEnd, 1);
    return true;
}

bool XKaltorNumericMessage::xwriteData(const juce::String& text)
{
    return xwriteData(reinterpret_cast<unsigned char*>(const_cast<char*>(text.toRawUTF8())),
                      (unsigned int) text.getNumBytesAsUTF8());
}

bool XKaltorNumericMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    readUpTo(receivedBuffer, receivedLength, parseIndex, [](unsigned char b) { return b == ';' || b == frameEnd; },
             data, dataLength);
    return true;
}

// ---------------------------------------------------------------- string

bool XKaltorStringMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorStringMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_DEV_INFO, DORMEK_KALTOR_CMD_HEART_BEAT,
                              DORMEK_KALTOR_CMD_GET_STR, DORMEK_KALTOR_CMD_SET_STR, DORMEK_KALTOR_CMD_UPDATE_STR,
                              DORMEK_KALTOR_CMD_GET_FILE_INFO, DORMEK_KALTOR_CMD_DELETE_FILE, DORMEK_KALTOR_CMD_RUN,
                              DORMEK_KALTOR_CMD_RESET, DORMEK_KALTOR_CMD_SET_ETHERNET });
}

bool XKaltorStringMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr)
        dataLength = 0;
    const juce::uint64 end = (juce::uint64) messageLength + dataLength;
    if (!xgrowBuffer(end + 2, ((end + 129) / 128) * 128))
        return false;
    xappendBytes(data, dataLength);
    const unsigned char closing[2] = { 0x00, frameEnd };
    xappendBytes(closing, 2);
    return true;
}

bool XKaltorStringMessage::xwriteData(const juce::String& text)
{
    return xwriteData(reinterpret_cast<unsigned char*>(const_cast<char*>(text.toRawUTF8())),
                      (unsigned int) text.getNumBytesAsUTF8());
}

bool XKaltorStringMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    readUpTo(receivedBuffer, receivedLength, parseIndex, [](unsigned char b) { return b == 0; }, data, dataLength);
    return true;
}

// ---------------------------------------------------------------- binary

bool XKaltorBinaryMessage::XvalidateMessageCommandType(DormekKaltorCommandID command)
{
    if (command == DORMEK_KALTOR_CMD_NONE)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::XvalidateMessageCommandType: Invalid Command!");
        return false;
    }
    return isOneOf(command, { DORMEK_KALTOR_CMD_OK, DORMEK_KALTOR_CMD_PROJECT_GROUP, DORMEK_KALTOR_CMD_UPLOAD,
                              DORMEK_KALTOR_CMD_DOWNLOAD, DORMEK_KALTOR_CMD_UPLOAD_FILE,
                              DORMEK_KALTOR_CMD_DOWNLOAD_FILE });
}

size_t XKaltorBinaryMessage::XencodeBuffer(const unsigned char* data, size_t length, unsigned char* out)
{
    // Each run is a code byte (its length + 1, or 255 for a full run of 254 bytes that no 0x00
    // ends) followed by its non-zero bytes; the 0x00 that ends a run is not written. While no run
    // can reach 254 bytes, the output is the input shifted by one with every 0x00 replaced by the
    // code of the run behind it: those stretches go 16 bytes a step (encodeBlock), and the rest,
    // long runs and the tail, run by run.
    size_t codePosition = 0;
    size_t o = 1;
    size_t i = 0;
    size_t runStart = 0; // where the open run's bytes begin in the data
#if defined(__SSE2__) && defined(__GNUC__)
    if (hasWideVectors())
    {
        EncodeCursor cursor { i, o, codePosition, runStart };
        if (hasByteCompress())
            encodeSteps512(data, length, out, cursor);
        else
            encodeSteps64(data, length, out, cursor);
        i = cursor.i;
        o = cursor.o;
        codePosition = cursor.codePosition;
        runStart = cursor.runStart;
    }
#endif
    for (;;)
    {
#if defined(__SSE2__)
        // Whole steps while 16 bytes remain. room is how many bytes the open run may still take
        // before it is full (254 bytes without a 0x00), which ends it with a 255 code.
        while (length - i >= 16)
        {
            const size_t room = runStart + longestRun - i;
            if (room == 0)
            {
                fillRun(0, i, o, codePosition, runStart, out);
                continue;
            }
            // Four steps at once where the run cannot fill inside them; a 0x00 among them is
            // handled step by step.
            if (room >= 64 && length - i >= 64)
            {
                if (copyWithoutZero64(data + i, out + o))
                {
                    i += 64;
                    o += 64;
                    continue;
                }
                for (int step = 0; step < 4; ++step, i += 16, o += 16)
                    if (const unsigned int zeros = encodeBlock(data + i, out + o))
                        closeRuns(zeros, i, o, codePosition, runStart, out);
                continue;
            }
            const unsigned int zeros = encodeBlock(data + i, out + o);
            if (room < 16 && (zeros & ((1u << room) - 1u)) == 0)
            {
                fillRun(room, i, o, codePosition, runStart, out); // before any 0x00 of the step
                continue;
            }
            if (zeros != 0)
                closeRuns(zeros, i, o, codePosition, runStart, out);
            i += 16;
            o += 16;
        }
#endif
        const size_t limit = juce::jmin(length - i, longestRun - (i - runStart));
#if defined(__SSE2__)
        const size_t k = copyRun(data + i, limit, out + o);
#else
        const void* found = limit > 0 ? std::memchr(data + i, 0, limit) : nullptr;
        const size_t k = found != nullptr ? (size_t) (static_cast<const unsigned char*>(found) - (data + i)) : limit;
        xorCopy(out + o, data + i, k);
#endif
        const bool zero = k < limit;
        o += k;
        i += k;
        const size_t run = i - runStart;
        if (zero)
        {
            out[codePosition] = (unsigned char) ((run + 1) ^ stuffingMask);
            codePosition = o++;
            runStart = ++i; // behind the 0x00 itself
            continue;
        }
        if (run == longestRun)
        {
            out[codePosition] = (unsigned char) (255 ^ stuffingMask);
            codePosition = o++;
            runStart = i;
            continue;
        }
        out[codePosition] = (unsigned char) ((run + 1) ^ stuffingMask); // the open run at the end
        return o;
    }
}

bool XKaltorBinaryMessage::XdecodeBuffer(const unsigned char* encoded, size_t length, unsigned char* out,
                                         size_t& decodedLength)
{
    size_t i = 0;
    size_t o = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    const bool wide = hasWideVectors();
    const bool wide512 = hasWide512();
    bool lastRunClosed = false; // the run before i ended with a 0x00
#endif
    while (i < length)
    {
        unsigned int code = (unsigned int) (encoded[i] ^ stuffingMask);
#if defined(__SSE2__) && defined(__GNUC__)
        // Data with few 0x00 makes long runs, each copied in one go.
        if (wide && code >= 16 && length - i > longCopy)
        {
            lastRunClosed = wide512 ? decodeLongRuns512(encoded, length, out, i, o)
                                    : decodeLongRuns(encoded, length, out, i, o);
            continue;
        }
        // Data rich in 0x00 makes runs of a few bytes, too short for copying run by run.
        if (wide512 && code < 16 && length - i >= 256 && shortRunsAhead(encoded, i))
        {
            decodeDenseRuns(encoded, length, out, i, o);
            code = (unsigned int) (encoded[i] ^ stuffingMask);
        }
        else if (wide && lastRunClosed && code < 16 && length - i >= 64)
        {
            const size_t at = decodeShortRuns(encoded, length, i, out, o);
            o += at - i;
            i = at;
            code = (unsigned int) (encoded[i] ^ stuffingMask);
        }
        lastRunClosed = code < 255;
#endif
        const size_t count = code - 1;
        // Code 0 cannot come from an encoder (it would be a CR on the wire); treat it as damage.
        if (code == 0 || count > length - i - 1)
        {
            decodedLength = o;
            return false;
        }
        // A short run is copied in one 16-byte step when the bytes behind it are there to read;
        // what it writes beyond the run is overwritten by the runs that follow (the output never
        // runs ahead of the input, so the step stays inside the room for length bytes).
        if (count <= 16 && length - i - 1 >= 16)
            xorCopy16(out + o, encoded + i + 1);
        else
            xorCopy(out + o, encoded + i + 1, count);
        o += count;
        i += 1 + count;
        if (code < 255)
            out[o++] = 0;
    }
    if (o >= 2)
        --o;
    decodedLength = o;
    return true;
}

DormekStuffingCoder XKaltorBinaryMessage::XgetStuffingCoder()
{
#if defined(__SSE2__) && defined(__GNUC__)
    if (hasByteCompress() && hasBytePermutes())
        return DORMEK_STUFFING_AVX512VBMI;
    if (hasWide512())
        return DORMEK_STUFFING_AVX512BW;
    if (hasWideVectors())
        return DORMEK_STUFFING_AVX2;
#endif
    return DORMEK_STUFFING_SSE2;
}

void XKaltorBinaryMessage::XlimitStuffingCoder(DormekStuffingCoder widest)
{
    coderLimit.store((int) widest, std::memory_order_relaxed);
}

const char* XKaltorBinaryMessage::XstuffingCoderName(DormekStuffingCoder coder)
{
    switch (coder)
    {
        case DORMEK_STUFFING_AVX2: return "AVX2";
        case DORMEK_STUFFING_AVX512BW: return "AVX-512 BW";
        case DORMEK_STUFFING_AVX512VBMI: return "AVX-512 VBMI2";
        default: return "SSE2";
    }
}

bool XKaltorBinaryMessage::xwriteData(unsigned char* data, unsigned int dataLength)
{
    const juce::ScopedLock sl(frameLock);
    if (data == nullptr || dataLength == 0)
    {
        const juce::uint64 end = messageLength;
        if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
            return false;
        xappendBytes(&frameEnd, 1);
        return true;
    }

    dataBlock.replaceAll(data, dataLength);
    encodedBlock.setSize(XencodedLengthBound(dataLength), false);
    const size_t encodedLength = XencodeBuffer(static_cast<const unsigned char*>(dataBlock.getData()), dataLength,
                                               static_cast<unsigned char*>(encodedBlock.getData()));
    encodedBlock.setSize(encodedLength, false);

    // The buffer grows by what the encoded bytes and the CR really take: one code byte for every
    // 254 data bytes beyond the length of the data.
    const juce::uint64 end = (juce::uint64) messageLength + encodedLength;
    if (!xgrowBuffer(end + 1, (end / 128) * 128 + 128))
        return false;
    xappendBytes(encodedBlock.getData(), encodedLength);
    xappendBytes(&frameEnd, 1);
    return true;
}

bool XKaltorBinaryMessage::xwriteData(const juce::String&)
{
    XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xwriteData: Binary message does not support string data");
    return false;
}

void XKaltorBinaryMessage::xdecodeBuffer()
{
    dataBlock.setSize(encodedBlock.getSize() + 1, false);
    size_t decodedLength = 0;
    if (!XdecodeBuffer(static_cast<const unsigned char*>(encodedBlock.getData()), encodedBlock.getSize(),
                       static_cast<unsigned char*>(dataBlock.getData()), decodedLength))
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xdecodeBuffer: Got unexpected encoded message! message chopped");
    dataBlock.setSize(decodedLength, false);
}

bool XKaltorBinaryMessage::xreadData(unsigned char*& data, unsigned int& dataLength)
{
    data = nullptr;
    dataLength = 0;
    if (receivedBuffer == nullptr || receivedLength == 0 || receivedBuffer[receivedLength - 1] != frameEnd)
    {
        XLogger::Xlog(XLOG_ERROR, "XKaltorBinaryMessage::xreadData: Cannot find message Stop byte! Abort read");
        return false;
    }
    if (parseIndex >= receivedLength || receivedLength - parseIndex < 2)
        return true;

    encodedBlock.replaceAll(receivedBuffer + parseIndex, receivedLength - 1 - parseIndex);
    parseIndex = receivedLength - 1;
    xdecodeBuffer();
    if (dataBlock.getSize() > 0)
    {
        data = static_cast<unsigned char*>(dataBlock.getData());
        dataLength = (unsigned int) dataBlock.getSize();
    }
    return true;
}
