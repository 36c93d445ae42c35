/*
 * Drives the find bar and the go-to-sample dialog of a real MainWindow with key presses and checks
 * the status texts, cursor, selection, marks and drawn pixels that follow. Most tests call open(),
 * which writes find.txt, loads it and gives the picture the focus, then search(), which types a
 * pattern and waits. Searching goes on while events are processed, so results are read after
 * isSearching() turns false. The last tests disturb a search with a reload, a close, a partial
 * source or an exception.
 */
#include "dphoto.h"
#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "modalwatcher.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QtTest>

#include <stdexcept>

namespace {

// Stands in for typing a number and pressing Return, then waits for the reload this starts. A
// failed QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// goes on.
void enterInput(QLineEdit *input, qint64 value)
{
    input->setText(QString::number(value));
    emit input->returnPressed();
    if (auto *window = qobject_cast<MainWindow *>(input->window()))
        QVERIFY(waitForLoad(*window));
}

// One key as the user presses it: to the widget with the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    // keyClick() needs a widget, and focusWidget() is null when the application has no active
    // window.
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void navigation_data();
    void navigation();
    void countsWithSpaces();
    void escapeAndReopen();
    void copiesMatchAfterJump_data();
    void copiesMatchAfterJump();
    void scrollsMatchIntoView();
    void invalidPatternAndSigns();
    void goToSample_data();
    void goToSample();
    void loadCancelsSearch();
    void closeStopsSearch();
    void partialSearchSaid_data();
    void partialSearchSaid();
    void failedSearchReported();

private:
    bool open(MainWindow &window, const QByteArray &content, int bits = 1);
    // Looked up by object name on each call, so the name given in the window has to match this
    // string; otherwise the result is null.
    FindBar *bar(MainWindow &window) { return window.findChild<FindBar *>(QStringLiteral("findBar")); }
    FindController *controller(MainWindow &window)
    {
        return window.findChild<FindController *>(QStringLiteral("findController"));
    }
    // Ctrl+F, the pattern typed, and the search waited for.
    bool search(MainWindow &window, const QString &pattern);

    // Every open() writes the same find.txt here, and partialSearchSaid() builds that path again
    // by name.
    QTemporaryDir dir;
};

void TestFind::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Returns false instead of using QVERIFY, so that the caller's own QVERIFY can stop the test.
// search() relies on the focus set at the end.
bool TestFind::open(MainWindow &window, const QByteArray &content, int bits)
{
    window.resize(800, 600);
    window.show();
    if (!openAndWait(window, writeFile(dir, QStringLiteral("find.txt"), content)))
        return false;
    // The file is first loaded at the window's own setting; another group length means a second
    // load, as when a user changes it later.
    if (bits != 1)
        enterInput(window.cntBitLineEdit, bits);
    // A long load's progress dialog may have taken the activation.
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.photoWidget->setFocus();
    return true;
}

// The shortcut goes to whatever has the focus, and the bar must then take it, or the typed pattern
// would end up elsewhere. Each character typed changes the pattern, so the wait is for the search
// of the last one.
bool TestFind::search(MainWindow &window, const QString &pattern)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    if (QApplication::focusWidget() != bar(window)->patternEdit)
        return false;
    QTest::keyClicks(bar(window)->patternEdit, pattern);
    return QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000);
}

void TestFind::texts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("thirdText");

    // The second text is made for index 2 whatever the count is, so "match 3 of 0" tests the
    // formatting alone.
    QTest::newRow("none") << qint64(0) << "No match"
                          << "match 3 of 0";
    QTest::newRow("one") << qint64(1) << "1 match"
                         << "match 3 of 1";
    QTest::newRow("three digits") << qint64(999) << "999 matches"
                                  << "match 3 of 999";
    QTest::newRow("thousands") << qint64(12345) << "12 345 matches"
                               << "match 3 of 12 345";
    QTest::newRow("millions") << qint64(1234567) << "1 234 567 matches"
                              << "match 3 of 1 234 567";
    // The count is 2^33, which a 32-bit integer would cut to 0.
    QTest::newRow("past 2^32") << qint64(8589934592) << "8 589 934 592 matches"
                               << "match 3 of 8 589 934 592";
}

void TestFind::texts()
{
    QFETCH(qint64, count);
    QFETCH(QString, countText);
    QFETCH(QString, thirdText);
    QCOMPARE(matchCountText(count), countText);
    // The index counts from 0 and the text from 1, so 2 reads as match 3.
    QCOMPARE(currentMatchText(2, count), thirdText);
}

