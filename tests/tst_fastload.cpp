/*
 * Loads bit files with the code under test and compares the samples with those of a plain
 * QTextStream reading. The checks climb from the bare group converter to SampleReader, then to
 * readSamples with its index and codec choice, and last to a whole MainWindow. Data functions
 * supply the contents as rows; the file tests write a row to a shared temporary directory, load it
 * and ask firstDifference for -1. Many sizes sit around two limits, the chunk of 1000 groups and
 * the block of 2048000 bytes, so that oddities fall on either side of them.
 */
#include "characterindex.h"
#include "mainwindow.h"
#include "referencesamples.h"
#include "sampleconversion.h"
#include "sampleload.h"
#include "samplereader.h"
#include "testsupport.h"

#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <algorithm>

// The byte path of the loader must give the very samples that reading the
// file through its text stream gives, chunk by chunk, on any file.
class TestFastLoad : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared, initTestCase first, and calls a slot ending
    // in _data to build the rows that its partner is then run with, one by one.
    void initTestCase();
    void asciiGroups_data();
    void asciiGroups();
    void randomAsciiGroups();
    void readerMatchesStream_data();
    void readerMatchesStream();
    void randomFiles();
    void readsTheFileOnce_data();
    void readsTheFileOnce();
    void codecFromTheFileStart_data();
    void codecFromTheFileStart();
    void windowLoadMatches_data();
    void windowLoadMatches();
    void abortKeepsWholeChunks_data();
    void abortKeepsWholeChunks();

private:
    // Shared by the tests and deleted with the object. Each file test uses file names of its own,
    // so a row overwrites just the file of the row before it.
    QTemporaryDir dir;
};

namespace {

// A group is the run of characters that makes one sample. The abort test rests on this size too:
// three chunks are 3000 samples.
constexpr int chunkGroups = 1000;
// The reader's block for 1 and 8 characters a sample: lcm(16384, 8000).
constexpr int blockBytes = 2048000;

// The codec state is kept beside the samples because two routes can agree on every sample and
// still end with different codecs.
struct Loaded
{
    QVector<quint8> samples;
    int codecMib = 0;
    bool autoDetect = false;
};

// The rule read plainly: a text stream in text mode, chunks of 1000 groups,
// QString::mid and toInt for every group, the count from the byte size.
Loaded plainLoad(const QString &path, int bits, qint64 start)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    // The count comes from bytes, not characters, so it can exceed what the text holds: 10 bytes
    // of UTF-16 with a mark give n = 10 at one character a sample, but just 4 characters. A start
    // past the end gives 0 instead of a negative size.
    const qint64 n = std::max<qint64>(file.size() / bits - start, 0);
    Loaded result;
    // New elements are zero, so samples for which the text has no characters left stay 0. The
    // other load must end with the same zeros.
    result.samples.resize(int(n));
    stream.seek(bits * start);
    for (qint64 loaded = 0; loaded < n; loaded += chunkGroups) {
        // The length is in decoded characters with line ends already translated, so a chunk holds
        // the same number of groups however many bytes they took.
        const QString chunk = stream.read(qint64(bits) * chunkGroups);
        // The division drops an incomplete last group: 5 characters at 4 a sample give one sample.
        // A group that is no binary number converts to 0, and "-1" becomes 255 in the quint8.
        for (int i = 0; i < chunk.size() / bits && loaded + i < n; ++i)
            result.samples[int(loaded + i)] = quint8(chunk.mid(i * bits, bits).toInt(nullptr, 2));
    }
    result.codecMib = stream.codec()->mibEnum();
    result.autoDetect = stream.autoDetectUnicode();
    return result;
}

// Uses the same count and zero-filled array as plainLoad, so the two results compare directly.
// With n = 0 no chunk is read and bytesFirst keeps the caller's value.
Loaded readerLoad(const QString &path, int bits, qint64 start, bool *bytesFirst = nullptr)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    const qint64 n = std::max<qint64>(file.size() / bits - start, 0);
    Loaded result;
    result.samples.resize(int(n));
    {
        // The braces end the reader's life before the file's mode is checked below, so its
        // destructor has run by then. The start is passed in characters, bits * start, not in
        // samples.
        SampleReader reader(file, bits, chunkGroups, bits * start);
        for (qint64 loaded = 0; loaded < n; loaded += chunkGroups) {
            // The last request is cut to what remains: n = 2500 asks for 1000, 1000 and 500, which
            // keeps the writes inside the array.
            reader.readChunk(result.samples.data() + loaded, int(std::min<qint64>(chunkGroups, n - loaded)));
            if (loaded == 0 && bytesFirst)
                *bytesFirst = reader.readsBytes();
        }
        result.codecMib = reader.codec()->mibEnum();
        result.autoDetect = reader.detectsUnicode();
    }
    // Clearing turns a lost text mode into a difference that the callers' comparisons report
    // whenever samples were expected.
    if (!file.isTextModeEnabled())
        result.samples.clear(); // the file must be left in text mode
    return result;
}

