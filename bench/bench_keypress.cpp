// One key press in a full HD view: the handler, the redraw, the pixmap and
// the paint, against the paint alone.
#include "benchapp.h"
#include "dphoto.h"
#include "ratioreport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <memory>

namespace {

struct Setting
{
    const char *name;
    int pointSize;
    double period;
};
constexpr Setting settings[] = {{"point 5, period 400.5", 5, 400.5}, {"point 1, period 4000", 1, 4000}};

struct Fixture
{
    SampleVector samples;
    DPhoto view;

    Fixture()
    {
        samples.resize(1080 * 4000 + 100000);
        QRandomGenerator random(3);
        for (quint8 &s : samples)
            s = quint8(random.bounded(4));
        view.resize(1920 + 12, 1080 + 12);
        view.show();
        QApplication::processEvents();
        view.setColorCnt(4);
        view.setData(&samples);
    }
};

Fixture *fixture = nullptr;

void prepare(const Setting &setting)
{
    fixture->view.setPointSize(setting.pointSize);
    fixture->view.setStrLength(setting.period);
    QApplication::processEvents();
}

void keyPress(benchmark::State &state, Setting setting)
{
    prepare(setting);
    bool right = true;
    for (auto _ : state) {
        // Right and Left in turn keep the cursor and the scroll in place.
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(&fixture->view, &press);
        fixture->view.repaint();
        right = !right;
    }
    if (fixture->view.viewRaster().size() != QSize(1920, 1080))
        state.SkipWithError("the view has not the full HD size");
}

void paintOnly(benchmark::State &state, Setting setting)
{
    prepare(setting);
    for (auto _ : state)
        fixture->view.repaint();
}

std::string nameOf(const char *what, const Setting &setting)
{
    return std::string(what) + "/" + setting.name;
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadless();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    auto owner = std::make_unique<Fixture>();
    fixture = owner.get();

    for (const Setting &setting : settings) {
        benchmark::RegisterBenchmark(nameOf("paint only", setting).c_str(), paintOnly, setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("key press", setting).c_str(), keyPress, setting)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nKey press in a full HD view (handler, redraw, pixmap, paint):\n");
    for (const Setting &setting : settings) {
        const double ms = reporter.ms(nameOf("key press", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n", (std::string("key press, ") + setting.name).c_str(), ms,
                    ms >= 0 && ms < 5 ? "met" : "MISSED");
        reporter.ratio((std::string("key press / paint only, ") + setting.name).c_str(), nameOf("key press", setting),
                       nameOf("paint only", setting), 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
