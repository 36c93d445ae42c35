#ifndef VARNEL_TEXTSTREAMPIECE_H
#define VARNEL_TEXTSTREAMPIECE_H

#include <QtGlobal>

// QTextStream (Qt 5) reads its device this many bytes at a time and decodes
// each piece with a call of its own: a UTF-8 byte-order mark at the start of
// a piece is dropped, and a read of n characters may buffer up to one piece
// more. Whatever reads or cuts text the way the stream does uses this value.
constexpr qint64 textStreamPiece = 16384;

#endif // VARNEL_TEXTSTREAMPIECE_H
