#include "report/progress.h"

#include <ostream>

#include "platform/platform.h"
#include "platform/signals.h"

namespace kb {

namespace {

// A duration in whole seconds, minutes or hours.
std::string formatDuration(double seconds) {
    const auto s = static_cast<long long>(seconds + 0.5);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

}  // namespace

std::string FormatProgress(const ReportProgress& p, double seconds, double precision) {
    const double rate = seconds > 0 ? static_cast<double>(p.gamesDone) / seconds : 0.0;
    std::string s = std::to_string(p.gamesDone);
    s += precision > 0 ? " games" : " of " + std::to_string(p.gamesBound) + " games";
    s += ", " + platform::formatFixed(rate, 0) + " games/s";
    if (p.largestError >= 0) s += ", largest standard error " + platform::formatFixed(p.largestError, 4);
    if (p.gamesLeft >= 0 && rate > 0)
        s += ", about " + formatDuration(static_cast<double>(p.gamesLeft) / rate) + " left";
    return s;
}

ProgressLine::ProgressLine(std::ostream& err, bool enabled, double precision)
    : err_(err), enabled_(enabled), precision_(precision) {}

ProgressFunction ProgressLine::function() {
    if (!enabled_) return {};
    return [this](const ReportProgress& p) { show(p); };
}

void ProgressLine::show(const ReportProgress& p) {
    showText([&](double secs) { return FormatProgress(p, secs, precision_); });
}

void ProgressLine::showText(const std::function<std::string(double seconds)>& text) {
    if (!enabled_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - lastShown_ < std::chrono::milliseconds(200)) return;
    lastShown_ = now;
    shown_ = true;
    platform::setProgressLineShown(true);  // a signal that ends the report erases it
    const double secs = std::chrono::duration<double>(now - start_).count();
    err_ << "\r" << text(secs) << "\033[K" << std::flush;
}

void ProgressLine::finish() {
    if (shown_) err_ << "\r\033[K" << std::flush;
    platform::setProgressLineShown(false);
}

}  // namespace kb
