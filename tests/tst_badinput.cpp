// Bad input and faults around the loaded file: odd contents, things that
// are not regular files, files without read access and files that change
// under the viewer. Every case must end in a clear outcome: the samples the
// conversion rule gives, or the error box; never a crash, a hang or a
// write to the file.

#include "mainwindow.h"
#include "modalwatcher.h"
#include "referencesamples.h"
#include "testsupport.h"
#include "unprivilegedscope.h"

#include <QClipboard>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(QVector<quint8>)

namespace {

// Returns without waiting for a load, unlike enterText(), so it suits the small files here, whose
// samples are read straight after the key press.
void enter(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Copies the samples, so a result taken before a load can still be compared after the window has
// moved on to other samples.
QVector<quint8> loadedSamples(const MainWindow &window)
{
    const SampleVector &samples = window.loadedSamples()->data();
    return QVector<quint8>(samples.cbegin(), samples.cend());
}

// Opens `path` in the window, then applies "Bit:" and "Start:" as a user
// would, each with Return. Returns the samples held before the last load,
// which a load count of 0 leaves in place.
QVector<quint8> loadWith(MainWindow &window, const QString &path, int bits, qint64 start)
{
    QVector<quint8> before = loadedSamples(window);
    window.openFile(path);
    // Steps at the defaults (1 bit, start 0) are skipped, which presumes a window that still has
    // them. The bits go in before the start, because the start counts groups of that many
    // characters.
    if (bits != 1) {
        before = loadedSamples(window);
        enter(window.cntBitLineEdit, QString::number(bits));
    }
    if (start != 0) {
        before = loadedSamples(window);
        enter(window.numBlockLineEdit, QString::number(start));
    }
    return before;
}

// The code units of `text` as byte pairs without a byte-order mark, which the caller puts in
// front. "0" is U+0030 and gives 30 00 in little-endian order, 00 30 in big-endian.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        // The explicit length of 1 keeps a zero byte, which is what the high half of a digit is; a
        // plain C string would end there.
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// For every position of a group of `bits` characters, each foreign
// character once in that position among bit digits, plus the signs and
// spaces that QString::toInt treats specially.
QByteArray foreignInEveryPosition(int bits)
{
    // The NUL needs a length of its own, as a literal would be empty. The last two entries are
    // single characters of two and three bytes in UTF-8, and 0xff is no valid UTF-8 at all.
    const QList<QByteArray> foreign = {" ", "\t", "\n",   "\r",   QByteArray(1, '\0'), "+",           "-", "2",
                                       "a", "x",  "\x7f", "\xff", "\xc3\xa9",          "\xe2\x82\xac"};
    QByteArray content;
    for (int position = 0; position < bits; ++position) {
        for (const QByteArray &c : foreign) {
            for (const char digit : {'0', '1'}) {
                QByteArray group(bits, digit);
                // One byte is replaced by the whole foreign character, so a group can grow: with 3
                // bits, position 1 and digit 0, the two-byte character gives 30 c3 a9 30. From
                // there on byte offsets and character offsets no longer agree.
                group.replace(position, 1, c);
                content += group;
            }
        }
    }
    // Signs and spaces beside runs of ones; with 3 bits this begins "-11 +111--1". A group read as
    // "-11" converts to -3, which a quint8 holds as 253.
    content += "-" + QByteArray(bits - 1, '1') + " +" + QByteArray(bits, '1') + "--1 +-1 1 1 \n1\n";
    return content;
}

#ifdef Q_OS_UNIX
// If the window ever blocks in open() on a FIFO, this thread opens the
// writing end after a while, which releases it: the test then fails on
// what it checks instead of hanging.
class FifoWatchdog
{
public:
    // The path is copied into the thread's function, so the caller's array may be a temporary.
    explicit FifoWatchdog(const QByteArray &path)
        : thread([this, path] {
            std::unique_lock<std::mutex> lock(mutex);
            // Gives true when the destructor set `stop` within ten seconds, the normal case, and
            // then the pipe is never touched. False means the time ran out with the window still
            // in its call.
            if (stopped.wait_for(lock, std::chrono::seconds(10), [this] { return stop; }))
                return;
            while (!stop) {
                // Opening a FIFO for writing with O_NONBLOCK fails at once while nobody has it
                // open for reading. Success therefore means that a reader was there, possibly one
                // stuck in open(), and that it has now been let go.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    fired = true;
                    ::close(fd);
                    return;
                }
                // Waits rather than sleeps, because waiting releases the mutex and lets the
                // destructor set `stop`, which the loop condition then sees.
                stopped.wait_for(lock, std::chrono::milliseconds(50));
            }
        })
    {}
    ~FifoWatchdog()
    {
        {
            // Held only while `stop` is set: the flag cannot change between the thread's check and
            // its wait, so the notification is not lost. The lock must be gone before join(),
            // since the thread needs the mutex to wake up and finish.
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        stopped.notify_all();
        thread.join();
    }
    // Atomic because the test reads it without the mutex while the thread may still be running.
    std::atomic<bool> fired{false};

private:
    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
    // Has to stay the last member: the thread starts during construction and uses the members
    // above, which must exist by then.
    std::thread thread;
};
#endif

} // namespace

// The tests make their own windows but share one folder and the system clipboard. Expected samples
// come from referenceSamples(), which applies the conversion rule to the same file without the
// window's loader.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileContents_data();
    void fileContents();
    void oneLineOf100MB();
    void valuesBeyondColorTableDrawnPlain();

