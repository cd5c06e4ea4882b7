// Shared set-up of the main-screen, colour and prompt tests: a clean model,
// the shadow in scheme 1 and a scripted keyboard.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb::testing_support {

// Writes row values (and the matching total) into a lineup.
inline void setRowValues(Lineup& l, int t, int a, int v, int m, int s) {
    const int values[5] = {t, a, v, m, s};
    l.rowValues.total = 0;
    for (int r = 1; r <= 5; ++r) {
        l.rowValues[r] = static_cast<int16>(values[r - 1]);
        l.rowValues.total = static_cast<int16>(l.rowValues.total + values[r - 1]);
    }
}

inline std::string textAt(int row, int column, int length) {
    return platform::rowText(row).substr(static_cast<std::size_t>(column - 1),
                                         static_cast<std::size_t>(length));
}

inline std::string rowRest(int row, int column) {
    return platform::rowText(row).substr(static_cast<std::size_t>(column - 1));
}

// Idle work that only counts how often it ran.
inline int g_idleSteps = 0;
inline bool countingIdle() {
    ++g_idleSteps;
    return true;
}

class SpineScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(&keys);
        platform::setIdleWork(nullptr);
        platform::setWrap(false);
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        for (PairingStats& t : columnTotals) t = PairingStats{};
        simParameters.gamesPerBatch = 1000;
        simParameters.obfRule = true;
        obfRuleLabel = "<Oberfoul>";
        batchCounter = 0;
        InitColourSchemes();
        displaySettings.colourSpec = ColourScheme(1);
        displaySettings.updateFrequency = 5;
        ResetShadow();
        ApplyColourSpec(displaySettings.colourSpec);
        platform::setColours(7, 0);
        platform::clearConsole();
    }
    void TearDown() override {
        platform::setIdleWork(nullptr);
        platform::setBackend(nullptr);
    }

    platform::ScriptedBackend keys;
};

}  // namespace kb::testing_support
