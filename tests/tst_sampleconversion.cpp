/*
 * Compares convertGroups, which works on strings, and convertAsciiGroups, which works on bytes,
 * with an answer computed on the spot by Qt's own number parser. The groups come from three
 * places: a table of awkward cases, a seeded random draw, and a sweep over the 256 byte values at
 * each position. Qt Test runs a slot ending in _data first and then calls the slot of the same
 * name once per row, which fetches its columns by name. A further test checks that the converter
 * writes no more output bytes than it was asked for.
 */
#include "sampleconversion.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <vector>

// The loader's group conversion must give exactly what QString::toInt with
// base 2 gives, low 8 bits kept, for any characters a file may hold.
class TestSampleConversion : public QObject
{
    Q_OBJECT

private slots:
    void awkwardGroups_data();
    void awkwardGroups();
    void randomGroups_data();
    void randomGroups();
    void onlyRequestedGroupsAreWritten();
    void everyByteAsAscii_data();
    void everyByteAsAscii();
};

namespace {

// toInt returns 0 for text it rejects, so a rejected group and a real zero expect the same byte.
// The cast keeps the value modulo 256: "-1" becomes 255, and "-1111111", which is -127, becomes
// 129.
quint8 expectedValue(const QString &group)
{
    return quint8(group.toInt(nullptr, 2));
}

// Takes code units as numbers, so that characters such as 0x00a0 and 0x2003, which look like a
// plain space on screen, can be told apart in the tables.
QString fromUtf16(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

} // namespace

void TestSampleConversion::awkwardGroups_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("value"); // what the loader stores, for the reader

    QTest::newRow("single zero") << QStringLiteral("0") << 0;
    QTest::newRow("single one") << QStringLiteral("1") << 1;
    QTest::newRow("all eight ones") << QStringLiteral("11111111") << 255;
    QTest::newRow("seven ones") << QStringLiteral("1111111") << 127;
    QTest::newRow("leading zeros") << QStringLiteral("00000101") << 5;
    QTest::newRow("space before") << QStringLiteral(" 101") << 5;
    QTest::newRow("space after") << QStringLiteral("101 ") << 5;
    QTest::newRow("line feed before") << QStringLiteral("\n101") << 5;
    QTest::newRow("line feed after") << QStringLiteral("101\n") << 5;
    // White space is skipped only at the two ends of a group. Between digits it makes the whole
    // group invalid, so the result is 0 and not the digits read so far.
    QTest::newRow("line feed inside") << QStringLiteral("10\n1") << 0;
    QTest::newRow("space inside") << QStringLiteral("1 1") << 0;
    QTest::newRow("tab around") << QStringLiteral("\t11\t") << 3;
    QTest::newRow("only white space") << QStringLiteral(" \n") << 0;
    QTest::newRow("plus sign") << QStringLiteral("+11") << 3;
    QTest::newRow("minus one") << QStringLiteral("-1") << 255;
    // The magnitude is 127, and 256 - 127 = 129.
    QTest::newRow("minus seven ones") << QStringLiteral("-1111111") << 129;
    QTest::newRow("two signs") << QStringLiteral("+-1") << 0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0;
    QTest::newRow("sign after digits") << QStringLiteral("1-") << 0;
    QTest::newRow("digit 2") << QStringLiteral("21") << 0;
    QTest::newRow("digit 9") << QStringLiteral("9") << 0;
    QTest::newRow("digits 2 to 9") << QStringLiteral("23456789") << 0;
    QTest::newRow("letter") << QStringLiteral("1a") << 0;
    QTest::newRow("hex prefix") << QStringLiteral("0b11") << 0;
    // The string holds one real character with code 0, so the group has length 1 and is not empty.
    QTest::newRow("NUL") << QString(QChar(0)) << 0;
    QTest::newRow("NUL after digit") << (QStringLiteral("1") + QChar(0)) << 0;
    QTest::newRow("no-break space before") << fromUtf16({0x00a0, u'1', u'1'}) << -1;
    QTest::newRow("em space after") << fromUtf16({u'1', u'0', 0x2003}) << -1;
    QTest::newRow("ideographic space") << fromUtf16({0x3000, u'1'}) << -1;
    QTest::newRow("accented letter") << fromUtf16({u'1', 0x00e9}) << 0;
    QTest::newRow("arabic-indic one") << fromUtf16({0x0661}) << -1;
}

void TestSampleConversion::awkwardGroups()
{
    QFETCH(QString, group);
    QFETCH(int, value);

    // The reference is checked against the table before the converter is judged, so a toInt that
    // behaves differently from the table fails here and is not mistaken for a conversion error.
    const quint8 expected = expectedValue(group);
    // -1: the table leaves the value to QString::toInt (non-ASCII spaces).
    if (value >= 0)
        QCOMPARE(int(expected), value);

    // 0xAA is 170, a value no row expects, so a converter that writes nothing is noticed.
    quint8 out = 0xAA;
    convertGroups(group, group.size(), &out, 1);
    QCOMPARE(int(out), int(expected));

    // The same group among others in one text: the offsets must line up.
    const QString neighbour = QString(group.size(), QLatin1Char('1'));
    // The neighbours are ones, so a read that strays over a group's edge changes the number. For "
    // 101" the text is "1111 1011111" and the three results must be 15, 5 and 15.
    const QString text = neighbour + group + neighbour;
    quint8 three[3] = {0, 0, 0};
    convertGroups(text, group.size(), three, 3);
    QCOMPARE(int(three[0]), int(expectedValue(neighbour)));
    QCOMPARE(int(three[1]), int(expected));
    QCOMPARE(int(three[2]), int(expectedValue(neighbour)));
}

