/*
 * Drives a shown DPhoto with key clicks and checks where cursor, anchor and scroll offsets end up,
 * which signals are sent and which pixels are drawn and repainted. Test rows name keys as text;
 * parseKey() turns them into events and press() sends them one after another. showView() fixes the
 * raster size first and attach() then gives the view its samples, since paging and scrolling
 * depend on how many points fit. Expected values are written out as numbers in the rows, and the
 * drawing tests compute each pixel's sample on their own.
 */
#include "dphoto.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

// Keyboard navigation of the bit view: real key events sent to a shown view
// of a known raster size, checked through the cursor, the anchor, the
// offsets, the signals, the message log and the drawn raster.

using SelectionReport = QPair<int, int>;
using SelectionReports = QVector<SelectionReport>;
// Lets the list travel through a test column. The alias is needed because the comma inside
// QPair<int, int> would split the macro's argument in two.
Q_DECLARE_METATYPE(SelectionReports)

namespace {

// Pixels the view gives to the bars beside its raster, in each direction. showView() checks the
// resulting raster size, so a different bar width fails there first.
constexpr int stripWidth = 12;

struct KeyPress
{
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
};

// "Shift+Right", "Ctrl+End", "Num+Shift+Right", "A": one key each.
KeyPress parseKey(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Key and modifiers share one int; the modifier mask takes them apart. "Shift+Right" gives
    // Key_Right and ShiftModifier, and "Num" stands for the keypad modifier.
    const int combined = sequence[0];
    return KeyPress{Qt::Key(combined & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask)};
}

QStringList times(int count, const QString &key)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << key;
    return keys;
}

// Values cycle through the colour table, so neighbours differ in colour.
SampleVector cyclingSamples(int count, int colorCount)
{
    SampleVector samples(count);
    // Steps of 7 modulo 16 give 3, 10, 1, 8 and so on. Samples one apart differ, and so do samples
    // one row of 4 apart (by 12), so a drawing that is off by a column or a row shows up in the
    // pixels.
    for (int i = 0; i < count; ++i)
        samples[i] = quint8((i * 7 + 3) % colorCount);
    return samples;
}

// Records keys that get past the view.
class KeyCatcher : public QWidget
{
public:
    // Qt hands a key press that a child ignores to its parent, so a count above zero means the
    // view let a key go.
    int keysSeen = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keysSeen;
        event->accept();
    }
};

// The view shown with a raster of viewWidth x viewHeight pixels, the strips
// added around it so that its own resize lays them out.
void showView(DPhoto &view, int viewWidth, int viewHeight)
{
    // A raster of 100 x 100 needs a widget of 112 x 112. Resizing before show() and waiting for
    // exposure makes the layout final before a test reads offsets that depend on it.
    view.resize(viewWidth + stripWidth, viewHeight + stripWidth);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.viewArea().size(), QSize(viewWidth, viewHeight));
}

void attach(DPhoto &view, const SampleVector &samples, int colorCount, double period, int pointSize)
{
    view.setColorCnt(colorCount);
    view.setStrLength(period);
    view.setPointSize(pointSize);
    view.setData(memorySource(samples));
}

// Each click is delivered before keyClick() returns, so a caller can read the cursor and offsets
// right afterwards. Painting is different: it waits for the event loop.
void press(DPhoto &view, const QStringList &keys)
{
    for (const QString &text : keys) {
        const KeyPress k = parseKey(text);
        QVERIFY2(k.key != Qt::Key_unknown, qPrintable(text));
        QTest::keyClick(&view, k.key, k.modifiers);
    }
}

// QTest presses each modifier key before the key itself; the view answers
// those presses too, as keys that move nothing.
int pressCount(const QStringList &keys)
{
    int count = 0;
    for (const QString &text : keys) {
        const Qt::KeyboardModifiers modifiers = parseKey(text).modifiers;
        count += 1;
        for (const Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
            count += modifiers.testFlag(m) ? 1 : 0;
    }
    return count;
}

// Collects the regions the view is asked to paint.
class PaintRecorder : public QObject
{
public:
    // Grows with each paint event until the test resets it, so several repaints after one key add
    // up.
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // False lets the event go on to the view, which still has to paint.
        return false;
    }
};

// Every pixel of `after` that differs from `before` lies in `painted`
// (shifted by the image's place in the view).
bool changesArePainted(const QImage &before, const QImage &after, const QRegion &painted, QPoint origin)
{
    // Compares pixel by pixel and expects two images of the same size. Areas painted without any
    // change are fine; a change outside the painted region is what fails.
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !painted.contains(origin + QPoint(x, y)))
                return false;
    return true;
}

} // namespace

class TestKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void moves_data();
    void moves();
    void reports_data();
    void reports();
    void noSamples_data();
    void noSamples();
    void keysStayInView_data();
    void keysStayInView();
    void pagesLogNothing_data();
    void pagesLogNothing();
    void drawnSelection_data();
    void drawnSelection();
    void changesReachTheScreen_data();
    void changesReachTheScreen();
    void readoutNamesDrawnPoint_data();
    void readoutNamesDrawnPoint();
    void upKeepsTheDrawnColumn_data();
    void upKeepsTheDrawnColumn();
    void upFollowsTheDrawnRows_data();
    void upFollowsTheDrawnRows();
};

