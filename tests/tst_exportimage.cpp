/*
 * Drives the image export of a real main window and compares the files it writes with the command
 * line's picture or with the view on screen. Tests that go through the menu or the shortcut set up
 * answers for the modal dialogs first and trigger the action afterwards; others call exportImage()
 * directly and skip the dialogs. The outcome arrives as imageExportFinished, whose first argument
 * tells success, so a QSignalSpy is in place before an export starts. Files go to a temporary
 * directory for each test, which lets a test check the exact list of files left behind.
 */
#include "exportoptionsdialog.h"
#include "mainwindow.h"
#include "modalwatcher.h"
#include "rowspinbox.h"
#include "testsupport.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>

// File > Export image: the menu entry, its two dialogs, the picture it
// writes against the command line's, and the export stopped by a load, a
// close or Cancel.
class TestExportImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuEntry();
    void shortcutAsksWhatToExport();
    void wholeRasterAsCommandLine_data();
    void wholeRasterAsCommandLine();
    void visibleViewAsOnScreen();
    void oversizeRefusedThenRows();
    void interrupted_data();
    void interrupted();
    void loadDoesNotWaitForExport();
    void rowRangePastTwoToThe31();
    void writeErrorTold();
};

namespace {

// The path is built from the source directory given at compile time, so the test finds the sample
// whatever directory it runs in.
QString sampleFile()
{
    return QStringLiteral(VARNEL_SOURCE_DIR "/examples/frames-61.25.txt");
}

// Answers the options dialog with `pick`, then the file dialog with `name`.
void answerExportDialogs(const std::function<void(ExportOptionsDialog *)> &pick, const QString &name)
{
    // Both answers are chained: the handler for the file dialog can only be set once the options
    // dialog is up. A modal of another kind is closed, so that the test goes on to its checks
    // instead of hanging in it.
    answerNextModal([pick, name](QWidget *modal) {
        auto *options = qobject_cast<ExportOptionsDialog *>(modal);
        if (!options) {
            modal->close();
            return;
        }
        answerNextModal([name](QWidget *next) {
            auto *files = qobject_cast<QFileDialog *>(next);
            if (!files) {
                next->close();
                return;
            }
            acceptFileDialog(files, name);
        });
        // This comes last because pick() accepts the options, which brings up the file dialog; its
        // answer must be waiting by then.
        pick(options);
    });
}

// Renders `file` with the command line tool into `out` and reads the picture back. A run that
// takes over two minutes or ends with a nonzero exit code gives a null image, which callers have
// to tell from a picture.
QImage cliRender(const QStringList &options, const QString &file, const QString &out)
{
    QProcess process;
    process.start(QStringLiteral(VARNEL_CLI),
                  QStringList{QStringLiteral("render")} << options << QStringLiteral("-o") << out << file);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QImage();
    return QImage(out);
}

bool samePixels(const QImage &a, const QImage &b)
{
    // Two null images would compare equal, so a failed load is ruled out first. Both sides are
    // brought to RGB32 because a picture read from a PNG and one grabbed from a widget may differ
    // in format while showing the same colours.
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which gives an empty
    // array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

void TestExportImage::initTestCase()
{
    // Runs before the first test creates a window, so that whatever uses QStandardPaths gets Qt's
    // test locations and not the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestExportImage::menuEntry()
{
    MainWindow window;
    const QList<QAction *> entries = window.menuFile->actions();
    // The count takes in the separator, so a new menu entry has to be added here and the positions
    // below shifted.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0), window.actionOpen);
    QCOMPARE(entries.at(1), window.actionExportImage);
    QVERIFY(entries.at(2)->isSeparator());
    QCOMPARE(entries.at(3), window.actionClose);
    QCOMPARE(window.actionExportImage->text(), QStringLiteral("Export image…"));
    QCOMPARE(window.actionExportImage->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QVERIFY(window.actionExportImage->isEnabled());
}

// Ctrl+E from the view asks what to export; Cancel there writes nothing.
void TestExportImage::shortcutAsksWhatToExport()
{
    const QTemporaryDir dir;
    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt delivers a shortcut only to the active window, so the key press has to wait until this
    // one is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFile(sampleFile());
    window.photoWidget->setFocus();

    QString title;
    QString size;
    // The handler only notes what it sees and closes the dialog, which counts as Cancel. The
    // checks follow after keyClick() returns, when both strings have been filled in.
    answerNextModal([&](QWidget *modal) {
        title = modal->windowTitle();
        if (auto *options = qobject_cast<ExportOptionsDialog *>(modal))
            size = options->findChild<QLabel *>(QStringLiteral("labelSize"))->text();
        modal->close();
    });
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    QTest::keyClick(window.photoWidget, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("Export image"));
    // 147 000 samples at period 2 and point 5: 10 x 367 500 pixels.
    QCOMPARE(size, QStringLiteral("Picture: 10 × 367500 pixels"));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!window.isExporting());
}

void TestExportImage::wholeRasterAsCommandLine_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("rowRange");

    QTest::newRow("the sample at 61.25, point 3") << 1 << 61.25 << 3 << false;
    QTest::newRow("bit 3 at 20.4, point 2") << 3 << 20.4 << 2 << false;
    QTest::newRow("first 200 rows at point 5") << 1 << 61.25 << 5 << true;
}

// The window's whole raster is the picture of `varnel-cli render` with the
// same settings, pixel for pixel, and has ".png" added to its name.
void TestExportImage::wholeRasterAsCommandLine()
{
    QFETCH(int, bits);
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(bool, rowRange);

    const QTemporaryDir dir;
    MainWindow window;
    window.show();
    window.cntBitLineEdit->setText(QString::number(bits));
    window.openFile(sampleFile());
    // Emits the line edit's signal as the Enter key would, so the bit count typed above is applied
    // to the file now open.
    QMetaObject::invokeMethod(window.cntBitLineEdit, "returnPressed");
    window.spinBoxStrLength->setValue(period);
    window.spinBoxPointSize->setValue(pointSize);
    window.photoWidget->setFocus();
    QTest::keyClick(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier); // a selection, not exported

    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    // Setting the row numbers is enough to move the choice to the row range; no radio button is
    // clicked. Without them the whole raster has to be chosen already. The check before accept()
    // holds the dialog to both.
    answerExportDialogs(
        [rowRange](ExportOptionsDialog *options) {
            if (rowRange) {
                options->findChild<RowSpinBox *>(QStringLiteral("spinFirstRow"))->setValue(0);
                options->findChild<RowSpinBox *>(QStringLiteral("spinLastRow"))->setValue(199);
            }
            const QString chosen = QLatin1String(rowRange ? "radioRowRange" : "radioWholeRaster");
            QVERIFY(options->findChild<QRadioButton *>(chosen)->isChecked());
            options->accept();
        },
        dir.filePath(QStringLiteral("window")));
    window.actionExportImage->trigger();
    // wait() looks for a further signal and returns false when the only one came before it, so the
    // count is checked as well. The other waits on an export use the same pair.
    QVERIFY(finished.wait(60000) || finished.size() == 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(!window.isExporting());

    QStringList options{QStringLiteral("--bits"), QString::number(bits),     QStringLiteral("--period"),
                        QString::number(period),  QStringLiteral("--point"), QString::number(pointSize)};
    if (rowRange)
        options << QStringLiteral("--rows") << QStringLiteral("200");
    const QImage expected = cliRender(options, sampleFile(), dir.filePath(QStringLiteral("cli.png")));
    QVERIFY(!expected.isNull());
    const QImage exported(dir.filePath(QStringLiteral("window.png")));
    QCOMPARE(exported.size(), expected.size());
    QVERIFY(samePixels(exported, expected));
    // The exact list shows that ".png" was added to the name "window" and that no temporary file
    // stayed behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"cli.png", "window.png"}));
}

// What the view shows, cursor and selection included, strips left out.
void TestExportImage::visibleViewAsOnScreen()
{
    const QTemporaryDir dir;
    MainWindow window;
    window.resize(700, 500);
    window.show();
    window.openFile(sampleFile());
    window.spinBoxStrLength->setValue(61.25);
    window.photoWidget->setFocus();
    // Five steps with Shift held select samples from the start of the data, so that the picture
    // has a selection to show.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);

    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    answerExportDialogs(
        [](ExportOptionsDialog *options) {
            options->findChild<QRadioButton *>(QStringLiteral("radioVisibleView"))->setChecked(true);
            options->accept();
        },
        dir.filePath(QStringLiteral("view.png")));
    window.actionExportImage->trigger();
    // No wait here, unlike for the whole raster: the visible view has to be written by the time
    // trigger() returns.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    const QImage exported(dir.filePath(QStringLiteral("view.png")));
    const QRect area = window.photoWidget->viewArea();
    QCOMPARE(exported.size(), area.size());
    QVERIFY(samePixels(exported, window.photoWidget->grab(area).toImage()));
    QVERIFY(samePixels(exported, window.photoWidget->viewRaster()));
    // The comparisons above would also pass if neither side drew the selection. This one looks up
    // the selected colour for the value of sample 0 and expects it in the top left pixel.
    const QRgb selected = window.photoWidget->selectedColors()[window.loadedSamples()->data().at(0)];
    QCOMPARE(exported.pixel(0, 0), selected);
}

// 60 000 samples at period 2 and point 40 are 1 200 000 pixels high: the
// whole raster is refused with its size and the ways out; rows of it pass.
void TestExportImage::oversizeRefusedThenRows()
{
    const QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("long.txt"), randomBits(60000, 4));
    MainWindow window;
    window.show();
    window.openFile(file);
    window.spinBoxStrLength->setValue(2);
    window.spinBoxPointSize->setValue(40);

    QString warning;
    bool rangeOffered = false;
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    // Three modals follow one another here: the options, the refusal and the file dialog. Each
    // handler sets up the next one before it does what opens it, and the refusal's handler accepts
    // the same options dialog a second time with a smaller range.
    answerNextModal([&](QWidget *modal) {
        auto *options = qobject_cast<ExportOptionsDialog *>(modal);
        if (!options) {
            modal->close();
            return;
        }
        answerNextModal([&, options](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box))
                warning = message->text();
            box->close();
            // Still open after the refusal; the first rows that fit are offered.
            rangeOffered = options->isVisible() &&
                           options->findChild<RowSpinBox *>(QStringLiteral("spinLastRow"))->value() == 24999;
            options->findChild<RowSpinBox *>(QStringLiteral("spinFirstRow"))->setValue(100);
            options->findChild<RowSpinBox *>(QStringLiteral("spinLastRow"))->setValue(149);
            answerNextModal([&](QWidget *next) {
                auto *files = qobject_cast<QFileDialog *>(next);
                if (!files) {
                    next->close();
                    return;
                }
                acceptFileDialog(files, dir.filePath(QStringLiteral("rows.png")));
            });
            options->accept();
        });
        options->accept();
    });
    window.actionExportImage->trigger();
    // Only the height breaks the rule: 80 × 1200000 is 96000000 pixels, well below 2^28.
    QCOMPARE(warning, QStringLiteral("The whole raster would be 80 × 1200000 pixels, more than an export may have "
                                     "(at most 1000000 pixels on a side and 268435456 (2^28) pixels in all).\n\n"
                                     "Export the visible view, choose a smaller point size, or export a range of "
                                     "rows."));
    QVERIFY(rangeOffered);
    QVERIFY(finished.wait(60000) || finished.size() == 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    const QImage rows(dir.filePath(QStringLiteral("rows.png")));
    // Rows 100 to 149 include both ends: 50 rows of 40 pixels, 2000 high.
    QCOMPARE(rows.size(), QSize(80, 50 * 40));
    const QImage expected = cliRender({QStringLiteral("--period"), QStringLiteral("2"), QStringLiteral("--point"),
                                       QStringLiteral("40"), QStringLiteral("--rows"), QStringLiteral("150")},
                                      file, dir.filePath(QStringLiteral("cli.png")));
    // The command line draws rows 0 to 149 from the top, so the part to compare is cut out of its
    // picture: row 100 starts at y = 100 * 40 = 4000.
    QVERIFY(samePixels(rows, expected.copy(0, 100 * 40, 80, 50 * 40)));
}

void TestExportImage::interrupted_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("a load") << "load";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("Cancel in the progress dialog") << "cancel";
}

