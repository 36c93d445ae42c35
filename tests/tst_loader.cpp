/*
 * Runs a real MainWindow against files written into one temporary directory and compares what it
 * stores and displays with values worked out by hand. Each test builds its own window, so a bit
 * count, start or period typed in one test is not carried over by the object to the next. Data
 * flows from writeFile() through openFile() into loadedSamples(), or source() for a mapped file,
 * and from there to the labels, the title and the view. Typing into an input and pressing Return
 * reloads the open file, so most tests open first and then enter values. Many checks follow
 * openFile() directly and therefore need a small load to be complete when the call returns.
 */
#include "mainwindow.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>
#include <QtTest>

// Loading real files through the real window: how characters become
// samples, the "Bit:" and "Start:" inputs, aborting, titles and readouts.
class TestLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls a slot ending in _data first to fill a table, then runs the slot of the same
    // name once per row. Column names must match the names given to QFETCH and QTEST.
    void bitCounts_data();
    void bitCounts();
    void carriageReturnsLeaveZeros_data();
    void carriageReturnsLeaveZeros();
    void bitInput_data();
    void bitInput();
    void startInput_data();
    void startInput();
    void startBeyondNewCount_data();
    void startBeyondNewCount();
    void abortPartWay_data();
    void abortPartWay();
    void emptyLoadShowsNothing_data();
    void emptyLoadShowsNothing();
    void titles();
    void hugeFileTitle_data();
    void hugeFileTitle();
    void rowReadout_data();
    void rowReadout();
    void folderGivesErrorBox();

private:
    // Shared by all tests and removed together with the test object, so it outlives every window
    // that has one of its files open.
    QTemporaryDir dir;
};

namespace {

// Widens the stored 8-bit samples to int so they compare directly with the tables. A negative
// group appears wrapped: -1 is read back as 255.
QVector<int> values(const SampleVector &samples)
{
    QVector<int> result;
    for (const quint8 v : samples)
        result.append(v);
    return result;
}

// Types into a masked input and presses Return, as a user would.
void enter(QLineEdit *edit, const QString &text)
{
    enterText(edit, text);
}

// Builds `count` characters with a "1" at every index divisible by 3: bits(7) is "1001001". At one
// bit per sample the byte count equals the sample count, and any non-empty result starts with a
// non-zero sample.
QByteArray bits(int count)
{
    QByteArray content(count, '0');
    for (int i = 0; i < count; i += 3)
        content[i] = '1';
    return content;
}

} // namespace

void TestLoader::initTestCase()
{
    // Must come before the first MainWindow is built: test mode redirects the standard locations,
    // which keeps the user's own settings out of the tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

// Each group of `bitCount` characters is parsed as one binary number. Whitespace around the digits
// and a sign are accepted, a group with any other character gives 0, and the result is kept in 8
// bits.
void TestLoader::bitCounts_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<int>>("expected");

    QTest::newRow("1 bit") << 1 << QByteArray("0110") << QVector<int>{0, 1, 1, 0};
    QTest::newRow("1 bit, line feed is a zero") << 1 << QByteArray("0101\n") << QVector<int>{0, 1, 0, 1, 0};
    QTest::newRow("2 bits") << 2 << QByteArray("00011011") << QVector<int>{0, 1, 2, 3};
    // The groups are "-1", "21" and "+1": -1 wraps to 255, "21" is not binary and gives 0, and the
    // plus sign is accepted.
    QTest::newRow("2 bits, signs and digits") << 2 << QByteArray("-121+1") << QVector<int>{255, 0, 1};
    // Seven characters hold two whole groups, 101 = 5 and 001 = 1; the last "1" makes no sample.
    QTest::newRow("3 bits, short tail ignored") << 3 << QByteArray("1010011") << QVector<int>{5, 1};
    // Position decides what a line feed does: "\n101" has it in front and gives 5, while "10\n1"
    // has it between digits and gives 0.
    QTest::newRow("4 bits, line feeds") << 4 << QByteArray("\n10110\n1") << QVector<int>{5, 0};
    QTest::newRow("4 bits, spaces at the ends") << 4 << QByteArray(" 11 11  ") << QVector<int>{3, 3};
    QTest::newRow("5 bits") << 5 << QByteArray("1010111111") << QVector<int>{21, 31};
    // The third group is "-11111", which is -31 and is stored as 225.
    QTest::newRow("6 bits") << 6 << QByteArray("100000011111-11111") << QVector<int>{32, 31, 256 - 31};
    QTest::newRow("7 bits") << 7 << QByteArray("11111110000001") << QVector<int>{127, 1};
    QTest::newRow("8 bits") << 8 << QByteArray("111111110000000110000000111") << QVector<int>{255, 1, 128};
    // One letter spoils its whole group, so "0000001a" is 0 and not 1; the space before seven ones
    // is skipped and leaves 127.
    QTest::newRow("8 bits, letters") << 8 << QByteArray("0000001a 1111111") << QVector<int>{0, 127};
}

