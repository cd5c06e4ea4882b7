// Puts the shared model back to the values of a fresh start.
#pragma once

#include "model/model.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "sim/sim.h"

namespace kbtest {

inline void resetModel() {
    kb::InitKeywordFiles();
    kb::setSimulationDefaults(kb::simParameters, kb::disciplineMatrix);
    kb::simParameters.gamesPerBatch = 1000;
    kb::simParameters.obfRule = true;
    kb::simParameters.disciplineMatrixFile.clear();
    kb::ForgetUnreadMatrixFile();
    kb::ForgetDiskVersion();
    kb::displaySettings = kb::DisplaySettings{};
    // The text of colour scheme 1, written out: the files stand below the
    // screen that holds the schemes.
    kb::displaySettings.colourSpec = "12 0 13 0  4 7 1  7 1  7 0  3 0 7  8";
    kb::clearAllLineupsAndStats();
    kb::parameterFileName = "KELBROSA.INF";
    kb::batchCounter = 0;
    kb::obfRuleLabel = "<Oberfoul>";
    kb::choiceWeights = kb::kEvenChoiceWeights;
}

// Lineups compared without their derived draw table.
inline bool sameLineup(const kb::Lineup& a, const kb::Lineup& b) {
    kb::Lineup x = a, y = b;
    for (kb::Lineup* l : {&x, &y}) {
        for (kb::DrawEntry& e : l->drawTable) e = kb::DrawEntry{};
        l->drawCount = 0;
    }
    return x == y;
}

inline bool isCleared(const kb::Lineup& l) {
    kb::Lineup empty;
    kb::clearLineup(empty);
    return sameLineup(l, empty);
}

}  // namespace kbtest
