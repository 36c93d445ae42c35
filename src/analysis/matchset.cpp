#include "matchset.h"

#include <QtAlgorithms>

#include <algorithm>

namespace {

constexpr qint64 wordsPerBlock = 8;
constexpr qint64 denseListLength = qint64(1) << 16;
// The most a list that stays sparse is given room for at once.
constexpr qint64 reservedListLength = qint64(1) << 22;

int popcount(std::uint64_t word)
{
    return int(qPopulationCount(quint64(word)));
}

// The position of the n-th (0-based) set bit of a word holding more than n.
int selectInWord(std::uint64_t word, int n)
{
    for (int i = 0; i < n; ++i)
        word &= word - 1;
    return int(qCountTrailingZeroBits(quint64(word)));
}

int lowestBit(std::uint64_t word)
{
    return selectInWord(word, 0);
}

// The offsets before each block of wordsPerBlock words; returns them all.
// A bitmap of a pattern that matches nearly everywhere is counted here,
// once, so this runs with the processor's own bit count where it has one.
qint64 rankBlocksPlain(const std::vector<std::uint64_t> &words, std::vector<qint64> &ranks)
{
    qint64 rank = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        if (w % wordsPerBlock == 0)
            ranks[w / wordsPerBlock] = rank;
        rank += popcount(words[w]);
    }
    return rank;
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("popcnt"))) qint64 rankBlocksPopcnt(const std::vector<std::uint64_t> &words,
                                                          std::vector<qint64> &ranks)
{
    qint64 rank = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        if (w % wordsPerBlock == 0)
            ranks[w / wordsPerBlock] = rank;
        rank += __builtin_popcountll(words[w]);
    }
    return rank;
}
#endif

qint64 rankBlocks(const std::vector<std::uint64_t> &words, std::vector<qint64> &ranks)
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool popcnt = __builtin_cpu_supports("popcnt");
    if (popcnt)
        return rankBlocksPopcnt(words, ranks);
#endif
    return rankBlocksPlain(words, ranks);
}

} // namespace

MatchSet::MatchSet(qint64 span)
    : spanLength(std::max<qint64>(span, 0))
{}

void MatchSet::add(qint64 offset)
{
    ++total;
    if (bitmapMode) {
        words[size_t(offset >> 6)] |= std::uint64_t(1) << (offset & 63);
        return;
    }
    // A list that grew this long sparse gets room for the longest it may
    // grow to: only address space until used, where growing by doubling
    // would copy it over and over, each time onto fresh pages, which cost
    // more than the copy. A dense one has turned into a bitmap by now.
    if (list.size() == list.capacity() && qint64(list.size()) >= denseListLength)
        list.reserve(std::max(2 * list.size(), size_t(std::min(spanLength / 64 + 65, reservedListLength))));
    list.push_back(offset);
    // A list entry takes 64 bits, the bitmap one bit per offset of the span:
    // the list goes once it takes more room than the bitmap would, or once
    // it is long and already denser than that (more than one offset in 64
    // so far), as a pattern that matches nearly everywhere would only grow
    // it to that size and turn it over. Neither takes more memory than the
    // bitmap.
    const auto length = qint64(list.size());
    if (length > spanLength / 64 + 64 || (length >= denseListLength && length > offset / 64 + 64))
        toBitmap();
}

void MatchSet::addBits(qint64 first, std::uint64_t bits)
{
    if (!bitmapMode) {
        for (; bits; bits &= bits - 1)
            add(first + qCountTrailingZeroBits(quint64(bits)));
        return;
    }
    // Counted by finish().
    const auto word = size_t(first >> 6);
    const int shift = int(first & 63);
    words[word] |= bits << shift;
    // Set bits past the word lie below the span, so the next word exists.
    if (shift != 0 && (bits >> (64 - shift)) != 0)
        words[word + 1] |= bits >> (64 - shift);
}

void MatchSet::addWords(qint64 first, const std::uint64_t *bits, qint64 count)
{
    qint64 w = 0;
    // A word at a time while a list (which may turn into a bitmap on the
    // way) or while the words do not fall on the bitmap's: only the words
    // with bits in them, found 64 at a time without a branch on each, as
    // a pattern that matches every few hundred characters leaves most
    // words empty and the rest scattered.
    while (w < count && (!bitmapMode || (first & 63) != 0)) {
        const int n = int(std::min<qint64>(64, count - w));
        // Rare matches leave whole runs empty, told by an OR that vectorises.
        std::uint64_t any = 0;
        for (int i = 0; i < n; ++i)
            any |= bits[w + i];
        std::uint64_t filled = 0;
        for (int i = 0; i < n && any != 0; ++i)
            filled |= std::uint64_t(bits[w + i] != 0) << i;
        qint64 next = w + n;
        for (; filled; filled &= filled - 1) {
            const qint64 at = w + qCountTrailingZeroBits(quint64(filled));
            addBits(first + 64 * at, bits[at]);
            if (bitmapMode && (first & 63) == 0) {
                next = at + 1;
                break;
            }
        }
        w = next;
    }
    // Word onto word: a loop the compiler turns into vector ORs.
    std::uint64_t *to = words.data() + (first >> 6);
    for (; w < count; ++w)
        to[w] |= bits[w];
}

