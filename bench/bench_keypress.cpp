// One key press in a full HD view: the handler, the redraw, the pixmap and
// the paint, against the paint alone; and the same at the end of a source
// of 2^40 samples, against the in-memory one.
#include "benchapp.h"
#include "computedsource.h"
#include "decodedsamplesource.h"
#include "decodeindexjob.h"
#include "dphoto.h"
#include "matchmarks.h"
#include "memorysamplesource.h"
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
// Whole periods: Down then moves by exactly one row, and scrolls at every
// press once the cursor is at the bottom edge.
constexpr Setting settings[] = {{"point 5, period 400", 5, 400}, {"point 1, period 4000", 1, 4000}};

struct Fixture
{
    SampleVector samples;
    std::shared_ptr<const MemorySampleSource> source;
    // Far beyond any in-memory load; nothing of it is stored.
    std::shared_ptr<const ComputedSource> huge =
        std::make_shared<const ComputedSource>(qint64(1) << 40, qint64(1) << 40);
    DPhoto view;

    Fixture()
    {
        samples.resize(2400 * 4000);
        QRandomGenerator random(3);
        for (quint8 &s : samples)
            s = quint8(random.bounded(4));
        view.resize(1920 + 12, 1080 + 12);
        view.show();
        QApplication::processEvents();
        view.setColorCnt(4);
        source = std::make_shared<const MemorySampleSource>(samples, 2);
        view.setData(source);
    }
};

Fixture *fixture = nullptr;

// Search matches to draw: a 16-sample match every 400 samples, a column at
// period 400 and ten at period 4000.
std::shared_ptr<const SampleMarks> everyColumnMarked()
{
    constexpr qint64 count = 2400 * 4000;
    auto matches = std::make_shared<MatchSet>(count);
    for (qint64 offset = 7; offset + 16 <= count; offset += 400)
        matches->add(offset);
    matches->finish();
    return std::make_shared<MatchMarks>(matches, 16, 1);
}

// Rows at matches over the fixture's samples: frames of 300 to 500
// samples, about as wide as a period of 400.
std::shared_ptr<const MatchRows> framesOfRandomLength()
{
    std::vector<qint64> starts;
    QRandomGenerator random(5);
    for (qint64 at = 11; at < 2400 * 4000; at += 300 + random.bounded(201))
        starts.push_back(at);
    return std::make_shared<const MatchRows>(starts, 2400 * 4000, 4096);
}

// Runs a benchmark with the view in rows at matches, matches marked.
void withRowsAtMatches(benchmark::State &state, Setting setting, void (*run)(benchmark::State &, Setting))
{
    static const std::shared_ptr<const SampleMarks> marks = everyColumnMarked();
    static const std::shared_ptr<const MatchRows> rows = framesOfRandomLength();
    fixture->view.setMarks(marks);
    fixture->view.setMatchRows(rows);
    run(state, setting);
    fixture->view.setMatchRows(nullptr);
    fixture->view.setMarks(nullptr);
}

// Runs a benchmark with the view drawing `marks`.
void withMarks(benchmark::State &state, Setting setting, void (*run)(benchmark::State &, Setting))
{
    static const std::shared_ptr<const SampleMarks> marks = everyColumnMarked();
    fixture->view.setMarks(marks);
    run(state, setting);
    fixture->view.setMarks(nullptr);
}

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
        // The repaint the key asked for, as the event loop would run it.
        QApplication::processEvents();
        right = !right;
    }
    if (fixture->view.viewRaster().size() != QSize(1920, 1080))
        state.SkipWithError("the view has not the full HD size");
}

// The fixture's random values through three steps that keep every bit, so
// the view shows as many samples; indexed to the end beforehand.
SampleSnapshot decodedSource()
{
    SampleVector bits;
    bits.resize(2400 * 4000 * 2);
    QRandomGenerator random(7);
    for (quint8 &b : bits)
        b = quint8(random.bounded(2));
    DecodeChain chain;
    DecodeChain::parse(QStringLiteral("invert,nrzi,reflect"), chain);
    DecodeIndexJob pass(std::make_shared<const MemorySampleSource>(bits, 1), chain, 2, 0);
    while (pass.step(pass.runStep())) {
    }
    return pass.snapshot();
}

