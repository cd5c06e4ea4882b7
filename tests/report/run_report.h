// The report as main runs it: the run's error after its warnings on err;
// the exit status. Also the report tests' scratch directory and a run
// from the words of a command line.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "files/keywordfile.h"
#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "sim/sim.h"

namespace kb {

inline int RunReportPrinting(const CommandLine& cmd, std::ostream& out, std::ostream& err) {
    const RunResult r = RunReport(cmd, out, err, false);
    err << r.error;
    return r.status;
}

namespace report_testing {

struct ReportRun {
    int status;
    std::string out, err;
};

// The words after the program's name, parsed and run as main does (a
// command-line error is exit 2 with its message).
inline ReportRun RunReportWords(const std::vector<std::string>& args) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    const CommandLine cmd = ParseCommandLine(args);
    if (cmd.mode == CommandMode::Error) return {2, "", cmd.error};
    std::ostringstream out, err;
    const int status = RunReportPrinting(cmd, out, err);
    return {status, out.str(), err.str()};
}

// A directory of each test's own, named after the test, removed after it.
class ScratchDirTest : public ::testing::Test {
protected:
    explicit ScratchDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        InitKeywordFiles();
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
};

}  // namespace report_testing
}  // namespace kb
