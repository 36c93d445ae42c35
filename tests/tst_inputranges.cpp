// The period and point ranges have one owner: the window's inputs take
// them, and varnel-cli render checks against them.

#include "mainwindow.h"
#include "testsupport.h"
#include "viewgeometry.h"

#include <QProcess>
#include <QtTest>

// Exit codes stand for the verdict of the program under test: 0 for a value it renders, 2 for a
// period or point size it turns down. The rows are built from the shared constants, so a changed
// range moves the tested edges with it.
class TestInputRanges : public QObject
{
    Q_OBJECT
private slots:
    void windowInputs();
    void renderChecks_data();
    void renderChecks();

private:
    QTemporaryDir dir;
};

void TestInputRanges::windowInputs()
{
    MainWindow window;
    QCOMPARE(window.spinBoxStrLength->minimum(), periodMinimum);
    QCOMPARE(window.spinBoxStrLength->maximum(), periodMaximum);
    QCOMPARE(window.spinBoxPointSize->minimum(), pointSizeMinimum);
    QCOMPARE(window.spinBoxPointSize->maximum(), pointSizeMaximum);
}

void TestInputRanges::renderChecks_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("smallest") << QString::number(periodMinimum) << pointSizeMinimum << 0;
    QTest::newRow("largest point") << QString::number(periodMinimum) << pointSizeMaximum << 0;
    QTest::newRow("period below") << QString::number(periodMinimum - 0.01) << pointSizeMinimum << 2;
    // QString::number() keeps six significant digits by default, so a hundredth on top of a large
    // maximum could be rounded away and the row would pass a legal period. Two fixed decimals keep
    // the excess in the text.
    QTest::newRow("period above") << QString::number(periodMaximum + 0.01, 'f', 2) << pointSizeMinimum << 2;
    QTest::newRow("point below") << QString::number(periodMinimum) << pointSizeMinimum - 1 << 2;
    QTest::newRow("point above") << QString::number(periodMinimum) << pointSizeMaximum + 1 << 2;
}

void TestInputRanges::renderChecks()
{
    QFETCH(QString, period);
    QFETCH(int, point);
    QFETCH(int, exitCode);

    QVERIFY(dir.isValid());
    const QString input = writeFile(dir, QStringLiteral("ranges.txt"), "0110");
    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI),
                  {QStringLiteral("render"), QStringLiteral("--period"), period, QStringLiteral("--point"),
                   QString::number(point), QStringLiteral("-o"), dir.filePath(QStringLiteral("ranges.png")), input});
    // Also false when the program could not be started, so exitCode() is read only after a real
    // run.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), exitCode);
}

VARNEL_TEST_MAIN(TestInputRanges)
#include "tst_inputranges.moc"