// An export of 2^26 pixels stopped right after it started: the old file
// keeps its bytes, no temporary file stays, and the window may export again.
void TestExportImage::interrupted()
{
    QFETCH(QString, by);
    const QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("bits.txt"), randomBits(1 << 20, 8));
    const QString path = dir.filePath(QStringLiteral("old.png"));
    {
        // The inner block closes the file before the export starts, so its bytes are on disk to be
        // compared later.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
    }
    MainWindow window;
    window.show();
    window.openFile(file);
    // 2^20 samples at period 1024 make 1024 rows; at point 8 the picture is 8192 × 8192, large
    // enough to be still under way when it is interrupted.
    window.spinBoxStrLength->setValue(1024);
    window.spinBoxPointSize->setValue(8);

    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    window.exportImage(path, ImageExportChoice());
    // exportImage() returns while the work goes on. Until it ends the action stays disabled, so
    // the menu cannot start a second export.
    QVERIFY(window.isExporting());
    QVERIFY(!window.actionExportImage->isEnabled());
    if (by == QLatin1String("load")) {
        // The load does not wait for the export: it ends on its own.
        window.openFile(file);
        QVERIFY(finished.wait(30000) || finished.size() == 1);
    } else if (by == QLatin1String("close")) {
        // Closing must end the export before close() returns: there is no wait in this branch, and
        // the checks below follow at once.
        window.close();
    } else {
        auto *progress = window.findChild<QProgressDialog *>();
        QVERIFY(progress);
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
        QVERIFY(finished.wait(30000) || finished.size() == 1);
    }
    QVERIFY(!window.isExporting());
    // However it was stopped, an export reports exactly once, and as a failure.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(contentOf(path), QByteArray("old picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"bits.txt", "old.png"}));
    QVERIFY(window.actionExportImage->isEnabled());
    // The dialog may go a little after the signal, so this check is repeated while events are
    // processed.
    QTRY_VERIFY(!window.findChild<QProgressDialog *>());
}

