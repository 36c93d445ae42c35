// Resident memory of the window after opening a file, Ctrl+End and a click
// on the last sample: a 1 MiB sparse file first (the baseline), then a
// 100 GiB one in a window of its own, as bytes and as text. The baseline
// runs first, so what the large file adds is not hidden by heap the small
// one left behind.
#include "benchapp.h"
#include "mainwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr qint64 hugeSize = qint64(100) << 30;
constexpr qint64 goalKiB = qint64(64) << 10;

// Kibibytes of resident memory, from /proc/self/status.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Holes but for random bits in the last 64 KiB.
QString sparseFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
        return {};
    QRandomGenerator random(1);
    QByteArray tail(1 << 16, '0');
    for (char &c : tail)
        c = char('0' + (random.generate() & 1));
    file.seek(size - tail.size());
    file.write(tail);
    return path;
}

// Opens `path` in a window, goes to its end and clicks the last sample;
// returns the resident kibibytes then.
qint64 measure(const QString &path, int mode)
{
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    window.comboBoxInput->setCurrentIndex(mode);
    window.openFile(path);
    QElapsedTimer waited;
    waited.start();
    while ((window.isLoading() || window.fileSession().isIndexing()) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DPhoto *view = window.photoWidget;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    const QRect area = view->viewArea();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(area.left() + 1, area.bottom() - 1));
    QCoreApplication::processEvents();
    return residentKiB();
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp app(argc, argv);
    QTemporaryDir dir;
    const QString huge = sparseFile(dir, QStringLiteral("huge.txt"), hugeSize);
    if (huge.isEmpty()) {
        std::printf("the file system refuses a sparse file of 100 GiB\n");
        return 0;
    }
    const QString small = sparseFile(dir, QStringLiteral("small.txt"), qint64(1) << 20);
    const struct
    {
        const char *name;
        int index; // of "Input:"
    } modes[] = {{"text", 0}, {"bytes", 1}};
    std::printf("Resident memory after open, Ctrl+End and a click on the last sample:\n");
    for (const auto &m : modes) {
        const qint64 base = measure(small, m.index);
        const qint64 big = measure(huge, m.index);
        if (big < 0 || base < 0) {
            std::printf("  %s: not measured\n", m.name);
            continue;
        }
        const qint64 more = big - base;
        std::printf("  %s: 100 GiB %lld KiB, 1 MiB %lld KiB, difference %+lld KiB (goal <= +%lld KiB): %s\n", m.name,
                    static_cast<long long>(big), static_cast<long long>(base), static_cast<long long>(more),
                    static_cast<long long>(goalKiB), more <= goalKiB ? "met" : "MISSED");
    }
    return 0;
}
