#include "control/report.h"

#include <chrono>
#include <cstdlib>
#include <ostream>

#include "model/model.h"
#include "control/scheduler.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sim/random.h"
#include "sim/sim.h"

namespace kb {

namespace {

bool parseCount(const std::string& s, unsigned long long& out) {
    if (s.empty() || s.size() > 19) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long long>(c - '0');
    }
    out = v;
    return true;
}

CommandLine fail(std::string message) {
    CommandLine c;
    c.mode = CommandMode::Error;
    c.error = std::move(message);
    return c;
}

// The smallest game count among the active pairings, or -1 when none.
long long fewestGames() {
    long long fewest = -1;
    for (int i = 1; i <= 5; ++i) {
        if (!team1(i).active()) continue;
        for (int j = 1; j <= 3; ++j) {
            if (!team2(j).active()) continue;
            long long g = stats(i, j).games;
            if (fewest < 0 || g < fewest) fewest = g;
        }
    }
    return fewest;
}

long long totalGames() {
    long long total = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j)
            if (team1(i).active() && team2(j).active()) total += stats(i, j).games;
    return total;
}

int activeCount(int first, int last) {
    int n = 0;
    for (int k = first; k <= last; ++k) n += lineup(k).active() ? 1 : 0;
    return n;
}

}  // namespace

const char* UsageText() {
    return "Usage: kelbrosanter [FILE]\n"
           "       kelbrosanter --report [--games N] [--matrix MATRIXFILE] [--seed S] [FILE]\n"
           "       kelbrosanter --help | --version\n"
           "\n"
           "Without --report the full-screen program starts; FILE names the parameter\n"
           "file (default KELBROSA.INF in the current directory).\n"
           "\n"
           "--report      simulate without a screen until every active pairing has\n"
           "              at least N games, then print one row per pairing:\n"
           "              pairing games win draw loss goals1 goals2\n"
           "--games N     games per pairing (default 100000, at most 10000000)\n"
           "--matrix F    read the discipline matrix from the text file F\n"
           "--seed S      start the random source from another fixed state\n"
           "--help        show this text\n"
           "--version     show the program's version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool report = false;
    bool anyReportOption = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        auto value = [&](const char* option, std::string& out) -> bool {
            if (k + 1 >= args.size()) return false;
            out = args[++k];
            (void)option;
            return true;
        };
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
        } else if (a == "--games") {
            std::string v;
            unsigned long long n = 0;
            if (!value("--games", v)) return fail("option --games needs a number");
            if (!parseCount(v, n) || n < 1) return fail("--games: not a positive whole number: '" + v + "'");
            if (n > static_cast<unsigned long long>(kMaxGamesPerPairing))
                return fail("--games: at most " + std::to_string(kMaxGamesPerPairing) + " games per pairing");
            c.games = static_cast<long long>(n);
            anyReportOption = true;
        } else if (a == "--matrix") {
            if (!value("--matrix", c.matrixFile) || c.matrixFile.empty())
                return fail("option --matrix needs a file name");
            anyReportOption = true;
        } else if (a == "--seed") {
            std::string v;
            if (!value("--seed", v)) return fail("option --seed needs a number");
            if (!parseCount(v, c.seed)) return fail("--seed: not a whole number: '" + v + "'");
            c.seedGiven = true;
            anyReportOption = true;
        } else if (a == "--") {
            if (k + 1 < args.size() && !c.fileGiven) {
                c.file = args[k + 1];
                c.fileGiven = true;
            }
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option '" + a + "' (see --help)");
        } else if (!c.fileGiven) {
            c.file = a;
            c.fileGiven = true;
        }
        // Further plain arguments are ignored, as the screen program does.
    }
    if (anyReportOption && !report) return fail("--games, --matrix and --seed go with --report");
    c.mode = report ? CommandMode::Report : CommandMode::Screen;
    return c;
}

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
    SetStartValues();
    parameterFileName = name;
    switch (LoadParameterFileQuiet()) {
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
    if (cmd.seedGiven)
        seedRandom(cmd.seed);
    else
        resetRandom();

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastShown = start;
    bool shown = false;
    int pairings = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) pairings += (team1(i).active() && team2(j).active()) ? 1 : 0;
    const long long needed = cmd.games * pairings;

    int i = 0, j = 0;
    while (fewestGames() < cmd.games && ChoosePairing(i, j)) {
        PlayBatch(i, j);
        if (progress) {
            auto now = Clock::now();
            if (now - start >= std::chrono::seconds(1) && now - lastShown >= std::chrono::milliseconds(200)) {
                lastShown = now;
                shown = true;
                double secs = std::chrono::duration<double>(now - start).count();
                long long done = totalGames();
                err << "\r" << done << " of " << needed << " games, "
                    << platform::formatFixed(static_cast<double>(done) / secs, 0) << " games/s\033[K"
                    << std::flush;
            }
        }
    }
    if (shown) err << "\r\033[K" << std::flush;

    out << "pairing games win draw loss goals1 goals2\n";
    for (int a = 1; a <= 5; ++a) {
        if (!team1(a).active()) continue;
        for (int b = 1; b <= 3; ++b) {
            if (!team2(b).active()) continue;
            const PairingStats& s = stats(a, b);
            const double g = s.games > 0 ? static_cast<double>(s.games) : 1.0;
            out << static_cast<char>('a' + a - 1) << '-' << static_cast<char>('x' + b - 1) << ' ' << s.games
                << ' ' << platform::formatFixed(100.0 * s.team1Wins / g, 2) << ' '
                << platform::formatFixed(100.0 * s.draws / g, 2) << ' '
                << platform::formatFixed(100.0 * s.team2Wins / g, 2) << ' '
                << platform::formatFixed(static_cast<double>(s.goals1) / g, 4) << ' '
                << platform::formatFixed(static_cast<double>(s.goals2) / g, 4) << '\n';
        }
    }
    out.flush();
    if (!out) {
        err << "kelbrosanter: cannot write the report\n";
        return 1;
    }
    return 0;
}

}  // namespace kb
