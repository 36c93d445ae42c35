/*
 * Holds the pattern search to slow but simple references. The search tests write their text or
 * bytes to a temporary directory, describe the load with a SearchInput, run searchFile over it and
 * compare the returned MatchSet with offsets listed by hand or found by naiveSearch and
 * hammingScan. The random tests repeat this under several limits on the vector width, which they
 * must put back for the tests after them. MatchSet is also filled directly, by single offsets,
 * words and merged halves, and queried against a sorted vector; it has to be finished before it is
 * read.
 */
#include "matchset.h"
#include "patternsearch.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using Offsets = QVector<qint64>;
// Qt Test stores a column's values in QVariant, so the enum must be known to the meta-type system.
// The macro has to stand at global scope and ahead of the first addColumn or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(VectorWidth)

namespace {

// The file size counts every byte, line ends included, and planLoad turns it into a start and
// count of samples. The tests thus search the range a load would take: 7 characters at 3 bits give
// 2 whole samples, and the seventh character stays outside.
SearchInput inputFor(const QString &path, qint64 fileSize, int bits, qint64 start)
{
    const LoadPlan plan = planLoad(fileSize, bits, start);
    return {path, bits, plan.startSample, plan.count};
}

// Reads the matches by position through at(), so a comparison with an ascending list checks their
// order as well as their values.
Offsets offsetsOf(const MatchSet &matches)
{
    Offsets offsets;
    for (qint64 i = 0; i < matches.count(); ++i)
        offsets << matches.at(i);
    return offsets;
}

// Every start where the pattern's characters stand in the text.
Offsets naiveSearch(const QByteArray &text, const QByteArray &pattern)
{
    Offsets offsets;
    // Stepping on by one character, not by the pattern's length, keeps overlapping matches: "00"
    // in "000000" is found at 0, 1, 2, 3 and 4. The loop ends when indexOf returns -1.
    for (int from = 0; (from = text.indexOf(pattern, from)) >= 0; ++from)
        offsets << from;
    return offsets;
}

// Every start where the text differs from the pattern in at most `errors`
// characters, none of them other than '0' and '1', and whether it differs
// at all: one comparison a character.
struct HammingMatch
{
    qint64 offset = 0;
    bool exact = true;
    // Both fields count, so a match at the right offset that is wrongly marked exact or inexact
    // still fails the comparison.
    bool operator==(const HammingMatch &other) const { return offset == other.offset && exact == other.exact; }
};

QVector<HammingMatch> hammingScan(const QByteArray &text, const QByteArray &pattern, int errors)
{
    QVector<HammingMatch> found;
    // A start counts only if the whole pattern fits after it; a pattern longer than the text gives
    // no starts at all.
    for (int from = 0; from + pattern.size() <= text.size(); ++from) {
        int differing = 0;
        bool broken = false;
        for (int j = 0; j < pattern.size() && !broken; ++j) {
            const char c = text[from + j];
            // Such a character rules the start out even when the allowed errors would cover it:
            // "0x1" against "011" differs in one place, yet is no match with one error allowed.
            broken = c != '0' && c != '1';
            differing += c != pattern[j];
        }
        if (!broken && differing <= errors)
            found.push_back({from, differing == 0});
    }
    return found;
}

QVector<HammingMatch> matchesOf(const MatchSet &matches)
{
    QVector<HammingMatch> found;
    // isExact is asked with the match's offset, not with its position in the set, hence the nested
    // at().
    for (qint64 i = 0; i < matches.count(); ++i)
        found.push_back({matches.at(i), matches.isExact(matches.at(i))});
    return found;
}

} // namespace

class TestPatternSearch : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void search_data();
    void search();
    void randomText_data();
    void randomText();
    void withErrors_data();
    void withErrors();
    void errorsInBytes();
    void errorsAtTheEnd();
    void matchSetQueries_data();
    void matchSetQueries();
    void stopsWhenAsked();
    void missingFile();

