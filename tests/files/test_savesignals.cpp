// A save hit by a signal: the file holds the complete old or the complete
// new content whatever terminating signal arrives at whatever step, for a
// file with one link and with two; after a kill -9 in the middle of the
// in-place rewrite the complete copy survives, is named, and is not swept
// away by the next save. Each case runs in a child process that dies of
// the signal as the program would, through the program's own handler.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/modelreset.h"
#include "model/model.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace kb {
namespace {

using kbtest::listDir;
using kbtest::readBytes;
using kbtest::TempDir;
using kbtest::writeBytes;
using platform::SaveStep;

const int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Longer than one part of the rewrite, and the old longer than the new, so
// that a file cut short or not cut at all is neither of them.
const std::string kOld(12000, 'o');
const std::string kNew = std::string(9000, 'n') + "\r\n";

SaveStep g_step;
int g_signal = 0;

void signalAtStep(SaveStep step) {
    if (step == g_step) kill(getpid(), g_signal);
}

// The child's side: handlers as in the program, no core files.
void prepareChild() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    platform::installTerminatingHandlers(nullptr, true);
}

bool save(const std::string& content) {
    const platform::FileHandle h = platform::createForWrite("SAVE.INF");
    return h != platform::kNoFile && platform::writeChars(h, content.data(), content.size()) && platform::closeFile(h);
}

