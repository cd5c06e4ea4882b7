/*
 * Tracks temporary files in a fixed table that a signal handler can walk, and recognises the
 * leftovers of earlier saves by their names. A path is registered while its file is being written
 * and released afterwards; whatever is still in the table is unlinked when a signal ends the
 * program. The directory scans parse the process number out of each name and then use the table, a
 * process check or a comparison of contents to decide what is stale or worth keeping. Failures to
 * open or read lead to an empty result or to leaving the file alone.
 */
#include "platform/tempfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace kb::platform {

namespace {

// Fixed storage, because a handler can neither allocate memory nor wait for a lock.
constexpr int kSlots = 8;
constexpr std::size_t kPathMax = 4096;

struct Slot {
    volatile std::sig_atomic_t used = 0;
    char path[kPathMax];
};
Slot g_slots[kSlots];

// Paths are compared as text, so the same file under another spelling does not count as
// registered.
bool registered(const std::string& path) {
    for (const Slot& s : g_slots)
        if (s.used && path == s.path) return true;
    return false;
}

}  // namespace

bool registerTempFile(const std::string& path) {
    // The longest path accepted has 4095 bytes, which leaves room for the terminator.
    if (path.empty() || path.size() >= kPathMax) return false;
    for (Slot& s : g_slots) {
        if (s.used) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.used = 1;  // only now can a handler see it
        return true;
    }
    return false;
}

void releaseTempFile(const std::string& path) {
    // Goes on after a match, so a path registered twice is released from both slots.
    for (Slot& s : g_slots)
        if (s.used && path == s.path) s.used = 0;
}

void removeTempFilesNow() {
    // The handler may interrupt code between a failed call and its look at errno, so the value is
    // put back at the end.
    int savedErrno = errno;
    for (Slot& s : g_slots) {
        if (!s.used) continue;
        unlink(s.path);
        s.used = 0;
    }
    errno = savedErrno;
}

namespace {

// ".base" + tag + "<pid>-<n>".
bool parseCopyName(const std::string& name, const std::string& base, const char* tag, long& pid,
                   unsigned long& n) {
    // For base "a.txt" and tag ".tmp", the name ".a.txt.tmp12-3" gives pid 12 and n 3.
    const std::string prefix = "." + base + tag;
    if (base.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t i = prefix.size();
    auto number = [&](unsigned long& out) {
        std::size_t start = i;
        out = 0;
        // At most 18 digits are taken, which cannot overflow 64 bits. A 19th digit stays unread
        // and fails the check for the dash or the end, so the name is refused.
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - start < 18)
            out = out * 10 + static_cast<unsigned long>(name[i++] - '0');
        return i > start;
    };
    unsigned long p = 0;
    if (!number(p) || i >= name.size() || name[i] != '-') return false;
    ++i;
    if (!number(n) || i != name.size()) return false;
    pid = static_cast<long>(p);
    // Zero is refused because kill() with pid 0 addresses the caller's own process group instead
    // of one process.
    return pid > 0;
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
}

bool processGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }  // EPERM: it runs

// Do the two files hold the same bytes? False when either cannot be read.
bool sameContent(const std::string& a, const std::string& b) {
    const int fa = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    char ba[4096], bb[4096];
    while (same) {
        const ssize_t ra = read(fa, ba, sizeof ba);
        ssize_t rb = 0;  // as many bytes as ra, or fewer at the end
        while (ra > 0 && rb < ra) {
            const ssize_t r = read(fb, bb + rb, static_cast<std::size_t>(ra - rb));
            if (r <= 0) break;
            rb += r;
        }
        // Fewer bytes from b mean that it is shorter or failed to read. When a ends, the loop
        // stops with same still true and the read below checks that b has no more.
        if (ra < 0 || rb != std::max<ssize_t>(ra, 0)) same = false;
        else if (ra == 0) break;
        else same = std::memcmp(ba, bb, static_cast<std::size_t>(ra)) == 0;
    }
    if (same) same = read(fb, bb, 1) == 0;  // b ends there too
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

// The directory part of a path ("" for none, with its "/") and the name.
void splitPath(const std::string& path, std::string& dir, std::string& name) {
    const std::size_t slash = path.rfind('/');
    dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool parseTempName(const std::string& name, const std::string& base, long& pid, unsigned long& n) {
    return parseCopyName(name, base, ".tmp", pid, n);
}

std::string keptCopyName(const std::string& tempPath) {
    std::string dir, name;
    splitPath(tempPath, dir, name);
    // The last ".tmp" is the tag, as the file's own name may contain one: ".x.tmp.tmp12-3" has the
    // base "x.tmp" and becomes ".x.tmp.new12-3".
    const std::size_t tag = name.rfind(".tmp");
    if (name.empty() || name[0] != '.' || tag == std::string::npos || tag == 0) return "";
    long pid = 0;
    unsigned long n = 0;
    if (!parseTempName(name, name.substr(1, tag - 1), pid, n)) return "";
    return dir + name.substr(0, tag) + ".new" + name.substr(tag + 4);
}

std::string findKeptCopy(const std::string& path) {
    std::string dir, base;
    splitPath(path, dir, base);
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string newest;
    struct timespec newestTime {};
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long n = 0;
        const std::string name = e->d_name;
        // Only the first 100 bytes of the name are looked for, so the copy of a longer name is
        // found only if its name was cut the same way. Copies of this process are accepted without
        // the process check, which would see it running and skip them; those of another running
        // process are left out.
        if (!parseCopyName(name, base.substr(0, 100), ".new", pid, n) ||
            (pid != static_cast<long>(getpid()) && !processGone(pid))) continue;
        struct stat st {};
        // sameContent is also false when the file itself is missing or unreadable, so the copy is
        // then still reported.
        if (stat(join(dir, name).c_str(), &st) != 0 || sameContent(join(dir, name), path)) continue;
        const bool later = st.st_mtim.tv_sec > newestTime.tv_sec ||
                           (st.st_mtim.tv_sec == newestTime.tv_sec && st.st_mtim.tv_nsec > newestTime.tv_nsec);
        // The first candidate is taken whatever its time; with equal times the one read earlier
        // stays.
        if (newest.empty() || later) {
            newest = name;
            newestTime = st.st_mtim;
        }
    }
    closedir(d);
    return newest;
}

int removeStaleTempFiles(const std::string& dir, const std::string& base, const std::string& target) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    const long self = static_cast<long>(getpid());
    int removed = 0;
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long n = 0;
        const std::string name = e->d_name;
        // Must come out spelled as the path was registered. For "a/.f.tmp7-1" both "a" and "a/"
        // work as dir, but "./a" would make this process's live file look stale.
        const std::string path = join(dir, name);
        bool stale = false;
        // For this process's own number the table decides, since the process is plainly running;
        // this also catches leftovers of an earlier process that had the same number. A kept copy
        // needs no process check: equal content is enough to drop it.
        if (parseTempName(name, base, pid, n))
            stale = pid == self ? !registered(path) : processGone(pid);
        else if (!target.empty() && parseCopyName(name, base, ".new", pid, n))
            stale = sameContent(path, target);  // the file is whole again
        // A file that could not be unlinked, perhaps because another sweep was faster, is not
        // counted.
        if (stale && unlink(path.c_str()) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

}  // namespace kb::platform