void TestKeys::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// pos and anchor are sample indexes, the offsets are pixels of the whole drawing. A plain move
// leaves both indexes equal, so a differing pair means that a selection is held.
void TestKeys::moves_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<qint64>("offsetX");
    QTest::addColumn<qint64>("offsetY");

    // Period 2.5: rows start at 0, 2.5, 5, ...; sample 2 straddles rows 0
    // and 1 and belongs to row 0 for the keys.
    QTest::newRow("2.5: End from 0 stops before the straddling sample")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"End"} << 1 << 1 << qint64(0) << qint64(0);
    // Down goes to the drawn row below: from sample 0 to 3, the first whole
    // sample of row 1, not to the straddling 2, which row 0 draws.
    QTest::newRow("2.5: Down goes to the drawn row below")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Down"} << 3 << 3 << qint64(0) << qint64(0);
    QTest::newRow("2.5: Down twice") << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Down", "Down"} << 5 << 5
                                     << qint64(0) << qint64(0);
    QTest::newRow("2.5: Up from 5") << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Down", "Down", "Up"} << 3 << 3
                                    << qint64(0) << qint64(0);
    // Four steps reach sample 4 in row 1, which covers 2.5 to 5. Sample 2 begins before that row,
    // so Home stops at 3.
    QTest::newRow("2.5: Home from 4 goes to the first whole sample")
        << 2.5 << 5 << 10 << 100 << 100 << (times(4, "Right") << "Home") << 3 << 3 << qint64(0) << qint64(0);
    QTest::newRow("2.5: Up on the first row stays")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Up"} << 0 << 0 << qint64(0) << qint64(0);
    // The presses go 0, 3, 5, 8 and then stay: a further row would begin at 10, past the last
    // sample 9.
    QTest::newRow("2.5: Down stops while a full period does not fit")
        << 2.5 << 5 << 10 << 100 << 100 << times(5, "Down") << 8 << 8 << qint64(0) << qint64(0);

    // Period 4, ten samples: the last row holds 8 and 9 only.
    QTest::newRow("short last row: End stops at the last sample")
        << 4.0 << 5 << 10 << 100 << 100 << QStringList{"Down", "Down", "End"} << 9 << 9 << qint64(0) << qint64(0);
    // Only the anchor differs from the row before: it stays at 8, where the second Down left it,
    // while the cursor goes to 9.
    QTest::newRow("short last row: Shift+End keeps the anchor")
        << 4.0 << 5 << 10 << 100 << 100 << QStringList{"Down", "Down", "Shift+End"} << 9 << 8 << qint64(0) << qint64(0);

    QTest::newRow("Left on sample 0") << 4.0 << 5 << 10 << 100 << 100 << QStringList{"Left"} << 0 << 0 << qint64(0)
                                      << qint64(0);
    QTest::newRow("Right on the last sample")
        << 4.0 << 5 << 10 << 100 << 100 << QStringList{"Ctrl+End", "Right"} << 9 << 9 << qint64(0) << qint64(0);
    QTest::newRow("Shift+Right on the last sample")
        << 4.0 << 5 << 10 << 100 << 100 << QStringList{"Ctrl+End", "Shift+Right"} << 9 << 9 << qint64(0) << qint64(0);

    // A 12 x 12 view over rows of 4 points of 5 pixels: two whole points
    // and a bit show each way.
    QTest::newRow("Right scrolls by a point once the cursor leaves the view")
        << 4.0 << 5 << 40 << 12 << 12 << times(3, "Right") << 3 << 3 << qint64(5) << qint64(0);
    // The third press had scrolled to 5. Sample 4 starts row 1, so the offset drops back to 0
    // rather than by one point.
    QTest::newRow("Right into the next row returns to the left end")
        << 4.0 << 5 << 40 << 12 << 12 << times(4, "Right") << 4 << 4 << qint64(0) << qint64(0);
    // The row is 4 * 5 = 20 pixels wide and the view 12, so the right end is at offset 8, not at a
    // multiple of the point size.
    QTest::newRow("Left into the previous row shows its end")
        << 4.0 << 5 << 40 << 12 << 12 << (times(4, "Right") << "Left") << 3 << 3 << qint64(8) << qint64(0);
    // From offset 5, sample 2 at pixel 10 is still inside the view. Sample 1 begins at pixel 5,
    // exactly on the left edge, and that already scrolls back to 0.
    QTest::newRow("Left scrolls back once the cursor reaches the left edge") << 4.0 << 5 << 40 << 12 << 12
                                                                             << (times(3, "Right") << "Left"
                                                                                                   << "Left")
                                                                             << 1 << 1 << qint64(0) << qint64(0);
    QTest::newRow("Down leaves the offset while the row is in view")
        << 4.0 << 5 << 40 << 12 << 12 << times(2, "Down") << 8 << 8 << qint64(0) << qint64(0);
    // Row 2 has its top at pixel 10, inside the 12 shown, so two presses scroll nothing. Row 3
    // begins at 15 and moves the view by one point.
    QTest::newRow("Down scrolls once the row's top is below the view")
        << 4.0 << 5 << 40 << 12 << 12 << times(3, "Down") << 12 << 12 << qint64(0) << qint64(5);
    QTest::newRow("Down scrolls one point per press")
        << 4.0 << 5 << 40 << 12 << 12 << times(4, "Down") << 16 << 16 << qint64(0) << qint64(10);
    // Four presses down leave the offset at 10. Going up, row 2 has its top exactly at 10 and does
    // not scroll; row 1 at 5 does. A top on the edge counts as visible here, unlike the left edge
    // for Left.
    QTest::newRow("Up scrolls once the row's top is above the view")
        << 4.0 << 5 << 40 << 12 << 12 << (times(4, "Down") << times(3, "Up")) << 4 << 4 << qint64(0) << qint64(5);
    QTest::newRow("End scrolls to the right end")
        << 4.0 << 5 << 40 << 12 << 12 << QStringList{"End"} << 3 << 3 << qint64(8) << qint64(0);
    // 40 samples make ten rows, 50 pixels high; less the view's 12 that is 38.
    QTest::newRow("Ctrl+End scrolls to the bottom and the right end")
        << 4.0 << 5 << 40 << 12 << 12 << QStringList{"Ctrl+End"} << 39 << 39 << qint64(8) << qint64(38);
    QTest::newRow("Home keeps the vertical offset")
        << 4.0 << 5 << 40 << 12 << 12 << QStringList{"Ctrl+End", "Home"} << 36 << 36 << qint64(0) << qint64(38);
    QTest::newRow("Ctrl+Home resets both offsets")
        << 4.0 << 5 << 40 << 12 << 12 << QStringList{"Ctrl+End", "Ctrl+Home"} << 0 << 0 << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Home after a Shift selection")
        << 4.0 << 5 << 40 << 12 << 12 << QStringList{"Shift+Down", "Shift+Down", "Shift+Down", "Ctrl+Home"} << 0 << 0
        << qint64(0) << qint64(0);

    // Fractional period: the whole part counts too many rows, the drawing
    // has ceil(100 / 2.5) = 40 rows, so the bottom is 40 * 5 - 52 = 148.
    QTest::newRow("fractional: Ctrl+End stops at the drawing's bottom")
        << 2.5 << 5 << 100 << 10 << 52 << QStringList{"Ctrl+End"} << 99 << 99 << qint64(2) << qint64(148);
    // Row 20 begins at sample 50. The view of 52 pixels shows the tops of rows 0 to 10, so rows 11
    // to 20 scroll by 5 each, ten times in all.
    QTest::newRow("fractional: Down halfway")
        << 2.5 << 5 << 100 << 100 << 52 << times(20, "Down") << 50 << 50 << qint64(0) << qint64(50);
    // The last row, 39, begins at 97.5, so its first whole sample is 98. The 39th press gets there
    // and the cursor stays for the rest.
    QTest::newRow("fractional: Down stops at the drawing's bottom")
        << 2.5 << 5 << 100 << 100 << 52 << times(60, "Down") << 98 << 98 << qint64(0) << qint64(148);
    QTest::newRow("Ctrl+End when everything fits")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Ctrl+End"} << 9 << 9 << qint64(0) << qint64(0);

    // Pages of 22 div 5 = 4 samples in rows of 10; the right end is at
    // 10 * 5 - 22 = 28.
    QTest::newRow("Ctrl+Right pages") << 10.0 << 5 << 100 << 22 << 100 << QStringList{"Ctrl+Right"} << 4 << 4
                                      << qint64(20) << qint64(0);
    // The second page would put the offset at 40, past the right end at 28. The cursor still moves
    // its full four samples; offset and cursor are limited separately.
    QTest::newRow("Ctrl+Right clamps the offset to the right end")
        << 10.0 << 5 << 100 << 22 << 100 << times(2, "Ctrl+Right") << 8 << 8 << qint64(28) << qint64(0);
    QTest::newRow("Ctrl+Right stops at the row's last sample")
        << 10.0 << 5 << 100 << 22 << 100 << times(3, "Ctrl+Right") << 9 << 9 << qint64(28) << qint64(0);
    QTest::newRow("Ctrl+Right at the row's end stays")
        << 10.0 << 5 << 100 << 22 << 100 << times(4, "Ctrl+Right") << 9 << 9 << qint64(28) << qint64(0);
    // Back from the end by a page: sample 9 - 4 = 5 and offset 28 - 20 = 8. The next press gives 1
    // and, since 8 - 20 is below zero, offset 0.
    QTest::newRow("Ctrl+Left pages back")
        << 10.0 << 5 << 100 << 22 << 100 << (times(3, "Ctrl+Right") << "Ctrl+Left") << 5 << 5 << qint64(8) << qint64(0);
    QTest::newRow("Ctrl+Left stops at the offset 0") << 10.0 << 5 << 100 << 22 << 100
                                                     << (times(3, "Ctrl+Right") << "Ctrl+Left"
                                                                                << "Ctrl+Left")
                                                     << 1 << 1 << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Left stops at sample 0")
        << 10.0 << 5 << 100 << 22 << 100 << (times(3, "Ctrl+Right") << times(3, "Ctrl+Left")) << 0 << 0 << qint64(0)
        << qint64(0);
    // Paging stays inside its row: from sample 10, the start of row 1, it does not go on into row
    // 0. Plain Left does, as shown further up.
    QTest::newRow("Ctrl+Left at a row's start stays")
        << 10.0 << 5 << 100 << 22 << 100 << QStringList{"Down", "Ctrl+Left"} << 10 << 10 << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Left collapses a selection")
        << 10.0 << 5 << 100 << 22 << 100 << (times(6, "Shift+Right") << "Ctrl+Left") << 2 << 2 << qint64(0)
        << qint64(0);
    QTest::newRow("2.5: Ctrl+Right stops at the row's last whole sample")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Ctrl+Right"} << 1 << 1 << qint64(0) << qint64(0);
    // Two presses of Right reach sample 2, which runs from row 0 into row 1. The last sample
    // wholly inside row 0 is 1, so the limit lies behind the cursor and paging moves it back.
    QTest::newRow("2.5: Ctrl+Right on the straddling sample steps back")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Right", "Right", "Ctrl+Right"} << 1 << 1 << qint64(0)
        << qint64(0);
    QTest::newRow("2.5: Ctrl+Left stops at the row's first whole sample")
        << 2.5 << 5 << 10 << 100 << 100 << QStringList{"Right", "Right", "Right", "Right", "Ctrl+Left"} << 3 << 3
        << qint64(0) << qint64(0);

    // Only Ctrl or Shift alone count; any mix takes the plain branch.
    QTest::newRow("Ctrl+Shift+Right steps and collapses")
        << 10.0 << 5 << 100 << 22 << 100 << QStringList{"Shift+Right", "Shift+Right", "Ctrl+Shift+Right"} << 3 << 3
        << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Shift+End is a plain End")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Ctrl+Shift+End"} << 3 << 3 << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Shift+Home is a plain Home")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Down", "Right", "Ctrl+Shift+Home"} << 4 << 4 << qint64(0)
        << qint64(0);
    QTest::newRow("Alt+Shift+Right is a plain Right")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Shift+Right", "Alt+Shift+Right"} << 2 << 2 << qint64(0)
        << qint64(0);
    // The keypad modifier next to Shift makes a mix, so the selection is collapsed instead of
    // extended.
    QTest::newRow("keypad Shift+Right is a plain Right")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Shift+Right", "Num+Shift+Right"} << 2 << 2 << qint64(0)
        << qint64(0);
    QTest::newRow("Ctrl+Down is a plain Down")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Ctrl+Down"} << 4 << 4 << qint64(0) << qint64(0);
    QTest::newRow("Ctrl+Up is a plain Up")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Down", "Down", "Ctrl+Up"} << 4 << 4 << qint64(0) << qint64(0);
    // Goes 1, 5, then 4. Left steps from the cursor, not from the start of the selection, and
    // takes the anchor along.
    QTest::newRow("a plain arrow collapses a Shift selection")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Shift+Right", "Shift+Down", "Left"} << 4 << 4 << qint64(0)
        << qint64(0);
    QTest::newRow("a letter moves nothing")
        << 4.0 << 5 << 40 << 100 << 100 << QStringList{"Shift+Right", "A"} << 1 << 0 << qint64(0) << qint64(0);

    // A long file: the whole-part row count times the point size passes
    // the int range although the drawing's bottom does not.
    QTest::newRow("long file: Ctrl+End offset computed in 64 bits")
        << 2.5 << 1000 << 5000000 << 100 << 100 << QStringList{"Ctrl+End"} << 4999999 << 4999999 << qint64(2400)
        << qint64(1999999900);
    // 2.5 M rows of 1000 pixels: the bottom lies past 2^31 pixels and is
    // reached, not cut at the int range.
    QTest::newRow("long file: Ctrl+End reaches a bottom past the int range")
        << 2.0 << 1000 << 5000000 << 100 << 100 << QStringList{"Ctrl+End"} << 4999999 << 4999999 << qint64(1900)
        << qint64(2499999900);
    // The row now holding the cursor begins at 2499998000, 1900 pixels above the old offset. One
    // press still moves the view by a single point of 1000 and leaves the row's top 900 pixels
    // above the view.
    QTest::newRow("long file: Up past the int range scrolls by one point")
        << 2.0 << 1000 << 5000000 << 100 << 100 << QStringList{"Ctrl+End", "Up"} << 4999997 << 4999997 << qint64(1900)
        << qint64(2499998900);
    // The last row begins at 2499999000, which is exactly where the view of 100 pixels ends at
    // offset 2499998900. A top on the lower edge counts as out of view, so the view moves one
    // point and is back at the bottom.
    QTest::newRow("long file: Down returns to the bottom")
        << 2.0 << 1000 << 5000000 << 100 << 100 << QStringList{"Ctrl+End", "Up", "Down"} << 4999999 << 4999999
        << qint64(1900) << qint64(2499999900);
}