private:
    // Shared by the tests and deleted with its contents when the test object goes. A file written
    // under the same name by a later row replaces the one before.
    QTemporaryDir dir;
};

void TestPatternSearch::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bits");
    // Index into the text as typed, separators included, or -1 when the text parses.
    QTest::addColumn<int>("errorAt");

    QTest::newRow("plain") << "0110" << QByteArray("0110") << -1;
    QTest::newRow("separators") << " 01 10_1 \t1_" << QByteArray("011011") << -1;
    QTest::newRow("empty") << "" << QByteArray() << -1;
    QTest::newRow("separators alone") << " __ " << QByteArray() << -1;
    // An error leaves no bits at all, not the "01" read before it.
    QTest::newRow("digit 2") << "0120" << QByteArray() << 2;
    QTest::newRow("letter") << "x" << QByteArray() << 0;
    QTest::newRow("plus") << "01+" << QByteArray() << 2;
    QTest::newRow("minus") << "-01" << QByteArray() << 0;
}

void TestPatternSearch::parse()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bits);
    QFETCH(int, errorAt);

    const ParsedPattern parsed = parsePattern(text);
    QCOMPARE(parsed.bits, bits);
    QCOMPARE(parsed.errorAt, errorAt);
    // The message and the index must agree: there is a message exactly when there is an index, and
    // it has to quote the character at that index.
    QCOMPARE(parsed.error.isEmpty(), errorAt < 0);
    if (errorAt >= 0)
        QVERIFY(parsed.error.contains(text.at(errorAt)));
}

