#include "bytelevels.h"
#include "coarseperiods.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bytes read from the data, in this many pieces of up to `pieceBytes`
// spread over it: a fold's columns count from the first byte of the data,
// so pieces anywhere fold alike.
constexpr int pieceCount = 4;
constexpr qint64 pieceBytes = qint64(1) << 16;
// Bytes that decide where bytes start.
constexpr qint64 alignmentBytes = qint64(1) << 14;
// Byte values agree this much more often at the best character offset
// than at the others when the characters group into bytes.
constexpr double alignedGain = 1.1;
// Frames up to this many bytes are also looked for as neighbours that
// resemble each other (an audio sample beside the next one), not only as
// columns that hold the same values.
constexpr qint64 shortFrameBytes = 32;
// Longer frames proposed by the lag correlation's comb over their multiples.
constexpr int combCandidates = 24;
constexpr int combTeeth = 16;
// A fold needs this many frames in each column to be judged.
constexpr qint64 fewestFrames = 32;
// A shorter level that a stronger one is a multiple of is kept only when it
// agrees this much more than the stronger one's columns folded onto it give.
constexpr double ownShare = 1.5;

struct Piece
{
    qint64 firstByte = 0;
    std::vector<quint8> bytes;
};

quint8 byteAt(const CharSignal &signal, qint64 firstChar)
{
    return quint8(signal.word(firstChar, 8));
}

// The chance that two of the values counted agree, without the bias of
// counting a value with itself.
double agreement(const quint32 *counts, qint64 total)
{
    if (total < 2)
        return 0;
    double sum = 0;
    for (int v = 0; v < 256; ++v)
        sum += double(counts[v]) * (double(counts[v]) - 1);
    return sum / (double(total) * double(total - 1));
}

struct Fold
{
    double gain = 0;  // mean column agreement above the agreement of any two bytes
    double sigma = 0; // its spread for bytes without a frame
    std::vector<double> columns;
    std::vector<quint8> values; // each column's most frequent value
};

class ByteFolder
{
public:
    explicit ByteFolder(const std::vector<Piece> &pieces)
        : pieces(pieces)
    {
        std::array<quint32, 256> counts{};
        for (const Piece &p : pieces) {
            for (quint8 v : p.bytes)
                ++counts[v];
            total += qint64(p.bytes.size());
        }
        base = agreement(counts.data(), total);
        fillValue = quint8(std::max_element(counts.begin(), counts.end()) - counts.begin());
        for (quint32 c : counts) {
            const double p = double(c) / double(std::max<qint64>(total, 1));
            cubes += p * p * p;
        }
    }

    qint64 size() const { return total; }
    double baseAgreement() const { return base; }
    // The most frequent value: what a block is padded with.
    quint8 fill() const { return fillValue; }

    Fold fold(qint64 period)
    {
        Fold out;
        out.values.assign(size_t(period), 0);
        out.columns.assign(size_t(period), 0.0);
        // Column by column, so that the counts stay in the nearest cache
        // however long the period; each column's pairs and most frequent
        // value grow as it is counted, and its counts are cleared by walking
        // its bytes again.
        std::array<quint32, 256> counts{};
        double sum = 0;
        for (qint64 j = 0; j < period; ++j) {
            const auto walk = [&](const auto &visit) {
                for (const Piece &p : pieces) {
                    const qint64 n = qint64(p.bytes.size());
                    for (qint64 i = ((j - p.firstByte) % period + period) % period; i < n; i += period)
                        visit(p.bytes[size_t(i)]);
                }
            };
            quint64 pairs = 0; // whole counts: no conversion per byte
            qint64 frames = 0;
            quint32 top = 0;
            walk([&](quint8 v) {
                quint32 &c = counts[v];
                pairs += 2 * quint64(c);
                ++c;
                ++frames;
                if (c > top) {
                    top = c;
                    out.values[size_t(j)] = v;
                }
            });
            walk([&](quint8 v) { counts[v] = 0; });
            const double f = double(frames);
            out.columns[size_t(j)] = f >= 2 ? double(pairs) / (f * (f - 1)) : 0.0;
            sum += out.columns[size_t(j)];
        }
        out.gain = sum / double(period) - base;
        // Agreement in a column of F independent bytes varies about as
        // 4/F (sum p^3 - (sum p^2)^2) + 2/F^2 sum p^2 (1 - sum p^2).
        const double f = double(total) / double(period);
        const double columnVariance = 4.0 / f * std::max(cubes - base * base, 0.0) + 2.0 / (f * f) * base * (1 - base);
        out.sigma = std::sqrt(columnVariance / double(period));
        return out;
    }

private:
    const std::vector<Piece> &pieces;
    qint64 total = 0;
    double base = 0;
    double cubes = 0;
    quint8 fillValue = 0;
};

