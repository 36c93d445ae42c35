#ifndef VARNEL_PATTERNSEARCH_H
#define VARNEL_PATTERNSEARCH_H

#include "inputmode.h"
#include "matchset.h"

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

// Finds a pattern of '0'/'1' characters in text whose other characters
// never match. Both pattern and text are turned into bit planes (one bit a
// character, "is '1'" and "is '0'"), and 64 start positions are tried at
// once: a position survives pattern character j when the plane of that
// character has a 1 j places further on.
class PatternMatcher
{
public:
    explicit PatternMatcher(const QByteArray &bits);

    int length() const { return int(pattern.size()); }

    // Matches at first + 64 w + k for each bit k set in words[w].
    using Sink = std::function<void(qint64 first, const std::uint64_t *words, qint64 count)>;

    // Every position p in [0, size - length()] where text[p..] matches,
    // handed to `found` in one call as bit p of the words, from base on
    // (a pattern that matches nearly everywhere costs no call a match).
    // Returns whether every byte of the text is a character of its own:
    // no carriage return, nothing of 0x80 or more.
    bool scan(const char *text, qint64 size, qint64 base, const Sink &found) const;

private:
    void scanWords(const std::uint64_t *const planes[2], qint64 fromWord, qint64 toWord) const;

    std::vector<quint8> pattern; // 1 for '1'

    mutable std::vector<std::uint64_t> ones;
    mutable std::vector<std::uint64_t> zeros;
    mutable std::vector<std::uint64_t> survivors; // bit k of word w: a match at 64 w + k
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
    MatchSet matches; // character offsets from the load start, in increasing order
};

// Every match of `pattern` (non-empty '0'/'1') in the characters of `input`,
// overlapping ones included. A match lies wholly inside the loaded
// characters; any character but '0' and '1' (a line feed too) breaks it.
SearchResult searchFile(const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress = {});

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

#endif // VARNEL_PATTERNSEARCH_H
