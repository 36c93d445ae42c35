#include "computedsource.h"
#include "dphoto.h"
#include "mainwindow.h"
#include "palette.h"
#include "testsupport.h"
#include "viewgeometry.h"

#include <QtTest>

#include <memory>

// The window's view over a source of 2^40 samples that stores nothing: the
// keys, a click, the readouts and the drawing reach past 2^32, samples not
// read yet show as pending, and only the samples on screen are read.
class TestHugeSource : public QObject
{
    Q_OBJECT

private slots:
    void ctrlEndReachesTheLastSample();
    void clickOnTheLastSample();
    void showSamplesPastTwoToThe32();
    void pendingSamplesDrawNeutral();
    void farRowsReadOnlyWhatShows();
};

namespace {

constexpr qint64 hugeCount = qint64(1) << 40;

// A shown window whose view draws `source` at `period` and `pointSize`.
struct Fixture
{
    MainWindow window;
    std::shared_ptr<const ComputedSource> source;

    Fixture(qint64 ready, double period, int pointSize)
        : source(std::make_shared<const ComputedSource>(hugeCount, ready))
    {
        window.resize(800, 600);
        window.show();
        window.spinBoxStrLength->setValue(period);
        window.spinBoxPointSize->setValue(pointSize);
        window.photoWidget->setColorCnt(8);
        window.photoWidget->setData(source);
    }

    DPhoto *view() const { return window.photoWidget; }

    ViewGeometry geometry() const
    {
        ViewGeometry g;
        g.period = view()->period();
        g.pointSize = view()->property("pointSize").toInt();
        g.sampleCount = hugeCount;
        g.viewWidth = view()->viewArea().width();
        g.viewHeight = view()->viewArea().height();
        return g;
    }

    // The middle of the point that draws `sample`, in view pixels.
    QPoint pointOf(qint64 sample) const
    {
        const ViewGeometry g = geometry();
        const PointCell cell = g.cellAt(double(sample));
        const qint64 x = cell.column * g.pointSize - view()->horizontalOffset() + g.pointSize / 2;
        const qint64 y = cell.row * g.pointSize - view()->verticalOffset() + g.pointSize / 2;
        return QPoint(int(x), int(y));
    }

    void pressCtrlEnd() const { QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier); }
};

QString text(qint64 value)
{
    return QString::number(value);
}

} // namespace

void TestHugeSource::ctrlEndReachesTheLastSample()
{
    Fixture f(hugeCount, 100, 5);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pressCtrlEnd();
    const qint64 last = hugeCount - 1;
    QCOMPARE(f.view()->cursorPosition(), last);
    // 1099511627775 = 10995116277 rows of 100, and 75.
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(last));
    QCOMPARE(f.window.labelStatusX->text(), QStringLiteral("X: 75"));
    QCOMPARE(f.window.labelStatusY->text(), QStringLiteral("Y: 10995116277"));
    QCOMPARE(f.window.labelStatusValue->text(), QStringLiteral("Value: %1").arg(ComputedSource::valueOf(last)));
    QCOMPARE(f.window.labelStatusSel->text(), QStringLiteral("Sel: 1"));
    // The last row is on screen, at the bottom.
    const ViewGeometry g = f.geometry();
    QCOMPARE(f.view()->verticalOffset(), qint64(std::ceil(hugeCount / 100.0)) * 5 - g.viewHeight);
    const QPoint point = f.pointOf(last);
    QVERIFY(f.view()->viewArea().contains(point));
    QCOMPARE(f.view()->viewRaster().pixel(point), f.view()->selectedColors()[ComputedSource::valueOf(last)]);
    // A step back and Shift+End select across the last row's end.
    QTest::keyClick(f.view(), Qt::Key_Left);
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(last - 1));
    QTest::keyClick(f.view(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(f.window.labelStatusSel->text(), QStringLiteral("Sel: 75"));
    QCOMPARE(f.view()->cursorPosition(), last - 75);
}

void TestHugeSource::clickOnTheLastSample()
{
    Fixture f(hugeCount, 100, 5);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pressCtrlEnd();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(f.view(), Qt::Key_Left);
    const qint64 last = hugeCount - 1;
    QCOMPARE(f.view()->cursorPosition(), last - 30);
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.pointOf(last));
    QCOMPARE(f.view()->cursorPosition(), last);
    QCOMPARE(f.view()->selectionAnchor(), last);
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(last));
    QCOMPARE(f.window.labelStatusSel->text(), QStringLiteral("Sel: 1"));
    // A click on the sample before it, one point to the left.
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.pointOf(last - 1));
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(last - 1));
}

