/*
 * Drives a real main window through the raster that starts a new row at each match of a search
 * pattern. Most cases go through openRows, which loads a text, searches it and switches the rows
 * on, and then compare row starts, pixels, status labels, cursor and scroll offsets with values
 * worked out by hand from framedText. geometryOf rebuilds the view's layout from its public state,
 * so that a test can turn a sample into a place on screen. The steps in openRows depend on their
 * order: load, focus, search, then the check box.
 */
#include "dphoto.h"
#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "matchrowsraster.h"
#include "rowsatmatches.h"
#include "testsupport.h"
#include "viewgeometry.h"

#include <QInputDialog>
#include <QtTest>

namespace {

// Frames that each start with the sync word "111111" and run on in zeros,
// after a lead of zeros: frames [0,5) [5,25) [25,60) [60,72) [72,122).
QByteArray framedText()
{
    // 5 + 20 + 35 + 12 + 50 = 122 samples, with matches at 5, 25, 60 and 72. Each length includes
    // the sync word and so must be at least 6. The zeros keep two words from touching, which would
    // give further matches.
    QByteArray text(5, '0');
    for (const int length : {20, 35, 12, 50})
        text += QByteArray("111111") + QByteArray(length - 6, '0');
    return text;
}

} // namespace

class TestRowsAtMatches : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsAndContinuations();
    void readouts_data();
    void readouts();
    void keys_data();
    void keys();
    void cursorKeptOnToggle_data();
    void cursorKeptOnToggle();
    void goToSample();
    void menuAndCheckBoxAgree();
    void scrollsOverWidestRow();
    void noMatchesKeepsPeriodRaster();

private:
    // Opens `text`, searches `pattern` and turns rows at matches on with
    // rows of at most `width` samples.
    bool openRows(MainWindow &window, const QByteArray &text, const QString &pattern, int width);
    FindBar *bar(MainWindow &window) { return window.findChild<FindBar *>(QStringLiteral("findBar")); }
    FindController *controller(MainWindow &window)
    {
        return window.findChild<FindController *>(QStringLiteral("findController"));
    }
    ViewGeometry geometryOf(const DPhoto *view) const;

    QTemporaryDir dir;
};

void TestRowsAtMatches::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Returns false when the load, the activation or the search does not finish, but also when the
// search ends without matches, since there are no rows then. A caller that expects false must
// check something more to tell these apart.
bool TestRowsAtMatches::openRows(MainWindow &window, const QByteArray &text, const QString &pattern, int width)
{
    window.resize(800, 600);
    window.show();
    if (!openAndWait(window, writeFile(dir, QStringLiteral("rows.txt"), text)))
        return false;
    // The shortcut and the typed pattern go to the focus widget, so the window has to be active
    // before keys are sent.
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.photoWidget->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    // Set before the rows exist, so that they are built once with the wanted width.
    bar(window)->rowWidthSpinBox->setValue(width);
    QTest::keyClicks(bar(window)->patternEdit, pattern);
    if (!QTest::qWaitFor([&] { return !controller(window)->isSearching(); }, 20000))
        return false;
    // Clicked only after the search is over, so the rows can be read right after the click without
    // another wait.
    bar(window)->rowsAtMatchesCheckBox->click();
    window.photoWidget->setFocus();
    return window.photoWidget->matchRows() != nullptr;
}

// A snapshot: period and rows change when rows at matches are switched, so take it anew after each
// toggle. Scroll offsets are not part of it; callers subtract them from the cell position.
ViewGeometry TestRowsAtMatches::geometryOf(const DPhoto *view) const
{
    ViewGeometry g;
    g.period = view->period();
    g.pointSize = view->property("pointSize").toInt();
    g.sampleCount = view->data() ? view->data()->sampleCount() : 0;
    g.viewWidth = view->viewArea().width();
    g.viewHeight = view->viewArea().height();
    g.matchRows = view->matchRows();
    return g;
}

