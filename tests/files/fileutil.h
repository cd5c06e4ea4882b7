// Temporary directories and whole-file helpers for the file tests.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kbtest {

// Reads and writes whole files as raw bytes, lists and deletes directory trees, and gives a test a
// scratch directory of its own. TempDir makes that directory the working directory, so relative
// names used by the tested code land in it, and its destructor goes back before removeTree clears
// it. The working directory belongs to the whole process, so nested objects must end in reverse
// order of creation.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, just like an empty one.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void removeTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    // Because lstat does not follow links, a link to a directory is unlinked and its target left
    // alone. A real directory first gets its owner rights back, needed to list and empty it, and
    // rmdir accepts it only once its entries are gone.
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        for (const std::string& n : listDir(path)) removeTree(path + "/" + n);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// A fresh directory under /tmp that is made the working directory for the
// lifetime of the object; the old working directory comes back after.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kbfilesXXXXXX";
        const char* made = ::mkdtemp(tmpl);
        path = made ? made : "/tmp";
        char buf[4096];
        if (::getcwd(buf, sizeof buf)) oldCwd_ = buf;
        if (::chdir(path.c_str()) != 0) path.clear();
    }
    ~TempDir() {
        if (!oldCwd_.empty() && ::chdir(oldCwd_.c_str()) != 0) {
        }
        // The prefix keeps "/tmp" itself, the fallback when mkdtemp fails, from being removed; an
        // empty path does not match either.
        if (path.rfind("/tmp/kbfiles", 0) == 0) removeTree(path);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;

private:
    std::string oldCwd_;
};

}  // namespace kbtest
