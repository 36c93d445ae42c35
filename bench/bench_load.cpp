// A whole load, from openFile to the view's setData, against a plain program
// that read()s the file in 1 MiB pieces into a freshly allocated vector.
// The file (VARNEL_BENCH_MIB MiB of random "0"/"1", 1024 by default) is made
// under the temporary folder once and kept for later runs.
//
// On virtual machines the first touch of memory the system has not handed
// out for a while costs seconds a gibibyte, and memory given back is cheap
// to take again at once. The window load runs first and once, so that it
// meets memory as a session's first load does; the plain program after it
// may reuse that memory warm. Leave the machine idle for half a minute
// before a run.
#include "benchapp.h"
#include "benchfile.h"
#include "mainwindow.h"
#include "plainload.h"
#include "ratioreport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

QString path;

// What is measured is the load into memory, which larger files than the
// default threshold would skip: they open mapped.
void inMemory(MainWindow &window)
{
    window.fileSession().setMemoryThreshold(std::numeric_limits<qint64>::max());
}

// A long load runs beside the window: wait for its end as the window does.
void openAndWait(MainWindow &window, const QString &file)
{
    window.openFile(file);
    while (window.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void windowLoad(benchmark::State &state, int bits)
{
    const qint64 expected = QFileInfo(path).size() / bits;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        // A new window each time: its sample vector is freshly allocated, as
        // in the first load of a session.
        auto window = std::make_unique<MainWindow>();
        inMemory(*window);
        window->cntBitLineEdit->setText(QString::number(bits));
        QMetaObject::invokeMethod(window.get(), "on_cntBitLineEdit_returnPressed");
        state.ResumeTiming();
        openAndWait(*window, path);
        state.PauseTiming();
        complete = complete && window->loadedSamples()->data().size() == expected;
        window.reset();
        state.ResumeTiming();
    }
    // Not inside the loop: a skip there would leave the timing paused.
    if (!complete)
        state.SkipWithError("the load did not give every sample");
}

void plainProgram(benchmark::State &state, int bits)
{
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state)
        plainLoadOnce(path, size, bits);
}

qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Peak memory of one load above what the process held before it, less the
// sample vector itself.
void reportPeak(int bits)
{
    auto window = std::make_unique<MainWindow>();
    inMemory(*window);
    window->cntBitLineEdit->setText(QString::number(bits));
    QMetaObject::invokeMethod(window.get(), "on_cntBitLineEdit_returnPressed");
    const qint64 before = statusKiB("VmRSS:");
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (before < 0 || !reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) {
        std::printf("peak memory: not measurable here\n");
        return;
    }
    reset.close();
    openAndWait(*window, path);
    const qint64 peak = statusKiB("VmHWM:");
    const double vectorMiB = window->loadedSamples()->data().size() / 1048576.0;
    const double extraMiB = double(peak - before) / 1024.0 - vectorMiB;
    std::printf("%-58s %8.1f MiB above the %.1f MiB sample vector (goal <= 64) %s\n",
                (std::string("peak memory of a load, Bit ") + std::to_string(bits)).c_str(), extraMiB, vectorMiB,
                extraMiB <= 64 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    path = randomBitTextFile(1024);

    for (const int bits : {1, 8}) {
        const std::string suffix = "/bit " + std::to_string(bits);
        benchmark::RegisterBenchmark(("window load" + suffix).c_str(), windowLoad, bits)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(1);
        benchmark::RegisterBenchmark(("plain program" + suffix).c_str(), plainProgram, bits)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(1);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, load of %s (%lld MiB):\n", qPrintable(QFileInfo(path).fileName()),
                QFileInfo(path).size() >> 20);
    for (const int bits : {1, 8}) {
        const std::string suffix = "/bit " + std::to_string(bits);
        reporter.ratio(("window load / plain program, Bit " + std::to_string(bits)).c_str(),
                       "window load" + suffix + "/iterations:1/repeats:1/real_time",
                       "plain program" + suffix + "/iterations:1/repeats:1/real_time", bits == 1 ? 0.6 : 1.5);
    }
    for (const int bits : {1, 8})
        reportPeak(bits);
    benchmark::Shutdown();
    return 0;
}
