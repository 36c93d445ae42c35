#include "characterindex.h"
#include "copyrange.h"
#include "mainwindow.h"

#include <QClipboard>
#include <QGuiApplication>

#include <new>

void MainWindow::on_actionCopy_triggered()
{
    // The load reads through the same stream; a copy now would move it.
    if (loading)
        return;
    const CopyRange range = copyRange(startSample, selStart, selLength, bitsPerSample);
    const qint64 loadStart = startSample * bitsPerSample;
    QString text;
    // No open file (none yet, or the last open failed): nothing to read.
    if (file.isOpen()) {
        try {
            text = readLoadedCharacters(stream, characterIndex, loadStart, range.bytePosition - loadStart,
                                        range.characterCount);
        } catch (const std::bad_alloc &) {
            text.clear();
            // The stream keeps what it buffered until the next seek.
            stream.seek(loadStart);
        }
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
