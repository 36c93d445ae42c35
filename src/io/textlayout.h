#ifndef VARNEL_TEXTLAYOUT_H
#define VARNEL_TEXTLAYOUT_H

#include "publishedarray.h"

#include <QTextCodec>
#include <QtGlobal>

#include <memory>

class MappedFile;
class PieceDecoder;

// A text stream's decoder between two pieces of its file, as a checkpoint
// keeps it: a reader starting there decodes on exactly as the stream did.
struct DecoderState
{
    int flags = 0;
    int remainingChars = 0;
    uint data[3] = {0, 0, 0};

    // False for codecs that keep private state a copy cannot carry.
    static bool canSave(const QTextCodec::ConverterState &state) { return state.d == nullptr; }
    static DecoderState save(const QTextCodec::ConverterState &state);
    void restore(QTextCodec::ConverterState &state) const;
};

// Where a character of the file lies: `character` (counted from the first
// sample's byte) is the first that the piece at `byte` gives.
struct TextCheckpoint
{
    qint64 byte = 0;
    qint64 character = 0;
    DecoderState state;
};

// The checkpoints one index pass writes.
using TextCheckpoints = PublishedArray<TextCheckpoint>;

// How much of a text file's characters are known at one moment of its index
// pass. Characters are counted from the first sample's byte.
struct TextLayout
{
    std::shared_ptr<const MappedFile> file;
    std::shared_ptr<const PieceDecoder> decoder;
    int bits = 1;
    qint64 startSample = 0;
    qint64 startByte = 0;
    // Characters before this one are the bytes from startByte on.
    qint64 plainCharacters = 0;
    // The pass has looked at the bytes before this one.
    qint64 scannedEnd = 0;
    // Past the plain bytes: checkpoints, the first at the byte where the
    // text stream of a load starts decoding, and the characters the pieces
    // before scannedEnd give.
    std::shared_ptr<const TextCheckpoints> checkpoints;
    qint64 checkpointCount = 0;
    qint64 decodedCharacters = 0;
    // The pass reached the file's end: the counts are exact.
    bool complete = false;

    qint64 readyCharacters() const { return std::max(plainCharacters, decodedCharacters); }
};

#endif // VARNEL_TEXTLAYOUT_H
