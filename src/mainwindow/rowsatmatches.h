#ifndef VARNEL_ROWSATMATCHES_H
#define VARNEL_ROWSATMATCHES_H

#include "matchrows.h"
#include "matchset.h"

#include <QObject>

#include <memory>
#include <vector>

class DPhoto;
class FindBar;
class FindController;
class QAction;
struct WholeRaster;

// Has `raster` drawn in `rows` (when they are of its samples) and hold them
// as long as it holds its samples; null leaves it the period raster.
void drawRowsAtMatches(WholeRaster &raster, std::shared_ptr<const MatchRows> rows);

// Rows at matches: the find bar's check box and View > Rows at Matches turn
// it on and off together; while on and the find bar's search has matches,
// the view starts a row at each of them.
class RowsAtMatches : public QObject
{
    Q_OBJECT

public:
    // Matches beyond which no rows are made: their starts alone would take
    // hundreds of megabytes.
    static constexpr qint64 mostRows = qint64(1) << 24;

    RowsAtMatches(FindBar *findBar, FindController *finder, QAction *toggle, DPhoto *bitView,
                  QObject *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    // The rows the view shows, or null.
    std::shared_ptr<const MatchRows> rows() const { return shown; }

signals:
    // The view took other rows, or went back to the period raster.
    void rowsChanged();

private:
    void update();

    FindBar *bar;
    FindController *find;
    QAction *action;
    DPhoto *view;
    std::shared_ptr<const MatchRows> shown;
};

#endif // VARNEL_ROWSATMATCHES_H
