// Loads that run beside the window: the progress dialog comes early, an
// abort or a close ends the load at once, the out-of-memory box can be
// answered, and memory goes back after a much smaller load.
#include "findbar.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class TestBackgroundLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void endDuringLoad_data();
    void endDuringLoad();
    void abortWhileRunningFreely();
    void outOfMemoryBox();
    void memoryGivenBack();
    void vectorKeepsOrReturnsMemory_data();
    void vectorKeepsOrReturnsMemory();

private:
    QTemporaryDir dir;
    QString longFile;
};

namespace {

constexpr int longSamples = 2000000;

} // namespace

void TestBackgroundLoad::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    longFile = writeFile(dir, QStringLiteral("long.txt"), randomBits(longSamples, 5));
}

void TestBackgroundLoad::cleanup()
{
    SampleVector::setAllocationLimit(-1);
}

void TestBackgroundLoad::endDuringLoad_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close the window") << QStringLiteral("close");
    QTest::newRow("Escape in the dialog") << QStringLiteral("escape");
    QTest::newRow("Abort Load") << QStringLiteral("abort");
}

void TestBackgroundLoad::endDuringLoad()
{
    QFETCH(QString, how);

    MainWindow window;
    window.setLoadEventInterval(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The reading thread waits for the window after every chunk: the first
    // pass holds the load until its dialog shows, then asks for the end.
    // Whatever the machine's speed, the dialog comes while the load runs
    // and the end lands at once, within one more chunk.
    bool shownWhileLoading = false;
    int passesAfterAction = -1;
    const auto act = [&] {
        auto *progress = window.findChild<QProgressDialog *>();
        QVERIFY(progress);
        passesAfterAction = 0;
        if (how == QLatin1String("close")) {
            window.close();
        } else if (how == QLatin1String("escape")) {
            progress->activateWindow();
            QTest::keyClick(progress, Qt::Key_Escape);
        } else {
            auto *abort = progress->findChild<QPushButton *>();
            QVERIFY(abort);
            QCOMPARE(abort->text(), QStringLiteral("Abort Load"));
            abort->click();
        }
    };
    const LoadWatcher watcher(window, [&](QProgressDialog *progress) {
        if (passesAfterAction >= 0) {
            ++passesAfterAction;
            return;
        }
        if (shownWhileLoading)
            return;
        QTRY_VERIFY(progress->isVisible());
        shownWhileLoading = window.isLoading();
        QTimer::singleShot(0, &window, act);
    });
    window.openFile(longFile);
    QVERIFY(window.isLoading());
    QVERIFY(!window.blockFrame->isEnabled());
    QVERIFY(waitForLoad(window));

    QVERIFY(shownWhileLoading);
    QVERIFY2(passesAfterAction >= 0 && passesAfterAction <= 1, qPrintable(QString::number(passesAfterAction)));
    const int size = window.loadedSamples()->data().size();
    QVERIFY2(size > 0 && size < longSamples && size % 1000 == 0, qPrintable(QString::number(size)));
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(size));
    // The status bar says how far the load came.
    auto *note = window.findChild<QLabel *>(QStringLiteral("labelLoadNote"));
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("Load stopped: %1 of 2 000 000 samples read").arg(groupedNumber(size)));
    QVERIFY(!window.findChild<QProgressDialog *>());
    QVERIFY(window.blockFrame->isEnabled());
    if (how == QLatin1String("close")) {
        QVERIFY(!window.isVisible());
        const QSettings settings(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                                     QStringLiteral("/Varnel.ini"),
                                 QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Window/Geometry")).toRect(), window.geometry());
    } else {
        QVERIFY(window.isVisible());
        QVERIFY(note->isVisible());
        // A whole load takes the note away.
        QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("whole.txt"), QByteArray("0110"))));
        QCOMPARE(note->text(), QString());
        QVERIFY(!note->isVisible());
    }
}

