/*
 * Works out how much a lineup's objective changes when one point is added to or taken from each of
 * its five rows, and prints the result as text, CSV or JSON. RunSensitivity loads the scenario,
 * checks the request and collects the active opponents. It then hands an Objective to tableOf,
 * which evaluates the unchanged lineup first and then each change through changeOf and WithPoint.
 * An evaluation that stops at the budget ends the whole table: the empty result travels back up
 * while Objective::over keeps the name of the pairing for the error message.
 */
#include "report/sensitivity.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "model/pairing.h"
#include "platform/platform.h"
#include "report/decide.h"
#include "report/load.h"
#include "report/messages.h"
#include "report/optimise_writers.h"
#include "optimise/objective.h"
#include "sim/sim.h"

namespace kb {

namespace {

using platform::formatFixed;
namespace msg = report_messages;

// Indexed by row - 1: row 1 is 'T', row 5 is 'S'.
constexpr const char* kRowNames = "TAVMS";

std::string letterOf(int lineup) { return LineupLetter(lineup); }

// The slot of row r (3..5) whose player gains (+1) or loses (-1) the
// point; 0 when none may.
int slotFor(const Lineup& l, int r, int delta) {
    // Slots count from 1, so 0 can mean that none was found. The strict < keeps the first of
    // equally weak players and >= moves on to the last of equally strong ones. A row 7, 5, 5 gains
    // in slot 2 and becomes 7, 6, 5; a row 7, 7, 5 loses in slot 2 and becomes 7, 6, 5. Both stay
    // in descending order.
    int chosen = 0;
    for (int slot = 1; slot <= kSlotsPerRow && l.player(r, slot) >= 0; ++slot) {
        const int v = l.player(r, slot);
        if (delta > 0 ? v < 99 && (chosen == 0 || v < l.player(r, chosen))
                      : v > 0 && (chosen == 0 || v >= l.player(r, chosen)))
            chosen = slot;
    }
    return chosen;
}

}  // namespace

std::optional<Lineup> WithPoint(const Lineup& lineup, int row, int delta) {
    // Changes a copy, so the caller's lineup stays as the base for the next change.
    Lineup l = lineup;
    int16* player = nullptr;
    if (row == kRowT) player = &l.goalkeeper;
    if (row == kRowA && l.sweeper >= 0) player = &l.sweeper;
    if (row >= kRowV) {
        const int slot = slotFor(l, row, delta);
        if (slot > 0) player = &l.player(row, slot);
    }
    // slotFor has already kept rows V, M and S within 0..99; the goalkeeper and the sweeper get
    // their range check here.
    if (player == nullptr || *player + delta < 0 || *player + delta > 99) return std::nullopt;
    *player = static_cast<int16>(*player + delta);
    // The row values are derived from the players, and tableOf and the writers read them, so they
    // have to follow the changed figure.
    recomputeRowValues(l);
    if (!l.active()) return std::nullopt;
    return l;
}

namespace {

// The objective of a lineup against the opposition, computed exactly
// within the budget of each pairing; nothing when one stops at the budget
// (`over` then names the first such one).
struct Objective {
    // Held by reference: the Opposition must outlive this object.
    const Opposition& opposition;
    ObjectiveKind kind;
    PointsRule points;
    std::vector<double> weights;  // normalised, one per opponent
    std::vector<int> opponents;   // their lineup numbers
    std::string over;

