/*
 * Moves settings, lineups and choice weights between a parameter file and a Scenario, and wraps
 * that for the screen program's global state. A load goes through a keyword-file handle: assign,
 * load, check the version, take the values, release. LoadParameterFile works on a copy of the
 * globals and commits it only after success; a save first gathers the globals into a Scenario. The
 * load and the checked save both record a fingerprint of the file in g_known, which the next
 * checked save compares with the disk before it writes.
 */
#include "files/loadsave.h"

#include <memory>

#include "files/keywordfile.h"
#include "files/matrixfile.h"
#include "files/paramfile.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "sim/sim.h"

namespace kb {

namespace {

// What the program last read or wrote, and under which name.
struct KnownVersion {
    // Checked against parameterFileName at a save, since a fingerprint taken under another name
    // says nothing about the present file.
    std::string name;
    DiskVersion version;
};
// Empty until a load or a checked save, and again after ForgetDiskVersion; a checked save then
// writes without comparing.
std::optional<KnownVersion> g_known;

void remember(const std::string& name) { g_known = KnownVersion{name, ReadDiskVersion(name)}; }

// The lineups, parameters and matrix of the screen program as a scenario.
std::unique_ptr<Scenario> programScenario() {
    auto s = std::make_unique<Scenario>();
    for (int k = 1; k <= 8; ++k) s->lineup(k) = lineup(k);
    s->parameters = simParameters;
    s->matrix = disciplineMatrix;
    s->matrixFile = simParameters.disciplineMatrixFile;
    s->choiceWeights = choiceWeights;
    return s;
}

}  // namespace

void ResetScenario(Scenario& scenario) {
    for (Lineup& l : scenario.lineups) {
        l = Lineup{};
        clearLineup(l);
    }
    scenario.parameters = SimParameters{};
    scenario.matrix = builtInMatrix();
    scenario.matrixFile.clear();
    scenario.choiceWeights = kEvenChoiceWeights;
}

// The version check comes before the first Take call, so a refused file leaves scenario and
// display untouched. Once AssignKeywordFile has succeeded, each way out releases the handle; a new
// early return must do the same.
LoadResult TakeParameterFile(const std::string& name, Scenario& scenario, DisplaySettings& display) {
    int handle = -1;
    if (!AssignKeywordFile(name, handle)) return LoadResult::NoHandle;
    if (!LoadKeywordFile(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::NotLoaded;
    }
    if (!VersionAccepted(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::OldVersion;
    }
    TakeSettings(handle, scenario.parameters, display);
    TakeLineups(handle, scenario.lineups);
    // Unlike a missing setting, which keeps its old value, a missing weights line sets the even
    // weights.
    scenario.choiceWeights = TakeChoiceWeights(handle);
    ReleaseKeywordFile(handle);
    return LoadResult::Loaded;
}

LoadResult LoadScenario(const std::string& name, Scenario& scenario) {
    ResetScenario(scenario);
    DisplaySettings dropped;
    return TakeParameterFile(name, scenario, dropped);
}

bool SaveScenario(const std::string& name, const Scenario& scenario, const DisplaySettings& display) {
    int handle = -1;
    if (!AssignKeywordFile(name, handle)) return false;
    PutParameterLines(handle, scenario.parameters, display, scenario.lineups);
    PutChoiceWeights(handle, scenario.choiceWeights);
    // The result is held back so that the handle is released whether or not the write worked.
    const bool written = WriteKeywordFile(handle);
    ReleaseKeywordFile(handle);
    return written;
}

LoadResult LoadParameterFile() {
    // Read under the shared lock, so that a writer rewriting the file in
    // place is never seen half done and the version remembered is the one
    // loaded. (When a writer holds it for the whole wait, the file is read
    // as it stands.)
    platform::FileLock lock;
    int error = 0;
    (void)platform::lockFile(parameterFileName, platform::LockKind::Shared, platform::kLockWaitMilliseconds, lock,
                             error);
    remember(parameterFileName);
    const std::unique_ptr<Scenario> s = programScenario();
    // Starts from the settings in force, so that a keyword the file lacks keeps its present value.
    DisplaySettings display = displaySettings;
    const LoadResult result = TakeParameterFile(parameterFileName, *s, display);
    if (result != LoadResult::Loaded) return result;
    // Has to run before the lineups are copied in, or it would wipe them again. The matrix in s is
    // not copied back, as a load does not read the matrix file.
    clearAllLineupsAndStats();
    for (int k = 1; k <= 8; ++k) lineup(k) = s->lineup(k);
    simParameters = s->parameters;
    displaySettings = display;
    choiceWeights = s->choiceWeights;
    return result;
}

FileKind ParameterFileKind(const std::string& name) {
    if (platform::directoryExists(name)) return FileKind::Directory;
    return platform::fileExists(name) ? FileKind::File : FileKind::Missing;
}

bool SaveParameterFile() { return SaveScenario(parameterFileName, *programScenario(), displaySettings); }

DiskVersion ReadDiskVersion(const std::string& name) {
    DiskVersion v;
    const platform::FileHandle h = platform::openForRead(name);
    if (h == platform::kNoFile) return v;
    v.exists = true;
    // An empty file keeps this starting hash with exists true, so it never equals a missing file,
    // whose hash stays 0.
    v.hash = 14695981039346656037ull;  // FNV-1a
    char c = 0;
    while (platform::readChar(h, c) == platform::ReadStatus::Ok) {
        // The cast keeps a byte above 127 from being sign-extended into the upper hash bits where
        // char is signed. The product wraps modulo 2^64, as the hash intends.
        v.hash = (v.hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        ++v.size;
    }
    platform::closeFile(h);
    return v;
}

SaveResult SaveParameterFileChecked(const DiskVersion* allowed, DiskVersion& found) {
    platform::FileLock lock;
    int error = 0;
    if (platform::lockFile(parameterFileName, platform::LockKind::Exclusive, platform::kLockWaitMilliseconds, lock,
                           error) == platform::LockResult::Busy)
        return SaveResult::Busy;
    found = ReadDiskVersion(parameterFileName);
    const bool known = g_known && g_known->name == parameterFileName;
    // A file deleted since the last load also counts as changed, because exists differs. To
    // overwrite, the caller passes the version it got in found back as allowed; if the file
    // changes once more in between, the save is refused again.
    if (known && found != g_known->version && !(allowed && found == *allowed)) return SaveResult::ChangedOnDisk;
    // What stands there afterwards (the new file, the old one or a damaged
    // one) is what a next save compares with.
    const bool saved = SaveParameterFile();
    // Done while the lock object is still alive, and after a failed write too.
    remember(parameterFileName);
    return saved ? SaveResult::Saved : SaveResult::NotWritten;
}

void ForgetDiskVersion() { g_known.reset(); }

void SetStartValues() {
    ForgetDiskVersion();
    simParameters.gamesPerBatch = 1000;
    displaySettings.updateFrequency = 5;
    batchCounter = 0;
    simParameters.obfRule = true;
    simParameters.disciplineMatrixFile.clear();
    ForgetUnreadMatrixFile();
    obfRuleLabel = "<Oberfoul>";
    choiceWeights = kEvenChoiceWeights;
    clearAllLineupsAndStats();
}

}  // namespace kb
