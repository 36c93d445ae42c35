/*
 * Writes rasters to PNG files, reads them back and compares them pixel by pixel with what the view
 * draws and with plainRaster. The helpers describe a raster over a sample vector, and exportTo
 * passes it to writeRasterPng with a chosen band size, which must not change the picture. The
 * other half is about the file: a failed or cancelled export leaves the old file and its folder as
 * they were, and a finished one takes the old file's place. Limits of size and of row range are
 * checked with numbers at their edges.
 */
#include "dphoto.h"
#include "plainraster.h"
#include "rasterexport.h"
#include "testsupport.h"
#include "unprivilegedscope.h"
#include "wholeraster.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

// The exported whole raster against the view's own drawing, band by band
// through the PNG file, and what an export does with its file.
class TestRasterExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesView_data();
    void matchesView();
    void rowRange_data();
    void rowRange();
    void sizeLimit_data();
    void sizeLimit();
    void refusesOversizeRaster();
    void writeErrors_data();
    void writeErrors();
    void writeFailsHalfway_data();
    void writeFailsHalfway();
    void cancelKeepsOldFile_data();
    void cancelKeepsOldFile();
    void replacesOldFile();
    void pngSuffix_data();
    void pngSuffix();
};

namespace {

// Gives values from 0 to values - 1. They are stored in a quint8, so `values` may be at most 256.
SampleVector randomSamples(int count, int values, quint32 seed)
{
    QRandomGenerator random(seed);
    SampleVector samples(count);
    for (quint8 &s : samples)
        s = quint8(random.bounded(values));
    return samples;
}

// Draws with the view's own colour tables, so a difference from the view comes from the drawing
// and not from the colours. The raster only points at the samples: the vector has to outlive it
// and must not be changed meanwhile.
WholeRaster rasterOf(const SampleVector &samples, double period, int pointSize, const DPhoto &view, int colorCount)
{
    WholeRaster raster;
    raster.samples = samples.constData();
    raster.sampleCount = samples.size();
    raster.period = period;
    raster.pointSize = pointSize;
    raster.colors = ColorLookup::from(view.colors(), view.selectedColors(), colorCount);
    return raster;
}

// The hue-wheel tables a view of `colorCount` values draws with.
struct Tables
{
    // Both tables get their size first, because hueWheelColors writes through plain pointers.
    explicit Tables(int colorCount)
        : colors(colorCount)
        , selected(colorCount)
    {
        hueWheelColors(colorCount, colors.data(), selected.data());
    }
    QVector<QRgb> colors;
    QVector<QRgb> selected;
};

// A raster drawn with the hue-wheel tables a view of `colorCount` values has.
WholeRaster hueRasterOf(const SampleVector &samples, double period, int pointSize, int colorCount)
{
    // These tables end with the function, so the lookup returned in the raster has to stand
    // without them. The samples are only pointed at, as in rasterOf.
    const Tables tables(colorCount);
    WholeRaster raster;
    raster.samples = samples.constData();
    raster.sampleCount = samples.size();
    raster.period = period;
    raster.pointSize = pointSize;
    raster.colors = ColorLookup::from(tables.colors.constData(), tables.selected.constData(), colorCount);
    return raster;
}

// The file an export must leave as it is when it fails or is cancelled.
bool writeOldPicture(const QString &path)
{
    // Eleven is the length of the text, so a short write counts as failure. The file is closed,
    // and its buffer written out, when the function returns.
    QFile old(path);
    return old.open(QIODevice::WriteOnly) && old.write("old picture") == 11;
}

// The first pixel where two pictures differ, or an empty string.
QString firstMismatch(const QImage &actual, const QImage &expected)
{
    // The size is settled first, since the loops below read both pictures with the bounds of one.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    // A picture read from PNG may come in another format than the one drawn. In RGB32 both have
    // the same layout and a full alpha byte, so whole pixels can be compared as numbers.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *le = reinterpret_cast<const QRgb *>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] != le[x])
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(la[x], 8, 16)
                    .arg(le[x], 8, 16);
        }
    }
    // Callers compare this with an empty string, so a failing test prints the position and both
    // colours.
    return QString();
}

