/*
 * Feeds lines of bits through chains of decoding steps and compares the bits and errors that come
 * out with literal rows or with the data an encoder started from. A chain is written as text, such
 * as "nrzi,uart:8n1", parsed, and run by a ChainDecoder, which takes its input in pieces and
 * carries its state from one to the next. Bits are held one to a byte, with the value 0 or 1.
 * Error positions count output bits, so an error at 5 means that five bits had come out before it.
 * The same input must give the same result wherever it is cut.
 */
#include "decodechain.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

// The line decoders and chains: each decoder against an encoder written
// here, errors injected, pieces cut anywhere and the chain's text.
class TestDecode : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void roundTrip_data();
    void roundTrip();
    void injectedErrors_data();
    void injectedErrors();
    void pieces_data();
    void pieces();
    void parse_data();
    void parse();
    void resumeFromState();
};

namespace {

using Bits = std::vector<quint8>;

// Skips whatever is not 0 or 1, so the rows can use spaces to set off pairs and characters.
Bits bitsOf(const QString &text)
{
    Bits bits;
    for (const QChar c : text) {
        if (c == QLatin1Char('0') || c == QLatin1Char('1'))
            bits.push_back(c == QLatin1Char('1') ? 1 : 0);
    }
    return bits;
}

// Results are compared as text, so a failure prints the bits in readable form.
QString textOf(const Bits &bits)
{
    QString text;
    for (const quint8 bit : bits)
        text += bit ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Gives the errors in the order they were reported, as in "pair@1 pair@2", and an empty text when
// there are none.
QString errorText(const std::vector<DecodeError> &errors)
{
    QStringList words;
    for (const DecodeError &error : errors) {
        const char *kind = error.kind == DecodeErrorKind::BadPair   ? "pair"
                           : error.kind == DecodeErrorKind::StopBit ? "stop"
                                                                    : "parity";
        words << QStringLiteral("%1@%2").arg(QLatin1String(kind)).arg(error.position);
    }
    return words.join(QLatin1Char(' '));
}

// A chain that does not parse ends the run at once: a slip in a row should not decode with an
// empty chain and fail somewhere else.
DecodeChain chainOf(const QString &text)
{
    DecodeChain chain;
    QString error;
    if (!DecodeChain::parse(text, chain, &error))
        qFatal("bad chain in a test: %s", qPrintable(error));
    return chain;
}

// What one decode gave. The list is filled by feed(), while errorCount comes from the decoder's
// own state, so the two can be checked against each other.
struct Decoded
{
    Bits bits;
    std::vector<DecodeError> errors;
    qint64 errorCount = 0;
};

// Runs the input through a new decoder, whole if piece is 0. Output and errors collect over all
// the calls, so 10 bits in pieces of 4 go in as 4, 4 and 2 and still give one result.
Decoded decode(const QString &chain, const Bits &input, qint64 piece = 0)
{
    ChainDecoder decoder(chainOf(chain));
    Decoded result;
    const qint64 size = qint64(input.size());
    // The step must not be 0, which an empty input would make it.
    const qint64 step = piece > 0 ? piece : std::max<qint64>(size, 1);
    for (qint64 at = 0; at < size; at += step)
        decoder.feed(input.data() + at, std::min(step, size - at), result.bits, &result.errors);
    result.errorCount = decoder.state().errors;
    return result;
}

// Encoders, each written from the line code's definition.

Bits manchester(const Bits &data, bool ieee)
{
    Bits line;
    for (const quint8 bit : data) {
        // IEEE sends 1 as 01 and 0 as 10, Thomas the other way round. The second half is the
        // opposite of the first, so 00 and 11 do not occur in a valid line.
        const quint8 first = ieee ? quint8(!bit) : bit;
        line.push_back(first);
        line.push_back(quint8(!first));
    }
    return line;
}

// One loop serves both codes: the level changes on a 1 for NRZI and on a 0 for NRZS. From level 0,
// the data 1011 becomes 1101 with changeOnOne and 0111 without.
Bits nrzi(const Bits &data, bool changeOnOne)
{
    Bits line;
    quint8 level = 0;
    for (const quint8 bit : data) {
        if ((bit == 1) == changeOnOne)
            level = quint8(!level);
        line.push_back(level);
    }
    return line;
}

// The level changes in the middle of every bit, and for a 0 at its beginning too. From level 0,
// the data 101 becomes 01 01 10.
Bits diffManchester(const Bits &data)
{
    Bits line;
    quint8 level = 0;
    for (const quint8 bit : data) {
        const quint8 first = bit ? level : quint8(!level);
        line.push_back(first);
        line.push_back(quint8(!first));
        // The second half is where the line stands when the next bit begins.
        level = quint8(!first);
    }
    return line;
}

// Characters of `dataBits` bits from `data` (MSB-first groups), framed with
// `idle` idle bits before each.
Bits uart(const Bits &data, int dataBits, char parity, int stopBits, int idle)
{
    Bits line;
    // Bits at the end that do not fill a character are left out, so callers who want them all back
    // must pass a multiple of dataBits.
    for (size_t c = 0; c + size_t(dataBits) <= data.size(); c += size_t(dataBits)) {
        line.insert(line.end(), size_t(idle), 1);
        line.push_back(0);
        int ones = 0;
        // The group is read from its last bit to its first, since a UART sends the least
        // significant bit first: 10110 goes out as 01101.
        for (int k = dataBits - 1; k >= 0; --k) {
            line.push_back(data[c + size_t(k)]);
            ones += data[c + size_t(k)];
        }
        // The parity bit makes the number of ones, itself included, even or odd: three ones give 1
        // for 'e' and 0 for 'o'. Another letter adds no bit.
        if (parity == 'e')
            line.push_back(quint8(ones % 2));
        else if (parity == 'o')
            line.push_back(quint8(1 - ones % 2));
        line.insert(line.end(), size_t(stopBits), 1);
    }
    return line;
}

Bits repeated(const Bits &data, int times)
{
    Bits line;
    for (const quint8 bit : data)
        line.insert(line.end(), size_t(times), bit);
    return line;
}

// The same length and seed give the same bits in every run.
Bits randomData(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    Bits bits;
    for (int i = 0; i < length; ++i)
        bits.push_back(quint8(random.bounded(2)));
    return bits;
}

// The line for `data` through the encoders of `chain`'s steps, last step
// first: what a decode of the chain must turn back into `data`.
Bits encode(const QString &chain, const Bits &data, int idle)
{
    Bits bits = data;
    const std::vector<DecodeStep> steps = chainOf(chain).steps();
    // Undoing the chain means going backwards: for "manchester-ieee,uart:8n1" the data is framed
    // first and the frames are then Manchester-coded, so the decoder meets the Manchester code
    // first.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const DecodeStep &step = *it;
        switch (step.kind) {
        case DecodeKind::Invert:
            for (quint8 &bit : bits)
                bit = quint8(!bit);
            break;
        case DecodeKind::Nrzi:
        case DecodeKind::Nrzs:
            bits = nrzi(bits, step.kind == DecodeKind::Nrzi);
            break;
        case DecodeKind::ManchesterIeee:
        case DecodeKind::ManchesterThomas:
            bits = manchester(bits, step.kind == DecodeKind::ManchesterIeee);
            // With :1 the pairs begin at the second bit, so one bit goes in front for the decoder
            // to pass over.
            if (step.pairOffset == 1)
                bits.insert(bits.begin(), 1);
            break;
        case DecodeKind::DiffManchester:
            bits = diffManchester(bits);
            break;
        case DecodeKind::Xor:
            // XOR with the same mask undoes itself, so this step encodes and decodes alike; the
            // mask starts again after its last bit.
            for (size_t i = 0; i < bits.size(); ++i)
                bits[i] ^= step.mask[i % step.mask.size()];
            break;
        case DecodeKind::Reflect:
            // Whole groups of 8 are turned round; a shorter rest stays as it is.
            for (size_t i = 0; i + 8 <= bits.size(); i += 8)
                std::reverse(bits.begin() + qint64(i), bits.begin() + qint64(i) + 8);
            break;
        case DecodeKind::Uart:
            bits = uart(bits, step.dataBits, step.parity, step.stopBits, idle);
            break;
        case DecodeKind::Unrepeat:
            bits = repeated(bits, step.repeat);
            break;
        }
    }
    return bits;
}

} // namespace