void TestPatternSearch::search_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Offsets>("offsets"); // characters from the load start
    // Samples are counted from the load start like the offsets, not from the start of the file.
    QTest::addColumn<Offsets>("firstSamples");
    QTest::addColumn<Offsets>("lastSamples");

    QTest::newRow("overlapping") << QByteArray("000000") << 1 << qint64(0) << "00" << Offsets{0, 1, 2, 3, 4}
                                 << Offsets{0, 1, 2, 3, 4} << Offsets{1, 2, 3, 4, 5};
    QTest::newRow("overlapping period 2")
        << QByteArray("0101010") << 1 << qint64(0) << "010" << Offsets{0, 2, 4} << Offsets{0, 2, 4} << Offsets{2, 4, 6};
    // A line feed is a character of the file: it counts in the offsets and
    // no pattern of bits runs over it.
    QTest::newRow("line feeds counted") << QByteArray("0110\n0110\n") << 1 << qint64(0) << "0110" << Offsets{0, 5}
                                        << Offsets{0, 5} << Offsets{3, 8};
    // With the line feed skipped the text would read 01101101 and match at 0, so an empty result
    // shows that the line feed really breaks the run.
    QTest::newRow("no match across a line feed")
        << QByteArray("0110\n1101") << 1 << qint64(0) << "01101" << Offsets{} << Offsets{} << Offsets{};
    QTest::newRow("matches beside a line feed")
        << QByteArray("0110\n1101") << 1 << qint64(0) << "1_01" << Offsets{6} << Offsets{6} << Offsets{8};
    // Here the dropped characters take no place in the offsets: the text becomes "011", line feed,
    // "110", line feed, and the second match starts at 4.
    QTest::newRow("carriage returns dropped")
        << QByteArray("011\r\n110\r\n") << 1 << qint64(0) << "11" << Offsets{1, 4} << Offsets{1, 4} << Offsets{2, 5};
    // The match covers characters 3 to 6. Divided by 3 bits a sample, its ends fall in samples 1
    // and 2.
    QTest::newRow("bit 3") << QByteArray("101001110") << 3 << qint64(0) << "0011" << Offsets{3} << Offsets{1}
                           << Offsets{2};
    // Two samples take characters 0 to 5. A match at 4 would need character 6, which belongs to no
    // whole sample, so only the one at 3 remains.
    QTest::newRow("bit 3, remainder ignored")
        << QByteArray("0001111") << 3 << qint64(0) << "111" << Offsets{3} << Offsets{1} << Offsets{1};
    QTest::newRow("bit 3, pattern into the remainder")
        << QByteArray("0001111") << 3 << qint64(0) << "1111" << Offsets{} << Offsets{} << Offsets{};
    QTest::newRow("bit 4, ten characters over three samples")
        << QByteArray("0000110011001100") << 4 << qint64(0) << "1100110011" << Offsets{4} << Offsets{1} << Offsets{3};
    // Ten characters from offset 7 end at 16, which touches samples 1 to 4. The row before has the
    // same pattern starting on a sample boundary, where it ends at 13 and touches one sample
    // fewer.
    QTest::newRow("bit 4, ten characters over four samples") << QByteArray("000000011001100110000000") << 4 << qint64(0)
                                                             << "1100110011" << Offsets{7} << Offsets{1} << Offsets{4};
    QTest::newRow("bit 8") << QByteArray("0000001111000000") << 8 << qint64(0) << "1111" << Offsets{6} << Offsets{0}
                           << Offsets{1};
    // The line feed at offset 8 is the first character of sample 1, so the second match at 9 lies
    // in that sample.
    QTest::newRow("bit 8 across lines") << QByteArray("00000011\n1100000\n0000000") << 8 << qint64(0) << "11"
                                        << Offsets{6, 9} << Offsets{0, 1} << Offsets{0, 1};
    // Starting at sample 1 skips two characters and leaves 00110011. The matches at 2 and 6 are
    // then samples 1 and 3 of the load, though samples 2 and 4 of the file.
    QTest::newRow("start") << QByteArray("1100110011") << 2 << qint64(1) << "11" << Offsets{2, 6} << Offsets{1, 3}
                           << Offsets{1, 3};
    QTest::newRow("start past a match") << QByteArray("1110000000") << 1 << qint64(1) << "111" << Offsets{} << Offsets{}
                                        << Offsets{};
    QTest::newRow("no match") << QByteArray("0000") << 1 << qint64(0) << "1" << Offsets{} << Offsets{} << Offsets{};
    QTest::newRow("pattern longer than the text")
        << QByteArray("0101") << 1 << qint64(0) << "01010" << Offsets{} << Offsets{} << Offsets{};
    // These characters match nothing but still take a place: the ones stand at 1, 4 and 6.
    QTest::newRow("signs and other digits never match")
        << QByteArray("-1021 1") << 1 << qint64(0) << "1" << Offsets{1, 4, 6} << Offsets{1, 4, 6} << Offsets{1, 4, 6};
}

void TestPatternSearch::search()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(qint64, start);
    QFETCH(QString, pattern);
    QFETCH(Offsets, offsets);
    QFETCH(Offsets, firstSamples);
    QFETCH(Offsets, lastSamples);

    const QString path = writeFile(dir, QStringLiteral("search.txt"), content);
    const ParsedPattern parsed = parsePattern(pattern);
    QVERIFY(parsed.error.isEmpty());
    const SearchResult result = searchFile(inputFor(path, content.size(), bits, start), parsed.bits);
    QCOMPARE(result.status, SearchStatus::Complete);
    QCOMPARE(offsetsOf(result.matches), offsets);
    Offsets firsts;
    Offsets lasts;
    for (const qint64 offset : offsets) {
        // The span follows from offset, pattern length and sample width alone. The offsets used
        // are the expected ones, which the comparison above has shown equal to those found.
        const SampleSpan span = matchSamples(offset, parsed.bits.size(), bits);
        firsts << span.first;
        lasts << span.last;
    }
    QCOMPARE(firsts, firstSamples);
    QCOMPARE(lasts, lastSamples);
}

