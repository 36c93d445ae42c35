/*
 * Treats 200 random samples of 1 to 8 bits as one long run of binary characters, each sample
 * giving as many characters as it has bits, the highest first. Each row of stretches_data() names
 * a stretch of that run; stretches() has it read in bulk and rebuilds the same results from single
 * calls of at().
 */
#include "charsignal.h"

#include <QRandomGenerator>
#include <QtTest>

// The characters of samples read a stretch at a time, a sample at a time,
// against the same characters read one by one.
class TestCharSignal : public QObject
{
    Q_OBJECT

private slots:
    void stretches_data();
    void stretches();
};

void TestCharSignal::stretches_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("first");  // character
    QTest::addColumn<qint64>("length"); // characters

    QTest::newRow("Bit 1") << 1 << qint64(5) << qint64(190);
    QTest::newRow("Bit 8, whole bytes") << 8 << qint64(16) << qint64(32);
    // From character 5 of sample 1 to character 1 of sample 5, both counted from 0.
    QTest::newRow("Bit 8, inside a sample to inside another") << 8 << qint64(13) << qint64(29);
    QTest::newRow("Bit 8, inside one sample") << 8 << qint64(17) << qint64(5);
    QTest::newRow("Bit 3, to the last character") << 3 << qint64(7) << qint64(3 * 200 - 7);
    QTest::newRow("Bit 5, none") << 5 << qint64(12) << qint64(0);
    QTest::newRow("Bit 7, 32 characters") << 7 << qint64(9) << qint64(32);
}

void TestCharSignal::stretches()
{
    QFETCH(int, bits);
    QFETCH(qint64, first);
    QFETCH(qint64, length);

    QRandomGenerator random(3);
    QVector<quint8> samples(200);
    for (quint8 &s : samples)
        s = quint8(bits == 1 ? random.bounded(2) : random.bounded(1 << bits));
    const CharSignal signal(samples.constData(), samples.size(), bits);
    QVERIFY(first + length <= signal.size());

    const double mean = 0.25;
    // The two start values tell the calls apart: extract() must overwrite the -1, while
    // accumulate() must add to the 1.
    std::vector<double> extracted(size_t(length), -1.0);
    std::vector<double> sums(size_t(length), 1.0);
    signal.extract(first, length, mean, extracted.data());
    signal.accumulate(first, length, mean, sums.data());
    qint64 ones = 0;
    quint64 word = 0;
    for (qint64 i = 0; i < length; ++i) {
        const int c = signal.at(first + i);
        QCOMPARE(extracted[size_t(i)], double(c) - mean);
        QCOMPARE(sums[size_t(i)], 1.0 + double(c) - mean);
        ones += c;
        // Earlier characters are higher: 1, 0, 1 gives 5. Past 64 characters the high bits fall
        // off, but only lengths up to 32 are compared.
        word = word * 2 + quint64(c);
    }
    QCOMPARE(signal.ones(first, length), ones);
    if (length <= 32)
        QCOMPARE(quint64(signal.word(first, int(length))), word);
    // A sample's own characters, most significant first.
    if (bits > 1 && first % bits == 0 && length >= bits)
        QCOMPARE(int(signal.word(first, bits)), int(samples[int(first / bits)]));
}

QTEST_GUILESS_MAIN(TestCharSignal)
#include "tst_charsignal.moc"
