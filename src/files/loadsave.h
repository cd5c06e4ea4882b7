// Reading and writing the parameter file: the start values, the load that
// takes the settings and lineups over, and the save. No screen output; the
// commands that ask and show stand beside the dialogs.
//
// The loaders and the save work on a Scenario value passed in; the
// functions without one wrap them onto the screen program's own state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/model.h"
#include "model/scenario.h"

namespace kb {

enum class LoadResult { Loaded, NoHandle, NotLoaded, OldVersion };

// Every field of the scenario at its start value: the default parameters,
// no matrix file, the built-in matrix, all lineups cleared.
void ResetScenario(Scenario& scenario);

// Reads the parameter file `name`: on an accepted version the settings
// present and all lineups are taken over onto scenario and display;
// otherwise neither changes. The matrix file it names is not read.
LoadResult TakeParameterFile(const std::string& name, Scenario& scenario, DisplaySettings& display);

// The scenario of a parameter file alone: reset, then the file taken over
// (the display settings it holds are dropped). On any result but Loaded
// the scenario holds the start values.
LoadResult LoadScenario(const std::string& name, Scenario& scenario);

// Writes the parameter file `name` from a scenario and display settings;
// false when it could not be written. The old file is replaced only once
// the new one is complete.
bool SaveScenario(const std::string& name, const Scenario& scenario, const DisplaySettings& display);

// ---- The screen program's state ------------------------------------------
// The settings before any parameter file is read (gamesPerBatch 1000,
// updateFrequency 5, batchCounter 0, the OBF rule and its label, no matrix
// file), all lineups and statistics cleared.
void SetStartValues();

// Loads parameterFileName: on an accepted version the settings present and
// all lineups are taken over and the statistics cleared; otherwise nothing
// changes. The colour text is taken over but not applied, and the matrix
// file it names is not read (see ReadNamedMatrixFile).
LoadResult LoadParameterFile();

// What stands under a parameter-file name on the host.
enum class FileKind { Missing, Directory, File };
FileKind ParameterFileKind(const std::string& name);

// Writes the program's state to parameterFileName; false when it could not
// be written.
bool SaveParameterFile();

// What stands on disk under a name: whether a file is there, and a
// fingerprint of its bytes.
struct DiskVersion {
    bool exists = false;
    std::size_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const DiskVersion&) const = default;
};
DiskVersion ReadDiskVersion(const std::string& name);

enum class SaveResult {
    Saved,
    NotWritten,     // see platform::lastWriteFailure() for why
    Busy,           // another process held the file's lock for the whole wait
    ChangedOnDisk,  // the file is not what this program last read or wrote
};

// The save of the screen program: holds the file's writer lock while it
// compares the file with what the program last read or wrote there (the
// load of LoadParameterFile or an earlier save; nothing before either) and
// writes it. A file that
// changed meanwhile is written only when it is still the version `allowed`
// (the one the user agreed to overwrite); otherwise ChangedOnDisk, with
// the version found in `found` and nothing written.
SaveResult SaveParameterFileChecked(const DiskVersion* allowed, DiskVersion& found);
// Nothing known of the file on disk (the start values): the next save
// compares with nothing and writes.
void ForgetDiskVersion();

}  // namespace kb