// Columns at least this share of the most stable one are stable ones.
constexpr double stableShare = 0.5;

// Where a frame starts: the most stable column that holds something other
// than the padding value (a sync byte, a header's first field), taken back
// over the stable columns before it. Among equally stable ones, the one
// after the longest stretch without any, as a header follows the body of
// the frame before.
qint64 frameStartColumn(const Fold &fold, quint8 fill)
{
    const qint64 n = qint64(fold.columns.size());
    const auto at = [&](qint64 j) { return size_t((j % n + n) % n); };
    const auto content = [&](qint64 j) { return fold.values[at(j)] != fill; };
    double top = 0;
    for (qint64 j = 0; j < n; ++j) {
        if (content(j))
            top = std::max(top, fold.columns[size_t(j)]);
    }
    if (!(top > 0))
        return 0;
    std::vector<qint64> peaks;
    for (qint64 j = 0; j < n; ++j) {
        if (content(j) && fold.columns[size_t(j)] >= stableShare * top)
            peaks.push_back(j);
    }
    qint64 best = peaks.front();
    qint64 longestGap = -1;
    for (size_t i = 0; i < peaks.size(); ++i) {
        const qint64 before = i > 0 ? peaks[i - 1] : peaks.back() - n;
        if (peaks[i] - before > longestGap) {
            longestGap = peaks[i] - before;
            best = peaks[i];
        }
    }
    const double floor = 0.5 * top;
    for (qint64 k = 0; k < n - 1 && content(best - 1) && fold.columns[at(best - 1)] >= floor; ++k)
        --best;
    return qint64(at(best));
}

// Samples of more than one byte (PCM audio): a sample's high byte follows
// the same column of the frame before closely while its low byte does not,
// so the differences between a byte and the byte a frame before are spread
// evenly in some columns and gathered in others. Content that repeats (a
// tone, a picture's row) brings differences near zero in every column
// alike, and text or compressed data is alike in every column, so only the
// sample frame shows both kinds. The shortest such frame is the sample
// frame; its multiples repeat its columns.
constexpr qint64 longestSampleFrame = 16;
// A column whose differences agree at most this many times more often than
// evenly spread ones holds low bytes; one of at least the second holds high
// bytes, when its differences are also small: this many times smaller than
// evenly spread ones on average. Bytes that repeat exactly (a sync word, a
// fixed bit of a serial line) gather at zero or on a lattice but leave the
// rest of the differences as large as ever.
constexpr double spreadColumn = 2.0;
constexpr double gatheredColumn = 4.0;
constexpr double smallDifferences = 2.0;
// The mean size of differences spread evenly over -128 to 127.
constexpr double evenDifference = 64.0;
// Differences each column needs to be judged.
constexpr qint64 fewestDifferences = 4096;

struct SampleFrame
{
    qint64 bytes = 0;
    double score = 0;
    qint64 phase = 0;       // the byte after a high byte: where a sample starts
    qint64 sampleBytes = 0; // the frame over its high bytes, one a channel
};

