#ifndef VARNEL_SAMPLEREADER_H
#define VARNEL_SAMPLEREADER_H

#include "streamfeed.h"

#include <QByteArray>
#include <QTextStream>
#include <QtGlobal>

struct CharacterIndex;
class QFile;
class QTextCodec;

// Reads a text file chunk by chunk into samples, giving exactly the samples
// that reading a fresh text stream on the file chunk by chunk and converting
// each group with convertGroups would give. While the bytes are provably the
// characters (plain ASCII, no carriage return for text mode to drop, a codec
// that maps ASCII to itself and no byte-order mark to detect) it converts
// the file's bytes straight from large blocks; at the first block that is
// not, it hands over to its stream at that block's start and stays there.
// The stream is the reader's own: nothing another reader of the file did
// reaches it. Its codec is the one a byte-order mark at the file's start
// chooses, wherever reading starts. The file is read once.
class SampleReader
{
public:
    // `file` is open in text mode; reading starts at byte `startByte`. A
    // chunk is `groupsPerChunk` groups of `groupLength` characters.
    SampleReader(QFile &file, int groupLength, int groupsPerChunk, qint64 startByte);
    ~SampleReader();
    SampleReader(const SampleReader &) = delete;
    SampleReader &operator=(const SampleReader &) = delete;

    // Reads the next chunk's characters (fewer at the end of the text, none
    // after it) and stores the values of its whole groups, at most
    // `writable` of them, from `out` on; the rest of the `writable` samples
    // the text did not reach become 0.
    void readChunk(quint8 *out, int writable);

    // True while the bytes are converted directly.
    bool readsBytes() const { return !onStream; }
    // How the stream decodes the file, and whether it still looks for a
    // byte-order mark.
    QTextCodec *codec() const { return stream.codec(); }
    bool detectsUnicode() const { return stream.autoDetectUnicode(); }

    // Keeps `index` (emptied here) up to date while the stream is read, so
    // that the characters read can be found again.
    void keepIndex(CharacterIndex *index);

private:
    bool nextBlock();
    void leaveBytes();
    void startStream(qint64 byte);
    void readFromStream(quint8 *out, int writable);
    void considerIndexPoint(qint64 character, qint64 byte);
    void addIndexPoint(qint64 character, qint64 byte);

    QFile &file;
    const bool textMode;
    StreamFeed feed;
    QTextStream stream;
    const int groupLength;
    const int chunkLength;
    qint64 blockStart = 0; // file position of the block in `block`
    qint64 blockSize = 0;
    QByteArray block;
    qint64 blockFill = 0;
    qint64 blockUsed = 0;
    bool onStream = true;
    qint64 startByte = 0;
    qint64 charactersRead = 0;
    CharacterIndex *index = nullptr;
};

// The blocks a reader of chunks of `chunkLength` characters converts
// directly, in bytes, or 0 when they would be too large and it reads
// through its stream from the start. Where the first block that is not
// plain ASCII begins, the stream takes over with a fresh decoder.
qint64 directTextBlock(int chunkLength);

#endif // VARNEL_SAMPLEREADER_H
