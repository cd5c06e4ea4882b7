#include "platform/files.h"
#include "platform/signals.h"
#include "platform/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kb::platform {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (lowerAscii(a[k]) != lowerAscii(b[k])) return false;
    return true;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// "*" any run of characters, "?" exactly one; case-insensitive.
bool wildcardMatch(const char* pattern, const char* text) {
    const char* starP = nullptr;
    const char* starT = nullptr;
    while (*text) {
        if (*pattern == '*') {
            starP = pattern++;
            starT = text;
        } else if (*pattern == '?' || (*pattern && lowerAscii(*pattern) == lowerAscii(*text))) {
            ++pattern;
            ++text;
        } else if (starP) {
            pattern = starP + 1;
            text = ++starT;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsNoFollow(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Entry names of a directory ("" is the working directory), sorted.
std::vector<std::string> listDirectory(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// A name split into the directory it starts from ("/" or "" for the
// working directory) and its components.
struct SplitName {
    std::string start;
    std::vector<std::string> parts;
};

bool splitName(const std::string& name, SplitName& out) {
    std::string rest = name;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char drive = rest[0];
        if (drive != 'C' && drive != 'c') return false;  // no other drive here
        rest.erase(0, 2);
    }
    if (rest.find('\0') != std::string::npos) return false;
    out.start.clear();
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) out.start.push_back('/');
    out.parts.clear();
    std::string part;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) out.parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.parts.push_back(part);
    return true;
}

// The spelling of component `part` inside dir: the exact one if it exists,
// otherwise the first case-insensitive match (a directory when wantDir).
bool resolveComponent(const std::string& dir, const std::string& part, bool wantDir, std::string& found) {
    if (part == "." || part == ".." || existsNoFollow(join(dir, part))) {
        found = part;
        return true;
    }
    for (const std::string& n : listDirectory(dir)) {
        if (!equalNoCase(n, part)) continue;
        if (wantDir && !isDirectory(join(dir, n))) continue;
        found = n;
        return true;
    }
    return false;
}

// Resolves every component but the last; the last is returned separately.
bool resolveParent(const std::string& name, std::string& dir, std::string& last) {
    SplitName s;
    if (!splitName(name, s) || s.parts.empty()) return false;
    dir = s.start;
    for (std::size_t k = 0; k + 1 < s.parts.size(); ++k) {
        std::string found;
        if (!resolveComponent(dir, s.parts[k], true, found)) return false;
        dir = join(dir, found);
    }
    last = s.parts.back();
    return true;
}

// ---- Open files -----------------------------------------------------------

struct Entry {
    int fd = -1;
    bool writing = false;
    bool failed = false;   // a write failed: discard on close
    int error = 0;         // the system's error number of that failure
    bool used = false;     // a read or write happened
    std::string tempPath;  // writing: the file being written
    std::string finalPath; // writing: the name it takes on close
    bool inPlace = false;  // writing: copy into finalPath instead of renaming
    std::string oldBytes;  // in place: the old content, put back on failure
    bool oldBytesHeld = false;
    std::unique_ptr<char[]> own;
    char* buf = nullptr;
    std::size_t cap = 0;
    std::size_t pos = 0;  // reading: next byte; writing: bytes held
    std::size_t len = 0;  // reading: bytes in the buffer
    bool atEnd = false;
};

std::vector<std::unique_ptr<Entry>> g_files;

WriteFailure g_lastFailure;

// Records why a write failed; returns false for the caller to pass on.
bool failedWith(int error, const std::string& keptCopy = "") {
    g_lastFailure.reason = error != 0 ? std::strerror(error) : "write error";
    g_lastFailure.keptCopy = keptCopy;
    return false;
}

Entry* entryOf(FileHandle h) {
    if (h < 0 || static_cast<std::size_t>(h) >= g_files.size()) return nullptr;
    return g_files[static_cast<std::size_t>(h)].get();
}

FileHandle addEntry(std::unique_ptr<Entry> e) {
    e->own = std::make_unique<char[]>(kFileBufferSize);
    e->buf = e->own.get();
    e->cap = kFileBufferSize;
    for (std::size_t k = 0; k < g_files.size(); ++k) {
        if (!g_files[k]) {
            g_files[k] = std::move(e);
            return static_cast<FileHandle>(k);
        }
    }
    if (g_files.size() >= 32767) return kNoFile;  // handles are 16 bits
    g_files.push_back(std::move(e));
    return static_cast<FileHandle>(g_files.size() - 1);
}

bool writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) {
            errno = ENOSPC;  // nothing written, no error: no room
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool flush(Entry& e) {
    if (e.failed) return false;
    if (e.pos > 0 && !writeAll(e.fd, e.buf, e.pos)) {
        e.failed = true;
        e.error = errno;
    }
    e.pos = 0;
    return !e.failed;
}

void syncDirectory(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Follows symbolic links to the path they name in the end, which need not
// exist yet. False on a loop or an unreadable link.
bool followLinks(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return true;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return false;
        std::string target(buf.data(), static_cast<std::size_t>(n));
        if (target[0] != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    return false;
}

SaveStepHook g_saveStepHook = nullptr;

void reached(SaveStep step) {
    if (g_saveStepHook) g_saveStepHook(step);
}

int openToOverwrite(const std::string& path) {
    int out;
    do {
        out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } while (out < 0 && errno == EINTR);
    return out;
}

// Cuts the open file out to length, syncs and closes it; false with error
// set when any of that failed.
bool cutSyncClose(int out, off_t length, bool ok, int& error) {
    auto check = [&](bool done) {
        if (ok && !done) {
            error = errno;
            ok = false;
        }
    };
    check(!ok || ::ftruncate(out, length) == 0);
    if (ok) reached(SaveStep::TargetCut);
    check(!ok || ::fsync(out) == 0);
    if (ok) reached(SaveStep::TargetSynced);
    check(::close(out) == 0);
    return ok;
}

// Writes the whole content of the open file fd over the file at path: the
// new bytes from the start, then the file is cut to their length, synced and
// closed. Nothing is truncated before the new bytes stand there. False with
// the system's error number in error when anything failed.
bool overwrite(int fd, const std::string& path, int& error) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        error = errno;
        return false;
    }
    const int out = openToOverwrite(path);
    if (out < 0) {
        error = errno;
        return false;
    }
    reached(SaveStep::TargetOpened);
    bool ok = true;
    off_t length = 0;
    char buf[4096];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            error = errno;
            ok = false;
        }
        if (r <= 0) break;
        if (!writeAll(out, buf, static_cast<std::size_t>(r))) {
            error = errno;
            ok = false;
            break;
        }
        length += r;
        reached(SaveStep::TargetPartWritten);
    }
    return cutSyncClose(out, length, ok, error);
}

