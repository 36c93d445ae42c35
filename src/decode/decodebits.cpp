#include "decodebits.h"
#include "bitpacking.h"
#include "bitwriter.h"

#include <QtAlgorithms>

#include <algorithm>
#include <vector>

namespace {

constexpr quint64 evenBits = 0x5555555555555555ULL;

// The input of one call: `count` bits from bit `from` of `words`.
struct Input
{
    const quint64 *words = nullptr;
    qint64 from = 0;
    qint64 count = 0;
    qint64 total = 0; // words that may be read

    Input(const quint64 *in, qint64 first, qint64 bits)
        : words(in)
        , from(first)
        , count(bits)
        , total(wordsFor(first + bits))
    {}

    // Up to 64 bits from bit `i` of the input, none past its end.
    quint64 take(qint64 i, int bits) const { return bitsAt(words, total, from + i) & lowBits(bits); }
    quint64 bit(qint64 i) const { return (words[(from + i) >> 6] >> ((from + i) & 63)) & 1; }
};

// The output: the writer and the bits written so far, where errors stand.
struct Output
{
    BitWriter writer;
    qint64 written = 0;

    void put(quint64 bits, int count)
    {
        writer.put(bits, count);
        written += count;
    }
};

// Bits 0, 2, 4, ... 62 of `x` to bits 0 to 31.
quint64 evenHalves(quint64 x)
{
    x &= evenBits;
    x = (x | (x >> 1)) & 0x3333333333333333ULL;
    x = (x | (x >> 2)) & 0x0f0f0f0f0f0f0f0fULL;
    x = (x | (x >> 4)) & 0x00ff00ff00ff00ffULL;
    x = (x | (x >> 8)) & 0x0000ffff0000ffffULL;
    return (x | (x >> 16)) & 0x00000000ffffffffULL;
}

quint64 reverseEachByte(quint64 x)
{
    x = ((x >> 1) & evenBits) | ((x & evenBits) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    return ((x >> 4) & 0x0f0f0f0f0f0f0f0fULL) | ((x & 0x0f0f0f0f0f0f0f0fULL) << 4);
}

// Applies `map` (bits, count, out) to the input 64 bits at a time.
template<typename Map>
void eachWord(const Input &in, Map map)
{
    for (qint64 i = 0; i < in.count; i += 64) {
        const int n = int(std::min<qint64>(64, in.count - i));
        map(in.take(i, n), n);
    }
}

void decodeNrz(bool nrzs, DecodeState &state, const Input &in, Output &out)
{
    const quint64 flip = nrzs ? ~quint64(0) : 0;
    quint64 last = state.last;
    eachWord(in, [&](quint64 x, int n) {
        out.put((x ^ ((x << 1) | last) ^ flip) & lowBits(n), n);
        last = (x >> (n - 1)) & 1;
    });
    state.last = quint8(last);
}

void decodeXor(const DecodeStep &step, DecodeState &state, const Input &in, Output &out)
{
    // The mask repeated far enough that 64 bits can be read from any of
    // its positions.
    const qint64 length = qint64(step.mask.size());
    std::vector<quint64> repeated(size_t(wordsFor(length + 64)), 0);
    for (qint64 k = 0; k < length + 64; ++k)
        repeated[size_t(k >> 6)] |= quint64(step.mask[size_t(k % length)] & 1) << (k & 63);
    const qint64 words = qint64(repeated.size());
    qint64 at = state.counter;
    eachWord(in, [&](quint64 x, int n) {
        out.put((x ^ bitsAt(repeated.data(), words, at)) & lowBits(n), n);
        at = (at + n) % length;
    });
    state.counter = at;
}

void decodeReflect(DecodeState &state, const Input &in, Output &out)
{
    qint64 i = 0;
    const auto hold = [&]() {
        state.held |= quint32(in.bit(i++)) << state.heldCount;
        if (++state.heldCount == 8) {
            out.put(reversedBytes.of[state.held], 8);
            state.held = 0;
            state.heldCount = 0;
        }
    };
    while (state.heldCount > 0 && i < in.count)
        hold();
    for (; i + 64 <= in.count; i += 64)
        out.put(reverseEachByte(in.take(i, 64)), 64);
    for (; i + 8 <= in.count; i += 8)
        out.put(reversedBytes.of[in.take(i, 8)], 8);
    while (i < in.count)
        hold();
}

void decodeUnrepeat(const DecodeStep &step, DecodeState &state, const Input &in, Output &out)
{
    const qint64 repeat = step.repeat;
    if (repeat == 1) {
        eachWord(in, [&](quint64 x, int n) { out.put(x, n); });
        return;
    }
    const qint64 phase = state.counter;
    quint64 gathered = 0;
    int bits = 0;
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
void decodePairs(DecodeState &state, const Input &in, qint64 i, Output &out, std::vector<DecodeError> &errors,
                 Pair pair, Clean clean, Bulk bulk)
{
    const auto one = [&](quint64 a, quint64 b) {
        if (a == b)
            errors.push_back({out.written, DecodeErrorKind::BadPair});
        pair(a, b);
    };
    if (state.heldCount == 1 && i < in.count) {
        const quint64 a = state.held & 1;
        state.held = 0;
        state.heldCount = 0;
        one(a, in.bit(i++));
    }
    while (i + 1 < in.count) {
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
            for (int k = 0; k < pairs; ++k)
                one((first >> k) & 1, (second >> k) & 1);
        }
        i += 2 * pairs;
    }
    if (i < in.count) {
        state.held = quint32(in.bit(i));
        state.heldCount = 1;
    }
}

void decodeManchester(const DecodeStep &step, DecodeState &state, const Input &in, Output &out,
                      std::vector<DecodeError> &errors)
{
    const bool ieee = step.kind == DecodeKind::ManchesterIeee;
    qint64 i = 0;
    if (step.pairOffset == 1 && state.counter == 0 && in.count > 0) {
        state.counter = 1;
        i = 1;
    }
    decodePairs(
        state, in, i, out, errors,
        [&](quint64 a, quint64 b) {
            if (a != b)
                out.put(ieee ? b : a, 1);
        },
        [&](quint64 first, quint64 second, int pairs) { out.put(ieee ? second : first, pairs); },
        [&](qint64 from) {
            // 64 pairs at a time while none is in error: a pair differs
            // where bit 2k and 2k + 1 do. Local copies: the stores could
            // otherwise be taken to change them.
            const Input local = in;
            Output to = out;
            const int half = ieee ? 1 : 0;
            for (; from + 128 <= local.count; from += 128) {
                const quint64 one = bitsAt(local.words, local.total, local.from + from);
                const quint64 two = bitsAt(local.words, local.total, local.from + from + 64);
                if (((one ^ (one >> 1)) & (two ^ (two >> 1)) & evenBits) != evenBits)
                    break;
                to.put(evenHalves(one >> half) | (evenHalves(two >> half) << 32), 64);
            }
            out = to;
            return from;
        });
}

void decodeDiffManchester(DecodeState &state, const Input &in, Output &out, std::vector<DecodeError> &errors)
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
            const quint64 before = (second << 1) | last;
            out.put(~(first ^ before) & lowBits(pairs), pairs);
            last = (second >> (pairs - 1)) & 1;
        },
        [](qint64 from) { return from; });
    state.last = quint8(last);
}