// Small inputs with results that can be worked out by hand, followed by longer ones placed at the
// ends of 64-bit words. The errors column uses the form errorText() gives.
void TestDecode::steps_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("invert") << "invert"
                            << "0110 0"
                            << "1001 1"
                            << "";
    // Compared with the level before, 0 at first: a change gives 1 and no change 0. The first 1 is
    // therefore a change, the second is not.
    QTest::newRow("nrzi") << "nrzi"
                          << "1100 1011"
                          << "1010 1110"
                          << "";
    QTest::newRow("nrzs") << "nrzs"
                          << "1100 1011"
                          << "0101 0001"
                          << "";
    // The last 0 is half a pair and gives neither a bit nor an error.
    QTest::newRow("ieee") << "manchester-ieee"
                          << "01 10 10 01 0"
                          << "1001"
                          << "";
    QTest::newRow("thomas") << "manchester-thomas"
                            << "01 10 10 01"
                            << "0110"
                            << "";
    QTest::newRow("ieee from second") << "manchester-ieee:1"
                                      << "1 01 10 01"
                                      << "101"
                                      << "";
    // Pair 00 comes after one output bit and pair 11 after two, hence 1 and 2. A bad pair adds no
    // bit itself, so the positions differ from the pairs' numbers.
    QTest::newRow("ieee pair errors") << "manchester-ieee"
                                      << "01 00 10 11 01"
                                      << "101"
                                      << "pair@1 pair@2";
    QTest::newRow("thomas first pair bad") << "manchester-thomas"
                                           << "11 10"
                                           << "1"
                                           << "pair@0";
    QTest::newRow("diff") << "diff-manchester"
                          << "01 01 10 10 01"
                          << "1 0 1 0 1"
                          << "";
    // The line stands at 1 before the last pair, whose first half 0 is thus a change: the bad pair
    // gives no bit, and decoding goes on after it.
    QTest::newRow("diff bad pair") << "diff-manchester"
                                   << "01 11 01"
                                   << "1 0"
                                   << "pair@1";
    QTest::newRow("xor") << "xor:10"
                         << "00000"
                         << "10101"
                         << "";
    // The mask repeats as 1101101 over the seven ones, and each 1 in it turns a bit to 0.
    QTest::newRow("xor long") << "xor:110"
                              << "1111111"
                              << "0010010"
                              << "";
    // Two whole groups come out reversed. The three bits left over do not fill a group and give
    // nothing.
    QTest::newRow("reflect") << "reflect"
                             << "10000000 11010000 111"
                             << "00000001 00001011"
                             << "";
    // A group gives its first bit: 110 counts as 1, and the unfinished last group already gives
    // its 0.
    QTest::newRow("unrepeat") << "unrepeat:3"
                              << "111 000 110 0"
                              << "1010"
                              << "";
    QTest::newRow("unrepeat 1") << "unrepeat:1"
                                << "1011"
                                << "1011"
                                << "";
    // 5n1: start, data 01101 (LSB first: the value 10110), stop.
    QTest::newRow("uart 5n1") << "uart:5n1"
                              << "11 0011011 1 0011011"
                              << "10110 10110"
                              << "";
    // The second character breaks off after four data bits. It gives no bits, and no error either,
    // since more input could still complete it.
    QTest::newRow("uart half character") << "uart:5n1"
                                         << "0011011 00110"
                                         << "10110"
                                         << "";
    // The stop bit of the first start is 0; the hunt starts at the next bit,
    // which is taken as a start bit itself.
    QTest::newRow("uart hunts") << "uart:5n1"
                                << "0000000 11 0101011"
                                << "00000 10101"
                                << "stop@0";
    // The second character has two ones and a parity bit of 1, three in all, so its five bits are
    // dropped. The error stands at 5, after the first character.
    QTest::newRow("uart parity even") << "uart:5e1"
                                      << "0 10000 1 1 0 11000 1 1"
                                      << "00001"
                                      << "parity@5";
    // Here 1 + 0 and 2 + 1 ones are both odd, so both characters pass.
    QTest::newRow("uart parity odd") << "uart:5o1"
                                     << "0 10000 0 1 0 11000 1 1"
                                     << "00001 00011"
                                     << "";
    // Both stop bits must be 1; each start bit the hunt finds on the way
    // gets its own error.
    QTest::newRow("uart two stops") << "uart:5n2"
                                    << "0 11111 10 1 0 10000 11"
                                    << "00001"
                                    << "stop@0 stop@0";
    // The pairs decode to 1 0 11011 1: an idle bit, the start bit, five data bits and the stop
    // bit.
    QTest::newRow("chain") << "manchester-ieee,uart:5n1"
                           << "01 10 01 01 10 01 01 01"
                           << "11011"
                           << "";
    // A pair error of the first step reaches the output where the second
    // step then stands.
    QTest::newRow("chain errors") << "manchester-ieee,unrepeat:2"
                                  << "01 01 00 10 10 11 01 01"
                                  << "101"
                                  << "pair@1 pair@2";
    // A chain without steps hands its input through.
    QTest::newRow("empty chain") << ""
                                 << "1011"
                                 << "1011"
                                 << "";

    // The bits go 64 to a word: runs that end just before, on and after a
    // word's last bit.
    for (const int length : {63, 64, 65, 129}) {
        // Starting from level 0, a line of ones changes once, at its first bit. A level forgotten
        // at a word's end would bring in a second 1.
        QTest::addRow("nrzi, %d bits", length) << "nrzi" << QString(length, QLatin1Char('1'))
                                               << QLatin1Char('1') + QString(length - 1, QLatin1Char('0')) << "";
        QTest::addRow("nrzs, %d bits", length) << "nrzs" << QString(length, QLatin1Char('1'))
                                               << QLatin1Char('0') + QString(length - 1, QLatin1Char('1')) << "";
        QTest::addRow("invert, %d bits", length)
            << "invert" << QString(length, QLatin1Char('0')) << QString(length, QLatin1Char('1')) << "";
    }
    // Bad pairs first and last in a word, and first and last of the 64
    // pairs taken at once.
    {
        // Builds 66 pairs, of which 0, 31, 32 and 63 are bad, alternately 00 and 11. The others
        // carry a 0 where the pair's number divides by 3 and a 1 elsewhere.
        QString input;
        QString output;
        for (int pair = 0; pair < 66; ++pair) {
            if (pair == 0 || pair == 31 || pair == 32 || pair == 63) {
                input += pair % 2 ? QLatin1String("11") : QLatin1String("00");
                continue;
            }
            const bool one = pair % 3 != 0;
            input += one ? QLatin1String("01") : QLatin1String("10");
            output += one ? QLatin1Char('1') : QLatin1Char('0');
        }
        // Pairs 1 to 30 give 30 bits, so the bad pairs 31 and 32 both stand at 30; pairs 33 to 62
        // give 30 more, which puts pair 63 at 60.
        QTest::newRow("ieee, bad pairs at word ends")
            << "manchester-ieee" << input << output << "pair@0 pair@30 pair@30 pair@60";
    }
    QTest::newRow("diff, a bad pair opening a word")
        << "diff-manchester"
        << QString(QStringLiteral("01")).repeated(32) + QLatin1String("11") + QString(QStringLiteral("01")).repeated(33)
        << QLatin1Char('1') + QString(64, QLatin1Char('0')) << "pair@32";
    // 0xb1 then 0x1e, least significant bit first, after idle bits that put
    // the first character across a word's end or just inside it.
    for (const int idle : {52, 53, 54, 55, 62, 63, 64, 65}) {
        // The first character covers line bits idle to idle + 9. After 54 idle bits it ends on bit
        // 63, the last of the word, and after 55 its stop bit is the first of the next.
        QTest::addRow("uart after %d idle bits", idle)
            << "uart:8n1" << QString(idle, QLatin1Char('1')) + QLatin1String("0 10001101 1 0 01111000 1 1")
            << "10110001 00011110"
            << "";
    }
    // 70 bits, longer than a word. Over a line of zeros the output is the mask itself, so 150 bits
    // show it twice and then its first 10 bits.
    const QString pattern = QString(QStringLiteral("1101001")).repeated(10);
    QTest::newRow("xor, a mask of 70") << "xor:" + pattern << QString(150, QLatin1Char('0'))
                                       << pattern + pattern + pattern.left(10) << "";
    // The other 69 bits of each group say the opposite of the first, which shows that the first
    // one decides. The last group consists of that bit alone.
    QTest::newRow("unrepeat 70") << "unrepeat:70"
                                 << QLatin1Char('1') + QString(69, QLatin1Char('0')) + QLatin1Char('0') +
                                        QString(69, QLatin1Char('1')) + QLatin1Char('1')
                                 << "101"
                                 << "";
    {
        QString input;
        QString output;
        // Nine groups make 72 bits, one group more than a word. Some of the patterns differ from
        // their mirror image, such as 10010010, so a group left unturned is noticed.
        for (int group = 0; group < 9; ++group) {
            QString bits;
            for (int k = 0; k < 8; ++k)
                bits += (group * 37 + k * k) % 3 == 0 ? QLatin1Char('1') : QLatin1Char('0');
            input += bits;
            std::reverse(bits.begin(), bits.end());
            output += bits;
        }
        QTest::newRow("reflect, 72 bits") << "reflect" << input + QLatin1String("101") << output << "";
    }
}

