// Turns the bytes a terminal sends into the program's keys: single
// characters 0..255, an extended key as 0 followed by its PC scan code.
//
// The decoder is pure: it is fed bytes together with the time they arrived
// (milliseconds on any monotonic clock) and never looks at a clock itself.
//
// ESC and what follows it:
// - ESC with nothing after it becomes the ESC key once kEscDelayMs passed
//   without a following byte.
// - ESC and a character that has a PC Alt code (letters, digits, "-", "=")
//   is that Alt key; ESC and any other byte is ESC and then that byte.
// - ESC ESC and a key's sequence is that key with Alt (rxvt, PuTTY, the
//   Linux console).
// - st's VT100 editing forms of Insert, Delete and their Shift and Ctrl
//   variants (ESC [ 4 h, ESC [ P, ESC [ M ...; keydecoder.cpp tells which
//   older meanings they meet and how that is decided).
// - Terminal replies that are not keys (cursor reports, mouse reports,
//   OSC, DCS and APC strings, their 8-bit forms) are swallowed whole, as is
//   any escape sequence the decoder does not know.
//
// Keys are never dropped: the caller stops feeding bytes while
// keyDecoderFull() holds and leaves them with the kernel.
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
inline constexpr int kAlt1 = 120;      // Alt+1..9: 120..128, Alt+0 129
inline constexpr int kAltMinus = 130, kAltEquals = 131;
}  // namespace scan

// The special keys of the PC keyboard that terminals send as sequences.
enum class SpecialKey : std::uint8_t {
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr int kSpecialKeyCount = 22;

// Modifier bits (as xterm counts them: its parameter is 1 + the bits).
namespace mods {
inline constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
}

// The PC scan code of a special key with modifiers: Alt (or Meta) wins over
// Ctrl, Ctrl over Shift, as on a PC; Shift with a cursor or editing key is
// the plain key.
int specialKeyScanCode(SpecialKey key, int modifiers);

// Scan code of Alt with a character (letters of either case, digits, "-"
// and "="); 0 for anything else.
int altCharScanCode(unsigned char c);
// The same for letters only (0 for anything else).
int altLetterScanCode(unsigned char letter);

// Which terminal family sends the keys: they disagree on the numbered
// sequences of the shifted function keys.
enum class KeyFlavour : std::uint8_t {
    Xterm,  // xterm and most others; CSI 25~..34~ as rxvt sends them
    Rxvt,   // CSI 23~, 24~ are Shift+F1, Shift+F2
    Linux,  // the Linux console: CSI 25~..34~ are Shift+F1..F8
};
KeyFlavour keyFlavourForTerm(const char* term);  // from $TERM (may be null)

struct KeyDecoder {
    enum class State : std::uint8_t {
        Ground, Escape, Csi, Ss3, EscP, String, StringEscape, Mouse
    };
    State state = State::Ground;
    KeyFlavour flavour = KeyFlavour::Xterm;
    bool alt = false;            // ESC ESC seen: the key that follows has Alt
    bool discarding = false;     // sequence too long: dropped up to its final byte
    char introducer = 0;         // String: the byte that opened it
    int count = 0;               // String: bytes so far; Mouse: bytes still to come
    int utf8Left = 0;            // continuation bytes a UTF-8 character still needs
    std::string sequence;        // bytes after the ESC of an unfinished sequence
    std::int64_t lastByteMs = 0; // arrival of the last byte of that sequence
    std::deque<int> keys;        // decoded keys not yet taken
};

// The caller stops feeding bytes while this many keys wait.
inline constexpr std::size_t kMaxWaitingKeys = 4096;

void feedKeyByte(KeyDecoder& d, unsigned char byte, std::int64_t nowMs);
void feedKeyBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs);
// Settles an unfinished sequence whose last byte is kEscDelayMs old: a lone
// ESC becomes the ESC key, a lone "ESC O" Alt+O, anything longer is dropped.
void expireKeySequence(KeyDecoder& d, std::int64_t nowMs);
// Milliseconds until expireKeySequence would settle something; -1 when no
// sequence is unfinished.
int msUntilKeyExpiry(const KeyDecoder& d, std::int64_t nowMs);
// Restarts the delay of an unfinished sequence (after the caller held bytes
// back, so that the pause is not taken for the end of the sequence).
void restartKeyDelay(KeyDecoder& d, std::int64_t nowMs);
bool keyDecoderBusy(const KeyDecoder& d);  // a sequence is unfinished
bool keyDecoderFull(const KeyDecoder& d);  // kMaxWaitingKeys or more wait
bool takeKey(KeyDecoder& d, int& key);

}  // namespace kb::platform
