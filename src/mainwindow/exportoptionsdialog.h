#ifndef VARNEL_EXPORTOPTIONSDIALOG_H
#define VARNEL_EXPORTOPTIONSDIALOG_H

#include "ui_exportoptionsdialog.h"
#include "wholeraster.h"

#include <QDialog>
#include <QSize>

// What File > Export image writes.
struct ImageExportChoice
{
    enum class Kind { VisibleView, WholeRaster, RowRange };
    Kind kind = Kind::WholeRaster;
    qint64 firstRow = 0; // RowRange: point rows, both inclusive
    qint64 lastRow = 0;

    // `whole` with its rows limited as chosen.
    WholeRaster appliedTo(WholeRaster whole) const
    {
        if (kind == Kind::RowRange) {
            whole.firstRow = firstRow;
            whole.rowCount = lastRow - firstRow + 1;
        }
        return whole;
    }
};

// Asks for the visible view, the whole raster or a range of its rows, shows
// the picture's size, and refuses one above the export's limit.
class ExportOptionsDialog : public QDialog, private Ui::ExportOptionsDialog
{
    Q_OBJECT

public:
    ExportOptionsDialog(const WholeRaster &raster, QSize visibleSize, QWidget *parent = nullptr);

    ImageExportChoice choice() const;
    // The raster part of the choice: rows limited as chosen.
    WholeRaster chosenRaster() const;

public slots:
    void accept() override;

private:
    RasterExtent chosenExtent() const;
    void showSize();

    WholeRaster raster;
    QSize visibleSize;
};

#endif // VARNEL_EXPORTOPTIONSDIALOG_H