// Both sides go through textOf(), which takes out the spaces the rows use. The count in the
// decoder's state must agree with the list of errors.
void TestDecode::steps()
{
    QFETCH(QString, chain);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    const Decoded result = decode(chain, bitsOf(input));
    QCOMPARE(textOf(result.bits), textOf(bitsOf(output)));
    QCOMPARE(errorText(result.errors), errors);
    QCOMPARE(result.errorCount, qint64(result.errors.size()));
}

// Steps with their parameters and a few chains of several steps. The idle bits matter to chains
// with a uart step; for the others both rows encode the same line.
void TestDecode::roundTrip_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<int>("idle");

    for (const char *chain :
         {"invert", "nrzi", "nrzs", "manchester-ieee", "manchester-thomas", "manchester-ieee:1", "manchester-thomas:1",
          "diff-manchester", "xor:1101", "reflect", "unrepeat:4", "uart:8n1", "uart:7e1", "uart:5o2", "uart:6n2",
          "manchester-ieee,uart:8n1", "nrzi,reflect,xor:10", "unrepeat:3,diff-manchester,uart:8e2,invert"}) {
        QTest::newRow(chain) << QString::fromLatin1(chain) << 0;
        QTest::newRow(qPrintable(QStringLiteral("%1, idle 3").arg(QLatin1String(chain))))
            << QString::fromLatin1(chain) << 3;
    }
}

