#ifndef VARNEL_REFERENCESAMPLES_H
#define VARNEL_REFERENCESAMPLES_H

#include <QFile>
#include <QString>
#include <QTextStream>
#include <QVector>
#include <QtGlobal>

#include <algorithm>

// The samples a load must give, derived straight from the conversion rule
// and not from the loader: the file is read through a text stream in the
// loader's open mode, cut into groups of `bits` characters from byte
// bits * start, and every group goes through QString::toInt in base 2. The
// count comes from the byte size; samples the text does not reach stay 0.
// The stream first reads at byte `firstRead`, because a byte-order mark
// seen there decides the codec for every later read.
inline QVector<quint8> referenceSamples(const QString &path, int bits, qint64 start, qint64 firstRead = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream stream(&file);
    stream.seek(firstRead);
    stream.read(1);
    const qint64 count = std::max<qint64>(file.size() / bits - start, 0);
    QVector<quint8> samples(int(count), 0);
    stream.seek(qint64(bits) * start);
    const QString text = stream.readAll();
    const int groups = int(std::min<qint64>(count, text.size() / bits));
    for (int i = 0; i < groups; ++i)
        samples[i] = quint8(text.mid(i * bits, bits).toInt(nullptr, 2));
    return samples;
}

// The characters a copy of `length` samples from `first` must give: read
// through a fresh text stream from the same byte position.
inline QString referenceCopy(const QString &path, int bits, qint64 start, int first, int length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream stream(&file);
    if (!stream.seek((start + first) * bits))
        return {};
    return stream.read(qint64(length) * bits);
}

#endif // VARNEL_REFERENCESAMPLES_H
