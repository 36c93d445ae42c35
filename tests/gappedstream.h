#ifndef VARNEL_GAPPEDSTREAM_H
#define VARNEL_GAPPEDSTREAM_H

#include <QByteArray>
#include <QRandomGenerator>
#include <QVector>
#include <QtGlobal>

// A generated bit stream of frames that come with gaps: each frame is a
// fixed sync word and `payload` random characters, followed by a random
// gap of 0 to `longestGap` random characters; before the first frame lie
// `lead` random characters. Then every character is flipped with
// probability `flips`.
struct GappedStream
{
    QByteArray sync = "1110101100100011"; // '0'/'1'
    int payload = 100;
    int longestGap = 1000;
    int lead = 37;
    double flips = 0;
    qint64 length = 1 << 20; // characters
    quint32 seed = 1;

    QByteArray characters(QVector<qint64> *frameStarts = nullptr) const
    {
        QRandomGenerator random(seed);
        QByteArray out(int(length), '0');
        for (char &c : out)
            c = char('0' + random.bounded(2));
        for (qint64 at = lead; at + sync.size() <= length;) {
            out.replace(int(at), sync.size(), sync);
            if (frameStarts)
                frameStarts->append(at);
            at += sync.size() + payload + random.bounded(longestGap + 1);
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

// `length` random bits of a fixed seed as '0'/'1', for a sync word.
inline QByteArray randomWord(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray word(length, '0');
    for (char &c : word)
        c = char('0' + random.bounded(2));
    return word;
}

// Characters '0'/'1' packed into bytes, the first character the most
// significant bit; a last partial byte is filled with 0.
inline QByteArray packBits(const QByteArray &bits)
{
    QByteArray bytes((bits.size() + 7) / 8, '\0');
    for (int i = 0; i < bits.size(); ++i) {
        if (bits[i] == '1')
            bytes[i / 8] = char(uchar(bytes[i / 8]) | (0x80 >> (i % 8)));
    }
    return bytes;
}

#endif // VARNEL_GAPPEDSTREAM_H
