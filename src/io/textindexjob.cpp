#include "textindexjob.h"
#include "mappedfile.h"
#include "mappedtextsource.h"
#include "piecedecoder.h"
#include "plainascii.h"
#include "sampleload.h"
#include "samplereader.h"
#include "textstreampiece.h"

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Bytes read at a time: whole pieces of the text stream.
constexpr qint64 readBlock = 64 * textStreamPiece;

// The first byte at or after `position` that is not in a hole of a sparse
// file (holes read as zero bytes, which are plain ASCII), or `position`
// where the system cannot tell.
qint64 nextData(QFile &file, qint64 position, qint64 size)
{
#if defined(Q_OS_UNIX) && defined(SEEK_DATA)
    const off_t data = ::lseek(file.handle(), off_t(position), SEEK_DATA);
    if (data < 0)
        return errno == ENXIO ? size : position; // ENXIO: only a hole is left
    return std::min<qint64>(data, size);
#else
    Q_UNUSED(file)
    Q_UNUSED(size)
    return position;
#endif
}

} // namespace

TextIndexJob::TextIndexJob(std::shared_ptr<const MappedFile> file, int bitsPerSample, qint64 startSample)
{
    const LoadPlan plan = planLoad(file->size(), bitsPerSample, startSample, InputMode::Text);
    layout.bits = bitsPerSample;
    layout.startSample = plan.startSample;
    layout.startByte = plan.startSample * bitsPerSample;
    layout.scannedEnd = layout.startByte;
    uchar head[4] = {0, 0, 0, 0};
    const qint64 headSize = file->copy(0, sizeof head, head);
    layout.decoder = std::make_shared<const PieceDecoder>(
        textFileCodec(QByteArray(reinterpret_cast<const char *>(head), int(headSize))));
    asciiIsItself = layout.decoder->mapsAsciiToItself();
    reader.setFileName(file->fileName());
    layout.file = std::move(file);
    if (!reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        layout.complete = true;
        return;
    }
    buffer.resize(size_t(readBlock));
    // A codec that decodes ASCII otherwise has no plain bytes at all.
    if (!asciiIsItself)
        startDecoding(layout.startByte);
    if (layout.startByte >= layout.file->size())
        layout.complete = true;
}

TextIndexJob::~TextIndexJob() = default;

qint64 TextIndexJob::bytesTotal() const
{
    return std::max<qint64>(layout.file->size() - layout.startByte, 0);
}

SampleSnapshot TextIndexJob::snapshot() const
{
    return std::make_shared<const MappedTextSource>(layout);
}

qint64 TextIndexJob::readAt(qint64 position, qint64 count)
{
    if (!reader.seek(position))
        return 0;
    return std::max<qint64>(reader.read(buffer.data(), count), 0);
}

bool TextIndexJob::step(qint64 bytes)
{
    if (layout.complete)
        return false;
    const bool more = decoding ? decode(bytes) : scanPlain(bytes);
    if (!more)
        layout.complete = true;
    return more;
}

bool TextIndexJob::scanPlain(qint64 budget)
{
    const qint64 size = layout.file->size();
    qint64 position = layout.scannedEnd;
    bool ended = false;
    // Holes cost nothing: only the bytes read count against the budget.
    while (budget > 0) {
        position = nextData(reader, position, size);
        if (position >= size)
            break;
        const qint64 wanted = std::min({readBlock, budget, size - position});
        const qint64 got = readAt(position, wanted);
        budget -= wanted;
        const qint64 plain = plainAsciiPrefix(buffer.data(), got);
        if (plain < got) {
            layout.plainCharacters = position + plain - layout.startByte;
            layout.scannedEnd = position + plain;
            startDecoding(position + plain);
            return true;
        }
        position += got;
        if (got < wanted) {
            layout.file->noteChange(); // it has shrunk: what is left is its end
            ended = true;
            break;
        }
    }
    layout.plainCharacters = position - layout.startByte;
    layout.scannedEnd = position;
    return !ended && position < size;
}

void TextIndexJob::startDecoding(qint64 firstNonPlain)
{
    // The load's reader converts plain blocks itself and hands over to a
    // fresh text stream at the start of the block where plain bytes end;
    // decoding starts there, so every piece is cut and decoded as it was.
    qint64 handover = layout.startByte;
    const qint64 block = directTextBlock(layout.bits * samplesPerChunk);
    if (asciiIsItself && block > 0)
        handover += (firstNonPlain - layout.startByte) / block * block;
    const qint64 pieces = (layout.file->size() - handover) / textStreamPiece + 1;
    checkpoints = std::make_shared<TextCheckpoints>(pieces / piecesPerCheckpoint + 2);
    TextCheckpoint first;
    first.byte = handover;
    first.character = handover - layout.startByte;
    first.state = DecoderState::save(state);
    checkpoints->set(0, first);
    layout.checkpoints = checkpoints;
    layout.checkpointCount = 1;
    layout.decodedCharacters = first.character;
    layout.scannedEnd = handover;
    piecesSinceCheckpoint = 0;
    decoding = true;
}

bool TextIndexJob::decode(qint64 budget)
{
    const qint64 size = layout.file->size();
    const qint64 stop = std::min(size, layout.scannedEnd + std::max(budget, textStreamPiece));
    qint64 position = layout.scannedEnd;
    qint64 characters = layout.decodedCharacters;
    while (position < stop) {
        const qint64 wanted = std::min(readBlock, size - position);
        const qint64 got = readAt(position, wanted);
        for (qint64 at = 0; at < got; at += textStreamPiece) {
            const char *piece = buffer.data() + at;
            const qint64 length = std::min(textStreamPiece, got - at);
            characters += layout.decoder->decode(piece, length, state, nullptr);
            if (++piecesSinceCheckpoint == piecesPerCheckpoint && DecoderState::canSave(state) &&
                layout.checkpointCount < checkpoints->capacity()) {
                TextCheckpoint point;
                point.byte = position + at + length;
                point.character = characters;
                point.state = DecoderState::save(state);
                checkpoints->set(layout.checkpointCount++, point);
                piecesSinceCheckpoint = 0;
            }
        }
        position += got;
        layout.decodedCharacters = characters;
        layout.scannedEnd = position;
        if (got < wanted) {
            layout.file->noteChange(); // it has shrunk: what is left is its end
            return false;
        }
    }
    return position < size;
}