void MatchSet::addFrom(const MatchSet &other, qint64 shift, qint64 end)
{
    if (!other.bitmapMode) {
        const auto last = std::lower_bound(other.list.begin(), other.list.end(), end - shift);
        // Room for them at once, not by doubling: a long list would be copied
        // over and over, onto fresh pages each time.
        if (!bitmapMode)
            list.reserve(list.size() + size_t(last - other.list.begin()));
        for (auto offset = other.list.begin(); offset != last; ++offset)
            add(shift + *offset);
        return;
    }
    const qint64 limit = end - shift; // other's offsets below this
    if (limit <= 0)
        return;
    const qint64 whole = std::min<qint64>(limit / 64, qint64(other.words.size()));
    addWords(shift, other.words.data(), whole);
    if (whole < qint64(other.words.size()) && limit % 64 != 0)
        addBits(shift + 64 * whole, other.words[size_t(whole)] & ((std::uint64_t(1) << (limit % 64)) - 1));
}

void MatchSet::addFrom(MatchSet &&other, qint64 shift, qint64 end)
{
    // Into an empty list, unshifted, from no longer a span: each add() would
    // keep the list a list exactly as it did in `other`.
    if (shift != 0 || bitmapMode || other.bitmapMode || !list.empty() || other.spanLength > spanLength) {
        addFrom(other, shift, end);
        return;
    }
    list = std::move(other.list);
    list.erase(std::lower_bound(list.begin(), list.end(), end), list.end());
    total = qint64(list.size());
    other = MatchSet();
}

void MatchSet::toBitmap()
{
    words.assign(size_t(spanLength / 64 + 1), 0);
    for (const qint64 offset : list)
        words[size_t(offset >> 6)] |= std::uint64_t(1) << (offset & 63);
    std::vector<qint64>().swap(list);
    bitmapMode = true;
}

void MatchSet::finish()
{
    if (!bitmapMode)
        return;
    blockRanks.assign(size_t((qint64(words.size()) + wordsPerBlock - 1) / wordsPerBlock), 0);
    total = rankBlocks(words, blockRanks);
}

qint64 MatchSet::at(qint64 index) const
{
    if (!bitmapMode)
        return list[size_t(index)];
    // The last block whose rank is at most index holds it.
    const auto block = std::upper_bound(blockRanks.begin(), blockRanks.end(), index) - blockRanks.begin() - 1;
    qint64 rank = blockRanks[size_t(block)];
    for (size_t w = size_t(block) * wordsPerBlock; w < words.size(); ++w) {
        const int here = popcount(words[w]);
        if (rank + here > index)
            return qint64(w) * 64 + selectInWord(words[w], int(index - rank));
        rank += here;
    }
    return -1;
}

qint64 MatchSet::indexOf(qint64 offset) const
{
    if (!bitmapMode)
        return std::lower_bound(list.begin(), list.end(), offset) - list.begin();
    if (offset <= 0)
        return 0;
    if (offset >= qint64(words.size()) * 64)
        return total;
    const qint64 word = offset >> 6;
    const qint64 block = word / wordsPerBlock;
    qint64 rank = blockRanks[size_t(block)];
    for (qint64 w = block * wordsPerBlock; w < word; ++w)
        rank += popcount(words[size_t(w)]);
    const std::uint64_t below = (std::uint64_t(1) << (offset & 63)) - 1;
    return rank + popcount(words[size_t(word)] & below);
}

qint64 MatchSet::nextFrom(qint64 offset) const
{
    offset = std::max<qint64>(offset, 0);
    if (!bitmapMode) {
        const auto it = std::lower_bound(list.begin(), list.end(), offset);
        return it == list.end() ? -1 : *it;
    }
    qint64 word = offset >> 6;
    if (word >= qint64(words.size()))
        return -1;
    std::uint64_t bits = words[size_t(word)] & (~std::uint64_t(0) << (offset & 63));
    while (!bits) {
        if (++word >= qint64(words.size()))
            return -1;
        bits = words[size_t(word)];
    }
    return word * 64 + lowestBit(bits);
}

void MatchSet::setInexact(MatchSet inexact)
{
    if (inexact.isEmpty())
        inexactOffsets.reset();
    else
        inexactOffsets = std::make_shared<const MatchSet>(std::move(inexact));
}

bool MatchSet::isExact(qint64 offset) const
{
    return !inexactOffsets || inexactOffsets->nextFrom(offset) != offset;
}

qint64 MatchSet::nextInexactFrom(qint64 offset) const
{
    return inexactOffsets ? inexactOffsets->nextFrom(offset) : -1;
}

qint64 MatchSet::inexactCount() const
{
    return inexactOffsets ? inexactOffsets->count() : 0;
}