void TestFind::navigation_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("keys"); // R Return, r Shift+Return, F F3, f Shift+F3
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<int>("expectedAnchor");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("wrapped");

    // "1011" starts at 3, 10 and 20 (the text below).
    QTest::newRow("first Return from the start") << 0 << "R" << 3 << 6 << "match 1 of 3" << false;
    // The first step counts a match that starts at the cursor itself; the next row starts one
    // sample inside a match and goes on to the following one.
    QTest::newRow("first Return at a match start") << 10 << "R" << 10 << 13 << "match 2 of 3" << false;
    QTest::newRow("first Return inside a match") << 4 << "R" << 10 << 13 << "match 2 of 3" << false;
    QTest::newRow("Return twice") << 0 << "RR" << 10 << 13 << "match 2 of 3" << false;
    QTest::newRow("F3 after Return") << 0 << "RF" << 10 << 13 << "match 2 of 3" << false;
    QTest::newRow("first Return after the last") << 21 << "R" << 3 << 6 << "match 1 of 3" << true;
    QTest::newRow("past the end wraps") << 0 << "RRRR" << 3 << 6 << "match 1 of 3" << true;
    QTest::newRow("Shift+Return back") << 0 << "RRr" << 3 << 6 << "match 1 of 3" << false;
    QTest::newRow("Shift+F3 back") << 0 << "RRf" << 3 << 6 << "match 1 of 3" << false;
    QTest::newRow("first Shift+Return before the cursor") << 15 << "r" << 10 << 13 << "match 2 of 3" << false;
    // Return goes to the match at 3, and the step back from there has nothing before it and wraps
    // to the one at 20.
    QTest::newRow("back past the start wraps") << 0 << "Rr" << 20 << 23 << "match 3 of 3" << true;
    // The fourth Return wraps to 3 and the fifth goes to 10, where the message must be gone again.
    QTest::newRow("wrap message goes on the next step") << 0 << "RRRRR" << 10 << 13 << "match 2 of 3" << false;
}

void TestFind::navigation()
{
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(int, expectedCursor);
    QFETCH(int, expectedAnchor);
    QFETCH(QString, status);
    QFETCH(bool, wrapped);

    MainWindow window;
    //                 0123456789012345678901234567
    QVERIFY(open(window, "0001011000101100001010110000"));
    window.photoWidget->showSamples(cursor, cursor);
    // The space in the pattern is ignored: "10 11" finds the same three places as "1011".
    QVERIFY(search(window, QStringLiteral("10 11")));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("3 matches"));
    QVERIFY(window.photoWidget->marks());

    // Created after the search, so it counts the signals of the steps alone.
    QSignalSpy positions(window.photoWidget, &DPhoto::sigCurPosChanged);
    for (const QChar key : keys) {
        // A letter without a case presses nothing, and the comparison of signals with keys below
        // would then fail.
        switch (key.toLatin1()) {
        case 'R':
            press(Qt::Key_Return);
            break;
        case 'r':
            press(Qt::Key_Return, Qt::ShiftModifier);
            break;
        case 'F':
            press(Qt::Key_F3);
            break;
        case 'f':
            press(Qt::Key_F3, Qt::ShiftModifier);
            break;
        }
    }
    QCOMPARE(window.photoWidget->cursorPosition(), expectedCursor);
    QCOMPARE(window.photoWidget->selectionAnchor(), expectedAnchor);
    QCOMPARE(bar(window)->statusLabel->text(), status);
    QCOMPARE(!bar(window)->wrapLabel->text().isEmpty(), wrapped);
    // Reported as the keys report: readouts follow.
    QCOMPARE(positions.size(), keys.size());
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(expectedCursor));
    // Both ends belong to the selection, hence the + 1: 3 to 6 is 4 samples.
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: %1").arg(expectedAnchor - expectedCursor + 1));
    // The field keeps the focus.
    QCOMPARE(QApplication::focusWidget(), bar(window)->patternEdit);
}

void TestFind::countsWithSpaces()
{
    MainWindow window;
    QVERIFY(open(window, QByteArray(12345, '0') + "1"));
    // Overlaps aside, each of the 12345 zeros is a match, which makes a count large enough to need
    // a separator.
    QVERIFY(search(window, QStringLiteral("0")));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("12 345 matches"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("match 3 of 12 345"));

    // The field now holds "01", which occurs once, where the last zero meets the closing one.
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_1);
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("1 match"));
    // "011" occurs nowhere, since the text ends after its single one.
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_1);
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("No match"));
    QVERIFY(!window.photoWidget->marks());
    // With no match a step must leave the message as it is instead of counting from nothing.
    press(Qt::Key_Return);
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("No match"));
}

