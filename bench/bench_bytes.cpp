// Byte input: a binary file read into samples through the window-free load,
// against a plain program that reads the file and expands every bit to one
// byte (Bit 1), or only reads it into a fresh vector (Bit 8). The file
// (32 MiB of random bytes) is made under the temporary folder once.
#include "benchapp.h"
#include "plainload.h"
#include "ratioreport.h"
#include "sampleload.h"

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

QString benchFile()
{
    QString name = QDir::temp().filePath(QStringLiteral("varnel-bench-32mib.bin"));
    const qint64 size = qint64(32) << 20;
    if (QFileInfo(name).size() == size)
        return name;
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    QRandomGenerator random(11);
    QByteArray piece(1 << 20, '\0');
    for (qint64 written = 0; written < size; written += piece.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
        file.write(piece);
    }
    return name;
}

void byteLoad(benchmark::State &state, int bits)
{
    const qint64 expected = QFileInfo(path).size() * 8 / bits;
    for (auto _ : state) {
        SampleVector samples;
        loadSampleFile(path, bits, 0, samples, nullptr, InputMode::BytesMsbFirst);
        if (samples.size() != expected)
            state.SkipWithError("the load did not give every sample");
        benchmark::DoNotOptimize(samples.data());
    }
}

void plainProgram(benchmark::State &state, int bits)
{
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state)
        plainByteLoadOnce(path, size, bits);
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    path = benchFile();
    for (const int bits : {1, 8}) {
        const std::string suffix = "/bit " + std::to_string(bits);
        benchmark::RegisterBenchmark(("plain program" + suffix).c_str(), plainProgram, bits)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("byte load" + suffix).c_str(), byteLoad, bits)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, byte input of %s:\n", qPrintable(QFileInfo(path).fileName()));
    for (const int bits : {1, 8}) {
        const std::string suffix = "/bit " + std::to_string(bits);
        reporter.ratio(("byte load / plain program, Bit " + std::to_string(bits)).c_str(),
                       "byte load" + suffix + "/real_time", "plain program" + suffix + "/real_time", 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
