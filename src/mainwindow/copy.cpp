#include "bitspelling.h"
#include "characterindex.h"
#include "copyrange.h"
#include "mainwindow.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <new>

void MainWindow::on_actionCopy_triggered()
{
    // The load reads the same file; a copy now would move it.
    if (loading)
        return;
    if (inputMode != InputMode::Text) {
        QGuiApplication::clipboard()->setText(byteModeCopy(), QClipboard::Clipboard);
        return;
    }
    const CopyRange range = copyRange(startSample, selStart, selLength, bitsPerSample);
    const qint64 loadStart = startSample * bitsPerSample;
    QString text;
    // No open file (none yet, or the last open failed): nothing to read.
    if (file.isOpen()) {
        try {
            text = readLoadedCharacters(file, characterIndex, loadStart, range.bytePosition - loadStart,
                                        range.characterCount);
        } catch (const std::bad_alloc &) {
            text.clear();
        }
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString MainWindow::byteModeCopy() const
{
    // The bits of the selected samples, each sample's first bit first, as
    // the text holding those bits would read.
    const CopyRange range = copyRange(startSample, selStart, selLength, bitsPerSample);
    const int first = std::clamp(selStart, 0, samples.size());
    const int count = int(std::min<qint64>(range.characterCount / bitsPerSample, samples.size() - first));
    QString text;
    try {
        text.resize(count * bitsPerSample);
    } catch (const std::bad_alloc &) {
        return {};
    }
    QChar *out = text.data();
    for (int i = 0; i < count; ++i)
        out = spellBits(samples.at(first + i), bitsPerSample, out);
    return text;
}
