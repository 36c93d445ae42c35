#ifndef VARNEL_SAMPLELOAD_H
#define VARNEL_SAMPLELOAD_H

#include "inputmode.h"
#include "samplevector.h"

#include <QtGlobal>

#include <functional>
#include <limits>

struct CharacterIndex;
class QFile;
class QString;

// Loads stop at about 2^31 samples. QVector's header shares its int-sized
// allocation, so a byte vector holds a little less than 2^31 - 1 elements.
constexpr qint64 largestLoad = std::numeric_limits<int>::max() - qint64(sizeof(QArrayData));

// A load reads this many samples between two progress reports.
constexpr int samplesPerChunk = 1000;

// What one load of a file of `fileSize` bytes reads.
struct LoadPlan
{
    qint64 sampleCount = 0; // whole samples in the file
    qint64 startSample = 0; // the first sample, brought back to the end when past it
    qint64 count = 0;       // samples to read, at most largestLoad
    bool capped = false;    // the file holds more samples than one load takes
};

// A sample is `bitsPerSample` characters of text, or as many bits of the
// file's bytes in a byte mode, or as many bytes of an unpacked file. For
// text-01 `fileSize` is what inputLength() gives: the bit characters.
LoadPlan planLoad(qint64 fileSize, int bitsPerSample, qint64 startSample, InputMode mode = InputMode::Text);

// The length planLoad() takes for `file` read in `mode`: its size, or for
// text-01 its "0" and "1" bytes (a pass over the file). Moves the file's
// position.
qint64 inputLength(QFile &file, InputMode mode);

// The "Start:" text as a sample index: decimal digits in 64 bits, a number
// too large for them as the largest index (the plan brings it back to the
// end), anything that is no number as 0.
qint64 parseStartSample(const QString &text);

// Opens a regular file read-only in text mode, as every load reads it. Named
// pipes and devices are refused: a pipe blocks until a writer comes and a
// device has no size to cut into samples.
bool openSampleFile(QFile &file, const QString &path);

// Called after every chunk with the samples read so far; false stops the load.
using LoadProgress = std::function<bool(qint64 loaded)>;

// Reads `count` samples of `bitsPerSample` characters from sample
// `startSample` on into `out`, chunk by chunk. Returns how many samples were
// read: `count`, or the whole chunks read before `progress` stopped the load.
// Samples the text runs out for become 0.
// Every call reads through a text stream of its own, so nothing an earlier
// reader of `file` did changes what it reads, and it reads the file once.
// Where the stream had to be read, `index` (if given) learns where the
// characters lie. In a byte mode the file's bytes are read directly (the
// index stays untouched): sample k holds the `bitsPerSample` bits from bit
// (startSample + k) * bitsPerSample on.
qint64 readSamples(QFile &file, int bitsPerSample, qint64 startSample, quint8 *out, qint64 count,
                   const LoadProgress &progress = {}, CharacterIndex *index = nullptr,
                   InputMode mode = InputMode::Text);

enum class LoadStatus {
    Loaded,
    NotOpened,
    OutOfMemory,
};

// The whole load without a window: open, plan, allocate and read.
LoadStatus loadSampleFile(const QString &path, int bitsPerSample, qint64 startSample, SampleVector &samples,
                          LoadPlan *plan = nullptr, InputMode mode = InputMode::Text);

// What a search over loaded samples leaves out: while the `loaded` samples
// from `startSample` on stop short of the file's `fileSamples` (a load
// capped or stopped), a sentence that says only those were searched;
// otherwise empty. The window and varnel-cli say it alike.
QString partialSearchText(qint64 startSample, qint64 loaded, qint64 fileSamples);

#endif // VARNEL_SAMPLELOAD_H
