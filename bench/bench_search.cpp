// A 24-bit pattern searched over a file of 2^28 characters (the load
// benchmark's file, VARNEL_BENCH_MIB MiB of random "0"/"1", 256 by
// default), against one plain read() of the same file in 1 MiB pieces, and
// against the plain program of the load benchmark that also turns each
// character into a sample (what loading the file costs at the least).
// Then "1" over the same file: a match at every other character, all
// counted and held, against the same plain read.
#include "benchapp.h"
#include "benchfile.h"
#include "patternsearch.h"
#include "plainload.h"
#include "ratioreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

QString path;
const QByteArray pattern = "111110011010100011110000"; // 24 bits

void plainRead(benchmark::State &state)
{
    std::vector<char> piece(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        qint64 total = 0;
        for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
}

void plainLoad(benchmark::State &state)
{
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state)
        plainLoadOnce(path, size, 1);
}

void searchFor(benchmark::State &state, const QByteArray &bits)
{
    const SearchInput input{path, 1, 0, QFileInfo(path).size()};
    qint64 found = 0;
    for (auto _ : state) {
        const SearchResult result = searchFile(input, bits);
        if (result.status != SearchStatus::Complete)
            state.SkipWithError("the search did not complete");
        found = result.matches.count();
    }
    state.counters["matches"] = double(found);
}

void search(benchmark::State &state)
{
    searchFor(state, pattern);
}

void searchOne(benchmark::State &state)
{
    searchFor(state, "1");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    path = randomBitTextFile(256);

    benchmark::RegisterBenchmark("plain read", plainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("plain load, Bit 1", plainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("search, 24 bits", search)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("search, \"1\"", searchOne)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, search of %s (%lld MiB):\n", qPrintable(QFileInfo(path).fileName()),
                QFileInfo(path).size() >> 20);
    reporter.ratio("search / plain read", "search, 24 bits/real_time", "plain read/real_time", 1.0);
    reporter.ratio("search / plain load", "search, 24 bits/real_time", "plain load, Bit 1/real_time", 1.0);
    reporter.ratio("search \"1\", every match counted / plain read", "search, \"1\"/real_time", "plain read/real_time",
                   2.0);
    benchmark::Shutdown();
    return 0;
}
