#include "characterindex.h"
#include "copyrange.h"
#include "mainwindow.h"
#include "sourcecopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>

#include <new>

void MainWindow::on_actionCopy_triggered()
{
    // The load reads the same file; a copy now would move it.
    if (loading)
        return;
    const int bits = session.bitsPerSample();
    // A reference of its own: the samples stay while it reads them.
    const SampleSnapshot snapshot = session.source();
    QString text;
    if (session.inputMode() == InputMode::Text && snapshot == shown) {
        // Loaded text: the characters it was read from, found through the
        // load's index. No open file (none yet, or the last open failed):
        // nothing to read.
        const qint64 startSample = session.startSample();
        if (selLength * bits > largestCopy) {
            refuseCopy(selLength * bits);
            return;
        }
        const CopyRange range = copyRange(startSample, int(selStart), int(selLength), bits);
        const qint64 loadStart = startSample * bits;
        if (session.isOpen()) {
            try {
                text = readLoadedCharacters(session.file(), characterIndex, loadStart, range.bytePosition - loadStart,
                                            range.characterCount);
            } catch (const std::bad_alloc &) {
                text.clear();
            }
        }
    } else {
        // Bytes as their bits, each sample's first bit first; a mapped text
        // file as its characters.
        const SourceCopy copy = copySamples(*snapshot, selStart, selLength);
        if (copy.result == SourceCopy::Result::TooLarge) {
            refuseCopy(copy.size);
            return;
        }
        text = copy.text;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void MainWindow::refuseCopy(qint64 characters)
{
    QMessageBox::warning(this, tr("Copy"),
                         tr("The selection is %1 characters long: too large for the clipboard, which takes at most "
                            "%2. Select fewer samples.")
                             .arg(QLocale().toString(characters), QLocale().toString(largestCopy)));
}
