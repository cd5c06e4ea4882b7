/*
 * Builds the texts of the report's errors and warnings, so that their wording stands in one place.
 * They come in two kinds: bare phrases, which still need the program name and a line end, and
 * finished lines made by line(). A caller has to know which kind it gets, or the name and the line
 * end would be doubled or lacking. Nothing is printed here, and the one outside state read is
 * errno, in systemReason.
 */
#include "report/messages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "report/writers.h"

namespace kb::report_messages {

namespace {

// Adds both the program name and the line end, so its result must not be passed through it again.
std::string line(const std::string& text) { return "kelbrosanter: " + text + "\n"; }
std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string unknownOption(const std::string& argument) {
    return "unknown option " + quoted(argument) + " (see --help)";
}

std::string takesNoValue(const std::string& option) { return "option " + option + " takes no value (see --help)"; }

// what completes the sentence after "needs" and so brings its own article.
std::string needsValue(const std::string& option, const char* what) {
    return "option " + option + " needs " + what;
}

// Puts the option before a bare complaint from the functions below: "--total" with
// notWholeNumber("x") begins "--total: not a whole number: 'x'".
std::string optionError(const std::string& option, const std::string& complaint) { return option + ": " + complaint; }

std::string notPositiveWholeNumber(const std::string& value) {
    return "not a positive whole number: " + quoted(value) + " (expected digits or a whole value such as 1e6)";
}

std::string notWholeNumber(const std::string& value) {
    return "not a whole number: " + quoted(value) + " (expected digits or a whole value such as 1e6)";
}

// The unit follows the number directly, so it must start with its own blank or be empty: most =
// 100 gives "(at most 100 s)" with " s" and "(at most 100)" with "".
std::string tooLarge(const std::string& value, unsigned long long most, const char* unit) {
    return "too large: " + quoted(value) + " (at most " + std::to_string(most) + unit + ")";
}

// Here the unit stands as a word between blanks, unlike in tooLarge, and must not bring a blank of
// its own.
std::string notPositiveNumber(const char* unit, const std::string& value) {
    return "not a positive number of " + std::string(unit) + ": " + quoted(value) +
           " (expected a number above 0 such as 0.05, .5 or 5e-2)";
}

std::string unknownChoice(const char* kind, const std::string& value, const std::string& choices) {
    return "unknown " + std::string(kind) + " " + quoted(value) + " (" + choices + ")";
}

std::string notPoints(const std::string& value) {
    return "not three numbers W,D,L (points of a win, a draw and a defeat): " + quoted(value);
}

std::string notProbability(const std::string& value) { return "not a probability from 0 to 1: " + quoted(value); }

// what is the whole description, article included, since only "not" is put before it.
std::string notOneOf(const char* what, const std::string& value) {
    return "not " + std::string(what) + ": " + quoted(value);
}

std::string notOfOtherTeam(const std::string& lineup) { return "lineup " + quoted(lineup) + " is not of the other team"; }

std::string goesWith(const std::string& option, const std::string& with) { return option + " goes with " + with; }

std::string doesNotGoWith(const std::string& option, const std::string& with) {
    return option + " does not go with " + with;
}

std::string secondFile(const std::string& file, const std::string& second) {
    return "one parameter file at most: " + quoted(file) + " and " + quoted(second) + " given";
}

std::string standardInputNeedsReport() {
    return "'-' (the parameter file from standard input) goes with --report; the full-screen program "
           "reads the terminal there (./- names a file called -)";
}

std::string scoresNotStandardOutput() {
    return "'-' is not taken: standard output carries the report (name a file; ./- for a file called -)";
}

std::string intoStandardInput() {
    return "--into writes into the parameter file, and '-' (standard input) is none: name the file";
}

// A finished line, although the messages around it about options are bare phrases.
std::string outputOverInput(const std::string& option, const std::string& output, const char* what,
                            const std::string& input) {
    return line(option + " " + quoted(output) + " is the " + what + " " + quoted(input) +
                ": the output would write over the input");
}

std::string benchNeedsPlayers() { return "--bench goes with --vary players"; }

std::string totalNeedsRows() { return "--total goes with --vary rows or vms"; }
std::string squadNeedsPlayers() { return "--squad goes with --vary players"; }
std::string hardnessNeedsVary() { return "--hardness-total and --range H= go with --vary hardness or players,hardness"; }

std::string optimiseNeedsExact() {
    return "--optimise computes the pairings exactly: --method exact (default) or auto";
}

std::string notWeights(const std::string& part) {
    return "not a weight: " + quoted(part) + " (expected LINEUP=WEIGHT, as x=3,y=1,z=1)";
}

std::string unknownLineup(const std::string& letter) { return "unknown lineup " + quoted(letter) + " (a..e, x..z)"; }

std::string lineupTwice(const std::string& letter) { return "lineup " + letter + " is named twice"; }

std::string negativeWeight(const std::string& part) { return "a weight must not be negative: " + quoted(part); }

// Any team but 1 is described as team 2.
std::string allWeightsZero(int team) {
    return "the weights of team " + std::to_string(team) + (team == 1 ? " (a..e)" : " (x..z)") + " are all 0";
}

std::string oneKindOfReport(const char* option) {
    return std::string(option) + " is a report of its own: give one of --decide, --sensitivity and --optimise";
}

std::string sensitivityNeedsExact() {
    return "--sensitivity computes the pairings exactly: --method exact (default) or auto";
}

// given is the total asked for and own the one the lineup has: 20 against 18 for lineup b reads
// "--total 20: ... lineup b's own, 18".
std::string totalNotKept(int given, const std::string& letter, int own) {
    return "--total " + std::to_string(given) + ": with --sensitivity the total kept is lineup " + letter +
           "'s own, " + std::to_string(own);
}

std::string isDirectory(const std::string& file) { return line("parameter file " + quoted(file) + " is a directory"); }

std::string notFound(const std::string& file) { return line("parameter file " + quoted(file) + " not found"); }

// The version text is written out here, so it has to change together with the format that
// LoadScenario accepts.
std::string oldVersion(const std::string& file) {
    return line(quoted(file) +
                " is not a parameter file of this version (its Version line must be \"Kelbrosanter * 4\")");
}

std::string unreadableParameterFile(const std::string& file) {
    return line("cannot read parameter file " + quoted(file));
}

std::string unreadableMatrixFile(const std::string& file) {
    return line("cannot read discipline matrix file " + quoted(file));
}

std::string cannotCopyStandardInput(const std::string& why) {
    return line("cannot read the parameter file from standard input: " + why);
}

// The size is fixed in the text and must agree with kMostFromStandardInput in load.cpp, 1 << 20
// bytes.
std::string standardInputTooLong() {
    return line("standard input holds more than 1 MiB: that is no parameter file");
}

// The file name stays unquoted to give the usual file:line: form, as in "warning: p.txt:12: line
// ignored: ...".
std::string ignoredLine(const std::string& file, int number, const std::string& why) {
    return line("warning: " + file + ":" + std::to_string(number) + ": line ignored: " + why);
}

std::string noMatrixRow(const std::string& file) {
    return line("no row of a discipline matrix in " + quoted(file) +
                " (ten lines of up to eleven whole numbers separated by blanks)");
}

// team is the one without an active lineup; any value other than 1 or 2 says that both lack one.
std::string noActivePairing(const std::string& file, int team) {
    const char* which = team == 1   ? "no lineup of team 1 (a..e) is active"
                        : team == 2 ? "no lineup of team 2 (x..z) is active"
                                    : "no lineup of team 1 (a..e) and none of team 2 (x..z) is active";
    return line("no active pairing in " + quoted(file) + ": " + which);
}

namespace {

// Seconds with the fewest digits (two at least) that still show them over
// the budget.
std::string secondsOver(double s, double budget) {
    // Adds digits until the printed number itself lies above the budget. With s = 10.004 and a
    // budget of 10, the texts "10", "10.0" and "10.00" would all seem to fit, and "10.004" ends
    // the loop. If s is not above the budget, the text with 17 digits stands.
    std::string text;
    for (int digits = 2; digits <= 17; ++digits) {
        // The power of ten of the first digit, which turns significant digits into decimals: 0.05
        // gives -2, so two digits need 3 decimals, "0.050". Zero is kept away from log10, which
        // has no finite value there.
        const int magnitude = s > 0 ? static_cast<int>(std::floor(std::log10(s))) : 0;
        // Decimals never go below 0, so whole digits are not rounded away: 123.4 shows as "123"
        // even with two digits asked for.
        text = platform::formatFixed(s, std::max(0, digits - 1 - magnitude));
        // Reads the text back, because what matters is the number the user sees and not s itself.
        if (std::strtod(text.c_str(), nullptr) > budget) break;
    }
    return text + " s";
}

}  // namespace

// A bare phrase, fit to stand in the list that overBudget puts after "for".
std::string pairingOverBudget(const std::string& name, double estimate, double budget) {
    return name + " (about " + secondsOver(estimate, budget) + ")";
}

std::string overBudget(double budget, const std::string& over) {
    return line("exact computation would exceed the budget of " + ShortestNumber(budget) +
                " s per pairing for " + over + "; --method auto simulates those pairings");
}

std::string outOfMemoryFor(const std::string& lacking) {
    return line("not enough memory to compute " + lacking + " exactly; --method auto simulates such pairings");
}

// Has to be called right after the failure, before another call can change errno. A stream can
// fail without setting it, and 0 then gives the general "write error"; an errno left from earlier
// would be reported as the reason, so callers should clear it before writing.
std::string systemReason() {
    const int e = errno;
    return e != 0 ? std::strerror(e) : "write error";
}

std::string cannotWrite(const std::string& why) { return line("cannot write the report: " + why); }

std::string cannotWriteScores(const std::string& file, const std::string& why) {
    return line("cannot write the score file " + quoted(file) + ": " + why);
}

std::string lineupNotActive(const std::string& file, const std::string& letter) {
    return line("lineup " + letter + " of " + quoted(file) + " is not active (its row values add up to 0)");
}

std::string noOpponents(const std::string& file, const std::string& letter) {
    return line("no opponent for lineup " + letter + " in " + quoted(file) +
                ": no lineup of the other team is active (or --against names an inactive one)");
}

// given repeats the bounds the user set. When it is empty there are none to blame, so the lineup's
// totals are named instead.
std::string noCandidates(const std::string& given) {
    if (given.empty()) return line("no lineup fits: the lineup's totals are out of range");
    return line("no lineup fits the bounds (" + given + ")");
}

std::string cannotReadSquad(const std::string& file, const std::string& why) {
    return line("cannot read the squad file " + quoted(file) + ": " + why);
}

// An empty keptCopy means that the file was not damaged. Otherwise it is the path where the new
// content was kept, and the message must pass it on, as the user needs it to recover.
std::string cannotWriteInto(const std::string& file, const std::string& letter, const std::string& why,
                            const std::string& keptCopy) {
    const std::string damage = keptCopy.empty() ? ""
                                                : "; the file is damaged and could not be put back, its new "
                                                  "content is kept in " + quoted(keptCopy);
    return line("cannot write the best lineup into slot " + letter + " of " + quoted(file) + ": " + why + damage);
}

std::string beingWritten(const std::string& file) {
    return line(quoted(file) + " is being written by another process");
}

// Names the option, unlike lineupNotActive, since here the fault lies in a weight given for an
// inactive lineup.
std::string weightOfEmptyLineup(const std::string& file, const std::string& letter) {
    return line("--weights: lineup " + letter + " of " + quoted(file) + " is not active (its row values add up to 0)");
}

// Advises a larger --budget, where overBudget advises simulating with --method auto.
std::string sensitivityOverBudget(double budget, const std::string& what) {
    return line("exact computation would exceed the budget of " + ShortestNumber(budget) + " s per pairing for " +
                what + "; --budget allows more");
}

}  // namespace kb::report_messages
