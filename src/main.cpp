// Kelbrosanter: read the command line; for the full-screen program start the
// terminal, bring the modules up, run the main program, then the exit hooks
// (last screen stays, cursor on row 25, column 80, light grey on black) and
// give the terminal back (attributes reset, cursor on column 1 of the line
// below the screen). --report runs the same simulation headless.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "control/mainloop.h"
#include "control/report.h"
#include "platform/platform.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kb::CommandLine cmd = kb::ParseCommandLine(args);
    switch (cmd.mode) {
        case kb::CommandMode::Help:
            std::fputs(kb::UsageText(), stdout);
            return 0;
        case kb::CommandMode::Version:
            std::puts("Kelbrosanter 4.0");
            return 0;
        case kb::CommandMode::Error:
            std::fprintf(stderr, "kelbrosanter: %s\n", cmd.error.c_str());
            return 2;
        case kb::CommandMode::Report:
            kb::InitModules();
            return kb::RunReport(cmd, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
        case kb::CommandMode::Screen:
            break;
    }

    std::string error;
    if (!kb::platform::TerminalStart(error)) {
        std::fprintf(stderr, "kelbrosanter: %s\n", error.c_str());
        return 1;
    }
    kb::InitModules();
    std::vector<std::string> programArgs;
    if (cmd.fileGiven) programArgs.push_back(cmd.file);
    kb::platform::setArguments(std::move(programArgs));
    kb::MainProgram();
    kb::platform::runExitHooks();
    kb::platform::TerminalStop();
    return 0;
}
