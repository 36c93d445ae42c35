#ifndef VARNEL_SAMPLEREADER_H
#define VARNEL_SAMPLEREADER_H

#include <QtGlobal>

#include <memory>

struct CharacterIndex;
class QFile;
class QTextStream;

// Reads a text file chunk by chunk into samples, giving exactly the samples
// that reading `stream` chunk by chunk and converting each group with
// convertGroups would give. While the bytes are provably the characters
// (plain ASCII, no carriage return for text mode to drop, a codec that maps
// ASCII to itself and no byte-order mark to detect) it converts the file's
// bytes straight from large blocks; at the first block that is not, it hands
// over to the stream at that block's start and stays there.
class SampleReader
{
public:
    // `file` is open in text mode and `stream` is attached to it; reading
    // starts at byte `startByte`. A chunk is `groupsPerChunk` groups of
    // `groupLength` characters.
    SampleReader(QFile &file, QTextStream &stream, int groupLength, int groupsPerChunk, qint64 startByte);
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

    // Keeps `index` (emptied here) up to date while the stream is read, so
    // that the characters read can be found again.
    void keepIndex(CharacterIndex *index);

private:
    bool nextBlock();
    void leaveBytes();
    void readFromStream(quint8 *out, int writable);
    void addIndexPoint(qint64 byte);

    QFile &file;
    QTextStream &stream;
    const int groupLength;
    const int chunkLength;
    qint64 blockStart = 0; // file position of the block in `block`
    qint64 blockSize = 0;
    std::unique_ptr<char[]> block;
    qint64 blockFill = 0;
    qint64 blockUsed = 0;
    bool onStream = true;
    bool textMode = false;
    qint64 startByte = 0;
    qint64 charactersRead = 0;
    CharacterIndex *index = nullptr;
};

#endif // VARNEL_SAMPLEREADER_H
