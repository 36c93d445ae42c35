#include "mainwindow.h"
#include "viewgeometry.h"

#include <QActionGroup>
#include <QKeyEvent>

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
        choice.first->setActionGroup(palettes);
        choice.first->setChecked(choice.second == palette);
    }
    connect(palettes, SIGNAL(triggered(QAction *)), this, SLOT(slotPaletteChosen(QAction *)));
    photoWidget->setColorPalette(palette);
}

void MainWindow::slotPaletteChosen(QAction *action)
{
    photoWidget->setColorPalette(paletteFromName(action->data().toString()));
}

void MainWindow::on_actionPeriodUp_triggered()
{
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

void MainWindow::setUpInputs()
{
    // The inputs of the tool bar, left to right by their grid column, then
    // the view: whatever input joins the frame later takes its place.
    QMap<int, QWidget *> inputs;
    for (QWidget *child : blockFrame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        const int index = gridLayout_6->indexOf(child);
        if (index < 0 || !(child->focusPolicy() & Qt::TabFocus))
            continue;
        gridLayout_6->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        inputs.insert(column, child);
    }
    QWidget *previous = nullptr;
    for (QWidget *input : qAsConst(inputs)) {
        if (previous)
            setTabOrder(previous, input);
        previous = input;
    }
    if (previous)
        setTabOrder(previous, photoWidget);

    // Plus and minus step the period from these four inputs too: none of
    // them takes the characters (the spin boxes' minimums are positive, the
    // line edits take digits only).
    for (QWidget *input : {static_cast<QWidget *>(numBlockLineEdit), static_cast<QWidget *>(cntBitLineEdit),
                           static_cast<QWidget *>(spinBoxStrLength), static_cast<QWidget *>(spinBoxPointSize)})
        input->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An input that accepts the override keeps the key from the window's
    // shortcuts; these inputs leave plain plus and minus to them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus) && others == Qt::NoModifier)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
