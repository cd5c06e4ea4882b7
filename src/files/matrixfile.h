// The discipline matrix read from a plain text file.
#pragma once

#include <string>

namespace kb {

// Dialog commit: does nothing when name equals disciplineMatrixFile;
// otherwise reads the file (silently nothing when it cannot be opened),
// stores the name, shows the matrix and redraws the main screen.
void LoadMatrixFile(const std::string& name);
// Reads rows 1 to 10 from the file; false when it cannot be opened.
bool ReadMatrixFile(const std::string& name);

}  // namespace kb
