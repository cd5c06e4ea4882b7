// Common set-up for the dialog tests: a clean model, the main screen drawn
// in colour scheme 1, a scripted keyboard and no idle work unless a test
// installs some.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/mainscreen.h"
#include "screen/screen.h"
#include "sim/sim.h"

namespace kb::testing {

// A scripted keyboard that keeps a copy of the console each time a poll
// finds no key, so that a test can see what a wait showed.
class RecordingBackend : public platform::ScriptedBackend {
public:
    bool pollKey(int& k) override {
        if (platform::ScriptedBackend::pollKey(k)) return true;
        shots.push_back(platform::console());
        return false;
    }
    // Each key of text preceded by one empty poll, so that every key wait
    // is recorded once.
    void keysWithPauses(const std::string& text) {
        for (unsigned char c : text) {
            idle(1);
            key(c);
        }
    }
    static std::string rowOf(const platform::Console& c, int row) {
        std::string s;
        for (int x = 1; x <= platform::kColumns; ++x) s += c.at(x, row).ch;
        return s;
    }
    int shotsShowing(int row, const std::string& text) const {
        int n = 0;
        for (const auto& s : shots)
            if (rowOf(s, row).find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<platform::Console> shots;
};

// Counts idle steps; returns true so that waits do not block.
inline int g_idleSteps = 0;
inline bool countingIdle() {
    ++g_idleSteps;
    return true;
}

inline std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A lineup with all five rows filled: goalkeeper 7, sweeper 5, 3 + 3 + 3
// field players, hardness 1-0-2-3-1.
inline Lineup sampleLineup(int16 base = 0) {
    Lineup l;
    clearLineup(l);
    l.hardness[1] = 1;
    l.hardness[3] = 2;
    l.hardness[4] = 3;
    l.hardness[5] = 1;
    l.hardness.total = 7;
    l.goalkeeper = static_cast<int16>(7 + base);
    l.sweeper = 5;
    for (int s = 1; s <= 3; ++s) {
        l.player(3, s) = 8;
        l.player(4, s) = 9;
        l.player(5, s) = 6;
    }
    recomputeRowValues(l);
    return l;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool screenReady = false;
        if (!screenReady) {
            InitScreen();
            InitColourSchemes();
            screenReady = true;
        }
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        simParameters.obfRule = true;
        simParameters.disciplineMatrixFile.clear();
        simParameters.gamesPerBatch = 1000;
        displaySettings.colourSpec = ColourScheme(1);
        displaySettings.updateFrequency = 5;
        batchCounter = 0;
        obfRuleLabel = "<Oberfoul>";
        ResetShadow();
        ApplyColourSpec(displaySettings.colourSpec);
        g_idleSteps = 0;
        platform::setIdleWork(nullptr);
        platform::setBackend(&keys);
        DrawMainScreen();
    }
    void TearDown() override {
        platform::setBackend(nullptr);
        platform::setIdleWork(nullptr);
    }
    // Gives every pairing some games so that resets can be seen.
    static void fillStats() {
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) {
                PairingStats& s = stats(i, j);
                s.games = 10 * i + j;
                s.team1Wins = s.games;
                s.goals1 = 3;
            }
    }
    static bool cleared(int i, int j) { return stats(i, j) == PairingStats{}; }

    RecordingBackend keys;
};

}  // namespace kb::testing
