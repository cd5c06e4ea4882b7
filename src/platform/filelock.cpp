/*
 * Takes an flock lock by polling until it is granted or the deadline passes. Each round resolves
 * the name, opens the file and tries the lock, then checks that the name still leads to the locked
 * inode. Only then does the descriptor pass to the FileLock, whose release closes it.
 */
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/files.h"

namespace kb::platform {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Opens the file at path for locking; -1 with error set when it cannot.
int openForLock(const std::string& path, int& error) {
    int fd;
    do {
        // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the
        // S_ISREG test can refuse it.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Does path still lead to the inode open as fd?
bool stillNamed(const std::string& path, int fd) {
    struct stat byName {}, open {};
    return ::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &open) == 0 && byName.st_dev == open.st_dev &&
           byName.st_ino == open.st_ino;
}

}  // namespace

void FileLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

LockResult lockFile(const std::string& name, LockKind kind, int waitMilliseconds, FileLock& lock, int& error) {
    // Dropped first because flock treats separately opened descriptors as rivals: a lock still
    // held on the same file could block this one.
    lock.release();
    error = 0;
    // Set once, outside the loop, so starting again on a replaced file does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        std::string path;
        if (!hostPath(name, false, path)) return LockResult::Missing;
        const int fd = openForLock(path, error);
        if (fd < 0) return error == ENOENT ? LockResult::Missing : LockResult::Failed;
        bool busy = false;
        for (;;) {
            if (::flock(fd, operation) == 0) break;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                error = errno;
                ::close(fd);
                return LockResult::Failed;
            }
            // Tested after an attempt, so a wait of 0 still tries the lock once.
            if (std::chrono::steady_clock::now() >= deadline) {
                busy = true;
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (busy) {
            ::close(fd);
            return LockResult::Busy;
        }
        if (stillNamed(path, fd)) {
            lock.fd_ = fd;
            return LockResult::Locked;
        }
        // Replaced while we waited: lock what the name leads to now.
        ::close(fd);
    }
}

}  // namespace kb::platform
