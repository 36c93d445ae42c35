/*
 * Reports marked samples as runs of neighbours, found by binary search in the sorted list.
 */
#include "errormarks.h"

#include <algorithm>

void ErrorMarks::forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
{
    auto at = std::lower_bound(marked.begin(), marked.end(), from);
    while (at != marked.end() && *at <= to) {
        const qint64 first = *at;
        qint64 last = first;
        // With 3, 4, 5 and 9 marked, 0 to 9 gives (3, 5) and (9, 9).
        while (++at != marked.end() && *at == last + 1)
            ++last;
        visit(first, last);
    }
}
