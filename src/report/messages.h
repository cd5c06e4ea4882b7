// Every text the report writes to stderr, in one place: the command-line
// errors (shown by main as "kelbrosanter: TEXT", exit status 2) and the
// errors of a run (one line each, exit status 1).
#pragma once

#include <string>

namespace kb::report_messages {

// ---- Command line ----------------------------------------------------------
std::string unknownOption(const std::string& argument);
std::string takesNoValue(const std::string& option);
// what: "a number", "a file name", "text, csv or json", ...
std::string needsValue(const std::string& option, const char* what);
// What is wrong with an option's value, without the option's name, which
// optionError puts in front: "--games: " and the complaint.
std::string optionError(const std::string& option, const std::string& complaint);
std::string notPositiveWholeNumber(const std::string& value);
std::string notWholeNumber(const std::string& value);
std::string tooLarge(const std::string& value, unsigned long long most, const char* unit);
// unit: "percentage points", "seconds"
std::string notPositiveNumber(const char* unit, const std::string& value);
// kind: "format"; choices: "text, csv or json"
std::string unknownChoice(const char* kind, const std::string& value, const std::string& choices);
std::string notPoints(const std::string& value);
std::string notProbability(const std::string& value);
// what: "a lineup (a..e, x..z)", "a list of lineups, as x,y,z", ...
std::string notOneOf(const char* what, const std::string& value);
std::string notOfOtherTeam(const std::string& lineup);
// An option given where it does not apply: "--games goes with --report",
// "--scores does not go with --optimise".
std::string goesWith(const std::string& option, const std::string& with);
std::string doesNotGoWith(const std::string& option, const std::string& with);
std::string secondFile(const std::string& file, const std::string& second);
std::string standardInputNeedsReport();
// --scores -
std::string scoresNotStandardOutput();
std::string intoStandardInput();
// A whole line, exit status 2 like a command-line error: an output names
// an input (the same file). what: "parameter file", "matrix file"
std::string outputOverInput(const std::string& option, const std::string& output, const char* what,
                            const std::string& input);
std::string benchNeedsPlayers();
std::string totalNeedsRows();
std::string squadNeedsPlayers();
std::string hardnessNeedsVary();
std::string optimiseNeedsExact();

// --decide, --sensitivity and --weights.
std::string notWeights(const std::string& part);
std::string unknownLineup(const std::string& letter);
std::string lineupTwice(const std::string& letter);
std::string negativeWeight(const std::string& part);
// team: 1 or 2
std::string allWeightsZero(int team);
// option: the one given with another kind of report
std::string oneKindOfReport(const char* option);
std::string sensitivityNeedsExact();
std::string totalNotKept(int given, const std::string& letter, int own);

// ---- A run (each a whole line with the program's name and a newline) ------
std::string isDirectory(const std::string& file);
std::string notFound(const std::string& file);
std::string oldVersion(const std::string& file);
std::string unreadableParameterFile(const std::string& file);
std::string unreadableMatrixFile(const std::string& file);
std::string cannotCopyStandardInput(const std::string& why);
std::string standardInputTooLong();
// A warning: the line `number` of the parameter file was passed over.
std::string ignoredLine(const std::string& file, int number, const std::string& why);
std::string noMatrixRow(const std::string& file);
// which: the teams without an active lineup (1, 2, or 0 for both)
std::string noActivePairing(const std::string& file, int team);
// One pairing of that list: its name and the estimate, with as many
// digits as show it over the budget ("a-x (about 2.5 s)").
std::string pairingOverBudget(const std::string& name, double estimate, double budget);
// over: "a-x (about 2.5 s), b-y (about 12 s)"
std::string overBudget(double budget, const std::string& over);
// lacking: "a-x, c-y", the exact pairings that ran out of memory
std::string outOfMemoryFor(const std::string& lacking);
// why: the system's reason ("No space left on device")
std::string cannotWrite(const std::string& why);
// Why the last file operation failed, as the system says it (errno).
std::string systemReason();
// file: the scores file; why: the system's reason
std::string cannotWriteScores(const std::string& file, const std::string& why);

// The optimiser's run.
// letter: "a".."e", "x".."z"
std::string lineupNotActive(const std::string& file, const std::string& letter);
std::string noOpponents(const std::string& file, const std::string& letter);
// The bounds given, as "--range, --total"; "": none (the lineup's own
// totals are out of range).
std::string noCandidates(const std::string& given);
std::string cannotReadSquad(const std::string& file, const std::string& why);
// why: the system's reason or what is wrong with the file; keptCopy: where
// the new content stays when the file was left damaged ("" when it was not)
std::string cannotWriteInto(const std::string& file, const std::string& letter, const std::string& why,
                            const std::string& keptCopy);
std::string beingWritten(const std::string& file);

// The decision's and the sensitivity's run.
// A whole line; the report ends with exit status 2 (a fault of the command line).
std::string weightOfEmptyLineup(const std::string& file, const std::string& letter);
// what: "b with V+1 against x (about 2.50 s)"
std::string sensitivityOverBudget(double budget, const std::string& what);

}  // namespace kb::report_messages