// Overwrites insert.size() bytes at the position instead of moving the rest along, so the length
// and the offsets behind it stay as they were. A three-byte mark at 2048000 replaces bytes 2048000
// to 2048002.
QByteArray withInsert(QByteArray bytes, int at, const QByteArray &insert)
{
    return bytes.replace(at, insert.size(), insert);
}

// Adds whole lines of 62 digits and two line-end bytes until the size is reached, so the result
// can run up to 63 bytes over. 3000000 is 46875 lines of 64 bytes exactly.
QByteArray crlfLines(qint64 bytes, quint32 seed)
{
    QByteArray content;
    for (quint32 line = 0; content.size() < bytes; ++line)
        content += randomBits(62, seed + line) + "\r\n";
    return content;
}

// A file that counts the bytes it takes from the system.
class CountingFile : public QFile
{
public:
    using QFile::QFile;
    // Counts raw bytes, before text mode translates line ends, so the total can be set against
    // size(). Bytes read again after a seek count again.
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = QFile::readData(data, maxSize);
        // A failed read returns -1, which must not lower the total.
        bytesRead += std::max<qint64>(got, 0);
        return got;
    }
};

// Gives the first index at which the two differ, or -1 if they are equal in length and content.
// When one is a prefix of the other the answer is the shorter length, so 3 against 5 equal
// elements gives 3. Two type parameters let different containers be compared.
template<class A, class B>
int firstDifference(const A &a, const B &b)
{
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return mismatch.first == a.end() && mismatch.second == b.end() ? -1 : int(mismatch.first - a.begin());
}

} // namespace

void TestFastLoad::initTestCase()
{
    // Sends QStandardPaths to test locations, so that windows opened here keep away from the
    // user's own files there. It has to come before the first window.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestFastLoad::asciiGroups_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("groupLength");

    QTest::newRow("bits of one") << randomBits(803, 1) << 1;
    QTest::newRow("bits of eight") << randomBits(8 * 97, 2) << 8;
    QTest::newRow("bits of three") << randomBits(3 * 100, 3) << 3;
    // The literal is split after \0 because "\010" would be read as one octal escape. The explicit
    // length is needed since a plain const char * would end at the NUL.
    QTest::newRow("one: junk inside a word") << QByteArray("0101x01 1\n-+2\t01\0"
                                                           "10",
                                                           19)
                                             << 1;
    // White space at either end is skipped by toInt, so the three groups give 85, 1 and 42.
    QTest::newRow("eight: spaces at the ends") << QByteArray(" 1010101\n0000001\t101010 ") << 8;
    // A single sign is accepted and two are not: the groups give -127 stored as 129, then 1, 0 and
    // 0.
    QTest::newRow("eight: signs") << QByteArray("-1111111+0000001--000001+-000001") << 8;
    // The text has 17 characters; left(16) leaves two whole groups, "1010 101" and "01201010".
    // Both fail to convert and give 0.
    QTest::newRow("eight: inner space and digit 2") << QByteArray("1010 101012010101").left(16) << 8;
    // The five groups "-1", "+1", " 1", "- " and "0x" give 255, 1, 1, 0 and 0.
    QTest::newRow("two: minus one stores 255") << QByteArray("-1+1 1- 0x") << 2;
    // The groups are a feed with "101", which gives 5, and "10", a feed and "1", which gives 0
    // because the white space is inside.
    QTest::newRow("four: feed then bits, bits then feed") << QByteArray("\n10110\n1") << 4;
    QTest::newRow("eight: NUL and high bit pattern") << QByteArray("1111111\0"
                                                                   "0000000\x01",
                                                                   16)
                                                     << 8;
    QTest::newRow("eight: only white space") << QByteArray("        \n\n\n\n\n\n\n\n") << 8;
    QTest::newRow("seven: letters") << QByteArray("abcdefg1111111") << 7;
}

