// Turns the bytes a terminal sends into the program's keys: single
// characters 0..255, an extended key as 0 followed by its PC scan code.
//
// The decoder is pure: it is fed bytes together with the time they arrived
// (milliseconds on any monotonic clock) and never looks at a clock itself.
// An ESC with nothing after it becomes the ESC key once kEscDelayMs passed
// without a following byte; an escape sequence it does not know is
// swallowed whole, so that none of its bytes arrive as letters.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kb::platform {

inline constexpr int kEscDelayMs = 40;

// PC scan codes of the extended keys (the second character after 0).
namespace scan {
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;         // F1..F10: 59..68
inline constexpr int kShiftF1 = 84;    // 84..93
inline constexpr int kCtrlF1 = 94;     // 94..103
inline constexpr int kAltF1 = 104;     // 104..113
inline constexpr int kF11 = 133, kF12 = 134;
inline constexpr int kShiftF11 = 135, kShiftF12 = 136;
inline constexpr int kCtrlF11 = 137, kCtrlF12 = 138;
inline constexpr int kAltF11 = 139, kAltF12 = 140;
}  // namespace scan

// Scan code of Alt with a letter (either case); 0 for anything else.
int altLetterScanCode(unsigned char letter);

struct KeyDecoder {
    enum class State : std::uint8_t { Ground, Escape, Csi, Ss3 };
    State state = State::Ground;
    std::string sequence;        // bytes after the ESC of an unfinished sequence
    bool discarding = false;     // sequence too long: dropped up to its final byte
    std::int64_t lastByteMs = 0; // arrival of the last byte of that sequence
    std::deque<int> keys;        // decoded keys not yet taken
};

// Keys beyond this many waiting are dropped (a runaway paste).
inline constexpr std::size_t kMaxWaitingKeys = 4096;

void feedKeyByte(KeyDecoder& d, unsigned char byte, std::int64_t nowMs);
void feedKeyBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs);
// Settles an unfinished sequence whose last byte is kEscDelayMs old: a lone
// ESC becomes the ESC key, a lone "ESC O" Alt+O, anything longer is dropped.
void expireKeySequence(KeyDecoder& d, std::int64_t nowMs);
// Milliseconds until expireKeySequence would settle something; -1 when no
// sequence is unfinished.
int msUntilKeyExpiry(const KeyDecoder& d, std::int64_t nowMs);
bool keyDecoderBusy(const KeyDecoder& d);  // a sequence is unfinished
bool takeKey(KeyDecoder& d, int& key);

}  // namespace kb::platform
