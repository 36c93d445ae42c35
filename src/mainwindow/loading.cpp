#include "byteconversion.h"
#include "loadjob.h"
#include "loadnote.h"
#include "mainwindow.h"
#include "sampleload.h"
#include "workfailure.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

void MainWindow::openFile(const QString &path)
{
    if (loading)
        return;
    const QFileInfo info(path);
    recentPath = info.filePath();
    filePath = path;
    fileSize = quint64(std::max<qint64>(info.size(), 0));
    sampleCount = fileSize;
    setWindowTitle(tr("%1 - Varnel").arg(info.fileName()));
    blockFrame->setEnabled(true);

    if (!openSampleFile(file, path)) {
        QMessageBox::critical(this, tr("Error"), tr("Bin file %1 not open").arg(filePath), QMessageBox::Ok,
                              QMessageBox::NoButton);
        return;
    }
    showInputHint();
    loadFile();
}

void MainWindow::on_comboBoxInput_currentIndexChanged(int index)
{
    const InputMode modes[] = {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst};
    if (index < 0 || index > 2 || loading)
        return;
    inputMode = modes[index];
    if (!file.isOpen())
        return;
    showInputHint();
    loadFile();
}

void MainWindow::showInputHint()
{
    bool binary = false;
    if (inputMode == InputMode::Text && file.isOpen()) {
        QFile head(file.fileName());
        binary = head.open(QIODevice::ReadOnly) && looksBinary(head.read(65536));
    }
    inputHint->setText(binary ? tr("This file looks binary: try \"Bytes, MSB first\" under \"Input:\"") : QString());
    inputHint->setVisible(binary);
}

void MainWindow::on_cntBitLineEdit_returnPressed()
{
    if (loading)
        return;
    const int value = cntBitLineEdit->text().toInt();
    if (value <= 0) {
        bitsPerSample = 1;
        cntBitLineEdit->setText(QStringLiteral("1"));
    } else if (value > 8) {
        cntBitLineEdit->setText(QStringLiteral("8"));
        bitsPerSample = 8;
    } else {
        bitsPerSample = value;
    }
    loadFile();
}

void MainWindow::on_numBlockLineEdit_returnPressed()
{
    if (loading)
        return;
    startSample = parseStartSample(numBlockLineEdit->text());
    if (quint64(startSample) > sampleCount) {
        numBlockLineEdit->setText(QString::number(sampleCount));
        startSample = qint64(sampleCount);
    }
    loadFile();
}

void MainWindow::loadFile()
{
    // A closed file (its last open failed) would only give samples of 0.
    if (loading || !file.isOpen())
        return;
    // The file may have been truncated or grown since it was opened: cut
    // what it holds now, not what it held then.
    fileSize = quint64(std::max<qint64>(file.size(), 0));
    const int bits = bitsPerSample;
    const LoadPlan plan = planLoad(qint64(fileSize), bits, startSample, inputMode);
    loadPlan = plan;
    sampleCount = quint64(plan.sampleCount);
    if (plan.startSample != startSample) {
        // A larger "Bit:" or a smaller file left the start past the end.
        startSample = plan.startSample;
        numBlockLineEdit->setText(QString::number(startSample));
    }

    const QString name = QFileInfo(filePath).fileName();
    if (plan.capped) {
        // One arg() call: a "%2" in the file name must stay as it is.
        setWindowTitle(tr("%1 (only %2Gb) - Varnel").arg(name, QString::number(2 * bits)));
    } else {
        setWindowTitle(tr("%1 - Varnel").arg(name));
    }

    emit loadStarting();
    loadNoteLabel->clear();
    loadNoteLabel->hide();
    characterIndex.clear();
    // The view lets go of the samples before their memory is refilled: it
    // shows nothing until the load has ended, so it never reads memory that
    // the reading thread writes.
    heldPlace = photoWidget->place();
    samples.clear();
    photoWidget->setData(&samples);
    const int n = int(plan.count);
    try {
        samples.prepareFill(n);
    } catch (const std::bad_alloc &) {
        samples.squeeze();
        showLoadedSamples(bits);
        // No progress dialog exists yet that could cover the box.
        QMessageBox::critical(this, tr("Error"), tr("File %1 is too large for the memory").arg(filePath));
        return;
    }

    LoadJob::Request request;
    request.file = &file;
    request.bitsPerSample = bits;
    request.startSample = startSample;
    request.out = samples.data();
    request.count = n;
    request.stepwise = loadEventInterval == 0;
    request.index = &characterIndex;
    request.mode = inputMode;
    request.read = loadReader;
    if (!request.stepwise && qint64(n) * bits <= quickLoadBytes) {
        // Over before the window could show progress: no thread, no dialog.
        qint64 read = 0;
        const QString failure = runCatching(
            [&] { read = loadReader(file, bits, startSample, samples.data(), n, {}, &characterIndex, inputMode); });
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
    QMessageBox::critical(this, tr("Error"),
                          tr("The load of %1 stopped after %2 samples: %3.")
                              .arg(QFileInfo(filePath).fileName(), QString::number(samples.size()), reason));
}

void MainWindow::showLoadedSamples(int bits)
{
    photoWidget->setColorCnt(1 << bits);
    photoWidget->setData(&samples, heldPlace);
    labelStatusSize->setText(tr("Size: %1").arg(samples.size()));
    showRowCount();
    LoadEnd end;
    end.read = samples.size();
    end.planned = loadPlan.count;
    end.fromStart = loadPlan.sampleCount - loadPlan.startSample;
    end.capped = loadPlan.capped;
    const QString note = loadNote(end);
    loadNoteLabel->setText(note);
    loadNoteLabel->setVisible(!note.isEmpty());
    emit samplesLoaded();
}

void MainWindow::showRowCount()
{
    labelStatusRow->setText(tr("Row: %1").arg(int(std::ceil(double(samples.size()) / period))));
}