// Puts the old bytes back over a file whose in-place rewrite failed. They
// fill no more than the space the file had before, so this works on a full
// disk where the longer new content did not fit.
bool putBack(const std::string& path, const std::string& bytes) {
    const int out = openToOverwrite(path);
    if (out < 0) return false;
    reached(SaveStep::OldBytesBack);
    int error = 0;
    const bool written = writeAll(out, bytes.data(), bytes.size());
    return cutSyncClose(out, static_cast<off_t>(bytes.size()), written, error);
}

// The whole content of the file at path; false when it cannot be read.
bool readWhole(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    ssize_t r;
    bytes.clear();
    while ((r = ::read(fd, buf, sizeof buf)) != 0) {
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        bytes.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return r == 0;
}

// Does the file at path hold exactly these bytes?
bool holds(const std::string& path, const std::string& bytes) {
    std::string now;
    return readWhole(path, now) && now == bytes;
}

// The in-place rewrite of a file with several links from its complete copy
// e.tempPath. The copy first takes its kept name, which no signal handler
// and no sweep removes, then the file is overwritten with the terminating
// signals held, so that a catchable signal ends the program only before the
// rewrite or after it. When the rewrite fails, the old bytes are put back
// and the copy removed; only when that fails too, or after a kill -9 on
// the way, does the kept copy stay beside the damaged file. Success
// removes it.
bool rewriteInPlace(Entry& e) {
    const std::string kept = keptCopyName(e.tempPath);
    const HeldSignals held = holdTerminatingSignals();
    const bool renamed = !kept.empty() && ::rename(e.tempPath.c_str(), kept.c_str()) == 0;
    int error = renamed ? 0 : (kept.empty() ? ENAMETOOLONG : errno);
    if (!renamed) ::unlink(e.tempPath.c_str());
    releaseTempFile(e.tempPath);
    bool ok = renamed;
    std::string damaged;
    if (ok) {
        syncDirectory(kept);
        reached(SaveStep::CopyKept);
        ok = overwrite(e.fd, e.finalPath, error);
        if (!ok && !(e.oldBytesHeld && (putBack(e.finalPath, e.oldBytes) || holds(e.finalPath, e.oldBytes))))
            damaged = kept;
    }
    if (ok || (renamed && damaged.empty())) {
        ::unlink(kept.c_str());
        reached(SaveStep::CopyRemoved);
    }
    releaseSignals(held);
    return ok || failedWith(error, damaged);
}

// Gives the new file the old one's owner and group (each where the process
// may: the group alone when the owner cannot be given) and its mode, the
// mode last since a change of owner may clear set-id bits.
void takeOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

bool hostPath(const std::string& name, bool forCreate, std::string& path) {
    std::string dir, last;
    if (!resolveParent(name, dir, last)) return false;
    std::string found;
    if (resolveComponent(dir, last, false, found)) {
        path = join(dir, found);
        return true;
    }
    if (!forCreate) return false;
    if (!dir.empty() && !isDirectory(dir)) return false;
    path = join(dir, last);
    return true;
}

FileHandle openForRead(const std::string& name) {
    std::string path;
    if (hasWildcard(name) || !hostPath(name, false, path)) return kNoFile;
    // Non-blocking so that a FIFO cannot hang the open; only regular files
    // are accepted.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoFile;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto e = std::make_unique<Entry>();
    e->fd = fd;
    const FileHandle h = addEntry(std::move(e));
    if (h == kNoFile) ::close(fd);
    return h;
}

FileHandle createForWrite(const std::string& name) {
    std::string path;
    if (hasWildcard(name) || !hostPath(name, true, path)) {
        failedWith(ENOENT);
        return kNoFile;
    }
    return createHostFileForWrite(path);
}

FileHandle createHostFileForWrite(const std::string& hostFile) {
    g_lastFailure = {};
    std::string path = hostFile;
    // Replace the file a symbolic link points to, not the link.
    if (path.empty() || !followLinks(path)) {
        failedWith(path.empty() ? ENOENT : ELOOP);
        return kNoFile;
    }
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        g_lastFailure = {S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file", ""};
        return kNoFile;
    }
    // A file that may not be written is not replaced either.
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        failedWith(errno);
        return kNoFile;
    }

    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary name must stay a valid name however long the file's
    // own name is: only the start of the name goes into it.
    const std::string tempBase = base.substr(0, 100);
    removeStaleTempFiles(dir, tempBase, path);  // left by a killed program
    static unsigned counter = 0;
    int fd = -1;
    std::string temp;
    // Held until it is registered: a terminating signal removes it.
    const HeldSignals held = holdTerminatingSignals();
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + tempBase + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    const int openError = errno;
    if (fd >= 0) (void)registerTempFile(temp);
    releaseSignals(held);
    if (fd < 0) {
        failedWith(openError);
        return kNoFile;
    }
    if (exists) takeOwnerAndMode(fd, st);

    auto e = std::make_unique<Entry>();
    e->fd = fd;
    e->writing = true;
    e->tempPath = temp;
    e->finalPath = path;
    e->inPlace = exists && st.st_nlink > 1;
    if (e->inPlace) e->oldBytesHeld = readWhole(path, e->oldBytes);
    const FileHandle h = addEntry(std::move(e));
    if (h == kNoFile) {
        failedWith(EMFILE);
        ::close(fd);
        ::unlink(temp.c_str());
        releaseTempFile(temp);
    }
    return h;
}

