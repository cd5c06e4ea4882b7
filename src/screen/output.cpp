/*
 * Writes text and numbers at the cursor through the platform layer, numbers right-aligned by
 * blanks in front. Blanking ahead puts the cursor back, so a caller can clear old text and then
 * write over it. For a message with a name, the room left in the row is worked out first, the name
 * is cut to it, and the text stands until a key is read.
 */
#include "screen/output.h"

#include <string>

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace kb {

namespace {
constexpr std::string_view kKeyPrompt = "  (Taste druecken) ";

// The width is a minimum: a longer text is written whole, so 100 in width 2 takes three columns.
void writePadded(const std::string& s, int width) {
    for (int n = static_cast<int>(s.size()); n < width; ++n) platform::writeChar(' ');
    platform::writeText(s);
}
}  // namespace

void WriteText(std::string_view text) { platform::writeText(text); }
void WriteLineBreak() { platform::lineBreak(); }

void WriteInt(std::int16_t value, int width) { writePadded(std::to_string(value), width); }

void WriteLong(std::int64_t value, int width) { writePadded(std::to_string(value), width); }

void WriteReal(int width, int decimals, double value) {
    writePadded(platform::formatFixed(value, decimals), width);
}

void BlankAhead(int n) {
    int x, y;
    GetCursor(x, y);
    for (int k = 0; k < n; ++k) platform::writeChar(' ');
    GotoXY(x, y);
}

void ClearPromptArea() {
    GotoRC(23, 2);
    ClearToEndOfScreen();
    GotoRC(23, 2);
}

void ShowMessage(std::string_view text) {
    platform::writeChar(' ');
    SetWritingForeground(12);
    platform::writeText(text);
    platform::writeText(kKeyPrompt);
    platform::writeChar(' ');
    platform::waitForKeyQuiet();
    (void)platform::readKey();
}

std::string ShownName(std::string_view name, std::size_t most) {
    const std::size_t end = name.find_last_not_of(' ');
    name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
    if (name.size() <= most) return std::string(name);
    constexpr std::string_view kDots = "...";
    if (most <= kDots.size()) return std::string(kDots.substr(0, most));
    // With most = 12, nine characters remain beside the dots: four from the start and five from
    // the end.
    const std::size_t head = (most - kDots.size()) / 2;
    const std::size_t tail = most - kDots.size() - head;
    return std::string(name.substr(0, head)) + std::string(kDots) + std::string(name.substr(name.size() - tail));
}

void ShowNamedMessage(std::string_view before, std::string_view name, std::string_view after) {
    int column, row;
    GetCursor(column, row);
    // The row from the cursor on holds a blank, the text, the key prompt
    // and a closing blank.
    const int room = 80 - column + 1 - 2 - static_cast<int>(kKeyPrompt.size() + before.size() + after.size());
    // A negative room must become 0 before the cast, or it would turn into a huge size and leave
    // the name uncut.
    const std::string shown = ShownName(name, static_cast<std::size_t>(room > 0 ? room : 0));
    ShowMessage(std::string(before) + shown + std::string(after));
}

}  // namespace kb