void TestPatternSearch::randomText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("patternLength");
    QTest::addColumn<int>("loaded"); // characters the load took, -1 for all
    QTest::addColumn<VectorWidth>("widest");

    // Over 1 MiB, so that matches straddle the blocks the file is read in.
    constexpr int size = (1 << 20) * 2 + 777;
    const std::pair<VectorWidth, const char *> widths[] = {
        {VectorWidth::Avx512, ""}, {VectorWidth::Avx2, ", AVX2"}, {VectorWidth::Words64, ", 64-bit words"}};
    for (const auto &[widest, name] : widths) {
        // The lengths lie on and to either side of 8 and 64 bits, and reach past two 64-bit words.
        for (const int m : {1, 2, 5, 8, 9, 17, 24, 63, 64, 65, 130})
            QTest::addRow("%d bits%s", m, name) << size << m << -1 << widest;
        // The sum is taken before the stream operator, so the load stops at 1048581 characters.
        // The pattern is cut from offset 1048967, beyond that point, and need not occur in the
        // part searched.
        QTest::addRow("aborted load%s", name) << size << 9 << (1 << 20) + 5 << widest;
        QTest::addRow("short text%s", name) << 300 << 7 << -1 << widest;
    }
}

void TestPatternSearch::randomText()
{
    QFETCH(int, length);
    QFETCH(int, patternLength);
    QFETCH(int, loaded);
    QFETCH(VectorWidth, widest);

    limitVectorWidth(widest);
    // A failed QCOMPARE returns from the function at once. The guard lifts the limit on that path
    // too, so that it does not carry over to later tests.
    const auto restore = qScopeGuard([] { limitVectorWidth(VectorWidth::Avx512); });
    QByteArray text = randomBits(length, 11);
    // Line feeds here and there, to break runs.
    for (int i = 97; i < text.size(); i += 4099)
        text[i] = '\n';
    const QString path = writeFile(dir, QStringLiteral("random.txt"), text);
    // A pattern taken from the text, so that it occurs at least once.
    const QByteArray pattern = text.mid(length / 2 + 3, patternLength);
    // naiveSearch would match a line feed like any other character, so the two searches are only
    // comparable for a pattern of bits.
    QVERIFY(!pattern.contains('\n'));
    SearchInput input = inputFor(path, text.size(), 1, 0);
    // At one bit a sample, samples and characters are the same, so the loaded length can be used
    // as the count directly and the reference text cut to it below.
    if (loaded >= 0)
        input.sampleCount = loaded;
    const SearchResult result = searchFile(input, pattern);
    QCOMPARE(result.status, SearchStatus::Complete);
    const Offsets expected = naiveSearch(text.left(int(input.sampleCount)), pattern);
    QVERIFY(!expected.isEmpty() || loaded >= 0);
    // offsetsOf takes count() as its loop bound, so the count is checked on its own first.
    QCOMPARE(result.matches.count(), qint64(expected.size()));
    QCOMPARE(offsetsOf(result.matches), expected);
    // One-character patterns match too often for a list.
    if (patternLength == 1)
        QVERIFY(result.matches.isBitmap());
}

void TestPatternSearch::withErrors_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("patternLength");
    QTest::addColumn<int>("errors");
    QTest::addColumn<VectorWidth>("widest");

    const std::pair<VectorWidth, const char *> widths[] = {
        {VectorWidth::Avx512, ", AVX-512"}, {VectorWidth::Avx2, ""}, {VectorWidth::Words64, ", 64-bit words"}};
    for (const auto &[widest, name] : widths) {
        // The limit itself is included. With a pattern of one bit and one error or more, every '0'
        // and '1' is a match, which fills the set densely.
        for (int errors = 0; errors <= maxPatternErrors; ++errors) {
            for (const int m : {1, 3, 8, 16, 24, 33, 64}) {
                // Long enough to cross the blocks the file is read in where
                // that is quick; the short patterns match nearly everywhere.
                const int length = m >= 16 ? (1 << 20) + 333 : 20000;
                QTest::addRow("%d bits, %d errors%s", m, errors, name) << length << m << errors << widest;
            }
        }
        // Patterns of more than 64 bits no longer fit one 64-bit word; these two rows need a
        // second and a third.
        QTest::addRow("65 bits, 3 errors%s", name) << 70000 << 65 << 3 << widest;
        QTest::addRow("130 bits, 8 errors%s", name) << 70000 << 130 << 8 << widest;
    }
}

