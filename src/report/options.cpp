#include "report/options.h"

#include <getopt.h>

#include <algorithm>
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

enum OptionId : int {
    kPlain = 1,  // a plain argument (getopt's in-order mode)
    kHelp = 256, kVersion, kReport, kGames, kSeed, kJobs, kPrecision, kFormat, kMethod, kBudget, kMatrix,
    kPoints, kScores, kScoresMin,
    // The optimiser's.
    kOptimise = 512, kAgainst, kObjective, kVary, kTotal, kBench, kRange, kBalanced, kTop, kInto, kSearchBudget,
    kSquad, kHardnessTotal,
};

// The options: name, id, and for those that take a value what it must be.
struct OptionEntry {
    const char* name;
    int id;
    const char* needs;  // nullptr: takes no value
};
constexpr OptionEntry kOptions[] = {
    {"help", kHelp, nullptr},
    {"version", kVersion, nullptr},
    {"report", kReport, nullptr},
    {"games", kGames, "a number"},
    {"seed", kSeed, "a number"},
    {"jobs", kJobs, "a number"},
    {"precision", kPrecision, "a number"},
    {"format", kFormat, "text, csv or json"},
    {"method", kMethod, "exact, sim or auto"},
    {"budget", kBudget, "a number of seconds"},
    {"matrix", kMatrix, "a file name"},
    {"points", kPoints, "three numbers W,D,L"},
    {"scores", kScores, "a file name"},
    {"scores-min", kScoresMin, "a probability"},
    {"optimise", kOptimise, "a lineup (a..e, x..z)"},
    {"against", kAgainst, "lineups, as x,y,z"},
    {"objective", kObjective, "points, minpoints or win"},
    {"vary", kVary, "players, hardness, players,hardness, rows or vms"},
    {"total", kTotal, "a number"},
    {"bench", kBench, "player values, as 9,7"},
    {"squad", kSquad, "a file name"},
    {"hardness-total", kHardnessTotal, "a number"},
    {"range", kRange, "row bounds, as T=0-20,S=30-50 (H: each row's hardness)"},
    {"balanced", kBalanced, nullptr},
    {"top", kTop, "a number"},
    {"into", kInto, "a lineup (a..e, x..z)"},
    {"search-budget", kSearchBudget, "a number of seconds"},
};

const OptionEntry* entryOf(int id) {
    for (const OptionEntry& o : kOptions)
        if (o.id == id) return &o;
    return nullptr;
}

// Is the text a decimal number as scripts write it: digits with at most one
// point and at least one digit, then optionally "e" or "E", a sign and
// digits? No sign in front, no "inf" or "nan".
bool decimalForm(const std::string& v) {
    const std::size_t e = v.find_first_of("eE");
    const std::string mantissa = v.substr(0, e);
    const bool mantissaOk = mantissa.find_first_not_of("0123456789.") == std::string::npos &&
                            mantissa.find_first_of("0123456789") != std::string::npos &&
                            mantissa.find('.') == mantissa.rfind('.');
    if (!mantissaOk || e == std::string::npos) return mantissaOk;
    std::string exponent = v.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    return !exponent.empty() && exponent.find_first_not_of("0123456789") == std::string::npos;
}

// The plain digits of a number in decimal form whose value is whole
// ("1e6" -> "1000000", "2.50e1" -> "25"), without leading zeros; nullopt
// when the value is not whole. Values of more than 30 digits come back as
// 31 nines (too large for any count).
std::optional<std::string> wholeDigits(const std::string& v) {
    const std::size_t e = v.find_first_of("eE");
    const std::string mantissa = v.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const std::string text = v.substr(e + 1);
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        if (std::from_chars(first, text.data() + text.size(), exponent).ec != std::errc())
            exponent = text[0] == '-' ? -1000 : 1000;  // beyond every count either way
        exponent = std::clamp(exponent, -1000LL, 1000LL);
    }
    const std::size_t point = mantissa.find('.');
    std::string digits = mantissa;
    if (point != std::string::npos) {
        digits.erase(point, 1);
        exponent -= static_cast<long long>(mantissa.size() - point - 1);
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return std::string("0");
    for (; exponent < 0; ++exponent) {
        if (digits.back() != '0') return std::nullopt;
        digits.pop_back();
    }
    if (static_cast<long long>(digits.size()) + exponent > 30) return std::string(31, '9');
    return digits + std::string(static_cast<std::size_t>(exponent), '0');
}

