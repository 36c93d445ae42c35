// Renders the real main window with a bit file and saves it as a PNG, for
// the README, with the period that Tools > Find period finds; with a second
// output, also the window with the "Find period" dialog over it.
// Usage: varnel-screenshot <bits file> <output.png> [<dialog.png>]
// The window opens the file through its own command-line rule; the output
// paths, further arguments, are ignored there.

#include "mainwindow.h"
#include "perioddialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardPaths>

#include <cstdio>

namespace {

void pressKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvick"));
    // Neither read nor write the user's window settings.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        std::fputs("usage: varnel-screenshot <bits file> <output.png> [<dialog.png>]\n", stderr);
        return 2;
    }

    MainWindow window;
    window.resize(1023, 654);
    window.show();
    QApplication::processEvents();

    // The finder gives the sample's frame length (61.25 samples), and Enter
    // in its list applies the best: the sync words line up.
    window.spinBoxPointSize->setValue(10);
    window.actionFindPeriod->trigger();
    const QDeadlineTimer deadline(60000);
    while (window.isFindingPeriod() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    PeriodDialog *dialog = window.periodFinderDialog();
    if (!dialog || dialog->candidates().empty()) {
        std::fputs("the finder found no period\n", stderr);
        return 1;
    }
    pressKey(dialog->tableCandidates, Qt::Key_Return);
    // A cursor a few rows down with a selection over one sync word.
    window.photoWidget->setFocus();
    for (int i = 0; i < 6; ++i)
        pressKey(window.photoWidget, Qt::Key_Down);
    for (int i = 0; i < 15; ++i)
        pressKey(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();

    const QPixmap shot = window.grab();
    if (!shot.save(arguments.at(2))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    if (arguments.size() == 4) {
        // The dialog is a window of its own: drawn over the main window's
        // picture where it stands.
        dialog->resize(dialog->sizeHint().expandedTo(QSize(520, 300)));
        QApplication::processEvents();
        QPixmap composed = shot;
        QPainter painter(&composed);
        const QPoint at(composed.width() - dialog->width() - 40, 120);
        // A thin frame stands in for the window manager's.
        painter.fillRect(QRect(at - QPoint(1, 1), dialog->size() + QSize(2, 2)), Qt::darkGray);
        painter.drawPixmap(at, dialog->grab());
        painter.end();
        if (!composed.save(arguments.at(3))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(3)));
            return 1;
        }
    }
    return 0;
}
