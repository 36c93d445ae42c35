/*
 * Serves samples of a mapped file by computing their bit position, copying a piece of the mapping
 * to the stack and converting it there. Packed bytes go through convertBitGroups, while unpacked
 * files take their own path with one byte per bit. Both stop at the first short copy and return
 * only whole samples.
 */
#include "mappedbytesource.h"
#include "bitcharacters.h"
#include "byteconversion.h"
#include "mappedfile.h"
#include "sampleload.h"

#include <algorithm>
#include <array>

namespace {

// Bytes copied out of the mapping at a time.
constexpr qint64 pieceBytes = qint64(64) * 1024;

} // namespace

MappedByteSource::MappedByteSource(std::shared_ptr<const MappedFile> file, InputMode mode, int bitsPerSample,
                                   qint64 startSample)
    : mapped(std::move(file))
    , lsbFirst(mode == InputMode::BytesLsbFirst)
    , unpacked(mode == InputMode::UnpackedBits)
    , bits(bitsPerSample)
{
    const LoadPlan plan = planLoad(mapped->size(), bits, startSample, mode);
    start = plan.startSample;
    // Counted from the start sample, so read() takes positions relative to it and adds start back.
    count = plan.sampleCount - plan.startSample;
}

qint64 MappedByteSource::read(qint64 first, qint64 wanted, quint8 *out) const
{
    if (first < 0 || first >= count || wanted <= 0)
        return 0;
    const qint64 total = std::min(wanted, count - first);
    if (unpacked)
        return readUnpacked(first, total, out);
    // Whole samples that fit a piece with the bits of a partial first byte.
    const qint64 perPiece = (pieceBytes - 1) * 8 / bits;
    std::array<uchar, size_t(pieceBytes)> piece;
    qint64 done = 0;
    while (done < total) {
        const qint64 samples = std::min(perPiece, total - done);
        const qint64 bit = (start + first + done) * bits;
        const qint64 byte = bit / 8;
        const int offset = int(bit % 8);
        // For 3-bit samples, sample 3 begins at bit 9, which is byte 1 with offset 1. Five samples
        // from there need (1 + 15 + 7) / 8 = 2 bytes.
        const qint64 needed = (offset + samples * bits + 7) / 8;
        const qint64 copied = mapped->copy(byte, needed, piece.data());
        // If only one of those two bytes arrives, (8 - 1) / 3 = 2 samples are whole. The maximum
        // keeps an empty copy with a nonzero offset from going negative.
        const qint64 whole = copied < needed ? std::max<qint64>(copied * 8 - offset, 0) / bits : samples;
        convertBitGroups(piece.data(), offset, bits, lsbFirst, out + done, whole);
        done += whole;
        if (whole < samples)
            break;
    }
    return done;
}

qint64 MappedByteSource::readUnpacked(qint64 first, qint64 total, quint8 *out) const
{
    // Samples begin on byte boundaries here, so no room is kept for a partial first byte.
    const qint64 perPiece = pieceBytes / bits;
    std::array<uchar, size_t(pieceBytes)> piece;
    qint64 done = 0;
    while (done < total) {
        const qint64 samples = std::min(perPiece, total - done);
        const qint64 needed = samples * bits;
        const qint64 copied = mapped->copy((start + first + done) * bits, needed, piece.data());
        // Bytes of a sample cut off by a short copy are dropped.
        const qint64 whole = copied / bits;
        unpackBits(piece.data(), whole * bits, piece.data());
        groupBits(piece.data(), bits, out + done, whole);
        done += whole;
        if (whole < samples)
            break;
    }
    return done;
}