void TestPatternSearch::withErrors()
{
    QFETCH(int, length);
    QFETCH(int, patternLength);
    QFETCH(int, errors);
    QFETCH(VectorWidth, widest);

    limitVectorWidth(widest);
    const auto restore = qScopeGuard([] { limitVectorWidth(VectorWidth::Avx512); });
    QByteArray text = randomBits(length, quint32(100 + patternLength * 10 + errors));
    const QByteArray pattern = randomBits(patternLength, quint32(7 + patternLength));
    // The pattern planted with 0 up to errors + 1 characters flipped: at
    // both ends, overlapping itself, and at random places in between.
    QRandomGenerator random(quint32(errors * 1000 + patternLength));
    // The same place can be drawn twice and flip back, so a copy differs in at most `flips`
    // characters, not always in exactly that many. The replacement has the pattern's length and
    // leaves the text's size alone.
    const auto plant = [&](int at, int flips) {
        QByteArray copy = pattern;
        for (int f = 0; f < flips; ++f) {
            const int j = int(random.bounded(patternLength));
            copy[j] = copy[j] == '0' ? '1' : '0';
        }
        text.replace(at, patternLength, copy);
    };
    plant(0, errors);
    plant(text.size() - patternLength, errors);
    // bounded() excludes its limit, so the flips run from 0 to errors + 1. The last value may give
    // copies that just miss, which the search must leave out.
    for (int i = 0; i < 200; ++i)
        plant(int(random.bounded(text.size() - 2 * patternLength)), int(random.bounded(errors + 2)));
    plant(text.size() / 2, 0);
    // The second copy overwrites the first from a third of the pattern on: for 24 characters it
    // starts 8 later. The minimum of 1 keeps the two apart for the shortest pattern.
    plant(text.size() / 2 + std::max(1, patternLength / 3), errors);
    // Line feeds and other characters, which break a match whatever the errors.
    for (int i = 97; i < text.size(); i += 4099)
        text[i] = i % 2 ? '\n' : 'x';
    const QString path = writeFile(dir, QStringLiteral("errors.txt"), text);
    const SearchResult result = searchFile(inputFor(path, text.size(), 1, 0), pattern, {}, errors);
    QCOMPARE(result.status, SearchStatus::Complete);
    // The reference scans the text as it was finally written, after later copies and breaking
    // characters have spoilt some earlier copies, so nothing is assumed about which of them
    // survive.
    const QVector<HammingMatch> expected = hammingScan(text, pattern, errors);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(result.matches.count(), qint64(expected.size()));
    QCOMPARE(matchesOf(result.matches), expected);
    const auto inexact =
        std::count_if(expected.begin(), expected.end(), [](const HammingMatch &m) { return !m.exact; });
    QCOMPARE(result.matches.inexactCount(), qint64(inexact));
    // Without this a run with errors allowed could pass on exact matches alone and say nothing
    // about inexact ones.
    QVERIFY(errors == 0 || inexact > 0);
}

