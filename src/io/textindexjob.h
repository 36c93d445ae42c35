#ifndef VARNEL_TEXTINDEXJOB_H
#define VARNEL_TEXTINDEXJOB_H

#include "indexpass.h"
#include "textlayout.h"

#include <QFile>
#include <QTextCodec>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MappedFile;

// The background pass over a mapped text file that finds where its
// characters lie. It reads the file in large blocks: while the bytes are
// plain ASCII there is nothing to record (holes of a sparse file are
// skipped); from the first carriage return or non-ASCII byte on it decodes
// piece by piece as a load's text stream does, and keeps a checkpoint every
// few pieces. Each step publishes a new immutable source with more ready
// samples; the last one has the exact count.
class TextIndexJob final : public IndexPass
{
public:
    // The pass over `file`, read with "Bit:" `bitsPerSample` from sample
    // `startSample` on (brought back to the end when past it).
    TextIndexJob(std::shared_ptr<const MappedFile> file, int bitsPerSample, qint64 startSample);
    ~TextIndexJob() override;
    TextIndexJob(const TextIndexJob &) = delete;
    TextIndexJob &operator=(const TextIndexJob &) = delete;

    // Takes the pass at most `bytes` further.
    bool step(qint64 bytes) override;
    bool isComplete() const override { return layout.complete; }
    SampleSnapshot snapshot() const override;
    // Bytes looked at so far, of the total.
    qint64 bytesDone() const { return layout.scannedEnd - layout.startByte; }
    qint64 bytesTotal() const;
    qint64 unitsDone() const override { return bytesDone(); }
    qint64 unitsTotal() const override { return bytesTotal(); }

    // Bytes one step of run() takes.
    static constexpr qint64 stepBytes = qint64(64) << 20;
    // Pieces between two checkpoints.
    static constexpr qint64 piecesPerCheckpoint = 16;

    qint64 runStep() const override { return stepBytes; }

private:
    bool scanPlain(qint64 budget);
    bool decode(qint64 budget);
    void startDecoding(qint64 firstNonPlain);
    qint64 readAt(qint64 position, qint64 count);

    TextLayout layout;
    std::shared_ptr<TextCheckpoints> checkpoints;
    QFile reader;
    std::vector<char> buffer;
    bool decoding = false;
    bool asciiIsItself = false;
    qint64 piecesSinceCheckpoint = 0;
    QTextCodec::ConverterState state;
};

#endif // VARNEL_TEXTINDEXJOB_H