void TestSampleConversion::randomGroups_data()
{
    // Eight binary digits are the most that fit in one output byte without losing high bits.
    QTest::addColumn<int>("length");
    for (int length = 1; length <= 8; ++length)
        QTest::addRow("length %d", length) << length;
}

// Converts 4000 groups in a single call and then checks them one by one, so an offset that drifts
// along the text shows up as well as a wrong rule for one group.
void TestSampleConversion::randomGroups()
{
    QFETCH(int, length);

    // Biased towards digits, so that many groups are valid numbers.
    const QString alphabet = QStringLiteral("0101010101 +-\n\t2a") + fromUtf16({0x00a0, 0x2003, 0x00e9, 0x0661});
    // The seed is fixed, so a failing group comes up again on the next run, and it differs by
    // length, so the rows do not repeat one sequence.
    QRandomGenerator random(20240611u + quint32(length));

    // Half the groups draw every character from the whole alphabet; the
    // other half are bit digits with an odd other character now and then,
    // so that signs and white space also meet otherwise valid numbers.
    constexpr int groupCount = 4000;
    QString text;
    text.reserve(groupCount * length);
    for (int i = 0; i < groupCount; ++i) {
        const bool mostlyDigits = random.bounded(2) == 0;
        for (int j = 0; j < length; ++j) {
            // In a mostly digit group a character is odd with a chance of 1 in length + 2, which
            // at length 8 is 1 in 10. An odd pick may still turn out to be a digit, because 10 of
            // the 21 characters in the alphabet are 0 or 1.
            const bool odd = !mostlyDigits || random.bounded(length + 2) == 0;
            text.append(odd ? alphabet.at(random.bounded(alphabet.size())) : QChar(u'0' + random.bounded(2)));
        }
    }

    std::vector<quint8> out(groupCount, 0xAA);
    convertGroups(text, length, out.data(), groupCount);

    int nonZero = 0;
    int nonZeroOther = 0;
    for (int i = 0; i < groupCount; ++i) {
        const QString group = text.mid(i * length, length);
        const quint8 expected = expectedValue(group);
        if (out[size_t(i)] != expected)
            QFAIL(qPrintable(QStringLiteral("group %1 %2: got %3, expected %4")
                                 .arg(i)
                                 .arg(QString::fromLatin1(group.toUtf8().toPercentEncoding()))
                                 .arg(out[size_t(i)])
                                 .arg(expected)));
        nonZero += expected != 0;
        // Tells numbers made of bare digits from those that also needed a sign or white space
        // handled. Only the second kind counts towards nonZeroOther.
        const bool plainDigits =
            std::all_of(group.begin(), group.end(), [](QChar c) { return c == u'0' || c == u'1'; });
        nonZeroOther += expected != 0 && !plainDigits;
    }
    // The draw must have produced real numbers, not only rejected groups,
    // and some of them from groups with signs or white space.
    QVERIFY2(nonZero > groupCount / 5, qPrintable(QString::number(nonZero)));
    // With one character there is no room for a digit beside a sign or a space, so the second
    // minimum, more than 40 groups of 4000, is asked only of longer groups.
    if (length > 1)
        QVERIFY2(nonZeroOther > groupCount / 100, qPrintable(QString::number(nonZeroOther)));
}

void TestSampleConversion::onlyRequestedGroupsAreWritten()
{
    // The text holds three groups of three, 101, 110 and 011, but only two are requested. The
    // first two bytes become 5 and 6, and the last two must keep their 0xEE although the text
    // could supply a third value.
    const QString text = QStringLiteral("101110011");
    quint8 out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    convertGroups(text, 3, out, 2);
    QCOMPARE(int(out[0]), 5);
    QCOMPARE(int(out[1]), 6);
    QCOMPARE(int(out[2]), 0xEE);
    QCOMPARE(int(out[3]), 0xEE);
}

void TestSampleConversion::everyByteAsAscii_data()
{
    QTest::addColumn<int>("length");
    for (int length = 1; length <= 8; ++length)
        QTest::addRow("length %d", length) << length;
}

void TestSampleConversion::everyByteAsAscii()
{
    QFETCH(int, length);

    // Each byte value alone, after digits, before digits, between white
    // space and after a sign, converted from bytes as the string rule does.
    for (int byte = 0; byte < 256; ++byte) {
        // Moves the tested byte through the positions of the group, since the same byte can be
        // valid at one place and not at another: a minus is a sign at the front and an error after
        // a digit.
        for (int at = 0; at < length; ++at) {
            const QByteArray fills[] = {QByteArray(length, '1'), QByteArray(length, ' '),
                                        QByteArray(length, char(byte))};
            // Iterates by value, so placing the byte and the sign changes a copy and not the fill.
            for (QByteArray group : fills) {
                group[at] = char(byte);
                // From the second position on, the group also starts with a minus. With length 3,
                // byte '0' and the fill of ones, position 0 gives "011", which is 3, and position
                // 1 gives "-01", which is 255 after the cut to 8 bits.
                if (length > 1 && at > 0)
                    group[0] = '-';
                quint8 out = 0xAA;
                convertAsciiGroups(group.constData(), length, &out, 1);
                // Latin-1 maps a byte to the character of the same number, so 0xA0 is judged as a
                // no-break space. The explicit length keeps a zero byte inside the string, where a
                // terminated read would stop at it.
                const quint8 expected = quint8(QString::fromLatin1(group.constData(), length).toInt(nullptr, 2));
                if (out != expected)
                    QFAIL(qPrintable(QStringLiteral("bytes %1: %2, expected %3")
                                         .arg(QString::fromLatin1(group.toHex(' ')))
                                         .arg(out)
                                         .arg(expected)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestSampleConversion)
#include "tst_sampleconversion.moc"
