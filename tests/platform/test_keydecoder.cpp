#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecoder.h"

using namespace kb::platform;

namespace {

// All keys of `bytes` fed at once, with every unfinished sequence settled.
std::vector<int> decode(const std::string& bytes) {
    KeyDecoder d;
    feedKeyBytes(d, bytes, 1000);
    expireKeySequence(d, 1000 + kEscDelayMs);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    return keys;
}

std::vector<int> ext(int scanCode) { return {0, scanCode}; }

struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Plain bytes.
        {"return", "\r", {13}},
        {"linefeed is return", "\n", {13}},
        {"tab", "\t", {9}},
        {"backspace 127", "\x7f", {8}},
        {"backspace 8", "\b", {8}},
        {"letters and digits", "aZ5 ", {'a', 'Z', '5', ' '}},
        {"control byte", "\x01", {1}},
        {"8-bit bytes as they are", "\xe4\xff", {0xE4, 0xFF}},
        {"NUL dropped", std::string("a\0b", 3), {'a', 'b'}},
        {"lone ESC", "\x1b", {27}},
        // Cursor and editing keys, CSI and SS3 forms.
        {"up", "\x1b[A", ext(72)},
        {"down", "\x1b[B", ext(80)},
        {"right", "\x1b[C", ext(77)},
        {"left", "\x1b[D", ext(75)},
        {"home CSI H", "\x1b[H", ext(71)},
        {"end CSI F", "\x1b[F", ext(79)},
        {"up SS3", "\x1bOA", ext(72)},
        {"left SS3", "\x1bOD", ext(75)},
        {"home SS3", "\x1bOH", ext(71)},
        {"end SS3", "\x1bOF", ext(79)},
        {"home 1~", "\x1b[1~", ext(71)},
        {"insert", "\x1b[2~", ext(82)},
        {"delete", "\x1b[3~", ext(83)},
        {"end 4~", "\x1b[4~", ext(79)},
        {"page up", "\x1b[5~", ext(73)},
        {"page down", "\x1b[6~", ext(81)},
        {"home rxvt 7~", "\x1b[7~", ext(71)},
        {"end rxvt 8~", "\x1b[8~", ext(79)},
        {"ctrl+up counts as up", "\x1b[1;5A", ext(72)},
        {"shift+delete counts as delete", "\x1b[3;2~", ext(83)},
        {"shift+tab", "\x1b[Z", ext(15)},
        // Function keys.
        {"F1 SS3", "\x1bOP", ext(59)},
        {"F2 SS3", "\x1bOQ", ext(60)},
        {"F3 SS3", "\x1bOR", ext(61)},
        {"F4 SS3", "\x1bOS", ext(62)},
        {"F1 11~", "\x1b[11~", ext(59)},
        {"F4 14~", "\x1b[14~", ext(62)},
        {"F5", "\x1b[15~", ext(63)},
        {"F6", "\x1b[17~", ext(64)},
        {"F8", "\x1b[19~", ext(66)},
        {"F10", "\x1b[21~", ext(68)},
        {"F11", "\x1b[23~", ext(133)},
        {"F12", "\x1b[24~", ext(134)},
        {"F1 linux console", "\x1b[[A", ext(59)},
        {"F5 linux console", "\x1b[[E", ext(63)},
        {"shift+F1", "\x1b[1;2P", ext(84)},
        {"shift+F4", "\x1b[1;2S", ext(87)},
        {"shift+F5", "\x1b[15;2~", ext(88)},
        {"shift+F10", "\x1b[21;2~", ext(93)},
        {"ctrl+F1", "\x1b[1;5P", ext(94)},
        {"ctrl+F5", "\x1b[15;5~", ext(98)},
        {"ctrl+F10", "\x1b[21;5~", ext(103)},
        {"alt+F1", "\x1b[1;3P", ext(104)},
        {"alt+F10", "\x1b[21;3~", ext(113)},
        {"meta counts as alt", "\x1b[21;9~", ext(113)},
        {"alt wins over ctrl", "\x1b[21;7~", ext(113)},
        {"ctrl wins over shift", "\x1b[15;6~", ext(98)},
        {"shift+F11", "\x1b[23;2~", ext(135)},
        {"ctrl+F12", "\x1b[24;5~", ext(138)},
        {"alt+F12", "\x1b[24;3~", ext(140)},
        {"shift+F1 old SS3 form", "\x1bO2P", ext(84)},
        {"ctrl+F1 rxvt", "\x1b[11^", ext(94)},
        {"shift+F1 rxvt", "\x1b[11$", ext(84)},
        {"F1 with kitty event type", "\x1b[1;1:1P", ext(59)},
        // Alt with letters: PC scan codes.
        {"alt+q", "\x1bq", ext(16)},
        {"alt+a", "\x1b" "a", ext(30)},
        {"alt+m", "\x1bm", ext(50)},
        {"alt+z", "\x1bz", ext(44)},
        {"alt+shift+x", "\x1bX", ext(45)},
        {"alt+shift+o: ESC O and nothing after it", "\x1bO", ext(24)},
        {"alt+shift+o, then a key", "\x1bO\r", {0, 24, 13}},
        // Keypad in application mode.
        {"keypad enter", "\x1bOM", {13}},
        {"keypad digit", "\x1bOq", {'1'}},
        {"keypad minus", "\x1bOm", {'-'}},
        // Unknown sequences vanish without a trace.
        {"unknown CSI final", "\x1b[5x", {}},
        {"unknown tilde number", "\x1b[99~", {}},
        {"bracketed paste marker", "\x1b[200~", {}},
        {"focus in", "\x1b[I", {}},
        {"SGR mouse report", "\x1b[<0;12;5M", {}},
        {"private marker", "\x1b[?1;2c", {}},
        {"intermediate byte", "\x1b[1 q", {}},
        {"keypad begin", "\x1b[E", {}},
        {"unknown SS3", "\x1bOz", {}},
        {"alt+digit", "\x1b" "1", {}},
        {"alt+return", "\x1b\r", {}},
        {"unfinished CSI at timeout", "\x1b[1;5", {}},
        {"unfinished SS3 at timeout", "\x1bO1", {}},
        {"ESC [ at timeout", "\x1b[", {}},
        {"overlong sequence", "\x1b[" + std::string(200, '1') + "~", {}},
        // Sequences among other keys.
        {"keys around a sequence", "a\x1b[Ab", {'a', 0, 72, 'b'}},
        {"unknown among keys", "q\x1b[5xj", {'q', 'j'}},
        {"two ESC", "\x1b\x1b", {27, 27}},
        {"ESC then sequence", "\x1b\x1b[B", {27, 0, 80}},
        {"control byte cuts a CSI", "\x1b[1\r", {13}},
        {"ESC cuts a CSI", "\x1b[1\x1b[A", {0, 72}},
        {"two sequences back to back", "\x1b[A\x1bOP", {0, 72, 0, 59}},
    };
    return table;
}

}  // namespace