void TestFind::escapeAndReopen()
{
    MainWindow window;
    QVERIFY(open(window, "0001011000101100001010110000"));
    QVERIFY(search(window, QStringLiteral("1011")));
    press(Qt::Key_Return);
    QVERIFY(bar(window)->isVisible());
    QVERIFY(window.photoWidget->marks());

    press(Qt::Key_Escape);
    QVERIFY(!bar(window)->isVisible());
    QVERIFY(!window.photoWidget->marks());
    // Closing the bar takes the marks away but leaves the selection on the match that was reached.
    QCOMPARE(window.photoWidget->cursorPosition(), 3);
    QCOMPARE(window.photoWidget->selectionAnchor(), 6);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar(window)->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar(window)->patternEdit);
    QCOMPARE(bar(window)->patternEdit->text(), QStringLiteral("1011"));
    // The old pattern comes back fully selected, so typing at once replaces it.
    QCOMPARE(bar(window)->patternEdit->selectedText(), QStringLiteral("1011"));
    // The pattern is not typed again: reopening must start the search by itself, so the test waits
    // for its marks.
    QVERIFY(QTest::qWaitFor([&] { return window.photoWidget->marks() != nullptr; }));
    // Drawn at period 2, point size 5: the selected first match (samples 3
    // to 6) in the selected mark colour, the second (from 10) in the mark
    // colour, the samples between in their own.
    const QImage &raster = window.photoWidget->viewRaster();
    QCOMPARE(window.photoWidget->period(), 2.0);
    // At two samples a row, sample 3 is in column 1 of row 1, which covers pixels 5 to 9 both
    // ways. Sample 10 is in column 0 of row 5, whose pixels start at y = 25.
    QCOMPARE(raster.pixel(6, 6), selectedMarkColor);
    QCOMPARE(raster.pixel(1, 26), markColor);
    QVERIFY(raster.pixel(1, 1) != markColor && raster.pixel(1, 1) != selectedMarkColor);
    // Row 4 begins with sample 8, which lies between the two matches.
    QVERIFY(raster.pixel(1, 21) != markColor && raster.pixel(1, 21) != selectedMarkColor);
}

void TestFind::copiesMatchAfterJump_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("copied");

    QTest::newRow("bit 1") << QByteArray("0000110101000") << 1 << "1101 01"
                           << "110101";
    // The match takes characters 3 to 6; the line feeds on either side are samples too and must
    // not be copied.
    QTest::newRow("bit 1 beside line feeds") << QByteArray("00\n1101\n") << 1 << "1101"
                                             << "1101";
    // Whole samples: the match's characters and the rest of their samples.
    QTest::newRow("bit 3") << QByteArray("000011010100000") << 3 << "1101"
                           << "011010";
    // The match, characters 10 to 13, lies wholly inside the second sample, and that sample is
    // copied with all its 8 characters.
    QTest::newRow("bit 8") << QByteArray("0000000000111100") << 8 << "1111"
                           << "00111100";
}

void TestFind::copiesMatchAfterJump()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(QString, pattern);
    QFETCH(QString, copied);

    MainWindow window;
    QVERIFY(open(window, content, bits));
    QVERIFY(search(window, pattern));
    press(Qt::Key_Return);
    // Replaces what an earlier row may have left, so a copy that does nothing cannot pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestFind::scrollsMatchIntoView()
{
    MainWindow window;
    QByteArray content(300000, '0');
    // Replaces four digits by four, so the length stays 300000. At 100 samples a row this match
    // starts at row 2500, column 3, and the next one right below it.
    content.replace(250003, 4, "1111");
    content.replace(250103, 4, "1111");
    QVERIFY(open(window, content));
    // Set before the search, because the expected offsets below are worked out for rows of 100
    // samples.
    window.spinBoxStrLength->setValue(100);
    DPhoto *view = window.photoWidget;
    const int pointSize = window.spinBoxPointSize->value();
    QVERIFY(search(window, QStringLiteral("1111")));
    press(Qt::Key_Return);
    QCOMPARE(view->cursorPosition(), 250003);
    // Outside before: centred now.
    const int top = 2500 * pointSize;
    // The middle of row 2500 must be at the middle of the view: its top plus half a point, less
    // half the view's height.
    QCOMPARE(view->verticalOffset(), top + pointSize / 2 - view->viewArea().height() / 2);
    const int offsetY = view->verticalOffset();
    // The next one is in view: nothing scrolls.
    press(Qt::Key_F3);
    QCOMPARE(view->cursorPosition(), 250103);
    QCOMPARE(view->verticalOffset(), offsetY);
    // The drawn raster shows the current match in the selected mark colour.
    const int x = 3 * pointSize - view->horizontalOffset() + 1;
    const int y = 2501 * pointSize - offsetY + 1;
    QCOMPARE(view->viewRaster().pixel(x, y), selectedMarkColor);
    // One row up is the first match, which is still marked but no longer selected.
    QCOMPARE(view->viewRaster().pixel(x, y - pointSize), markColor);
    // Four columns on is sample 250107, the first one after the match.
    QVERIFY(view->viewRaster().pixel(x + 4 * pointSize, y) != markColor);
}

