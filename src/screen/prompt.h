// The in-place number field and the yes/no questions. Both keep the
// simulation running while they wait for a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace kb {

void NumberField(std::int16_t limit, bool noneAllowed, std::int16_t& value);
// ClearPromptArea, the question in inverse colours, one blank in normal
// colours, then waits (simulating) for a key; yes exactly on "J" or "j".
bool AskYesNo(std::string_view question);

}  // namespace kb
