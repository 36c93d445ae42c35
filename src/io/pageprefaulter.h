#ifndef VARNEL_PAGEPREFAULTER_H
#define VARNEL_PAGEPREFAULTER_H

#include <QtGlobal>

#include <atomic>
#include <thread>

// Maps in the pages of a block that a reader fills from its front, working
// from the back on a thread of its own. Where the first touch of fresh
// memory is slow (virtual machines: seconds a gibibyte), this puts a second
// core on the page faults; the two meet where the reader has got to.
//
// The pages are mapped writable without their contents being touched
// (MADV_POPULATE_WRITE), so the reader needs no lock against it. Where the
// system lacks that, it does nothing.
class PagePrefaulter
{
public:
    // `readerFront`: how many bytes from `block` on the reader has written;
    // it must outlive the prefaulter.
    PagePrefaulter(quint8 *block, qint64 size, const std::atomic<qint64> &readerFront);
    ~PagePrefaulter();
    PagePrefaulter(const PagePrefaulter &) = delete;
    PagePrefaulter &operator=(const PagePrefaulter &) = delete;

    // True once it has mapped in all it will, or stopped early: something
    // to wait on instead of a while.
    bool isDone() const { return done.load(std::memory_order_acquire); }

    // Blocks smaller than this are not worth a thread.
    static constexpr qint64 smallestBlock = qint64(16) << 20;

private:
    void run();

    quint8 *const block;
    const qint64 size;
    const std::atomic<qint64> &readerFront;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> done{false};
    std::thread thread;
};

#endif // VARNEL_PAGEPREFAULTER_H