void TestDecode::roundTrip()
{
    QFETCH(QString, chain);
    QFETCH(int, idle);
    // 6720 bits divide by 5, 6, 7 and 8, so every UART width and the groups of reflect come out
    // whole and no data is lost at the end.
    const Bits data = randomData(8 * 840, 7);
    const Decoded result = decode(chain, encode(chain, data, idle));
    QCOMPARE(textOf(result.bits), textOf(data));
    QCOMPARE(result.errorCount, qint64(0));
}

// A row names the line bit to flip, the data bits that are lost by it and the error expected. The
// error's position equals dropFrom, since the bits before it all came out.
void TestDecode::injectedErrors_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<int>("flipAt"); // input bit flipped in the encoded line
    QTest::addColumn<int>("dropFrom");
    QTest::addColumn<int>("dropCount"); // data bits lost
    QTest::addColumn<QString>("errors");

    // Data bit 10 is line bits 20 and 21: flipping one makes 00 or 11.
    QTest::newRow("ieee 00") << "manchester-ieee" << 21 << 10 << 1 << "pair@10";
    QTest::newRow("thomas 11") << "manchester-thomas" << 40 << 20 << 1 << "pair@20";
    // Pairs first and last in a word; with :1 the pairs are a bit later.
    QTest::newRow("ieee, first pair") << "manchester-ieee" << 0 << 0 << 1 << "pair@0";
    // Pair 31 is line bits 62 and 63, so this flips the last bit of the first word.
    QTest::newRow("ieee, last pair of a word") << "manchester-ieee" << 63 << 31 << 1 << "pair@31";
    QTest::newRow("ieee, first pair of a word") << "manchester-ieee" << 64 << 32 << 1 << "pair@32";
    // The extra bit in front moves pair 31 to line bits 63 and 64, one on each side of the word's
    // end.
    QTest::newRow("ieee:1, across a word") << "manchester-ieee:1" << 64 << 31 << 1 << "pair@31";
    // Line bit 6 is the first half of pair 3. The second half, which the next pair is compared
    // with, stays right, so one data bit is lost and not two.
    QTest::newRow("diff 11") << "diff-manchester" << 6 << 3 << 1 << "pair@3";
    // Characters follow without idle bits: 8e1 takes 11 line bits, 7o1 10.
    QTest::newRow("parity") << "uart:8e1" << 11 + 9 << 8 << 8 << "parity@8";
    // Bit 8 of the fourth character is its parity bit, after the start bit and seven data bits.
    // The whole character goes, data bits 21 to 27.
    QTest::newRow("parity odd") << "uart:7o1" << 3 * 10 + 8 << 21 << 7 << "parity@21";
}

