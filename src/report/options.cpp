/*
 * Turns the program's arguments into a CommandLine, which ends up holding either the settings read
 * or only an error text, a help request or a version request. The table kOptions ties each
 * option's name and modes to a function that stores its value, and getopt's id for an entry is its
 * index plus 256, so the scan gets from id to entry directly. ParseCommandLine scans from left to
 * right and stops at the first complaint. Options may come in any order, so it works out the mode
 * and checks the combinations only after the scan. The helpers share getopt's globals optind,
 * optarg and optopt, which must be read before the next getopt_long call changes them.
 */
#include "report/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "report/messages.h"
#include "report/simrun.h"

namespace kb {

namespace {

namespace msg = report_messages;

// ---- Values ------------------------------------------------------------------

// Is the text a decimal number as scripts write it: digits with at most one
// point and at least one digit, then optionally "e" or "E", a sign and
// digits? No sign in front, no "inf" or "nan".
bool decimalForm(const std::string& v) {
    // Without an exponent e is npos, and substr then gives the whole text as the mantissa.
    const std::size_t e = v.find_first_of("eE");
    const std::string mantissa = v.substr(0, e);
    // The three tests refuse foreign characters, a mantissa without a digit ("." or "") and a
    // second point ("1.2.3").
    const bool mantissaOk = mantissa.find_first_not_of("0123456789.") == std::string::npos &&
                            mantissa.find_first_of("0123456789") != std::string::npos &&
                            mantissa.find('.') == mantissa.rfind('.');
    if (!mantissaOk || e == std::string::npos) return mantissaOk;
    std::string exponent = v.substr(e + 1);
    // One sign at most is dropped, so "1e+-5" still fails on the character left over, and "1e" or
    // "1e-" fails for having no digits.
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    return !exponent.empty() && exponent.find_first_not_of("0123456789") == std::string::npos;
}

// The plain digits of a number in decimal form whose value is whole
// ("1e6" -> "1000000", "2.50e1" -> "25"), without leading zeros; nullopt
// when the value is not whole. Values of more than 30 digits come back as
// 31 nines (too large for any count).
std::optional<std::string> wholeDigits(const std::string& v) {
    // The text must have passed decimalForm: the code below reads text[0] and relies on there
    // being digits after the "e". Working on digits instead of a double keeps large counts exact.
    const std::size_t e = v.find_first_of("eE");
    const std::string mantissa = v.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const std::string text = v.substr(e + 1);
        // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        if (std::from_chars(first, text.data() + text.size(), exponent).ec != std::errc())
            exponent = text[0] == '-' ? -1000 : 1000;  // beyond every count either way
        // The clamp keeps the arithmetic and the loop below small however large an exponent is
        // written; 1000 lies far beyond the 30 digits allowed further down.
        exponent = std::clamp(exponent, -1000LL, 1000LL);
    }
    const std::size_t point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos) {
        digits.erase(point, 1);
        // Each digit after the point lowers the exponent by one: "2.50e1" becomes the digits "250"
        // with exponent 1 - 2 = -1, and "1.5e3" becomes "15" with exponent 2.
        exponent -= static_cast<long long>(mantissa.size() - point - 1);
    }
    // For a mantissa of zeros find_first_not_of gives npos, which min cuts to the length, so
    // everything goes and the value is "0" whatever the exponent.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return std::string("0");
    // A negative exponent divides by ten by dropping a final zero: "250" with -1 gives "25", while
    // "25" with -1 is not whole. The first digit is not zero here, so the loop returns before
    // digits could become empty.
    for (; exponent < 0; ++exponent) {
        if (digits.back() != '0') return std::nullopt;
        digits.pop_back();
    }
    // This test comes before the zeros are appended, so "1e1000" builds no long string. The 31
    // nines make the caller's from_chars report an overflow, which becomes the "too large"
    // message.
    if (static_cast<long long>(digits.size()) + exponent > 30) return std::string(31, '9');
    return digits + std::string(static_cast<std::size_t>(exponent), '0');
}

// A whole number, written with digits or in decimal form ("1e6"); "" when
// it is one within [least, most].
std::string takeCount(const std::string& v, unsigned long long least, unsigned long long most, const char* unit,
                      unsigned long long& out) {
    // The wording follows the lower bound: where 0 is allowed the complaint must not ask for a
    // positive number.
    const auto notCount = [&] { return least > 0 ? msg::notPositiveWholeNumber(v) : msg::notWholeNumber(v); };
    if (!decimalForm(v)) return notCount();
    const std::optional<std::string> digits = wholeDigits(v);
    if (!digits) return notCount();
    unsigned long long n = 0;
    const std::errc ec = std::from_chars(digits->data(), digits->data() + digits->size(), n).ec;
    // On overflow from_chars leaves n at 0, so ec is checked first; otherwise a huge number would
    // be reported as too small.
    if (ec == std::errc() && n < least) return notCount();
    if (ec == std::errc::result_out_of_range || n > most) return msg::tooLarge(v, most, unit);
    // Written only on success, so a complaint leaves the caller's value as it was.
    out = n;
    return "";
}

