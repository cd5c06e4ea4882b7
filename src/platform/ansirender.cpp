/*
 * Draws a console of code page 437 cells on an ANSI terminal by appending escape sequences and
 * UTF-8 text to a string. renderFrame takes the dirty rows, renderRow finds cells that differ from
 * the remembered screen, and putCell moves, colours and writes. The AnsiScreen they share carries
 * cells, colours and cursor from frame to frame, so the output must reach the terminal whole and
 * in order; after other output, invalidate makes the next frame redraw from a cleared screen.
 * enterSequence goes out first, because the last column relies on auto-wrap being off.
 */
#include "platform/ansirender.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace kb::platform {

namespace {

// Console colour (the low three bits) to the ANSI colour of the same
// meaning: blue is ANSI 4, red ANSI 1, brown ANSI 3 (yellow), cyan ANSI 6.
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA text-mode palette.
constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Code page 437 as Unicode code points.
constexpr char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// Three bytes are enough because the code points in kCp437 are 16-bit and none is a surrogate.
// Example: 0x2588 becomes E2 96 88.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendInt(std::string& out, int n) { out += std::to_string(n); }

// Returns bare parameters without the escape and the final m, so that setColours can join two of
// them with a semicolon. Brown, 0xAA5500, as foreground gives 38;2;170;85;0.
std::string rgbParameter(std::uint32_t rgb, bool background) {
    std::string s = background ? "48;2;" : "38;2;";
    appendInt(s, static_cast<int>(rgb >> 16));
    s += ';';
    appendInt(s, static_cast<int>((rgb >> 8) & 0xFF));
    s += ';';
    appendInt(s, static_cast<int>(rgb & 0xFF));
    return s;
}

std::string colourParameter(int colour, ColourMode mode, bool background) {
    colour &= 15;
    std::string s;
    switch (mode) {
        case ColourMode::None: return s;
        case ColourMode::Direct: return rgbParameter(kVga[colour], background);
        case ColourMode::Palette256:
            s = background ? "48;5;" : "38;5;";
            appendInt(s, paletteIndex(colour));
            return s;
        case ColourMode::Ansi16: break;
    }
    // Colour 12 has low bits 4, which map to ANSI 1, and counts as bright: 91 as foreground, 101
    // as background.
    int ansi = kDosToAnsi[colour & 7];
    bool bright = colour >= 8;
    int base = background ? (bright ? 100 : 40) : (bright ? 90 : 30);
    appendInt(s, base + ansi);
    return s;
}

// Perceived lightness of a VGA colour (ITU-R BT.601 weights).
int lightness(int colour) {
    std::uint32_t rgb = kVga[colour & 15];
    // The weights add up to 1000 and are not divided out, as the results are only compared with
    // each other; the largest, 255000, fits an int.
    return static_cast<int>(299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF));
}

// Without colours a cell's look is its attributes: bit 0 bold, bit 1 reverse.
constexpr int kBold = 1, kReverse = 2;

int monochromeBits(int fg, int bg) {
    int bits = 0;
    if ((fg & 15) >= 8) bits |= kBold;
    // Black on light grey compares 170000 with 0 and is reversed; equal lightness stays
    // unreversed.
    if (lightness(bg) > lightness(fg)) bits |= kReverse;
    return bits;
}

std::string monochromeText(int bits) {
    if (bits == (kBold | kReverse)) return "1;7";
    if (bits == kBold) return "1";
    if (bits == kReverse) return "7";
    return "";
}

// In mode None shown.fg holds the attribute bits and shown.bg 0, not colours, so a record whose
// mode is changed needs an invalidate before the next frame.
void setColours(AnsiScreen& shown, int fg, int bg, std::string& out) {
    if (shown.colours == ColourMode::None) {
        // Attributes are set from scratch: a reset, then what the cell needs.
        fg = monochromeBits(fg, bg);
        bg = 0;
        if (fg == shown.fg && bg == shown.bg) return;
        std::string p = monochromeText(fg);
        // Bold and reverse only add to what is set, so going from bold to plain needs the leading
        // 0. Both together give 0;1;7.
        out += p.empty() ? "\x1b[0m" : "\x1b[0;" + p + "m";
        shown.fg = fg;
        shown.bg = bg;
        return;
    }
    if (fg == shown.fg && bg == shown.bg) return;
    out += "\x1b[";
    bool first = true;
    // Only the half that changed is sent. The return above guarantees at least one, so an empty
    // parameter list, which terminals take as a full reset, cannot arise.
    if (fg != shown.fg) {
        out += colourParameter(fg, shown.colours, false);
        first = false;
    }
    if (bg != shown.bg) {
        if (!first) out += ';';
        out += colourParameter(bg, shown.colours, true);
    }
    out += 'm';
    shown.fg = fg;
    shown.bg = bg;
}

