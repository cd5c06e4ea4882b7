// Reads arbitrary bytes as a parameter file. Whatever loads must save, and
// the saved file must load back to the same settings and lineups.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "model/model.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "files/paramcheck.h"
#include "screen/colours.h"
#include "sim/sim.h"

using namespace kb;

namespace {

// Creates a private directory in shared memory, or under /tmp if that fails, and aborts if neither
// works. mkdtemp fills in the XXXXXX in place, so the templates are writable arrays; the returned
// pointer leads into them and is copied into the string before they go out of scope.
std::string workDir() {
    char shm[] = "/dev/shm/kbfuzzXXXXXX";
    if (const char* d = ::mkdtemp(shm)) return d;
    char tmp[] = "/tmp/kbfuzzXXXXXX";
    if (const char* d = ::mkdtemp(tmp)) return d;
    std::abort();
}

// Puts the model into one fixed start state before each load of the program's model, so that
// nothing from an earlier input or from the first load can leak into a comparison. The defaults
// come first because the lines after them overwrite some of what they set.
void resetModel() {
    setSimulationDefaults(simParameters, disciplineMatrix);
    simParameters.gamesPerBatch = 1000;
    simParameters.obfRule = true;
    simParameters.disciplineMatrixFile.clear();
    displaySettings = DisplaySettings{};
    displaySettings.colourSpec = ColourScheme(1);
    clearAllLineupsAndStats();
}

// Counts the occupied slots of the rows kRowV to kRowS; a negative entry is an empty slot.
int fieldPlayers(const Lineup& l) {
    int n = 0;
    for (int r = kRowV; r <= kRowS; ++r)
        for (int s = 1; s <= kSlotsPerRow; ++s) n += l.player(r, s) >= 0;
    return n;
}

// Compares the settings and then the player table as one flat run of 18 entries, so the table's
// dimensions must multiply to 18.
bool sameLineup(const Lineup& a, const Lineup& b) {
    return a.hardness == b.hardness && a.extraPoints == b.extraPoints && a.rowValues == b.rowValues &&
           a.goalkeeper == b.goalkeeper && a.sweeper == b.sweeper &&
           std::equal(&a.fieldPlayers[0][0], &a.fieldPlayers[0][0] + 18, &b.fieldPlayers[0][0]);
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_paramfile: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The statics are set up on the first input and serve the whole process; each later input
    // overwrites the same two files.
    static const std::string dir = workDir();
    static const std::string in = dir + "/IN.INF";
    static const std::string out = dir + "/OUT.INF";
    // Runs the one-time setup. The exit handler is registered after the three strings are built,
    // so it runs before they are destroyed, and it removes both files first because rmdir needs an
    // empty directory.
    static const bool ready = [] {
        InitKeywordFiles();
        InitColourSchemes();
        std::atexit([] {
            ::unlink(in.c_str());
            ::unlink(out.c_str());
            ::rmdir(dir.c_str());
        });
        return true;
    }();
    (void)ready;

    resetModel();
    {
        // The enclosing block closes the stream, so the bytes are flushed before anything reads
        // the file.
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    parameterFileName = in;
    // The lines the report warns about stand in file order, each at most
    // once.
    int lastIgnored = 0;
    // Starting from 0, the strict comparison demands line numbers from 1 upwards and rejects
    // repeats: 3 after 3 fails.
    for (const IgnoredLine& l : IgnoredParameterLines(in)) {
        check(l.number > lastIgnored && !l.why.empty(), "ignored lines out of order");
        lastIgnored = l.number;
    }
    // A scenario loaded from the file alone is what the program loads from
    // its start values.
    const auto scenario = std::make_unique<Scenario>();
    const LoadResult alone = LoadScenario(in, *scenario);
    const LoadResult result = LoadParameterFile();
    check(alone == result, "a scenario loads unlike the program");
    // An input that doesn't load ends here, but only after both loaders gave the same result.
    if (result != LoadResult::Loaded) return 0;
    check(scenario->parameters == simParameters, "a scenario's parameters differ from the program's");
    for (int k = 1; k <= 8; ++k) check(sameLineup(scenario->lineup(k), lineup(k)), "a scenario's lineup differs");

    for (const Lineup& l : lineups) {
        int sum = 0;
        for (int r = 1; r <= 5; ++r) sum += l.rowValues[r];
        check(sum == l.rowValueTotal(), "row values do not add up");
    }
    // The reset below wipes the model, so what the first load produced is copied out first.
    Lineup loaded[8];
    std::copy(std::begin(lineups), std::end(lineups), loaded);
    const SimParameters params = simParameters;
    const DisplaySettings display = displaySettings;

    parameterFileName = out;
    check(SaveParameterFile(), "a loaded file cannot be saved");
    resetModel();
    // Plants a count that the load has to clear; without it the check for 0 would pass on
    // statistics the reset had already emptied.
    stats(1, 1).games = 5;
    check(LoadParameterFile() == LoadResult::Loaded, "a saved file does not load");
    check(stats(1, 1).games == 0, "statistics not cleared");
    check(simParameters == params, "parameters differ after save and load");
    check(displaySettings == display, "display settings differ after save and load");
    for (int k = 0; k < 8; ++k) {
        const Lineup& before = loaded[k];
        const Lineup& after = lineups[k];
        // An inactive lineup need not come back field by field: it must stay inactive, with
        // goalkeeper and sweeper at 0.
        if (!before.active()) {
            check(!after.active() && after.goalkeeper == 0 && after.sweeper == 0, "inactive lineup came back");
        } else if (fieldPlayers(before) <= 15) {
            check(sameLineup(before, after), "lineup differs after save and load");
        } else {
            // With more than 15 field players only the slots are compared, not the row values,
            // goalkeeper or the other settings.
            for (int r = kRowV; r <= kRowS; ++r)
                for (int s = 1; s <= kSlotsPerRow; ++s)
                    check(before.player(r, s) == after.player(r, s), "players lost by the cut");
        }
    }
    return 0;
}
