/*
 * Checks that a period search on a synthetic bit stream lists the stream's sync word in the
 * dialog, and that applying this word starts the view's rows at its matches. Each test makes its
 * own data, opens it in a fresh main window through findIn and reads the dialog that comes back.
 * The generator also reports where its frames start, and the match count and row positions are
 * measured against that. The order matters: load, search to the end, read the dialog, apply, then
 * wait for the find bar's own search before looking at rows.
 */
#include "dphoto.h"
#include "findbar.h"
#include "findcontroller.h"
#include "gappedstream.h"
#include "mainwindow.h"
#include "perioddialog.h"
#include "testsupport.h"

#include <QtTest>

class TestSyncWordWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void gappedStreamGivesItsSyncWord_data();
    void gappedStreamGivesItsSyncWord();
    void applyingStartsRowsAtItsMatches();
    void randomDataGivesNone();

private:
    // Opens `text` and runs "Find period" to its end.
    PeriodDialog *findIn(MainWindow &window, const QByteArray &text);
    // The bar and the controller are looked up by object name, so both names must match those set
    // in the window; findChild gives null for a name it does not find.
    FindBar *bar(MainWindow &window) { return window.findChild<FindBar *>(QStringLiteral("findBar")); }
    FindController *controller(MainWindow &window)
    {
        return window.findChild<FindController *>(QStringLiteral("findController"));
    }

    QTemporaryDir dir;
};

void TestSyncWordWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Null means that the file did not open or that the search was still running after 60 seconds, so
// callers check the pointer before using it.
PeriodDialog *TestSyncWordWindow::findIn(MainWindow &window, const QByteArray &text)
{
    window.resize(900, 700);
    window.show();
    if (!openAndWait(window, writeFile(dir, QStringLiteral("gapped.txt"), text)))
        return nullptr;
    window.actionFindPeriod->trigger();
    if (!QTest::qWaitFor([&window] { return !window.isFindingPeriod(); }, 60000))
        return nullptr;
    return window.periodFinderDialog();
}

void TestSyncWordWindow::gappedStreamGivesItsSyncWord_data()
{
    QTest::addColumn<int>("syncLength");
    QTest::addColumn<double>("flips");

    QTest::newRow("16 bits, clean") << 16 << 0.0;
    QTest::newRow("16 bits, 2 % flipped") << 16 << 0.02;
    QTest::newRow("24 bits, 2 % flipped") << 24 << 0.02;
    QTest::newRow("32 bits, 2 % flipped") << 32 << 0.02;
}

// The generated word has to come first in the list, and row 0 of the table has to show that same
// entry. The count may lie between two thirds and eleven tenths of the frames: with 300 frames,
// 200 to 330 pass.
void TestSyncWordWindow::gappedStreamGivesItsSyncWord()
{
    QFETCH(int, syncLength);
    QFETCH(double, flips);

    GappedStream stream;
    stream.sync = randomWord(syncLength, quint32(syncLength));
    stream.flips = flips;
    stream.length = 1 << 18;
    QVector<qint64> frames;
    const QByteArray text = stream.characters(&frames);
    MainWindow window;
    PeriodDialog *dialog = findIn(window, text);
    QVERIFY(dialog);
    QVERIFY(!dialog->syncWords().empty());
    const SyncWord &best = dialog->syncWords().front();
    QCOMPARE(best.bits, stream.sync);
    QCOMPARE(dialog->tableSyncWords->rowCount(), int(dialog->syncWords().size()));
    QCOMPARE(dialog->tableSyncWords->item(0, 1)->text(), QString::fromLatin1(stream.sync));
    QCOMPARE(dialog->tableSyncWords->item(0, 2)->text(), QString::number(best.count));
    // Counted with the bits it allows to differ: most frames, whose sync
    // word lost no more to the flips; and a picture of its rows.
    QVERIFY2(best.count >= frames.size() * 2 / 3 && best.count <= frames.size() * 11 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(best.count).arg(frames.size())));
    const auto thumbnail = dialog->tableSyncWords->item(0, 0)->data(Qt::DecorationRole).value<QPixmap>();
    QVERIFY(!thumbnail.isNull());
    QVERIFY(dialog->buttonApplySync->isEnabled());
}

void TestSyncWordWindow::applyingStartsRowsAtItsMatches()
{
    GappedStream stream;
    stream.sync = randomWord(16, 4);
    stream.flips = 0.02;
    stream.length = 1 << 18;
    QVector<qint64> frames;
    const QByteArray text = stream.characters(&frames);
    MainWindow window;
    PeriodDialog *dialog = findIn(window, text);
    QVERIFY(dialog);
    QVERIFY(!dialog->syncWords().empty());
    QCOMPARE(dialog->syncWords().front().bits, stream.sync);

    dialog->buttonApplySync->click();
    QCOMPARE(bar(window)->patternEdit->text(), QString::fromLatin1(stream.sync));
    QCOMPARE(bar(window)->errorsSpinBox->value(), dialog->syncWords().front().errors);
    QVERIFY(bar(window)->rowsAtMatchesCheckBox->isChecked());
    QVERIFY(window.actionRowsAtMatches->isChecked());
    // The search may still be running after the click. Asking for the rows as well keeps an idle
    // controller without a result from passing.
    QTRY_VERIFY_WITH_TIMEOUT(!controller(window)->isSearching() && window.photoWidget->matchRows(), 20000);

    // With two bits allowed, nearly every frame starts a row: a 16-bit word
    // keeps 99.6 % of its frames through 2 % flipped bits.
    bar(window)->errorsSpinBox->setValue(2);
    QTRY_VERIFY_WITH_TIMEOUT(!controller(window)->isSearching() && window.photoWidget->matchRows(), 20000);
    const MatchRows *rows = window.photoWidget->matchRows();
    int atColumnZero = 0;
    for (const qint64 start : frames)
        atColumnZero += rows->cellOf(start).column == 0;
    // In whole numbers: 1000 frames need 990 at column 0. A 16-bit word has no flip with 0.98^16 =
    // 72.4 %, one with 23.6 % and two with 3.6 %, which leaves a small margin above 99 %.
    QVERIFY2(atColumnZero * 100 >= frames.size() * 99,
             qPrintable(QStringLiteral("%1 of %2").arg(atColumnZero).arg(frames.size())));
}

void TestSyncWordWindow::randomDataGivesNone()
{
    MainWindow window;
    PeriodDialog *dialog = findIn(window, randomBits(1 << 17, 21));
    QVERIFY(dialog);
    QVERIFY(dialog->syncWords().empty());
    QCOMPARE(dialog->tableSyncWords->rowCount(), 0);
    QCOMPARE(dialog->labelSyncState->text(), QStringLiteral("No sync words found."));
    QVERIFY(!dialog->buttonApplySync->isEnabled());
    // click() does nothing on a disabled button, so the find bar must stay as it was.
    dialog->buttonApplySync->click();
    QVERIFY(!bar(window)->rowsAtMatchesCheckBox->isChecked());
}

QTEST_MAIN(TestSyncWordWindow)
#include "tst_syncwordwindow.moc"