// A step to the right within a known row is relative: column 10 to 15 sends a 5 and C, and a step
// of one drops the number. Otherwise the position is absolute, with column 1 left out. An unknown
// position, -1, leads to the absolute form.
void moveTo(AnsiScreen& shown, int x, int y, std::string& out) {
    if (shown.x == x && shown.y == y) return;
    if (shown.y == y && shown.x > 0 && x > shown.x) {
        out += "\x1b[";
        if (x - shown.x > 1) appendInt(out, x - shown.x);
        out += 'C';
    } else {
        out += "\x1b[";
        appendInt(out, y);
        if (x != 1) {
            out += ';';
            appendInt(out, x);
        }
        out += 'H';
    }
    shown.x = x;
    shown.y = y;
}

void putCell(AnsiScreen& shown, const Cell& cell, int x, int y, std::string& out) {
    moveTo(shown, x, y, out);
    setColours(shown, cell.fg & 15, cell.bg & 15, out);
    // The cast keeps characters from 0x80 up from becoming negative indexes where char is signed.
    appendUtf8(out, kCp437[static_cast<unsigned char>(cell.ch)]);
    // The cell is stored unmasked, since renderRow compares whole cells; a masked copy could
    // differ again on each pass.
    shown.cells[y - 1][x - 1] = cell;
    // With auto-wrap off the cursor stays on column 80; call it unknown so
    // the next cell is positioned explicitly.
    shown.x = x < kColumns ? x + 1 : -1;
}

// Unchanged cells this close behind the cursor are written again instead
// of moving over them, when they need no colour change.
constexpr int kRewriteGap = 4;

void renderRow(AnsiScreen& shown, const Console& console, int y, std::string& out) {
    for (int x = 1; x <= kColumns; ++x) {
        const Cell& want = console.cells[y - 1][x - 1];
        if (shown.cells[y - 1][x - 1] == want) continue;
        // With the cursor on column 10 and the next change on 13, three plain characters are
        // shorter than the four-byte move. Characters outside 0x20 to 0x7F rule this out, as
        // nearly all of them take several bytes in UTF-8.
        if (shown.y == y && shown.x > 0 && x > shown.x && x - shown.x <= kRewriteGap) {
            bool sameColours = true;
            for (int g = shown.x; g < x; ++g) {
                const Cell& c = shown.cells[y - 1][g - 1];
                if ((c.fg & 15) != shown.fg || (c.bg & 15) != shown.bg ||
                    static_cast<unsigned char>(c.ch) >= 0x80 || static_cast<unsigned char>(c.ch) < 0x20)
                    sameColours = false;
            }
            // The cells in the gap were just found equal to the console's, so writing them from
            // the record changes nothing on screen and leaves the cursor exactly on x.
            if (sameColours)
                for (int g = shown.x; g < x; ++g) putCell(shown, shown.cells[y - 1][g - 1], g, y, out);
        }
        putCell(shown, want, x, y, out);
    }
}

}  // namespace

// The cells can stay stale because renderFrame overwrites them once valid is false. A cursorShown
// of -1 equals neither state, so the next frame sends the cursor's visibility explicitly.
void invalidate(AnsiScreen& shown) {
    shown.valid = false;
    shown.fg = shown.bg = -1;
    shown.x = shown.y = -1;
    shown.cursorShown = -1;
}