    void notRegularFile_data();
    void notRegularFile();
    void fileWithoutReadAccess();

    void fileChangedUnderViewer_data();
    void fileChangedUnderViewer();

private:
    // Lives for the whole run; a row that writes a name used before replaces that file.
    QTemporaryDir dir;
};

void TestBadInput::initTestCase()
{
    // Comes before any window is made, so that the settings a window saves land in the test
    // locations and not among the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestBadInput::init()
{
    // Runs before each row as well, so text copied by one row cannot satisfy the check of the
    // next.
    QGuiApplication::clipboard()->clear();
}

void TestBadInput::fileContents_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    // Counted in groups, not bytes: the reading begins at byte bits * start.
    QTest::addColumn<qint64>("start");

    QTest::newRow("empty") << QByteArray() << 1 << qint64(0);
    QTest::newRow("one byte") << QByteArray("1") << 1 << qint64(0);
    // 1 byte / 2 bits gives a count of 0, so no sample is expected although the file is not empty.
    QTest::newRow("one byte, shorter than a group") << QByteArray("1") << 2 << qint64(0);
    QTest::newRow("one NUL byte") << QByteArray(1, '\0') << 1 << qint64(0);

    // 24 bytes, but only 20 characters once the four CRLF pairs have become line feeds. The count
    // follows the bytes, so at 1 bit there are 24 samples and the last 4 stay 0. With 2 bits,
    // start 3 is byte 6, the first digit of the second line.
    const QByteArray crlf = "0101\r\n1100\r\n1\r\n0110110\r\n";
    QTest::newRow("CRLF, 1 bit") << crlf << 1 << qint64(0);
    QTest::newRow("CRLF, 3 bits") << crlf << 3 << qint64(0);
    QTest::newRow("CRLF, 2 bits, start 3") << crlf << 2 << qint64(3);
    QTest::newRow("lone CR") << QByteArray("01\r10\r\r\r1") << 2 << qint64(0);

    const QString bits = QStringLiteral("0110100111010001\n1010");
    // The mark takes three bytes: start 2 at 1 bit falls on its last byte, and start 1 at 3 bits
    // on the first digit after it.
    const QByteArray utf8Bom = "\xef\xbb\xbf" + bits.toLatin1();
    QTest::newRow("UTF-8 BOM") << utf8Bom << 1 << qint64(0);
    QTest::newRow("UTF-8 BOM, start in the mark") << utf8Bom << 1 << qint64(2);
    QTest::newRow("UTF-8 BOM, start after it") << utf8Bom << 3 << qint64(1);
    // After the two-byte mark a character begins at each even byte. Start 3 at 2 bits is byte 6, a
    // character boundary; start 5 at 1 bit is byte 5, the second half of a character.
    const QByteArray utf16Le = QByteArray("\xff\xfe") + utf16(bits, false);
    QTest::newRow("UTF-16LE BOM") << utf16Le << 1 << qint64(0);
    QTest::newRow("UTF-16LE BOM, start even") << utf16Le << 2 << qint64(3);
    QTest::newRow("UTF-16LE BOM, start odd") << utf16Le << 1 << qint64(5);
    const QByteArray utf16Be = QByteArray("\xfe\xff") + utf16(bits, true);
    QTest::newRow("UTF-16BE BOM") << utf16Be << 4 << qint64(0);
    QTest::newRow("UTF-16BE BOM, start moved") << utf16Be << 1 << qint64(10);

    // The length is given because a C string would stop at the first NUL, and the literal is split
    // because "\0" followed directly by "10" would be read as one octal escape.
    const QByteArray nuls = QByteArray("01\0\0"
                                       "10\0"
                                       "1\0\0\0"
                                       "11",
                                       12);
    QTest::newRow("NUL bytes, 1 bit") << nuls << 1 << qint64(0);
    QTest::newRow("NUL bytes, 2 bits") << nuls << 2 << qint64(1);
    QTest::newRow("random binary, 1 bit") << randomBytes(65536, 1) << 1 << qint64(0);
    QTest::newRow("random binary, 5 bits") << randomBytes(65536, 2) << 5 << qint64(7);
    QTest::newRow("random binary, 8 bits") << randomBytes(65536, 3) << 8 << qint64(0);

    // Runs through the widths 1 to 8, the most bits that fit the quint8 a sample is held in.
    for (int b = 1; b <= 8; ++b) {
        const QByteArray name = "foreign character in every position, " + QByteArray::number(b) + " bits";
        QTest::newRow(name.constData()) << foreignInEveryPosition(b) << b << qint64(0);
    }
    QTest::newRow("foreign characters, start moved") << foreignInEveryPosition(4) << 4 << qint64(13);
}

