/*
 * Starts the render command as a process of its own in a fresh temporary folder for every row, and
 * judges it by its exit code, its output and the PNG it leaves. rendersRaster() works out the size
 * and the pixels itself and compares whole pictures. refuses() passes arguments that must fail and
 * expects one message and no PNG. rowsAtMatches() goes the other way: it reads the samples back
 * from the picture, compares them with the text that went in, and then checks where the rows
 * begin.
 */
#include "cli.h"
#include "gappedstream.h"
#include "palette.h"
#include "plainraster.h"
#include "raster.h"
#include "referencesamples.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// `varnel-cli render` run as a process: the picture it writes against the
// drawing rule, and what it says and returns for bad input.
class TestCliRender : public QObject
{
    Q_OBJECT

private slots:
    void rendersRaster_data();
    void rendersRaster();
    void refuses_data();
    void refuses();
    void rowsAtMatches_data();
    void rowsAtMatches();
};

namespace {

QString sampleFile()
{
    // The compiler joins the macro and the literal, so VARNEL_SOURCE_DIR has to be a string
    // literal too, and the source folder has to be there when the test runs.
    return QStringLiteral(VARNEL_SOURCE_DIR "/examples/frames-61.25.txt");
}

} // namespace

void TestCliRender::rendersRaster_data()
{
    QTest::addColumn<QString>("file"); // empty: a random file of the test's own
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");   // 0: leave out --point (5)
    QTest::addColumn<int>("rows");        // 0: leave out --rows
    QTest::addColumn<QString>("palette"); // empty: leave out --palette (hue)

    QTest::newRow("the sample, first 200 rows") << sampleFile() << 1 << qint64(0) << 61.25 << 3 << 200 << QString();
    QTest::newRow("the sample, default point") << sampleFile() << 1 << qint64(0) << 61.25 << 0 << 40 << QString();
    QTest::newRow("whole file, bit 2, start 7") << QString() << 2 << qint64(7) << 7.5 << 3 << 0 << QString();
    QTest::newRow("bit 8 at point 1") << QString() << 8 << qint64(0) << 13.37 << 1 << 0 << QString();
    QTest::newRow("bit 3, rows past the end") << QString() << 3 << qint64(1) << 2.5 << 5 << 100000 << QString();
    QTest::newRow("last row partly filled") << QString() << 1 << qint64(0) << 64.0 << 2 << 0 << QString();
    QTest::newRow("hue named") << QString() << 2 << qint64(0) << 9.5 << 2 << 0 << "hue";
    QTest::newRow("grey, bit 3") << QString() << 3 << qint64(0) << 11.25 << 2 << 0 << "grey";
    QTest::newRow("viridis, bit 8") << QString() << 8 << qint64(0) << 13.37 << 1 << 0 << "viridis";
}

void TestCliRender::rendersRaster()
{
    QFETCH(QString, file);
    QFETCH(int, bits);
    QFETCH(qint64, start);
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, rows);
    QFETCH(QString, palette);

    const QTemporaryDir dir;
    if (file.isEmpty())
        file = writeFile(dir, QStringLiteral("bits.txt"), randomBits(3001, quint32(bits)));
    // QString::number() writes at most 6 significant digits. The periods in the table fit, 61.25
    // for one; a longer one would reach the command rounded while the expected picture used the
    // full value.
    QStringList arguments{QStringLiteral("render"),  QStringLiteral("--bits"), QString::number(bits),
                          QStringLiteral("--start"), QString::number(start),   QStringLiteral("--period"),
                          QString::number(period)};
    if (pointSize > 0)
        arguments << QStringLiteral("--point") << QString::number(pointSize);
    if (rows > 0)
        arguments << QStringLiteral("--rows") << QString::number(rows);
    if (!palette.isEmpty())
        arguments << QStringLiteral("--palette") << palette;
    // A relative name: the check below looks for it in the folder given to runCli(), and the
    // output line must name it as typed here.
    arguments << QStringLiteral("-o") << QStringLiteral("out.png") << file;
    const CliRun run = runCli(arguments, dir.path());
    QVERIFY2(run.exitCode == CliSuccess, qPrintable(run.err));
    QCOMPARE(run.err, QString());

    // What the rule gives for the samples the file holds, without any
    // sample selected, cut to the rows asked for.
    const QVector<quint8> samples = referenceSamples(file, bits, start);
    // Has to follow the default of the command: with --point left out the picture must match one
    // drawn at 5.
    const int point = pointSize > 0 ? pointSize : 5;
    // Rounded up so that a partly filled last row counts: 3001 samples at 64 are 46.9 rows, which
    // makes 47. More rows asked for than exist give only those that exist.
    const int allRows = int(std::ceil(samples.size() / period));
    const int shownRows = rows > 0 ? std::min(rows, allRows) : allRows;
    const PaletteTables colors = paletteTables(paletteFromName(palette), 1 << bits);
    PlainRasterCase c;
    // The width is cut to whole pixels, 3 × 61.25 = 183.75 to 183, but the height is always whole
    // rows: 200 of them are 600 pixels.
    c.width = int(point * period);
    c.height = point * shownRows;
    c.period = period;
    c.pointSize = point;
    c.cursor = c.anchor = -1;
    // QImage leaves new pixels unset, so plainRaster() has to paint each one, also those after the
    // last sample, or the comparison would depend on chance.
    QImage expected(c.width, c.height, QImage::Format_ARGB32);
    plainRaster(expected, c, samples, colors.plain, colors.selected);

    QCOMPARE(run.out, QStringLiteral("out.png: %1 × %2 pixels\n").arg(c.width).arg(c.height));
    const QImage written(dir.filePath(QStringLiteral("out.png")));
    QCOMPARE(written.size(), expected.size());
    // QImage's comparison looks at the format as well, and a PNG may load in another one than
    // ARGB32; with both as RGB32 only the colours count.
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.png")}), QStringList{"out.png"});
}