// A binary file's bits, both orders, found with errors as the text's are.
void TestPatternSearch::errorsInBytes()
{
    const QByteArray bytes = randomBytes(40000, 3);
    const QString path = writeFile(dir, QStringLiteral("errors.bin"), bytes);
    for (const InputMode mode : {InputMode::BytesMsbFirst, InputMode::BytesLsbFirst}) {
        QByteArray text;
        for (const char byte : bytes) {
            for (int k = 0; k < 8; ++k) {
                // The byte 0x60 gives 01100000 with the most significant bit first and 00000110
                // with the least significant first.
                const int bit = mode == InputMode::BytesMsbFirst ? 7 - k : k;
                text.append((uchar(byte) >> bit) & 1 ? '1' : '0');
            }
        }
        const QByteArray pattern = text.mid(1234, 20);
        // Starting at bit 3 puts the search off the byte boundaries. Offsets count from there, so
        // the reference drops three characters as well.
        const SearchInput input{path, 1, 3, text.size() - 3, mode};
        const SearchResult result = searchFile(input, pattern, {}, 3);
        QCOMPARE(result.status, SearchStatus::Complete);
        const QVector<HammingMatch> expected = hammingScan(text.mid(3), pattern, 3);
        QVERIFY(expected.size() > 1);
        QCOMPARE(matchesOf(result.matches), expected);
    }
}

// Starts so near the end that the pattern runs past it are no matches,
// however many bits may differ, and none of them is counted as inexact.
void TestPatternSearch::errorsAtTheEnd()
{
    // 0110 0000, most significant bit first.
    const QString path = writeFile(dir, QStringLiteral("end.bin"), QByteArray(1, '\x60'));
    const SearchResult result = searchFile({path, 1, 0, 8, InputMode::BytesMsbFirst}, "0000", {}, 3);
    QCOMPARE(result.status, SearchStatus::Complete);
    // The windows from 0 to 4 are 0110, 1100, 1000, 0000 and 0000, with 2, 2, 1, 0 and 0 differing
    // bits: three inexact matches, then two exact ones. Starts 5 to 7 have fewer than four bits
    // left.
    QCOMPARE(offsetsOf(result.matches), (Offsets{0, 1, 2, 3, 4}));
    QCOMPARE(result.matches.inexactCount(), qint64(3));
    for (const qint64 offset : {0, 1, 2})
        QVERIFY(!result.matches.isExact(offset));
    for (const qint64 offset : {3, 4})
        QVERIFY(result.matches.isExact(offset));
}

void TestPatternSearch::matchSetQueries_data()
{
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("step");
    // 0 one at a time, 1 a word at a time, 2 copied from two halves, 3 the
    // same with the halves handed over
    QTest::addColumn<int>("fill");

    for (int fill = 0; fill < 4; ++fill) {
        const char *how = fill == 0 ? "" : fill == 1 ? ", by words" : fill == 2 ? ", merged" : ", merged by moves";
        QTest::addRow("sparse list%s", how) << 100000 << 997 << fill;
        // Long enough to be given room for its longest at once.
        QTest::addRow("long sparse list%s", how) << (8 << 20) << 97 << fill;
        QTest::addRow("dense bitmap%s", how) << 100000 << 3 << fill;
        QTest::addRow("every offset%s", how) << 5000 << 1 << fill;
    }
}

