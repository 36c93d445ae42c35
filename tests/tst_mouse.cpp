/*
 * Drives the mouse handling of a DPhoto with synthetic presses, moves and releases, and checks the
 * cursor, the selection anchor, the signals and the rasters afterwards. A press over a sample sets
 * cursor and anchor, moves stretch the selection by moving the anchor, and a release settles it; a
 * press in a strip begins a scroll drag instead. Tests wait until the window is exposed before
 * they send events, and place their spies just before the step whose signals they count. The
 * expected numbers in the tables follow from period, point size and the ratio of view to content.
 */
#include "dphoto.h"
#include "testsupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Thickness in pixels of the scroll strips at the right and bottom; it is added to the raster size
// to get the widget size.
constexpr int strip = 12;

// A shown view of the given raster size over samples that the test owns.
// Sample i holds i % 256 unless a test writes another value.
struct Fixture
{
    SampleVector data;
    DPhoto view;

    // A 200 x 100 raster makes a 212 x 112 widget, so x from 200 and y from 100 on lie over the
    // strips. With sample i holding i % 256 and 256 colours set, the tests can look up the colour
    // of a sample below 256 as colors()[i].
    Fixture(QSize viewSize, int count, double period, int pointSize)
        : data(count)
    {
        for (int i = 0; i < count; ++i)
            data[i] = quint8(i % 256);
        view.setFocusPolicy(Qt::StrongFocus);
        view.resize(viewSize + QSize(strip, strip));
        view.setStrLength(period);
        view.setPointSize(pointSize);
        view.setColorCnt(256);
        view.setData(memorySource(data));
        view.show();
    }

    // Tests wrap it in QVERIFY, so a window that does not appear in time ends the test there.
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }
};

// QTest takes a null position for the centre: never pass (0, 0).
void press(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w, button, Qt::NoModifier, pos);
}

void release(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(w, button, Qt::NoModifier, pos);
}

// Qt delivers moves to a widget without mouse tracking only while a button is
// held, so the move carries the held button explicitly.
void moveTo(QWidget *w, QPoint pos, Qt::MouseButton held = Qt::LeftButton)
{
    // A move is caused by no button, so NoButton goes first and the held one into the state of the
    // buttons. sendEvent delivers before it returns, so the event can live on the stack.
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

using Points = QVector<QPoint>;

} // namespace

// Lets the button be a table column in everyButtonActsLikeLeft.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestMouse : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests and points QStandardPaths at its test locations, so that settings
    // and files found through it are not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pressPlacesCursor_data();
    void pressPlacesCursor();
    void pressReportsUnsignedValue_data();
    void pressReportsUnsignedValue();
    void releaseSnapsAnchorToWholePoints_data();
    void releaseSnapsAnchorToWholePoints();
    void pressOutsideDataChangesNothing_data();
    void pressOutsideDataChangesNothing();
    void dragOverRasterStretchesSelection_data();
    void dragOverRasterStretchesSelection();
    void stripDragScrolls_data();
    void stripDragScrolls();
    void stripDragKeepsSelection();
    void pressMapsThroughOffsets_data();
    void pressMapsThroughOffsets();
    void everyButtonActsLikeLeft_data();
    void everyButtonActsLikeLeft();
    void withoutDataNothingIsSelected_data();
    void withoutDataNothingIsSelected();
    void leavingRepaints();
};

// at is a widget pixel; pos, x and y are the sample, its column and its row as the signal reports
// them.
void TestMouse::pressPlacesCursor_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Row 1 of period 2.5 begins at position 2.5: x = 3 lies on the rest of
    // sample 2 (2.8), x = 7 on sample 3 (3.2).
    QTest::newRow("fractional, left part of row 1") << 2.5 << 10 << QPoint(3, 15) << 2 << 0 << 1;
    QTest::newRow("fractional, x 7 of row 1") << 2.5 << 10 << QPoint(7, 15) << 3 << 0 << 1;
    QTest::newRow("fractional, sliver at the end of row 0") << 2.5 << 10 << QPoint(22, 4) << 2 << 2 << 0;
    QTest::newRow("whole period") << 4.0 << 5 << QPoint(12, 7) << 6 << 2 << 1;
    // y is 1 because QTest would take the null point (0, 0) for the widget's centre.
    QTest::newRow("left edge") << 4.0 << 5 << QPoint(0, 1) << 0 << 0 << 0;
}

