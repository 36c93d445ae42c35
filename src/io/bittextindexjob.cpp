/*
 * Counts the "0" and "1" bytes of a file block by block and publishes running totals, from which
 * sources can read while the count goes on. Each step() extends the layout by whole blocks, and
 * snapshot() builds a source from the layout as it then stands, so a later step needs a new
 * snapshot to be seen.
 */
#include "bittextindexjob.h"
#include "bitcharacters.h"
#include "mappedfile.h"

#include <algorithm>

BitTextIndexJob::BitTextIndexJob(std::shared_ptr<const MappedFile> file, int bitsPerSample, qint64 startSample)
{
    layout.bits = bitsPerSample;
    layout.startSample = std::max<qint64>(startSample, 0);
    // Rounded up, so a short last block gets its entry too.
    const qint64 blocks = (file->size() + BitTextLayout::blockBytes - 1) / BitTextLayout::blockBytes;
    counts = std::make_shared<PublishedArray<qint64>>(std::max<qint64>(blocks, 1));
    layout.counts = counts;
    reader.setFileName(file->fileName());
    layout.file = std::move(file);
    buffer.resize(size_t(BitTextLayout::blockBytes));
    layout.complete = blocks == 0 || !reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 BitTextIndexJob::unitsTotal() const
{
    return layout.file->size();
}

SampleSnapshot BitTextIndexJob::snapshot() const
{
    return std::make_shared<const MappedBitTextSource>(layout);
}

bool BitTextIndexJob::step(qint64 bytes)
{
    if (layout.complete)
        return false;
    qint64 total = layout.readyBits();
    // The budget is at least one block, so a small `bytes` still moves the pass on.
    for (qint64 budget = std::max(bytes, BitTextLayout::blockBytes); budget > 0; budget -= BitTextLayout::blockBytes) {
        const qint64 from = layout.blocks * BitTextLayout::blockBytes;
        const qint64 wanted = std::min(BitTextLayout::blockBytes, layout.file->size() - from);
        if (layout.blocks == counts->capacity() || wanted <= 0 || !reader.seek(from)) {
            layout.complete = true;
            return false;
        }
        const qint64 got = std::max<qint64>(reader.read(buffer.data(), wanted), 0);
        if (got < wanted) {
            layout.file->noteChange(); // it has shrunk: what is left is its end
            layout.complete = true;
            return false;
        }
        total += countBitCharacters(reinterpret_cast<const uchar *>(buffer.data()), got);
        // An entry holds the total up to its block's end: blocks with 5 and 3 bits publish 5 and
        // 8. The totals never fall, which lets a read search them by halving.
        counts->set(layout.blocks++, total);
    }
    if (layout.countedBytes() >= layout.file->size())
        layout.complete = true;
    return !layout.complete;
}
