#include "platform/tempfiles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace kb::platform {

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathMax = 4096;

struct Slot {
    volatile std::sig_atomic_t used = 0;
    char path[kPathMax];
};
Slot g_slots[kSlots];

bool registered(const std::string& path) {
    for (const Slot& s : g_slots)
        if (s.used && path == s.path) return true;
    return false;
}

}  // namespace

bool registerTempFile(const std::string& path) {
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
    for (Slot& s : g_slots)
        if (s.used && path == s.path) s.used = 0;
}

void removeTempFilesNow() {
    int savedErrno = errno;
    for (Slot& s : g_slots) {
        if (!s.used) continue;
        unlink(s.path);
        s.used = 0;
    }
    errno = savedErrno;
}

bool parseTempName(const std::string& name, const std::string& base, long& pid, unsigned long& n) {
    const std::string prefix = "." + base + ".tmp";
    if (base.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t i = prefix.size();
    auto number = [&](unsigned long& out) {
        std::size_t start = i;
        out = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && i - start < 18)
            out = out * 10 + static_cast<unsigned long>(name[i++] - '0');
        return i > start;
    };
    unsigned long p = 0;
    if (!number(p) || i >= name.size() || name[i] != '-') return false;
    ++i;
    if (!number(n) || i != name.size()) return false;
    pid = static_cast<long>(p);
    return pid > 0;
}

int removeStaleTempFiles(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    const long self = static_cast<long>(getpid());
    int removed = 0;
    while (dirent* e = readdir(d)) {
        long pid = 0;
        unsigned long n = 0;
        const std::string name = e->d_name;
        if (!parseTempName(name, base, pid, n)) continue;
        std::string path = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
        bool stale;
        if (pid == self)
            stale = !registered(path);
        else
            stale = kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;  // EPERM: it runs
        if (stale && unlink(path.c_str()) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

}  // namespace kb::platform