ExportOutcome::Status exportTo(const WholeRaster &raster, const QString &path, qint64 bandBytes = defaultBandBytes)
{
    return writeRasterPng(raster, path, {}, bandBytes).status;
}

// An unreadable file gives a text that no test expects, so it cannot pass for an empty or
// unchanged one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

void TestRasterExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Band sizes are written as width × 4 bytes × rows. 61.25 at point size 3 is 183.75, drawn 183
// pixels wide, so 183 * 4 * 7 holds seven pixel rows, and since a point row is three high, the
// bands cut through point rows.
void TestRasterExport::matchesView_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("bandBytes");

    // Bands of one pixel row, of a few rows that split point rows, and of
    // the whole picture.
    QTest::newRow("worked example, one band") << 2.5 << 5 << 1 << 10 << defaultBandBytes;
    QTest::newRow("7.5 at 3, bit 2, row bands") << 7.5 << 3 << 2 << 1000 << qint64(1);
    QTest::newRow("61.25 at 3, bit 1, 7-row bands") << 61.25 << 3 << 1 << 5000 << qint64(183 * 4 * 7);
    QTest::newRow("13.37 at 1, bit 8") << 13.37 << 1 << 8 << 3000 << qint64(13 * 4 * 5);
    // 101 samples at period 2 end in a row with a single sample. Bands of 33 pixel rows are
    // shorter than one point row of 40.
    QTest::newRow("2 at 40, bit 3, partial last row") << 2.0 << 40 << 3 << 101 << qint64(80 * 4 * 33);
    QTest::newRow("100.01 at 2, bit 4") << 100.01 << 2 << 4 << 2999 << qint64(4096);
    QTest::newRow("1000.5 at 1, bit 1, sliver rows") << 1000.5 << 1 << 1 << 20011 << qint64(1000 * 4 * 3);
    QTest::newRow("3.3 at 7, bit 5") << 3.3 << 7 << 5 << 700 << qint64(23 * 4 * 10);
}

// The view draws the cursor's sample in its selected colour; every other
// pixel, and that one read back through the tables, is the export's.
void TestRasterExport::matchesView()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, bits);
    QFETCH(int, count);
    QFETCH(qint64, bandBytes);

    const int colorCount = 1 << bits;
    const SampleVector samples = randomSamples(count, colorCount, quint32(count * 31 + bits));
    const RasterExtent extent = rasterExtent(count, period, pointSize);

    // The view gets its colour count before the data, and its period and point size before it is
    // shown.
    DPhoto view;
    view.setColorCnt(colorCount);
    view.setData(memorySource(samples));
    view.setStrLength(period);
    view.setPointSize(pointSize);
    // The view needs some room around its raster. The size check after the events have run
    // confirms that the raster itself got exactly the exported extent.
    view.resize(int(extent.width) + 12, int(extent.height) + 12);
    view.show();
    QCoreApplication::processEvents();
    QCOMPARE(view.viewRaster().size(), QSize(int(extent.width), int(extent.height)));

    // Maps each selected colour back to the plain colour of the same value. Pixels with other
    // colours are not in the table and stay as they are.
    QHash<QRgb, QRgb> plainOf;
    for (int i = 0; i < colorCount; ++i)
        plainOf.insert(view.selectedColors()[i], view.colors()[i]);
    QImage viewPlain = view.viewRaster().convertToFormat(QImage::Format_RGB32);
    int selectedPixels = 0;
    for (int y = 0; y < viewPlain.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(viewPlain.scanLine(y));
        for (int x = 0; x < viewPlain.width(); ++x) {
            const auto plain = plainOf.constFind(line[x]);
            if (plain != plainOf.constEnd()) {
                line[x] = *plain;
                ++selectedPixels;
            }
        }
    }
    // With no selected pixel the replacement would have done nothing, and the test would no longer
    // show that it handles the cursor.
    QVERIFY(selectedPixels > 0); // the cursor was there to take out

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raster.png"));
    // Built with the tables of this view, so every pixel outside the cursor has to match without
    // any mapping.
    const WholeRaster raster = rasterOf(samples, period, pointSize, view, colorCount);
    QCOMPARE(exportTo(raster, path, bandBytes), ExportOutcome::Status::Written);
    const QImage exported(path);
    QCOMPARE(exported.size(), QSize(int(extent.width), int(extent.height)));
    QCOMPARE(firstMismatch(exported, viewPlain), QString());

    // And against the rule written plainly, with no sample selected.
    const Tables tables(colorCount);
    QImage plain(exported.size(), QImage::Format_ARGB32);
    PlainRasterCase c;
    c.width = plain.width();
    c.height = plain.height();
    c.period = period;
    c.pointSize = pointSize;
    // -1 for both means that no sample is selected, so this picture needs no colours put back. It
    // also does not depend on DPhoto, so a mistake shared by the view and the export would still
    // show.
    c.cursor = c.anchor = -1;
    plainRaster(plain, c, samples, tables.colors, tables.selected);
    QCOMPARE(firstMismatch(exported, plain), QString());
}

