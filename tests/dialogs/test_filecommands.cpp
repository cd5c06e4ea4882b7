// Start-up loading, the load and save commands with their questions and
// messages, driven through the scripted key source.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "model/model.h"
#include "dialogs/dialogs.h"
#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "files/modelreset.h"
#include "files/paramfile.h"
#include "dialogs/scripted.h"
#include "platform/console.h"
#include "platform/filelock.h"
#include "platform/platform.h"

namespace kb {
namespace {

using kbtest::listDir;
using kbtest::readBytes;
using kbtest::resetModel;
using kbtest::ScriptedScreen;
using kbtest::TempDir;
using kbtest::writeBytes;

const std::string kVersion4 = "Version         = Kelbrosanter * 4\r\n";
const std::string kVersion3 = "Version         = Kelbrosanter * 3\r\n";
const std::string kSettings =
    "Torw-Wuerfel    = 55\r\n"
    "Team x          = 12-110110910-112131108-11415-102000304010000010002\r\n";

const char* const kMissingMessage = "Die angegebene Parameter-Datei existiert noch nicht!";
const char* const kOldVersionMessage = "Die Datei wurde nicht geladen - alte Version!";
const char* const kWriteFailedMessage = "Datei nicht geschrieben: ";
const char* const kChangedQuestion = " Datei wurde inzwischen veraendert - trotzdem ueberschreiben (J/N) ? ";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LoadSave : public ::testing::Test {
protected:
    void SetUp() override {
        resetModel();
        platform::setArguments({});
    }
    void TearDown() override {
        platform::setArguments({});
        resetModel();
    }
    // Some state a load must clear or a rejected load must keep.
    void markState() {
        stats(3, 2).games = 100;
        stats(3, 2).draws = 100;
        lineup(2).goalkeeper = 9;
        lineup(2).rowValues[1] = 9;
        lineup(2).rowValues.total = 9;
    }
    bool stateKept() { return stats(3, 2).games == 100 && lineup(2).rowValueTotal() == 9; }

    TempDir dir;
    ScriptedScreen screen;
};

TEST_F(LoadSave, StartupWithAMissingNamedFileShowsTheMessageOnceAndSaveCreatesIt) {
    const std::string name = dir.file("neu.inf");
    platform::setArguments({name, "ignored.inf"});
    screen.keys.keys("xZ");
    StartupLoad();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 2u);  // the message's key, then the sentinel
    EXPECT_TRUE(contains(screen.keys.screensAtKey[0], kMissingMessage));
    EXPECT_EQ(parameterFileName, name);
    EXPECT_EQ(simParameters.goalkeeperDie, 28);
    EXPECT_TRUE(contains(platform::rowText(1), "Kelbrosanter"));  // the main screen is drawn

    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');  // a successful save shows nothing
    EXPECT_EQ(listDir(dir.path), std::vector<std::string>{"neu.inf"});
    EXPECT_EQ(readBytes(name).substr(0, kVersion4.size()), kVersion4);
}

TEST_F(LoadSave, StartupNamesTheCompleteCopyOfASaveThatWasCutShort) {
    // What a kill -9 in the middle of rewriting a file with two links
    // leaves: the file cut short, the complete copy beside it.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string copy = ".KELBROSA.INF.new" + std::to_string(gone) + "-3";
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + kSettings.substr(0, 10));
    writeBytes(dir.file(copy), kVersion4 + kSettings);
    screen.keys.keys("xZ");
    StartupLoad();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 2u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[0], "Speichern unterbrochen! Kopie: " + copy));
    // Once the file is whole again there is nothing to tell.
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + kSettings);
    screen.keys.keys("Z");
    StartupLoad();
    screen.expectNextKey('Z');
}

TEST_F(LoadSave, StartupSetsTheStartValuesAndLoadsTheDefaultFileSilently) {
    simParameters.gamesPerBatch = 77;
    displaySettings.updateFrequency = 9;
    batchCounter = 4;
    simParameters.obfRule = false;
    simParameters.disciplineMatrixFile = "X";
    obfRuleLabel = "?";
    markState();
    screen.keys.keys("Z");
    StartupLoad();  // no argument, no KELBROSA.INF: defaults, no message
    screen.expectNextKey('Z');
    EXPECT_EQ(simParameters.gamesPerBatch, 1000);
    EXPECT_EQ(displaySettings.updateFrequency, 5);
    EXPECT_EQ(batchCounter, 0);
    EXPECT_TRUE(simParameters.obfRule);
    EXPECT_EQ(simParameters.disciplineMatrixFile, "");
    EXPECT_EQ(obfRuleLabel, "<Oberfoul>");
    EXPECT_EQ(parameterFileName, "KELBROSA.INF");
    EXPECT_EQ(stats(3, 2).games, 0);
    EXPECT_FALSE(lineup(2).active());

    writeBytes(dir.file("kelbrosa.inf"), kVersion4 + kSettings);  // found whatever its case
    screen.keys.keys("Z");
    StartupLoad();
    screen.expectNextKey('Z');
    EXPECT_EQ(simParameters.goalkeeperDie, 55);
    EXPECT_EQ(lineup(6).rowValueTotal(), 138);
}

