/*
 * Reads ten matrix rows from a text file, either into the program's matrix or into a scenario.
 * Relative names are looked up from the working directory first and then beside the parameter
 * file. For the program's matrix, a remembered unread name tells whether the stored file name and
 * the matrix in force belong together.
 */
#include "files/matrixfile.h"

#include "files/textfile.h"
#include "platform/files.h"
#include "sim/sim.h"

namespace kb {

namespace {

// A name taken from a parameter file whose matrix could not be read.
std::string g_unreadName;

// Is the name relative to the working directory (no leading separator, no
// drive)?
bool relativeName(const std::string& name) {
    // A drive prefix counts even without a separator, so "C:m.txt" is not relative.
    return !name.empty() && name[0] != '/' && name[0] != '\\' && !(name.size() >= 2 && name[1] == ':');
}

}  // namespace

bool ReadMatrixInto(const std::string& name, DisciplineMatrix& matrix, int* rowsRead) {
    TextFile tf;
    if (OpenTextFile(tf, name, kOpenRead) != kTextOk) {
        CloseTextFile(tf);
        return false;
    }
    std::string line;
    int rows = 0;
    for (int row = 1; row <= 10; ++row) {
        // Past the end (or after a failed read) the line is empty: the row
        // becomes all zeros.
        ReadTextLine(tf, line, kTextCapacity);
        if (row == 1) DropByteOrderMark(line);
        EndAtNul(line);
        if (parseMatrixRow(matrix, row, line) > 0) ++rows;
    }
    CloseTextFile(tf);
    // Set only after a successful open; on failure the caller's variable keeps its value.
    if (rowsRead) *rowsRead = rows;
    return true;
}

bool ReadMatrixFile(const std::string& name) { return ReadMatrixInto(name, disciplineMatrix); }

bool TakeMatrixFile(const std::string& name) {
    if (name == simParameters.disciplineMatrixFile && name != g_unreadName) return false;
    if (!ReadMatrixFile(MatrixFileBeside(name, parameterFileName))) return false;
    // Stores the name as given, not the path found, and only after the read, so a failed choice
    // leaves the old name in place.
    simParameters.disciplineMatrixFile = name;
    g_unreadName.clear();
    return true;
}

std::string MatrixFileBeside(const std::string& name, const std::string& parameterFile) {
    if (!relativeName(name) || platform::fileExists(name)) return name;
    const std::size_t slash = parameterFile.find_last_of("/\\");
    if (slash == std::string::npos) return name;
    // With parameter file "cup/a.txt" and name "m.txt" this gives "cup/m.txt"; slash + 1 keeps the
    // separator.
    const std::string beside = parameterFile.substr(0, slash + 1) + name;
    return platform::fileExists(beside) ? beside : name;
}

NamedMatrix ReadNamedMatrixFile() {
    const std::string& name = simParameters.disciplineMatrixFile;
    if (name.empty()) return NamedMatrix::None;
    if (!ReadMatrixFile(MatrixFileBeside(name, parameterFileName))) {
        g_unreadName = name;
        return NamedMatrix::Unreadable;
    }
    g_unreadName.clear();
    return NamedMatrix::Read;
}

void ForgetUnreadMatrixFile() { g_unreadName.clear(); }

ScenarioMatrix ReadScenarioMatrix(Scenario& scenario, const std::string& given, const std::string& parameterFile) {
    scenario.matrixFile =
        given.empty() ? MatrixFileBeside(scenario.parameters.disciplineMatrixFile, parameterFile) : given;
    if (scenario.matrixFile.empty()) return ScenarioMatrix::BuiltIn;
    // Reads into a copy, because a file without numbers would still overwrite the rows, and NoRow
    // must leave the scenario's matrix alone.
    DisciplineMatrix read = scenario.matrix;
    int rows = 0;
    if (!ReadMatrixInto(scenario.matrixFile, read, &rows)) return ScenarioMatrix::Unreadable;
    if (rows == 0) return ScenarioMatrix::NoRow;
    scenario.matrix = read;
    return ScenarioMatrix::Read;
}

}  // namespace kb
