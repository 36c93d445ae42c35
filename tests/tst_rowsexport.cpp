/*
 * Checks that what leaves the window while rows at matches are shown agrees with an independent
 * source. Whole and partial raster exports are compared with pictures rendered by the command-line
 * tool, an export of the visible part with the view's own raster, and copied text with the bytes
 * of the example file. The cases share openRows, which loads that file and waits for search and
 * rows, so each can read the rows at once.
 */
#include "dphoto.h"
#include "exportoptionsdialog.h"
#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "matchrowsraster.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

// Export and Copy while the view shows rows at matches.
class TestRowsExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeRasterAsCommandLine_data();
    void wholeRasterAsCommandLine();
    void visibleViewShowsTheRows();
    void copyTakesAbsolutePositions_data();
    void copyTakesAbsolutePositions();

private:
    bool openRows(MainWindow &window, const QString &pattern, int errors, int width);

    QTemporaryDir dir;
};

namespace {

QString gappedFile()
{
    return QStringLiteral(VARNEL_SOURCE_DIR "/examples/gapped-frames.txt");
}

const QString syncWord = QStringLiteral("110100101110001010011101");

// Gives a null image when the tool does not start, takes over two minutes, returns a nonzero code
// or leaves no readable picture. The caller has to check for that before comparing.
QImage cliRender(const QStringList &options, const QString &out)
{
    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI),
                  QStringList{QStringLiteral("render")} << options << QStringLiteral("-o") << out << gappedFile());
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QImage();
    return QImage(out);
}

// Both sides go to one format first, since a picture read from a file and one made in memory may
// store equal colors differently. A null image on either side never counts as the same.
bool samePixels(const QImage &a, const QImage &b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestRowsExport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

bool TestRowsExport::openRows(MainWindow &window, const QString &pattern, int errors, int width)
{
    window.resize(800, 600);
    window.show();
    if (!openAndWait(window, gappedFile()))
        return false;
    auto *bar = window.findChild<FindBar *>(QStringLiteral("findBar"));
    auto *find = window.findChild<FindController *>(QStringLiteral("findController"));
    window.actionFind->trigger();
    bar->errorsSpinBox->setValue(errors);
    bar->rowWidthSpinBox->setValue(width);
    // setText does not emit textEdited, so the next line does, with errors and width already in
    // place for the search.
    bar->patternEdit->setText(pattern);
    emit bar->patternEdit->textEdited(pattern);
    bar->rowsAtMatchesCheckBox->setChecked(true);
    // The box was checked while the search could still be running, so both its end and the rows
    // are waited for.
    return QTest::qWaitFor([&] { return !find->isSearching() && window.photoWidget->matchRows(); }, 20000);
}

void TestRowsExport::wholeRasterAsCommandLine_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("lastRow"); // -1: the whole raster

    QTest::newRow("exact, point 2") << 0 << 4096 << 2 << -1;
    QTest::newRow("two errors, point 3") << 2 << 4096 << 3 << -1;
    QTest::newRow("continuations at 200") << 1 << 200 << 2 << -1;
    QTest::newRow("first 50 rows") << 1 << 4096 << 4 << 49;
}

// The window's picture is that of varnel-cli render --rows-at with the
// same settings, pixel for pixel.
void TestRowsExport::wholeRasterAsCommandLine()
{
    QFETCH(int, errors);
    QFETCH(int, width);
    QFETCH(int, pointSize);
    QFETCH(int, lastRow);

    MainWindow window;
    QVERIFY(openRows(window, syncWord, errors, width));
    window.spinBoxPointSize->setValue(pointSize);
    // Made before the export starts, so a signal sent during exportImage is not lost. wait() only
    // sees signals that come later, hence the size test before it.
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    ImageExportChoice choice;
    if (lastRow >= 0) {
        choice.kind = ImageExportChoice::Kind::RowRange;
        choice.lastRow = lastRow;
    }
    const QString path = dir.filePath(QStringLiteral("window.png"));
    window.exportImage(path, choice);
    QVERIFY(finished.size() == 1 || finished.wait(60000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    QStringList options{QStringLiteral("--rows-at"), syncWord,
                        QStringLiteral("--errors"),  QString::number(errors),
                        QStringLiteral("--width"),   QString::number(width),
                        QStringLiteral("--point"),   QString::number(pointSize)};
    // lastRow is the index of a row and counts itself, while the option takes a number of rows: 49
    // becomes 50.
    if (lastRow >= 0)
        options << QStringLiteral("--rows") << QString::number(lastRow + 1);
    const QImage expected = cliRender(options, dir.filePath(QStringLiteral("cli.png")));
    QVERIFY(!expected.isNull());
    const QImage exported(path);
    // Compared before the pixels, so that a difference in size is reported with its numbers.
    QCOMPARE(exported.size(), expected.size());
    QVERIFY(samePixels(exported, expected));
    // As wide as the widest row, a row for each.
    const MatchRows *rows = window.photoWidget->matchRows();
    // The width follows the widest row of all, even when only the first 50 rows are exported. At
    // point size 4 those are 50 * 4 = 200 pixels high.
    QCOMPARE(qint64(exported.width()), rows->widestRow() * pointSize);
    QCOMPARE(qint64(exported.height()), (lastRow >= 0 ? lastRow + 1 : rows->rowCount()) * pointSize);
}

void TestRowsExport::visibleViewShowsTheRows()
{
    MainWindow window;
    QVERIFY(openRows(window, syncWord, 1, 60));
    const QString path = dir.filePath(QStringLiteral("view.png"));
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    ImageExportChoice choice;
    choice.kind = ImageExportChoice::Kind::VisibleView;
    window.exportImage(path, choice);
    // No wait here: the export of the visible view must be finished when exportImage returns.
    QCOMPARE(finished.size(), 1);
    const QImage exported(path);
    QVERIFY(samePixels(exported, window.photoWidget->viewRaster()));
    // Row 1 starts at the first match, row 2 goes on from it.
    const int size = window.photoWidget->property("pointSize").toInt();
    // Row 0 holds the samples before the first match, so the first mark is one point down. At a
    // width of 60 the frame is too long for one row and goes on in row 2.
    QCOMPARE(exported.pixel(0, size), markColor);
    QVERIFY(window.photoWidget->matchRows()->isContinuation(2));
    QCOMPARE(exported.pixel(0, 2 * size), continuationColor);
}

void TestRowsExport::copyTakesAbsolutePositions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("inside a row") << 300 << 320;
    QTest::newRow("over row starts") << 100 << 900;
    QTest::newRow("one sample") << 5000 << 5000;
}

void TestRowsExport::copyTakesAbsolutePositions()
{
    QFETCH(int, first);
    QFETCH(int, last);

    MainWindow window;
    QVERIFY(openRows(window, syncWord, 0, 4096));
    // The ends are given in reverse, as in a selection made backwards; the copy must still run
    // from first to last.
    window.photoWidget->showSamples(last, first);
    // A known text, so that a copy that does nothing cannot pass on an old clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    window.actionCopy->trigger();
    QFile file(gappedFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Sample n is taken to be byte n of the file, whatever row it is shown in. Both ends are
    // included: 300 to 320 gives 21 characters, and 5000 to 5000 gives one.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(text.mid(first, last - first + 1)));
}

QTEST_MAIN(TestRowsExport)
#include "tst_rowsexport.moc"