TEST_F(LoadSave, AnOldVersionIsReportedAtStartupAndByTheLoadCommand) {
    writeBytes(dir.file("old.inf"), kVersion3 + kSettings);
    platform::setArguments({"old.inf"});
    screen.keys.keys("xZ");
    StartupLoad();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 2u);  // the message's key, then the sentinel
    EXPECT_TRUE(contains(screen.keys.screensAtKey[0], kOldVersionMessage));
    EXPECT_EQ(simParameters.goalkeeperDie, 28);
    EXPECT_FALSE(lineup(6).active());

    markState();
    screen.keys.screensAtKey.clear();
    screen.keys.keys("jxZ");
    LoadCommand();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 3u);
    const std::string atMessage = screen.keys.screensAtKey[1];
    EXPECT_TRUE(contains(atMessage, kOldVersionMessage));
    // The message stands in the line below the question.
    EXPECT_TRUE(contains(atMessage.substr(81 * 23, 80), kOldVersionMessage));
    EXPECT_TRUE(stateKept());
    EXPECT_EQ(simParameters.goalkeeperDie, 28);
    EXPECT_TRUE(contains(platform::rowText(1), "Kelbrosanter"));  // redrawn after the message
}

TEST_F(LoadSave, TheLoadCommandAsksFirst) {
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + kSettings);
    for (int answer : {int('n'), int('N'), 27, 13, int(' '), int('y'), 0}) {
        SCOPED_TRACE(answer);
        markState();
        screen.keys.key(answer);
        screen.keys.keys("Z");
        LoadCommand();
        screen.expectNextKey('Z');
        EXPECT_TRUE(stateKept());
        EXPECT_EQ(simParameters.goalkeeperDie, 28);
        EXPECT_TRUE(contains(platform::rowText(23), "Werte aus Datei laden (J/N) ?"));
    }
    for (int answer : {int('j'), int('J')}) {
        SCOPED_TRACE(answer);
        resetModel();
        markState();
        screen.keys.key(answer);
        screen.keys.keys("Z");
        LoadCommand();
        screen.expectNextKey('Z');
        EXPECT_EQ(stats(3, 2), PairingStats{});
        EXPECT_FALSE(lineup(2).active());
        EXPECT_EQ(lineup(6).rowValueTotal(), 138);
        EXPECT_EQ(simParameters.goalkeeperDie, 55);
    }
}

TEST_F(LoadSave, LoadingAMissingFileChangesNothingAndSaysNothing) {
    parameterFileName = "NIRGENDS.INF";
    markState();
    screen.keys.keys("jZ");
    LoadCommand();
    screen.expectNextKey('Z');
    EXPECT_TRUE(stateKept());
    EXPECT_TRUE(contains(platform::rowText(1), "Kelbrosanter"));
}

TEST_F(LoadSave, TheSaveCommandAsksFirstAndWritesTheFile) {
    lineup(3).goalkeeper = 5;
    lineup(3).rowValues[1] = 5;
    lineup(3).rowValues.total = 5;
    screen.keys.keys("nZ");
    SaveCommand();
    screen.expectNextKey('Z');
    EXPECT_TRUE(listDir(dir.path).empty());

    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');
    const std::string file = readBytes(dir.file("KELBROSA.INF"));
    EXPECT_EQ(file.substr(0, kVersion4.size()), kVersion4);
    EXPECT_TRUE(contains(file, "\r\nTeam c          = 0500-1-1-100000000000000000000\r\n"));
    EXPECT_FALSE(contains(platform::rowText(24), kWriteFailedMessage));
}