// A positive number in decimal form ("0.05", ".5", "5e-2").
bool takePositive(const std::string& s, double& out) {
    if (!decimalForm(s)) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The form check has already refused signs, "inf" and "nan"; this refuses zero, values a
    // double cannot hold such as "1e-400", and anything above 1e300.
    if (ec != std::errc() || end != s.data() + s.size() || !(v > 0) || v > 1e300) return false;
    out = v;
    return true;
}

// A decimal number as std::from_chars reads it (sign, point and exponent
// allowed), finite, and nothing after it.
bool takeNumber(const std::string& s, double& out) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan", hence the isfinite test. It takes a minus sign but no
    // plus, so "+3" is refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Three numbers "W,D,L".
bool takePoints(const std::string& s, PointsRule& out) {
    // Exactly two commas are required. In "3,1,0" they stand at 1 and 3, which gives the parts
    // "3", "1" and "0"; a part left empty fails in takeNumber.
    const std::size_t first = s.find(','), second = first == std::string::npos ? first : s.find(',', first + 1);
    if (second == std::string::npos || s.find(',', second + 1) != std::string::npos) return false;
    // The parts are gathered in a copy, so a bad third number does not leave the first two stored.
    PointsRule p;
    if (!takeNumber(s.substr(0, first), p.win) || !takeNumber(s.substr(first + 1, second - first - 1), p.draw) ||
        !takeNumber(s.substr(second + 1), p.loss))
        return false;
    out = p;
    return true;
}

// A probability 0..1.
bool takeProbability(const std::string& s, double& out) {
    double v = 0;
    if (!takeNumber(s, v) || v < 0 || v > 1) return false;
    out = v;
    return true;
}

// One of the words of a table.
template <typename T, std::size_t N>
std::string takeWord(const char* kind, const std::string& v, const Word<T> (&words)[N], T& out) {
    // The complaint lists the words from the same table that is searched, so a new word needs
    // adding only there.
    return valueOfWord(words, v, out) ? "" : msg::unknownChoice(kind, v, wordList(words));
}

// A count within [least, most] stored in out.
template <typename T>
std::string takeCountInto(const std::string& v, unsigned long long least, unsigned long long most, const char* unit,
                          T& out) {
    unsigned long long n = 0;
    std::string e = takeCount(v, least, most, unit, n);
    // Unlike takeCount this stores even after a complaint, and then the value is 0.
    // ParseCommandLine drops the whole CommandLine in that case. T must be able to hold most, as
    // the cast does not check.
    out = static_cast<T>(n);
    return e;
}

// "a".."e" are lineups 1..5, "x".."z" 6..8; 0 for anything else.
int lineupOfLetter(const std::string& v) {
    // The 0 for "no lineup" is also how the rest of the code reads a slot that was not asked for.
    // Capital letters are refused.
    if (v.size() != 1) return 0;
    if (v[0] >= 'a' && v[0] <= 'e') return v[0] - 'a' + 1;
    if (v[0] >= 'x' && v[0] <= 'z') return v[0] - 'x' + 6;
    return 0;
}

