#include "findbar.h"
#include "findcontroller.h"
#include "mainwindow.h"
#include "rowsatmatches.h"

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
    rowsAtMatches = new RowsAtMatches(findBar, findController, actionRowsAtMatches, photoWidget, this);
    rowsAtMatches->setObjectName(QStringLiteral("rowsAtMatches"));
    connect(rowsAtMatches, &RowsAtMatches::rowsChanged, this, [this] {
        if (rowsAtMatches->rows())
            showRowCount();
        else
            on_spinBoxStrLength_valueChanged(period); // the period's readouts again
    });
    connect(this, &MainWindow::loadStarting, findController, &FindController::stopSearch);
    connect(this, &MainWindow::samplesLoaded, this, &MainWindow::updateFindSource);
    // A finished index (of a text file or of decoded bits) knows how many
    // samples there really are: all of them are searched then.
    connect(&session, &Session::indexFinished, this, [this] {
        if (!loading)
            updateFindSource();
    });
}

void MainWindow::updateFindSource()
{
    findController->setSource(searchInput(session.source()->sampleCount()), fileSamples());
}

qint64 MainWindow::fileSamples() const
{
    if (session.readsIntoMemory() && session.decodeChain().isEmpty())
        return loadPlan.sampleCount;
    return session.startSample() + session.source()->sampleCount();
}

SearchInput MainWindow::searchInput(qint64 samples) const
{
    // Decoded bits are nowhere in the file: they are read from the source.
    return {session.path(),        session.bitsPerSample(),
            session.startSample(), samples,
            session.inputMode(),   session.decodeChain().isEmpty() ? SampleSnapshot() : session.source()};
}

void MainWindow::applySyncWord(const SyncWord &word)
{
    findController->find(QString::fromLatin1(word.bits), word.errors);
    rowsAtMatches->setOn(true);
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