void TestKeys::moves()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, count);
    QFETCH(int, viewWidth);
    QFETCH(int, viewHeight);
    QFETCH(QStringList, keys);

    DPhoto view;
    showView(view, viewWidth, viewHeight);
    const SampleVector samples = cyclingSamples(count, 16);
    attach(view, samples, 16, period, pointSize);
    press(view, keys);

    // QTEST compares with the column of that name and needs the same type on both sides, hence the
    // conversion to int for the indexes and none for the 64-bit offsets.
    QTEST(int(view.cursorPosition()), "pos");
    QTEST(int(view.selectionAnchor()), "anchor");
    QTEST(view.horizontalOffset(), "offsetX");
    QTEST(view.verticalOffset(), "offsetY");
}

// Each pair in selections is the first selected sample and the number of samples, so a lone cursor
// at 4 is {4, 1}. The first number is the lower end even when the cursor stands before the anchor.
void TestKeys::reports_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<SampleVector>("samples");
    QTest::addColumn<int>("colorCount");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("value");
    QTest::addColumn<SelectionReports>("selections");

    const SampleVector ten = cyclingSamples(10, 16);
    const SampleVector forty = cyclingSamples(40, 16);

    // x is the column the sample is drawn in, as a click reports it: sample
    // 2 begins at column 2 of row 0, sample 3 in column 0 of row 1 (which
    // begins at 2.5), not the remainders 0 and 1 by the whole period.
    QTest::newRow("2.5: sample 2") << 2.5 << ten << 16 << QStringList{"Right", "Right"} << 2 << 0 << 2 << int(ten[2])
                                   << SelectionReports{{1, 1}, {2, 1}};
    // Sample 3 lies 0.5 into row 1, which begins at 2.5, so its column is 0.
    QTest::newRow("2.5: sample 3") << 2.5 << ten << 16 << times(3, "Right") << 0 << 1 << 3 << int(ten[3])
                                   << SelectionReports{{1, 1}, {2, 1}, {3, 1}};
    QTest::newRow("Shift+End on a short last row") << 4.0 << ten << 16 << QStringList{"Down", "Down", "Shift+End"} << 1
                                                   << 2 << 9 << int(ten[9]) << SelectionReports{{4, 1}, {8, 1}, {8, 2}};
    QTest::newRow("Shift+Right grows the selection")
        << 4.0 << forty << 16 << QStringList{"Shift+Right", "Shift+Right"} << 2 << 0 << 2 << int(forty[2])
        << SelectionReports{{0, 2}, {0, 3}};
    // The anchor stays at 2 and the cursor moves to 1, so the report is {1, 2}: samples 1 and 2.
    QTest::newRow("Shift+Left reports the range before the anchor")
        << 4.0 << forty << 16 << QStringList{"Right", "Right", "Shift+Left"} << 1 << 0 << 1 << int(forty[1])
        << SelectionReports{{1, 1}, {2, 1}, {1, 2}};
    // With Shift the unchanged range is sent again on each press, although the cursor cannot move.
    // Plain Left at the same place, further down, sends nothing.
    QTest::newRow("Shift+Left on sample 0 re-reports")
        << 4.0 << forty << 16 << QStringList{"Shift+Left", "Shift+Left"} << 0 << 0 << 0 << int(forty[0])
        << SelectionReports{{0, 1}, {0, 1}};
    QTest::newRow("Shift+Right on the last sample re-reports")
        << 4.0 << forty << 16 << QStringList{"Ctrl+End", "Shift+Right"} << 3 << 9 << 39 << int(forty[39])
        << SelectionReports{{39, 1}, {39, 1}};
    // From sample 8 up to 4 with the anchor left at 8: five samples, 4 to 8.
    QTest::newRow("Shift+Up") << 4.0 << forty << 16 << QStringList{"Down", "Down", "Shift+Up"} << 0 << 1 << 4
                              << int(forty[4]) << SelectionReports{{4, 1}, {8, 1}, {4, 5}};
    QTest::newRow("Shift+Down") << 4.0 << forty << 16 << QStringList{"Right", "Shift+Down"} << 1 << 1 << 5
                                << int(forty[5]) << SelectionReports{{1, 1}, {1, 5}};
    QTest::newRow("Shift+Home") << 4.0 << forty << 16 << QStringList{"Right", "Right", "Shift+Home"} << 0 << 0 << 0
                                << int(forty[0]) << SelectionReports{{1, 1}, {2, 1}, {0, 3}};
    // Every change of the selection is reported, so the window copies what
    // is drawn: a plain move collapses it onto the cursor and says so.
    QTest::newRow("a plain arrow reports the collapsed selection")
        << 4.0 << forty << 16 << QStringList{"Shift+Right", "Shift+Right", "Right"} << 3 << 0 << 3 << int(forty[3])
        << SelectionReports{{0, 2}, {0, 3}, {3, 1}};
    QTest::newRow("Ctrl+Shift+Right reports the collapse")
        << 4.0 << forty << 16 << QStringList{"Shift+Right", "Ctrl+Shift+Right"} << 2 << 0 << 2 << int(forty[2])
        << SelectionReports{{0, 2}, {2, 1}};
    // A page is 100 / 5 = 20 samples here, more than a row holds, so Ctrl+Right stops at sample 3,
    // the end of row 0.
    QTest::newRow("Ctrl+Right and Ctrl+End report the moved cursor")
        << 4.0 << forty << 16 << QStringList{"Ctrl+Right", "Ctrl+End"} << 3 << 9 << 39 << int(forty[39])
        << SelectionReports{{3, 1}, {39, 1}};
    QTest::newRow("Ctrl+Home reports the collapse at the start")
        << 4.0 << forty << 16 << QStringList{"Shift+Down", "Ctrl+Home"} << 0 << 0 << 0 << int(forty[0])
        << SelectionReports{{0, 5}, {0, 1}};
    QTest::newRow("a letter re-reports the cursor only")
        << 4.0 << forty << 16 << QStringList{"Right", "A"} << 1 << 0 << 1 << int(forty[1]) << SelectionReports{{1, 1}};
    // The selection from 0 to 1 is still held after the letter; the single pair comes from
    // Shift+Right.
    QTest::newRow("a letter keeps a selection unreported") << 4.0 << forty << 16 << QStringList{"Shift+Right", "A"} << 1
                                                           << 0 << 1 << int(forty[1]) << SelectionReports{{0, 2}};
    QTest::newRow("Left on sample 0 reports nothing")
        << 4.0 << forty << 16 << QStringList{"Left"} << 0 << 0 << 0 << int(forty[0]) << SelectionReports{};
    QTest::newRow("eight ones read as 255")
        << 4.0 << SampleVector(8, 255) << 256 << QStringList{"Right"} << 1 << 0 << 1 << 255 << SelectionReports{{1, 1}};
    // Read as a signed char, 200 would come out as -56.
    QTest::newRow("value above 127 stays unsigned") << 4.0 << SampleVector{0, 200, 0} << 256 << QStringList{"Right"}
                                                    << 1 << 0 << 1 << 200 << SelectionReports{{1, 1}};
}

