#ifndef VARNEL_MATCHSET_H
#define VARNEL_MATCHSET_H

#include <QtAlgorithms>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

// The start offsets of a search's matches, in increasing order, held as a
// sorted list while few and as a bitmap over the searched span once the
// list would take more room (a one-character pattern matches nearly
// everywhere).
class MatchSet
{
public:
    // Offsets will lie in [0, span).
    explicit MatchSet(qint64 span = 0);

    // Offsets come in increasing order. May throw std::bad_alloc.
    void add(qint64 offset);
    // The offsets first + k for each bit k set in `bits`, all past those
    // added before: a whole word of a bit plane at once.
    void addBits(qint64 first, std::uint64_t bits);
    // addBits for each of `count` words, first + 64 w for words[w].
    void addWords(qint64 first, const std::uint64_t *words, qint64 count);
    // The offsets of `other` below end - shift, each plus `shift`.
    void addFrom(const MatchSet &other, qint64 shift, qint64 end);
    // The same, taking over other's list where it can instead of copying it.
    void addFrom(MatchSet &&other, qint64 shift, qint64 end);
    // Counts the offsets and builds the index for at() and indexOf();
    // call once all are added, before any query (count() too).
    void finish();

    qint64 count() const { return total; }
    bool isEmpty() const { return total == 0; }
    qint64 span() const { return spanLength; }
    bool isBitmap() const { return bitmapMode; }

    // The index-th offset, 0 <= index < count().
    qint64 at(qint64 index) const;
    // The number of offsets below `offset`: the index of the first at or after it.
    qint64 indexOf(qint64 offset) const;
    // The first offset at or after `offset`, or -1.
    qint64 nextFrom(qint64 offset) const;
    // Calls visit(offset) for each offset in increasing order: one walk,
    // where at() or nextFrom() would look each one up.
    template<typename Visit>
    void forEach(Visit &&visit) const
    {
        if (!bitmapMode) {
            for (const qint64 offset : list)
                visit(offset);
            return;
        }
        for (size_t w = 0; w < words.size(); ++w) {
            for (std::uint64_t bits = words[w]; bits; bits &= bits - 1)
                visit(qint64(w) * 64 + qCountTrailingZeroBits(quint64(bits)));
        }
    }

    // Marks those of the offsets that are in `inexact` (finished, a subset
    // of these) as matches that differ from their pattern. Shared, not
    // copied, by copies of this set.
    void setInexact(MatchSet inexact);
    // Whether the match at `offset` is the pattern itself.
    bool isExact(qint64 offset) const;
    qint64 inexactCount() const;
    // The first inexact offset at or after `offset`, or -1.
    qint64 nextInexactFrom(qint64 offset) const;

private:
    void toBitmap();

    qint64 spanLength = 0;
    qint64 total = 0;
    bool bitmapMode = false;
    std::vector<qint64> list;
    std::vector<std::uint64_t> words;
    std::vector<qint64> blockRanks;                 // offsets before each block of wordsPerBlock words
    std::shared_ptr<const MatchSet> inexactOffsets; // null when every match is exact
};

#endif // VARNEL_MATCHSET_H
