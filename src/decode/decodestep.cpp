#include "decodestep.h"

#include <QStringList>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int longestMask = 1024;
constexpr int largestRepeat = 65536;

struct StepName
{
    DecodeKind kind;
    const char *name;
    const char *help;
};

const StepName stepNames[] = {
    {DecodeKind::Invert, "invert", "invert              every bit flipped"},
    {DecodeKind::Nrzi, "nrzi", "nrzi                a change = 1, no change = 0"},
    {DecodeKind::Nrzs, "nrzs", "nrzs                no change = 1, a change = 0"},
    {DecodeKind::ManchesterIeee, "manchester-ieee",
     "manchester-ieee[:1] 01 = 1, 10 = 0 (:1 pairs from the second bit)"},
    {DecodeKind::ManchesterThomas, "manchester-thomas",
     "manchester-thomas[:1] 10 = 1, 01 = 0 (:1 pairs from the second bit)"},
    {DecodeKind::DiffManchester, "diff-manchester", "diff-manchester     1 where a pair starts without a change"},
    {DecodeKind::Xor, "xor", "xor:MASK            xor with MASK (0 and 1) repeated"},
    {DecodeKind::Reflect, "reflect", "reflect             each group of 8 bits reversed"},
    {DecodeKind::Uart, "uart", "uart:DPS            D data bits 5-8, parity n/e/o, S stop bits 1-2 (uart:8n1)"},
    {DecodeKind::Unrepeat, "unrepeat", "unrepeat:N          the first bit of every N"},
};

const StepName &nameOf(DecodeKind kind)
{
    for (const StepName &entry : stepNames) {
        if (entry.kind == kind)
            return entry;
    }
    return stepNames[0];
}

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool isManchester(DecodeKind kind)
{
    return kind == DecodeKind::ManchesterIeee || kind == DecodeKind::ManchesterThomas;
}

// Manchester pairs from `in` on, sixteen at a time, while none is in
// error; returns the pairs decoded. The bits are each pair's second half
// (IEEE) or first half (Thomas).
qint64 cleanPairs(const quint8 *in, qint64 pairs, bool ieee, quint8 *out)
{
    qint64 p = 0;
#if defined(__SSE2__)
    // x86 is little-endian: a pair's first half is the low byte of a lane.
    const __m128i low = _mm_set1_epi16(0x00ff);
    for (; p + 16 <= pairs; p += 16) {
        const __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * p));
        const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * p + 16));
        const __m128i firstOne = _mm_and_si128(one, low);
        const __m128i firstTwo = _mm_and_si128(two, low);
        const __m128i secondOne = _mm_srli_epi16(one, 8);
        const __m128i secondTwo = _mm_srli_epi16(two, 8);
        const __m128i same = _mm_or_si128(_mm_cmpeq_epi16(firstOne, secondOne), _mm_cmpeq_epi16(firstTwo, secondTwo));
        if (_mm_movemask_epi8(same) != 0)
            break;
        const __m128i bits = ieee ? _mm_packus_epi16(secondOne, secondTwo) : _mm_packus_epi16(firstOne, firstTwo);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + p), bits);
    }
#else
    Q_UNUSED(in)
    Q_UNUSED(pairs)
    Q_UNUSED(ieee)
    Q_UNUSED(out)
#endif
    return p;
}

qint64 decodeManchester(const DecodeStep &step, DecodeState &state, const quint8 *in, qint64 count, quint8 *out,
                        std::vector<DecodeError> &errors)
{
    const bool ieee = step.kind == DecodeKind::ManchesterIeee;
    qint64 i = 0;
    qint64 w = 0;
    if (step.pairOffset == 1 && state.counter == 0 && count > 0) {
        state.counter = 1;
        i = 1;
    }
    if (state.heldCount == 1 && i < count) {
        const quint8 a = quint8(state.held & 1);
        const quint8 b = in[i++];
        state.heldCount = 0;
        state.held = 0;
        if (a == b)
            errors.push_back({w, DecodeErrorKind::BadPair});
        else
            out[w++] = ieee ? b : a;
    }
    while (i + 1 < count) {
        const qint64 clean = cleanPairs(in + i, (count - i) / 2, ieee, out + w);
        i += 2 * clean;
        w += clean;
        // The block with an error, or the tail, pair by pair.
        for (int k = 0; k < 16 && i + 1 < count; ++k, i += 2) {
            const quint8 a = in[i];
            const quint8 b = in[i + 1];
            out[w] = ieee ? b : a;
            if (a == b)
                errors.push_back({w, DecodeErrorKind::BadPair});
            else
                ++w;
        }
    }
    if (i < count) {
        state.held = in[i];
        state.heldCount = 1;
    }
    return w;
}

