#ifndef VARNEL_BITTEXTINDEXJOB_H
#define VARNEL_BITTEXTINDEXJOB_H

#include "bittextsource.h"
#include "indexpass.h"

#include <QFile>

#include <memory>
#include <vector>

// The background pass over a mapped text-01 file: counts the "0" and "1"
// bytes of each block, so a read finds its block at once.
class BitTextIndexJob final : public IndexPass
{
public:
    BitTextIndexJob(std::shared_ptr<const MappedFile> file, int bitsPerSample, qint64 startSample);

    // Takes the pass at most `bytes` further (whole blocks).
    bool step(qint64 bytes) override;
    bool isComplete() const override { return layout.complete; }
    SampleSnapshot snapshot() const override;
    qint64 unitsDone() const override { return layout.countedBytes(); }
    qint64 unitsTotal() const override;

    static constexpr qint64 stepBytes = qint64(64) << 20;

    qint64 runStep() const override { return stepBytes; }

private:
    BitTextLayout layout;
    std::shared_ptr<PublishedArray<qint64>> counts;
    QFile reader;
    std::vector<char> buffer;
};

#endif // VARNEL_BITTEXTINDEXJOB_H
