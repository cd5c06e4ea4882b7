// The machine as the program sees it: keyboard, the backend that shows the
// console, waiting, exit hooks, command line, heap check and number
// formatting. Files and names are in platform/files.h.
//
// Keys are single characters (ints 0..255): RETURN 13, TAB 9, ESC 27,
// Backspace 8; an extended key arrives as 0 followed by its DOS scan code.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kb::platform {

inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyCtrlL = 12;  // repaint
inline constexpr int kKeyBackspace = 8;

// What a backend provides. The terminal backend talks to a tty; the
// scripted backend (tests) serves queued keys.
class Backend {
public:
    virtual ~Backend() = default;
    // Next key byte if one is waiting; never blocks. May show the console
    // at a bounded rate.
    virtual bool pollKey(int& key) = 0;
    // Blocks up to timeoutMs (negative: forever) until a key may be
    // waiting. Shows the console first.
    virtual void waitForInput(int timeoutMs) = 0;
    // Shows the console now if it changed.
    virtual void present() = 0;
    // Forgets what the terminal shows, so that the next frame sends every
    // cell (text another process wrote there goes away).
    virtual void repaint() {}
    // Makes a waitForInput that blocks, or the next one, return soon. Any
    // thread may call it, and a signal handler.
    virtual void wake() {}
};

void setBackend(Backend* backend);
Backend* backend();

// Keyboard. keyWaiting never blocks; readKey blocks until a key arrives.
bool keyWaiting();
int readKey();

// The idle work of every simulating wait (the scheduler step). It returns
// false when it had nothing to do, so that the wait can block until a key
// comes instead of spinning.
using IdleWork = bool (*)();
void setIdleWork(IdleWork work);
// Runs the installed idle work once (one scheduler step); false when there
// is none or it had nothing to do.
bool runIdleWorkOnce();

// The one key wait: while no key is waiting run the idle work; when that
// had nothing to do, block on the key source until a key may be waiting.
// Returns with a key waiting (it is not read).
void waitForKeySimulating();
// The same without idle work (messages, the matrix view, file names).
void waitForKeyQuiet();
// For a loop whose idle work had nothing to do: blocks until a key may be
// waiting (or a signal or a change of the window needs the backend). With
// nothing to simulate the program costs nothing: no periodic wake-ups.
void waitBriefly();

// Blocks up to timeoutMs until a key may be waiting (or another thread
// woke the wait); shows the console first.
void waitForInputFor(int timeoutMs);

// Another thread has posted work for the main thread: a key wait that
// blocks returns to run its idle work. Safe on any thread.
void wakeKeyWait();

// After a key was handled: shows its effect now (the backend shows the
// console at once, without the pacing of the simulation's redraws).
void showKeyEffects();
// The terminal is repainted in full with the next frame.
void repaintTerminal();

// Exit hooks: each new hook runs first, then the one installed before it.
using ExitHook = void (*)();
// Installs hook and returns the previously installed one (to be called by
// the new hook when it is done).
ExitHook installExitHook(ExitHook hook);
void runExitHooks();  // runs the chain once

// Command line as given to the program (without the program name).
void setArguments(std::vector<std::string> args);
int argumentCount();
std::string argument(int n);  // 1-based; empty when missing

// Heap check before an allocation: can a request of this size be met?
bool heapCanSupply(std::size_t bytes);

// Fixed-point text of value with the given number of decimals, rounded to
// nearest with ties to the even digit; at least one digit before the point.
std::string formatFixed(double value, int decimals);

// ---- Scripted backend (tests) ---------------------------------------------
// Serves keys from a queue. `idle(n)` entries make keyWaiting report "no
// key" n times before the next key shows. When the queue is empty, a
// blocking read is a test failure (the program aborts with a message), and
// after `exhaustedPollLimit` further empty polls the same happens, so that a
// test that forgot to quit cannot hang.
class ScriptedBackend : public Backend {
public:
    void keys(const std::string& text);  // each byte one key
    void key(int k);
    void extended(int scanCode);         // 0, then scanCode
    void idle(int polls);                // n empty polls
    bool pollKey(int& key) override;
    void waitForInput(int timeoutMs) override;
    void present() override {}
    bool empty() const { return queue_.empty(); }
    long exhaustedPollLimit = 2000000;
    long presents = 0;

private:
    std::deque<int> queue_;  // keys >= 0; idle polls as -n
    long exhaustedPolls_ = 0;
};

}  // namespace kb::platform
