// The discipline matrix read from a plain text file.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"
#include "model/scenario.h"

namespace kb {

// Reads rows 1 to 10 from the file into matrix (parseMatrixRow of each
// line; missing lines give rows of zeros); false when it cannot be opened
// (the matrix is then unchanged). rowsRead, when given, gets the number of
// rows from which at least one number was read.
bool ReadMatrixInto(const std::string& name, DisciplineMatrix& matrix, int* rowsRead = nullptr);

// The file a matrix-file name taken from a parameter file stands for: the
// name itself when it is found from the working directory (or is absolute
// or empty); else, for a relative name, the same name in the parameter
// file's directory when a file is there; else the name.
std::string MatrixFileBeside(const std::string& name, const std::string& parameterFile);

// The same into the program's matrix.
bool ReadMatrixFile(const std::string& name);

// The reading step of the parameter dialog's commit: nothing when name
// equals disciplineMatrixFile and that file's matrix is in force; otherwise
// reads the file (looked up as MatrixFileBeside says) and stores the name. True when a matrix was read.
bool TakeMatrixFile(const std::string& name);

// After a parameter file was loaded: reads the matrix file it names
// (disciplineMatrixFile, looked up as MatrixFileBeside says with
// parameterFileName; the name kept is the one the file holds). When that file cannot be read the matrix stays
// and the name is kept, marked as not in force, so that choosing it again in
// the dialog reads it.
enum class NamedMatrix { None, Read, Unreadable };
NamedMatrix ReadNamedMatrixFile();
// Drops that mark (start values).
void ForgetUnreadMatrixFile();

// The matrix of a headless run of a scenario: the file given (when not
// empty), else the one its parameters name (looked up as MatrixFileBeside
// says with parameterFile), else the built-in matrix it holds. Sets
// scenario.matrixFile to the name used; the matrix changes only when Read.
// NoRow: the file was read but not one of its rows holds a number.
enum class ScenarioMatrix { BuiltIn, Read, Unreadable, NoRow };
ScenarioMatrix ReadScenarioMatrix(Scenario& scenario, const std::string& given, const std::string& parameterFile);

}  // namespace kb
