#ifndef VARNEL_BENCHFILE_H
#define VARNEL_BENCHFILE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

// The random "0"/"1" text the load and the search are timed on:
// VARNEL_BENCH_MIB MiB (`defaultMib` without it), made once in the temporary
// folder and reused while its size is right, so both measure the same file.
inline QString randomBitTextFile(int defaultMib)
{
    const int mib =
        qEnvironmentVariableIsSet("VARNEL_BENCH_MIB") ? qEnvironmentVariableIntValue("VARNEL_BENCH_MIB") : defaultMib;
    QString path = QDir::temp().filePath(QStringLiteral("varnel-bench-%1mib.txt").arg(mib));
    const qint64 size = qint64(mib) << 20;
    if (QFileInfo(path).size() == size)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QRandomGenerator random(7);
    QByteArray piece(1 << 20, '0');
    for (qint64 written = 0; written < size; written += piece.size()) {
        for (char &c : piece)
            c = char('0' + (random.generate() & 1));
        file.write(piece);
    }
    return path;
}

#endif // VARNEL_BENCHFILE_H
