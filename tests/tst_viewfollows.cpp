// The view follows every change of its data and geometry: offsets come back
// into the content, cursor and anchor into the data, the readouts describe
// what is on screen and Copy copies what is drawn as selected.

#include "dphoto.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

namespace {

// Pixels a view needs beyond its raster in each direction: resizing to 200 + strip by 100 + strip
// gives the 200 x 100 raster that the expected offsets are worked out for.
constexpr int strip = 12;

// Values run 0, 1, 2, 3 and repeat, so they fit the four colours the views are set to, and a
// sample's value follows from its index: sample 9 has value 1. A count of 0 gives an empty vector.
SampleVector sequence(int count)
{
    SampleVector samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = quint8(i % 4);
    return samples;
}

// "Ctrl+End", "Shift+Right", "Right*3": keys for a view, with repeats.
void pressKeys(QWidget *target, const QStringList &keys)
{
    for (const QString &text : keys) {
        // "Right*3" splits into the key and its count; without a star the key is pressed once. A
        // count that is not a number reads as 0 and presses nothing.
        const QStringList parts = text.split(QLatin1Char('*'));
        const int times = parts.size() > 1 ? parts.at(1).toInt() : 1;
        // The first entry of the sequence holds key and modifiers in one integer. The mask takes
        // them apart again, because keyClick wants them separately: "Shift+Right" becomes
        // Key_Right and ShiftModifier.
        const int combined = QKeySequence::fromString(parts.at(0), QKeySequence::PortableText)[0];
        const auto key = Qt::Key(combined & ~Qt::KeyboardModifierMask);
        const auto modifiers = Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(target, key, modifiers);
    }
}

// The view's debug lines of a press and of Ctrl+Right are not under test.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &)
{
    // Drops messages of every type, warnings included, and not just the debug lines. Failed checks
    // are still reported, as they do not pass through the message handler.
    Q_UNUSED(type)
}

} // namespace

class TestViewFollows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void changesBringTheViewBack_data();
    void changesBringTheViewBack();
    void settersReportCursorAndSelection_data();
    void settersReportCursorAndSelection();

    void copyCopiesWhatIsDrawn_data();
    void copyCopiesWhatIsDrawn();
    void readoutsFollowTheData_data();
    void readoutsFollowTheData();

private:
    QTemporaryDir dir;
    // Set in initTestCase and put back in cleanupTestCase. While it is null, installing it would
    // bring back Qt's default handler.
    QtMessageHandler previousHandler = nullptr;
};

void TestViewFollows::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    previousHandler = qInstallMessageHandler(quietMessages);
}

void TestViewFollows::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestViewFollows::changesBringTheViewBack_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("period");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("change"); // "samples N", "period S", "point P" or "size WxH"
    QTest::addColumn<qint64>("offsetX");
    QTest::addColumn<qint64>("offsetY");
    QTest::addColumn<int>("cursor");

    // A 200 x 100 raster at point 5 throughout.
    QTest::newRow("one sample after a long file")
        << 5000000 << 2.0 << QStringList{"Ctrl+End"} << "samples 1" << qint64(0) << qint64(0) << 0;
    // 3000 samples at period 2 make 1500 rows of 5 pixels, 7500 in all; less the view's 100 that
    // allows an offset of 7400. The cursor comes back from 4999999 to the last sample, 2999.
    QTest::newRow("3000 samples after a long file")
        << 5000000 << 2.0 << QStringList{"Ctrl+End"} << "samples 3000" << qint64(0) << qint64(7400) << 2999;
    // With no samples there is no valid cursor position, and 0 stands in for it.
    QTest::newRow("no samples after a long file")
        << 5000000 << 2.0 << QStringList{"Ctrl+End"} << "samples 0" << qint64(0) << qint64(0) << 0;
    QTest::newRow("period 999999 after the bottom")
        << 3000 << 2.0 << QStringList{"Ctrl+End"} << "period 999999" << qint64(0) << qint64(0) << 2999;
    // The offset is only pulled back into the content and does not go after the cursor: sample
    // 2999 is now in row 1499, yet the view stays at the top.
    QTest::newRow("period 2 after the right end")
        << 3000 << 3000.0 << QStringList{"End"} << "period 2" << qint64(0) << qint64(0) << 2999;
    // The right end was at 3000 x 5 - 200 = 14800. Rows of 100 samples are 500 pixels wide, so 300
    // is the furthest offset left.
    QTest::newRow("period 100 after the right end")
        << 3000 << 3000.0 << QStringList{"End"} << "period 100" << qint64(300) << qint64(0) << 2999;
    // At point 1 the 1500 rows are 1500 pixels high, and 1500 - 100 = 1400.
    QTest::newRow("point 1 after the bottom")
        << 3000 << 2.0 << QStringList{"Ctrl+End"} << "point 1" << qint64(0) << qint64(1400) << 2999;
    QTest::newRow("a higher view after the bottom")
        << 3000 << 2.0 << QStringList{"Ctrl+End"} << "size 200x400" << qint64(0) << qint64(7100) << 2999;
    // 30 rows of 5 pixels are 150 high, so the 100-pixel view was scrolled by 50. At 400 pixels
    // the limit turns negative and the offset has to become 0, not -250.
    QTest::newRow("a view higher than the content")
        << 60 << 2.0 << QStringList{"Ctrl+End"} << "size 200x400" << qint64(0) << qint64(0) << 59;
    // End stops at the end of row 0, sample 99, with the offset at 500 - 200 = 300. A view of 600
    // pixels shows the whole row, so nothing is left to scroll.
    QTest::newRow("a wider view after the right end")
        << 3000 << 100.0 << QStringList{"End"} << "size 600x100" << qint64(0) << qint64(0) << 99;
}

