// The writers' lock: shared and exclusive holders, hard links sharing one
// lock, and a waiter that follows the name to the file renamed over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "files/fileutil.h"
#include "platform/filelock.h"

namespace kb::platform {
namespace {

using kbtest::TempDir;
using kbtest::writeBytes;

LockResult lockNow(const std::string& name, LockKind kind, FileLock& lock, int wait = 30) {
    int error = 0;
    return lockFile(name, kind, wait, lock, error);
}

TEST(FileLock, SharedHoldersExcludeAWriterAndAWriterExcludesEveryone) {
    TempDir dir;
    writeBytes(dir.file("f.inf"), "x");
    ASSERT_EQ(::link(dir.file("f.inf").c_str(), dir.file("g.inf").c_str()), 0);
    struct Case {
        LockKind first;
        LockKind second;
        const char* secondName;  // another link of the same file, or the same name
        LockResult expected;
    };
    const Case cases[] = {
        {LockKind::Shared, LockKind::Shared, "f.inf", LockResult::Locked},
        {LockKind::Shared, LockKind::Exclusive, "f.inf", LockResult::Busy},
        {LockKind::Exclusive, LockKind::Shared, "f.inf", LockResult::Busy},
        {LockKind::Exclusive, LockKind::Exclusive, "f.inf", LockResult::Busy},
        {LockKind::Exclusive, LockKind::Exclusive, "g.inf", LockResult::Busy},
        {LockKind::Shared, LockKind::Exclusive, "g.inf", LockResult::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.secondName) + " " + std::to_string(int(c.first)) + std::to_string(int(c.second)));
        FileLock a, b;
        ASSERT_EQ(lockNow("f.inf", c.first, a), LockResult::Locked);
        EXPECT_EQ(lockNow(c.secondName, c.second, b), c.expected);
        EXPECT_EQ(b.held(), c.expected == LockResult::Locked);
        a.release();
        b.release();
        EXPECT_EQ(lockNow(c.secondName, LockKind::Exclusive, b), LockResult::Locked);  // released
    }
    FileLock none;
    int error = 0;
    EXPECT_EQ(lockFile("missing.inf", LockKind::Exclusive, 10, none, error), LockResult::Missing);
    EXPECT_EQ(lockFile(dir.path, LockKind::Exclusive, 10, none, error), LockResult::Failed);
    EXPECT_FALSE(none.held());
}

TEST(FileLock, ASecondWriterWaitsForTheFirst) {
    TempDir dir;
    writeBytes(dir.file("f.inf"), "x");
    FileLock first;
    ASSERT_EQ(lockNow("f.inf", LockKind::Exclusive, first), LockResult::Locked);
    const auto start = std::chrono::steady_clock::now();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        first.release();
    });
    FileLock second;
    EXPECT_EQ(lockNow("f.inf", LockKind::Exclusive, second, 5000), LockResult::Locked);
    releaser.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

// The first writer renames a new file over the name while the second waits
// on the old one: the second ends up holding the lock of the new file, the
// one the name leads to, and so waits for whoever holds that.
TEST(FileLock, AWaiterFollowsTheNameToTheFileRenamedOverIt) {
    TempDir dir;
    writeBytes(dir.file("f.inf"), "old");
    FileLock onOld;
    ASSERT_EQ(lockNow("f.inf", LockKind::Exclusive, onOld), LockResult::Locked);
    auto waiter = std::async(std::launch::async, [] {
        auto lock = std::make_unique<FileLock>();
        const LockResult r = lockNow("f.inf", LockKind::Exclusive, *lock, 5000);
        return std::make_pair(r, std::move(lock));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the waiter holds the old file open
    writeBytes(dir.file("new.tmp"), "new");
    ASSERT_EQ(std::rename(dir.file("new.tmp").c_str(), dir.file("f.inf").c_str()), 0);
    FileLock onNew;
    ASSERT_EQ(lockNow("f.inf", LockKind::Exclusive, onNew), LockResult::Locked);
    onOld.release();
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the waiter took the lock of the file no longer under the name";
    onNew.release();
    auto [result, lock] = waiter.get();
    ASSERT_EQ(result, LockResult::Locked);
    FileLock third;
    EXPECT_EQ(lockNow("f.inf", LockKind::Exclusive, third), LockResult::Busy);  // the new file's lock is held
}

}  // namespace
}  // namespace kb::platform
