// The whole raster written band by band through libpng against the same
// picture drawn whole into one QImage and saved by QImageWriter, and the
// memory each holds for its pixels.
#include "benchapp.h"
#include "rasterexport.h"
#include "ratioreport.h"
#include "samplevector.h"

#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// 4 Mi samples at period 1024 and point 2: 2048 x 8192 pixels.
struct Fixture
{
    SampleVector samples;
    // Holds a pointer into the sample vector above, so that vector must not be resized or
    // reallocated once the constructor has set it.
    WholeRaster raster;
    QTemporaryDir dir;
    QRgb colors[2] = {};
    QRgb selected[2] = {};

    Fixture()
    {
        samples.resize(4 << 20);
        // The fixed seed gives the same samples in every run, so both writers compress the same
        // picture each time.
        QRandomGenerator random(1);
        for (quint8 &s : samples)
            s = quint8(random.bounded(2));
        // The two colour tables must be filled before the lookup below is built from them.
        hueWheelColors(2, colors, selected);
        raster.samples = samples.constData();
        raster.sampleCount = samples.size();
        raster.period = 1024;
        raster.pointSize = 2;
        raster.colors = ColorLookup::from(colors, selected, 2);
    }
};

// Set in main before the benchmarks run; main's unique_ptr keeps the ownership.
Fixture *fixture = nullptr;

void bands(benchmark::State &state)
{
    const QString path = fixture->dir.filePath(QStringLiteral("bands.png"));
    for (auto _ : state) {
        if (writeRasterPng(fixture->raster, path).status != ExportOutcome::Status::Written)
            state.SkipWithError("the export failed");
    }
}

void wholeImage(benchmark::State &state)
{
    const QString path = fixture->dir.filePath(QStringLiteral("whole.png"));
    const RasterExtent extent = fixture->raster.extent();
    for (auto _ : state) {
        // Allocated inside the timed loop, so each pass also pays for the full picture: 2048 *
        // 8192 * 4 bytes, 64 MiB.
        QImage image(int(extent.width), int(extent.height), QImage::Format_RGB32);
        renderRows(fixture->raster, 0, image.height(), image.bits(), image.bytesPerLine());
        QImageWriter writer(path, "png");
        if (!writer.write(image))
            state.SkipWithError("the write failed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    // Declared after the application object and so destroyed before it; the temporary folder then
    // goes away with both PNG files.
    auto owner = std::make_unique<Fixture>();
    fixture = owner.get();

    benchmark::RegisterBenchmark("band-wise libpng", bands)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("whole QImage + QImageWriter", wholeImage)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const RasterExtent extent = fixture->raster.extent();
    std::printf("\nRatio, whole raster of %lld x %lld pixels:\n", extent.width, extent.height);
    // The names must equal the registered ones exactly. They carry no "/real_time" or
    // "/iterations" suffix because neither option is set above.
    reporter.ratio("band-wise libpng / whole QImage + QImageWriter", "band-wise libpng", "whole QImage + QImageWriter",
                   1.2);
    // Worked out from the sizes, not measured. The whole image comes to 65536 KiB, and the minimum
    // keeps the band figure from exceeding the picture itself.
    std::printf("Pixel memory: bands %lld KiB, whole QImage %lld KiB\n",
                std::min<qint64>(defaultBandBytes, extent.width * extent.height * 4) / 1024,
                extent.width * extent.height * 4 / 1024);
    benchmark::Shutdown();
    return 0;
}