// A worker deep in a band when a new file opens: the window goes on with
// the load, and the export ends when its worker lets go.
void TestExportImage::loadDoesNotWaitForExport()
{
    const QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("bits.txt"), randomBits(4096, 8));
    MainWindow window;
    window.show();
    // The file has to be loaded before the export starts, otherwise there would be no samples for
    // it to draw.
    QVERIFY(openAndWait(window, file));
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool released = false;
    bool heldTooLong = false;
    // Stands in for the real writer and runs on the worker's thread, so the flags it shares with
    // the test are guarded by the mutex. It holds the export open until `released` is set, then
    // reports it as cancelled without writing a file.
    window.imageExportJob().setWriter([&](const WholeRaster &, const QString &, const ExportProgress &, qint64) {
        std::unique_lock<std::mutex> lock(mutex);
        started = true;
        wake.notify_all();
        // Only a safety net: the test releases the worker at once, unless
        // the load waited for it.
        heldTooLong = !wake.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
        ExportOutcome outcome;
        outcome.status = ExportOutcome::Status::Cancelled;
        return outcome;
    });
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    window.exportImage(dir.filePath(QStringLiteral("held.png")), ImageExportChoice());
    {
        // The load must meet a worker that is already inside the writer. The condition is tested
        // before sleeping, so a worker that was quicker than the test is not missed.
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return started; });
    }
    window.openFile(file);
    {
        // Reached only when openFile() has returned. Had it waited for the export, the worker
        // would have run into its 60 seconds first and set heldTooLong.
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
        wake.notify_all();
    }
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!heldTooLong);
    // The load finishes on its own time, so the samples are polled for; 4096 is the number written
    // to the file.
    QTRY_VERIFY(window.loadedSamples() && window.loadedSamples()->data().size() == 4096);
}