SampleFrame findSampleFrame(const std::vector<Piece> &pieces)
{
    std::vector<quint32> counts;
    for (qint64 p = 2; p <= longestSampleFrame; ++p) {
        counts.assign(size_t(p) * 256, 0);
        std::vector<qint64> totals(size_t(p), 0);
        std::vector<qint64> sizes(size_t(p), 0);
        for (const Piece &piece : pieces) {
            const qint64 n = qint64(piece.bytes.size());
            for (qint64 i = p, column = (piece.firstByte + p) % p; i < n;
                 ++i, column = column + 1 == p ? 0 : column + 1) {
                const quint8 d = quint8(piece.bytes[size_t(i)] - piece.bytes[size_t(i - p)]);
                ++counts[size_t(column) * 256 + d];
                ++totals[size_t(column)];
                sizes[size_t(column)] += std::abs(int(qint8(d)));
            }
        }
        std::vector<double> columns(static_cast<size_t>(p), 0.0);
        for (qint64 c = 0; c < p; ++c) {
            if (totals[size_t(c)] < fewestDifferences)
                return {};
            // Relative to evenly spread differences, which agree 1 in 256.
            columns[size_t(c)] = 256.0 * agreement(&counts[size_t(c) * 256], totals[size_t(c)]);
        }
        const double low = *std::min_element(columns.begin(), columns.end());
        double high = 0;
        qint64 channels = 0;
        for (qint64 c = 0; c < p; ++c) {
            const double meanSize = double(sizes[size_t(c)]) / double(totals[size_t(c)]);
            if (smallDifferences * meanSize <= evenDifference) {
                high = std::max(high, columns[size_t(c)]);
                channels += columns[size_t(c)] >= gatheredColumn;
            }
        }
        if (low > spreadColumn || high < gatheredColumn)
            continue;
        SampleFrame frame;
        frame.bytes = p;
        frame.score = 1 - low / high;
        frame.sampleBytes = p % channels == 0 ? p / channels : p;
        // The first column markedly more spread than the one before: a low
        // byte after the high byte of the sample before.
        for (qint64 c = 0; c < p; ++c) {
            if (2 * columns[size_t(c)] <= columns[size_t((c + p - 1) % p)]) {
                frame.phase = c;
                break;
            }
        }
        return frame;
    }
    return {};
}

struct Candidate
{
    qint64 bytes = 0;
    double fixed = 0;      // how much more often the fold's columns agree
    double neighbours = 0; // how much more alike neighbouring frames are
    qint64 phase = 0;

    double score() const { return std::max(fixed, neighbours); }
};

} // namespace