void TestCliRender::refuses_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for a small sample file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString out = QStringLiteral("out.png");
    QTest::newRow("no period") << QStringList{"render", "-o", out, "FILE"} << int(CliUsageError)
                               << "varnel-cli: render needs --period P\n";
    QTest::newRow("period below 2") << QStringList{"render", "--period", "1.5", "-o", out, "FILE"} << int(CliUsageError)
                                    << "varnel-cli: --period takes a number from 2 to 999999.99, not '1.5'\n";
    QTest::newRow("period not a number") << QStringList{"render", "--period", "x7", "-o", out, "FILE"}
                                         << int(CliUsageError)
                                         << "varnel-cli: --period takes a number from 2 to 999999.99, not 'x7'\n";
    QTest::newRow("point 0") << QStringList{"render", "--period", "8", "--point", "0", "-o", out, "FILE"}
                             << int(CliUsageError)
                             << "varnel-cli: --point takes a whole number from 1 to 40, not '0'\n";
    QTest::newRow("point 41") << QStringList{"render", "--period", "8", "--point", "41", "-o", out, "FILE"}
                              << int(CliUsageError)
                              << "varnel-cli: --point takes a whole number from 1 to 40, not '41'\n";
    QTest::newRow("rows 0") << QStringList{"render", "--period", "8", "--rows", "0", "-o", out, "FILE"}
                            << int(CliUsageError) << "varnel-cli: --rows takes a whole number of 1 or more, not '0'\n";
    QTest::newRow("bits 9") << QStringList{"render", "--bits", "9", "--period", "8", "-o", out, "FILE"}
                            << int(CliUsageError) << "varnel-cli: --bits takes a whole number from 1 to 8, not '9'\n";
    QTest::newRow("no output") << QStringList{"render", "--period", "8", "FILE"} << int(CliUsageError)
                               << "varnel-cli: render needs -o OUT.png\n";
    QTest::newRow("no file") << QStringList{"render", "--period", "8", "-o", out} << int(CliUsageError)
                             << "varnel-cli: render takes one FILE\n";
    QTest::newRow("two files") << QStringList{"render", "--period", "8", "-o", out, "FILE", "FILE"}
                               << int(CliUsageError) << "varnel-cli: render takes one FILE\n";
    QTest::newRow("unknown option") << QStringList{"render", "--period", "8", "--zoom", "2", "-o", out, "FILE"}
                                    << int(CliUsageError) << "varnel-cli: Unknown option 'zoom'.\n";
    // Palette names are matched with their case: "grey" is accepted, "Grey" is not.
    QTest::newRow("unknown palette") << QStringList{"render", "--period", "8", "--palette", "Grey", "-o", out, "FILE"}
                                     << int(CliUsageError)
                                     << "varnel-cli: --palette takes hue, grey or viridis, not 'Grey'\n";
    QTest::newRow("missing file") << QStringList{"render", "--period", "8", "-o", out, "missing.txt"}
                                  << int(CliFileError) << "varnel-cli: cannot read missing.txt\n";
    QTest::newRow("empty file") << QStringList{"render", "--period", "8", "-o", out, "EMPTY"} << int(CliFileError)
                                << "varnel-cli: EMPTY holds no samples to draw\n";
    QTest::newRow("a folder as output") << QStringList{"render", "--period", "8", "-o", "folder", "FILE"}
                                        << int(CliFileError) << "varnel-cli: Cannot write folder: it is a folder\n";
    // 3000 samples at period 2 and point 1: 1500 rows fit; 2 x 1500 at
    // point 40 is 80 x 60 000 pixels, and period 999999 at point 40 is
    // 39 999 960 pixels wide.
    QTest::newRow("rows at a bad pattern")
        << QStringList{"render", "--rows-at", "10x1", "-o", out, "FILE"} << int(CliUsageError)
        << "varnel-cli: --rows-at takes a pattern of 0 and 1: \"x\" at 3 is not a "
           "bit: type 0 and 1, with spaces or _ between them as you like\n";
    QTest::newRow("rows at and a period")
        << QStringList{"render", "--rows-at", "101", "--period", "8", "-o", out, "FILE"} << int(CliUsageError)
        << "varnel-cli: render takes --period or --rows-at, not both\n";
    QTest::newRow("rows at, width 0") << QStringList{"render", "--rows-at", "101", "--width", "0", "-o", out, "FILE"}
                                      << int(CliUsageError)
                                      << "varnel-cli: --width takes a whole number of 1 or more, not '0'\n";
    QTest::newRow("rows at, errors 9") << QStringList{"render", "--rows-at", "101", "--errors", "9", "-o", out, "FILE"}
                                       << int(CliUsageError)
                                       << "varnel-cli: --errors takes a whole number from 0 to 8, not '9'\n";
    // EMPTYISH is 30000 zeros, and the pattern "1" never matches, so one row holds them all: 30000
    // × 40 = 1 200 000 pixels wide. That breaks the limit on a side alone, as 48 000 000 pixels in
    // all are under 2^28.
    QTest::newRow("rows at, too wide")
        << QStringList{"render", "--rows-at", "1", "--width", "100000", "--point", "40", "-o", out, "EMPTYISH"}
        << int(CliUsageError)
        << "varnel-cli: the picture would be 1200000 × 40 pixels, more than a render may have "
           "(at most 1000000 pixels on a side and 268435456 (2^28) pixels in all); choose a "
           "smaller --point, a smaller --width or fewer --rows\n";
    // The 3000 samples fill less than one row, hence the height of 40. Here both limits are
    // broken: the picture would have about 1.6 thousand million pixels.
    QTest::newRow("too wide") << QStringList{"render", "--period", "999999", "--point", "40", "-o", out, "FILE"}
                              << int(CliUsageError)
                              << "varnel-cli: the picture would be 39999960 × 40 pixels, more than a render may have "
                                 "(at most 1000000 pixels on a side and 268435456 (2^28) pixels in all); choose a "
                                 "smaller --point or fewer --rows\n";
}

