// The commands around the parameter file and the matrix file that ask,
// show and redraw: start-up loading, the load and save commands, and the
// matrix view after the parameter dialog read a matrix file.
#include <algorithm>
#include <string>

#include "dialogs/dialogs.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/matrixview.h"
#include "screen/output.h"
#include "screen/prompt.h"

namespace kb {

namespace {

constexpr const char* kMissingMessage = "Die angegebene Parameter-Datei existiert noch nicht!";
constexpr const char* kOldVersionMessage = "Die Datei wurde nicht geladen - alte Version!";
constexpr const char* kUnreadableMessage = "Die Parameter-Datei konnte nicht gelesen werden!";
constexpr const char* kDirectoryMessage = "Die Parameter-Datei ist ein Verzeichnis!";
constexpr const char* kWriteFailedMessage = "Die Datei konnte nicht geschrieben werden!";
constexpr const char* kInterruptedSaveMessage = "Speichern unterbrochen! Kopie: ";
constexpr const char* kChangedOnDiskQuestion = " Datei wurde inzwischen veraendert - trotzdem ueberschreiben (J/N) ? ";
constexpr const char* kBusyMessage = "Die Datei wird gerade von einem anderen Programm geschrieben!";
constexpr const char* kNotWrittenMessage = "Datei nicht geschrieben: ";
constexpr const char* kDamagedMessage = "Datei beschaedigt! Kopie: ";

// Loads parameterFileName and says what went wrong: a file that is there
// but not taken over, or a matrix file it names that cannot be read. A
// missing file is not reported here.
bool loadAndReport() {
    const FileKind kind = ParameterFileKind(parameterFileName);
    const LoadResult result = LoadParameterFile();
    switch (result) {
        case LoadResult::Loaded:
            ApplyColourSpec(displaySettings.colourSpec);
            if (ReadNamedMatrixFile() == NamedMatrix::Unreadable)
                ShowNamedMessage("Die Matrix-Datei ", simParameters.disciplineMatrixFile,
                                 " konnte nicht gelesen werden!");
            return true;
        case LoadResult::OldVersion:
            ShowMessage(kOldVersionMessage);
            return false;
        case LoadResult::NoHandle:
        case LoadResult::NotLoaded:
            if (kind == FileKind::Directory) ShowMessage(kDirectoryMessage);
            if (kind == FileKind::File) ShowMessage(kUnreadableMessage);
            return false;
    }
    return false;
}

// The line below the answered question, where a message follows.
void endAnswerLine() {
    WriteLineBreak();
    WriteText(" ");
}

}  // namespace

void RequestGridRedraw() {
    const int16 due = std::max<int16>(displaySettings.updateFrequency, 1);
    if (batchCounter < due) batchCounter = due;
}

void StartupLoad() {
    SetStartValues();
    parameterFileName = "KELBROSA.INF";
    if (platform::argumentCount() >= 1) {
        // Kept whole: a host path cut short would load and save another file.
        parameterFileName = platform::argument(1);
        if (ParameterFileKind(parameterFileName) == FileKind::Missing) ShowMessage(kMissingMessage);
    }
    // A save that was cut short while rewriting the file left its complete
    // copy beside it.
    const std::string copy = platform::interruptedSaveCopy(parameterFileName);
    if (!copy.empty()) ShowNamedMessage(kInterruptedSaveMessage, copy);
    loadAndReport();
    DrawMainScreen();
}

void LoadCommand() {
    if (!AskYesNo(" Werte aus Datei laden (J/N) ? ")) return;
    endAnswerLine();
    if (loadAndReport()) RequestGridRedraw();
    DrawMainScreen();
}

// The messages of a save that failed: the system's reason, then, when the
// file was left damaged, where its new content is kept.
void showWriteFailure() {
    const platform::WriteFailure& why = platform::lastWriteFailure();
    ShowMessage(why.reason.empty() ? std::string(kWriteFailedMessage) : kNotWrittenMessage + why.reason);
    if (why.keptCopy.empty()) return;
    endAnswerLine();
    const std::size_t slash = why.keptCopy.rfind('/');
    ShowMessage(kDamagedMessage + (slash == std::string::npos ? why.keptCopy : why.keptCopy.substr(slash + 1)));
}

void SaveCommand() {
    if (!AskYesNo(" Aktuelle Werte auf Diskette schreiben (J/N) ? ")) return;
    // A file that another program changed since this one read or wrote it
    // is overwritten only when the user says so; any other answer keeps it.
    DiskVersion allowed, found;
    bool asked = false;
    for (;;) {
        switch (SaveParameterFileChecked(asked ? &allowed : nullptr, found)) {
            case SaveResult::Saved:
                return;
            case SaveResult::ChangedOnDisk:
                if (!AskYesNo(kChangedOnDiskQuestion)) return;
                allowed = found;
                asked = true;
                continue;
            case SaveResult::Busy:
                endAnswerLine();
                ShowMessage(kBusyMessage);
                return;
            case SaveResult::NotWritten:
                endAnswerLine();
                showWriteFailure();
                return;
        }
    }
}

void LoadMatrixFile(const std::string& name) {
    if (!TakeMatrixFile(name)) return;
    ShowDisciplineMatrix();
    DrawMainScreen();
}

}  // namespace kb