void TestDecode::injectedErrors()
{
    QFETCH(QString, chain);
    QFETCH(int, flipAt);
    QFETCH(int, dropFrom);
    QFETCH(int, dropCount);
    QFETCH(QString, errors);
    // 168 bits make whole characters of 8 bits as well as of 7.
    const Bits data = randomData(8 * 7 * 3, 3);
    Bits line = encode(chain, data, 0);
    line[size_t(flipAt)] ^= 1;
    const Decoded result = decode(chain, line);
    Bits expected = data;
    // The rest of the data has to come through unchanged: the decoder must be back in step right
    // after the error.
    expected.erase(expected.begin() + dropFrom, expected.begin() + dropFrom + dropCount);
    QCOMPARE(errorText(result.errors), errors);
    QCOMPARE(textOf(result.bits), textOf(expected));
}

void TestDecode::pieces_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<qint64>("piece");

    // Pieces of a word, a bit short and a bit over it move the cuts against
    // the words; masks and repeats longer than a word.
    const QString longMask = QStringLiteral("xor:") + QString(QStringLiteral("1101001")).repeated(10);
    for (const QString &chain :
         {QStringLiteral("manchester-ieee:1,uart:8n1"), QStringLiteral("diff-manchester,reflect"),
          QStringLiteral("nrzi,unrepeat:3,diff-manchester,xor:101"), QStringLiteral("uart:5e2"),
          QStringLiteral("manchester-thomas,manchester-ieee"), QStringLiteral("manchester-thomas:1,") + longMask,
          QStringLiteral("manchester-ieee,unrepeat:70"), QStringLiteral("uart:8n1")}) {
        // Pieces of one bit cut inside every pair, character and group, while 4096 bits hold many
        // words.
        for (const qint64 piece : {qint64(1), qint64(7), qint64(63), qint64(64), qint64(65), qint64(4096)})
            QTest::newRow(qPrintable(QStringLiteral("%1 in %2").arg(chain).arg(piece))) << chain << piece;
    }
}

