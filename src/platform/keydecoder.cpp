#include "platform/keydecoder.h"

#include <cstring>
#include <vector>

namespace kb::platform {

namespace {

using State = KeyDecoder::State;

// Longest sequence kept in full; longer ones are dropped up to their end.
constexpr std::size_t kMaxSequence = 32;

// ---- The key table ---------------------------------------------------------

struct ScanCodes {
    int plain, shift, ctrl, alt;
};

// Indexed by SpecialKey. The PC's scan codes; the cursor and editing keys
// have no shifted code of their own.
constexpr ScanCodes kKeyTable[kSpecialKeyCount] = {
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PgUp
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
};

SpecialKey functionKey(int n) { return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + n - 1); }

// ---- Output ----------------------------------------------------------------

void push(KeyDecoder& d, int key) { d.keys.push_back(key); }

void pushExtended(KeyDecoder& d, int scanCode) {
    d.keys.push_back(0);
    d.keys.push_back(scanCode);
}

void pushSpecial(KeyDecoder& d, SpecialKey key, int modifiers) {
    if (d.alt) modifiers |= mods::kAlt;
    pushExtended(d, specialKeyScanCode(key, modifiers));
}

void toGround(KeyDecoder& d) {
    d.state = State::Ground;
    d.sequence.clear();
    d.discarding = false;
    d.alt = false;
    d.introducer = 0;
    d.count = 0;
}

// A character typed after ESC: its Alt key when it has one, else ESC and
// the character (handled from the ground state).
void ground(KeyDecoder& d, unsigned char b, std::int64_t nowMs);

void escapeThen(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    if (int sc = altCharScanCode(b)) {
        toGround(d);
        pushExtended(d, sc);
        return;
    }
    toGround(d);
    push(d, 27);
    ground(d, b, nowMs);
}

// ---- CSI and SS3 -----------------------------------------------------------

// Modifier bits of an xterm parameter (1 + the bits); -1 when it is none.
int modifierBits(int parameter) {
    if (parameter <= 1) return 0;
    if (parameter > 16) return -1;
    return parameter - 1;
}

bool cursorKey(char final, SpecialKey& key) {
    switch (final) {
        case 'A': key = SpecialKey::Up; return true;
        case 'B': key = SpecialKey::Down; return true;
        case 'C': key = SpecialKey::Right; return true;
        case 'D': key = SpecialKey::Left; return true;
        case 'H': key = SpecialKey::Home; return true;
        case 'F': key = SpecialKey::End; return true;
        default: return false;
    }
}

// The numbered keys of CSI n ~; `implied` gets the modifiers the number
// itself stands for (rxvt's and the console's shifted function keys).
bool tildeKey(int n, KeyFlavour flavour, int suffix, SpecialKey& key, int& implied) {
    implied = 0;
    switch (n) {
        case 1: case 7: key = SpecialKey::Home; return true;
        case 2: key = SpecialKey::Ins; return true;
        case 3: key = SpecialKey::Del; return true;
        case 4: case 8: key = SpecialKey::End; return true;
        case 5: key = SpecialKey::PgUp; return true;
        case 6: key = SpecialKey::PgDn; return true;
        case 11: case 12: case 13: case 14: case 15: key = functionKey(n - 10); return true;
        case 17: case 18: case 19: case 20: case 21: key = functionKey(n - 11); return true;
        default: break;
    }
    // 23 24 25 26 28 29 31 32 33 34: the numbers after F10's 21.
    static constexpr int kHigh[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    int index = -1;
    for (int i = 0; i < 10; ++i)
        if (kHigh[i] == n) index = i;
    if (index < 0) return false;
    if (flavour == KeyFlavour::Linux) {
        if (index < 2) {
            key = functionKey(11 + index);  // F11, F12
        } else {
            key = functionKey(index - 1);   // 25~ is Shift+F1 .. 34~ Shift+F8
            implied = mods::kShift;
        }
        return true;
    }
    // rxvt's F11 and F12 send what Shift+F1 and Shift+F2 send; shifted
    // (ESC [ 23 $) they are F11 and F12 again.
    if (index < 2 && (flavour == KeyFlavour::Xterm || (suffix & mods::kShift))) {
        key = functionKey(11 + index);  // F11, F12
        return true;
    }
    key = functionKey(index + 1);  // rxvt: 23~ is Shift+F1 .. 34~ Shift+F10
    implied = mods::kShift;
    return true;
}

// Numeric parameters of a CSI body; false when the body holds anything but
// digits, ';' and ':' (private markers, intermediates). A parameter's
// sub-parameters after ':' are ignored; a missing parameter is 0.
bool parseParameters(std::string_view body, std::vector<int>& out) {
    out.assign(1, 0);
    bool inSub = false;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            if (!inSub && out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
        } else if (c == ';') {
            out.push_back(0);
            inSub = false;
        } else if (c == ':') {
            inSub = true;
        } else {
            return false;
        }
    }
    return true;
}

// st's editing keys when its keypad is in numeric mode: it sends them as
// the editing commands of a VT100 (insert mode, delete character, erase in
// line or display), each without modifier parameters:
//   ESC [ 4 h Insert       ESC [ 4 l Shift+Insert    ESC [ L Ctrl+Insert
//   ESC [ P   Delete       ESC [ 2 K Shift+Delete    ESC [ M Ctrl+Delete
//   ESC [ 2 J Shift+Home   ESC [ K   Shift+End       ESC [ J Ctrl+End
// Two of them meet older meanings, decided thus:
// - ESC [ P: with no parameter it is Delete. F1 comes as ESC O P, and with
//   modifiers as ESC [ 1 ; m P, which keeps its meaning (a parameter is
//   always there); no terminal this program knows sends a bare ESC [ P for F1.
// - ESC [ M: the start of an X10 mouse report, whose three bytes follow at
//   once; the program never asks for mouse reports, so ESC [ M with nothing
//   after it within the ESC delay is Ctrl+Delete (see expireKeySequence).
// With the keypad in application mode, as this program sets it, st sends
// the xterm forms (ESC [ 2 ~, ESC [ 3 ; 5 ~ ...) instead.
bool stEditingKey(std::string_view body, char final, SpecialKey& key, int& modifiers) {
    struct Form {
        const char* body;
        char final;
        SpecialKey key;
        int modifiers;
    };
    static constexpr Form kForms[] = {
        {"4", 'h', SpecialKey::Ins, 0},         {"4", 'l', SpecialKey::Ins, mods::kShift},
        {"", 'L', SpecialKey::Ins, mods::kCtrl}, {"", 'P', SpecialKey::Del, 0},
        {"2", 'K', SpecialKey::Del, mods::kShift}, {"2", 'J', SpecialKey::Home, mods::kShift},
        {"", 'K', SpecialKey::End, mods::kShift}, {"", 'J', SpecialKey::End, mods::kCtrl},
    };
    for (const Form& f : kForms)
        if (f.final == final && body == f.body) {
            key = f.key;
            modifiers = f.modifiers;
            return true;
        }
    return false;
}

// A complete CSI sequence: `body` is what stood between "ESC [" and the
// final byte. Anything that is not a key (cursor reports among them) gives
// nothing.
void decodeCsi(KeyDecoder& d, std::string_view body, char final) {
    if (body == "[") {  // Linux console: ESC [ [ A .. E are F1..F5
        if (final >= 'A' && final <= 'E') pushSpecial(d, functionKey(final - 'A' + 1), 0);
        return;
    }
    SpecialKey key{};
    int stModifiers = 0;
    if (stEditingKey(body, final, key, stModifiers)) {
        pushSpecial(d, key, stModifiers);
        return;
    }
    std::vector<int> p;
    if (!parseParameters(body, p) || p.size() > 2) return;
    int modifiers = p.size() > 1 ? modifierBits(p[1]) : 0;
    if (modifiers < 0) return;
    if (cursorKey(final, key) || (final >= 'P' && final <= 'S')) {
        // A key sends no first parameter or 1; "ESC [ 25 ; 80 R" is the
        // terminal telling where its cursor is.
        if (p[0] > 1) return;
        if (final >= 'P') key = functionKey(final - 'P' + 1);
        pushSpecial(d, key, modifiers);
        return;
    }
    if (final >= 'a' && final <= 'd' && body.empty()) {  // rxvt: Shift with a cursor key
        cursorKey(static_cast<char>(final - 'a' + 'A'), key);
        pushSpecial(d, key, mods::kShift);
        return;
    }
    int suffix = 0;
    switch (final) {
        case 'Z':
            if (p[0] <= 1) pushExtended(d, scan::kShiftTab);
            return;
        case '~': break;
        case '^': suffix = mods::kCtrl; break;                 // rxvt
        case '$': suffix = mods::kShift; break;                // rxvt
        case '@': suffix = mods::kCtrl | mods::kShift; break;  // rxvt
        default: return;
    }
    int implied = 0;
    if (tildeKey(p[0], d.flavour, suffix, key, implied)) pushSpecial(d, key, modifiers | suffix | implied);
}

// The keypad's characters in application mode (which the program sets).
// Some terminals send these codes for the keypad's arrows and editing keys
// too when Num Lock is off (st for its arrows: ESC O x, r, t, v; the Linux
// console for all of them); they read as the digits a VT100 keypad sends,
// since the number fields need the digits and no command uses the arrows.
int keypadChar(char final) {
    if (final == 'M') return 13;
    if (final >= 'p' && final <= 'y') return '0' + (final - 'p');
    if (final >= 'j' && final <= 'o') return "*+,-./"[final - 'j'];
    if (final == 'X') return '=';
    return -1;
}

// A complete SS3 sequence: optional modifier digits, then the final byte.
void decodeSs3(KeyDecoder& d, std::string_view digits, char final, std::int64_t nowMs) {
    int parameter = 0;
    for (char c : digits) parameter = parameter * 10 + (c - '0');
    int modifiers = modifierBits(parameter);
    if (modifiers < 0) return;
    SpecialKey key{};
    if (final >= 'P' && final <= 'S') {
        pushSpecial(d, functionKey(final - 'P' + 1), modifiers);
    } else if (cursorKey(final, key)) {
        pushSpecial(d, key, modifiers);
    } else if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with a cursor key
        cursorKey(static_cast<char>(final - 'a' + 'A'), key);
        pushSpecial(d, key, modifiers | mods::kCtrl);
    } else if (int c = keypadChar(final); c >= 0) {
        if (d.alt) {
            d.alt = false;
            escapeThen(d, static_cast<unsigned char>(c), nowMs);
        } else {
            push(d, c);
        }
    }
}

