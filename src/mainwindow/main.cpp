/*
 * Runs one main window until the event loop ends.
 */
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Set before the window is built: its constructor reads settings from a folder whose path
    // includes this name.
    QCoreApplication::setOrganizationName(QStringLiteral("Halvick"));

    MainWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    return app.exec();
}
