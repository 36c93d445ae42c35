#include "pageprefaulter.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// One huge page a call: small enough that a stop is heard within
// milliseconds, large enough that the calls cost nothing beside the faults.
constexpr quintptr step = quintptr(2) << 20;

} // namespace

PagePrefaulter::PagePrefaulter(quint8 *block, qint64 size, const std::atomic<qint64> &readerFront)
    : block(block)
    , size(size)
    , readerFront(readerFront)
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (block && size >= smallestBlock)
        thread = std::thread([this] { run(); });
#endif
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
    const auto start = reinterpret_cast<quintptr>(block);
    quintptr top = start + quintptr(size);
    while (!stopRequested.load(std::memory_order_relaxed)) {
        const quintptr bottom = (top - 1) / step * step;
        // A step of room ahead of the reader: pages it is about to write it
        // faults in itself.
        const quintptr front = start + quintptr(readerFront.load(std::memory_order_relaxed));
        if (bottom < start || bottom <= front + step)
            return;
        // Fails on kernels before 5.14 (EINVAL) or when memory runs out;
        // the reader then faults the pages in itself, as without this.
        if (madvise(reinterpret_cast<void *>(bottom), top - bottom, MADV_POPULATE_WRITE) != 0)
            return;
        top = bottom;
    }
#endif
}