void TestLoader::bitCounts()
{
    QFETCH(int, bitCount);
    QFETCH(QByteArray, content);
    QFETCH(QVector<int>, expected);

    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("bits.txt"), content));
    enter(window.cntBitLineEdit, QString::number(bitCount));

    QCOMPARE(values(window.loadedSamples()->data()), expected);
    // The view needs one colour for each possible value, from 2 at one bit to 256 at eight.
    QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 1 << bitCount);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(expected.size()));
    QCOMPARE(window.windowTitle(), QStringLiteral("bits.txt - Varnel"));
}

void TestLoader::carriageReturnsLeaveZeros_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVector<int>>("expected");

    // The count comes from the byte size; the dropped carriage returns
    // leave zero samples at the end that stand for no characters.
    QTest::newRow("1 bit") << 1 << QByteArray("11\r\n11\r\n") << QVector<int>{1, 1, 0, 1, 1, 0, 0, 0};
    // Twelve bytes promise six samples, but nine characters remain: "11", "\n1", "1\n" and "11"
    // give 3, 1, 1, 3, and the rest stays zero.
    QTest::newRow("2 bits") << 2 << QByteArray("11\r\n11\r\n11\r\n") << QVector<int>{3, 1, 1, 3, 0, 0};
    // Ten bytes promise three samples. The eight remaining characters give "101" = 5 and "\n10" =
    // 2; the leftover "1\n" is one character short and is left at 0 instead of being parsed as 1.
    QTest::newRow("3 bits") << 3 << QByteArray("101\r\n101\r\n") << QVector<int>{5, 2, 0};
}

void TestLoader::carriageReturnsLeaveZeros()
{
    QFETCH(int, bitCount);
    QFETCH(QByteArray, content);
    QFETCH(QVector<int>, expected);

    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("crlf.txt"), content));
    enter(window.cntBitLineEdit, QString::number(bitCount));
    QCOMPARE(values(window.loadedSamples()->data()), expected);
}

// Values outside 1 to 8 are pulled to the nearest limit and an empty input counts as 1. The input
// must then show the value really used.
void TestLoader::bitInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sampleCount");

    // A 24-byte file: the count tells which "Bit:" value was used.
    QTest::newRow("0 gives 1") << QStringLiteral("0") << QStringLiteral("1") << 24;
    QTest::newRow("empty gives 1") << QString() << QStringLiteral("1") << 24;
    QTest::newRow("9 gives 8") << QStringLiteral("9") << QStringLiteral("8") << 3;
    QTest::newRow("3 stays") << QStringLiteral("3") << QStringLiteral("3") << 8;
    QTest::newRow("8 stays") << QStringLiteral("8") << QStringLiteral("8") << 3;
}

