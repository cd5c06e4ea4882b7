// Copying one lineup onto another, or exchanging two, with the resets of
// every lineup that receives new contents.
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb {

namespace {

struct LineupRef {
    int team = 0;   // 1 or 2
    int index = 0;  // 1..5 or 1..3
    // Numbers both teams in one run for lineup(): team 1 takes slots 1 to 5, team 2 slots 6 to 8,
    // so key y, {2, 2}, gives slot 7.
    int slot() const { return team == 1 ? index : 5 + index; }
};

// a..e / x..z in either case; false for any other key.
bool lineupForKey(int key, LineupRef& ref) {
    int up = AsciiUpper(key);
    if (up >= 'A' && up <= 'E') {
        ref = {1, up - 'A' + 1};
        return true;
    }
    if (up >= 'X' && up <= 'Z') {
        ref = {2, up - 'X' + 1};
        return true;
    }
    return false;
}

// Figures gathered with the old contents no longer apply, so the pairings against all opponents
// are cleared: three for a team 1 lineup, five for a team 2 one.
void lineupReceived(const LineupRef& ref) {
    if (ref.team == 1) {
        DrawLineupPanel(ref.index, 0);
        for (int j = 1; j <= 3; ++j) clearPairing(stats(ref.index, j));
    } else {
        DrawLineupPanel(0, ref.index);
        for (int i = 1; i <= 5; ++i) clearPairing(stats(i, ref.index));
    }
}

}  // namespace

void CopyOrSwapLineups(bool copy) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" Aufstellung ");
    WriteText(copy ? "kopieren" : "tauschen");
    WriteText(": Welche Aufstellung (a..e, x..z) ? ");
    UseNormalColours();
    WriteText(" ");
    int first = ReadKeySimulating();
    LineupRef source;
    // Any other key cancels; up to the second check no lineup has been changed.
    if (!lineupForKey(first, source)) return;

    ClearPromptArea();
    std::string prompt = copy ? " Kopiere _ auf " : " Tausche _ mit ";
    // Shows the key as typed, in its own case; the check above guarantees a letter.
    prompt[prompt.find('_')] = static_cast<char>(first);
    UseNormalColours();
    WriteText(prompt);
    UseInverseColours();
    WriteText(" (a..e, x..z) ? ");
    UseNormalColours();
    WriteText(" ");
    int second = ReadKeySimulating();
    LineupRef destination;
    if (!lineupForKey(second, destination)) return;

    // The buffer keeps the source, which a swap overwrites before the destination is written.
    // Naming the same lineup twice leaves its contents as they were but still clears its pairings.
    Lineup buffer = lineup(source.slot());
    if (!copy) lineup(source.slot()) = lineup(destination.slot());
    lineup(destination.slot()) = buffer;
    lineupReceived(destination);
    // A copy leaves the source unchanged, so its pairings with other lineups keep their games.
    if (!copy) lineupReceived(source);
    RequestGridRedraw();
}

}  // namespace kb
