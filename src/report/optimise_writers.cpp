/*
 * Turns the findings of an optimiser run into text, CSV or JSON, with WriteOptimise choosing the
 * writer. The three writers share the helpers for numbers, letters, warnings and touched bounds,
 * so a figure reads the same in each format. Rows are written in the order they come, their index
 * being the rank, and a row's outcomes are matched by position with `against`, so the two must
 * have the same length and order.
 */
#include "report/optimise_writers.h"

#include <ostream>

#include "files/paramfile.h"
#include "platform/platform.h"
#include "report/writers.h"

namespace kb {

namespace {

using platform::formatFixed;

const char* objectiveName(ObjectiveKind k) { return wordOf(kObjectiveWords, k); }
// Hardness is named only beside Players; with another mode the flag does not show.
std::string varyName(const OptimiseOutput& o) {
    if (o.vary == VaryMode::Players && o.varyHardness) return "players,hardness";
    return wordOf(kVaryWords, o.vary);
}
std::string fine(double v) { return formatFixed(v, 9); }
// Takes a fraction: 0.25 becomes "25.000000".
std::string percent(double fraction) { return formatFixed(100.0 * fraction, 6); }
const char* yesNo(bool b) { return b ? "yes" : "no"; }

// Right-aligned in `width` characters.
std::string padded(const std::string& s, std::size_t width) {
    // A string as wide as the column or wider is returned whole, which shifts the line but loses
    // no digit. The test also keeps the unsigned subtraction from wrapping round.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// r runs from 1 to 5 for T, A, V, M, S. The bounds in TouchedBounds count the same rows from 0.
std::string rowValue(const Lineup& l, int r) { return std::to_string(l.rowValues[r]); }

// The search's figures: how it ran, what it did, whether it is certified
// (then with its gap) or why it stopped.
std::string gapText(const OptimiseOutput& o) { return o.certified ? fine(0) : ""; }

void writeText(std::ostream& out, const OptimiseOutput& o) {
    out << "rank lineup  T  A  V  M  S     objective\n";
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) {
        const OptimiseRow& row = o.rows[rank];
        out << padded(std::to_string(rank), 4) << ' ' << LineupLetter(o.lineup) << "     ";
        for (int r = 1; r <= 5; ++r) out << padded(rowValue(row.lineup, r), 3);
        out << ' ' << padded(fine(row.objective), 13) << "\n     players " << LineupText(row.lineup) << "\n";
        for (std::size_t k = 0; k < row.outcomes.size(); ++k) {
            const Outcome& x = row.outcomes[k];
            out << "     " << LineupLetter(o.against[k]) << "  points " << padded(fine(expectedPoints(x, o.points)), 11)
                << "  win " << padded(percent(x.win), 10) << "  draw " << padded(percent(x.draw), 10) << "  loss "
                << padded(percent(x.loss), 10) << "\n";
        }
        if (const std::string w = DieWarning(row.lineup, o.header.parameters); !w.empty()) out << "     " << w << "\n";
    }
    // When the count of lineups is only an upper limit, "at most " says so. JSON gives the same
    // fact as feasible_exact.
    out << "search      " << SearchWayName(o.way) << ", " << o.evaluations << " evaluations of "
        << (o.feasibleExact ? "" : "at most ") << o.feasible << " lineups\nseconds     " << formatFixed(o.seconds, 3)
        << "\ncertified   " << yesNo(o.certified);
    // The first reason that applies is shown, an early end before simulated pairings and those
    // before hill climbing. EndReason gives "" for a completed search, so testing its first
    // character tells whether there is a reason. uncertifiedWhy keeps the same order for the other
    // formats.
    if (o.certified)
        out << ", gap " << gapText(o);
    else if (*EndReason(o.end))
        out << " (" << EndReason(o.end) << ")";
    else if (o.simulated)
        out << " (pairings simulated)";
    else if (o.way == SearchWay::HillClimbing)
        out << " (hill climbing)";
    out << "\ntouched     " << TouchedBounds(o.touches, ", ") << "\n";
}

// Why the search is not certified, for CSV and JSON: the end's reason, or
// "pairings simulated", or "" when it is.
std::string uncertifiedWhy(const OptimiseOutput& o) {
    if (o.certified) return "";
    if (*EndReason(o.end)) return EndReason(o.end);
    if (o.simulated) return "pairings simulated";
    return o.way == SearchWay::HillClimbing ? "hill climbing" : "";
}

void writeCsv(std::ostream& out, const OptimiseOutput& o) {
    out << "rank,lineup,T,A,V,M,S,players,objective";
    // Each opponent adds four columns here and four fields in the row loop below, so a change to
    // one needs the same change in the other.
    for (int k : o.against) {
        const std::string n = LineupLetter(k);
        out << ",points_" << n << ",win_" << n << ",draw_" << n << ",loss_" << n;
    }
    out << ",evaluations,feasible,seconds,certified,gap,touched,search,stopped,warning\n";
    // The search's figures are the same for each rank, so they are put together once and repeated
    // at the end of each row. The touched bounds are joined with ";" because a comma would start a
    // new field.
    const std::string search = std::to_string(o.evaluations) + ',' + std::to_string(o.feasible) + ',' +
                               formatFixed(o.seconds, 3) + ',' + (o.certified ? "true" : "false") + ',' +
                               gapText(o) + ',' + TouchedBounds(o.touches, ";") + ',' + SearchWayName(o.way) + ',' +
                               uncertifiedWhy(o);
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) {
        const OptimiseRow& row = o.rows[rank];
        out << rank << ',' << LineupLetter(o.lineup);
        for (int r = 1; r <= 5; ++r) out << ',' << rowValue(row.lineup, r);
        out << ',' << LineupText(row.lineup) << ',' << fine(row.objective);
        for (const Outcome& x : row.outcomes)
            out << ',' << fine(expectedPoints(x, o.points)) << ',' << percent(x.win) << ',' << percent(x.draw) << ','
                << percent(x.loss);
        out << ',' << search << ',' << DieWarning(row.lineup, o.header.parameters) << "\n";
    }
}

// Turns the helpers' "" for "nothing to say" into null, so a reader of the JSON need not treat an
// empty string as a special case.
std::string jsonOrNull(const std::string& s) { return s.empty() ? "null" : JsonString(s); }

void writeJsonRow(std::ostream& out, const OptimiseOutput& o, std::size_t rank) {
    const OptimiseRow& row = o.rows[rank];
    out << "    {\"rank\": " << rank << ", \"lineup\": \"" << LineupLetter(o.lineup) << "\"";
    // The string is indexed from 0 and the rows from 1: r = 1 gives "T", r = 5 gives "S".
    for (int r = 1; r <= 5; ++r) out << ", \"" << "TAVMS"[r - 1] << "\": " << rowValue(row.lineup, r);
    out << ", \"players\": " << JsonString(LineupText(row.lineup)) << ", \"objective\": " << fine(row.objective)
        << ", \"warning\": " << jsonOrNull(DieWarning(row.lineup, o.header.parameters)) << ", \"opponents\": [";
    for (std::size_t k = 0; k < row.outcomes.size(); ++k) {
        const Outcome& x = row.outcomes[k];
        out << (k ? ", " : "") << "{\"lineup\": \"" << LineupLetter(o.against[k]) << "\", \"points\": "
            << fine(expectedPoints(x, o.points)) << ", \"win\": " << percent(x.win) << ", \"draw\": "
            << percent(x.draw) << ", \"loss\": " << percent(x.loss) << "}";
    }
    // JSON allows no comma after the last element, so the last rank goes without. With three rows,
    // ranks 0 and 1 get one.
    out << "]}" << (rank + 1 < o.rows.size() ? "," : "") << "\n";
}

// WriteJsonHeader must leave the object open and without a closing comma: this function goes on
// with a comma and writes the final brace itself.
void writeJson(std::ostream& out, const OptimiseOutput& o) {
    WriteJsonHeader(out, o.header);
    out << ",\n  \"optimise\": \"" << LineupLetter(o.lineup) << "\",\n  \"against\": [";
    for (std::size_t k = 0; k < o.against.size(); ++k) out << (k ? ", " : "") << '"' << LineupLetter(o.against[k]) << '"';
    out << "],\n  \"objective\": \"" << objectiveName(o.objective) << "\",\n  \"vary\": \"" << varyName(o)
        << "\",\n  \"ranks\": [\n";
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) writeJsonRow(out, o, rank);
    out << "  ],\n  \"search\": \"" << SearchWayName(o.way) << "\",\n  \"evaluations\": " << o.evaluations
        << ",\n  \"feasible\": " << o.feasible << ",\n  \"feasible_exact\": " << (o.feasibleExact ? "true" : "false")
        << ",\n  \"exhaustive\": " << (o.exhaustive ? "true" : "false") << ",\n  \"seconds\": "
        << formatFixed(o.seconds, 3) << ",\n  \"certified\": " << (o.certified ? "true" : "false")
        << ",\n  \"gap\": " << (o.certified ? gapText(o) : std::string("null"))
        << ",\n  \"stopped\": " << jsonOrNull(uncertifiedWhy(o)) << ",\n  \"touched\": [";
    // The separator carries the inner quotes and the line below adds the outer ones, so T high and
    // balance come out as "T high", "balance". The word "none" is tested for, so that it gives an
    // empty array and not an element; it must match what TouchedBounds returns.
    const std::string touched = TouchedBounds(o.touches, "\", \"");
    if (touched != "none") out << '"' << touched << '"';
    out << "]\n}\n";
}

}  // namespace

