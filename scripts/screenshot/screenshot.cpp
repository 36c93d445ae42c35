// Renders the real main window with a bit file and saves it as a PNG, for
// the README. Usage: varnel-screenshot <bits file> <output.png>
// The window opens the file through its own command-line rule; the output
// path, a further argument, is ignored there.

#include "mainwindow.h"

#include <QApplication>
#include <QKeyEvent>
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
    if (arguments.size() != 3) {
        std::fputs("usage: varnel-screenshot <bits file> <output.png>\n", stderr);
        return 2;
    }

    MainWindow window;
    window.resize(1023, 654);
    window.show();
    QApplication::processEvents();

    // The sample's frames are 61.25 samples long: their sync words line up.
    window.spinBoxStrLength->setValue(61.25);
    window.spinBoxPointSize->setValue(10);
    // A cursor a few rows down with a selection over one sync word.
    window.photoWidget->setFocus();
    for (int i = 0; i < 6; ++i)
        pressKey(window.photoWidget, Qt::Key_Down);
    for (int i = 0; i < 15; ++i)
        pressKey(window.photoWidget, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();

    if (!window.grab().save(arguments.at(2))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
