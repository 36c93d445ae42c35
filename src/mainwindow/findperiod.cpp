#include "mainwindow.h"
#include "perioddialog.h"
#include "periodthumbnail.h"
#include "raster.h"
#include "sampleload.h"
#include "workfailure.h"

#include <QMessageBox>
#include <QtConcurrent>

#include <cmath>

namespace {

const QSize thumbnailSize(160, 48);

} // namespace

void MainWindow::on_actionFindPeriod_triggered()
{
    if (loading || samples.isEmpty())
        return;
    stopPeriodSearch(QString());
    if (!periodDialog) {
        periodDialog = new PeriodDialog(this);
        connect(periodDialog, &PeriodDialog::applyRequested, this, &MainWindow::applyPeriod);
        connect(periodDialog, &PeriodDialog::stopRequested, this, [this] {
            periodStopReason = tr("The search was stopped.");
            if (periodJob)
                periodJob->stop = true;
        });
    }
    periodCandidates.clear();
    // A file larger than one load is searched only as far as it was loaded.
    const LoadPlan plan = planLoad(qint64(fileSize), bitsPerSample, startSample, inputMode);
    periodDialog->showSearching(partialSearchText(plan.startSample, samples.size(), plan.sampleCount));
    periodDialog->show();
    periodDialog->raise();
    periodDialog->activateWindow();

    auto job = std::make_shared<PeriodJob>();
    periodJob = job;
    const quint8 *data = samples.constData();
    const qint64 count = samples.size();
    const int bits = bitsPerSample;
    periodWatcher.setFuture(QtConcurrent::run([job, data, count, bits, find = periodFinder] {
        PeriodOutcome outcome;
        outcome.failure = runCatching([&] {
            outcome.search = find(data, count, bits, [job](int percent) {
                job->progress = percent;
                return !job->stop;
            });
        });
        return outcome;
    }));
    periodProgressTimer.start();
}

void MainWindow::stopPeriodSearch(const QString &reason)
{
    periodStopReason = reason;
    if (periodJob)
        periodJob->stop = true;
    // The search reads the samples: it must be over before they change.
    periodWatcher.waitForFinished();
}

bool MainWindow::isFindingPeriod() const
{
    // Until its answer is taken, also after the thread has finished.
    return periodJob != nullptr;
}

void MainWindow::periodSearchProgress()
{
    if (periodDialog && periodJob)
        periodDialog->setProgress(periodJob->progress);
}

void MainWindow::periodSearchFinished()
{
    periodProgressTimer.stop();
    if (!periodJob)
        return;
    // A stop asked for after the search ended still stands: its answer
    // belongs to samples that are being replaced.
    const bool stopped = periodJob->stop;
    periodJob.reset();
    const PeriodOutcome outcome = periodWatcher.result();
    const PeriodSearch &search = outcome.search;
    if (!periodDialog)
        return;
    if (stopped || search.cancelled) {
        periodDialog->showStopped(periodStopReason);
        return;
    }
    if (!outcome.failure.isEmpty()) {
        // The samples, the period and the view stay as they were.
        const QString text = tr("The search for the period failed: %1.").arg(outcome.failure);
        periodDialog->showStopped(text);
        QMessageBox::critical(periodDialog, tr("Find period"), text);
        return;
    }
    periodCandidates = search.candidates;
    showPeriodCandidates();
}

void MainWindow::showPeriodCandidates()
{
    const ColorLookup colors = ColorLookup::from(photoWidget->colors(), photoWidget->selectedColors(),
                                                 photoWidget->property("colorCnt").toInt());
    std::vector<QImage> thumbnails;
    for (const PeriodCandidate &c : periodCandidates) {
        const qint64 first = c.hasPhase() ? c.firstFrameStart() : 0;
        thumbnails.push_back(
            periodThumbnail(samples.constData(), samples.size(), first, c.period, colors, thumbnailSize));
    }
    periodDialog->showCandidates(periodCandidates, thumbnails, samples.size());
}

void MainWindow::applyPeriod(const PeriodCandidate &candidate, bool alignStart)
{
    spinBoxStrLength->setValue(candidate.period);
    if (!alignStart || !candidate.hasPhase() || loading)
        return;
    const qint64 shift = candidate.firstFrameStart();
    if (shift == 0)
        return;
    // Every candidate's frames now start `shift` samples earlier.
    for (PeriodCandidate &c : periodCandidates) {
        if (c.hasPhase()) {
            c.phase = std::fmod(c.phase - double(shift), c.period);
            if (c.phase < 0)
                c.phase += c.period;
        }
    }
    periodAlignPending = true;
    numBlockLineEdit->setText(QString::number(startSample + shift));
    on_numBlockLineEdit_returnPressed();
}

void MainWindow::periodSamplesLoaded()
{
    actionFindPeriod->setEnabled(!samples.isEmpty());
    if (!periodDialog || periodCandidates.empty())
        return;
    if (periodAlignPending) {
        periodAlignPending = false;
        showPeriodCandidates();
        return;
    }
    // Found in samples that are gone.
    periodCandidates.clear();
    periodDialog->showStopped(tr("The samples changed: find the period again."));
}

void MainWindow::periodLoadStarting()
{
    if (isFindingPeriod())
        stopPeriodSearch(tr("The search was stopped by a new load."));
}
