#include "samplereader.h"
#include "characterindex.h"
#include "sampleconversion.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

// QTextStream reads its device 16 KiB at a time and decodes each piece
// afresh: a UTF-8 byte-order mark at the start of a piece is dropped. Blocks
// start on these boundaries, so the stream can take over at any block start
// and cut the rest of the file exactly as it would have.
constexpr qint64 streamPiece = 16384;
constexpr qint64 largestBlock = qint64(32) * 1024 * 1024;

bool isSingleByteAsciiCodec(int mib)
{
    return mib == 3                         // US-ASCII
           || mib == 106                    // UTF-8
           || (mib >= 4 && mib <= 13)       // ISO-8859-1 to -10
           || (mib >= 109 && mib <= 112)    // ISO-8859-13 to -16
           || (mib >= 2250 && mib <= 2258); // windows-1250 to -1258
}

bool mapsAsciiToItself(const QTextCodec *codec)
{
    if (!codec || !isSingleByteAsciiCodec(codec->mibEnum()))
        return false;
    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = char(i);
    return codec->toUnicode(ascii, 128) == QString::fromLatin1(ascii, 128);
}

// No byte of 0x80 or more (multi-byte characters, byte-order marks) and no
// carriage return (dropped by text mode).
bool isPlainAscii(const char *bytes, qint64 size)
{
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t returns = 0x0d0d0d0d0d0d0d0dULL;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const std::uint64_t noReturn = word ^ returns;
        if ((word & highBits) || ((noReturn - ones) & ~noReturn & highBits))
            return false;
    }
    for (; i < size; ++i) {
        if (uchar(bytes[i]) >= 0x80 || bytes[i] == '\r')
            return false;
    }
    return true;
}

// Samples the text runs out for are 0; the memory may hold an earlier load.
void clearRest(quint8 *out, int written, int writable)
{
    if (writable > written)
        std::memset(out + written, 0, size_t(writable - written));
}

} // namespace

SampleReader::SampleReader(QFile &file, QTextStream &stream, int groupLength, int groupsPerChunk, qint64 startByte)
    : file(file)
    , stream(stream)
    , groupLength(groupLength)
    , chunkLength(groupLength * groupsPerChunk)
    , startByte(startByte)
{
    stream.seek(startByte);
    blockSize = std::lcm(streamPiece, qint64(chunkLength));
    if (!file.isOpen() || file.isSequential() || blockSize > largestBlock || !mapsAsciiToItself(stream.codec()))
        return;
    textMode = file.isTextModeEnabled();
    file.setTextModeEnabled(false);
    block.reset(new char[size_t(blockSize)]);
    blockStart = startByte;
    onStream = false;
}

SampleReader::~SampleReader()
{
    if (!onStream)
        file.setTextModeEnabled(textMode);
}

void SampleReader::keepIndex(CharacterIndex *characterIndex)
{
    index = characterIndex;
    if (!index)
        return;
    index->clear();
    if (onStream)
        addIndexPoint(startByte);
}

void SampleReader::addIndexPoint(qint64 byte)
{
    if (index && byte >= 0)
        index->points.append({charactersRead, byte});
}

void SampleReader::leaveBytes()
{
    file.setTextModeEnabled(textMode);
    stream.seek(blockStart + blockUsed);
    addIndexPoint(blockStart + blockUsed);
    block.reset();
    onStream = true;
}

bool SampleReader::nextBlock()
{
    blockStart += blockFill;
    blockUsed = 0;
    blockFill = std::max<qint64>(file.read(block.get(), blockSize), 0);
    if (!isPlainAscii(block.get(), blockFill)) {
        blockFill = 0;
        return false;
    }
    // The stream would have looked for a byte-order mark in its first
    // piece; plain ASCII holds none, so its codec stays as it is.
    if (blockFill > 0 && stream.autoDetectUnicode())
        stream.setAutoDetectUnicode(false);
    return blockFill > 0;
}

void SampleReader::readChunk(quint8 *out, int writable)
{
    if (!onStream && blockUsed == blockFill) {
        // A short block was the end of the file; the stream answers from
        // there, as it would if the file had grown meanwhile.
        const bool lastWasShort = blockUsed > 0 && blockFill < blockSize;
        if (lastWasShort || !nextBlock())
            leaveBytes();
    }
    if (onStream) {
        readFromStream(out, writable);
        return;
    }
    const qint64 available = std::min<qint64>(chunkLength, blockFill - blockUsed);
    const int groups = std::min(int(available / groupLength), writable);
    convertAsciiGroups(block.get() + blockUsed, groupLength, out, groups);
    clearRest(out, groups, writable);
    blockUsed += available;
    charactersRead += available;
}

void SampleReader::readFromStream(quint8 *out, int writable)
{
    const QString chunk = stream.read(chunkLength);
    const int groups = std::min(int(chunk.size() / groupLength), writable);
    convertGroups(chunk, groupLength, out, groups);
    clearRest(out, groups, writable);
    charactersRead += chunk.size();
    if (index && !chunk.isEmpty() && charactersRead - index->points.last().character >= CharacterIndex::spacing)
        addIndexPoint(stream.pos());
}
