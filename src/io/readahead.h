#ifndef VARNEL_READAHEAD_H
#define VARNEL_READAHEAD_H

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Reads a file from its start on a thread of its own, a few pieces ahead of
// whoever takes them: the copy out of the page cache runs beside the work
// on the pieces read before.
class ReadAhead
{
public:
    // Reads what the file holds when it opens, `pieceSize` bytes a piece.
    ReadAhead(const QString &path, qint64 pieceSize, int pieces = 4);
    // Stops the reading and waits for its thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    bool isOpen() const { return opened; }
    // The file's size when it opened.
    qint64 size() const { return fileSize; }

    struct Piece
    {
        const char *data = nullptr;
        qint64 size = 0; // 0 at the end, or where a read failed
    };
    // The next piece, in order; valid until the next call.
    Piece next();

private:
    void run(const QString &path);

    struct Slot
    {
        std::vector<char> bytes;
        qint64 size = 0;
        bool filled = false;
    };

    const qint64 pieceSize;
    bool opened = false;
    qint64 fileSize = 0;
    std::vector<Slot> ring;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    // The slot next() handed out last, freed by the next call; -1 for none.
    int taken = -1;
    int nextSlot = 0;
    std::thread reader;
};

#endif // VARNEL_READAHEAD_H
