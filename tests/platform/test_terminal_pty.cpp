// The terminal backend on a real pseudo-terminal: a child process runs it
// with the pty as its controlling terminal, the test plays the user on the
// master side and reads what the program sends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "files/fileutil.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keydecoder.h"
#include "platform/platform.h"
#include "platform/terminal.h"

using namespace kb::platform;

namespace {

// Reads keys until 'q' and reports them as numbers; every key is also
// written to the console at the cursor.
int childEchoKeys(int result) {
    std::string error;
    if (!TerminalStart(error)) {
        std::string msg = "start failed: " + error;
        (void)!write(result, msg.data(), msg.size());
        return 2;
    }
    setColours(15, 1);
    gotoXY(1, 1);
    writeText("Hallo");
    gotoXY(1, 3);
    std::string keys;
    for (;;) {
        int k = readKey();
        keys += std::to_string(k) + " ";
        if (k == 'q') break;
        writeChar(static_cast<char>(k));
    }
    TerminalStop();
    (void)!write(result, keys.data(), keys.size());
    return 0;
}

// Like childEchoKeys, but SIGHUP never reaches the program (blocked), so
// only the terminal itself can tell that it has gone.
int childEchoKeysDeafToHangup(int result) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    return childEchoKeys(result);
}

// A program that always has work: it polls for keys between steps and never
// blocks. SIGHUP is blocked as above.
int childBusyDeafToHangup(int result) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    std::string error;
    if (!TerminalStart(error)) return 2;
    gotoXY(1, 1);
    writeText("Hallo");
    for (long step = 0;; ++step) {
        if (keyWaiting() && readKey() == 'q') break;
        gotoXY(1, 2);
        writeText(std::to_string(step));
    }
    TerminalStop();
    (void)!write(result, "done", 4);
    return 0;
}

// A save in progress: the temporary file is written, then the program
// waits for a key (and the test sends it a signal).
int childInTheMiddleOfASave(int result) {
    std::string error;
    if (!TerminalStart(error)) return 2;
    FileHandle h = createForWrite("SAVE.INF");
    if (h == kNoFile || !writeChars(h, "Version = 4\r\n", 13)) return 3;
    gotoXY(1, 1);
    writeText("bereit");
    (void)readKey();
    closeFile(h);
    TerminalStop();
    (void)!write(result, "saved", 5);
    return 0;
}

int childStartOnly(int result) {
    std::string error;
    bool ok = TerminalStart(error);
    std::string msg = ok ? "started" : error;
    if (ok) TerminalStop();
    (void)!write(result, msg.data(), msg.size());
    return ok ? 0 : 1;
}