void TestMouse::pressPlacesCursor()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(QPoint, at);
    QFETCH(int, pos);
    QFETCH(int, x);
    QFETCH(int, y);

    Fixture f(QSize(200, 100), 10, period, pointSize);
    QVERIFY(f.exposed());
    // Both lambdas append to one list, which shows the order between the two signals; separate
    // spies cannot.
    QStringList order;
    connect(&f.view, &DPhoto::sigCurPosChanged, this, [&order] { order << "cur"; });
    connect(&f.view, &DPhoto::sigSelChanged, this, [&order] { order << "sel"; });
    QSignalSpy cur(&f.view, &DPhoto::sigCurPosChanged);
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    QStringList messages;
    {
        const MessageRecorder recorder;
        press(&f.view, at);
        messages = recorder.messages();
    }

    // A press writes nothing to the terminal.
    QCOMPARE(messages, QStringList());

    QCOMPARE(f.view.cursorPosition(), pos);
    QCOMPARE(f.view.selectionAnchor(), pos);
    QCOMPARE(cur.count(), 1);
    // The last argument is the sample's value, equal to pos because sample i holds i here.
    QCOMPARE(cur.at(0), (QVariantList{x, y, pos, pos}));
    QCOMPARE(sel.count(), 1);
    QCOMPARE(sel.at(0), (QVariantList{pos, 1}));
    QCOMPARE(order, (QStringList{"cur", "sel"}));
    // The pressed sample is drawn selected.
    QCOMPARE(f.view.viewRaster().pixel(at), f.view.selectedColors()[pos]);
}

// 128 and 255 have the top bit set and would come out as -128 and -1 if the byte passed through a
// signed type.
void TestMouse::pressReportsUnsignedValue_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("high bit") << 128;
    QTest::newRow("eight ones") << 255;
}

void TestMouse::pressReportsUnsignedValue()
{
    QFETCH(int, value);
    Fixture f(QSize(100, 100), 8, 4.0, 10);
    f.data[5] = quint8(value);
    // The view holds a copy of its own.
    f.view.setData(memorySource(f.data));
    QVERIFY(f.exposed());
    QSignalSpy cur(&f.view, &DPhoto::sigCurPosChanged);

    press(&f.view, QPoint(15, 15)); // row 1, column 1: sample 5

    QCOMPARE(cur.count(), 1);
    QCOMPARE(cur.at(0).at(2).toInt(), 5);
    QCOMPARE(cur.at(0).at(3).toInt(), value);
}

// In the first case the press puts cursor and anchor on the exact sample, 3 at position 3.2; the
// release moves the anchor to the whole-point position, 2.5 cut to 2. The selection is then 2 to
// 3: start 2, length 2. selections counts the signals of press and release together.
void TestMouse::releaseSnapsAnchorToWholePoints_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("selections");
    QTest::addColumn<int>("lastPos");
    QTest::addColumn<int>("lastLength");

    // Whole-point position of x = 7 in row 1 is 2.5: the left neighbour.
    QTest::newRow("fractional click") << 2.5 << QPoint(7, 15) << QPoint(7, 15) << 3 << 2 << 2 << 2 << 2;
    QTest::newRow("fractional click on sample start") << 2.5 << QPoint(3, 15) << QPoint(3, 15) << 2 << 2 << 2 << 2 << 1;
    QTest::newRow("whole click") << 4.0 << QPoint(17, 15) << QPoint(17, 15) << 5 << 5 << 2 << 5 << 1;
    QTest::newRow("release elsewhere") << 4.0 << QPoint(17, 15) << QPoint(35, 5) << 5 << 3 << 2 << 3 << 3;
    // Releases beyond a row or over a strip leave the anchor of the press.
    QTest::newRow("release beyond the row") << 2.5 << QPoint(7, 15) << QPoint(30, 15) << 3 << 3 << 1 << 3 << 1;
    // y 105 is over the horizontal strip, so the release sends no second selection signal.
    QTest::newRow("release over the strip") << 4.0 << QPoint(17, 15) << QPoint(17, 105) << 5 << 5 << 1 << 5 << 1;
}

