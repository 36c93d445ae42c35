/*
 * Serves samples and characters of a text file by position from two regions: a plain prefix whose
 * bytes are the characters, and the rest, decoded on demand. read() converts the prefix straight
 * from copied bytes and gets later samples through characters(), which passes the part beyond the
 * prefix to decodedCharacters(). That one walks the checkpoints, and span() gives it the text
 * between two of them, cached or freshly made by decodeSpan(). The layout is const, so only the
 * span cache changes after construction, under cacheMutex.
 */
#include "mappedtextsource.h"
#include "copyrange.h"
#include "mappedfile.h"
#include "piecedecoder.h"
#include "sampleconversion.h"
#include "textstreampiece.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

// Plain bytes copied out of the mapping at a time.
constexpr qint64 plainPiece = qint64(64) * 1024;
// Characters decoded for one conversion at most.
constexpr qint64 decodedBatch = qint64(1) << 20;

} // namespace

MappedTextSource::MappedTextSource(TextLayout layout)
    : text(std::move(layout))
{}

qint64 MappedTextSource::sampleCount() const
{
    if (text.complete)
        return text.readyCharacters() / text.bits;
    // Every byte past the ready characters may still be one.
    const qint64 readyEnd =
        text.plainCharacters >= text.decodedCharacters ? text.startByte + text.plainCharacters : text.scannedEnd;
    // Counting each unread byte as one character gives an upper bound: 80 ready characters, 20
    // unread bytes and 8 bits give 100 / 8 = 12 samples.
    const qint64 unread = std::max<qint64>(text.file->size() - readyEnd, 0);
    return (text.readyCharacters() + unread) / text.bits;
}

qint64 MappedTextSource::read(qint64 first, qint64 count, quint8 *out) const
{
    const int bits = text.bits;
    const qint64 ready = readySamples();
    if (first < 0 || first >= ready || count <= 0)
        return 0;
    const qint64 total = std::min(count, ready - first);
    // A sample that straddles the end of the prefix is left to the second loop: with 20 plain
    // characters and 8 bits, samples 0 and 1 come from bytes, and sample 2, characters 16 to 23,
    // goes through characters().
    const qint64 plainSamples = text.plainCharacters / bits;
    qint64 done = 0;
    std::array<uchar, size_t(plainPiece)> bytes;
    while (done < total && first + done < plainSamples) {
        const qint64 samples = std::min({total - done, plainSamples - first - done, plainPiece / bits});
        const qint64 wanted = samples * bits;
        const qint64 copied = text.file->copy(text.startByte + (first + done) * bits, wanted, bytes.data());
        // A short copy can end inside a sample; the division drops that tail, so out receives
        // whole samples only.
        const qint64 whole = copied / bits;
        convertAsciiGroups(reinterpret_cast<const char *>(bytes.data()), bits, out + done, int(whole));
        done += whole;
        if (copied < wanted)
            return done;
    }
    while (done < total) {
        const qint64 samples = std::min(total - done, decodedBatch / bits);
        const QString characters = this->characters((first + done) * bits, samples * bits);
        const qint64 whole = characters.size() / bits;
        convertGroups(characters, bits, out + done, int(whole));
        done += whole;
        if (whole < samples)
            break;
    }
    return done;
}

QString MappedTextSource::characters(qint64 first, qint64 count) const
{
    const qint64 ready = text.readyCharacters();
    if (first < 0 || first >= ready || count <= 0)
        return {};
    count = std::min({count, ready - first, largestCopy});
    QString result;
    if (first < text.plainCharacters) {
        const qint64 plain = std::min(count, text.plainCharacters - first);
        QByteArray bytes(int(plain), Qt::Uninitialized);
        const qint64 copied = text.file->copy(text.startByte + first, plain, reinterpret_cast<uchar *>(bytes.data()));
        result = QString::fromLatin1(bytes.constData(), int(copied));
        // After a short copy, appending decoded text would close up the gap and shift what
        // follows, so the result ends here.
        if (copied < plain || plain == count)
            return result;
        first += plain;
        count -= plain;
    }
    result += decodedCharacters(first, count);
    return result;
}

QString MappedTextSource::decodedCharacters(qint64 first, qint64 count) const
{
    count = std::min(count, text.readyCharacters() - first);
    if (text.checkpointCount == 0 || count <= 0)
        return {};
    // With checkpoints at characters 0, 1000 and 2000, a request for 700 characters from 1500
    // starts at checkpoint 1, takes 500 from offset 500 of its span, then 200 from the start of
    // the next span.
    const qint64 start = text.checkpoints->lastAtOrBefore(text.checkpointCount, first,
                                                          [](const auto &point) { return point.character; });
    QString result;
    result.reserve(int(count));
    for (qint64 point = start; count > 0 && point < text.checkpointCount; ++point) {
        const std::shared_ptr<const QString> characters = span(point);
        const qint64 offset = first - text.checkpoints->at(point).character;
        const qint64 take = std::min<qint64>(count, characters->size() - offset);
        if (offset < 0 || take <= 0)
            break;
        result.append(characters->constData() + offset, int(take));
        first += take;
        count -= take;
        // A span cut short (the file shrank) leaves a gap before the next.
        if (count > 0 && point + 1 < text.checkpointCount && first < text.checkpoints->at(point + 1).character)
            break;
    }
    return result;
}

// The mutex is not held while decoding, so a slow span does not block readers of cached ones; two
// threads that miss together may each decode it. The shared pointer keeps a caller's text alive
// after its slot is overwritten.
std::shared_ptr<const QString> MappedTextSource::span(qint64 checkpoint) const
{
    {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        for (const CachedSpan &cached : cache) {
            if (cached.checkpoint == checkpoint)
                return cached.characters;
        }
    }
    std::shared_ptr<const QString> characters = decodeSpan(checkpoint);
    const TextCheckpoint &point = text.checkpoints->at(checkpoint);
    const qint64 expected = checkpoint + 1 < text.checkpointCount
                                ? text.checkpoints->at(checkpoint + 1).character - point.character
                                : text.decodedCharacters - point.character;
    // A span cut short by a shrunk file is not kept: it is no span.
    if (characters->size() == expected) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        cache[nextSlot] = {checkpoint, characters};
        nextSlot = (nextSlot + 1) % cache.size();
    }
    return characters;
}

std::shared_ptr<const QString> MappedTextSource::decodeSpan(qint64 checkpoint) const
{
    const TextCheckpoint &point = text.checkpoints->at(checkpoint);
    const qint64 end =
        checkpoint + 1 < text.checkpointCount ? text.checkpoints->at(checkpoint + 1).byte : text.scannedEnd;
    QTextCodec::ConverterState state;
    // Decoding resumes from the state saved at the checkpoint, in a local copy, so the stored one
    // stays usable for later calls.
    point.state.restore(state);
    auto characters = std::make_shared<QString>();
    characters->reserve(int(std::min<qint64>(end - point.byte, qint64(1) << 24)));
    std::array<uchar, size_t(textStreamPiece)> piece;
    for (qint64 byte = point.byte; byte < end; byte += textStreamPiece) {
        // Piece by piece from the checkpoint, as the load's stream decodes.
        const qint64 length = std::min(textStreamPiece, text.file->size() - byte);
        const qint64 copied = length > 0 ? text.file->copy(byte, length, piece.data()) : 0;
        // A partly copied piece is dropped whole, which leaves the text shorter than span()
        // expects and so out of the cache.
        if (copied < length || length <= 0)
            break;
        text.decoder->decode(reinterpret_cast<const char *>(piece.data()), length, state, characters.get());
    }
    return characters;
}
