#include "mainwindow.h"
#include "sampleload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    stream.setDevice(&file);
    loadFile();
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
    startSample = numBlockLineEdit->text().toInt();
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
    const LoadPlan plan = planLoad(qint64(fileSize), bits, startSample);
    sampleCount = quint64(plan.sampleCount);
    if (plan.startSample != startSample) {
        // A larger "Bit:" or a smaller file left the start past the end.
        startSample = plan.startSample;
        numBlockLineEdit->setText(QString::number(startSample));
        return;
    }
    if (plan.count == 0)
        return;

    const QString name = QFileInfo(filePath).fileName();
    if (plan.capped) {
        // One arg() call: a "%2" in the file name must stay as it is.
        setWindowTitle(tr("%1 (only %2Gb) - Varnel").arg(name, QString::number(2 * bits)));
    } else {
        setWindowTitle(tr("%1 - Varnel").arg(name));
    }

    emit loadStarting();
    const int n = int(plan.count);
    QProgressDialog progress(QStringLiteral("Load file..."), QStringLiteral("Abort Load"), 0, n, this);
    progress.setWindowModality(Qt::WindowModal);

    try {
        samples.clear();
        // Free a smaller block first, so that old and new never coexist.
        if (samples.capacity() < n)
            samples.squeeze();
        samples.reserve(n);
        samples.resize(n);
    } catch (const std::bad_alloc &) {
        samples.clear();
        samples.squeeze();
        photoWidget->setData(&samples);
        labelStatusSize->setText(tr("Size: %1").arg(samples.size()));
        showRowCount();
        emit samplesLoaded();
        QMessageBox::critical(this, tr("Error"), tr("File %1 is too large for the memory").arg(filePath));
        return;
    }

    loading = true;
    abortLoad = false;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const qint64 loaded = readSamples(file, stream, bits, startSample, samples.data(), n, [&](qint64 done) {
        // Handing control to the event loop costs more than converting a
        // chunk, so it happens only every loadEventInterval milliseconds.
        if (loadEventInterval > 0 && sinceEvents.elapsed() < loadEventInterval && done < n)
            return true;
        progress.setValue(int(done));
        QCoreApplication::processEvents();
        sinceEvents.restart();
        return !(progress.wasCanceled() || abortLoad);
    });
    if (loaded < n)
        samples.resize(int(loaded));
    loading = false;

    photoWidget->setColorCnt(1 << bits);
    photoWidget->setData(&samples);
    progress.setValue(n);
    labelStatusSize->setText(tr("Size: %1").arg(samples.size()));
    showRowCount();
    emit samplesLoaded();
}

void MainWindow::showRowCount()
{
    labelStatusRow->setText(tr("Row: %1").arg(int(std::ceil(double(samples.size()) / period))));
}