void TestFastLoad::asciiGroups()
{
    QFETCH(QByteArray, text);
    QFETCH(int, groupLength);
    const int groups = text.size() / groupLength;
    // One element more than needed, filled with a pattern, shows whether the converter writes past
    // its count.
    QVector<quint8> fast(groups + 1, 0xaa);
    convertAsciiGroups(text.constData(), groupLength, fast.data(), groups);
    // Latin-1 with an explicit length gives one character per byte, NUL included, so character and
    // byte offsets are the same in the loop below.
    const QString chars = QString::fromLatin1(text.constData(), text.size());
    for (int i = 0; i < groups; ++i)
        QCOMPARE(fast[i], quint8(chars.mid(i * groupLength, groupLength).toInt(nullptr, 2)));
    QCOMPARE(fast[groups], quint8(0xaa)); // nothing written past the groups asked for
}

void TestFastLoad::randomAsciiGroups()
{
    const char alphabet[] = "0101010101 \n\t+-2a";
    QRandomGenerator random(7);
    for (int round = 0; round < 400; ++round) {
        const int groupLength = 1 + random.bounded(8);
        // Ranges over 0 to 39, so a call for no groups at all is tried as well.
        const int groups = random.bounded(40);
        const bool clean = random.bounded(2) == 0;
        QByteArray text(groups * groupLength, '0');
        // A clean text holds digits alone; the others draw from 17 characters, ten of them digits.
        // Subtracting one from sizeof leaves out the literal's closing NUL.
        for (char &c : text)
            c = clean ? char('0' + random.bounded(2)) : alphabet[random.bounded(int(sizeof alphabet) - 1)];
        QVector<quint8> fast(groups);
        convertAsciiGroups(text.constData(), groupLength, fast.data(), groups);
        const QString chars = QString::fromLatin1(text.constData(), text.size());
        for (int i = 0; i < groups; ++i)
            QVERIFY2(fast[i] == quint8(chars.mid(i * groupLength, groupLength).toInt(nullptr, 2)),
                     qPrintable(QStringLiteral("group %1 of \"%2\"").arg(i).arg(chars)));
    }
}