void TestMouse::releaseSnapsAnchorToWholePoints()
{
    QFETCH(double, period);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(int, selections);
    QFETCH(int, lastPos);
    QFETCH(int, lastLength);

    Fixture f(QSize(200, 100), 10, period, 10);
    QVERIFY(f.exposed());
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    press(&f.view, pressAt);
    release(&f.view, releaseAt);

    QCOMPARE(f.view.cursorPosition(), cursor);
    QCOMPARE(f.view.selectionAnchor(), anchor);
    QCOMPARE(sel.count(), selections);
    QCOMPARE(sel.last(), (QVariantList{lastPos, lastLength}));
}

void TestMouse::pressOutsideDataChangesNothing_data()
{
    QTest::addColumn<QPoint>("at");

    // Period 2.5, point 10, nine samples: rows end at x = 25; row 3 starts at
    // 7.5 and its position 9.0 (x = 15) is past the last sample.
    QTest::newRow("right of a row") << QPoint(26, 5);
    QTest::newRow("on the row's end") << QPoint(25, 15);
    QTest::newRow("far right") << QPoint(199, 5);
    QTest::newRow("after the last sample") << QPoint(15, 35);
    // Row 4 would start at position 10, past the nine samples.
    QTest::newRow("below the last row") << QPoint(0, 45);
    QTest::newRow("corner square") << QPoint(205, 105);
}

void TestMouse::pressOutsideDataChangesNothing()
{
    QFETCH(QPoint, at);
    Fixture f(QSize(200, 100), 9, 2.5, 10);
    QVERIFY(f.exposed());
    // Moves the cursor off 0 first, so that a press that wrongly reset it would be seen.
    press(&f.view, QPoint(15, 5)); // sample 1
    release(&f.view, QPoint(15, 5));
    QCOMPARE(f.view.cursorPosition(), 1);
    // A copy of its own, which later painting of the view's raster cannot change.
    const QImage before = f.view.viewRaster().copy();
    QSignalSpy cur(&f.view, &DPhoto::sigCurPosChanged);
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    press(&f.view, at);

    QCOMPARE(f.view.cursorPosition(), 1);
    QCOMPARE(f.view.selectionAnchor(), 1);
    QCOMPARE(cur.count(), 0);
    QCOMPARE(sel.count(), 0);
    QCOMPARE(f.view.viewRaster(), before);
    QCOMPARE(f.view.horizontalOffset(), 0);
    QCOMPARE(f.view.verticalOffset(), 0);
}

void TestMouse::dragOverRasterStretchesSelection_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<Points>("moves");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("selections");

    // Period 4, point 10, 40 samples: sample = 4 * (y / 10) + x / 10.
    QTest::newRow("forward") << QPoint(15, 15) << Points{{25, 15}, {35, 35}} << 5 << 15 << 3;
    // (35, 35) is sample 4 * 3 + 3 = 15 and (5, 5) is sample 0, so the anchor ends up before the
    // cursor. One signal comes from the press and one from the move.
    QTest::newRow("backward") << QPoint(35, 35) << Points{{5, 5}} << 15 << 0 << 2;
    QTest::newRow("back over the cursor") << QPoint(15, 15) << Points{{35, 35}, {15, 15}} << 5 << 5 << 3;
    // The anchor stays at the last sample inside the data.
    QTest::newRow("out beyond the row") << QPoint(15, 15) << Points{{25, 25}, {45, 25}} << 5 << 10 << 2;
    QTest::newRow("out over the strip") << QPoint(15, 15) << Points{{25, 25}, {25, 105}} << 5 << 10 << 2;
    QTest::newRow("out beyond the widget") << QPoint(15, 15) << Points{{25, 25}, {-5, 25}} << 5 << 10 << 2;
    // The test makes 36 samples, numbers 0 to 35; (5, 95) would be number 36.
    QTest::newRow("past the last sample") << QPoint(15, 15) << Points{{25, 25}, {5, 95}} << 5 << 10 << 2;
    // A press that stops early keeps the old cursor; the drag stretches from it.
    QTest::newRow("from a press beyond the row") << QPoint(45, 15) << Points{{25, 25}} << 0 << 10 << 1;
}

