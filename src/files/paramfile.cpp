/*
 * Turns settings, lineups and choice weights into keyword lines and back, through a handle the
 * caller has assigned and, for reading, loaded. The Put functions format values and remove the
 * lines of inactive lineups and even weights; the Take functions check what they read.
 * VersionAccepted is meant to be asked before the Take functions, which do not look at the version
 * themselves. LineupText and LineupFromText form a pair over one layout of two-character numbers,
 * so a change to one needs the same change in the other.
 */
#include "files/paramfile.h"

#include "files/keywordfile.h"
#include "sim/sim.h"

namespace kb {

namespace {

// Indexed by lineup number less one: 1 gives 'a', 5 gives 'e', 6 gives 'x'.
constexpr const char* kLineupLetters = "abcdexyz";

std::string switchText(bool on) { return on ? "J" : "N"; }

// Two characters, a leading blank written as "0": 7 -> "07", -1 -> "-1".
std::string pairText(int value) {
    // Only values from -9 to 99 fit two characters; a wider one would shift each pair after it
    // when the text is read back.
    std::string s = FormatNumber(value, 2);
    if (s[0] == ' ') s[0] = '0';
    return s;
}

// Reads the lineup text two characters at a time; a pair that is not a
// number, and every pair beyond the end, is -1.
struct PairReader {
    std::string_view text;
    std::size_t pos = 0;

