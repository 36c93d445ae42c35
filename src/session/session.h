#ifndef VARNEL_SESSION_H
#define VARNEL_SESSION_H

#include "decodechain.h"
#include "inputmode.h"
#include "samplesource.h"
#include "sourceopen.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>

class Job;

// The open file and what the window reads it as: its input settings, the
// memory threshold and the samples shown, as an immutable snapshot that any
// reader keeps for as long as it needs. A mapped text file is indexed by a
// job; each step it takes is published as a new source. In-memory loads are
// run by the window (they have their progress dialog) and published here.
class Session : public QObject
{
    Q_OBJECT

public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Opens `path` and keeps it open, so that loads and copies read what
    // was opened even after its name is gone or reused. False (and no file
    // open) when it cannot be opened.
    bool open(const QString &path);
    bool isOpen() const { return openFile.isOpen(); }
    QString path() const { return filePath; }
    QFile &file() { return openFile; }
    // The file's size now (it may have changed since it was opened).
    qint64 fileSize() const;

    InputMode inputMode() const { return mode; }
    void setInputMode(InputMode value) { mode = value; }
    int bitsPerSample() const { return bits; }
    void setBitsPerSample(int value) { bits = value; }
    qint64 startSample() const { return start; }
    void setStartSample(qint64 value) { start = value; }
    // Decoding between the file's bits and the samples; empty: none.
    const DecodeChain &decodeChain() const { return chain; }
    void setDecodeChain(DecodeChain value) { chain = std::move(value); }
    qint64 memoryThreshold() const { return threshold; }
    void setMemoryThreshold(qint64 bytes) { threshold = bytes; }

    // Whether the file, with the settings now, is read into memory rather
    // than mapped. Decoded bits are always mapped: their count is known
    // only once decoded.
    bool readsIntoMemory() const;

    // Maps the file with the settings now and publishes its source; a text
    // file's index job starts at once. False when the file cannot be mapped
    // (the source then holds no samples).
    bool openMapped();
    // Shows samples read elsewhere (an in-memory load); stops any index job.
    void publish(SampleSnapshot samples);

    // The samples shown; never null.
    SampleSnapshot source() const { return current; }
    bool isMapped() const { return mapped; }
    bool isIndexing() const { return indexJob != nullptr; }
    // How far the index job got, 0 to 100.
    int indexPercent() const { return indexProgress; }

    // Compares the file with what it was when it was opened (size and
    // modification time); says so once through fileChanged().
    bool checkForChange();
    bool hasChanged() const { return changed; }

    // How often the file is looked at for a change while it is open.
    void setChangeCheckInterval(int milliseconds) { changeTimer.setInterval(milliseconds); }

signals:
    // A new source: another file, other settings, or more of a text file
    // indexed or decoded.
    void sourceChanged();
    void indexProgressed(int percent);
    // The index job ended: the source is exact (or the job stopped).
    void indexFinished();
    void fileChanged();

private:
    void stopIndexing();
    void takeIndexed();
    void setSource(SampleSnapshot samples);

    QString filePath;
    QFile openFile;
    qint64 openedSize = 0;
    QDateTime openedTime;
    InputMode mode = InputMode::Text;
    int bits = 1;
    qint64 start = 0;
    DecodeChain chain;
    qint64 threshold = defaultMemoryThreshold;

    // Never null: no samples before a file is shown.
    SampleSnapshot current;
    bool mapped = false;
    bool changed = false;
    int indexProgress = 100;
    QTimer changeTimer;

    // What the index job published last, handed from its thread.
    struct Indexed
    {
        std::mutex mutex;
        SampleSnapshot latest;
    };
    std::shared_ptr<Indexed> indexed;
    Job *indexJob = nullptr;
};

#endif // VARNEL_SESSION_H
