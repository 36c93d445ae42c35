/*
 * Creates the Qt application, sets its name and version, and returns runCli's exit code.
 */
#include "cli.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEL_VERSION));
    return runCli(QCoreApplication::arguments());
}
