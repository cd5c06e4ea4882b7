#include "control/optimise_key.h"

#include <chrono>
#include <string>
#include <vector>

#include "control/scheduler.h"
#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "model/model.h"
#include "platform/platform.h"
#include "exact/exact.h"
#include "optimise/objective.h"
#include "optimise/search.h"
#include "optimise/space.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "sim/random.h"
#include "sim/sim.h"

namespace kb {

namespace {

// Ctrl-L repaints the terminal during the search as at the main menu.
constexpr int kKeyCtrlL = 12;
// Lineups evaluated per step: each pairing costs at most about one exact
// cell's budget, so that a key waits a fraction of a second at most.
constexpr std::size_t kLineupsPerStep = 4;

// Slots 1..8 for a..e, x..z in either case; 0 for any other key.
int slotForKey(int key) {
    const int up = AsciiUpper(key);
    if (up >= 'A' && up <= 'E') return up - 'A' + 1;
    if (up >= 'X' && up <= 'Z') return up - 'X' + 6;
    return 0;
}

// Shows the prompt (inverse) after an optional lead text (normal) and
// reads the answer: a slot, or 0.
int askSlot(const std::string& lead, const char* question) {
    ClearPromptArea();
    UseNormalColours();
    if (!lead.empty()) WriteText(lead);
    UseInverseColours();
    WriteText(question);
    UseNormalColours();
    WriteText(" ");
    return slotForKey(ReadKeySimulating());
}

// The keys that came during a step: ESC asks to stop, Ctrl-L repaints,
// the others are read and dropped.
bool escapePressed() {
    bool escape = false;
    while (platform::keyWaiting()) {
        const int key = platform::readKey();
        if (key == platform::kKeyEsc) escape = true;
        if (key == kKeyCtrlL) platform::repaintTerminal();
    }
    return escape;
}

struct Progress {
    const SearchSpace& space;
    std::int64_t evaluations = 0;
    double units = 0;  // the exact computations' work
    double best = 0;
    bool any = false;
    std::chrono::steady_clock::time_point shown{};

    // Row 24: the evaluations so far and the best feasible value, at most
    // every 200 ms.
    void show(const std::vector<Lineup>& batch, const std::vector<double>& values) {
        evaluations += static_cast<std::int64_t>(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (withinSpace(space, batch[i]) && (!any || values[i] > best)) {
                best = values[i];
                any = true;
            }
        const auto now = std::chrono::steady_clock::now();
        if (now - shown < std::chrono::milliseconds(200)) return;
        shown = now;
        GotoRC(24, 2);
        UseNormalColours();
        WriteLong(evaluations, 8);
        WriteText(" Aufstellungen bewertet, beste ");
        WriteReal(6, 3, best);
        WriteText(" Punkte  (ESC = Abbruch)");
        ClearToEndOfLine();
        platform::showKeyEffects();
    }
};

void received(int slot) {
    if (slot <= 5) {
        DrawLineupPanel(slot, 0);
        for (int j = 1; j <= 3; ++j) clearPairing(stats(slot, j));
    } else {
        DrawLineupPanel(0, slot - 5);
        for (int i = 1; i <= 5; ++i) clearPairing(stats(i, slot - 5));
    }
    RequestGridRedraw();
}

std::vector<Lineup> opponentsOf(int slot) {
    std::vector<Lineup> out;
    for (int k = slot <= 5 ? 6 : 1; k <= (slot <= 5 ? 8 : 5); ++k)
        if (lineup(k).active()) out.push_back(lineup(k));
    return out;
}

}  // namespace

void OptimiseCommand() {
    const int slot = askSlot("", " Optimieren: Welche Aufstellung (a..e, x..z) ? ");
    if (slot == 0) return;
    std::string lead = " Optimiere _ nach ";
    lead[lead.find('_')] = static_cast<char>(slot <= 5 ? 'a' + slot - 1 : 'x' + slot - 6);
    const int target = askSlot(lead, " (a..e, x..z) ? ");
    const std::vector<Lineup> opponents = opponentsOf(slot);
    if (target == 0 || !lineup(slot).active() || opponents.empty()) return;

    Opposition opp = makeOpposition(opponents, simParameters, disciplineMatrix, slot > 5);
    // Pairings too dear for an exact cell are simulated.
    opp.rule = {true, kExactCellBudget, 100000, kDefaultSeed};
    const Lineup base = lineup(slot);
    const SearchSpace space = makeSearchSpace(base, SpaceRequest{});
    Progress progress{space};
    SearchSettings s;
    s.budget = 60 * kExactUnitsPerSecond;
    s.work = [&progress] { return progress.units; };
    s.batchSize = kLineupsPerStep;
    s.stop = escapePressed;
    const BatchObjective f = [&](const std::vector<Lineup>& batch, std::vector<double>& values) {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const std::vector<Outcome> outcomes = evaluateOutcomes(batch[i], opp);
            for (const Outcome& x : outcomes) progress.units += x.units;
            values[i] = objectiveValue(ObjectiveKind::Points, outcomes, PointsRule{});
        }
        progress.show(batch, values);
    };
    CursorOff();
    const SearchResult r = runSearch(space, f, s);
    CursorOn();
    if (r.best.empty()) return;
    lineup(target) = r.best.front().lineup;
    received(target);
}

}  // namespace kb