void TestDecode::pieces()
{
    QFETCH(QString, chain);
    QFETCH(qint64, piece);
    // Mostly a valid line with errors sprinkled in.
    Bits line = encode(chain, randomData(8 * 1500, 11), 2);
    // A fixed seed picks the 40 places, so a failing row fails again in the next run.
    QRandomGenerator random(5);
    for (int k = 0; k < 40; ++k)
        line[random.bounded(int(line.size()))] ^= 1;
    // The decode in one go is the reference. No expected data is needed, as the cuts alone must
    // make no difference.
    const Decoded whole = decode(chain, line);
    const Decoded cut = decode(chain, line, piece);
    // Without errors in the line, the comparison of the error lists would say nothing.
    QVERIFY(whole.errorCount > 0);
    QCOMPARE(textOf(cut.bits), textOf(whole.bits));
    QCOMPARE(errorText(cut.errors), errorText(whole.errors));
    QCOMPARE(cut.errorCount, whole.errorCount);
}

// For a valid text, formatted is what format() must write back, without the spaces; for a refused
// one the column is not used.
void TestDecode::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("formatted");

    QTest::newRow("two steps") << "manchester-ieee,uart:8n1" << true << "manchester-ieee,uart:8n1";
    QTest::newRow("spaces") << " nrzi , xor:0110 " << true << "nrzi,xor:0110";
    QTest::newRow("every step") << "invert,nrzi,nrzs,manchester-ieee:1,manchester-thomas,diff-manchester,xor:1,"
                                   "reflect,uart:5o2,unrepeat:16"
                                << true
                                << "invert,nrzi,nrzs,manchester-ieee:1,manchester-thomas,diff-manchester,xor:1,"
                                   "reflect,uart:5o2,unrepeat:16";
    // An empty text is a chain without steps, but an empty step between or after commas is
    // refused, as the rows further down show.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("unknown") << "manchester" << false << "";
    QTest::newRow("empty step") << "nrzi,,invert" << false << "";
    QTest::newRow("trailing comma") << "nrzi," << false << "";
    QTest::newRow("uart 9 bits") << "uart:9n1" << false << "";
    QTest::newRow("uart 4 bits") << "uart:4n1" << false << "";
    QTest::newRow("uart parity") << "uart:8x1" << false << "";
    QTest::newRow("uart stops") << "uart:8n3" << false << "";
    QTest::newRow("uart bare") << "uart" << false << "";
    QTest::newRow("xor bare") << "xor" << false << "";
    QTest::newRow("xor digits") << "xor:102" << false << "";
    QTest::newRow("unrepeat 0") << "unrepeat:0" << false << "";
    QTest::newRow("unrepeat word") << "unrepeat:two" << false << "";
    QTest::newRow("manchester :2") << "manchester-ieee:2" << false << "";
    QTest::newRow("invert with parameter") << "invert:1" << false << "";
    // Step names are matched with their case.
    QTest::newRow("case") << "NRZI" << false << "";
}