// The comma-separated parts of a value ("" gives one empty part).
std::vector<std::string> commaParts(const std::string& v) {
    // Every comma opens a new part, so "a,,b" gives three parts and "a," two. The empty ones are
    // kept so that the callers can refuse them.
    std::vector<std::string> parts(1);
    for (char ch : v) {
        if (ch == ',')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

// A whole number within [least, most] written with digits alone.
bool takeSmall(const std::string& v, int least, int most, int& out) {
    // At most three digits means the number always fits an int and from_chars cannot fail. Leading
    // zeros count as digits: "007" is 7, but "0007" is refused.
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    if (n < least || n > most) return false;
    out = n;
    return true;
}

// Reads "x,y,z" into lineup numbers in the order given, here 6, 7, 8. A letter that is no lineup,
// an empty part or a lineup named twice fails and leaves out unchanged; giving the option again
// replaces the list.
bool takeLineups(const std::string& v, std::vector<int>& out) {
    std::vector<int> list;
    for (const std::string& part : commaParts(v)) {
        const int k = lineupOfLetter(part);
        if (k == 0 || std::find(list.begin(), list.end(), k) != list.end()) return false;
        list.push_back(k);
    }
    out = list;
    return true;
}

// "x=3,y=1": weights of lineups, each named once; the complaint, or "".
// A team whose named lineups all weigh 0 is an error.
std::string takeWeights(const std::string& v, std::array<double, 8>& out) {
    std::array<double, 8> w;
    // -1 marks a lineup that was not named. Negative weights are refused below, so "at least 0"
    // means "named", and out passes the -1 on to its readers.
    w.fill(-1);
    for (const std::string& part : commaParts(v)) {
        const std::size_t eq = part.find('=');
        if (eq == std::string::npos) return msg::notWeights(part);
        const std::string letter = part.substr(0, eq);
        const int k = lineupOfLetter(letter);
        double weight = 0;
        if (k == 0) return msg::unknownLineup(letter);
        // The array index is the lineup number less one: "x=3,y=1" fills w[5] and w[6].
        if (w[static_cast<std::size_t>(k - 1)] >= 0) return msg::lineupTwice(letter);
        if (!takeNumber(part.substr(eq + 1), weight)) return msg::notWeights(part);
        if (weight < 0) return msg::negativeWeight(part);
        w[static_cast<std::size_t>(k - 1)] = weight;
    }
    // Team 1 has the lineups 1 to 5 and team 2 the lineups 6 to 8. "a=0,b=0" names lineups of team
    // 1 without a positive weight and fails; a team with no lineup named passes.
    for (int team = 1; team <= 2; ++team) {
        bool named = false, positive = false;
        for (int k = team == 1 ? 1 : 6; k <= (team == 1 ? 5 : 8); ++k) {
            named = named || w[static_cast<std::size_t>(k - 1)] >= 0;
            positive = positive || w[static_cast<std::size_t>(k - 1)] > 0;
        }
        if (named && !positive) return msg::allWeightsZero(team);
    }
    out = w;
    return "";
}

// Reads player values from 0 to 99, separated by commas. Unlike lineups the same value may come
// twice, so "9,7,9" gives three players. On a bad part out stays as it was.
bool takeValues(const std::string& v, std::vector<int>& out) {
    std::vector<int> list;
    for (const std::string& part : commaParts(v)) {
        int n = 0;
        if (!takeSmall(part, 0, 99, n)) return false;
        list.push_back(n);
    }
    out = list;
    return true;
}

// "T=0-20,S=30-50": bounds of the rows T, A, V, M, S, each at most once;
// "H=0-3" bounds each row's hardness.
bool takeRange(const std::string& v, OptimiseOptions& o) {
    // Starting from the present bounds keeps them for rows that are not named, also when the
    // option is given a second time. Nothing reaches o until every part has been read.
    RowPoint lo = o.low, hi = o.high;
    int hardLo = o.hardnessLow, hardHi = o.hardnessHigh;
    std::string seen;
    for (const std::string& part : commaParts(v)) {
        // The search starts behind the letter and the "=". In "T=0-20" the dash is at 3, so the
        // low bound is "0" and the high bound "20".
        const std::size_t dash = part.find('-', 2);
        const char* row = part.size() > 2 && part[1] == '=' ? std::strchr("TAVMSH", part[0]) : nullptr;
        // strchr also finds the terminating NUL of the letters, so a part beginning with a NUL
        // character has to be refused on its own.
        if (row == nullptr || part[0] == '\0' || dash == std::string::npos || seen.find(part[0]) != std::string::npos)
            return false;
        const auto r = static_cast<std::size_t>(row - "TAVMSH");
        int a = 0, b = 0;
        if (!takeSmall(part.substr(2, dash - 2), 0, 99, a) || !takeSmall(part.substr(dash + 1), 0, 99, b) || a > b)
            return false;
        if (r == 5) {
            hardLo = a;
            hardHi = b;
        } else {
            lo[r] = a;
            hi[r] = b;
        }
        seen += part[0];
    }
    o.low = lo;
    o.high = hi;
    // Once set the flag stays set, so a later range without H does not undo an earlier one with
    // it; checkOptimise needs it to refuse hardness bounds where the hardness does not vary.
    o.hardnessRangeGiven = o.hardnessRangeGiven || seen.find('H') != std::string::npos;
    o.hardnessLow = hardLo;
    o.hardnessHigh = hardHi;
    return true;
}

// "players", "hardness", "players,hardness" (either order), "rows", "vms".
bool takeVary(const std::string& v, OptimiseOptions& o) {
    const std::vector<std::string> parts = commaParts(v);
    const bool players = std::find(parts.begin(), parts.end(), "players") != parts.end();
    const bool hardness = std::find(parts.begin(), parts.end(), "hardness") != parts.end();
    // Both words must be there, which also refuses "players,players". The pair is stored as the
    // Players mode with varyHardness on top.
    if (parts.size() == 2 && players && hardness) {
        o.vary = VaryMode::Players;
        o.varyHardness = true;
        return true;
    }
    if (parts.size() != 1) return false;
    // Cleared so that a later "--vary rows" replaces an earlier "players,hardness" completely. The
    // word "hardness" alone is a mode of its own and leaves this flag off, so code asking whether
    // the hardness varies must look at both.
    o.varyHardness = false;
    if (v == "players") o.vary = VaryMode::Players;
    else if (v == "hardness") o.vary = VaryMode::Hardness;
    else if (v == "rows") o.vary = VaryMode::Rows;
    else if (v == "vms") o.vary = VaryMode::Vms;
    else return false;
    return true;
}

// ---- The table ---------------------------------------------------------------

// The report's rows (also under the decision table), and every run.
constexpr unsigned kRows = kReportMode | kDecideMode;
constexpr unsigned kRun = kRows | kOptimiseMode | kSensitivityMode;
constexpr const char* kLineupNeeds = "a lineup (a..e, x..z)";

// These letters must stay the ones lineupOfLetter accepts, as must the text in kLineupNeeds.
std::string lineupWords() { return "a b c d e x y z"; }

// An entry without a value name takes no value and gets an empty text in its function. That
// function stores the value and returns a complaint without the option's name, or "" when all is
// well. It must not judge the other options, since those further right have not been read yet. An
// entry's place matters only as its getopt id, which longOptions and entryOf both derive from the
// index.
const std::vector<OptionEntry> kOptions = {
    {"report", nullptr, kRun,
     "simulate without a screen and print one row per active pairing: pairing games win draw loss goals1 goals2",
     nullptr, false, nullptr,
     [](const std::string&, CommandLine& c) {
         c.mode = CommandMode::Report;
         return std::string();
     }},
    {"games", "N", kRows | kOptimiseMode,
     "games per pairing (default 100000, at most 10^12; 1e6 is taken as well); with --precision the most games "
     "a pairing plays (default 10^12)",
     "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         // The flag tells a number given from the default, even when someone writes out the
         // default value itself.
         c.gamesGiven = true;
         return takeCountInto(v, 1, static_cast<unsigned long long>(kReportMaxGames), " games per pairing", c.games);
     }},
    {"precision", "P", kRows,
     "stop a pairing once the standard errors of its win, draw and loss percentages are at most P percentage "
     "points",
     "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takePositive(v, c.precision) ? "" : msg::notPositiveNumber("percentage points", v);
     }},
    {"jobs", "N", kScreenMode | kRows | kOptimiseMode,
     "threads to use (default: every CPU the program may use); without --report the exact cells' worker "
     "threads (default one fewer)",
     "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) { return takeCountInto(v, 1, kReportMaxJobs, " threads", c.jobs); }},
    {"format", "F", kRun,
     "text (default), csv or json; csv and json add the standard errors and the method of each row, and give "
     "simulated rows with four decimals, exact rows with six (their standard errors with four) and the "
     "optimiser's objective and points with nine; json also the run's seed, parameters and method; the report's "
     "csv and json end each row with the expected points (points1 points2), the percentages of games level after "
     "regular time (level) and of games that reach a shoot-out (shootout), and their standard errors",
     "text, csv or json", false, [] { return wordList(kFormatWords, " ", " "); },
     [](const std::string& v, CommandLine& c) { return takeWord("format", v, kFormatWords, c.format); }},
    {"method", "M", kEveryMode,
     "sim (default): simulate every pairing; exact: compute every pairing's probabilities exactly (games 0), "
     "failing when one would take longer than the budget; auto: exact where it fits the budget, simulated "
     "elsewhere. Without --report, exact and auto both compute every grid cell exactly on worker threads within "
     "the default budget and simulate it until its figures arrive (shown as \"exakt\"); a cell over the budget "
     "stays simulated",
     "exact, sim or auto", false, [] { return wordList(kMethodWords, " ", " "); },
     [](const std::string& v, CommandLine& c) {
         // The default method is sim, which the optimiser and the sensitivity report refuse. The
         // flag lets checkOptimise refuse it only when it was asked for.
         c.optimise.methodGiven = true;
         return takeWord("method", v, kMethodWords, c.method);
     }},
    {"budget", "SECONDS", kRun,
     "seconds an exact pairing may take (its work counted at a fixed rate; default 1)", "a number of seconds",
     false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takePositive(v, c.budget) ? "" : msg::notPositiveNumber("seconds", v);
     }},
    {"matrix", "MATRIXFILE", kRun, "read the discipline matrix from the text file MATRIXFILE", "a file name", true,
     nullptr,
     [](const std::string& v, CommandLine& c) {
         c.matrixFile = v;
         return std::string();
     }},
    {"seed", "S", kRows | kOptimiseMode, "start the random streams from another fixed state (default: the program's fixed start)",
     "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         c.seedGiven = true;
         // Every value of the type is allowed, 0 included, so only an overflow found by from_chars
         // can be too large here.
         return takeCount(v, 0, std::numeric_limits<unsigned long long>::max(), "", c.seed);
     }},
    {"points", "W,D,L", kRun,
     "points of a win, a draw and a defeat for the expected points (default 3,1,0; a win after extra time or a "
     "shoot-out is a win)",
     "three numbers W,D,L", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         c.pointsGiven = true;
         return takePoints(v, c.points) ? "" : msg::notPoints(v);
     }},
    {"scores", "SCOREFILE", kRows,
     "also write every pairing's score distribution to the CSV file SCOREFILE: "
     "pairing,phase,goals1,goals2,probability,method (phase regular: after regular time; final: when play ends, "
     "with extra time on)",
     "a file name", true, nullptr,
     [](const std::string& v, CommandLine& c) {
         c.scoresFile = v;
         // The name "-" is refused here already, before any run starts.
         return v == "-" ? msg::scoresNotStandardOutput() : std::string();
     }},
    {"scores-min", "P", kRows, "leave out scores of probability below P (default 1e-9)", "a probability",
     false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takeProbability(v, c.scoresMin) ? "" : msg::notProbability(v);
     }},
    {"optimise", "L", kOptimiseMode,
     "search the best lineup for slot L (a..e, or x..z: the best answer of team 2) and print it with the given "
     "lineup. The optimiser computes exactly (--method exact); under --method auto pairings over --budget are "
     "simulated with --games games, and the result is not certified",
     kLineupNeeds, false, lineupWords,
     [](const std::string& v, CommandLine& c) {
         c.optimise.lineup = lineupOfLetter(v);
         return c.optimise.lineup ? "" : msg::notOneOf(kLineupNeeds, v);
     }},
    {"against", "K,K", kOptimiseMode, "the opposing lineups (default: the other team's active ones)",
     "lineups, as x,y,z", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takeLineups(v, c.optimise.against) ? "" : msg::notOneOf("a list of lineups, as x,y,z", v);
     }},
    {"objective", "O", kOptimiseMode | kSensitivityMode,
     "points (default): expected points averaged over the opponents; minpoints: against the worst of them; win: "
     "the average win probability",
     "points, minpoints or win", false, [] { return wordList(kObjectiveWords, " ", " "); },
     [](const std::string& v, CommandLine& c) {
         return takeWord("objective", v, kObjectiveWords, c.optimise.objective);
     }},
    {"vary", "V", kOptimiseMode,
     "players (default): L's own players (or --squad) and the bench in the sweeper place, rows V, M, S or the "
     "bench, the goalkeeper among the keepers; hardness: each row's hardness; players,hardness: both; rows: the "
     "five row values, players formed as the editor forms them; vms: only V, M and S (rows and vms are what-if "
     "modes)",
     "players, hardness, players,hardness, rows or vms", false,
     [] { return wordList(kVaryWords, " ", " ") + " players,hardness"; },
     [](const std::string& v, CommandLine& c) {
         return takeVary(v, c.optimise)
                    ? ""
                    : msg::unknownChoice("way to vary", v, "players, hardness, players,hardness, rows or vms");
     }},
    {"total", "N", kOptimiseMode | kSensitivityMode, "the row values' sum (rows, vms; default: the lineup's own)", "a number", false,
     nullptr,
     [](const std::string& v, CommandLine& c) {
         // 495 is five rows of 99. checkOptimise treats a total of 0 or more as given, so 0 is a
         // real request and not "none".
         return takeCountInto(v, 0, 495, " (five rows of at most 99)", c.optimise.total);
     }},
    {"bench", "V,V", kOptimiseMode, "further player values for --vary players", "player values, as 9,7", false,
     nullptr,
     [](const std::string& v, CommandLine& c) {
         return takeValues(v, c.optimise.bench) ? "" : msg::notOneOf("a list of player values 0..99, as 9,7", v);
     }},
    {"squad", "FILE", kOptimiseMode,
     "the squad instead of L's own players: values 0..99, one a line or comma-separated, keepers as T14",
     "a file name", true, nullptr,
     [](const std::string& v, CommandLine& c) {
         c.optimise.squadFile = v;
         return std::string();
     }},
    {"range", "R", kOptimiseMode, "bounds per row, as T=0-20,S=30-50; H=0-3 each row's hardness where it varies",
     "row bounds, as T=0-20,S=30-50", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takeRange(v, c.optimise) ? ""
                                         : msg::notOneOf("row bounds ROW=LO-HI with ROW one of T, A, V, M, S (or H for "
                                                         "each row's hardness) and 0 <= LO <= HI <= 99",
                                                         v);
     }},
    {"hardness-total", "N", kOptimiseMode, "the sum of the five hardness figures where the hardness varies",
     "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takeCountInto(v, 0, 495, " (five rows of at most 99)", c.optimise.hardnessTotal);
     }},
    {"balanced", nullptr, kOptimiseMode, "leave out lineups the screen marks as unbalanced", nullptr, false, nullptr,
     [](const std::string&, CommandLine& c) {
         // An option without a value can only switch something on; nothing on the command line
         // switches it off again.
         c.optimise.balanced = true;
         return std::string();
     }},
    {"top", "K", kOptimiseMode, "print the K best lineups (default 1)", "a number", false, nullptr,
     [](const std::string& v, CommandLine& c) { return takeCountInto(v, 1, 1000, " lineups", c.optimise.top); }},
    {"into", "K", kOptimiseMode, "write the best lineup into slot K of FILE", kLineupNeeds, false, lineupWords,
     [](const std::string& v, CommandLine& c) {
         c.optimise.into = lineupOfLetter(v);
         return c.optimise.into ? "" : msg::notOneOf(kLineupNeeds, v);
     }},
    {"search-budget", "SECONDS", kOptimiseMode,
     "seconds of metered work the whole run may do, summed over the threads (default 60): exhaustive where it "
     "fits, else branch and bound",
     "a number of seconds", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         return takePositive(v, c.optimise.searchBudget) ? "" : msg::notPositiveNumber("seconds", v);
     }},
    {"decide", nullptr, kDecideMode,
     "print which lineup to field instead of the rows: each lineup's expected points against the other team's "
     "lineups, their weighted average and worst case, the safest and the best weighted lineup, and the "
     "equilibrium mix of the game in the points difference with its certificate",
     nullptr, false, nullptr,
     [](const std::string&, CommandLine& c) {
         c.decide.decide = true;
         return std::string();
     }},
    {"weights", "K=W,K=W", kDecideMode | kSensitivityMode,
     "weights of lineups for the averages, as x=3,y=1 (a..e for team 2's view); lineups of a team left out weigh "
     "0; without a lineup of a team named, they weigh alike",
     "weights of lineups, as x=3,y=1,z=1", false, nullptr,
     [](const std::string& v, CommandLine& c) {
         c.decide.weightsGiven = true;
         return takeWeights(v, c.decide.weights);
     }},
    {"sensitivity", "L", kSensitivityMode,
     "the exact change of lineup L's objective (--objective, default points: the weighted expected points) from "
     "one point more and one less in each row; with --total (L's own total) the point comes from the row where "
     "it costs least",
     kLineupNeeds, false, lineupWords,
     [](const std::string& v, CommandLine& c) {
         c.decide.sensitivity = lineupOfLetter(v);
         return c.decide.sensitivity ? "" : msg::notOneOf(kLineupNeeds, v);
     }},
    {"help", nullptr, kEveryMode, "show this text", nullptr, false, nullptr,
     [](const std::string&, CommandLine& c) {
         // ParseCommandLine looks at the mode after each option, so setting it ends the scan there
         // and drops what was read before.
         c.mode = CommandMode::Help;
         return std::string();
     }},
    {"version", nullptr, kEveryMode, "show the program's version", nullptr, false, nullptr,
     [](const std::string&, CommandLine& c) {
         c.mode = CommandMode::Version;
         return std::string();
     }},
};

