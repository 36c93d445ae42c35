#include "guardedcopy.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// Where a fault during a guarded copy on this thread jumps to; null outside
// one. Plain thread-local storage: the handler reads it without locks.
// Volatile, or the compiler, which knows memcpy never reads it, may drop
// the store before the copy.
thread_local sigjmp_buf *volatile activeJump = nullptr;

struct sigaction previousAction;

void onBusError(int signal, siginfo_t *info, void *context)
{
    if (activeJump)
        siglongjmp(*activeJump, 1);
    // Not a guarded copy: whatever handled the signal before does, or the
    // default action ends the program as it would have without us.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    sigaction(SIGBUS, &previousAction, nullptr);
    raise(SIGBUS);
}

void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = onBusError;
        sigemptyset(&action.sa_mask);
        // SA_NODEFER: the jump leaves the handler without restoring the
        // signal mask (sigsetjmp without saving it costs no system call),
        // so SIGBUS must not be blocked while the handler runs.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(SIGBUS, &action, &previousAction);
    });
}

constexpr std::uintptr_t pageSize = 4096;

} // namespace

qint64 guardedCopy(void *to, const void *from, qint64 size)
{
    if (size <= 0)
        return 0;
    installHandler();
    auto *const target = static_cast<char *>(to);
    const auto *const source = static_cast<const char *>(from);
    // Volatile: read again after the jump, which restores no registers.
    volatile qint64 done = 0;
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        activeJump = nullptr;
        return done;
    }
    activeJump = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    while (done < size) {
        // Page by page, so that what was copied before a fault counts.
        const qint64 at = done;
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(source + at);
        const qint64 toPageEnd = qint64(pageSize - (address & (pageSize - 1)));
        const qint64 piece = std::min(size - at, toPageEnd);
        std::memcpy(target + at, source + at, size_t(piece));
        // The count must not run ahead of the copy that a fault cuts short.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        done = at + piece;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    activeJump = nullptr;
    return done;
}
