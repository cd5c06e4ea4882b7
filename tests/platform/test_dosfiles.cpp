// DOS names on the host file system: drive C: as the root, "\" and "/" as
// separators, case-insensitive lookup, wildcards in the existence test, and
// the replace-on-close writing of files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileutil.h"
#include "platform/files.h"

namespace kb::platform {
namespace {

using kbtest::listDir;
using kbtest::readBytes;
using kbtest::TempDir;
using kbtest::writeBytes;

// Changes the separators and nothing else, so the result keeps the host's spelling and has no
// drive letter.
std::string dosName(std::string hostPath) {
    for (char& c : hostPath)
        if (c == '/') c = '\\';
    return hostPath;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Failures come back as marker texts, so one EXPECT_EQ covers both content and outcome. `r` keeps
// the status that ended the loop, which tells a proper end from a read error.
std::string readAll(const std::string& name) {
    const FileHandle h = openForRead(name);
    if (h == kNoFile) return "<no file>";
    std::string s;
    char c = 0;
    ReadStatus r;
    while ((r = readChar(h, c)) == ReadStatus::Ok) s += c;
    closeFile(h);
    return r == ReadStatus::End ? s : "<read error>";
}

bool writeAll(const std::string& name, const std::string& text) {
    const FileHandle h = createForWrite(name);
    if (h == kNoFile) return false;
    const bool wrote = writeChars(h, text.data(), text.size());
    // closeFile stands first in the condition, so the handle is closed even when the write has
    // failed; the other order would skip the close.
    return closeFile(h) && wrote;
}

// The directories are made in mixed case, so a DOS name in capitals reaches the file only through
// the case-insensitive lookup. Relative names work because the temporary directory is the working
// directory.
class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        ASSERT_EQ(::mkdir(dir.file("Sub").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.file("Sub/Inner").c_str(), 0755), 0);
        writeBytes(dir.file("Sub/Inner/dm.dat"), "matrix");
    }
    TempDir dir;
};

TEST_F(DosFiles, CurrentDriveIsCAndItsDirectoryIsTheWorkingDirectory) {
    EXPECT_EQ(currentDrive(), 'C');
    EXPECT_EQ(currentDirectory('C'), dosName(dir.path));
    EXPECT_EQ(currentDirectory('c'), dosName(dir.path));
    // A drive other than C: has no directory of its own here and reports the root.
    EXPECT_EQ(currentDirectory('E'), "\\");
}

TEST_F(DosFiles, NamesMapToTheSameFileWhateverTheirSpelling) {
    // Here the whole path from the root is in capitals, so each component, those of the temporary
    // directory included, has to be looked up without regard to case.
    const std::string absUpper = "C:" + upper(dosName(dir.path)) + "\\SUB\\INNER\\DM.DAT";
    for (const std::string& name : {
             std::string("Sub/Inner/dm.dat"),  // plain host path
             std::string("./Sub/Inner/dm.dat"),
             dir.file("Sub/Inner/dm.dat"),
             std::string("SUB\\INNER\\DM.DAT"),
             std::string("sub/INNER\\Dm.DaT"),
             std::string("C:SUB\\INNER\\DM.DAT"),  // current directory of C:
             std::string("c:sub\\inner\\dm.dat"),
             absUpper,
             upper(dosName(dir.path)) + "\\SUB\\INNER\\DM.DAT",  // root of the current drive
             std::string("SUB\\\\INNER\\DM.DAT"),
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readAll(name), "matrix");
        EXPECT_TRUE(fileExists(name));
        std::string path;
        ASSERT_TRUE(hostPath(name, false, path));
        // The path handed back must carry the host's real spelling, since access() knows no DOS
        // names and minds the case.
        EXPECT_EQ(::access(path.c_str(), R_OK), 0);
    }
}

TEST_F(DosFiles, OpeningFailsCleanly) {
    ::mkdir(dir.file("Sub/sub").c_str(), 0755);
    // The last name has a NUL after "DM.DAT". Passed on as a C string it would end there and open
    // the existing file, so the name has to be refused as a whole.
    for (const std::string& name : {
             std::string("A:\\X\\DM.DAT"),      // no other drive on this host
             std::string("E:SUB\\INNER\\DM.DAT"),
             std::string("SUB\\MISSING\\DM.DAT"),
             std::string("SUB\\INNER\\NONE.DAT"),
             std::string("SUB\\INNER"),          // a directory
             std::string("SUB\\INNER\\*.DAT"),   // wildcards never open
             std::string("SUB\\INNER\\D?.DAT"),
             std::string(""),
             std::string("C:"),
             std::string("SUB\\INNER\\DM.DAT\\X"),
             std::string("SUB\\INNER\\DM.DAT") + std::string(1, '\0') + "X",
         }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(openForRead(name), kNoFile);
    }
    EXPECT_EQ(createForWrite("A:\\NEW.DAT"), kNoFile);
    EXPECT_EQ(createForWrite("MISSING\\NEW.DAT"), kNoFile);
    EXPECT_EQ(createForWrite("SUB\\INNER"), kNoFile);
    EXPECT_EQ(createForWrite("SUB\\*.DAT"), kNoFile);
    // None of the refused creates may leave a file behind, neither a target nor a temporary one.
    // The list is in byte order, capitals first.
    EXPECT_EQ(listDir(dir.file("Sub")), (std::vector<std::string>{"Inner", "sub"}));
    // The calls accept kNoFile and report failure, so a caller may pass on the result of a failed
    // open unchecked.
    EXPECT_FALSE(closeFile(kNoFile));
    char c = 0;
    EXPECT_EQ(readChar(kNoFile, c), ReadStatus::Error);
    EXPECT_FALSE(writeChars(kNoFile, "x", 1));
}

TEST_F(DosFiles, CaseVariantsResolveToTheExactSpellingElseTheFirstInSortedOrder) {
    writeBytes(dir.file("ab.txt"), "lower");
    writeBytes(dir.file("Ab.txt"), "mixed");
    writeBytes(dir.file("AB.TXT"), "upper");
    EXPECT_EQ(readAll("ab.txt"), "lower");
    EXPECT_EQ(readAll("Ab.txt"), "mixed");
    // No file is spelled "aB.txt", so the choice falls to byte order: "AB.TXT" comes before
    // "Ab.txt", and that before "ab.txt".
    EXPECT_EQ(readAll("aB.txt"), "upper");  // "AB.TXT" sorts first
    // A directory component takes a directory, not a file of that name.
    writeBytes(dir.file("SUB"), "a file");
    EXPECT_EQ(readAll("SUB/inner/dm.dat"), "<no file>");  // exact "SUB" is the file
    // "sUB" matches nothing exactly. The file "SUB" sorts first but cannot serve as a directory,
    // so "Sub" is taken.
    EXPECT_EQ(readAll("sUB/inner/dm.dat"), "matrix");
}

TEST_F(DosFiles, ExistenceTestMatchesWildcardsInTheLastComponent) {
    writeBytes(dir.file("Sub/Inner/other.txt"), "");
    // The directory holds dm.dat and other.txt. "D?.DAT" fits the first, while "?.DAT" asks for a
    // name of one character and fits neither. Directories do not count as files, which is why
    // "SUB" and "S*" are false, and a wildcard before the last component matches nothing.
    struct Case {
        const char* name;
        bool exists;
    } cases[] = {
        {"SUB\\INNER\\*.DAT", true},  {"SUB\\INNER\\D?.DAT", true}, {"SUB\\INNER\\*.*", true},
        {"SUB\\INNER\\*", true},      {"SUB\\INNER\\?.DAT", false}, {"SUB\\INNER\\*.XYZ", false},
        {"SUB\\*\\DM.DAT", false},    {"SUB\\INNER", false},        {"SUB", false},
        {"S*", false},                {"SUB\\INNER\\O*R.TXT", true}, {"A:\\*.*", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileExists(c.name), c.exists);
    }
}

TEST_F(DosFiles, ReadsThroughAnyBufferSize) {
    std::string big;
    // The pattern runs through the values 0 to 250, so NUL, line ends and Ctrl-Z are among them
    // and must come through as plain data. Its period of 251 does not line up with buffers of a
    // power of two, so a block lost or read twice would show.
    for (int k = 0; k < 3000; ++k) big += static_cast<char>(k % 251);
    writeBytes(dir.file("big.bin"), big);
    EXPECT_EQ(readAll("BIG.BIN"), big);

    const FileHandle h = openForRead("big.bin");
    // 3000 bytes are 428 fills of 7 and a last one of 4, so a partly filled buffer is read as
    // well.
    char small[7];
    ASSERT_TRUE(setFileBuffer(h, small, sizeof small));
    std::string got;
    char c = 0;
    while (readChar(h, c) == ReadStatus::Ok) got += c;
    EXPECT_EQ(got, big);
    EXPECT_EQ(readChar(h, c), ReadStatus::End);
    EXPECT_FALSE(setFileBuffer(h, small, sizeof small));  // only before any read
    EXPECT_TRUE(closeFile(h));
}

TEST_F(DosFiles, AWrittenFileReplacesTheOldOneOnlyWhenClosed) {
    writeBytes(dir.file("Sub/kelbrosa.inf"), "old");
    std::string text;
    for (int k = 0; k < 5000; ++k) text += static_cast<char>('a' + k % 26);

    const FileHandle h = createForWrite("SUB\\KELBROSA.INF");  // the existing file, any case
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(writeChars(h, text.data(), text.size()));
    // All the text has been accepted by now, yet the old content must still stand under the name
    // until the close.
    EXPECT_EQ(readBytes(dir.file("Sub/kelbrosa.inf")), "old");
    EXPECT_TRUE(closeFile(h));
    EXPECT_EQ(readBytes(dir.file("Sub/kelbrosa.inf")), text);
    // The replaced file keeps its own lower-case spelling although it was opened in capitals, and
    // no temporary file remains.
    EXPECT_EQ(listDir(dir.file("Sub")), (std::vector<std::string>{"Inner", "kelbrosa.inf"}));

    ASSERT_TRUE(writeAll("Sub/new file.txt", "x"));
    EXPECT_EQ(readBytes(dir.file("Sub/new file.txt")), "x");
}

// The temporary file beside a long name must still be a valid name.
TEST_F(DosFiles, AFileWithALongNameCanBeReplaced) {
    // 255 is the longest file name the usual Linux file systems take. A temporary name made by
    // adding to the target's name would no longer fit.
    for (std::size_t length : {200u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'L');
        writeBytes(dir.file(name), "old");
        ASSERT_TRUE(writeAll(name, "new"));
        EXPECT_EQ(readBytes(dir.file(name)), "new");
        EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{name, "Sub"}));
        ::unlink(dir.file(name).c_str());
    }
}

