#ifndef VARNEL_BENCHAPP_H
#define VARNEL_BENCHAPP_H

#include <QByteArray>
#include <QtGlobal>

// Benchmarks run without a display and never touch the user's settings.
inline void prepareHeadless()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

#endif // VARNEL_BENCHAPP_H
