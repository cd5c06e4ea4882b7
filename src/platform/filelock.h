// Advisory locks that make the writers of a file take turns.
//
// The locks are flock(2) locks, not fcntl(2) record locks. A record lock
// belongs to the process and is dropped as soon as the process closes any
// descriptor of the file, and a writer here opens and closes the file
// several times while it holds the lock (reading the current bytes,
// checking the version, rewriting it in place). An flock lock belongs to
// its open file description and lasts until that is closed. Both kinds lock
// the inode, so all hard links of a file share one lock.
//
// A save that renames its new file over the old one puts another inode
// under the name: a writer that waited for the lock of the old inode would
// then hold a lock that guards nothing. So once the lock is granted, the
// name is looked up again, and when it leads to another inode now, the
// lock is dropped and taken again on that one.
//
// Readers take the lock shared, writers exclusive: a reader never sees a
// file half rewritten in place.
#pragma once

#include <string>

namespace kb::platform {

// How long a second writer waits for the first one before it gives up.
inline constexpr int kLockWaitMilliseconds = 2000;

enum class LockKind { Shared, Exclusive };
enum class LockResult {
    Locked,   // held until the FileLock is released or destroyed
    Missing,  // no file of that name: nothing to lock
    Busy,     // another process held it for the whole wait
    Failed,   // the file could not be opened or locked (see error)
};

// A lock held on a file; releasing or destroying it unlocks.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }
    void release();
    bool held() const { return fd_ >= 0; }

private:
    friend LockResult lockFile(const std::string&, LockKind, int, FileLock&, int&);
    int fd_ = -1;
};

// Locks the file `name` names (a name as for openForRead, links followed).
// Waits up to waitMilliseconds for another holder; error is the system's
// error number of a Failed result.
LockResult lockFile(const std::string& name, LockKind kind, int waitMilliseconds, FileLock& lock, int& error);

}  // namespace kb::platform
