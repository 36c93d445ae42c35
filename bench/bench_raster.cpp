// renderView at full HD against a plain QImage::fill of the same image and
// against the drawing rule written with one setPixel per pixel.
#include "benchapp.h"
#include "dphoto.h"
#include "memorysamplesource.h"
#include "plainraster.h"
#include "ratioreport.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <memory>

namespace {

// Times the view's redraw of a 1920 by 1080 raster against two yardsticks: a solid fill of an
// image of that size and a raster drawn by the plain rule. One Fixture, built in main after the
// application object and reached through a global pointer, supplies the view, the samples and the
// image. Each setting of point size and period gets its own pair of benchmarks, whose times main
// then turns into ratios.
constexpr int viewWidth = 1920;
constexpr int viewHeight = 1080;

struct Setting
{
    const char *name;
    int pointSize;
    double period;
};
// At point size 1 the width has 1920 points, fewer than the period of 4000; at 3 it has 640, about
// five periods of 123.45.
constexpr Setting settings[] = {{"point 1, period 4000", 1, 4000}, {"point 3, period 123.45", 3, 123.45}};

struct Fixture
{
    SampleVector samples;
    std::shared_ptr<const MemorySampleSource> source;
    DPhoto view;
    QImage image{viewWidth, viewHeight, QImage::Format_ARGB32};

    Fixture()
    {
        // Enough samples to fill every pixel at point size 1 and period 4000.
        samples.resize(viewHeight * 4000 + 100000);
        QRandomGenerator random(1);
        for (quint8 &s : samples)
            s = quint8(random.bounded(2));
        // The widget is 12 pixels larger each way than the raster; the check at the end of
        // renderView fails if that margin no longer fits.
        view.resize(viewWidth + 12, viewHeight + 12);
        // Qt holds back the resize event of a hidden widget until it is shown, so the view is
        // shown and events are run before it gets data.
        view.show();
        QApplication::processEvents();
        view.setColorCnt(2);
        source = std::make_shared<const MemorySampleSource>(samples, 1);
        view.setData(source);
        image.fill(0xff000000);
    }
};

// Owned by main's unique_ptr, which is declared after the application so that the widget is
// destroyed first.
Fixture *fixture = nullptr;

void renderView(benchmark::State &state, Setting setting)
{
    fixture->view.setPointSize(setting.pointSize);
    fixture->view.setStrLength(setting.period);
    for (auto _ : state) {
        // New data: the whole raster, both strips and the pixmap are drawn
        // again (an unchanged period would let the view keep its pixels).
        fixture->view.setData(fixture->source);
        benchmark::ClobberMemory();
    }
    if (fixture->view.viewRaster().size() != QSize(viewWidth, viewHeight))
        state.SkipWithError("the view has not the full HD size");
}

void fill(benchmark::State &state)
{
    QRgb color = 0xff000000;
    for (auto _ : state) {
        fixture->image.fill(color);
        // The colour alternates between 0xff000000 and 0xff010101, so successive fills write
        // different values.
        color ^= 0x00010101;
        benchmark::ClobberMemory();
    }
}

void setPixelRule(benchmark::State &state, Setting setting)
{
    PlainRasterCase c;
    c.width = viewWidth;
    c.height = viewHeight;
    c.period = setting.period;
    c.pointSize = setting.pointSize;
    // Two entries match setColorCnt(2) in the Fixture; the samples are 0 or 1.
    const QVector<QRgb> colors(fixture->view.colors(), fixture->view.colors() + 2);
    const QVector<QRgb> selected(fixture->view.selectedColors(), fixture->view.selectedColors() + 2);
    for (auto _ : state) {
        plainRaster(fixture->image, c, fixture->samples, colors, selected);
        benchmark::ClobberMemory();
    }
}

std::string nameOf(const char *what, const Setting &setting)
{
    return std::string(what) + "/" + setting.name;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    auto owner = std::make_unique<Fixture>();
    fixture = owner.get();

    benchmark::RegisterBenchmark("fill", fill)->Unit(benchmark::kMillisecond);
    for (const Setting &setting : settings) {
        benchmark::RegisterBenchmark(nameOf("renderView", setting).c_str(), renderView, setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("setPixel rule", setting).c_str(), setPixelRule, setting)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios, full HD raster (renderView includes both strips and the pixmap):\n");
    for (const Setting &setting : settings) {
        reporter.ratio((std::string("renderView / fill, ") + setting.name).c_str(), nameOf("renderView", setting),
                       "fill", 5);
        // Here the view is the divisor, so a larger ratio is better, the reverse of the ratio
        // above.
        reporter.ratio((std::string("setPixel rule / renderView, ") + setting.name).c_str(),
                       nameOf("setPixel rule", setting), nameOf("renderView", setting), 6, false);
    }
    benchmark::Shutdown();
    return 0;
}