void TestFastLoad::readerMatchesStream_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<bool>("bytesFirst"); // the first chunk can come from the bytes

    // Long enough to reach 40000 bytes into the second block, so rows can place an oddity there
    // while the whole first block stays plain.
    const QByteArray big = randomBits(blockBytes + 40000, 11);
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("plain, 1 a sample") << randomBits(5003, 3) << 1 << qint64(0) << true;
    QTest::newRow("plain, 8 a sample, short tail") << randomBits(8 * 1234 + 5, 4) << 8 << qint64(0) << true;
    QTest::newRow("plain, 3 a sample, from 17") << randomBits(3 * 2500 + 2, 5) << 3 << qint64(17) << true;
    QTest::newRow("empty") << QByteArray() << 1 << qint64(0) << true;
    QTest::newRow("shorter than a group") << QByteArray("101") << 4 << qint64(0) << true;
    QTest::newRow("UTF-8 mark at the start") << bom + randomBits(3000, 6) << 1 << qint64(0) << false;
    QTest::newRow("UTF-8 mark at the start, 3 a sample") << bom + randomBits(3000, 6) << 3 << qint64(0) << false;
    // The mark and four two-byte characters are 10 bytes, so ten samples are expected: 0, 1, 1, 0
    // and six zeros for the missing text.
    QTest::newRow("UTF-16 mark") << QByteArray("\xFF\xFE"
                                               "0\0"
                                               "1\0"
                                               "1\0"
                                               "0\0",
                                               10)
                                 << 1 << qint64(0) << false;
    QTest::newRow("UTF-8 mark where the load starts")
        << randomBits(5, 7) + bom + randomBits(4000, 8) << 1 << qint64(5) << false;
    // The load starts at byte 5, behind the three bytes of the mark, and meets plain digits from
    // its first byte on.
    QTest::newRow("UTF-8 mark after the start") << bom + randomBits(4000, 8) << 1 << qint64(5) << true;
    QTest::newRow("carriage returns") << QByteArray("0101\r\n1100\r\n0011\r\n1\r0\r\r1") << 1 << qint64(0) << false;
    QTest::newRow("carriage returns, 4 a sample") << QByteArray("0101\r\n1100\r\n0011\r\n") << 4 << qint64(0) << false;
    QTest::newRow("line feeds only") << QByteArray("0101\n1100\n0011\n") << 4 << qint64(0) << true;
    QTest::newRow("Latin-1 byte, not UTF-8") << QByteArray("01\xE9"
                                                           "10110")
                                             << 1 << qint64(0) << false;
    QTest::newRow("UTF-8 two-byte character") << QByteArray("01\xC3\xA9"
                                                            "10110")
                                              << 2 << qint64(0) << false;
    QTest::newRow("NUL bytes") << QByteArray("01\0"
                                             "10\0\0"
                                             "1",
                                             8)
                               << 1 << qint64(0) << true;
    QTest::newRow("NUL bytes in groups") << QByteArray("1111111\0"
                                                       "\0"
                                                       "0000001"
                                                       "10\0"
                                                       "10101",
                                                       24)
                                         << 8 << qint64(0) << true;
    // The first chunk ends at byte 1000, far before this mark, and still may not come from the
    // bytes: what counts is the whole first block.
    QTest::newRow("mark in the first piece boundary")
        << withInsert(randomBits(40000, 9), 16384, bom) << 1 << qint64(0) << false;
    QTest::newRow("mark at the second block") << withInsert(big, blockBytes, bom) << 1 << qint64(0) << true;
    QTest::newRow("mark at the second block, 8 a sample") << withInsert(big, blockBytes, bom) << 8 << qint64(0) << true;
    QTest::newRow("mark one piece into the second block")
        << withInsert(big, blockBytes + 16384, bom) << 1 << qint64(0) << true;
    // Offset 1001 is neither a piece boundary nor a group boundary. The mark covers the second to
    // fourth characters of group 125 of the block.
    QTest::newRow("mark inside a piece of the second block")
        << withInsert(big, blockBytes + 1001, bom) << 8 << qint64(0) << true;
    // Two samples of 8 characters put the start at byte 16, and blocks are counted from there, so
    // the second one begins at 16 + 2048000.
    QTest::newRow("mark at the second block counted from the start")
        << withInsert(big, 16 + blockBytes, bom) << 8 << qint64(2) << true;
    QTest::newRow("carriage return in the second block")
        << withInsert(big, blockBytes + 7, "\r\n") << 1 << qint64(0) << true;
    // Byte 2047999 still belongs to the first block, so this row gives false where a mark one byte
    // later gives true.
    QTest::newRow("last byte of the first block non-ASCII")
        << withInsert(big, blockBytes - 1, "\xE9") << 1 << qint64(0) << false;
}

void TestFastLoad::readerMatchesStream()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(qint64, start);
    QFETCH(bool, bytesFirst);
    const QString path = writeFile(dir, QStringLiteral("awkward.txt"), content);

    const Loaded expected = plainLoad(path, bits, start);
    // Starts as the wrong answer, so a reader loop that leaves it unset cannot pass the check at
    // the end.
    bool firstFromBytes = !bytesFirst;
    const Loaded actual = readerLoad(path, bits, start, &firstFromBytes);
    QCOMPARE(actual.samples.size(), expected.samples.size());
    QCOMPARE(firstDifference(actual.samples, expected.samples), -1);
    // Equal samples do not prove equal codecs, since plain digits decode alike in Latin-1 and
    // UTF-8.
    QCOMPARE(actual.codecMib, expected.codecMib);
    QCOMPARE(actual.autoDetect, expected.autoDetect);
    if (!expected.samples.isEmpty())
        QCOMPARE(firstFromBytes, bytesFirst);
}

void TestFastLoad::randomFiles()
{
    // The NUL needs the count constructor: the literal "\0" would make an empty array.
    const QList<QByteArray> oddities = {
        " ",    "\n",           "\r\n",     "\r",      "+", "-", "2", "\t", QByteArray(1, '\0'),
        "\xE9", "\xEF\xBB\xBF", "\xFF\xFE", "\xC3\xA9"};
    QRandomGenerator random(2024);
    for (int round = 0; round < 8; ++round) {
        const int bits = round % 2 ? 8 : 1 + random.bounded(8);
        QByteArray content = randomBits(random.bounded(blockBytes + 50000), random.generate());
        // Rounds 0, 3 and 6 stay free of oddities and keep the plain route covered; the others get
        // up to five.
        const int oddCount = round % 3 == 0 ? 0 : random.bounded(6);
        // bounded() needs a range above zero, and the random size may have been 0, hence the check
        // for empty content.
        for (int i = 0; i < oddCount && !content.isEmpty(); ++i)
            content.insert(random.bounded(content.size()), oddities[random.bounded(oddities.size())]);
        const qint64 start = random.bounded(3) == 0 ? random.bounded(100) : 0;
        const QString path = writeFile(dir, QStringLiteral("random-%1.txt").arg(round), content);
        const Loaded expected = plainLoad(path, bits, start);
        const Loaded actual = readerLoad(path, bits, start);
        QVERIFY2(firstDifference(actual.samples, expected.samples) == -1 && actual.codecMib == expected.codecMib &&
                     actual.autoDetect == expected.autoDetect,
                 qPrintable(QStringLiteral("round %1, %2 bits, start %3").arg(round).arg(bits).arg(start)));
    }
}

