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
    {"points", kPoints, "three numbers W,D,L"},
    {"scores", kScores, "a file name"},
    {"scores-min", kScoresMin, "a probability"},
};

const OptionSpec* specOf(int id) {
    for (const OptionSpec& o : kOptions)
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
        case kPoints:
            return takePoints(v, c.points) ? "" : msg::notPoints(option, v);
        case kScores:
            c.scoresFile = v;
            return v.empty() ? msg::needsValue(option, specOf(id)->needs) : "";
        case kScoresMin:
            return takeProbability(v, c.scoresMin) ? "" : msg::notProbability(option, v);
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
        const std::string valueError = takeValue(id, optarg, c);
        if (!valueError.empty()) return fail(valueError);
        // --method also chooses the screen program's way: exact cells where
        // they fit a step.
        anyReportOption = anyReportOption || id != kMethod;
    }
    for (int k = optind; k < a.count(); ++k) takeFile(a.texts[static_cast<std::size_t>(k)], c, secondFile);  // after "--"
    if (!secondFile.empty()) return fail(msg::secondFile(c.file, secondFile));
    if (anyReportOption && !report) return fail(msg::optionsNeedReport());
    if (!report && c.fileGiven && c.file == "-") return fail(msg::standardInputNeedsReport());
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

const char* UsageText() {
    return "Usage: kelbrosanter [--method M] [FILE]\n"
           "       kelbrosanter --report [--games N] [--precision P] [--jobs N] [--format F]\n"
           "                             [--method M] [--budget SECONDS]\n"
           "                             [--matrix MATRIXFILE] [--seed S] [--points W,D,L]\n"
           "                             [--scores SCOREFILE] [--scores-min P] [FILE]\n"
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
           "--help         show this text\n"
           "--version      show the program's version\n"
           "\n"
           "Options that take a value accept --option=VALUE as well.\n";
}

}  // namespace kb
