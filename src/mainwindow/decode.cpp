/*
 * Connects the session's decode chain with the window: picking it in a dialog, restoring a saved
 * one, and showing its text, errors and input position. A picked chain goes through
 * setDecodeChain(), which stores it, shows it and reloads the open file. A restored one is only
 * stored and shown. The readouts depend on the session's current source being a
 * DecodedSampleSource, and are hidden when it is not.
 */
#include "decodedialog.h"
#include "decodedopen.h"
#include "decodedsamplesource.h"
#include "mainwindow.h"

#include <QLabel>

#include <algorithm>

// Tools > "Decode…", the chain in the tool bar and its readouts.

namespace {

// The bits the dialog's preview decodes.
constexpr qint64 previewInputBits = qint64(1) << 16;

} // namespace

void MainWindow::on_actionDecode_triggered()
{
    if (loading)
        return;
    const std::vector<quint8> first =
        session.isOpen() ? readFirstBits(session.path(), session.inputMode(), previewInputBits) : std::vector<quint8>();
    DecodeDialog dialog(session.decodeChain(), first, this);
    if (dialog.exec() == QDialog::Accepted)
        setDecodeChain(dialog.chain());
}

void MainWindow::setDecodeChain(const DecodeChain &chain)
{
    // The dialog's exec() runs an event loop of its own, so the check made before it opened may no
    // longer hold here.
    if (loading)
        return;
    decodeNoteLabel->hide();
    session.setDecodeChain(chain);
    showDecodeChain();
    if (session.isOpen())
        loadFile();
    showDecodeStatus();
}

void MainWindow::restoreDecodeChain(const QString &saved)
{
    DecodeChain chain;
    QString error;
    if (!DecodeChain::parse(saved, chain, &error)) {
        // Only the reason: the list of steps is the dialog's.
        decodeNoteLabel->setText(
            tr("The saved decoding \"%1\" was dropped: %2").arg(saved, error.section(QLatin1Char(';'), 0, 0)));
        decodeNoteLabel->show();
        // A failed parse may have touched the chain, so an empty one is stored instead.
        chain = DecodeChain();
    }
    session.setDecodeChain(chain);
    showDecodeChain();
}

void MainWindow::showDecodeChain()
{
    // Wide enough for the whole chain, as far as a tool bar can be.
    const QString text = session.decodeChain().format();
    decodeChainEdit->setText(text);
    // A chain longer than the field then shows its first steps, not its last.
    decodeChainEdit->setCursorPosition(0);
    decodeChainEdit->setToolTip(text.isEmpty() ? decodeChainTip : decodeChainTip + QStringLiteral(": ") + text);
    const int wanted = decodeChainEdit->fontMetrics().horizontalAdvance(text + QStringLiteral("  ")) +
                       decodeChainEdit->textMargins().left() + decodeChainEdit->textMargins().right() + 12;
    // A chain that wants 600 pixels gets 480 and scrolls; an empty one still gets 140.
    decodeChainEdit->setMinimumWidth(std::min(std::max(wanted, 140), 480));
}

void MainWindow::showDecodeStatus()
{
    const auto *decoded = dynamic_cast<const DecodedSampleSource *>(session.source().get());
    decodeErrorsLabel->setVisible(decoded != nullptr);
    inputPositionLabel->setVisible(decoded != nullptr);
    if (!decoded)
        return;
    decodeErrorsLabel->setText(decoded->isComplete() ? tr("Decode errors: %1").arg(decoded->errorCount())
                                                     : tr("Decode errors: %1 so far").arg(decoded->errorCount()));
}

void MainWindow::showInputPosition(qint64 pos)
{
    const auto *decoded = dynamic_cast<const DecodedSampleSource *>(session.source().get());
    if (!decoded)
        return;
    if (pos < 0 || pos >= decoded->sampleCount()) {
        inputPositionLabel->setText(tr("Input bit: –"));
        return;
    }
    // The source is asked by decoded bit, counted from before the start sample: with start sample
    // 100, pos 5 and 8 bits a sample, that is bit 840.
    const qint64 bit = decoded->inputPosition((decoded->layout().startSample + pos) * decoded->bitsPerSample());
    inputPositionLabel->setText(bit < 0 ? tr("Input bit: pending") : tr("Input bit: %1").arg(bit));
}
