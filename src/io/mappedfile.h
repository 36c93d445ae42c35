#ifndef VARNEL_MAPPEDFILE_H
#define VARNEL_MAPPEDFILE_H

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <atomic>

// One file mapped whole into memory, read-only, shared by every source that
// reads it. Nothing is read at opening: pages come in when they are copied.
// The size is the file's at opening; what is appended later is not seen.
// A file that shrinks meanwhile gives short copies (never a crash), and the
// mapping counts them so the window can say the file changed.
class MappedFile
{
public:
    // Opens and maps `path` (a regular file; pipes and devices are refused).
    explicit MappedFile(const QString &path);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // False when the file could not be opened or mapped.
    bool isOpen() const { return opened; }
    // The file's size when it was mapped.
    qint64 size() const { return mappedSize; }
    QString fileName() const { return file.fileName(); }

    // Copies the bytes from `offset` on, at most `count` and none past
    // size(), to `to`; returns how many it copied. Fewer than asked, within
    // size(), means the file has shrunk since it was mapped.
    qint64 copy(qint64 offset, qint64 count, uchar *to) const;

    // How many copies the file's shrinking has cut short so far.
    int changeCount() const { return changes.load(std::memory_order_relaxed); }
    // Counts a change that a reader of the file (not of the mapping) found.
    void noteChange() const { changes.fetch_add(1, std::memory_order_relaxed); }
    bool hasChanged() const { return changeCount() > 0; }

private:
    QFile file;
    uchar *data = nullptr;
    qint64 mappedSize = 0;
    bool opened = false;
    mutable std::atomic<int> changes{0};
};

#endif // VARNEL_MAPPEDFILE_H
