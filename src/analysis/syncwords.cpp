#include "syncwords.h"
#include "bitspelling.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// Candidates start as 16-bit words counted over a sample of the data:
// enough bits that chance gives each few matches, few enough for a table.
constexpr int gramBits = 16;
constexpr int gramCount = 1 << gramBits;
// The sample: this many characters at most, in blocks spread over the data.
constexpr qint64 sampleLimit = qint64(1) << 21;
constexpr qint64 sampleBlock = qint64(1) << 16;
// Words looked at more closely, and the matches of one that are tallied.
constexpr int gramsFollowed = 32;
constexpr int matchesTallied = 2048;
// A bit holds when this share of the matches agree on it: flipped bits
// leave a sync word's bits well above, random bits hover at one half.
constexpr double holdingShare = 0.8;
// A shorter word whose count is no more than this times a longer one's that
// holds it is that longer word, cut.
constexpr double sameCount = 1.25;

struct Candidate
{
    QByteArray bits;
    qint64 sampleCount = 0;
    bool dropped = false;
};

// `count` characters of the input from character `from` on, appended to
// `out`. Text is read as bytes: the sample needs no exact offsets, only the
// runs of '0' and '1'.
bool readCharacters(QFile &file, const SearchInput &input, qint64 from, qint64 count, QByteArray &out)
{
    if (input.source) {
        // Whole samples around the characters, then cut to them.
        const int bits = input.source->bitsPerSample();
        const qint64 first = from / bits;
        const qint64 samples = (from + count + bits - 1) / bits - first;
        std::vector<quint8> values(size_t(std::max<qint64>(samples, 0)));
        const qint64 got = input.source->read(first, samples, values.data());
        QByteArray spelled(int(std::max<qint64>(got, 0) * bits), '0');
        char *end = spelled.data();
        for (qint64 i = 0; i < got; ++i)
            end = spellBits(values[size_t(i)], bits, end);
        out.append(spelled.mid(int(from - first * bits), int(count)));
        return got == samples;
    }
    const qint64 first = input.startSample * input.bitsPerSample + from;
    if (input.mode == InputMode::Text) {
        if (!file.seek(first))
            return false;
        out.append(file.read(count));
        return true;
    }
    if (input.mode == InputMode::UnpackedBits || input.mode == InputMode::TextBitsOnly) {
        // Text-01 keeps only its "0"/"1" bytes: near enough to `first`.
        if (!file.seek(first))
            return false;
        const QByteArray bytes = file.read(count);
        for (const char byte : bytes) {
            if (input.mode == InputMode::UnpackedBits)
                out.append(bitCharacter(uchar(byte)));
            else if (byte == '0' || byte == '1')
                out.append(byte);
        }
        return true;
    }
    const int skip = int(first % 8);
    if (!file.seek(first / 8))
        return false;
    const QByteArray bytes = file.read((skip + count + 7) / 8);
    const bool msbFirst = input.mode == InputMode::BytesMsbFirst;
    qint64 written = 0;
    for (int i = 0; i < bytes.size() && written < count; ++i) {
        const auto byte = uchar(bytes[i]);
        for (int k = i == 0 ? skip : 0; k < 8 && written < count; ++k, ++written)
            out.append(bitCharacter(msbFirst ? byte >> (7 - k) : byte >> k));
    }
    return true;
}

// All the characters when few, else blocks spread evenly from the first to
// the last, each ended by a line feed so that no match runs from one into
// the next.
bool sampleCharacters(const SearchInput &input, qint64 total, QByteArray &sample)
{
    QFile file(input.path);
    if (!input.source && (!QFileInfo(input.path).isFile() || !file.open(QIODevice::ReadOnly)))
        return false;
    if (total <= sampleLimit)
        return readCharacters(file, input, 0, total, sample);
    const qint64 blocks = sampleLimit / sampleBlock;
    sample.reserve(int(blocks * (sampleBlock + 1)));
    for (qint64 b = 0; b < blocks; ++b) {
        if (!readCharacters(file, input, (total - sampleBlock) * b / (blocks - 1), sampleBlock, sample))
            return false;
        sample.append('\n');
    }
    return true;
}

double binomial(int n, int k)
{
    double c = 1;
    for (int i = 1; i <= k; ++i)
        c = c * (n - k + i) / i;
    return c;
}

// How often chance alone would have `bits` match with up to `errors` bits
// differing at `positions` starts, where a bit is '1' with chance `ones`.
double chanceCount(const QByteArray &bits, int errors, double positions, double ones)
{
    const auto set = double(bits.count('1'));
    const double exact = std::pow(ones, set) * std::pow(1 - ones, double(bits.size()) - set);
    double near = 0;
    for (int e = 0; e <= errors; ++e)
        near += binomial(int(bits.size()), e);
    return positions * std::min(1.0, exact * near);
}

