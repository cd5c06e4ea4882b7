// Loading and saving the parameter file, and start-up loading.
#pragma once

#include <string>

namespace kb {

enum class LoadResult { Loaded, NoHandle, NotLoaded, OldVersion };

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
