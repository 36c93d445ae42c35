#include "uartdecode.h"

#include <QtAlgorithms>

#include <algorithm>

namespace {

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

// The usual frame with its numbers known to the compiler.
struct Frame8n1
{
    static constexpr int data = 8;
    static constexpr bool parity = false;
    static constexpr int odd = 0;
    static constexpr int length = 10;
    static constexpr quint64 stops = quint64(1) << 9;
    static constexpr quint64 dataMask = 0xff;
};

// Characters in a row from one window of 64 bits, taken without a branch
// on where they fall and checked after: as many as fit with two idle bits
// before each.
template<typename Frame>
inline int runLength(const Frame &frame)
{
    return 64 / (frame.length + 2);
}

// The run of characters at the start of `window`: the bits to go on by, or
// 0 if one of them is in error or not wholly in the window. Their data go
// to `bits`, the first character's lowest.
template<typename Frame>
inline int characterRun(const Frame &frame, quint64 window, quint64 &bits)
{
    int used = 0;
    bool clean = true;
    bits = 0;
    for (int k = 0; k < runLength(frame); ++k) {
        // A 0 forced on the top bit: a window of idle bits runs past its end.
        const int idle = qCountTrailingZeroBits(~window | (quint64(1) << 63));
        const quint64 c = window >> idle;
        const quint64 data = (c >> 1) & frame.dataMask;
        clean &= (c & frame.stops) == frame.stops;
        if (frame.parity)
            clean &= int((qPopulationCount(data) + ((c >> (1 + frame.data)) & 1)) & 1) == frame.odd;
        bits |= (quint64(reversedBytes.of[data]) >> (8 - frame.data)) << (k * frame.data);
        const int step = idle + frame.length;
        used += step;
        window = step < 64 ? window >> step : 0;
    }
    return clean && used <= 64 ? used : 0;
}

// Characters from the input's bit `i` while whole ones are there; returns
// where it stopped. What is left (fewer bits than a character) starts with
// a start bit.
template<typename Frame>
qint64 uartRunWith(const Frame &frame, const BitInput &input, qint64 i, BitOutput &output,
                   std::vector<DecodeError> &errors)
{
    const BitInput in = input;
    BitOutput out = output;
    const auto stop = [&](qint64 at) {
        output = out;
        return at;
    };
    // The bits from `i` on, `have` of them valid; what is above them (bits
    // past the input, zeros shifted in) is never taken for a start bit.
    quint64 window = 0;
    int have = 0;
    for (;;) {
        // Mostly the characters come clean and close together: a run at a
        // time, one by one only where the run finds something else.
        if (i + 64 <= in.count) {
            quint64 bits = 0;
            const int used = characterRun(frame, bitsAt(in.words, in.total, in.from + i), bits);
            if (used > 0) {
                out.put(bits, runLength(frame) * frame.data);
                i += used;
                have = 0;
                continue;
            }
        }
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
            if (frame.parity && int((qPopulationCount(data) + ((c >> (1 + frame.data)) & 1)) & 1) != frame.odd) {
                errors.push_back({out.written, DecodeErrorKind::Parity});
            } else {
                // Least significant first on the line, most significant first out.
                out.put(quint64(reversedBytes.of[data]) >> (8 - frame.data), frame.data);
            }
        }
        i += used;
        window >>= used;
        have -= used;
    }
}

qint64 uartRun(const UartFrame &frame, const BitInput &in, qint64 i, BitOutput &out, std::vector<DecodeError> &errors)
{
    if (frame.data == 8 && !frame.parity && frame.length == 10)
        return uartRunWith(Frame8n1(), in, i, out, errors);
    return uartRunWith(frame, in, i, out, errors);
}

} // namespace

void decodeUart(const DecodeStep &step, DecodeState &state, const BitInput &in, BitOutput &out,
                std::vector<DecodeError> &errors)
{
    const UartFrame frame(step);
    qint64 from = 0;
    if (state.heldCount > 0) {
        // The held start of a character, completed from the input's head.
        const int held = state.heldCount;
        const int take = int(std::min<qint64>(in.count, 64 - held));
        const quint64 joined = quint64(state.held) | (in.take(0, take) << held);
        const BitInput head(&joined, 0, held + take);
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
