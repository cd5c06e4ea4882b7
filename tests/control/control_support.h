// Shared set-up of the scheduler and main-loop tests: a clean model, the
// main screen in scheme 1, a scripted keyboard and the scheduler as the
// idle work of every simulating wait.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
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

// The screen tests' set-up, with the scheduler as the idle work, small
// batches and the default parameter file name.
class ControlTest : public testing_support::SpineScreenTest {
protected:
    void SetUp() override {
        SpineScreenTest::SetUp();
        platform::setIdleWork(&SchedulerStep);
        simParameters.gamesPerBatch = 10;
        simParameters.disciplineMatrixFile.clear();
        parameterFileName = "KELBROSA.INF";
    }
};

}  // namespace kb::control_testing