// getopt's id of an entry: its index after the ids of the short options.
constexpr int kFirstId = 256;
// Option ids begin at 256, above any character code, so this 1, 'h', '?' and ':' can never be
// taken for a table entry.
constexpr int kPlain = 1;  // a plain argument (getopt's in-order mode)

// Gives nullptr for an id outside the table, such as a character or the 0 that getopt leaves in
// optopt for an unknown long option.
const OptionEntry* entryOf(int id) {
    if (id < kFirstId || id >= kFirstId + static_cast<int>(kOptions.size())) return nullptr;
    return &kOptions[static_cast<std::size_t>(id - kFirstId)];
}

std::string dashed(const OptionEntry& e) { return std::string("--") + e.name; }

// ---- Mode and combinations --------------------------------------------------

// The reports of their own and the options that choose them.
struct SubMode {
    // One of the mode bits that the entries combine in their modes.
    unsigned mode;
    const char* option;
};
// chosenMode takes the first of these that was given, so the order decides which mode wins before
// secondReport turns several into an error.
constexpr SubMode kSubModes[] = {
    {kOptimiseMode, "--optimise"}, {kDecideMode, "--decide"}, {kSensitivityMode, "--sensitivity"}};

bool chosen(unsigned mode, const CommandLine& c) {
    switch (mode) {
        case kOptimiseMode: return c.optimise.lineup > 0;
        case kDecideMode: return c.decide.decide;
        case kSensitivityMode: return c.decide.sensitivity > 0;
    }
    return false;
}

