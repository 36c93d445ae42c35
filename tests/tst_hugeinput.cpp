// Files of more samples than one vector holds, made sparse so they take no
// disk: they open mapped and whole, without a load to abort, and positions
// past 2^31 bytes stay exact for the view and the copy.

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
    void opensWhole_data();
    void opensWhole();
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

void TestHugeInput::opensWhole_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("extra"); // samples past 2^31
    QTest::newRow("1 bit") << 1 << qint64(100);
    QTest::newRow("8 bits") << 8 << qint64(7);
}

void TestHugeInput::opensWhole()
{
    QFETCH(int, bits);
    QFETCH(qint64, extra);

    // The last sample spells 1.
    const QString path = sparseFile(dir, bits * (twoTo31 + extra) + bits - 1, bits * (twoTo31 + extra - 1),
                                    QByteArray(bits - 1, '0') + '1');
    MainWindow window;
    window.setLoadEventInterval(0);
    setBits(window, dir, bits);
    int dialogs = 0;
    const LoadWatcher watcher(window, [&dialogs](QProgressDialog *) { ++dialogs; });
    QVERIFY(openAndWait(window, path));

    QCOMPARE(dialogs, 0);
    QVERIFY(!window.isLoading());
    QCOMPARE(window.windowTitle(), QStringLiteral("huge.txt - Varnel"));
    QCOMPARE(window.source()->sampleCount(), twoTo31 + extra);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(twoTo31 + extra));
    QCOMPARE(window.source()->valueAt(twoTo31 + extra - 1), 1);
    QCOMPARE(window.source()->valueAt(twoTo31 + extra - 2), 0);
    // Nothing was cut short: no note in the status bar.
    const auto *note = window.findChild<QLabel *>(QStringLiteral("labelLoadNote"));
    QVERIFY(note);
    QVERIFY(note->isHidden());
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
    // Too large for memory: the file opens mapped, and "Start:" moves it.
    QVERIFY(openAndWait(window, path));
    enter(window.numBlockLineEdit, QString::number(start));
    QCOMPARE(window.numBlockLineEdit->text(), QString::number(start));

    const SampleSnapshot samples = window.source();
    QCOMPARE(samples->sampleCount(), qint64(3000));
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(samples->valueAt(index + i), values.at(i));
    QCOMPARE(samples->valueAt(index - 1), 0);
    QCOMPARE(samples->valueAt(index + values.size()), 0);

    emit window.photoWidget->sigSelChanged(index, values.size());
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(marker));
}

VARNEL_TEST_MAIN(TestHugeInput)
#include "tst_hugeinput.moc"