// After the change the offsets lie inside the new content, the cursor on a
// sample, and the top-left pixel shows the sample that belongs there.
void TestViewFollows::changesBringTheViewBack()
{
    QFETCH(int, count);
    QFETCH(double, period);
    QFETCH(QStringList, keys);
    QFETCH(QString, change);

    const SampleVector first = sequence(count);
    DPhoto view;
    view.resize(200 + strip, 100 + strip);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setColorCnt(4);
    view.setStrLength(period);
    view.setData(memorySource(first));
    pressKeys(&view, keys);
    // The keys must really have scrolled the view, or the change would have nothing to bring back
    // and the row would prove nothing.
    QVERIFY(view.verticalOffset() > 0 || view.horizontalOffset() > 0);

    const QStringList words = change.split(QLatin1Char(' '));
    SampleVector second;
    if (words.at(0) == QLatin1String("samples")) {
        second = sequence(words.at(1).toInt());
        view.setData(memorySource(second));
    } else if (words.at(0) == QLatin1String("period")) {
        view.setStrLength(words.at(1).toDouble());
    } else if (words.at(0) == QLatin1String("point")) {
        view.setPointSize(words.at(1).toInt());
    } else {
        const QStringList size = words.at(1).split(QLatin1Char('x'));
        view.resize(size.at(0).toInt() + strip, size.at(1).toInt() + strip);
    }

    // Read directly after the change with no wait between, so the offsets and the cursor must
    // already be corrected when the call returns.
    QTEST(view.horizontalOffset(), "offsetX");
    QTEST(view.verticalOffset(), "offsetY");
    QTEST(int(view.cursorPosition()), "cursor");
    // The key lists of this test hold plain moves only, so the anchor has to be corrected together
    // with the cursor; a stale anchor would leave a selection reaching outside the data.
    QCOMPARE(view.selectionAnchor(), view.cursorPosition());

    // The top-left point shows the sample the offsets put there.
    const SampleVector &shown = words.at(0) == QLatin1String("samples") ? second : first;
    // Without samples there is no index k to look up, so the pixel and thumb checks are left out.
    if (shown.isEmpty())
        return;
    const double s = view.period();
    const int p = words.at(0) == QLatin1String("point") ? words.at(1).toInt() : 5;
    const qint64 row = view.verticalOffset() / p;
    // Works back from the offsets to the sample at the top left. For offset 7400 at point 5 and
    // period 2, row 1480 starts at sample 2960; for a horizontal offset of 300 in row 0 it is
    // sample 60.
    const int k = int(double(row) * s + double(view.horizontalOffset()) / p);
    // The sample under the cursor is drawn in the selected colours even without a longer
    // selection. This matters when one sample is left, as k and the cursor are then both 0.
    const bool selected = k == view.cursorPosition();
    const QRgb expected = (selected ? view.selectedColors() : view.colors())[shown[k]];
    QCOMPARE(view.viewRaster().pixel(0, 0), expected);
    // The vertical thumb lies inside its strip.
    const QImage &bar = view.vBarRaster();
    bool thumbSeen = false;
    // Looks down the middle column of the bar for opaque white; a thumb placed outside the strip
    // would leave no such pixel.
    for (int y = 0; y < bar.height(); ++y)
        thumbSeen = thumbSeen || bar.pixel(strip / 2, y) == 0xffffffff;
    QVERIFY(thumbSeen);
}