// rxvt ends shifted keys with '$' (ESC [ 11 $), a byte that elsewhere is
// an intermediate: taken as the final after a plain number only.
bool rxvtShiftedKey(const std::string& body) {
    if (body.empty()) return false;
    for (char c : body)
        if (c < '0' || c > '9') return false;
    return true;
}

// ---- Bytes -----------------------------------------------------------------

void startSequence(KeyDecoder& d, State state, std::int64_t nowMs) {
    d.state = state;
    d.sequence.clear();
    d.discarding = false;
    d.count = 0;
    d.lastByteMs = nowMs;
}

void startString(KeyDecoder& d, char introducer, std::int64_t nowMs) {
    startSequence(d, State::String, nowMs);
    d.introducer = introducer;
}

// Bytes of UTF-8 characters are passed on as they are; only a byte of
// 0x80..0x9F that is not inside a character is a C1 control.
void ground(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    if (b >= 0x80 && b <= 0xBF && d.utf8Left > 0) {
        --d.utf8Left;
        push(d, b);
        return;
    }
    d.utf8Left = 0;
    switch (b) {
        case 27: startSequence(d, State::Escape, nowMs); return;
        case 0x9B: startSequence(d, State::Csi, nowMs); return;  // 8-bit CSI
        case 0x90: case 0x98: case 0x9D: case 0x9E: case 0x9F:    // 8-bit DCS, SOS, OSC, PM, APC
            startString(d, static_cast<char>(b), nowMs);
            return;
        case 0: return;  // Ctrl+Space: a bare 0 would pose as an extended key
        case 10: push(d, 13); return;
        case 127: push(d, 8); return;
        default: break;
    }
    if (b >= 0xC2 && b <= 0xDF) d.utf8Left = 1;
    else if (b >= 0xE0 && b <= 0xEF) d.utf8Left = 2;
    else if (b >= 0xF0 && b <= 0xF4) d.utf8Left = 3;
    push(d, b);
}