void TestKeys::reports()
{
    QFETCH(double, period);
    QFETCH(SampleVector, samples);
    QFETCH(int, colorCount);
    QFETCH(QStringList, keys);
    QFETCH(SelectionReports, selections);

    DPhoto view;
    showView(view, 100, 100);
    attach(view, samples, colorCount, period, 5);
    // Attached after the samples are set, so that reports caused by loading do not count as
    // reports of keys.
    QSignalSpy cursorSpy(&view, &DPhoto::sigCurPosChanged);
    QSignalSpy selectionSpy(&view, &DPhoto::sigSelChanged);
    press(view, keys);

    // One cursor report per press, letters and modifier keys included.
    QCOMPARE(cursorSpy.count(), pressCount(keys));
    const QList<QVariant> last = cursorSpy.last();
    QTEST(last.at(0).toInt(), "x");
    QTEST(last.at(1).toInt(), "y");
    QTEST(last.at(2).toInt(), "pos");
    QTEST(last.at(3).toInt(), "value");

    SelectionReports reported;
    for (const QList<QVariant> &args : qAsConst(selectionSpy))
        reported << SelectionReport{args.at(0).toInt(), args.at(1).toInt()};
    QCOMPARE(reported, selections);
}

void TestKeys::noSamples_data()
{
    QTest::addColumn<bool>("attachEmpty");
    QTest::addColumn<QStringList>("keys");

    // Holds one key of most kinds: a step, a selection, a jump, a page and a letter. Without
    // samples there is no cursor to report, so none may send a signal, log or redraw.
    const QStringList keys{"Right", "Shift+Right", "Down", "Ctrl+End", "End", "Ctrl+Right", "Home", "A"};
    QTest::newRow("no vector") << false << keys;
    QTest::newRow("empty vector") << true << keys;
}