void TestRowsAtMatches::rowsAndContinuations()
{
    MainWindow window;
    QVERIFY(openRows(window, framedText(), QStringLiteral("111111"), 16));
    DPhoto *view = window.photoWidget;
    // Sample 100 is column 12 of row 8, away from the pixels read below, which lie in columns 0, 1
    // and 6.
    view->showSamples(100, 100);
    const MatchRows *rows = view->matchRows();
    // The lead gives one row and the frames of 20, 35, 12 and 50 samples give 2, 3, 1 and 4 rows
    // at a width of 16, which is 1 + 10 = 11. The frame at 25, for example, splits into 16 + 16 +
    // 3.
    QCOMPARE(rows->rowCount(), qint64(11));
    QCOMPARE(rows->widestRow(), qint64(16));
    // Row 0: the samples before the first match; then a row at each match,
    // long frames going on in continuations.
    const QVector<qint64> starts{0, 5, 21, 25, 41, 57, 60, 72, 88, 104, 120};
    const QVector<bool> continued{false, false, true, false, true, true, false, false, true, true, true};
    const int size = view->property("pointSize").toInt();
    const QImage &raster = view->viewRaster();
    for (int row = 0; row < starts.size(); ++row) {
        QCOMPARE(rows->rowStart(row), starts[row]);
        QCOMPARE(rows->isContinuation(row), continued[row]);
        // The top left pixel of the row's first point. A row's first sample tells its kind by
        // color: continuation, match, or, in row 0 only, a plain zero.
        const QRgb left = raster.pixel(0, row * size);
        if (continued[row])
            QCOMPARE(left, continuationColor);
        else if (row > 0)
            QCOMPARE(left, markColor); // the match that starts the row
        else
            QCOMPARE(left, view->colors()[0]);
    }
    // The frame that starts at 25 shows its sample 25 + 16 + 1 in the
    // second column of its first continuation, unmarked.
    QCOMPARE(raster.pixel(size + 1, 4 * size + 1), view->colors()[0]);
    // Past a short row: the background.
    QCOMPARE(raster.pixel(6 * size, 0), viewBackground);
    // The status bar counts these rows, the widest as the columns.
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: 11"));
    QCOMPARE(window.labelStatusColumn->text(), QStringLiteral("Column: 16"));
    bar(window)->rowsAtMatchesCheckBox->click();
    // With the rows off, the labels count period rows again, and a last row that is only partly
    // filled counts as a whole one.
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: %1").arg(std::ceil(122 / view->period())));
    QCOMPARE(window.labelStatusColumn->text(), QStringLiteral("Column: %1").arg(view->period()));
}

// Y counts matches, not raster rows, and X runs on through continuations. Sample 22 sits in raster
// row 2, column 1, but reads X 17, Y 1, because its frame starts at 5. Y 0 is the lead before the
// first match.
void TestRowsAtMatches::readouts_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("first sample") << 0 << 0 << 0;
    QTest::newRow("last before the first match") << 4 << 4 << 0;
    QTest::newRow("first match") << 5 << 0 << 1;
    QTest::newRow("in a continuation") << 22 << 17 << 1;
    QTest::newRow("end of a long frame") << 59 << 34 << 2;
    QTest::newRow("last sample") << 121 << 49 << 4;
}

void TestRowsAtMatches::readouts()
{
    QFETCH(int, sample);
    QFETCH(int, x);
    QFETCH(int, y);

    MainWindow window;
    QVERIFY(openRows(window, framedText(), QStringLiteral("111111"), 16));
    window.photoWidget->showSamples(sample, sample);
    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: %1").arg(x));
    QCOMPARE(window.labelStatusY->text(), QStringLiteral("Y: %1").arg(y));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(sample));

    // A click on the sample's point reads the same.
    window.photoWidget->showSamples(0, 0);
    const ViewGeometry g = geometryOf(window.photoWidget);
    const PointCell cell = g.cellAt(sample);
    // The cell is scaled to pixels and the scroll offset taken away; the extra 1 moves the click
    // off the point's edge. Sample 22 is cell column 1, row 2.
    const QPoint at(int(cell.column * g.pointSize - window.photoWidget->horizontalOffset()) + 1,
                    int(cell.row * g.pointSize - window.photoWidget->verticalOffset()) + 1);
    QTest::mouseClick(window.photoWidget, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(window.photoWidget->cursorPosition(), qint64(sample));
    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: %1").arg(x));
    QCOMPARE(window.labelStatusY->text(), QStringLiteral("Y: %1").arg(y));
}

