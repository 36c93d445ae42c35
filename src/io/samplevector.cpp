#include "samplevector.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

std::atomic<qint64> allocationLimit{-1};

#ifdef Q_OS_LINUX
// Blocks from this size on are mapped directly, aligned to the huge page
// size, so the kernel can back them with 2 MiB pages.
constexpr size_t mappedFrom = size_t(2) << 20;
constexpr size_t hugePage = size_t(2) << 20;

size_t mappedLength(size_t size)
{
    return (size + hugePage - 1) / hugePage * hugePage;
}

quint8 *mapBlock(size_t size)
{
    const size_t length = mappedLength(size);
    // One huge page more, to place the block on a huge page boundary.
    void *raw = mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<quintptr>(raw);
    const quintptr aligned = (address + hugePage - 1) / hugePage * hugePage;
    if (aligned > address)
        munmap(raw, aligned - address);
    const quintptr end = address + length + hugePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void *>(aligned + length), end - (aligned + length));
    void *block = reinterpret_cast<void *>(aligned);
    madvise(block, length, MADV_HUGEPAGE);
    return static_cast<quint8 *>(block);
}
#endif

} // namespace

SampleVector::SampleVector(int size, quint8 value)
{
    resize(size);
    if (value != 0)
        std::memset(block, value, size_t(length));
}

SampleVector::SampleVector(std::initializer_list<quint8> values)
{
    allocate(int(values.size()));
    std::copy(values.begin(), values.end(), block);
    length = dirtyEnd = int(values.size());
}

SampleVector::SampleVector(const SampleVector &other)
{
    allocate(other.length);
    if (other.length > 0)
        std::memcpy(block, other.block, size_t(other.length));
    length = dirtyEnd = other.length;
}

SampleVector::SampleVector(SampleVector &&other) noexcept
    : block(other.block)
    , length(other.length)
    , reserved(other.reserved)
    , dirtyEnd(other.dirtyEnd)
    , mapped(other.mapped)
{
    other.block = nullptr;
    other.length = other.reserved = other.dirtyEnd = 0;
    other.mapped = false;
}

SampleVector &SampleVector::operator=(const SampleVector &other)
{
    if (this != &other)
        *this = SampleVector(other);
    return *this;
}

SampleVector &SampleVector::operator=(SampleVector &&other) noexcept
{
    if (this != &other) {
        release();
        block = other.block;
        length = other.length;
        reserved = other.reserved;
        dirtyEnd = other.dirtyEnd;
        mapped = other.mapped;
        other.block = nullptr;
        other.length = other.reserved = other.dirtyEnd = 0;
        other.mapped = false;
    }
    return *this;
}

SampleVector::~SampleVector()
{
    release();
}

void SampleVector::allocate(int size)
{
    if (size <= 0)
        return;
    if (const qint64 limit = allocationLimit.load(); limit >= 0 && size > limit)
        throw std::bad_alloc();
#ifdef Q_OS_LINUX
    if (size_t(size) >= mappedFrom) {
        block = mapBlock(size_t(size));
        mapped = true;
        reserved = size;
        return;
    }
#endif
    // calloc gives large blocks as fresh zero pages without writing them.
    block = static_cast<quint8 *>(std::calloc(size_t(size), 1));
    if (!block)
        throw std::bad_alloc();
    mapped = false;
    reserved = size;
}

void SampleVector::release()
{
#ifdef Q_OS_LINUX
    if (mapped)
        munmap(block, mappedLength(size_t(reserved)));
    else
        std::free(block);
#else
    std::free(block);
#endif
    block = nullptr;
    length = reserved = dirtyEnd = 0;
    mapped = false;
}

void SampleVector::resize(int size)
{
    size = std::max(size, 0);
    if (size > reserved) {
        SampleVector grown;
        grown.allocate(size);
        if (length > 0)
            std::memcpy(grown.block, block, size_t(length));
        grown.length = grown.dirtyEnd = length;
        *this = std::move(grown);
    }
    // Fresh memory is zero already; only what may have been written is cleared.
    if (size > length && dirtyEnd > length)
        std::memset(block + length, 0, size_t(std::min(size, dirtyEnd) - length));
    length = size;
    dirtyEnd = std::max(dirtyEnd, size);
}

void SampleVector::squeeze()
{
    if (length == 0)
        release();
}

void SampleVector::prepareFill(int size)
{
    size = std::max(size, 0);
    length = 0;
    // Keep a block that fits well; give back one far too large before
    // taking another, so that old and new never coexist.
    if (size > reserved || size < reserved / 2)
        release();
    if (reserved == 0)
        allocate(size);
    dirtyEnd = std::max(dirtyEnd, size);
}

void SampleVector::setFilled(int size)
{
    length = std::clamp(size, 0, reserved);
#ifdef Q_OS_LINUX
    // A load that stopped early may have had the rest of its block mapped
    // in ahead of it; those pages go back to the system and read as zero.
    if (mapped) {
        const size_t keep = mappedLength(size_t(length));
        const size_t all = mappedLength(size_t(reserved));
        if (keep < all && madvise(block + keep, all - keep, MADV_DONTNEED) == 0)
            dirtyEnd = int(std::min<qint64>(dirtyEnd, qint64(keep)));
    }
#endif
}

void SampleVector::setAllocationLimit(qint64 bytes)
{
    allocationLimit.store(bytes);
}

SampleVector SampleVector::mid(int position, int count) const
{
    position = std::clamp(position, 0, length);
    if (count < 0 || count > length - position)
        count = length - position;
    SampleVector part;
    part.allocate(count);
    if (count > 0)
        std::memcpy(part.block, block + position, size_t(count));
    part.length = part.dirtyEnd = count;
    return part;
}

bool operator==(const SampleVector &a, const SampleVector &b)
{
    return a.length == b.length && (a.length == 0 || std::memcmp(a.block, b.block, size_t(a.length)) == 0);
}