void TestKeys::noSamples()
{
    QFETCH(bool, attachEmpty);
    QFETCH(QStringList, keys);

    DPhoto view;
    showView(view, 100, 100);
    const SampleVector empty;
    // Two different states: a view that was never given samples, and one that was given a vector
    // of length 0.
    if (attachEmpty)
        attach(view, empty, 16, 4.0, 5);
    // A deep copy, so that drawing done after this point cannot change the picture compared
    // against.
    const QImage before = view.viewRaster().copy();
    QSignalSpy cursorSpy(&view, &DPhoto::sigCurPosChanged);
    QSignalSpy selectionSpy(&view, &DPhoto::sigSelChanged);
    QStringList messages;
    {
        const MessageRecorder recorder;
        press(view, keys);
        messages = recorder.messages();
    }

    QCOMPARE(cursorSpy.count(), 0);
    QCOMPARE(selectionSpy.count(), 0);
    QCOMPARE(messages, QStringList());
    QCOMPARE(view.cursorPosition(), 0);
    QCOMPARE(view.selectionAnchor(), 0);
    QCOMPARE(view.horizontalOffset(), 0);
    QCOMPARE(view.verticalOffset(), 0);
    QCOMPARE(view.viewRaster(), before);
}

void TestKeys::keysStayInView_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("key");

    // Zero samples are included because keys that have nothing to move must be kept by the view
    // too. With 40, "Shift+Left" and "Up" at sample 0 cover presses that leave the cursor in
    // place.
    for (const int count : {0, 40}) {
        for (const char *key : {"Home", "Ctrl+End", "Shift+Left", "Up", "Ctrl+Right", "Down", "A", "Return"})
            QTest::addRow("%d samples, %s", count, key) << count << QString::fromLatin1(key);
    }
}

