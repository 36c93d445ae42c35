#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"

void MainWindow::setupFind()
{
    // Under the view, above the status bar.
    auto *findBar = new FindBar(centralwidget);
    findBar->setObjectName(QStringLiteral("findBar"));
    gridLayout->addWidget(findBar, 1, 0);
    findField = findBar->patternEdit;
    findField->installEventFilter(this);
    findController = new FindController(findBar, photoWidget, this);
    findController->setObjectName(QStringLiteral("findController"));
    connect(this, &MainWindow::loadStarting, findController, &FindController::stopSearch);
    connect(this, &MainWindow::samplesLoaded, findController, [this] {
        findController->setSource({filePath, bitsPerSample, startSample, samples.size(), inputMode},
                                  qint64(sampleCount));
    });
}

void MainWindow::on_actionFind_triggered()
{
    findController->open();
}

void MainWindow::on_actionFindNext_triggered()
{
    findController->findNext();
}

void MainWindow::on_actionFindPrevious_triggered()
{
    findController->findPrevious();
}