struct UartFrame
{
    int data = 8;
    bool parity = false;
    int odd = 0;
    int length = 10;
    quint64 stops = 0; // where the stop bits stand in a character
    quint64 dataMask = 0;

    explicit UartFrame(const DecodeStep &step)
        : data(step.dataBits)
        , parity(step.parity != 'n')
        , odd(step.parity == 'o' ? 1 : 0)
        , length(1 + step.dataBits + (parity ? 1 : 0) + step.stopBits)
        , stops(lowBits(step.stopBits) << (1 + step.dataBits + (parity ? 1 : 0)))
        , dataMask(lowBits(step.dataBits))
    {}
};

// Characters from the input's bit `i` while whole ones are there; returns
// where it stopped. What is left (fewer bits than a character) starts with
// a start bit.
qint64 uartRun(const UartFrame &frame, const Input &input, qint64 i, Output &output, std::vector<DecodeError> &errors)
{
    // Local copies: the stores could otherwise be taken to change them.
    const Input in = input;
    Output out = output;
    const auto stop = [&](qint64 at) {
        output = out;
        return at;
    };
    // The bits from `i` on, `have` of them valid; what is above them (bits
    // past the input, zeros shifted in) is never taken for a start bit.
    quint64 window = 0;
    int have = 0;
    for (;;) {
        if (have < frame.length) {
            if (i >= in.count)
                return stop(in.count);
            have = int(std::min<qint64>(63, in.count - i));
            window = bitsAt(in.words, in.total, in.from + i);
        }
        // Idle is 1: the next start bit is the next 0, mostly a bit or two on.
        const quint64 zeros = ~window;
        const int idle = zeros != 0 ? qCountTrailingZeroBits(zeros) : 64;
        if (idle + frame.length > have) {
            if (idle >= have) {
                i += have;
            } else if (i + idle + frame.length > in.count) {
                return stop(i + idle);
            } else {
                i += idle;
            }
            have = 0;
            continue;
        }
        const quint64 c = window >> idle;
        int used = idle + frame.length;
        if (Q_UNLIKELY((c & frame.stops) != frame.stops)) {
            errors.push_back({out.written, DecodeErrorKind::StopBit});
            used = idle + 1; // hunt from the bit after the start bit
        } else {
            const quint64 data = (c >> 1) & frame.dataMask;
            if (frame.parity &&
                int((qPopulationCount(data) + ((c >> (1 + frame.data)) & 1)) & 1) != frame.odd) {
                errors.push_back({out.written, DecodeErrorKind::Parity});
            } else {
                // Least significant first on the line, most significant
                // first out.
                out.put(quint64(reversedBytes.of[data]) >> (8 - frame.data), frame.data);
            }
        }
        i += used;
        window >>= used;
        have -= used;
    }
}

void decodeUart(const DecodeStep &step, DecodeState &state, const Input &in, Output &out,
                std::vector<DecodeError> &errors)
{
    const UartFrame frame(step);
    qint64 from = 0;
    if (state.heldCount > 0) {
        // The held start of a character, completed from the input's head.
        const int held = state.heldCount;
        const int take = int(std::min<qint64>(in.count, 64 - held));
        const quint64 joined = quint64(state.held) | (in.take(0, take) << held);
        const Input head(&joined, 0, held + take);
        const qint64 used = uartRun(frame, head, 0, out, errors);
        state.held = 0;
        state.heldCount = 0;
        if (used < held) {
            // Still short of a character: then the whole input was in it.
            state.held = quint32(joined >> used);
            state.heldCount = int(held + take - used);
            return;
        }
        from = used - held;
    }
    from = uartRun(frame, in, from, out, errors);
    state.heldCount = int(in.count - from);
    state.held = state.heldCount > 0 ? quint32(in.take(from, state.heldCount)) : 0;
}

} // namespace

qint64 decodeBits(const DecodeStep &step, DecodeState &state, const quint64 *in, qint64 from, qint64 count,
                  quint64 *out, qint64 at, std::vector<DecodeError> &errors)
{
    if (count <= 0)
        return 0;
    const Input input(in, from, count);
    Output output{BitWriter(out, at)};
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
    output.writer.finish();
    return output.written;
}
