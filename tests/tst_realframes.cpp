/*
 * Runs findPeriods over fixture files on disk and checks ranking and phase against the frame sizes
 * and starts listed in frames.tsv. A data row names file suffixes; fixturesOf turns them into
 * listed files, bytesOf loads each one, and the test counts hits over the whole group instead of
 * judging files one at a time. A separate case splits a transport stream into single bits and
 * checks the chain of nested periods found there.
 */
#include "periodfinder.h"

#include <QFile>
#include <QtTest>

#include <cmath>

// The period finder over small files written by common tools (see
// scripts/make-realframes.sh): for each family of five files the true
// frame should be among the first five candidates for four of them, first
// for three, with the phase on the byte where a frame starts.
class TestRealFrames : public QObject
{
    Q_OBJECT

private slots:
    void families_data();
    void families();
    void transportStreamChainAtBitOne();
};

namespace {

// Ends in a slash, since file names are appended to it directly.
const QString fixtures = QStringLiteral(VARNEL_SOURCE_DIR "/tests/fixtures/realframes/");

struct Fixture
{
    QString name;
    qint64 frame = 0; // bytes
    qint64 start = 0; // the byte where a frame starts
};

QVector<Fixture> fixturesOf(const QString &suffix)
{
    QVector<Fixture> out;
    QFile list(fixtures + QStringLiteral("frames.tsv"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Comment lines, lines without exactly three tab-separated fields and names with another
        // suffix are passed over in silence; the file count in families() catches a list that lost
        // entries.
        if (line.startsWith(QLatin1Char('#')) || fields.size() != 3 || !fields[0].endsWith(suffix))
            continue;
        out.push_back({fields[0], fields[1].toLongLong(), fields[2].toLongLong()});
    }
    return out;
}

// The file's bytes as the samples of "Bytes, MSB first" at "Bit:" 8.
QVector<quint8> bytesOf(const QString &name)
{
    QFile file(fixtures + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // The iterator pair makes the vector copy the bytes, so it outlives the local data.
    return QVector<quint8>(reinterpret_cast<const quint8 *>(data.constData()),
                           reinterpret_cast<const quint8 *>(data.constData()) + data.size());
}

} // namespace

void TestRealFrames::families_data()
{
    QTest::addColumn<QStringList>("suffixes");
    // A goal not met is marked here, so that meeting it fails until the
    // mark goes.
    QTest::addColumn<bool>("ranksMet");
    QTest::addColumn<bool>("phaseMet");

    QTest::newRow("pictures") << QStringList{".bmp", ".ppm", ".pgm"} << true << true;
    QTest::newRow("PCM audio") << QStringList{".wav"} << true << true;
    QTest::newRow("transport streams") << QStringList{".ts"} << true << true;
    QTest::newRow("tar archives") << QStringList{".tar"} << true << true;
    QTest::newRow("file-system images") << QStringList{".img"} << true << true;
}

void TestRealFrames::families()
{
    QFETCH(QStringList, suffixes);
    QFETCH(bool, ranksMet);
    QFETCH(bool, phaseMet);

    QVector<Fixture> files;
    for (const QString &suffix : suffixes)
        files += fixturesOf(suffix);
    // Exactly five, so that the limits of four and three below keep their meaning. A list that
    // could not be opened also stops here, as it gives no files.
    QCOMPARE(files.size(), 5);

    int topFive = 0;
    int first = 0;
    int phased = 0;
    for (const Fixture &f : files) {
        const QVector<quint8> samples = bytesOf(f.name);
        QVERIFY2(!samples.isEmpty(), qPrintable(f.name));
        const PeriodSearch search = findPeriods(samples.constData(), samples.size(), 8);
        int rank = -1;
        // Takes the best-ranked candidate less than half a byte from the true frame: for a frame
        // of 188, a period of 188.4 counts and 188.5 does not.
        for (int i = 0; i < int(search.candidates.size()) && rank < 0; ++i) {
            if (std::abs(search.candidates[size_t(i)].period - double(f.frame)) < 0.5)
                rank = i;
        }
        QStringList top;
        for (size_t i = 0; i < std::min<size_t>(search.candidates.size(), 5); ++i)
            top << QStringLiteral("%1 (%2)")
                       .arg(search.candidates[i].period)
                       .arg(search.candidates[i].score, 0, 'f', 3);
        qInfo("%s: first five %s", qPrintable(f.name), qPrintable(top.join(QStringLiteral(", "))));
        const bool inTopFive = rank >= 0 && rank < 5;
        const PeriodCandidate *found = rank >= 0 ? &search.candidates[size_t(rank)] : nullptr;
        // The listed start may lie some frames into the file, so it is reduced to the first frame:
        // a start of 1000 with a frame of 300 gives 100. The frame must not be zero here.
        const bool phase = found && found->hasPhase() && found->firstFrameStart() == f.start % f.frame;
        topFive += inTopFive;
        first += rank == 0;
        // A right phase counts only for a frame that is also in the top five.
        phased += inTopFive && phase;
        qInfo("%s: frame %lld at rank %d (0: not listed), phase %s (frame start %lld)", qPrintable(f.name), f.frame,
              rank + 1, found && found->hasPhase() ? qPrintable(QString::number(found->firstFrameStart())) : "none",
              f.start % f.frame);
    }
    // The mark applies to the next check only and lets the function go on after it, so the phase
    // is still judged when the ranks fall short.
    if (!ranksMet)
        QEXPECT_FAIL("", "the frame is not yet found often enough in this family", Continue);
    QVERIFY2(topFive >= 4 && first >= 3,
             qPrintable(QStringLiteral("%1 in the top five, %2 first").arg(topFive).arg(first)));
    if (!phaseMet)
        QEXPECT_FAIL("", "the phase is not yet at the frame start in this family", Continue);
    QVERIFY2(phased >= 4, qPrintable(QStringLiteral("%1 with the phase at the frame start").arg(phased)));
}

void TestRealFrames::transportStreamChainAtBitOne()
{
    const QVector<quint8> bytes = bytesOf(QStringLiteral("testsrc.ts"));
    QVERIFY(!bytes.isEmpty());
    // "Bytes, MSB first" at "Bit:" 1: one sample a bit.
    QVector<quint8> bits(bytes.size() * 8);
    // The highest bit comes first: bit 0 is byte 0 shifted by 7, bit 9 is byte 1 shifted by 6.
    for (int i = 0; i < bits.size(); ++i)
        bits[i] = quint8((bytes[i / 8] >> (7 - i % 8)) & 1);
    const PeriodSearch search = findPeriods(bits.constData(), bits.size(), 1);
    QVERIFY(!search.candidates.empty());
    const PeriodCandidate &best = search.candidates.front();
    // A transport stream packet is 188 bytes, and 188 * 8 = 1504 bits.
    QCOMPARE(best.period, 1504.0);
    QCOMPARE(best.firstFrameStart(), qint64(0));
    QCOMPARE(periodChainText(best, bits.size()), QStringLiteral("8 \u2192 1504"));
    QCOMPARE(int(best.levels.size()), 2);
    QVERIFY(best.levels.back().score == best.score);
    // The byte, its shorter level, is offered after it.
    const auto byte = std::find_if(search.candidates.begin(), search.candidates.end(),
                                   [](const PeriodCandidate &c) { return c.period == 8.0; });
    QVERIFY(byte != search.candidates.end());
}

QTEST_GUILESS_MAIN(TestRealFrames)
#include "tst_realframes.moc"