// 1000 / 7.25 is 137.9, hence 138 rows numbered 0 to 137. From row 130 there are 8 left, whether
// -1 or 100 is asked for. A start beyond the end is moved to 138, where nothing remains.
void TestRasterExport::rowRange_data()
{
    QTest::addColumn<qint64>("firstRow");
    QTest::addColumn<qint64>("rowCount");
    QTest::addColumn<qint64>("expectedFirst");
    QTest::addColumn<qint64>("expectedRows");

    // 1000 samples at 7.25: 138 rows, the last one partly filled.
    QTest::newRow("first rows") << qint64(0) << qint64(10) << qint64(0) << qint64(10);
    QTest::newRow("middle") << qint64(50) << qint64(17) << qint64(50) << qint64(17);
    QTest::newRow("to the end") << qint64(130) << qint64(-1) << qint64(130) << qint64(8);
    QTest::newRow("past the end is cut") << qint64(130) << qint64(100) << qint64(130) << qint64(8);
    QTest::newRow("last row alone") << qint64(137) << qint64(1) << qint64(137) << qint64(1);
    QTest::newRow("negative start counts from 0") << qint64(-5) << qint64(3) << qint64(0) << qint64(3);
    QTest::newRow("start past the end: nothing") << qint64(500) << qint64(3) << qint64(138) << qint64(0);
}

void TestRasterExport::rowRange()
{
    QFETCH(qint64, firstRow);
    QFETCH(qint64, rowCount);
    QFETCH(qint64, expectedFirst);
    QFETCH(qint64, expectedRows);

    const SampleVector samples = randomSamples(1000, 4, 7);
    WholeRaster raster = hueRasterOf(samples, 7.25, 3, 4);

    const QTemporaryDir dir;
    const QString wholePath = dir.filePath(QStringLiteral("whole.png"));
    // The whole raster is exported once as the reference, before the range is set on the same
    // object.
    QCOMPARE(exportTo(raster, wholePath), ExportOutcome::Status::Written);
    const QImage whole(wholePath);
    QCOMPARE(whole.height(), 138 * 3);

    raster.firstRow = firstRow;
    raster.rowCount = rowCount;
    QCOMPARE(raster.firstDrawnRow(), expectedFirst);
    QCOMPARE(raster.drawnRows(), expectedRows);
    QCOMPARE(raster.extent().height, expectedRows * 3);
    const QString partPath = dir.filePath(QStringLiteral("part.png"));
    // An empty range is a failure, not an empty picture, and it must not create a file.
    if (expectedRows == 0) {
        QCOMPARE(exportTo(raster, partPath), ExportOutcome::Status::Failed);
        QVERIFY(!QFile::exists(partPath));
        return;
    }
    // 7.25 at point size 3 is 21 pixels wide, so a band holds two pixel rows of the three in a
    // point row. The bands therefore cut through point rows within the range.
    QCOMPARE(exportTo(raster, partPath, 21 * 4 * 2), ExportOutcome::Status::Written);
    const QImage part(partPath);
    // Rows turn into pixels by the point size: first row 50 with 17 rows is the part from y = 150,
    // 51 pixels high.
    QCOMPARE(firstMismatch(part, whole.copy(0, int(expectedFirst) * 3, whole.width(), int(expectedRows) * 3)),
             QString());
}