// The key presses of keyPress with the view on decoded samples, each with
// the lookup of the cursor's input bit that the window's status bar makes.
void keyPressDecoded(benchmark::State &state, Setting setting)
{
    static const SampleSnapshot decoded = decodedSource();
    const auto *source = dynamic_cast<const DecodedSampleSource *>(decoded.get());
    if (!source || decoded->readySamples() != decoded->sampleCount())
        state.SkipWithError("the decode did not finish");
    qint64 found = 0;
    const QMetaObject::Connection lookup =
        QObject::connect(&fixture->view, &DPhoto::sigCurPosChanged, [&](qint64, qint64, qint64 pos, int) {
            if (source)
                found += source->inputPosition(pos * source->bitsPerSample()) >= 0;
        });
    fixture->view.setData(decoded);
    keyPress(state, setting);
    QObject::disconnect(lookup);
    if (found < qint64(state.iterations()))
        state.SkipWithError("a key press found no input bit");
    fixture->view.setData(fixture->source);
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The key presses of keyPress after Ctrl+End in the source of 2^40 samples.
void keyPressAtHugeEnd(benchmark::State &state, Setting setting)
{
    fixture->view.setData(fixture->huge);
    prepare(setting);
    press(Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    if (fixture->view.cursorPosition() != fixture->huge->sampleCount() - 1)
        state.SkipWithError("Ctrl+End did not reach the last sample");
    // Left first: at the last sample Right has nowhere to go.
    bool left = true;
    for (auto _ : state) {
        QKeyEvent keyEvent(QEvent::KeyPress, left ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&fixture->view, &keyEvent);
        QApplication::processEvents();
        left = !left;
    }
    fixture->view.setData(fixture->source);
}

void press(int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&fixture->view, &event);
}

// Holding Down at the bottom edge: every press scrolls, so the whole raster
// is drawn again each time.
void scrollingKeyPress(benchmark::State &state, Setting setting)
{
    prepare(setting);
    press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3000 && fixture->view.verticalOffset() == 0; ++i)
        press(Qt::Key_Down);
    int scrolled = 0;
    for (auto _ : state) {
        const qint64 before = fixture->view.verticalOffset();
        press(Qt::Key_Down);
        QApplication::processEvents();
        scrolled += fixture->view.verticalOffset() != before;
    }
    if (scrolled != int(state.iterations()))
        state.SkipWithError(("not every press scrolled: " + std::to_string(scrolled)).c_str());
    press(Qt::Key_Home, Qt::ControlModifier);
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
    const BenchApp app(argc, argv);
    auto owner = std::make_unique<Fixture>();
    fixture = owner.get();

    for (const Setting &setting : settings) {
        benchmark::RegisterBenchmark(nameOf("paint only", setting).c_str(), paintOnly, setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("key press", setting).c_str(), keyPress, setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("key press at the end of 2^40 samples", setting).c_str(), keyPressAtHugeEnd,
                                     setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("key press with a three-step chain", setting).c_str(), keyPressDecoded,
                                     setting)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("scrolling key press", setting).c_str(), scrollingKeyPress, setting)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(150);
        benchmark::RegisterBenchmark(nameOf("marked key press", setting).c_str(), withMarks, setting, keyPress)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("marked scrolling key press", setting).c_str(), withMarks, setting,
                                     scrollingKeyPress)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(150);
        benchmark::RegisterBenchmark(nameOf("rows at matches key press", setting).c_str(), withRowsAtMatches, setting,
                                     keyPress)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(nameOf("rows at matches scrolling key press", setting).c_str(), withRowsAtMatches,
                                     setting, scrollingKeyPress)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(150);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nKey press in a full HD view (handler, redraw, pixmap, paint):\n");
    for (const Setting &setting : settings) {
        const double ms = reporter.ms(nameOf("key press", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n", (std::string("key press, ") + setting.name).c_str(), ms,
                    ms >= 0 && ms < 5 ? "met" : "MISSED");
        const double huge = reporter.ms(nameOf("key press at the end of 2^40 samples", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("key press at the end of 2^40 samples, ") + setting.name).c_str(), huge,
                    huge >= 0 && huge < 5 ? "met" : "MISSED");
        reporter.ratio((std::string("  against the in-memory key press, ") + setting.name).c_str(),
                       nameOf("key press at the end of 2^40 samples", setting), nameOf("key press", setting), 1.5);
        const double decodedMs = reporter.ms(nameOf("key press with a three-step chain", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("key press with a three-step chain, ") + setting.name).c_str(), decodedMs,
                    decodedMs >= 0 && decodedMs < 5 ? "met" : "MISSED");
        reporter.ratio((std::string("  against no decoding, ") + setting.name).c_str(),
                       nameOf("key press with a three-step chain", setting), nameOf("key press", setting), 1.5);
        const double scrolling = reporter.ms(nameOf("scrolling key press", setting) + "/iterations:150");
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n", (std::string("scrolling key press, ") + setting.name).c_str(),
                    scrolling, scrolling >= 0 && scrolling < 5 ? "met" : "MISSED");
        std::printf("%-58s %8.2f ms\n", (std::string("paint alone, ") + setting.name).c_str(),
                    reporter.ms(nameOf("paint only", setting)));
        const double marked = reporter.ms(nameOf("marked key press", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("key press with matches marked, ") + setting.name).c_str(), marked,
                    marked >= 0 && marked < 5 ? "met" : "MISSED");
        const double markedScrolling = reporter.ms(nameOf("marked scrolling key press", setting) + "/iterations:150");
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("scrolling key press with matches marked, ") + setting.name).c_str(), markedScrolling,
                    markedScrolling >= 0 && markedScrolling < 5 ? "met" : "MISSED");
        const double rows = reporter.ms(nameOf("rows at matches key press", setting));
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("key press in rows at matches, ") + setting.name).c_str(), rows,
                    rows >= 0 && rows < 5 ? "met" : "MISSED");
        const double rowsScrolling =
            reporter.ms(nameOf("rows at matches scrolling key press", setting) + "/iterations:150");
        std::printf("%-58s %8.2f ms (goal < 5 ms) %s\n",
                    (std::string("scrolling key press in rows at matches, ") + setting.name).c_str(), rowsScrolling,
                    rowsScrolling >= 0 && rowsScrolling < 5 ? "met" : "MISSED");
        reporter.ratio((std::string("  rows at matches against the period raster, ") + setting.name).c_str(),
                       nameOf("rows at matches key press", setting), nameOf("marked key press", setting), 3.0);
    }
    benchmark::Shutdown();
    return 0;
}