// A raster of 2^40 samples at period 8 has 2^37 rows: the last ones can be
// chosen, and typed in, as exactly as the first.
void TestExportImage::rowRangePastTwoToThe31()
{
    WholeRaster whole;
    whole.sampleCount = qint64(1) << 40;
    whole.period = 8;
    whole.pointSize = 1;
    ExportOptionsDialog dialog(whole, QSize(100, 100));
    auto *first = dialog.findChild<RowSpinBox *>(QStringLiteral("spinFirstRow"));
    auto *last = dialog.findChild<RowSpinBox *>(QStringLiteral("spinLastRow"));
    QVERIFY(first && last);
    // Rows count from 0, so the last is 2^37 - 1 = 137438953471, which a 32-bit int cannot hold.
    const qint64 lastRow = (qint64(1) << 37) - 1;
    QCOMPARE(last->maximum(), lastRow);
    // A value past the end is cut to the last row, not refused or wrapped around.
    last->setValue(lastRow + 5);
    QCOMPARE(last->value(), lastRow);
    auto *firstText = first->findChild<QLineEdit *>();
    QVERIFY(firstText);
    // With the old text selected, the first digit typed replaces it instead of being added to it.
    firstText->selectAll();
    QTest::keyClicks(firstText, QString::number(lastRow - 9));
    QCOMPARE(first->value(), lastRow - 9);
    const ImageExportChoice chosen = dialog.choice();
    QCOMPARE(chosen.kind, ImageExportChoice::Kind::RowRange);
    QCOMPARE(chosen.firstRow, lastRow - 9);
    QCOMPARE(chosen.lastRow, lastRow);
    // From lastRow - 9 to lastRow, both included, are 10 rows.
    QCOMPARE(dialog.chosenRaster().drawnRows(), qint64(10));
    // Past the end is no row: the text refuses the digit.
    QTest::keyClick(firstText, Qt::Key_9);
    QCOMPARE(first->value(), lastRow - 9);
}

void TestExportImage::writeErrorTold()
{
    const QTemporaryDir dir;
    // A folder with the name of the target makes the write fail on any platform, with no need to
    // change permissions.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    MainWindow window;
    window.show();
    window.openFile(sampleFile());

    // The watcher has to exist before the export starts, so that it records the message the
    // failure brings up.
    const ModalWatcher watcher;
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    const QString path = dir.filePath(QStringLiteral("taken.png"));
    window.exportImage(path, ImageExportChoice());
    QVERIFY(finished.wait(30000) || finished.size() == 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    // Comparing whole lists also proves that the error is told once, with no other modal before or
    // after it.
    QCOMPARE(watcher.titles, QStringList{QStringLiteral("Export image")});
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("Cannot write %1: it is a folder").arg(path)});
}

VARNEL_TEST_MAIN(TestExportImage)
#include "tst_exportimage.moc"
