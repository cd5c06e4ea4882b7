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
std::string notPositiveWholeNumber(const std::string& option, const std::string& value);
std::string notWholeNumber(const std::string& option, const std::string& value);
std::string tooLarge(const std::string& option, const std::string& value, unsigned long long most,
                     const char* unit);
// unit: "percentage points", "seconds"
std::string notPositiveNumber(const std::string& option, const char* unit, const std::string& value);
// kind: "format"; choices: "text, csv or json"
std::string unknownChoice(const std::string& option, const char* kind, const std::string& value,
                          const char* choices);
std::string optionsNeedReport();
std::string notPoints(const std::string& option, const std::string& value);
std::string notProbability(const std::string& option, const std::string& value);
std::string secondFile(const std::string& file, const std::string& second);
std::string standardInputNeedsReport();

// The optimiser's options.
// what: "a lineup (a..e, x..z)", "lineups of the other team, as x,y,z", ...
std::string notOneOf(const std::string& option, const char* what, const std::string& value);
std::string optimiseNeedsReport();
std::string optionsNeedOptimise();
std::string againstOwnTeam(const std::string& lineup);
std::string benchNeedsPlayers();
std::string totalNeedsRows();
std::string squadNeedsPlayers();
std::string hardnessNeedsVary();
std::string optimiseNeedsExact();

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
std::string cannotWriteInto(const std::string& file, const std::string& letter);

}  // namespace kb::report_messages
