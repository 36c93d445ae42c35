// The period finder against one plain read-and-convert of the same file
// (2^27 samples of frames 61.25 long, made under the temporary folder once
// and kept), the same over a 400 MB file like an MPEG transport stream
// read as bytes at "Bit:" 8, and the time the finder takes to its first
// candidate over 2^31 samples in memory, the largest load.
#include "benchapp.h"
#include "periodfinder.h"
#include "plainload.h"
#include "ratioreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Times findPeriods on two generated files and on one large buffer in memory. main makes or reuses
// each file, loads it into fileSamples, runs a plain load beside the search and reports the ratio
// of the two. fileSamples is shared: it holds the frame samples for the first run and the stream's
// bytes for the second, so the benchmarks of the first load must be cleared before the second run.
// The search over 2^31 samples comes last and is timed by hand, outside the benchmark library.
constexpr double framePeriod = 61.25;
const char syncWord[] = "1111100110101000";

// Random bits with a sync word at every round(k * framePeriod), one byte a
// character: '0'/'1' for a file, 0/1 for samples.
void fillFrames(quint8 *out, qint64 length, quint8 zero)
{
    // The seed must not be zero, since the xorshift steps would then give zero for ever. It is
    // fixed, so a given length gives the same data on each run.
    quint64 state = 0x9e3779b97f4a7c15ULL;
    for (qint64 i = 0; i < length; i += 64) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const qint64 end = std::min<qint64>(64, length - i);
        for (qint64 b = 0; b < end; ++b)
            out[i + b] = quint8(zero + ((state >> b) & 1));
    }
    for (qint64 k = 0;; ++k) {
        // Rounding each start from k, instead of adding a rounded step, keeps the mean period at
        // 61.25: the starts are 0, 61, 123, 184, 245, so steps of 61, 62, 61 and 61 add up to 4 *
        // 61.25.
        const qint64 start = std::llround(double(k) * framePeriod);
        if (start >= length)
            break;
        for (qint64 j = 0; j < 16 && start + j < length; ++j)
            out[start + j] = quint8(zero + (syncWord[j] - '0'));
    }
}

// A missing file has size 0 and so is written. Reuse goes by size alone: a change to the content
// needs a new file name, or the old file stays in use.
QString benchFile()
{
    const qint64 size = qint64(1) << 27;
    QString path = QDir::temp().filePath(QStringLiteral("varnel-bench-frames-2p27.txt"));
    if (QFileInfo(path).size() == size)
        return path;
    std::vector<quint8> text(size_t(size), 0);
    fillFrames(text.data(), size, '0');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(text.data()), size) != size)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Packets of 188 bytes as a transport stream multiplexes them: a sync byte,
// a packet identifier among a few, its own continuity counter, then the
// payload (random, or 0xFF in about one packet of ten, a null packet).
constexpr qint64 packetBytes = 188;

QString transportStreamFile()
{
    // Whole packets: 400,000,000 / 188 is 2,127,659 in integers, so the file has 399,999,892 bytes
    // and ends on a packet boundary.
    const qint64 size = qint64(400) * 1000 * 1000 / packetBytes * packetBytes;
    QString name = QDir::temp().filePath(QStringLiteral("varnel-bench-400mb-v2.ts"));
    if (QFileInfo(name).size() == size)
        return name;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    quint64 state = 0x2545f4914f6cdd1dULL;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Repeats weight the draw: of nine about equally likely slots, four give 0x0101, two give
    // 0x0100 and one gives the null packet.
    const quint16 ids[] = {0x0000, 0x1000, 0x0100, 0x0101, 0x0101, 0x0101, 0x0100, 0x0101, 0x1fff};
    quint8 counters[9] = {};
    std::vector<char> packets(size_t(packetBytes) * 5000);
    for (qint64 written = 0; written < size;) {
        for (size_t p = 0; p < packets.size(); p += size_t(packetBytes)) {
            char *packet = packets.data() + p;
            const int which = int(next() % 9);
            const bool null = ids[which] == 0x1fff;
            packet[0] = 0x47;
            packet[1] = char(ids[which] >> 8);
            packet[2] = char(ids[which] & 0xff);
            // The low four bits count 0 to 15 and wrap. The quint8 itself wraps at 256, a multiple
            // of 16, so the sequence has no jump there.
            packet[3] = char(0x10 | (counters[which]++ & 0x0f));
            for (qint64 i = 4; i < packetBytes; ++i)
                packet[i] = null ? char(0xff) : char(next() >> 56);
        }
        const qint64 bytes = std::min<qint64>(qint64(packets.size()), size - written);
        if (file.write(packets.data(), bytes) != bytes)
            qFatal("cannot write %s", qPrintable(name));
        written += bytes;
    }
    return name;
}

QString path;
QString streamPath;
std::vector<quint8> fileSamples;