void TestMouse::dragOverRasterStretchesSelection()
{
    QFETCH(QPoint, pressAt);
    QFETCH(Points, moves);
    QFETCH(int, cursor);
    QFETCH(int, anchor);
    QFETCH(int, selections);

    Fixture f(QSize(200, 100), 36, 4.0, 10);
    QVERIFY(f.exposed());
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    press(&f.view, pressAt);
    // No release follows, so the results are those of the drag itself, before the anchor is
    // settled.
    for (const QPoint &p : moves)
        moveTo(&f.view, p);

    QCOMPARE(f.view.cursorPosition(), cursor);
    QCOMPARE(f.view.selectionAnchor(), anchor);
    QCOMPARE(sel.count(), selections);
    // The signal gives the smaller end and a length that counts both ends: cursor 5 and anchor 15
    // give 5 and 11.
    QCOMPARE(sel.last(), (QVariantList{qMin(cursor, anchor), qAbs(cursor - anchor) + 1}));
    // Both ends and everything between are drawn selected.
    const QRgb *selected = f.view.selectedColors();
    // The centre of sample k's square: column k % 4, row k / 4. Sample 15 is looked up at (35,
    // 35).
    for (int k : {qMin(cursor, anchor), qMax(cursor, anchor)})
        QCOMPARE(f.view.viewRaster().pixel(QPoint(k % 4 * 10 + 5, k / 4 * 10 + 5)), selected[k]);
    // The sample just after the selection must have its plain colour. When the drag came back over
    // the cursor, sample 6 had been selected in between, so this also shows that it was painted
    // back.
    const int outside = qMax(cursor, anchor) + 1;
    QCOMPARE(f.view.viewRaster().pixel(QPoint(outside % 4 * 10 + 5, outside / 4 * 10 + 5)), f.view.colors()[outside]);
}

