/*
 * Serves samples from a text whose "0" and "1" bytes are the bits, finding the block to start in
 * from the running totals. The layout is fixed when the source is made: readySamples() tells what
 * read() can reach in it, while sampleCount() is an upper bound until the count is complete.
 */
#include "bittextsource.h"
#include "bitcharacters.h"
#include "mappedfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

qint64 BitTextLayout::countedBytes() const
{
    return std::min(blocks * blockBytes, file->size());
}

MappedBitTextSource::MappedBitTextSource(BitTextLayout layout)
    : text(std::move(layout))
{}

qint64 MappedBitTextSource::sampleCount() const
{
    // Every byte not counted yet may still be a bit.
    const qint64 bound = text.readyBits() + (text.complete ? 0 : text.file->size() - text.countedBytes());
    return std::max<qint64>(bound / text.bits - text.startSample, 0);
}

qint64 MappedBitTextSource::readySamples() const
{
    // The division drops an unfinished sample: 10 bits at 3 a sample, starting at sample 1, leave
    // 3 - 1 = 2.
    return std::max<qint64>(text.readyBits() / text.bits - text.startSample, 0);
}

qint64 MappedBitTextSource::read(qint64 first, qint64 wanted, quint8 *out) const
{
    const qint64 ready = readySamples();
    if (first < 0 || first >= ready || wanted <= 0)
        return 0;
    const int bits = text.bits;
    const qint64 total = std::min(wanted, ready - first);
    const qint64 bit = (text.startSample + first) * bits;
    // The first block whose count passes `bit` holds it.
    qint64 low = 0;
    qint64 high = text.blocks - 1;
    while (low < high) {
        const qint64 middle = (low + high) / 2;
        if (text.counts->at(middle) > bit)
            high = middle;
        else
            low = middle + 1;
    }
    // With totals 5, 5, 8 and bit 6, the search passes the empty block 1 and ends at block 2,
    // where 6 - 5 = 1 bit is skipped.
    qint64 skip = bit - (low > 0 ? text.counts->at(low - 1) : 0);
    std::vector<uchar> bytes(size_t(BitTextLayout::blockBytes));
    // A sample can straddle blocks, so there is room for its bits carried over in front of a whole
    // block's.
    std::vector<quint8> unit(size_t(BitTextLayout::blockBytes + bits));
    qint64 held = 0;
    qint64 done = 0;
    for (qint64 block = low; done < total && block < text.blocks; ++block) {
        const qint64 from = block * BitTextLayout::blockBytes;
        const qint64 length = std::min(BitTextLayout::blockBytes, text.countedBytes() - from);
        const qint64 copied = text.file->copy(from, length, bytes.data());
        if (copied < length)
            break; // the file shrank
        quint8 *fresh = unit.data() + held;
        const qint64 made = keepBitCharacters(bytes.data(), copied, fresh);
        const qint64 skipped = std::min(skip, made);
        std::memmove(fresh, fresh + skipped, size_t(made - skipped));
        skip -= skipped;
        const qint64 available = held + made - skipped;
        const qint64 groups = std::min(available / bits, total - done);
        groupBits(unit.data(), bits, out + done, groups);
        done += groups;
        // With 3 bits a sample, 7 available bits make 2 samples and leave 1, moved to the front
        // for the next block to complete.
        held = available - groups * bits;
        std::memmove(unit.data(), unit.data() + groups * bits, size_t(held));
    }
    return done;
}
