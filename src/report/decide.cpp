/*
 * Turns pairing results into points tables by active lineup, and prints the decision made from
 * such tables as text, CSV or JSON. CheckWeights has to look at the weights first, because
 * TeamWeights reads active lineups alone and would pass over a weight given to an inactive one.
 * The input tables of both teams have team 1's lineups as rows and team 2's as columns, whereas a
 * printed side has its own lineups as rows and its opponents as columns. The writers therefore
 * take column labels from the other side's rows, and position k or j means the same lineup in
 * every list of a team.
 */
#include "report/decide.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "platform/platform.h"
#include "report/messages.h"
#include "report/optimise_writers.h"

namespace kb {

namespace {

using platform::formatFixed;

std::string letterOf(int lineup) { return LineupLetter(lineup); }

// Lineups count from 1 and the weights from 0, so lineup 6 reads weights[5]. A negative value
// marks a lineup that was given no weight; 0 is a weight like any other.
double weightOf(const DecideOptions& o, int lineup) { return o.weights[static_cast<std::size_t>(lineup - 1)]; }

// Goes through 1..5 for team 1 and 6..8 for team 2, in rising order. The lineup lists, weights and
// points tables of the input all follow this order, so a change here shifts them together.
std::vector<int> activeOf(const Scenario& s, int team) {
    std::vector<int> out;
    for (int k = team == 1 ? 1 : 6; k <= (team == 1 ? 5 : 8); ++k)
        if (s.lineup(k).active()) out.push_back(k);
    return out;
}

}  // namespace

// Stops at the first offending lineup by number. A weight of 0 on an inactive lineup is refused
// too, as only a negative value counts as not given.
std::string CheckWeights(const Scenario& s, const DecideOptions& o, const std::string& file) {
    for (int k = 1; k <= 8; ++k)
        if (weightOf(o, k) >= 0 && !s.lineup(k).active()) return report_messages::weightOfEmptyLineup(file, letterOf(k));
    return "";
}

// Takes two passes, since the weight of a lineup left out depends on whether a teammate was named.
// With x, y and z active, x=3 and z=1 give {3, 0, 1}; naming none of them gives {1, 1, 1},
// whatever the other team was given.
std::vector<double> TeamWeights(const Scenario& s, const DecideOptions& o, int team) {
    const std::vector<int> active = activeOf(s, team);
    bool named = false;
    for (int k : active) named = named || weightOf(o, k) >= 0;
    std::vector<double> w;
    // The maximum turns the negative mark of an unnamed lineup into 0.
    for (int k : active) w.push_back(!named ? 1.0 : std::max(weightOf(o, k), 0.0));
    return w;
}

// Fills both tables by searching the place of each row's two lineups. The weights come from
// TeamWeights, so they match team1 and team2 entry by entry.
DecisionInput DecisionInputOf(const Scenario& s, const std::vector<PairingResult>& rows, const DecideOptions& o) {
    DecisionInput in;
    in.team1 = activeOf(s, 1);
    in.team2 = activeOf(s, 2);
    in.weights1 = TeamWeights(s, o, 1);
    in.weights2 = TeamWeights(s, o, 2);
    in.points1.assign(in.team1.size(), std::vector<Estimate>(in.team2.size()));
    // Copied for its shape: points2 is indexed [team 1][team 2] as well, not the other way round.
    in.points2 = in.points1;
    for (const PairingResult& r : rows)
        for (std::size_t i = 0; i < in.team1.size(); ++i)
            for (std::size_t j = 0; j < in.team2.size(); ++j) {
                // Matching by lineup number makes the order of the rows irrelevant. A row whose
                // lineup is not active finds no place, and a second row for the same pairing would
                // replace the first.
                if (r.id.lineup1() != in.team1[i] || r.id.lineup2() != in.team2[j]) continue;
                in.points1[i][j] = {r.points1, r.sePoints1, r.exact};
                in.points2[i][j] = {r.points2, r.sePoints2, r.exact};
            }
    return in;
}

namespace {

// ---- Text ------------------------------------------------------------------

std::string right(const std::string& text, std::size_t width) {
    // Text that fills the width comes back whole, never cut; the test also keeps the unsigned
    // subtraction from wrapping round.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The other team's lineups of a side.
std::vector<int> opponentsOf(const Decision& d, const DecisionSide& side) {
    // Tells the sides apart by address, so side must be d.team1 or d.team2 itself. A copy of team
    // 1's side would be taken for team 2's and get its own lineups back.
    const DecisionSide& other = &side == &d.team1 ? d.team2 : d.team1;
    std::vector<int> out;
    for (const DecisionRow& r : other.rows) out.push_back(r.lineup);
    return out;
}

// "x 0.5000, y 0.2500, z 0.2500" (with 3 decimals "x 0.500, ...")
std::string sharesText(const std::vector<int>& lineups, const std::vector<double>& shares, int decimals = 4) {
    std::string text;
    for (std::size_t k = 0; k < lineups.size(); ++k)
        text += (k ? ", " : "") + letterOf(lineups[k]) + ' ' + formatFixed(shares[k], decimals);
    return text;
}

// The heading and the rows must use the same widths: 8 for each opponent, 9 for the average, 8 for
// the rest. The se column appears in both or in neither, depending on d.estimated.
void writeSideText(std::ostream& out, const Decision& d, const DecisionSide& side, int team) {
    const std::vector<int> opponents = opponentsOf(d, side);
    out << "team " << team << "'s expected points, weights " << sharesText(opponents, side.weights, 3) << ":\n";
    out << "lineup";
    for (int k : opponents) out << right(letterOf(k), 8);
    out << right("average", 9) << (d.estimated ? right("se", 8) : "") << right("worst", 8) << right("mix", 8) << '\n';
    for (const DecisionRow& r : side.rows) {
        // One letter and five blanks take up the six characters of "lineup" in the heading.
        out << letterOf(r.lineup) << "     ";
        for (const Estimate& e : r.against) out << right(formatFixed(e.value, 4), 8);
        out << right(formatFixed(r.average.value, 4), 9);
        if (d.estimated) out << right(formatFixed(r.average.se, 4), 8);
        // The mix is stored beside the rows, not in them, so the row's index is worked out from
        // its address. This needs the loop to go by reference; a copied row would give a
        // meaningless index.
        out << right(formatFixed(r.worst, 4), 8) << right(formatFixed(side.mix[&r - side.rows.data()], 4), 8);
        out << (r.tiedWithBest ? "  ~" : "") << '\n';
    }
}

// The simulated pairings ("a-x, b-y"; "every pairing" when all are).
std::string simulatedPairings(const Decision& d) {
    std::string names;
    // Stays true until an exact pairing turns up, in which case the names are listed one by one.
    bool all = true;
    for (const DecisionRow& r : d.team1.rows)
        for (std::size_t j = 0; j < r.against.size(); ++j)
            if (!r.against[j].exact)
                names += (names.empty() ? "" : ", ") + letterOf(r.lineup) + '-' + letterOf(d.team2.rows[j].lineup);
            else
                all = false;
    return all ? "every pairing" : names;
}

// safest and best are positions in side.rows, not lineup numbers, so the side must have at least
// one row.
void writeChoices(std::ostream& out, const DecisionSide& side, int team) {
    const DecisionRow& safest = side.rows[side.safest];
    const DecisionRow& best = side.rows[side.best];
    out << "safest for team " << team << ": " << letterOf(safest.lineup) << " (worst case "
        << formatFixed(safest.worst, 4) << " expected points)\n";
    out << "best weighted for team " << team << ": " << letterOf(best.lineup) << " (average "
        << formatFixed(best.average.value, 4) << " expected points)\n";
}

void writeText(std::ostream& out, const Decision& d) {
    writeSideText(out, d, d.team1, 1);
    out << '\n';
    writeSideText(out, d, d.team2, 2);
    out << '\n';
    const GameSolution& g = d.game;
    out << "equilibrium of the points difference (team 1's minus team 2's): " << formatFixed(g.value, 4) << '\n';
    // opponentsOf team 2 gives team 1's lineups, which is the order of team 1's mix; the next line
    // does the reverse.
    out << "team 1's mix: " << sharesText(opponentsOf(d, d.team2), d.team1.mix) << '\n';
    out << "team 2's mix: " << sharesText(opponentsOf(d, d.team1), d.team2.mix) << '\n';
    // The two bounds enclose the value of the game. Their distance is printed on its own because
    // twelve decimals can make them look equal when they are not.
    out << "certificate: team 1's mix guarantees at least " << formatFixed(g.rowGuarantee, 12) << '\n'
        << "             team 2's mix allows at most      " << formatFixed(g.colBound, 12) << " (apart by "
        << ShortestNumber(std::abs(g.colBound - g.rowGuarantee)) << ")\n";
    if (d.estimated)
        out << "simulated, so the mix rests on estimates: " << simulatedPairings(d) << '\n'
            << "~: an average that cannot be told apart from the best at two standard errors\n";
    writeChoices(out, d.team1, 1);
    writeChoices(out, d.team2, 2);
}

// ---- CSV and JSON ------------------------------------------------------------

std::string fine(const Estimate& e) { return formatFixed(e.value, e.exact ? 6 : 4); }
// For figures drawn from a whole row, such as the average and the worst case, which have no single
// estimate to tell whether they are exact.
std::string fine(double v, bool exact) { return formatFixed(v, exact ? 6 : 4); }

// One simulated pairing is enough to make the row's average and worst case count as simulated.
bool allExact(const DecisionRow& r) {
    for (const Estimate& e : r.against)
        if (!e.exact) return false;
    return true;
}

void writeCsv(std::ostream& out, const Decision& d) {
    out << "team,lineup,a,b,c,d,e,x,y,z,average,se_average,worst,mix,tied,best,safest,value,method\n";
    for (int team = 1; team <= 2; ++team) {
        const DecisionSide& side = team == 1 ? d.team1 : d.team2;
        const std::vector<int> opponents = opponentsOf(d, side);
        // The game is solved for team 1's points minus team 2's, so team 2 sees the sign reversed:
        // 0.25 becomes -0.25.
        const double value = team == 1 ? d.game.value : -d.game.value;
        for (std::size_t k = 0; k < side.rows.size(); ++k) {
            const DecisionRow& r = side.rows[k];
            const bool exact = allExact(r);
            out << team << ',' << letterOf(r.lineup);
            // Every row has all eight opponent columns, so that both teams fit one heading. Own
            // teammates and inactive opponents leave their field empty: a row of team 1 facing x
            // and z has five empty fields, x, an empty one, then z.
            for (int column = 1; column <= 8; ++column) {
                out << ',';
                for (std::size_t o = 0; o < opponents.size(); ++o)
                    if (opponents[o] == column) out << fine(r.against[o]);
            }
            out << ',' << fine(r.average.value, exact) << ',' << formatFixed(r.average.se, 4) << ','
                << fine(r.worst, exact) << ',' << formatFixed(side.mix[k], 6) << ',' << (r.tiedWithBest ? 1 : 0)
                << ',' << (k == side.best ? 1 : 0) << ',' << (k == side.safest ? 1 : 0) << ','
                << formatFixed(value, d.estimated ? 4 : 6) << ',' << (exact ? "exact" : "sim") << '\n';
        }
    }
}

// {"x": 0.5, "y": 0.25}
std::string sharesObject(const std::vector<int>& lineups, const std::vector<double>& shares) {
    std::string text = "{";
    for (std::size_t k = 0; k < lineups.size(); ++k)
        text += (k ? ", \"" : "\"") + letterOf(lineups[k]) + "\": " + formatFixed(shares[k], 6);
    return text + "}";
}

// Writes one object without a line end, so that the caller can go on with a comma.
void writeSideJson(std::ostream& out, const Decision& d, const DecisionSide& side) {
    const std::vector<int> opponents = opponentsOf(d, side);
    out << "{\n    \"weights\": " << sharesObject(opponents, side.weights) << ",\n    \"lineups\": [";
    for (std::size_t k = 0; k < side.rows.size(); ++k) {
        const DecisionRow& r = side.rows[k];
        const bool exact = allExact(r);
        out << (k ? ",\n" : "\n") << "      {\"lineup\": \"" << letterOf(r.lineup) << "\", \"against\": [";
        for (std::size_t o = 0; o < opponents.size(); ++o)
            out << (o ? ", " : "") << "{\"lineup\": \"" << letterOf(opponents[o]) << "\", \"points\": "
                << fine(r.against[o]) << ", \"se\": " << formatFixed(r.against[o].se, 4) << ", \"method\": \""
                << (r.against[o].exact ? "exact" : "sim") << "\"}";
        out << "], \"average\": " << fine(r.average.value, exact) << ", \"se_average\": "
            << formatFixed(r.average.se, 4) << ", \"worst\": " << fine(r.worst, exact)
            << ", \"mix\": " << formatFixed(side.mix[k], 6) << ", \"tied\": " << (r.tiedWithBest ? "true" : "false")
            << "}";
    }
    out << "\n    ],\n    \"best\": \"" << letterOf(side.rows[side.best].lineup) << "\",\n    \"safest\": \""
        << letterOf(side.rows[side.safest].lineup) << "\"\n  }";
}

// Carries on the object that WriteJsonHeader leaves open: the first text here starts with a comma,
// and the last one closes the equilibrium and then the whole object.
void writeJson(std::ostream& out, const ReportHeader& h, const Decision& d) {
    WriteJsonHeader(out, h);
    out << ",\n  \"team1\": ";
    writeSideJson(out, d, d.team1);
    out << ",\n  \"team2\": ";
    writeSideJson(out, d, d.team2);
    const GameSolution& g = d.game;
    out << ",\n  \"equilibrium\": {\"value\": " << ShortestNumber(g.value)
        << ", \"team1_mix\": " << sharesObject(opponentsOf(d, d.team2), d.team1.mix)
        << ", \"team2_mix\": " << sharesObject(opponentsOf(d, d.team1), d.team2.mix)
        << ", \"team1_guarantee\": " << ShortestNumber(g.rowGuarantee)
        << ", \"team2_bound\": " << ShortestNumber(g.colBound)
        << ", \"estimated\": " << (d.estimated ? "true" : "false") << "}\n}\n";
}

}  // namespace

// The header goes into the JSON form alone; text and CSV start directly with their tables.
void WriteDecision(std::ostream& out, ReportFormat format, const ReportHeader& header, const Decision& decision) {
    switch (format) {
        case ReportFormat::Text:
            writeText(out, decision);
            break;
        case ReportFormat::Csv:
            writeCsv(out, decision);
            break;
        case ReportFormat::Json:
            writeJson(out, header, decision);
            break;
    }
}

}  // namespace kb