// Unlike the readouts, the keys move by raster rows. Down and Up keep the column and stop at the
// last sample of a shorter row: 14 is column 9 of [5,21), the next row [21,25) has only four
// samples, so the cursor lands on 24. End from 30 gives 40, the end of that raster row, not 59,
// the end of the frame.
void TestRowsAtMatches::keys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("Down into a continuation") << 7 << int(Qt::Key_Down) << 23;
    QTest::newRow("Down below a short row's end") << 23 << int(Qt::Key_Down) << 27;
    QTest::newRow("Down past a shorter row") << 14 << int(Qt::Key_Down) << 24;
    QTest::newRow("Up into the first row") << 7 << int(Qt::Key_Up) << 2;
    QTest::newRow("Up onto a shorter row") << 15 << int(Qt::Key_Up) << 4;
    QTest::newRow("Home") << 30 << int(Qt::Key_Home) << 25;
    QTest::newRow("End") << 30 << int(Qt::Key_End) << 40;
    QTest::newRow("Right into the next row") << 20 << int(Qt::Key_Right) << 21;
    QTest::newRow("Down on the last row stays") << 121 << int(Qt::Key_Down) << 121;
}

void TestRowsAtMatches::keys()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, expected);

    MainWindow window;
    QVERIFY(openRows(window, framedText(), QStringLiteral("111111"), 16));
    window.photoWidget->showSamples(from, from);
    QTest::keyClick(window.photoWidget, Qt::Key(key));
    QCOMPARE(window.photoWidget->cursorPosition(), qint64(expected));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(expected));
}

void TestRowsAtMatches::cursorKeptOnToggle_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cursor");

    QTest::newRow("small") << framedText() << 90;
    // Far down, so that both rasters must scroll to show it.
    QByteArray frames;
    // Frame lengths vary from 26 to 122, so the row starts do not line up with any fixed period.
    // All stay below the width of 4096 used here, so there are no continuations.
    for (int i = 0; i < 4000; ++i)
        frames += QByteArray("111111") + QByteArray(i % 97 + 20, '0');
    QTest::newRow("long, near the end") << frames << int(frames.size() - 50);
    QTest::newRow("long, in the middle") << frames << int(frames.size() / 2);
}

void TestRowsAtMatches::cursorKeptOnToggle()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cursor);

    MainWindow window;
    QVERIFY(openRows(window, text, QStringLiteral("111111"), 4096));
    DPhoto *view = window.photoWidget;
    // True when the cursor's whole point lies inside the view, not just a part of it. It asks for
    // the geometry at each call because the toggles change it.
    const auto inSight = [&] {
        const ViewGeometry g = geometryOf(view);
        const PointCell cell = g.cellAt(double(view->cursorPosition()));
        const qint64 left = cell.column * g.pointSize - view->horizontalOffset();
        const qint64 top = cell.row * g.pointSize - view->verticalOffset();
        return left >= 0 && left + g.pointSize <= g.viewWidth && top >= 0 && top + g.pointSize <= g.viewHeight;
    };
    // openRows leaves the rows on. They go off first, so that the cursor is placed in the period
    // raster and the loop starts with a switch to rows.
    bar(window)->rowsAtMatchesCheckBox->click();
    QVERIFY(!view->matchRows());
    view->showSamples(cursor, cursor);
    for (const bool on : {true, false, true}) {
        bar(window)->rowsAtMatchesCheckBox->click();
        QCOMPARE(view->matchRows() != nullptr, on);
        QCOMPARE(view->cursorPosition(), qint64(cursor));
        QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: %1").arg(cursor));
        QVERIFY(inSight());
    }
}

