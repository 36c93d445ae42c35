// A load through the text stream on the window's thread, where files of up
// to 4 MiB are read: a CRLF file and a binary file read as text, each opened
// right after a copy of 20 481 characters, against one plain read of the
// same file through a QTextStream of its own, every chunk converted to
// samples by the same rule. Whatever came before, the window's load must
// cost about that one read, not a multiple of it.
#include "benchapp.h"
#include "mainwindow.h"
#include "ratioreport.h"
#include "sampleconversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measures how long a MainWindow takes to open a 4 MiB file just after a copy, beside one chunked
// QTextStream read with conversion. main writes a small file to copy from and two files to load,
// and registers both benchmarks for each of the two. The window benchmark opens the small file,
// selects and copies with the clock stopped, then times the second open in that same window. The
// ratios at the end compare the two benchmarks file by file.
constexpr qint64 fileBytes = qint64(4) << 20;
constexpr int copyLength = 20481;

// Writes the file anew on each call, whatever is there already. The QFile closes when the function
// returns, so the caller gets the path of a finished file.
QString writeBenchFile(const QString &name, const QByteArray &content)
{
    QString path = QDir::temp().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString crlfFile()
{
    QRandomGenerator random(3);
    QByteArray content;
    content.reserve(int(fileBytes));
    // Lines are 62 + 2 = 64 bytes, so 65,536 of them fill the 4,194,304 bytes exactly.
    while (content.size() + 64 <= fileBytes) {
        for (int i = 0; i < 62; ++i)
            content += char('0' + (random.generate() & 1));
        content += "\r\n";
    }
    return writeBenchFile(QStringLiteral("varnel-bench-crlf-4mib.txt"), content);
}

QString binaryFile()
{
    QRandomGenerator random(4);
    QByteArray content(int(fileBytes), '\0');
    for (char &c : content)
        c = char(random.generate() & 0xff);
    return writeBenchFile(QStringLiteral("varnel-bench-binary-4mib.bin"), content);
}

QString copiedPath;

void windowLoadAfterCopy(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<MainWindow>();
        window->openFile(copiedPath);
        // Emits the widget's own signal in place of a user's selection, so the copy below needs no
        // mouse events.
        emit window->photoWidget->sigSelChanged(0, copyLength);
        window->actionCopy->trigger();
        state.ResumeTiming();
        window->openFile(path);
        state.PauseTiming();
        // The load must be over when openFile returns, or the time would cover just a part of it;
        // the sample count is held against the file's size in bytes.
        if (window->isLoading() || window->loadedSamples()->data().size() != QFileInfo(path).size())
            state.SkipWithError("the load did not end at once with every sample");
        window.reset();
        state.ResumeTiming();
    }
}

void oneStreamRead(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            state.SkipWithError("cannot open the file");
        QTextStream stream(&file);
        // The byte count leaves room enough: Text mode turns "\r\n" into "\n", so the CRLF file
        // gives fewer characters than bytes.
        std::vector<quint8> samples(size_t(file.size()));
        qint64 converted = 0;
        // read(1000) gives at most 1000 characters, and an empty string at the end; converted is
        // where the next chunk's samples go.
        for (QString chunk = stream.read(1000); !chunk.isEmpty(); chunk = stream.read(1000)) {
            convertGroups(chunk, 1, samples.data() + converted, chunk.size());
            converted += chunk.size();
        }
        benchmark::DoNotOptimize(samples.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    copiedPath = writeBenchFile(QStringLiteral("varnel-bench-copied.txt"), QByteArray(copyLength * 2, '1'));
    const QString files[] = {crlfFile(), binaryFile()};
    const char *names[] = {"CRLF", "binary as text"};

    for (int i = 0; i < 2; ++i) {
        const std::string suffix = std::string("/") + names[i];
        // One iteration in each of five repetitions: the untimed setup builds a new window every
        // time, so the count is not left to the library. Both settings also enter the reported
        // name, which the ratio lookup below spells out.
        benchmark::RegisterBenchmark(("window load after a copy" + suffix).c_str(), windowLoadAfterCopy, files[i])
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5);
        benchmark::RegisterBenchmark(("one stream read, converted" + suffix).c_str(), oneStreamRead, files[i])
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(5);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, 4 MiB loads on the window's thread:\n");
    for (const char *name : names) {
        const std::string suffix = std::string("/") + name + "/iterations:1/repeats:5/real_time";
        reporter.ratio((std::string("window load after a copy / one stream read, converted, ") + name).c_str(),
                       "window load after a copy" + suffix, "one stream read, converted" + suffix, 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
