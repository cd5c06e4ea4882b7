// The lineup editor, the parameter and display dialogs, copy and swap.
#pragma once

#include <cstdint>
#include <string>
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

// The parameter file: start-up loading, the load command "l" and the save
// command "s", with their questions and messages.
void StartupLoad();
void LoadCommand();
void SaveCommand();
// The parameter dialog's commit of a matrix-file name: reads the file unless
// that name's matrix is in force already, then shows the matrix and redraws
// the main screen.
void LoadMatrixFile(const std::string& name);

// After statistics were reset: the grid cells and column totals are redrawn
// by the next scheduler step, also when it has nothing left to simulate.
void RequestGridRedraw();

}  // namespace kb
