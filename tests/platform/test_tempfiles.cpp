// Temporary files of saves: the names they have, the sweep of the ones a
// killed program left, and the registry a terminating signal empties.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/fileutil.h"
#include "platform/files.h"
#include "platform/tempfiles.h"

namespace kb::platform {
namespace {

using kbtest::listDir;
using kbtest::pathExists;
using kbtest::TempDir;
using kbtest::writeBytes;

// The number of a process that has ended.
long deadPid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

std::string tempName(const std::string& base, long pid, int n) {
    return "." + base + ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
}

TEST(TempFiles, Names) {
    struct Case {
        const char* name;
        bool ok;
        long pid;
        unsigned long n;
    };
    const Case cases[] = {
        {".SAVE.INF.tmp123-4", true, 123, 4},
        {".SAVE.INF.tmp1-99999", true, 1, 99999},
        {"SAVE.INF.tmp123-4", false, 0, 0},
        {".SAVE.INF.tmp123", false, 0, 0},
        {".SAVE.INF.tmp123-", false, 0, 0},
        {".SAVE.INF.tmp-4", false, 0, 0},
        {".SAVE.INF.tmp12x-4", false, 0, 0},
        {".SAVE.INF.tmp123-4~", false, 0, 0},
        {".SAVE.INF.tmp0-4", false, 0, 0},
        {".SAVE.INFX.tmp123-4", false, 0, 0},
        {".OTHER.INF.tmp123-4", false, 0, 0},
    };
    for (const Case& c : cases) {
        long pid = 0;
        unsigned long n = 0;
        EXPECT_EQ(parseTempName(c.name, "SAVE.INF", pid, n), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(pid, c.pid) << c.name;
            EXPECT_EQ(n, c.n) << c.name;
        }
    }
}

TEST(TempFiles, KeptNames) {
    EXPECT_EQ(keptCopyName("/d/.SAVE.INF.tmp123-4"), "/d/.SAVE.INF.new123-4");
    EXPECT_EQ(keptCopyName(".A.tmp.tmp5-6"), ".A.tmp.new5-6");
    EXPECT_EQ(keptCopyName("/d/SAVE.INF"), "");
    EXPECT_EQ(keptCopyName("/d/.SAVE.INF.new123-4"), "");
    long pid = 0;
    unsigned long n = 0;
    EXPECT_FALSE(parseTempName(".SAVE.INF.new123-4", "SAVE.INF", pid, n));  // not swept as a temporary file
}

TEST(TempFiles, OnlyTheStaleFilesOfTheNameGo) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const long dead = deadPid();
    const long self = getpid();
    const std::vector<std::string> stale = {tempName("SAVE.INF", dead, 1), tempName("SAVE.INF", self, 7)};
    const std::vector<std::string> kept = {
        tempName("SAVE.INF", 1, 2),           // its process runs
        tempName("SAVE.INF", self, 8),        // being written by this process
        tempName("OTHER.INF", dead, 1),       // another file's
        "." "SAVE.INF.tmp" + std::to_string(dead) + "-x",
        "SAVE.INF",
    };
    for (const auto& n : stale) writeBytes(dir.file(n), "x");
    for (const auto& n : kept) writeBytes(dir.file(n), "x");
    ASSERT_TRUE(registerTempFile(dir.file(tempName("SAVE.INF", self, 8))));

    EXPECT_EQ(removeStaleTempFiles(dir.path, "SAVE.INF"), 2);
    for (const auto& n : stale) EXPECT_FALSE(pathExists(dir.file(n))) << n;
    for (const auto& n : kept) EXPECT_TRUE(pathExists(dir.file(n))) << n;
    releaseTempFile(dir.file(tempName("SAVE.INF", self, 8)));
}

TEST(TempFiles, ASaveSweepsAwayWhatAKilledProgramLeft) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const long dead = deadPid();
    writeBytes(dir.file(tempName("KELBROSA.INF", dead, 3)), "half");
    writeBytes(dir.file(tempName("KELBROSA.INF", 1, 3)), "running");
    const FileHandle h = createForWrite("KELBROSA.INF");
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(writeChars(h, "neu", 3));
    ASSERT_TRUE(closeFile(h));
    EXPECT_EQ(listDir(dir.path),
              (std::vector<std::string>{tempName("KELBROSA.INF", 1, 3), "KELBROSA.INF"}));
}

TEST(TempFiles, TheRegistryRemovesWhatIsRegisteredAndNotReleased) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    writeBytes(dir.file("a.tmp"), "a");
    writeBytes(dir.file("b.tmp"), "b");
    ASSERT_TRUE(registerTempFile(dir.file("a.tmp")));
    ASSERT_TRUE(registerTempFile(dir.file("b.tmp")));
    releaseTempFile(dir.file("b.tmp"));
    removeTempFilesNow();
    EXPECT_FALSE(pathExists(dir.file("a.tmp")));
    EXPECT_TRUE(pathExists(dir.file("b.tmp")));
    removeTempFilesNow();  // nothing left to do
    EXPECT_TRUE(pathExists(dir.file("b.tmp")));
}

TEST(TempFiles, AFileBeingWrittenIsRegisteredUntilItIsClosed) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const FileHandle h = createForWrite("SAVE.INF");
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(writeChars(h, "abc", 3));
    std::vector<std::string> during = listDir(dir.path);
    ASSERT_EQ(during.size(), 1u);
    // What a signal handler would do now.
    removeTempFilesNow();
    EXPECT_TRUE(listDir(dir.path).empty());
    EXPECT_FALSE(closeFile(h));
    EXPECT_TRUE(listDir(dir.path).empty());
}

TEST(TempFiles, ARewriteInPlaceReleasesItsTemporaryFile) {
    // A file with a second hard link is rewritten in place; the copy beside
    // it goes, and must leave the registry too, or a later signal would
    // remove whatever then has that name.
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    writeBytes(dir.file("SAVE.INF"), "alt");
    ASSERT_EQ(::link(dir.file("SAVE.INF").c_str(), dir.file("LINK.INF").c_str()), 0);
    std::string temp;
    for (int round = 0; round < 2; ++round) {
        const FileHandle h = createForWrite("SAVE.INF");
        ASSERT_NE(h, kNoFile);
        ASSERT_TRUE(writeChars(h, "neu", 3));
        for (const std::string& n : listDir(dir.path))
            if (n[0] == '.') temp = dir.file(n);
        ASSERT_TRUE(closeFile(h));
    }
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"LINK.INF", "SAVE.INF"}));
    // A file that now has the copy's name is not the program's to remove.
    writeBytes(temp, "fremd");
    removeTempFilesNow();
    EXPECT_TRUE(pathExists(temp));
}

}  // namespace
}  // namespace kb::platform