// Lineup 3 gives 'a' + 2 = "c" and lineup 7 gives 'x' + 1 = "y". The number is not checked, so it
// must lie in 1..8.
std::string LineupLetter(int k) { return std::string(1, static_cast<char>(k <= 5 ? 'a' + k - 1 : 'x' + k - 6)); }

std::string TouchedBounds(const BoundTouches& t, const char* separator) {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : separator) + s; };
    // Goes row by row, low before high, with balance last, so the order of the words does not
    // depend on the order in which the bounds were met.
    for (int r = 0; r < 5; ++r) {
        if (t.low[static_cast<std::size_t>(r)]) add(std::string(1, "TAVMS"[r]) + " low");
        if (t.high[static_cast<std::size_t>(r)]) add(std::string(1, "TAVMS"[r]) + " high");
    }
    if (t.balance) add("balance");
    return out.empty() ? "none" : out;
}

// Gives one line at most: when both rows reach their dice, only the goalkeeper's is reported. A
// value equal to the die already counts. The text holds no comma, which matters because writeCsv
// puts it into a field without quotes.
std::string DieWarning(const Lineup& l, const SimParameters& p) {
    const char* what = "stops every shot: the model lets no chance in";
    if (l.rowValues[kRowT] >= p.goalkeeperDie)
        return "T " + std::to_string(l.rowValues[kRowT]) + " >= TW=" + std::to_string(p.goalkeeperDie) + ": " + what;
    if (l.rowValues[kRowA] >= p.sweeperDie)
        return "A " + std::to_string(l.rowValues[kRowA]) + " >= AW=" + std::to_string(p.sweeperDie) + ": " + what;
    return "";
}

const char* SearchWayName(SearchWay way) {
    switch (way) {
        case SearchWay::Exhaustive: return "exhaustive";
        case SearchWay::BranchAndBound: return "branch and bound";
        case SearchWay::HillClimbing: return "hill climbing";
    }
    // Reached only by a value outside the enumeration, as the switch returns for the three listed.
    return "exhaustive";
}

// Callers look at the first character of the result, so it must be "" and not a null pointer when
// there is no reason.
const char* EndReason(OptimiseEnd end) {
    switch (end) {
        case OptimiseEnd::Completed: return "";
        case OptimiseEnd::Budget: return "search budget used";
        case OptimiseEnd::Stopped: return "ESC";
        case OptimiseEnd::PairingOverBudget: return "a pairing over its budget";
    }
    return "";
}

// Sets no result of its own: a failed write stays in the state of `out`, where RunOptimise looks
// for it after flushing.
void WriteOptimise(std::ostream& out, ReportFormat format, const OptimiseOutput& o) {
    switch (format) {
        case ReportFormat::Text: writeText(out, o); break;
        case ReportFormat::Csv: writeCsv(out, o); break;
        case ReportFormat::Json: writeJson(out, o); break;
    }
}

}  // namespace kb
