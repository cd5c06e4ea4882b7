// Rebuilds a lineup from arbitrary text: the row invariants hold, and a
// lineup whose text fits comes back unchanged from its own text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/model.h"
#include "files/paramfile.h"

using namespace kb;

namespace {

// The message goes out before std::abort, which libFuzzer takes as a crash and saves the input
// for; a plain return would count as a pass.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_lineuptext: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Lineup l;
    LineupFromText(text, l);

    int players = 0;
    int hardness = 0, extra = 0, total = 0;
    for (int r = 1; r <= 5; ++r) {
        check(l.hardness[r] >= 0 && l.extraPoints[r] >= 0, "negative hardness or extra points");
        // Rebuilds the row value from its parts: the goalkeeper counts in kRowT, the sweeper in
        // kRowA, each only if positive, and players in the rows from kRowV on. Hardness 2, no
        // extra points and a goalkeeper of 8 must give 10.
        int value = l.hardness[r] + l.extraPoints[r];
        if (r == kRowT && l.goalkeeper > 0) value += l.goalkeeper;
        if (r == kRowA && l.sweeper > 0) value += l.sweeper;
        if (r >= kRowV) {
            // Players fill a row from slot 1 without gaps: 9, 7, -1 passes, 9, -1, 7 does not.
            bool ended = false;
            for (int s = 1; s <= kSlotsPerRow; ++s) {
                const int16 p = l.player(r, s);
                if (p < 0) {
                    check(p == -1, "an empty slot is not -1");
                    ended = true;
                } else {
                    check(!ended, "a player after an empty slot");
                    check(p <= 99, "a player value beyond two digits");
                    value += p;
                    ++players;
                }
            }
        }
        check(l.rowValues[r] == value, "row value is not its parts");
        hardness += l.hardness[r];
        extra += l.extraPoints[r];
        total += l.rowValues[r];
    }
    check(l.hardness.total == hardness && l.extraPoints.total == extra && l.rowValues.total == total,
          "totals do not add up");

    const std::string written = LineupText(l);
    check(written.size() <= kLineupTextCapacity, "lineup text longer than 60");
    Lineup back;
    LineupFromText(written, back);
    // With more than 15 players the text may not hold the whole lineup, so the comparison with the
    // original is left out.
    if (players <= 15) {
        check(back.hardness == l.hardness && back.extraPoints == l.extraPoints && back.rowValues == l.rowValues &&
                  back.goalkeeper == l.goalkeeper && back.sweeper == l.sweeper,
              "lineup text does not round-trip");
        for (int r = kRowV; r <= kRowS; ++r)
            for (int s = 1; s <= kSlotsPerRow; ++s) check(back.player(r, s) == l.player(r, s), "players differ");
    }
    // Holds for a cut lineup too: what was written once must read back and be written the same way
    // again.
    check(LineupText(back) == written, "the written text is not stable");
    return 0;
}
