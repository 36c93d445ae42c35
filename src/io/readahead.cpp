/*
 * One thread fills a ring of slots from a file while next() empties them in the same order. A
 * slot's filled flag, changed under the mutex, says whose it is: clear for the reading thread, set
 * for the caller. A filled slot of size 0 marks the end or a failed read, and the thread finishes
 * after it.
 */
#include "readahead.h"

#include <QFile>

#include <algorithm>

ReadAhead::ReadAhead(const QString &path, qint64 pieceSize, int pieces)
    : pieceSize(std::max<qint64>(pieceSize, 1))
    , ring(size_t(std::max(pieces, 2)))
{
    QFile file(path);
    opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!opened)
        return;
    fileSize = file.size();
    file.close();
    for (Slot &slot : ring)
        slot.bytes.resize(size_t(this->pieceSize));
    // Started last, once the slots have their size; path is captured by value because the thread
    // can outlive the caller's string.
    reader = std::thread([this, path] { run(path); });
}

ReadAhead::~ReadAhead()
{
    {
        // Set under the mutex so that the reader cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (reader.joinable())
        reader.join();
}

void ReadAhead::run(const QString &path)
{
    QFile file(path);
    const bool readable = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    qint64 left = readable ? fileSize : 0;
    for (size_t s = 0;; s = (s + 1) % ring.size()) {
        Slot &slot = ring[s];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stopping || !slot.filled; });
            if (stopping)
                return;
        }
        // The slot is the reader's alone until it is marked filled.
        const qint64 got = left > 0 ? file.read(slot.bytes.data(), std::min(pieceSize, left)) : 0;
        slot.size = std::max<qint64>(got, 0);
        left = got > 0 ? left - got : 0;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            slot.filled = true;
        }
        changed.notify_all();
        if (slot.size == 0)
            return;
    }
}

ReadAhead::Piece ReadAhead::next()
{
    if (!opened)
        return {};
    std::unique_lock<std::mutex> lock(mutex);
    // The piece handed out before is released only now; even with the minimum of two slots, the
    // other can be filled meanwhile.
    if (taken >= 0) {
        ring[size_t(taken)].filled = false;
        taken = -1;
        changed.notify_all();
    }
    Slot &slot = ring[size_t(nextSlot)];
    changed.wait(lock, [&] { return slot.filled; });
    if (slot.size == 0)
        return {}; // the end stays filled: every later call ends here too
    taken = nextSlot;
    nextSlot = (nextSlot + 1) % int(ring.size());
    return {slot.bytes.data(), slot.size};
}