// Far more than chance: well past its spread, and more than a handful.
bool beyondChance(double count, double chance)
{
    return count >= std::max(8.0, 4 * chance + 10 * std::sqrt(chance));
}

// The starts of the matches of `bits` in `sample`: their number, and the
// first `most` of them in `starts`.
qint64 matchesIn(const QByteArray &sample, const QByteArray &bits, std::vector<qint64> *starts,
                 qint64 most = matchesTallied)
{
    const PatternMatcher matcher(bits, syncWordErrors(int(bits.size())));
    qint64 count = 0;
    matcher.scan(sample.constData(), sample.size(), 0,
                 [&](qint64 first, const std::uint64_t *words, const std::uint64_t *, qint64 wordCount) {
                     for (qint64 w = 0; w < wordCount; ++w) {
                         for (std::uint64_t word = words[w]; word; word &= word - 1) {
                             if (starts && count < most)
                                 starts->push_back(first + 64 * w + qCountTrailingZeroBits(quint64(word)));
                             ++count;
                         }
                     }
                 });
    return count;
}

// Where the bits around the matches at `starts` agree, taking the majority
// bit at each offset: drops the ends of `bits` that do not hold and adds the
// bits beside them that do, up to longestSyncWord. Empty when less than
// shortestSyncWord bits hold.
QByteArray holdingBits(const QByteArray &sample, const std::vector<qint64> &starts, int length)
{
    if (starts.empty())
        return {};
    const int margin = std::max(0, longestSyncWord - length);
    const int width = length + 2 * margin;
    std::vector<int> ones(size_t(width), 0);
    std::vector<int> zeros(size_t(width), 0);
    for (const qint64 start : starts) {
        for (int o = 0; o < width; ++o) {
            const qint64 at = start - margin + o;
            if (at < 0 || at >= sample.size())
                continue;
            ones[size_t(o)] += sample[int(at)] == '1';
            zeros[size_t(o)] += sample[int(at)] == '0';
        }
    }
    const auto share = [&](int o) {
        return o < 0 || o >= width ? 0.0 : double(std::max(ones[size_t(o)], zeros[size_t(o)])) / double(starts.size());
    };
    int lo = margin;
    int hi = margin + length;
    while (lo < hi && share(lo) < holdingShare)
        ++lo;
    while (hi > lo && share(hi - 1) < holdingShare)
        --hi;
    while (hi - lo < longestSyncWord && hi > lo) {
        const double left = share(lo - 1);
        const double right = share(hi);
        if (std::max(left, right) < holdingShare)
            break;
        if (left > right)
            --lo;
        else
            ++hi;
    }
    if (hi - lo < shortestSyncWord)
        return {};
    QByteArray bits;
    for (int o = lo; o < hi; ++o)
        bits.append(ones[size_t(o)] > zeros[size_t(o)] ? '1' : '0');
    return bits;
}

// The 16-bit words far more frequent in the sample than chance, most
// frequent first, each with the starts of its first matches.
std::vector<std::pair<QByteArray, std::vector<qint64>>> frequentGrams(const QByteArray &sample, double &ones,
                                                                      qint64 &positions)
{
    std::vector<quint32> counts(gramCount, 0);
    quint32 gram = 0;
    int run = 0;
    qint64 setBits = 0;
    qint64 bits = 0;
    positions = 0;
    // Without a branch on each character: a sample is nearly all bits.
    for (const char c : sample) {
        const bool one = c == '1';
        const bool bit = one || c == '0';
        gram = ((gram << 1) | quint32(one)) & (gramCount - 1);
        setBits += one;
        bits += bit;
        run = bit ? run + 1 : 0;
        if (run >= gramBits) {
            ++counts[gram];
            ++positions;
        }
    }
    ones = bits > 0 ? double(setBits) / double(bits) : 0.5;
    std::vector<std::pair<quint32, quint32>> frequent; // count, gram
    std::array<double, gramBits + 1> chance{};         // of a word with this many ones
    for (int set = 0; set <= gramBits; ++set)
        chance[size_t(set)] = double(positions) * std::pow(ones, set) * std::pow(1 - ones, gramBits - set);
    for (int g = 0; g < gramCount; ++g) {
        const quint32 n = counts[size_t(g)];
        if (n > 0 && beyondChance(n, chance[size_t(qPopulationCount(quint32(g)))]))
            frequent.emplace_back(n, quint32(g));
    }
    std::sort(frequent.begin(), frequent.end(), std::greater<>());
    if (frequent.size() > size_t(gramsFollowed))
        frequent.resize(gramsFollowed);

    // Their starts, in one more pass.
    std::vector<int> slot(gramCount, -1);
    std::vector<std::pair<QByteArray, std::vector<qint64>>> grams(frequent.size());
    for (size_t i = 0; i < frequent.size(); ++i) {
        slot[frequent[i].second] = int(i);
        for (int b = 0; b < gramBits; ++b)
            grams[i].first.append(char('0' + ((frequent[i].second >> (gramBits - 1 - b)) & 1)));
    }
    run = 0;
    for (int i = 0; i < sample.size(); ++i) {
        const char c = sample[i];
        const bool bit = c == '1' || c == '0';
        gram = ((gram << 1) | quint32(c == '1')) & (gramCount - 1);
        run = bit ? run + 1 : 0;
        if (run >= gramBits && slot[gram] >= 0) {
            auto &starts = grams[size_t(slot[gram])].second;
            if (starts.size() < size_t(matchesTallied))
                starts.push_back(i - gramBits + 1);
        }
    }
    return grams;
}

