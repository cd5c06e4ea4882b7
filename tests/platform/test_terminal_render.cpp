// The ANSI renderer, checked by playing its output into a small terminal
// model and comparing what that terminal shows with the console buffer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ansirender.h"
#include "platform/console.h"

using namespace kb::platform;

namespace {

// A terminal that understands what the renderer may send and records
// anything else as a fault.
struct VirtualTerminal {
    struct VCell {
        char32_t cp = U' ';
        int fg = -1;  // SGR colour: 30..37, 90..97, 0x1000000|rgb, 0x2000000|index; -1 default
        int bg = -1;
        bool bold = false, reverse = false;
    };
    VCell cells[kRows][kColumns];
    int x = 1, y = 1;
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool cursorShown = true;
    bool autowrap = true;
    bool applicationCursor = false;  // DECCKM
    bool applicationKeypad = false;  // DECKPAM
    int colourParameters = 0;        // SGR colour parameters seen
    int scrolled = 0;  // lines a line feed on the last row pushed out
    std::vector<std::string> faults;

    void put(char32_t cp) {
        if (autowrap && x == kColumns && y == kRows) faults.push_back("last cell written with auto-wrap on");
        cells[y - 1][x - 1] = VCell{cp, fg, bg, bold, reverse};
        if (x < kColumns) ++x;  // auto-wrap off: the cursor stays on column 80
    }

    void sgr(const std::vector<int>& p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) {
                fg = bg = -1;
                bold = reverse = false;
            } else if (v == 1) {
                bold = true;
            } else if (v == 7) {
                reverse = true;
            } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
                fg = v;
                ++colourParameters;
            } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
                bg = v;
                ++colourParameters;
            } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                int rgb = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
                (v == 38 ? fg : bg) = rgb;
                ++colourParameters;
                i += 4;
            } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
                (v == 38 ? fg : bg) = 0x2000000 | p[i + 2];
                ++colourParameters;
                i += 2;
            } else {
                faults.push_back("SGR " + std::to_string(v));
            }
        }
    }

    void csi(const std::string& body, char final) {
        bool priv = !body.empty() && body[0] == '?';
        std::vector<int> p(1, 0);
        for (char c : body.substr(priv ? 1 : 0)) {
            if (c == ';')
                p.push_back(0);
            else
                p.back() = p.back() * 10 + (c - '0');
        }
        if (priv && (final == 'h' || final == 'l')) {
            if (p[0] == 25) cursorShown = final == 'h';
            else if (p[0] == 7) autowrap = final == 'h';
            else if (p[0] == 1) applicationCursor = final == 'h';
            else faults.push_back("mode " + body);
            return;
        }
        switch (final) {
            case 'H':
                y = p[0] ? p[0] : 1;
                x = p.size() > 1 && p[1] ? p[1] : 1;
                break;
            case 'C': x = std::min(kColumns, x + (p[0] ? p[0] : 1)); break;
            case 'J':
                if (p[0] != 2) faults.push_back("J " + body);
                for (auto& row : cells)
                    for (VCell& c : row) c = VCell{U' ', fg, bg};
                break;
            case 'm': sgr(p); break;
            default: faults.push_back(std::string("CSI final ") + final);
        }
    }

    void play(const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1b && i + 1 < s.size() && (s[i + 1] == '=' || s[i + 1] == '>')) {
                applicationKeypad = s[i + 1] == '=';
                i += 2;
            } else if (b == 0x1b) {
                if (i + 1 >= s.size() || s[i + 1] != '[') {
                    faults.push_back("bare ESC");
                    ++i;
                    continue;
                }
                std::size_t j = i + 2;
                std::string body;
                while (j < s.size() && static_cast<unsigned char>(s[j]) < 0x40) body += s[j++];
                if (j >= s.size()) {
                    faults.push_back("cut sequence");
                    return;
                }
                csi(body, s[j]);
                i = j + 1;
            } else if (b == '\r') {
                x = 1;
                ++i;
            } else if (b == '\n') {
                if (y < kRows) {
                    ++y;
                } else {
                    ++scrolled;
                    for (int r = 1; r < kRows; ++r)
                        for (int c = 0; c < kColumns; ++c) cells[r - 1][c] = cells[r][c];
                    for (VCell& c : cells[kRows - 1]) c = VCell{U' ', fg, bg};
                }
                ++i;
            } else if (b < 0x20 || b == 0x7f) {
                faults.push_back("control byte " + std::to_string(b));
                ++i;
            } else {
                char32_t cp = b;
                int more = 0;
                if (b >= 0xF0) cp = b & 0x07, more = 3;
                else if (b >= 0xE0) cp = b & 0x0F, more = 2;
                else if (b >= 0xC0) cp = b & 0x1F, more = 1;
                for (int k = 0; k < more && i + 1 + k < s.size(); ++k)
                    cp = (cp << 6) | (static_cast<unsigned char>(s[i + 1 + k]) & 0x3F);
                put(cp);
                i += 1 + more;
            }
        }
    }
};