void TestViewFollows::settersReportCursorAndSelection_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("cursorReport");    // x, y, pos, value
    QTest::addColumn<QList<int>>("selectionReport"); // first, length

    // 100 samples (value i % 4) at period 4, point 5.
    // At period 2.5 row 2 begins at sample position 5: sample 6 is drawn in
    // its column 1.
    QTest::newRow("period change: new column and row")
        << QStringList{"Right*6"} << "period 2.5" << QList<int>{1, 2, 6, 2} << QList<int>{6, 1};
    // The anchor stays at 6 and the cursor goes to 9, which gives four samples with both ends
    // counted. At period 3 sample 9 starts row 3, and its value is 9 % 4 = 1.
    QTest::newRow("period change keeps a selection")
        << QStringList{"Right*6", "Shift+Right*3"} << "period 3" << QList<int>{0, 3, 9, 1} << QList<int>{6, 4};
    // A new point size moves no sample to another cell, yet both signals are still expected.
    QTest::newRow("point change: same place again")
        << QStringList{"Down*2"} << "point 9" << QList<int>{0, 2, 8, 0} << QList<int>{8, 1};
    QTest::newRow("shorter data: the last sample")
        << QStringList{"Ctrl+End"} << "samples 10" << QList<int>{1, 2, 9, 1} << QList<int>{9, 1};
    // The selection ran from 3 to 23. With ten samples left the cursor drops to 9 and the anchor
    // stays, so 3 to 9 remain, seven samples.
    QTest::newRow("shorter data cuts a selection")
        << QStringList{"Right*3", "Shift+Right*20"} << "samples 10" << QList<int>{1, 2, 9, 1} << QList<int>{3, 7};
    // A cursor on a sample counts as a selection of length 1; length 0 is reported only for empty
    // data.
    QTest::newRow("no data: nothing to describe")
        << QStringList{"Right*3"} << "samples 0" << QList<int>{0, 0, 0, 0} << QList<int>{0, 0};
}

void TestViewFollows::settersReportCursorAndSelection()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, change);
    QFETCH(QList<int>, cursorReport);
    QFETCH(QList<int>, selectionReport);

    const SampleVector first = sequence(100);
    DPhoto view;
    view.resize(200 + strip, 100 + strip);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setColorCnt(4);
    view.setStrLength(4.0);
    view.setData(memorySource(first));
    pressKeys(&view, keys);

    // The spies are created after the keys, so they record only what the change itself emits.
    QSignalSpy cursor(&view, &DPhoto::sigCurPosChanged);
    QSignalSpy selection(&view, &DPhoto::sigSelChanged);
    const QStringList words = change.split(QLatin1Char(' '));
    SampleVector second;
    if (words.at(0) == QLatin1String("samples")) {
        second = sequence(words.at(1).toInt());
        view.setData(memorySource(second));
    } else if (words.at(0) == QLatin1String("period")) {
        view.setStrLength(words.at(1).toDouble());
    } else {
        view.setPointSize(words.at(1).toInt());
    }

    // Exactly one report for each change: a setter that emits again after correcting the cursor
    // fails here, as does one that stays silent.
    QCOMPARE(cursor.count(), 1);
    QList<int> reported;
    for (const QVariant &v : cursor.at(0))
        reported << v.toInt();
    QCOMPARE(reported, cursorReport);
    QCOMPARE(selection.count(), 1);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int>{selection.at(0).at(0).toInt(), selection.at(0).at(1).toInt()}), selectionReport);
}

void TestViewFollows::copyCopiesWhatIsDrawn_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("copied");

    // Sixteen one-character samples "0123456789abcdef", clicked on sample 0
    // first.
    QTest::newRow("plain moves after a click") << 2.0 << QStringList{"Right*3", "Down*2"} << "7";
    // The selection covers 0 to 3. Down then moves from 3 to 7 at period 4, and only that one
    // sample may be copied, not the range from the old anchor.
    QTest::newRow("shift selection collapsed by a plain move") << 4.0 << QStringList{"Shift+Right*3", "Down"} << "7";
    QTest::newRow("collapsed by Ctrl+Right") << 8.0 << QStringList{"Shift+Down", "Ctrl+Right"} << "f";
    QTest::newRow("collapsed by Ctrl+End") << 4.0 << QStringList{"Shift+Right", "Ctrl+End"} << "f";
    QTest::newRow("collapsed by Ctrl+Home") << 4.0 << QStringList{"Right*5", "Shift+Right", "Ctrl+Home"} << "0";
    // From sample 1, Shift+Down at period 4 reaches 5, and both ends belong to the selection.
    QTest::newRow("a shift selection") << 4.0 << QStringList{"Right", "Shift+Down"} << "12345";
}