    std::optional<double> operator()(const Lineup& l, const std::string& change) {
        const std::vector<Outcome> outcomes = evaluateOutcomes(l, opposition);
        // A minimum has to start from a real value, since a start at 0 would hide every positive
        // one. This needs at least one outcome, which RunSensitivity ensures by refusing a lineup
        // without opponents.
        double value = kind == ObjectiveKind::MinPoints ? expectedPoints(outcomes.front(), points) : 0;
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            // An outcome that is not exact counts as stopped too, so simulated figures don't mix
            // with exact ones in a table.
            if (outcomes[k].overBudget || !outcomes[k].exact) {
                if (over.empty()) over = change + " against " + letterOf(opponents[k]);
                return std::nullopt;
            }
            // Outcome k belongs to opponents[k] and weights[k]. With weights 0.25 and 0.75 and win
            // probabilities 0.4 and 0.6 the value is 0.1 + 0.45 = 0.55. The least points ignore
            // the weights.
            const double p = expectedPoints(outcomes[k], points);
            if (kind == ObjectiveKind::MinPoints) value = std::min(value, p);
            else value += weights[k] * (kind == ObjectiveKind::Win ? outcomes[k].win : p);
        }
        return value;
    }
};

// One change: its effect on the objective, and with the total kept the
// other row (1..5) that pays for it or receives the point.
struct Change {
    // Empty when the move is not possible, which the output keeps apart from a gain of 0.
    std::optional<double> gain;
    // 0 when the total is not kept or no counter-move was possible.
    int other = 0;
};

struct RowLine {
    int row = 0;
    int value = 0;
    Change plus, minus;
};

// The gains in the rows are differences from `base`, the objective of the unchanged lineup.
struct Table {
    std::vector<RowLine> rows;
    double base = 0;
    bool totalKept = false;
};

// Names a change for the budget message: row 3, delta +1 and other row 4 give "V+1, M-1" after the
// lineup's letter and "with".
std::string changeName(int lineup, int row, int delta, int other) {
    std::string name = letterOf(lineup) + " with " + kRowNames[row - 1] + (delta > 0 ? "+1" : "-1");
    if (other) name += std::string(", ") + kRowNames[other - 1] + (delta > 0 ? "-1" : "+1");
    return name;
}

// The change of one row alone, or with the total kept the best of the
// other rows' counter-moves. False when the budget stopped it.
bool changeOf(const Lineup& l, int lineup, int row, int delta, bool keep, Objective& f, double base, Change& out) {
    // An impossible move is no failure: the result is true and `out` keeps its empty gain.
    const std::optional<Lineup> moved = WithPoint(l, row, delta);
    if (!moved) return true;
    if (!keep) {
        const std::optional<double> v = f(*moved, changeName(lineup, row, delta, 0));
        if (!v) return false;
        out.gain = *v - base;
        return true;
    }
    for (int other = 1; other <= 5; ++other) {
        // Moving the point back into the same row would only undo the change.
        if (other == row) continue;
        // The counter-move starts from the lineup already moved, so both halves must be allowed
        // one after the other.
        const std::optional<Lineup> both = WithPoint(*moved, other, -delta);
        if (!both) continue;
        const std::optional<double> v = f(*both, changeName(lineup, row, delta, other));
        if (!v) return false;
        // The highest value wins for a lost point as well: of -0.02 and -0.01 it takes -0.01, the
        // smaller loss. A tie stays with the lower row number, because a later row must be
        // strictly better.
        if (!out.gain || *v - base > *out.gain) {
            out.gain = *v - base;
            out.other = other;
        }
    }
    return true;
}

// Costs up to 11 evaluations of the objective, or 41 with the total kept (the base, then 5 rows by
// 2 directions by 4 other rows), each against all the opponents. Returns nothing as soon as one
// stops at the budget.
std::optional<Table> tableOf(const Lineup& l, int lineup, bool keep, Objective& f) {
    Table t;
    t.totalKept = keep;
    const std::optional<double> base = f(l, letterOf(lineup));
    if (!base) return std::nullopt;
    t.base = *base;
    for (int row = 1; row <= 5; ++row) {
        RowLine line{row, l.rowValues[row], {}, {}};
        if (!changeOf(l, lineup, row, +1, keep, f, t.base, line.plus) ||
            !changeOf(l, lineup, row, -1, keep, f, t.base, line.minus))
            return std::nullopt;
        t.rows.push_back(line);
    }
    // By the gain of a point, rows that cannot gain one last.
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const RowLine& a, const RowLine& b) {
        return a.plus.gain.value_or(-1e300) > b.plus.gain.value_or(-1e300);
    });
    return t;
}

// ---- Output --------------------------------------------------------------------

const char* objectiveName(ObjectiveKind k) {
    return k == ObjectiveKind::Win ? "win" : k == ObjectiveKind::MinPoints ? "minpoints" : "points";
}