void TestPatternSearch::matchSetQueries()
{
    QFETCH(int, span);
    QFETCH(int, step);
    QFETCH(int, fill);

    std::vector<qint64> reference;
    // The extra step after a multiple of 7 makes the gaps uneven: with step 1 the offsets run 5,
    // 6, 7, 9.
    for (qint64 offset = 5; offset < span; offset += step + (offset % 7 == 0 ? 1 : 0))
        reference.push_back(offset);
    MatchSet set(span);
    if (fill == 0) {
        for (const qint64 offset : reference)
            set.add(offset);
    } else if (fill == 1) {
        // Words that start anywhere, as a scan from an odd base hands them over.
        for (size_t i = 0; i < reference.size();) {
            // The word starts three below its first offset, so bit 3 is its lowest set bit.
            // Offsets begin at 5, which keeps the start from going negative.
            const qint64 first = reference[i] - 3;
            std::uint64_t bits = 0;
            // The first offset always fits, so each word moves the outer loop on. Neighbouring
            // words may cover the same range, but an offset is set in one of them only.
            for (; i < reference.size() && reference[i] - first < 64; ++i)
                bits |= std::uint64_t(1) << (reference[i] - first);
            set.addBits(first, bits);
        }
    } else {
        // Two halves, the second held from its own start (not a multiple
        // of 64), each with offsets past the part it may give.
        const qint64 cut = span / 2 + 13;
        MatchSet low(span);
        MatchSet high(span - cut);
        for (const qint64 offset : reference) {
            // The low half holds all the offsets, the high half those from the cut on, counted
            // from the cut. Merging must therefore take each offset past the cut once, though both
            // halves have it.
            low.add(offset);
            if (offset >= cut)
                high.add(offset - cut);
        }
        low.finish();
        high.finish();
        if (fill == 2) {
            set.addFrom(low, 0, cut);
            set.addFrom(high, cut, span);
        } else {
            // The parts are handed over in ascending order, and the halves are not read again
            // after the move.
            set.addFrom(std::move(low), 0, cut);
            set.addFrom(std::move(high), cut, span);
        }
    }
    // Comes after the last addition and before the first query, as for the two halves above.
    set.finish();
    QCOMPARE(set.count(), qint64(reference.size()));
    std::vector<qint64> walked;
    set.forEach([&](qint64 offset) { walked.push_back(offset); });
    QCOMPARE(walked, reference);
    // The rows with steps 997 and 97 must stay lists, those with 3 and 1 must become bitmaps,
    // however the set was filled.
    QCOMPARE(set.isBitmap(), step < 64);
    for (qint64 probe = -3; probe < span + 70; probe += 13) {
        const auto it = std::lower_bound(reference.begin(), reference.end(), probe);
        // indexOf gives the number of matches below the probe, which need not be a match itself.
        // For offsets 5, 1002 and on, probe 10 gives index 1 and next match 1002; past the last
        // match the index is the count and nextFrom gives -1.
        QCOMPARE(set.indexOf(probe), qint64(it - reference.begin()));
        QCOMPARE(set.nextFrom(probe), it == reference.end() ? qint64(-1) : *it);
    }
    // About 500 positions are tried in a large set, every one in a small set. The stride can miss
    // the last position, which is checked separately.
    for (size_t i = 0; i < reference.size(); i += 1 + reference.size() / 500)
        QCOMPARE(set.at(qint64(i)), reference[i]);
    QCOMPARE(set.at(qint64(reference.size()) - 1), reference.back());
}

void TestPatternSearch::stopsWhenAsked()
{
    const QByteArray text = randomBits(3 << 20, 5);
    const QString path = writeFile(dir, QStringLiteral("long.txt"), text);
    int calls = 0;
    qint64 seen = 0;
    // Returning false from the callback asks the search to stop. More calls may still follow, so
    // the test asks for at least one rather than exactly one.
    const SearchResult result = searchFile(inputFor(path, text.size(), 1, 0), "0110", [&](qint64 done) {
        ++calls;
        seen = done;
        return false;
    });
    QCOMPARE(result.status, SearchStatus::Stopped);
    QVERIFY(calls >= 1);
    QVERIFY(seen <= text.size());
    // A stopped search hands over no partial result.
    QVERIFY(result.matches.isEmpty());
}

void TestPatternSearch::missingFile()
{
    const SearchResult result = searchFile({dir.filePath(QStringLiteral("absent.txt")), 1, 0, 10}, "01");
    // A file that cannot be opened has a status of its own, so an empty set is not mistaken for a
    // search that found nothing.
    QCOMPARE(result.status, SearchStatus::NotOpened);
    QVERIFY(result.matches.isEmpty());
}

QTEST_GUILESS_MAIN(TestPatternSearch)
#include "tst_patternsearch.moc"