ByteFrames findByteFrames(const CharSignal &signal, const LagCorrelation &acf, qint64 longestBytes,
                          const std::function<bool()> &keepGoing)
{
    ByteFrames result;
    const qint64 chars = signal.size();
    if (chars < 8 * 64)
        return result;

    // Bytes are read from the first character on, as the loaded bytes of
    // a binary file are (runs of 0x00 and 0xFF agree at every offset, so
    // the data cannot be asked where bytes start). The byte is a level of
    // its own when its values agree more often there than at the other
    // offsets.
    const int o = 0;
    std::array<double, 8> aligned{};
    for (int k = 0; k < 8; ++k) {
        std::array<quint32, 256> counts{};
        const qint64 n = std::min(alignmentBytes, (chars - k) / 8);
        qint64 used = 0;
        int last = -1;
        for (qint64 b = 0; b < n; ++b) {
            const int value = byteAt(signal, k + 8 * b);
            // A run of one value counts once.
            if (value != last)
                ++counts[size_t(value)], ++used;
            last = value;
        }
        aligned[size_t(k)] = agreement(counts.data(), used);
    }
    double others = 0;
    for (int k = 1; k < 8; ++k)
        others += aligned[size_t(k)] / 7.0;
    result.structured = aligned[0] > alignedGain * others;
    result.alignment = o;
    result.unitScore = std::max(0.0, (aligned[0] - others) / std::max(1 - others, 1e-9));

    const qint64 byteCount = (chars - o) / 8;
    std::vector<Piece> pieces;
    const qint64 pieceLength = std::min(pieceBytes, byteCount);
    const int count =
        byteCount <= pieceLength * pieceCount ? int((byteCount + pieceLength - 1) / pieceLength) : pieceCount;
    for (int i = 0; i < count; ++i) {
        Piece p;
        p.firstByte = count > 1 && byteCount > pieceLength * pieceCount
                          ? qint64(double(byteCount - pieceLength) * i / (count - 1))
                          : i * pieceLength;
        const qint64 length = std::min(pieceLength, byteCount - p.firstByte);
        p.bytes.resize(size_t(std::max<qint64>(length, 0)));
        for (qint64 b = 0; b < length; ++b)
            p.bytes[size_t(b)] = byteAt(signal, o + 8 * (p.firstByte + b));
        pieces.push_back(std::move(p));
    }
    ByteFolder folder(pieces);
    longestBytes = std::min(longestBytes, folder.size() / fewestFrames);
    if (longestBytes < 1)
        return result;

    // Periods to judge: every short one, and the longer ones whose
    // multiples stand above their neighbours in the lag correlation.
    std::vector<qint64> periods;
    for (qint64 p = 1; p <= std::min(shortFrameBytes, longestBytes); ++p)
        periods.push_back(p);
    const std::vector<double> &r = acf.r;
    const auto contrast = [&](qint64 lag) { return r[size_t(lag)] - 0.5 * (r[size_t(lag - 8)] + r[size_t(lag + 8)]); };
    std::vector<std::pair<double, qint64>> comb;
    for (qint64 p = shortFrameBytes + 1; p <= longestBytes && 8 * p + 8 < acf.lagCount(); ++p) {
        double sum = 0;
        int teeth = 0;
        for (qint64 k = 1; k <= combTeeth && 8 * k * p + 8 < acf.lagCount(); ++k, ++teeth)
            sum += contrast(8 * k * p);
        comb.emplace_back(sum / teeth, p);
    }
    const size_t keep = std::min(comb.size(), size_t(combCandidates));
    std::partial_sort(comb.begin(), comb.begin() + qint64(keep), comb.end(), std::greater<>());
    for (size_t i = 0; i < keep; ++i)
        periods.push_back(comb[i].second);
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());

    const double base = folder.baseAgreement();
    std::vector<Candidate> judged;
    for (qint64 p : periods) {
        if (keepGoing && !keepGoing())
            return result;
        const Fold fold = folder.fold(p);
        Candidate c;
        c.bytes = p;
        if (p > 1 && fold.gain > detectionSigmas * fold.sigma)
            c.fixed = fold.gain / std::max(1 - base, 1e-9);
        // Neighbouring frames that resemble each other: the lag correlation
        // stands above the lags a byte shorter and a byte longer.
        const qint64 lag = 8 * p;
        if (p > 1 && p <= shortFrameBytes && lag + 8 < acf.lagCount() && r[size_t(lag)] > r[size_t(lag - 1)] &&
            r[size_t(lag)] > r[size_t(lag + 1)] && contrast(lag) > detectionSigmas * acf.sigma(lag))
            c.neighbours = contrast(lag);
        c.phase = frameStartColumn(fold, folder.fill());
        if (c.score() > 0)
            judged.push_back(c);
    }

    // Shortest first: a multiple of a level is a level of its own only when
    // it agrees markedly more in the same way.
    std::vector<Candidate> kept;
    for (Candidate c : judged) {
        for (const Candidate &k : kept) {
            if (c.bytes % k.bytes != 0)
                continue;
            if (k.fixed >= fundamentalShare * c.fixed)
                c.fixed = 0;
            if (k.neighbours >= fundamentalShare * c.neighbours)
                c.neighbours = 0;
        }
        if (c.score() > 0)
            kept.push_back(c);
    }
    // A fold at a divisor of a frame sees that frame's columns laid over
    // each other; it is not a level unless it agrees more than that gives.
    std::vector<Candidate> levels;
    for (const Candidate &c : kept) {
        const bool shadow = std::any_of(kept.begin(), kept.end(), [&](const Candidate &k) {
            return k.bytes > c.bytes && k.bytes % c.bytes == 0 && c.neighbours == 0 && k.fixed > c.fixed &&
                   c.fixed <= ownShare * k.fixed * double(c.bytes) / double(k.bytes);
        });
        if (!shadow)
            levels.push_back(c);
    }
    const SampleFrame sample = findSampleFrame(pieces);
    for (const Candidate &c : levels) {
        if (c.bytes != sample.bytes)
            result.levels.push_back({c.bytes, std::min(c.score(), 1.0), o + 8 * c.phase, c.fixed == 0});
    }
    if (sample.bytes > 0) {
        // Channels alike cannot tell the first from the second; where the
        // samples begin after a header can.
        const qint64 start = frameStartAfterHeader(signal, sample.bytes, sample.phase, sample.sampleBytes);
        result.levels.push_back({sample.bytes, sample.score, start >= 0 ? start : o + 8 * sample.phase, false, true});
    }
    return result;
}

