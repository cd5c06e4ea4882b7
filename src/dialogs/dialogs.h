// The lineup editor, the parameter and display dialogs, copy and swap.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/model.h"

namespace kb {

bool EditLineup(char key, Lineup& stored);
void EnterRowFigures(std::string_view title, RowSet& figures);
void EnterPlayers(Lineup& working);

bool EditParameters();
void PromptValue(std::string_view title, std::int16_t& value, std::int16_t limit, bool zeroAllowed);
void EnterFileName(std::string& workingName);

bool EditDisplaySettings();

void CopyOrSwapLineups(bool copy);

}  // namespace kb
