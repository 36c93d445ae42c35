#ifndef VARNEL_BENCHFILE_H
#define VARNEL_BENCHFILE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>

// The size of a benchmark's file in MiB: VARNEL_BENCH_MIB, or `defaultMib`
// without it (a smaller run for a quick look).
inline int benchMib(int defaultMib)
{
    return qEnvironmentVariableIsSet("VARNEL_BENCH_MIB") ? qEnvironmentVariableIntValue("VARNEL_BENCH_MIB")
                                                         : defaultMib;
}

// Opens `path` to be written unless it already holds `size` bytes; false
// when it does, and it is reused.
inline bool startBenchFile(const QString &path, qint64 size, QFile &file)
{
    if (QFileInfo(path).size() == size)
        return false;
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    return true;
}

// VARNEL_BENCH_MIB MiB (`defaultMib` without it) of `piece` (1 MiB, made by
// `makePiece` only when the file is to be written) over and over, in the
// temporary folder as `varnel-bench-STEM-NNNmib.txt`: made once and reused
// while its size is right.
inline QString repeatedPieceFile(const QString &stem, int defaultMib, const std::function<QByteArray()> &makePiece)
{
    const int mib = benchMib(defaultMib);
    const QString path = QDir::temp().filePath(QStringLiteral("varnel-bench-%1-%2mib.txt").arg(stem).arg(mib));
    const qint64 size = qint64(mib) << 20;
    QFile file;
    if (!startBenchFile(path, size, file))
        return path;
    QByteArray piece = makePiece();
    piece.truncate(1 << 20);
    for (qint64 written = 0; written < size; written += piece.size())
        file.write(piece);
    return path;
}

// The random "0"/"1" text the load and the search are timed on:
// VARNEL_BENCH_MIB MiB (`defaultMib` without it), made once in the temporary
// folder and reused while its size is right, so both measure the same file.
inline QString randomBitTextFile(int defaultMib)
{
    const int mib = benchMib(defaultMib);
    QString path = QDir::temp().filePath(QStringLiteral("varnel-bench-%1mib.txt").arg(mib));
    const qint64 size = qint64(mib) << 20;
    QFile file;
    if (!startBenchFile(path, size, file))
        return path;
    QRandomGenerator random(7);
    QByteArray piece(1 << 20, '0');
    for (qint64 written = 0; written < size; written += piece.size()) {
        for (char &c : piece)
            c = char('0' + (random.generate() & 1));
        file.write(piece);
    }
    return path;
}

// The same size of frames that come with gaps: a 24-bit sync word, 100
// random characters and a random gap of 0 to 1000, every character flipped
// with a chance of 2 %, as the sync word search is timed on.
inline QString framedBitTextFile(int defaultMib)
{
    const int mib = benchMib(defaultMib);
    QString path = QDir::temp().filePath(QStringLiteral("varnel-bench-framed-%1mib.txt").arg(mib));
    const qint64 size = qint64(mib) << 20;
    QFile file;
    if (!startBenchFile(path, size, file))
        return path;
    QRandomGenerator random(11);
    const QByteArray sync = "110100101110001010011101";
    QByteArray piece;
    for (qint64 written = 0; written < size;) {
        piece.clear();
        while (piece.size() < (1 << 20)) {
            piece += sync;
            for (int i = int(100 + random.bounded(1001)); i > 0; --i)
                piece += char('0' + (random.generate() & 1));
        }
        for (char &c : piece) {
            if (random.bounded(50) == 0)
                c = c == '0' ? '1' : '0';
        }
        const qint64 length = std::min<qint64>(piece.size(), size - written);
        file.write(piece.constData(), length);
        written += length;
    }
    return path;
}

#endif // VARNEL_BENCHFILE_H
