/*
 * Defines the program-wide state with its starting values; the lineups begin with zero row totals,
 * so none is active.
 */
#include "model/model.h"

namespace kb {

Lineup lineups[8];
PairingStats pairingStats[5][3];
PairingStats columnTotals[3];
SimParameters simParameters;
DisciplineMatrix disciplineMatrix;
DisplaySettings displaySettings;
std::string parameterFileName = "KELBROSA.INF";
int16 batchCounter = 0;
std::string obfRuleLabel = "<Oberfoul>";
ChoiceWeights choiceWeights = kEvenChoiceWeights;

}  // namespace kb