void TestLoader::bitInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, sampleCount);

    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("bitinput.txt"), bits(24)));
    enter(window.cntBitLineEdit, QStringLiteral("5")); // some other value first
    // 24 / 5 leaves four whole samples, a count that no row expects, so a result left over from
    // this load cannot pass the checks below.
    QCOMPARE(window.loadedSamples()->data().size(), 4);

    enter(window.cntBitLineEdit, typed);
    QCOMPARE(window.cntBitLineEdit->text(), shown);
    QCOMPARE(window.loadedSamples()->data().size(), sampleCount);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(sampleCount));
    QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 1 << shown.toInt());
}

void TestLoader::startInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVector<int>>("expected");

    // File "0001101100" read with 2 bits: file samples 0, 1, 2, 3, 0.
    QTest::newRow("from 0") << QStringLiteral("0") << QStringLiteral("0") << QVector<int>{0, 1, 2, 3, 0};
    QTest::newRow("from 2") << QStringLiteral("2") << QStringLiteral("2") << QVector<int>{2, 3, 0};
    QTest::newRow("from the last") << QStringLiteral("4") << QStringLiteral("4") << QVector<int>{0};
    // At the count or beyond: the input shows the count and the view shows
    // what lies there, nothing.
    QTest::newRow("at the count") << QStringLiteral("5") << QStringLiteral("5") << QVector<int>{};
    QTest::newRow("beyond the count") << QStringLiteral("99") << QStringLiteral("5") << QVector<int>{};
    QTest::newRow("beyond the int range") << QStringLiteral("3000000000") << QStringLiteral("5") << QVector<int>{};
    QTest::newRow("beyond 64 bits") << QString(22, QLatin1Char('9')) << QStringLiteral("5") << QVector<int>{};
    // An empty input stays empty and loads from sample 0, unlike "Bit:", which fills in its lowest
    // value.
    QTest::newRow("no number") << QString() << QString() << QVector<int>{0, 1, 2, 3, 0};
}

void TestLoader::startInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVector<int>, expected);

    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("start.txt"), QByteArray("0001101100")));
    enter(window.cntBitLineEdit, QStringLiteral("2"));
    enter(window.numBlockLineEdit, QStringLiteral("1"));
    // Starting from 1 first makes the rows that expect the whole file prove a reload: without one,
    // the leading 0 would still be absent.
    QCOMPARE(values(window.loadedSamples()->data()), (QVector<int>{1, 2, 3, 0}));

    enter(window.numBlockLineEdit, typed);
    QCOMPARE(window.numBlockLineEdit->text(), shown);
    QCOMPARE(values(window.loadedSamples()->data()), expected);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(expected.size()));
    // (n + 1) / 2 is n / 2 rounded up, since the window is left at its initial period of two
    // samples a row. Five samples give 3 rows and an empty load gives 0.
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: %1").arg((expected.size() + 1) / 2));
}

// "Start:" counts samples, not bytes, so both a smaller file and a larger "Bit:" can leave it past
// the end. In both cases it is lowered to the new count.
void TestLoader::startBeyondNewCount_data()
{
    QTest::addColumn<bool>("viaSmallerFile");
    QTest::newRow("larger Bit:") << false;
    QTest::newRow("smaller file") << true;
}

void TestLoader::startBeyondNewCount()
{
    QFETCH(bool, viaSmallerFile);

    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("long.txt"), QByteArray("0101010101")));
    enter(window.numBlockLineEdit, QStringLiteral("8"));
    QCOMPARE(values(window.loadedSamples()->data()), (QVector<int>{0, 1}));

    if (viaSmallerFile) {
        // Three samples while "Start:" says 8.
        window.openFile(writeFile(dir, QStringLiteral("short.txt"), QByteArray("111")));
        QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("3"));
    } else {
        // Ten bytes at 4 bits: two samples while "Start:" says 8.
        enter(window.cntBitLineEdit, QStringLiteral("4"));
        QCOMPARE(window.numBlockLineEdit->text(), QStringLiteral("2"));
    }
    // The start lies at the end of what the file now holds: nothing to show.
    QVERIFY(window.loadedSamples()->data().isEmpty());
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 0"));
    QCOMPARE(window.windowTitle(),
             viaSmallerFile ? QStringLiteral("short.txt - Varnel") : QStringLiteral("long.txt - Varnel"));

    // The start now lies at the end: going back to 0 loads the whole file.
    enter(window.numBlockLineEdit, QStringLiteral("0"));
    QCOMPARE(window.loadedSamples()->data().size(), viaSmallerFile ? 3 : 2);
}

