#include "guardedcopy.h"

#include <cstring>

// A mapped file cannot be truncated on Windows: the plain copy is safe.
qint64 guardedCopy(void *to, const void *from, qint64 size)
{
    if (size <= 0)
        return 0;
    std::memcpy(to, from, size_t(size));
    return size;
}
