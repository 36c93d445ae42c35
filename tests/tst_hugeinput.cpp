// Files of more samples than one vector holds, made sparse so they take no
// disk: the load is capped with the "(only %2Gb)" title, can be aborted
// early, and positions past 2^31 bytes stay exact for the load and the copy.

#include "findbar.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QClipboard>
#include <QLabel>
#include <QProgressDialog>
#include <QtTest>

namespace {

constexpr qint64 twoTo31 = qint64(1) << 31;

// A sparse file of `size` bytes, NUL everywhere but `marker` at `at`.
QString sparseFile(const QTemporaryDir &dir, qint64 size, qint64 at = -1, const QByteArray &marker = {})
{
    QString path = dir.filePath(QStringLiteral("huge.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
        qFatal("cannot make a sparse file");
    if (at >= 0 && (!file.seek(at) || file.write(marker) != marker.size()))
        qFatal("cannot write the marker");
    return path;
}

void enter(QLineEdit *edit, const QString &text)
{
    enterText(edit, text);
}

// "Bit:" set on a small file first, so the huge one is loaded (and its
// vector of 2^31 bytes filled) once, not once per setting.
void setBits(MainWindow &window, const QTemporaryDir &dir, int bits)
{
    QVERIFY(openAndWait(window, writeFile(dir, QStringLiteral("small.txt"), QByteArray(64, '1'))));
    enter(window.cntBitLineEdit, QString::number(bits));
}

} // namespace

class TestHugeInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cappedLoadAborts_data();
    void cappedLoadAborts();
    void positionsPast2GiB_data();
    void positionsPast2GiB();

private:
    QTemporaryDir dir;
};

void TestHugeInput::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestHugeInput::cappedLoadAborts_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("extra"); // samples past 2^31
    QTest::newRow("1 bit") << 1 << qint64(100);
    QTest::newRow("8 bits") << 8 << qint64(7);
}

void TestHugeInput::cappedLoadAborts()
{
    QFETCH(int, bits);
    QFETCH(qint64, extra);

    const QString path = sparseFile(dir, bits * (twoTo31 + extra) + bits - 1);
    MainWindow window;
    window.setLoadEventInterval(0);
    setBits(window, dir, bits);
    int cancelled = 0;
    const LoadWatcher canceller(window, [&cancelled](QProgressDialog *progress) {
        cancelled += !progress->wasCanceled();
        progress->cancel();
    });
    QVERIFY(openAndWait(window, path));

    QCOMPARE(cancelled, 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("huge.txt (only %1Gb) - Varnel").arg(2 * bits));
    // Cancelled after the first chunk: that chunk's samples stay.
    QCOMPARE(window.sampleData().size(), 1000);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 1000"));
    QVERIFY(std::all_of(window.sampleData().cbegin(), window.sampleData().cend(), [](quint8 v) { return v == 0; }));
    QVERIFY(!window.isLoading());
    // The status bar says both: the load was stopped, and even a whole one
    // would not have reached the end.
    const auto *note = window.findChild<QLabel *>(QStringLiteral("labelLoadNote"));
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("Load stopped: 1 000 of %1 samples read; only %1 of the %2 samples from "
                                          "\"Start:\" fit one load: reach the rest through \"Start:\"")
                               .arg(groupedNumber(largestLoad), groupedNumber(twoTo31 + extra)));
}

void TestHugeInput::positionsPast2GiB_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("index"); // where the marker's samples begin

    QTest::newRow("8 bits from sample 2^30") << 8 << (1 << 30) << 1234;
    QTest::newRow("2 bits from sample 2^30 + 5") << 2 << (1 << 30) + 5 << 2000;
    QTest::newRow("1 bit near the int limit") << 1 << int(twoTo31 - 1000) << 1500;
    QTest::newRow("8 bits from the last int") << 8 << int(twoTo31 - 1) << 3;
}

void TestHugeInput::positionsPast2GiB()
{
    QFETCH(int, bits);
    QFETCH(int, start);
    QFETCH(int, index);

    // Four samples of known value right at the byte position.
    const QList<int> values = {1, (1 << bits) - 1, 0, 1 << (bits - 1)};
    QByteArray marker;
    for (const int v : values)
        marker += QByteArray::number(v, 2).rightJustified(bits, '0');
    const qint64 at = qint64(bits) * (qint64(start) + index);
    QVERIFY(at > twoTo31);
    const qint64 size = qint64(bits) * (qint64(start) + 3000);
    const QString path = sparseFile(dir, size, at, marker);

    MainWindow window;
    window.setLoadEventInterval(0);
    setBits(window, dir, bits);
    // The load of the whole file before "Start:" is set ends at once; the
    // one of 3000 samples from "Start:" runs to its end.
    int cancelled = 0;
    const LoadWatcher canceller(window, [&cancelled](QProgressDialog *progress) {
        if (progress->maximum() > 3000 && !progress->wasCanceled()) {
            progress->cancel();
            ++cancelled;
        }
    });
    QVERIFY(openAndWait(window, path));
    QCOMPARE(cancelled, 1);
    enter(window.numBlockLineEdit, QString::number(start));
    QCOMPARE(window.numBlockLineEdit->text(), QString::number(start));

    const SampleVector &samples = window.sampleData();
    QCOMPARE(samples.size(), 3000);
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(int(samples.at(index + i)), values.at(i));
    QCOMPARE(int(samples.at(index - 1)), 0);
    QCOMPARE(int(samples.at(index + values.size())), 0);

    emit window.photoWidget->sigSelChanged(index, values.size());
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(marker));
}

VARNEL_TEST_MAIN(TestHugeInput)
#include "tst_hugeinput.moc"