namespace {

// Bytes read for a row's padding.
constexpr qint64 paddingBytesRead = qint64(1) << 18;
// A column is padding when zero fills this share of its frames (a header
// or data after the picture aside); a sync byte fills the second.
constexpr double paddingShare = 0.9;
constexpr double syncShare = 0.99;
// Rows are padded by at most this many bytes.
constexpr qint64 longestPadding = 3;
// Frames needed to tell padding from content.
constexpr qint64 fewestPaddedRows = 16;

} // namespace

qint64 rowStartAfterPadding(const CharSignal &signal, qint64 frameBytes)
{
    const qint64 bytes = std::min(signal.size() / 8, paddingBytesRead);
    if (frameBytes <= 2 * longestPadding || bytes < fewestPaddedRows * frameBytes)
        return -1;
    std::vector<quint32> counts(size_t(frameBytes) * 256, 0);
    for (qint64 b = 0; b < bytes; ++b)
        ++counts[size_t(b % frameBytes) * 256 + byteAt(signal, 8 * b)];
    const double rows = double(bytes) / double(frameBytes);
    std::vector<qint64> fixed;
    for (qint64 c = 0; c < frameBytes; ++c) {
        const quint32 *column = &counts[size_t(c) * 256];
        const auto top = std::max_element(column, column + 256);
        if (top != column && double(*top) >= syncShare * rows)
            return -1;
        if (top == column && double(*top) >= paddingShare * rows)
            fixed.push_back(c);
    }
    if (fixed.empty() || qint64(fixed.size()) > longestPadding)
        return -1;
    // One run, perhaps across the frame's end.
    qint64 runEnd = -1;
    for (qint64 c : fixed) {
        const qint64 next = (c + 1) % frameBytes;
        if (std::find(fixed.begin(), fixed.end(), next) == fixed.end()) {
            if (runEnd >= 0)
                return -1;
            runEnd = next;
        }
    }
    return 8 * runEnd;
}

namespace {

// Two bytes resemble each other when they differ by at most this.
constexpr int closeBytes = 8;
// Rows start after the first run of this many bytes that resemble the next row.
constexpr qint64 alikeRun = 16;
// Rows compared for a header's columns; at least this share of their bytes
// resemble the next row when the first row's differ only for a header.
constexpr qint64 headerRowsCompared = 32;
constexpr double alikeShare = 0.8;

} // namespace

qint64 rowStartAfterHeader(const CharSignal &signal, qint64 frameBytes)
{
    const qint64 rows = std::min(signal.size() / 8 / std::max<qint64>(frameBytes, 1), headerRowsCompared + 1);
    if (frameBytes <= alikeRun || rows < 4)
        return -1;
    const auto at = [&](qint64 b) { return int(byteAt(signal, 8 * b)); };
    const auto alike = [&](qint64 b) { return std::abs(at(b) - at(b + frameBytes)) <= closeBytes; };
    // The header may be longer than a row, but leaves rows to compare.
    qint64 start = -1;
    for (qint64 b = 0, run = 0; b < (rows - 3) * frameBytes && start < 0; ++b) {
        run = alike(b) ? run + 1 : 0;
        if (run == alikeRun)
            start = b + 1 - alikeRun;
    }
    if (start <= 0)
        return -1;
    // The header's columns in the rows after it resemble the next row.
    qint64 compared = 0;
    qint64 alikeCount = 0;
    for (qint64 r = start / frameBytes + 1; r + 1 < rows; ++r) {
        for (qint64 b = 0; b < std::min(start, frameBytes); ++b, ++compared)
            alikeCount += alike(r * frameBytes + b);
    }
    return compared > 0 && double(alikeCount) >= alikeShare * double(compared) ? 8 * (start % frameBytes) : -1;
}

