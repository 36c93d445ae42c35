#ifndef VARNEL_WORKFAILURE_H
#define VARNEL_WORKFAILURE_H

#include <QString>

#include <functional>

// Long work on a worker thread must not let an exception out: a
// QFutureWatcher's result() rethrows it on the GUI thread, and a thread of
// our own ends the program. Every worker runs its work through this and
// reports what it returns.
//
// Runs `work`; returns an empty text when it returned, else the reason it
// failed in a few words ("not enough memory", or the exception's own text).
QString runCatching(const std::function<void()> &work);

#endif // VARNEL_WORKFAILURE_H
