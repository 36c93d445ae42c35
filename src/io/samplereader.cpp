#include "samplereader.h"
#include "characterindex.h"
#include "plainascii.h"
#include "sampleconversion.h"
#include "textstreampiece.h"

#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// A byte-order mark means something at the file's start only: the codec is
// decided there, as by a stream whose first read was at byte 0, and the
// stream never looks for a mark again.
void decideCodecAtStart(QFile &file, QTextStream &stream, qint64 startByte)
{
    if (startByte == 0 || !file.isOpen() || file.isSequential())
        return; // the stream's own first read looks at the start
    char head[4];
    const qint64 got = file.seek(0) ? std::max<qint64>(file.read(head, sizeof head), 0) : 0;
    stream.setCodec(textFileCodec(QByteArray(head, int(got))));
    stream.setAutoDetectUnicode(false);
}

// Samples the text runs out for are 0; the memory may hold an earlier load.
void clearRest(quint8 *out, int written, int writable)
{
    if (writable > written)
        std::memset(out + written, 0, size_t(writable - written));
}

} // namespace

qint64 directTextBlock(int chunkLength)
{
    // Blocks start on the stream's piece boundaries, so the stream can take
    // over at any block start and cut the rest of the file exactly as it
    // would have.
    constexpr qint64 largestBlock = qint64(32) * 1024 * 1024;
    const qint64 size = std::lcm(textStreamPiece, qint64(chunkLength));
    return size <= largestBlock ? size : 0;
}

SampleReader::SampleReader(QFile &file, int groupLength, int groupsPerChunk, qint64 startByte)
    : file(file)
    , textMode(file.isTextModeEnabled())
    , feed(file, textMode)
    , groupLength(groupLength)
    , chunkLength(groupLength * groupsPerChunk)
    , startByte(startByte)
{
    if (file.isSequential()) {
        stream.setDevice(&file);
    } else {
        // The stream drops carriage returns itself; the feed reads bytes.
        file.setTextModeEnabled(false);
        stream.setDevice(&feed);
    }
    decideCodecAtStart(file, stream, startByte);
    blockSize = directTextBlock(chunkLength);
    if (!file.isOpen() || file.isSequential() || blockSize == 0 || !mapsAsciiToItself(stream.codec())) {
        startStream(startByte);
        return;
    }
    file.seek(startByte);
    block.resize(int(blockSize));
    blockStart = startByte;
    onStream = false;
}

SampleReader::~SampleReader()
{
    file.setTextModeEnabled(textMode);
}

void SampleReader::keepIndex(CharacterIndex *characterIndex)
{
    index = characterIndex;
    if (!index)
        return;
    index->clear();
    if (onStream)
        addIndexPoint(0, startByte);
}

void SampleReader::addIndexPoint(qint64 character, qint64 byte)
{
    if (index && byte >= 0)
        index->points.append({character, byte});
}

void SampleReader::considerIndexPoint(qint64 character, qint64 byte)
{
    if (!index || index->points.isEmpty() || character - index->points.last().character < CharacterIndex::spacing ||
        feed.pos() != byte)
        return;
    // A stream seeking to `byte` starts decoding afresh: it goes on as this
    // one only if no character is half decoded here. Its last few bytes
    // tell (a multiple of every code unit size).
    const QByteArray tail = feed.keptBefore(byte, 8);
    if (tail.isEmpty())
        return;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    stream.codec()->toUnicode(tail.constData(), tail.size(), &state);
    if (state.remainingChars == 0)
        addIndexPoint(character, byte);
}

void SampleReader::startStream(qint64 byte)
{
    stream.seek(byte);
    feed.setLimit(byte + textStreamPiece);
}

void SampleReader::leaveBytes()
{
    startStream(blockStart + blockUsed);
    addIndexPoint(charactersRead, blockStart + blockUsed);
    block.clear();
    onStream = true;
}

bool SampleReader::nextBlock()
{
    blockStart += blockFill;
    blockUsed = 0;
    blockFill = std::max<qint64>(file.read(block.data(), blockSize), 0);
    if (!isPlainAscii(block.constData(), blockFill)) {
        // The stream goes on from this block's start: it takes these bytes
        // from memory instead of reading them again.
        block.truncate(int(blockFill));
        feed.keep(blockStart, std::move(block));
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
    convertAsciiGroups(block.constData() + blockUsed, groupLength, out, groups);
    clearRest(out, groups, writable);
    blockUsed += available;
    charactersRead += available;
}

void SampleReader::readFromStream(quint8 *out, int writable)
{
    QString chunk = stream.read(chunkLength);
    // A short read stopped at the feed's limit, a piece boundary: the stream
    // has handed out every character before it, and the chunk goes on in
    // the next piece.
    while (chunk.size() < chunkLength && stream.device() == &feed && feed.limit() < file.size()) {
        considerIndexPoint(charactersRead + chunk.size(), feed.limit());
        feed.setLimit(feed.limit() + textStreamPiece);
        chunk += stream.read(chunkLength - chunk.size());
    }
    const int groups = std::min(int(chunk.size() / groupLength), writable);
    convertGroups(chunk, groupLength, out, groups);
    clearRest(out, groups, writable);
    charactersRead += chunk.size();
    if (index && !chunk.isEmpty())
        index->codec = stream.codec();
}
