#include "report/optimise_writers.h"

#include <ostream>

#include "files/paramfile.h"
#include "platform/platform.h"

namespace kb {

namespace {

using platform::formatFixed;

const char* objectiveName(ObjectiveKind k) { return wordOf(kObjectiveWords, k); }
const char* varyName(VaryMode m) { return wordOf(kVaryWords, m); }

std::string fine(double v) { return formatFixed(v, 9); }
std::string percent(double fraction) { return formatFixed(100.0 * fraction, 6); }
const char* yesNo(bool b) { return b ? "yes" : "no"; }

// Right-aligned in `width` characters.
std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string rowValue(const Lineup& l, int r) { return std::to_string(l.rowValues[r]); }

void writeText(std::ostream& out, const OptimiseOutput& o) {
    out << "rank lineup  T  A  V  M  S " << padded("objective", 11);
    for (int k : o.against) out << " | " << LineupLetter(k) << ":      points       win      draw      loss";
    out << "\n";
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) {
        const OptimiseRow& row = o.rows[rank];
        out << padded(std::to_string(rank), 4) << ' ' << LineupLetter(o.lineup) << "     ";
        for (int r = 1; r <= 5; ++r) out << padded(rowValue(row.lineup, r), 3);
        out << ' ' << padded(fine(row.objective), 11);
        for (const Outcome& x : row.outcomes)
            out << " | " << padded(fine(expectedPoints(x, o.points)), 14) << padded(percent(x.win), 10)
                << padded(percent(x.draw), 10) << padded(percent(x.loss), 10);
        out << "\n     players " << LineupText(row.lineup) << "\n";
    }
    out << "evaluations " << o.evaluations << " of " << o.feasible << " lineups ("
        << (o.exhaustive ? "exhaustive" : "branch and bound") << "), seconds " << formatFixed(o.seconds, 3)
        << ", certified " << yesNo(o.certified) << ", gap " << fine(o.gap) << ", bounds touched "
        << TouchedBounds(o.touches, ", ") << "\n";
}

void writeCsv(std::ostream& out, const OptimiseOutput& o) {
    out << "rank,lineup,T,A,V,M,S,players,objective";
    for (int k : o.against) {
        const std::string n = LineupLetter(k);
        out << ",points_" << n << ",win_" << n << ",draw_" << n << ",loss_" << n;
    }
    out << ",evaluations,feasible,seconds,certified,gap,touched\n";
    const std::string search = std::to_string(o.evaluations) + ',' + std::to_string(o.feasible) + ',' +
                               formatFixed(o.seconds, 3) + ',' + (o.certified ? "true" : "false") + ',' +
                               fine(o.gap) + ',' + TouchedBounds(o.touches, ";");
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) {
        const OptimiseRow& row = o.rows[rank];
        out << rank << ',' << LineupLetter(o.lineup);
        for (int r = 1; r <= 5; ++r) out << ',' << rowValue(row.lineup, r);
        out << ',' << LineupText(row.lineup) << ',' << fine(row.objective);
        for (const Outcome& x : row.outcomes)
            out << ',' << fine(expectedPoints(x, o.points)) << ',' << percent(x.win) << ',' << percent(x.draw) << ','
                << percent(x.loss);
        out << ',' << search << "\n";
    }
}

void writeJsonRow(std::ostream& out, const OptimiseOutput& o, std::size_t rank) {
    const OptimiseRow& row = o.rows[rank];
    out << "    {\"rank\": " << rank << ", \"lineup\": \"" << LineupLetter(o.lineup) << "\"";
    for (int r = 1; r <= 5; ++r) out << ", \"" << "TAVMS"[r - 1] << "\": " << rowValue(row.lineup, r);
    out << ", \"players\": \"" << LineupText(row.lineup) << "\", \"objective\": " << fine(row.objective)
        << ", \"opponents\": [";
    for (std::size_t k = 0; k < row.outcomes.size(); ++k) {
        const Outcome& x = row.outcomes[k];
        out << (k ? ", " : "") << "{\"lineup\": \"" << LineupLetter(o.against[k]) << "\", \"points\": "
            << fine(expectedPoints(x, o.points)) << ", \"win\": " << percent(x.win) << ", \"draw\": "
            << percent(x.draw) << ", \"loss\": " << percent(x.loss) << "}";
    }
    out << "]}" << (rank + 1 < o.rows.size() ? "," : "") << "\n";
}

void writeJson(std::ostream& out, const OptimiseOutput& o) {
    out << "{\n  \"optimise\": \"" << LineupLetter(o.lineup) << "\",\n  \"against\": [";
    for (std::size_t k = 0; k < o.against.size(); ++k) out << (k ? ", " : "") << '"' << LineupLetter(o.against[k]) << '"';
    out << "],\n  \"objective\": \"" << objectiveName(o.objective) << "\",\n  \"vary\": \"" << varyName(o.vary)
        << "\",\n  \"ranks\": [\n";
    for (std::size_t rank = 0; rank < o.rows.size(); ++rank) writeJsonRow(out, o, rank);
    out << "  ],\n  \"evaluations\": " << o.evaluations << ",\n  \"feasible\": " << o.feasible
        << ",\n  \"exhaustive\": " << (o.exhaustive ? "true" : "false") << ",\n  \"seconds\": "
        << formatFixed(o.seconds, 3) << ",\n  \"certified\": " << (o.certified ? "true" : "false")
        << ",\n  \"gap\": " << fine(o.gap) << ",\n  \"touched\": [";
    const std::string touched = TouchedBounds(o.touches, "\", \"");
    if (touched != "none") out << '"' << touched << '"';
    out << "]\n}\n";
}

}  // namespace

std::string LineupLetter(int k) { return std::string(1, static_cast<char>(k <= 5 ? 'a' + k - 1 : 'x' + k - 6)); }

std::string TouchedBounds(const BoundTouches& t, const char* separator) {
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : separator) + s; };
    for (int r = 0; r < 5; ++r) {
        if (t.low[static_cast<std::size_t>(r)]) add(std::string(1, "TAVMS"[r]) + " low");
        if (t.high[static_cast<std::size_t>(r)]) add(std::string(1, "TAVMS"[r]) + " high");
    }
    if (t.balance) add("balance");
    return out.empty() ? "none" : out;
}

void WriteOptimise(std::ostream& out, ReportFormat format, const OptimiseOutput& o) {
    switch (format) {
        case ReportFormat::Text: writeText(out, o); break;
        case ReportFormat::Csv: writeCsv(out, o); break;
        case ReportFormat::Json: writeJson(out, o); break;
    }
}

}  // namespace kb
