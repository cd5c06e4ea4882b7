#include "report/options.h"

#include <getopt.h>

#include <charconv>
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
        const std::string valueError = takeValue(id, optarg, c);
        if (!valueError.empty()) return fail(valueError);
        // --method also chooses the screen program's way: exact cells where
        // they fit a step.
        anyReportOption = anyReportOption || id != kMethod;
    }
    if (optind < a.count() && !c.fileGiven) {  // the argument after "--"
        c.file = a.texts[static_cast<std::size_t>(optind)];
        c.fileGiven = true;
    }
    if (anyReportOption && !report) return fail(msg::optionsNeedReport());
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

const char* UsageText() {
    return "Usage: kelbrosanter [--method M] [FILE]\n"
           "       kelbrosanter --report [--games N] [--precision P] [--jobs N] [--format F]\n"
           "                             [--method M] [--budget SECONDS]\n"
           "                             [--matrix MATRIXFILE] [--seed S] [FILE]\n"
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
           "--budget S     seconds an exact pairing may take (its work counted at a\n"
           "               fixed rate; default 1)\n"
           "--matrix F     read the discipline matrix from the text file F\n"
           "--seed S       start the random streams from another fixed state\n"
           "               (default: the program's fixed start)\n"
           "--help         show this text\n"
           "--version      show the program's version\n"
           "\n"
           "Options that take a value accept --option=VALUE as well.\n";
}

}  // namespace kb
