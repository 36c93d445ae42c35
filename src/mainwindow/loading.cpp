#include "byteconversion.h"
#include "filesizetext.h"
#include "loadjob.h"
#include "loadnote.h"
#include "mainwindow.h"
#include "rowsatmatches.h"
#include "sampleload.h"
#include "workfailure.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>

void MainWindow::openFile(const QString &path)
{
    if (loading)
        return;
    const QFileInfo info(path);
    recentPath = info.filePath();
    sampleCount = quint64(std::max<qint64>(info.size(), 0));
    setWindowTitle(tr("%1 - Varnel").arg(info.fileName()));
    blockFrame->setEnabled(true);

    if (!session.open(path)) {
        showFileStatus();
        QMessageBox::critical(this, tr("Error"), tr("Bin file %1 not open").arg(path), QMessageBox::Ok,
                              QMessageBox::NoButton);
        return;
    }
    showInputHint();
    loadFile();
}

void MainWindow::on_comboBoxInput_currentIndexChanged(int index)
{
    const InputMode modes[] = {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst,
                               InputMode::TextBitsOnly, InputMode::UnpackedBits};
    if (index < 0 || index >= int(std::size(modes)) || loading)
        return;
    session.setInputMode(modes[index]);
    if (!session.isOpen())
        return;
    showInputHint();
    loadFile();
}

void MainWindow::showInputHint()
{
    QString hint;
    if (session.inputMode() == InputMode::Text && session.isOpen()) {
        QFile head(session.file().fileName());
        const QByteArray bytes = head.open(QIODevice::ReadOnly) ? head.read(65536) : QByteArray();
        if (looksBinary(bytes))
            hint = tr("This file looks binary: try \"Bytes, MSB first\" under \"Input:\"");
        else if (bytes.contains('\n'))
            hint = tr("This file has line breaks, each read as a sample: try \"Text 0/1, others skipped\" under "
                      "\"Input:\"");
    }
    inputHint->setText(hint);
    inputHint->setVisible(!hint.isEmpty());
}

void MainWindow::on_cntBitLineEdit_returnPressed()
{
    if (loading)
        return;
    const int value = cntBitLineEdit->text().toInt();
    if (value <= 0) {
        session.setBitsPerSample(1);
        cntBitLineEdit->setText(QStringLiteral("1"));
    } else if (value > 8) {
        cntBitLineEdit->setText(QStringLiteral("8"));
        session.setBitsPerSample(8);
    } else {
        session.setBitsPerSample(value);
    }
    loadFile();
}

void MainWindow::on_numBlockLineEdit_returnPressed()
{
    if (loading)
        return;
    session.setStartSample(parseStartSample(numBlockLineEdit->text()));
    if (quint64(session.startSample()) > sampleCount) {
        numBlockLineEdit->setText(QString::number(sampleCount));
        session.setStartSample(qint64(sampleCount));
    }
    loadFile();
}

void MainWindow::loadFile()
{
    // A closed file (its last open failed) would only give samples of 0.
    if (loading || !session.isOpen())
        return;
    // The file may have been truncated or grown since it was opened: cut
    // what it holds now, not what it held then.
    const int bits = session.bitsPerSample();
    // Text-01 read into memory counts its bits first: they are not its
    // bytes. A mapped file is counted by its own index pass.
    const qint64 length =
        session.readsIntoMemory() ? inputLength(session.file(), session.inputMode()) : session.fileSize();
    const LoadPlan plan = planLoad(length, bits, session.startSample(), session.inputMode());
    loadPlan = plan;
    sampleCount = quint64(plan.sampleCount);
    if (plan.startSample != session.startSample()) {
        // A larger "Bit:" or a smaller file left the start past the end.
        session.setStartSample(plan.startSample);
        numBlockLineEdit->setText(QString::number(plan.startSample));
    }
    setWindowTitle(tr("%1 - Varnel").arg(QFileInfo(session.path()).fileName()));

    emit loadStarting();
    loadNoteLabel->clear();
    loadNoteLabel->hide();
    characterIndex.clear();
    heldPlace = photoWidget->place();
    if (!session.readsIntoMemory()) {
        showMappedFile();
        return;
    }
    // The view shows nothing until the load has ended. Readers of the last
    // samples keep them through their own references; the load fills a
    // buffer of its own.
    shown = std::make_shared<const MemorySampleSource>(SampleVector(), bits);
    session.publish(shown);
    photoWidget->setData(shown);
    samples = SampleVector();
    const int n = int(plan.count);
    try {
        samples.prepareFill(n);
    } catch (const std::bad_alloc &) {
        samples.squeeze();
        showLoadedSamples(bits);
        // No progress dialog exists yet that could cover the box.
        QMessageBox::critical(this, tr("Error"), tr("File %1 is too large for the memory").arg(session.path()));
        return;
    }

    LoadJob::Request request;
    const qint64 startSample = session.startSample();
    request.file = &session.file();
    request.bitsPerSample = bits;
    request.startSample = startSample;
    request.out = samples.data();
    request.count = n;
    request.stepwise = loadEventInterval == 0;
    request.index = &characterIndex;
    request.mode = session.inputMode();
    request.read = loadReader;
    if (!request.stepwise && qint64(n) * bits <= quickLoadBytes) {
        // Over before the window could show progress: no thread, no dialog.
        qint64 read = 0;
        const QString failure = runCatching([&] {
            read = loadReader(session.file(), bits, startSample, samples.data(), n, {}, &characterIndex,
                              session.inputMode());
        });
        samples.setFilled(int(read));
        showLoadedSamples(bits);
        if (!failure.isEmpty())
            showLoadFailure(failure);
        return;
    }

    loading = true;
    abortLoad = false;
    loadBits = bits;
    // Typed keys must not land in the inputs of a load that cannot take them.
    blockFrame->setEnabled(false);
    // Not modal: a modal dialog would keep the window system's close
    // request from the main window, and closing must always end the load.
    progress = new QProgressDialog(QStringLiteral("Load file..."), QStringLiteral("Abort Load"), 0, n, this);
    progress->setMinimumDuration(progressAfterMs);
    progress->setValue(0);
    // Abort Load, the dialog's close button, and Escape (which rejects the
    // dialog when its shortcut does not fire first).
    const auto abortJob = [this] {
        if (job)
            job->abort();
    };
    connect(progress, &QProgressDialog::canceled, this, abortJob);
    connect(progress, &QDialog::rejected, this, abortJob);
    const quint64 generation = ++loadGeneration;
    job = std::make_unique<LoadJob>(request, [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { loadNotified(generation); }, Qt::QueuedConnection);
    });
    if (!request.stepwise)
        loadTimer.start(loadEventInterval);
}

