/*
 * Runs the command line program's find command as a child process on files in a temporary folder
 * and checks its exit code, standard output and standard error. A table of rows covers the options
 * and the wrong arguments, and a longer random file is compared with a plain scan made here.
 * Without --count the command prints one sample number per line, counted from where the search
 * starts. The note about a partly searched file is tested twice: its wording by direct calls,
 * which need no file, and its printing through the program.
 */
#include "clicommand.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestFindCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void find_data();
    void find();
    void agreesWithWindowRule();
    void partialText_data();
    void partialText();
    void cappedSearchSaid();

private:
    // Removed with the files in it when the test object goes, so the large sparse file does not
    // stay behind.
    QTemporaryDir dir;
};

void TestFindCli::find_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorPart"); // in standard error; empty: nothing there

    //                      0123456789012345678901234567
    const QByteArray text = "0001011000101100001010110000";
    // find() writes the row's content first and then puts the real path in place of this word.
    const QString file = QStringLiteral("FILE");
    QTest::newRow("bit 1") << text << QStringList{"1011", file} << 0 << "3\n10\n20\n"
                           << "";
    QTest::newRow("separators") << text << QStringList{"10_1 1", file} << 0 << "3\n10\n20\n"
                                << "";
    QTest::newRow("count") << text << QStringList{"--count", "1011", file} << 0 << "3\n"
                           << "";
    // Matches may overlap: 000 starts at 0, 1 and 2 in five zeros.
    QTest::newRow("overlapping") << QByteArray("00000") << QStringList{"000", file} << 0 << "0\n1\n2\n"
                                 << "";
    // A match may begin inside a sample; the output names the sample that holds its first
    // character: 3 / 3 = 1, 10 / 3 = 3, 20 / 3 = 6.
    QTest::newRow("bit 3") << text << QStringList{"--bits", "3", "1011", file} << 0 << "1\n3\n6\n"
                           << "";
    // The 28 characters make three whole samples of 8, so the last match, characters 20 to 23,
    // ends exactly where the whole samples end and still counts.
    QTest::newRow("bit 8") << text << QStringList{"--bits", "8", "1011", file} << 0 << "0\n1\n2\n"
                           << "";
    QTest::newRow("start") << text << QStringList{"--start", "2", "1011", file} << 0 << "1\n8\n18\n"
                           << "";
    // The start is in samples, not characters: 2 samples of 2 bits skip 4 characters, which drops
    // the match at 3. The others give (10 - 4) / 2 = 3 and (20 - 4) / 2 = 8.
    QTest::newRow("start, bit 2") << text << QStringList{"--bits", "2", "--start", "2", "1011", file} << 0 << "3\n8\n"
                                  << "";
    // If line feeds were skipped, 01101 would be found at 0. Each one counts as a character
    // instead, which is also why the next row finds 1101 at 5 and not at 4.
    QTest::newRow("line feeds break matches") << QByteArray("0110\n1101\n") << QStringList{"01101", file} << 0 << ""
                                              << "";
    QTest::newRow("line feeds counted") << QByteArray("0110\n1101\n") << QStringList{"1101", file} << 0 << "5\n"
                                        << "";
    // The same bits as `text`, then four zero bits, packed into bytes.
    const QByteArray msbBytes("\x16\x2c\x2b\x00", 4);
    // Each byte has its bits in reverse: 0x16 is 00010110, 0x68 is 01101000. The length is passed
    // because the last byte is zero and would otherwise end the string early.
    const QByteArray lsbBytes("\x68\x34\xd4\x00", 4);
    QTest::newRow("bytes, MSB first") << msbBytes << QStringList{"--input", "bytes-msb", "1011", file} << 0
                                      << "3\n10\n20\n"
                                      << "";
    QTest::newRow("bytes, LSB first") << lsbBytes << QStringList{"--input", "bytes-lsb", "1011", file} << 0
                                      << "3\n10\n20\n"
                                      << "";
    // One sample of 8 bits is skipped, so the match at 3 is gone and the others give (10 - 8) / 8
    // = 0 and (20 - 8) / 8 = 1.
    QTest::newRow("bytes, bit 8, start") << msbBytes << QStringList{"--input", "bytes-msb", "--bits", "8",
                                                                    "--start", "1",         "1011",   file}
                                         << 0 << "0\n1\n"
                                         << "";
    // 1011 at 3, 10 and 20; 1010 (one bit off) at 18.
    QTest::newRow("one error") << text << QStringList{"--errors", "1", "1011", file} << 0 << "3\n10\n18\n20\n"
                               << "";
    QTest::newRow("errors 0 is exact") << text << QStringList{"--errors", "0", "1011", file} << 0 << "3\n10\n20\n"
                                       << "";
    QTest::newRow("errors, count") << text << QStringList{"--errors", "2", "--count", "1011", file} << 0 << "13\n"
                                   << "";
    QTest::newRow("errors, bytes") << msbBytes << QStringList{"--input", "bytes-msb", "--errors", "1", "1011", file}
                                   << 0 << "3\n10\n18\n20\n"
                                   << "";
    // Arguments that cannot be used end with exit code 2; a file that cannot be read, further
    // down, ends with 1.
    QTest::newRow("errors too many") << text << QStringList{"--errors", "9", "1011", file} << 2 << ""
                                     << "--errors";
    QTest::newRow("errors not a number") << text << QStringList{"--errors", "two", "1011", file} << 2 << ""
                                         << "--errors";
    // Finding nothing is a success: exit code 0 with no output, or with 0 when counting.
    QTest::newRow("no match") << text << QStringList{"1111", file} << 0 << ""
                              << "";
    QTest::newRow("no match, count") << text << QStringList{"--count", "1111", file} << 0 << "0\n"
                                     << "";
    QTest::newRow("invalid pattern") << text << QStringList{"10a1", file} << 2 << ""
                                     << "\"a\"";
    QTest::newRow("empty pattern") << text << QStringList{" _ ", file} << 2 << ""
                                   << "no 0 or 1";
    QTest::newRow("bad bits") << text << QStringList{"--bits", "9", "1011", file} << 2 << ""
                              << "--bits";
    QTest::newRow("missing file") << text << QStringList{"1011", "/nonexistent/x.txt"} << 1 << ""
                                  << "cannot read";
    QTest::newRow("missing pattern") << text << QStringList{file} << 2 << ""
                                     << "PATTERN";
}