class Pty {
public:
    Pty(int (*child)(int), int columns, int rows) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        std::string name = ptsname(master_);
        setSize(columns, rows);
        slave_ = open(name.c_str(), O_RDWR | O_NOCTTY);
        tcgetattr(slave_, &before_);
        int p[2];
        if (pipe(p) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(p[0]);
            close(master_);
            setsid();
            int tty = open(name.c_str(), O_RDWR);
            ioctl(tty, TIOCSCTTY, 0);
            dup2(tty, 0);
            dup2(tty, 1);
            close(tty);
            close(slave_);
            _exit(child(p[1]));
        }
        close(p[1]);
        result_ = p[0];
    }

    ~Pty() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {master_, slave_, result_})
            if (fd >= 0) close(fd);
    }

    bool ok() const { return pid_ > 0; }

    void setSize(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }

    // The terminal goes away (its window is closed).
    void hangUp() {
        close(master_);
        master_ = -1;
    }

    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

    // Reads program output until `text` appears after position `from`
    // (bounded in time). Returns its position or npos.
    std::size_t waitFor(const std::string& text, std::size_t from = 0, int timeoutMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::size_t at = output.find(text, from);
            if (at != std::string::npos) return at;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) return std::string::npos;
            readSome(static_cast<int>(left));
        }
    }

    void drain(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) readSome(10);
    }

    // Waits for the child to end (bounded); its wait status, or -1.
    int finish(int timeoutMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            readSome(10);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                drain(20);
                return status;
            }
        }
        return -1;
    }

    std::string result() {
        std::string s;
        char buf[256];
        ssize_t n;
        while ((n = read(result_, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
        return s;
    }

    termios now() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    const termios& before() const { return before_; }
    pid_t pid() const { return pid_; }

    std::string output;

private:
    void readSome(int timeoutMs) {
        pollfd pf{master_, POLLIN, 0};
        if (poll(&pf, 1, timeoutMs) > 0 && (pf.revents & POLLIN)) {
            char buf[4096];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) output.append(buf, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1, slave_ = -1, result_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    termios before_{};
};

void expectModesRestored(const Pty& pty) {
    termios a = pty.before(), b = pty.now();
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_TRUE(b.c_lflag & ICANON);
    EXPECT_TRUE(b.c_lflag & ECHO);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const char kLeaveTail[] = "\x1b[0m\x1b[?1l\x1b>\x1b[?7h\x1b[25;80H\x1b[?25h\r\n";

}  // namespace

TEST(TerminalPty, KeysArriveDecodedAndTheTerminalIsLeftAsFound) {
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    ASSERT_NE(pty.waitFor("Hallo"), std::string::npos) << pty.output;
    EXPECT_EQ(pty.output.find("\x1b[?7l"), 0u) << "auto-wrap goes off first";
    pty.send("\x1b[A");
    pty.send("a\r\x7f");
    pty.send("\x1b");  // a lone ESC: decided after the delay
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * kEscDelayMs));
    pty.send("\x1b[15;5~\x1b[99~x");
    pty.send("q");
    int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(pty.result(), "0 72 97 13 8 27 0 98 120 113 ");
    // Nothing typed was echoed by the terminal.
    EXPECT_EQ(pty.output.find("[15;5~"), std::string::npos);
    EXPECT_TRUE(endsWith(pty.output, kLeaveTail)) << pty.output.substr(pty.output.size() - 40);
    expectModesRestored(pty);
}

TEST(TerminalPty, RefusesATerminalBelow80x25WithoutTouchingIt) {
    for (auto [columns, rows] : {std::pair{79, 25}, {80, 24}}) {
        Pty pty(childStartOnly, columns, rows);
        ASSERT_TRUE(pty.ok());
        int status = pty.finish();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string msg = pty.result();
        EXPECT_NE(msg.find(std::to_string(columns) + " x " + std::to_string(rows)), std::string::npos) << msg;
        EXPECT_NE(msg.find("80 x 25 are needed (enlarge the window, or run `resize -s 25 80`)"),
                  std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos);
        EXPECT_EQ(pty.output, "");
        expectModesRestored(pty);
    }
}

TEST(TerminalPty, CtrlCRestoresTheTerminalAndEndsTheProgram) {
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    ASSERT_NE(pty.waitFor("Hallo"), std::string::npos);
    pty.send("\x03");  // the terminal turns it into SIGINT: signal keys stay on
    int status = pty.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(endsWith(pty.output, kLeaveTail));
    expectModesRestored(pty);
}

TEST(TerminalPty, SigtermRestoresTheTerminal) {
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    ASSERT_NE(pty.waitFor("Hallo"), std::string::npos);
    kill(pty.pid(), SIGTERM);
    int status = pty.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(endsWith(pty.output, kLeaveTail));
    expectModesRestored(pty);
}

TEST(TerminalPty, HangupAndQuitSignalsRestoreTheTerminal) {
    for (int sig : {SIGHUP, SIGQUIT}) {
        Pty pty(childEchoKeys, 80, 25);
        ASSERT_TRUE(pty.ok());
        ASSERT_NE(pty.waitFor("Hallo"), std::string::npos);
        kill(pty.pid(), sig);
        int status = pty.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(endsWith(pty.output, kLeaveTail)) << sig;
        expectModesRestored(pty);
    }
}

TEST(TerminalPty, ATerminalThatGoesAwayEndsTheProgramInsteadOfSpinning) {
    // Waiting for a key, and busy between key polls.
    for (auto child : {childEchoKeysDeafToHangup, childBusyDeafToHangup}) {
        Pty pty(child, 80, 25);
        ASSERT_TRUE(pty.ok());
        ASSERT_NE(pty.waitFor("Hallo"), std::string::npos);
        pty.hangUp();
        int status = pty.finish(3000);
        ASSERT_NE(status, -1) << "the program kept running on a closed terminal";
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
}

TEST(TerminalPty, ResizeRepaintsAndATooSmallWindowWaits) {
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    std::size_t first = pty.waitFor("Hallo");
    ASSERT_NE(first, std::string::npos);

    pty.setSize(100, 30);  // larger: everything again from a cleared screen
    std::size_t clear = pty.waitFor("\x1b[2J", first);
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(pty.waitFor("Hallo", clear), std::string::npos);

    pty.setSize(60, 20);  // too small: the program goes on but draws nothing
    pty.drain(100);
    std::size_t mark = pty.output.size();
    pty.send("k");
    pty.drain(150);
    EXPECT_EQ(pty.output.size(), mark) << "drew into a window below 80 x 25";

    pty.setSize(80, 25);  // big enough again: repainted, with the key drawn meanwhile
    clear = pty.waitFor("\x1b[2J", mark);
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(pty.waitFor("Hallo", clear), std::string::npos);
    ASSERT_NE(pty.waitFor("k", clear), std::string::npos);

    pty.send("q");
    int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(pty.result(), "107 113 ");
    expectModesRestored(pty);
}

TEST(TerminalPty, StopAndContinueRestoreThenRepaint) {
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    std::size_t first = pty.waitFor("Hallo");
    ASSERT_NE(first, std::string::npos);

    // SIGTSTP: the terminal is restored before the stop. (The child's process
    // group has no parent in its session, so the kernel does not actually
    // stop it; the handler goes on as if continued.)
    kill(pty.pid(), SIGTSTP);
    std::size_t leave = pty.waitFor(kLeaveTail, first);
    ASSERT_NE(leave, std::string::npos);
    std::size_t enter = pty.waitFor("\x1b[?7l\x1b[?1h\x1b=", leave);
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(pty.waitFor("Hallo", enter), std::string::npos);

    // A stop the program cannot see, then SIGCONT: raw mode again, repainted.
    kill(pty.pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::size_t mark = pty.output.size();
    kill(pty.pid(), SIGCONT);
    std::size_t clear = pty.waitFor("\x1b[2J", mark);
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(pty.waitFor("Hallo", clear), std::string::npos);
    termios raw = pty.now();
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_TRUE(raw.c_lflag & ISIG);

    pty.send("q");
    int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectModesRestored(pty);
}

TEST(TerminalPty, ASignalDuringASaveRemovesItsTemporaryFile) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        kbtest::TempDir dir;  // the child's working directory too
        ASSERT_FALSE(dir.path.empty());
        kbtest::writeBytes(dir.file("SAVE.INF"), "alt");
        Pty pty(childInTheMiddleOfASave, 80, 25);
        ASSERT_TRUE(pty.ok());
        ASSERT_NE(pty.waitFor("bereit"), std::string::npos) << sig;
        ASSERT_EQ(kbtest::listDir(dir.path).size(), 2u) << "no temporary file while saving";
        kill(pty.pid(), sig);
        int status = pty.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(kbtest::listDir(dir.path), std::vector<std::string>{"SAVE.INF"}) << sig;
        EXPECT_EQ(kbtest::readBytes(dir.file("SAVE.INF")), "alt");
        expectModesRestored(pty);
    }
}

TEST(TerminalPty, ALargeBurstLosesNoKey) {
    // More keys than the queue holds arrive at once; the program reads one
    // at a time. The rest waits with the kernel instead of being dropped.
    Pty pty(childEchoKeys, 80, 25);
    ASSERT_TRUE(pty.ok());
    ASSERT_NE(pty.waitFor("Hallo"), std::string::npos);
    const std::size_t count = 2 * kMaxWaitingKeys;  // rounds of three keys: 3 x the queue
    std::string burst;
    for (std::size_t i = 0; i < count / 2; ++i) burst += "x\x1b[A";  // a sequence may be cut anywhere
    std::thread sender([&] { pty.send(burst + "q"); });
    int status = pty.finish(20000);
    sender.join();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    std::string expected;
    for (std::size_t i = 0; i < count / 2; ++i) expected += "120 0 72 ";
    EXPECT_EQ(pty.result(), expected + "113 ");
}