void TestHugeSource::showSamplesPastTwoToThe32()
{
    Fixture f(hugeCount, 1000.5, 3);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // As the find bar and Ctrl+G go to a sample.
    const qint64 target = (qint64(1) << 33) + 12345;
    f.view()->showSamples(target, target + 9);
    QCOMPARE(f.view()->cursorPosition(), target);
    QCOMPARE(f.view()->selectionAnchor(), target + 9);
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(target));
    QCOMPARE(f.window.labelStatusSel->text(), QStringLiteral("Sel: 10"));
    QVERIFY(f.view()->viewArea().contains(f.pointOf(target)));
    QCOMPARE(f.view()->viewRaster().pixel(f.pointOf(target)),
             f.view()->selectedColors()[ComputedSource::valueOf(target)]);
}

void TestHugeSource::pendingSamplesDrawNeutral()
{
    // The last 250 samples, two and a half rows, are not read yet.
    const qint64 ready = hugeCount - 250;
    Fixture f(ready, 100, 5);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.pressCtrlEnd();
    const QImage &raster = f.view()->viewRaster();
    // Selected or not, a pending sample shows the one neutral colour.
    QCOMPARE(raster.pixel(f.pointOf(hugeCount - 1)), pendingColor);
    QCOMPARE(raster.pixel(f.pointOf(ready)), pendingColor);
    QCOMPARE(raster.pixel(f.pointOf(hugeCount - 130)), pendingColor);
    // The samples before them show their values.
    for (const qint64 sample : {ready - 1, ready - 2, ready - 100}) {
        QCOMPARE(raster.pixel(f.pointOf(sample)), f.view()->colors()[ComputedSource::valueOf(sample)]);
        QVERIFY(raster.pixel(f.pointOf(sample)) != pendingColor);
    }
    QCOMPARE(f.window.labelStatusValue->text(), QStringLiteral("Value: pending"));
    QCOMPARE(f.window.labelStatusPos->text(), QStringLiteral("Pos: ") + text(hugeCount - 1));
    // Nothing pending was asked for beyond what the source had ready.
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.pointOf(ready - 1));
    QCOMPARE(f.window.labelStatusValue->text(), QStringLiteral("Value: %1").arg(ComputedSource::valueOf(ready - 1)));
}

void TestHugeSource::farRowsReadOnlyWhatShows()
{
    // At point size 1 and period 999999 each pixel row shows a different
    // row of the data, a million samples after the one above it.
    Fixture f(hugeCount, 999999, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QSize area = f.view()->viewArea().size();
    QVERIFY(area.width() > 100 && area.height() > 100);
    const qint64 shown = qint64(area.width()) * area.height();
    // The first drawing, and any drawn at sizes the window passed through.
    const qint64 first = f.source->readCount();
    QVERIFY(first >= shown);
    QVERIFY2(first <= 3 * shown, qPrintable(text(first)));
    // Steps that scroll nothing draw from the rows already held: each reads
    // only the cursor's sample, for the "Value:" readout.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(f.view(), Qt::Key_Right);
    QCOMPARE(f.view()->cursorPosition(), qint64(5));
    QCOMPARE(f.source->readCount(), first + 5);
    // The far end: one screen more, not the data between.
    f.pressCtrlEnd();
    QCOMPARE(f.view()->cursorPosition(), hugeCount - 1);
    const qint64 atEnd = f.source->readCount() - first;
    QVERIFY2(atEnd > 0 && atEnd <= shown, qPrintable(text(atEnd)));
    // What it read is what it shows: the top left pixel, far in the data.
    const auto topLeft = qint64(f.geometry().exactPosition(f.view()->horizontalOffset(), f.view()->verticalOffset()));
    QVERIFY(topLeft > (qint64(1) << 39));
    QCOMPARE(f.view()->viewRaster().pixel(0, 0), f.view()->colors()[ComputedSource::valueOf(topLeft)]);
}

VARNEL_TEST_MAIN(TestHugeSource)
#include "tst_hugesource.moc"