// Positions are widget pixels. An offset changes by the distance along the strip divided by the
// strip's scale, stays a whole number and is held between 0 and the limit.
void TestMouse::stripDragScrolls_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<Points>("moves");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");

    // View 200 x 100, point 10 unless given. The horizontal strip is 200 long and the
    // vertical one 100; x = 205 lies in the vertical strip, y = 105 in the
    // horizontal one.
    // Period 100.25: content 1002.5 wide, limitX 802.5, strip scale 0.1995.
    QTest::newRow("h to the far right") << 100.25 << 500 << 10 << QPoint(5, 105) << Points{{400, 105}}
                                        << QPoint(400, 105) << 802 << 0;
    // The release counts as a step: it lies 700 pixels back from the last move, which takes the
    // offset to 0 and no further.
    QTest::newRow("h far right and back past the start")
        << 100.25 << 500 << 10 << QPoint(5, 105) << Points{{400, 105}} << QPoint(-300, 105) << 0 << 0;
    QTest::newRow("h from the thumb's middle")
        << 100.25 << 500 << 10 << QPoint(20, 105) << Points{{30, 105}} << QPoint(30, 105) << 50 << 0;
    // 20 strip pixels are 100.25 content pixels, cut to 100; 10 back are
    // 50.125, which takes away 51.
    QTest::newRow("h right then left") << 100.25 << 500 << 10 << QPoint(20, 105) << Points{{40, 105}, {30, 105}}
                                       << QPoint(30, 105) << 49 << 0;
    // The move to 30 gives 50 and the release at 40 another 50, so the way between the last move
    // and the release is not lost.
    QTest::newRow("h release steps too") << 100.25 << 500 << 10 << QPoint(20, 105) << Points{{30, 105}}
                                         << QPoint(40, 105) << 100 << 0;
    QTest::newRow("h moves vertically only")
        << 100.25 << 500 << 10 << QPoint(20, 105) << Points{{20, 40}} << QPoint(20, 40) << 0 << 0;
    // Ten columns of 10 pixels are 100 wide in a view of 200, so there is nothing to scroll.
    QTest::newRow("h rows fit the view") << 10.0 << 500 << 10 << QPoint(5, 105) << Points{{150, 105}}
                                         << QPoint(150, 105) << 0 << 0;
    // Period 10, 3200 samples: 320 rows, content 3200 high, limitY 3100,
    // scale 1/32.
    QTest::newRow("v to the bottom") << 10.0 << 3200 << 10 << QPoint(205, 5) << Points{{205, 300}} << QPoint(205, 300)
                                     << 0 << 3100;
    // The thumb spans the strip's first 10 pixels.
    QTest::newRow("v from the thumb's middle")
        << 10.0 << 3200 << 10 << QPoint(205, 5) << Points{{205, 8}} << QPoint(205, 8) << 0 << 96;
    QTest::newRow("v down and back up") << 10.0 << 3200 << 10 << QPoint(205, 5) << Points{{205, 15}, {205, 10}}
                                        << QPoint(205, 10) << 0 << 160;
    QTest::newRow("v back past the top") << 10.0 << 3200 << 10 << QPoint(205, 5) << Points{{205, 15}}
                                         << QPoint(205, -40) << 0 << 0;
    // 1999 samples at period 10.5: 190.38 rows, content 1903.8 high, but
    // limitY counts 191 whole rows: 1910 - 100 = 1810.
    QTest::newRow("v bottom counts whole rows")
        << 10.5 << 1999 << 10 << QPoint(205, 5) << Points{{205, 99}} << QPoint(205, 300) << 0 << 1810;
    QTest::newRow("v all rows fit") << 10.0 << 80 << 10 << QPoint(205, 5) << Points{{205, 90}} << QPoint(205, 90) << 0
                                    << 0;
    // Point 7, 99 samples at period 7: 14.14 rows, 99 pixels high, fit the
    // view although limitY counts 15 whole rows: 105 - 100 = 5.
    QTest::newRow("v fractional rows fit")
        << 7.0 << 99 << 7 << QPoint(205, 5) << Points{{205, 90}} << QPoint(205, 90) << 0 << 0;
}

void TestMouse::stripDragScrolls()
{
    QFETCH(double, period);
    QFETCH(int, count);
    QFETCH(int, pointSize);
    QFETCH(QPoint, pressAt);
    QFETCH(Points, moves);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    Fixture f(QSize(200, 100), count, period, pointSize);
    QVERIFY(f.exposed());
    const QImage hBefore = f.view.hBarRaster().copy();
    const QImage vBefore = f.view.vBarRaster().copy();

    press(&f.view, pressAt);
    for (const QPoint &p : moves)
        moveTo(&f.view, p);
    release(&f.view, releaseAt);

    QCOMPARE(f.view.horizontalOffset(), offsetX);
    QCOMPARE(f.view.verticalOffset(), offsetY);
    // The thumb moved with the offset.
    QCOMPARE(f.view.hBarRaster() != hBefore, offsetX != 0);
    // Holds the other way too: where the offset stayed 0, the strip's picture must be unchanged.
    QCOMPARE(f.view.vBarRaster() != vBefore, offsetY != 0);

    // The drag is over: a further move without a press scrolls nothing.
    moveTo(&f.view, releaseAt + QPoint(40, 40));
    // moveTo still claims a held left button here, so the view has to know from the release that
    // the drag is over.
    QCOMPARE(f.view.horizontalOffset(), offsetX);
    QCOMPARE(f.view.verticalOffset(), offsetY);
}

