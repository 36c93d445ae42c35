#include "periodrefine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A measured offset counts when its correlation peak stands this many
// standard deviations above what independent characters give.
constexpr double offsetSigmas = 5.0;
// Characters folded for one measurement, when the data has them.
constexpr double foldCharacters = 131072;
// Places over the whole data where the final fit measures the frame.
constexpr qint64 checkPlaces = 32;
// Of the check places, every this many decide the origin's fraction.
constexpr qint64 fractionPlaceStep = 4;
// Rounds of the final fit.
constexpr int fitRounds = 3;
// Origin fractions tried for the final fold.
constexpr int originFractions = 8;
// A folded frame has at least this many columns, so that a short period is
// followed through a multiple of it.
constexpr double shortestFold = 32;

// Frame k starts at character origin + k * period.
struct Grid
{
    double origin = 0;
    double period = 0;

    qint64 start(qint64 k) const { return std::llround(origin + double(k) * period); }
};

struct Folder
{
    const CharSignal &signal;
    double mean = 0;
    int columns = 0;

    // Adds frames [k, k + count) to `profile`; returns how many lay inside.
    qint64 fold(const Grid &grid, qint64 k, qint64 count, std::vector<double> &profile) const
    {
        qint64 used = 0;
        for (qint64 i = k; i < k + count; ++i) {
            const qint64 start = grid.start(i);
            if (start < 0 || start + columns > signal.size())
                continue;
            signal.accumulate(start, columns, mean, profile.data());
            ++used;
        }
        return used;
    }
};

struct Offset
{
    bool found = false;
    double value = 0;
};

// How far the frames of `local` sit to the right of those of `reference`,
// within `reach` columns, to a fraction of a column.
Offset measureOffset(const std::vector<double> &reference, const std::vector<double> &local, qint64 frames, int reach,
                     double variance)
{
    const int columns = int(reference.size());
    std::vector<double> c(size_t(2 * reach + 1), 0.0);
    for (int i = 0; i <= 2 * reach; ++i) {
        const int s = i - reach;
        double sum = 0;
        for (int j = 0; j < columns; ++j)
            sum += reference[size_t(j)] * local[size_t(((j + s) % columns + columns) % columns)];
        c[size_t(i)] = sum;
    }
    const int best = int(std::max_element(c.begin(), c.end()) - c.begin());
    double energy = 0;
    for (double v : reference)
        energy += v * v;
    const double noise = std::sqrt(double(frames) * variance * energy);
    if (best == 0 || best == 2 * reach || !(c[size_t(best)] > offsetSigmas * noise))
        return {};
    const double left = c[size_t(best - 1)];
    const double centre = c[size_t(best)];
    const double right = c[size_t(best) + 1];
    const double curve = left - 2 * centre + right;
    const double fraction = curve < 0 ? std::clamp(0.5 * (left - right) / curve, -0.5, 0.5) : 0.0;
    return {true, double(best - reach) + fraction};
}

struct Point
{
    double k;
    double t;
};

// Least squares t = origin + k * period.
Grid fit(const std::vector<Point> &points, const Grid &fallback)
{
    if (points.size() < 2)
        return fallback;
    double mk = 0;
    double mt = 0;
    for (const Point &p : points) {
        mk += p.k;
        mt += p.t;
    }
    mk /= double(points.size());
    mt /= double(points.size());
    double skk = 0;
    double skt = 0;
    for (const Point &p : points) {
        skk += (p.k - mk) * (p.k - mk);
        skt += (p.k - mk) * (p.t - mt);
    }
    if (!(skk > 0))
        return fallback;
    const double period = skt / skk;
    return {mt - period * mk, period};
}

// Fixed runs up to this long are markers (start and stop bits), not a
// sync word or header.
constexpr int shortMarkerRun = 3;

// The first column of the longest circular run of columns that carry the
// frame's fixed content (a sync word or header): where a frame starts.
// Negative when every column or none does.
int frameStartColumn(const std::vector<double> &profile, qint64 frames, double variance)
{
    const int columns = int(profile.size());
    double largest = 0;
    for (double v : profile)
        largest = std::max(largest, std::abs(v));
    const double floor = std::max(0.5 * largest, 4.0 * std::sqrt(double(frames) * variance));
    std::vector<char> fixed(static_cast<size_t>(columns), 0);
    int count = 0;
    for (int j = 0; j < columns; ++j) {
        fixed[size_t(j)] = std::abs(profile[size_t(j)]) >= floor ? 1 : 0;
        count += fixed[size_t(j)];
    }
    if (count == 0 || count == columns)
        return -1;
    int bestStart = -1;
    int bestLength = 0;
    // Runs are started only after a free column, so a run across the end
    // is counted once, from its true start.
    for (int j = 0; j < columns; ++j) {
        if (!fixed[size_t(j)] || fixed[size_t((j + columns - 1) % columns)])
            continue;
        int length = 0;
        while (length < columns && fixed[size_t((j + length) % columns)])
            ++length;
        if (length > bestLength) {
            bestLength = length;
            bestStart = j;
        }
    }
    // A short run with one change of value is an end marker and a start
    // marker side by side (a UART's stop bit and start bit): the frame
    // starts at the change.
    if (bestLength <= shortMarkerRun) {
        int change = -1;
        int changes = 0;
        for (int k = 1; k < bestLength; ++k) {
            const double before = profile[size_t((bestStart + k - 1) % columns)];
            const double here = profile[size_t((bestStart + k) % columns)];
            if ((before > 0) != (here > 0)) {
                change = (bestStart + k) % columns;
                ++changes;
            }
        }
        if (changes == 1)
            return change;
    }
    return bestStart;
}

} // namespace