void TestFind::invalidPatternAndSigns()
{
    MainWindow window;
    QVERIFY(open(window, "0101100110"));
    const double period = window.spinBoxStrLength->value();
    QVERIFY(search(window, QStringLiteral("011")));
    QVERIFY(window.photoWidget->marks());
    // The signs must arrive in the field as text and leave the period alone, hence the value saved
    // above.
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_Plus);
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_Minus);
    QCOMPARE(bar(window)->patternEdit->text(), QStringLiteral("011+-"));
    QCOMPARE(window.spinBoxStrLength->value(), period);
    QVERIFY(bar(window)->statusLabel->text().contains(QLatin1Char('+')));
    // The marks of "011" have to go as soon as the pattern is invalid, or they would show matches
    // of a text no longer in the field.
    QVERIFY(!window.photoWidget->marks());
    QVERIFY(!controller(window)->isSearching());
    const int cursor = window.photoWidget->cursorPosition();
    press(Qt::Key_Return);
    QCOMPARE(window.photoWidget->cursorPosition(), cursor);
}

void TestFind::goToSample_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected"); // -1: refused with a message

    QTest::newRow("first") << "0" << 0;
    QTest::newRow("middle") << " 1234 " << 1234;
    QTest::newRow("last") << "4999" << 4999;
    QTest::newRow("one past the end") << "5000" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("not a number") << "12a" << -1;
    // 2^32 would become 0, a valid sample, if it were cut to 32 bits before the range check.
    QTest::newRow("past 2^32") << "4294967296" << -1;
}

void TestFind::goToSample()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);

    MainWindow window;
    QVERIFY(open(window, randomBits(5000, 3)));
    // A selection of its own, 77 to 80, makes it visible when a refused number moves either end.
    window.photoWidget->showSamples(77, 80);
    bool asked = false;
    // Set up before the key is pressed, because the dialog runs its own event loop inside
    // keyClick() and the test cannot act until it is closed.
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        // Another modal widget is closed so that the test does not hang; asked then stays false
        // and fails it.
        if (!dialog) {
            modal->close();
            return;
        }
        asked = true;
        dialog->setTextValue(typed);
        dialog->accept();
    });
    QStringList messages;
    // Polls for the message box, which also blocks keyClick() until it is closed. The list is
    // declared before the timer and so outlives the lambda that fills it.
    QTimer messageWatch;
    connect(&messageWatch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->close();
        }
    });
    messageWatch.start(10);
    QTest::keyClick(window.photoWidget, Qt::Key_G, Qt::ControlModifier);
    messageWatch.stop();
    QVERIFY(asked);
    if (expected < 0) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(window.photoWidget->cursorPosition(), 77);
        QCOMPARE(window.photoWidget->selectionAnchor(), 80);
    } else {
        QVERIFY(messages.isEmpty());
        QCOMPARE(window.photoWidget->cursorPosition(), expected);
        // A single sample has cursor and anchor at the same place, which the status shows as a
        // selection of 1.
        QCOMPARE(window.photoWidget->selectionAnchor(), expected);
        QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(expected));
        QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: 1"));
    }
}