// In this load every pass adds 1000 samples, so an abort at pass n must keep exactly the first n *
// 1000.
void TestLoader::abortPartWay_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::addColumn<int>("atPass");
    QTest::addColumn<int>("expected");

    QTest::newRow("Abort Load after the third chunk") << false << 3 << 3000;
    QTest::newRow("Abort Load after the first chunk") << false << 1 << 1000;
    QTest::newRow("window closed after the second chunk") << true << 2 << 2000;
}

void TestLoader::abortPartWay()
{
    QFETCH(bool, closeWindow);
    QFETCH(int, atPass);
    QFETCH(int, expected);

    const QString first = writeFile(dir, QStringLiteral("first.txt"), QByteArray("0110"));
    const QString longer = writeFile(dir, QStringLiteral("long10000.txt"), bits(10000));
    MainWindow window;
    // With no minimum time between progress reports, the number of passes depends on the data and
    // not on the speed of the machine.
    window.setLoadEventInterval(0);
    QVERIFY(openAndWait(window, first));
    QCOMPARE(window.loadedSamples()->data().size(), 4);

    // Counts the chunks the window sees while the reading thread waits;
    // tries to start other loads, then aborts at the chosen one.
    int passes = 0;
    bool cancelled = false;
    // Connected after the first file has loaded, so only passes of the longer load are counted. A
    // failed check in here leaves just this function; the test itself runs on.
    connect(&window, &MainWindow::loadProgressed, &window, [&] {
        if (!window.isLoading())
            return;
        ++passes;
        // The view holds no samples while their memory is being filled.
        QVERIFY(window.loadedSamples()->data().isEmpty());
        // Both requests arrive during a load and must be ignored. If accepted, they would change
        // the title to first.txt or the colour count to 4, which the checks after the load would
        // catch.
        window.openFile(first);
        enter(window.cntBitLineEdit, QStringLiteral("2"));
        if (passes != atPass)
            return;
        cancelled = true;
        if (closeWindow) {
            window.close();
        } else {
            // The dialog is looked up at this point because it exists only while the load runs;
            // the last check of the test confirms that it is gone.
            auto *progress = window.findChild<QProgressDialog *>();
            QVERIFY(progress);
            progress->cancel();
        }
    });
    QVERIFY(openAndWait(window, longer));

    // Shows that the chosen pass was reached. The equal pass count below then shows that no
    // further chunk was reported after the abort.
    QVERIFY(cancelled);
    QCOMPARE(passes, atPass);
    QCOMPARE(window.loadedSamples()->data().size(), expected);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(expected));
    // Neither the open nor the "Bit:" input started a load of its own.
    QCOMPARE(window.windowTitle(), QStringLiteral("long10000.txt - Varnel"));
    QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 2);
    // The samples kept must be the true start of the file, not just the right number of them.
    const QByteArray content = bits(10000);
    for (int i = 0; i < expected; ++i)
        QCOMPARE(int(window.loadedSamples()->data().at(i)), content.at(i) - '0');
    QVERIFY(!window.findChild<QProgressDialog *>());
}

// `how` selects the route to an empty result; `content` is written only for the "open" rows.
void TestLoader::emptyLoadShowsNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QString>("how");
    QTest::newRow("empty file") << QByteArray() << 1 << "open";
    // Three characters at four bits make no whole group, so a file that is not empty still gives
    // no samples.
    QTest::newRow("shorter than one sample") << QByteArray("101") << 4 << "open";
    // The open file cut to 0 bytes, then reloaded.
    QTest::newRow("file truncated to 0") << QByteArray() << 1 << "truncate";
    QTest::newRow("start at the end") << QByteArray() << 1 << "start at end";
}

