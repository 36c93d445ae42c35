#include "job.h"
#include "mainwindow.h"
#include "perioddialog.h"
#include "periodthumbnail.h"
#include "raster.h"
#include "sampleload.h"
#include "syncthumbnail.h"
#include "workfailure.h"

#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const QSize thumbnailSize(160, 48);

// The samples a search looks at: as many as one load holds, from the
// start, of those that are ready.
qint64 searchedSamples(const SampleSource &source)
{
    return std::min(source.readySamples(), largestLoad);
}

// Samples copied out of a mapped source between two looks at the stop.
constexpr qint64 copyChunk = qint64(16) << 20;

} // namespace

void MainWindow::on_actionFindPeriod_triggered()
{
    const SampleSnapshot snapshot = session.source();
    if (loading || snapshot->sampleCount() == 0)
        return;
    stopPeriodSearch(QString());
    if (periodSearch) {
        // Stopped: its answer is not wanted.
        periodSearch->disconnect(this);
        periodSearch->cancelAndForget();
        periodSearch = nullptr;
        periodOutcome.reset();
    }
    if (!periodDialog) {
        periodDialog = new PeriodDialog(this);
        connect(periodDialog, &PeriodDialog::applyRequested, this, &MainWindow::applyPeriod);
        connect(periodDialog, &PeriodDialog::syncWordRequested, this, &MainWindow::applySyncWord);
        connect(periodDialog, &PeriodDialog::stopRequested, this, [this] {
            periodStopReason = tr("The search was stopped.");
            if (periodSearch)
                periodSearch->cancel();
        });
    }
    periodCandidates.clear();
    // A file larger than one load is searched only as far as one load holds.
    periodDialog->showSearching(partialSearchText(session.startSample(), searchedSamples(*snapshot), fileSamples()));
    periodDialog->show();
    periodDialog->raise();
    periodDialog->activateWindow();

    // The search holds the samples it reads: a new load neither waits for
    // it nor touches them.
    const int bits = session.bitsPerSample();
    // The sync words are looked for in the very samples the period search
    // reads.
    const SearchInput input = searchInput(searchedSamples(*snapshot));
    const ColorLookup colors = ColorLookup::from(photoWidget->colors(), photoWidget->selectedColors(),
                                                 photoWidget->property("colorCnt").toInt());
    const auto answer = std::make_shared<PeriodOutcome>();
    periodOutcome = answer;
    periodSearch = new Job(
        [answer, snapshot, bits, find = periodFinder, input, colors](JobControl &control) {
            PeriodOutcome &outcome = *answer;
            // The period takes most of the time: three quarters of the bar.
            const PeriodProgress progress = [&control](int percent) {
                control.setProgress(percent * 3 / 4, 100);
                return !control.isCancelled();
            };
            // A mapped file's samples are converted into a buffer of the
            // search's own first. Not zeroed: a search stopped early touches
            // only what it copied.
            std::unique_ptr<quint8[]> copy;
            const quint8 *samples = nullptr;
            qint64 count = 0;
            outcome.failure = runCatching([&] {
                if (const auto *loaded = dynamic_cast<const MemorySampleSource *>(snapshot.get())) {
                    samples = loaded->data().constData();
                    count = loaded->data().size();
                } else {
                    const qint64 wanted = input.sampleCount;
                    copy.reset(new quint8[size_t(std::max<qint64>(wanted, 1))]);
                    while (count < wanted && !control.isCancelled()) {
                        const qint64 got =
                            snapshot->read(count, std::min(copyChunk, wanted - count), copy.get() + count);
                        if (got <= 0)
                            break;
                        count += got;
                    }
                    samples = copy.get();
                }
                if (control.isCancelled()) {
                    outcome.search.cancelled = true;
                    return;
                }
                outcome.search = find(samples, count, bits, progress);
            });
            if (!outcome.failure.isEmpty() || outcome.search.cancelled || control.isCancelled())
                return;
            const QString syncFailure = runCatching([&] {
                SearchInput searched = input;
                searched.sampleCount = count;
                outcome.sync = findSyncWords(searched, 5, [&control](double done) {
                    control.setProgress(75 + qint64(done * 25), 100);
                    return !control.isCancelled();
                });
                for (const SyncWord &word : outcome.sync.words)
                    outcome.syncThumbnails.push_back(syncWordThumbnail(searched, samples, word, colors, thumbnailSize));
            });
            if (!syncFailure.isEmpty())
                outcome.sync.status = SearchStatus::Failed;
        },
        this);
    periodSearch->setProgressInterval(50);
    connect(periodSearch, &Job::progressed, this, &MainWindow::periodSearchProgress);
    connect(periodSearch, &Job::finished, this, &MainWindow::periodSearchFinished);
    periodSearch->start();
}

