/*
 * Feeds terminal input to a KeyDecoder and checks the PC key codes that come out. Bytes enter with
 * a time in milliseconds, wait in the decoder while they may belong to a longer sequence, and
 * leave through takeKey as numbers. An unfinished sequence is settled by a following byte or, once
 * kEscDelayMs has passed since the last one, by expireKeySequence or by the next feed. The times
 * are plain arguments, so the tests need no clock and can hit the limits to the millisecond. Most
 * sequences stand in one table, which is run whole and also cut at each point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecoder.h"

using namespace kb::platform;

namespace {

// All keys of `bytes` fed at once, with every unfinished sequence settled.
std::vector<int> decode(const std::string& bytes, KeyFlavour flavour = KeyFlavour::Xterm) {
    KeyDecoder d;
    d.flavour = flavour;
    // The start time is arbitrary; what counts is the distance to the expiry below. That one falls
    // exactly on the end of the delay, which already counts as expired.
    feedKeyBytes(d, bytes, 1000);
    expireKeySequence(d, 1000 + kEscDelayMs);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    return keys;
}

// A special key arrives as two numbers, 0 and then its scan code, as from the PC's keyboard calls.
// A 0 is therefore a value and not the lack of a key, and a NUL byte let through from the terminal
// would look like the first half of such a pair.
std::vector<int> ext(int scanCode) { return {0, scanCode}; }

// `keys` is the flat list of numbers from takeKey, so one special key takes two entries. `bytes`
// is a std::string because one case contains a NUL.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> keys;
};

// Two tests run over this table, one feeding a case whole and one in two pieces. A new row must
// give the same keys both ways, also when the first piece taken alone would already be a key, like
// the ESC that starts a sequence.
const std::vector<Case>& cases() {
    // In the xterm forms the modifier parameter is 1 plus a sum of bits: shift 1, alt 2, ctrl 4,
    // meta 8. So "21;7~" is F10 with alt and ctrl, and alt wins with 113, while "15;6~" is F5 with
    // ctrl and shift and gives ctrl's 98. "1;80R" has the final byte of F3, but 80 is no modifier,
    // so it is taken for a cursor report and dropped. Literals such as "\x1b" "a" are split
    // because the hex escape would otherwise take in the "a".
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
        {"shift+up counts as up", "\x1b[1;2A", ext(72)},
        {"shift+delete counts as delete", "\x1b[3;2~", ext(83)},
        {"shift+tab", "\x1b[Z", ext(15)},
        // st with its keypad in numeric mode: VT100 editing commands.
        {"insert st", "\x1b[4h", ext(82)},
        {"shift+insert st", "\x1b[4l", ext(82)},
        {"ctrl+insert st", "\x1b[L", ext(146)},
        {"delete st, not F1", "\x1b[P", ext(83)},
        {"shift+delete st", "\x1b[2K", ext(83)},
        {"ctrl+delete st", "\x1b[M", ext(147)},
        {"shift+home st", "\x1b[2J", ext(71)},
        {"shift+end st", "\x1b[K", ext(79)},
        {"ctrl+end st", "\x1b[J", ext(117)},
        {"alt+delete st", "\x1b\x1b[P", ext(163)},
        {"F1 with a parameter stays F1", "\x1b[1P", ext(59)},
        // st with its keypad in application mode: the xterm forms.
        {"ctrl+delete xterm", "\x1b[3;5~", ext(147)},
        {"ctrl+insert xterm", "\x1b[2;5~", ext(146)},
        {"ctrl+end xterm", "\x1b[1;5F", ext(117)},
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
        {"unfinished CSI at timeout", "\x1b[1;5", {}},
        {"unfinished SS3 at timeout", "\x1bO1", {}},
        {"ESC [ at timeout", "\x1b[", {}},
        {"overlong sequence", "\x1b[" + std::string(200, '1') + "~", {}},
        // Sequences among other keys.
        {"keys around a sequence", "a\x1b[Ab", {'a', 0, 72, 'b'}},
        {"unknown among keys", "q\x1b[5xj", {'q', 'j'}},
        {"two ESC", "\x1b\x1b", {27, 27}},
        {"control byte cuts a CSI", "\x1b[1\r", {13}},
        {"ESC cuts a CSI", "\x1b[1\x1b[A", {0, 72}},
        {"two sequences back to back", "\x1b[A\x1bOP", {0, 72, 0, 59}},
        // Alt with a special key: the xterm form and ESC before the key's
        // own sequence (rxvt, PuTTY, the Linux console) are the same key.
        {"alt+F10 xterm", "\x1b[21;3~", ext(113)},
        {"alt+F10 rxvt", "\x1b\x1b[21~", ext(113)},
        {"alt+up xterm", "\x1b[1;3A", ext(152)},
        {"alt+up rxvt", "\x1b\x1b[A", ext(152)},
        {"alt+down rxvt", "\x1b\x1b[B", ext(160)},
        {"alt+left SS3 form", "\x1b\x1bOD", ext(155)},
        {"alt+F1 SS3 form", "\x1b\x1bOP", ext(104)},
        {"alt+F1 linux console", "\x1b\x1b[[A", ext(104)},
        {"alt+page up rxvt", "\x1b\x1b[5~", ext(153)},
        {"alt+delete rxvt", "\x1b\x1b[3~", ext(163)},
        {"ESC ESC and a letter", "\x1b\x1bq", {27, 0, 16}},
        {"ESC ESC and return", "\x1b\x1b\r", {27, 27, 13}},
        {"three ESC", "\x1b\x1b\x1b", {27, 27, 27}},
        {"ESC ESC O alone", "\x1b\x1bO", {27, 0, 24}},
        {"ESC before an unknown sequence", "\x1b\x1b[5x", {}},
        // ESC and a byte without an Alt code: ESC, then the byte.
        {"ESC return", "\x1b\r", {27, 13}},
        {"ESC tab", "\x1b\t", {27, 9}},
        {"ESC backspace", "\x1b\x7f", {27, 8}},
        {"ESC blank", "\x1b ", {27, ' '}},
        {"ESC dot", "\x1b.", {27, '.'}},
        {"ESC umlaut", "\x1b\xe4", {27, 0xE4}},
        {"ESC ] alone", "\x1b]", {27, ']'}},
        {"ESC P alone is alt+shift+p", "\x1bP", ext(25)},
        {"ESC P and a letter", "\x1bPx", {0, 25, 'x'}},
        // Alt with digits, minus and equals.
        {"alt+1", "\x1b" "1", ext(120)},
        {"alt+9", "\x1b" "9", ext(128)},
        {"alt+0", "\x1b" "0", ext(129)},
        {"alt+minus", "\x1b-", ext(130)},
        {"alt+equals", "\x1b=", ext(131)},
        {"alt+keypad 1 is alt+1", "\x1b\x1bOq", ext(120)},
        // Ctrl and Alt with the cursor and editing keys, xterm forms.
        {"ctrl+left", "\x1b[1;5D", ext(115)},
        {"ctrl+right", "\x1b[1;5C", ext(116)},
        {"ctrl+end", "\x1b[1;5F", ext(117)},
        {"ctrl+page down", "\x1b[6;5~", ext(118)},
        {"ctrl+home", "\x1b[1;5H", ext(119)},
        {"ctrl+page up", "\x1b[5;5~", ext(132)},
        {"ctrl+up", "\x1b[1;5A", ext(141)},
        {"ctrl+down", "\x1b[1;5B", ext(145)},
        {"ctrl+insert", "\x1b[2;5~", ext(146)},
        {"ctrl+delete", "\x1b[3;5~", ext(147)},
        {"alt+home", "\x1b[1;3H", ext(151)},
        {"alt+page up", "\x1b[5;3~", ext(153)},
        {"alt+left", "\x1b[1;3D", ext(155)},
        {"alt+right", "\x1b[1;3C", ext(157)},
        {"alt+end", "\x1b[1;3F", ext(159)},
        {"alt+down", "\x1b[1;3B", ext(160)},
        {"alt+page down", "\x1b[6;3~", ext(161)},
        {"alt+insert", "\x1b[2;3~", ext(162)},
        {"ctrl+alt+up is alt+up", "\x1b[1;7A", ext(152)},
        {"ctrl+up SS3 form", "\x1bO5A", ext(141)},
        // ... and rxvt forms.
        {"ctrl+left rxvt", "\x1bOd", ext(115)},
        {"ctrl+up rxvt", "\x1bOa", ext(141)},
        {"shift+up rxvt", "\x1b[a", ext(72)},
        {"ctrl+home rxvt", "\x1b[7^", ext(119)},
        {"ctrl+end rxvt", "\x1b[8^", ext(117)},
        {"ctrl+page up rxvt", "\x1b[5^", ext(132)},
        {"ctrl+delete rxvt", "\x1b[3^", ext(147)},
        {"shift+F3 rxvt form where TERM does not say", "\x1b[25~", ext(86)},
        {"shift+F10 rxvt form where TERM does not say", "\x1b[34~", ext(93)},
        // Terminal replies are no keys.
        {"cursor position report", "\x1b[25;80R", {}},
        {"cursor position report among keys", "a\x1b[12;40Rb", {'a', 'b'}},
        {"cursor report with three parameters", "\x1b[1;2;3R", {}},
        {"modifier out of range", "\x1b[1;80R", {}},
        {"X10 mouse report", "\x1b[M !!q", {'q'}},
        {"X10 mouse report with high bytes", "\x1b[M\xff\xfe\xfdq", {'q'}},
        {"urxvt mouse report", "\x1b[32;12;5Mq", {'q'}},
        {"SGR mouse release", "\x1b[<0;12;5mq", {'q'}},
        {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07q", {'q'}},
        {"OSC ended by ST", "\x1b]0;jklsp\x1b\\q", {'q'}},
        {"OSC with UTF-8 text", "\x1b]0;\xc3\x9c\xc3\x9b\x07q", {'q'}},
        {"DCS reply", "\x1bP1$r0m\x1b\\q", {'q'}},
        {"DCS version reply", "\x1bP>|xterm(380)\x1b\\q", {'q'}},
        {"APC reply", "\x1b_Gi=1;OK\x1b\\q", {'q'}},
        {"string cancelled by CAN", "\x1b]0;ab\x18q", {'q'}},
        {"string cut by a new sequence", "\x1b]0;ab\x1b[A", {0, 72}},
        {"8-bit CSI reply", "\x9b?1;2cq", {'q'}},
        {"8-bit cursor report", "\x9b" "25;80Rq", {'q'}},
        {"8-bit CSI key", "\x9b" "A", ext(72)},
        {"8-bit OSC", "\x9d" "0;jk\x9cq", {'q'}},
        {"8-bit DCS", "\x90" "1$r\x9cq", {'q'}},
        {"UTF-8 characters stay bytes", "\xc8\x9b\xe2\x80\x9d", {0xC8, 0x9B, 0xE2, 0x80, 0x9D}},
    };
    // Several rows share their first bytes and differ in what follows. ESC P alone, or before "x",
    // is alt+shift+p, but before "1$r" it opens a reply that is swallowed up to its terminator. A
    // byte 0x9B opens a sequence when it stands by itself, but after the lead byte 0xC8 it belongs
    // to a UTF-8 character and stays data. A change to one of these rules has to be checked
    // against its neighbours.
    return table;
}

}  // namespace

TEST(KeyDecoder, TableOfSequences) {
    // The case name is streamed into the message, since the bytes themselves are mostly
    // unprintable.
    for (const Case& c : cases()) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, EverySequenceSplitAtEveryPoint) {
    // The same keys whichever way the bytes are split across reads, as long
    // as the pieces come within the delay.
    for (const Case& c : cases()) {
        // `cut` runs from 1 to size - 1, so both pieces hold at least one byte; cases of a single
        // byte have no cut and are passed over.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder d;
            feedKeyBytes(d, c.bytes.substr(0, cut), 100);
            // One millisecond before the end of the delay this call must change nothing. An ESC
            // given out here would break each sequence that was cut right after it.
            expireKeySequence(d, 100 + kEscDelayMs - 1);
            // The second piece comes with 1 ms to spare, the latest moment at which it still
            // belongs to the first.
            feedKeyBytes(d, c.bytes.substr(cut), 100 + kEscDelayMs - 1);
            // Well past the delay, so whatever is still waiting is settled before the keys are
            // collected.
            expireKeySequence(d, 1000);
            std::vector<int> keys;
            int k = 0;
            while (takeKey(d, k)) keys.push_back(k);
            EXPECT_EQ(keys, c.keys) << c.name << " cut at " << cut;
        }
    }
}

// "ESC [ M" is st's Ctrl+Delete when nothing follows within the delay, and
// an X10 mouse report when its three bytes follow at once.
TEST(KeyDecoder, CtrlDeleteOfStAndAMouseReportAreToldApartByTime) {
    KeyDecoder d;
    int k = -1;
    feedKeyBytes(d, "\x1b[M", 100);
    // The bytes already form a complete key, yet none may be given out, because three more bytes
    // would turn them into a mouse report.
    EXPECT_FALSE(takeKey(d, k)) << "undecided within the delay";
    // No expiry is called in between. The feed itself has to see that the delay has run out,
    // settle the waiting sequence as 0, 147, and then take "q" as a key of its own.
    feedKeyBytes(d, "q", 100 + kEscDelayMs);
    std::vector<int> keys;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{0, 147, 'q'}));

    feedKeyBytes(d, "\x1b[M", 200);
    // The blank and the two "!" come 5 ms later and are swallowed as the report's data. Taken as
    // keys they would have appeared before the "q" below.
    feedKeyBytes(d, " !!", 205);  // a report's bytes, then a key
    feedKeyBytes(d, "q", 300);
    keys.clear();
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{'q'}));
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    KeyDecoder d;
    int k = -1;
    feedKeyByte(d, 27, 500);
    EXPECT_TRUE(keyDecoderBusy(d));
    // The remaining time is what a caller can use as the limit of its wait for input: the full
    // delay at 500, 1 ms just before the end, and -1 when nothing is waiting.
    EXPECT_EQ(msUntilKeyExpiry(d, 500), kEscDelayMs);
    expireKeySequence(d, 500 + kEscDelayMs - 1);
    EXPECT_FALSE(takeKey(d, k)) << "ESC decided too early";
    EXPECT_EQ(msUntilKeyExpiry(d, 500 + kEscDelayMs - 1), 1);
    expireKeySequence(d, 500 + kEscDelayMs);
    ASSERT_TRUE(takeKey(d, k));
    EXPECT_EQ(k, 27);
    EXPECT_FALSE(keyDecoderBusy(d));
    EXPECT_EQ(msUntilKeyExpiry(d, 600), -1);
    // The other tests lean on this range: with at most 50 ms, fixed times such as 200, 300 or 1000
    // are sure to lie beyond the delay. A much longer delay would also make a lone ESC feel slow,
    // and a shorter one would tear apart sequences that arrive in pieces.
    EXPECT_GE(kEscDelayMs, 25);
    EXPECT_LE(kEscDelayMs, 50);
}

TEST(KeyDecoder, LetterAfterTheDelayIsEscThenTheLetter) {
    // ESC, a pause, then "q": the user pressed ESC and then q, not Alt+q.
    KeyDecoder d;
    feedKeyByte(d, 27, 0);
    // Exactly at the end of the delay, and without a call of expireKeySequence: the feed has to
    // give out the waiting ESC before it looks at the new byte.
    feedKeyByte(d, 'q', kEscDelayMs);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{27, 'q'}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterTheDelay) {
    // "ESC [" and then nothing: neither ESC nor "[" arrives as a key.
    KeyDecoder d;
    // A lone ESC is given out when its time is up, but once "[" has followed, both bytes are
    // discarded together.
    feedKeyBytes(d, "\x1b[", 0);
    expireKeySequence(d, kEscDelayMs);
    int k = 0;
    EXPECT_FALSE(takeKey(d, k));
    EXPECT_FALSE(keyDecoderBusy(d));
    // The decoder must be back at its start here. With the old "ESC [" still in mind, this "A"
    // would become cursor up.
    feedKeyBytes(d, "A", kEscDelayMs + 1);  // a later byte is a key of its own
    ASSERT_TRUE(takeKey(d, k));
    EXPECT_EQ(k, 'A');
}

TEST(KeyDecoder, DelayCountsFromTheLastByte) {
    KeyDecoder d;
    feedKeyBytes(d, "\x1b[1", 0);
    feedKeyBytes(d, ";5", kEscDelayMs - 5);
    // This is later than kEscDelayMs after the first bytes, but 10 ms after ";5". A delay counted
    // from the ESC would drop the sequence here, and the "P" would then arrive as a letter.
    expireKeySequence(d, kEscDelayMs + 5);  // 10 ms after the last byte
    EXPECT_TRUE(keyDecoderBusy(d));
    feedKeyBytes(d, "P", kEscDelayMs + 5);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    // The pieces join to ESC [ 1 ; 5 P, which is ctrl+F1.
    EXPECT_EQ(keys, ext(94));
}

TEST(KeyDecoder, AltLetterScanCodes) {
    // Alt codes follow the key positions of a US keyboard, not the alphabet. Each row of letters
    // counts up by one from its left end: q is 16 and p 25, a is 30 and l 38, z is 44 and m 50.
    const char* order = "qwertyuiop";
    for (int i = 0; order[i]; ++i) EXPECT_EQ(altLetterScanCode(order[i]), 16 + i) << order[i];
    const char* home = "asdfghjkl";
    for (int i = 0; home[i]; ++i) EXPECT_EQ(altLetterScanCode(home[i]), 30 + i) << home[i];
    const char* bottom = "zxcvbnm";
    for (int i = 0; bottom[i]; ++i) EXPECT_EQ(altLetterScanCode(bottom[i]), 44 + i) << bottom[i];
    // 0 stands for "no code". Digits are left to altCharScanCode, which covers them as well as the
    // letters.
    EXPECT_EQ(altLetterScanCode('1'), 0);
}

TEST(KeyDecoder, AltCharacterScanCodes) {
    // The 0 stands last, as on the keyboard, so 1 to 9 give 120 to 128 and 0 gives 129.
    const char* digits = "1234567890";
    for (int i = 0; digits[i]; ++i) EXPECT_EQ(altCharScanCode(digits[i]), 120 + i) << digits[i];
    EXPECT_EQ(altCharScanCode('-'), 130);
    EXPECT_EQ(altCharScanCode('='), 131);
    EXPECT_EQ(altCharScanCode('q'), 16);
    EXPECT_EQ(altCharScanCode('Q'), 16);
    // For these characters the decoder has no Alt code to give. ESC before one of them then comes
    // out as 27 and the character, as the table's "ESC return" and "ESC dot" show. The loop
    // variable is unsigned so that a byte above 127 would not turn negative.
    for (unsigned char c : std::string(".,;[]\r\t\x7f "))
        EXPECT_EQ(altCharScanCode(c), 0) << int(c);
}

// The whole key table: every special key with every modifier.
TEST(KeyDecoder, KeyTable) {
    // One row holds the scan codes of one key, a column for each modifier that changes them.
    struct Row {
        SpecialKey key;
        int plain, shift, ctrl, alt;
    };
    // With the cursor and editing keys shift makes no difference, so the first two columns agree.
    // The function keys F1 to F10 run in four blocks of ten, from 59, 84, 94 and 104. F11 and F12
    // lie outside those blocks, in pairs from 133 on, so they cannot be worked out by the same
    // sum.
    const Row rows[] = {
        {SpecialKey::Up, 72, 72, 141, 152},     {SpecialKey::Down, 80, 80, 145, 160},
        {SpecialKey::Left, 75, 75, 115, 155},   {SpecialKey::Right, 77, 77, 116, 157},
        {SpecialKey::Home, 71, 71, 119, 151},   {SpecialKey::End, 79, 79, 117, 159},
        {SpecialKey::PgUp, 73, 73, 132, 153},   {SpecialKey::PgDn, 81, 81, 118, 161},
        {SpecialKey::Ins, 82, 82, 146, 162},    {SpecialKey::Del, 83, 83, 147, 163},
        {SpecialKey::F1, 59, 84, 94, 104},      {SpecialKey::F2, 60, 85, 95, 105},
        {SpecialKey::F3, 61, 86, 96, 106},      {SpecialKey::F4, 62, 87, 97, 107},
        {SpecialKey::F5, 63, 88, 98, 108},      {SpecialKey::F6, 64, 89, 99, 109},
        {SpecialKey::F7, 65, 90, 100, 110},     {SpecialKey::F8, 66, 91, 101, 111},
        {SpecialKey::F9, 67, 92, 102, 112},     {SpecialKey::F10, 68, 93, 103, 113},
        {SpecialKey::F11, 133, 135, 137, 139},  {SpecialKey::F12, 134, 136, 138, 140},
    };
    // A key added to the enumeration without a row here stops the test, so the table cannot fall
    // behind unnoticed.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kSpecialKeyCount));
    for (const Row& r : rows) {
        int k = static_cast<int>(r.key);
        EXPECT_EQ(specialKeyScanCode(r.key, 0), r.plain) << k;
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kShift), r.shift) << k;
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kCtrl), r.ctrl) << k;
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kAlt), r.alt) << k;
        // Meta shares the column of alt.
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kMeta), r.alt) << k;
        // With two modifiers one of them decides: ctrl goes before shift, and alt before ctrl.
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kCtrl | mods::kShift), r.ctrl) << k;
        EXPECT_EQ(specialKeyScanCode(r.key, mods::kAlt | mods::kCtrl), r.alt) << k;
    }
}

// Shift+F1..F10 as rxvt and the Linux console send them, chosen by $TERM.
TEST(KeyDecoder, ShiftedFunctionKeysByTerminalFamily) {
    // The family is told from how the name begins, so variants such as "-unicode-256color" need no
    // entries of their own. Names of other families, and a null pointer for an unset TERM, fall
    // back to Xterm.
    EXPECT_EQ(keyFlavourForTerm("rxvt-unicode-256color"), KeyFlavour::Rxvt);
    EXPECT_EQ(keyFlavourForTerm("rxvt"), KeyFlavour::Rxvt);
    EXPECT_EQ(keyFlavourForTerm("linux"), KeyFlavour::Linux);
    EXPECT_EQ(keyFlavourForTerm("xterm-256color"), KeyFlavour::Xterm);
    EXPECT_EQ(keyFlavourForTerm("tmux-256color"), KeyFlavour::Xterm);
    EXPECT_EQ(keyFlavourForTerm(nullptr), KeyFlavour::Xterm);

    // The numbers of shift+F1 to shift+F10, with gaps at 27 and 30. "23" and "24" are plain F11
    // and F12 elsewhere, which is why the flavour has to be known. For example "25" has index 2
    // and gives 86, shift+F3.
    const char* rxvt[] = {"23", "24", "25", "26", "28", "29", "31", "32", "33", "34"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(decode(std::string("\x1b[") + rxvt[i] + "~", KeyFlavour::Rxvt), ext(84 + i)) << rxvt[i];
    // The "$" marks shift in rxvt's own form, so this 23 is F11 and not the shift+F1 that "23~"
    // means in the same flavour.
    EXPECT_EQ(decode("\x1b[23$", KeyFlavour::Rxvt), ext(135)) << "shift+F11";
    // "23~" already stands for F1 with shift here, and the ESC before it adds alt. Alt decides, so
    // the code is 104 and not 84.
    EXPECT_EQ(decode("\x1b\x1b[23~", KeyFlavour::Rxvt), ext(104)) << "alt+shift+F1: alt wins";

    // The Linux console starts shift+F1 at "25", the number that is shift+F3 for rxvt. The eight
    // numbers reach shift+F8, which is 91.
    const char* linux[] = {"25", "26", "28", "29", "31", "32", "33", "34"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(decode(std::string("\x1b[") + linux[i] + "~", KeyFlavour::Linux), ext(84 + i)) << linux[i];
    EXPECT_EQ(decode("\x1b[[A", KeyFlavour::Linux), ext(59));
    // In this flavour 23 keeps its plain meaning, F11; the shifted numbers begin after 24.
    EXPECT_EQ(decode("\x1b[23~", KeyFlavour::Linux), ext(133));
    EXPECT_EQ(decode("\x1b[24~", KeyFlavour::Xterm), ext(134));
}

TEST(KeyDecoder, EscThenAKeyWithinTheDelayIsNotLost) {
    // ESC and RETURN 10 ms apart (pasted or scripted input).
    KeyDecoder d;
    feedKeyByte(d, 27, 0);
    // No sequence and no Alt code goes with RETURN, so the decoder can settle at once: both keys
    // are out without an expiry, and nothing is left waiting.
    feedKeyByte(d, '\r', 10);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{27, 13}));
    EXPECT_FALSE(keyDecoderBusy(d));
}

TEST(KeyDecoder, NothingIsDroppedAndAFullQueueIsReported) {
    KeyDecoder d;
    std::string flood;
    // One round is four bytes and gives three numbers: "x", then 0 and 72 for cursor up.
    for (std::size_t i = 0; i < kMaxWaitingKeys; ++i) flood += "x\x1b[A";
    feedKeyBytes(d, flood, 0);
    // The queue grows to three times kMaxWaitingKeys. The limit does not cut anything off; it
    // makes keyDecoderFull report that the caller should hold back further input.
    EXPECT_EQ(d.keys.size(), 3 * kMaxWaitingKeys);
    EXPECT_TRUE(keyDecoderFull(d));
    int k = 0;
    for (std::size_t i = 0; i < kMaxWaitingKeys; ++i) {
        // Taking the flood apart number by number shows that order is kept and that no pair of 0
        // and scan code was torn.
        ASSERT_TRUE(takeKey(d, k));
        EXPECT_EQ(k, 'x');
        ASSERT_TRUE(takeKey(d, k));
        EXPECT_EQ(k, 0);
        ASSERT_TRUE(takeKey(d, k));
        EXPECT_EQ(k, 72);
        // With N for the limit, more than 2N of the 3N numbers have been taken by the end of this
        // round, so fewer than N are left and the decoder must no longer call itself full.
        if (i == kMaxWaitingKeys * 2 / 3) {
            EXPECT_FALSE(keyDecoderFull(d));
        }
    }
    EXPECT_FALSE(takeKey(d, k));
}

TEST(KeyDecoder, RestartedDelayKeepsAHeldBackSequenceWhole) {
    KeyDecoder d;
    feedKeyBytes(d, "\x1b[2", 0);
    // 100 ms is past the delay, so without the restart the next feed would drop "ESC [ 2" and
    // deliver "1" and "~" as keys. The restart counts the delay anew from 100, and the pieces join
    // to ESC [ 2 1 ~, which is F10.
    restartKeyDelay(d, 100);  // the rest waited with the kernel meanwhile
    feedKeyBytes(d, "1~", 100);
    std::vector<int> keys;
    int k = 0;
    while (takeKey(d, k)) keys.push_back(k);
    EXPECT_EQ(keys, ext(68));
}
