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

// Takes the decoded bits piece by piece (one byte a bit); false stops.
using DecodedPiece = std::function<bool(const quint8 *bits, qint64 count)>;

// Streams the bits of the file at `path`, read in `mode` as the window reads
// them, through `chain` to `sink`, without holding the file or its output in
// memory: the file is mapped, and an index pass it needs runs along.
FileDecode decodeFile(const QString &path, InputMode mode, const DecodeChain &chain, const DecodedPiece &sink);

#endif // VARNEL_FILEDECODE_H
