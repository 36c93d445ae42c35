// The text index pass over a file with carriage returns, from the page
// cache, against a plain read() of the same file.
#include "benchapp.h"
#include "benchfile.h"
#include "mappedfile.h"
#include "plainload.h"
#include "ratioreport.h"
#include "textindexjob.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// `length` random "0"/"1" characters.
QByteArray randomBitText(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text(length, '0');
    for (char &c : text)
        c = char('0' + (random.generate() & 1));
    return text;
}

// Lines of 62 bits ended by "\r\n": VARNEL_BENCH_MIB MiB (256 without it),
// made once in the temporary folder and reused.
QString crlfFile()
{
    return repeatedPieceFile(QStringLiteral("crlf"), 256, [] {
        QByteArray lines;
        for (int line = 0; lines.size() < (1 << 20); ++line)
            lines += randomBitText(62, quint32(line)) + "\r\n";
        return lines;
    });
}

void indexPass(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        TextIndexJob job(std::make_shared<const MappedFile>(path), 1, 0);
        if (!job.run({}))
            state.SkipWithError("the pass did not complete");
        benchmark::DoNotOptimize(job.snapshot()->sampleCount());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    const QString path = crlfFile();
    benchmark::RegisterBenchmark("index pass/CRLF", indexPass, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("plain read/CRLF", plainRead, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double ms = reporter.ms("index pass/CRLF/repeats:5/real_time");
    std::printf("\nIndex pass over %lld MiB of CRLF text: %.2f GB/s (goal >= 1)\n", QFileInfo(path).size() >> 20,
                ms > 0 ? double(QFileInfo(path).size()) / ms / 1e6 : 0.0);
    reporter.ratio("index pass / plain read, CRLF", "index pass/CRLF/repeats:5/real_time",
                   "plain read/CRLF/repeats:5/real_time", 2.0);
    benchmark::Shutdown();
    return 0;
}
