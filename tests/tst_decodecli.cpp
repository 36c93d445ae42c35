/*
 * Writes Manchester-coded captures to a temporary directory, runs the command line program on them
 * and compares exit code, output and error text with known answers. The captures come from a small
 * encoder that undoes what the decode chain does, so the right result is known without running a
 * decoder. Setup has to come first, because the table rows name captures by keys of a map that it
 * fills. The last test starts no process: it cuts a random bit stream into pieces and hands them
 * to the bit writer directly.
 */
#include "bitpacking.h"
#include "decodedwriter.h"
#include "testsupport.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// `varnel-cli decode` and the --decode option of the other commands, run as
// a process over a Manchester-coded UART capture.
class TestDecodeCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and skips the others if it fails, so they can count on `files`.
    // A `_data` slot is no test itself but supplies the rows of the slot it is named after.
    void initTestCase();
    void run_data();
    void run();
    void bytesToFile();
    void writerPieces_data();
    void writerPieces();

private:
    QTemporaryDir dir;
    // Upper-case key used in a row to the path it stands for; the directory's name differs from
    // run to run, so rows cannot hold paths.
    QMap<QString, QString> files;
};

namespace {

// Each byte framed 8n1 (data least significant bit first) after `idle` idle
// bits, then each bit as a Manchester pair, 01 for 1: "0"/"1" text.
QByteArray manchesterUart(const QByteArray &bytes, int idle)
{
    // With two idle bits 'H' (0x48) becomes 11, start bit 0, data 00010010, stop bit 1: 12 bits
    // here and 24 characters once paired.
    QByteArray line;
    for (const char c : bytes) {
        line += QByteArray(idle, '1') + '0';
        for (int k = 0; k < 8; ++k)
            line += (uchar(c) >> k) & 1 ? '1' : '0';
        line += '1';
    }
    QByteArray chips;
    // Both pairs change level in the middle, so 00 and 11 never come out; a capture with an error
    // has to be altered afterwards.
    for (const char bit : line)
        chips += bit == '1' ? "01" : "10";
    return chips;
}

// Most significant bit first, the reverse of the order on the line: 'H' is 01001000.
QByteArray bitText(const QByteArray &bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        for (int k = 7; k >= 0; --k)
            text += (uchar(c) >> k) & 1 ? '1' : '0';
    }
    return text;
}

} // namespace

void TestDecodeCli::initTestCase()
{
    QVERIFY(dir.isValid());
    const QByteArray chips = manchesterUart("Hi!", 2);
    files[QStringLiteral("TEXT")] = writeFile(dir, QStringLiteral("hi.txt"), chips);
    // Wrapped at 20 characters with CRLF, for text-01.
    QByteArray wrapped;
    // The 72 chips make lines of 20, 20, 20 and 12, so breaks fall inside characters, which take
    // 24 chips each.
    for (int at = 0; at < chips.size(); at += 20)
        wrapped += chips.mid(at, 20) + "\r\n";
    files[QStringLiteral("WRAPPED")] = writeFile(dir, QStringLiteral("wrapped.txt"), wrapped);
    // A byte a chip, with the upper bits set as a demodulator may leave them.
    QByteArray unpacked;
    // Only the lowest bit differs, so a reader that took any nonzero byte for a 1 would see
    // nothing but ones.
    for (const char chip : chips)
        unpacked += char(chip == '1' ? 0xff : 0xfe);
    files[QStringLiteral("UNPACKED")] = writeFile(dir, QStringLiteral("hi.u8"), unpacked);
    // An idle chip pair 01 made 00: one Manchester error, the text intact.
    QByteArray broken = chips;
    // This is half of the first idle bit. Damage in a start or data bit could change the text too,
    // and the row expects it intact.
    broken[1] = '0';
    files[QStringLiteral("BROKEN")] = writeFile(dir, QStringLiteral("broken.txt"), broken);
    // Without idle bits or framing the decoded text repeats every 24 bits, which the period row
    // expects and the render row uses as its width.
    files[QStringLiteral("FRAMES")] =
        writeFile(dir, QStringLiteral("frames.txt"), manchesterUart(QByteArray("Hi!").repeated(3000), 0));
    // Frames of a 24-bit sync word and 12 random bytes.
    QByteArray packets;
    // The fixed seed keeps the filler the same in each run, so the sync word's rank cannot vary.
    QRandomGenerator random(24);
    for (int frame = 0; frame < 3000; ++frame) {
        packets += QByteArray("\xd2\xe2\x9d", 3);
        for (int k = 0; k < 12; ++k)
            packets += char(random.bounded(256));
    }
    files[QStringLiteral("PACKETS")] = writeFile(dir, QStringLiteral("packets.txt"), manchesterUart(packets, 1));
    files[QStringLiteral("PNG")] = dir.filePath(QStringLiteral("frames.png"));
}

