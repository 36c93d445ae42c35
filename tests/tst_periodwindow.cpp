/*
 * Drives a real MainWindow and the PeriodDialog it opens, from the "Find period" action to the
 * period in the spin box. initTestCase writes one file of known frames that many of the tests load
 * into a window of their own. The search runs beside the event loop, so tests that need its answer
 * wait until isFindingPeriod turns false, while others stop it, load again or close the window in
 * between. What was applied is read from two inputs: spinBoxStrLength for the period and
 * numBlockLineEdit for the start.
 */
#include "framestream.h"
#include "mainwindow.h"
#include "perioddialog.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QToolBar>
#include <QtTest>

// "Find period" in the window: the command, the dialog offscreen, applying
// a period exactly, aligning the start, and stopping a search.
class TestPeriodWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot once before the tests, so they can rely on framesFile being there.
    void initTestCase();
    void spinBoxHoldsTheExactPeriod_data();
    void spinBoxHoldsTheExactPeriod();
    void commandInMenuAndToolBar();
    void enterAppliesTheBest();
    void doubleClickAppliesARow();
    void alignStartPutsFramesAtColumnZero();
    void closingWithoutApplyKeepsThePeriod();
    void randomStreamOffersNothing();
    void stopKeepsThePeriod();
    void loadDuringSearchStopsIt();
    void closingTheWindowStopsTheSearch();
    void levelsColumnShowsTheChain();
    void partOfALargeFileIsSaid();

private:
    // Runs "Find period" and waits for its answer.
    static PeriodDialog *findPeriod(MainWindow &window);

    // The folder is deleted with this object, after the last test, so files written by one test
    // stay in place for those that follow.
    QTemporaryDir dir;
    QString framesFile; // frames of 61.25 samples, the first at sample 13
};

void TestPeriodWindow::initTestCase()
{
    // Paths asked through QStandardPaths now lead to test locations, which keeps the user's own
    // files out of these runs.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    FrameStream stream;
    stream.period = 61.25;
    stream.phase = 13;
    stream.syncLength = 16;
    // 2^17 samples of 61.25 are about 2140 frames.
    stream.length = 1 << 17;
    framesFile = writeFile(dir, QStringLiteral("frames.txt"), stream.characters());
}

// Triggers the action and turns the event loop until the search has ended, for at most 30 seconds.
// A timeout gives a null pointer, which the callers have to check: QVERIFY cannot be used here
// because it returns without a value.
PeriodDialog *TestPeriodWindow::findPeriod(MainWindow &window)
{
    window.actionFindPeriod->trigger();
    PeriodDialog *dialog = window.periodFinderDialog();
    if (!QTest::qWaitFor([&window] { return !window.isFindingPeriod(); }, 30000))
        return nullptr;
    return dialog;
}

// Two decimals are the least shown, and further ones appear only as far as they are needed, up to
// nine. So 7.5 reads "7.50", while 30.6249999996 rounds to 30.625000000 and loses its trailing
// zeros.
void TestPeriodWindow::spinBoxHoldsTheExactPeriod_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("minimum") << 2.0 << "2.00";
    QTest::newRow("two decimals") << 61.25 << "61.25";
    QTest::newRow("one decimal") << 7.5 << "7.50";
    QTest::newRow("nine decimals") << 61.23456789 << "61.23456789";
    QTest::newRow("beyond nine rounds") << 30.6249999996 << "30.625";
    QTest::newRow("maximum") << 999999.99 << "999999.99";
    QTest::newRow("seven decimals, wide") << 1000.1230001 << "1000.1230001";
    QTest::newRow("nine decimals, 61") << 61.123456789 << "61.123456789";
    QTest::newRow("nine decimals at the top") << 999999.123456789 << "999999.123456789";
}

