// varnel-cli decode's core (manchester-ieee,uart:8n1) over a text file from
// the page cache, against a plain read() of the same file.
#include "benchapp.h"
#include "benchfile.h"
#include "filedecode.h"
#include "plainload.h"
#include "ratioreport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

const char *const chainText = "manchester-ieee,uart:8n1";

// Random bytes framed 8n1 with 0 to 2 idle bits, each bit a Manchester
// pair: VARNEL_BENCH_MIB MiB (1024 without it), made once in the temporary
// folder and reused.
QString manchesterUartFile()
{
    return repeatedPieceFile(QStringLiteral("manchester-uart"), 1024, [] {
        QRandomGenerator random(3);
        QByteArray piece;
        while (piece.size() < (1 << 20)) {
            QByteArray line(int(random.bounded(3)), '1');
            const quint32 byte = random.bounded(256);
            line += '0';
            for (int k = 0; k < 8; ++k)
                line += (byte >> k) & 1 ? '1' : '0';
            line += '1';
            for (const char bit : line)
                piece += bit == '1' ? "01" : "10";
        }
        return piece;
    });
}

void decodeCore(benchmark::State &state, const QString &path)
{
    DecodeChain chain;
    DecodeChain::parse(QString::fromLatin1(chainText), chain);
    for (auto _ : state) {
        // The decoded bits are only looked at: writing them out is not the core.
        qint64 taken = 0;
        const FileDecode decoded = decodeFile(path, InputMode::Text, chain, [&taken](const quint64 *words, qint64 n) {
            benchmark::DoNotOptimize(words);
            taken += n;
            return true;
        });
        if (!decoded.opened)
            state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(taken);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    const QString path = manchesterUartFile();
    benchmark::RegisterBenchmark("decode/manchester-uart", decodeCore, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("plain read/manchester-uart", plainRead, path)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%lld MiB of text decoded with %s\n", QFileInfo(path).size() >> 20, chainText);
    reporter.ratio("decode / plain read", "decode/manchester-uart/repeats:3/real_time",
                   "plain read/manchester-uart/repeats:3/real_time", 2.0);
    benchmark::Shutdown();
    return 0;
}
