#ifndef VARNEL_BYTECONVERSION_H
#define VARNEL_BYTECONVERSION_H

#include <QByteArray>
#include <QtGlobal>

// Cuts the bits of `bytes`, from bit `firstBit` on (0..7: counted from the
// first byte's first bit), into `groups` groups of `groupLength` bits (1 to
// 8) and stores each group read as a binary number, its first bit most
// significant. A byte's first bit is its most significant one, or with
// `lsbFirst` its least significant one. `bytes` must hold every bit read.
void convertBitGroups(const uchar *bytes, int firstBit, int groupLength, bool lsbFirst, quint8 *out, qint64 groups);

// True when `head`, the start of a file, reads as something other than "0"
// and "1" text: more than 5 % of its characters (decoded by its byte-order
// mark, if any) are neither bit digits nor white space.
bool looksBinary(const QByteArray &head);

#endif // VARNEL_BYTECONVERSION_H