// The mode the command line chose: the first report of its own given, or
// the report, or the screen program.
unsigned chosenMode(const CommandLine& c) {
    // Without --report an option such as --optimise does not choose its mode. The mode stays that
    // of the screen, and misplaced then says that --report is needed.
    if (c.mode != CommandMode::Report) return kScreenMode;
    for (const SubMode& m : kSubModes)
        if (chosen(m.mode, c)) return m.mode;
    return kReportMode;
}

// With more than one report of its own given, the one the error names.
const char* secondReport(const CommandLine& c) {
    int given = 0;
    for (const SubMode& m : kSubModes) given += chosen(m.mode, c) ? 1 : 0;
    if (given < 2) return nullptr;
    // With two or more given and --decide not among them, they can only be --optimise and
    // --sensitivity, so naming the latter is right.
    return c.decide.decide ? "--decide" : "--sensitivity";
}

// The error of an option given in a mode it does not apply to: what it
// goes with, or what it does not go with.
std::string misplaced(const OptionEntry& e, unsigned mode) {
    const std::string option = std::string("--") + e.name;
    // An option that works in the plain report is refused because of the special report chosen:
    // --precision with --optimise gives "does not go with --optimise". The screen case comes
    // first, since there --report is what is lacking.
    if (mode == kScreenMode || e.modes & kReportMode) {
        if (mode == kScreenMode) return msg::goesWith(option, "--report");
        for (const SubMode& m : kSubModes)
            if (m.mode == mode) return msg::doesNotGoWith(option, m.option);
    }
    std::string with;
    // Options for special reports only are answered with the ones they belong to: --weights in the
    // plain report names "--decide or --sensitivity".
    for (const SubMode& m : kSubModes)
        if (e.modes & m.mode) with += (with.empty() ? "" : " or ") + std::string(m.option);
    return msg::goesWith(option, with);
}