void TestFindCli::find()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorPart);

    const QString path = writeFile(dir, QStringLiteral("find.txt"), content);
    // The "missing file" row has no FILE in it and so keeps its own path.
    arguments.replaceInStrings(QStringLiteral("FILE"), path);
    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI), QStringList{QStringLiteral("find")} + arguments);
    QVERIFY(process.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), output);
    // Every string contains the empty string, so a row that expects no message needs its own
    // comparison.
    if (errorPart.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.contains(errorPart), qPrintable(err));
}

// A longer random file: every line is a sample where the pattern's
// characters begin, as a plain scan of the text finds them.
void TestFindCli::agreesWithWindowRule()
{
    QByteArray text = randomBits(3 << 20, 21);
    // A line feed takes up a character but is never part of the pattern, so it shifts nothing and
    // only breaks the matches across it.
    for (int i = 500; i < text.size(); i += 1000)
        text[i] = '\n';
    const QString path = writeFile(dir, QStringLiteral("random.txt"), text);
    const QByteArray pattern = "1011001110001111";
    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI), {QStringLiteral("find"), QStringLiteral("--bits"), QStringLiteral("5"),
                                               QString::fromLatin1(pattern), path});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray expected;
    // Only whole samples are searched: 3145728 characters at 5 each leave 3 over, and a match that
    // reaches into those is not expected.
    const int characters = text.size() / 5 * 5;
    // Moving on by one character keeps overlapping matches. A match at character 12 is expected as
    // sample 12 / 5 = 2.
    for (int from = 0; (from = text.indexOf(pattern, from)) >= 0 && from + pattern.size() <= characters; ++from)
        expected += QByteArray::number(from / 5) + '\n';
    // Without a match in the text the comparison below would pass on two empty outputs.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(process.readAllStandardOutput(), expected);
}

void TestFindCli::partialText_data()
{
    // QTest checks each cell's type against its column, so the plain numbers in the rows are
    // wrapped in qint64.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("loaded");
    QTest::addColumn<qint64>("fileSamples");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole file") << qint64(0) << qint64(100) << qint64(100) << QString();
    // Start and loaded samples together reach the file's end, 40 + 60 = 100, so there is nothing
    // to say.
    QTest::newRow("to the end from a start") << qint64(40) << qint64(60) << qint64(100) << QString();
    QTest::newRow("empty file") << qint64(0) << qint64(0) << qint64(0) << QString();
    QTest::newRow("capped") << qint64(0) << largestLoad << largestLoad + 1000
                            << "only the first 2147483623 of the file's 2147484623 samples were searched";
    QTest::newRow("capped from a start")
        << qint64(5000000000) << largestLoad << qint64(9000000000)
        << "only the 2147483623 samples from sample 5000000000 on of the file's 9000000000 were searched";
    QTest::newRow("stopped load") << qint64(0) << qint64(1000) << qint64(3000)
                                  << "only the first 1000 of the file's 3000 samples were searched";
}

void TestFindCli::partialText()
{
    QFETCH(qint64, start);
    QFETCH(qint64, loaded);
    QFETCH(qint64, fileSamples);
    QTEST(partialSearchText(start, loaded, fileSamples), "text");
}

// A sparse file of more characters than one load takes: the matches of the
// first samples, and a word on standard error that the rest went unsearched.
void TestFindCli::cappedSearchSaid()
{
    const QString path = dir.filePath(QStringLiteral("capped.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("0110") == 4);
    // Growing the file after the write leaves the first four characters in place. The added bytes
    // are no ones, so 11 is found once, at sample 1.
    QVERIFY(file.resize(largestLoad + 1000));
    file.close();

    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI), {QStringLiteral("find"), QStringLiteral("11"), path});
    QVERIFY(process.waitForFinished(120000));
    // A search cut short still counts as a success; only standard error tells of it.
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("1\n"));
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
             QStringLiteral("varnel-cli: only the first 2147483623 of the file's 2147484623 samples were searched\n"));
}

QTEST_GUILESS_MAIN(TestFindCli)
#include "tst_findcli.moc"
