/*
 * Runs the command-line program on generated files and compares its exit code, standard output and
 * error output with a table. initTestCase() builds one stream of frames that start with a known
 * sync word, stores it as text and as packed bytes, and adds a file of random bits. The stream and
 * its frame count are kept in the object, since run() derives the expected word and count from
 * them.
 */
#include "gappedstream.h"
#include "testsupport.h"

#include <QProcess>
#include <QtTest>

// `varnel-cli sync` run as a process: what it prints, where, and its exit
// codes.
class TestSyncCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();
    void usageNamesTheCommand();

private:
    QTemporaryDir dir;
    QString framesFile;
    QString bytesFile;
    QString randomFile;
    GappedStream stream;
    // Number of frames generated, the basis for the count accepted in run().
    int frames = 0;
};

void TestSyncCli::initTestCase()
{
    QVERIFY(dir.isValid());
    stream.sync = randomWord(24, 77);
    stream.flips = 0.02;
    stream.length = 1 << 20;
    QVector<qint64> starts;
    const QByteArray text = stream.characters(&starts);
    frames = starts.size();
    framesFile = writeFile(dir, QStringLiteral("frames.txt"), text);
    // The same characters eight to a byte, so the bytes row must find the same word, count and gap
    // as the text row.
    bytesFile = writeFile(dir, QStringLiteral("frames.bin"), packBits(text));
    randomFile = writeFile(dir, QStringLiteral("random.txt"), randomBits(1 << 20, 4));
}

// Exit code 0 also covers a search that finds nothing; 1 stands for a file that cannot be read, 2
// for bad arguments.
void TestSyncCli::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // FRAMES, BYTES and RANDOM stand for the files
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("lines");         // -1: any number, at least one
    QTest::addColumn<int>("bitsPerSample"); // of the median gap; 0: no sync word printed
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("frames") << QStringList{"FRAMES"} << 0 << -1 << 1 << "";
    QTest::newRow("frames, top 1") << QStringList{"--top", "1", "FRAMES"} << 0 << 1 << 1 << "";
    QTest::newRow("frames, bit 4") << QStringList{"--bits", "4", "FRAMES"} << 0 << -1 << 4 << "";
    QTest::newRow("bytes") << QStringList{"--input", "bytes-msb", "BYTES"} << 0 << -1 << 1 << "";
    QTest::newRow("random: nothing") << QStringList{"RANDOM"} << 0 << 0 << 0 << "";
    QTest::newRow("bad top") << QStringList{"--top", "0", "FRAMES"} << 2 << 0 << 0 << "--top";
    QTest::newRow("bad bits") << QStringList{"--bits", "0", "FRAMES"} << 2 << 0 << 0 << "--bits";
    QTest::newRow("two files") << QStringList{"FRAMES", "RANDOM"} << 2 << 0 << 0 << "one FILE";
    QTest::newRow("missing file") << QStringList{"/nonexistent/x.txt"} << 1 << 0 << 0 << "cannot read";
}

void TestSyncCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, lines);
    QFETCH(int, bitsPerSample);
    QFETCH(QString, errorPart);

    // Replaces the placeholder inside each argument. Matching is case-sensitive, so BYTES leaves
    // the option value "bytes-msb" alone.
    arguments.replaceInStrings(QStringLiteral("FRAMES"), framesFile);
    arguments.replaceInStrings(QStringLiteral("BYTES"), bytesFile);
    arguments.replaceInStrings(QStringLiteral("RANDOM"), randomFile);
    const CliRun outcome = runCli(QStringList{QStringLiteral("sync")} + arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    if (errorPart.isEmpty())
        QCOMPARE(outcome.err, QString());
    else
        QVERIFY2(outcome.err.contains(errorPart), qPrintable(outcome.err));
    if (lines >= 0)
        QCOMPARE(outcome.outLines().size(), lines);
    else
        QVERIFY(!outcome.outLines().isEmpty());
    // Leaves before first() below, which must not be called on an empty list.
    if (bitsPerSample == 0)
        return;
    // PATTERN COUNT MEDIAN_GAP, the sync word first.
    const QStringList first = outcome.outLines().first().split(QLatin1Char(' '));
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[0], QString::fromLatin1(stream.sync));
    const qint64 count = first[1].toLongLong();
    // Flipped bits lose some frames and chance adds a few matches: with 1680 frames, counts from
    // 1479 to 1685 pass.
    QVERIFY2(count >= frames * 0.88 && count <= frames + 5, qPrintable(outcome.outLines().first()));
    // Frames of 24 + 100 + 0 to 1000 characters: a median near 624.
    const double gap = first[2].toDouble() * bitsPerSample;
    QVERIFY2(gap > 560 && gap < 720, qPrintable(outcome.outLines().first()));
    for (const QString &line : outcome.outLines())
        QVERIFY(line.split(QLatin1Char(' ')).size() == 3);
}

// The syntax line must appear word for word on standard output, so a new option of sync has to be
// added here too.
void TestSyncCli::usageNamesTheCommand()
{
    const CliRun outcome = runCli({QStringLiteral("--help")});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.outLines().join('\n').contains(
        QStringLiteral("sync [--bits N] [--start S] [--input MODE] [--decode CHAIN] [--top K] FILE")));
}

QTEST_GUILESS_MAIN(TestSyncCli)
#include "tst_synccli.moc"