void TestKeys::keysStayInView()
{
    QFETCH(int, count);
    QFETCH(QString, key);

    KeyCatcher parent;
    parent.resize(200, 200);
    // Owned and deleted by the parent, which is also where a key the view ignored would go next.
    auto *view = new DPhoto(&parent);
    view->setGeometry(0, 0, 112, 112);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const SampleVector samples = cyclingSamples(count, 16);
    attach(*view, samples, 16, 4.0, 5);

    const KeyPress k = parseKey(key);
    QTest::keyClick(view, k.key, k.modifiers);
    QCOMPARE(parent.keysSeen, 0);
}

void TestKeys::pagesLogNothing_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pos");
    QTest::addColumn<qint64>("offsetX");

    QTest::newRow("a page") << 10.0 << 22 << QStringList{} << "Ctrl+Right" << 4 << qint64(20);
    QTest::newRow("clamped to the right end")
        << 10.0 << 22 << QStringList{"Ctrl+Right"} << "Ctrl+Right" << 8 << qint64(28);
    // The case in which paging moves the cursor backwards, from the straddling sample 2 to 1.
    QTest::newRow("back from the straddling sample")
        << 2.5 << 100 << QStringList{"Right", "Right"} << "Ctrl+Right" << 1 << qint64(0);
    QTest::newRow("plain Right") << 10.0 << 22 << QStringList{} << "Right" << 1 << qint64(0);
    QTest::newRow("Ctrl+Left") << 10.0 << 22 << QStringList{"Ctrl+Right"} << "Ctrl+Left" << 0 << qint64(0);
}

// Paging writes nothing to the terminal, whichever way it clamps.
void TestKeys::pagesLogNothing()
{
    QFETCH(double, period);
    QFETCH(int, viewWidth);
    QFETCH(QStringList, before);
    QFETCH(QString, key);

    DPhoto view;
    showView(view, viewWidth, 100);
    const SampleVector samples = cyclingSamples(100, 16);
    attach(view, samples, 16, period, 5);
    // Sent outside the recorder's block, so the log covers the one key under test and not the way
    // to its starting position.
    press(view, before);

    QStringList messages;
    {
        const MessageRecorder recorder;
        press(view, {key});
        messages = recorder.messages();
    }
    QCOMPARE(messages, QStringList());
    QTEST(int(view.cursorPosition()), "pos");
    QTEST(view.horizontalOffset(), "offsetX");
}

// first and last are sample indexes, both included and in rising order, whichever side the anchor
// is on.
void TestKeys::drawnSelection_data()
{
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("cursor after Right") << 100 << 100 << QStringList{"Right"} << 1 << 1;
    QTest::newRow("Shift+Right range") << 100 << 100 << times(3, "Shift+Right") << 0 << 3;
    QTest::newRow("Shift+Down then Shift+Right") << 100 << 100 << QStringList{"Shift+Down", "Shift+Right"} << 0 << 5;
    // Down reaches 4, the anchor; two steps back over the row boundary reach 2. The highlight
    // therefore covers the end of row 0 and the start of row 1.
    QTest::newRow("Shift+Left range before the anchor")
        << 100 << 100 << QStringList{"Down", "Shift+Left", "Shift+Left"} << 2 << 4;
    QTest::newRow("collapsed by a plain Left") << 100 << 100 << (times(3, "Shift+Right") << "Left") << 2 << 2;
    QTest::newRow("Ctrl+End, scrolled") << 12 << 12 << QStringList{"Ctrl+End"} << 39 << 39;
    // Starts at 39 and goes up two rows to 31, so nine samples are selected, of which the small
    // view shows a part.
    QTest::newRow("Shift+Up, scrolled") << 12 << 12 << QStringList{"Ctrl+End", "Shift+Up", "Shift+Up"} << 31 << 39;
}

void TestKeys::drawnSelection()
{
    QFETCH(int, viewWidth);
    QFETCH(int, viewHeight);
    QFETCH(QStringList, keys);
    QFETCH(int, first);
    QFETCH(int, last);

    constexpr int period = 4;
    constexpr int pointSize = 5;
    constexpr int count = 40;
    DPhoto view;
    showView(view, viewWidth, viewHeight);
    const SampleVector samples = cyclingSamples(count, 16);
    attach(view, samples, 16, period, pointSize);
    press(view, keys);

    const QImage image = view.viewRaster();
    const int ox = view.horizontalOffset();
    const int oy = view.verticalOffset();
    int selectedPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // From screen pixel to sample: add the offset, then divide by the point size. After
            // Ctrl+End in the 12 x 12 view the offsets are 8 and 38, so pixel (11, 11) lies in
            // column 19 / 5 = 3 and row 49 / 5 = 9, which is sample 39. This plain arithmetic is
            // exact only because the period is whole.
            const int column = (x + ox) / pointSize;
            const int k = (y + oy) / pointSize * period + column;
            // A view of 100 pixels is wider and higher than the drawing of 20 by 50. Pixels
            // outside it belong to no sample; without the column test, column 4 would be taken for
            // the first sample of the next row.
            if (column >= period || k >= count)
                continue;
            const bool selected = k >= first && k <= last;
            const QRgb expected = (selected ? view.selectedColors() : view.colors())[samples[k]];
            if (image.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) of sample %3").arg(x).arg(y).arg(k)));
            selectedPixels += selected;
        }
    }
    // The highlighted samples are on screen, not just absent elsewhere.
    QVERIFY(selectedPixels > 0);
}

