// Files and file names on the host.
//
// The program thinks in DOS names: a drive letter, "\" separators, names
// the user typed in upper case. The host has no drive letters: the current
// drive is C: and stands for the host's root directory; the current
// directory of C: is the host's working directory written with "\". Any
// other drive does not exist here.
//
// Mapping a name to a host path: "C:" (or no drive) and "\" or "/" as
// separators; a name without a leading separator is relative to the working
// directory. Each component is taken with its exact spelling when that
// exists, otherwise the first case-insensitive match in sorted order. A
// plain host path ("./x.inf", "/tmp/a/KELBROSA.INF") maps to itself.
//
// Open files have a 1024-byte buffer. Every failure is a result; nothing
// here throws or ends the program.
//
// A file created for writing is written to a temporary file in the same
// directory and takes the place of the old file only when it is closed
// after every write succeeded; until then, and after any failure, the old
// file stays as it was. A name that is a symbolic link is written through
// to the file the link names (created when it does not exist yet). An old
// file with more than one hard link keeps its inode: once the complete copy
// next to it is on disk, the old file is rewritten in place from it, so
// every link sees the new content (see tempfiles.h for the copy kept while
// that runs; the terminating signals wait until it is done). When that
// rewrite fails (a full disk), the old bytes, read when the file was opened
// for writing, are written back, and only when that fails too is the file
// left damaged, its new content in the kept copy. The old file's mode, and
// its owner and group where the process may set them, are kept.
#pragma once

#include <cstddef>
#include <string>

namespace kb::platform {

inline constexpr std::size_t kFileBufferSize = 1024;

// A handle of an open file; -1 is none.
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;

enum class ReadStatus { Ok, End, Error };

// Opens an existing regular file for reading. kNoFile when it cannot be
// opened (missing, a directory, a name holding "*" or "?", another drive).
FileHandle openForRead(const std::string& name);
// Creates a file for writing; an existing file of that name is replaced when
// the new one is closed successfully. kNoFile on failure.
FileHandle createForWrite(const std::string& name);
// The same for a host path taken exactly as spelled (no drive, no lookup in
// another case): for output files named on a command line.
FileHandle createHostFileForWrite(const std::string& path);
// Closes a file being written without putting it in place: the old file
// stays as it was. For a file being read, the same as closeFile.
void discardFile(FileHandle h);

// What the last failed createForWrite, writeChars or closeFile left: the
// system's reason ("No space left on device"), and, when a file with
// several links could neither be rewritten in place nor be put back as it
// was, the host path of the complete new copy kept beside it (empty
// otherwise).
struct WriteFailure {
    std::string reason;
    std::string keptCopy;
};
const WriteFailure& lastWriteFailure();
// Gives an open file the caller's buffer (at least one byte) before any
// read or write; false when the handle is not open or already used.
bool setFileBuffer(FileHandle h, char* buffer, std::size_t size);
// Reads one character.
ReadStatus readChar(FileHandle h, char& c);
// Writes n characters; false when a write failed (the file is then
// discarded on close).
bool writeChars(FileHandle h, const char* data, std::size_t n);
// Closes the file. For a file being written: flushes, syncs and puts it in
// place of the old one; false when anything of that failed (the old file is
// then untouched and the new content gone). Closing kNoFile does nothing.
bool closeFile(FileHandle h);

// Does a file of this name exist (not a directory)? "*" and "?" in the last
// component match any run of characters / one character, case-insensitively.
bool fileExists(const std::string& name);

// Is there a directory of this name?
bool directoryExists(const std::string& name);
// How many files (not directories) the name matches; the last component may
// hold "*" and "?" as for fileExists. When there is exactly one, only is
// its name: the name's drive and directory as given, then the file's own
// spelling.
int countMatchingFiles(const std::string& name, std::string& only);

// The current drive letter ('C') and the current directory of a drive,
// beginning with "\" ("\" for the root and for drives without one).
char currentDrive();
std::string currentDirectory(char drive);

// The host path a name maps to, resolved as for reading (forCreate: the last
// component may be missing and is then taken as spelled). False when the
// name cannot be mapped (another drive, a missing directory, an empty name).
bool hostPath(const std::string& name, bool forCreate, std::string& path);

// The file name (without its directory, which is that of the file) of the
// complete copy that an in-place rewrite of this file left when it did not
// finish; empty when there is none.
std::string interruptedSaveCopy(const std::string& name);

// The steps of a save once its complete copy is on disk (CopyComplete).
// A file with one link: the copy is renamed over it (Renamed). A file with
// several: the copy gets its kept name (the terminating signals are held
// from here), the file is opened, a part of the new content is written
// over it (once per part), it is cut to the new length, synced, and the
// kept copy is removed (the signals are released after this step). When
// the rewrite fails, the file is opened again for the old bytes
// (OldBytesBack), and the copy is removed once they stand there.
enum class SaveStep {
    CopyComplete,
    Renamed,
    CopyKept,
    TargetOpened,
    TargetPartWritten,
    TargetCut,
    TargetSynced,
    OldBytesBack,  // the rewrite failed: the file opened to take the old bytes again
    CopyRemoved,
};
// For tests: called at each step (null: none).
using SaveStepHook = void (*)(SaveStep);
void setSaveStepHook(SaveStepHook hook);

}  // namespace kb::platform
