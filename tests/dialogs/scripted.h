// A scripted key source that also remembers the screen as it was each time
// a key was taken, so that messages overwritten later can be checked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace kbtest {

inline std::string screenText() {
    std::string s;
    for (int row = 1; row <= kb::platform::kRows; ++row) s += kb::platform::rowText(row) + "\n";
    return s;
}

class RecordingBackend : public kb::platform::ScriptedBackend {
public:
    bool pollKey(int& key) override {
        if (!ScriptedBackend::pollKey(key)) return false;
        screensAtKey.push_back(screenText());
        return true;
    }
    std::vector<std::string> screensAtKey;
};

// Installs a recording backend for one test and takes it away after.
class ScriptedScreen {
public:
    ScriptedScreen() {
        static bool screenReady = false;
        if (!screenReady) {
            kb::InitScreen();
            screenReady = true;
        }
        kb::platform::setBackend(&keys);
        kb::platform::setIdleWork(nullptr);
        kb::platform::gotoXY(1, 1);
    }
    ~ScriptedScreen() { kb::platform::setBackend(nullptr); }
    ScriptedScreen(const ScriptedScreen&) = delete;
    ScriptedScreen& operator=(const ScriptedScreen&) = delete;

    // The sentinel key queued after a script must still be waiting: nothing
    // took more keys than the script had.
    void expectNextKey(int key) {
        ASSERT_TRUE(kb::platform::keyWaiting()) << "the key script was used up";
        EXPECT_EQ(kb::platform::readKey(), key);
    }

    RecordingBackend keys;
};

}  // namespace kbtest
