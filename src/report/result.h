// How a run of the report, the optimiser or the sensitivity ends: status 0,
// or the exit status (1 for a failed run, 2 for a fault of the command line
// found only on reading the file) with the error's whole lines. The run
// returns it; main prints the error, once.
#pragma once

#include <string>
#include <utility>

namespace kb {

struct RunResult {
    int status = 0;
    std::string error;

    static RunResult done() { return {}; }
    static RunResult failed(std::string error, int status = 1) { return {status, std::move(error)}; }
    bool ok() const { return status == 0; }
};

}  // namespace kb
