/*
 * Applies one decode step to a run of packed bits, 64 at a time where it can. decodeBits() picks
 * the decoder for the step, and each decoder reads through a BitInput and appends to a BitOutput.
 * What a step must remember from one call to the next, such as the last level, half a pair or a
 * position in a mask, lives in DecodeState, so the pieces of a stream must be decoded in order
 * with the same state. Bit 0 of a word is the first bit in time.
 */
#include "decodebits.h"
#include "bitpacking.h"
#include "bitrun.h"
#include "bitwriter.h"
#include "uartdecode.h"

#include <QtAlgorithms>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <vector>

namespace {

constexpr quint64 evenBits = 0x5555555555555555ULL;

// Bits 0, 2, 4, ... 62 of `x` to bits 0 to 31.
quint64 evenHalves(quint64 x)
{
    // Each step closes the gaps between kept bits by half: 01000101 has bits 0, 2 and 6 set, which
    // become bits 0, 1 and 3, so the result is 1011.
    x &= evenBits;
    x = (x | (x >> 1)) & 0x3333333333333333ULL;
    x = (x | (x >> 2)) & 0x0f0f0f0f0f0f0f0fULL;
    x = (x | (x >> 4)) & 0x00ff00ff00ff00ffULL;
    x = (x | (x >> 8)) & 0x0000ffff0000ffffULL;
    return (x | (x >> 16)) & 0x00000000ffffffffULL;
}

quint64 reverseEachByte(quint64 x)
{
    // Swaps neighbouring bits, then pairs, then nibbles, so 0x01 becomes 0x80 while every byte
    // stays in its place.
    x = ((x >> 1) & evenBits) | ((x & evenBits) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    return ((x >> 4) & 0x0f0f0f0f0f0f0f0fULL) | ((x & 0x0f0f0f0f0f0f0f0fULL) << 4);
}

// Manchester pairs from bit `from` on, 64 at a time while none is in error
// (a pair differs where bits 2k and 2k + 1 do), the bits of each pair's
// `half` out; returns where it stopped.
template<typename Compact>
__attribute__((always_inline)) inline qint64 cleanManchesterWith(const BitInput &input, qint64 from, int half,
                                                                 BitOutput &output, Compact compact)
{
    const BitInput in = input;
    BitOutput out = output;
    for (; from + 128 <= in.count; from += 128) {
        const quint64 one = bitsAt(in.words, in.total, in.from + from);
        const quint64 two = bitsAt(in.words, in.total, in.from + from + 64);
        // After the XOR, bit 2k is set where the two halves of pair k differ. A single equal pair
        // clears one of the tested bits, and the block is left unread for the slower path, which
        // records the error.
        if (((one ^ (one >> 1)) & (two ^ (two >> 1)) & evenBits) != evenBits)
            break;
        out.put(compact(one >> half) | (compact(two >> half) << 32), 64);
    }
    output = out;
    return from;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Built for BMI2 alone and called only where the processor has it.
struct EvenHalvesPext
{
    // Gives the same result as evenHalves() in one instruction, so both routes decode alike.
    __attribute__((target("bmi2"))) quint64 operator()(quint64 x) const { return _pext_u64(x, evenBits); }
};

__attribute__((target("bmi2"))) qint64 cleanManchesterPext(const BitInput &in, qint64 from, int half, BitOutput &out)
{
    return cleanManchesterWith(in, from, half, out, EvenHalvesPext());
}

bool hasBmi2()
{
    // The comma runs the initialisation before the query, and the static keeps the answer for
    // later calls.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("bmi2"));
    return has;
}
#endif

qint64 cleanManchester(const BitInput &in, qint64 from, int half, BitOutput &out)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (hasBmi2())
        return cleanManchesterPext(in, from, half, out);
#endif
    return cleanManchesterWith(in, from, half, out, evenHalves);
}

// Hands the input to `map` (bits, count) 64 bits at a time.
template<typename Map>
void eachWord(const BitInput &in, Map map)
{
    // 150 bits arrive as 64, 64 and 22. The last piece has zeros above its n bits, so a map that
    // inverts or shifts must mask its result to n. n is never 0.
    for (qint64 i = 0; i < in.count; i += 64) {
        const int n = int(std::min<qint64>(64, in.count - i));
        map(in.take(i, n), n);
    }
}

void decodeNrz(bool nrzs, DecodeState &state, const BitInput &in, BitOutput &out)
{
    const quint64 flip = nrzs ? ~quint64(0) : 0;
    quint64 last = state.last;
    eachWord(in, [&](quint64 x, int n) {
        // (x << 1) | last puts each bit's predecessor beside it, so the XOR marks the changes.
        // After a last bit of 0, the bits 1, 1, 0, 1 in time order give 1, 0, 1, 1; with nrzs set,
        // 0, 1, 0, 0.
        out.put((x ^ ((x << 1) | last) ^ flip) & lowBits(n), n);
        last = (x >> (n - 1)) & 1;
    });
    state.last = quint8(last);
}

void decodeXor(const DecodeStep &step, DecodeState &state, const BitInput &in, BitOutput &out)
{
    // The mask repeated far enough that 64 bits can be read from any of
    // its positions.
    const qint64 length = qint64(step.mask.size());
    // The 64 extra bits let a whole word be read from any position below `length` without
    // wrapping. The mask must not be empty, since the positions are taken modulo its length.
    std::vector<quint64> repeated(size_t(wordsFor(length + 64)), 0);
    for (qint64 k = 0; k < length + 64; ++k)
        repeated[size_t(k >> 6)] |= quint64(step.mask[size_t(k % length)] & 1) << (k & 63);
    const qint64 words = qint64(repeated.size());
    qint64 at = state.counter;
    eachWord(in, [&](quint64 x, int n) {
        out.put((x ^ bitsAt(repeated.data(), words, at)) & lowBits(n), n);
        // The position moves on by the bits used: a mask of 3 bits read from 0 stands at 64 % 3 =
        // 1 after a full word.
        at = (at + n) % length;
    });
    state.counter = at;
}

void decodeReflect(DecodeState &state, const BitInput &in, BitOutput &out)
{
    qint64 i = 0;
    // Collects single bits, the first at bit 0, and writes the byte reversed once it holds eight.
    const auto hold = [&]() {
        state.held |= quint32(in.bit(i++)) << state.heldCount;
        if (++state.heldCount == 8) {
            out.put(reverseEachByte(state.held), 8);
            state.held = 0;
            state.heldCount = 0;
        }
    };
    // A byte begun in the last call is completed first, so that the fast loops below start on a
    // byte boundary of the stream. With 3 bits held, this takes 5.
    while (state.heldCount > 0 && i < in.count)
        hold();
    for (; i + 64 <= in.count; i += 64)
        out.put(reverseEachByte(in.take(i, 64)), 64);
    for (; i + 8 <= in.count; i += 8)
        out.put(reverseEachByte(in.take(i, 8)), 8);
    // Fewer than 8 bits remain here; they are held for the next call and not written.
    while (i < in.count)
        hold();
}

void decodeUnrepeat(const DecodeStep &step, DecodeState &state, const BitInput &in, BitOutput &out)
{
    const qint64 repeat = step.repeat;
    if (repeat == 1) {
        eachWord(in, [&](quint64 x, int n) { out.put(x, n); });
        return;
    }
    const qint64 phase = state.counter;
    quint64 gathered = 0;
    int bits = 0;
    // Keeps the first bit of every group; `phase` is how many bits of the current group earlier
    // calls have read. With repeat 3, phase 2 and 10 bits, it takes bits 1, 4 and 7, and the new
    // phase is (2 + 10) % 3 = 0.
    for (qint64 i = phase == 0 ? 0 : repeat - phase; i < in.count; i += repeat) {
        gathered |= in.bit(i) << bits;
        if (++bits == 64) {
            out.put(gathered, 64);
            gathered = 0;
            bits = 0;
        }
    }
    if (bits > 0)
        out.put(gathered, bits);
    state.counter = (phase + in.count) % repeat;
}

// Manchester and differential Manchester: pairs of bits, the first half in
// `a`, with a pair held over from the call before. `clean` takes up to 32
// pairs none of which is in error, as words of first and second halves.
// `bulk` may take many pairs at once from a bit on, and returns where it
// stopped.
template<typename Pair, typename Clean, typename Bulk>
void decodePairs(DecodeState &state, const BitInput &in, qint64 i, BitOutput &out, std::vector<DecodeError> &errors,
                 Pair pair, Clean clean, Bulk bulk)
{
    // The error is recorded before the pair is handled, at the number of bits written so far in
    // this call.
    const auto one = [&](quint64 a, quint64 b) {
        if (a == b)
            errors.push_back({out.written, DecodeErrorKind::BadPair});
        pair(a, b);
    };
    // The held bit is the first half of a pair whose second half is the first bit of this input.
    if (state.heldCount == 1 && i < in.count) {
        const quint64 a = state.held & 1;
        state.held = 0;
        state.heldCount = 0;
        one(a, in.bit(i++));
    }
    while (i + 1 < in.count) {
        // Tried again on each round, so after a bad pair the slow path takes at most 32 pairs
        // before bulk decoding can resume.
        i = bulk(i);
        if (i + 1 >= in.count)
            break;
        const int pairs = int(std::min<qint64>(32, (in.count - i) / 2));
        const quint64 x = in.take(i, 2 * pairs);
        const quint64 first = evenHalves(x);
        const quint64 second = evenHalves(x >> 1);
        // Mostly no pair is in error: then all go at once.
        if (((first ^ second) & lowBits(pairs)) == lowBits(pairs)) {
            clean(first, second, pairs);
        } else {
            // At least one pair is equal, so they go one by one to place each error at the right
            // output position.
            for (int k = 0; k < pairs; ++k)
                one((first >> k) & 1, (second >> k) & 1);
        }
        i += 2 * pairs;
    }
    // An odd bit at the end is half a pair and waits for the next call.
    if (i < in.count) {
        state.held = quint32(in.bit(i));
        state.heldCount = 1;
    }
}

void decodeManchester(const DecodeStep &step, DecodeState &state, const BitInput &in, BitOutput &out,
                      std::vector<DecodeError> &errors)
{
    const bool ieee = step.kind == DecodeKind::ManchesterIeee;
    qint64 i = 0;
    // Skips one bit at the very start of the stream to shift the pairing; the counter marks it as
    // done so that later calls skip nothing.
    if (step.pairOffset == 1 && state.counter == 0 && in.count > 0) {
        state.counter = 1;
        i = 1;
    }
    decodePairs(
        state, in, i, out, errors,
        [&](quint64 a, quint64 b) {
            // An equal pair writes no bit, so the output is one bit shorter for each error. The
            // pair 0, 1 gives 1 in the IEEE form and 0 in the other.
            if (a != b)
                out.put(ieee ? b : a, 1);
        },
        [&](quint64 first, quint64 second, int pairs) { out.put(ieee ? second : first, pairs); },
        [&](qint64 from) { return cleanManchester(in, from, ieee ? 1 : 0, out); });
}

void decodeDiffManchester(DecodeState &state, const BitInput &in, BitOutput &out, std::vector<DecodeError> &errors)
{
    quint64 last = state.last;
    decodePairs(
        state, in, 0, out, errors,
        [&](quint64 a, quint64 b) {
            if (a != b)
                out.put(a == last ? 1 : 0, 1);
            // An equal pair still ends on a level the next one is set against.
            last = b;
        },
        [&](quint64 first, quint64 second, int pairs) {
            // Puts the level before each pair beside its first half; equal levels give 1. With
            // last 0 and two pairs 0, 1, `before` starts 0, 1 against first halves 0, 0, so the
            // bits are 1, 0.
            const quint64 before = (second << 1) | last;
            out.put(~(first ^ before) & lowBits(pairs), pairs);
            last = (second >> (pairs - 1)) & 1;
        },
        [](qint64 from) { return from; });
    state.last = quint8(last);
}

} // namespace

qint64 decodeBits(const DecodeStep &step, DecodeState &state, const quint64 *in, qint64 from, qint64 count,
                  quint64 *out, qint64 at, std::vector<DecodeError> &errors)
{
    // An empty input leaves the state as it was.
    if (count <= 0)
        return 0;
    const BitInput input(in, from, count);
    BitOutput output{BitWriter(out, at)};
    switch (step.kind) {
    case DecodeKind::Invert:
        eachWord(input, [&](quint64 x, int n) { output.put(~x & lowBits(n), n); });
        break;
    case DecodeKind::Nrzi:
    case DecodeKind::Nrzs:
        decodeNrz(step.kind == DecodeKind::Nrzs, state, input, output);
        break;
    case DecodeKind::ManchesterIeee:
    case DecodeKind::ManchesterThomas:
        decodeManchester(step, state, input, output, errors);
        break;
    case DecodeKind::DiffManchester:
        decodeDiffManchester(state, input, output, errors);
        break;
    case DecodeKind::Xor:
        decodeXor(step, state, input, output);
        break;
    case DecodeKind::Reflect:
        decodeReflect(state, input, output);
        break;
    case DecodeKind::Uart:
        decodeUart(step, state, input, output, errors);
        break;
    case DecodeKind::Unrepeat:
        decodeUnrepeat(step, state, input, output);
        break;
    }
    // Must follow the last put and come before the caller reads `out`.
    output.writer.finish();
    return output.written;
}