void readAndConvert(benchmark::State &state)
{
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state)
        plainLoadOnce(path, size, 1);
}

void findInFile(benchmark::State &state)
{
    for (auto _ : state) {
        const PeriodSearch search = findPeriods(fileSamples.data(), qint64(fileSamples.size()), 1);
        // 61.25 is exact in binary, so the answer can be compared with !=; a near miss such as
        // 61.2501 counts as an error.
        if (search.candidates.empty() || search.candidates.front().period != framePeriod)
            state.SkipWithError("the finder did not give 61.25 first");
        benchmark::DoNotOptimize(search.candidates.data());
    }
}

void readStream(benchmark::State &state)
{
    const qint64 size = QFileInfo(streamPath).size();
    for (auto _ : state)
        plainByteLoadOnce(streamPath, size, 8);
}

void findInStream(benchmark::State &state)
{
    for (auto _ : state) {
        const PeriodSearch search = findPeriods(fileSamples.data(), qint64(fileSamples.size()), 8);
        if (search.candidates.empty() || search.candidates.front().period != double(packetBytes))
            state.SkipWithError("the finder did not give 188 first");
        benchmark::DoNotOptimize(search.candidates.data());
    }
}

// The window's search after the largest load: the answer, first candidate
// included, comes at the end of one findPeriods.
void firstCandidateOfLargestLoad()
{
    const qint64 n = qint64(1) << 31;
    std::vector<quint8> samples;
    try {
        samples.resize(size_t(n));
    } catch (const std::bad_alloc &) {
        // Too little memory skips this measurement and leaves the exit status at 0.
        std::printf("first candidate over 2^31 samples: not enough memory here\n");
        return;
    }
    fillFrames(samples.data(), n, 0);
    std::vector<double> times;
    std::vector<double> cpuTimes;
    bool exact = true;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const PeriodSearch search = findPeriods(samples.data(), n, 1);
        // On POSIX systems clock() adds up the time of all threads in the process, so this figure
        // can exceed the wall time.
        cpuTimes.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Drift is the period's error added up over the load. 2^31 samples hold about 35 million
        // periods, so staying under half a sample needs an error below about 1.4e-8. One bad run
        // is enough for MISSED.
        exact = exact && !search.candidates.empty() &&
                std::abs(search.candidates.front().period - framePeriod) * double(n) / framePeriod < 0.5;
    }
    // Sorting three times puts the median at index 1. The two lists are sorted apart, so the wall
    // time and the processor time printed may come from different runs.
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const double median = times[1];
    // The processor time tells a busy machine from a slow search.
    std::printf("%-58s %8.1f ms (%.1f ms processor; goal < 1000, drift rule %s) %s\n",
                "first candidate over 2^31 samples in memory", median, cpuTimes[1], exact ? "met" : "MISSED",
                median < 1000 && exact ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    path = benchFile();
    {
        // The scope frees the 128 MiB of text before the timing starts.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray text = file.readAll();
        fileSamples.resize(size_t(text.size()));
        for (int i = 0; i < text.size(); ++i)
            fileSamples[size_t(i)] = quint8(text[i] - '0');
    }

    // UseRealTime adds "/real_time" to the reported name, and the ratio call below looks results
    // up by that full name, so a rename must be made in both places.
    benchmark::RegisterBenchmark("read and convert/2^27", readAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("find period/2^27", findInFile)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, %s (%lld MiB):\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() >> 20);
    reporter.ratio("find period / read and convert, 2^27 samples", "find period/2^27/real_time",
                   "read and convert/2^27/real_time", 3.0);

    // The transport stream, read as bytes at "Bit:" 8: one sample a byte.
    streamPath = transportStreamFile();
    {
        QFile file(streamPath);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(streamPath));
        const QByteArray bytes = file.readAll();
        fileSamples.assign(reinterpret_cast<const quint8 *>(bytes.constData()),
                           reinterpret_cast<const quint8 *>(bytes.constData()) + bytes.size());
    }
    // Without this the second run would repeat the first pair too, and findInFile would look for
    // 61.25 in the stream's bytes.
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("read bytes/400 MB", readStream)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("find period/400 MB, Bit 8", findInStream)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    RatioReporter streamReporter;
    benchmark::RunSpecifiedBenchmarks(&streamReporter);
    std::printf("\nRatios, %s (%lld MB):\n", qPrintable(QFileInfo(streamPath).fileName()),
                QFileInfo(streamPath).size() / 1000000);
    streamReporter.ratio("find period / read bytes, 400 MB transport stream", "find period/400 MB, Bit 8/real_time",
                         "read bytes/400 MB/real_time", 3.0);
    fileSamples = {};
    firstCandidateOfLargestLoad();
    benchmark::Shutdown();
    return 0;
}
