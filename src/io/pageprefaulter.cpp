#include "pageprefaulter.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// One huge page a call: small enough that a stop is heard within
// milliseconds, large enough that the calls cost nothing beside the faults.
constexpr qint64 step = qint64(2) << 20;

} // namespace

PagePrefaulter::PagePrefaulter(quint8 *block, qint64 size, const std::atomic<qint64> &readerFront)
    : block(block)
    , size(size)
    , readerFront(readerFront)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (block && size >= smallestBlock) {
        thread = std::thread([this] {
            run();
            done.store(true, std::memory_order_release);
        });
        return;
    }
#endif
    done.store(true, std::memory_order_release);
}

PagePrefaulter::~PagePrefaulter()
{
    stopRequested.store(true, std::memory_order_relaxed);
    if (thread.joinable())
        thread.join();
}

void PagePrefaulter::run()
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    // Offsets into the block of the huge page boundaries below them.
    const auto misalignment = qint64(reinterpret_cast<quintptr>(block) % step);
    qint64 top = size;
    while (!stopRequested.load(std::memory_order_relaxed)) {
        const qint64 bottom = (top - 1 + misalignment) / step * step - misalignment;
        // A step of room ahead of the reader: pages it is about to write it
        // faults in itself.
        if (bottom < 0 || bottom <= readerFront.load(std::memory_order_relaxed) + step)
            return;
        // Fails on kernels before 5.14 (EINVAL) or when memory runs out;
        // the reader then faults the pages in itself, as without this.
        if (madvise(block + bottom, size_t(top - bottom), MADV_POPULATE_WRITE) != 0)
            return;
        top = bottom;
    }
#endif
}
