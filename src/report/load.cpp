#include "report/load.h"

#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "platform/files.h"
#include "report/messages.h"
#include "sim/sim.h"

namespace kb {

namespace msg = report_messages;

std::string LoadReportScenario(const std::string& file, const std::string& matrixFile, Scenario& scenario) {
    if (ParameterFileKind(file) == FileKind::Directory) return msg::isDirectory(file);
    if (!platform::fileExists(file)) return msg::notFound(file);
    switch (LoadScenario(file, scenario)) {
        case LoadResult::Loaded:
            break;
        case LoadResult::OldVersion:
            return msg::oldVersion(file);
        case LoadResult::NoHandle:
        case LoadResult::NotLoaded:
            return msg::unreadableParameterFile(file);
    }
    switch (ReadScenarioMatrix(scenario, matrixFile, file)) {
        case ScenarioMatrix::BuiltIn:
        case ScenarioMatrix::Read:
            break;
        case ScenarioMatrix::Unreadable:
            return msg::unreadableMatrixFile(scenario.matrixFile);
        case ScenarioMatrix::NoRow:
            return msg::noMatrixRow(scenario.matrixFile);
    }
    for (Lineup& l : scenario.lineups) buildDrawTable(l, scenario.parameters.obfRule);
    return "";
}

}  // namespace kb