void TestKeys::changesReachTheScreen_data()
{
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("one step") << QStringList{"Right"};
    QTest::newRow("shift selection grows and collapses") << (times(4, "Shift+Right") << "Left");
    QTest::newRow("step back into the previous row") << QStringList{"Down", "Home", "Left"};
    // The view holds 60 / 6 = 10 rows, so the tenth press is the first to scroll.
    QTest::newRow("down past the bottom edge scrolls") << times(12, "Down");
    QTest::newRow("up past the top edge scrolls back") << (QStringList{"Ctrl+End"} << times(6, "Up"));
    // Rows are 30.5 * 6 = 183 pixels wide and the view 120, so paging has room to scroll sideways
    // and Home has to bring the view back.
    QTest::newRow("page right and home") << QStringList{"Ctrl+Right", "Ctrl+Right", "Home"};
}

// A key redraws only what changed and asks for a repaint of only that; the
// pixels that changed must all be inside what is painted.
void TestKeys::changesReachTheScreen()
{
    QFETCH(QStringList, keys);

    DPhoto view;
    showView(view, 120, 60);
    const SampleVector samples = cyclingSamples(400, 16);
    attach(view, samples, 16, 30.5, 6);
    PaintRecorder recorder;
    view.installEventFilter(&recorder);
    // Lets the paints left over from showing and loading happen now, so that they are not taken
    // for the answer to a key.
    QCoreApplication::processEvents();

    for (const QString &key : keys) {
        // Copies are needed here as well: the view goes on drawing into its rasters, and comparing
        // a raster with itself would find no change.
        const QImage raster = view.viewRaster().copy();
        const QImage hBar = view.hBarRaster().copy();
        const QImage vBar = view.vBarRaster().copy();
        recorder.painted = QRegion();
        press(view, {key});
        // Repaints are asked for during the key press and done by the event loop, so the region is
        // complete only after this.
        QCoreApplication::processEvents();
        QVERIFY2(changesArePainted(raster, view.viewRaster(), recorder.painted, view.viewArea().topLeft()),
                 qPrintable(key));
        // The bars change with the cursor or the offsets too, and their pixels have to lie in the
        // painted region just as those of the raster.
        QVERIFY2(changesArePainted(hBar, view.hBarRaster(), recorder.painted, view.hBarArea().topLeft()),
                 qPrintable(key));
        QVERIFY2(changesArePainted(vBar, view.vBarRaster(), recorder.painted, view.vBarArea().topLeft()),
                 qPrintable(key));
    }
    // A plain step that scrolls nothing paints a few point rows, not the
    // whole view.
    press(view, {"Ctrl+Home"});
    QCoreApplication::processEvents();
    recorder.painted = QRegion();
    press(view, {"Right"});
    QCoreApplication::processEvents();
    // Something of the view's area must be left over once the painted region is taken away.
    // Repainting everything would pass the checks above but fail here.
    QVERIFY(!(QRegion(view.viewArea()) - recorder.painted).isEmpty());
}

void TestKeys::readoutNamesDrawnPoint_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    // The bundled sample's size and period: Ctrl+G 146939 lands in column 0
    // of the last row, where pos mod trunc(period) would say 51.
    QTest::newRow("61.25, last row") << 61.25 << 147000 << 146939 << 0 << 2399;
    // Row 2398 begins at 146877.5, so sample 146938 lies 60.5 into it, in column 60. It ends at
    // 146939, past the next row's start at 146938.75, but is named by the row it begins in.
    QTest::newRow("61.25, straddling into the last row") << 61.25 << 147000 << 146938 << 60 << 2398;
    QTest::newRow("61.25, early") << 61.25 << 147000 << 200 << 16 << 3;
    QTest::newRow("2.5, straddling") << 2.5 << 40 << 7 << 2 << 2;
    QTest::newRow("7.75, quarter into a row") << 7.75 << 2000 << 1000 << 0 << 129;
    // 30 * 11.3 is 339, but 11.3 has no exact binary form, so a computed row start can fall just
    // beside 339. The sample must still count as column 0 of row 30, not as the end of row 29.
    QTest::newRow("11.3, row start rounded") << 11.3 << 2000 << 339 << 0 << 30;
    QTest::newRow("9 decimals") << 61.123456789 << 200000 << 100000 << 2 << 1636;
    QTest::newRow("whole period") << 4.0 << 40 << 17 << 1 << 4;
}

// "X:" and "Y:" after a key move name the point where the cursor is drawn,
// and a click on that point reports the same.
void TestKeys::readoutNamesDrawnPoint()
{
    QFETCH(double, period);
    QFETCH(int, count);
    QFETCH(int, pos);
    QFETCH(int, x);
    QFETCH(int, y);

    constexpr int pointSize = 5;
    DPhoto view;
    showView(view, 400, 300);
    // All samples are 0, so the only pixels in the selected colour of value 0 are those of the
    // cursor. That is what makes the search below find it.
    const SampleVector samples(count, 0);
    attach(view, samples, 2, period, pointSize);
    // Puts the cursor one sample early, so that the key makes the final step and causes the report
    // that is checked.
    view.showSamples(pos - 1, pos - 1);
    QSignalSpy cursorSpy(&view, &DPhoto::sigCurPosChanged);
    press(view, {"Right"});
    QCOMPARE(view.cursorPosition(), pos);
    QVERIFY(!cursorSpy.isEmpty());
    QCOMPARE(cursorSpy.last().at(0).toInt(), x);
    QCOMPARE(cursorSpy.last().at(1).toInt(), y);
    QCOMPARE(cursorSpy.last().at(2).toInt(), pos);

    // The cursor's first pixel in the drawing, the only selected sample.
    const QImage image = view.viewRaster();
    const QRgb cursorColor = view.selectedColors()[0];
    QPoint first(-1, -1);
    // Scans row by row from the top and stops at the first hit. For a straddling sample that is
    // its part in the upper row, the one the report names.
    for (int py = 0; py < image.height() && first.x() < 0; ++py)
        for (int px = 0; px < image.width() && first.x() < 0; ++px)
            if (image.pixel(px, py) == cursorColor)
                first = QPoint(px, py);
    QVERIFY2(first.x() >= 0, "the cursor is not drawn");
    // Adding the offset turns the screen pixel into one of the whole drawing; dividing by the
    // point size gives the column, and below the row.
    QCOMPARE((first.x() + view.horizontalOffset()) / pointSize, qint64(x));
    QCOMPARE((first.y() + view.verticalOffset()) / pointSize, qint64(y));

    // Drops the reports of the key press, modifier or not, so the count below belongs to the click
    // alone.
    cursorSpy.clear();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.viewArea().topLeft() + first);
    QCOMPARE(cursorSpy.count(), 1);
    QCOMPARE(cursorSpy.last().at(0).toInt(), x);
    QCOMPARE(cursorSpy.last().at(1).toInt(), y);
    QCOMPARE(cursorSpy.last().at(2).toInt(), pos);
}

