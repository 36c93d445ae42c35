#include "pageprefaulter.h"
#include "samplevector.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

// The thread that maps a load's pages in from the back while the reader
// fills the block from the front.
class TestPagePrefaulter : public QObject
{
    Q_OBJECT

private slots:
    void keepsWhatTheReaderWrites_data();
    void keepsWhatTheReaderWrites();
    void mapsPagesAheadOfTheReader();
    void shortFillGivesPagesBack();
};

namespace {

constexpr int blockSize = 64 << 20;

quint8 patternAt(qint64 i)
{
    return quint8((i * 131) >> 3);
}

// Writes the pattern from the front in 1 MiB steps, telling each step.
void writeAsReader(SampleVector &samples, std::atomic<qint64> &front)
{
    constexpr qint64 step = qint64(1) << 20;
    for (qint64 at = 0; at < blockSize; at += step) {
        for (qint64 i = at; i < at + step; ++i)
            samples[int(i)] = patternAt(i);
        front.store(at + step, std::memory_order_relaxed);
    }
}

#ifdef Q_OS_LINUX
// Resident pages of the block beyond its first `skip` bytes, a whole number
// of pages (the block starts on a huge page).
qint64 residentPagesFrom(quint8 *block, qint64 skip)
{
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(size_t((blockSize - skip + page - 1) / page));
    if (mincore(block + skip, size_t(blockSize - skip), resident.data()) != 0)
        return -1;
    return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
}
#endif

} // namespace

void TestPagePrefaulter::keepsWhatTheReaderWrites_data()
{
    QTest::addColumn<bool>("writtenBefore");
    QTest::newRow("the reader writing meanwhile") << false;
    QTest::newRow("a block written before, the reader behind") << true;
}

// Mapping pages in must never change a byte, whether the reader wrote it
// before or writes it meanwhile.
void TestPagePrefaulter::keepsWhatTheReaderWrites()
{
    QFETCH(bool, writtenBefore);
    SampleVector samples;
    samples.prepareFill(blockSize);
    std::atomic<qint64> front{0};
    if (writtenBefore) {
        std::atomic<qint64> unused{0};
        writeAsReader(samples, unused);
        const PagePrefaulter prefaulter(samples.data(), blockSize, front);
        // Over the whole block, the reader standing at its start.
        QTRY_VERIFY_WITH_TIMEOUT(prefaulter.isDone(), 20000);
    } else {
        const PagePrefaulter prefaulter(samples.data(), blockSize, front);
        writeAsReader(samples, front);
    }
    samples.setFilled(blockSize);
    for (qint64 i = 0; i < blockSize; ++i) {
        if (samples.at(int(i)) != patternAt(i))
            QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
    }
}

// With the reader standing still at the front, the rest of the block gets
// mapped in, all but a few mebibytes the reader faults in itself.
void TestPagePrefaulter::mapsPagesAheadOfTheReader()
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    SampleVector samples;
    samples.prepareFill(blockSize);
    // Older kernels refuse the request; the prefaulter then does nothing.
    if (madvise(samples.data() + blockSize - 4096, 4096, MADV_POPULATE_WRITE) != 0)
        QSKIP("this kernel cannot map pages in without touching them");
    constexpr qint64 margin = qint64(4) << 20;
    const qint64 before = residentPagesFrom(samples.data(), margin);
    QVERIFY(before >= 0);
    std::atomic<qint64> front{0};
    const PagePrefaulter prefaulter(samples.data(), blockSize, front);
    const long page = sysconf(_SC_PAGESIZE);
    const qint64 wanted = (blockSize - margin) / page;
    QTRY_VERIFY_WITH_TIMEOUT(residentPagesFrom(samples.data(), margin) >= wanted, 20000);
    QVERIFY(before < wanted);
#else
    QSKIP("pages are mapped in ahead of a reader on Linux only");
#endif
}

// A load aborted early keeps the memory of what it read, not of what was
// mapped in ahead of it; the pages given back read as zero again.
void TestPagePrefaulter::shortFillGivesPagesBack()
{
#ifdef Q_OS_LINUX
    SampleVector samples;
    samples.prepareFill(blockSize);
    std::memset(samples.data(), 7, size_t(blockSize));
    constexpr qint64 read = qint64(3) << 20;
    samples.setFilled(int(read));

    constexpr qint64 kept = qint64(4) << 20; // the read part, to a whole huge page
    QCOMPARE(residentPagesFrom(samples.data(), kept), qint64(0));
    QCOMPARE(samples.at(int(read) - 1), quint8(7));
    samples.resize(blockSize);
    QCOMPARE(samples.at(int(read)), quint8(0));
    QCOMPARE(samples.at(blockSize - 1), quint8(0));
    QCOMPARE(std::count(samples.begin(), samples.end(), quint8(7)), std::ptrdiff_t(read));
#else
    QSKIP("pages are given back on Linux only");
#endif
}

QTEST_APPLESS_MAIN(TestPagePrefaulter)
#include "tst_pageprefaulter.moc"