// What the optimiser's options ask for together; the error text, or "".
std::string checkOptimise(const CommandLine& c) {
    const OptimiseOptions& o = c.optimise;
    // --sensitivity has just this one condition; the checks further down concern a lineup being
    // optimised.
    if (o.lineup == 0 && c.decide.sensitivity)
        return o.methodGiven && c.method == ReportMethod::Sim ? msg::sensitivityNeedsExact() : "";
    if (o.lineup == 0) return "";
    const bool team1 = o.lineup <= 5;
    // Slot and opponents must lie on different sides of the border between 5 and 6. For slot 2 an
    // opponent 3 fails, and the number is turned back into its letter "c" for the message.
    for (int k : o.against)
        if ((k <= 5) == team1)
            return msg::optionError("--against", msg::notOfOtherTeam(std::string(
                                                     1, static_cast<char>(k <= 5 ? 'a' + k - 1 : 'x' + k - 6))));
    if (!o.bench.empty() && o.vary != VaryMode::Players) return msg::benchNeedsPlayers();
    if (!o.squadFile.empty() && o.vary != VaryMode::Players) return msg::squadNeedsPlayers();
    // A fixed sum of the rows is accepted only where the row values themselves are varied, in the
    // modes rows and vms.
    if (o.total >= 0 && (o.vary == VaryMode::Players || o.vary == VaryMode::Hardness)) return msg::totalNeedsRows();
    // The hardness varies either alone, as a mode, or together with the players, through the flag.
    const bool hardness = o.varyHardness || o.vary == VaryMode::Hardness;
    if ((o.hardnessRangeGiven || o.hardnessTotal >= 0) && !hardness) return msg::hardnessNeedsVary();
    if (o.methodGiven && c.method == ReportMethod::Sim) return msg::optimiseNeedsExact();
    return "";
}