void TestDecode::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, formatted);
    // Starts out as a chain that can be recognized, so a refused parse that changed it would be
    // noticed.
    DecodeChain chain(chainOf(QStringLiteral("invert")));
    QString error;
    QCOMPARE(DecodeChain::parse(text, chain, &error), valid);
    if (valid) {
        QCOMPARE(chain.format(), formatted);
        QVERIFY(error.isEmpty());
        return;
    }
    // The chain is left alone, and the refusal lists every step.
    QCOMPARE(chain.format(), QStringLiteral("invert"));
    for (const char *name : {"invert", "nrzi", "nrzs", "manchester-ieee[:1]", "manchester-thomas[:1]",
                             "diff-manchester", "xor:MASK", "reflect", "uart:DPS", "unrepeat:N"})
        QVERIFY2(error.contains(QLatin1String(name)), name);
}

void TestDecode::resumeFromState()
{
    // A decoder started from another's state at any point goes on as it.
    const QString chain = QStringLiteral("manchester-ieee,uart:8o1,nrzi");
    // 2400 data bits become 300 characters of 12 line bits, idle bit included, and twice that in
    // pairs: 7200 bits.
    const Bits line = encode(chain, randomData(8 * 300, 9), 1);
    const Decoded whole = decode(chain, line);
    // Cuts at 1, 333 and 7195 fall inside a Manchester pair, so half a pair must travel in the
    // state. The one at 3600 falls between two characters.
    for (const qint64 cut : {qint64(1), qint64(333), qint64(line.size() / 2), qint64(line.size() - 5)}) {
        ChainDecoder first(chainOf(chain));
        Bits out;
        // Called without a list for the errors, which feed() does not require.
        first.feed(line.data(), cut, out);
        ChainDecoder second(chainOf(chain), first.state());
        second.feed(line.data() + cut, qint64(line.size()) - cut, out);
        // The counts in the state go on from the first decoder's, so they must cover the whole
        // line and not just the second part.
        QCOMPARE(second.state().input, qint64(line.size()));
        QCOMPARE(second.state().output, qint64(whole.bits.size()));
        QCOMPARE(textOf(out), textOf(whole.bits));
    }
}

QTEST_APPLESS_MAIN(TestDecode)
#include "tst_decode.moc"
