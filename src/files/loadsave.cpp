#include "files/loadsave.h"

#include <memory>

#include "files/keywordfile.h"
#include "files/matrixfile.h"
#include "files/paramfile.h"
#include "platform/files.h"
#include "sim/sim.h"

namespace kb {

namespace {

// The lineups, parameters and matrix of the screen program as a scenario.
std::unique_ptr<Scenario> programScenario() {
    auto s = std::make_unique<Scenario>();
    for (int k = 1; k <= 8; ++k) s->lineup(k) = lineup(k);
    s->parameters = simParameters;
    s->matrix = disciplineMatrix;
    s->matrixFile = simParameters.disciplineMatrixFile;
    s->choiceWeights = choiceWeights;
    return s;
}

}  // namespace

void ResetScenario(Scenario& scenario) {
    for (Lineup& l : scenario.lineups) {
        l = Lineup{};
        clearLineup(l);
    }
    scenario.parameters = SimParameters{};
    scenario.matrix = builtInMatrix();
    scenario.matrixFile.clear();
    scenario.choiceWeights = kEvenChoiceWeights;
}

LoadResult TakeParameterFile(const std::string& name, Scenario& scenario, DisplaySettings& display) {
    int handle = -1;
    if (!AssignKeywordFile(name, handle)) return LoadResult::NoHandle;
    if (!LoadKeywordFile(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::NotLoaded;
    }
    if (!VersionAccepted(handle)) {
        ReleaseKeywordFile(handle);
        return LoadResult::OldVersion;
    }
    TakeSettings(handle, scenario.parameters, display);
    TakeLineups(handle, scenario.lineups);
    scenario.choiceWeights = TakeChoiceWeights(handle);
    ReleaseKeywordFile(handle);
    return LoadResult::Loaded;
}

LoadResult LoadScenario(const std::string& name, Scenario& scenario) {
    ResetScenario(scenario);
    DisplaySettings dropped;
    return TakeParameterFile(name, scenario, dropped);
}

bool SaveScenario(const std::string& name, const Scenario& scenario, const DisplaySettings& display) {
    int handle = -1;
    if (!AssignKeywordFile(name, handle)) return false;
    PutParameterLines(handle, scenario.parameters, display, scenario.lineups);
    PutChoiceWeights(handle, scenario.choiceWeights);
    const bool written = WriteKeywordFile(handle);
    ReleaseKeywordFile(handle);
    return written;
}

LoadResult LoadParameterFile() {
    const std::unique_ptr<Scenario> s = programScenario();
    DisplaySettings display = displaySettings;
    const LoadResult result = TakeParameterFile(parameterFileName, *s, display);
    if (result != LoadResult::Loaded) return result;
    clearAllLineupsAndStats();
    for (int k = 1; k <= 8; ++k) lineup(k) = s->lineup(k);
    simParameters = s->parameters;
    displaySettings = display;
    choiceWeights = s->choiceWeights;
    return result;
}

FileKind ParameterFileKind(const std::string& name) {
    if (platform::directoryExists(name)) return FileKind::Directory;
    return platform::fileExists(name) ? FileKind::File : FileKind::Missing;
}

bool SaveParameterFile() { return SaveScenario(parameterFileName, *programScenario(), displaySettings); }

void SetStartValues() {
    simParameters.gamesPerBatch = 1000;
    displaySettings.updateFrequency = 5;
    batchCounter = 0;
    simParameters.obfRule = true;
    simParameters.disciplineMatrixFile.clear();
    ForgetUnreadMatrixFile();
    obfRuleLabel = "<Oberfoul>";
    choiceWeights = kEvenChoiceWeights;
    clearAllLineupsAndStats();
}

}  // namespace kb
