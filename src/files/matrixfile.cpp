#include "files/matrixfile.h"

#include "model/model.h"
#include "files/textfile.h"
#include "screen/mainscreen.h"
#include "screen/matrixview.h"
#include "sim/sim.h"

namespace kb {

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
        parseMatrixRow(row, line);
    }
    CloseTextFile(tf);
    return true;
}

void LoadMatrixFile(const std::string& name) {
    if (name == simParameters.disciplineMatrixFile) return;
    if (!ReadMatrixFile(name)) return;
    simParameters.disciplineMatrixFile = cutText(name);
    ShowDisciplineMatrix();
    DrawMainScreen();
}

}  // namespace kb