TEST_F(DosFiles, KeepsTheModeOfTheReplacedFileAndWritesThroughASymlink) {
    writeBytes(dir.file("real.inf"), "old");
    ::chmod(dir.file("real.inf").c_str(), 0640);
    // The link's target is relative, so it has to be resolved from the directory the link lies in.
    ASSERT_EQ(::symlink("real.inf", dir.file("link.inf").c_str()), 0);
    ASSERT_TRUE(writeAll("link.inf", "new"));
    EXPECT_EQ(readBytes(dir.file("real.inf")), "new");
    struct stat st {};
    // lstat looks at the link itself and shows that it was not replaced by a plain file; the stat
    // below follows it to the file whose mode must have survived.
    ASSERT_EQ(::lstat(dir.file("link.inf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(dir.file("real.inf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A write that fails half way (here: the file-size limit, which holds for
// root as well) leaves the old file untouched and no temporary file behind.
TEST_F(DosFiles, AFailedWriteLeavesTheOldFile) {
    writeBytes(dir.file("keep.inf"), "old content");
    std::string text(20000, 'x');

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, the write over the limit
    // returns an error instead, which is what the code under test has to handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 4096 bytes lie
    // well below the 20000 to be written.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileHandle h = createForWrite("KEEP.INF");
    // The results are kept in variables and checked after the limit is back. A failed ASSERT in
    // between would leave the test with the limit still in force for whatever runs next.
    bool wrote = h != kNoFile && writeChars(h, text.data(), text.size());
    const bool closed = closeFile(h);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(h, kNoFile);
    // Either call may be the one to notice: buffered bytes can be accepted first and fail when
    // they are written out at the close.
    EXPECT_FALSE(wrote && closed);
    EXPECT_EQ(readBytes(dir.file("keep.inf")), "old content");
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"Sub", "keep.inf"}));
}

TEST_F(DosFiles, AReadOnlyFileOrDirectoryIsNotReplaced) {
    // The superuser is not held back by mode bits, so the refusals below would not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    writeBytes(dir.file("ro.inf"), "old");
    ::chmod(dir.file("ro.inf").c_str(), 0444);
    // Renaming a new file over an old one needs write permission for the directory, not for the
    // file. The refusal therefore has to come from a look at the old file's own mode.
    EXPECT_EQ(createForWrite("ro.inf"), kNoFile);
    EXPECT_EQ(readBytes(dir.file("ro.inf")), "old");
    ::chmod(dir.file("Sub").c_str(), 0555);
    // With no write bit on the directory no new file can be made in it. The mode is put back
    // afterwards so that the directory can be emptied again.
    EXPECT_EQ(createForWrite("Sub/new.inf"), kNoFile);
    ::chmod(dir.file("Sub").c_str(), 0755);
}

namespace fulldisk {

// The file-size limit set when the save reaches a step: a disk that fills
// up during the in-place rewrite of a file with two links.
struct LimitAt {
    SaveStep step;
    rlim_t limit;
};
LimitAt g_limits[2];
void limitAtStep(SaveStep step) {
    for (const LimitAt& l : g_limits) {
        if (l.step != step) continue;
        struct rlimit r {};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = l.limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
}

}  // namespace fulldisk

// The new content is longer than the old, and the disk has no room beyond
// the old length once the rewrite starts: the old bytes go back and the
// copy goes away; when even that fails, the kept copy is named. Either way
// the system's reason is given.
TEST_F(DosFiles, AFullDiskDuringTheInPlaceRewritePutsTheOldBytesBackElseNamesTheCopy) {
    const std::string oldText(5000, 'o'), newText(9000, 'n');
    struct Case {
        const char* what;
        rlim_t duringRewrite;
        rlim_t whilePuttingBack;
        bool putBack;
    };
    const Case cases[] = {
        {"room for the old bytes", 5000, 5000, true},
        {"not even for them", 5000, 100, false},
    };
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dir.file("two.inf"), oldText);
        ASSERT_EQ(::link(dir.file("two.inf").c_str(), dir.file("other.inf").c_str()), 0);
        fulldisk::g_limits[0] = {SaveStep::TargetOpened, c.duringRewrite};
        fulldisk::g_limits[1] = {SaveStep::OldBytesBack, c.whilePuttingBack};
        setSaveStepHook(fulldisk::limitAtStep);
        const FileHandle h = createForWrite("two.inf");
        const bool wrote = h != kNoFile && writeChars(h, newText.data(), newText.size());
        const bool closed = closeFile(h);
        setSaveStepHook(nullptr);
        ::setrlimit(RLIMIT_FSIZE, &old);

        EXPECT_TRUE(wrote);
        EXPECT_FALSE(closed);
        EXPECT_EQ(lastWriteFailure().reason, std::strerror(EFBIG));
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("other.inf").c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u);  // still one file under two names
        if (c.putBack) {
            EXPECT_EQ(readBytes(dir.file("two.inf")), oldText);
            EXPECT_EQ(lastWriteFailure().keptCopy, "");
            EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"Sub", "other.inf", "two.inf"}));
        } else {
            EXPECT_NE(readBytes(dir.file("two.inf")), oldText);
            const std::string kept = lastWriteFailure().keptCopy;
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(readBytes(kept), newText);
            EXPECT_EQ(kept.rfind(".two.inf.new", 0), 0u);  // beside the file, as the name was given
            ::unlink(kept.c_str());
        }
        ::unlink(dir.file("two.inf").c_str());
        ::unlink(dir.file("other.inf").c_str());
    }
    std::signal(SIGXFSZ, previous);
}