namespace {

// Pixels that are not the view's background.
int drawnPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != viewBackground;
    return count;
}

} // namespace

// After a raster of 3000 samples, a load of none leaves the view blank at
// once, not at the next resize.
void TestLoader::emptyLoadShowsNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bitCount);
    QFETCH(QString, how);

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString full = writeFile(dir, QStringLiteral("full.txt"), bits(3000));
    window.openFile(full);
    enter(window.cntBitLineEdit, QString::number(bitCount));
    QVERIFY(!window.loadedSamples()->data().isEmpty());
    // Taken while samples are shown, to check later that an empty load leaves the area's geometry
    // alone and to grab the same pixels both times.
    const QRect area = window.photoWidget->viewArea();
    // The raster and the painted widget are checked separately, since a cleared raster could still
    // leave old pixels on screen. Both must show something now, or finding them blank later would
    // prove nothing.
    QVERIFY(drawnPixels(window.photoWidget->viewRaster()) > 0);
    QVERIFY(drawnPixels(window.photoWidget->grab(area).toImage()) > 0);

    if (how == QLatin1String("truncate")) {
        QVERIFY(QFile::resize(full, 0));
        // The number is the same as before; Return alone has to read the file again and notice
        // that it is now empty.
        enter(window.cntBitLineEdit, QString::number(bitCount));
    } else if (how == QLatin1String("start at end")) {
        // The start equals the sample count, 3000 at one bit, which is the first position with
        // nothing behind it.
        enter(window.numBlockLineEdit, QString::number(3000 / bitCount));
    } else {
        window.openFile(writeFile(dir, QStringLiteral("tiny.txt"), content));
    }
    QCOMPARE(window.windowTitle(),
             how == QLatin1String("open") ? QStringLiteral("tiny.txt - Varnel") : QStringLiteral("full.txt - Varnel"));
    QVERIFY(window.loadedSamples()->data().isEmpty());
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 0"));
    QCOMPARE(window.labelStatusRow->text(), QStringLiteral("Row: 0"));
    QCOMPARE(window.photoWidget->viewArea(), area);
    QCOMPARE(drawnPixels(window.photoWidget->viewRaster()), 0);
    QCOMPARE(drawnPixels(window.photoWidget->grab(area).toImage()), 0);
}

void TestLoader::titles()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Varnel"));
    // The inputs in this frame are disabled until a file has been opened.
    QVERIFY(!window.blockFrame->isEnabled());

    QTemporaryDir inner(dir.filePath(QStringLiteral("sub-XXXXXX")));
    // "%2b" must survive as typed: it may be neither decoded as a percent escape nor filled in as
    // a QString::arg() place marker. The title also leaves out the directory.
    window.openFile(writeFile(inner, QStringLiteral("a%2b.txt"), QByteArray("01")));
    QCOMPARE(window.windowTitle(), QStringLiteral("a%2b.txt - Varnel"));
    QVERIFY(window.blockFrame->isEnabled());
    window.openFile(writeFile(inner, QStringLiteral("second.bin"), QByteArray("0110")));
    QCOMPARE(window.windowTitle(), QStringLiteral("second.bin - Varnel"));
    QCOMPARE(window.loadedSamples()->data().size(), 4);
}

void TestLoader::hugeFileTitle_data()
{
    QTest::addColumn<int>("bitCount");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("firstValue");
    // The file is a "1" followed by NUL bytes: with 8 bits the first group
    // is no number.
    QTest::newRow("1 bit") << 1 << QStringLiteral("huge%2.bin - Varnel") << 1;
    QTest::newRow("8 bits") << 8 << QStringLiteral("huge%2.bin - Varnel") << 0;
}

