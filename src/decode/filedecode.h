#ifndef VARNEL_FILEDECODE_H
#define VARNEL_FILEDECODE_H

#include "decodechain.h"
#include "inputmode.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// What a decode of a whole file gave.
struct FileDecode
{
    bool opened = false;
    bool stopped = false; // the sink said stop
    qint64 inputBits = 0;
    qint64 outputBits = 0;
    qint64 errors = 0;
};

// Takes the decoded bits piece by piece, packed (see bitpacking.h) from the
// first bit of `words`; false stops.
using PackedPiece = std::function<bool(const quint64 *words, qint64 count)>;
// The same with the bits one a byte.
using DecodedPiece = std::function<bool(const quint8 *bits, qint64 count)>;

// Streams the bits of the file at `path`, read in `mode` as the window reads
// them, through `chain` to `sink`, without holding the file or its output in
// memory: plain text is read piece by piece, anything else mapped with the
// index pass it needs running along.
FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const PackedPiece &sink);
FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const DecodedPiece &sink);

#endif // VARNEL_FILEDECODE_H
