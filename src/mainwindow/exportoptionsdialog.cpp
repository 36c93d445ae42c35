/*
 * Lets the user choose which part of the raster to export and keeps the dialog open while that
 * choice cannot be exported. The radio buttons and row fields hold the choice; choice() reads them
 * afresh, and both the size label and accept() work from it. The visible view takes its size from
 * the widget size passed in and is exempt from the export limit.
 */
#include "exportoptionsdialog.h"

#include <QMessageBox>

#include <algorithm>

ExportOptionsDialog::ExportOptionsDialog(const WholeRaster &whole, QSize visible, QWidget *parent)
    : QDialog(parent)
    , raster(whole)
    , visibleSize(visible)
{
    setupUi(this);
    // Row limits the caller's raster came with are replaced, so the fields below start from the
    // same raster that appliedTo() later narrows.
    raster.firstRow = 0;
    raster.rowCount = -1;
    const qint64 lastRow = std::max<qint64>(raster.drawnRows() - 1, 0);
    spinFirstRow->setRange(0, lastRow);
    spinLastRow->setRange(0, lastRow);
    // Offer the first rows that fit the limit.
    const RasterExtent extent = raster.extent();
    // The allowed height is the smaller of the side limit and the pixel limit divided by the
    // width. If that is 1001 pixels at point size 2, 500 rows fit and the last row offered is 499.
    // A zero width must not reach the division.
    const qint64 rowsThatFit =
        extent.width > 0 ? std::min(exportMaxSide, exportMaxPixels / extent.width) / raster.pointSize : 0;
    // When no row fits, -1 is raised to row 0.
    spinLastRow->setValue(std::clamp<qint64>(rowsThatFit - 1, 0, lastRow));

    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(radioVisibleView), static_cast<QAbstractButton *>(radioWholeRaster),
          static_cast<QAbstractButton *>(radioRowRange)})
        connect(button, &QAbstractButton::toggled, this, &ExportOptionsDialog::showSize);
    // Editing a row field selects the range option. When it is already selected, setChecked()
    // emits nothing, so the size is refreshed directly. These connections come after setValue()
    // above, which would otherwise change the initial choice.
    const auto pickRange = [this] {
        radioRowRange->setChecked(true);
        showSize();
    };
    connect(spinFirstRow, &RowSpinBox::valueChanged, this, pickRange);
    connect(spinLastRow, &RowSpinBox::valueChanged, this, pickRange);
    showSize();
}

ImageExportChoice ExportOptionsDialog::choice() const
{
    ImageExportChoice chosen;
    if (radioVisibleView->isChecked()) {
        chosen.kind = ImageExportChoice::Kind::VisibleView;
    } else if (radioRowRange->isChecked()) {
        chosen.kind = ImageExportChoice::Kind::RowRange;
        // The fields may be filled in either order: 20 and 5 mean rows 5 to 20, which appliedTo()
        // counts as 16.
        chosen.firstRow = std::min(spinFirstRow->value(), spinLastRow->value());
        chosen.lastRow = std::max(spinFirstRow->value(), spinLastRow->value());
    }
    return chosen;
}

WholeRaster ExportOptionsDialog::chosenRaster() const
{
    return choice().appliedTo(raster);
}

RasterExtent ExportOptionsDialog::chosenExtent() const
{
    if (choice().kind == ImageExportChoice::Kind::VisibleView)
        return {visibleSize.width(), visibleSize.height()};
    return chosenRaster().extent();
}

void ExportOptionsDialog::showSize()
{
    const RasterExtent extent = chosenExtent();
    QString text = tr("Picture: %1").arg(pictureSizeText(extent));
    if (choice().kind != ImageExportChoice::Kind::VisibleView && !exportFits(extent))
        text += tr(", more than an export may have");
    labelSize->setText(text);
}

void ExportOptionsDialog::accept()
{
    const ImageExportChoice chosen = choice();
    if (chosen.kind != ImageExportChoice::Kind::VisibleView) {
        const RasterExtent extent = chosenExtent();
        QString problem;
        if (raster.sampleCount == 0) {
            problem = tr("No samples are loaded: only the visible view can be exported.");
        } else if (!exportFits(extent)) {
            const QString what = chosen.kind == ImageExportChoice::Kind::WholeRaster
                                     ? tr("The whole raster")
                                     : tr("Rows %1 to %2").arg(chosen.firstRow).arg(chosen.lastRow);
            problem = tr("%1 would be %2, more than an export may have (%3).\n\n"
                         "Export the visible view, choose a smaller point size, or export a range of rows.")
                          .arg(what, pictureSizeText(extent), exportLimitText());
        }
        // Returning without QDialog::accept() leaves the dialog open for another choice.
        if (!problem.isEmpty()) {
            QMessageBox::warning(this, tr("Export image"), problem);
            return;
        }
    }
    QDialog::accept();
}
