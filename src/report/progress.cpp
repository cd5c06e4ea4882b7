/*
 * Turns counts of games or of exact pairings into a line of text and rewrites that line in place
 * on a terminal. The callbacks from function() and exactFunction(), like showText(), first ask
 * due() whether a line may appear now; only then is the text built, cut to the width and handed to
 * put(). finish() erases what put() left. The callbacks hold this object's address, so it must
 * outlive them.
 */
#include "report/progress.h"

#include <ostream>

#include "platform/platform.h"
#include "platform/signals.h"

namespace kb {

namespace {

// A duration in whole seconds, minutes or hours.
std::string formatDuration(double seconds) {
    // Rounded before the unit is chosen: 59.6 becomes 60 and reads "1 min 0 s", not "60 s".
    const auto s = static_cast<long long>(seconds + 0.5);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    // Leftover seconds are dropped: 7325 gives 2 h, then 125 / 60 = 2 min.
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

bool shortForm(int columns) { return columns > 0 && columns < kProgressFullWidth; }

// The text cut to the width less one column.
std::string fitted(std::string text, int columns) {
    // At 80 columns a text of 80 characters is cut to 79; one of 79 stays whole.
    if (columns > 0 && text.size() >= static_cast<std::size_t>(columns))
        text.resize(static_cast<std::size_t>(columns - 1));
    return text;
}

}  // namespace

std::string FormatProgress(const ReportProgress& p, double seconds, double precision, int columns) {
    const bool brief = shortForm(columns);
    const double rate = seconds > 0 ? static_cast<double>(p.gamesDone) / seconds : 0.0;
    std::string s = std::to_string(p.gamesDone);
    // With a precision the run may stop long before the bound, so the bound is left out.
    if (precision <= 0) s += (brief ? "/" : " of ") + std::to_string(p.gamesBound);
    s += " games, " + platform::formatFixed(rate, 0) + (brief ? "/s" : " games/s");
    if (p.largestError >= 0)
        s += (brief ? ", se " : ", largest standard error ") + platform::formatFixed(p.largestError, 4);
    // The rate is the average since the start; 30000 games left at 200 per second give "2 min 30
    // s". A rate of 0 must not reach the division.
    if (p.gamesLeft >= 0 && rate > 0)
        s += (brief ? ", " : ", about ") + formatDuration(static_cast<double>(p.gamesLeft) / rate) + " left";
    return fitted(s, columns);
}

std::string FormatExactProgress(int64 done, int64 all, double seconds, int columns) {
    const std::string s = shortForm(columns)
                              ? std::to_string(done) + "/" + std::to_string(all) + " exact pairings, " +
                                    formatDuration(seconds)
                              : std::to_string(done) + " of " + std::to_string(all) +
                                    " exact pairings computed, " + formatDuration(seconds) + " so far";
    return fitted(s, columns);
}

ProgressLine::ProgressLine(std::ostream& err, bool enabled, double precision, Columns columns)
    : err_(err), enabled_(enabled), precision_(precision), columns_(std::move(columns)) {}

ProgressFunction ProgressLine::function() {
    if (!enabled_) return {};
    return [this](const ReportProgress& p) {
        if (const double secs = due(); secs >= 0) put(FormatProgress(p, secs, precision_, columns()));
    };
}

ExactProgressFunction ProgressLine::exactFunction() {
    // RunExactPairings tests for the empty function and then lets the calling thread compute too.
    if (!enabled_) return {};
    return [this](int64 done, int64 all) {
        if (const double secs = due(); secs >= 0) put(FormatExactProgress(done, all, secs, columns()));
    };
}

void ProgressLine::showText(const std::function<std::string(double seconds)>& text) {
    if (!enabled_) return;
    if (const double secs = due(); secs >= 0) put(fitted(text(secs), columns()));
}

double ProgressLine::due() {
    const auto now = Clock::now();
    // Both times start equal, so the first second passes without a line.
    if (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(200)) return -1;
    // A time returned uses up this turn, so the caller has to show its line.
    lastShown_ = now;
    return std::chrono::duration<double>(now - start_).count();
}

void ProgressLine::put(const std::string& text) {
    shown_ = true;
    platform::setProgressLineShown(true);  // a signal that ends the report erases it
    // The cursor waits at the line's start: what the terminal echoes there
    // (a "^C" first of all) overwrites the line instead of wrapping past
    // its end onto a row the erasing would not reach.
    err_ << "\r" << text << "\033[K\r" << std::flush;
}

void ProgressLine::finish() {
    // With nothing shown, no control codes reach the stream; a second call writes nothing either.
    if (shown_) err_ << "\r\033[K" << std::flush;
    shown_ = false;
    platform::setProgressLineShown(false);
}

}  // namespace kb