void TestViewFollows::copyCopiesWhatIsDrawn()
{
    QFETCH(double, period);
    QFETCH(QStringList, keys);
    QFETCH(QString, copied);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No wait follows, so the test relies on a file this small being loaded when openFile returns.
    window.openFile(writeFile(dir, QStringLiteral("copy.txt"), "0123456789abcdef"));
    window.spinBoxStrLength->setValue(period);
    QTest::mouseClick(window.photoWidget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(window.photoWidget->cursorPosition(), 0);
    pressKeys(window.photoWidget, keys);

    // A known text first, so that a copy that does nothing cannot pass on what an earlier row left
    // in the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // One character is one sample here, so the status text must give the length of the copied
    // string, 1 for a bare cursor.
    QCOMPARE(window.labelStatusSel->text(), QStringLiteral("Sel: %1").arg(copied.size()));
}

void TestViewFollows::readoutsFollowTheData_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("readouts"); // X, Y, Pos, Value, Sel

    const QByteArray hundred = QByteArray(96, '0') + "1101";
    // The cursor falls from 99 to 3, the last of four samples. X 1 and Y 1 follow from the
    // window's starting period of 2.
    QTest::newRow("a shorter file") << hundred << QStringList{"Ctrl+End"} << "file 0110"
                                    << QStringList{"X: 1", "Y: 1", "Pos: 3", "Value: 0", "Sel: 1"};
    // Sixteen bits become two samples of eight. The cursor keeps its index 1, which is now the
    // second byte, 11001010 = 128 + 64 + 8 + 2 = 202.
    QTest::newRow("Bit: 8") << QByteArray("1111000011001010") << QStringList{"Right"} << "bit 8"
                            << QStringList{"X: 1", "Y: 0", "Pos: 1", "Value: 202", "Sel: 1"};
    // Back at single bits the cursor is still at index 1; it does not move to bit 8, where the
    // second byte began.
    QTest::newRow("Bit: 1 after 8") << QByteArray("1111000011001010") << QStringList{"bit 8", "Right"} << "bit 1"
                                    << QStringList{"X: 1", "Y: 0", "Pos: 1", "Value: 1", "Sel: 1"};
    // Skipping 90 of 100 samples leaves ten, so the cursor goes from 99 to 9, which is row 4,
    // column 1 at period 2.
    QTest::newRow("Start: cuts the data") << hundred << QStringList{"Ctrl+End"} << "start 90"
                                          << QStringList{"X: 1", "Y: 4", "Pos: 9", "Value: 1", "Sel: 1"};
    QTest::newRow("period 3") << hundred << QStringList{"Right*7"} << "period 3"
                              << QStringList{"X: 1", "Y: 2", "Pos: 7", "Value: 0", "Sel: 1"};
    // Row 3 begins at 7.5, so sample 8 is in its column 0 and sample 9 in column 1. The selection
    // 7 to 9 keeps its three samples.
    QTest::newRow("period 2.5 keeps a selection") << hundred << QStringList{"Right*7", "Shift+Right*2"} << "period 2.5"
                                                  << QStringList{"X: 1", "Y: 3", "Pos: 9", "Value: 0", "Sel: 3"};
}

// Keys in "keys" that read "bit N" enter "Bit:" first; "change" is a file
// to open, a "Bit:", a "Start:" or a period.
void TestViewFollows::readoutsFollowTheData()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, keys);
    QFETCH(QString, change);
    QFETCH(QStringList, readouts);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openFile(writeFile(dir, QStringLiteral("first.txt"), content));
    const auto apply = [&](const QString &what) {
        // A key such as "Right*7" has no space, so indexOf gives -1 and left(-1) returns the whole
        // text. That matches none of the names below, and the text goes to pressKeys.
        const int space = what.indexOf(QLatin1Char(' '));
        const QString name = what.left(space);
        const QString value = what.mid(space + 1);
        if (name == QLatin1String("file")) {
            window.openFile(writeFile(dir, QStringLiteral("second.txt"), value.toLatin1()));
        } else if (name == QLatin1String("bit") || name == QLatin1String("start")) {
            QLineEdit *edit = name == QLatin1String("bit") ? window.cntBitLineEdit : window.numBlockLineEdit;
            edit->setText(value);
            // setText does not emit returnPressed, so the signal is sent by hand to make the
            // window take over the value.
            emit edit->returnPressed();
        } else if (name == QLatin1String("period")) {
            window.spinBoxStrLength->setValue(value.toDouble());
        } else {
            pressKeys(window.photoWidget, {what});
        }
    };
    // The preparation steps use the same function as the change, which lets "bit 8" stand before a
    // key in the list.
    for (const QString &key : keys)
        apply(key);
    apply(change);

    const QStringList shown{window.labelStatusX->text(), window.labelStatusY->text(), window.labelStatusPos->text(),
                            window.labelStatusValue->text(), window.labelStatusSel->text()};
    QCOMPARE(shown, readouts);
}

VARNEL_TEST_MAIN(TestViewFollows)
#include "tst_viewfollows.moc"
