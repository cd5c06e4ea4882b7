// Puts one lineup into a slot of an existing parameter file as the save
// writes it ("Team _" line, keyword filled to 15 characters, " = ", the
// lineup text), keeping every other byte of the file: other settings,
// remarks, line ends and a second copy of a keyword stay as they stand.
//
// The line replaced is the one the reader takes (the first line whose
// keyword matches, as the keyword reader splits and judges lines); where
// the slot has no line yet, the new one goes before the first line of a
// later slot, else after the file's last keyword line. A lineup that is
// not active (row-value total 0) has its line removed, as the save leaves
// it out.
#pragma once

#include <string>

#include "model/model.h"

namespace kb {

// The file's bytes with the lineup put into slot k (1..8 for a..e, x..z).
std::string WithLineupInSlot(const std::string& bytes, int k, const Lineup& lineup);

// Busy: another process held the file's lock for the whole wait.
enum class SlotWriteResult { Written, BadSlot, NotRead, NotParameterFile, NotWritten, Busy };

// Why a slot write failed: the system's reason, and the kept copy of the
// new content when the file was left damaged (see platform/files.h).
struct SlotWriteFailure {
    std::string reason;
    std::string keptCopy;
};

// Reads the parameter file `name`, checks its version as the load does and
// writes it back with the lineup in slot k, holding the file's writer lock
// from before the read until the new bytes are complete, so that writers
// of the same file take turns and none loses another's change. The file is
// replaced only once the new one is complete.
SlotWriteResult WriteLineupIntoSlot(const std::string& name, int k, const Lineup& lineup,
                                    SlotWriteFailure* why = nullptr);

}  // namespace kb