// A DCS string from a terminal starts with a digit or one of these.
bool startsDcs(unsigned char b) { return (b >= '0' && b <= '9') || std::strchr("!>$+=|", b) != nullptr; }

void escapeByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    if (b == '[') {
        d.state = State::Csi;
    } else if (b == 'O') {
        d.state = State::Ss3;
    } else if (b == 27) {
        if (d.alt) push(d, 27);  // the first of three was a key of its own
        d.alt = true;
    } else if (d.alt) {
        // ESC ESC and then no sequence: the first ESC was a key of its own.
        push(d, 27);
        d.alt = false;
        escapeByte(d, b, nowMs);
    } else if (b == ']' || b == '_' || b == '^') {  // OSC, APC, PM
        startString(d, static_cast<char>(b), nowMs);
    } else if (b == 'P') {
        d.state = State::EscP;
    } else {
        escapeThen(d, b, nowMs);
    }
}

void stringByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    if (b >= 0x80 && b <= 0xBF && d.utf8Left > 0) {
        --d.utf8Left;
        ++d.count;
        return;
    }
    d.utf8Left = 0;
    if (b == 0x07 || b == 0x9C || b == 0x18 || b == 0x1A) {  // BEL, ST; CAN and SUB cancel
        toGround(d);
    } else if (b == 27) {
        d.state = State::StringEscape;
    } else {
        if (b >= 0xC2 && b <= 0xDF) d.utf8Left = 1;
        else if (b >= 0xE0 && b <= 0xEF) d.utf8Left = 2;
        else if (b >= 0xF0 && b <= 0xF4) d.utf8Left = 3;
        ++d.count;
    }
    (void)nowMs;
}

}  // namespace

