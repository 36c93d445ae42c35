#ifndef VARNEL_STREAMFEED_H
#define VARNEL_STREAMFEED_H

#include <QByteArray>
#include <QIODevice>

class QFile;

// The device a load's text stream reads: the bytes of a file, up to a
// limit that the reader moves one stream piece at a time. At the limit the
// stream sees the end of the text and hands out all it has decoded, so the
// reader knows which byte its next character comes from without asking
// QTextStream::pos(), which decodes everything since the stream's last
// empty buffer again, a byte at a time (and, in bytes that are no valid
// UTF-8, not always as the first time). Bytes the reader has read already
// are served from memory, so the file is read once.
class StreamFeed : public QIODevice
{
public:
    // `file` stays open and is read raw; `textMode` is the mode the stream
    // sees (it drops carriage returns itself).
    StreamFeed(QFile &file, bool textMode);

    void setLimit(qint64 limit) { end = limit; }
    qint64 limit() const { return end; }

    // The file's bytes from `start` on are `bytes`: read from there, not
    // from the file, until the stream reads past them.
    void keep(qint64 start, QByteArray bytes);
    // The `count` bytes before `end`, when they are still in memory (else
    // none).
    QByteArray keptBefore(qint64 end, int count) const;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QFile &file;
    qint64 position = 0;
    qint64 end = 0;
    QByteArray kept;
    qint64 keptStart = 0;
};

#endif // VARNEL_STREAMFEED_H
