/*
 * Takes a file from the open dialog or from a drop and passes it to openFile() if it exists. The
 * menu command does nothing during a load; a drop has no such check here and relies on the one in
 * openFile().
 */
#include "mainwindow.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

void openIfExists(MainWindow *window, const QString &path)
{
    const QFileInfo info(path);
    // A cancelled dialog gives an empty path, which does not exist, so nothing is opened.
    if (info.exists())
        window->openFile(info.absoluteFilePath());
}

} // namespace

void MainWindow::on_actionOpen_triggered()
{
    if (loading)
        return;
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Select File"), recentPath, tr("Raw Data (*);;bin (*.bin);;txt (*.txt)"));
    openIfExists(this, name);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    for (const QString &format : mime->formats())
        qDebug("mimeData: %s", format.toLocal8Bit().constData());
    if (mime->hasFormat(QStringLiteral("text/plain")) || mime->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    const QMimeData *mime = event->mimeData();
    QStringList candidates;
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isEmpty())
                continue;
            const bool local = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
            // Other URLs stay whole as text and are then looked up like a path.
            candidates << (local ? url.toLocalFile() : url.toString());
        }
    } else {
        candidates = mime->text().split(QLatin1Char('\n'));
    }
    // One file is open at a time: of several dropped, the last is taken.
    if (!candidates.isEmpty())
        openIfExists(this, candidates.last());
}