void TestFind::loadCancelsSearch()
{
    MainWindow window;
    // 16777216 digits keep the search busy long enough to be still running when the reload comes.
    QByteArray content = randomBits(16 << 20, 9);
    QVERIFY(open(window, content));
    // Both start as true, the wrong answer, so the test also fails if loadStarting is not emitted.
    bool searchingAtLoad = true;
    bool marksAtLoad = true;
    connect(&window, &MainWindow::loadStarting, [&] {
        searchingAtLoad = controller(window)->isSearching();
        marksAtLoad = window.photoWidget->marks() != nullptr;
    });
    QTest::keyClick(window.photoWidget, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar(window)->isVisible());
    QTest::keyClicks(bar(window)->patternEdit, QStringLiteral("0110 1001 1111"));
    QVERIFY(controller(window)->isSearching());
    // A reload with another "Bit:" while the search runs.
    enterInput(window.cntBitLineEdit, 2);
    QVERIFY(!searchingAtLoad);
    QVERIFY(!marksAtLoad);
    // The bar stays open: the pattern is searched again in the new samples.
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QVERIFY2(controller(window)->matches(), qPrintable(bar(window)->statusLabel->text()));
    const qint64 expected = [&] {
        qint64 n = 0;
        // Moving on by one after each hit counts overlapping matches and those at odd characters,
        // which start in the middle of a two-character sample.
        for (int from = 0; (from = content.indexOf("011010011111", from)) >= 0; ++from)
            ++n;
        return n;
    }();
    QCOMPARE(controller(window)->matches()->count(), expected);
    // The load's progress dialog may have taken the activation.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bar(window)->patternEdit->setFocus();
    press(Qt::Key_Return);
    const qint64 first = content.indexOf("011010011111");
    // Turns a character position into a sample index: a match at character 7 begins in sample 3.
    QCOMPARE(window.photoWidget->cursorPosition(), int(first / 2));
}

void TestFind::closeStopsSearch()
{
    // Held by pointer so that closing and destroying are separate steps: the search must have
    // stopped after close(), while the controller still exists to be asked.
    auto window = std::make_unique<MainWindow>();
    QVERIFY(open(*window, randomBits(16 << 20, 4)));
    QTest::keyClick(window->photoWidget, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar(*window)->patternEdit, QStringLiteral("0110"));
    QVERIFY(controller(*window)->isSearching());
    window->close();
    QVERIFY(!controller(*window)->isSearching());
    window.reset();
}

void TestFind::partialSearchSaid_data()
{
    QTest::addColumn<qint64>("fileSamples");
    QTest::addColumn<QString>("countText");

    QTest::newRow("whole file") << qint64(16) << "2 matches";
    // The file's count is above 2^32, so the message must carry it in 64 bits.
    QTest::newRow("first samples of a longer file")
        << qint64(5000000000) << "2 matches; only the first 16 of the file's 5000000000 samples were searched";
}

// The bar says what a search of only part of the file left out, with the
// count and with every step.
void TestFind::partialSearchSaid()
{
    QFETCH(qint64, fileSamples);
    QFETCH(QString, countText);

    MainWindow window;
    const QByteArray content("0110000001100000");
    QVERIFY(open(window, content));
    QTest::keyClick(window.photoWidget, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar(window)->patternEdit, QStringLiteral("11"));
    // What a load capped at the vector's limit hands over.
    controller(window)->setSource({dir.filePath(QStringLiteral("find.txt")), 1, 0, content.size()}, fileSamples);
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QCOMPARE(bar(window)->statusLabel->text(), countText);
    // "11" occurs at samples 1 and 9, so the first step from the start is match 1 of 2, and the
    // note must still follow it.
    press(Qt::Key_Return);
    QVERIFY(bar(window)->statusLabel->text().startsWith(QLatin1String("match 1 of 2")));
    QCOMPARE(bar(window)->statusLabel->text().contains(QLatin1String("only the first 16")), fileSamples > 16);
}

// A search that throws leaves a message in the bar; the window goes on and
// the next search works.
void TestFind::failedSearchReported()
{
    MainWindow window;
    QVERIFY(open(window, QByteArray("0110000001100000")));
    QVERIFY(search(window, QStringLiteral("11")));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("2 matches"));
    SearchRunner &runner = controller(window)->searchRunner();
    // The return type has to be written out: a lambda that only throws would be taken to return
    // void and would not fit the search function's type.
    runner.setSearchFunction([](const SearchInput &, const QByteArray &, const SearchProgress &, int) -> SearchResult {
        throw std::runtime_error("disk on fire");
    });
    // Any change to the pattern starts a search; here "110" runs into the function that throws.
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_0);
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("The search failed: disk on fire"));
    QVERIFY(!controller(window)->matches());
    QCOMPARE(window.photoWidget->cursorPosition(), 0);
    QVERIFY(window.isVisible());

    // Puts the real search back; Backspace then restores "11" and must give the same count as at
    // the start, with no trace of the failure.
    runner.setSearchFunction(searchFile);
    QTest::keyClick(bar(window)->patternEdit, Qt::Key_Backspace);
    QVERIFY(QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000));
    QCOMPARE(bar(window)->statusLabel->text(), QStringLiteral("2 matches"));
}

VARNEL_TEST_MAIN(TestFind)
#include "tst_find.moc"