// up is where the cursor lands, x and y are the column and row reported there, and down is where a
// following Down leads. down equals pos except where the row above lacks the column and where Up
// could not move.
void TestKeys::upKeepsTheDrawnColumn_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("down");

    // The bundled sample's size and period. Row 1 begins at 61.25, so
    // sample 62 starts three quarters into its column 0; the whole period
    // back would land in column 1 of row 0.
    QTest::newRow("61.25, three quarters into a column") << 61.25 << 147000 << 62 << 0 << 0 << 0 << 62;
    // Row 4 begins at 245 and holds 62 samples; row 3 has no column 61, so
    // Up takes its last sample rather than staying in row 4.
    QTest::newRow("61.25, a column the row above lacks") << 61.25 << 147000 << 306 << 244 << 60 << 3 << 305;
    QTest::newRow("61.25, last row") << 61.25 << 147000 << 146939 << 146878 << 0 << 2398 << 146939;
    QTest::newRow("61.25, straddling sample") << 61.25 << 147000 << 146938 << 146877 << 60 << 2397 << 146938;
    // Sample 4 lies 1.5 into row 1, in column 1, and sample 1 is column 1 of row 0. Going down,
    // column 1 of row 1 leads to 4 again.
    QTest::newRow("2.5, into the straddling column") << 2.5 << 40 << 4 << 1 << 1 << 0 << 4;
    QTest::newRow("7.75, a quarter into a row") << 7.75 << 2000 << 1000 << 992 << 0 << 128 << 1000;
    QTest::newRow("11.3, row start rounded") << 11.3 << 2000 << 339 << 328 << 0 << 29 << 339;
    QTest::newRow("whole period") << 4.0 << 40 << 17 << 13 << 1 << 3 << 17;
    // Up stays at 30 in row 0, so Down goes one row below the start: row 1 begins at 61.25, and
    // the first sample to begin in its column 30 is 92.
    QTest::newRow("first row stays") << 61.25 << 147000 << 30 << 30 << 30 << 0 << 92;
}

// Up lands in the drawn row above, in the cursor's drawn column where that
// row has it, and Down from there comes back.
void TestKeys::upKeepsTheDrawnColumn()
{
    QFETCH(double, period);
    QFETCH(int, count);
    QFETCH(int, pos);
    QFETCH(int, up);
    QFETCH(int, x);
    QFETCH(int, y);

    DPhoto view;
    showView(view, 400, 300);
    const SampleVector samples(count, 0);
    attach(view, samples, 2, period, 5);
    view.showSamples(pos, pos);
    QCOMPARE(view.cursorPosition(), pos);
    QSignalSpy cursorSpy(&view, &DPhoto::sigCurPosChanged);
    press(view, {"Up"});
    QCOMPARE(view.cursorPosition(), up);
    QVERIFY(!cursorSpy.isEmpty());
    QCOMPARE(cursorSpy.last().at(0).toInt(), x);
    QCOMPARE(cursorSpy.last().at(1).toInt(), y);
    press(view, {"Down"});
    QTEST(int(view.cursorPosition()), "down");
}

void TestKeys::upFollowsTheDrawnRows_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("bottom");

    // ceil(count / period) rows of 5 pixels, less the view's 300.
    QTest::newRow("61.25, the bundled sample") << 61.25 << 147000 << qint64(2400 * 5 - 300);
    // 20000 / 7.75 is 2580.6, so the drawing has 2581 rows with a short last one. Counting rows by
    // the whole period 7 would give 2858 and put the bottom too low.
    QTest::newRow("7.75") << 7.75 << 20000 << qint64(2581 * 5 - 300);
    QTest::newRow("2.5") << 2.5 << 1001 << qint64(401 * 5 - 300);
    QTest::newRow("whole period") << 4.0 << 1000 << qint64(250 * 5 - 300);
}

// Ctrl+End shows the last drawn row, and Up from there keeps the cursor's
// drawn row in view, one drawn row a press.
void TestKeys::upFollowsTheDrawnRows()
{
    QFETCH(double, period);
    QFETCH(int, count);
    QFETCH(qint64, bottom);

    constexpr int pointSize = 5;
    constexpr int viewHeight = 300;
    DPhoto view;
    showView(view, 400, viewHeight);
    const SampleVector samples(count, 0);
    attach(view, samples, 2, period, pointSize);
    QSignalSpy cursorSpy(&view, &DPhoto::sigCurPosChanged);
    press(view, {"Ctrl+End"});
    QCOMPARE(view.cursorPosition(), count - 1);
    QCOMPARE(view.verticalOffset(), bottom);
    const int lastRow = cursorSpy.last().at(1).toInt();
    // The lower edge of the cursor's row lies less than one point above the view's lower edge, or
    // below it, so this is the last row shown. For 61.25 that is 12000 against 11700 + 300 - 5 =
    // 11995.
    QVERIFY(qint64(lastRow + 1) * pointSize > bottom + viewHeight - pointSize);

    // Twice the rows the view holds, so that it must scroll.
    for (int i = 1; i <= 2 * viewHeight / pointSize; ++i) {
        press(view, {"Up"});
        const qint64 row = cursorSpy.last().at(1).toInt();
        QCOMPARE(row, qint64(lastRow - i));
        // Together with the next check this asks for the whole row to be visible after each press,
        // not just a part of it. An offset worked out from other rows than the drawn ones would
        // drift away from the cursor over the 120 presses.
        QVERIFY2(row * pointSize >= view.verticalOffset(), qPrintable(QString::number(i)));
        QVERIFY2((row + 1) * pointSize <= view.verticalOffset() + viewHeight, qPrintable(QString::number(i)));
    }
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
