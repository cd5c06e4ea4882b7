#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/ansirender.h"
#include "platform/console.h"
#include "platform/keydecoder.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/tempfiles.h"

namespace kb::platform {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

// ---- State the signal handlers use (async-signal-safe access only) -------

volatile std::sig_atomic_t g_active = 0;   // the backend runs
volatile std::sig_atomic_t g_held = 0;     // the terminal is in raw mode and must be undone
volatile std::sig_atomic_t g_resumed = 0;  // continued after a stop
volatile std::sig_atomic_t g_resized = 0;  // window size changed
struct termios g_saved;                    // the modes found at start
char g_leave[192];                         // leaveSequence(), prepared at start
std::size_t g_leaveLength = 0;
int g_wakePipe[2] = {-1, -1};              // handlers wake a blocked poll()

struct sigaction g_oldStop, g_oldContinue, g_oldResize;
struct sigaction g_stopAction;

// ---- Main-side state -----------------------------------------------------

struct termios g_raw;
AnsiScreen g_shown;
KeyDecoder g_keys;
std::string g_frame;
bool g_tooSmall = false;       // window below 80 x 25: frames wait until it grows
bool g_readPaused = false;     // the key queue was full: input left with the kernel
bool g_keyTaken = false;       // a key was handed out since the last frame
bool g_outputBroken = false;   // the terminal refused output
std::int64_t g_lastFrameMs = 0;
bool g_atexitInstalled = false;

std::int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes what the terminal takes without blocking, for signal handlers:
// a terminal held by flow control must not hang the program's end.
void writeFromHandler(const char* p, std::size_t n) {
    while (n > 0) {
        pollfd pf{kOut, POLLOUT, 0};
        if (poll(&pf, 1, 100) <= 0 || !(pf.revents & POLLOUT)) return;
        ssize_t w = write(kOut, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (!(w < 0 && errno == EINTR)) {
            return;
        }
    }
}

// Writes everything unless the terminal fails.
bool writeRaw(const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(kOut, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pf{kOut, POLLOUT, 0};
            if (poll(&pf, 1, 1000) <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

void writeAll(const std::string& s) {
    if (!g_outputBroken && !writeRaw(s.data(), s.size())) g_outputBroken = true;
}

// Puts the terminal back as it was found (async-signal-safe). The CAN in
// front ends an escape sequence a signal may have cut in half. Nothing is
// done when the terminal is not held (while stopped it was restored
// already, and a background job touching it would be stopped again).
void restoreTerminal() {
    if (!g_held) return;
    g_held = 0;
    int savedErrno = errno;
    writeFromHandler("\x18", 1);
    writeFromHandler(g_leave, g_leaveLength);
    tcsetattr(kIn, TCSANOW, &g_saved);
    errno = savedErrno;
}

void wake() {
    int savedErrno = errno;
    if (g_wakePipe[1] >= 0) {
        ssize_t ignored = write(g_wakePipe[1], "w", 1);
        (void)ignored;
    }
    errno = savedErrno;
}

// The main side's wait returns (from a thread that posted work); the byte
// is read by waitForInput.
void wakeFromAnyThread() { wake(); }

// The clean-up of every signal whose default action ends the program, after
// the temporary files are gone (platform/signals.h): restore the terminal.
void onTerminatingSignal() {
    restoreTerminal();
    g_active = 0;
}

// Ctrl-Z: restore the terminal, stop; when continued, the main side takes
// raw mode back and repaints.
void onStop(int) {
    int savedErrno = errno;
    restoreTerminal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued.
    sigaction(SIGTSTP, &g_stopAction, nullptr);
    g_resumed = 1;
    wake();
    errno = savedErrno;
}

void onContinue(int) {
    g_resumed = 1;
    wake();
}

void onResize(int) {
    g_resized = 1;
    wake();
}

void onProcessExit() {
    restoreTerminal();
    g_active = 0;
}

void install(int sig, void (*handler)(int), int flags, struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, old);
}

void installSignals() {
    installTerminatingHandlers(onTerminatingSignal, true);
    // A write past the file-size limit fails as a result instead.
    ignoreFileSizeSignal();
    g_stopAction = {};
    g_stopAction.sa_handler = onStop;
    sigemptyset(&g_stopAction.sa_mask);
    g_stopAction.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &g_stopAction, &g_oldStop);
    install(SIGCONT, onContinue, SA_RESTART, &g_oldContinue);
    install(SIGWINCH, onResize, SA_RESTART, &g_oldResize);
}

void restoreSignals() {
    restoreTerminatingHandlers();
    restoreFileSizeSignal();
    sigaction(SIGTSTP, &g_oldStop, nullptr);
    sigaction(SIGCONT, &g_oldContinue, nullptr);
    sigaction(SIGWINCH, &g_oldResize, nullptr);
}

// Window size; false when the terminal does not tell.
bool windowSize(int& columns, int& rows) {
    winsize ws{};
    if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

// A window below 80 x 25 shows only this, cut to its width.
void showTooSmall(int columns) {
    std::string line = tooSmallNotice();
    if (columns > 0 && static_cast<std::size_t>(columns) < line.size()) line.resize(static_cast<std::size_t>(columns));
    writeAll("\x1b[0m\x1b[H\x1b[2J" + line);
}

void checkSize() {
    int columns = 0, rows = 0;
    g_tooSmall = windowSize(columns, rows) && (columns < kColumns || rows < kRows);
    if (g_tooSmall && g_held) showTooSmall(columns);
}

// Is the program the terminal's foreground job? A background job that
// touched the terminal modes would be stopped.
bool inForeground() {
    pid_t group = tcgetpgrp(kIn);
    return group < 0 || group == getpgrp();
}

// After a resume or a resize: take raw mode back (resume, when in the
// foreground) and repaint all.
void drainWakePipe() {
    char buf[64];
    while (read(g_wakePipe[0], buf, sizeof buf) > 0) {
    }
}

void handleSignals() {
    if (!g_resumed && !g_resized) return;
    drainWakePipe();
    if (g_resumed) {
        g_resumed = 0;
        if (inForeground()) {
            g_held = 1;  // first: a signal from here on restores the terminal
            tcsetattr(kIn, TCSADRAIN, &g_raw);
            writeAll(enterSequence());
        } else {
            g_held = 0;  // the shell took the terminal back when the job stopped
        }
    }
    g_resized = 0;
    checkSize();
    invalidate(g_shown);
}

// The terminal has gone (hang-up with SIGHUP ignored): no key can come.
[[noreturn]] void terminalLost() {
    removeTempFilesNow();
    restoreTerminal();
    g_active = 0;
    _exit(1);
}

// Takes what is waiting. A hung-up terminal reads as 0 bytes (or EIO)
// while poll() reports it readable, so `pollSaidReady` with nothing read
// means the terminal has gone.
void readInput(bool pollSaidReady = false) {
    char buf[512];
    ssize_t n = read(kIn, buf, sizeof buf);
    if (n > 0) {
        feedKeyBytes(g_keys, std::string_view(buf, static_cast<std::size_t>(n)), nowMs());
    } else if ((n < 0 && errno == EIO) || (n == 0 && pollSaidReady)) {
        terminalLost();
    }
}

// A busy program reads without waiting in poll(); it looks for a hang-up
// this often so that it does not go on simulating for a terminal that is
// gone.
constexpr int kHangupCheckMs = 100;
std::int64_t g_lastHangupCheckMs = 0;

void checkHangup(std::int64_t now) {
    if (now - g_lastHangupCheckMs < kHangupCheckMs) return;
    g_lastHangupCheckMs = now;
    pollfd pf{kIn, POLLIN, 0};
    if (poll(&pf, 1, 0) > 0 && (pf.revents & (POLLHUP | POLLERR | POLLNVAL))) readInput(true);
}

void showFrame() {
    g_keyTaken = false;
    if (!g_active || !g_held || g_tooSmall || g_outputBroken) return;
    Console& c = console();
    if (g_shown.valid && c.dirtyRows == 0 && !c.cursorDirty) return;
    g_frame.clear();
    renderFrame(g_shown, c, g_frame);
    if (!g_frame.empty()) writeAll(g_frame);
    g_lastFrameMs = nowMs();
}

class TerminalBackend : public Backend {
public:
    bool pollKey(int& key) override {
        if (!g_active) return false;
        handleSignals();
        readWhenRoom();
        std::int64_t now = nowMs();
        if (g_keys.keys.empty()) checkHangup(now);
        if (!g_readPaused) expireKeySequence(g_keys, now);
        // What the last key did is shown as soon as it is done (the program
        // asks for the next key); the simulation's redraws are paced.
        if ((g_keyTaken && g_keys.keys.empty()) || now - g_lastFrameMs >= kMinFrameIntervalMs) showFrame();
        if (!takeKey(g_keys, key)) return false;
        g_keyTaken = true;
        return true;
    }

    // Reads the terminal unless the key queue is full; then the bytes wait
    // with the kernel until there is room again, and no sequence cut by
    // that pause is taken as ended.
    static void readWhenRoom(bool pollSaidReady = false) {
        if (keyDecoderFull(g_keys)) {
            g_readPaused = true;
            return;
        }
        if (g_readPaused) {
            g_readPaused = false;
            restartKeyDelay(g_keys, nowMs());
        }
        readInput(pollSaidReady);
    }

    void waitForInput(int timeoutMs) override {
        if (!g_active) return;
        handleSignals();
        showFrame();
        if (!g_keys.keys.empty()) return;
        int timeout = timeoutMs;
        int expiry = msUntilKeyExpiry(g_keys, nowMs());
        if (expiry >= 0 && (timeout < 0 || expiry < timeout)) timeout = expiry;
        pollfd fds[2] = {{kIn, POLLIN, 0}, {g_wakePipe[0], POLLIN, 0}};
        int r = poll(fds, 2, timeout);
        if (r > 0 && (fds[1].revents & POLLIN)) drainWakePipe();
        if (r > 0) {
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                readWhenRoom(true);  // what is left, or the end
            else if (fds[0].revents & POLLIN)
                readWhenRoom();
        }
        handleSignals();
        expireKeySequence(g_keys, nowMs());
    }

    void present() override { showFrame(); }

    void wake() override { wakeFromAnyThread(); }

    // Forget what the terminal shows: the next frame sends every cell.
    void repaint() override { invalidate(g_shown); }
};

TerminalBackend g_backend;

}  // namespace

bool TerminalStart(std::string& error) {
    if (g_active) return true;
    if (!isatty(kIn)) {
        error = "standard input is not a terminal";
        return false;
    }
    if (!isatty(kOut)) {
        error = "standard output is not a terminal";
        return false;
    }
    int columns = 0, rows = 0;
    if (windowSize(columns, rows) && (columns < kColumns || rows < kRows)) {
        error = "the terminal has " + std::to_string(columns) + " x " + std::to_string(rows) +
                " cells; at least 80 x 25 are needed (enlarge the window, or run `resize -s 25 80`)";
        return false;
    }
    if (tcgetattr(kIn, &g_saved) != 0) {
        error = std::string("cannot read the terminal modes: ") + std::strerror(errno);
        return false;
    }
    if (pipe(g_wakePipe) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    for (int fd : g_wakePipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }

    g_raw = g_saved;
    g_raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON);
    g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);  // ISIG stays
    g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g_raw.c_cflag |= CS8;
    g_raw.c_cc[VMIN] = 0;
    g_raw.c_cc[VTIME] = 0;

    std::string leave = leaveSequence();
    g_leaveLength = leave.size() < sizeof g_leave ? leave.size() : sizeof g_leave;
    std::memcpy(g_leave, leave.data(), g_leaveLength);

    g_keys = KeyDecoder{};
    g_keys.flavour = keyFlavourForTerm(std::getenv("TERM"));
    g_readPaused = false;
    g_keyTaken = false;
    g_shown = AnsiScreen{};
    g_shown.colours = colourModeFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
    invalidate(g_shown);
    g_tooSmall = false;
    g_outputBroken = false;
    g_lastFrameMs = nowMs() - kMinFrameIntervalMs;
    g_resumed = 0;
    g_resized = 0;

    installSignals();
    if (!g_atexitInstalled) {
        std::atexit(onProcessExit);
        g_atexitInstalled = true;
    }
    g_active = 1;
    g_held = 1;
    tcsetattr(kIn, TCSADRAIN, &g_raw);
    writeAll(enterSequence());
    setBackend(&g_backend);
    return true;
}

void TerminalStop() {
    if (!g_active) return;
    showFrame();
    if (g_held) {
        writeAll(std::string(g_leave, g_leaveLength));
        tcsetattr(kIn, TCSADRAIN, &g_saved);
        g_held = 0;
    }
    g_active = 0;
    restoreSignals();
    for (int& fd : g_wakePipe) {
        close(fd);
        fd = -1;
    }
    if (backend() == &g_backend) setBackend(nullptr);
}


std::string tooSmallNotice() { return " Fenster zu klein: mindestens 80 x 25 Zeichen "; }

int terminalColumns(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return 0;
    return ws.ws_col;
}

}  // namespace kb::platform
