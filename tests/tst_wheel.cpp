/*
 * Sends synthetic wheel and mouse events to a DPhoto filled with a known pattern and checks the
 * offsets, point size and pixels that result. Every test builds its own Fixture, waits until the
 * view is exposed, scrolls to a start offset and then performs the action under test. The expected
 * numbers follow from the fixture's geometry, so a change to its sizes, period or sample count
 * means working out the tables again. Events are delivered synchronously, which lets the checks
 * follow at once.
 */
#include "dphoto.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

// The wheel, Ctrl+wheel and a click in a strip's track, on a shown view of
// 200 x 100 raster pixels.

namespace {

// Thickness of the view's scroll strips in pixels. It has to agree with the view's own value,
// since the limits rest on a raster of exactly 200 x 100: 500 - 200 = 300 and 2000 - 100 = 1900.
constexpr int strip = 12;

// Angles are in Qt's units, 120 to a notch, and a negative value scrolls down or right. When a
// pixel delta is given too, the view is expected to follow that and not the angle.
void wheel(QWidget *w, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPoint pixels = QPoint())
{
    QWheelEvent event(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

struct Fixture
{
    // Declared before the view, so the samples are destroyed after it.
    SampleVector data;
    DPhoto view;

    // 40 000 samples at period 100, point 5 unless given: content 500 x
    // 2000 pixels, limits 300 and 1900.
    explicit Fixture(int pointSize = 5)
        : data(40000)
    {
        // The values 0 to 3 match the colour count of 4. As the period of 100 is a multiple of 4,
        // column c holds c % 4 in every row.
        for (int i = 0; i < data.size(); ++i)
            data[i] = quint8(i % 4);
        view.resize(200 + strip, 100 + strip);
        view.setColorCnt(4);
        view.setStrLength(100.0);
        view.setPointSize(pointSize);
        view.setData(memorySource(data));
        view.show();
    }
};

} // namespace

class TestWheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void scrolls_data();
    void scrolls();
    void zoomKeepsTheSampleUnderThePointer_data();
    void zoomKeepsTheSampleUnderThePointer();
    void trackClickPages_data();
    void trackClickPages();
};

void TestWheel::scrolls_data()
{
    QTest::addColumn<QPoint>("start"); // offsets before
    QTest::addColumn<QVector<QPoint>>("angles");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("expected");

    // Three point rows (15 pixels) a notch; a notch towards the user goes down.
    QTest::newRow("down a notch") << QPoint(0, 0) << QVector<QPoint>{{0, -120}} << 0 << QPoint() << QPoint(0, 15);
    QTest::newRow("up a notch") << QPoint(0, 100) << QVector<QPoint>{{0, 120}} << 0 << QPoint() << QPoint(0, 85);
    // One notch would lead to 10 - 15 = -5, which is held at 0.
    QTest::newRow("up past the top") << QPoint(0, 10) << QVector<QPoint>{{0, 120}} << 0 << QPoint() << QPoint(0, 0);
    // Two notches in one event ask for 1890 + 30 = 1920, held at the limit of 1900.
    QTest::newRow("down past the bottom")
        << QPoint(0, 1890) << QVector<QPoint>{{0, -240}} << 0 << QPoint() << QPoint(0, 1900);
    // A fine wheel: eight eighths of a notch add up to one.
    QTest::newRow("fine wheel") << QPoint(0, 0) << QVector<QPoint>(8, QPoint(0, -15)) << 0 << QPoint() << QPoint(0, 15);
    QTest::newRow("shift scrolls horizontally")
        << QPoint(0, 0) << QVector<QPoint>{{0, -120}} << int(Qt::ShiftModifier) << QPoint() << QPoint(15, 0);
    QTest::newRow("horizontal wheel") << QPoint(100, 0) << QVector<QPoint>{{120, 0}} << 0 << QPoint() << QPoint(85, 0);
    // Here 290 + 15 = 305 is held at 300.
    QTest::newRow("horizontal past the right end")
        << QPoint(290, 0) << QVector<QPoint>{{-120, 0}} << 0 << QPoint() << QPoint(300, 0);
    // A touchpad's pixel delta scrolls by those pixels.
    QTest::newRow("touchpad pixels") << QPoint(0, 50) << QVector<QPoint>{{0, -24}} << 0 << QPoint(0, -7)
                                     << QPoint(0, 57);
}

void TestWheel::scrolls()
{
    QFETCH(QPoint, start);
    QFETCH(QVector<QPoint>, angles);
    QFETCH(int, modifiers);
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, expected);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // Get to the start through the wheel itself, by pixel deltas.
    wheel(&f.view, {50, 50}, QPoint(-1, -1), Qt::NoModifier, -start);
    QCOMPARE(f.view.horizontalOffset(), qint64(start.x()));
    QCOMPARE(f.view.verticalOffset(), qint64(start.y()));
    // Read after the move to the start, so the later comparison shows that scrolling leaves the
    // cursor where it was.
    const int cursor = f.view.cursorPosition();

    // Each angle is an event of its own. For the fine wheel the view has to carry fractions of a
    // notch from one event to the next, as only the sum reaches 15 pixels.
    for (const QPoint &angle : angles)
        wheel(&f.view, {50, 50}, angle, Qt::KeyboardModifiers(modifiers), pixels);

