// A failure inside long work (the load, the period search, the export) is
// told in a message box and never ends the program; the window keeps its
// state and works on. Stand-ins that throw take the place of the real work.
#include "mainwindow.h"
#include "perioddialog.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include <new>
#include <stdexcept>

namespace {

// Throws the chosen exception.
[[noreturn]] void fail(const QString &kind)
{
    // Any kind other than "bad_alloc" falls through to the runtime_error below, so a misspelt row
    // name would quietly test that one.
    if (kind == QLatin1String("bad_alloc"))
        throw std::bad_alloc();
    throw std::runtime_error("disk on fire");
}

// The reason the window gives for each kind.
QString reasonFor(const QString &kind)
{
    // Only the runtime_error brings its own text, which must match the one thrown in fail(); for
    // bad_alloc the window is expected to use fixed words.
    return kind == QLatin1String("bad_alloc") ? QStringLiteral("not enough memory") : QStringLiteral("disk on fire");
}

// Answers the next message box with OK and keeps its text.
void recordNextBox(QString &text)
{
    // Call this before the step that fails, so the answer is ready when the box opens. The string
    // is captured by reference and must outlive the box.
    answerNextModal([&text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Another kind of modal is closed with the text left empty, so the caller's wait for a
        // text fails instead of the test hanging.
        if (!box) {
            modal->close();
            return;
        }
        // Read before the click, which ends the box.
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

// Each test swaps one piece of work for one that throws, arms recordNextBox(), starts the work,
// then checks the message and what the window still holds.
class TestWorkFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadFails_data();
    void loadFails();
    void periodSearchFails_data();
    void periodSearchFails();
    void exportFails_data();
    void exportFails();

private:
    // Holds the input and the export targets, and is removed with its contents when the test
    // object goes.
    QTemporaryDir dir;
    QString file;
};

void TestWorkFailures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failure here keeps the tests from running, since they all open the file written next.
    QVERIFY(dir.isValid());
    file = writeFile(dir, QStringLiteral("bits.txt"), randomBits(3000, 3));
}

void TestWorkFailures::loadFails_data()
{
    QTest::addColumn<bool>("background");
    QTest::addColumn<QString>("kind");
    // Crosses both ways of loading with both exceptions: four rows, such as "background,
    // bad_alloc".
    for (const bool background : {false, true}) {
        for (const char *kind : {"bad_alloc", "runtime_error"})
            QTest::addRow("%s, %s", background ? "background" : "at once", kind) << background << QString(kind);
    }
}

void TestWorkFailures::loadFails()
{
    QFETCH(bool, background);
    QFETCH(QString, kind);

    MainWindow window;
    window.show();
    if (background)
        window.setLoadEventInterval(0);
    // One chunk read, then the failure.
    window.setLoadReader([kind](QFile &, int, qint64, quint8 *out, qint64 count, const LoadProgress &progress,
                                CharacterIndex *, InputMode) -> qint64 {
        std::fill(out, out + std::min<qint64>(count, samplesPerChunk), quint8(1));
        // The reader throws and so returns no count; this report is the only word of the finished
        // chunk.
        if (progress)
            progress(samplesPerChunk);
        fail(kind);
    });
    QString text;
    recordNextBox(text);
    QVERIFY(openAndWait(window, file));
    QTRY_VERIFY(!text.isEmpty());

    // A load on its thread keeps the chunk it finished; one read at once
    // cannot tell how far it came.
    const int kept = background ? samplesPerChunk : 0;
    // With bad_alloc at once this reads "The load of bits.txt stopped after 0 samples: not enough
    // memory."
    QCOMPARE(text, QStringLiteral("The load of bits.txt stopped after %1 samples: %2.").arg(kept).arg(reasonFor(kind)));
    QVERIFY(!window.isLoading());
    QVERIFY(window.blockFrame->isEnabled());
    QCOMPARE(window.loadedSamples()->data().size(), kept);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(kept));
    // The reader wrote only ones, so what is kept must be its chunk. For a load at once the range
    // is empty and this holds trivially.
    QVERIFY(std::all_of(window.loadedSamples()->data().cbegin(), window.loadedSamples()->data().cend(),
                        [](quint8 v) { return v == 1; }));

    // The window loads as before once reading works again.
    window.setLoadReader(readSamples);
    QVERIFY(openAndWait(window, file));
    // Exactly the file's 3000 samples: nothing of the failed load is left in front or behind.
    QCOMPARE(window.loadedSamples()->data().size(), 3000);
}

void TestWorkFailures::periodSearchFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bad_alloc") << "bad_alloc";
    QTest::newRow("runtime_error") << "runtime_error";
}

void TestWorkFailures::periodSearchFails()
{
    QFETCH(QString, kind);

    MainWindow window;
    window.show();
    QVERIFY(openAndWait(window, file));
    window.spinBoxStrLength->setValue(61.25);
    // Taken after the length is set, so the later comparison sees only what the search changed.
    const ViewPlace place = window.photoWidget->place();
    window.setPeriodFinder([kind](const quint8 *, qint64, int, const PeriodProgress &) -> PeriodSearch { fail(kind); });
    QString text;
    recordNextBox(text);
    window.actionFindPeriod->trigger();
    QTRY_VERIFY(!window.isFindingPeriod());
    QTRY_VERIFY(!text.isEmpty());

    QCOMPARE(text, QStringLiteral("The search for the period failed: %1.").arg(reasonFor(kind)));
    // Checked first because QVERIFY leaves the function on failure, so the next line never follows
    // a null pointer.
    QVERIFY(window.periodFinderDialog());
    QVERIFY(window.periodFinderDialog()->isVisible());
    QCOMPARE(window.spinBoxStrLength->value(), 61.25);
    QCOMPARE(window.loadedSamples()->data().size(), 3000);
    QCOMPARE(window.photoWidget->place().cursor, place.cursor);
    QVERIFY(window.actionFindPeriod->isEnabled());
}

void TestWorkFailures::exportFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("bad_alloc") << "bad_alloc";
    QTest::newRow("runtime_error") << "runtime_error";
}

void TestWorkFailures::exportFails()
{
    QFETCH(QString, kind);

    MainWindow window;
    window.show();
    QVERIFY(openAndWait(window, file));
    window.imageExportJob().setWriter(
        [kind](const WholeRaster &, const QString &, const ExportProgress &, qint64) -> ExportOutcome { fail(kind); });
    // Connected before the export starts, so the signal is counted however early it comes.
    QSignalSpy finished(&window, &MainWindow::imageExportFinished);
    QString text;
    recordNextBox(text);
    // Named by kind, so a file left by one row cannot upset the other row's check that none
    // exists.
    const QString path = dir.filePath(QStringLiteral("out-%1.png").arg(kind));
    window.exportImage(path, ImageExportChoice{});
    QTRY_COMPARE(finished.count(), 1);
    QTRY_VERIFY(!text.isEmpty());

    // The signal's first argument tells success; it must come once, and as false, after a failure
    // too.
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(text, QStringLiteral("The image was not written: %1.").arg(reasonFor(kind)));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!window.isExporting());
    QVERIFY(window.actionExportImage->isEnabled());
    QCOMPARE(window.loadedSamples()->data().size(), 3000);
}

VARNEL_TEST_MAIN(TestWorkFailures)
#include "tst_workfailures.moc"
