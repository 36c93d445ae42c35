#ifndef VARNEL_PLAINASCII_H
#define VARNEL_PLAINASCII_H

#include <QByteArray>
#include <QtGlobal>

class QTextCodec;

// Where a text file's bytes are its characters: while they are ASCII (below
// 0x80: no multi-byte character, no byte-order mark) with no carriage return
// (which text mode drops), and the codec maps ASCII to itself. Every reader
// that skips decoding for such bytes decides it here.

// True when `codec` decodes each ASCII byte as that one character.
bool mapsAsciiToItself(const QTextCodec *codec);

// How many bytes from the start of `bytes` are plain: ASCII and no carriage
// return.
qint64 plainAsciiPrefix(const char *bytes, qint64 size);

inline bool isPlainAscii(const char *bytes, qint64 size)
{
    return plainAsciiPrefix(bytes, size) == size;
}

// What a look at bytes that may hold carriage returns finds: whether all
// are ASCII and, if so, how many carriage returns there are.
struct AsciiCount
{
    bool ascii = true;
    qint64 returns = 0;
};
AsciiCount countAsciiReturns(const char *bytes, qint64 size);

// The codec a text stream reads a file with, from the file's first bytes:
// the one a byte-order mark names, else the locale's.
QTextCodec *textFileCodec(const QByteArray &head);

#endif // VARNEL_PLAINASCII_H
