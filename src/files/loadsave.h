// Loading and saving the parameter file, and start-up loading.
#pragma once

#include <string>

namespace kb {

enum class LoadResult { Loaded, NoHandle, NotLoaded, OldVersion };

// The settings before any parameter file is read (gamesPerBatch 1000,
// updateFrequency 5, batchCounter 0, the OBF rule and its label, no matrix
// file), all lineups and statistics cleared.
void SetStartValues();
void StartupLoad();
void LoadCommand();
void SaveCommand();
void ApplyParameterFile(int handle, bool showOldVersionMessage);

// Loads parameterFileName without any screen output and says what happened
// (for the headless report).
LoadResult LoadParameterFileQuiet();
// Writes the parameter file; false when it could not be written. The old
// file is replaced only once the new one is complete.
bool SaveParameterFile();

}  // namespace kb