// Saves kNew in a child that is sent `sig` at `step`; the status it ends with.
int saveHitAt(SaveStep step, int sig) {
    const pid_t pid = fork();
    if (pid == 0) {
        prepareChild();
        g_step = step;
        g_signal = sig;
        platform::setSaveStepHook(signalAtStep);
        _exit(save(kNew) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

struct Layout {
    const char* name;
    bool twoLinks;
    std::vector<SaveStep> steps;
};

const Layout kLayouts[] = {
    {"one link", false, {SaveStep::CopyComplete, SaveStep::Renamed}},
    {"two links",
     true,
     {SaveStep::CopyComplete, SaveStep::CopyKept, SaveStep::TargetOpened, SaveStep::TargetPartWritten,
      SaveStep::TargetCut, SaveStep::TargetSynced, SaveStep::CopyRemoved}},
};

void prepareFiles(const TempDir& dir, bool twoLinks) {
    for (const std::string& n : listDir(dir.path)) ::unlink(dir.file(n).c_str());
    writeBytes(dir.file("SAVE.INF"), kOld);
    if (twoLinks) {
        ASSERT_EQ(::link(dir.file("SAVE.INF").c_str(), dir.file("LINK.INF").c_str()), 0);
    }
}

std::vector<std::string> expectedNames(bool twoLinks) {
    return twoLinks ? std::vector<std::string>{"LINK.INF", "SAVE.INF"} : std::vector<std::string>{"SAVE.INF"};
}

TEST(SaveSignals, EachTerminatingSignalAtEachStepLeavesTheOldOrTheNewFile) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const Layout& layout : kLayouts) {
        for (SaveStep step : layout.steps) {
            for (int sig : kSignals) {
                const std::string what = std::string(layout.name) + ", step " + std::to_string(static_cast<int>(step)) +
                                         ", signal " + std::to_string(sig);
                prepareFiles(dir, layout.twoLinks);
                const int status = saveHitAt(step, sig);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << what << ": status " << status;
                // Before the copy is in place the old file stays; from the
                // rename or the kept copy on, the save completes first.
                const std::string& want = step == SaveStep::CopyComplete ? kOld : kNew;
                EXPECT_EQ(readBytes(dir.file("SAVE.INF")), want) << what;
                if (layout.twoLinks) {
                    EXPECT_EQ(readBytes(dir.file("LINK.INF")), want) << what;
                }
                EXPECT_EQ(listDir(dir.path), expectedNames(layout.twoLinks)) << what;
            }
        }
    }
}

TEST(SaveSignals, AKillInTheRewriteLeavesTheCompleteCopyNamedAndKeptByTheNextSave) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (SaveStep step : kLayouts[1].steps) {
        const std::string what = "step " + std::to_string(static_cast<int>(step));
        prepareFiles(dir, true);
        const int status = saveHitAt(step, SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what;
        const std::string now = readBytes(dir.file("SAVE.INF"));
        EXPECT_EQ(readBytes(dir.file("LINK.INF")), now) << what;
        const std::string copy = platform::interruptedSaveCopy("SAVE.INF");
        if ((now == kOld && step == SaveStep::CopyComplete) || now == kNew) {
            // Not begun, or done: nothing to tell, and the next save sweeps
            // away what is left.
            EXPECT_EQ(copy, "") << what;
            ASSERT_TRUE(save(kNew)) << what;
            EXPECT_EQ(listDir(dir.path), expectedNames(true)) << what;
            continue;
        }
        // The old file (the rewrite had not begun) or a damaged one: the
        // complete copy is there and named.
        ASSERT_NE(copy, "") << what;
        EXPECT_EQ(copy.rfind(".SAVE.INF.new", 0), 0u) << what << ": " << copy;
        EXPECT_EQ(readBytes(dir.file(copy)), kNew) << what;
        // The next save's sweep leaves it, whatever that save writes.
        ASSERT_TRUE(save("weiter\r\n")) << what;
        EXPECT_EQ(readBytes(dir.file(copy)), kNew) << what;
        EXPECT_EQ(platform::interruptedSaveCopy("SAVE.INF"), copy) << what;
        // Once the file holds that content again the copy goes with the
        // next save's sweep.
        writeBytes(dir.file("SAVE.INF"), kNew);
        EXPECT_EQ(platform::interruptedSaveCopy("SAVE.INF"), "") << what;
        ASSERT_TRUE(save(kNew)) << what;
        EXPECT_EQ(listDir(dir.path), expectedNames(true)) << what;
    }
}

// Real saves of the parameter file, over and over in a child, hit by a
// terminating signal at a random moment: 300 signals for each layout.
TEST(SaveSignals, SignalsAtRandomMomentsOfRealSavesLeaveTheOldOrTheNewFile) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    kbtest::resetModel();
    parameterFileName = "SAVE.INF";
    std::string contents[2];
    for (int k = 0; k < 2; ++k) {
        simParameters.gamesPerBatch = static_cast<int16>(1000 + k);
        ASSERT_TRUE(SaveParameterFile());
        contents[k] = readBytes(dir.file("SAVE.INF"));
    }
    std::mt19937 random(23);
    for (const Layout& layout : kLayouts) {
        for (int round = 0; round < 300; ++round) {
            prepareFiles(dir, layout.twoLinks);
            writeBytes(dir.file("SAVE.INF"), contents[0]);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t pid = fork();
            if (pid == 0) {
                prepareChild();
                if (write(ready[1], "r", 1) != 1) _exit(2);
                for (int k = 1;; k ^= 1) {
                    simParameters.gamesPerBatch = static_cast<int16>(1000 + k);
                    SaveParameterFile();
                }
            }
            char c;
            ASSERT_EQ(read(ready[0], &c, 1), 1);
            close(ready[0]);
            close(ready[1]);
            const timespec pause{0, static_cast<long>(random() % 3000000)};
            nanosleep(&pause, nullptr);
            const int sig = kSignals[random() % 4];
            kill(pid, sig);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << round;
            const std::string now = readBytes(dir.file("SAVE.INF"));
            EXPECT_TRUE(now == contents[0] || now == contents[1]) << layout.name << ", round " << round;
            if (layout.twoLinks) {
                EXPECT_EQ(readBytes(dir.file("LINK.INF")), now) << round;
            }
            EXPECT_EQ(listDir(dir.path), expectedNames(layout.twoLinks)) << layout.name << ", round " << round;
            if (listDir(dir.path) != expectedNames(layout.twoLinks)) return;
        }
    }
}

}  // namespace
}  // namespace kb
