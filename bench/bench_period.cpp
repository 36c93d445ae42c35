// The period finder against one plain read-and-convert of the same file
// (2^27 samples of frames 61.25 long, made under the temporary folder once
// and kept), and the time the finder takes to its first candidate over
// 2^31 samples in memory, the largest load.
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

constexpr double framePeriod = 61.25;
const char syncWord[] = "1111100110101000";

// Random bits with a sync word at every round(k * framePeriod), one byte a
// character: '0'/'1' for a file, 0/1 for samples.
void fillFrames(quint8 *out, qint64 length, quint8 zero)
{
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
        const qint64 start = std::llround(double(k) * framePeriod);
        if (start >= length)
            break;
        for (qint64 j = 0; j < 16 && start + j < length; ++j)
            out[start + j] = quint8(zero + (syncWord[j] - '0'));
    }
}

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

QString path;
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
        if (search.candidates.empty() || search.candidates.front().period != framePeriod)
            state.SkipWithError("the finder did not give 61.25 first");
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
        cpuTimes.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        exact = exact && !search.candidates.empty() &&
                std::abs(search.candidates.front().period - framePeriod) * double(n) / framePeriod < 0.5;
    }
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QByteArray text = file.readAll();
        fileSamples.resize(size_t(text.size()));
        for (int i = 0; i < text.size(); ++i)
            fileSamples[size_t(i)] = quint8(text[i] - '0');
    }

    benchmark::RegisterBenchmark("read and convert/2^27", readAndConvert)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("find period/2^27", findInFile)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, %s (%lld MiB):\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() >> 20);
    reporter.ratio("find period / read and convert, 2^27 samples", "find period/2^27/real_time",
                   "read and convert/2^27/real_time", 3.0);
    fileSamples = {};
    firstCandidateOfLargestLoad();
    benchmark::Shutdown();
    return 0;
}