void MainWindow::loadNotified(quint64 generation)
{
    if (!job || generation != loadGeneration)
        return;
    if (job->isFinished()) {
        finishLoad();
        return;
    }
    if (job->isWaiting())
        stepLoad();
}

void MainWindow::pollLoad()
{
    if (!job)
        return;
    progress->setValue(int(job->loaded()));
    emit loadProgressed(job->loaded());
    if (job && (progress->wasCanceled() || abortLoad))
        job->abort();
}

void MainWindow::stepLoad()
{
    // The thread waits for this answer, so what a listener does here lands
    // between two known chunks.
    progress->setValue(int(job->loaded()));
    emit loadProgressed(job->loaded());
    if (!job)
        return;
    if (progress->wasCanceled() || abortLoad)
        job->abort();
    else
        job->proceed();
}

void MainWindow::finishLoad()
{
    if (!job)
        return;
    job->abort();
    job->wait();
    const qint64 loaded = job->loaded();
    const QString failure = job->failure();
    job.reset();
    loadTimer.stop();
    delete progress;
    progress = nullptr;
    loading = false;
    blockFrame->setEnabled(true);
    samples.setFilled(int(loaded));
    showLoadedSamples(loadBits);
    if (!failure.isEmpty())
        showLoadFailure(failure);
}

void MainWindow::showLoadFailure(const QString &reason)
{
    // The samples read before the failure stay, as after an abort.
    QMessageBox::critical(
        this, tr("Error"),
        tr("The load of %1 stopped after %2 samples: %3.")
            .arg(QFileInfo(session.path()).fileName(), QString::number(shown->sampleCount()), reason));
}

void MainWindow::showLoadedSamples(int bits)
{
    shown = std::make_shared<const MemorySampleSource>(std::move(samples), bits);
    samples = SampleVector();
    session.publish(shown);
    photoWidget->setColorCnt(1 << bits);
    photoWidget->setData(shown, heldPlace);
    showFileStatus();
    showRowCount();
    LoadEnd end;
    end.read = shown->sampleCount();
    end.planned = loadPlan.count;
    end.fromStart = loadPlan.sampleCount - loadPlan.startSample;
    end.capped = loadPlan.capped;
    const QString note = loadNote(end);
    loadNoteLabel->setText(note);
    loadNoteLabel->setVisible(!note.isEmpty());
    emit samplesLoaded();
}

void MainWindow::showMappedFile()
{
    // Nothing is read here: the view converts what it shows, and a text
    // file's index goes on in the background.
    shown = std::make_shared<const MemorySampleSource>(SampleVector(), session.bitsPerSample());
    if (!session.openMapped())
        QMessageBox::critical(this, tr("Error"), tr("Bin file %1 not open").arg(session.path()));
    photoWidget->setColorCnt(1 << session.bitsPerSample());
    photoWidget->setData(session.source(), heldPlace);
    showFileStatus();
    showRowCount();
    emit samplesLoaded();
}

void MainWindow::indexUpdated()
{
    // More of the text is known: the view keeps its place.
    if (photoWidget->data() != session.source() && !loading)
        photoWidget->setData(session.source());
    showFileStatus();
    showRowCount();
}

void MainWindow::showFileStatus()
{
    const SampleSnapshot current = session.source();
    labelStatusSize->setText(tr("Size: %1").arg(current->sampleCount()));
    fileSizeLabel->setText(session.isOpen() ? fileSizeText(session.fileSize()) : QString());
    fileSizeLabel->setVisible(session.isOpen());
    indexLabel->setText(session.decodeChain().isEmpty() ? tr("counting… %1%").arg(session.indexPercent())
                                                        : tr("decoding… %1%").arg(session.indexPercent()));
    indexLabel->setVisible(session.isIndexing());
    fileChangedLabel->setVisible(session.hasChanged());
    showDecodeStatus();
}

void MainWindow::showRowCount()
{
    // With rows at matches: their rows, and the widest as the columns.
    if (const auto rows = rowsAtMatches ? rowsAtMatches->rows() : nullptr) {
        labelStatusColumn->setText(tr("Column: %1").arg(rows->widestRow()));
        labelStatusRow->setText(tr("Row: %1").arg(rows->rowCount()));
        return;
    }
    labelStatusRow->setText(tr("Row: %1").arg(qint64(std::ceil(double(session.source()->sampleCount()) / period))));
}