    int peek() const {
        // Needed because skip moves on even past the end, and substr throws once pos is greater
        // than the text's size.
        if (pos >= text.size()) return -1;
        int16 n = -1;
        if (!parseInt16(text.substr(pos, 2), n)) return -1;
        return n;
    }
    void skip() { pos += 2; }
    int next() {
        const int n = peek();
        skip();
        return n;
    }
};

// A missing, unreadable or out-of-range value leaves field as it was: with limits 1 to 99, a "0"
// in the file changes nothing.
void takeNumber(int handle, const char* keyword, int low, int high, int16& field) {
    std::string v;
    if (!GetKeywordValue(handle, keyword, v)) return;
    int16 n = 0;
    if (parseInt16(v, n) && n >= low && n <= high) field = n;
}

void takeSwitch(int handle, const char* keyword, bool& field) {
    std::string v;
    // A line that is present always decides: any text not starting with J or j, an empty one
    // included, switches the field off. Only a missing line keeps the old value.
    if (GetKeywordValue(handle, keyword, v)) field = !v.empty() && (v[0] == 'J' || v[0] == 'j');
}

void takeText(int handle, const char* keyword, std::string& field) {
    std::string v;
    if (GetKeywordValue(handle, keyword, v)) field = v;
}

}  // namespace

std::string LineupKeyword(int k) {
    std::string key = "Team _";
    // A number outside 1..8 gives back "Team _", which is no lineup's keyword.
    key[5] = (k >= 1 && k <= 8) ? kLineupLetters[k - 1] : '_';
    return key;
}

std::string FormatNumber(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// The order is goalkeeper, sweeper, the players of each row from kRowV to kRowS with "-1" after
// each row, then five hardness and five extra-point pairs. A row holding 9 and 12 becomes
// "0912-1".
std::string LineupText(const Lineup& l) {
    std::string t = pairText(l.goalkeeper) + pairText(l.sweeper);
    for (int r = kRowV; r <= kRowS; ++r) {
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            const int16 p = l.player(r, slot);
            // The first negative slot ends the row, so players must fill the slots from 1 without
            // gaps; one standing behind a gap is not written.
            if (p < 0) break;
            t += pairText(p);
        }
        t += "-1";
    }
    for (int r = 1; r <= 5; ++r) t += pairText(l.hardness[r]);
    for (int r = 1; r <= 5; ++r) t += pairText(l.extraPoints[r]);
    // The cut takes from the end, so extra points go first; the reader counts the lost pairs as 0.
    if (t.size() > kLineupTextCapacity) t.resize(kLineupTextCapacity);
    return t;
}

void LineupFromText(std::string_view text, Lineup& l) {
    // The row values and totals below are built by adding, so they have to start from zero.
    clearLineup(l);
    PairReader in{text};
    int n = in.next();
    l.goalkeeper = static_cast<int16>(n);
    // An absent player is kept as a negative number but adds 0 to the row value.
    l.rowValues[kRowT] = static_cast<int16>(n > 0 ? n : 0);
    n = in.next();
    l.sweeper = static_cast<int16>(n);
    l.rowValues[kRowA] = static_cast<int16>(n > 0 ? n : 0);
    for (int r = kRowV; r <= kRowS; ++r) {
        int filled = 0;
        for (;;) {
            if (filled == kSlotsPerRow) {
                // A full row may stand with or without its end mark. Only a negative pair is
                // skipped; any other already belongs to the next row and must stay unread.
                if (in.peek() < 0) in.skip();  // the row's end mark
                break;
            }
            n = in.next();
            // An unreadable pair and the end of the text also end the row, so a short text leaves
            // the remaining rows empty.
            if (n < 0) break;
            l.player(r, ++filled) = static_cast<int16>(n);
            // The sum so far covers players only: "0912-1" gives 21, to which the row's hardness
            // and extra points are added below.
            l.rowValues[r] = static_cast<int16>(l.rowValues[r] + n);
        }
    }
    for (int r = 1; r <= 5; ++r) {
        n = in.next();
        if (n < 0) n = 0;
        l.hardness[r] = static_cast<int16>(n);
        l.hardness.total = static_cast<int16>(l.hardness.total + n);
        l.rowValues[r] = static_cast<int16>(l.rowValues[r] + n);
    }
    for (int r = 1; r <= 5; ++r) {
        n = in.next();
        if (n < 0) n = 0;
        l.extraPoints[r] = static_cast<int16>(n);
        l.extraPoints.total = static_cast<int16>(l.extraPoints.total + n);
        l.rowValues[r] = static_cast<int16>(l.rowValues[r] + n);
        // Added in this last loop because only here is each row value complete; an earlier sum
        // would miss the extra points.
        l.rowValues.total = static_cast<int16>(l.rowValues.total + l.rowValues[r]);
    }
}

bool VersionAccepted(int handle) {
    std::string text;
    if (!GetKeywordValue(handle, kVersionKeyword, text) || text.empty()) return false;
    std::string head;
    if (!SplitAtSeparator(text, head)) return false;
    // After the split, text is taken to hold what follows the separator. Only its first character
    // is compared, so '3' is refused and '4' accepted.
    return head == "Kelbrosanter" && !text.empty() && static_cast<unsigned char>(text[0]) >= '4';
}

// The widths are minimums, so an update frequency of 1000 is still written in full. The keywords
// must match those in TakeSettings letter for letter and fit 15 characters, which
// "Oberfoulstrafen" just fills.
void PutParameterLines(int h, const SimParameters& p, const DisplaySettings& display,
                       const Lineup (&all)[8]) {
    PutKeywordValue(h, kVersionKeyword, kVersionValue);
    PutKeywordValue(h, "Torw-Wuerfel", FormatNumber(p.goalkeeperDie, 2));
    PutKeywordValue(h, "Ausp-Wuerfel", FormatNumber(p.sweeperDie, 2));
    PutKeywordValue(h, "Elfm-Wuerfel", FormatNumber(p.penaltyDie, 2));
    PutKeywordValue(h, "Elfm-Wahrsch.", FormatNumber(p.penaltyPercent, 2));
    PutKeywordValue(h, "Elfm-Fehl-Wk", FormatNumber(p.penaltyMissPercent, 2));
    PutKeywordValue(h, "UpdateFrequenz", FormatNumber(display.updateFrequency, 2));
    PutKeywordValue(h, "SpOhneUnterbr", FormatNumber(p.gamesPerBatch, 5));
    PutKeywordValue(h, "Verlaengerung", switchText(p.extraTime));
    PutKeywordValue(h, "Elfm-Schiessen", switchText(p.shootout));
    PutKeywordValue(h, "Oberfoulstrafen", switchText(p.obfRule));
    PutKeywordValue(h, "DMatrix-Datei", p.disciplineMatrixFile);
    PutKeywordValue(h, "UN3-RK-Wk", FormatNumber(p.redCardRate, 2));
    PutKeywordValue(h, "Farben", display.colourSpec);
    for (int k = 1; k <= 8; ++k) {
        if (all[k - 1].rowValueTotal() > 0)
            PutKeywordValue(h, LineupKeyword(k), LineupText(all[k - 1]));
        else
            RemoveKeyword(h, LineupKeyword(k));
    }
}

void TakeSettings(int h, SimParameters& p, DisplaySettings& display) {
    takeNumber(h, "Torw-Wuerfel", 1, 99, p.goalkeeperDie);
    takeNumber(h, "Ausp-Wuerfel", 1, 99, p.sweeperDie);
    takeNumber(h, "Elfm-Wuerfel", 1, 99, p.penaltyDie);
    takeNumber(h, "Elfm-Wahrsch.", 0, 99, p.penaltyPercent);
    takeNumber(h, "Elfm-Fehl-Wk", 0, 99, p.penaltyMissPercent);
    takeNumber(h, "UpdateFrequenz", 1, 1000, display.updateFrequency);
    takeNumber(h, "SpOhneUnterbr", 10, 10000, p.gamesPerBatch);
    takeSwitch(h, "Verlaengerung", p.extraTime);
    takeSwitch(h, "Elfm-Schiessen", p.shootout);
    takeSwitch(h, "Oberfoulstrafen", p.obfRule);
    takeText(h, "DMatrix-Datei", p.disciplineMatrixFile);
    takeNumber(h, "UN3-RK-Wk", 0, 999, p.redCardRate);
    takeText(h, "Farben", display.colourSpec);
}

void TakeLineups(int h, Lineup (&all)[8]) {
    for (Lineup& l : all) clearLineup(l);
    for (int k = 1; k <= 8; ++k) {
        std::string text;
        if (GetKeywordValue(h, LineupKeyword(k), text)) LineupFromText(text, all[k - 1]);
    }
}

void PutChoiceWeights(int h, const ChoiceWeights& w) {
    // Equal weights such as 2,2,2 are not kept as numbers; with no line, TakeChoiceWeights returns
    // kEvenChoiceWeights.
    if (w[0] == w[1] && w[1] == w[2]) {
        RemoveKeyword(h, kChoiceWeightsKeyword);
        return;
    }
    PutKeywordValue(h, kChoiceWeightsKeyword,
                    std::to_string(w[0]) + ',' + std::to_string(w[1]) + ',' + std::to_string(w[2]));
}

ChoiceWeights TakeChoiceWeights(int h) {
    std::string text;
    if (!GetKeywordValue(h, kChoiceWeightsKeyword, text)) return kEvenChoiceWeights;
    ChoiceWeights w{};
    std::size_t k = 0, start = 0;
    int sum = 0;
    for (; k < 3; ++k) {
        // The third number runs to the end of the text. For "3,1,1" the pieces start at 0, 2 and
        // 4; with fewer than two commas the find fails and the even weights are returned.
        const std::size_t end = k < 2 ? text.find(',', start) : text.size();
        if (end == std::string::npos) return kEvenChoiceWeights;
        int16 n = -1;
        if (!parseInt16(text.substr(start, end - start), n) || n < 0 || n > 99) return kEvenChoiceWeights;
        w[k] = n;
        sum += n;
        start = end + 1;
    }
    // Three zeros pass the range check one by one, so only the sum can turn them away.
    return sum > 0 ? w : kEvenChoiceWeights;
}

}  // namespace kb
