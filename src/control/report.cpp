/*
 * Turns command-line arguments into a CommandLine and, for a report, works out the active pairings
 * of a parameter file and prints one row for each. ParseCommandLine only reads its arguments and
 * hands mistakes back as an error mode with a message. RunReport loads the file into the program's
 * globals, copies what it needs, and splits the pairings by estimated cost: the exact ones go
 * through computeExact first, the others through runReportPlan. Both kinds of result become a Row
 * of finished text, back in pairing order. Messages and progress go to err, so out carries nothing
 * but the report.
 */
#include "control/report.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>

#include "control/reportrun.h"
#include "exact/exact.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "model/model.h"
#include "platform/cpus.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "sim/random.h"
#include "sim/sim.h"

namespace kb {

namespace {

// The two failures stay apart because the messages differ: "12x" is not a number, while thirty
// nines are a number beyond the limit.
enum class Count { Ok, NotNumber, TooLarge };

// Decimal digits only, within 64 bits.
Count parseCount(const std::string& s, unsigned long long& out) {
    // An empty text is refused here, since the loop would let it pass as 0. On failure out is not
    // written, so a caller may read it only after Ok.
    if (s.empty()) return Count::NotNumber;
    unsigned long long v = 0;
    bool overflow = false;
    constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
    // The loop runs on after an overflow, so that a letter further back still makes the text
    // NotNumber and not TooLarge.
    for (char c : s) {
        if (c < '0' || c > '9') return Count::NotNumber;
        const auto digit = static_cast<unsigned long long>(c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently. With kMax
        // 18446744073709551615 and v 1844674407370955161 a digit 5 gives exactly kMax and passes,
        // as (kMax - 5) / 10 equals v; for a digit 6 the bound is one lower and overflow is set.
        if (v > (kMax - digit) / 10)
            overflow = true;
        else
            v = v * 10 + digit;
    }
    if (overflow) return Count::TooLarge;
    out = v;
    return Count::Ok;
}

// A positive decimal number: digits with at most one point, at least one
// digit, no sign and no exponent.
bool parsePositive(const std::string& s, double& out) {
    // Limiting the characters first shuts out forms that from_chars would accept by itself, such
    // as "inf", "1e5" or "-2".
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    // Refuses "1.2.3", whose first and last point differ, and a lone "."; ".5" and "5." pass.
    if (s.find('.') != s.rfind('.') || s.find_first_of("0123456789") == std::string::npos) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "0.00" gets through the character tests and is refused here as zero. On every failure out
    // keeps its old value.
    if (ec != std::errc() || end != s.data() + s.size() || !(v > 0) || v > 1e300) return false;
    out = v;
    return true;
}

// Starts from a fresh CommandLine, so options read before the mistake are dropped and only the
// mode and the message remain.
CommandLine fail(std::string message) {
    CommandLine c;
    c.mode = CommandMode::Error;
    c.error = std::move(message);
    return c;
}

// Both bounds are included: 1..5 are the lineups a..e of team 1, 6..8 are x..z of team 2.
int activeCount(int first, int last) {
    int n = 0;
    for (int k = first; k <= last; ++k) n += lineup(k).active() ? 1 : 0;
    return n;
}

// The shortest text that reads back as the same double: a JSON number.
std::string shortest(double v) {
    // to_chars writes no terminating zero, so the string is built from the range up to end. 0.05
    // gives "0.05".
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : platform::formatFixed(v, 6);
}

// Quotes and backslashes get a backslash, bytes below 0x20 the four-digit form: a tab ends in
// 0009. The loop variable is unsigned because bytes from 0x80 up could otherwise be negative, pass
// for control characters and index hex out of range. They go out as they stand, which keeps a
// UTF-8 name whole.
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

// One printed row: the numbers of a pairing as text.
struct Row {
    // The figures are formatted once, when the row is made, so the output code only joins strings.
    std::string pairing, games, win, draw, loss, goals1, goals2;
    std::string seWin, seDraw, seLoss, seGoals1, seGoals2;
    bool exact = false;  // computed, not simulated
    // An exact row's figures with more decimals, for CSV and JSON.
    std::string winFine, drawFine, lossFine, goals1Fine, goals2Fine;
};

const char* methodName(const Row& r) { return r.exact ? "exact" : "sim"; }

// Indices start at 1: i = 2 and j = 3 give "b-z". The first operand has to be a std::string, since
// chars joined by + alone would be added as integers.
std::string pairingName(int i, int j) {
    return std::string(1, static_cast<char>('a' + i - 1)) + '-' + static_cast<char>('x' + j - 1);
}

Row rowOf(int i, int j, const MatchTally& t) {
    // Dividing by 1 when no game was played makes the averages 0 instead of dividing by zero. With
    // 100000 games, 45123 wins print as 45.12 and 134567 goals as 1.3457.
    const double g = t.games > 0 ? static_cast<double>(t.games) : 1.0;
    Row r;
    r.pairing = pairingName(i, j);
    r.games = std::to_string(t.games);
    r.win = platform::formatFixed(100.0 * static_cast<double>(t.team1Wins) / g, 2);
    r.draw = platform::formatFixed(100.0 * static_cast<double>(t.draws) / g, 2);
    r.loss = platform::formatFixed(100.0 * static_cast<double>(t.team2Wins) / g, 2);
    r.goals1 = platform::formatFixed(static_cast<double>(t.goals1) / g, 4);
    r.goals2 = platform::formatFixed(static_cast<double>(t.goals2) / g, 4);
    r.seWin = platform::formatFixed(percentError(t.team1Wins, t.games), 4);
    r.seDraw = platform::formatFixed(percentError(t.draws, t.games), 4);
    r.seLoss = platform::formatFixed(percentError(t.team2Wins, t.games), 4);
    // Goals need the sum of their squares as well: a game can bring any number of them, so the
    // spread does not follow from the sum alone.
    r.seGoals1 = platform::formatFixed(averageError(t.goals1, t.goals1Squared, t.games), 4);
    r.seGoals2 = platform::formatFixed(averageError(t.goals2, t.goals2Squared, t.games), 4);
    // A simulated row has no finer figures; the copies let CSV and JSON print the same fields for
    // both kinds of row.
    r.winFine = r.win;
    r.drawFine = r.draw;
    r.lossFine = r.loss;
    r.goals1Fine = r.goals1;
    r.goals2Fine = r.goals2;
    return r;
}

// An exact row: games 0 (so that a script can tell), standard errors 0.
Row exactRow(int i, int j, const ExactResult& e) {
    // The probabilities are shares of 1, hence the factor 100, while the goals are already
    // averages per game. A win share of 0.45123456 becomes "45.12" for the text format and
    // "45.123456" for CSV and JSON.
    Row r;
    r.pairing = pairingName(i, j);
    r.games = std::to_string(0);
    r.exact = true;
    r.win = platform::formatFixed(100.0 * e.win, 2);
    r.draw = platform::formatFixed(100.0 * e.draw, 2);
    r.loss = platform::formatFixed(100.0 * e.loss, 2);
    r.goals1 = platform::formatFixed(e.goals1, 4);
    r.goals2 = platform::formatFixed(e.goals2, 4);
    r.winFine = platform::formatFixed(100.0 * e.win, 6);
    r.drawFine = platform::formatFixed(100.0 * e.draw, 6);
    r.lossFine = platform::formatFixed(100.0 * e.loss, 6);
    r.goals1Fine = platform::formatFixed(e.goals1, 6);
    r.goals2Fine = platform::formatFixed(e.goals2, 6);
    r.seWin = r.seDraw = r.seLoss = r.seGoals1 = r.seGoals2 = platform::formatFixed(0.0, 4);
    return r;
}

// The pairings marked exact, on `jobs` threads (the calling one included);
// each thread takes the next pairing not yet taken. Indexed like
// `pairings`; no result where a pairing is not marked or its computation
// ran out of memory.
std::vector<std::optional<ExactResult>> computeExact(const std::vector<ReportPairing>& pairings,
                                                     const std::vector<bool>& exact, const SimParameters& params,
                                                     const DisciplineMatrix& matrix, int jobs) {
    std::vector<std::size_t> marked;
    for (std::size_t k = 0; k < pairings.size(); ++k)
        if (exact[k]) marked.push_back(k);
    // Sized in full before the threads start: each thread writes only the elements of the pairings
    // it took, so no lock is needed as long as the vector does not grow.
    std::vector<std::optional<ExactResult>> results(pairings.size());
    std::atomic<std::size_t> next{0};
    // There is no use for more threads than marked pairings: 16 jobs with 3 marked ask for 3.
    runOnThreads(std::min<int64>(std::max(jobs, 1), static_cast<int64>(marked.size())), [&](bool) {
        // fetch_add hands out each index once, even when two threads ask at the same moment. A
        // thread stops when it draws a number past the end, so next may finish above
        // marked.size().
        for (std::size_t n = next.fetch_add(1); n < marked.size(); n = next.fetch_add(1)) {
            const PairingSetup& s = pairings[marked[n]].setup;
            std::optional<ExactResult>& result = results[marked[n]];
            (void)platform::completedInMemory([&] { result = exactPairing(*s.team1, *s.team2, params, matrix); });
        }
    });
    return results;
}

// A number of seconds for a message: two significant digits, at least one
// decimal below 10 s.
std::string formatSeconds(double s) {
    // 0.25 gives "0.25 s", 3.2 gives "3.2 s" and 12.4 gives "12 s".
    if (s < 10) return platform::formatFixed(s, s < 1 ? 2 : 1) + " s";
    return platform::formatFixed(s, 0) + " s";
}

// A duration in whole seconds, minutes or hours.
std::string formatDuration(double seconds) {
    // Rounds before choosing the unit, so 59.6 becomes 60 and prints as "1 min 0 s", not "60 s".
    // From an hour on the seconds are dropped: 3725 gives "1 h 2 min".
    const auto s = static_cast<long long>(seconds + 0.5);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

}  // namespace

// Limits and defaults are spelled out by hand here, so a change to the constants or to the
// defaults of CommandLine has to be repeated in this text.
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
           "--budget S     seconds an exact pairing may take (estimated beforehand;\n"
           "               default 1)\n"
           "--matrix F     read the discipline matrix from the text file F\n"
           "--seed S       start the random streams from another fixed state\n"
           "               (default: the program's fixed start)\n"
           "--help         show this text\n"
           "--version      show the program's version\n"
           "\n"
           "Options that take a value accept --option=VALUE as well.\n";
}

// Reads the arguments once from left to right. A repeated option replaces its earlier value, while
// of several file names the first one stays.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool report = false;
    bool anyReportOption = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // --option=VALUE is the same as --option VALUE.
        std::string a = arg, inlineValue;
        bool hasInline = false;
        // Only the first '=' splits, so "--matrix=a=b.txt" names the file "a=b.txt". An argument
        // that does not start with "--" is not split, and a plain file name may contain '='.
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            a = arg.substr(0, arg.find('='));
            inlineValue = arg.substr(arg.find('=') + 1);
            hasInline = true;
        }
        // Fetches the value of the current option and moves k past it, so one option may call it
        // only once. A separate value is taken even if it looks like an option: "--matrix --seed"
        // reads "--seed" as the file name. An empty inline value counts as missing; an empty
        // separate one is left to the option's own test.
        auto value = [&](std::string& out) -> bool {
            if (hasInline) {
                out = inlineValue;
                return !out.empty();
            }
            if (k + 1 >= args.size()) return false;
            out = args[++k];
            return true;
        };
        // Returns the error message, or an empty string once out holds a number within
        // least..most. A 0 for --games falls under the first message, because its least is 1;
        // --seed passes 0 as least and so admits it.
        auto count = [&](const char* option, unsigned long long& out, unsigned long long least,
                         unsigned long long most, const char* unit) -> std::string {
            std::string v;
            if (!value(v)) return std::string("option ") + option + " needs a number";
            const Count result = parseCount(v, out);
            if (result == Count::NotNumber || (result == Count::Ok && out < least))
                return std::string(option) + (least > 0 ? ": not a positive whole number: '" : ": not a whole number: '") +
                       v + "'";
            if (result == Count::TooLarge || out > most)
                return std::string(option) + ": too large: '" + v + "' (at most " + std::to_string(most) + unit + ")";
            return "";
        };
        if (hasInline && (a == "--help" || a == "--version" || a == "--report")) {
            return fail("option " + a + " takes no value (see --help)");
        }
        // Ends the parsing at once: "--help --bogus" shows the help, whereas in "--bogus --help"
        // the unknown option fails first.
        if (a == "--help" || a == "-h") {
            c.mode = CommandMode::Help;
            return c;
        }
        if (a == "--version") {
            c.mode = CommandMode::Version;
            return c;
        }
        if (a == "--report") {
            report = true;
            continue;
        }
        if (a == "--games") {
            unsigned long long n = 0;
            const std::string e = count("--games", n, 1, static_cast<unsigned long long>(kReportMaxGames),
                                        " games per pairing");
            if (!e.empty()) return fail(e);
            c.games = static_cast<long long>(n);
            // Tells a count that was typed from the default. RunReport needs this, because with a
            // precision only a typed count lowers the cap on games.
            c.gamesGiven = true;
        } else if (a == "--seed") {
            const std::string e =
                count("--seed", c.seed, 0, std::numeric_limits<unsigned long long>::max(), "");
            if (!e.empty()) return fail(e);
            // 0 is a valid seed, so the value alone cannot show whether one was given.
            c.seedGiven = true;
        } else if (a == "--jobs") {
            unsigned long long n = 0;
            const std::string e = count("--jobs", n, 1, kReportMaxJobs, " threads");
            if (!e.empty()) return fail(e);
            c.jobs = static_cast<int>(n);
        } else if (a == "--precision") {
            std::string v;
            if (!value(v)) return fail("option --precision needs a number");
            if (!parsePositive(v, c.precision))
                return fail("--precision: not a positive number of percentage points: '" + v + "'");
        } else if (a == "--format") {
            std::string v;
            if (!value(v)) return fail("option --format needs text, csv or json");
            if (v == "text")
                c.format = ReportFormat::Text;
            else if (v == "csv")
                c.format = ReportFormat::Csv;
            else if (v == "json")
                c.format = ReportFormat::Json;
            else
                return fail("--format: unknown format '" + v + "' (text, csv or json)");
        } else if (a == "--method") {
            std::string v;
            if (!value(v)) return fail("option --method needs exact, sim or auto");
            if (v == "sim")
                c.method = ReportMethod::Sim;
            else if (v == "exact")
                c.method = ReportMethod::Exact;
            else if (v == "auto")
                c.method = ReportMethod::Auto;
            else
                return fail("--method: unknown method '" + v + "' (exact, sim or auto)");
            continue;  // also the screen program's: exact cells where they fit a step
        } else if (a == "--budget") {
            std::string v;
            if (!value(v)) return fail("option --budget needs a number of seconds");
            if (!parsePositive(v, c.budget)) return fail("--budget: not a positive number of seconds: '" + v + "'");
        } else if (a == "--matrix") {
            if (!value(c.matrixFile) || c.matrixFile.empty()) return fail("option --matrix needs a file name");
        } else if (arg == "--") {
            // Takes the next argument as the file name even if it starts with '-'; whatever
            // follows is not read.
            if (k + 1 < args.size() && !c.fileGiven) {
                c.file = args[k + 1];
                c.fileGiven = true;
            }
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option '" + arg + "' (see --help)");
        } else {
            // A lone "-" ends up here as a file name too, since the option test above asks for
            // more than one character.
            if (!c.fileGiven) {
                c.file = arg;
                c.fileGiven = true;
            }
            // Further plain arguments are ignored, as the screen program does.
            continue;
        }
        // Reached only by options that need --report; --report itself, --method and file names
        // have gone on to the next argument before this.
        anyReportOption = true;
    }
    // Judged after the loop, so "--games 5 --report" is as good as the other order.
    if (anyReportOption && !report)
        return fail(
            "--games, --precision, --jobs, --format, --budget, --matrix and --seed go with --report");
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

