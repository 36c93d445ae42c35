#include "mainwindow.h"
#include "referencesamples.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

// A copy reads the file's characters too. Whatever it leaves behind must not
// reach the next load: that load gives the samples a fresh load gives, and
// reads its file no more than once.
class TestCopyThenLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadAfterCopy_data();
    void loadAfterCopy();

private:
    QTemporaryDir dir;
};

namespace {

QByteArray crlfLines(qint64 bytes, quint32 seed)
{
    QByteArray content;
    for (quint32 line = 0; content.size() < bytes; ++line)
        content += randomBits(62, seed + line) + "\r\n";
    return content;
}

QByteArray utf16le(const QByteArray &latin1)
{
    QByteArray bytes("\xff\xfe");
    bytes.reserve(2 + 2 * latin1.size());
    for (const char c : latin1)
        bytes += QByteArray(1, c) + '\0';
    return bytes;
}

// What this process has read through read() calls so far, from the
// kernel's count; -1 where there is none.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

template<class A, class B>
int firstDifference(const A &a, const B &b)
{
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return mismatch.first == a.end() && mismatch.second == b.end() ? -1 : int(mismatch.first - a.begin());
}

} // namespace

void TestCopyThenLoad::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    if (bytesReadSoFar() < 0)
        QSKIP("no count of the bytes this process reads");
}

void TestCopyThenLoad::loadAfterCopy_data()
{
    QTest::addColumn<QByteArray>("copied"); // the file a copy reads first
    QTest::addColumn<QByteArray>("loaded"); // then loaded; empty: the copied file again
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("copyLength");

    const QByteArray plain = randomBits(300000, 1);
    const QByteArray crlf = crlfLines(2100000, 2);
    // Every kind of file whose characters the text stream has to find.
    QTest::newRow("CRLF") << plain << crlf << 1 << 20481;
    QTest::newRow("CRLF, 3 bits") << plain << crlf << 3 << 20481;
    QTest::newRow("UTF-16") << plain << utf16le(randomBits(1100000, 3)) << 1 << 20481;
    QTest::newRow("binary read as text") << plain << randomBytes(2000000, 4) << 1 << 20481;
    QTest::newRow("reload of the same CRLF file") << crlf << QByteArray() << 1 << 20481;
    // A copy reaching past what the next file holds.
    QTest::newRow("binary after a copy of 1.9 M characters") << crlf << randomBytes(2000000, 5) << 1 << 1900000;
}

void TestCopyThenLoad::loadAfterCopy()
{
    QFETCH(QByteArray, copied);
    QFETCH(QByteArray, loaded);
    QFETCH(int, bits);
    QFETCH(int, copyLength);
    const QString copiedPath = writeFile(dir, QStringLiteral("copied.txt"), copied);
    const QString loadedPath = loaded.isEmpty() ? copiedPath : writeFile(dir, QStringLiteral("loaded.bin"), loaded);

    MainWindow window;
    QVERIFY(openAndWait(window, copiedPath));
    if (bits != 1)
        enterText(window.cntBitLineEdit, QString::number(bits));
    emit window.photoWidget->sigSelChanged(0, copyLength);
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().size(), copyLength * bits);

    const qint64 readBefore = bytesReadSoFar();
    if (loaded.isEmpty())
        enterText(window.cntBitLineEdit, QString::number(bits));
    else
        QVERIFY(openAndWait(window, loadedPath));
    const qint64 read = bytesReadSoFar() - readBefore;

    // The file once, and the first bytes the window looks at to tell a
    // binary file.
    const qint64 size = QFileInfo(loadedPath).size();
    QVERIFY2(read <= size + (qint64(128) << 10),
             qPrintable(QStringLiteral("%1 bytes read for a file of %2").arg(read).arg(size)));

    const QVector<quint8> expected = referenceSamples(loadedPath, bits, 0);
    QCOMPARE(window.loadedSamples()->data().size(), expected.size());
    QCOMPARE(firstDifference(window.loadedSamples()->data(), expected), -1);
}

VARNEL_TEST_MAIN(TestCopyThenLoad)
#include "tst_copythenload.moc"
