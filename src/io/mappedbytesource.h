#ifndef VARNEL_MAPPEDBYTESOURCE_H
#define VARNEL_MAPPEDBYTESOURCE_H

#include "inputmode.h"
#include "samplesource.h"

#include <memory>

class MappedFile;

// A binary file read as bytes, straight from its mapping: sample k holds the
// bitsPerSample bits from bit (startSample + k) * bitsPerSample on, as a
// load reads them (unpacked: bit b is byte b's lowest bit). Positions are arithmetic, so opening reads nothing and
// any sample is as near as the first.
class MappedByteSource final : public SampleSource
{
public:
    // `mode` is a byte mode or unpacked; `startSample` is brought back to the end when
    // past it, as a load does.
    MappedByteSource(std::shared_ptr<const MappedFile> file, InputMode mode, int bitsPerSample, qint64 startSample);

    qint64 sampleCount() const override { return count; }
    int bitsPerSample() const override { return bits; }
    // Fewer samples than asked within sampleCount() where the file has shrunk
    // since it was mapped (the mapping then counts a change).
    qint64 read(qint64 first, qint64 count, quint8 *out) const override;

    qint64 startSample() const { return start; }
    const MappedFile &file() const { return *mapped; }

private:
    qint64 readUnpacked(qint64 first, qint64 total, quint8 *out) const;

    const std::shared_ptr<const MappedFile> mapped;
    const bool lsbFirst = false;
    const bool unpacked = false;
    const int bits = 1;
    qint64 start = 0;
    qint64 count = 0;
};

#endif // VARNEL_MAPPEDBYTESOURCE_H