std::string FormatProgress(const ReportProgress& p, double seconds, double precision) {
    // The average since the start, or 0 before any time has passed. 600000 games in 2 s make
    // 300000 games/s, and 900000 games left then read as "about 3 s left".
    const double rate = seconds > 0 ? static_cast<double>(p.gamesDone) / seconds : 0.0;
    std::string s = std::to_string(p.gamesDone);
    // With a precision the bound is just a cap that a run may stay far below, so it is not shown
    // as the goal.
    s += precision > 0 ? " games" : " of " + std::to_string(p.gamesBound) + " games";
    s += ", " + platform::formatFixed(rate, 0) + " games/s";
    // A negative error or a negative number of games left stands for no figure, and that part is
    // omitted. The time left also needs a rate above 0 to divide by.
    if (p.largestError >= 0) s += ", largest standard error " + platform::formatFixed(p.largestError, 4);
    if (p.gamesLeft >= 0 && rate > 0)
        s += ", about " + formatDuration(static_cast<double>(p.gamesLeft) / rate) + " left";
    return s;
}

// Returns 0 once the report is written and 1 after a message on err. It replaces the program's
// global parameters and lineups by those of the file.
int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress) {
    const std::string name = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    if (ParameterFileKind(name) == FileKind::Directory) {
        err << "kelbrosanter: parameter file '" << name << "' is a directory\n";
        return 1;
    }
    if (!platform::fileExists(name)) {
        err << "kelbrosanter: parameter file '" << name << "' not found\n";
        return 1;
    }
    // The start values come first and the file is loaded over them; the other way round they would
    // undo the load.
    SetStartValues();
    parameterFileName = name;
    switch (LoadParameterFile()) {
        case LoadResult::Loaded:
            break;
        case LoadResult::OldVersion:
            err << "kelbrosanter: '" << name
                << "' is not a parameter file of this version (its Version line must be \"Kelbrosanter * 4\")\n";
            return 1;
        case LoadResult::NoHandle:
        case LoadResult::NotLoaded:
            err << "kelbrosanter: cannot read parameter file '" << name << "'\n";
            return 1;
    }
    std::string matrixName;  // --matrix, else the one the parameter file names
    // Has to follow the load, as the parameter file can name the matrix, and to come before
    // disciplineMatrix is copied below.
    if (!ReadMatrixForRun(cmd.matrixFile, matrixName)) {
        err << "kelbrosanter: cannot read discipline matrix file '" << matrixName << "'\n";
        return 1;
    }
    const bool team1Active = activeCount(1, 5) > 0;
    const bool team2Active = activeCount(6, 8) > 0;
    if (!team1Active || !team2Active) {
        err << "kelbrosanter: no active pairing in '" << name << "': ";
        if (!team1Active && !team2Active)
            err << "no lineup of team 1 (a..e) and none of team 2 (x..z) is active\n";
        else if (!team1Active)
            err << "no lineup of team 1 (a..e) is active\n";
        else
            err << "no lineup of team 2 (x..z) is active\n";
        return 1;
    }

    // The report's own copies: the threads read these and nothing global.
    struct Input {
        Lineup lineups[8];
        DisciplineMatrix matrix;
        SimParameters parameters;
    };
    // The pairing setups refer to lineups by pointer, so this block has to stay in place until the
    // last thread is done with it.
    auto input = std::make_unique<Input>();
    input->matrix = disciplineMatrix;
    input->parameters = simParameters;
    ReportPlan plan;
    // A precision alone decides when to stop, within the largest count.
    plan.games = cmd.precision > 0 && !cmd.gamesGiven ? kReportMaxGames : cmd.games;
    plan.precision = cmd.precision;
    plan.seed = cmd.seedGiven ? cmd.seed : kDefaultSeed;
    // The parser refuses --jobs 0, so a value of 0 can only mean that no number was given.
    plan.jobs = cmd.jobs > 0 ? cmd.jobs : platform::usableCpuCount();
    // The draw tables are built in the copies before any setup is made from them. lineup() counts
    // from 1 and the array from 0: x is lineup 6 and sits at index 5, where 5 + b - 1 finds it for
    // b = 1.
    for (int k = 1; k <= 8; ++k) {
        input->lineups[k - 1] = lineup(k);
        buildDrawTable(input->lineups[k - 1], input->parameters.obfRule);
    }
    for (int a = 1; a <= 5; ++a) {
        if (!team1(a).active()) continue;
        for (int b = 1; b <= 3; ++b) {
            if (!team2(b).active()) continue;
            ReportPairing p;
            // One number from 0 to 14 for both indices: b-z is (2 - 1) * 3 + 2 = 5, and further
            // down 5 / 3 + 1 = 2 and 5 % 3 + 1 = 3 lead back to it.
            p.pairing = (a - 1) * 3 + (b - 1);
            p.setup = makePairingSetup(input->lineups[a - 1], input->lineups[5 + b - 1], input->parameters,
                                       input->matrix);
            plan.pairings.push_back(p);
        }
    }

    // Which pairings are computed exactly: decided on the cost estimates
    // before anything is computed.
    std::vector<bool> exact(plan.pairings.size(), false);
    // Under sim no cost is estimated and every flag stays false, so all pairings are simulated.
    if (cmd.method != ReportMethod::Sim) {
        std::string over;
        for (std::size_t k = 0; k < plan.pairings.size(); ++k) {
            const PairingSetup& s = plan.pairings[k].setup;
            const double estimate = exactCostEstimate(*s.team1, *s.team2, input->parameters, input->matrix);
            // An estimate equal to the budget still fits.
            exact[k] = estimate <= cmd.budget;
            if (!exact[k]) {
                const int p = plan.pairings[k].pairing;
                if (!over.empty()) over += ", ";
                over += pairingName(p / 3 + 1, p % 3 + 1);
                over += " (about ";
                over += formatSeconds(estimate);
                over += ")";
            }
        }
        // Checked after the loop, so the message names every pairing that is too dear. Under auto
        // the list is ignored and those pairings are simulated.
        if (cmd.method == ReportMethod::Exact && !over.empty()) {
            err << "kelbrosanter: exact computation would exceed the budget of " << shortest(cmd.budget) << " s"
                << " per pairing for " << over << "; --method auto simulates those pairings\n";
            return 1;
        }
    }
    // The exact pairings first: one that runs out of memory is simulated
    // under auto and fails the report under exact.
    const std::vector<std::optional<ExactResult>> exactResults =
        computeExact(plan.pairings, exact, input->parameters, input->matrix, plan.jobs);
    std::string lacking;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        if (!exact[k] || exactResults[k]) continue;
        // Clearing the flag moves the pairing to the simulated ones below, and also keeps the row
        // code from reading its empty result.
        exact[k] = false;
        const int p = plan.pairings[k].pairing;
        lacking += (lacking.empty() ? "" : ", ") + pairingName(p / 3 + 1, p % 3 + 1);
    }
    if (cmd.method == ReportMethod::Exact && !lacking.empty()) {
        err << "kelbrosanter: not enough memory to compute " << lacking
            << " exactly; --method auto simulates such pairings\n";
        return 1;
    }
    std::vector<ReportPairing> all;
    // all keeps every pairing at the index that exact and exactResults use; the plan is refilled
    // with just those left to simulate.
    all.swap(plan.pairings);
    for (std::size_t k = 0; k < all.size(); ++k)
        if (!exact[k]) plan.pairings.push_back(all[k]);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastShown = start;
    bool shown = false;
    ProgressFunction show;
    if (progress) {
        show = [&](const ReportProgress& p) {
            const auto now = Clock::now();
            // Nothing appears in the first second, so short reports show no progress; after that
            // the line changes at most five times a second.
            if (now - start < std::chrono::seconds(1) || now - lastShown < std::chrono::milliseconds(200)) return;
            lastShown = now;
            shown = true;
            platform::setProgressLineShown(true);  // a signal that ends the report erases it
            const double secs = std::chrono::duration<double>(now - start).count();
            // The carriage return goes back to the start of the line and the escape sequence
            // erases to its end, so a shorter text leaves no remains of a longer one.
            err << "\r" << FormatProgress(p, secs, plan.precision) << "\033[K" << std::flush;
        };
    }
    const std::vector<MatchTally> tallies = runReportPlan(plan, show);
    // Erased before the rows are printed, because out and err may be the same terminal.
    if (shown) err << "\r\033[K" << std::flush;
    platform::setProgressLineShown(false);

    std::vector<Row> rows;
    // k runs over all pairings, t only over the simulated ones, whose tallies stand in plan order.
    // If the first and third of four are exact, tallies[0] belongs to the second row and
    // tallies[1] to the fourth.
    for (std::size_t k = 0, t = 0; k < all.size(); ++k) {
        const int i = all[k].pairing / 3 + 1, j = all[k].pairing % 3 + 1;
        rows.push_back(exact[k] ? exactRow(i, j, *exactResults[k]) : rowOf(i, j, tallies[t++]));
    }
    switch (cmd.format) {
        case ReportFormat::Text:
            out << "pairing games win draw loss goals1 goals2\n";
            for (const Row& r : rows)
                out << r.pairing << ' ' << r.games << ' ' << r.win << ' ' << r.draw << ' ' << r.loss << ' '
                    << r.goals1 << ' ' << r.goals2 << '\n';
            break;
        case ReportFormat::Csv:
            out << "pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method\n";
            // No field needs quoting, as a row holds only numbers, a pairing name and the method.
            for (const Row& r : rows)
                out << r.pairing << ',' << r.games << ',' << r.winFine << ',' << r.drawFine << ',' << r.lossFine
                    << ',' << r.goals1Fine << ',' << r.goals2Fine << ',' << r.seWin << ',' << r.seDraw << ','
                    << r.seLoss << ',' << r.seGoals1 << ',' << r.seGoals2 << ',' << methodName(r) << '\n';
            break;
        case ReportFormat::Json:
            // The seed, jobs and games are those of the plan, with defaults filled in, so a report
            // shows what it was run with. Without a precision the field is null.
            out << "{\n  \"file\": " << jsonString(name) << ",\n  \"seed\": " << plan.seed
                << ",\n  \"jobs\": " << plan.jobs << ",\n  \"stop\": {\"games\": " << plan.games
                << ", \"precision\": " << (plan.precision > 0 ? shortest(plan.precision) : std::string("null"))
                << "},\n  \"pairings\": [";
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const Row& r = rows[k];
                // The separator goes before each element, so the last one has no comma after it,
                // which JSON would not allow.
                out << (k == 0 ? "\n" : ",\n") << "    {\"pairing\": \"" << r.pairing << "\", \"games\": " << r.games
                    << ", \"win\": " << r.winFine << ", \"draw\": " << r.drawFine << ", \"loss\": " << r.lossFine
                    << ", \"goals1\": " << r.goals1Fine << ", \"goals2\": " << r.goals2Fine
                    << ", \"se_win\": " << r.seWin << ", \"se_draw\": " << r.seDraw << ", \"se_loss\": " << r.seLoss
                    << ", \"se_goals1\": " << r.seGoals1 << ", \"se_goals2\": " << r.seGoals2
                    << ", \"method\": \"" << methodName(r) << "\"}";
            }
            out << "\n  ]\n}\n";
            break;
    }
    // Flushing first brings out errors that buffered output would hide until later, such as a full
    // disk, while the return value can still tell of them.
    out.flush();
    if (!out) {
        err << "kelbrosanter: cannot write the report\n";
        return 1;
    }
    return 0;
}

}  // namespace kb
