// Shared set-up of the scheduler and main-loop tests: a clean model, the
// main screen in scheme 1, a scripted keyboard and the scheduler as the
// idle work of every simulating wait.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "control/model.h"
#include "control/scheduler.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/screen.h"
#include "screen/spine_support.h"
#include "sim/sim.h"

namespace kb::control_testing {

using testing_support::setRowValues;
using testing_support::textAt;

// A lineup with row values and players that agree (a keeper, no sweeper,
// three rows of two players).
inline void makeLineup(Lineup& l, int keeper, int player) {
    clearLineup(l);
    l.goalkeeper = static_cast<int16>(keeper);
    l.sweeper = -1;
    for (int row = 3; row <= 5; ++row)
        for (int slot = 1; slot <= 2; ++slot) l.player(row, slot) = static_cast<int16>(player);
    recomputeRowValues(l);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(&keys);
        platform::setIdleWork(&SchedulerStep);
        platform::setWrap(false);
        setSimulationDefaults();
        clearAllLineupsAndStats();
        for (PairingStats& t : columnTotals) t = PairingStats{};
        simParameters.gamesPerBatch = 10;
        simParameters.obfRule = true;
        simParameters.disciplineMatrixFile.clear();
        obfRuleLabel = "<Oberfoul>";
        batchCounter = 0;
        parameterFileName = "KELBROSA.INF";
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

}  // namespace kb::control_testing