// One clear line on standard error, the exit code of its kind, and no
// picture left behind.
void TestCliRender::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("bits.txt"), randomBits(3000, 1));
    const QString empty = writeFile(dir, QStringLiteral("empty.txt"), QByteArray());
    // One long row of zeros: no match of "1" to cut it.
    const QString zeros = writeFile(dir, QStringLiteral("zeros.txt"), QByteArray(30000, '0'));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The anchors make the whole argument match, so EMPTY does not also replace the start of
    // EMPTYISH.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^FILE$")), file);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^EMPTY$")), empty);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^EMPTYISH$")), zeros);
    // This one replaces the word anywhere, as it stands inside the sentence. The message then has
    // to name the file by the full path that was passed.
    message.replace(QStringLiteral("EMPTY"), empty);

    const CliRun run = runCli(arguments, dir.path());
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    QCOMPARE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.png")}), QStringList());
}

void TestCliRender::rowsAtMatches_data()
{
    QTest::addColumn<int>("syncLength");
    QTest::addColumn<double>("flips");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("framesAtZero"); // the share of frames that must start a row

    // Frames are 16 to 24 + 100 + 0 to 1000 samples apart.
    QTest::newRow("clean, frames within the width") << 16 << 0.0 << 0 << 1200 << 1 << 1.0;
    // A frame can be 24 + 100 + 1000 = 1124 samples, so at 300 a row it can need four rows, and
    // the ones after the first start because the row before is full.
    QTest::newRow("clean, long frames continue") << 24 << 0.0 << 0 << 300 << 2 << 1.0;
    // With each character flipped at a chance of 2%, a sync word of 16 has at most 2 wrong in
    // about 99.6% of the frames, so a share of 0.99 is asked for and not all.
    QTest::newRow("2% flipped, errors 2") << 16 << 0.02 << 2 << 1200 << 1 << 0.99;
}