void TestBadInput::fileContents()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(qint64, start);

    const QString path = writeFile(dir, QStringLiteral("content.txt"), content);
    MainWindow window;
    // Closes an unexpected box instead of letting it block the run, and its count then fails the
    // test.
    ModalWatcher watcher;
    loadWith(window, path, bits, start);

    QCOMPARE(watcher.modalCount, 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("content.txt - Varnel"));
    // Reads first at byte 0, as loadWith() opens the file at start 0 before it moves the start. A
    // byte-order mark therefore counts even for rows whose start lies behind it.
    const QVector<quint8> expected = referenceSamples(path, bits, start);
    // A load count of 0 shows no samples at all.
    QCOMPARE(loadedSamples(window), expected);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(loadedSamples(window).size()));
    // The palette has one colour per possible value, 8 for 3 bits. It is checked only when there
    // are samples to colour.
    if (!expected.isEmpty())
        QCOMPARE(window.photoWidget->property("colorCnt").toInt(), 1 << bits);
}

void TestBadInput::oneLineOf100MB()
{
    // One line without a line feed, mostly bit digits with a few others.
    QByteArray pattern(4093, '0');
    QRandomGenerator generator(42);
    // About one character in 16 is foreign, drawn from "2", space, "-" and "x". These are ASCII
    // without CR, so a byte offset in the file is also a character offset in the text.
    for (char &c : pattern)
        c = generator.bounded(16) == 0 ? "2 -x"[generator.bounded(4)] : char('0' + generator.bounded(2));
    const int size = 100 * 1024 * 1024;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The last write is cut to what is left: 25618 whole patterns make 104854474 bytes, and
        // 3126 remain of the 104857600.
        for (int written = 0; written < size; written += pattern.size())
            QVERIFY(out.write(pattern.constData(), std::min(pattern.size(), size - written)) > 0);
    }

    MainWindow window;
    // Read into memory, as files above the threshold are not.
    window.fileSession().setMemoryThreshold(size);
    // A file this long may load in the background, so the test has to wait for the end before it
    // looks at the samples.
    QVERIFY(openAndWait(window, path));
    const SampleVector &samples = window.loadedSamples()->data();
    QCOMPARE(samples.size(), size);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: %1").arg(size));

    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream stream(&in);
    const QString text = stream.readAll();
    QCOMPARE(text.size(), size);
    // Checking every group by the rule would take long; a stride that is
    // prime to the pattern's length still reaches every pattern offset.
    for (int i = 0; i < size; i += 997) {
        const quint8 expected = quint8(text.mid(i, 1).toInt(nullptr, 2));
        if (samples.at(i) != expected)
            QFAIL(qPrintable(QStringLiteral("sample %1 is %2, expected %3").arg(i).arg(samples.at(i)).arg(expected)));
    }
    // The stride stops at 104857481, 118 samples short of the end, so the last one is checked by
    // itself.
    QCOMPARE(samples.at(size - 1), quint8(text.right(1).toInt(nullptr, 2)));
}

