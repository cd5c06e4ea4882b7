// How a run of the report, the optimiser or the sensitivity ends: status 0,
// or the exit status (1 for a failed run, 2 for a fault of the command line
// found only on reading the file) with the error's whole lines. The run
// returns it; main prints the error, once. A run that ran out of memory on
// one of its threads says so (outOfMemory) and main answers it as it answers
// running out on its own thread.
#pragma once

#include <string>
#include <utility>

namespace kb {

struct RunResult {
    int status = 0;
    std::string error;
    bool outOfMemory = false;

    static RunResult done() { return {}; }
    static RunResult failed(std::string error, int status = 1) { return {status, std::move(error)}; }
    static RunResult noMemory() { return {1, {}, true}; }
    bool ok() const { return status == 0; }
};

}  // namespace kb