TEST(KeyDecoder, TableOfSequences) {
    for (const Case& c : cases()) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, EverySequenceSplitAtEveryPoint) {
    // The same keys whichever way the bytes are split across reads, as long
    // as the pieces come within the delay.
    for (const Case& c : cases()) {
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder d;
            feedKeyBytes(d, c.bytes.substr(0, cut), 100);
            expireKeySequence(d, 100 + kEscDelayMs - 1);
            feedKeyBytes(d, c.bytes.substr(cut), 100 + kEscDelayMs - 1);
            expireKeySequence(d, 1000);
            std::vector<int> keys;
            int k = 0;
            while (takeKey(d, k)) keys.push_back(k);
            EXPECT_EQ(keys, c.keys) << c.name << " cut at " << cut;
        }
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d;
    int k = -1;
    feedKeyByte(d, 27, 500);
    EXPECT_TRUE(keyDecoderBusy(d));
    EXPECT_EQ(msUntilKeyExpiry(d, 500), kEscDelayMs);
    expireKeySequence(d, 500 + kEscDelayMs - 1);
    EXPECT_FALSE(takeKey(d, k)) << "ESC decided too early";
    EXPECT_EQ(msUntilKeyExpiry(d, 500 + kEscDelayMs - 1), 1);
    expireKeySequence(d, 500 + kEscDelayMs);
    ASSERT_TRUE(takeKey(d, k));
    EXPECT_EQ(k, 27);
    EXPECT_FALSE(keyDecoderBusy(d));
    EXPECT_EQ(msUntilKeyExpiry(d, 600), -1);
    EXPECT_GE(kEscDelayMs, 25);
    EXPECT_LE(kEscDelayMs, 50);
}

TEST(KeyDecoder, LetterAfterTheDelayIsEscThenTheLetter) {
    // ESC, a pause, then "q": the user pressed ESC and then q, not Alt+q.
    KeyDecoder d;
    feedKeyByte(d, 27, 0);
    feedKeyByte(d, 'q', kEscDelayMs);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{27, 'q'}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterTheDelay) {
    // "ESC [" and then nothing: neither ESC nor "[" arrives as a key.
    KeyDecoder d;
    feedKeyBytes(d, "\x1b[", 0);
    expireKeySequence(d, kEscDelayMs);
    int k = 0;
    EXPECT_FALSE(takeKey(d, k));
    EXPECT_FALSE(keyDecoderBusy(d));
    feedKeyBytes(d, "A", kEscDelayMs + 1);  // a later byte is a key of its own
    ASSERT_TRUE(takeKey(d, k));
    EXPECT_EQ(k, 'A');
}

TEST(KeyDecoder, DelayCountsFromTheLastByte) {
    KeyDecoder d;
    feedKeyBytes(d, "\x1b[1", 0);
    feedKeyBytes(d, ";5", kEscDelayMs - 5);
    expireKeySequence(d, kEscDelayMs + 5);  // 10 ms after the last byte
    EXPECT_TRUE(keyDecoderBusy(d));
    feedKeyBytes(d, "P", kEscDelayMs + 5);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, ext(94));
}

TEST(KeyDecoder, AltLetterScanCodes) {
    const char* order = "qwertyuiop";
    for (int i = 0; order[i]; ++i) EXPECT_EQ(altLetterScanCode(order[i]), 16 + i) << order[i];
    const char* home = "asdfghjkl";
    for (int i = 0; home[i]; ++i) EXPECT_EQ(altLetterScanCode(home[i]), 30 + i) << home[i];
    const char* bottom = "zxcvbnm";
    for (int i = 0; bottom[i]; ++i) EXPECT_EQ(altLetterScanCode(bottom[i]), 44 + i) << bottom[i];
    EXPECT_EQ(altLetterScanCode('1'), 0);
}

TEST(KeyDecoder, RunawayInputIsBoundedAndNeverSplitsAPair) {
    KeyDecoder d;
    std::string flood;
    for (std::size_t i = 0; i < kMaxWaitingKeys / 2 + 10; ++i) flood += "x\x1b[A";
    feedKeyBytes(d, flood, 0);
    EXPECT_LE(d.keys.size(), kMaxWaitingKeys);
    // Whatever was kept is whole: every 0 is followed by its scan code.
    int k = 0;
    while (takeKey(d, k)) {
        if (k == 0) {
            ASSERT_TRUE(takeKey(d, k));
            EXPECT_EQ(k, 72);
        } else {
            EXPECT_EQ(k, 'x');
        }
    }
}
