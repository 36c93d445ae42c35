#include "dphoto.h"
#include "testsupport.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

// A view over some hundred million samples at a large point size, whose
// content is far more than 2^31 pixels high: the keys, the drawing, a click
// and both strips reach its last row.

namespace {

constexpr int strip = 12;
constexpr int viewWidth = 400;
constexpr int viewHeight = 300;
constexpr int pointSize = 40;
// 100 M rows of two samples: 4e9 pixels, past 2^31 and 2^32.
constexpr int sampleCount = 200000000;

// Press, move and release with the left button, as a drag does.
void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class TestLongView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ctrlEndShowsTheLastRow();
    void clickOnTheLastRows_data();
    void clickOnTheLastRows();
    void stripsReachBothEnds_data();
    void stripsReachBothEnds();

private:
    // The colour drawn for sample k, plain or selected.
    QRgb colorOf(int k, bool selected) const;
    QRgb pixel(QPoint at) const { return view->viewRaster().pixel(at); }

    SampleVector samples;
    std::unique_ptr<DPhoto> view;
};

void TestLongView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    samples.resize(sampleCount);
    for (int i = 0; i < sampleCount; ++i)
        samples[i] = quint8(i & 3);
}

void TestLongView::init()
{
    view = std::make_unique<DPhoto>();
    view->resize(viewWidth + strip, viewHeight + strip);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setColorCnt(4);
    view->setPointSize(pointSize);
    view->setStrLength(2.0);
    view->setData(memorySource(samples));
}

QRgb TestLongView::colorOf(int k, bool selected) const
{
    return (selected ? view->selectedColors() : view->colors())[samples[k]];
}

void TestLongView::ctrlEndShowsTheLastRow()
{
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);

    const qint64 bottom = qint64(sampleCount / 2) * pointSize - viewHeight;
    QVERIFY(bottom > std::numeric_limits<int>::max());
    QCOMPARE(view->verticalOffset(), bottom);
    QCOMPARE(view->horizontalOffset(), qint64(0));
    QCOMPARE(view->cursorPosition(), sampleCount - 1);

    // The last row fills the bottom point of the view: its two samples,
    // the cursor's one selected, and the row above it.
    const int lastRowMiddle = viewHeight - pointSize / 2;
    QCOMPARE(pixel({pointSize / 2, lastRowMiddle}), colorOf(sampleCount - 2, false));
    QCOMPARE(pixel({pointSize + pointSize / 2, lastRowMiddle}), colorOf(sampleCount - 1, true));
    QCOMPARE(pixel({pointSize / 2, lastRowMiddle - pointSize}), colorOf(sampleCount - 4, false));
    QCOMPARE(pixel({3 * pointSize, lastRowMiddle}), QRgb(0xff000000));

    // The vertical thumb stands at the strip's bottom end, inside it.
    const QImage &bar = view->vBarRaster();
    QCOMPARE(bar.pixel(strip / 2, bar.height() - 2), QRgb(0xffffffff));
    QVERIFY(bar.pixel(strip / 2, 1) != QRgb(0xffffffff));

    // And back to the top.
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->verticalOffset(), qint64(0));
    QCOMPARE(pixel({pointSize / 2, pointSize / 2}), colorOf(0, true));
}

void TestLongView::clickOnTheLastRows_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("x");

    const int lastRowMiddle = viewHeight - pointSize / 2;
    QTest::newRow("last sample") << QPoint(pointSize + 5, lastRowMiddle) << sampleCount - 1 << 1;
    QTest::newRow("last row, first sample") << QPoint(5, lastRowMiddle) << sampleCount - 2 << 0;
    QTest::newRow("row above") << QPoint(pointSize + 5, lastRowMiddle - pointSize) << sampleCount - 3 << 1;
    QTest::newRow("bottom pixel") << QPoint(pointSize + 5, viewHeight - 1) << sampleCount - 1 << 1;
}

void TestLongView::clickOnTheLastRows()
{
    QFETCH(QPoint, at);
    QFETCH(int, expected);
    QFETCH(int, x);

    QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Up);
    const qint64 offsetY = view->verticalOffset();
    QVERIFY(offsetY > std::numeric_limits<int>::max());
    QSignalSpy cursor(view.get(), &DPhoto::sigCurPosChanged);
    QSignalSpy selection(view.get(), &DPhoto::sigSelChanged);

    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(view->cursorPosition(), expected);
    QCOMPARE(view->selectionAnchor(), expected);
    QCOMPARE(view->verticalOffset(), offsetY);
    QCOMPARE(cursor.count(), 1);
    QCOMPARE(cursor.at(0).at(0).toInt(), x);
    QCOMPARE(cursor.at(0).at(1).toInt(), expected / 2);
    QCOMPARE(cursor.at(0).at(2).toInt(), expected);
    QCOMPARE(cursor.at(0).at(3).toInt(), int(samples[expected]));
    QVERIFY(!selection.isEmpty());
    QCOMPARE(selection.last().at(0).toInt(), expected);
    QCOMPARE(selection.last().at(1).toInt(), 1);
    QCOMPARE(pixel(at), colorOf(expected, true));
}

void TestLongView::stripsReachBothEnds_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("vertical, 100 M rows") << 2.0 << true;
    QTest::newRow("horizontal, the longest period") << 999999.0 << false;
}

void TestLongView::stripsReachBothEnds()
{
    QFETCH(double, period);
    QFETCH(bool, vertical);

    view->setStrLength(period);
    const QRect bar = vertical ? view->vBarArea() : view->hBarArea();
    const QPoint start = bar.topLeft() + QPoint(4, 4);
    // Far past the strip's end: the clamp stops the offset at the content's.
    const QPoint beyond = vertical ? QPoint(start.x(), bar.bottom() + 500) : QPoint(bar.right() + 500, start.y());
    drag(view.get(), start, beyond);

    const qint64 offset = vertical ? view->verticalOffset() : view->horizontalOffset();
    const double content = vertical ? std::ceil(sampleCount / period) * pointSize : pointSize * period;
    const int viewLength = vertical ? viewHeight : viewWidth;
    QCOMPARE(offset, qint64(content) - viewLength);
    if (vertical)
        QVERIFY(offset > std::numeric_limits<int>::max());

    // The far end is drawn: the last row's last sample at the bottom, or
    // the first row's last whole sample at the right edge.
    const int far = vertical ? sampleCount - 1 : int(std::floor(period)) - 1;
    const QPoint farPixel = vertical ? QPoint(pointSize + 5, viewHeight - 5) : QPoint(viewWidth - 5, 5);
    QCOMPARE(pixel(farPixel), colorOf(far, false));
    // The thumb stands at the far end of its strip.
    const QImage &image = vertical ? view->vBarRaster() : view->hBarRaster();
    const QPoint thumbEnd = vertical ? QPoint(strip / 2, image.height() - 2) : QPoint(image.width() - 2, strip / 2);
    QCOMPARE(image.pixel(thumbEnd), QRgb(0xffffffff));

    // Back to the start.
    const QPoint end = vertical ? QPoint(start.x(), bar.bottom() - 2) : QPoint(bar.right() - 2, start.y());
    const QPoint before = vertical ? QPoint(start.x(), bar.top() - 500) : QPoint(bar.left() - 500, start.y());
    drag(view.get(), end, before);
    QCOMPARE(vertical ? view->verticalOffset() : view->horizontalOffset(), qint64(0));
    QCOMPARE(pixel({5, 5}), colorOf(0, true));
}

QTEST_MAIN(TestLongView)
#include "tst_longview.moc"
