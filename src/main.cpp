// Kelbrosanter: read the command line; for the full-screen program start the
// terminal, bring the modules up, run the main program, then the exit hooks
// (last screen stays, cursor on row 25, column 80, light grey on black) and
// give the terminal back (attributes reset, cursor on column 1 of the line
// below the screen). --report runs the same simulation headless.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "control/mainloop.h"
#include "control/exact_cells.h"
#include "control/workers.h"
#include "platform/cpus.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "report/options.h"
#include "report/report.h"

namespace {

// Writes text to stdout; a write that fails (a full disk, a closed pipe)
// is an error with a message on stderr.
int printOrFail(const char* text, const char* what) {
    errno = 0;
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int e = errno;
        std::fprintf(stderr, "kelbrosanter: cannot write the %s: %s\n", what,
                     e != 0 ? std::strerror(e) : "write error");
        return 1;
    }
    return 0;
}

// The report, and its error printed here; running out of memory is one
// line and exit status 1.
int reportOrFail(const kb::CommandLine& cmd) {
    kb::RunResult result;
    if (kb::platform::completedInMemory(
            [&] { result = kb::RunReport(cmd, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1); }) &&
        !result.outOfMemory) {
        std::fputs(result.error.c_str(), stderr);
        return result.status;
    }
    kb::platform::setProgressLineShown(false);
    if (::isatty(STDERR_FILENO) == 1) std::fputs("\r\033[K", stderr);  // a progress line may stand there
    std::fputs("kelbrosanter: out of memory\n", stderr);
    return 1;
}

// The screen's workers (exact cells, the o key's search): --jobs threads,
// else one fewer than the CPUs the program may use (the main thread
// simulates), at least one.
int ScreenWorkerThreads(const kb::CommandLine& cmd) {
    if (cmd.jobs > 0) return cmd.jobs;
    const int cpus = kb::platform::usableCpuCount();
    return cpus > 2 ? cpus - 1 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Output past the file-size limit (ulimit -f) is a write error with its
    // message, in every mode.
    kb::platform::ignoreFileSizeSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kb::CommandLine cmd = kb::ParseCommandLine(args);
    switch (cmd.mode) {
        case kb::CommandMode::Help:
            return printOrFail(kb::UsageText(), "help text");
        case kb::CommandMode::Version:
            return printOrFail((std::string("Kelbrosanter ") + kb::kProgramVersion + "\n").c_str(), "version");
        case kb::CommandMode::Error:
            std::fprintf(stderr, "kelbrosanter: %s\n", cmd.error.c_str());
            return 2;
        case kb::CommandMode::Report:
            // A signal that ends the report erases its progress line first.
            kb::platform::installTerminatingHandlers(nullptr, false);
            kb::InitModules();
            return reportOrFail(cmd);
        case kb::CommandMode::Screen:
            break;
    }

    std::string error;
    if (!kb::platform::TerminalStart(error)) {
        std::fprintf(stderr, "kelbrosanter: %s\n", error.c_str());
        return 1;
    }
    kb::InitModules();
    kb::StartScreenWorkers(ScreenWorkerThreads(cmd));
    kb::UseExactCells(cmd.method != kb::ReportMethod::Sim);
    std::vector<std::string> programArgs;
    if (cmd.fileGiven) programArgs.push_back(cmd.file);
    kb::platform::setArguments(std::move(programArgs));
    kb::MainProgram();
    kb::StopExactCells();  // the workers joined before the terminal goes
    kb::platform::runExitHooks();
    kb::platform::TerminalStop();
    return 0;
}