// ---- Reading the arguments --------------------------------------------------

// The arguments as getopt reads them, the program's name first.
struct Arguments {
    explicit Arguments(const std::vector<std::string>& args) : texts{"kelbrosanter"} {
        texts.insert(texts.end(), args.begin(), args.end());
        // The pointers are taken only once texts is complete, because growing the vector would
        // move the strings. For the same reason texts must not change afterwards, and a copy of
        // this struct would still point into the original, so it is passed by reference.
        for (std::string& t : texts) pointers.push_back(t.data());
        // getopt expects a null pointer behind the last argument, as in main's argv; count leaves
        // it out.
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts.size()); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// Builds getopt's table in the order of kOptions. The null flag makes getopt_long return the id
// itself, and the names are borrowed from kOptions, not copied.
std::vector<option> longOptions() {
    std::vector<option> table;
    for (std::size_t k = 0; k < kOptions.size(); ++k)
        table.push_back({kOptions[k].name, kOptions[k].value ? required_argument : no_argument, nullptr,
                         kFirstId + static_cast<int>(k)});
    // getopt_long finds the end of the table by this entry of zeros.
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// Whether an argument names the option in full ("--games" or
// "--games=..."): getopt also takes unambiguous abbreviations, which the
// program does not.
bool spelledOut(const char* argument, const char* name) {
    // The character after the name must end it: "--scores-min" does not spell out "scores", as a
    // "-" follows. It is read only once the whole name has matched, so it lies within the
    // argument.
    const std::size_t n = std::strlen(name);
    return std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, n) == 0 &&
           (argument[n + 2] == '\0' || argument[n + 2] == '=');
}

// The argument getopt refused: a short option stands at the start of its
// argument, which getopt has left behind unless more letters follow.
std::string refused(const Arguments& a) {
    // For "-xyz" with an unknown x, getopt still stands on that argument, so it is the next one.
    // After a lone "-x" it has moved on, and the argument is the one before optind.
    const char* next = optind < a.count() ? a.pointers[static_cast<std::size_t>(optind)] : nullptr;
    if (optopt > 0 && optopt < kFirstId && next && next[0] == '-' && next[1] == optopt && next[2] != '\0')
        return next;
    return a.pointers[static_cast<std::size_t>(optind - 1)];
}

// The text of a getopt result that is not an option taken: "" when it is.
std::string failure(int id, const Arguments& a) {
    const char* argument = a.pointers[static_cast<std::size_t>(optind - 1)];
    // When getopt reports an error, id is only '?' or ':' and the option concerned is in optopt.
    const OptionEntry* entry = entryOf(id == '?' || id == ':' ? optopt : id);
    // Here getopt knew no such option: optopt is a short option's letter, or 0 for an unknown or
    // ambiguous long one.
    if (id == '?' && optopt < kFirstId) return msg::unknownOption(refused(a));
    if (entry == nullptr) return "";
    // A value given apart stands after its option.
    if (id != '?' && id != ':' && entry->value && optarg == argument)
        argument = a.pointers[static_cast<std::size_t>(optind - 2)];
    // This comes before the complaints about values, so an abbreviation is reported as unknown
    // even if its value is wrong too.
    if (!spelledOut(argument, entry->name)) return msg::unknownOption(argument);
    if (id == '?') return msg::takesNoValue(dashed(*entry));
    // An empty value counts as missing, whether it follows "=" or stands apart.
    const bool missing = id == ':' || (entry->value && optarg != argument && *optarg == '\0');  // --games=
    return missing ? msg::needsValue(dashed(*entry), entry->needs) : "";
}

// Takes one option; the error text, or "".
std::string take(const OptionEntry& e, const char* value, CommandLine& c) {
    // optarg is null for an option without a value, and a std::string must not be built from a
    // null pointer.
    const std::string v = value ? value : "";
    if (e.fileValue && v.empty()) return msg::needsValue(dashed(e), e.needs);
    const std::string complaint = e.take(v, c);
    return complaint.empty() ? "" : msg::optionError(dashed(e), complaint);
}

// A plain argument: the parameter file, or the first one too many.
void takeFile(const std::string& argument, CommandLine& c, std::string& secondFile) {
    // Only the first file too many is kept, for the error message; further ones change nothing.
    if (!c.fileGiven) {
        c.file = argument;
        c.fileGiven = true;
    } else if (secondFile.empty()) {
        secondFile = argument;
    }
}

CommandLine only(CommandMode mode) {
    // A fresh CommandLine, so that settings read before a help request or an error do not reach
    // the caller.
    CommandLine c;
    c.mode = mode;
    return c;
}

CommandLine fail(std::string message) {
    CommandLine c = only(CommandMode::Error);
    c.error = std::move(message);
    return c;
}

}  // namespace