// Each frequent word grown to the bits that hold around its matches, and
// grown again around the matches of what it became until it settles.
// `ones`: the share of the sample's bits that are 1 (one half without any).
std::vector<Candidate> candidatesIn(const QByteArray &sample, double &ones)
{
    ones = 0.5;
    qint64 positions = 0;
    std::vector<Candidate> candidates;
    // Words already grown, and what each became: the pieces of one sync
    // word all grow into the same bits, which need growing only once.
    std::vector<QByteArray> seen;
    const auto known = [&](const QByteArray &bits) { return std::find(seen.begin(), seen.end(), bits) != seen.end(); };
    // The characters that the matches of the words found so far cover: a
    // frequent word whose middle lies mostly there is a piece of one of
    // them, or one with a few bits beside it.
    std::vector<bool> covered(size_t(sample.size()), false);
    for (const auto &[gram, starts] : frequentGrams(sample, ones, positions)) {
        const auto inside =
            std::count_if(starts.begin(), starts.end(), [&](qint64 at) { return covered[size_t(at + gramBits / 2)]; });
        if (2 * inside > qint64(starts.size()))
            continue;
        QByteArray bits = holdingBits(sample, starts, gramBits);
        if (bits.isEmpty() || known(bits))
            continue;
        std::vector<QByteArray> path{bits};
        bool settled = false;
        for (int round = 0; round < 4 && !bits.isEmpty() && !settled; ++round) {
            std::vector<qint64> matches;
            matchesIn(sample, bits, &matches);
            const QByteArray next = holdingBits(sample, matches, int(bits.size()));
            settled = next == bits;
            if (!settled && known(next)) {
                bits.clear();
                break;
            }
            bits = next;
            path.push_back(bits);
        }
        seen.insert(seen.end(), path.begin(), path.end());
        if (bits.isEmpty())
            continue;
        std::vector<qint64> all;
        const qint64 count = matchesIn(sample, bits, &all, sample.size());
        if (!beyondChance(double(count), chanceCount(bits, syncWordErrors(int(bits.size())), double(positions), ones)))
            continue;
        candidates.push_back({bits, count});
        for (const qint64 at : all)
            std::fill_n(covered.begin() + at, std::min<qint64>(bits.size(), sample.size() - at), true);
    }
    // A word inside another: with about the same count it is that word cut
    // short; with many more it is a word of its own, and the longer one is
    // it with bits after it that vary.
    for (Candidate &shorter : candidates) {
        for (Candidate &longer : candidates) {
            if (&shorter == &longer || shorter.dropped || longer.dropped || shorter.bits.size() >= longer.bits.size() ||
                !longer.bits.contains(shorter.bits))
                continue;
            if (double(shorter.sampleCount) <= sameCount * double(longer.sampleCount))
                shorter.dropped = true;
            else
                longer.dropped = true;
        }
    }
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const Candidate &c) { return c.dropped; }),
                     candidates.end());
    return candidates;
}

double bitsExplained(const SyncWord &word)
{
    return double(word.count) * double(word.bits.size());
}

// Where the quartiles of `count` values lie once sorted.
std::array<qint64, 3> quartileRanks(qint64 count)
{
    const auto at = [&](double share) { return qint64(std::llround(share * double(count - 1))); };
    return {at(0.25), at(0.5), at(0.75)};
}

// The values below which a quarter, half and three quarters of the
// (non-empty, sorted-to-be) `values` lie. The quartiles are looked for on
// either side of the median, each in half the values.
template<typename Value>
std::array<double, 3> quartiles(std::vector<Value> &values)
{
    const auto [lower, middle, upper] = quartileRanks(qint64(values.size()));
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    if (lower < middle)
        std::nth_element(values.begin(), values.begin() + lower, values.begin() + middle);
    if (upper > middle)
        std::nth_element(values.begin() + middle + 1, values.begin() + upper, values.end());
    return {double(values[size_t(lower)]), double(values[size_t(middle)]), double(values[size_t(upper)])};
}

