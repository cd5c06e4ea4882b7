#include "platform/keydecoder.h"

#include <vector>

namespace kb::platform {

namespace {

// Longest sequence kept in full; longer ones are dropped up to their end.
constexpr std::size_t kMaxSequence = 32;

void push(KeyDecoder& d, int key) {
    if (d.keys.size() < kMaxWaitingKeys) d.keys.push_back(key);
}

void pushExtended(KeyDecoder& d, int scanCode) {
    if (d.keys.size() + 2 > kMaxWaitingKeys) return;  // never half a pair
    d.keys.push_back(0);
    d.keys.push_back(scanCode);
}

void toGround(KeyDecoder& d) {
    d.state = KeyDecoder::State::Ground;
    d.sequence.clear();
    d.discarding = false;
}

// Modifier bits as xterm counts them: the parameter is 1 + the bits.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

int modifierBits(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// F1..F12 with modifiers; Alt wins over Ctrl, Ctrl over Shift, as on a PC.
int functionKeyScan(int n, int mods) {
    if (n < 1 || n > 12) return 0;
    bool alt = (mods & (kAlt | kMeta)) != 0;
    bool ctrl = (mods & kCtrl) != 0;
    bool shift = (mods & kShift) != 0;
    if (n <= 10) {
        int base = alt ? scan::kAltF1 : ctrl ? scan::kCtrlF1 : shift ? scan::kShiftF1 : scan::kF1;
        return base + n - 1;
    }
    if (n == 11) return alt ? scan::kAltF11 : ctrl ? scan::kCtrlF11 : shift ? scan::kShiftF11 : scan::kF11;
    return alt ? scan::kAltF12 : ctrl ? scan::kCtrlF12 : shift ? scan::kShiftF12 : scan::kF12;
}

// Cursor and editing keys by their final letter (CSI and SS3 forms alike).
// Modifiers are ignored: Shift+Up is Up.
int cursorKeyScan(char final) {
    switch (final) {
        case 'A': return scan::kUp;
        case 'B': return scan::kDown;
        case 'C': return scan::kRight;
        case 'D': return scan::kLeft;
        case 'H': return scan::kHome;
        case 'F': return scan::kEnd;
        default: return 0;
    }
}

// The numbered keys of CSI n ~.
int tildeKeyScan(int n, int mods) {
    switch (n) {
        case 1: case 7: return scan::kHome;
        case 2: return scan::kIns;
        case 3: return scan::kDel;
        case 4: case 8: return scan::kEnd;
        case 5: return scan::kPgUp;
        case 6: return scan::kPgDn;
        case 11: case 12: case 13: case 14: case 15: return functionKeyScan(n - 10, mods);
        case 17: case 18: case 19: case 20: case 21: return functionKeyScan(n - 11, mods);
        case 23: case 24: return functionKeyScan(n - 12, mods);
        default: return 0;
    }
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

// A complete CSI sequence: `body` is what stood between "ESC [" and the
// final byte. Unknown sequences give nothing.
void decodeCsi(KeyDecoder& d, std::string_view body, char final) {
    if (body == "[") {  // Linux console: ESC [ [ A .. E are F1..F5
        if (final >= 'A' && final <= 'E') pushExtended(d, functionKeyScan(final - 'A' + 1, 0));
        return;
    }
    std::vector<int> p;
    if (!parseParameters(body, p)) return;
    int mods = p.size() > 1 ? modifierBits(p[1]) : 0;
    int code = 0;
    switch (final) {
        case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
            code = cursorKeyScan(final);
            break;
        case 'P': case 'Q': case 'R': case 'S':
            code = functionKeyScan(final - 'P' + 1, mods);
            break;
        case 'Z':
            code = scan::kShiftTab;
            break;
        case '~': code = tildeKeyScan(p[0], mods); break;
        case '^': code = tildeKeyScan(p[0], mods | kCtrl); break;           // rxvt
        case '$': code = tildeKeyScan(p[0], mods | kShift); break;          // rxvt
        case '@': code = tildeKeyScan(p[0], mods | kCtrl | kShift); break;  // rxvt
        default: break;
    }
    if (code) pushExtended(d, code);
}

// A complete SS3 sequence: optional modifier digits, then the final byte.
void decodeSs3(KeyDecoder& d, std::string_view digits, char final) {
    int mods = 0;
    for (char c : digits) mods = mods * 10 + (c - '0');
    mods = modifierBits(mods);
    if (final >= 'P' && final <= 'S') {
        pushExtended(d, functionKeyScan(final - 'P' + 1, mods));
    } else if (int code = cursorKeyScan(final)) {
        pushExtended(d, code);
    } else if (final == 'M') {  // keypad ENTER in application mode
        push(d, 13);
    } else if (final >= 'p' && final <= 'y') {  // keypad digits
        push(d, '0' + (final - 'p'));
    } else if (final >= 'j' && final <= 'o') {  // keypad * + , - . /
        push(d, "*+,-./"[final - 'j']);
    } else if (final == 'X') {
        push(d, '=');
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

void ground(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    switch (b) {
        case 27:
            d.state = KeyDecoder::State::Escape;
            d.sequence.clear();
            d.discarding = false;
            d.lastByteMs = nowMs;
            return;
        case 0: return;  // Ctrl+Space: a bare 0 would pose as an extended key
        case 10: push(d, 13); return;
        case 127: push(d, 8); return;
        default: push(d, b); return;
    }
}

}  // namespace

int altLetterScanCode(unsigned char letter) {
    static constexpr int kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
    if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
    return 0;
}

void feedKeyByte(KeyDecoder& d, unsigned char b, std::int64_t nowMs) {
    using State = KeyDecoder::State;
    if (d.state != State::Ground && nowMs - d.lastByteMs >= kEscDelayMs) expireKeySequence(d, nowMs);
    switch (d.state) {
        case State::Ground:
            ground(d, b, nowMs);
            return;
        case State::Escape:
            d.lastByteMs = nowMs;
            if (b == '[') {
                d.state = State::Csi;
            } else if (b == 'O') {
                d.state = State::Ss3;
            } else if (b == 27) {
                push(d, 27);  // the first ESC was a key of its own
            } else if (int sc = altLetterScanCode(b)) {
                pushExtended(d, sc);
                toGround(d);
            } else {
                toGround(d);  // Alt with anything else: swallowed
            }
            return;
        case State::Csi:
            d.lastByteMs = nowMs;
            if (d.sequence == "[") {  // ESC [ [ x: x is the final, whatever it is
                decodeCsi(d, d.sequence, static_cast<char>(b));
                toGround(d);
            } else if ((b >= 0x40 && b <= 0x7E) || (b == '$' && rxvtShiftedKey(d.sequence))) {
                if (b == '[' && d.sequence.empty()) {
                    d.sequence.push_back('[');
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
            d.lastByteMs = nowMs;
            if (b >= '0' && b <= '9' && d.sequence.size() < 3) {
                d.sequence += static_cast<char>(b);
            } else if (b >= 0x40 && b <= 0x7E) {
                decodeSs3(d, d.sequence, static_cast<char>(b));
                toGround(d);
            } else if (b >= 0x20 && b <= 0x3F) {
                toGround(d);  // not an SS3 form we know; its rest is dropped too
                d.state = State::Csi;
                d.discarding = true;
            } else {
                if (d.sequence.empty()) pushExtended(d, altLetterScanCode('O'));  // Alt+O, then b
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
    if (d.state == KeyDecoder::State::Ground || nowMs - d.lastByteMs < kEscDelayMs) return;
    if (d.state == KeyDecoder::State::Escape) push(d, 27);
    // "ESC O" with nothing after it is Alt with the letter O, not the start
    // of an SS3 sequence.
    if (d.state == KeyDecoder::State::Ss3 && d.sequence.empty()) pushExtended(d, altLetterScanCode('O'));
    toGround(d);
}

int msUntilKeyExpiry(const KeyDecoder& d, std::int64_t nowMs) {
    if (d.state == KeyDecoder::State::Ground) return -1;
    std::int64_t left = d.lastByteMs + kEscDelayMs - nowMs;
    return left > 0 ? static_cast<int>(left) : 0;
}

bool keyDecoderBusy(const KeyDecoder& d) { return d.state != KeyDecoder::State::Ground; }

bool takeKey(KeyDecoder& d, int& key) {
    if (d.keys.empty()) return false;
    key = d.keys.front();
    d.keys.pop_front();
    return true;
}

}  // namespace kb::platform