int specialKeyScanCode(SpecialKey key, int modifiers) {
    const ScanCodes& c = kKeyTable[static_cast<int>(key)];
    if (modifiers & (mods::kAlt | mods::kMeta)) return c.alt;
    if (modifiers & mods::kCtrl) return c.ctrl;
    if (modifiers & mods::kShift) return c.shift;
    return c.plain;
}

int altLetterScanCode(unsigned char letter) {
    static constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
    return 0;
}

int altCharScanCode(unsigned char c) {
    if (c >= '1' && c <= '9') return scan::kAlt1 + (c - '1');
    if (c == '0') return scan::kAlt1 + 9;
    if (c == '-') return scan::kAltMinus;
    if (c == '=') return scan::kAltEquals;
    return altLetterScanCode(c);
}

KeyFlavour keyFlavourForTerm(const char* term) {
    if (!term) return KeyFlavour::Xterm;
    if (std::strncmp(term, "rxvt", 4) == 0) return KeyFlavour::Rxvt;
    if (std::strcmp(term, "linux") == 0 || std::strncmp(term, "linux-", 6) == 0) return KeyFlavour::Linux;
    return KeyFlavour::Xterm;
}

void feedKeyByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    if (d.state != State::Ground && nowMs - d.lastByteMs >= kEscDelayMs) expireKeySequence(d, nowMs);
    if (d.state != State::Ground) d.lastByteMs = nowMs;
    switch (d.state) {
        case State::Ground:
            ground(d, b, nowMs);
            return;
        case State::Escape:
            escapeByte(d, b, nowMs);
            return;
        case State::EscP:
            if (startsDcs(b)) {
                startString(d, 'P', nowMs);
                ++d.count;
            } else {
                toGround(d);
                pushExtended(d, altCharScanCode('P'));
                ground(d, b, nowMs);
            }
            return;
        case State::String:
            stringByte(d, b, nowMs);
            return;
        case State::StringEscape:
            if (b == '\\') {
                toGround(d);
            } else {  // a string without its end: the ESC starts something new
                startSequence(d, State::Escape, nowMs);
                escapeByte(d, b, nowMs);
            }
            return;
        case State::Mouse:
            if (--d.count <= 0) toGround(d);
            return;
        case State::Csi:
            if (d.sequence == "[") {  // ESC [ [ x: x is the final, whatever it is
                decodeCsi(d, d.sequence, static_cast<char>(b));
                toGround(d);
            } else if ((b >= 0x40 && b <= 0x7E) || (b == '$' && rxvtShiftedKey(d.sequence))) {
                if (b == '[' && d.sequence.empty()) {
                    d.sequence.push_back('[');
                } else if (b == 'M' && d.sequence.empty()) {
                    // X10 mouse report: three raw bytes follow (or st's
                    // Ctrl+Delete, when nothing follows).
                    d.state = State::Mouse;
                    d.count = 3;
                } else {
                    if (!d.discarding) decodeCsi(d, d.sequence, static_cast<char>(b));
                    toGround(d);
                }
            } else if (b >= 0x20 && b <= 0x3F) {
                if (d.sequence.size() < kMaxSequence)
                    d.sequence += static_cast<char>(b);
                else
                    d.discarding = true;
            } else {
                // A control or 8-bit byte cannot be part of the sequence: drop
                // what came so far and take the byte on its own.
                toGround(d);
                ground(d, b, nowMs);
            }
            return;
        case State::Ss3:
            if (b >= '0' && b <= '9' && d.sequence.size() < 3) {
                d.sequence += static_cast<char>(b);
            } else if (b >= 0x40 && b <= 0x7E) {
                std::string digits = d.sequence;
                decodeSs3(d, digits, static_cast<char>(b), nowMs);
                if (d.state == State::Ss3) toGround(d);
            } else if (b >= 0x20 && b <= 0x3F) {
                toGround(d);  // not an SS3 form we know; its rest is dropped too
                d.state = State::Csi;
                d.discarding = true;
            } else {
                if (d.sequence.empty()) {  // Alt+O, then b
                    if (d.alt) push(d, 27);
                    toGround(d);
                    pushExtended(d, altLetterScanCode('O'));
                }
                toGround(d);
                ground(d, b, nowMs);
            }
            return;
    }
}