// Hands out the very table the parser reads, so a text built from it cannot disagree with what is
// accepted. The reference stays valid for the whole run.
const std::vector<OptionEntry>& OptionTable() { return kOptions; }

// The result is complete when its mode is Screen or Report; with Error only the error text counts.
// Because the scan uses getopt's global state, two threads must not call this at the same time.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Arguments a(args);
    const std::vector<option> table = longOptions();
    CommandLine c;
    std::vector<const OptionEntry*> given;
    std::string secondFile;  // the first file argument after the parameter file
    // Setting 0 instead of 1 makes getopt also forget its place inside an argument, which matters
    // when an earlier call returned in the middle of a scan.
    optind = 0;  // a fresh scan
    // Keeps getopt from printing messages of its own; the texts come from failure.
    opterr = 0;
    for (;;) {
        // The "-" makes getopt return plain arguments in their place, with id 1, and leaves the
        // argument order alone. The ":" makes a missing value come back as ':' and not as '?'. -h
        // is the only short option.
        const int id = getopt_long(a.count(), a.pointers.data(), "-:h", table.data(), nullptr);
        if (id == -1) break;
        if (id == kPlain) {
            takeFile(optarg, c, secondFile);
            continue;
        }
        if (id == 'h') return only(CommandMode::Help);
        // failure must have passed before the entry is used below, since '?' and ':' have none.
        if (const std::string error = failure(id, a); !error.empty()) return fail(error);
        const OptionEntry& e = *entryOf(id);
        if (const std::string error = take(e, optarg, c); !error.empty()) return fail(error);
        // Help and version win over whatever follows them, mistakes included, but an error further
        // left has already been returned.
        if (c.mode == CommandMode::Help || c.mode == CommandMode::Version) return only(c.mode);
        given.push_back(&e);
    }
    // getopt ends at "--", and whatever follows is a file even if it begins with a dash. As
    // nothing was reordered, optind fits texts as well.
    for (int k = optind; k < a.count(); ++k) takeFile(a.texts[static_cast<std::size_t>(k)], c, secondFile);  // after "--"
    if (!secondFile.empty()) return fail(msg::secondFile(c.file, secondFile));
    const unsigned mode = chosenMode(c);
    // Left out for the screen, where the check of the modes below asks for --report first.
    if (const char* second = secondReport(c); second && mode != kScreenMode) return fail(msg::oneKindOfReport(second));
    // The options are checked in the order given, so the error names the leftmost one that does
    // not fit.
    for (const OptionEntry* e : given)
        if ((e->modes & mode) == 0) return fail(misplaced(*e, mode));
    if (mode == kScreenMode && c.fileGiven && c.file == "-") return fail(msg::standardInputNeedsReport());
    // --into writes into the parameter file, and standard input is no file to write back to.
    if (c.optimise.into > 0 && c.fileGiven && c.file == "-") return fail(msg::intoStandardInput());
    // Copied after the scan, so --points counts for the optimiser wherever it stands on the line.
    c.optimise.points = c.points;
    if (const std::string e = checkOptimise(c); !e.empty()) return fail(e);
    // The special reports come back as Report too; a caller tells them apart by the optimise and
    // decide settings.
    c.mode = mode == kScreenMode ? CommandMode::Screen : CommandMode::Report;
    return c;
}

}  // namespace kb
