/*
 * Connects the View menu's actions to the view and the period. The palette travels as a name
 * stored in each action: setUpViewMenu() writes it and slotPaletteChosen() turns it back into a
 * palette. The period actions pass on to the shortcut slots or to stepPeriod() with a signed step.
 */
#include "mainwindow.h"
#include "viewgeometry.h"

#include <QActionGroup>

// The View menu: period steps, the point size that fits one period, and
// the palette.

void MainWindow::setUpViewMenu(Palette palette)
{
    auto *palettes = new QActionGroup(this);
    const QList<QPair<QAction *, Palette>> choices{{actionPaletteHue, Palette::HueWheel},
                                                   {actionPaletteGrey, Palette::GreyRamp},
                                                   {actionPaletteViridis, Palette::Viridis}};
    for (const auto &choice : choices) {
        choice.first->setData(paletteName(choice.second));
        // The group is exclusive, so checking one palette unchecks the others.
        choice.first->setActionGroup(palettes);
        choice.first->setChecked(choice.second == palette);
    }
    connect(palettes, SIGNAL(triggered(QAction *)), this, SLOT(slotPaletteChosen(QAction *)));
    // setChecked() does not emit triggered(), so the starting palette has to be handed to the view
    // here.
    photoWidget->setColorPalette(palette);
}

void MainWindow::slotPaletteChosen(QAction *action)
{
    photoWidget->setColorPalette(paletteFromName(action->data().toString()));
}

void MainWindow::on_actionPeriodUp_triggered()
{
    // The same slot as the shortcut, so menu and key step alike.
    slotShortcutPlus();
}

void MainWindow::on_actionPeriodDown_triggered()
{
    slotShortcutMinus();
}

void MainWindow::on_actionPeriodUpTenth_triggered()
{
    stepPeriod(0.1);
}

void MainWindow::on_actionPeriodDownTenth_triggered()
{
    stepPeriod(-0.1);
}

void MainWindow::on_actionPeriodUpHundredth_triggered()
{
    stepPeriod(0.01);
}

void MainWindow::on_actionPeriodDownHundredth_triggered()
{
    stepPeriod(-0.01);
}

void MainWindow::on_actionFitWidth_triggered()
{
    // The spin box keeps the result within its range and tells the view.
    spinBoxPointSize->setValue(pointSizeToFit(photoWidget->viewArea().width(), period));
}
