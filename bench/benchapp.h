#ifndef VARNEL_BENCHAPP_H
#define VARNEL_BENCHAPP_H

#include <QApplication>
#include <QByteArray>
#include <QStandardPaths>
#include <QtGlobal>

#include <benchmark/benchmark.h>

// The application of a benchmark program: it runs without a display unless
// one is asked for, never touches the user's settings, and hands Google
// Benchmark its own options from the command line.
class BenchApp
{
public:
    BenchApp(int &argc, char **argv)
        : app(headless(argc), argv)
    {
        QStandardPaths::setTestModeEnabled(true);
        benchmark::Initialize(&argc, argv);
    }

private:
    static int &headless(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        return argc;
    }

    QApplication app;
};

#endif // VARNEL_BENCHAPP_H
