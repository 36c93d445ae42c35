#ifndef VARNEL_MAPPEDTEXTSOURCE_H
#define VARNEL_MAPPEDTEXTSOURCE_H

#include "samplesource.h"
#include "textlayout.h"

#include <QString>

#include <array>
#include <memory>
#include <mutex>

// A "0"/"1" text file read through its mapping: sample k is the bitsPerSample
// characters from character k * bitsPerSample on (counted from the first
// sample's byte), converted as a load converts them. Characters are the
// bytes while those are plain ASCII; past the first carriage return or
// non-ASCII byte they are decoded from the nearest checkpoint of the index
// pass, exactly as a load's text stream decodes them. What the pass has not
// reached is pending.
class MappedTextSource final : public SampleSource
{
public:
    explicit MappedTextSource(TextLayout layout);

    // The exact count once the pass is complete; before, the most the file
    // can hold (a character takes at least one byte).
    qint64 sampleCount() const override;
    qint64 readySamples() const override { return text.readyCharacters() / text.bits; }
    int bitsPerSample() const override { return text.bits; }
    // Ready samples only; fewer where the file has shrunk since it was mapped.
    qint64 read(qint64 first, qint64 count, quint8 *out) const override;

    // The characters from `first` on, at most `count` (and no more than one
    // string holds) and only ready ones, as a load's text stream gives them
    // (carriage returns dropped).
    QString characters(qint64 first, qint64 count) const;

    qint64 startSample() const { return text.startSample; }
    bool isComplete() const { return text.complete; }
    const TextLayout &layout() const { return text; }

private:
    QString decodedCharacters(qint64 first, qint64 count) const;
    std::shared_ptr<const QString> span(qint64 checkpoint) const;
    std::shared_ptr<const QString> decodeSpan(qint64 checkpoint) const;

    const TextLayout text;
    // The characters between a few checkpoints decoded last: a view reads
    // row after row from the same span. Any thread may fill it.
    struct CachedSpan
    {
        qint64 checkpoint = -1;
        std::shared_ptr<const QString> characters;
    };
    mutable std::mutex cacheMutex;
    mutable std::array<CachedSpan, 4> cache;
    mutable size_t nextSlot = 0;
};

#endif // VARNEL_MAPPEDTEXTSOURCE_H