qint64 decodeDiffManchester(DecodeState &state, const quint8 *in, qint64 count, quint8 *out,
                            std::vector<DecodeError> &errors)
{
    qint64 i = 0;
    qint64 w = 0;
    quint8 last = state.last;
    const auto pair = [&](quint8 a, quint8 b) {
        if (a == b)
            errors.push_back({w, DecodeErrorKind::BadPair});
        else
            out[w++] = quint8(a == last);
        // An equal pair still ends on a level the next one is set against.
        last = b;
    };
    if (state.heldCount == 1 && count > 0) {
        pair(quint8(state.held & 1), in[i++]);
        state.heldCount = 0;
        state.held = 0;
    }
    for (; i + 1 < count; i += 2)
        pair(in[i], in[i + 1]);
    if (i < count) {
        state.held = in[i];
        state.heldCount = 1;
    }
    state.last = last;
    return w;
}

qint64 decodeReflect(DecodeState &state, const quint8 *in, qint64 count, quint8 *out)
{
    qint64 i = 0;
    qint64 w = 0;
    while (i < count) {
        if (state.heldCount == 0 && count - i >= 8) {
            for (int k = 0; k < 8; ++k)
                out[w + k] = in[i + 7 - k];
            w += 8;
            i += 8;
            continue;
        }
        state.held |= quint32(in[i++]) << state.heldCount;
        if (++state.heldCount == 8) {
            for (int k = 0; k < 8; ++k)
                out[w + k] = quint8((state.held >> (7 - k)) & 1);
            w += 8;
            state.held = 0;
            state.heldCount = 0;
        }
    }
    return w;
}

// Characters from `bits` on while whole ones are there; returns the bits
// taken. What is left (fewer bits than a character) starts with a start bit.
qint64 uartRun(const DecodeStep &step, const quint8 *bits, qint64 n, quint8 *out, qint64 &w,
               std::vector<DecodeError> &errors)
{
    const int data = step.dataBits;
    const int parityBits = step.parity == 'n' ? 0 : 1;
    const int frame = 1 + data + parityBits + step.stopBits;
    qint64 i = 0;
    while (i < n) {
        // Idle is 1: the next start bit is the next 0, mostly a bit or two
        // on. The bits are bytes of 0 or 1: a zero byte among eight shows
        // as a low bit left in the inverted word.
        if (n - i >= 8) {
            quint64 word = 0;
            std::memcpy(&word, bits + i, 8);
            const quint64 zeros = ~qFromLittleEndian(word) & 0x0101010101010101ULL;
            if (zeros == 0) {
                i += 8;
                continue;
            }
            i += qCountTrailingZeroBits(zeros) / 8;
        } else if (bits[i] != 0) {
            const void *zero = std::memchr(bits + i, 0, size_t(n - i));
            if (!zero)
                return n;
            i = static_cast<const quint8 *>(zero) - bits;
        }
        if (n - i < frame)
            return std::min(i, n);
        const quint8 *c = bits + i;
        const quint8 *stops = c + 1 + data + parityBits;
        if (stops[0] != 1 || (step.stopBits == 2 && stops[1] != 1)) {
            errors.push_back({w, DecodeErrorKind::StopBit});
            ++i; // hunt from the bit after the start bit
            continue;
        }
        int ones = 0;
        for (int k = 0; k < data; ++k)
            ones += c[1 + k];
        if (parityBits && ((ones + c[1 + data]) & 1) != (step.parity == 'o' ? 1 : 0)) {
            errors.push_back({w, DecodeErrorKind::Parity});
        } else if (data == 8) {
            // Least significant first on the line, most significant first
            // out: the eight bytes in reverse.
            quint64 bits = 0;
            std::memcpy(&bits, c + 1, 8);
            bits = qbswap(bits);
            std::memcpy(out + w, &bits, 8);
            w += 8;
        } else {
            for (int k = 0; k < data; ++k)
                out[w + k] = c[data - k];
            w += data;
        }
        i += frame;
    }
    return n;
}

qint64 decodeUart(const DecodeStep &step, DecodeState &state, const quint8 *in, qint64 count, quint8 *out,
                  std::vector<DecodeError> &errors)
{
    qint64 w = 0;
    qint64 from = 0;
    if (state.heldCount > 0) {
        // The held start of a character, completed from the input's head.
        quint8 joined[64];
        const int held = state.heldCount;
        for (int k = 0; k < held; ++k)
            joined[k] = quint8((state.held >> k) & 1);
        const qint64 take = std::min<qint64>(count, 32);
        std::memcpy(joined + held, in, size_t(take));
        const qint64 used = uartRun(step, joined, held + take, out, w, errors);
        state.held = 0;
        state.heldCount = 0;
        if (used < held) {
            // Still short of a character: then the whole input was in it.
            for (qint64 k = used; k < held + take; ++k)
                state.held |= quint32(joined[k]) << state.heldCount++;
            return w;
        }
        from = used - held;
    }
    from += uartRun(step, in + from, count - from, out, w, errors);
    for (qint64 k = from; k < count; ++k)
        state.held |= quint32(in[k]) << state.heldCount++;
    return w;
}

} // namespace