// The ANSI colour of each console colour, by meaning.
constexpr int kFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr int kBg[16] = {40, 44, 42, 46, 41, 45, 43, 47, 100, 104, 102, 106, 101, 105, 103, 107};

// Checks that the terminal shows the console: every cell (ASCII content),
// the cursor visibility and, when shown, its position.
void expectShows(const VirtualTerminal& t, const Console& c, const std::string& when) {
    ASSERT_TRUE(t.faults.empty()) << when << ": " << t.faults.front();
    for (int y = 1; y <= kRows; ++y)
        for (int x = 1; x <= kColumns; ++x) {
            const Cell& want = c.at(x, y);
            const auto& got = t.cells[y - 1][x - 1];
            ASSERT_EQ(got.cp, static_cast<char32_t>(want.ch)) << when << " at " << x << "," << y;
            ASSERT_EQ(got.fg, kFg[want.fg]) << when << " fg at " << x << "," << y;
            ASSERT_EQ(got.bg, kBg[want.bg]) << when << " bg at " << x << "," << y;
        }
    ASSERT_EQ(t.cursorShown, c.cursorVisible) << when;
    if (c.cursorVisible) {
        ASSERT_EQ(t.x, std::min(c.cursorX, kColumns)) << when;
        ASSERT_EQ(t.y, c.cursorY) << when;
    }
    ASSERT_FALSE(t.autowrap) << when;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setWrap(false);
        setColours(7, 0);
        showCursor(true);
        clearConsole();
        invalidate(shown);
        vt.play(enterSequence());
    }

    std::string frame() {
        std::string out;
        renderFrame(shown, console(), out);
        vt.play(out);
        return out;
    }

    AnsiScreen shown;
    VirtualTerminal vt;
};

}  // namespace

TEST_F(RenderTest, FirstFrameClearsAndPaintsEverything) {
    setColours(15, 4);
    gotoXY(1, 1);
    writeText(" Kelbrosanter");
    gotoXY(80, 25);
    setColours(14, 1);
    writeText("#");  // the last cell: auto-wrap is off, nothing scrolls
    gotoXY(2, 23);
    std::string out = frame();
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    expectShows(vt, console(), "first frame");
}

TEST_F(RenderTest, NothingChangedSendsNothing) {
    writeText("abc");
    frame();
    EXPECT_EQ(frame(), "");
    gotoXY(1, 1);
    writeText("a");  // the same character in the same colours
    gotoXY(4, 1);
    EXPECT_EQ(frame(), "") << "a rewrite of equal cells and the same cursor";
}

TEST_F(RenderTest, OneChangedCellSendsOnlyThatCell) {
    gotoXY(1, 1);
    writeText(std::string(80, 'x'));
    gotoXY(40, 10);
    frame();
    gotoXY(20, 5);
    writeText("Q");
    gotoXY(40, 10);
    std::string out = frame();
    EXPECT_EQ(out, "\x1b[?25l\x1b[5;20HQ\x1b[10;40H\x1b[?25h");
    expectShows(vt, console(), "one cell");
}