void TestMouse::stripDragKeepsSelection()
{
    Fixture f(QSize(200, 100), 3200, 10.0, 10);
    QVERIFY(f.exposed());
    press(&f.view, QPoint(15, 5));
    release(&f.view, QPoint(15, 5));
    QCOMPARE(f.view.selectionAnchor(), 1);
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    // Down the vertical strip, then over the raster while still dragging.
    press(&f.view, QPoint(205, 5));
    // The strip is 100 long for 3200 pixels of content, so one strip pixel scrolls 32.
    moveTo(&f.view, QPoint(205, 6));
    // The drag stays with the strip it began in: y is unchanged, so the offset keeps its 32, and
    // the sample under the pointer is not selected.
    moveTo(&f.view, QPoint(55, 6));
    release(&f.view, QPoint(55, 6));

    QCOMPARE(f.view.verticalOffset(), 32);
    QCOMPARE(f.view.cursorPosition(), 1);
    QCOMPARE(f.view.selectionAnchor(), 1);
    QCOMPARE(sel.count(), 0);
    // The raster now starts 32 pixels down: view row 8 shows row 4.
    QCOMPARE(f.view.viewRaster().pixel(QPoint(15, 8)), f.view.colors()[41]);
}

void TestMouse::pressMapsThroughOffsets_data()
{
    QTest::addColumn<QPoint>("stripPress");
    QTest::addColumn<QPoint>("stripRelease");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // Period 160, point 10, 51200 samples: content 1600 x 3200, strips scale
    // by 1/8 and 1/32. 10 strip pixels right: offsetX 80; 1 down: offsetY 32.
    // Both thumbs start at the strips' beginnings (25 and 10 pixels long).
    QTest::newRow("scrolled right") << QPoint(10, 105) << QPoint(20, 105) << QPoint(12, 15) << 169 << 9 << 1;
    // Content y is 15 + 32 = 47, row 4, and x 12 is column 1: sample 4 * 160 + 1 = 641. In the
    // case above, 12 + 80 = 92 gives column 9 of row 1, sample 169.
    QTest::newRow("scrolled down") << QPoint(205, 5) << QPoint(205, 6) << QPoint(12, 15) << 641 << 1 << 4;
}

void TestMouse::pressMapsThroughOffsets()
{
    QFETCH(QPoint, stripPress);
    QFETCH(QPoint, stripRelease);
    QFETCH(QPoint, at);
    QFETCH(int, pos);
    QFETCH(int, x);
    QFETCH(int, y);

    Fixture f(QSize(200, 100), 51200, 160.0, 10);
    QVERIFY(f.exposed());
    press(&f.view, stripPress);
    release(&f.view, stripRelease);
    QSignalSpy cur(&f.view, &DPhoto::sigCurPosChanged);

    press(&f.view, at);

    QCOMPARE(f.view.cursorPosition(), pos);
    QCOMPARE(cur.count(), 1);
    QCOMPARE(cur.at(0).at(0).toInt(), x);
    QCOMPARE(cur.at(0).at(1).toInt(), y);
    QCOMPARE(cur.at(0).at(2).toInt(), pos);
}