// Two limits apply together, 2^28 pixels in all and a million on a side. 268 × 1000000 is just
// under 268435456 and fits. 16384 × 16385 is over by one row, and 2 × 1000001 has few pixels but
// too long a side. A side of 0 does not fit either.
void TestRasterExport::sizeLimit_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<bool>("fits");

    QTest::newRow("2^14 square: 2^28 pixels") << qint64(16384) << qint64(16384) << true;
    QTest::newRow("one row more") << qint64(16384) << qint64(16385) << false;
    QTest::newRow("a million high") << qint64(268) << qint64(1000000) << true;
    QTest::newRow("a million and one high") << qint64(2) << qint64(1000001) << false;
    QTest::newRow("a million and one wide") << qint64(1000001) << qint64(1) << false;
    QTest::newRow("a million wide") << qint64(1000000) << qint64(268) << true;
    QTest::newRow("no rows") << qint64(183) << qint64(0) << false;
    QTest::newRow("no columns") << qint64(0) << qint64(10) << false;
    QTest::newRow("one pixel") << qint64(1) << qint64(1) << true;
}

void TestRasterExport::sizeLimit()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(bool, fits);
    QCOMPARE(exportFits({width, height}), fits);
}

// 2^21 samples at period 2 and point 1: 2 pixels wide and 1 048 576 high,
// over the side limit. Refused whole with the size in the message; its first
// million rows fit, and a PNG reader still opens them.
void TestRasterExport::refusesOversizeRaster()
{
    const SampleVector samples(1 << 21, 1);
    WholeRaster raster = hueRasterOf(samples, 2.0, 1, 2);

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    bool called = false;
    // The callback notes that it ran and returns true, so it would not be the reason for stopping.
    // It must not be called at all: the size is refused before the first band.
    const ExportOutcome outcome = writeRasterPng(raster, path, [&](qint64, qint64) { return called = true; });
    QCOMPARE(outcome.status, ExportOutcome::Status::Failed);
    QVERIFY2(outcome.message.contains(QStringLiteral("2 × 1048576 pixels")), qPrintable(outcome.message));
    QVERIFY(!called);
    QVERIFY(!QFile::exists(path));
    // An empty folder shows that no temporary file was made either, beyond the missing file of
    // that name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // At point size 1 a row is one pixel high, so this many rows reach the side limit exactly, and
    // the same raster is then accepted.
    raster.rowCount = exportMaxSide;
    QCOMPARE(exportTo(raster, path), ExportOutcome::Status::Written);
    QCOMPARE(QImage(path).size(), QSize(2, 1000000));
}

void TestRasterExport::writeErrors_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("reason");

    // Each obstacle is tried with both writers, as the whole raster and the visible view must give
    // the same message.
    for (const bool whole : {true, false}) {
        const char *kind = whole ? "whole raster" : "visible view";
        QTest::newRow(qPrintable(QStringLiteral("a folder as the name, %1").arg(kind)))
            << "folder" << whole << "it is a folder";
        QTest::newRow(qPrintable(QStringLiteral("no such folder, %1").arg(kind)))
            << "missing" << whole << "No such file or directory";
        QTest::newRow(qPrintable(QStringLiteral("an unwritable folder, %1").arg(kind)))
            << "unwritable" << whole << "Permission denied";
    }
}

