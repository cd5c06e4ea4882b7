/*
 * Runs the display-settings dialog on scripted keys and checks its result, the stored settings and
 * what is left on the screen. SetUp copies the colour shadow and the console once the base fixture
 * is ready, so that a test can show that the dialog put both back. A key queued with a pause
 * leaves a picture of the console in keys.shots, taken before that key is delivered; this is how
 * the tests see the dialog while it waits. RETURN alone yields false, but after another key it
 * yields true, even if that key had no function.
 */
#include <cstring>

#include "dialog_fixture.h"
#include "dialogs/dialogs.h"

namespace kb::testing {
namespace {

class DisplayDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        std::memcpy(&shadowBefore_, &screenShadow, sizeof screenShadow);
        consoleBefore_ = platform::console();
    }
    bool shadowUnchanged() const { return std::memcmp(&shadowBefore_, &screenShadow, sizeof screenShadow) == 0; }
    // Compares cell by cell; columns and rows count from 1, and the column comes first.
    bool screenUnchanged() const {
        for (int r = 1; r <= platform::kRows; ++r)
            for (int c = 1; c <= platform::kColumns; ++c)
                if (!(platform::console().at(c, r) == consoleBefore_.at(c, r))) return false;
        return true;
    }
    ScreenShadow shadowBefore_;
    platform::Console consoleBefore_;
};

TEST_F(DisplayDialogTest, PreviewIsUndoneByEscape) {
    const DisplaySettings before = displaySettings;
    // Shot 0 is taken before "3" and still has colour 4; shot 1 is taken before ESC, while the
    // preview is on.
    keys.keysWithPauses("3\x1b");
    EXPECT_FALSE(EditDisplaySettings());
    EXPECT_EQ(displaySettings, before);
    // While the dialog waited after "3" the screen was in scheme 3 (the
    // team-2 panels light yellow instead of red).
    ASSERT_EQ(keys.shots.size(), 2u);
    EXPECT_EQ(keys.shots[0].at(1, 3).fg, 4);
    EXPECT_EQ(keys.shots[1].at(1, 3).fg, 14);
    EXPECT_TRUE(shadowUnchanged());
    EXPECT_TRUE(screenUnchanged());
}

TEST_F(DisplayDialogTest, ChosenSchemeIsStoredAsText) {
    // "5" replaces the scheme chosen by "3", so the last digit before RETURN is the one stored.
    keys.keys("35\r");
    EXPECT_TRUE(EditDisplaySettings());
    EXPECT_EQ(displaySettings.colourSpec, ColourScheme(5));
    EXPECT_EQ(displaySettings.updateFrequency, 5);
    EXPECT_EQ(platform::console().at(1, 6).bg, 15);  // team-1 blocks on white
}

TEST_F(DisplayDialogTest, FrequencyPrompt) {
    struct Case {
        const char* keys;
        bool result;
        int16 frequency;
    } cases[] = {
        {"a0\r\r", true, 1},          // zero is raised to 1
        {"a999\r\r", true, 999},
        {"a1234\r\r", true, 123},     // the field stops below 1000
        {"a7\r\x1b", false, 5},       // ESC drops the new value
        {"0\r", true, 5},             // 0 has no function
        {"\r", false, 5},
    };
    for (const Case& c : cases) {
        // Needed for every case, because the settings outlive a run: the second case leaves 999
        // behind.
        displaySettings.updateFrequency = 5;
        keys.keys(c.keys);
        EXPECT_EQ(EditDisplaySettings(), c.result) << c.keys;
        // Shows that no key was left over. In "a1234" the prompt must swallow the 4; passed on to
        // the dialog it would choose scheme 4, which the colour check below would catch.
        EXPECT_TRUE(keys.empty()) << c.keys;
        EXPECT_EQ(displaySettings.updateFrequency, c.frequency) << c.keys;
        EXPECT_EQ(displaySettings.colourSpec, ColourScheme(1)) << c.keys;
    }
}

TEST_F(DisplayDialogTest, DialogLinesAndSimulation) {
    platform::setIdleWork(countingIdle);
    keys.keys("x");
    // The pause gives one empty poll before RETURN, whereas "x" is queued without one.
    keys.keysWithPauses("\r");
    EXPECT_TRUE(EditDisplaySettings());
    EXPECT_EQ(g_idleSteps, 2);  // after the key, and at the empty poll
    EXPECT_TRUE(screenUnchanged());
}

TEST_F(DisplayDialogTest, DialogAsDrawn) {
    keys.keysWithPauses("\r");
    EXPECT_FALSE(EditDisplaySettings());
    ASSERT_EQ(keys.shots.size(), 1u);
    EXPECT_EQ(trimRight(RecordingBackend::rowOf(keys.shots[0], 23)),
              "  Anzeige-Parameter:   1..9) Farbschema 1-9     a) Anzeigefreq= 5");
    EXPECT_EQ(trimRight(RecordingBackend::rowOf(keys.shots[0], 24)),
              "                       ESC) Abbruch   RETURN) ok");
    // RETURN at once still redraws the main screen.
    EXPECT_TRUE(screenUnchanged());
}

}  // namespace
}  // namespace kb::testing