void TestPeriodWindow::spinBoxHoldsTheExactPeriod()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    MainWindow window;
    // Wide enough for the tool bar's inputs, which a narrower window folds
    // away; the offscreen screen is narrower than they are.
    window.resize(window.toolBar->sizeHint().width() + 100, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.spinBoxStrLength->setValue(value);
    QCOMPARE(window.spinBoxStrLength->text(), text);
    // Every digit in sight: the field is wide enough for the whole text,
    // the line edit's margins and cursor included.
    const auto *edit = window.spinBoxStrLength->findChild<QLineEdit *>();
    QVERIFY(edit);
    // Six pixels are kept free beside the text. Without them the line edit would scroll and hide a
    // digit although the text alone fits.
    QVERIFY2(edit->fontMetrics().horizontalAdvance(text) + 6 <= edit->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(edit->fontMetrics().horizontalAdvance(text))
                            .arg(edit->contentsRect().width())));
    // The expected value comes from the text, not from what was set: after 30.6249999996 both the
    // spin box and the picture must hold the rounded 30.625 that the user reads.
    QCOMPARE(window.spinBoxStrLength->value(), text.toDouble());
    QCOMPARE(window.photoWidget->period(), text.toDouble());
    // The steps of 1 keep the fraction.
    if (value < 999999) {
        window.spinBoxStrLength->stepBy(1);
        QCOMPARE(window.spinBoxStrLength->value(), text.toDouble() + 1);
    }
}

// The menu bar is read through Ui::MainWindow because QMainWindow has a function of the same name.
// The order of its actions is the order on screen.
void TestPeriodWindow::commandInMenuAndToolBar()
{
    MainWindow window;
    QCOMPARE(window.menuTools->title(), QStringLiteral("Tools"));
    QVERIFY(window.menuTools->actions().contains(window.actionFindPeriod));
    QVERIFY(window.toolBar->actions().contains(window.actionFindPeriod));
    QCOMPARE(window.actionFindPeriod->text(), QStringLiteral("Find period"));
    // The older menus keep their order; Tools stands after Edit, Help stays last.
    const QList<QAction *> menus = window.Ui::MainWindow::menuBar->actions();
    QVERIFY(menus.indexOf(window.menuFile->menuAction()) < menus.indexOf(window.menuSettings->menuAction()));
    QVERIFY(menus.indexOf(window.menuSettings->menuAction()) < menus.indexOf(window.menuTools->menuAction()));
    QCOMPARE(menus.last(), window.menuHelp->menuAction());
    const QKeySequence key = window.actionFindPeriod->shortcut();
    QVERIFY(!key.isEmpty());
    for (const QKeySequence &taken :
         {QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Minus),
          QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Open)})
        QVERIFY(key != taken);
    // Qt triggers neither of two actions that share a shortcut in one window, so the key has to be
    // free among all the window's actions, not just among the common keys listed above.
    for (QAction *other : window.findChildren<QAction *>()) {
        if (other != window.actionFindPeriod)
            QVERIFY2(other->shortcut() != key, qPrintable(other->objectName()));
    }
    // Nothing to search before a load.
    QVERIFY(!window.actionFindPeriod->isEnabled());
    window.openFile(framesFile);
    QVERIFY(window.actionFindPeriod->isEnabled());
}

// Enter takes the selected row, and the first row is selected as soon as the answer is shown, so
// one key press applies the best candidate.
void TestPeriodWindow::enterAppliesTheBest()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(!dialog->candidates().empty());
    QCOMPARE(dialog->selectedIndex(), 0);
    QCOMPARE(dialog->candidates().front().period, 61.25);
    // Column 1 holds the period, column 3 the first frame start and column 0 a small picture. The
    // text is compared with its six decimals, the number itself above.
    QCOMPARE(dialog->tableCandidates->item(0, 1)->text(), QStringLiteral("61.250000"));
    QCOMPARE(dialog->tableCandidates->item(0, 3)->text(), QStringLiteral("13"));
    QVERIFY(!dialog->tableCandidates->item(0, 0)->data(Qt::DecorationRole).value<QPixmap>().isNull());

    QTest::keyClick(dialog->tableCandidates, Qt::Key_Return);
    QCOMPARE(window.spinBoxStrLength->value(), 61.25);
    // Enter sets the period alone. The frames begin at sample 13, yet the start stays at 0 until
    // the align button is used.
    QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("0"));
}

