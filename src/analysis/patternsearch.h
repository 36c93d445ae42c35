#ifndef VARNEL_PATTERNSEARCH_H
#define VARNEL_PATTERNSEARCH_H

#include "inputmode.h"
#include "matchset.h"
#include "samplesource.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

// A search pattern as typed: '0' and '1', with blanks and '_' as separators.
struct ParsedPattern
{
    QByteArray bits;  // the pattern's '0' and '1' characters alone
    QString error;    // empty when the text is a pattern (which may still be empty)
    int errorAt = -1; // index in the typed text of the first character that is not one
};

ParsedPattern parsePattern(const QString &text);

// The most bits in which a match may differ from its pattern.
constexpr int maxPatternErrors = 8;

// Finds a pattern of '0'/'1' characters in text whose other characters
// never match. Both pattern and text are turned into bit planes (one bit a
// character, "is '1'" and "is '0'"), and 64 start positions are tried at
// once: a position survives pattern character j when the plane of that
// character has a 1 j places further on. With errors allowed, a position
// instead counts its differing characters in a few bit planes (bit k of
// plane i: start k differs in more than i characters so far) and dies
// once it differs in more than that many.
class PatternMatcher
{
public:
    // `errors`: the characters (0 to maxPatternErrors) in which a match may
    // differ from `bits`; a character that is neither '0' nor '1' never matches.
    explicit PatternMatcher(const QByteArray &bits, int errors = 0);

    int length() const { return int(pattern.size()); }
    int errors() const { return maxErrors; }

    // Matches at first + 64 w + k for each bit k set in words[w]; the same
    // bit of inexact[w] is set where that match differs from the pattern
    // (inexact is null when no match may).
    using Sink =
        std::function<void(qint64 first, const std::uint64_t *words, const std::uint64_t *inexact, qint64 count)>;

    // Every position p in [0, size - length()] where text[p..] matches,
    // handed to `found` in one call as bit p of the words, from base on
    // (a pattern that matches nearly everywhere costs no call a match).
    // Returns whether every byte of the text is a character of its own:
    // no carriage return, nothing of 0x80 or more.
    bool scan(const char *text, qint64 size, qint64 base, const Sink &found) const;

private:
    void scanWords(const std::uint64_t *const planes[2], qint64 fromWord, qint64 toWord) const;
    void dropBroken(qint64 size, qint64 positionWords) const;

    std::vector<quint8> pattern; // 1 for '1'
    int maxErrors = 0;

    mutable std::vector<std::uint64_t> ones;
    mutable std::vector<std::uint64_t> zeros;
    mutable std::vector<std::uint64_t> survivors; // bit k of word w: a match at 64 w + k
    mutable std::vector<std::uint64_t> differing; // of the survivors, those that are no exact match
};

// The widest vectors the matcher may use where the processor has them;
// the tests check every path.
enum class VectorWidth {
    Words64,
    Avx2,
    Avx512,
};
void limitVectorWidth(VectorWidth widest);

// What a search reads: the characters of the samples a load holds. The
// load's samples cut the file's characters (as a text-mode stream gives
// them) from byte startSample * bitsPerSample on.
struct SearchInput
{
    QString path;
    int bitsPerSample = 1;
    qint64 startSample = 0;
    qint64 sampleCount = 0;
    // For bytes, the characters are the file's bits written as '0'/'1'.
    InputMode mode = InputMode::Text;
    // When set, the characters are this source's bits instead (decoded
    // ones, which the file does not hold), counted from its first sample;
    // the path, start and mode are then not read.
    SampleSnapshot source = nullptr;
};

// Called now and then with the characters searched so far; false stops.
using SearchProgress = std::function<bool(qint64 done)>;

enum class SearchStatus {
    Complete,
    Stopped,
    NotOpened,
    OutOfMemory,
    Failed, // anything else thrown inside the search
};

struct SearchResult
{
    SearchStatus status = SearchStatus::Complete;
    // Character offsets from the load start, in increasing order; those
    // that differ from the pattern are told by matches.isExact().
    MatchSet matches;
};

// Every match of `pattern` (non-empty '0'/'1') in the characters of `input`,
// overlapping ones included, that differs from it in at most `errors`
// characters. A match lies wholly inside the loaded characters; any
// character but '0' and '1' (a line feed too) breaks it.
SearchResult searchFile(const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress = {},
                        int errors = 0);

// The samples a match at character offset `offset` covers.
struct SampleSpan
{
    qint64 first = 0;
    qint64 last = 0;
};

inline SampleSpan matchSamples(qint64 offset, int patternLength, int bitsPerSample)
{
    return {offset / bitsPerSample, (offset + patternLength - 1) / bitsPerSample};
}

// The first sample of each match, in increasing order: where rows at
// matches start.
std::vector<qint64> matchStartSamples(const MatchSet &matches, int patternLength, int bitsPerSample);

#endif // VARNEL_PATTERNSEARCH_H
