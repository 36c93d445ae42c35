#ifndef VARNEL_BITCHARACTERS_H
#define VARNEL_BITCHARACTERS_H

#include <QtGlobal>

class QFile;

// The two input modes that take one bit from a byte: the "0"/"1" bytes of a
// text with every other byte skipped, and a byte a bit. Bytes, not
// characters: "0" and "1" are the same bytes in every ASCII-based encoding,
// and the zero bytes of UTF-16 and UTF-32 are skipped like anything else.

// The bits of the "0" and "1" bytes of `bytes`, one byte a bit, to `out`
// (room for `count`); returns how many.
qint64 keepBitCharacters(const uchar *bytes, qint64 count, quint8 *out);
// How many bytes of `bytes` are "0" or "1".
qint64 countBitCharacters(const uchar *bytes, qint64 count);
// Each byte's lowest bit.
void unpackBits(const uchar *bytes, qint64 count, quint8 *out);
// `groups` groups of `groupLength` bits (one byte a bit) read as numbers,
// first bit most significant.
void groupBits(const quint8 *bits, int groupLength, quint8 *out, qint64 groups);

// The "0" and "1" bytes of an open file, read from its start; -1 when it
// cannot be read. Leaves the file's position at its end.
qint64 countFileBitCharacters(QFile &file);

#endif // VARNEL_BITCHARACTERS_H
