/*
 * Drives NumberField and AskYesNo with scripted keys and checks the result, the console cells and
 * the cursor. Keys and idle steps are queued before the call, because the field or question
 * consumes them while it waits. Idle steps run the function installed with setIdleWork, which
 * either counts them or samples the number being edited. Some tests also look at what is left in
 * the queue, which shows how many keys were taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/output.h"
#include "screen/prompt.h"
#include "spine_support.h"

namespace kb {
namespace {

using testing_support::textAt;

using testing_support::countingIdle;
using testing_support::g_idleSteps;

class PromptTest : public testing_support::SpineScreenTest {
protected:
    void SetUp() override {
        SpineScreenTest::SetUp();
        // The counter is a global that outlives the fixture, and the tests compare it with exact
        // totals.
        g_idleSteps = 0;
    }
    // Opens a number field at row 23, column 10 over a row of dots, so that
    // blanks the field writes can be told from untouched cells.
    std::int16_t runField(std::int16_t start, std::int16_t limit, bool noneAllowed) {
        GotoRC(23, 10);
        WriteText("..........");
        // Writing the ten dots moved the cursor to column 20, and the field starts where the
        // cursor stands.
        GotoRC(23, 10);
        std::int16_t v = start;
        NumberField(limit, noneAllowed, v);
        return v;
    }
};

struct FieldCase {
    const char* name;
    std::int16_t start;
    std::int16_t limit;
    bool noneAllowed;
    std::string keys;
    std::int16_t expected;
    const char* shown;  // the ten cells from column 10 afterwards
    int cursorColumn;   // where the field leaves the cursor
};

TEST_F(PromptTest, NumberFieldKeyRules) {
    const std::string esc(1, '\x1b');
    // The dots show how far the field blanks: "7   ......" means three blanks after the digit,
    // RETURN alone adds none, and ESC or TAB to none blanks five cells. The extended key needs the
    // explicit length 4, since its string begins with a 0 byte that would otherwise end it.
    const FieldCase cases[] = {
        {"first key replaces", 25, 100, false, "7\r", 7, "7   ......", 11},
        {"RETURN keeps", 25, 100, false, "\r", 25, "25........", 12},
        {"RETURN keeps none", -1, 100, true, "\r", -1, "-1........", 12},
        {"third digit ignored", 0, 100, false, "123\r", 12, "12  ......", 12},
        {"limit 1000", 5, 1000, false, "9999\r", 999, "999 ......", 13},
        {"zero then digit", 3, 100, false, "05\r", 5, "5   ......", 11},
        {"zero stays", 3, 100, false, "00\r", 0, "0   ......", 11},
        {"backspace 12", 0, 100, false, "12\b\r", 1, "1   ......", 11},
        {"backspace 1", 0, 100, false, "1\b\r", 0, "0   ......", 11},
        {"backspace then digit", 0, 100, false, "1\b4\r", 4, "4   ......", 11},
        {"ESC clears, editing goes on", 0, 100, false, "12" + esc + "4\r", 4, "4    .....", 11},
        {"TAB none", 25, 100, true, "1\t", -1, "     .....", 10},
        {"TAB without none", 25, 100, false, "12\t", 0, "0   ......", 11},
        {"other keys ignored", 0, 100, false, "1x2\r", 12, "12  ......", 12},
        {"extended key clears", 42, 100, false, std::string("\0H5\r", 4), 5, "5   ......", 11},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        keys.keys(c.keys);
        EXPECT_EQ(runField(c.start, c.limit, c.noneAllowed), c.expected);
        EXPECT_EQ(textAt(23, 10, 10), c.shown);
        // The cursor ends right after the shown characters: 999 from column 10 gives 13, an
        // emptied field gives 10.
        EXPECT_EQ(platform::console().cursorX, c.cursorColumn);
        EXPECT_EQ(platform::console().cursorY, 23);
        // A key left over would be read by the next case, so a field that stops early is caught
        // here.
        EXPECT_TRUE(keys.empty());
    }
}

TEST_F(PromptTest, NumberFieldSimulatesWhileWaitingAndMarksItsStart) {
    platform::setIdleWork(&countingIdle);
    keys.idle(3);
    keys.key('4');
    keys.idle(2);
    keys.key('\r');
    EXPECT_EQ(runField(9, 100, false), 4);
    EXPECT_EQ(g_idleSteps, 5);
    // The field's start is the saved cursor position.
    GotoRC(1, 1);
    // The move to row 1 makes sure that the restored position, not a cursor left in place, is
    // checked.
    RestoreCursor();
    EXPECT_EQ(platform::console().cursorX, 10);
    EXPECT_EQ(platform::console().cursorY, 23);
}

// The value the idle work sees while a field edited in place is typed.
std::int16_t* g_watched = nullptr;
std::vector<std::int16_t> g_seen;
// g_watched must point to a live variable before this is installed as idle work.
bool watchingIdle() {
    g_seen.push_back(*g_watched);
    return true;
}

TEST_F(PromptTest, NumberFieldValueFollowsTheTyping) {
    std::int16_t rate = 75;
    g_watched = &rate;
    g_seen.clear();
    platform::setIdleWork(&watchingIdle);
    for (char k : std::string("42\b7\r")) {
        keys.idle(1);
        keys.key(k);
    }
    GotoRC(23, 10);
    NumberField(1000, false, rate);
    EXPECT_EQ(rate, 47);
    // One sample precedes each key: 75 before the 4, 4 before the 2, 42 before the backspace, 4
    // before the 7 and 47 before RETURN.
    EXPECT_EQ(g_seen, (std::vector<std::int16_t>{75, 4, 42, 4, 47}));
}

TEST_F(PromptTest, YesNoQuestion) {
    struct Answer {
        std::string keys;
        bool yes;
    } answers[] = {{"J", true}, {"j", true}, {"n", false}, {"N", false},
                   {"\x1b", false}, {"\r", false}, {std::string("\0$", 2), false}};
    // The extended key has to stay last: its '$' remains queued and would be the first key of a
    // following question.
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.keys);
        keys.keys(a.keys);
        EXPECT_EQ(AskYesNo(" Beenden (J/N) ? "), a.yes);
    }
    // The extended key's scan code is still waiting.
    EXPECT_TRUE(platform::keyWaiting());
    EXPECT_EQ(platform::readKey(), '$');
}

TEST_F(PromptTest, YesNoQuestionLayoutAndIdleWork) {
    GotoRC(24, 1);
    WriteText("old menu text");
    platform::setIdleWork(&countingIdle);
    keys.idle(4);
    keys.key('n');
    EXPECT_FALSE(AskYesNo(" Beenden (J/N) ? "));
    EXPECT_EQ(g_idleSteps, 4);
    EXPECT_EQ(textAt(23, 1, 20), "  Beenden (J/N) ?   ");
    EXPECT_EQ(platform::rowText(24), std::string(80, ' '));
    // Question inverse, the blank after it normal; cursor after the blank.
    const platform::Cell& q = platform::console().at(3, 23);
    // The shadow counts from 0, row first, so [22][2] is row 23, column 3, the B of the question.
    EXPECT_EQ(q.fg, screenShadow.bg[22][2]);
    EXPECT_EQ(q.bg, screenShadow.fg[22][2]);
    const platform::Cell& blank = platform::console().at(19, 23);
    EXPECT_EQ(blank.fg, screenShadow.fg[22][18]);
    EXPECT_EQ(blank.bg, screenShadow.bg[22][18]);
    // The 17 characters of the question fill columns 2 to 18 and the normal blank is column 19.
    EXPECT_EQ(platform::console().cursorX, 20);
}

}  // namespace
}  // namespace kb
