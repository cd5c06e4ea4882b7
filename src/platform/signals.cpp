#include "platform/signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/tempfiles.h"

namespace kb::platform {

namespace {

// Every signal whose default action ends the program (the real-time ones
// are added on installation).
constexpr int kFixedTerminating[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                                     SIGILL,    SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                     SIGPIPE,   SIGXCPU, SIGSYS,  SIGTRAP,
#ifdef SIGPOLL
                                     SIGPOLL,
#endif
#ifdef SIGPWR
                                     SIGPWR,
#endif
#ifdef SIGSTKFLT
                                     SIGSTKFLT,
#endif
};
// Raised by the program's own faults or abort(): holding them back would
// not help, and a held fault kills at once.
constexpr int kNeverHeld[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

constexpr int kMaxTerminating = 128;
int g_terminating[kMaxTerminating];
int g_terminatingCount = 0;
struct sigaction g_oldTerminating[kMaxTerminating];
bool g_installed = false;
void (*volatile g_cleanup)() = nullptr;
std::atomic<bool> g_progressShown{false};  // lock-free: fit for a handler

struct sigaction g_oldFileSize;
bool g_fileSizeIgnored = false;

void listTerminating() {
    g_terminatingCount = 0;
    for (int sig : kFixedTerminating) g_terminating[g_terminatingCount++] = sig;
    // SIGRTMIN and SIGRTMAX may be values known only at run time, so these are listed here and not
    // in the constant array.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && g_terminatingCount < kMaxTerminating; ++sig)
        g_terminating[g_terminatingCount++] = sig;
}

void eraseLine() {
    const ssize_t ignored = write(STDERR_FILENO, "\r\033[K", 4);
    (void)ignored;
}

// Installed with SA_RESETHAND | SA_NODEFER: the raise at the end meets the
// default action and ends the program.
void onTerminatingSignal(int sig) {
    removeTempFilesNow();
    if (g_progressShown.exchange(false)) {
        const int savedErrno = errno;
        eraseLine();
        // The terminal sends a key's signal before it echoes the key ("^C"),
        // so the echo can land after the erase: wait a moment and erase
        // again (nanosleep and write are safe in a handler).
        if (sig == SIGINT || sig == SIGQUIT) {
            const timespec pause{0, 30'000'000};
            nanosleep(&pause, nullptr);
            eraseLine();
        }
        errno = savedErrno;
    }
    if (void (*cleanup)() = g_cleanup) cleanup();
    raise(sig);
}

}  // namespace

void installTerminatingHandlers(void (*cleanup)(), bool overIgnored) {
    // Set before the first handler goes in, so that a signal arriving during the loop already
    // finds its clean-up.
    g_cleanup = cleanup;
    if (g_terminatingCount == 0) listTerminating();
    for (int i = 0; i < g_terminatingCount; ++i) {
        struct sigaction found {};
        if (!overIgnored && sigaction(g_terminating[i], nullptr, &found) == 0 && found.sa_handler == SIG_IGN) {
            // Saved although nothing is changed, because restoring walks the whole table: an entry
            // left zeroed would turn an ignored signal back to its default action.
            if (!g_installed) g_oldTerminating[i] = found;
            continue;
        }
        struct sigaction sa {};
        sa.sa_handler = onTerminatingSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        // On a repeated call the action in place is usually this handler itself; saving it would
        // lose the one found at first.
        sigaction(g_terminating[i], &sa, g_installed ? nullptr : &g_oldTerminating[i]);
    }
    g_installed = true;
}

void restoreTerminatingHandlers() {
    if (!g_installed) return;
    for (int i = 0; i < g_terminatingCount; ++i) sigaction(g_terminating[i], &g_oldTerminating[i], nullptr);
    g_installed = false;
    // Cleared last, since a signal can still reach the handler until the loop above is done.
    g_cleanup = nullptr;
}

void ignoreFileSizeSignal() {
    if (g_fileSizeIgnored) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGXFSZ, &sa, &g_oldFileSize);
    g_fileSizeIgnored = true;
}

void restoreFileSizeSignal() {
    if (!g_fileSizeIgnored) return;
    sigaction(SIGXFSZ, &g_oldFileSize, nullptr);
    g_fileSizeIgnored = false;
}

HeldSignals holdTerminatingSignals() {
    if (g_terminatingCount == 0) listTerminating();
    sigset_t set;
    sigemptyset(&set);
    for (int i = 0; i < g_terminatingCount; ++i) sigaddset(&set, g_terminating[i]);
    for (int sig : kNeverHeld) sigdelset(&set, sig);
    HeldSignals held{};
    pthread_sigmask(SIG_BLOCK, &set, &held.previous);
    return held;
}

// Sets the whole earlier mask instead of unblocking the list, so signals that were blocked before
// the hold stay blocked. Nested holds must therefore be released in reverse order.
void releaseSignals(const HeldSignals& held) { pthread_sigmask(SIG_SETMASK, &held.previous, nullptr); }

void setProgressLineShown(bool shown) { g_progressShown.store(shown); }

}  // namespace kb::platform