void TestFastLoad::readsTheFileOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");

    QByteArray utf16("\xff\xfe");
    // The digit comes before its zero byte, which is the little-endian order the mark FF FE
    // announces. 1600000 digits become 3200002 bytes, more than one block.
    for (const char c : randomBits(1600000, 41))
        utf16 += QByteArray(1, c) + '\0';
    QByteArray binary(3000000, '\0');
    QRandomGenerator random(42);
    for (char &c : binary)
        c = char(random.bounded(256));

    QTest::newRow("CRLF") << crlfLines(3000000, 43) << 1;
    QTest::newRow("CRLF, 8 a sample") << crlfLines(3000000, 44) << 8;
    QTest::newRow("UTF-16") << utf16 << 1;
    QTest::newRow("binary read as text") << binary << 1;
    // The digits fill 3145728 bytes, so the first carriage return lies inside the second block,
    // after loading has begun on plain content.
    QTest::newRow("carriage returns after the first block") << randomBits(3 << 20, 45) + crlfLines(1200000, 46) << 1;
    QTest::newRow("UTF-8 mark at the start") << "\xEF\xBB\xBF" + randomBits(3000000, 47) << 3;
}

// Index points come from where the stream stops, not from
// QTextStream::pos(), which decodes again all it has buffered since it last
// ran dry, a byte at a time: that read files of a few megabytes two or three
// times over, on the window's thread.
void TestFastLoad::readsTheFileOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    const QString path = writeFile(dir, QStringLiteral("once.txt"), content);

    CountingFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const qint64 n = file.size() / bits;
    QVector<quint8> samples(static_cast<int>(n));
    CharacterIndex index;
    QCOMPARE(readSamples(file, bits, 0, samples.data(), n, {}, &index), n);
    QVERIFY2(file.bytesRead <= file.size(),
             qPrintable(QStringLiteral("%1 bytes read of %2").arg(file.bytesRead).arg(file.size())));
    // Makes sure the index was really filled; without points the byte count above would say
    // nothing about the cost of making them.
    QVERIFY(index.points.size() >= 2);
    // plainLoad opens a QFile of its own, so this second reading does not add to the count checked
    // before.
    QCOMPARE(firstDifference(samples, plainLoad(path, bits, 0).samples), -1);
}

void TestFastLoad::codecFromTheFileStart_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");

    const auto utf16 = [](const QByteArray &latin1, bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
        for (const char c : latin1)
            bytes += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
        return bytes;
    };
    QTest::newRow("UTF-16LE, from 5") << utf16(randomBits(5000, 51), false) << 1 << qint64(5);
    QTest::newRow("UTF-16BE, 3 a sample, from 101") << utf16(randomBits(6000, 52), true) << 3 << qint64(101);
    // The file has 2400002 bytes and the load starts at sample 2049000, which leaves 351002
    // samples to read.
    QTest::newRow("UTF-16LE, from past the first block")
        << utf16(randomBits(1200000, 53), false) << 1 << qint64(blockBytes + 1000);
    QTest::newRow("UTF-8 mark, from 7") << "\xEF\xBB\xBF" + randomBits(5000, 54) << 1 << qint64(7);
    QTest::newRow("no mark, from 3") << randomBits(5000, 55) << 2 << qint64(3);
    // A mark later in the file is a character like any other.
    QTest::newRow("UTF-16 mark where the load starts")
        << randomBits(10, 56) + utf16(randomBits(3000, 57), false) << 1 << qint64(10);
}

