#ifndef VARNEL_PUBLISHEDARRAY_H
#define VARNEL_PUBLISHEDARRAY_H

#include <QtGlobal>

#include <memory>

// Entries one background pass writes, in order, each once and before the
// source that may read it is published; a source reads only the ones it was
// published with, so readers need no lock. The room is fixed up front, so
// nothing a reader holds ever moves.
template<typename Entry>
class PublishedArray
{
public:
    explicit PublishedArray(qint64 capacity)
        : entries(new Entry[size_t(capacity)])
        , room(capacity)
    {}

    qint64 capacity() const { return room; }
    const Entry &at(qint64 i) const { return entries[size_t(i)]; }
    void set(qint64 i, const Entry &entry) { entries[size_t(i)] = entry; }

    // Of the first `count` entries, ordered by `key`, the last whose key is
    // at most `value` (the first when none is): where a read from `value`
    // starts.
    template<typename Key>
    qint64 lastAtOrBefore(qint64 count, qint64 value, Key key) const
    {
        qint64 low = 0;
        qint64 high = count - 1;
        while (low < high) {
            const qint64 middle = (low + high + 1) / 2;
            if (key(at(middle)) <= value)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

private:
    const std::unique_ptr<Entry[]> entries;
    const qint64 room = 0;
};

#endif // VARNEL_PUBLISHEDARRAY_H
