/*
 * Serves a file to a text stream up to a movable limit, using bytes in memory where it can.
 * readData() first copies what lies in the kept block, then reads the rest from the file and keeps
 * that as the new block. position is the next byte to serve, and seek() moves it along with the
 * base class.
 */
#include "streamfeed.h"

#include <QFile>

#include <algorithm>
#include <cstring>

StreamFeed::StreamFeed(QFile &file, bool textMode)
    : file(file)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered | (textMode ? QIODevice::Text : QIODevice::NotOpen));
}

void StreamFeed::keep(qint64 start, QByteArray bytes)
{
    keptStart = start;
    kept = std::move(bytes);
}

QByteArray StreamFeed::keptBefore(qint64 end, int count) const
{
    // With keptStart 100 and 50 bytes kept, end 120 and count 10 give the bytes 110 to 119; a
    // range partly outside gives nothing.
    if (end - count < keptStart || end > keptStart + kept.size())
        return {};
    return kept.mid(int(end - count - keptStart), count);
}

qint64 StreamFeed::size() const
{
    return file.size();
}

bool StreamFeed::seek(qint64 pos)
{
    if (pos < 0 || !QIODevice::seek(pos))
        return false;
    position = pos;
    return true;
}

qint64 StreamFeed::readData(char *data, qint64 maxSize)
{
    qint64 want = std::min(maxSize, end - position);
    if (want <= 0)
        return 0;
    qint64 done = 0;
    const qint64 keptEnd = keptStart + kept.size();
    if (position >= keptStart && position < keptEnd) {
        done = std::min(want, keptEnd - position);
        std::memcpy(data, kept.constData() + (position - keptStart), size_t(done));
        position += done;
        want -= done;
    }
    if (want == 0)
        return done;
    // One read for the rest, as the stream asked for it in one.
    if (file.pos() != position && !file.seek(position))
        return done > 0 ? done : -1;
    QByteArray fresh(int(want), Qt::Uninitialized);
    const qint64 got = file.read(fresh.data(), want);
    // Bytes already copied from memory are still reported; the error or end shows on the next
    // read.
    if (got <= 0)
        return done > 0 ? done : got;
    std::memcpy(data + done, fresh.constData(), size_t(got));
    fresh.truncate(int(got));
    // Must come before position advances, since position is where these bytes start.
    keep(position, std::move(fresh));
    position += got;
    return done + got;
}

qint64 StreamFeed::writeData(const char *, qint64)
{
    return -1;
}