// Wherever a load starts, its codec is the one a byte-order mark at the
// file's start chooses, as for a stream that first read there; a reload of
// a UTF-16 file from a later sample must not read it as 8-bit text.
void TestFastLoad::codecFromTheFileStart()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    QFETCH(qint64, start);
    const QString path = writeFile(dir, QStringLiteral("marked.txt"), content);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Not clamped at zero as in plainLoad, so a new row must keep its start inside its file.
    const qint64 n = file.size() / bits - start;
    QVector<quint8> samples(static_cast<int>(n));
    QCOMPARE(readSamples(file, bits, start, samples.data(), n), n);
    // plainLoad would not do as the reference: its stream seeks before it first reads, so it would
    // not see a mark at the file's start.
    QCOMPARE(firstDifference(samples, referenceSamples(path, bits, start)), -1);
}

void TestFastLoad::windowLoadMatches_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("bits");

    QTest::newRow("plain, 1 a sample") << randomBits(3 * blockBytes / 2, 21) << 1;
    // 3001 samples are three full chunks and a last one of a single sample.
    QTest::newRow("plain, 8 a sample") << randomBits(8 * 3001, 22) << 8;
    QTest::newRow("mark at the second block")
        << withInsert(randomBits(blockBytes + 999, 23), blockBytes, "\xEF\xBB\xBF") << 1;
    // With feeds kept as characters, groups of two straddle the line ends, as in "\n1" and "1\n".
    // Each repeat has 22 bytes but 20 characters, so the 3300 samples end in 300 zeros.
    QTest::newRow("line ends of both kinds") << QByteArray("0110\r\n1001\n1111\r\n0000\n").repeated(300) << 2;
}

void TestFastLoad::windowLoadMatches()
{
    QFETCH(QByteArray, content);
    QFETCH(int, bits);
    const QString path = writeFile(dir, QStringLiteral("window.txt"), content);
    MainWindow window;
    // setText() alone does not emit returnPressed, so the slot is called by name. It comes before
    // openFile() so that the first load already uses this group length.
    window.cntBitLineEdit->setText(QString::number(bits));
    QVERIFY(QMetaObject::invokeMethod(&window, "on_cntBitLineEdit_returnPressed"));
    window.openFile(path);
    const Loaded expected = plainLoad(path, bits, 0);
    QCOMPARE(window.loadedSamples()->data().size(), expected.samples.size());
    QCOMPARE(firstDifference(window.loadedSamples()->data(), expected.samples), -1);
    // The picture shares the raster's buffer: after the resizes of showing
    // the window and another render it must still show exactly the raster.
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.photoWidget->setStrLength(7.25);
    const QImage raster = window.photoWidget->viewRaster();
    // An empty or tiny raster would make the comparison below pass without showing much.
    QVERIFY(raster.width() > 100 && raster.height() > 100);
    // QImage's equality also looks at the pixel format, so the picture is brought to the raster's
    // format first.
    QCOMPARE(window.photoWidget->viewPicture().toImage().convertToFormat(QImage::Format_ARGB32), raster);
}

void TestFastLoad::abortKeepsWholeChunks_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("plain bits") << randomBits(20000, 31);
    QTest::newRow("carriage returns") << QByteArray("0101010\r\n").repeated(2500);
}

void TestFastLoad::abortKeepsWholeChunks()
{
    QFETCH(QByteArray, content);
    const QString path = writeFile(dir, QStringLiteral("abort.txt"), content);
    MainWindow window;
    window.setLoadEventInterval(0);
    // The window looks after every chunk: cancel as soon as the third is in.
    int seenAtCancel = -1;
    {
        const LoadWatcher watcher(window, [&seenAtCancel](QProgressDialog *progress) {
            // The second condition lets the cancel happen once and keeps the first value seen.
            if (progress->value() >= 3000 && seenAtCancel < 0) {
                seenAtCancel = progress->value();
                progress->cancel();
            }
        });
        QVERIFY(openAndWait(window, path));
    }
    // Exactly 3000, not merely at least: the progress must have been reported after the third
    // chunk and nothing loaded beyond it.
    QCOMPARE(seenAtCancel, 3000);
    QCOMPARE(window.loadedSamples()->data().size(), 3000);
    QCOMPARE(window.labelStatusSize->text(), QStringLiteral("Size: 3000"));
    const Loaded expected = plainLoad(path, 1, 0);
    // The reference covers the whole file, so it is cut to the part that was kept.
    QCOMPARE(firstDifference(window.loadedSamples()->data(), expected.samples.mid(0, 3000)), -1);
}

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class for
// its meta-object code to be built.
VARNEL_TEST_MAIN(TestFastLoad)
#include "tst_fastload.moc"