void TestRowsAtMatches::goToSample()
{
    MainWindow window;
    QVERIFY(openRows(window, framedText(), QStringLiteral("111111"), 16));
    // Set up before the key press, because the cursor is checked straight after it. Any other
    // modal window is closed, so the test fails on the position instead of hanging.
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->setTextValue(QStringLiteral("90"));
        dialog->accept();
    });
    QTest::keyClick(window.photoWidget, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(window.photoWidget->cursorPosition(), qint64(90));
    // 90 lies in the frame that starts at 72, the fourth match: 90 - 72 = 18.
    QCOMPARE(window.labelStatusX->text(), QStringLiteral("X: 18"));
    QCOMPARE(window.labelStatusY->text(), QStringLiteral("Y: 4"));
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: 90"));
}

void TestRowsAtMatches::menuAndCheckBoxAgree()
{
    MainWindow window;
    QVERIFY(openRows(window, framedText(), QStringLiteral("111111"), 16));
    QVERIFY(window.actionRowsAtMatches->isChecked());
    // The menu action and the check box must follow each other both ways: openRows used the box,
    // here the action is used.
    window.actionRowsAtMatches->trigger();
    QVERIFY(!bar(window)->rowsAtMatchesCheckBox->isChecked());
    QVERIFY(!window.photoWidget->matchRows());
    // From the menu with the bar closed: the bar opens for the pattern.
    bar(window)->closeButton->click();
    QVERIFY(bar(window)->isHidden());
    window.actionRowsAtMatches->trigger();
    QVERIFY(bar(window)->rowsAtMatchesCheckBox->isChecked());
    QVERIFY(!bar(window)->isHidden());
    // Waits, as the rows need not be there as soon as the action returns.
    QTRY_VERIFY(window.photoWidget->matchRows());
    // A new width limit makes new rows.
    bar(window)->rowWidthSpinBox->setValue(10);
    QCOMPARE(window.photoWidget->matchRows()->widthLimit(), qint64(10));
}

void TestRowsAtMatches::scrollsOverWidestRow()
{
    // One frame of 3 000 samples between two short ones.
    const QByteArray text = QByteArray("111111") + QByteArray(10, '0') + QByteArray("111111") + QByteArray(2994, '0') +
                            QByteArray("111111") + QByteArray(30, '0');
    MainWindow window;
    // A width of 4096 keeps the frame of 6 + 2994 = 3000 samples in a single row.
    QVERIFY(openRows(window, text, QStringLiteral("111111"), 4096));
    DPhoto *view = window.photoWidget;
    const ViewGeometry g = geometryOf(view);
    QCOMPARE(view->matchRows()->widestRow(), qint64(3000));
    // Guards the test itself: without a row wider than the view there would be nothing to scroll.
    QVERIFY(3000 * g.pointSize > g.viewWidth);
    view->showSamples(16, 16);
    QTest::keyClick(view, Qt::Key_End);
    // The long row starts at 16, after the first frame of 6 + 10 samples, so its last sample is
    // 3015.
    QCOMPARE(view->cursorPosition(), qint64(16 + 2999));
    // The furthest scroll to the right: the end of the widest row meets the edge of the view.
    QCOMPARE(view->horizontalOffset(), qint64(3000 * g.pointSize - g.viewWidth));
}

void TestRowsAtMatches::noMatchesKeepsPeriodRaster()
{
    MainWindow window;
    // False is expected, since a text of zeros has no match. The box being checked afterwards
    // shows that openRows got past the search and did not stop earlier.
    QVERIFY(!openRows(window, QByteArray(500, '0'), QStringLiteral("111111"), 16));
    QVERIFY(bar(window)->rowsAtMatchesCheckBox->isChecked());
    QCOMPARE(window.labelStatusPos->text(), QStringLiteral("Pos: 0"));
    // Matches found later give rows.
    QTest::keyClicks(bar(window)->patternEdit, QString());
    // setText does not emit textEdited, so the signal is sent by hand to stand for typing. The box
    // is still checked, so rows must appear without another click.
    bar(window)->patternEdit->setText(QStringLiteral("000"));
    emit bar(window)->patternEdit->textEdited(QStringLiteral("000"));
    QTRY_VERIFY(window.photoWidget->matchRows());
}

QTEST_MAIN(TestRowsAtMatches)
#include "tst_rowsatmatches.moc"