TEST_F(LoadSave, AFailedSaveIsReportedAndTheOldFileStays) {
    writeBytes(dir.file("plain"), "not a directory");
    parameterFileName = "plain/KELBROSA.INF";
    screen.keys.keys("jxZ");
    SaveCommand();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 3u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[1], kWriteFailedMessage));
    // Below the question, like the messages of the load command.
    EXPECT_EQ(platform::rowText(24).substr(0, 2 + std::string(kWriteFailedMessage).size()),
              std::string("  ") + kWriteFailedMessage);
    EXPECT_EQ(readBytes(dir.file("plain")), "not a directory");

    // A write that fails half way, as on a full disk (the file-size limit
    // holds for root as well): the old file is kept byte for byte.
    const std::string old = kVersion4 + "Torw-Wuerfel    = 12\r\n";
    writeBytes(dir.file("KELBROSA.INF"), old);
    parameterFileName = "KELBROSA.INF";
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    screen.keys.screensAtKey.clear();
    screen.keys.keys("jxZ");
    SaveCommand();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 3u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[1], kWriteFailedMessage + std::string(std::strerror(EFBIG))));
    EXPECT_EQ(readBytes(dir.file("KELBROSA.INF")), old);
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"KELBROSA.INF", "plain"}));
}

// The file on disk changed since the program read it (another program
// saved it): the save asks, and only J overwrites. The same bytes written
// again are no change; after a save, that save's file is the one known.
TEST_F(LoadSave, ASaveOverAFileChangedOnDiskAsksAndKeepsTheDisksVersionByDefault) {
    const std::string theirs = kVersion4 + "Torw-Wuerfel    = 77\r\n";
    struct Case {
        const char* what;
        bool fileAtStart;
        std::string onDisk;  // written by "another program" before the save ("": nothing)
        const char* answers;
        bool asked;
        bool overwritten;
    };
    const Case cases[] = {
        {"unchanged", true, "", "j", false, true},
        {"the same bytes again", true, kVersion4 + kSettings, "j", false, true},
        {"changed, J", true, theirs, "jj", true, true},
        {"changed, n", true, theirs, "jn", true, false},
        {"changed, RETURN", true, theirs, "j\r", true, false},
        {"changed, ESC", true, theirs, "j\x1b", true, false},
        {"created since a start without it, j", false, theirs, "jj", true, true},
        {"created since a start without it, N", false, theirs, "jN", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetModel();
        ::unlink(dir.file("KELBROSA.INF").c_str());
        if (c.fileAtStart) writeBytes(dir.file("KELBROSA.INF"), kVersion4 + kSettings);
        screen.keys.keys("Z");
        StartupLoad();
        screen.expectNextKey('Z');
        simParameters.goalkeeperDie = 33;
        if (!c.onDisk.empty()) writeBytes(dir.file("KELBROSA.INF"), c.onDisk);
        const std::string before = readBytes(dir.file("KELBROSA.INF"));
        screen.keys.screensAtKey.clear();
        screen.keys.keys(c.answers);
        screen.keys.keys("Z");
        SaveCommand();
        screen.expectNextKey('Z');
        ASSERT_EQ(screen.keys.screensAtKey.size(), c.asked ? 3u : 2u);
        if (c.asked) {
            EXPECT_TRUE(contains(screen.keys.screensAtKey[1], kChangedQuestion));
        }
        const std::string after = readBytes(dir.file("KELBROSA.INF"));
        EXPECT_EQ(contains(after, "Torw-Wuerfel    = 33\r\n"), c.overwritten);
        if (!c.overwritten) {
            EXPECT_EQ(after, before);
            continue;
        }
        // The file just written is the one known now: no question.
        simParameters.goalkeeperDie = 34;
        screen.keys.screensAtKey.clear();
        screen.keys.keys("jZ");
        SaveCommand();
        screen.expectNextKey('Z');
        EXPECT_EQ(screen.keys.screensAtKey.size(), 2u);
        EXPECT_TRUE(contains(readBytes(dir.file("KELBROSA.INF")), "Torw-Wuerfel    = 34\r\n"));
    }
}

// Another program holds the file's writer lock for longer than the save
// waits: the save gives up with its message and writes nothing.
TEST_F(LoadSave, ASaveWhileAnotherProgramWritesTheFileGivesUp) {
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + kSettings);
    platform::FileLock other;
    int error = 0;
    ASSERT_EQ(platform::lockFile("KELBROSA.INF", platform::LockKind::Exclusive, 0, other, error),
              platform::LockResult::Locked);
    screen.keys.keys("jxZ");
    SaveCommand();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 3u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[1], "Die Datei wird gerade von einem anderen Programm geschrieben!"));
    EXPECT_EQ(readBytes(dir.file("KELBROSA.INF")), kVersion4 + kSettings);
}