void TestMouse::everyButtonActsLikeLeft_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Runs a click, a raster drag and both strip drags in one view, so later steps start from the
// state earlier ones left. The raster steps come first, while both offsets are still 0 and pixels
// map straight to samples.
void TestMouse::everyButtonActsLikeLeft()
{
    QFETCH(Qt::MouseButton, button);
    Fixture f(QSize(200, 100), 51200, 160.0, 10);
    QVERIFY(f.exposed());
    QSignalSpy cur(&f.view, &DPhoto::sigCurPosChanged);
    QSignalSpy sel(&f.view, &DPhoto::sigSelChanged);

    // A click, then a drag over the raster.
    press(&f.view, QPoint(15, 15), button);
    release(&f.view, QPoint(15, 15), button);
    QCOMPARE(f.view.cursorPosition(), 161);
    QCOMPARE(cur.count(), 1);
    press(&f.view, QPoint(25, 5), button);
    moveTo(&f.view, QPoint(45, 25), button);
    release(&f.view, QPoint(45, 25), button);
    QCOMPARE(f.view.cursorPosition(), 2);
    // (45, 25) is row 2, column 4: 2 * 160 + 4 = 324. The selection from 2 to 324 has 324 - 2 + 1
    // = 323 samples.
    QCOMPARE(f.view.selectionAnchor(), 324);
    QCOMPARE(sel.last(), (QVariantList{2, 323}));

    // A drag in each strip.
    press(&f.view, QPoint(10, 105), button);
    moveTo(&f.view, QPoint(20, 105), button);
    release(&f.view, QPoint(20, 105), button);
    QCOMPARE(f.view.horizontalOffset(), 80);
    press(&f.view, QPoint(205, 5), button);
    moveTo(&f.view, QPoint(205, 7), button);
    release(&f.view, QPoint(205, 7), button);
    QCOMPARE(f.view.verticalOffset(), 64);
}

// Two ways to have no samples: setData was not called, or it was given an empty source.
void TestMouse::withoutDataNothingIsSelected_data()
{
    QTest::addColumn<bool>("attachEmpty");
    QTest::newRow("no vector") << false;
    QTest::newRow("empty vector") << true;
}

void TestMouse::withoutDataNothingIsSelected()
{
    QFETCH(bool, attachEmpty);
    const SampleVector empty;
    DPhoto view;
    view.resize(212, 112);
    view.setStrLength(160.0);
    if (attachEmpty)
        view.setData(memorySource(empty));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy cur(&view, &DPhoto::sigCurPosChanged);
    QSignalSpy sel(&view, &DPhoto::sigSelChanged);

    QStringList messages;
    {
        const MessageRecorder recorder;
        press(&view, QPoint(1, 1));
        messages = recorder.messages();
    }
    QCOMPARE(messages, QStringList());
    moveTo(&view, QPoint(30, 30));
    release(&view, QPoint(30, 30));
    QCOMPARE(cur.count(), 0);
    QCOMPARE(sel.count(), 0);
    // Both read 0 when there is nothing to select, so 0 alone does not mean that sample 0 is
    // selected.
    QCOMPARE(view.cursorPosition(), 0);
    QCOMPARE(view.selectionAnchor(), 0);

    // The horizontal strip still scrolls within the row width (800 wide
    // content, scale 1/4); the vertical one stays at the top.
    press(&view, QPoint(100, 105));
    // The press at 100 is beyond the thumb, which covers 200 / 4 = 50 pixels, yet just the 20
    // pixels moved count: 20 * 4 = 80.
    release(&view, QPoint(120, 105));
    QCOMPARE(view.horizontalOffset(), 80);
    press(&view, QPoint(205, 10));
    release(&view, QPoint(205, 90));
    // No samples means no rows, so 80 strip pixels down scroll nothing.
    QCOMPARE(view.verticalOffset(), 0);
}

// Counts paint events through an event filter, then sends a leave event. Only that a repaint
// happens is checked, not what it draws.
void TestMouse::leavingRepaints()
{
    Fixture f(QSize(100, 100), 10, 4.0, 10);
    QVERIFY(f.exposed());
    int paints = 0;
    // Needs no Q_OBJECT, as it has no signals or slots of its own, and moc does not handle local
    // classes.
    struct PaintCounter : QObject
    {
        int *count;
        explicit PaintCounter(int *c)
            : count(c)
        {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            // False lets the event go on to the view, so counting does not stop the paint.
            return false;
        }
    } counter(&paints);
    // Lets paints still queued from showing the window happen before counting starts.
    QCoreApplication::processEvents();
    f.view.installEventFilter(&counter);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.view, &leave);

    // A paint may be only scheduled when sendEvent returns, so this keeps running the event loop
    // until one arrives or the time runs out.
    QTRY_VERIFY(paints > 0);
}

QTEST_MAIN(TestMouse)
#include "tst_mouse.moc"