// A clear message that names the file and why; nothing under the name
// changes and no temporary file stays behind.
void TestRasterExport::writeErrors()
{
    QFETCH(QString, where);
    QFETCH(bool, whole);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    // The unprivileged user must reach the folders inside.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther));
    QString path;
    // The folder whose content is compared before and after. It is the temporary folder itself,
    // except in the last case, where the file lies in `locked`.
    QString folder = dir.path();
    if (where == QLatin1String("folder")) {
        // A folder already has the name of the picture, so the export meets a target it cannot
        // replace.
        path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("picture.png")));
    } else if (where == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("nowhere/picture.png"));
    } else {
        folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        path = folder + QStringLiteral("/picture.png");
        QVERIFY(writeOldPicture(path));
        // Inside the locked folder the old file stays readable for others, but they may not write
        // it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        // Nobody has write permission on the folder, so no new file can be made in it. The
        // superuser is not held by this, which is why the write below runs as another user.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    }
    const QStringList before = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    const SampleVector samples = randomSamples(300, 2, 3);
    WholeRaster raster = hueRasterOf(samples, 10, 2, 2);
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);

    ExportOutcome outcome;
    {
#ifdef Q_OS_UNIX
        // Empty except in the unwritable case. The object lives to the end of this block, so the
        // write happens while it exists and the checks and the clean-up come after it is gone.
        std::unique_ptr<UnprivilegedScope> unprivileged;
        if (where == QLatin1String("unwritable")) {
            unprivileged = std::make_unique<UnprivilegedScope>();
            if (!unprivileged->active)
                QSKIP("cannot take the identity of an ordinary user here");
        }
#endif
        outcome = whole ? writeRasterPng(raster, path) : writeImagePng(picture, path);
    }
    QCOMPARE(outcome.status, ExportOutcome::Status::Failed);
    // The whole text is compared, so the path has to be in the system's own notation and the
    // reason has to follow it.
    QCOMPARE(outcome.message, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
    // The same names as before the export: nothing added under a temporary name, nothing removed.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    if (where == QLatin1String("unwritable"))
        QCOMPARE(contentOf(path), QByteArray("old picture"));
    // Write permission is given back so that the temporary folder can delete what is inside when
    // the test ends.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestRasterExport::writeFailsHalfway_data()
{
    QTest::addColumn<bool>("whole");
    QTest::newRow("whole raster") << true;
    QTest::newRow("visible view") << false;
}

// The file system refuses more bytes part-way through the picture, as a
// full disk does (here through the limit on the size of a file a process
// may write): the write error is told and the old file stays.
void TestRasterExport::writeFailsHalfway()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a limit on the file size");
#else
    QFETCH(bool, whole);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(writeOldPicture(path));
    // Random samples at point 1 compress badly: far more than the limit.
    const SampleVector samples = randomSamples(400000, 256, 11);
    WholeRaster raster = hueRasterOf(samples, 400, 1, 256);
    QImage picture(400, 1000, QImage::Format_RGB32);
    // The picture gets the same pixels as the raster, 400 wide and 1000 high from 400000 samples
    // at period 400, so both writers have a comparable amount to write.
    renderRows(raster, 0, picture.height(), picture.bits(), picture.bytesPerLine());

    ExportOutcome outcome;
    {
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit is lowered. The hard one stays, so the old value can be set again
        // without special rights.
        limited.rlim_cur = 64 * 1024;
        // Passing the limit raises SIGXFSZ, which ends the process by default. It is ignored
        // before the limit is set, so that the write fails with an error the export can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The limit holds for the whole process, so nothing but the export runs while it is in
        // force.
        outcome = whole ? writeRasterPng(raster, path) : writeImagePng(picture, path);
        // Undone in reverse order: the limit is lifted first, and only then does the signal get
        // its old handler.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    QCOMPARE(outcome.status, ExportOutcome::Status::Failed);
    // This is the system's text for the failed write, so the reason must survive from the write up
    // to the message.
    QCOMPARE(outcome.message, QStringLiteral("Cannot write %1: File too large").arg(path));
    QCOMPARE(contentOf(path), QByteArray("old picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("picture.png")});

    // Without the limit the same picture is written.
    QCOMPARE((whole ? writeRasterPng(raster, path) : writeImagePng(picture, path)).status,
             ExportOutcome::Status::Written);
    // A file larger than the limit proves that the run above was really cut off on the way.
    QVERIFY(QFileInfo(path).size() > 64 * 1024);
#endif
}

// One byte is less than a row, which gives bands of a single pixel row. At 183 pixels of 4 bytes a
// row takes 732 bytes, so 4096 bytes have room for several rows.
void TestRasterExport::cancelKeepsOldFile_data()
{
    QTest::addColumn<qint64>("bandBytes");
    QTest::newRow("row bands") << qint64(1);
    QTest::newRow("point-row bands") << qint64(4096);
}

// Stopped half-way: the old file keeps its bytes and no temporary file
// stays in the folder.
void TestRasterExport::cancelKeepsOldFile()
{
    QFETCH(qint64, bandBytes);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(writeOldPicture(path));
    const SampleVector samples = randomSamples(20000, 2, 5);
    WholeRaster raster = hueRasterOf(samples, 61.25, 3, 2);

    QVector<qint64> reports;
    qint64 total = 0;
    const ExportOutcome outcome = writeRasterPng(
        raster, path,
        [&](qint64 done, qint64 all) {
            reports << done;
            total = all;
            // Refuses as soon as half is done. 20000 samples at 61.25 make 327 rows of 3 pixels,
            // 981 in all, so with single-row bands the first refusal comes at 491.
            return done * 2 < all;
        },
        bandBytes);
    QCOMPARE(outcome.status, ExportOutcome::Status::Cancelled);
    QCOMPARE(total, raster.extent().height);
    // Several rising reports that stop short of the total show that the export was under way when
    // it was cancelled and did not go on to the end.
    QVERIFY(reports.size() > 2);
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QVERIFY(reports.last() < total);
    QCOMPARE(contentOf(path), QByteArray("old picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("picture.png")});
}

void TestRasterExport::replacesOldFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(writeOldPicture(path));
    const SampleVector samples = randomSamples(500, 2, 9);
    WholeRaster raster = hueRasterOf(samples, 9.5, 4, 2);
    QCOMPARE(exportTo(raster, path), ExportOutcome::Status::Written);
    // 9.5 at point size 4 is 38 pixels wide, and 500 samples fill 52.6 rows, drawn as 53.
    QCOMPARE(QImage(path).size(), QSize(38, 53 * 4));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("picture.png")});

    // The second writer replaces the file left by the first. The colour is fully opaque, so the
    // comparison in RGB32 loses nothing.
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(0xff123456);
    QCOMPARE(writeImagePng(picture, path).status, ExportOutcome::Status::Written);
    QCOMPARE(firstMismatch(QImage(path), picture), QString());
}

// A suffix is added only where the file name has none. An upper-case one counts as present,
// another suffix is left alone, and a dot in a folder's name is no suffix.
void TestRasterExport::pngSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "/tmp/shot"
                          << "/tmp/shot.png";
    QTest::newRow("png") << "/tmp/shot.png"
                         << "/tmp/shot.png";
    QTest::newRow("upper case") << "/tmp/shot.PNG"
                                << "/tmp/shot.PNG";
    QTest::newRow("another suffix is kept") << "/tmp/shot.v2"
                                            << "/tmp/shot.v2";
    QTest::newRow("dot in the folder only") << "/tmp/run.3/shot"
                                            << "/tmp/run.3/shot.png";
}

void TestRasterExport::pngSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(withPngSuffix(name), expected);
}

// matchesView shows a widget, so these tests need the full application object that QTEST_MAIN
// creates here.
QTEST_MAIN(TestRasterExport)
#include "tst_rasterexport.moc"