RefinedPeriod refinePeriod(const CharSignal &signal, double mean, double period, double sigma,
                           const std::function<bool()> &keepGoing)
{
    RefinedPeriod result;
    const qint64 n = signal.size();
    const double variance = mean * (1 - mean);
    if (!(period >= 2) || !(variance > 0))
        return result;
    const int multiple = std::max(1, int(std::ceil(shortestFold / period)));
    Grid grid{0, period * multiple};
    double spread = sigma * multiple; // how far grid.period may be off
    const int columns = int(std::floor(grid.period));
    // Beyond a third of the period another frame start could be taken for it.
    const int reach = std::clamp(std::min(columns / 4, int(period / 3)), 1, 16);
    const auto frames = qint64(double(n - columns) / grid.period);
    if (frames < 2)
        return result;
    const auto foldFrames = [&](double uncertainty) {
        // The frames of one fold drift apart by at most a character.
        const double count = std::min(foldCharacters / grid.period, 1.0 / uncertainty);
        return std::clamp<qint64>(qint64(std::min(count, 1e12)), 1, std::max<qint64>(frames / 8, 1));
    };

    const Folder folder{signal, mean, columns};
    const qint64 templateFrames = foldFrames(spread);
    std::vector<double> reference(size_t(columns), 0.0);
    folder.fold(grid, 0, templateFrames, reference);

    std::vector<Point> points{{0, 0}};
    std::vector<double> local;
    const auto measure = [&](qint64 k, qint64 count) {
        local.assign(size_t(columns), 0.0);
        const qint64 used = folder.fold(grid, k, count, local);
        const Offset offset = measureOffset(reference, local, used, reach, variance);
        if (offset.found)
            points.push_back({double(k), grid.origin + double(k) * grid.period + offset.value});
        return offset.found;
    };

    // Each measurement lets the next go as far as the remaining error keeps
    // the frame within half the reach.
    qint64 last = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return result;
        const qint64 count = foldFrames(spread);
        const qint64 end = std::max<qint64>(frames - count, 0);
        const qint64 k = qint64(std::min(double(end), 0.5 * reach / spread));
        if (k <= last || !measure(k, count))
            break;
        grid = fit(points, grid);
        last = k;
        spread = 0.25 / double(k);
        if (k == end)
            break;
    }

    // The final fit over the whole data, which also checks that the frame
    // is there all along.
    const qint64 count = foldFrames(spread);
    const qint64 end = std::max<qint64>(frames - count, 0);
    const qint64 places = std::min(checkPlaces, end + 1);
    std::vector<qint64> at;
    for (qint64 i = 0; i < places; ++i)
        at.push_back(places > 1 ? qint64(double(end) * double(i) / double(places - 1)) : 0);
    // An offset is measured a little short of its true value, so the fit is
    // repeated until the measured offsets are all near zero.
    for (int round = 0; round < fitRounds; ++round) {
        points.clear();
        int hits = 0;
        for (qint64 k : at) {
            if (keepGoing && !keepGoing())
                return result;
            hits += measure(k, count);
        }
        if (2 * qint64(hits) < places)
            return result;
        const Grid before = grid;
        grid = fit(points, grid);
        if (std::abs(grid.period - before.period) * double(frames) < 0.01)
            break;
    }

    // A fractional period puts frame starts on rounded characters; the
    // origin's fraction decides which way each rounds, so the one that
    // lines the frames up best is kept.
    std::vector<double> profile;
    qint64 folded = 0;
    double sumSquares = -1;
    const Grid fitted = grid;
    // Every few places decide the fraction; all of them then give the
    // frame's profile.
    const auto foldAt = [&](const Grid &g, qint64 step, std::vector<double> &sums) {
        sums.assign(size_t(columns), 0.0);
        qint64 used = 0;
        for (size_t i = 0; i < at.size(); i += size_t(step))
            used += folder.fold(g, at[i], count, sums);
        return used;
    };
    const auto squares = [&](const std::vector<double> &sums, qint64 used) {
        double sum = 0;
        for (double v : sums)
            sum += v * v / double(used);
        return sum;
    };
    double bestSquares = -1;
    for (int f = 0; f < originFractions; ++f) {
        const Grid trial{fitted.origin + (f + 0.5) / originFractions - 0.5, fitted.period};
        const qint64 used = foldAt(trial, fractionPlaceStep, profile);
        if (used == 0)
            return result;
        const double s = squares(profile, used);
        if (s > bestSquares) {
            bestSquares = s;
            grid = trial;
        }
    }
    folded = foldAt(grid, 1, profile);
    sumSquares = squares(profile, folded);
    // Independent characters give sumSquares = columns * variance on average.
    const double explained = (sumSquares - double(columns) * variance) / (double(columns) * double(folded) * variance);

    result.found = true;
    result.period = grid.period / multiple;
    result.score = std::clamp(explained, 0.0, 1.0);
    const int startColumn = frameStartColumn(profile, folded, variance);
    if (startColumn >= 0) {
        result.phase = std::fmod(grid.origin + startColumn, result.period);
        if (result.phase < 0)
            result.phase += result.period;
    }
    return result;
}