TEST_F(LoadSave, ASaveIntoAReadOnlyDirectoryIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only directories";
    ASSERT_EQ(::mkdir(dir.file("ro").c_str(), 0755), 0);
    writeBytes(dir.file("ro/KELBROSA.INF"), "old");
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0555), 0);
    parameterFileName = "ro/KELBROSA.INF";
    screen.keys.keys("jxZ");
    SaveCommand();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 3u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[1], kWriteFailedMessage));
    ::chmod(dir.file("ro").c_str(), 0755);
    EXPECT_EQ(readBytes(dir.file("ro/KELBROSA.INF")), "old");
    EXPECT_EQ(listDir(dir.file("ro")), std::vector<std::string>{"KELBROSA.INF"});
}

// A parameter file that is there but not taken over is reported at start-up
// as by the load command, so that no save overwrites it unawares.
TEST_F(LoadSave, AFileThatIsThereButNotLoadedIsReportedAtStartupAndByLoad) {
    writeBytes(dir.file("old.inf"), kVersion3 + kSettings);
    ASSERT_EQ(::mkfifo(dir.file("fifo.inf").c_str(), 0644), 0);  // cannot be read as a file
    std::string huge = kVersion4;  // more keyword lines than a load takes
    for (int k = 0; k < 70000; ++k) {
        std::string keyword = "Zeile" + std::to_string(k);
        keyword.resize(15, ' ');
        huge += keyword + " = 1\r\n";
    }
    writeBytes(dir.file("huge.inf"), huge);
    ASSERT_EQ(::mkdir(dir.file("ordner.inf").c_str(), 0755), 0);
    const struct {
        std::string name;
        const char* message;
    } cases[] = {
        {"old.inf", kOldVersionMessage},
        {"fifo.inf", "Die Parameter-Datei konnte nicht gelesen werden!"},
        {"huge.inf", "Die Parameter-Datei konnte nicht gelesen werden!"},
        {"ordner.inf", "Die Parameter-Datei ist ein Verzeichnis!"},
        {dir.file("ordner.inf"), "Die Parameter-Datei ist ein Verzeichnis!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool startup : {true, false}) {
            resetModel();
            markState();
            screen.keys.screensAtKey.clear();
            if (startup) {
                platform::setArguments({c.name});
                platform::gotoXY(1, 1);  // where the program starts
                screen.keys.keys("xZ");
                StartupLoad();
                EXPECT_EQ(stats(3, 2).games, 0);  // start values
            } else {
                parameterFileName = c.name;
                screen.keys.keys("jxZ");
                LoadCommand();
                EXPECT_TRUE(stateKept());
            }
            screen.expectNextKey('Z');
            const std::size_t messageAt = startup ? 0 : 1;
            ASSERT_EQ(screen.keys.screensAtKey.size(), messageAt + 2);
            EXPECT_TRUE(contains(screen.keys.screensAtKey[messageAt], c.message))
                << screen.keys.screensAtKey[messageAt];
            EXPECT_FALSE(contains(screen.keys.screensAtKey[messageAt], kMissingMessage));
            EXPECT_EQ(parameterFileName, c.name);
            EXPECT_EQ(simParameters.goalkeeperDie, 28);
            EXPECT_TRUE(contains(platform::rowText(1), "Kelbrosanter"));
        }
    }
}

TEST_F(LoadSave, AByteOrderMarkBeforeTheVersionLineIsNoObstacle) {
    writeBytes(dir.file("KELBROSA.INF"), "\xEF\xBB\xBF" + kVersion4 + kSettings);
    screen.keys.keys("Z");
    StartupLoad();
    screen.expectNextKey('Z');  // no message
    EXPECT_EQ(simParameters.goalkeeperDie, 55);
    EXPECT_EQ(lineup(6).rowValueTotal(), 138);
}

// The matrix named in a parameter file is the one in force after a start-up
// or a load; one that cannot be read is reported and its name kept.
TEST_F(LoadSave, TheMatrixFileNamedInTheParameterFileIsRead) {
    writeBytes(dir.file("meine.mat"), "9 9 9\r\n8\r\n");
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + "DMatrix-Datei   = MEINE.MAT\r\n" + kSettings);
    screen.keys.keys("Z");
    StartupLoad();
    screen.expectNextKey('Z');  // no matrix view, no message
    EXPECT_EQ(simParameters.disciplineMatrixFile, "MEINE.MAT");
    EXPECT_EQ(disciplineMatrix.at(1, 2), 9);
    EXPECT_EQ(disciplineMatrix.at(2, 0), 8);
    EXPECT_EQ(disciplineMatrix.at(3, 10), 0);

    // The load command reads it again.
    writeBytes(dir.file("meine.mat"), "7 7 7\r\n");
    screen.keys.keys("jZ");
    LoadCommand();
    screen.expectNextKey('Z');
    EXPECT_EQ(disciplineMatrix.at(1, 2), 7);
}