bool setFileBuffer(FileHandle h, char* buffer, std::size_t size) {
    Entry* e = entryOf(h);
    if (!e || e->used || !buffer || size == 0) return false;
    e->buf = buffer;
    e->cap = size;
    e->own.reset();
    return true;
}

ReadStatus readChar(FileHandle h, char& c) {
    Entry* e = entryOf(h);
    if (!e || e->writing) return ReadStatus::Error;
    e->used = true;
    if (e->pos >= e->len) {
        if (e->atEnd) return ReadStatus::End;
        ssize_t r;
        do {
            r = ::read(e->fd, e->buf, e->cap);
        } while (r < 0 && errno == EINTR);
        if (r < 0) return ReadStatus::Error;
        if (r == 0) {
            e->atEnd = true;
            return ReadStatus::End;
        }
        e->len = static_cast<std::size_t>(r);
        e->pos = 0;
    }
    c = e->buf[e->pos++];
    return ReadStatus::Ok;
}

bool writeChars(FileHandle h, const char* data, std::size_t n) {
    Entry* e = entryOf(h);
    if (!e || !e->writing) return failedWith(EBADF);
    if (e->failed) return failedWith(e->error);
    e->used = true;
    while (n > 0) {
        if (e->pos == e->cap && !flush(*e)) return failedWith(e->error);
        const std::size_t take = std::min(n, e->cap - e->pos);
        std::copy(data, data + take, e->buf + e->pos);
        e->pos += take;
        data += take;
        n -= take;
    }
    return true;
}

