#include "files/loadsave.h"

#include "model/model.h"
#include "files/keywordfile.h"
#include "files/paramfile.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/output.h"
#include "screen/prompt.h"
#include "sim/sim.h"

namespace kb {

namespace {

// Takes the settings and lineups over from a loaded handle and releases
// it; false (and nothing changed) when the version check fails.
bool applyLoaded(int handle, bool showOldVersionMessage) {
    if (!VersionAccepted(handle)) {
        if (showOldVersionMessage) ShowMessage("Die Datei wurde nicht geladen - alte Version!");
        ReleaseKeywordFile(handle);
        return false;
    }
    TakeSettings(handle);
    ApplyColourSpec(displaySettings.colourSpec);
    TakeLineups(handle);
    ReleaseKeywordFile(handle);
    return true;
}

LoadResult loadParameterFile(bool showOldVersionMessage) {
    int handle = -1;
    if (!AssignKeywordFile(parameterFileName, handle)) return LoadResult::NoHandle;
    if (!LoadKeywordFile(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::NotLoaded;
    }
    return applyLoaded(handle, showOldVersionMessage) ? LoadResult::Loaded : LoadResult::OldVersion;
}

// The line below the answered question, where a message follows.
void endAnswerLine() {
    WriteLineBreak();
    WriteText(" ");
}

}  // namespace

void ApplyParameterFile(int handle, bool showOldVersionMessage) { applyLoaded(handle, showOldVersionMessage); }

LoadResult LoadParameterFileQuiet() { return loadParameterFile(false); }

bool SaveParameterFile() {
    int handle = -1;
    if (!AssignKeywordFile(parameterFileName, handle)) return false;
    PutParameterLines(handle);
    const bool written = WriteKeywordFile(handle);
    ReleaseKeywordFile(handle);
    return written;
}

void SetStartValues() {
    simParameters.gamesPerBatch = 1000;
    displaySettings.updateFrequency = 5;
    batchCounter = 0;
    simParameters.obfRule = true;
    simParameters.disciplineMatrixFile.clear();
    obfRuleLabel = "<Oberfoul>";
    clearAllLineupsAndStats();
}

void StartupLoad() {
    SetStartValues();
    parameterFileName = "KELBROSA.INF";
    if (platform::argumentCount() >= 1) {
        // Kept whole: a host path cut short would load and save another file.
        parameterFileName = platform::argument(1);
        if (!platform::fileExists(parameterFileName))
            ShowMessage("Die angegebene Parameter-Datei existiert noch nicht!");
    }
    loadParameterFile(false);
    DrawMainScreen();
}

void LoadCommand() {
    if (!AskYesNo(" Werte aus Datei laden (J/N) ? ")) return;
    endAnswerLine();
    loadParameterFile(true);
    DrawMainScreen();
}

void SaveCommand() {
    if (!AskYesNo(" Aktuelle Werte auf Diskette schreiben (J/N) ? ")) return;
    if (!SaveParameterFile()) {
        endAnswerLine();
        ShowMessage("Die Datei konnte nicht geschrieben werden!");
    }
}

}  // namespace kb
