/*
 * Checks the byte rules that let a text file be read without decoding, and the codec choice that
 * comes before them. The plain prefix ends at the first carriage return or the first byte of 0x80
 * and above, and packing bits must stop at that same place. Each function is compared with a
 * result worked out simply, over sizes and positions chosen to hit the edges of its strides.
 * packedBits reuses the rows of prefixAndCount, so a size added there tests both.
 */
#include "plainascii.h"
#include "sampleconversion.h"
#include "textbitpacking.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

// The rules that decide where a text file's bytes are its characters.
class TestPlainAscii : public QObject
{
    Q_OBJECT

private slots:
    void prefixAndCount_data();
    void prefixAndCount();
    void codecs_data();
    void codecs();
    void packedBits_data();
    void packedBits();
};

void TestPlainAscii::prefixAndCount_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("oddAt");
    QTest::addColumn<int>("oddByte");

    // Sizes around the word and block strides, the odd byte anywhere.
    for (const int size : {0, 1, 7, 8, 15, 16, 17, 4095, 4096, 4111, 70000}) {
        for (const int oddAt : {-1, 0, 7, 8, 15, 16, size / 2, size - 1}) {
            // Small sizes lack some of the positions: at 7 bytes only -1, 0, 3 and 6 remain. -1
            // stands for no odd byte.
            if (oddAt >= size)
                continue;
            for (const int oddByte : {0x0d, 0x80, 0xff, 0xc3})
                QTest::addRow("%d bytes, 0x%x at %d", size, oddByte, oddAt) << size << oddAt << oddByte;
        }
    }
}

void TestPlainAscii::prefixAndCount()
{
    QFETCH(int, size);
    QFETCH(int, oddAt);
    QFETCH(int, oddByte);

    // The seed comes from the row's own numbers, so a failing row gets the same bytes on every
    // run. For size 0 the sum is -1, which wraps to a valid quint32.
    QRandomGenerator random(quint32(size * 3 + oddAt));
    QByteArray bytes(size, '0');
    for (char &c : bytes)
        c = char(random.bounded(0x80));
    // Returns scattered before the odd byte only count, not stop a count.
    const int firstOdd = oddAt >= 0 ? oddAt : size;
    // Random bytes below 0x80 can include a carriage return, which would end the prefix too early,
    // so each one becomes a line feed. After this the byte at oddAt is the only one that can stop
    // the prefix.
    for (int i = 0; i < size; ++i) {
        if (bytes[i] == '\r')
            bytes[i] = '\n';
    }
    if (oddAt >= 0)
        bytes[oddAt] = char(oddByte);
    QCOMPARE(plainAsciiPrefix(bytes.constData(), size), qint64(firstOdd));
    QCOMPARE(isPlainAscii(bytes.constData(), size), oddAt < 0);

    // Every fifth byte becomes a return, except at oddAt, where the odd byte must survive. In 17
    // bytes with no odd one that makes four, at 0, 5, 10 and 15; an odd 0x0d at 7 is a fifth.
    for (int i = 0; i < size; i += 5) {
        if (i != oddAt)
            bytes[i] = '\r';
    }
    const AsciiCount count = countAsciiReturns(bytes.constData(), size);
    // A return ends the plain prefix but is still ASCII, so 0x0d keeps this true and bytes from
    // 0x80 up do not. The number of returns is compared only for text that is ASCII throughout.
    QCOMPARE(count.ascii, oddAt < 0 || oddByte < 0x80);
    if (count.ascii)
        QCOMPARE(count.returns, qint64(bytes.count('\r')));
}

void TestPlainAscii::packedBits_data()
{
    prefixAndCount_data();
}

void TestPlainAscii::packedBits()
{
    // Packed in one pass, text gives the plain prefix and, in it, the bits
    // one character a sample converts to.
    QFETCH(int, size);
    QFETCH(int, oddAt);
    QFETCH(int, oddByte);

    QRandomGenerator random(quint32(size * 7 + oddAt));
    QByteArray bytes(size, '0');
    for (char &c : bytes) {
        const quint32 pick = random.bounded(8);
        // Three picks in eight give '0', three give '1', one a line feed and one a printable
        // character, so characters other than digits are converted too.
        c = pick < 3 ? '0' : pick < 6 ? '1' : pick == 6 ? '\n' : char(random.bounded(0x20, 0x7f));
    }
    if (oddAt >= 0)
        bytes[oddAt] = char(oddByte);
    const qint64 plain = plainAsciiPrefix(bytes.constData(), size);
    // The words start with all bits set, so a zero bit that was not written shows up. The extra
    // word gives size 0 a valid pointer as well.
    std::vector<quint64> words(size_t(size / 64 + 1), ~quint64(0));
    QCOMPARE(packPlainAsciiBits(bytes.constData(), size, words.data()), plain);
    std::vector<quint8> expected(static_cast<size_t>(plain));
    convertAsciiGroups(bytes.constData(), 1, expected.data(), int(plain));
    // Sample i sits in word i / 64 at bit i % 64, counted from the low end: sample 70 is bit 6 of
    // word 1.
    for (qint64 i = 0; i < plain; ++i)
        QVERIFY2(((words[size_t(i / 64)] >> (i % 64)) & 1) == expected[size_t(i)], qPrintable(QString::number(i)));
    // In a last word that is only partly used the bits above the end must be cleared. With 17
    // plain characters, word 0 shifted right by 17 has to be 0.
    if (plain % 64 != 0)
        QCOMPARE(words[size_t(plain / 64)] >> (plain % 64), quint64(0));
}

void TestPlainAscii::codecs_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("asciiIsItself");

    // Text with no mark falls back to the locale's codec, which differs between machines, so the
    // expected name and answer are asked from it here.
    const QByteArray locale = QTextCodec::codecForLocale()->name();
    QTest::newRow("no mark") << QByteArray("0101") << locale << mapsAsciiToItself(QTextCodec::codecForLocale());
    QTest::newRow("utf-8 mark") << QByteArray("\xef\xbb\xbf"
                                              "0")
                                << QByteArray("UTF-8") << true;
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end. The literals are split so that the digit 0 is not read as part of the escape in front
    // of it.
    QTest::newRow("utf-16 le mark") << QByteArray("\xff\xfe"
                                                  "0\0",
                                                  4)
                                    << QByteArray("UTF-16LE") << false;
    QTest::newRow("utf-16 be mark") << QByteArray("\xfe\xff\0"
                                                  "0",
                                                  4)
                                    << QByteArray("UTF-16BE") << false;
    QTest::newRow("empty") << QByteArray() << locale << mapsAsciiToItself(QTextCodec::codecForLocale());
}

void TestPlainAscii::codecs()
{
    QFETCH(QByteArray, head);
    const QTextCodec *codec = textFileCodec(head);
    QVERIFY(codec);
    QTEST(codec->name(), "codec");
    QTEST(mapsAsciiToItself(codec), "asciiIsItself");
}

QTEST_GUILESS_MAIN(TestPlainAscii)
#include "tst_plainascii.moc"
