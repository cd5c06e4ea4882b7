// The discipline matrix read from a plain text file.
#pragma once

#include <string>

namespace kb {

// Reads rows 1 to 10 from the file; false when it cannot be opened (the
// matrix is then unchanged).
bool ReadMatrixFile(const std::string& name);

// The reading step of the parameter dialog's commit: nothing when name
// equals disciplineMatrixFile and that file's matrix is in force; otherwise
// reads the file and stores the name. True when a matrix was read.
bool TakeMatrixFile(const std::string& name);

// After a parameter file was loaded: reads the matrix file it names
// (disciplineMatrixFile). When that file cannot be read the matrix stays
// and the name is kept, marked as not in force, so that choosing it again in
// the dialog reads it.
enum class NamedMatrix { None, Read, Unreadable };
NamedMatrix ReadNamedMatrixFile();
// Drops that mark (start values).
void ForgetUnreadMatrixFile();

// The matrix of a headless run: the file given (when not empty), else the
// one the loaded parameter file names, else the built-in matrix. False when
// a file was named and cannot be read; name says which.
bool ReadMatrixForRun(const std::string& given, std::string& name);

}  // namespace kb
