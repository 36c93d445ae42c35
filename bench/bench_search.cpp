// A 24-bit pattern searched over a file of 2^28 characters (the load
// benchmark's file, VARNEL_BENCH_MIB MiB of random "0"/"1", 256 by
// default), against one plain read() of the same file in 1 MiB pieces, and
// against the plain program of the load benchmark that also turns each
// character into a sample (what loading the file costs at the least).
// Then "1" over the same file: a match at every other character, all
// counted and held, against the same plain read. Then the 24 bits with 2
// and with 8 characters allowed to differ, against the exact search. Last
// the sync word search, over the random file (nothing to find) and over
// frames with gaps of the same size, against the plain read.
#include "benchapp.h"
#include "benchfile.h"
#include "patternsearch.h"
#include "plainload.h"
#include "ratioreport.h"
#include "syncwords.h"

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
QString framedPath;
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

void searchFor(benchmark::State &state, const QByteArray &bits, int errors = 0)
{
    const SearchInput input{path, 1, 0, QFileInfo(path).size()};
    qint64 found = 0;
    for (auto _ : state) {
        const SearchResult result = searchFile(input, bits, {}, errors);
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

void searchTwoErrors(benchmark::State &state)
{
    searchFor(state, pattern, 2);
}

void searchEightErrors(benchmark::State &state)
{
    searchFor(state, pattern, 8);
}

void syncIn(benchmark::State &state, const QString &file)
{
    const SearchInput input{file, 1, 0, QFileInfo(file).size()};
    qint64 found = 0;
    for (auto _ : state) {
        const SyncSearch result = findSyncWords(input, 5);
        if (result.status != SearchStatus::Complete)
            state.SkipWithError("the search did not complete");
        found = qint64(result.words.size());
    }
    state.counters["words"] = double(found);
}

void syncRandom(benchmark::State &state)
{
    syncIn(state, path);
}

void syncFramed(benchmark::State &state)
{
    syncIn(state, framedPath);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    path = randomBitTextFile(256);
    framedPath = framedBitTextFile(256);

    benchmark::RegisterBenchmark("plain read", plainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("plain load, Bit 1", plainLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("search, 24 bits", search)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("search, \"1\"", searchOne)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("search, 24 bits, 2 errors", searchTwoErrors)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("search, 24 bits, 8 errors", searchEightErrors)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("sync words, random", syncRandom)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sync words, framed", syncFramed)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, search of %s (%lld MiB):\n", qPrintable(QFileInfo(path).fileName()),
                QFileInfo(path).size() >> 20);
    reporter.ratio("search / plain read", "search, 24 bits/real_time", "plain read/real_time", 1.0);
    reporter.ratio("search / plain load", "search, 24 bits/real_time", "plain load, Bit 1/real_time", 1.0);
    reporter.ratio("search \"1\", every match counted / plain read", "search, \"1\"/real_time", "plain read/real_time",
                   2.0);
    reporter.ratio("search, 2 errors / exact search", "search, 24 bits, 2 errors/real_time",
                   "search, 24 bits/real_time", 2.0);
    reporter.ratio("search, 8 errors / exact search", "search, 24 bits, 8 errors/real_time",
                   "search, 24 bits/real_time", 4.0);
    reporter.ratio("sync words, random / plain read", "sync words, random/real_time", "plain read/real_time", 3.0);
    reporter.ratio("sync words, framed / plain read", "sync words, framed/real_time", "plain read/real_time", 3.0);
    benchmark::Shutdown();
    return 0;
}
