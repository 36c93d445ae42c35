/*
 * Checks two plain functions without opening a file: parseStartSample, which turns typed text into
 * a sample number, and planLoad, which fits a start and a count to a file size. Both work in 64
 * bits, so the tables go past the int range and up to the largest qint64. A start that is too
 * large is brought back to the end and is not an error.
 */
#include "sampleload.h"

#include <QtTest>

#include <limits>

// The window-free rules of a load: what "Start:" means and what one load reads.
class TestSampleLoad : public QObject
{
    Q_OBJECT

private slots:
    void startText_data();
    void startText();
    void plan_data();
    void plan();
};

void TestSampleLoad::startText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("start");

    QTest::newRow("0") << QStringLiteral("0") << qint64(0);
    QTest::newRow("int") << QStringLiteral("2147483647") << qint64(2147483647);
    QTest::newRow("past the int range") << QStringLiteral("3000000000") << qint64(3000000000);
    // The number of characters alone must not count as overflow; only the value does.
    QTest::newRow("leading zeros") << QStringLiteral("0000000000000000000012") << qint64(12);
    QTest::newRow("largest 64-bit") << QStringLiteral("9223372036854775807") << std::numeric_limits<qint64>::max();
    // Digits too large for 64 bits give the largest value, unlike text with letters, which gives
    // 0.
    QTest::newRow("past 64 bits") << QString(22, QLatin1Char('9')) << std::numeric_limits<qint64>::max();
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("letters") << QStringLiteral("12a") << qint64(0);
}

void TestSampleLoad::startText()
{
    QFETCH(QString, text);
    QTEST(parseStartSample(text), "start");
}

void TestSampleLoad::plan_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("planStart");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("capped");

    QTest::newRow("whole file") << qint64(10) << 1 << qint64(0) << qint64(0) << qint64(10) << false;
    // Ten characters hold three whole samples of 3 bits, with one left over. Starting at sample 1
    // leaves two.
    QTest::newRow("tail ignored") << qint64(10) << 3 << qint64(1) << qint64(1) << qint64(2) << false;
    QTest::newRow("start at the end") << qint64(10) << 2 << qint64(5) << qint64(5) << qint64(0) << false;
    // The file has 10 / 2 = 5 samples, so the start is moved back to 5 and nothing remains to
    // load.
    QTest::newRow("start past the end") << qint64(10) << 2 << qint64(3000000000) << qint64(5) << qint64(0) << false;
    QTest::newRow("largest start") << qint64(10) << 1 << std::numeric_limits<qint64>::max() << qint64(10) << qint64(0)
                                   << false;
    QTest::newRow("empty file") << qint64(0) << 1 << qint64(0) << qint64(0) << qint64(0) << false;
    // 2^33 characters at 2 bits are 2^32 samples, more than one load takes.
    QTest::newRow("capped") << (qint64(1) << 33) << 2 << qint64(0) << qint64(0) << largestLoad << true;
    QTest::newRow("past 2^31 from a far start")
        << (qint64(1) << 33) << 1 << (qint64(1) << 32) << (qint64(1) << 32) << largestLoad << true;
}

void TestSampleLoad::plan()
{
    QFETCH(qint64, fileSize);
    QFETCH(int, bits);
    QFETCH(qint64, start);

    const LoadPlan plan = planLoad(fileSize, bits, start);
    QTEST(plan.startSample, "planStart");
    QTEST(plan.count, "count");
    QTEST(plan.capped, "capped");
    // The total describes the whole file, whatever the start or the cap.
    QCOMPARE(plan.sampleCount, fileSize / bits);
}

QTEST_GUILESS_MAIN(TestSampleLoad)
#include "tst_sampleload.moc"
