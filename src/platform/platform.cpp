/*
 * Stands between the program and whichever backend supplies keys and shows the console. Keys pass
 * from the backend's pollKey through keyWaiting into a one-key slot, and readKey empties that
 * slot. The waits loop over keyWaiting and block in the backend between polls, so a wake without a
 * key just leads to another poll. The rest keeps the exit hook, the arguments and number
 * formatting, and a scripted backend replays queued keys through the same path.
 */
#include "platform/platform.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kb::platform {

namespace {
std::atomic<Backend*> g_backend{nullptr};  // read by wakeKeyWait on any thread
std::optional<int> g_pending;  // a key seen by keyWaiting, not yet read
IdleWork g_idle = nullptr;
ExitHook g_exitHook = nullptr;
bool g_exitRan = false;
std::vector<std::string> g_args;

bool g_keyRead = false;  // a key was read since showKeyEffects last ran
}  // namespace

void setBackend(Backend* b) {
    g_backend = b;
    // A key already fetched from the previous backend is dropped, so it can't be read as input
    // from the new one.
    g_pending.reset();
}

Backend* backend() { return g_backend; }

bool keyWaiting() {
    // A filled slot ends the call before pollKey, which would otherwise overwrite the unread key.
    if (g_pending) return true;
    if (!g_backend) return false;
    int k = 0;
    if (g_backend.load()->pollKey(k)) {
        g_pending = k;
        return true;
    }
    return false;
}

int readKey() {
    while (!keyWaiting()) {
        if (!g_backend) {
            std::fputs("kelbrosanter: no key source\n", stderr);
            std::abort();
        }
        g_backend.load()->waitForInput(-1);
    }
    int k = *g_pending;
    g_pending.reset();
    g_keyRead = true;
    return k;
}

void setIdleWork(IdleWork work) { g_idle = work; }
bool runIdleWorkOnce() { return g_idle ? g_idle() : false; }

void waitBriefly() {
    // Polls first: a key already in the slot is unknown to the backend, which could then block
    // although a key is ready.
    if (g_backend && !keyWaiting()) g_backend.load()->waitForInput(-1);
}

void waitForInputFor(int timeoutMs) {
    if (Backend* b = g_backend.load(); b != nullptr && !keyWaiting()) b->waitForInput(timeoutMs);
}

void wakeKeyWait() {
    if (Backend* b = g_backend.load()) b->wake();
}

void showKeyEffects() {
    if (!g_keyRead) return;
    g_keyRead = false;
    // With another key in the slot the display is put off; reading that key sets the flag again.
    if (g_backend && !g_pending) g_backend.load()->present();
}

void repaintTerminal() {
    if (g_backend) g_backend.load()->repaint();
}

void waitForKeySimulating() {
    while (!keyWaiting()) {
        bool worked = g_idle ? g_idle() : false;
        if (!worked) waitBriefly();
    }
}

void waitForKeyQuiet() {
    while (!keyWaiting()) {
        if (!g_backend) return;
        g_backend.load()->waitForInput(-1);
    }
}

ExitHook installExitHook(ExitHook hook) {
    ExitHook previous = g_exitHook;
    g_exitHook = hook;
    return previous;
}

void runExitHooks() {
    if (g_exitRan) return;
    // Set before the call, so a hook that itself gets here returns at once instead of recursing.
    g_exitRan = true;
    if (g_exitHook) g_exitHook();
}

void setArguments(std::vector<std::string> args) { g_args = std::move(args); }
int argumentCount() { return static_cast<int>(g_args.size()); }
std::string argument(int n) {
    if (n < 1 || n > argumentCount()) return {};
    return g_args[static_cast<std::size_t>(n - 1)];
}

bool heapCanSupply(std::size_t bytes) {
    // The host has virtual memory; refuse only absurd requests.
    return bytes < (std::size_t{1} << 30);
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    // glibc's %.*f rounds the exact binary value to nearest, an exact tie
    // to the even digit: 6.25 gives 6.2, 99.96 gives 100.0.
    // A large value or many decimals need more than the small buffer.
    char small[64];
    int length = std::snprintf(small, sizeof small, "%.*f", decimals, value);
    if (length < 0) return "?";
    std::string s;
    // length excludes the terminating zero, so 63 characters still fit; 1e70 with 2 decimals needs
    // 74 and takes the vector.
    if (static_cast<std::size_t>(length) < sizeof small) {
        s = small;
    } else {
        std::vector<char> big(static_cast<std::size_t>(length) + 16);
        int n = std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
        s.assign(big.data(), static_cast<std::size_t>(n < 0 ? 0 : n));
    }
    // Matches a minus followed by nothing but zeros and the point: -0.04 with 1 decimal prints as
    // "-0.0" and becomes "0.0".
    if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);  // no "-0.0"
    return s;
}

// ---- ScriptedBackend -------------------------------------------------------

void ScriptedBackend::keys(const std::string& text) {
    // unsigned char keeps bytes above 127 positive; negative entries count as idle polls.
    for (unsigned char c : text) queue_.push_back(c);
}
void ScriptedBackend::key(int k) { queue_.push_back(k & 0xFF); }
void ScriptedBackend::extended(int scanCode) {
    queue_.push_back(0);
    queue_.push_back(scanCode & 0xFF);
}
void ScriptedBackend::idle(int polls) {
    if (polls > 0) queue_.push_back(-polls);
}

bool ScriptedBackend::pollKey(int& k) {
    if (queue_.empty()) {
        // The count is never reset, so empty polls add up over the backend's whole life.
        if (++exhaustedPolls_ > exhaustedPollLimit) {
            std::fputs("scripted backend: key script exhausted while the program kept waiting\n", stderr);
            std::abort();
        }
        return false;
    }
    int front = queue_.front();
    // An idle entry counts up to zero: -3 becomes -2, then -1, then is removed, giving three empty
    // polls.
    if (front < 0) {
        if (front == -1)
            queue_.pop_front();
        else
            queue_.front() = front + 1;
        return false;
    }
    queue_.pop_front();
    k = front;
    return true;
}

void ScriptedBackend::waitForInput(int timeoutMs) {
    ++presents;
    if (queue_.empty() && timeoutMs < 0) {
        std::fputs("scripted backend: blocking key read with an empty key script\n", stderr);
        std::abort();
    }
    // Pending idle polls are consumed by the next pollKey calls.
}

}  // namespace kb::platform
