// Opening a file to its first screenful of samples: a 100 GiB sparse file
// against a 1 MiB one of the same making, as bytes and as text. The small
// file is read into memory (it is under the threshold), and also mapped for
// comparison; the large one is mapped, and as text its index pass runs to
// the end (holes are skipped) so that the screenful at its end is ready too.
#include "benchapp.h"
#include "benchfile.h"
#include "ratioreport.h"
#include "sourceopen.h"
#include "textindexjob.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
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

constexpr qint64 hugeSize = qint64(100) << 30;
constexpr qint64 rows = 200;
constexpr qint64 perRow = 1900;

QTemporaryDir *folder = nullptr;

// Holes of `size` bytes but for bits and a return in the last bytes, so
// the text has something to index. The small file is made the same way:
// both convert the same characters, only their number differs.
QString sparseFile(const QString &name, qint64 size)
{
    const QString path = folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
        return {};
    QByteArray tail = randomBitText(1 << 16, 1);
    tail[1000] = '\r';
    file.seek(size - tail.size());
    file.write(tail);
    return path;
}

void openToScreens(benchmark::State &state, const QString &path, InputMode mode, qint64 threshold)
{
    std::vector<quint8> screen(size_t(rows * perRow));
    for (auto _ : state) {
        OpenedSource opened = openSampleSource(path, mode, 1, 0, threshold);
        if (opened.indexJob) {
            opened.indexJob->run({});
            opened.source = opened.indexJob->snapshot();
        }
        if (!opened.source) {
            state.SkipWithError("cannot open the file");
            return;
        }
        const qint64 count = opened.source->sampleCount();
        // Row by row, as a view draws them.
        qint64 got = 0;
        for (qint64 row = 0; row < rows; ++row) {
            got += opened.source->read(row * perRow, perRow, screen.data() + row * perRow);
            got += opened.source->read(count - (rows - row) * perRow, perRow, screen.data() + row * perRow);
        }
        if (got != 2 * rows * perRow)
            state.SkipWithError("a screenful was not ready");
        benchmark::DoNotOptimize(screen.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    const QString huge = sparseFile(QStringLiteral("huge.txt"), hugeSize);
    if (huge.isEmpty()) {
        std::printf("the file system refuses a sparse file of 100 GiB\n");
        return 0;
    }
    const QString small = sparseFile(QStringLiteral("small.txt"), qint64(1) << 20);
    const struct
    {
        const char *name;
        InputMode mode;
    } modes[] = {{"bytes", InputMode::BytesMsbFirst}, {"text", InputMode::Text}};
    const struct
    {
        const char *name;
        QString path;
        qint64 threshold;
    } files[] = {{"100 GiB", huge, defaultMemoryThreshold},
                 {"1 MiB", small, defaultMemoryThreshold},
                 {"1 MiB mapped", small, 0}};
    for (const auto &m : modes) {
        for (const auto &f : files) {
            benchmark::RegisterBenchmark((std::string("open to two screenfuls/") + m.name + "/" + f.name).c_str(),
                                         openToScreens, f.path, m.mode, f.threshold)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, opening to the first screenful at the start and at the end:\n");
    for (const auto &m : modes) {
        const std::string prefix = std::string("open to two screenfuls/") + m.name + "/";
        const std::string suffix = "/repeats:5/real_time";
        reporter.ratio((std::string("100 GiB sparse / 1 MiB (in memory), ") + m.name).c_str(),
                       prefix + "100 GiB" + suffix, prefix + "1 MiB" + suffix, 2.0);
        reporter.ratio((std::string("100 GiB sparse / 1 MiB mapped, ") + m.name).c_str(), prefix + "100 GiB" + suffix,
                       prefix + "1 MiB mapped" + suffix, 2.0);
    }
    benchmark::Shutdown();
    return 0;
}