void TestPeriodWindow::doubleClickAppliesARow()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog && !dialog->candidates().empty());
    // A made-up period with nine decimals goes in exactly.
    PeriodCandidate exact;
    exact.period = 61.23456789;
    exact.score = 0.5;
    dialog->showCandidates({dialog->candidates().front(), exact}, {}, 1 << 17);
    QTableWidget *table = dialog->tableCandidates;
    // The row may lie below the visible part of the table. visualItemRect gives viewport
    // coordinates, so the row is scrolled into view first and the clicks go to the viewport.
    table->scrollToItem(table->item(1, 1));
    const QRect cell = table->visualItemRect(table->item(1, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(dialog->selectedIndex(), 1);
    // A single click only selects. The spin box still has its starting value of 2, and the double
    // click is what applies the row.
    QCOMPARE(window.spinBoxStrLength->value(), 2.0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(window.spinBoxStrLength->value(), 61.23456789);
    QCOMPARE(window.spinBoxStrLength->text(), QStringLiteral("61.23456789"));
    // Without a phase the start cannot be aligned.
    QVERIFY(!dialog->buttonAlign->isEnabled());
}

void TestPeriodWindow::alignStartPutsFramesAtColumnZero()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog && !dialog->candidates().empty());
    // Taken by value before the click, because aligning loads the file again from a later sample
    // and the old data is needed for comparison.
    const SampleVector before = window.loadedSamples()->data();
    QTest::mouseClick(dialog->buttonAlign, Qt::LeftButton);
    QCOMPARE(window.spinBoxStrLength->value(), 61.25);
    QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("13"));
    // The new load may end after the click returns, so the check is repeated until the size fits:
    // 131072 - 13 = 131059.
    QTRY_COMPARE(window.loadedSamples()->data().size(), before.size() - 13);
    // Sixteen samples are the length of the sync word, so the new data has to begin with the whole
    // word.
    QCOMPARE(window.loadedSamples()->data().mid(0, 16), before.mid(13, 16));
    // The list now tells the frames start at 0.
    QCOMPARE(dialog->tableCandidates->item(0, 3)->text(), QStringLiteral("0"));
    // The list is corrected without another search: the start moves from 13 to 0 and the period
    // stays.
    QCOMPARE(dialog->candidates().front().period, 61.25);
}

void TestPeriodWindow::closingWithoutApplyKeepsThePeriod()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    // 10.5 is neither the starting value 2 nor the 61.25 the search finds, so a period applied by
    // mistake would show in the last checks.
    window.spinBoxStrLength->setValue(10.5);
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog && !dialog->candidates().empty());
    QTest::mouseClick(dialog->buttonClose, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(window.spinBoxStrLength->value(), 10.5);
    QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("0"));
}

// Finding nothing is an answer too: the dialog opens and says so in its label, with no rows and
// nothing to apply.
void TestPeriodWindow::randomStreamOffersNothing()
{
    MainWindow window;
    window.show();
    window.openFile(writeFile(dir, QStringLiteral("random.txt"), randomBits(1 << 16, 9)));
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog);
    QVERIFY(dialog->candidates().empty());
    QCOMPARE(dialog->tableCandidates->rowCount(), 0);
    QVERIFY(!dialog->buttonApply->isEnabled());
    QVERIFY(!dialog->labelState->text().isEmpty());
    QCOMPARE(window.spinBoxStrLength->value(), 2.0);
}

void TestPeriodWindow::stopKeepsThePeriod()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    window.spinBoxStrLength->setValue(10.5);
    window.actionFindPeriod->trigger();
    PeriodDialog *dialog = window.periodFinderDialog();
    QVERIFY(dialog);
    // While the search runs, Stop is the button to use and Apply is off. Once it has ended, Stop
    // is off again.
    QVERIFY(dialog->buttonStop->isEnabled());
    QVERIFY(!dialog->buttonApply->isEnabled());
    // Asked before the answer is taken, the stop holds even when the
    // thread got to its end first.
    QTest::mouseClick(dialog->buttonStop, Qt::LeftButton);
    QTRY_VERIFY(!window.isFindingPeriod());
    QVERIFY(dialog->candidates().empty());
    QCOMPARE(dialog->labelState->text(), QStringLiteral("The search was stopped."));
    QVERIFY(!dialog->buttonStop->isEnabled());
    QCOMPARE(window.spinBoxStrLength->value(), 10.5);
}

void TestPeriodWindow::loadDuringSearchStopsIt()
{
    MainWindow window;
    window.show();
    window.openFile(framesFile);
    window.spinBoxStrLength->setValue(10.5);
    window.actionFindPeriod->trigger();
    QVERIFY(window.isFindingPeriod());
    // A new load at once: whether or not the search got to its end, its
    // answer belongs to the old samples and is not offered.
    window.numBlockLineEdit->setText(QStringLiteral("5"));
    // Calls the slot by its name, as pressing Enter in the field would. The load then starts at
    // sample 5 in place of 0.
    QMetaObject::invokeMethod(&window, "on_numBlockLineEdit_returnPressed");
    PeriodDialog *dialog = window.periodFinderDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(!window.isFindingPeriod());
    QVERIFY(dialog->candidates().empty());
    QCOMPARE(dialog->tableCandidates->rowCount(), 0);
    // The label has to give the new load as the reason, so this ending can be told from a search
    // stopped by its button.
    QVERIFY(dialog->labelState->text().contains(QLatin1String("load")));
    QCOMPARE(window.spinBoxStrLength->value(), 10.5);
    // Found again on the new samples.
    window.actionFindPeriod->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isFindingPeriod(), 30000);
    QVERIFY(!dialog->candidates().empty());
    QCOMPARE(dialog->candidates().front().period, 61.25);
    // The samples now begin at 5 in the file, so the frame that starts at 13 is found at 13 - 5 =
    // 8.
    QCOMPARE(dialog->candidates().front().firstFrameStart(), 8);
}

