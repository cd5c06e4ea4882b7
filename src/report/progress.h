// The report's progress line on stderr while the pairings are computed or
// simulated: shown from one second on, at most every 200 ms, rewritten in
// place and erased at the end. It fits the terminal's width: a shorter
// form below 100 columns, and never more than the width less one column,
// so that it cannot wrap and leave a line behind; the cursor stands at its
// start, so that an echoed "^C" lands inside it.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

#include "report/simrun.h"

namespace kb {

// Below this width the short forms are used.
inline constexpr int kProgressFullWidth = 100;

// The progress line's text (without the carriage return): games done,
// games per second, the largest standard error so far and, when known, the
// time left. columns: the terminal's width (0: unknown, the full form).
std::string FormatProgress(const ReportProgress& progress, double seconds, double precision, int columns = 0);
// The same while exact pairings are computed: how many are done of all.
std::string FormatExactProgress(int64 done, int64 all, double seconds, int columns = 0);

class ProgressLine {
public:
    using Columns = std::function<int()>;
    // Shows nothing unless enabled (stderr a terminal). columns tells the
    // terminal's width at each update (none or 0: unknown).
    ProgressLine(std::ostream& err, bool enabled, double precision, Columns columns = {});
    // What the simulation calls after each chunk; empty when not enabled.
    ProgressFunction function();
    // What the exact pairings call; empty when not enabled.
    ExactProgressFunction exactFunction();
    // Erases the line when one was shown.
    void finish();
    // Shows text(seconds since the start) under the same rules (from one
    // second on, at most every 200 ms); nothing unless enabled.
    void showText(const std::function<std::string(double seconds)>& text);

private:
    using Clock = std::chrono::steady_clock;
    // The seconds since the start when a line is due now, else -1.
    double due();
    void put(const std::string& text);
    int columns() const { return columns_ ? columns_() : 0; }

    std::ostream& err_;
    bool enabled_;
    double precision_;
    Columns columns_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_ = start_;
    bool shown_ = false;
};

}  // namespace kb
