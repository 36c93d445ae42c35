/*
 * Shows the results of a period search and of a sync word search in two tables and turns the
 * user's choice into signals; it neither searches nor applies anything itself. `shown` and
 * `shownWords` hold the results behind the tables, a row number being the index into them.
 * showSearching() empties both, then showCandidates() and showSyncWords() fill one each, or
 * showStopped() empties them again. Button states are derived afresh from the selection and
 * `searching` after each such change.
 */
#include "perioddialog.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTableWidgetItem>

PeriodDialog::PeriodDialog(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    // Not modal, so the main window stays usable while the dialog is open.
    setModal(false);
    tableCandidates->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tableCandidates->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(buttonApply, &QPushButton::clicked, this, [this] { apply(false); });
    connect(buttonAlign, &QPushButton::clicked, this, [this] { apply(true); });
    connect(buttonStop, &QPushButton::clicked, this, &PeriodDialog::stopRequested);
    connect(tableCandidates, &QTableWidget::cellDoubleClicked, this, [this] { apply(false); });
    connect(tableCandidates, &QTableWidget::itemSelectionChanged, this, &PeriodDialog::updateButtons);
    // The patterns are up to 64 bits: shown whole.
    for (int column = 0; column < tableSyncWords->columnCount() - 1; ++column)
        tableSyncWords->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    tableSyncWords->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(buttonApplySync, &QPushButton::clicked, this, &PeriodDialog::applySyncWord);
    connect(tableSyncWords, &QTableWidget::cellDoubleClicked, this, &PeriodDialog::applySyncWord);
    connect(tableSyncWords, &QTableWidget::itemSelectionChanged, this, &PeriodDialog::updateButtons);
    // Nothing is selected yet, so this starts with the apply, align, sync and stop buttons
    // disabled.
    updateButtons();
}

void PeriodDialog::showSearching(const QString &partNote)
{
    // Kept for the whole search, since setState() adds it to every later message. "first half
    // only" becomes "First half only."; an empty note stays empty. It must be set before
    // setState() below.
    searchedPart = partNote.isEmpty() ? QString() : partNote.at(0).toUpper() + partNote.mid(1) + QLatin1Char('.');
    searching = true;
    // Emptied before the rows go: a selection change signalled meanwhile runs updateButtons(),
    // which then finds no candidate for any row.
    shown.clear();
    tableCandidates->setRowCount(0);
    progressBar->setValue(0);
    progressBar->show();
    clearSyncWords(tr("Searching..."));
    setState(tr("Searching the loaded samples..."));
    updateButtons();
}

void PeriodDialog::setProgress(int percent)
{
    progressBar->setValue(percent);
}

void PeriodDialog::showCandidates(const std::vector<PeriodCandidate> &found, const std::vector<QImage> &thumbnails,
                                  qint64 sampleCount)
{
    searching = false;
    // Stored before the rows are filled, so that a selection made below already finds its
    // candidate.
    shown = found;
    progressBar->hide();
    tableCandidates->setRowCount(int(found.size()));
    for (int row = 0; row < int(found.size()); ++row) {
        const PeriodCandidate &c = found[size_t(row)];
        auto *raster = new QTableWidgetItem;
        // There may be fewer pictures than candidates; such a row keeps an empty first cell.
        if (size_t(row) < thumbnails.size())
            raster->setData(Qt::DecorationRole, QPixmap::fromImage(thumbnails[size_t(row)]));
        tableCandidates->setItem(row, 0, raster);
        tableCandidates->setItem(
            row, 1, new QTableWidgetItem(QString::number(c.period, 'f', periodDecimals(c.period, sampleCount))));
        tableCandidates->setItem(row, 2, new QTableWidgetItem(QString::number(c.score, 'f', 3)));
        // firstFrameStart() is asked only of a candidate with a phase; the others show "none" and
        // cannot be aligned.
        tableCandidates->setItem(
            row, 3, new QTableWidgetItem(c.hasPhase() ? QString::number(c.firstFrameStart()) : tr("none")));
        // The shorter frames this one is made of, each with its score.
        auto *levels = new QTableWidgetItem(periodChainText(c, sampleCount));
        // One line of the tip for each level, such as "32: score 0.913".
        QStringList scores;
        for (const PeriodLevel &level : c.levels)
            scores << tr("%1: score %2").arg(level.period).arg(level.score, 0, 'f', 3);
        levels->setToolTip(scores.join(QLatin1Char('\n')));
        tableCandidates->setItem(row, 4, levels);
    }
    if (found.empty()) {
        setState(tr("No repeating frame found."));
    } else {
        setState(tr("Best first. Enter or a double-click applies the period; \"Align start\" also "
                    "moves \"Start:\" so that frames start at column 0."));
        // Signals a selection change, so the best candidate can be applied at once.
        tableCandidates->selectRow(0);
        tableCandidates->setFocus();
    }
    updateButtons();
}

