/*
 * Maps a file once at construction and hands out its bytes through guarded copies, counting those
 * that come up short.
 */
#include "mappedfile.h"
#include "guardedcopy.h"
#include "sampleload.h"

#include <algorithm>

MappedFile::MappedFile(const QString &path)
{
    if (!openSampleFile(file, path))
        return;
    mappedSize = file.size();
    // An empty file is not mapped but still counts as open, and copy() then returns 0.
    if (mappedSize > 0) {
        data = file.map(0, mappedSize);
        if (!data) {
            mappedSize = 0;
            file.close();
            return;
        }
    }
    opened = true;
}

MappedFile::~MappedFile()
{
    if (data)
        file.unmap(data);
}

qint64 MappedFile::copy(qint64 offset, qint64 count, uchar *to) const
{
    if (!data || offset < 0 || offset >= mappedSize || count <= 0)
        return 0;
    // Clipping to the mapped size first means a short result below comes from the file, not from
    // the request.
    const qint64 wanted = std::min(count, mappedSize - offset);
    const qint64 copied = guardedCopy(to, data + offset, wanted);
    if (copied < wanted)
        changes.fetch_add(1, std::memory_order_relaxed);
    return copied;
}
