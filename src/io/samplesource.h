#ifndef VARNEL_SAMPLESOURCE_H
#define VARNEL_SAMPLESOURCE_H

#include <QtGlobal>

#include <memory>
#include <vector>

// The samples of one opened file as every reader sees them: the view, Copy,
// Find, the period search and the export. A published source never changes,
// so any thread may read it while the window opens another file; what grows
// in the background (a text index) is published as a new source.
//
// Positions are 64-bit throughout: a source has no size limit of its own.
class SampleSource
{
public:
    virtual ~SampleSource() = default;

    // Samples in the source. While an index runs this is the most the file
    // can hold; the samples from readySamples() on are pending.
    virtual qint64 sampleCount() const = 0;
    // Samples before this index are final. Pending ones are drawn in a
    // neutral colour, never as values.
    virtual qint64 readySamples() const { return sampleCount(); }
    // Characters or bits per sample ("Bit:"), 1 to 8.
    virtual int bitsPerSample() const = 0;

    // Writes the samples from `first` on, at most `count` and only ready
    // ones, to `out`; returns how many were written (0 from readySamples()
    // on). Safe from any thread.
    virtual qint64 read(qint64 first, qint64 count, quint8 *out) const = 0;

    // The samples in [first, last] where reading them met an error (a line
    // decode's), in increasing order, each once; none for most sources.
    virtual std::vector<qint64> errorSamples(qint64 first, qint64 last) const
    {
        Q_UNUSED(first)
        Q_UNUSED(last)
        return {};
    }

    // The one sample at `index`, or -1 when it is not ready.
    int valueAt(qint64 index) const
    {
        quint8 value = 0;
        return read(index, 1, &value) == 1 ? int(value) : -1;
    }
};

using SampleSnapshot = std::shared_ptr<const SampleSource>;

#endif // VARNEL_SAMPLESOURCE_H