// A whole number, written with digits or in decimal form ("1e6"); "" when
// it is one within [least, most].
std::string takeCount(const std::string& option, const std::string& v, unsigned long long least,
                      unsigned long long most, const char* unit, unsigned long long& out) {
    const auto notCount = [&] {
        return least > 0 ? msg::notPositiveWholeNumber(option, v) : msg::notWholeNumber(option, v);
    };
    if (!decimalForm(v)) return notCount();
    const std::optional<std::string> digits = wholeDigits(v);
    if (!digits) return notCount();
    unsigned long long n = 0;
    const std::errc ec = std::from_chars(digits->data(), digits->data() + digits->size(), n).ec;
    if (ec == std::errc() && n < least) return notCount();
    if (ec == std::errc::result_out_of_range || n > most) return msg::tooLarge(option, v, most, unit);
    out = n;
    return "";
}

// A positive number in decimal form ("0.05", ".5", "5e-2").
bool takePositive(const std::string& s, double& out) {
    if (!decimalForm(s)) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !(v > 0) || v > 1e300) return false;
    out = v;
    return true;
}

// A decimal number as std::from_chars reads it (sign, point and exponent
// allowed), finite, and nothing after it.
bool takeNumber(const std::string& s, double& out) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Three numbers "W,D,L".
bool takePoints(const std::string& s, PointsRule& out) {
    const std::size_t first = s.find(','), second = first == std::string::npos ? first : s.find(',', first + 1);
    if (second == std::string::npos || s.find(',', second + 1) != std::string::npos) return false;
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

// One of a few words, each naming a value; choices lists them for the
// message.
template <typename T, std::size_t N>
std::string takeChoice(const std::string& option, const char* kind, const std::string& v,
                       const std::pair<const char*, T> (&words)[N], const char* choices, T& out) {
    for (const auto& [word, value] : words)
        if (v == word) {
            out = value;
            return "";
        }
    return msg::unknownChoice(option, kind, v, choices);
}

constexpr std::pair<const char*, ReportFormat> kFormats[] = {
    {"text", ReportFormat::Text}, {"csv", ReportFormat::Csv}, {"json", ReportFormat::Json}};
constexpr std::pair<const char*, ReportMethod> kMethods[] = {
    {"sim", ReportMethod::Sim}, {"exact", ReportMethod::Exact}, {"auto", ReportMethod::Auto}};

std::string takeOptimiseValue(int id, const std::string& option, const std::string& v, OptimiseOptions& o);

// Stores the value of a report option; the error text, or "".
std::string takeValue(int id, const std::string& v, CommandLine& c) {
    const std::string option = std::string("--") + entryOf(id)->name;
    unsigned long long n = 0;
    std::string e;
    switch (id) {
        case kGames:
            e = takeCount(option, v, 1, static_cast<unsigned long long>(kReportMaxGames), " games per pairing", n);
            c.games = static_cast<long long>(n);
            c.gamesGiven = true;
            return e;
        case kSeed:
            c.seedGiven = true;
            return takeCount(option, v, 0, std::numeric_limits<unsigned long long>::max(), "", c.seed);
        case kJobs:
            e = takeCount(option, v, 1, kReportMaxJobs, " threads", n);
            c.jobs = static_cast<int>(n);
            return e;
        case kPrecision:
            return takePositive(v, c.precision) ? "" : msg::notPositiveNumber(option, "percentage points", v);
        case kBudget:
            return takePositive(v, c.budget) ? "" : msg::notPositiveNumber(option, "seconds", v);
        case kFormat:
            return takeChoice(option, "format", v, kFormats, "text, csv or json", c.format);
        case kMethod:
            return takeChoice(option, "method", v, kMethods, "exact, sim or auto", c.method);
        case kMatrix:
            c.matrixFile = v;
            return v.empty() ? msg::needsValue(option, entryOf(id)->needs) : "";
        case kPoints:
            c.pointsGiven = true;
            return takePoints(v, c.points) ? "" : msg::notPoints(option, v);
        case kScores:
            c.scoresFile = v;
            return v.empty() ? msg::needsValue(option, entryOf(id)->needs) : "";
        case kScoresMin:
            return takeProbability(v, c.scoresMin) ? "" : msg::notProbability(option, v);
    }
    if (id >= kOptimise) return takeOptimiseValue(id, option, v, c.optimise);
    return "";
}

// ---- The optimiser's values -------------------------------------------------

// "a".."e" are lineups 1..5, "x".."z" 6..8; 0 for anything else.
int lineupOfLetter(const std::string& v) {
    if (v.size() != 1) return 0;
    if (v[0] >= 'a' && v[0] <= 'e') return v[0] - 'a' + 1;
    if (v[0] >= 'x' && v[0] <= 'z') return v[0] - 'x' + 6;
    return 0;
}

// The comma-separated parts of a value ("" gives one empty part).
std::vector<std::string> commaParts(const std::string& v) {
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
    if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    if (n < least || n > most) return false;
    out = n;
    return true;
}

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
    RowPoint lo = o.low, hi = o.high;
    int hardLo = o.hardnessLow, hardHi = o.hardnessHigh;
    std::string seen;
    for (const std::string& part : commaParts(v)) {
        const std::size_t dash = part.find('-', 2);
        const char* row = part.size() > 2 && part[1] == '=' ? std::strchr("TAVMSH", part[0]) : nullptr;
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
    if (parts.size() == 2 && players && hardness) {
        o.vary = VaryMode::Players;
        o.varyHardness = true;
        return true;
    }
    if (parts.size() != 1) return false;
    o.varyHardness = false;
    if (v == "players") o.vary = VaryMode::Players;
    else if (v == "hardness") o.vary = VaryMode::Hardness;
    else if (v == "rows") o.vary = VaryMode::Rows;
    else if (v == "vms") o.vary = VaryMode::Vms;
    else return false;
    return true;
}

constexpr std::pair<const char*, ObjectiveKind> kObjectives[] = {
    {"points", ObjectiveKind::Points}, {"minpoints", ObjectiveKind::MinPoints}, {"win", ObjectiveKind::Win}};

// Stores the value of an optimiser option; the error text, or "".
std::string takeOptimiseValue(int id, const std::string& option, const std::string& v, OptimiseOptions& o) {
    const char* needs = entryOf(id)->needs;
    unsigned long long n = 0;
    std::string e;
    switch (id) {
        case kOptimise:
            o.lineup = lineupOfLetter(v);
            return o.lineup ? "" : msg::notOneOf(option, needs, v);
        case kInto:
            o.into = lineupOfLetter(v);
            return o.into ? "" : msg::notOneOf(option, needs, v);
        case kAgainst:
            return takeLineups(v, o.against) ? "" : msg::notOneOf(option, "a list of lineups, as x,y,z", v);
        case kObjective:
            return takeChoice(option, "objective", v, kObjectives, needs, o.objective);
        case kVary:
            return takeVary(v, o) ? "" : msg::unknownChoice(option, "way to vary", v, needs);
        case kTotal:
            e = takeCount(option, v, 0, 495, " (five rows of at most 99)", n);
            o.total = static_cast<int>(n);
            return e;
        case kBench:
            return takeValues(v, o.bench) ? "" : msg::notOneOf(option, "a list of player values 0..99, as 9,7", v);
        case kRange:
            return takeRange(v, o) ? ""
                                   : msg::notOneOf(option,
                                                   "row bounds ROW=LO-HI with ROW one of T, A, V, M, S (or H for "
                                                   "each row's hardness) and 0 <= LO <= HI <= 99",
                                                   v);
        case kSquad:
            o.squadFile = v;
            return v.empty() ? msg::needsValue(option, needs) : "";
        case kHardnessTotal:
            e = takeCount(option, v, 0, 495, " (five rows of at most 99)", n);
            o.hardnessTotal = static_cast<int>(n);
            return e;
        case kTop:
            e = takeCount(option, v, 1, 1000, " lineups", n);
            o.top = static_cast<int>(n);
            return e;
        case kSearchBudget:
            return takePositive(v, o.searchBudget) ? "" : msg::notPositiveNumber(option, "seconds", v);
    }
    return "";
}

// What the optimiser's options ask for together; the error text, or "".
std::string checkOptimise(const CommandLine& c, bool report) {
    const OptimiseOptions& o = c.optimise;
    if ((o.lineup || o.anyOption) && !report) return msg::optimiseNeedsReport();
    if (o.lineup == 0) return o.anyOption ? msg::optionsNeedOptimise() : "";
    const bool team1 = o.lineup <= 5;
    for (int k : o.against)
        if ((k <= 5) == team1) return msg::againstOwnTeam(std::string(1, static_cast<char>(k <= 5 ? 'a' + k - 1 : 'x' + k - 6)));
    if (!o.bench.empty() && o.vary != VaryMode::Players) return msg::benchNeedsPlayers();
    if (!o.squadFile.empty() && o.vary != VaryMode::Players) return msg::squadNeedsPlayers();
    if (o.total >= 0 && (o.vary == VaryMode::Players || o.vary == VaryMode::Hardness)) return msg::totalNeedsRows();
    const bool hardness = o.varyHardness || o.vary == VaryMode::Hardness;
    if ((o.hardnessRangeGiven || o.hardnessTotal >= 0) && !hardness) return msg::hardnessNeedsVary();
    if (o.methodGiven && c.method == ReportMethod::Sim) return msg::optimiseNeedsExact();
    return "";
}

// The arguments as getopt reads them, the program's name first.
struct Arguments {
    explicit Arguments(const std::vector<std::string>& args) : texts{"kelbrosanter"} {
        texts.insert(texts.end(), args.begin(), args.end());
        for (std::string& t : texts) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(texts.size()); }
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

std::vector<option> longOptions() {
    std::vector<option> table;
    for (const OptionEntry& o : kOptions)
        table.push_back({o.name, o.needs ? required_argument : no_argument, nullptr, o.id});
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// Whether an argument names the option in full ("--games" or
// "--games=..."): getopt also takes unambiguous abbreviations, which the
// program does not.
bool spelledOut(const char* argument, const char* name) {
    const std::size_t n = std::strlen(name);
    return std::strncmp(argument, "--", 2) == 0 && std::strncmp(argument + 2, name, n) == 0 &&
           (argument[n + 2] == '\0' || argument[n + 2] == '=');
}

// The argument getopt refused: a short option stands at the start of its
// argument, which getopt has left behind unless more letters follow.
std::string refused(const Arguments& a) {
    const char* next = optind < a.count() ? a.pointers[static_cast<std::size_t>(optind)] : nullptr;
    if (optopt > 0 && optopt < kHelp && next && next[0] == '-' && next[1] == optopt && next[2] != '\0') return next;
    return a.pointers[static_cast<std::size_t>(optind - 1)];
}

// The text of a getopt result that is not an option taken: "" when it is.
std::string failure(int id, const Arguments& a) {
    const char* argument = a.pointers[static_cast<std::size_t>(optind - 1)];
    const OptionEntry* entry = entryOf(id == '?' || id == ':' ? optopt : id);
    if (id == '?' && optopt < kHelp) return msg::unknownOption(refused(a));
    if (entry == nullptr) return "";
    // A value given apart stands after its option.
    if (id != '?' && id != ':' && entry->needs && optarg == argument)
        argument = a.pointers[static_cast<std::size_t>(optind - 2)];
    if (!spelledOut(argument, entry->name)) return msg::unknownOption(argument);
    const std::string option = std::string("--") + entry->name;
    if (id == '?') return msg::takesNoValue(option);
    if (id == ':') return msg::needsValue(option, entry->needs);
    const bool emptyInline = entry->needs && optarg != argument && *optarg == '\0';  // --games=
    return emptyInline ? msg::needsValue(option, entry->needs) : "";
}

// A plain argument: the parameter file, or the first one too many.
void takeFile(const std::string& argument, CommandLine& c, std::string& secondFile) {
    if (!c.fileGiven) {
        c.file = argument;
        c.fileGiven = true;
    } else if (secondFile.empty()) {
        secondFile = argument;
    }
}

CommandLine only(CommandMode mode) {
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

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    Arguments a(args);
    const std::vector<option> table = longOptions();
    CommandLine c;
    bool report = false, anyReportOption = false;
    std::string secondFile;  // the first file argument after the parameter file
    optind = 0;  // a fresh scan
    opterr = 0;
    for (;;) {
        const int id = getopt_long(a.count(), a.pointers.data(), "-:h", table.data(), nullptr);
        if (id == -1) break;
        if (id == kPlain) {
            takeFile(optarg, c, secondFile);
            continue;
        }
        const std::string error = id == 'h' ? std::string() : failure(id, a);
        if (!error.empty()) return fail(error);
        if (id == 'h' || id == kHelp) return only(CommandMode::Help);
        if (id == kVersion) return only(CommandMode::Version);
        if (id == kReport) {
            report = true;
            continue;
        }
        if (id >= kOptimise) {
            c.optimise.anyOption = c.optimise.anyOption || id != kOptimise;
            if (id == kBalanced) {
                c.optimise.balanced = true;
                continue;
            }
        }
        c.optimise.methodGiven = c.optimise.methodGiven || id == kMethod;
        const std::string valueError = takeValue(id, optarg, c);
        if (!valueError.empty()) return fail(valueError);
        // --method also chooses the screen program's way: exact cells where
        // they fit a step.
        anyReportOption = anyReportOption || (id != kMethod && id < kOptimise);
    }
    for (int k = optind; k < a.count(); ++k) takeFile(a.texts[static_cast<std::size_t>(k)], c, secondFile);  // after "--"
    if (!secondFile.empty()) return fail(msg::secondFile(c.file, secondFile));
    if (anyReportOption && !report) return fail(msg::optionsNeedReport());
    if (!report && c.fileGiven && c.file == "-") return fail(msg::standardInputNeedsReport());
    c.optimise.points = c.points;
    if (const std::string e = checkOptimise(c, report); !e.empty()) return fail(e);
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

const char* UsageText() {
    return "Usage: kelbrosanter [--method M] [FILE]\n"
           "       kelbrosanter --report [--games N] [--precision P] [--jobs N] [--format F]\n"
           "                             [--method M] [--budget SECONDS]\n"
           "                             [--matrix MATRIXFILE] [--seed S] [--points W,D,L]\n"
           "                             [--scores SCOREFILE] [--scores-min P] [FILE]\n"
           "       kelbrosanter --report --optimise L [--against K,K] [--objective O]\n"
           "                             [--vary V] [--total N] [--bench V,V] [--range R]\n"
           "                             [--balanced] [--top K] [--into K]\n"
           "                             [--search-budget SECONDS] [--points W,D,L]\n"
           "                             [--method M] [--budget SECONDS] [--jobs N]\n"
           "                             [--format F] [FILE]\n"
           "       kelbrosanter --help | --version\n"
           "\n"
           "Without --report the full-screen program starts; FILE names the parameter\n"
           "file (default KELBROSA.INF in the current directory; with --report, -\n"
           "reads it from standard input).\n"
           "\n"
           "--report       simulate without a screen and print one row per active\n"
           "               pairing: pairing games win draw loss goals1 goals2\n"
           "--games N      games per pairing (default 100000, at most 10^12; 1e6 is\n"
           "               taken as well); with\n"
           "               --precision the most games a pairing plays (default 10^12)\n"
           "--precision P  stop a pairing once the standard errors of its win, draw\n"
           "               and loss percentages are at most P percentage points\n"
           "--jobs N       threads to use (default: every CPU the program may use)\n"
           "--format F     text (default), csv or json; csv and json give four\n"
           "               decimals and add the standard errors and the method of\n"
           "               each row; json also the run's seed, parameters and method;\n"
           "               both end each row with the expected points (points1\n"
           "               points2), the percentages of games level after regular\n"
           "               time (level) and of games that reach a shoot-out\n"
           "               (shootout), and their standard errors\n"
           "--method M     sim (default): simulate every pairing; exact: compute\n"
           "               every pairing's probabilities exactly (games 0), failing\n"
           "               when one would take longer than the budget; auto: exact\n"
           "               where it fits the budget, simulated elsewhere. Without\n"
           "               --report, exact and auto both compute a grid cell exactly\n"
           "               where that takes about 20 ms at most (shown as \"exakt\")\n"
           "               and simulate the others\n"
           "--budget S     seconds an exact pairing may take (its work counted at a\n"
           "               fixed rate; default 1)\n"
           "--matrix F     read the discipline matrix from the text file F\n"
           "--seed S       start the random streams from another fixed state\n"
           "               (default: the program's fixed start)\n"
           "--points W,D,L points of a win, a draw and a defeat for the expected\n"
           "               points (default 3,1,0; a win after extra time or a\n"
           "               shoot-out is a win)\n"
           "--scores F     also write every pairing's score distribution to the\n"
           "               CSV file F: pairing,phase,goals1,goals2,probability,method\n"
           "               (phase regular: after regular time; final: when play\n"
           "               ends, with extra time on)\n"
           "--scores-min P leave out scores of probability below P (default 1e-9)\n"
           "\n"
           "--optimise L   search the best lineup for slot L (a..e, or x..z: the best\n"
           "               answer of team 2) and print it with the given lineup\n"
           "--against K,K  the opposing lineups (default: the other team's active ones)\n"
           "--objective O  points (default): expected points averaged over the\n"
           "               opponents; minpoints: against the worst of them; win: the\n"
           "               average win probability\n"
           "--vary V       rows (default): the five row values, players formed as the\n"
           "               editor forms them; vms: only V, M and S; players: L's own\n"
           "               players and the bench in the sweeper place and rows V, M, S\n"
           "--total N      the row values' sum (rows, vms; default: the lineup's own)\n"
           "--bench V,V    further player values for --vary players\n"
           "--range R      bounds per row, as T=0-20,S=30-50\n"
           "--balanced     leave out lineups the screen marks as unbalanced\n"
           "--top K        print the K best lineups (default 1)\n"
           "--into K       write the best lineup into slot K of FILE\n"
           "--search-budget S  seconds the whole search may take (default 60):\n"
           "               exhaustive where it fits, else branch and bound\n"
           "               The optimiser computes exactly (--method exact); under\n"
           "               --method auto pairings over --budget are simulated with\n"
           "               --games games, and the result is not certified.\n"
           "--help         show this text\n"
           "--version      show the program's version\n"
           "\n"
           "Options that take a value accept --option=VALUE as well.\n";
}

}  // namespace kb