void TestLoader::hugeFileTitle()
{
    QFETCH(int, bitCount);

    // A sparse file with more than 2^31 samples: it opens mapped, whole,
    // and the title names it as it is, "%2" included.
    const QString path = writeFile(dir, QStringLiteral("huge%2.bin"), QByteArray("1"));
    QFile huge(path);
    // Scaling the size by `bitCount` gives both rows the same 2^31 + 10 samples, just above the
    // int range; at eight bits the file is 2^34 + 80 bytes long.
    QVERIFY(huge.resize((qint64(1) << 31) * bitCount + qint64(10) * bitCount));

    MainWindow window;
    window.setLoadEventInterval(0);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("small.txt"), QByteArray("01100110"))));
    // Set while the small file is open, so the huge one is opened with this bit count already in
    // force.
    enter(window.cntBitLineEdit, QString::number(bitCount));

    QVERIFY(openAndWait(window, path));
    // The name is removed early, yet the checks below still read through the window, so they rely
    // on the data it already holds open.
    huge.remove();

    QTEST(window.windowTitle(), "title");
    QCOMPARE(window.source()->sampleCount(), (qint64(1) << 31) + 10);
    QTEST(window.source()->valueAt(0), "firstValue");
}

// The row count is samples / period rounded up, also for a fractional period: 11 / 2.5 = 4.4 gives
// 5 rows, while 10 / 2.5 is exactly 4.
void TestLoader::rowReadout_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("period");
    QTest::addColumn<QString>("row");

    QTest::newRow("100 at 30") << 100 << 30.0 << QStringLiteral("Row: 4");
    QTest::newRow("90 at 30") << 90 << 30.0 << QStringLiteral("Row: 3");
    QTest::newRow("10 at 2.5") << 10 << 2.5 << QStringLiteral("Row: 4");
    QTest::newRow("11 at 2.5") << 11 << 2.5 << QStringLiteral("Row: 5");
    QTest::newRow("1 at 2") << 1 << 2.0 << QStringLiteral("Row: 1");
}

void TestLoader::rowReadout()
{
    QFETCH(int, samples);
    QFETCH(double, period);

    MainWindow window;
    window.spinBoxStrLength->setValue(period);
    window.openFile(writeFile(dir, QStringLiteral("rows.txt"), bits(samples)));
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(samples));
    QTEST(window.labelStatusRow->text(), "row");
}

void TestLoader::folderGivesErrorBox()
{
    MainWindow window;
    window.openFile(writeFile(dir, QStringLiteral("before.txt"), QByteArray("0110")));
    const QString folder = dir.filePath(QStringLiteral("a-folder"));
    QVERIFY(QDir().mkpath(folder));

    QString title;
    QString text;
    int buttons = 0;
    // Must be set up before openFile(), which does not return until the error box is answered. The
    // captured variables are therefore filled in by the time they are compared.
    answerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box) {
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons().size();
            box->button(QMessageBox::Ok)->click();
        } else {
            // Any other dialog is closed so the test goes on and fails on the empty title instead
            // of hanging.
            modal->close();
        }
    });
    window.openFile(folder);

    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Bin file %1 not open").arg(folder));
    QCOMPARE(buttons, 1);
    // A failed open still changes the title, while the samples of the previous file stay in place.
    QCOMPARE(window.windowTitle(), QStringLiteral("a-folder - Varnel"));
    QCOMPARE(values(window.loadedSamples()->data()), (QVector<int>{0, 1, 1, 0}));

    // The inputs stay enabled but reload nothing from the closed file.
    enter(window.cntBitLineEdit, QStringLiteral("2"));
    QCOMPARE(values(window.loadedSamples()->data()), (QVector<int>{0, 1, 1, 0}));
}

// The window reads the command line; the test's own arguments (a function
// name, -v2) must not reach it as a file to open.
VARNEL_TEST_MAIN(TestLoader)

#include "tst_loader.moc"
