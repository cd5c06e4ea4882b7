/*
 * Turns pairing results into text, CSV or JSON, and score distributions into CSV, writing straight
 * to the caller's stream. WriteReport picks the format. CSV and JSON both take their figures from
 * fineRow, which formats a result once into strings, and the fields after the method from
 * laterFields, so the two formats agree in digits and field order. The JSON is written in stages:
 * WriteJsonHeader opens the object and leaves it open, and WriteJson adds the pairings and closes
 * it.
 */
#include "report/writers.h"

#include <charconv>
#include <ostream>
#include <sstream>
#include <utility>

#include "platform/platform.h"

namespace kb {

namespace {

using platform::formatFixed;

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A row names the way its own figures were obtained; the overload below names the method set for
// the run, which the header reports.
const char* methodName(const PairingResult& r) { return r.exact ? "exact" : "sim"; }

const char* methodName(ReportMethod m) { return wordOf(kMethodWords, m); }

const char* jsonBool(bool b) { return b ? "true" : "false"; }

// The simulation parameters as a JSON object: the dice, the penalties,
// extra time and shoot-out, the foul rule ("obf" or "un3") with the red-card
// rate (hundredths of a percent) and the matrix file (null: built-in).
std::string parametersObject(const SimParameters& p, const std::string& matrixFile) {
    std::ostringstream o;
    o << "{\"goalkeeper_die\": " << p.goalkeeperDie << ", \"sweeper_die\": " << p.sweeperDie
      << ", \"penalty_die\": " << p.penaltyDie << ", \"penalty_percent\": " << p.penaltyPercent
      << ", \"penalty_miss_percent\": " << p.penaltyMissPercent << ", \"extra_time\": " << jsonBool(p.extraTime)
      << ", \"shootout\": " << jsonBool(p.shootout) << ", \"rule\": \"" << (p.obfRule ? "obf" : "un3")
      << "\", \"red_card_rate\": " << p.redCardRate
      << ", \"matrix_file\": " << (matrixFile.empty() ? std::string("null") : jsonString(matrixFile)) << "}";
    return o.str();
}

// The figures of a CSV or JSON row as printed.
struct FineRow {
    std::string win, draw, loss, goals1, goals2;
    std::string seWin, seDraw, seLoss, seGoals1, seGoals2;
    std::string points1, points2, level, shootout;
    std::string sePoints1, sePoints2, seLevel, seShootout;
};

FineRow fineRow(const PairingResult& r) {
    const int percentDecimals = r.exact ? 6 : 4;
    const int goalDecimals = r.exact ? 6 : 4;
    // The values are matched to FineRow's members by position. As they are all strings, a swapped
    // pair would compile and print under the wrong name, so both orders must change together.
    return {formatFixed(r.win, percentDecimals),   formatFixed(r.draw, percentDecimals),
            formatFixed(r.loss, percentDecimals),  formatFixed(r.goals1, goalDecimals),
            formatFixed(r.goals2, goalDecimals),   formatFixed(r.seWin, 4),
            formatFixed(r.seDraw, 4),              formatFixed(r.seLoss, 4),
            formatFixed(r.seGoals1, 4),            formatFixed(r.seGoals2, 4),
            formatFixed(r.points1, goalDecimals),  formatFixed(r.points2, goalDecimals),
            formatFixed(r.level, percentDecimals), formatFixed(r.shootout, percentDecimals),
            formatFixed(r.sePoints1, 4),           formatFixed(r.sePoints2, 4),
            formatFixed(r.seLevel, 4),             formatFixed(r.seShootout, 4)};
}

// The fields that follow the method: name and text.
std::vector<std::pair<const char*, const std::string*>> laterFields(const FineRow& f) {
    // The pointers lead into f, so the row must outlive the list wherever the texts are read.
    return {{"points1", &f.points1},     {"points2", &f.points2},     {"level", &f.level},
            {"shootout", &f.shootout},   {"se_points1", &f.sePoints1}, {"se_points2", &f.sePoints2},
            {"se_level", &f.seLevel},    {"se_shootout", &f.seShootout}};
}

// A probability of the scores file: 9 significant digits, the shortest
// form of them (as printf's %.9g).
std::string probabilityText(double p) {
    char buf[32];
    // to_chars ignores the locale, so the decimal sign stays a point, and it writes no ending NUL,
    // hence the string built from buf to end. 0.25 gives 0.25, while 0.00001234 gives 1.234e-05:
    // readers of the file must accept exponents.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::general, 9);
    return ec == std::errc() ? std::string(buf, end) : formatFixed(p, 9);
}

}  // namespace

std::string ShortestNumber(double v) {
    char buf[64];
    // Without a precision, to_chars picks the fewest digits that still identify the double: 3.0
    // gives 3, 0.1 gives 0.1. An infinity or NaN would come out as a word, so a value meant for
    // JSON must be finite.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : formatFixed(v, 6);
}

void WriteText(std::ostream& out, const std::vector<PairingResult>& results, bool withPoints) {
    out << "pairing games win draw loss goals1 goals2" << (withPoints ? " points1 points2\n" : "\n");
    for (const PairingResult& r : results) {
        // Each figure is formatted on its own, so a row's percentages need not add up to 100.00:
        // 33.333, 33.333 and 33.334 print as three times 33.33.
        out << r.id.name() << ' ' << r.games << ' ' << formatFixed(r.win, 2) << ' ' << formatFixed(r.draw, 2) << ' '
            << formatFixed(r.loss, 2) << ' ' << formatFixed(r.goals1, 4) << ' ' << formatFixed(r.goals2, 4);
        if (withPoints) out << ' ' << formatFixed(r.points1, 4) << ' ' << formatFixed(r.points2, 4);
        out << '\n';
    }
}

void WriteCsv(std::ostream& out, const std::vector<PairingResult>& results) {
    // These 13 names must keep the order in which the rows below write their values; later fields
    // follow the method, so the earlier columns keep their places when one is added there.
    out << "pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method";
    // Just the names are used here. The empty row is a temporary that may be gone while the loop
    // runs, so text must not be read.
    for (const auto& [name, text] : laterFields(FineRow{})) out << ',' << name;
    out << '\n';
    for (const PairingResult& r : results) {
        const FineRow f = fineRow(r);
        out << r.id.name() << ',' << r.games << ',' << f.win << ',' << f.draw << ',' << f.loss << ',' << f.goals1
            << ',' << f.goals2 << ',' << f.seWin << ',' << f.seDraw << ',' << f.seLoss << ',' << f.seGoals1 << ','
            << f.seGoals2 << ',' << methodName(r);
        for (const auto& [name, text] : laterFields(f)) out << ',' << *text;
        out << '\n';
    }
}

// Ends without a comma or a closing brace: the caller goes on with ",\n" and its next field, or
// closes the object. A precision of 0 is written as null.
void WriteJsonHeader(std::ostream& out, const ReportHeader& h) {
    // The seed also as a string: above 2^53 a JSON reader's double rounds it.
    out << "{\n  \"file\": " << jsonString(h.file) << ",\n  \"version\": " << jsonString(kProgramVersion)
        << ",\n  \"seed\": " << h.seed << ",\n  \"seed_text\": \"" << h.seed << "\",\n  \"jobs\": " << h.jobs
        << ",\n  \"stop\": {\"games\": " << h.games
        << ", \"precision\": " << (h.precision > 0 ? ShortestNumber(h.precision) : std::string("null"))
        << "},\n  \"method\": \"" << methodName(h.method) << "\",\n  \"budget\": " << ShortestNumber(h.budget)
        << ",\n  \"points\": {\"win\": " << ShortestNumber(h.points.win) << ", \"draw\": " << ShortestNumber(h.points.draw)
        << ", \"loss\": " << ShortestNumber(h.points.loss) << "}"
        << ",\n  \"parameters\": " << parametersObject(h.parameters, h.matrixFile);
}

std::string JsonString(const std::string& s) { return jsonString(s); }

void WriteJson(std::ostream& out, const ReportHeader& h, const std::vector<PairingResult>& results) {
    WriteJsonHeader(out, h);
    out << ",\n  \"pairings\": [";
    for (std::size_t k = 0; k < results.size(); ++k) {
        const PairingResult& r = results[k];
        const FineRow f = fineRow(r);
        // The comma goes before each row but the first, so none trails the last one, and no
        // results still give a valid empty array. The figures stand without quotes, as JSON
        // numbers.
        out << (k == 0 ? "\n" : ",\n") << "    {\"pairing\": \"" << r.id.name() << "\", \"games\": " << r.games
            << ", \"win\": " << f.win << ", \"draw\": " << f.draw << ", \"loss\": " << f.loss
            << ", \"goals1\": " << f.goals1 << ", \"goals2\": " << f.goals2 << ", \"se_win\": " << f.seWin
            << ", \"se_draw\": " << f.seDraw << ", \"se_loss\": " << f.seLoss << ", \"se_goals1\": " << f.seGoals1
            << ", \"se_goals2\": " << f.seGoals2 << ", \"method\": \"" << methodName(r) << '"';
        for (const auto& [name, text] : laterFields(f)) out << ", \"" << name << "\": " << *text;
        out << '}';
    }
    // Closes the array and then the object that WriteJsonHeader opened.
    out << "\n  ]\n}\n";
}

void WriteScores(std::ostream& out, const std::vector<ScoreRow>& rows, double least) {
    out << "pairing,phase,goals1,goals2,probability,method\n";
    for (const ScoreRow& r : rows) {
        // The second test matters when least is 0 or below: impossible scores are still left out.
        // A probability equal to least is kept.
        if (r.probability < least || r.probability <= 0) continue;
        out << r.id.name() << ',' << (r.phase == ScorePhase::Final ? "final" : "regular") << ',' << r.goals1 << ','
            << r.goals2 << ',' << probabilityText(r.probability) << ',' << (r.exact ? "exact" : "sim") << '\n';
    }
}

void WriteReport(std::ostream& out, ReportFormat format, const ReportHeader& header,
                 const std::vector<PairingResult>& results) {
    // pointsGiven affects the text table alone; CSV and JSON carry the expected points in any
    // case. CSV has no place for the header and drops it.
    switch (format) {
        case ReportFormat::Text:
            WriteText(out, results, header.pointsGiven);
            break;
        case ReportFormat::Csv:
            WriteCsv(out, results);
            break;
        case ReportFormat::Json:
            WriteJson(out, header, results);
            break;
    }
}

}  // namespace kb