void feedKeyBytes(KeyDecoder& d, std::string_view bytes, std::int64_t nowMs) {
    for (char c : bytes) feedKeyByte(d, static_cast<unsigned char>(c), nowMs);
}

void expireKeySequence(KeyDecoder& d, std::int64_t nowMs) {
    if (d.state == State::Ground || nowMs - d.lastByteMs < kEscDelayMs) return;
    switch (d.state) {
        case State::Escape:
            push(d, 27);
            if (d.alt) push(d, 27);
            break;
        case State::EscP:
            pushExtended(d, altCharScanCode('P'));
            break;
        case State::Ss3:
            // "ESC O" with nothing after it is Alt with the letter O, not the
            // start of an SS3 sequence.
            if (d.sequence.empty()) {
                if (d.alt) push(d, 27);
                pushExtended(d, altLetterScanCode('O'));
            }
            break;
        case State::Mouse:
            // "ESC [ M" and no report bytes: st's Ctrl+Delete.
            if (d.count == 3) pushSpecial(d, SpecialKey::Del, mods::kCtrl);
            break;
        case State::String:
            // "ESC ]" and nothing after it were typed: ESC and the character.
            if (d.count == 0 && d.introducer > 0) {
                push(d, 27);
                push(d, d.introducer);
            }
            break;
        default:
            break;
    }
    toGround(d);
}

int msUntilKeyExpiry(const KeyDecoder& d, std::int64_t nowMs) {
    if (d.state == State::Ground) return -1;
    std::int64_t left = d.lastByteMs + kEscDelayMs - nowMs;
    return left > 0 ? static_cast<int>(left) : 0;
}

void restartKeyDelay(KeyDecoder& d, std::int64_t nowMs) {
    if (d.state != State::Ground) d.lastByteMs = nowMs;
}

bool keyDecoderBusy(const KeyDecoder& d) { return d.state != State::Ground; }

bool keyDecoderFull(const KeyDecoder& d) { return d.keys.size() >= kMaxWaitingKeys; }

bool takeKey(KeyDecoder& d, int& key) {
    if (d.keys.empty()) return false;
    key = d.keys.front();
    d.keys.pop_front();
    return true;
}

}  // namespace kb::platform
