// The discipline matrix on a screen of its own.
#include "screen/matrixview.h"

#include "model/model.h"
#include "platform/platform.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace kb {

void ShowDisciplineMatrix() {
    CursorOff();
    ClearScreen();
    GotoRC(2, 38);
    WriteText("Disziplinarmatrix");
    GotoRC(8, 21);
    UseInverseColours();
    WriteText(" Haerte:  0   1   2   3   4   5   6   7   8   9  10 ");
    for (int w = 1; w <= 10; ++w) {
        GotoRC(w + 8, 23);
        // GotoRC loads the shadow colours of the target cell, so the foreground has to be set
        // again after each move to a new row.
        SetWritingForeground(1);
        WriteText("W=");
        WriteInt(static_cast<std::int16_t>(w), 2);
        WriteText(" ");
        // Width 4 keeps the values under the heading: hardness 0 ends in column 31, hardness 10 in
        // column 71.
        for (int h = 0; h <= 10; ++h) WriteInt(disciplineMatrix.at(w, h), 4);
    }
    CursorOn();
    GotoRC(23, 23);
    WriteText("(Taste druecken) ");
    WriteText(" ");
    platform::waitForKeyQuiet();
    (void)platform::readKey();
}

}  // namespace kb