void TestBackgroundLoad::abortWhileRunningFreely()
{
    // The reading thread does not wait for the window here: an abort still
    // lands on a whole chunk, and the samples are the file's. The file is
    // far beyond what loads at once, so the load runs in the background,
    // and far beyond what the thread reads before the window first looks.
    const int lead = 2000000;
    const qint64 size = qint64(512) << 20;
    const QString path = dir.filePath(QStringLiteral("free.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(randomBits(lead, 5)), qint64(lead));
        // The rest sparse: NUL characters, read as samples of 0.
        QVERIFY(file.resize(size));
    }
    MainWindow window;
    // Read into memory, as files above the threshold are not.
    window.fileSession().setMemoryThreshold(size);
    window.setLoadEventInterval(1);
    int polls = 0;
    const LoadWatcher canceller(window, [&polls](QProgressDialog *progress) {
        ++polls;
        progress->cancel();
    });
    window.openFile(path);
    QVERIFY(window.isLoading());
    QVERIFY(waitForLoad(window));
    QVERIFY(polls >= 1);
    const int loaded = window.loadedSamples()->data().size();
    QVERIFY2(loaded > 0 && loaded < size && loaded % 1000 == 0, qPrintable(QString::number(loaded)));
    const QByteArray content = randomBits(lead, 5);
    for (int i = 0; i < loaded; ++i) {
        const int expected = i < lead ? content.at(i) - '0' : 0;
        if (window.loadedSamples()->data().at(i) != expected)
            QFAIL(qPrintable(QStringLiteral("sample %1 differs").arg(i)));
    }
    QFile::remove(path);
}

void TestBackgroundLoad::outOfMemoryBox()
{
    MainWindow window;
    window.show();
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("small.txt"), QByteArray("0110"))));
    QCOMPARE(window.loadedSamples()->data().size(), 4);

    SampleVector::setAllocationLimit(1 << 20);
    QStringList texts;
    int dialogsAlive = -1;
    answerNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        texts << box->text();
        dialogsAlive = window.findChildren<QProgressDialog *>().size();
        box->button(QMessageBox::Ok)->click();
    });
    const QString big = writeFile(dir, QStringLiteral("big.txt"), randomBits(2 << 20, 9));
    window.openFile(big);
    QVERIFY(waitForLoad(window));

    QCOMPARE(texts, QStringList{QStringLiteral("File %1 is too large for the memory").arg(big)});
    QCOMPARE(dialogsAlive, 0);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.loadedSamples()->data().isEmpty());
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 0"));

    // With memory again, the same window loads as before.
    SampleVector::setAllocationLimit(-1);
    QVERIFY(openAndWait(window, big));
    QCOMPARE(window.loadedSamples()->data().size(), 2 << 20);
}

void TestBackgroundLoad::memoryGivenBack()
{
    MainWindow window;
    QVERIFY(openAndWait(window, longFile));
    QCOMPARE(window.loadedSamples()->data().size(), longSamples);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("seven.txt"), QByteArray("0110110"))));
    QCOMPARE(window.loadedSamples()->data().size(), 7);
    QCOMPARE(window.loadedSamples()->data().capacity(), 7);
}

void TestBackgroundLoad::vectorKeepsOrReturnsMemory_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("capacity");
    QTest::newRow("same") << 5000000 << 5000000 << 5000000;
    QTest::newRow("a little smaller keeps the block") << 5000000 << 3000000 << 5000000;
    QTest::newRow("under half gives it back") << 5000000 << 2400000 << 2400000;
    QTest::newRow("larger takes a new one") << 1000 << 5000000 << 5000000;
    QTest::newRow("nothing") << 5000000 << 0 << 0;
}

void TestBackgroundLoad::vectorKeepsOrReturnsMemory()
{
    QFETCH(int, first);
    QFETCH(int, second);

    SampleVector samples;
    samples.prepareFill(first);
    std::fill(samples.data(), samples.data() + first, quint8(7));
    samples.setFilled(first);
    samples.prepareFill(second);
    QVERIFY(samples.isEmpty());
    QTEST(samples.capacity(), "capacity");
    // Grown again through resize, the new samples are 0 whatever the block held.
    samples.resize(second);
    QVERIFY(std::all_of(samples.cbegin(), samples.cend(), [](quint8 v) { return v == 0; }));
}

VARNEL_TEST_MAIN(TestBackgroundLoad)
#include "tst_backgroundload.moc"