const char* objectiveText(ObjectiveKind k) {
    return k == ObjectiveKind::Win ? "win probability" : k == ObjectiveKind::MinPoints
                                                             ? "least expected points"
                                                             : "expected points";
}

// The sign is read from the formatted text, so a zero gain prints as "+0.000000"; a lone "-" marks
// a move that is not possible.
std::string signedText(const std::optional<double>& v) {
    if (!v) return "-";
    const std::string t = formatFixed(*v, 6);
    return t[0] == '-' ? t : "+" + t;
}

// Joins the values of rows 1 to 5, for example "5-0-12-9-7".
std::string rowsText(const Lineup& l) {
    std::string t;
    for (int r = 1; r <= 5; ++r) {
        if (r > 1) t += '-';
        t += std::to_string(l.rowValues[r]);
    }
    return t;
}

std::string otherText(const Change& c) { return c.other ? std::string(1, kRowNames[c.other - 1]) : ""; }

// Pads on the left. Text longer than the width is kept whole and pushes the rest of its line to
// the right.
std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void writeText(std::ostream& out, const Lineup& l, int lineup, const Objective& f, const Table& t) {
    out << "lineup " << letterOf(lineup) << " (rows " << rowsText(l) << ", total " << l.rowValueTotal()
        << (t.totalKept ? ", kept" : "") << "): " << objectiveText(f.kind) << ' ' << formatFixed(t.base, 6) << '\n';
    out << "against ";
    for (std::size_t k = 0; k < f.opponents.size(); ++k)
        out << (k ? ", " : "") << letterOf(f.opponents[k]) << ' ' << formatFixed(f.weights[k], 3);
    out << '\n';
    // " from" and " to" are 5 and 3 characters wide, the widths given to the other row's letter
    // below; change them together.
    out << "row value " << right("+1", 10) << (t.totalKept ? " from" : "") << right("-1", 10)
        << (t.totalKept ? " to" : "") << '\n';
    for (const RowLine& r : t.rows) {
        std::string text = std::string(1, kRowNames[r.row - 1]) + "   " + right(std::to_string(r.value), 5) + ' ' +
                           right(signedText(r.plus.gain), 10);
        if (t.totalKept) text += right(otherText(r.plus), 5);
        text += right(signedText(r.minus.gain), 10);
        if (t.totalKept) text += right(otherText(r.minus), 3);
        // Cuts the padding left at the end when the last column is blank. The row's letter is
        // there in each line, so the search finds something.
        out << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
    }
}

// An impossible move is an empty field in CSV and null in JSON.
std::string csvNumber(const std::optional<double>& v) { return v ? formatFixed(*v, 6) : ""; }
std::string jsonNumber(const std::optional<double>& v) { return v ? formatFixed(*v, 6) : "null"; }
std::string jsonRow(const Change& c) {
    if (!c.other) return "null";
    std::string t = "\"";
    t += kRowNames[c.other - 1];
    t += '"';
    return t;
}

// The columns are the same with and without a kept total; plus_from and minus_to are then just
// empty. Lineup, objective and base repeat in each line.
void writeCsv(std::ostream& out, int lineup, const Objective& f, const Table& t) {
    out << "lineup,objective,base,row,value,plus,minus,plus_from,minus_to\n";
    for (const RowLine& r : t.rows)
        out << letterOf(lineup) << ',' << objectiveName(f.kind) << ',' << formatFixed(t.base, 6) << ','
            << kRowNames[r.row - 1] << ',' << r.value << ',' << csvNumber(r.plus.gain) << ','
            << csvNumber(r.minus.gain) << ',' << otherText(r.plus) << ',' << otherText(r.minus) << '\n';
}

