#ifndef VARNEL_GUARDEDCOPY_H
#define VARNEL_GUARDEDCOPY_H

#include <QtGlobal>

// Copies `size` bytes from a mapped file to ordinary memory without dying
// when the file has shrunk under the mapping: on Linux and other POSIX
// systems touching a mapped page past a file's new end raises SIGBUS, which
// a handler installed on first use turns into a short copy. Returns the
// bytes copied: `size`, or fewer (whole pages up to the first that faulted).
// Windows cannot truncate a mapped file, so there the copy is plain.
qint64 guardedCopy(void *to, const void *from, qint64 size);

#endif // VARNEL_GUARDEDCOPY_H
