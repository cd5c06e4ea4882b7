// The in-place number field and the yes/no questions. Both keep the
// simulation running while no key is waiting.
#include "screen/prompt.h"

#include <string>

#include "platform/platform.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace kb {

namespace {

int readKeySimulating() {
    platform::waitForKeySimulating();
    return platform::readKey();
}

int shownLength(int value) { return static_cast<int>(std::to_string(value).size()); }

}  // namespace

void NumberField(std::int16_t limit, bool noneAllowed, std::int16_t& value) {
    SaveCursor();
    const int limit10 = limit / 10;
    int v = value;
    WriteInt(static_cast<std::int16_t>(v), 1);
    RestoreCursor();
    SaveCursor();
    bool fresh = true;

    for (;;) {
        const int key = readKeySimulating();
        if (fresh && key != platform::kKeyReturn) {
            v = 0;
            WriteText("0   ");
            RestoreCursor();
            SaveCursor();
            fresh = false;
        }
        if (key >= '0' && key <= '9') {
            const int digit = key - '0';
            if (v == 0) {
                v = digit;
                if (digit != 0) WriteText(std::string(1, static_cast<char>(key)));
            } else if (v < limit10) {
                v = v * 10 + digit;
                WriteText(std::string(1, static_cast<char>(key)));
            }
        } else if (key == platform::kKeyBackspace) {
            v /= 10;
            if (v != 0) {
                CursorLeft();
                WriteText(" ");
                CursorLeft();
            } else {
                RestoreCursor();
                WriteText("0");
                CursorLeft();
                SaveCursor();
            }
        } else if (key == platform::kKeyEsc) {
            v = 0;
            RestoreCursor();
            BlankAhead(5);
            WriteText("0");
            CursorLeft();
            SaveCursor();
        } else if (key == platform::kKeyTab) {
            RestoreCursor();
            if (noneAllowed) {
                v = -1;
                BlankAhead(5);
                break;
            }
            // Ends as RETURN with 0; the digits typed so far are blanked so
            // that no rest of them stands after the 0.
            BlankAhead(shownLength(v));
            v = 0;
            WriteInt(0, 1);
            break;
        } else if (key == platform::kKeyReturn) {
            RestoreCursor();
            WriteInt(static_cast<std::int16_t>(v), 1);
            break;
        }
        // The caller's value follows the typing: a field edited in place
        // (the red-card rate) is used by the batches that run meanwhile.
        value = static_cast<std::int16_t>(v);
    }
    value = static_cast<std::int16_t>(v);
}

bool AskYesNo(std::string_view question) {
    ClearPromptArea();
    UseInverseColours();
    WriteText(question);
    UseNormalColours();
    WriteText(" ");
    const int key = readKeySimulating();
    return key == 'J' || key == 'j';
}

}  // namespace kb