// The order is the priority: a non-empty noColor beats everything, then an exact colorTerm, then a
// term containing 256color. Null pointers count as not set.
ColourMode colourModeFor(const char* term, const char* colorTerm, const char* noColor) {
    if (noColor && *noColor) return ColourMode::None;
    if (colorTerm && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColourMode::Direct;
    if (term && std::strstr(term, "256color")) return ColourMode::Palette256;
    return ColourMode::Ansi16;
}

namespace {

// The entry of the fixed part of the 256-colour palette nearest to an RGB
// value: a 6 x 6 x 6 cube on these levels (16..231), then 24 greys from 8
// in steps of 10 (232..255). The first sixteen entries are left out: each
// emulator has its own values for them.
int nearestPaletteEntry(std::uint32_t rgb) {
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                         static_cast<int>(rgb & 0xFF)};
    int best = 16;
    long bestDistance = -1;
    for (int index = 16; index < 256; ++index) {
        int have[3];
        if (index < 232) {
            // Index 130 is cube position 114, that is levels 3, 1, 0 or the colour 175, 95, 0: the
            // entry chosen for brown (170, 85, 0).
            const int cube = index - 16;
            have[0] = kLevels[cube / 36];
            have[1] = kLevels[cube / 6 % 6];
            have[2] = kLevels[cube % 6];
        } else {
            have[0] = have[1] = have[2] = 8 + 10 * (index - 232);
        }
        long distance = 0;
        for (int k = 0; k < 3; ++k) distance += static_cast<long>(have[k] - want[k]) * (have[k] - want[k]);
        // The first entry is taken because of the -1; after that a tie keeps the lower index.
        // Light grey, 170 three times, gets 248 (grey 168, distance 12) rather than the cube's 175
        // at distance 75.
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

int paletteIndex(int colour) {
    // The search runs once, on the first call; later calls only look up.
    static const auto kTable = [] {
        std::array<int, 16> table{};
        for (int c = 0; c < 16; ++c) table[static_cast<std::size_t>(c)] = nearestPaletteEntry(kVga[c]);
        return table;
    }();
    return kTable[static_cast<std::size_t>(colour & 15)];
}

// Empty in mode None. A caller joining parameters must then leave out the semicolon too, since an
// empty parameter counts as 0 and resets.
std::string foregroundParameter(int colour, ColourMode mode) { return colourParameter(colour, mode, false); }
std::string backgroundParameter(int colour, ColourMode mode) { return colourParameter(colour, mode, true); }
std::string monochromeParameters(int fg, int bg) { return monochromeText(monochromeBits(fg, bg)); }

std::string cellGlyph(char ch) {
    std::string s;
    appendUtf8(s, kCp437[static_cast<unsigned char>(ch)]);
    return s;
}

void renderFrame(AnsiScreen& shown, Console& console, std::string& out) {
    std::uint32_t rows = console.dirtyRows;
    bool cursorChanged = console.cursorDirty;
    // The marks are cleared before drawing, so if the output is lost, only an invalidate brings
    // these rows back.
    console.dirtyRows = 0;
    console.cursorDirty = false;

    if (!shown.valid) {
        // Unknown contents: clear, then every cell differs from what is
        // assumed (a value no console cell takes).
        out += "\x1b[0m\x1b[H\x1b[2J";
        // After the reset the terminal has its own default colours, which match no console colour,
        // so the first cell must set both.
        shown.fg = shown.bg = -1;
        shown.x = shown.y = 1;
        for (auto& row : shown.cells)
            for (Cell& c : row) c = Cell{'\0', 0xFF, 0xFF};
        // One bit per row, row 1 in bit 0; this needs kRows below 32.
        rows = (1u << kRows) - 1;
        cursorChanged = true;
        shown.valid = true;
    }

    // Collected apart, so that dirty rows without a real difference neither hide the cursor nor
    // send anything.
    std::string cells;
    for (int y = 1; y <= kRows; ++y)
        if (rows & (1u << (y - 1))) renderRow(shown, console, y, cells);
    if (!cells.empty()) {
        if (shown.cursorShown != 0) {
            // Hidden while the cells are drawn; shown again below.
            out += "\x1b[?25l";
            shown.cursorShown = 0;
        }
        out += cells;
        // Drawing has moved the cursor, so it must be placed again even if the console's own
        // cursor did not change.
        cursorChanged = true;
    }

    if (!cursorChanged && shown.cursorShown == (console.cursorVisible ? 1 : 0)) return;
    if (console.cursorVisible) {
        // A cursor position past the last column is shown on the last column.
        int cx = console.cursorX > kColumns ? kColumns : console.cursorX;
        moveTo(shown, cx, console.cursorY, out);
        if (shown.cursorShown != 1) {
            out += "\x1b[?25h";
            shown.cursorShown = 1;
        }
    } else if (shown.cursorShown != 0) {
        out += "\x1b[?25l";
        shown.cursorShown = 0;
    }
}

// The AnsiScreen is not updated here, so it must be invalid when the first frame follows.
std::string enterSequence() {
    // Auto-wrap off, cursor keys (DECCKM) and keypad (DECKPAM) in
    // application mode, attributes reset; the first frame clears the screen.
    return "\x1b[?7l\x1b[?1h\x1b=\x1b[0m";
}

// Undoes the modes of enterSequence. The line feed from row 25 scrolls a 25-line terminal by one
// and moves to row 26 on a taller one.
std::string leaveSequence() {
    // The shell's output takes the terminal's own colours again and starts
    // on a fresh line below the last screen.
    return "\x1b[0m\x1b[?1l\x1b>\x1b[?7h\x1b[25;80H\x1b[?25h\r\n";
}

}  // namespace kb::platform