// Drops the results of both tables; `reason` becomes the state text, followed by the note on the
// searched part if there is one.
void PeriodDialog::showStopped(const QString &reason)
{
    searching = false;
    shown.clear();
    tableCandidates->setRowCount(0);
    progressBar->hide();
    clearSyncWords(QString());
    setState(reason);
    updateButtons();
}

// The index into `shown` of the selected row, or -1 without a selection. The selection is a list
// of cells, so the first one tells the row.
int PeriodDialog::selectedIndex() const
{
    const QList<QTableWidgetItem *> items = tableCandidates->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = items.first()->row();
    // The table and `shown` change one after the other; a row without a candidate counts as no
    // selection.
    return row < int(shown.size()) ? row : -1;
}

void PeriodDialog::apply(bool alignStart)
{
    const int row = selectedIndex();
    if (row < 0)
        return;
    const PeriodCandidate &c = shown[size_t(row)];
    // A double-click or the apply button passes false and so works without a phase; only aligning
    // needs one.
    if (alignStart && !c.hasPhase())
        return;
    emit applyRequested(c, alignStart);
}

// Leaves the buttons as they are: callers run updateButtons() afterwards.
void PeriodDialog::clearSyncWords(const QString &state)
{
    shownWords.clear();
    tableSyncWords->setRowCount(0);
    labelSyncState->setText(state);
}

// Independent of the candidates: it leaves `searching`, `shown` and the state text alone.
void PeriodDialog::showSyncWords(const std::vector<SyncWord> &found, const std::vector<QImage> &thumbnails)
{
    shownWords = found;
    tableSyncWords->setRowCount(int(found.size()));
    for (int row = 0; row < int(found.size()); ++row) {
        const SyncWord &w = found[size_t(row)];
        auto *raster = new QTableWidgetItem;
        if (size_t(row) < thumbnails.size())
            raster->setData(Qt::DecorationRole, QPixmap::fromImage(thumbnails[size_t(row)]));
        tableSyncWords->setItem(row, 0, raster);
        auto *pattern = new QTableWidgetItem(QString::fromLatin1(w.bits));
        pattern->setToolTip(tr("%1 bits, matched with up to %2 differing").arg(w.bits.size()).arg(w.errors));
        tableSyncWords->setItem(row, 1, pattern);
        tableSyncWords->setItem(row, 2, new QTableWidgetItem(QString::number(w.count)));
        // Up to 12 significant digits without trailing zeros: 512 shows as "512", 512.5 as
        // "512.5".
        tableSyncWords->setItem(row, 3, new QTableWidgetItem(QString::number(w.medianGap, 'g', 12)));
        tableSyncWords->setItem(row, 4, new QTableWidgetItem(QString::number(w.gapSpread, 'g', 12)));
    }
    if (found.empty()) {
        labelSyncState->setText(tr("No sync words found."));
    } else {
        labelSyncState->setText(tr("Best first. A double-click starts a row at every match of the word."));
        tableSyncWords->selectRow(0);
        // Wide enough for every column of the words, as far as the screen allows.
        const QMargins margins = layout()->contentsMargins();
        // All columns, the table's frame on both sides and the layout's margins: columns of 600, a
        // frame of 1 and margins of 9 need 620. The dialog is only ever widened, so a larger size
        // set by the user stays.
        const int needed = tableSyncWords->horizontalHeader()->length() + 2 * tableSyncWords->frameWidth() +
                           margins.left() + margins.right();
        if (width() < needed)
            resize(needed, height());
    }
    updateButtons();
}

// As selectedIndex(), for the sync words.
int PeriodDialog::selectedSyncIndex() const
{
    const QList<QTableWidgetItem *> items = tableSyncWords->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = items.first()->row();
    return row < int(shownWords.size()) ? row : -1;
}

void PeriodDialog::applySyncWord()
{
    const int row = selectedSyncIndex();
    if (row >= 0)
        emit syncWordRequested(shownWords[size_t(row)]);
}

// Runs on selection changes in either table as well as after each change of state, so it must cope
// with tables that are empty or half filled.
void PeriodDialog::updateButtons()
{
    buttonApplySync->setEnabled(selectedSyncIndex() >= 0);
    buttonStop->setEnabled(searching);
    const int row = selectedIndex();
    buttonApply->setEnabled(row >= 0);
    // The row test comes first, as -1 must not index `shown`.
    buttonAlign->setEnabled(row >= 0 && shown[size_t(row)].hasPhase());
}

// With a note, the label has two lines: the text, then the note.
void PeriodDialog::setState(const QString &text)
{
    labelState->setText(searchedPart.isEmpty() ? text : text + QLatin1Char('\n') + searchedPart);
}
