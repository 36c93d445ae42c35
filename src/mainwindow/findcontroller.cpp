/*
 * Drives a pattern search from the find bar and shows its matches in the view. Edits, a new source
 * or reopening the bar lead to startSearch(), which drops the old matches and hands source and
 * pattern to the runner; searchFinished() then collects the result and marks it. step() moves
 * among the finished matches, or leaves a request in pendingSteps while the runner is busy. The
 * index in current is -1 until a first step is taken, and bit offsets are converted to samples for
 * the view.
 */
#include "findcontroller.h"
#include "dphoto.h"
#include "findbar.h"
#include "matchmarks.h"
#include "sampleload.h"

#include <QCoreApplication>

namespace {

// Every text the user sees shares the window's translation context.
QString text(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

} // namespace

FindController::FindController(FindBar *findBar, DPhoto *bitView, QObject *parent)
    : QObject(parent)
    , bar(findBar)
    , view(bitView)
{
    bar->hide();
    connect(bar->patternEdit, &QLineEdit::textEdited, this, &FindController::patternEdited);
    connect(bar->errorsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &FindController::patternEdited);
    connect(bar, &FindBar::nextRequested, this, &FindController::findNext);
    connect(bar, &FindBar::previousRequested, this, &FindController::findPrevious);
    connect(bar, &FindBar::closeRequested, this, &FindController::close);
    connect(&runner, &SearchRunner::progressChanged, this,
            [this](int percent) { bar->statusLabel->setText(text("Searching... %1%").arg(percent)); });
    connect(&runner, &SearchRunner::finished, this, &FindController::searchFinished);
}

void FindController::open()
{
    // Asked before show(), so that calling open() on a visible bar only refocuses the field and
    // does not search again.
    const bool wasHidden = bar->isHidden();
    bar->show();
    bar->patternEdit->setFocus(Qt::ShortcutFocusReason);
    bar->patternEdit->selectAll();
    if (wasHidden) {
        if (found)
            showMarks(true);
        else
            startSearch();
    }
}

void FindController::close()
{
    runner.stop();
    pendingSteps = 0;
    // A search stopped here left no matches: reopening searches again.
    showMarks(false);
    bar->wrapLabel->clear();
    bar->hide();
    view->setFocus(Qt::OtherFocusReason);
}

void FindController::setSource(const SearchInput &input, qint64 fileSamples)
{
    source = input;
    sourceFileSamples = fileSamples;
    // While the bar is hidden the source is only remembered; open() starts the search if there are
    // no matches.
    if (!bar->isHidden())
        startSearch();
}

void FindController::stopSearch()
{
    runner.stop();
    pendingSteps = 0;
    // The old matches belong to the samples about to be replaced, so they go even when the bar is
    // hidden.
    found.reset();
    showMarks(false);
    emit matchesChanged();
    if (!bar->isHidden())
        bar->statusLabel->clear();
}

void FindController::patternEdited()
{
    current = -1;
    startSearch();
}

void FindController::startSearch()
{
    runner.stop();
    found.reset();
    showMarks(false);
    emit matchesChanged();
    // A step requested for the previous pattern must not move the view once the new matches
    // arrive.
    pendingSteps = 0;
    current = -1;
    bar->wrapLabel->clear();
    const ParsedPattern parsed = parsePattern(bar->patternEdit->text());
    pattern = parsed.bits;
    if (!parsed.error.isEmpty()) {
        bar->statusLabel->setText(parsed.error);
        return;
    }
    // With nothing to search for or in, the status stays blank, since "No match" would claim a
    // search was made.
    if (pattern.isEmpty() || source.sampleCount == 0) {
        bar->statusLabel->clear();
        return;
    }
    bar->statusLabel->setText(text("Searching... %1%").arg(0));
    runner.start(source, pattern, bar->errorsSpinBox->value());
}

void FindController::searchFinished()
{
    switch (runner.status()) {
    case SearchStatus::Complete:
        break;
    // Whoever stopped the search has already dealt with the status and marks.
    case SearchStatus::Stopped:
        return;
    case SearchStatus::NotOpened:
        bar->statusLabel->setText(text("Cannot read %1").arg(source.path));
        return;
    case SearchStatus::OutOfMemory:
        bar->statusLabel->setText(text("Too many matches for the memory"));
        return;
    case SearchStatus::Failed:
        bar->statusLabel->setText(text("The search failed: %1").arg(runner.failure()));
        return;
    }
    found = runner.matches();
    bar->statusLabel->setText(withPart(withInexact(matchCountText(found->count()))));
    showMarks(true);
    emit matchesChanged();
    // Cleared before stepping, so a request is answered once.
    const int steps = pendingSteps;
    pendingSteps = 0;
    if (steps != 0)
        step(steps > 0 ? 1 : -1);
}

QString FindController::withInexact(const QString &matchText) const
{
    const qint64 inexact = found ? found->inexactCount() : 0;
    // For example "12 matches, 3 with errors".
    return inexact == 0 ? matchText : text("%1, %2 with errors").arg(matchText, groupedNumber(inexact));
}

QString FindController::withPart(const QString &matchText) const
{
    const QString part = partialSearchText(source.startSample, source.sampleCount, sourceFileSamples);
    return part.isEmpty() ? matchText : text("%1; %2").arg(matchText, part);
}

void FindController::showMarks(bool on)
{
    // Being asked to show an empty result falls through to the other branch, which removes any
    // marks left in the view.
    if (on && found && !found->isEmpty())
        view->setMarks(std::make_shared<MatchMarks>(found, pattern.size(), source.bitsPerSample));
    else if (view->marks())
        view->setMarks(nullptr);
}

void FindController::find(const QString &pattern, int errors)
{
    open();
    {
        // One search for both changes.
        const QSignalBlocker blocker(bar->errorsSpinBox);
        bar->errorsSpinBox->setValue(errors);
    }
    // setText() does not emit textEdited, so patternEdited() is called directly. It also replaces
    // a search that open() may just have started with the old pattern.
    bar->patternEdit->setText(pattern);
    patternEdited();
}

void FindController::findNext()
{
    step(1);
}

void FindController::findPrevious()
{
    step(-1);
}

void FindController::step(int direction)
{
    if (bar->isHidden()) {
        // Reopening may start a search, in which case the step is queued below; matches kept from
        // before are stepped through at once.
        open();
        if (pattern.isEmpty())
            return;
    }
    // A later request overwrites an earlier one: pressing next twice and then previous during a
    // search makes one step back.
    if (runner.isRunning()) {
        // Answered as soon as the matches are known.
        pendingSteps = direction;
        return;
    }
    if (!found)
        return;
    const qint64 count = found->count();
    if (count == 0) {
        bar->statusLabel->setText(withPart(matchCountText(0)));
        return;
    }
    qint64 next = 0;
    if (current < 0) {
        // The first step after a new search starts from the cursor.
        const qint64 cursorOffset = view->cursorPosition() * source.bitsPerSample;
        const qint64 atOrAfter = found->indexOf(cursorOffset);
        // With matches at bits 10, 20 and 30 and the cursor at bit 24, atOrAfter is 2: next goes
        // to 30 and previous to 20. A result outside the list is wrapped below.
        next = direction > 0 ? atOrAfter : atOrAfter - 1;
    } else {
        next = current + direction;
    }
    bar->wrapLabel->clear();
    // With 5 matches, going on from index 4 gives 5 and wraps to 0; going back from 0 gives -1 and
    // wraps to 4. An empty list has already returned, so the wrapped index exists.
    if (next >= count) {
        next = 0;
        bar->wrapLabel->setText(text("Passed the end, went on from the start"));
    } else if (next < 0) {
        next = count - 1;
        bar->wrapLabel->setText(text("Passed the start, went on from the end"));
    }
    current = next;
    const SampleSpan span = matchSamples(found->at(next), pattern.size(), source.bitsPerSample);
    const QString place = currentMatchText(next, count);
    bar->statusLabel->setText(withPart(found->isExact(found->at(next)) ? place : text("%1, with errors").arg(place)));
    view->showSamples(span.first, span.last);
}
