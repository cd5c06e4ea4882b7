// The discipline matrix read from a plain text file.
#pragma once

#include <string>
#include <string_view>

#include "model/model.h"
#include "model/scenario.h"

namespace kb {

// The matrix the simulation starts with.
DisciplineMatrix BuiltInMatrix();

// Sets row 1..10 of the matrix from its text (other row numbers change
// nothing). A token that is not a whole number in the 16-bit range ends the
// row; its column holds 0, as do all columns after it.
void ParseMatrixRow(DisciplineMatrix& matrix, int row, std::string_view text);

// Reads rows 1 to 10 from the file into matrix; false when it cannot be
// opened (the matrix is then unchanged).
bool ReadMatrixInto(const std::string& name, DisciplineMatrix& matrix);

// The same into the program's matrix.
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

// The matrix of a headless run of a scenario: the file given (when not
// empty), else the one its parameters name, else the built-in matrix it
// holds. Sets scenario.matrixFile to the name used; false when a file was
// named and cannot be read.
bool ReadScenarioMatrix(Scenario& scenario, const std::string& given);

}  // namespace kb
