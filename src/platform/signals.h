// The program's handling of signals that would end it, shared by the
// full-screen program and the headless modes.
//
// A terminating signal (every signal whose default action ends the program)
// goes to one handler: it removes the temporary files of a save in progress,
// erases the report's progress line when one stands on stderr, runs the
// caller's clean-up (the terminal's restore), then lets the program die of
// the same signal, so the exit status is what it would have been without the
// handler.
//
// Around a step that must not be cut in half (the in-place rewrite of a
// saved file), holdTerminatingSignals() keeps those signals pending;
// releaseSignals() delivers them right after. The faults a program causes
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and SIGABRT are
// never held.
//
// SIGXFSZ is ignored by ignoreFileSizeSignal(), so that a write past the
// file-size limit (`ulimit -f`) fails as a result instead of killing.
#pragma once

#include <signal.h>

namespace kb::platform {

// Installs the handler for every terminating signal; `cleanup` (may be
// null) must be async-signal-safe. A signal found ignored stays ignored
// unless overIgnored (nohup keeps a headless run going). Each call replaces
// the previous one's clean-up; restoreTerminatingHandlers() puts back what
// was there before the first call.
void installTerminatingHandlers(void (*cleanup)(), bool overIgnored);
void restoreTerminatingHandlers();

// Ignores SIGXFSZ; restoreFileSizeSignal() puts back the disposition found.
void ignoreFileSizeSignal();
void restoreFileSizeSignal();

struct HeldSignals {
    sigset_t previous;
};
HeldSignals holdTerminatingSignals();
void releaseSignals(const HeldSignals& held);

// Tells the handler that a progress line stands on stderr (it then writes
// "\r\033[K" there first).
void setProgressLineShown(bool shown);

}  // namespace kb::platform
