// Buffered text files line by line, upper-casing and file-name completion.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/fileutil.h"
#include "files/textfile.h"
#include "platform/files.h"

namespace kb {
namespace {

using kbtest::readBytes;
using kbtest::TempDir;
using kbtest::writeBytes;

using Lines = std::vector<std::pair<std::string, int>>;  // line, status

// Makes a fixed number of reads instead of stopping at the end, so a case can also state what
// reads past the end return. `line` starts as "junk", which shows that a read with nothing to
// deliver empties it.
Lines readLines(const std::string& name, std::size_t capacity, int reads) {
    TextFile tf;
    EXPECT_EQ(OpenTextFile(tf, name, kOpenRead), kTextOk);
    Lines out;
    std::string line = "junk";
    for (int k = 0; k < reads; ++k) {
        const int status = ReadTextLine(tf, line, capacity);
        EXPECT_EQ(status, tf.status);
        out.emplace_back(line, status);
    }
    CloseTextFile(tf);
    return out;
}

TEST(TextFile, ReadsLinesByTheRules) {
    const std::string a100(100, 'a');
    const std::string b80(80, 'b');
    const std::string c300(300, 'c');
    // The number of entries in `expected` is also the number of reads made. Status 0 goes with a
    // delivered line, 3 with a read that finds no more text, so "abc" without a line end still
    // gives 0 first and 3 afterwards. A line of 300 characters at capacity 256 comes as 256 and
    // then 44. The Ctrl-Z literals are split in two because a hex escape would otherwise swallow a
    // following "c" or "d", and the NUL case passes its length because the literal alone would end
    // at the NUL.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t capacity;
        Lines expected;
    } cases[] = {
        {"CR dropped wherever it stands", "ab\rc\n", 80, {{"abc", 0}, {"", 3}}},
        {"CR LF lines", "one\r\ntwo\r\n", 80, {{"one", 0}, {"two", 0}, {"", 3}, {"", 3}}},
        {"empty lines", "\n\r\n", 80, {{"", 0}, {"", 0}, {"", 3}}},
        {"Ctrl-Z after the last line end", "x\r\n\x1a", 80, {{"x", 0}, {"", 3}, {"", 3}}},
        {"Ctrl-Z inside a line ends the text", "ab\x1a" "cd\n", 80, {{"ab", 0}, {"", 3}}},
        {"Ctrl-Z after a CR", "x\n\r\x1a" "more\n", 80, {{"x", 0}, {"", 3}}},
        {"long line in pieces", a100 + "\n", 80, {{a100.substr(0, 80), 0}, {a100.substr(80), 0}, {"", 3}}},
        {"300 characters at 256", c300 + "\r\n", 256, {{c300.substr(0, 256), 0}, {c300.substr(256), 0}, {"", 3}}},
        {"a full line takes its own line end", b80 + "\r\nnext\n", 80, {{b80, 0}, {"next", 0}, {"", 3}}},
        {"a full line before Ctrl-Z", b80 + "\x1a", 80, {{b80, 0}, {"", 3}}},
        {"last line without line end", "abc", 80, {{"abc", 0}, {"", 3}}},
        {"empty file", "", 80, {{"", 3}, {"", 3}}},
        {"NUL bytes are characters", std::string("a\0b\n", 4), 80, {{std::string("a\0b", 3), 0}, {"", 3}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in lower case and opened in upper case, so each case also goes through the
        // case-insensitive lookup.
        writeBytes(dir.file("t.txt"), c.bytes);
        EXPECT_EQ(readLines("T.TXT", c.capacity, static_cast<int>(c.expected.size())), c.expected);
    }
}

// A line without room takes no characters but still moves on, so that a
// loop reading to the end comes to it.
TEST(TextFile, AZeroCapacityReadStillReachesTheEnd) {
    TempDir dir;
    writeBytes(dir.file("z.txt"), "ab\r\n\ncd");
    // The bytes hold three lines, "ab", an empty one and "cd". Each uses up one read with status
    // 0, and the fourth read reports the end.
    EXPECT_EQ(readLines("Z.TXT", 0, 5), (Lines{{"", 0}, {"", 0}, {"", 0}, {"", 3}, {"", 3}}));
}

TEST(TextFile, OpenFailuresLeaveNothingOpen) {
    TempDir dir;
    TextFile tf;
    EXPECT_EQ(OpenTextFile(tf, "MISSING.TXT", kOpenRead), kTextOpenFailed);
    EXPECT_EQ(tf.file, nullptr);
    // Closing after a failed open must be harmless and must keep the status, so the reason can
    // still be asked for afterwards.
    CloseTextFile(tf);
    EXPECT_EQ(tf.status, kTextOpenFailed);

    writeBytes(dir.file("there.txt"), "x\n");
    // The file exists and 7 is none of the open modes, so the failure can come from the mode
    // alone.
    EXPECT_EQ(OpenTextFile(tf, "there.txt", 7), kTextBadMode);
    EXPECT_EQ(tf.file, nullptr);
    CloseTextFile(tf);
    EXPECT_EQ(tf.status, kTextBadMode);

    // A failed open must not be read: it yields nothing.
    std::string line = "x";
    ReadTextLine(tf, line, 80);
    EXPECT_EQ(line, "");
    EXPECT_NE(WriteText(tf, "x"), kTextOk);
}

TEST(TextFile, WritesTextAndCrLfAndIgnoresReadsOnAWrittenFile) {
    TempDir dir;
    TextFile tf;
    ASSERT_EQ(OpenTextFile(tf, "OUT.TXT", kOpenCreate), kTextOk);
    // A read on a file opened for creating reports success and leaves the caller's string as it
    // was, unlike a read after a failed open, which empties it.
    std::string line = "untouched";
    EXPECT_EQ(ReadTextLine(tf, line, 80), kTextOk);
    EXPECT_EQ(line, "untouched");
    EXPECT_EQ(WriteText(tf, "abc"), kTextOk);
    EXPECT_EQ(WriteLineEnd(tf), kTextOk);
    // The length 4 carries the NUL and the "f" into the call; "de" is what reaches the file.
    EXPECT_EQ(WriteText(tf, std::string("de\0f", 4)), kTextOk);  // a text ends at NUL
    EXPECT_EQ(WriteLineEnd(tf), kTextOk);
    std::string big(3000, 'z');
    EXPECT_EQ(WriteText(tf, big), kTextOk);
    // The status is checked again after the close, and the bytes are compared only then, when
    // everything written has been handed over.
    CloseTextFile(tf);
    EXPECT_EQ(tf.status, kTextOk);
    EXPECT_EQ(tf.file, nullptr);
    EXPECT_EQ(readBytes(dir.file("OUT.TXT")), "abc\r\nde\r\n" + big);

    // A file opened for reading cannot be written.
    ASSERT_EQ(OpenTextFile(tf, "out.txt", kOpenRead), kTextOk);
    EXPECT_EQ(WriteText(tf, "x"), kTextIoError);
    CloseTextFile(tf);
    EXPECT_EQ(readBytes(dir.file("OUT.TXT")), "abc\r\nde\r\n" + big);
}

TEST(TextFile, ACreateInAMissingDirectoryFails) {
    TempDir dir;
    // "plain" is an ordinary file, so no directory of that name can be found or made, and the
    // create has to fail.
    kbtest::writeBytes(dir.file("plain"), "file");
    TextFile tf;
    EXPECT_EQ(OpenTextFile(tf, "plain\\X.INF", kOpenCreate), kTextOpenFailed);  // the directory is a file
    EXPECT_EQ(tf.file, nullptr);
}

TEST(TextFile, UpperCaseChangesOnlyAToZ) {
    // The two high bytes are letters in Latin-1 and must come through unchanged: the conversion is
    // by byte range, not by locale.
    std::string s = "abz AZ 09 \xe4\xfc-_.:\\";
    UpperCase(s);
    EXPECT_EQ(s, "ABZ AZ 09 \xe4\xfc-_.:\\");
}

TEST(FileNames, CompleteFileNameOnDriveEInWork) {
    // Missing parts are filled in from the drive and directory given: "\dm.dat" lacks only the
    // drive, "dmat.txt" lacks both, and "a:\x\dm.dat" lacks neither. Extensions are cut to three
    // characters, as in "dm.text" to DM.TEX, and an absent name or extension becomes "*".
    const std::pair<const char*, const char*> cases[] = {
        {"dmat.txt", "E:\\WORK\\DMAT.TXT"},
        {"a:\\x\\dm.dat", "A:\\X\\DM.DAT"},
        {"\\dm.dat", "E:\\DM.DAT"},
        {"sub\\dm.dat", "E:\\WORK\\SUB\\DM.DAT"},
        {".\\dm.dat", "E:\\WORK\\DM.DAT"},
        {"dm.text", "E:\\WORK\\DM.TEX"},
        {"dm", "E:\\WORK\\DM.*"},
        {"dm.", "E:\\WORK\\DM.*"},
        {"*.txt", "E:\\WORK\\*.TXT"},
        {".txt", "E:\\WORK\\TXT.*"},  // the leading "." goes with the drive rule
        {"sub\\.txt", "E:\\WORK\\SUB\\*.TXT"},
        {"sub/dm.dat", "E:\\WORK\\SUB\\DM.DAT"},  // "/" separates like "\"
        {"e:dm.dat", "E:\\WORK\\DM.DAT"},
        {"dm.tar.gz", "E:\\WORK\\DM.TAR"},
        {"", "E:\\WORK\\*.*"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        std::string name = typed;
        CompleteFileNameIn(name, "E:", "\\WORK");
        EXPECT_EQ(name, expected);
    }
    std::string name = "dm.dat";
    // A root directory or a directory that already ends in a backslash must not lead to two
    // backslashes in a row.
    CompleteFileNameIn(name, "E:", "\\");
    EXPECT_EQ(name, "E:\\DM.DAT");
    name = "dm.dat";
    CompleteFileNameIn(name, "E:", "\\WORK\\");
    EXPECT_EQ(name, "E:\\WORK\\DM.DAT");
    name = "dm.dat";
    // "E:\WORK\" takes 8 of the 10 characters, which leaves room for "DM" and nothing of the
    // extension.
    CompleteFileNameIn(name, "E:", "\\WORK", 10);
    EXPECT_EQ(name, "E:\\WORK\\DM");  // cut to the caller's capacity
}

TEST(FileNames, CompleteFileNameUsesTheHostDirectoryAndTheResultOpens) {
    TempDir dir;
    writeBytes(dir.file("dmat.txt"), "1 2 3\n");
    std::string name = "dmat.txt";
    CompleteFileName(name);
    std::string expected = "C:" + platform::currentDirectory('C') + "\\DMAT.TXT";
    // The completed name comes out in upper case, host directory included, so the expected one is
    // raised in the same way.
    UpperCase(expected);
    // The path of the temporary directory may be long. A result beyond 80 characters is cut and
    // would neither match nor open, so the checks are then passed over.
    if (expected.size() <= 80) {
        EXPECT_EQ(name, expected);
        TextFile tf;
        EXPECT_EQ(OpenTextFile(tf, name, kOpenRead), kTextOk);
        std::string line;
        ReadTextLine(tf, line, 80);
        EXPECT_EQ(line, "1 2 3");
    }
    name = "dmat";
    CompleteFileName(name);
    // Here the length of the result itself is tested. Exactly 80 could already be a cut name,
    // hence "<" and not "<=".
    if (name.size() < 80) {
        EXPECT_TRUE(platform::fileExists(name));  // "DMAT.*" matches
        TextFile tf;
        EXPECT_EQ(OpenTextFile(tf, name, kOpenRead), kTextOpenFailed);  // but opens nothing
    }
}

}  // namespace
}  // namespace kb