TEST_F(RenderTest, ColoursAreSentAsADelta) {
    frame();
    gotoXY(1, 2);
    setColours(7, 1);  // only the background differs from what the terminal has
    writeText("a");
    setColours(14, 1);  // then only the foreground
    writeText("b");
    std::string out = frame();
    EXPECT_NE(out.find("\x1b[44ma"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[93mb"), std::string::npos) << out;
    expectShows(vt, console(), "delta");
}

TEST_F(RenderTest, ColoursMapByMeaning) {
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(foregroundParameter(c, ColourMode::Ansi16), std::to_string(kFg[c])) << c;
        EXPECT_EQ(backgroundParameter(c, ColourMode::Ansi16), std::to_string(kBg[c])) << c;
        EXPECT_EQ(foregroundParameter(c, ColourMode::None), "") << c;
    }
    // The exact VGA palette in 24-bit mode.
    EXPECT_EQ(foregroundParameter(1, ColourMode::Direct), "38;2;0;0;170");
    EXPECT_EQ(foregroundParameter(6, ColourMode::Direct), "38;2;170;85;0");
    EXPECT_EQ(backgroundParameter(7, ColourMode::Direct), "48;2;170;170;170");
    EXPECT_EQ(backgroundParameter(8, ColourMode::Direct), "48;2;85;85;85");
    EXPECT_EQ(foregroundParameter(11, ColourMode::Direct), "38;2;85;255;255");
    EXPECT_EQ(foregroundParameter(15, ColourMode::Direct), "38;2;255;255;255");
}

// The nearest fixed entries of the 256-colour palette (cube levels 0, 95,
// 135, 175, 215, 255; greys 8 + 10 i from 232), worked out by hand: light
// grey #AAAAAA is grey 168 (248), not the cube's 175 (145); dark grey
// #555555 is grey 88 (240); brown #AA5500 is (175, 95, 0) = 130.
TEST_F(RenderTest, PaletteIndicesAreTheNearestToTheVgaColours) {
    constexpr int kWant[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(paletteIndex(c), kWant[c]) << c;
        EXPECT_EQ(foregroundParameter(c, ColourMode::Palette256), "38;5;" + std::to_string(kWant[c])) << c;
        EXPECT_EQ(backgroundParameter(c, ColourMode::Palette256), "48;5;" + std::to_string(kWant[c])) << c;
    }
}

TEST(ColourModeTest, ChosenFromTheEnvironment) {
    struct Case {
        const char *term, *colorTerm, *noColor;
        ColourMode want;
    };
    const Case cases[] = {
        {"xterm", nullptr, nullptr, ColourMode::Ansi16},
        {nullptr, nullptr, nullptr, ColourMode::Ansi16},
        {"xterm-256color", nullptr, nullptr, ColourMode::Palette256},
        {"tmux-256color", "", nullptr, ColourMode::Palette256},
        {"rxvt-unicode-256color", nullptr, nullptr, ColourMode::Palette256},
        {"xterm-256color", "truecolor", nullptr, ColourMode::Direct},
        {"xterm", "24bit", nullptr, ColourMode::Direct},
        {"xterm-256color", "yes", nullptr, ColourMode::Palette256},
        {"xterm-256color", "truecolor", "1", ColourMode::None},
        {"xterm", nullptr, "", ColourMode::Ansi16},  // set but empty: no effect
        {"linux", nullptr, "0", ColourMode::None},   // any text counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourModeFor(c.term, c.colorTerm, c.noColor), c.want)
            << (c.term ? c.term : "-") << " / " << (c.colorTerm ? c.colorTerm : "-") << " / "
            << (c.noColor ? c.noColor : "-");
}

TEST_F(RenderTest, PaletteFramesUseTheIndices) {
    shown.colours = ColourMode::Palette256;
    setColours(0, 7);
    gotoXY(1, 1);
    writeText("Spiele");
    setColours(7, 15);
    writeText("123");
    std::string out = frame();
    EXPECT_NE(out.find("38;5;16;48;5;248mSpiele"), std::string::npos) << out;
    EXPECT_NE(out.find("38;5;248;48;5;231m123"), std::string::npos) << out;
    EXPECT_TRUE(vt.faults.empty()) << vt.faults.front();
    EXPECT_EQ(vt.cells[0][6].fg, 0x2000000 | 248);
    EXPECT_EQ(vt.cells[0][6].bg, 0x2000000 | 231);
}

// Without colours: no colour parameter at all; dark text on a light ground
// in reverse video, bright text in bold, so that the areas and highlights
// of the screen stay apart.
TEST_F(RenderTest, MonochromeFramesUseReverseAndBoldOnly) {
    struct Case {
        int fg, bg;
        bool bold, reverse;
    };
    const Case cases[] = {
        {0, 7, false, true},    // black on light grey (the prompt area)
        {7, 0, false, false},   // light grey on black (a prompt in inverse colours)
        {12, 0, true, false},   // light red on black (the title)
        {1, 7, false, true},    // blue on light grey (the lineup blocks)
        {9, 15, true, true},    // light blue on white
        {15, 1, true, false},   // white on blue
        {0, 3, false, true},    // black on cyan (the column totals)
        {8, 7, true, true},     // dark grey game counts on light grey
        {14, 7, true, false},   // yellow is lighter than light grey
    };
    shown.colours = ColourMode::None;
    int x = 1;
    for (const Case& c : cases) {
        setColours(static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg));
        gotoXY(x, 2);
        writeText("ab");
        x += 3;
        std::string want = c.bold && c.reverse ? "1;7" : c.bold ? "1" : c.reverse ? "7" : "";
        EXPECT_EQ(monochromeParameters(c.fg, c.bg), want) << c.fg << " on " << c.bg;
    }
    std::string out = frame();
    EXPECT_TRUE(vt.faults.empty()) << vt.faults.front();
    EXPECT_EQ(vt.colourParameters, 0) << out;
    x = 1;
    for (const Case& c : cases) {
        const auto& cell = vt.cells[1][x];
        EXPECT_EQ(cell.bold, c.bold) << c.fg << " on " << c.bg;
        EXPECT_EQ(cell.reverse, c.reverse) << c.fg << " on " << c.bg;
        EXPECT_EQ(cell.fg, -1);
        EXPECT_EQ(cell.bg, -1);
        x += 3;
    }
    // A second frame of the same cells sends nothing; one changed cell gets
    // its attributes from a reset.
    EXPECT_EQ(frame(), "");
    setColours(0, 7);
    gotoXY(2, 2);
    writeText("c");
    out = frame();
    EXPECT_NE(out.find("\x1b[0;7mc"), std::string::npos) << out;
    EXPECT_TRUE(vt.cells[1][1].reverse);
    EXPECT_FALSE(vt.cells[1][1].bold);
}

TEST_F(RenderTest, TrueColourFramesUseRgb) {
    shown.colours = ColourMode::Direct;
    setColours(12, 3);
    gotoXY(1, 1);
    writeText("rot");
    std::string out = frame();
    EXPECT_NE(out.find("38;2;255;85;85"), std::string::npos);
    EXPECT_NE(out.find("48;2;0;170;170"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[91"), std::string::npos);
    EXPECT_TRUE(vt.faults.empty());
}

TEST_F(RenderTest, CursorPastColumn80ShowsOnColumn80AndHiddenCursorStaysHidden) {
    gotoXY(75, 3);
    writeText("123456789");
    frame();
    EXPECT_EQ(vt.x, 80);
    EXPECT_EQ(vt.y, 3);
    EXPECT_TRUE(vt.cursorShown);
    showCursor(false);
    std::string out = frame();
    EXPECT_EQ(out, "\x1b[?25l");
    gotoXY(10, 10);
    EXPECT_EQ(frame(), "") << "a hidden cursor's moves need no output";
    writeText("z");
    out = frame();
    EXPECT_EQ(out.find("?25h"), std::string::npos);
    expectShows(vt, console(), "hidden cursor");
    showCursor(true);
    frame();
    expectShows(vt, console(), "shown again");
}

TEST_F(RenderTest, InvalidatedScreenIsRepaintedInFull) {
    writeText("Hallo");
    frame();
    // The terminal lost its contents (resize, resume): a full repaint.
    for (auto& row : vt.cells)
        for (auto& c : row) c = VirtualTerminal::VCell{U'?', 1, 2};
    invalidate(shown);
    std::string out = frame();
    EXPECT_GT(out.size(), std::size_t{2000});
    expectShows(vt, console(), "repaint");
}

TEST_F(RenderTest, CodePage437Glyphs) {
    EXPECT_EQ(cellGlyph('A'), "A");
    EXPECT_EQ(cellGlyph('\0'), " ");
    EXPECT_EQ(cellGlyph('\xC4'), "\u2500");  // horizontal line
    EXPECT_EQ(cellGlyph('\x84'), "\u00E4");  // a umlaut
    EXPECT_EQ(cellGlyph('\xE1'), "\u00DF");  // sharp s
    EXPECT_EQ(cellGlyph('\xDB'), "\u2588");  // full block
    EXPECT_EQ(cellGlyph('\xFF'), "\u00A0");
    // Even control characters become a visible glyph: nothing reaches the
    // terminal as a control byte.
    gotoXY(1, 1);
    writeText("\x07\x08\x1b\x7f");
    frame();
    EXPECT_TRUE(vt.faults.empty()) << vt.faults.front();
    EXPECT_EQ(vt.cells[0][2].cp, U'\u2190');
}

// Leaving: the last screen stays, the terminal's own colours are back and
// the cursor stands on column 1 of the line below row 25.
TEST_F(RenderTest, LeaveSequence) {
    for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::Direct, ColourMode::None}) {
        VirtualTerminal t;
        t.play(enterSequence());
        EXPECT_FALSE(t.autowrap);
        EXPECT_TRUE(t.applicationCursor) << "cursor keys in application mode while the program runs";
        EXPECT_TRUE(t.applicationKeypad) << "keypad in application mode while the program runs";
        AnsiScreen s;
        s.colours = mode;
        invalidate(s);
        setColours(7, 0);
        gotoXY(1, 1);
        writeText("erste Zeile");
        gotoXY(80, 25);
        std::string out;
        renderFrame(s, console(), out);
        t.play(out);
        t.cursorShown = false;
        t.play(leaveSequence());
        EXPECT_TRUE(t.faults.empty()) << t.faults.front();
        EXPECT_TRUE(t.autowrap);
        EXPECT_FALSE(t.applicationCursor);
        EXPECT_FALSE(t.applicationKeypad);
        EXPECT_FALSE(t.bold);
        EXPECT_FALSE(t.reverse);
        EXPECT_TRUE(t.cursorShown);
        EXPECT_EQ(t.x, 1);
        EXPECT_EQ(t.y, 25);
        EXPECT_EQ(t.scrolled, 1) << "one line feed after row 25";
        EXPECT_EQ(t.fg, -1) << "default colours";
        EXPECT_EQ(t.bg, -1);
    }
    EXPECT_EQ(leaveSequence().find("\x1b[0m"), 0u);
}

TEST_F(RenderTest, RandomEditsAlwaysEndInTheSameScreen) {
    // Random drawing between frames, now and then a lost terminal: after
    // every frame the terminal must show exactly the console.
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::size_t bytes = 0;
    for (int f = 0; f < 300; ++f) {
        int edits = pick(0, 12);
        for (int e = 0; e < edits; ++e) {
            switch (pick(0, 9)) {
                case 0: clearConsole(); break;
                case 1: showCursor(pick(0, 3) != 0); break;
                case 2: setColours(static_cast<std::uint8_t>(pick(0, 15)), static_cast<std::uint8_t>(pick(0, 15))); break;
                default: {
                    gotoXY(pick(1, 80), pick(1, 25));
                    std::string s(static_cast<std::size_t>(pick(0, 30)), ' ');
                    for (char& ch : s) ch = static_cast<char>(pick(0x20, 0x7e));
                    writeText(s);
                }
            }
        }
        if (pick(0, 40) == 0) invalidate(shown);
        bytes += frame().size();
        expectShows(vt, console(), "frame " + std::to_string(f));
    }
    RecordProperty("bytes", static_cast<int>(bytes));
}