namespace {

// Bytes read for where the frames begin.
constexpr qint64 headerBytesRead = qint64(1) << 16;
// The bytes before the frames begin fit the frame's columns this much less
// (in nats) than bytes spread evenly would: less is chance.
constexpr double headerEvidence = 8.0;
// Differences each column needs for its histogram.
constexpr qint64 fewestHeaderDifferences = 256;
// Differences are told apart only by their size, in steps of this many:
// whether a byte follows the frame before closely, not which exact values
// a waveform repeats.
constexpr int differenceStep = 8;
constexpr int differenceBins = 128 / differenceStep;

int differenceBin(quint8 from, quint8 to)
{
    return std::min(std::abs(int(qint8(quint8(to - from)))), 127) / differenceStep;
}

// How many low bits of a byte offset are zero.
int boundary(qint64 byte)
{
    int bits = 0;
    while (bits < 62 && (byte & (qint64(1) << bits)) == 0)
        ++bits;
    return bits;
}

} // namespace

qint64 frameStartAfterHeader(const CharSignal &signal, qint64 frameBytes, qint64 startByte, qint64 startStep)
{
    const qint64 p = frameBytes;
    const qint64 n = std::min(signal.size() / 8, headerBytesRead);
    if (p < 2 || p > longestSampleFrame || n < p + fewestHeaderDifferences * p || startStep < 1 || p % startStep != 0)
        return -1;
    std::vector<quint8> x(static_cast<size_t>(n));
    for (qint64 b = 0; b < n; ++b)
        x[size_t(b)] = byteAt(signal, 8 * b);
    std::array<double, differenceBins> even{};
    for (int d = 0; d < 256; ++d)
        even[size_t(differenceBin(0, quint8(d)))] += 1.0 / 256;
    // Each column's differences to the frame after, each size counted once
    // more so that none is impossible.
    std::vector<double> counts(size_t(p) * differenceBins, 1.0);
    const auto cell = [&](qint64 b) {
        return size_t(b % p) * differenceBins + size_t(differenceBin(x[size_t(b)], x[size_t(b + p)]));
    };
    for (qint64 b = 0; b + p < n; ++b)
        ++counts[cell(b)];
    const double total = double(n - p) / double(p) + differenceBins;
    // The header ends where the bytes before have fitted the columns least:
    // each byte adds how much less likely its difference is in its column
    // than among differences spread evenly, so columns whose differences are
    // spread anyway (a sample's low byte) count for nothing.
    double misfit = 0;
    double most = 0;
    qint64 end = 0;
    for (qint64 b = 0; b + p < n; ++b) {
        const size_t c = cell(b);
        misfit -= std::log(counts[c] / total / even[c % differenceBins]);
        if (misfit > most) {
            most = misfit;
            end = b + 1;
        }
    }
    if (most < headerEvidence)
        return -1;
    // That end is known to a few bytes only: a byte of the header may fit by
    // chance, the first frames may fit badly (a sound's onset), and channels
    // alike give no other clue. Formats pad their headers to whole words, so
    // the frames begin on the coarsest boundary within a frame of it where
    // a frame may start.
    qint64 chosen = -1;
    for (qint64 s = std::max<qint64>(end - p + 1, 0); s < end + p; ++s) {
        if (((s - startByte) % startStep + startStep) % startStep != 0)
            continue;
        if (chosen < 0 || boundary(s) > boundary(chosen) ||
            (boundary(s) == boundary(chosen) && std::abs(s - end) < std::abs(chosen - end)))
            chosen = s;
    }
    return chosen < 0 ? -1 : 8 * (chosen % p);
}
