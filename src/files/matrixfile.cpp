#include "files/matrixfile.h"

#include <algorithm>

#include "files/textfile.h"
#include "sim/sim.h"

namespace kb {

namespace {

// A name taken from a parameter file whose matrix could not be read.
std::string g_unreadName;

// Rows 1..10 of the built-in matrix; rows 7 and 8 share one text.
constexpr std::string_view kBuiltInRows[10] = {
    "0 0 0 0 0 1 1 2 2 3 3", "0 0 0 0 1 1 1 2 2 3 4", "0 0 0 1 1 1 2 2 3 3 4", "0 0 0 1 1 1 2 2 3 4 4",
    "0 0 0 1 1 2 2 3 3 4 4", "0 0 1 1 1 2 2 3 3 4 5", "0 0 1 1 2 2 3 3 4 4 5", "0 0 1 1 2 2 3 3 4 4 5",
    "0 1 1 2 2 3 3 4 4 5 5", "0 1 2 2 3 3 4 4 5 5 6",
};

constexpr std::size_t kTokenCapacity = 16;

}  // namespace

DisciplineMatrix BuiltInMatrix() {
    DisciplineMatrix m;
    for (int row = 1; row <= 10; ++row) ParseMatrixRow(m, row, kBuiltInRows[row - 1]);
    return m;
}

void ParseMatrixRow(DisciplineMatrix& matrix, int row, std::string_view text) {
    if (row < 1 || row > 10) return;
    for (int c = 0; c <= 10; ++c) matrix.at(row, c) = 0;
    std::size_t pos = text.find_first_not_of(' ');
    for (int column = 0; column <= 10 && pos < text.size(); ++column) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        const std::string_view token = text.substr(pos, std::min(end - pos, kTokenCapacity));
        int16 value = 0;
        if (!parseInt16(token, value)) return;  // this column and the rest stay 0
        matrix.at(row, column) = value;
        pos = text.find_first_not_of(' ', end);
    }
}

bool ReadMatrixInto(const std::string& name, DisciplineMatrix& matrix) {
    TextFile tf;
    if (OpenTextFile(tf, name, kOpenRead) != kTextOk) {
        CloseTextFile(tf);
        return false;
    }
    std::string line;
    for (int row = 1; row <= 10; ++row) {
        // Past the end (or after a failed read) the line is empty: the row
        // becomes all zeros.
        ReadTextLine(tf, line, kTextCapacity);
        if (row == 1) DropByteOrderMark(line);
        EndAtNul(line);
        ParseMatrixRow(matrix, row, line);
    }
    CloseTextFile(tf);
    return true;
}

bool ReadMatrixFile(const std::string& name) { return ReadMatrixInto(name, disciplineMatrix); }

bool TakeMatrixFile(const std::string& name) {
    if (name == simParameters.disciplineMatrixFile && name != g_unreadName) return false;
    if (!ReadMatrixFile(name)) return false;
    simParameters.disciplineMatrixFile = name;
    g_unreadName.clear();
    return true;
}

NamedMatrix ReadNamedMatrixFile() {
    const std::string& name = simParameters.disciplineMatrixFile;
    if (name.empty()) return NamedMatrix::None;
    if (!ReadMatrixFile(name)) {
        g_unreadName = name;
        return NamedMatrix::Unreadable;
    }
    g_unreadName.clear();
    return NamedMatrix::Read;
}

void ForgetUnreadMatrixFile() { g_unreadName.clear(); }

bool ReadScenarioMatrix(Scenario& scenario, const std::string& given) {
    scenario.matrixFile = given.empty() ? scenario.parameters.disciplineMatrixFile : given;
    return scenario.matrixFile.empty() || ReadMatrixInto(scenario.matrixFile, scenario.matrix);
}

}  // namespace kb
