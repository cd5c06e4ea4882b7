// Program start and the main loop.
#pragma once

namespace kb {

void InitModules();  // screen, simulation defaults, colour schemes, keyword files
void MainProgram();
bool DispatchKey();
void ShowMenuLine();
bool ConfirmQuit();

}  // namespace kb
