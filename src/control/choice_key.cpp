/*
 * Turns the grid's statistics into the choice view and runs its key loop. Each pass rebuilds the
 * view from the model, draws it and waits for a key, so a changed weight shows at once. Pairing
 * figures come from the exact result or the simulated tally, and a decision is made only when no
 * active pairing lacks them. The weights live in the model's choiceWeights, which the loop
 * replaces only with a set that still weighs something.
 */
#include "control/choice_key.h"

#include "model/model.h"
#include "platform/platform.h"
#include "report/results.h"
#include "screen/mainscreen.h"

namespace kb {

namespace {

// The pairing's expected points of both sides, or nothing without figures.
std::optional<PairingResult> figuresOf(int i, int j) {
    // Any method other than Exact falls through to the game counts, so a pairing still being
    // computed shows its simulated figures once it has games.
    const PairingStats& s = stats(i, j);
    const PairingId id = PairingId::of(i, j);
    if (s.method == PairingMethod::Exact) {
        ExactResult e;
        e.win = s.exact.win;
        e.draw = s.exact.draw;
        e.loss = s.exact.loss;
        return ExactPairingResult(id, e, {});
    }
    if (s.games <= 0) return std::nullopt;
    MatchTally t;
    t.games = s.games;
    t.team1Wins = s.team1Wins;
    t.draws = s.draws;
    t.team2Wins = s.team2Wins;
    return SimulatedResult(id, t);
}

// Some lineup of team 2 weighs more than 0: an active one, or any while
// none is active.
bool weighsSomething(const ChoiceWeights& w) {
    // With weights 0, 0, 5 and only x active, all is 5 but active is 0, so the answer is false;
    // with no lineup active the same weights give true.
    int all = 0, active = 0;
    bool anyActive = false;
    for (int j = 1; j <= 3; ++j) {
        const int weight = w[static_cast<std::size_t>(j - 1)];
        all += weight;
        if (team2(j).active()) {
            active += weight;
            anyActive = true;
        }
    }
    return anyActive ? active > 0 : all > 0;
}

}  // namespace

ChoiceViewData CurrentChoice() {
    ChoiceViewData v;
    v.weights = choiceWeights;
    DecisionInput in;
    bool complete = true;
    for (int i = 1; i <= 5; ++i) v.team1Active[i - 1] = team1(i).active();
    for (int j = 1; j <= 3; ++j) v.team2Active[j - 1] = team2(j).active();
    for (int j = 1; j <= 3; ++j)
        if (v.team2Active[j - 1]) {
            // Team 2's lineups go in by slot number, 6 to 8 for j 1 to 3.
            in.team2.push_back(j + 5);
            in.weights2.push_back(choiceWeights[static_cast<std::size_t>(j - 1)]);
        }
    for (int i = 1; i <= 5; ++i) {
        if (!v.team1Active[i - 1]) continue;
        in.team1.push_back(i);
        in.weights1.push_back(1);
        // Opens one row per active lineup of team 1; its columns are then pushed in the order of
        // in.team2, so points and weights line up by index.
        in.points1.emplace_back();
        in.points2.emplace_back();
        for (int j = 1; j <= 3; ++j) {
            if (!v.team2Active[j - 1]) continue;
            const std::optional<PairingResult> r = figuresOf(i, j);
            complete = complete && r.has_value();
            // A pairing without figures still fills its column with a default result, which keeps
            // the indices aligned; complete is then false and no decision is made from it.
            const PairingResult p = r.value_or(PairingResult{});
            v.cells[i - 1][j - 1] = {r.has_value(), p.points1, p.exact};
            in.points1.back().push_back({p.points1, p.sePoints1, p.exact});
            in.points2.back().push_back({p.points2, p.sePoints2, p.exact});
        }
    }
    // The weights of the active lineups alone may all be 0: then they count
    // alike.
    if (NormalisedWeights(in.weights2).empty()) in.weights2.assign(in.weights2.size(), 1.0);
    if (complete && !in.team1.empty() && !in.team2.empty()) v.decision = MakeDecision(in);
    return v;
}

void ChoiceCommand() {
    for (;;) {
        DrawChoiceView(CurrentChoice());
        platform::waitForKeyQuiet();
        const int key = platform::readKey();
        if (key < 'x' || key > 'z') break;
        // For y, j is 1 and the prompt gets lineup number 2.
        const auto j = static_cast<std::size_t>(key - 'x');
        const std::optional<std::int16_t> typed = TypeChoiceWeight(key - 'x' + 1, choiceWeights[j]);
        // The typed weight is tried on a copy, so a refused set leaves the stored weights
        // untouched.
        ChoiceWeights w = choiceWeights;
        if (typed) w[j] = *typed;
        if (weighsSomething(w)) choiceWeights = w;
    }
    DrawMainScreen();
}

}  // namespace kb
