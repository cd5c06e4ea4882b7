// The discipline matrix on a screen of its own; waits for a key without
// simulating. The caller redraws the main screen afterwards.
#pragma once

namespace kb {

void ShowDisciplineMatrix();

}  // namespace kb
