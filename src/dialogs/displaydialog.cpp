// The display settings dialog: colour scheme with a preview on the whole
// screen, and the refresh frequency of the results grid.
#include "dialogs/dialogs.h"
#include "dialogs/keywait.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace kb {

namespace {

void drawDialog(const DisplaySettings& w) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(" Anzeige-Parameter: ");
    UseNormalColours();
    WriteText("  ");
    WriteText("1..9) Farbschema 1-9     a) Anzeigefreq=");
    WriteInt(w.updateFrequency, 2);
    WriteLineBreak();
    WriteText("                       ESC) Abbruch   RETURN) ok");
    WriteText("  ");
}

}  // namespace

bool EditDisplaySettings() {
    DisplaySettings w = displaySettings;
    bool changed = false;
    drawDialog(w);
    for (;;) {
        int k = ReadKeySimulating();
        if (k == platform::kKeyReturn) break;
        if (k == platform::kKeyEsc) {
            changed = false;
            break;
        }
        if (k >= '1' && k <= '9') {
            w.colourSpec = cutText(ColourScheme(k - '0'));
            ApplyColourSpec(w.colourSpec);
            DrawMainScreen();
        } else if (k == 'a') {
            PromptValue("Anzeige-Frequenz", w.updateFrequency, 1000, false);
        }
        changed = true;
        drawDialog(w);
        RunOneIdleStep();
    }
    if (changed) displaySettings = w;
    // Shows the settings in force: after ESC this undoes the preview.
    ApplyColourSpec(displaySettings.colourSpec);
    DrawMainScreen();
    return changed;
}

}  // namespace kb
