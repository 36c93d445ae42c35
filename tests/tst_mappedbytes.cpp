/*
 * Writes small files of random bytes, maps them and reads them through a MappedByteSource, then
 * compares the result with a load, with a full read of the same source, or with the file's bytes.
 * The later tests resize the file through a second handle while the mapping is held, so each
 * builds its source first and changes the file afterwards. What a shrunk file lost must show as a
 * short read and a raised change flag, while growth must not show at all.
 */
#include "mappedbytesource.h"
#include "mappedfile.h"
#include "sampleload.h"
#include "testsupport.h"

#include <QtTest>

#include <vector>

// A binary file read through its mapping gives the samples a load gives, and
// a file that changes under the mapping never brings the program down.
class TestMappedBytes : public QObject
{
    Q_OBJECT

private slots:
    void sameAsLoad_data();
    void sameAsLoad();
    void readsAnyWindow_data();
    void readsAnyWindow();
    void shrunkFile_data();
    void shrunkFile();
    void grownFile();
    void refusesMissingFile();
};

namespace {

// The result is cut to what read() returned, so a short read shows up as a smaller size instead of
// trailing zeros.
std::vector<quint8> readAll(const SampleSource &source)
{
    std::vector<quint8> out(size_t(source.sampleCount()));
    const qint64 got = source.read(0, source.sampleCount(), out.data());
    out.resize(size_t(got));
    return out;
}

std::shared_ptr<const MappedFile> mapFile(const QString &path)
{
    return std::make_shared<const MappedFile>(path);
}

} // namespace

void TestMappedBytes::sameAsLoad_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("lsb");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");

    // 70001 bytes cross the source's 64 KiB copies at every "Bit:".
    for (const int size : {0, 1, 7, 1000, 70001}) {
        for (const bool lsb : {false, true}) {
            for (int bits = 1; bits <= 8; ++bits) {
                // Whole samples only: 7 bytes at 3 bits give 56 / 3 = 18, and the last 2 bits
                // belong to no sample. The starts below then include 18 and 23, at the end and
                // past it.
                const qint64 all = qint64(size) * 8 / bits;
                for (const qint64 start : {qint64(0), qint64(3), all / 2 + 1, all, all + 5}) {
                    QTest::addRow("%d bytes %s bit %d start %lld", size, lsb ? "lsb" : "msb", bits, start)
                        << size << lsb << bits << start;
                }
            }
        }
    }
}

void TestMappedBytes::sameAsLoad()
{
    QFETCH(int, size);
    QFETCH(bool, lsb);
    QFETCH(int, bits);
    QFETCH(qint64, start);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bytes.bin"), randomBytes(size, quint32(size + 1)));
    const InputMode mode = lsb ? InputMode::BytesLsbFirst : InputMode::BytesMsbFirst;
    SampleVector loaded;
    LoadPlan plan;
    QCOMPARE(loadSampleFile(path, bits, start, loaded, &plan, mode), LoadStatus::Loaded);

    const MappedByteSource source(mapFile(path), mode, bits, start);
    QCOMPARE(source.bitsPerSample(), bits);
    // The plan holds the start the load used, and the source must arrive at the same one, also
    // when the start asked for is at or past the end.
    QCOMPARE(source.startSample(), plan.startSample);
    QCOMPARE(source.sampleCount(), qint64(loaded.size()));
    QCOMPARE(source.readySamples(), source.sampleCount());
    const std::vector<quint8> mapped = readAll(source);
    QCOMPARE(qint64(mapped.size()), qint64(loaded.size()));
    for (int i = 0; i < loaded.size(); ++i) {
        // A plain comparison, since a row can hold 560008 samples; the message is built only on a
        // mismatch and names the sample.
        if (mapped[size_t(i)] != loaded.at(i))
            QFAIL(
                qPrintable(QStringLiteral("sample %1: %2, loaded %3").arg(i).arg(mapped[size_t(i)]).arg(loaded.at(i))));
    }
    // -1 lies outside the range of a quint8, so it can't be mistaken for a sample.
    QCOMPARE(source.valueAt(source.sampleCount()), -1);
    QCOMPARE(source.valueAt(-1), -1);
    QVERIFY(!source.file().hasChanged());
}

void TestMappedBytes::readsAnyWindow_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("expected");

    // 4096 bytes: 32768 bits.
    QTest::newRow("inside") << 3 << qint64(100) << qint64(50) << qint64(50);
    // 32768 / 3 gives 10922 whole samples, so 22 remain from 10900 on.
    QTest::newRow("to the end") << 3 << qint64(10900) << qint64(1000) << qint64(10922 - 10900);
    QTest::newRow("at the end") << 5 << qint64(6553) << qint64(4) << qint64(0);
    QTest::newRow("last one") << 5 << qint64(6552) << qint64(4) << qint64(1);
    // Sample 1001 starts at bit 7007, the last bit of byte 875, so it straddles two bytes.
    QTest::newRow("odd offset, 7 bits") << 7 << qint64(1001) << qint64(3000) << qint64(3000);
    // A negative start yields nothing at all, although samples 0 to 2 lie inside the window asked
    // for.
    QTest::newRow("negative first") << 1 << qint64(-1) << qint64(4) << qint64(0);
    QTest::newRow("nothing asked") << 1 << qint64(4) << qint64(0) << qint64(0);
}

