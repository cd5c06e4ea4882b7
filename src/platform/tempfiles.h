// Temporary files of saves in progress: a signal that ends the program
// removes them, and a save sweeps away the ones a killed program left.
//
// A file being written is registered by its path while it exists under its
// temporary name. removeTempFilesNow() is async-signal-safe: the handlers of
// terminating signals call it before the program dies.
//
// Temporary names have the form ".NAME.tmp<pid>-<n>" in the directory of
// the file NAME they will replace.
//
// A file with several hard links is rewritten in place from the complete
// copy; before that starts, the copy is renamed to its kept name
// ".NAME.new<pid>-<n>" and is no longer registered, so that it outlives
// whatever ends the program while the file itself may be half rewritten.
// The rewrite removes it when it succeeds; otherwise it stays until the
// file holds the same content again (a later save's sweep then removes it).
#pragma once

#include <string>

namespace kb::platform {

// Registers a temporary file; false when the registry is full or the path
// too long (the save goes on; only the removal on a signal is lost).
bool registerTempFile(const std::string& path);
// The file was renamed into place or removed.
void releaseTempFile(const std::string& path);
// Removes every registered file (async-signal-safe).
void removeTempFilesNow();

// The temporary name of `base` (".base.tmp<pid>-<n>") with its process and
// number; false when `name` is no temporary name of `base`.
bool parseTempName(const std::string& name, const std::string& base, long& pid, unsigned long& n);
// Removes, in directory `dir` ("" for the working directory), the temporary
// files of `base` whose process no longer runs; of this process's own ones
// those that are not registered. With a `target` (the file they are
// copies of), also the kept copies that hold its content. Returns how many
// were removed.
int removeStaleTempFiles(const std::string& dir, const std::string& base, const std::string& target = "");

// The kept name of a temporary name (".base.tmp<pid>-<n>" becomes
// ".base.new<pid>-<n>"); empty for any other name.
std::string keptCopyName(const std::string& tempPath);
// The newest kept copy, beside `path`, of a save into `path` that did not
// finish (its process gone, its content not that of `path`): its file name
// without the directory, or empty when there is none.
std::string findKeptCopy(const std::string& path);

}  // namespace kb::platform
