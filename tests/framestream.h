#ifndef VARNEL_FRAMESTREAM_H
#define VARNEL_FRAMESTREAM_H

#include <QByteArray>
#include <QRandomGenerator>
#include <QVector>
#include <QtGlobal>

#include <cmath>

// A generated bit stream of frames with a known period: frame k starts at
// character round(phase + k * period) with a fixed sync word (or header),
// the rest of each frame and everything before the first one is random, and
// then every character is flipped with probability `flips`.
struct FrameStream
{
    double period = 61.25; // characters
    double phase = 0;      // the first frame start, in characters
    int syncLength = 16;   // characters of fixed content at every frame start
    double flips = 0;
    qint64 length = 1 << 16; // characters
    quint32 seed = 1;

    QByteArray characters() const
    {
        QRandomGenerator random(seed);
        QByteArray sync(syncLength, '0');
        for (char &c : sync)
            c = char('0' + random.bounded(2));
        QByteArray out(int(length), '0');
        for (char &c : out)
            c = char('0' + random.bounded(2));
        for (qint64 k = 0;; ++k) {
            const qint64 start = std::llround(phase + double(k) * period);
            const qint64 next = std::llround(phase + double(k + 1) * period);
            if (start >= length)
                break;
            for (qint64 j = 0; j < syncLength && start + j < next && start + j < length; ++j)
                out[int(start + j)] = sync[int(j)];
        }
        if (flips > 0) {
            for (char &c : out) {
                if (random.generateDouble() < flips)
                    c = c == '0' ? '1' : '0';
            }
        }
        return out;
    }
};

// The samples a load of `characters` with "Bit:" `bits` gives when every
// character is a bit digit.
inline QVector<quint8> samplesOf(const QByteArray &characters, int bits)
{
    QVector<quint8> samples(characters.size() / bits, 0);
    for (int i = 0; i < samples.size(); ++i) {
        int value = 0;
        for (int b = 0; b < bits; ++b)
            value = value * 2 + (characters[i * bits + b] - '0');
        samples[i] = quint8(value);
    }
    return samples;
}

#endif // VARNEL_FRAMESTREAM_H
