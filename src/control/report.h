// The headless report: the same scheduler and the same matches as the
// screen, no terminal, the estimates printed as a table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kb {

// What the command line asks for.
enum class CommandMode { Screen, Report, Help, Version, Error };

struct CommandLine {
    CommandMode mode = CommandMode::Screen;
    std::string file;         // parameter file ("" = default)
    bool fileGiven = false;
    long long games = 100000;
    std::string matrixFile;   // "" = none
    bool seedGiven = false;
    unsigned long long seed = 0;
    std::string error;        // for CommandMode::Error
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

// Runs the report; returns the exit status. Rows go to out, errors and
// progress to err. progress: show a progress line on err (a terminal).
int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

}  // namespace kb
