// The report's progress line on stderr while the simulation runs: shown
// from one second on, at most every 200 ms, rewritten in place and erased
// at the end.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

#include "report/simrun.h"

namespace kb {

// The progress line's text (without the carriage return): games done,
// games per second, the largest standard error so far and, when known, the
// time left.
std::string FormatProgress(const ReportProgress& progress, double seconds, double precision);

class ProgressLine {
public:
    // Shows nothing unless enabled (stderr a terminal).
    ProgressLine(std::ostream& err, bool enabled, double precision);
    // What the run calls after each chunk; empty when not enabled.
    ProgressFunction function();
    // Erases the line when one was shown.
    void finish();
    // Shows text(seconds since the start) under the same rules (from one
    // second on, at most every 200 ms); nothing unless enabled.
    void showText(const std::function<std::string(double seconds)>& text);

private:
    using Clock = std::chrono::steady_clock;
    void show(const ReportProgress& p);

    std::ostream& err_;
    bool enabled_;
    double precision_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;
    bool shown_ = false;
};

}  // namespace kb
