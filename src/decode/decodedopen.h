#ifndef VARNEL_DECODEDOPEN_H
#define VARNEL_DECODEDOPEN_H

#include "decodechain.h"
#include "inputmode.h"
#include "sourceopen.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Opens `path` mapped, its bits read in `mode` and decoded through `chain`
// (not empty), grouped `bitsPerSample` to a sample from `startSample` on.
// The source comes with its first stretch decoded; the index pass that
// follows (the file's own text index too, when it has one) is `indexJob`.
OpenedSource openDecodedSource(const QString &path, InputMode mode, const DecodeChain &chain, int bitsPerSample,
                               qint64 startSample);

// The first `count` bits of `path` read in `mode` (fewer when it holds
// fewer), one byte a bit, as a decode takes them; empty when it cannot be
// read.
std::vector<quint8> readFirstBits(const QString &path, InputMode mode, qint64 count);

#endif // VARNEL_DECODEDOPEN_H