void TestBadInput::valuesBeyondColorTableDrawnPlain()
{
    // With 2 bits the table has 4 colours, but "-1" converts to 255.
    const QByteArray groups = "11-1+1 1101-00-1";
    const QString path = writeFile(dir, QStringLiteral("signs.txt"), groups);
    MainWindow window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadWith(window, path, 2, 0);

    const QVector<quint8> expected = referenceSamples(path, 2, 0);
    QCOMPARE(loadedSamples(window), expected);
    // Makes sure the file really holds a value outside the table; without one the pixel checks
    // below would prove nothing about it.
    QVERIFY(expected.contains(255));

    DPhoto *view = window.photoWidget;
    const QImage &raster = view->viewRaster();
    const int pointSize = window.spinBoxPointSize->value();
    const int period = int(view->period());
    // A whole row must fit the raster, or the pixel positions below would fall outside the image.
    QVERIFY(raster.width() >= period * pointSize);
    for (int k = 0; k < expected.size(); ++k) {
        const int value = expected.at(k);
        // The sample under the cursor is drawn from the other table. Either table is indexed only
        // for values below 4, the number of colours 2 bits have.
        const QRgb *table = k == view->cursorPosition() ? view->selectedColors() : view->colors();
        const QRgb colour = value < 4 ? table[value] : outOfTableColor;
        // One pixel in from the corner of the sample's square. With period 4 and point size 5,
        // sample 6 is in column 2 of row 1, so pixel (11, 6) is read.
        const QPoint pixel((k % period) * pointSize + 1, (k / period) * pointSize + 1);
        QCOMPARE(raster.pixel(pixel), colour);
    }
}

void TestBadInput::notRegularFile_data()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and device files are shown on Unix only");
#else
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");

    const QString folder = dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ::unlink(QFile::encodeName(fifo).constData());
    // mkfifo() fails on a name that exists, hence the unlink() before it; the links below are
    // removed first for the same reason.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        qFatal("cannot make a named pipe");
    const QString fifoLink = dir.filePath(QStringLiteral("pipe-link"));
    QFile::remove(fifoLink);
    QFile::link(fifo, fifoLink);
    const QString regular = writeFile(dir, QStringLiteral("regular.txt"), "0110");
    const QString regularLink = dir.filePath(QStringLiteral("regular-link"));
    QFile::remove(regularLink);
    QFile::link(regular, regularLink);

    QTest::newRow("folder") << folder << true;
    QTest::newRow("named pipe") << fifo << true;
    QTest::newRow("link to a named pipe") << fifoLink << true;
    // Reading /dev/zero would never reach an end, and /dev/null would pass for an empty file, so
    // the kind of file has to decide and not its content.
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << true;
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null") << true;
    // The counterpart to the linked pipe: what a link points to counts, not that it is a link.
    QTest::newRow("link to a regular file") << regularLink << false;
