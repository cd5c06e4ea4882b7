#include "files/matrixfile.h"

#include "model/model.h"
#include "files/textfile.h"
#include "sim/sim.h"

namespace kb {

namespace {

// A name taken from a parameter file whose matrix could not be read.
std::string g_unreadName;

}  // namespace

bool ReadMatrixFile(const std::string& name) {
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
        parseMatrixRow(row, line);
    }
    CloseTextFile(tf);
    return true;
}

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

bool ReadMatrixForRun(const std::string& given, std::string& name) {
    name = given.empty() ? simParameters.disciplineMatrixFile : given;
    return name.empty() || ReadMatrixFile(name);
}

}  // namespace kb
