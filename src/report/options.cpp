#include "report/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "report/messages.h"
#include "report/simrun.h"

namespace kb {

namespace {

namespace msg = report_messages;

enum OptionId : int {
    kPlain = 1,  // a plain argument (getopt's in-order mode)
    kHelp = 256, kVersion, kReport, kGames, kSeed, kJobs, kPrecision, kFormat, kMethod, kBudget, kMatrix,
    // The optimiser's.
    kOptimise = 512, kAgainst, kObjective, kVary, kTotal, kBench, kRange, kBalanced, kTop, kInto, kSearchBudget,
    kPoints,
};

// The options: name, id, and for those that take a value what it must be.
struct OptionSpec {
    const char* name;
    int id;
    const char* needs;  // nullptr: takes no value
};
constexpr OptionSpec kOptions[] = {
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
    {"optimise", kOptimise, "a lineup (a..e, x..z)"},
    {"against", kAgainst, "lineups, as x,y,z"},
    {"objective", kObjective, "points, minpoints or win"},
    {"vary", kVary, "rows, vms or players"},
    {"total", kTotal, "a number"},
    {"bench", kBench, "player values, as 9,7"},
    {"range", kRange, "row bounds, as T=0-20,S=30-50"},
    {"balanced", kBalanced, nullptr},
    {"top", kTop, "a number"},
    {"into", kInto, "a lineup (a..e, x..z)"},
    {"search-budget", kSearchBudget, "a number of seconds"},
    {"points", kPoints, "points for a win, a draw and a loss, as 3,1,0"},
};

const OptionSpec* specOf(int id) {
    for (const OptionSpec& o : kOptions)
        if (o.id == id) return &o;
    return nullptr;
}

// A whole number of decimal digits; "" when it is one within [least, most].
std::string takeCount(const std::string& option, const std::string& v, unsigned long long least,
                      unsigned long long most, const char* unit, unsigned long long& out) {
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    unsigned long long n = 0;
    const std::errc ec = std::from_chars(v.data(), v.data() + v.size(), n).ec;
    if (!digits || (ec == std::errc() && n < least))
        return least > 0 ? msg::notPositiveWholeNumber(option, v) : msg::notWholeNumber(option, v);
    if (ec == std::errc::result_out_of_range || n > most) return msg::tooLarge(option, v, most, unit);
    out = n;
    return "";
}

// A positive decimal number: digits with at most one point, at least one
// digit, no sign and no exponent.
bool takePositive(const std::string& s, double& out) {
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !(v > 0) || v > 1e300) return false;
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
    const std::string option = std::string("--") + specOf(id)->name;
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
            return v.empty() ? msg::needsValue(option, specOf(id)->needs) : "";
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

// "T=0-20,S=30-50": bounds of the rows T, A, V, M, S, each at most once.
bool takeRange(const std::string& v, RowPoint& low, RowPoint& high) {
    RowPoint lo = low, hi = high;
    std::string seen;
    for (const std::string& part : commaParts(v)) {
        const std::size_t dash = part.find('-', 2);
        const char* row = part.size() > 2 && part[1] == '=' ? std::strchr("TAVMS", part[0]) : nullptr;
        if (row == nullptr || part[0] == '\0' || dash == std::string::npos || seen.find(part[0]) != std::string::npos)
            return false;
        const auto r = static_cast<std::size_t>(row - "TAVMS");
        int a = 0, b = 0;
        if (!takeSmall(part.substr(2, dash - 2), 0, 99, a) || !takeSmall(part.substr(dash + 1), 0, 99, b) || a > b)
            return false;
        lo[r] = a;
        hi[r] = b;
        seen += part[0];
    }
    low = lo;
    high = hi;
    return true;
}

// "3,1,0": three decimal numbers, each with an optional minus sign.
bool takePoints(const std::string& v, PointsRule& out) {
    const std::vector<std::string> parts = commaParts(v);
    if (parts.size() != 3) return false;
    double n[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& p = parts[i];
        const std::size_t digits = p.size() > 0 && p[0] == '-' ? 1 : 0;
        if (p.size() == digits || p.find_first_not_of("0123456789.", digits) != std::string::npos) return false;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n[i], std::chars_format::fixed);
        if (ec != std::errc() || end != p.data() + p.size() || std::abs(n[i]) > 1e6) return false;
    }
    out = PointsRule{n[0], n[1], n[2]};
    return true;
}

constexpr std::pair<const char*, ObjectiveKind> kObjectives[] = {
    {"points", ObjectiveKind::Points}, {"minpoints", ObjectiveKind::MinPoints}, {"win", ObjectiveKind::Win}};
constexpr std::pair<const char*, VaryMode> kVaryModes[] = {
    {"rows", VaryMode::Rows}, {"vms", VaryMode::Vms}, {"players", VaryMode::Players}};

// Stores the value of an optimiser option; the error text, or "".
std::string takeOptimiseValue(int id, const std::string& option, const std::string& v, OptimiseOptions& o) {
    const char* needs = specOf(id)->needs;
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
            return takeChoice(option, "way to vary", v, kVaryModes, needs, o.vary);
        case kTotal:
            e = takeCount(option, v, 0, 495, " (five rows of at most 99)", n);
            o.total = static_cast<int>(n);
            return e;
        case kBench:
            return takeValues(v, o.bench) ? "" : msg::notOneOf(option, "a list of player values 0..99, as 9,7", v);
        case kRange:
            return takeRange(v, o.low, o.high)
                       ? ""
                       : msg::notOneOf(option, "row bounds ROW=LO-HI with ROW one of T, A, V, M, S and 0 <= LO <= HI <= 99", v);
        case kTop:
            e = takeCount(option, v, 1, 1000, " lineups", n);
            o.top = static_cast<int>(n);
            return e;
        case kSearchBudget:
            return takePositive(v, o.searchBudget) ? "" : msg::notPositiveNumber(option, "seconds", v);
        case kPoints:
            return takePoints(v, o.points) ? "" : msg::notOneOf(option, "three numbers W,D,L, as 3,1,0", v);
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
    if (o.total >= 0 && o.vary == VaryMode::Players) return msg::totalNeedsRows();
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
    for (const OptionSpec& o : kOptions)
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
    const OptionSpec* spec = specOf(id == '?' || id == ':' ? optopt : id);
    if (id == '?' && optopt < kHelp) return msg::unknownOption(refused(a));
    if (spec == nullptr) return "";
    // A value given apart stands after its option.
    if (id != '?' && id != ':' && spec->needs && optarg == argument)
        argument = a.pointers[static_cast<std::size_t>(optind - 2)];
    if (!spelledOut(argument, spec->name)) return msg::unknownOption(argument);
    const std::string option = std::string("--") + spec->name;
    if (id == '?') return msg::takesNoValue(option);
    if (id == ':') return msg::needsValue(option, spec->needs);
    const bool emptyInline = spec->needs && optarg != argument && *optarg == '\0';  // --games=
    return emptyInline ? msg::needsValue(option, spec->needs) : "";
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
    optind = 0;  // a fresh scan
    opterr = 0;
    for (;;) {
        const int id = getopt_long(a.count(), a.pointers.data(), "-:h", table.data(), nullptr);
        if (id == -1) break;
        if (id == kPlain) {
            if (!c.fileGiven) c.file = optarg;
            c.fileGiven = true;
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
    if (optind < a.count() && !c.fileGiven) {  // the argument after "--"
        c.file = a.texts[static_cast<std::size_t>(optind)];
        c.fileGiven = true;
    }
    if (anyReportOption && !report) return fail(msg::optionsNeedReport());
    if (const std::string e = checkOptimise(c, report); !e.empty()) return fail(e);
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

const char* UsageText() {
    return "Usage: kelbrosanter [--method M] [FILE]\n"
           "       kelbrosanter --report [--games N] [--precision P] [--jobs N] [--format F]\n"
           "                             [--method M] [--budget SECONDS]\n"
           "                             [--matrix MATRIXFILE] [--seed S] [FILE]\n"
           "       kelbrosanter --report --optimise L [--against K,K] [--objective O]\n"
           "                             [--vary V] [--total N] [--bench V,V] [--range R]\n"
           "                             [--balanced] [--top K] [--into K]\n"
           "                             [--search-budget SECONDS] [--points W,D,L]\n"
           "                             [--method M] [--budget SECONDS] [--jobs N]\n"
           "                             [--format F] [FILE]\n"
           "       kelbrosanter --help | --version\n"
           "\n"
           "Without --report the full-screen program starts; FILE names the parameter\n"
           "file (default KELBROSA.INF in the current directory).\n"
           "\n"
           "--report       simulate without a screen and print one row per active\n"
           "               pairing: pairing games win draw loss goals1 goals2\n"
           "--games N      games per pairing (default 100000, at most 10^12); with\n"
           "               --precision the most games a pairing plays (default 10^12)\n"
           "--precision P  stop a pairing once the standard errors of its win, draw\n"
           "               and loss percentages are at most P percentage points\n"
           "--jobs N       threads to use (default: every CPU the program may use)\n"
           "--format F     text (default), csv or json; csv and json add the\n"
           "               standard errors and the method of each row\n"
           "--method M     sim (default): simulate every pairing; exact: compute\n"
           "               every pairing's probabilities exactly (games 0), failing\n"
           "               when one would take longer than the budget; auto: exact\n"
           "               where it fits the budget, simulated elsewhere. Without\n"
           "               --report, exact and auto both compute a grid cell exactly\n"
           "               where that takes about 20 ms at most (shown as \"exakt\")\n"
           "               and simulate the others\n"
           "--budget S     seconds an exact pairing may take (estimated beforehand;\n"
           "               default 1)\n"
           "--matrix F     read the discipline matrix from the text file F\n"
           "--seed S       start the random streams from another fixed state\n"
           "               (default: the program's fixed start)\n"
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
           "--points W,D,L points for a win, a draw and a loss (default 3,1,0)\n"
           "               The optimiser computes exactly (--method exact); under\n"
           "               --method auto pairings over --budget are simulated with\n"
           "               --games games, and the result is not certified.\n"
           "--help         show this text\n"
           "--version      show the program's version\n"
           "\n"
           "Options that take a value accept --option=VALUE as well.\n";
}

}  // namespace kb