#endif
}

void TestBadInput::notRegularFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, path);
    QFETCH(bool, refused);

    // Loaded first, so that the test can tell a refused file that leaves the samples alone from
    // one that clears them.
    const QString previous = writeFile(dir, QStringLiteral("previous.txt"), "1100101");
    MainWindow window;
    window.openFile(previous);
    const QVector<quint8> before = loadedSamples(window);
    QCOMPARE(before.size(), 7);

    ModalWatcher watcher;
    bool watchdogFired = false;
    {
        // The watchdog lives only around the open. Its flag is copied out before the closing
        // brace, where the destructor stops and joins the thread.
        FifoWatchdog watchdog(QFile::encodeName(path));
        window.openFile(path);
        watchdogFired = watchdog.fired;
    }
    QVERIFY2(!watchdogFired, "the window blocked opening a named pipe");

    if (!refused) {
        QCOMPARE(watcher.modalCount, 0);
        QCOMPARE(loadedSamples(window), referenceSamples(path, 1, 0));
        return;
    }
    QCOMPARE(watcher.titles, QStringList{QStringLiteral("Error")});
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("Bin file %1 not open").arg(path)});
    QCOMPARE(loadedSamples(window), before);

    // Nothing is open now: a reload does nothing and a copy gives no text.
    enter(window.cntBitLineEdit, QStringLiteral("2"));
    QCOMPARE(loadedSamples(window), before);
    // A copy that did nothing would leave this text in place, so the empty clipboard below shows
    // that the copy ran and gave nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    // Stands in for a selection made with the mouse: 4 samples from sample 0.
    emit window.photoWidget->sigSelChanged(0, 4);
    window.actionCopy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // Still the one box from the refused open; neither the reload nor the copy brought up another.
    QCOMPARE(watcher.modalCount, 1);
#endif
}

void TestBadInput::fileWithoutReadAccess()
{
#ifndef Q_OS_UNIX
    QSKIP("file permissions are shown on Unix only");
#else
    // The folder must be open to everyone, so only the file's own mode
    // stands in the way.
    QTemporaryDir open;
    QVERIFY(open.isValid());
    // QTemporaryDir makes its folder for the owner alone, so another user could not even reach the
    // file without these rights.
    QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                   QFile::ExeGroup));
    const QString path = writeFile(open, QStringLiteral("secret.txt"), "0101");
    // Only the write bit is left, so the mode denies reading to the owner too.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));

    MainWindow window;
    ModalWatcher watcher;
    {
        UnprivilegedScope unprivileged;
        // Root may read a file whatever its mode says, so without the change of identity the open
        // would succeed and the test would show nothing.
        if (!unprivileged.active)
            QSKIP("cannot take the identity of an ordinary user here");
        window.openFile(path);
    }
    QCOMPARE(watcher.titles, QStringList{QStringLiteral("Error")});
    QCOMPARE(watcher.texts, QStringList{QStringLiteral("Bin file %1 not open").arg(path)});
    // The title names the refused file all the same, while the samples stay empty because this
    // window had loaded nothing before.
    QCOMPARE(window.windowTitle(), QStringLiteral("secret.txt - Varnel"));
    QVERIFY(window.loadedSamples()->data().isEmpty());
#endif
}

void TestBadInput::fileChangedUnderViewer_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("action");

    // Crosses five changes with three actions into 15 rows, named like "grown, then copy".
    for (const char *change : {"truncated", "emptied", "grown", "deleted", "replaced"}) {
        for (const char *action : {"start", "bit", "copy"}) {
            const QByteArray name = QByteArray(change) + ", then " + action;
            QTest::newRow(name.constData()) << QString::fromLatin1(change) << QString::fromLatin1(action);
        }
    }
}