void writeJson(std::ostream& out, const ReportHeader& h, const Lineup& l, int lineup, const Objective& f,
               const Table& t) {
    // The header leaves its JSON object open: the text after it goes on with a comma, and the last
    // brace below closes that object.
    WriteJsonHeader(out, h);
    out << ",\n  \"sensitivity\": {\"lineup\": \"" << letterOf(lineup) << "\", \"total\": " << l.rowValueTotal()
        << ", \"total_kept\": " << (t.totalKept ? "true" : "false") << ", \"objective\": \""
        << objectiveName(f.kind) << "\", \"weights\": {";
    for (std::size_t k = 0; k < f.opponents.size(); ++k)
        out << (k ? ", \"" : "\"") << letterOf(f.opponents[k]) << "\": " << formatFixed(f.weights[k], 6);
    out << "}, \"base\": " << formatFixed(t.base, 6) << ",\n    \"rows\": [";
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
        const RowLine& r = t.rows[k];
        out << (k ? ",\n" : "\n") << "      {\"row\": \"" << kRowNames[r.row - 1] << "\", \"value\": " << r.value
            << ", \"plus\": " << jsonNumber(r.plus.gain) << ", \"minus\": " << jsonNumber(r.minus.gain)
            << ", \"plus_from\": " << jsonRow(r.plus) << ", \"minus_to\": " << jsonRow(r.minus) << '}';
    }
    out << "\n    ]}\n}\n";
}

}  // namespace

RunResult RunSensitivity(const CommandLine& cmd, std::ostream& out, std::ostream& err) {
    const std::string file = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    const LoadedScenario loaded = LoadReportScenario(file, cmd.matrixFile, err);
    if (!loaded.scenario) return loaded.failure;
    // Borrowed from `loaded`, which must live as long as `s` and the reference `l` are used.
    const Scenario* s = loaded.scenario.get();
    const int lineup = cmd.decide.sensitivity;
    const Lineup& l = s->lineup(lineup);
    if (!l.active())
        return RunResult::failed(msg::lineupNotActive(file, letterOf(lineup)));
    if (std::string e = CheckWeights(*s, cmd.decide, file); !e.empty()) return RunResult::failed(std::move(e), 2);
    // Lineups 1 to 5 belong to team 1, the higher numbers to team 2.
    const int otherTeam = lineup <= 5 ? 2 : 1;
    std::vector<int> opponents;
    std::vector<Lineup> opponentLineups;
    // Both lists grow together, so the same index finds an opponent's number, its lineup and,
    // later, its outcome.
    for (int k = opposingSlots(lineup).first; k <= opposingSlots(lineup).last; ++k)
        if (s->lineup(k).active()) {
            opponents.push_back(k);
            opponentLineups.push_back(s->lineup(k));
        }
    if (opponents.empty())
        return RunResult::failed(msg::noOpponents(file, letterOf(lineup)));
    // A negative total means none was asked for. One that is given must equal the lineup's own,
    // and switches on the counter-moves in tableOf.
    const int total = cmd.optimise.total;
    if (total >= 0 && total != l.rowValueTotal()) {
        return RunResult::failed("kelbrosanter: " + msg::totalNotKept(total, letterOf(lineup), l.rowValueTotal()) + "\n", 2);
    }
    Opposition opposition = makeOpposition(opponentLineups, s->parameters, s->matrix, lineup > 5);
    opposition.rule.budget = cmd.budget;
    opposition.rule.games = 1;  // a pairing over the budget is an error, not simulated
    Objective f{opposition, cmd.optimise.objective, cmd.points,
                NormalisedWeights(TeamWeights(*s, cmd.decide, otherTeam)), opponents, {}};
    const std::optional<Table> t = tableOf(l, lineup, total >= 0, f);
    if (!t)
        return RunResult::failed(msg::sensitivityOverBudget(cmd.budget, f.over));
    const ReportHeader header{file, 0, 1, 0, 0.0, ReportMethod::Exact, cmd.budget, s->parameters, s->matrixFile, cmd.points, false};
    switch (cmd.format) {
        case ReportFormat::Text: writeText(out, l, lineup, f, *t); break;
        case ReportFormat::Csv: writeCsv(out, lineup, f, *t); break;
        case ReportFormat::Json: writeJson(out, header, l, lineup, f, *t); break;
    }
    // Flushing first brings a failed write of buffered output to light before the stream is
    // tested.
    out.flush();
    if (!out)
        return RunResult::failed(msg::cannotWrite(msg::systemReason()));
    return RunResult::done();
}

}  // namespace kb
