// Loads that run beside the window: the progress dialog comes early, an
// abort or a close ends the load at once, the out-of-memory box can be
// answered, and memory goes back after a much smaller load.
#include "mainwindow.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QThread>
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

    // Every chunk takes a millisecond: the whole load would take seconds.
    QElapsedTimer sinceStart;
    qint64 shownAfter = -1;
    const LoadWatcher slow(window, [&](QProgressDialog *progress) {
        if (shownAfter < 0 && progress->isVisible())
            shownAfter = sinceStart.elapsed();
        QThread::msleep(1);
    });

    qint64 endedAfter = -1;
    QTimer ender;
    QElapsedTimer sinceAction;
    connect(&ender, &QTimer::timeout, &window, [&] {
        auto *progress = window.findChild<QProgressDialog *>();
        if (!progress || !progress->isVisible() || sinceAction.isValid())
            return;
        sinceAction.start();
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
    });
    connect(&window, &MainWindow::samplesLoaded, &window, [&] {
        if (sinceAction.isValid())
            endedAfter = sinceAction.elapsed();
    });
    ender.start(10);
    sinceStart.start();
    window.openFile(longFile);
    QVERIFY(window.isLoading());
    QVERIFY(!window.blockFrame->isEnabled());
    QVERIFY(waitForLoad(window));

    QVERIFY2(shownAfter >= 0 && shownAfter <= 500, qPrintable(QString::number(shownAfter)));
    QVERIFY2(endedAfter >= 0 && endedAfter <= 200, qPrintable(QString::number(endedAfter)));
    const int size = window.sampleData().size();
    QVERIFY2(size > 0 && size < longSamples && size % 1000 == 0, qPrintable(QString::number(size)));
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(size));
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
    }
}

void TestBackgroundLoad::abortWhileRunningFreely()
{
    // The reading thread does not wait for the window here: an abort still
    // lands on a whole chunk, and the samples are the file's.
    MainWindow window;
    window.setLoadEventInterval(1);
    const LoadWatcher canceller(window, [](QProgressDialog *progress) { progress->cancel(); });
    QVERIFY(openAndWait(window, longFile));
    const int size = window.sampleData().size();
    QVERIFY2(size > 0 && size % 1000 == 0, qPrintable(QString::number(size)));
    const QByteArray content = randomBits(longSamples, 5);
    for (int i = 0; i < size; ++i) {
        if (window.sampleData().at(i) != content.at(i) - '0')
            QFAIL(qPrintable(QStringLiteral("sample %1 differs").arg(i)));
    }
}

void TestBackgroundLoad::outOfMemoryBox()
{
    MainWindow window;
    window.show();
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("small.txt"), QByteArray("0110"))));
    QCOMPARE(window.sampleData().size(), 4);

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
    QVERIFY(window.sampleData().isEmpty());
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 0"));

    // With memory again, the same window loads as before.
    SampleVector::setAllocationLimit(-1);
    QVERIFY(openAndWait(window, big));
    QCOMPARE(window.sampleData().size(), 2 << 20);
}

void TestBackgroundLoad::memoryGivenBack()
{
    MainWindow window;
    QVERIFY(openAndWait(window, longFile));
    QCOMPARE(window.sampleData().size(), longSamples);
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("seven.txt"), QByteArray("0110110"))));
    QCOMPARE(window.sampleData().size(), 7);
    QCOMPARE(window.sampleData().capacity(), 7);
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
