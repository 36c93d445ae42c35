/*
 * Starts the command-line program through runCli and checks the exit code and the lines of both
 * output streams. Two generated files are written once before the tests; the rows of the main
 * table name them by placeholders, which run() replaces with paths. The other tests cover the
 * help, a file larger than one load and the nested levels found in a transport stream.
 */
#include "framestream.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// `varnel-cli period` run as a process: what it prints, where, and its exit
// codes.
class TestPeriodCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();
    void usageNamesTheCommand();
    void largeFileSaysWhatWasSearched();
    void transportStreamLevels_data();
    void transportStreamLevels();

private:
    // The two paths below point into this directory, which is removed with the test object.
    QTemporaryDir dir;
    QString randomFile;
    QString bit4File;
};

void TestPeriodCli::initTestCase()
{
    // When this function fails, Qt Test skips the other tests, so they can rely on both files
    // being there.
    QVERIFY(dir.isValid());
    randomFile = writeFile(dir, QStringLiteral("random.txt"), randomBits(1 << 16, 5));
    // Frames of 90 characters with the first at 12. Both numbers are chosen to be told apart at 4
    // bits a sample, where they become 22.5 and 3.
    FrameStream stream;
    stream.period = 90;
    stream.phase = 12;
    stream.syncLength = 24;
    stream.length = 1 << 18;
    bit4File = writeFile(dir, QStringLiteral("frames-90.txt"), stream.characters());
}

void TestPeriodCli::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("lines");     // on standard output; -1: one or more
    QTest::addColumn<QString>("first"); // the first line's period, when there is one
    QTest::addColumn<QString>("phase"); // its phase, when known

    // The macro has to be a string literal for the compiler to join it with the rest of the path.
    const QString sample = QStringLiteral(VARNEL_SOURCE_DIR "/examples/frames-61.25.txt");
    // Folds at whole bytes once offered noise beside this frame of bits.
    QTest::newRow("the sample") << QStringList{"period", sample} << 0 << 1 << "61.250000"
                                << "0";
    QTest::newRow("--top 1") << QStringList{"period", "--top", "1", sample} << 0 << 1 << "61.250000"
                             << "0";
    // Skipping 20 characters leaves 61.25 - 20 = 41.25 to the next frame, printed as the whole
    // number 41.
    QTest::newRow("--start moves the phase") << QStringList{"period", "--start", "20", sample} << 0 << 1 << "61.250000"
                                             << "41";
    // The period is counted in samples: 61.25 characters at two bits a sample are 30.625.
    QTest::newRow("--bits 2 halves the period") << QStringList{"period", "--bits", "2", sample} << 0 << 1 << "30.625000"
                                                << "0";
    QTest::newRow("90 characters at Bit 4") << QStringList{"period", "--bits", "4", "@bit4"} << 0 << -1 << "22.500000"
                                            << "3";
    // Finding no period is a success with empty output, unlike the missing file, which exits with
    // 1, and a wrong command line, which exits with 2.
    QTest::newRow("random bits: nothing") << QStringList{"period", "@random"} << 0 << 0 << QString() << QString();
    QTest::newRow("missing file") << QStringList{"period", "@missing"} << 1 << 0 << QString() << QString();
    QTest::newRow("no file") << QStringList{"period"} << 2 << 0 << QString() << QString();
    QTest::newRow("two files") << QStringList{"period", sample, sample} << 2 << 0 << QString() << QString();
    QTest::newRow("--top 0") << QStringList{"period", "--top", "0", sample} << 2 << 0 << QString() << QString();
    QTest::newRow("--top text") << QStringList{"period", "--top", "many", sample} << 2 << 0 << QString() << QString();
    QTest::newRow("--bits 9") << QStringList{"period", "--bits", "9", sample} << 2 << 0 << QString() << QString();
    QTest::newRow("--start -1") << QStringList{"period", "--start", "-1", sample} << 2 << 0 << QString() << QString();
    QTest::newRow("unknown option") << QStringList{"period", "--width", "3", sample} << 2 << 0 << QString()
                                    << QString();
}

void TestPeriodCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, lines);
    QFETCH(QString, first);
    QFETCH(QString, phase);
    for (QString &argument : arguments) {
        // The missing file gets a path inside the temporary directory under a name that is not
        // written there.
        if (argument == QLatin1String("@random"))
            argument = randomFile;
        else if (argument == QLatin1String("@bit4"))
            argument = bit4File;
        else if (argument == QLatin1String("@missing"))
            argument = dir.filePath(QStringLiteral("missing.txt"));
    }

    const CliRun outcome = runCli(arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    if (exitCode != 0) {
        // One clear line on standard error, nothing on standard output.
        QCOMPARE(outcome.errLines().size(), 1);
        QVERIFY(outcome.errLines().first().startsWith(QLatin1String("varnel-cli: ")));
        QVERIFY(outcome.outLines().isEmpty());
        // The checks from here on describe the output of a successful run.
        return;
    }
    QVERIFY2(outcome.errLines().isEmpty(), qPrintable(outcome.errLines().join('\n')));
    if (lines >= 0)
        QCOMPARE(outcome.outLines().size(), lines);
    else
        QVERIFY(!outcome.outLines().isEmpty() && outcome.outLines().size() <= 5);
    // "period score [phase [levels]]", the period to at least six decimals.
    const QRegularExpression format(QStringLiteral(
        "^(\\d+\\.\\d{6,}) ([01]\\.\\d{4})(?: (\\d+|-)(?: ([\\d.]+:[01]\\.\\d{4}(?:>[\\d.]+:[01]\\.\\d{4})+))?)?$"));
    // Each line must match as a whole, as "1504.000000 0.9000 0 8:0.5000>1504:0.9000" would.
    // Levels come at least two at a time, and a dash stands where a line has no phase.
    for (const QString &line : outcome.outLines())
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    if (first.isEmpty())
        return;
    const QRegularExpressionMatch best = format.match(outcome.outLines().first());
    // Compared as text, so the number of decimals counts too: "61.25" would fail. The score below
    // only needs a lower bound, since its exact value is not fixed here.
    QCOMPARE(best.captured(1), first);
    QVERIFY(best.captured(2).toDouble() > 0.1);
    QCOMPARE(best.captured(3), phase);
}

void TestPeriodCli::usageNamesTheCommand()
{
    const CliRun help = runCli({"--help"});
    QCOMPARE(help.exitCode, 0);
    // Its line lists the options (tst_cliusage checks them all) and the file.
    const QStringList lines =
        help.outLines().filter(QRegularExpression(QStringLiteral("^\\s+period \\[--bits N\\] .*\\[--top K\\] FILE$")));
    QCOMPARE(lines.size(), 1);
    // Asking for help succeeds without a file, while the bare command is an error.
    const CliRun periodHelp = runCli({"period", "--help"});
    QCOMPARE(periodHelp.exitCode, 0);
    QVERIFY(periodHelp.outLines().join('\n').contains(QLatin1String("--top <K>")));
}

void TestPeriodCli::largeFileSaysWhatWasSearched()
{
    // Sparse: 2^31 + 128 bits of zeros take no disk, though their load
    // takes 2 GiB of memory.
    const QString path = dir.filePath(QStringLiteral("huge.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 2^28 + 16 bytes are 2^31 + 128 samples of one bit. The 64-bit type is needed below, where
    // 2^31 would overflow an int.
    QVERIFY(file.resize((qint64(1) << 28) + 16));
    file.close();
    const CliRun outcome = runCli({"period", "--input", "bytes-msb", path});
    // Removed before the checks, because a failing one returns at once and would leave the file
    // behind for the tests that follow.
    QFile::remove(path);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.outLines().isEmpty());
    // The note goes to standard error although the run succeeds. The limit is taken from the
    // loader's own constant, so the test follows it if it changes.
    QCOMPARE(outcome.errLines(),
             QStringList{QStringLiteral("varnel-cli: only the first %1 of the file's %2 samples were searched")
                             .arg(largestLoad)
                             .arg((qint64(1) << 31) + 128)});
}

void TestPeriodCli::transportStreamLevels_data()
{
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("line"); // the first line, up to the levels' scores

    // The packet at "Bit:" 1 is made of bytes of 8 samples; at "Bit:" 8 the
    // byte is one sample.
    QTest::newRow("Bit 1") << "1"
                           << "^1504\\.000000 0\\.\\d{4} 0 8:0\\.\\d{4}>1504:0\\.\\d{4}$";
    // A packet has 188 bytes, so the same file gives a period of 188 here and 188 * 8 = 1504 at
    // one bit a sample. The inner level shrinks likewise from 8 to 1.
    QTest::newRow("Bit 8") << "8"
                           << "^188\\.000000 0\\.\\d{4} 0 1:0\\.\\d{4}>188:0\\.\\d{4}$";
}

void TestPeriodCli::transportStreamLevels()
{
    QFETCH(QString, bits);
    QFETCH(QString, line);
    const QString file = QStringLiteral(VARNEL_SOURCE_DIR "/tests/fixtures/realframes/testsrc.ts");
    const CliRun outcome = runCli({"period", "--input", "bytes-msb", "--bits", bits, file});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(!outcome.outLines().isEmpty());
    // The pattern is anchored at both ends, so an extra level or a phase other than 0 fails. The
    // scores may vary, the periods may not.
    QVERIFY2(QRegularExpression(line).match(outcome.outLines().first()).hasMatch(),
             qPrintable(outcome.outLines().first()));
}

QTEST_GUILESS_MAIN(TestPeriodCli)
#include "tst_periodcli.moc"