void TestDecodeCli::run_data()
{
    QTest::addColumn<QStringList>("arguments"); // names in `files` stand for the paths
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // its first line
    QTest::addColumn<QString>("errorPart");

    const QByteArray hi = bitText("Hi!");
    const QString chain = QStringLiteral("manchester-ieee,uart:8n1");
    QTest::newRow("text") << QStringList{"decode", "--chain", chain, "TEXT"} << 0 << hi << "decode errors: 0";
    QTest::newRow("text-01") << QStringList{"decode", "--chain", chain, "--input", "text-01", "WRAPPED"} << 0 << hi
                             << "decode errors: 0";
    QTest::newRow("unpacked") << QStringList{"decode", "--chain", chain, "--input", "unpacked", "UNPACKED"} << 0 << hi
                              << "decode errors: 0";
    QTest::newRow("an error") << QStringList{"decode", "--chain", chain, "BROKEN"} << 0 << hi << "decode errors: 1";
    // The framing stays in without the UART step: three groups of 12 bits, each 11, 0, eight data
    // bits and 1.
    QTest::newRow("one step") << QStringList{"decode", "--chain", "manchester-ieee", "TEXT"} << 0
                              << QByteArray("110000100101110100101101110100001001") << "decode errors: 0";
    // Exit code 2 goes with a faulty command line, 1 with a file that cannot be read.
    QTest::newRow("bad step") << QStringList{"decode", "--chain", "manchester,uart:8n1", "TEXT"} << 2 << QByteArray()
                              << "uart:DPS";
    QTest::newRow("bad parameter") << QStringList{"decode", "--chain", "uart:9n1", "TEXT"} << 2 << QByteArray()
                                   << "manchester-ieee[:1]";
    QTest::newRow("no chain") << QStringList{"decode", "TEXT"} << 2 << QByteArray() << "needs --chain";
    QTest::newRow("bad input") << QStringList{"decode", "--chain", chain, "--input", "bits", "TEXT"} << 2
                               << QByteArray() << "text-01";
    QTest::newRow("missing file") << QStringList{"decode", "--chain", chain, "/nonexistent/x.txt"} << 1 << QByteArray()
                                  << "cannot read";
    // 'i' is the decoded stream's second byte; "00100001" ('!') first
    // matches across 'H' and 'i'.
    QTest::newRow("find") << QStringList{"find", "--decode", chain, "01101001", "TEXT"} << 0 << QByteArray("8") << "";
    // Positions count samples, so with 8 bits a sample, bit 8 is reported as 1.
    QTest::newRow("find, bit 8") << QStringList{"find", "--decode", chain, "--bits", "8", "01101001", "TEXT"} << 0
                                 << QByteArray("1") << "";
    // The stream is 01001000 01101001 00100001, and the pattern already fits at bit 2, before the
    // '!' at bit 16.
    QTest::newRow("find unpacked") << QStringList{"find", "--input",  "unpacked", "--decode",
                                                  chain,  "00100001", "UNPACKED"}
                                   << 0 << QByteArray("2") << "";
    QTest::newRow("find, bad chain") << QStringList{"find", "--decode", "nrz", "0110", "TEXT"} << 2 << QByteArray()
                                     << "unknown decode step 'nrz'";
    QTest::newRow("period") << QStringList{"period", "--decode", chain, "--top", "1", "FRAMES"} << 0 << QByteArray("24")
                            << "";
    QTest::newRow("period, bad chain") << QStringList{"period", "--decode", "xor:2", "FRAMES"} << 2 << QByteArray()
                                       << "xor:MASK";
    QTest::newRow("sync") << QStringList{"sync", "--decode", chain, "--top", "1", "PACKETS"} << 0
                          << QByteArray("110100101110001010011101") << "";
    QTest::newRow("render") << QStringList{"render", "--decode", chain, "--period", "24", "-o", "PNG", "FRAMES"} << 0
                            << QByteArray() << "";
}

void TestDecodeCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, errorPart);
    // Anchored at both ends, so only an argument equal to a key is replaced and one that merely
    // contains it stays.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        arguments.replaceInStrings(QRegularExpression(QLatin1Char('^') + it.key() + QLatin1Char('$')), it.value());
    const CliRun outcome = runCli(arguments);
    QCOMPARE(outcome.exitCode, exitCode);
    // An empty part is a demand, not a wildcard: the error stream must then be empty.
    if (errorPart.isEmpty())
        QCOMPARE(outcome.err, QString());
    else
        QVERIFY2(outcome.err.contains(errorPart), qPrintable(outcome.err));
    if (exitCode != 0) {
        QVERIFY(outcome.output.isEmpty());
        return;
    }
    QVERIFY(!outcome.output.isEmpty());
    // Only the field before the first space is compared; what a command prints after it is left
    // open.
    const QByteArray firstLine = outcome.output.split('\n').first();
    // A period is printed with decimals.
    if (arguments.first() == QLatin1String("period"))
        QCOMPARE(firstLine.split(' ').first().toDouble(), out.toDouble());
    else if (!out.isEmpty())
        QCOMPARE(firstLine.split(' ').first(), out);
    // The render row has no expected text, so the image itself is checked; one that fails to load
    // has width 0.
    if (arguments.first() == QLatin1String("render"))
        QVERIFY(QImage(files.value(QStringLiteral("PNG"))).width() > 0);
}

void TestDecodeCli::bytesToFile()
{
    const QString output = dir.filePath(QStringLiteral("hi.bin"));
    const CliRun outcome =
        runCli({QStringLiteral("decode"), QStringLiteral("--chain"), QStringLiteral("manchester-ieee,uart:8n1"),
                QStringLiteral("--bytes"), QStringLiteral("-o"), output, files.value(QStringLiteral("TEXT"))});
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.output.isEmpty());
    QCOMPARE(outcome.err, QStringLiteral("decode errors: 0\n"));
    QFile written(output);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("Hi!"));
}

void TestDecodeCli::writerPieces_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QList<int>>("pieces");

    // Pieces that leave a partial byte behind, and words cut anywhere.
    for (const bool packed : {false, true}) {
        const char *mode = packed ? "bytes" : "text";
        QTest::addRow("%s, one piece", mode) << packed << QList<int>{200};
        // Also 200 bits in total: 3 leaves a partial byte, 13 completes it, 64 fills a word
        // exactly and 70 spills into a second.
        QTest::addRow("%s, odd pieces", mode) << packed << QList<int>{3, 13, 64, 70, 1, 7, 42};
        // 20 bits are two bytes and 4 bits, so in packed mode a partial byte is left for finish().
        QTest::addRow("%s, bit by bit", mode) << packed << QVector<int>(20, 1).toList();
    }
}

void TestDecodeCli::writerPieces()
{
    // The decoded bits come packed, piece by piece, each from the first bit
    // of its words: what is written is the bits in order, whatever the cuts.
    QFETCH(bool, packed);
    QFETCH(QList<int>, pieces);
    QRandomGenerator random(17);
    QByteArray expected;
    // Kept outside the loop over pieces, since a byte may begin in one piece and end in the next.
    quint8 partial = 0;
    int partialBits = 0;
    QBuffer device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    DecodedWriter writer(device, packed);
    for (const int count : pieces) {
        // The extra word takes the remainder and makes back() valid; for 64 bits it holds none of
        // the piece.
        std::vector<quint64> words(size_t(count / 64 + 1), 0);
        for (int i = 0; i < count; ++i) {
            const quint8 bit = quint8(random.bounded(2));
            // The first bit is the lowest in a word but the highest in a packed byte: 1, 0, 1 and
            // five zeros are 0x05 here and 0xa0 in the output.
            words[size_t(i / 64)] |= quint64(bit) << (i % 64);
            if (!packed) {
                expected += char('0' + bit);
                continue;
            }
            partial = quint8((partial << 1) | bit);
            if (++partialBits == 8) {
                expected += char(partial);
                partial = 0;
                partialBits = 0;
            }
        }
        // Bits past the piece must not get in.
        words.back() |= ~lowBits(count % 64);
        QVERIFY(writer.write(words.data(), count));
    }
    // The last bits move to the top with zeros below, 1011 becoming 10110000, and finish() must
    // have written that byte before the comparison.
    if (packed && partialBits > 0)
        expected += char(partial << (8 - partialBits));
    QVERIFY(writer.finish());
    QCOMPARE(device.data(), expected);
}

QTEST_GUILESS_MAIN(TestDecodeCli)
#include "tst_decodecli.moc"
