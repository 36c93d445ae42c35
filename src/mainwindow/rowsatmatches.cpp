/*
 * Ties the check box, the menu action and the find results to the rows the view shows. A toggle, a
 * new row width or changed matches all lead to update(), which builds new rows or none, hands them
 * to the view and signals the change. drawRowsAtMatches() gives a raster such rows together with a
 * share in owning them.
 */
#include "rowsatmatches.h"
#include "dphoto.h"
#include "findbar.h"
#include "findcontroller.h"
#include "patternsearch.h"

#include "wholeraster.h"

#include <QAction>

#include <new>

#include <utility>

void drawRowsAtMatches(WholeRaster &raster, std::shared_ptr<const MatchRows> rows)
{
    // Rows built for another sample count would not fit these samples, so the raster stays as it
    // was.
    if (!rows || rows->sampleCount() != raster.sampleCount)
        return;
    // Taken before the move below empties `rows`; the new owner keeps the object alive.
    raster.rowsAtMatches = rows.get();
    // One owner for both, so that a worker drawing the copy keeps both.
    raster.owner = std::make_shared<const std::pair<std::shared_ptr<const void>, std::shared_ptr<const MatchRows>>>(
        raster.owner, std::move(rows));
}

RowsAtMatches::RowsAtMatches(FindBar *findBar, FindController *finder, QAction *toggle, DPhoto *bitView,
                             QObject *parent)
    : QObject(parent)
    , bar(findBar)
    , find(finder)
    , action(toggle)
    , view(bitView)
{
    // Each follows the other; setChecked of the same state says nothing.
    connect(bar->rowsAtMatchesCheckBox, &QCheckBox::toggled, action, &QAction::setChecked);
    connect(action, &QAction::toggled, bar->rowsAtMatchesCheckBox, &QCheckBox::setChecked);
    connect(action, &QAction::toggled, this, [this](bool on) {
        // The pattern is typed in the bar: turned on from the menu, it shows.
        if (on && bar->isHidden())
            find->open();
        update();
    });
    connect(bar->rowWidthSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &RowsAtMatches::update);
    connect(find, &FindController::matchesChanged, this, &RowsAtMatches::update);
}

bool RowsAtMatches::isOn() const
{
    return action->isChecked();
}

void RowsAtMatches::setOn(bool on)
{
    action->setChecked(on);
}

void RowsAtMatches::update()
{
    const std::shared_ptr<const MatchSet> matches = find->matches();
    std::shared_ptr<const MatchRows> rows;
    // When one of these fails, `rows` stays null and the view goes back to the period raster.
    if (isOn() && matches && !matches->isEmpty() && view->data()) {
        if (matches->count() > mostRows) {
            // A pattern that matches nearly everywhere makes no frames.
            bar->wrapLabel->setText(tr("Too many matches for rows at matches"));
        } else {
            try {
                rows = std::make_shared<const MatchRows>(
                    matchStartSamples(*matches, find->patternLength(), find->bitsPerSample()),
                    view->data()->sampleCount(), bar->rowWidthSpinBox->value());
            } catch (const std::bad_alloc &) {
                bar->wrapLabel->setText(tr("Too many matches for rows at matches"));
            }
        }
    }
    // Null before and after changes nothing, so the view is left alone and no signal goes out.
    if (!rows && !shown)
        return;
    shown = std::move(rows);
    view->setMatchRows(shown);
    emit rowsChanged();
}