QString DecodeStep::name() const
{
    QString text = QString::fromLatin1(nameOf(kind).name);
    switch (kind) {
    case DecodeKind::ManchesterIeee:
    case DecodeKind::ManchesterThomas:
        if (pairOffset == 1)
            text += QLatin1String(":1");
        break;
    case DecodeKind::Xor:
        text += QLatin1Char(':');
        for (const quint8 bit : mask)
            text += bit ? QLatin1Char('1') : QLatin1Char('0');
        break;
    case DecodeKind::Uart:
        text += QStringLiteral(":%1%2%3").arg(dataBits).arg(QLatin1Char(parity)).arg(stopBits);
        break;
    case DecodeKind::Unrepeat:
        text += QStringLiteral(":%1").arg(repeat);
        break;
    default:
        break;
    }
    return text;
}

bool DecodeStep::parse(const QString &text, DecodeStep &step, QString *error)
{
    const QString trimmed = text.trimmed();
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? trimmed : trimmed.left(colon);
    const QString parameter = colon < 0 ? QString() : trimmed.mid(colon + 1);
    const StepName *found = nullptr;
    for (const StepName &entry : stepNames) {
        if (name == QLatin1String(entry.name))
            found = &entry;
    }
    if (!found)
        return refuse(error, QStringLiteral("unknown decode step '%1'").arg(trimmed));
    DecodeStep parsed;
    parsed.kind = found->kind;
    const auto badParameter = [&]() {
        return refuse(error, QStringLiteral("bad parameter in decode step '%1'").arg(trimmed));
    };
    switch (parsed.kind) {
    case DecodeKind::ManchesterIeee:
    case DecodeKind::ManchesterThomas:
        if (colon >= 0 && parameter != QLatin1String("1"))
            return badParameter();
        parsed.pairOffset = colon >= 0 ? 1 : 0;
        break;
    case DecodeKind::Xor:
        if (parameter.isEmpty() || parameter.size() > longestMask)
            return badParameter();
        for (const QChar c : parameter) {
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                return badParameter();
            parsed.mask.push_back(c == QLatin1Char('1') ? 1 : 0);
        }
        break;
    case DecodeKind::Uart: {
        if (parameter.size() != 3)
            return badParameter();
        const int data = parameter.at(0).digitValue();
        const QChar parity = parameter.at(1);
        const int stops = parameter.at(2).digitValue();
        if (data < 5 || data > 8 || (stops != 1 && stops != 2) || !QStringLiteral("neo").contains(parity))
            return badParameter();
        parsed.dataBits = data;
        parsed.parity = parity.toLatin1();
        parsed.stopBits = stops;
        break;
    }
    case DecodeKind::Unrepeat: {
        bool ok = false;
        parsed.repeat = parameter.toInt(&ok);
        if (!ok || parsed.repeat < 1 || parsed.repeat > largestRepeat)
            return badParameter();
        break;
    }
    default:
        if (colon >= 0)
            return badParameter();
        break;
    }
    step = std::move(parsed);
    return true;
}

bool DecodeStep::operator==(const DecodeStep &other) const
{
    return name() == other.name();
}

QString decodeStepList()
{
    QStringList lines;
    for (const StepName &entry : stepNames)
        lines << QLatin1String("  ") + QString::fromLatin1(entry.help);
    return lines.join(QLatin1Char('\n'));
}

qint64 decodeBits(const DecodeStep &step, DecodeState &state, const quint8 *in, qint64 count, quint8 *out,
                  std::vector<DecodeError> &errors)
{
    if (count <= 0)
        return 0;
    if (isManchester(step.kind))
        return decodeManchester(step, state, in, count, out, errors);
    switch (step.kind) {
    case DecodeKind::Invert:
        for (qint64 i = 0; i < count; ++i)
            out[i] = in[i] ^ 1;
        return count;
    case DecodeKind::Nrzi:
    case DecodeKind::Nrzs: {
        const quint8 flip = step.kind == DecodeKind::Nrzs ? 1 : 0;
        quint8 last = state.last;
        for (qint64 i = 0; i < count; ++i) {
            out[i] = quint8(in[i] ^ last ^ flip);
            last = in[i];
        }
        state.last = last;
        return count;
    }
    case DecodeKind::DiffManchester:
        return decodeDiffManchester(state, in, count, out, errors);
    case DecodeKind::Xor: {
        const qint64 length = qint64(step.mask.size());
        qint64 at = state.counter;
        for (qint64 i = 0; i < count; ++i) {
            out[i] = in[i] ^ step.mask[size_t(at)];
            if (++at == length)
                at = 0;
        }
        state.counter = at;
        return count;
    }
    case DecodeKind::Reflect:
        return decodeReflect(state, in, count, out);
    case DecodeKind::Uart:
        return decodeUart(step, state, in, count, out, errors);
    case DecodeKind::Unrepeat: {
        qint64 w = 0;
        qint64 phase = state.counter;
        for (qint64 i = 0; i < count; ++i) {
            if (phase == 0)
                out[w++] = in[i];
            if (++phase == step.repeat)
                phase = 0;
        }
        state.counter = phase;
        return w;
    }
    default:
        return 0;
    }
}

QStringList decodeStepExamples()
{
    QStringList examples;
    for (const StepName &entry : stepNames) {
        DecodeStep step;
        step.kind = entry.kind;
        if (step.kind == DecodeKind::Xor)
            step.mask = {0, 1};
        examples << step.name();
    }
    return examples;
}