void TestBadInput::fileChangedUnderViewer()
{
#ifndef Q_OS_LINUX
    QSKIP("reading a deleted file back needs /proc/self/fd");
#else
    QFETCH(QString, change);
    QFETCH(QString, action);

    QByteArray original;
    QRandomGenerator generator(7);
    // Lines of 60 digits and a line feed, so that groups and copied ranges also run across line
    // ends.
    for (int i = 0; i < 6000; ++i)
        original += i % 61 == 60 ? '\n' : char('0' + generator.bounded(2));
    const QString path = writeFile(dir, QStringLiteral("changing.txt"), original);

    MainWindow window;
    window.openFile(path);
    QCOMPARE(loadedSamples(window), referenceSamples(path, 1, 0));
    const QVector<quint8> before = loadedSamples(window);

    // Our own handle on the file the viewer opened, to read that very file
    // (inode) back even after its name is gone or reused.
    QFile held(path);
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QString heldPath = QStringLiteral("/proc/self/fd/%1").arg(held.handle());

    // What the file the viewer opened should hold after the change. Deleting or replacing affects
    // only the name, so in those two cases it stays the original.
    QByteArray now = original;
    if (change == QLatin1String("truncated") || change == QLatin1String("emptied")) {
        now = original.left(change == QLatin1String("emptied") ? 0 : 2500);
        QVERIFY(QFile::resize(path, now.size()));
    } else if (change == QLatin1String("grown")) {
        const QByteArray tail = QByteArray("1\n0\n") + QByteArray(3000, '1');
        // Closed at the end of this branch, so the added bytes are written out before the time
        // stamp is moved back below.
        QFile out(path);
        QVERIFY(out.open(QIODevice::Append));
        QCOMPARE(out.write(tail), qint64(tail.size()));
        now += tail;
    } else if (change == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path));
    } else if (change == QLatin1String("replaced")) {
        const QString other = writeFile(dir, QStringLiteral("other.txt"), QByteArray(9000, '1'));
        // The system call replaces an existing target, which QFile::rename() refuses to do. The
        // path then leads to another file, while the viewer's handle and `held` stay with the old
        // one.
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    }
    // An hour back, so that any write by the viewer shows in the time stamp
    // however coarse the file system's clock.
    QVERIFY(held.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    // Read back instead of computed, as the file system may round the time it stores.
    const QDateTime modified = QFileInfo(heldPath).lastModified();
    QVERIFY(modified < QDateTime::currentDateTime().addSecs(-3000));

    ModalWatcher watcher;
    const int bits = action == QLatin1String("bit") ? 3 : 1;
    const qint64 start = action == QLatin1String("start") ? 7 : 0;
    if (action == QLatin1String("copy")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
        // Across the new end of a truncated or grown file.
        const int first = change == QLatin1String("grown") ? 5990 : 2480;
        emit window.photoWidget->sigSelChanged(first, 40);
        window.actionCopy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), referenceCopy(heldPath, 1, 0, first, 40));
        // Checked against the bytes known to be in the file as well, so the test does not rest on
        // the text stream alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(now.mid(first, 40)));
        // A copy reads the file again but must not touch the samples already shown.
        QCOMPARE(loadedSamples(window), before);
    } else {
        if (bits != 1)
            enter(window.cntBitLineEdit, QString::number(bits));
        if (start != 0)
            enter(window.numBlockLineEdit, QString::number(start));
        // Counted from the changed size: cut to 2500 bytes, start 7 leaves 2493 samples; grown to
        // 9004 bytes, 3 bits give 3001.
        const QVector<quint8> expected = referenceSamples(heldPath, bits, start);
        // A load count of 0 (an emptied file) shows no samples.
        QCOMPARE(loadedSamples(window), expected);
    }
    QCOMPARE(watcher.modalCount, 0);
    // Closed before the file is checked, so that a write made on closing would be noticed too.
    window.close();

    // A fresh handle through the held descriptor reads from the beginning, even when the file has
    // no name any more.
    QFile check(heldPath);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), now);
    QCOMPARE(QFileInfo(heldPath).lastModified(), modified);
#endif
}

VARNEL_TEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