    QCOMPARE(f.view.horizontalOffset(), qint64(expected.x()));
    QCOMPARE(f.view.verticalOffset(), qint64(expected.y()));
    QCOMPARE(f.view.cursorPosition(), cursor);
    // The drawing follows: the top-left pixel shows the sample there.
    const int k = expected.y() / 5 * 100 + expected.x() / 5;
    // The cursor's sample is painted from a separate colour table. For the offset (85, 0), k is 17
    // and the sample's value is 1.
    const QRgb *colors = k == cursor ? f.view.selectedColors() : f.view.colors();
    QCOMPARE(f.view.viewRaster().pixel(0, 0), colors[f.data[k]]);
}

void TestWheel::zoomKeepsTheSampleUnderThePointer_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("expectedSize");

    QTest::newRow("in one notch") << 5 << QPoint(100, 300) << QPoint(77, 43) << 120 << 6;
    QTest::newRow("out one notch") << 5 << QPoint(100, 300) << QPoint(77, 43) << -120 << 4;
    QTest::newRow("in three notches") << 5 << QPoint(0, 0) << QPoint(150, 90) << 360 << 8;
    // Three notches out from 2 would give -1, so the size stops at 1.
    QTest::newRow("not below 1") << 2 << QPoint(0, 40) << QPoint(0, 1) << -360 << 1;
    // Three notches in from 39 would give 42, so the size stops at 40.
    QTest::newRow("not above 40") << 39 << QPoint(0, 0) << QPoint(10, 10) << 360 << 40;
}

void TestWheel::zoomKeepsTheSampleUnderThePointer()
{
    QFETCH(int, pointSize);
    QFETCH(QPoint, start);
    QFETCH(QPoint, pointer);
    QFETCH(int, angle);
    QFETCH(int, expectedSize);

    Fixture f(pointSize);
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // Set before the zoom, because the last two rows depend on these limits.
    f.view.setPointSizeRange(1, 40);
    // For a start of (0, 0) the pixel delta is null, and the angle of -1 is far less than a notch,
    // so the view stays at the origin.
    wheel(&f.view, {50, 50}, QPoint(-1, -1), Qt::NoModifier, -start);
    // Finds the sample under the pointer from the current offsets, so it can be called before and
    // after the zoom with the matching point size. In the first row, y gives (43 + 300) / 5 = 68
    // whole rows and x gives (77 + 100) / 5 = 35.4 columns, which makes sample 6835.
    const auto sampleAt = [&](int p) {
        const qint64 row = (pointer.y() + f.view.verticalOffset()) / p;
        const double column = double(pointer.x() + f.view.horizontalOffset()) / p;
        return int(double(row) * 100 + column);
    };
    const int before = sampleAt(pointSize);
    // Created after the setup so that it counts the zoom alone. Three notches in one event must
    // still give a single signal, carrying the final size.
    QSignalSpy resized(&f.view, &DPhoto::sigPointSizeChanged);

    wheel(&f.view, pointer, {0, angle}, Qt::ControlModifier);

    QCOMPARE(f.view.property("pointSize").toInt(), expectedSize);
    QCOMPARE(resized.count(), 1);
    QCOMPARE(resized.at(0).at(0).toInt(), expectedSize);
    QCOMPARE(sampleAt(expectedSize), before);
    const QRgb drawn = f.view.viewRaster().pixel(pointer);
    // Both tables are accepted, since the sample under the pointer may be the cursor.
    QVERIFY(drawn == f.view.colors()[f.data[before]] || drawn == f.view.selectedColors()[f.data[before]]);
}

void TestWheel::trackClickPages_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("expected");

    // Strips: the bottom one at y 100..111 is 200 long, the right one at
    // x 200..211 is 100 long. Thumbs: 80 and 10 long at offset 0.
    QTest::newRow("right of the thumb") << QPoint(0, 0) << QPoint(150, 105) << QPoint(200, 0);
    // A page is the visible length, 200 across and 100 down. Here 200 + 200 = 400 is held at 300.
    QTest::newRow("right again stops at the end") << QPoint(200, 0) << QPoint(190, 105) << QPoint(300, 0);
    // At offset 300 the thumb lies at the right end, x 120 to 199, so a click at x 5 is to its
    // left and goes back a page to 100.
    QTest::newRow("left of the thumb") << QPoint(300, 0) << QPoint(5, 105) << QPoint(100, 0);
    QTest::newRow("below the thumb") << QPoint(0, 0) << QPoint(205, 80) << QPoint(0, 100);
    QTest::newRow("above the thumb") << QPoint(0, 1000) << QPoint(205, 5) << QPoint(0, 900);
    // The right thumb covers y 0 to 9 at offset 0, more than the 5 pixels that proportion alone
    // would give, so y 5 hits it.
    QTest::newRow("on the thumb: no page") << QPoint(0, 0) << QPoint(205, 5) << QPoint(0, 0);
}

void TestWheel::trackClickPages()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, click);
    QFETCH(QPoint, expected);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    wheel(&f.view, {50, 50}, QPoint(-1, -1), Qt::NoModifier, -start);
    // Presses and releases at one spot, so a click on the thumb involves no drag and must leave
    // the offsets unchanged.
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::NoModifier, click);
    QCOMPARE(f.view.horizontalOffset(), qint64(expected.x()));
    QCOMPARE(f.view.verticalOffset(), qint64(expected.y()));
}

QTEST_MAIN(TestWheel)
#include "tst_wheel.moc"