// Root may give the new file the old one's owner and group; a user keeps
// at least the group where it is one of theirs (here: root only).
TEST_F(DosFiles, AReplacedFileKeepsItsOwnerGroupAndModeWhereTheProcessMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    for (int links : {1, 2}) {
        SCOPED_TRACE(links);
        writeBytes(dir.file("theirs.inf"), "old");
        ASSERT_EQ(::chown(dir.file("theirs.inf").c_str(), 4321, 8765), 0);
        ASSERT_EQ(::chmod(dir.file("theirs.inf").c_str(), 0640), 0);
        if (links == 2) {
            ASSERT_EQ(::link(dir.file("theirs.inf").c_str(), dir.file("link.inf").c_str()), 0);
        }
        ASSERT_TRUE(writeAll("theirs.inf", "new"));
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("theirs.inf").c_str(), &st), 0);
        EXPECT_EQ(readBytes(dir.file("theirs.inf")), "new");
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        ::unlink(dir.file("theirs.inf").c_str());
        ::unlink(dir.file("link.inf").c_str());
    }
}

// Every way a file cannot be written says why, as the system says it.
TEST_F(DosFiles, AWriteThatCannotStartGivesTheSystemsReason) {
    struct Case {
        const char* name;
        std::string reason;
    };
    const Case cases[] = {
        {"nodir/x.inf", std::strerror(ENOENT)},
        {"Sub", std::strerror(EISDIR)},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createHostFileForWrite(c.name), kNoFile);
        EXPECT_EQ(lastWriteFailure().reason, c.reason);
    }
}

// An output named exactly: no lookup of another spelling; a discarded file
// leaves the old one and nothing else.
TEST_F(DosFiles, AnExactlyNamedOutputIsTakenAsSpelledAndADiscardedOneLeavesNoTrace) {
    writeBytes(dir.file("SCORES.CSV"), "upper");
    FileHandle h = createHostFileForWrite("scores.csv");
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(writeChars(h, "lower", 5));
    ASSERT_TRUE(closeFile(h));
    EXPECT_EQ(readBytes(dir.file("SCORES.CSV")), "upper");
    EXPECT_EQ(readBytes(dir.file("scores.csv")), "lower");
    h = createHostFileForWrite("scores.csv");
    ASSERT_NE(h, kNoFile);
    ASSERT_TRUE(writeChars(h, "gone", 4));
    discardFile(h);
    EXPECT_EQ(readBytes(dir.file("scores.csv")), "lower");
    EXPECT_EQ(listDir(dir.path), (std::vector<std::string>{"SCORES.CSV", "Sub", "scores.csv"}));
}

}  // namespace
}  // namespace kb::platform