TEST_F(LoadSave, AMatrixFileThatCannotBeReadIsReportedKeptAndReadWhenChosenAgain) {
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + "DMatrix-Datei   = MEINE.MAT\r\n" + kSettings);
    const int16 builtIn = disciplineMatrix.at(10, 10);
    screen.keys.keys("xZ");
    StartupLoad();
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 2u);
    EXPECT_TRUE(contains(screen.keys.screensAtKey[0], " Die Matrix-Datei MEINE.MAT konnte nicht gelesen werden!  (Taste druecken)"));
    EXPECT_EQ(simParameters.goalkeeperDie, 55);  // the rest was loaded
    EXPECT_EQ(simParameters.disciplineMatrixFile, "MEINE.MAT");
    EXPECT_EQ(disciplineMatrix.at(10, 10), builtIn);

    // The name survives a save.
    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');
    EXPECT_TRUE(contains(readBytes(dir.file("KELBROSA.INF")), "\r\nDMatrix-Datei   = MEINE.MAT\r\n"));

    // Once the file is there, choosing the same name in the dialog reads it.
    writeBytes(dir.file("meine.mat"), "5 5 5\r\n");
    screen.keys.keys("dMEINE.MAT\r\rvZ");  // "v" for the matrix view
    EXPECT_TRUE(EditParameters());
    screen.expectNextKey('Z');
    EXPECT_EQ(simParameters.disciplineMatrixFile, "MEINE.MAT");
    EXPECT_EQ(disciplineMatrix.at(1, 2), 5);
    EXPECT_EQ(disciplineMatrix.at(10, 10), 0);
}

// A message naming a file fits its row with its key prompt: the name's
// trailing blanks dropped and its middle shortened where the row is short.
TEST_F(LoadSave, AStartupMessageNamingAMatrixFileFitsItsRow) {
    writeBytes(dir.file("KELBROSA.INF"), kVersion4 + "DMatrix-Datei   = C:\\DM\\MATRIX.TXT  \r\n" + kSettings);
    screen.keys.keys("xZ");
    StartupLoad();
    screen.expectNextKey('Z');
    ASSERT_GE(screen.keys.screensAtKey.size(), 1u);
    const std::string firstRow = screen.keys.screensAtKey[0].substr(0, 81);
    EXPECT_EQ(firstRow, " Die Matrix-Datei C:\\DM...X.TXT konnte nicht gelesen werden!  (Taste druecken)  \n");
    // The name itself is kept as the file gave it, for the next save.
    EXPECT_EQ(simParameters.disciplineMatrixFile, "C:\\DM\\MATRIX.TXT  ");
}

// A save keeps what stands around the file: links and the mode.
TEST_F(LoadSave, ASaveWritesThroughLinksAndKeepsTheMode) {
    // A dangling symbolic link: the file it names is created, the link stays.
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/ziel.inf", dir.file("KELBROSA.INF").c_str()), 0);
    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');
    struct stat lst {};
    ASSERT_EQ(::lstat(dir.file("KELBROSA.INF").c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_EQ(readBytes(dir.file("real/ziel.inf")).substr(0, kVersion4.size()), kVersion4);

    // Two hard links to one file with mode 0640: rewritten in place, both
    // names see the new content, nothing is left next to it.
    const std::string a = dir.file("a.inf"), b = dir.file("b.inf");
    writeBytes(a, "old\r\n");
    ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(a.c_str(), &before), 0);
    parameterFileName = a;
    simParameters.goalkeeperDie = 42;
    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');
    struct stat after {};
    ASSERT_EQ(::stat(b.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(a), readBytes(b));
    EXPECT_TRUE(contains(readBytes(b), "Torw-Wuerfel    = 42\r\n"));
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"KELBROSA.INF", "a.inf", "b.inf", "real"}));

    // A plain file keeps its mode too.
    writeBytes(dir.file("c.inf"), "old\r\n");
    ASSERT_EQ(::chmod(dir.file("c.inf").c_str(), 0600), 0);
    parameterFileName = "c.inf";
    screen.keys.keys("jZ");
    SaveCommand();
    screen.expectNextKey('Z');
    ASSERT_EQ(::stat(dir.file("c.inf").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace kb