// Gaps that all lie within this many of each other are tallied, not sorted.
constexpr qint64 talliedGapRange = qint64(1) << 16;

// The quartiles of the gaps from each of the (two or more) matches to the
// next. Frames keep their gaps within a narrow range, where a tally of
// each gap finds them in two walks over the matches; others are selected
// from a copy, held in 32 bits where that is wide enough.
std::array<double, 3> gapQuartiles(const MatchSet &matches)
{
    const auto eachGap = [&matches](auto &&visit) {
        qint64 previous = -1;
        matches.forEach([&](qint64 at) {
            if (previous >= 0)
                visit(at - previous);
            previous = at;
        });
    };
    qint64 least = std::numeric_limits<qint64>::max();
    qint64 most = 0;
    eachGap([&](qint64 gap) {
        least = std::min(least, gap);
        most = std::max(most, gap);
    });
    if (most - least < talliedGapRange) {
        std::vector<qint64> tally(size_t(most - least + 1), 0);
        eachGap([&](qint64 gap) { ++tally[size_t(gap - least)]; });
        const std::array<qint64, 3> ranks = quartileRanks(matches.count() - 1);
        std::array<double, 3> found{};
        size_t next = 0;
        qint64 below = 0; // gaps shorter than the one looked at
        for (size_t g = 0; g < tally.size() && next < ranks.size(); ++g) {
            below += tally[g];
            for (; next < ranks.size() && ranks[next] < below; ++next)
                found[next] = double(least + qint64(g));
        }
        return found;
    }
    const auto selected = [&](auto wide) {
        std::vector<decltype(wide)> gaps;
        gaps.reserve(size_t(matches.count() - 1));
        eachGap([&](qint64 gap) { gaps.push_back(decltype(wide)(gap)); });
        return quartiles(gaps);
    };
    return most <= qint64(std::numeric_limits<quint32>::max()) ? selected(quint32()) : selected(qint64());
}

} // namespace

int syncWordErrors(int length)
{
    return std::clamp((length - 12) / 8, 0, maxPatternErrors);
}

SyncSearch findSyncWords(const SearchInput &input, int top, const SyncProgress &progress)
{
    SyncSearch result;
    const qint64 total = input.sampleCount * input.bitsPerSample;
    try {
        QByteArray sample;
        if (!sampleCharacters(input, total, sample)) {
            result.status = SearchStatus::NotOpened;
            return result;
        }
        constexpr double sampleShare = 0.05; // of the work: the sample is read with one look at each block
        if (progress && !progress(sampleShare)) {
            result.status = SearchStatus::Stopped;
            return result;
        }
        double ones = 0.5;
        std::vector<Candidate> candidates = candidatesIn(sample, ones);
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            return a.sampleCount * a.bits.size() > b.sampleCount * b.bits.size();
        });
        // A few spare, as counting over all the data may turn some down.
        if (candidates.size() > size_t(top) + 3)
            candidates.resize(size_t(top) + 3);

        for (size_t i = 0; i < candidates.size(); ++i) {
            const QByteArray &bits = candidates[i].bits;
            const int errors = syncWordErrors(int(bits.size()));
            const auto pass = [&](qint64 done) {
                const double share =
                    (double(i) + double(done) / double(std::max<qint64>(total, 1))) / double(candidates.size());
                return !progress || progress(sampleShare + (1 - sampleShare) * share);
            };
            const SearchResult found = searchFile(input, bits, pass, errors);
            if (found.status != SearchStatus::Complete) {
                result.status = found.status;
                result.words.clear();
                return result;
            }
            const MatchSet &matches = found.matches;
            // Frames do not overlap: a word that could not fit its matches
            // side by side is a run or a fill, not a sync word.
            if (matches.count() < 2 || matches.count() * bits.size() > total ||
                !beyondChance(double(matches.count()), chanceCount(bits, errors, double(total), ones)))
                continue;
            SyncWord word;
            word.bits = bits;
            word.errors = errors;
            word.count = matches.count();
            const auto [lower, median, upper] = gapQuartiles(matches);
            if (median < double(bits.size()))
                continue;
            word.medianGap = median / input.bitsPerSample;
            word.gapSpread = (upper - lower) / input.bitsPerSample;
            result.words.push_back(word);
        }
    } catch (const std::bad_alloc &) {
        result.status = SearchStatus::OutOfMemory;
        result.words.clear();
        return result;
    }
    std::stable_sort(result.words.begin(), result.words.end(),
                     [](const SyncWord &a, const SyncWord &b) { return bitsExplained(a) > bitsExplained(b); });
    if (result.words.size() > size_t(std::max(top, 0)))
        result.words.resize(size_t(std::max(top, 0)));
    return result;
}
