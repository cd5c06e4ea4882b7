/*
 * Brings a parameter file, or standard input copied to a temporary file, into a scenario ready for
 * computing. Both ways meet in loadFrom, which reads the parameters, gathers warnings, reads the
 * matrix and last builds the draw tables. The first step that fails ends the load with its error
 * line, and an empty string means success, so the scenario counts only then.
 */
#include "report/load.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "files/paramcheck.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/tempfiles.h"
#include "report/messages.h"
#include "sim/sim.h"

namespace kb {

namespace msg = report_messages;

namespace {

// A parameter file holds a few dozen lines: more than this on standard
// input is no parameter file.
constexpr std::size_t kMostFromStandardInput = 1 << 20;

// Standard input copied to a temporary file, removed when this ends (and
// by a signal that ends the report before).
class StandardInputCopy {
public:
    // "" when ready, else the error line.
    std::string make() {
        // An empty TMPDIR is treated as unset.
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/kelbrosanter-stdin-XXXXXX";
        // mkstemp replaces the six X's in path_ itself, so the string holds the real name only
        // from here on.
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) return msg::cannotCopyStandardInput(std::strerror(errno));
        platform::registerTempFile(path_);
        // Set only once the file exists, so that the destructor never removes a path that was not
        // created here.
        made_ = true;
        std::string why;
        std::size_t total = 0;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            // A signal that interrupts the read is no failure: the read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::strerror(errno);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
            // Counted before writing, so the copy never grows past the limit; exactly 1048576
            // bytes still pass. The destructor removes the partial copy.
            if (total > kMostFromStandardInput) {
                ::close(fd);
                return msg::standardInputTooLong();
            }
            if (::write(fd, buf, static_cast<std::size_t>(n)) != n) why = std::strerror(errno);
            if (!why.empty()) break;
        }
        // A write may fail as late as the close, but an earlier reason is kept, being the first
        // cause.
        if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
        return why.empty() ? "" : msg::cannotCopyStandardInput(why);
    }
    const std::string& path() const { return path_; }
    ~StandardInputCopy() {
        if (!made_) return;
        ::unlink(path_.c_str());
        // Released after the unlink, so that the file stays registered for as long as it exists.
        platform::releaseTempFile(path_);
    }

private:
    std::string path_;
    bool made_ = false;
};

// The scenario of the parameter file at `path`, named `file` in messages.
std::string loadFrom(const std::string& path, const std::string& file, const std::string& matrixFile,
                     Scenario& scenario, std::string& warnings) {
    switch (LoadScenario(path, scenario)) {
        case LoadResult::Loaded:
            break;
        case LoadResult::OldVersion:
            return msg::oldVersion(file);
        case LoadResult::NoHandle:
        case LoadResult::NotLoaded:
            return msg::unreadableParameterFile(file);
    }
    // Reads the same path a second time, which is why a copy of standard input has to stay until
    // loadFrom returns.
    for (const IgnoredLine& l : IgnoredParameterLines(path)) warnings += msg::ignoredLine(file, l.number, l.why);
    switch (ReadScenarioMatrix(scenario, matrixFile, file)) {
        case ScenarioMatrix::BuiltIn:
        case ScenarioMatrix::Read:
            break;
        case ScenarioMatrix::Unreadable:
            return msg::unreadableMatrixFile(scenario.matrixFile);
        case ScenarioMatrix::NoRow:
            return msg::noMatrixRow(scenario.matrixFile);
    }
    // Comes last, as the rule is taken from the parameters just loaded.
    for (Lineup& l : scenario.lineups) buildDrawTable(l, scenario.parameters.obfRule);
    return "";
}

}  // namespace

std::string LoadReportScenario(const std::string& file, const std::string& matrixFile, Scenario& scenario,
                               std::string& warnings) {
    if (file == "-") {
        StandardInputCopy copy;
        if (std::string e = copy.make(); !e.empty()) return e;
        // Messages name "-" and not the temporary path. The copy lives until the result has been
        // made.
        return loadFrom(copy.path(), file, matrixFile, scenario, warnings);
    }
    // Asked before the existence test, so that a directory gets its own message.
    if (ParameterFileKind(file) == FileKind::Directory) return msg::isDirectory(file);
    if (!platform::fileExists(file)) return msg::notFound(file);
    // Read under the shared lock: a writer that rewrites the file in place
    // is never seen half done.
    platform::FileLock lock;
    // Only a lock still held by a writer after the wait ends the load; with any other result the
    // file is read.
    int error = 0;
    if (platform::lockFile(file, platform::LockKind::Shared, platform::kLockWaitMilliseconds, lock, error) ==
        platform::LockResult::Busy)
        return msg::beingWritten(file);
    return loadFrom(file, file, matrixFile, scenario, warnings);
}

// Warnings are written before the error is looked at, so they appear even when the load fails
// later, say on the matrix file.
LoadedScenario LoadReportScenario(const std::string& file, const std::string& matrixFile, std::ostream& warnings) {
    auto scenario = std::make_unique<Scenario>();
    std::string passedOver;
    std::string error = LoadReportScenario(file, matrixFile, *scenario, passedOver);
    warnings << passedOver;
    if (!error.empty()) return {nullptr, RunResult::failed(std::move(error))};
    return {std::move(scenario), {}};
}

}  // namespace kb