void TestPeriodWindow::closingTheWindowStopsTheSearch()
{
    // Held by pointer so that the window can be destroyed at a chosen moment, right after a close
    // that may find the search still running. A thread reading freed samples would then bring the
    // test down.
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->openFile(framesFile);
    window->actionFindPeriod->trigger();
    QVERIFY(window->isFindingPeriod());
    window->close();
    QVERIFY(!window->periodFinderDialog()->isVisible());
    // The thread is done with the samples before the window frees them.
    window.reset();
}

void TestPeriodWindow::levelsColumnShowsTheChain()
{
    MainWindow window;
    window.show();
    // Has to be set before the file is opened, so that its bytes are read as bits.
    window.comboBoxInput->setCurrentIndex(1); // bytes, most significant bit first
    QVERIFY(openAndWait(window, QStringLiteral(VARNEL_SOURCE_DIR "/tests/fixtures/realframes/testsrc.ts")));
    PeriodDialog *dialog = findPeriod(window);
    QVERIFY(dialog);
    QVERIFY(dialog->tableCandidates->rowCount() >= 2);
    // A transport stream packet has 188 bytes, and 188 × 8 = 1504 one-bit samples. The byte
    // repeats inside it, so the chain in column 4 reads from 8 to 1504, and the tooltip adds a
    // score for each level.
    QCOMPARE(dialog->tableCandidates->item(0, 1)->text(), QStringLiteral("1504.000000"));
    QCOMPARE(dialog->tableCandidates->item(0, 3)->text(), QStringLiteral("0"));
    QCOMPARE(dialog->tableCandidates->item(0, 4)->text(), QStringLiteral("8 \u2192 1504"));
    QVERIFY(dialog->tableCandidates->item(0, 4)->toolTip().contains(QLatin1String("1504: score")));
    // This file is searched whole, so the note about a partial search must be missing.
    // partOfALargeFileIsSaid checks the opposite case.
    QVERIFY(!dialog->labelState->text().contains(QLatin1String("Only the first")));
}

void TestPeriodWindow::partOfALargeFileIsSaid()
{
    // 2^28 + 10 bytes: 2^31 + 80 one-bit samples, sparse on disk: more than
    // one search looks at, so the file opens mapped and the search takes
    // its first samples.
    const QString path = writeFile(dir, QStringLiteral("huge.bin"), QByteArray("\x80\x01", 2));
    QFile huge(path);
    // Two bytes are written and the rest is a hole made by resizing, so the test needs hardly any
    // disk space.
    QVERIFY(huge.resize((qint64(1) << 28) + 10));
    MainWindow window;
    window.comboBoxInput->setCurrentIndex(1);
    QVERIFY(openAndWait(window, path));
    // The name goes as soon as the file is open, so the folder stays free of a huge file even if a
    // later check fails. On Unix the open file can still be read.
    huge.remove();
    QCOMPARE(window.source()->sampleCount(), (qint64(1) << 31) + 80);

    window.actionFindPeriod->trigger();
    PeriodDialog *dialog = window.periodFinderDialog();
    QVERIFY(dialog);
    // The label is read right after the trigger, with the search still under way, so the note must
    // be there from the start. It names both the part searched and the whole size.
    QVERIFY2(
        dialog->labelState->text().contains(QStringLiteral("Only the first %1 of the file's %2 samples were searched.")
                                                .arg(largestLoad)
                                                .arg((qint64(1) << 31) + 80)),
        qPrintable(dialog->labelState->text()));
    // Stopped before it has copied gigabytes.
    emit dialog->stopRequested();
    QVERIFY(QTest::qWaitFor([&window] { return !window.isFindingPeriod(); }, 30000));
}

VARNEL_TEST_MAIN(TestPeriodWindow)
#include "tst_periodwindow.moc"