bool closeFile(FileHandle h) {
    Entry* e = entryOf(h);
    if (!e) return false;
    bool ok = true;
    if (e->writing) {
        int error = 0;
        auto check = [&](bool done) {
            if (ok && !done) {
                error = errno;
                ok = false;
            }
        };
        ok = flush(*e);
        if (!ok) error = e->error;
        check(!ok || ::fsync(e->fd) == 0);
        if (ok) reached(SaveStep::CopyComplete);
        if (ok && e->inPlace) {
            const bool rewritten = rewriteInPlace(*e);
            ::close(e->fd);
            g_files[static_cast<std::size_t>(h)].reset();
            return rewritten;
        }
        check(::close(e->fd) == 0);
        check(!ok || ::rename(e->tempPath.c_str(), e->finalPath.c_str()) == 0);
        if (ok) {
            reached(SaveStep::Renamed);
            syncDirectory(e->finalPath);
        } else {
            ::unlink(e->tempPath.c_str());
            failedWith(error);
        }
        releaseTempFile(e->tempPath);
    } else {
        ::close(e->fd);
    }
    g_files[static_cast<std::size_t>(h)].reset();
    return ok;
}

void discardFile(FileHandle h) {
    Entry* e = entryOf(h);
    if (!e) return;
    ::close(e->fd);
    if (e->writing) {
        ::unlink(e->tempPath.c_str());
        releaseTempFile(e->tempPath);
    }
    g_files[static_cast<std::size_t>(h)].reset();
}

const WriteFailure& lastWriteFailure() { return g_lastFailure; }

bool fileExists(const std::string& name) {
    std::string dir, last;
    if (!resolveParent(name, dir, last)) return false;
    if (hasWildcard(last)) {
        for (const std::string& n : listDirectory(dir))
            if (wildcardMatch(last.c_str(), n.c_str()) && !isDirectory(join(dir, n))) return true;
        return false;
    }
    std::string found;
    if (!resolveComponent(dir, last, false, found)) return false;
    struct stat st {};
    return ::stat(join(dir, found).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const std::string& name) {
    std::string dir, last;
    if (!resolveParent(name, dir, last)) return false;
    std::string found;
    return resolveComponent(dir, last, true, found) && isDirectory(join(dir, found));
}

int countMatchingFiles(const std::string& name, std::string& only) {
    std::string dir, last;
    if (!resolveParent(name, dir, last)) return 0;
    if (!hasWildcard(last)) {
        if (!fileExists(name)) return 0;
        only = name;
        return 1;
    }
    // The name up to its last component, as given.
    const std::size_t sep = name.find_last_of("\\/");
    std::string prefix = sep == std::string::npos ? std::string() : name.substr(0, sep + 1);
    if (sep == std::string::npos && name.size() >= 2 && name[1] == ':') prefix = name.substr(0, 2);
    int count = 0;
    for (const std::string& n : listDirectory(dir)) {
        if (!wildcardMatch(last.c_str(), n.c_str()) || isDirectory(join(dir, n))) continue;
        if (++count == 1) only = prefix + n;
    }
    return count;
}

void setSaveStepHook(SaveStepHook hook) { g_saveStepHook = hook; }

std::string interruptedSaveCopy(const std::string& name) {
    std::string path;
    if (hasWildcard(name) || !hostPath(name, false, path) || !followLinks(path)) return "";
    return findKeptCopy(path);
}

char currentDrive() { return 'C'; }

std::string currentDirectory(char drive) {
    if (drive != 'C' && drive != 'c') return "\\";
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return "\\";
    std::string dir = buf.data();
    std::replace(dir.begin(), dir.end(), '/', '\\');
    if (dir.empty() || dir[0] != '\\') dir.insert(dir.begin(), '\\');
    return dir;
}

}  // namespace kb::platform