void TestMappedBytes::readsAnyWindow()
{
    QFETCH(int, bits);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    QFETCH(qint64, expected);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bytes.bin"), randomBytes(4096, 5));
    const MappedByteSource source(mapFile(path), InputMode::BytesMsbFirst, bits, 0);
    const std::vector<quint8> all = readAll(source);
    // 0xee marks untouched slots. These rows use at most 7 bits, so no sample exceeds 127 and none
    // can look like the mark. At least one slot keeps data() usable for a count of 0.
    std::vector<quint8> window(size_t(std::max<qint64>(count, 1)), 0xee);
    QCOMPARE(source.read(first, count, window.data()), expected);
    for (qint64 i = 0; i < expected; ++i)
        QCOMPARE(window[size_t(i)], all[size_t(first + i)]);
    // The slot right after the last sample must be untouched: a short read leaves the rest of the
    // buffer alone.
    if (expected < count)
        QCOMPARE(window[size_t(expected)], quint8(0xee));
}

void TestMappedBytes::shrunkFile_data()
{
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<int>("bits");

    // Pages wholly past the new end fault; the rest of the last page reads
    // as zeros, which is what the file holds there.
    QTest::newRow("to nothing") << qint64(0) << 1;
    QTest::newRow("to one page") << qint64(4096) << 8;
    QTest::newRow("inside a page") << qint64(10000) << 3;
    QTest::newRow("to half") << qint64(512 * 1024) << 1;
}

void TestMappedBytes::shrunkFile()
{
    QFETCH(qint64, newSize);
    QFETCH(int, bits);

    QTemporaryDir dir;
    const QByteArray content = randomBytes(1 << 20, 9);
    const QString path = writeFile(dir, QStringLiteral("shrinks.bin"), content);
    const MappedByteSource source(mapFile(path), InputMode::BytesMsbFirst, bits, 0);
    // Taken before the file shrinks, so the read below asks for samples whose bytes are gone.
    const qint64 count = source.sampleCount();
    QCOMPARE(count, qint64(content.size()) * 8 / bits);

    QFile writer(path);
    QVERIFY(writer.open(QIODevice::ReadWrite));
    QVERIFY(writer.resize(newSize));
    writer.close();

    std::vector<quint8> out(static_cast<size_t>(count));
    const qint64 got = source.read(0, count, out.data());
    QVERIFY2(got < count, "a read past the new end stops short");
    // The new size rounded up to whole 4096-byte pages: 10000 becomes 12288. At 3 bits the read
    // may therefore stop anywhere from 26666 to 32768 samples.
    const qint64 pageEnd = (newSize + 4095) / 4096 * 4096;
    QVERIFY(got >= newSize * 8 / bits);
    QVERIFY(got <= pageEnd * 8 / bits);
    // Checked after the read, because it is touching the lost pages that reveals the change.
    QVERIFY(source.file().hasChanged());
    // What the file still holds reads as before.
    const MappedByteSource fresh(mapFile(path), InputMode::BytesMsbFirst, bits, 0);
    std::vector<quint8> now(size_t(fresh.sampleCount()));
    QCOMPARE(fresh.read(0, fresh.sampleCount(), now.data()), fresh.sampleCount());
    // The lower bound on got guarantees that out was filled this far. For a file cut to nothing
    // the loop has no turns.
    for (qint64 i = 0; i < fresh.sampleCount(); ++i)
        QCOMPARE(out[size_t(i)], now[size_t(i)]);
    // The last sample is gone; asking for it alone is no crash either.
    QCOMPARE(source.valueAt(count - 1), -1);
    // The bulk read and the single valueAt each ran into the missing part, and each counts.
    QVERIFY(source.file().changeCount() >= 2);
}

void TestMappedBytes::grownFile()
{
    QTemporaryDir dir;
    const QByteArray content = randomBytes(10000, 4);
    const QString path = writeFile(dir, QStringLiteral("grows.bin"), content);
    const MappedByteSource source(mapFile(path), InputMode::BytesMsbFirst, 8, 0);
    QFile writer(path);
    QVERIFY(writer.open(QIODevice::Append));
    QCOMPARE(writer.write(randomBytes(100000, 5)), qint64(100000));
    writer.close();

    // The source shows the file as it was mapped: the appended bytes are
    // not part of it, and nothing counts as a change.
    QCOMPARE(source.sampleCount(), qint64(10000));
    std::vector<quint8> out(20000);
    QCOMPARE(source.read(0, 20000, out.data()), qint64(10000));
    // At 8 bits a sample is one byte, so the file's content serves as the expected values; the
    // cast is needed where char is signed.
    for (int i = 0; i < 10000; ++i)
        QCOMPARE(out[size_t(i)], quint8(content.at(i)));
    QVERIFY(!source.file().hasChanged());
}

// A missing path and a directory both leave the MappedFile closed. An empty file is different: it
// opens with size 0, which the rows of 0 bytes in sameAsLoad depend on.
void TestMappedBytes::refusesMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(!MappedFile(dir.filePath(QStringLiteral("none"))).isOpen());
    QVERIFY(!MappedFile(dir.path()).isOpen());
    const MappedFile empty(writeFile(dir, QStringLiteral("empty"), {}));
    QVERIFY(empty.isOpen());
    QCOMPARE(empty.size(), qint64(0));
}

QTEST_GUILESS_MAIN(TestMappedBytes)
#include "tst_mappedbytes.moc"