// Each frame's sync word starts a row at column 0; read back row by row the
// picture holds every sample once, in order; it is as wide as the widest
// row and a point high for every row.
void TestCliRender::rowsAtMatches()
{
    QFETCH(int, syncLength);
    QFETCH(double, flips);
    QFETCH(int, errors);
    QFETCH(int, width);
    QFETCH(int, point);
    QFETCH(double, framesAtZero);

    // The settings must be in place before characters() runs, which returns the text and fills
    // frames with the position of each sync word in it.
    GappedStream stream;
    stream.sync = randomWord(syncLength, quint32(syncLength));
    stream.flips = flips;
    stream.length = 150000;
    QVector<qint64> frames;
    const QByteArray text = stream.characters(&frames);
    const QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("gapped.txt"), text);
    const QString out = dir.filePath(QStringLiteral("rows.png"));
    const CliRun run =
        runCli({QStringLiteral("render"), QStringLiteral("--rows-at"), QString::fromLatin1(stream.sync),
                QStringLiteral("--errors"), QString::number(errors), QStringLiteral("--width"), QString::number(width),
                QStringLiteral("--point"), QString::number(point), QStringLiteral("-o"), out, file},
               dir.path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, int(CliSuccess));
    const QImage image(out);
    QVERIFY(!image.isNull());

    // The samples of each point row, up to the background.
    const PaletteTables colors = paletteTables(Palette::HueWheel, 2);
    // The run names no palette and no bit count, so the defaults apply: the hue colours, and one
    // character to a sample, which leaves two colours.
    QByteArray drawn;
    QVector<qint64> rowStarts;
    int widest = 0;
    for (int y = 0; y < image.height(); y += point) {
        // The index in drawn of the row's first sample. The rows are read in turn, so the list is
        // sorted, as the binary search below needs.
        rowStarts << drawn.size();
        int x = 0;
        // Steps from sample to sample by their left edge. x is declared outside the loop because
        // its end value gives the row's length: 600 at point 2 is 300 samples.
        for (; x < image.width(); x += point) {
            const QRgb pixel = image.pixel(x, y);
            // The background ends the row, so it must differ from both sample colours. A row as
            // wide as the image ends at its edge instead.
            if (pixel == viewBackground)
                break;
            QVERIFY(pixel == colors.plain[0] || pixel == colors.plain[1]);
            drawn += pixel == colors.plain[1] ? '1' : '0';
        }
        widest = std::max(widest, x / point);
        QVERIFY(x / point <= width);
        // A point row is point pixels high, all alike.
        for (int dy = 1; dy < point; ++dy)
            QCOMPARE(image.pixel(0, y + dy), image.pixel(0, y));
    }
    // This also makes the row starts valid positions in text, which the checks after it count on.
    QCOMPARE(drawn, text);
    QCOMPARE(image.width(), widest * point);
    QCOMPARE(image.height() % point, 0);
    int atZero = 0;
    for (const qint64 frame : frames)
        atZero += std::binary_search(rowStarts.begin(), rowStarts.end(), frame) ? 1 : 0;
    // The share is of all frames: at 1.0 a single frame that does not start a row fails the test.
    QVERIFY2(atZero >= framesAtZero * frames.size(),
             qPrintable(QStringLiteral("%1 of %2 frames at column 0").arg(atZero).arg(frames.size())));
    // Rows start only at matches, at the first sample, or where the row
    // before is full.
    for (int r = 1; r < rowStarts.size(); ++r) {
        const qint64 start = rowStarts[r];
        // A row of exactly width samples had to break, whatever comes next.
        const bool full = start - rowStarts[r - 1] == width;
        int differing = 0;
        // The bound keeps the comparison inside the text for a row that starts less than a sync
        // word before its end.
        for (int j = 0; j < syncLength && start + j < text.size(); ++j)
            differing += text[int(start + j)] != stream.sync[j];
        QVERIFY2(full || differing <= errors, qPrintable(QString::number(start)));
    }
}

QTEST_MAIN(TestCliRender)
#include "tst_clirender.moc"