void MainWindow::stopPeriodSearch(const QString &reason)
{
    askPeriodSearchToStop(reason);
    if (periodSearch)
        periodSearch->wait();
}

void MainWindow::askPeriodSearchToStop(const QString &reason)
{
    periodStopReason = reason;
    if (periodSearch)
        periodSearch->cancel();
}

bool MainWindow::isFindingPeriod() const
{
    // Until its answer is taken, also after the thread has finished.
    return periodSearch != nullptr;
}

void MainWindow::periodSearchProgress()
{
    if (periodDialog && periodSearch)
        periodDialog->setProgress(int(periodSearch->done()));
}

void MainWindow::periodSearchFinished()
{
    if (!periodSearch)
        return;
    // A stop asked for after the search ended still stands: its answer
    // belongs to samples that are being replaced.
    const bool stopped = periodSearch->isCancelled();
    const QString jobFailure = periodSearch->failure();
    periodSearch->deleteLater();
    periodSearch = nullptr;
    PeriodOutcome outcome = std::move(*periodOutcome);
    periodOutcome.reset();
    if (outcome.failure.isEmpty())
        outcome.failure = jobFailure;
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
    if (outcome.sync.status == SearchStatus::Complete)
        periodDialog->showSyncWords(outcome.sync.words, outcome.syncThumbnails);
    else
        periodDialog->labelSyncState->setText(tr("The search for sync words failed."));
}

void MainWindow::showPeriodCandidates()
{
    const ColorLookup colors = ColorLookup::from(photoWidget->colors(), photoWidget->selectedColors(),
                                                 photoWidget->property("colorCnt").toInt());
    const SampleSnapshot snapshot = session.source();
    std::vector<QImage> thumbnails;
    std::vector<quint8> samples;
    for (const PeriodCandidate &c : periodCandidates) {
        // A thumbnail shows no more rows than it has pixels: only those
        // samples are read.
        const qint64 first = std::clamp<qint64>(c.hasPhase() ? c.firstFrameStart() : 0, 0, snapshot->sampleCount());
        const qint64 wanted = std::min<qint64>(snapshot->sampleCount() - first,
                                               qint64(std::ceil((thumbnailSize.height() + 1) * c.period)) + 1);
        samples.resize(size_t(std::max<qint64>(wanted, 0)));
        const qint64 got = wanted > 0 ? snapshot->read(first, wanted, samples.data()) : 0;
        thumbnails.push_back(periodThumbnail(samples.data(), got, 0, c.period, colors, thumbnailSize));
    }
    periodDialog->showCandidates(periodCandidates, thumbnails, searchedSamples(*snapshot));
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
    numBlockLineEdit->setText(QString::number(session.startSample() + shift));
    on_numBlockLineEdit_returnPressed();
}

void MainWindow::periodSamplesLoaded()
{
    actionFindPeriod->setEnabled(session.source()->sampleCount() > 0);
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
    // Its answer would belong to the samples being replaced; it ends on
    // its own, reading the samples it holds.
    if (isFindingPeriod())
        askPeriodSearchToStop(tr("The search was stopped by a new load."));
}
