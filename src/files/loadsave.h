// Reading and writing the parameter file: the start values, the load that
// takes the settings and lineups over, and the save. No screen output; the
// commands that ask and show stand beside the dialogs.
#pragma once

#include <string>

namespace kb {

enum class LoadResult { Loaded, NoHandle, NotLoaded, OldVersion };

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

// Writes the parameter file; false when it could not be written. The old
// file is replaced only once the new one is complete.
bool SaveParameterFile();

}  // namespace kb
