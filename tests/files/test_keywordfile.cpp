// The keyword file: sixteen handles, lookups by normalised keyword, the
// line layout, loading and writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/fileutil.h"
#include "files/keywordfile.h"

namespace kb {
namespace {

using kbtest::pathExists;
using kbtest::readBytes;
using kbtest::TempDir;
using kbtest::writeBytes;

// Checks the keyword file module through its integer handles: a test assigns a name to a handle,
// loads or puts lines, reads them back or writes them out, and releases the handle. The slots
// behind the handles outlive a single test, so the fixture resets them before and after each one.
// Its TempDir exists before SetUp and goes after TearDown, so relative names such as F.INF resolve
// inside a fresh directory. Written files are compared byte for byte, which pins the column layout
// as well as the values.
class KeywordFile : public ::testing::Test {
protected:
    void SetUp() override { InitKeywordFiles(); }
    void TearDown() override { InitKeywordFiles(); }
    TempDir dir;
};

TEST_F(KeywordFile, SixteenHandlesThenNo) {
    std::vector<int> handles;
    for (int k = 0; k < 16; ++k) {
        int h = 99;
        ASSERT_TRUE(AssignKeywordFile("F.INF", h));
        EXPECT_EQ(h, k);  // lowest free slot
        handles.push_back(h);
    }
    // All sixteen slots are taken here. The 99 shows that a refused request overwrites the
    // caller's variable with -1 and does not leave it alone.
    int h = 99;
    EXPECT_FALSE(AssignKeywordFile("F.INF", h));
    EXPECT_EQ(h, -1);

    // Releasing takes the variable by reference and sets it to -1, so the old number cannot be
    // used by accident; slot 5 is then the lowest free one and is handed out next.
    ReleaseKeywordFile(handles[5]);
    EXPECT_EQ(handles[5], -1);
    ASSERT_TRUE(AssignKeywordFile("F.INF", h));
    EXPECT_EQ(h, 5);

    // -1 and free or impossible slots behave as not in use.
    int none = -1;
    // A lookup through an unused handle leaves the output string as it was. This differs from a
    // missing keyword on a handle in use, which empties it.
    std::string v = "kept";
    EXPECT_FALSE(LoadKeywordFile(-1));
    EXPECT_FALSE(GetKeywordValue(-1, "Version", v));
    EXPECT_EQ(v, "kept");
    EXPECT_FALSE(GetKeywordValue(16, "Version", v));
    EXPECT_FALSE(WriteKeywordFile(-1));
    // These calls report nothing, so the check is simply that they return without touching a slot
    // out of range.
    PutKeywordValue(-1, "Version", "x");
    RemoveKeyword(-1, "Version");
    ReleaseKeywordFile(none);
    EXPECT_EQ(none, -1);
    int outside = 40;
    ReleaseKeywordFile(outside);
    EXPECT_EQ(outside, -1);
}

TEST_F(KeywordFile, PutAndGetByNormalisedKeyword) {
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile("OUT.INF", h));
    PutKeywordValue(h, "Version", "one");
    PutKeywordValue(h, "Farben", "7 1");
    PutKeywordValue(h, " Version", "two");  // the same line, kept in its place
    PutKeywordValue(h, "Oberfoulstrafen", "J");
    PutKeywordValue(h, "Oberfoulstrafen-und-mehr", "N");  // cut to 15: the same keyword
    // Values are cut to 60 characters when stored, and the optional last argument of
    // GetKeywordValue can shorten the result further, here to 10.
    PutKeywordValue(h, "Long", std::string(70, 'v'));
    PutKeywordValue(h, "Empty", "");

    std::string v;
    EXPECT_TRUE(GetKeywordValue(h, "Version", v));
    EXPECT_EQ(v, "two");
    EXPECT_TRUE(GetKeywordValue(h, "   Version   ", v));
    EXPECT_EQ(v, "two");
    EXPECT_TRUE(GetKeywordValue(h, "Oberfoulstrafen", v));
    EXPECT_EQ(v, "N");
    EXPECT_TRUE(GetKeywordValue(h, "Long", v));
    EXPECT_EQ(v, std::string(60, 'v'));
    EXPECT_TRUE(GetKeywordValue(h, "Long", v, 10));
    EXPECT_EQ(v, std::string(10, 'v'));
    // The return value tells an empty entry from a missing one: both give an empty string, but
    // only the entry that exists gives true.
    EXPECT_TRUE(GetKeywordValue(h, "Empty", v));
    EXPECT_EQ(v, "");
    v = "x";
    EXPECT_FALSE(GetKeywordValue(h, "version", v));  // case counts
    EXPECT_EQ(v, "");
    RemoveKeyword(h, "Farben");
    EXPECT_FALSE(GetKeywordValue(h, "Farben", v));

    ASSERT_TRUE(WriteKeywordFile(h));
    ReleaseKeywordFile(h);
    // The keyword is padded to 15 columns, '=' stands in column 17 and the value starts in column
    // 19. Lines keep the order in which they were first put, so Version stays on top although its
    // value was replaced later, and the removed Farben leaves no gap.
    EXPECT_EQ(readBytes(dir.file("OUT.INF")),
              "Version         = two\r\n"
              "Oberfoulstrafen = N\r\n"
              "Long            = " + std::string(60, 'v') + "\r\n"
              "Empty           = \r\n");
}

TEST_F(KeywordFile, WritingNothingCreatesNoFile) {
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile("NONE.INF", h));
    // Removing keywords that are not there adds no lines, so the slot is still empty when the
    // write is tried.
    RemoveKeyword(h, "Version");
    RemoveKeyword(h, "Team a");
    EXPECT_FALSE(WriteKeywordFile(h));
    EXPECT_FALSE(pathExists(dir.file("NONE.INF")));
    ReleaseKeywordFile(h);
}

TEST_F(KeywordFile, LoadKeepsOnlyKeywordLinesAndTheFirstOccurrenceCounts) {
    // The length must be exactly 256, where the reader breaks a long line. With 255 the next piece
    // would start at "lfm-Fehl-Wk", with 257 at "#Elfm-Fehl-Wk", and the lookup below would fail.
    const std::string junk256(256, '#');
    writeBytes(dir.file("in.inf"),
               "; a remark\r\n"
               "Torw-Wuerfel    = 12\r\n"
               "Torw-Wuerfel    = 13\r\n"
               " Ausp-Wuerfel   = 14\r\n"      // starts in column 2: '=' in column 17, keyword differs
               "Elfm-Wuerfel   = 15\r\n"       // '=' in column 16
               "Elfm-Wahrsch.    = 16\r\n"     // '=' in column 18
               "Short = 1\r\n"
               "Farben          = " + std::string(70, 'f') + "\r\n" +
               junk256 + "Elfm-Fehl-Wk    = 7\r\n"  // the piece after 256 characters is a line of its own
               "Team a          =\r\n"         // shorter than 19 characters: empty value
               "\r\n");
    int h = -1;
    // The file was written as in.inf, so this load also needs the name to be found regardless of
    // case.
    ASSERT_TRUE(AssignKeywordFile("IN.INF", h));
    ASSERT_TRUE(LoadKeywordFile(h));
    std::string v;
    EXPECT_TRUE(GetKeywordValue(h, "Torw-Wuerfel", v));
    EXPECT_EQ(v, "12");
    // Blanks around the keyword passed to a lookup are dropped, but a loaded line keeps its
    // leading blank, so the two do not meet.
    EXPECT_FALSE(GetKeywordValue(h, "Ausp-Wuerfel", v));  // the shifted line matches nothing
    EXPECT_FALSE(GetKeywordValue(h, "Elfm-Wuerfel", v));
    EXPECT_FALSE(GetKeywordValue(h, "Elfm-Wahrsch.", v));
    EXPECT_FALSE(GetKeywordValue(h, "Short", v));
    EXPECT_TRUE(GetKeywordValue(h, "Farben", v));
    EXPECT_EQ(v, std::string(60, 'f'));
    EXPECT_TRUE(GetKeywordValue(h, "Elfm-Fehl-Wk", v));
    EXPECT_EQ(v, "7");
    EXPECT_TRUE(GetKeywordValue(h, "Team a", v));
    EXPECT_EQ(v, "");
    ReleaseKeywordFile(h);
}

TEST_F(KeywordFile, LoadFailsOnAMissingFileAndSurvivesBinaryData) {
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile("MISSING.INF", h));
    EXPECT_FALSE(LoadKeywordFile(h));
    ReleaseKeywordFile(h);

    std::string bytes;
    // 7919 is odd, so its multiples run through all 256 byte values in every 256 steps; the data
    // therefore holds NULs, line ends and control characters.
    for (int k = 0; k < 20000; ++k)
        if ((k * 7919) % 256 != 26) bytes += static_cast<char>((k * 7919) % 256);  // no Ctrl-Z: it would end the text
    // The explicit length of 22 carries the text past its NUL, where a plain literal would stop.
    // The leading line feed ends the binary data, so that Version starts in column 1.
    bytes += std::string("\nVersion         = a\0b", 22);
    writeBytes(dir.file("bin.inf"), bytes);
    ASSERT_TRUE(AssignKeywordFile("bin.inf", h));
    EXPECT_TRUE(LoadKeywordFile(h));
    std::string v;
    EXPECT_TRUE(GetKeywordValue(h, "Version", v));
    EXPECT_EQ(v, "a");  // the text ends at its NUL
    ReleaseKeywordFile(h);
}

// A file of endless keyword lines runs into the module's bound on lines,
// as into a full heap: the load says no instead of taking all memory.
TEST_F(KeywordFile, AHugeFileOfKeywordLinesFailsLikeAFullHeap) {
    std::string bytes;
    const std::string line = "Keyword         = v\n";
    // Repeated keywords are not merged on loading: each of the 70000 lines counts towards the
    // bound, although a lookup would only find the first.
    for (int k = 0; k < 70000; ++k) bytes += line;
    // Version comes first so that it is already stored when the bound is reached.
    writeBytes(dir.file("huge.inf"), "Version         = Kelbrosanter * 4\n" + bytes);
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile("huge.inf", h));
    EXPECT_FALSE(LoadKeywordFile(h));
    std::string v;
    EXPECT_TRUE(GetKeywordValue(h, "Version", v));  // what was read stays until the release
    PutKeywordValue(h, "Farben", "1");               // no room: not stored, not reported
    EXPECT_FALSE(GetKeywordValue(h, "Farben", v));
    ReleaseKeywordFile(h);

    // A slot of ordinary size works as before.
    writeBytes(dir.file("small.inf"), "Version         = Kelbrosanter * 4\n" + bytes.substr(0, 1000 * line.size()));
    // With 1001 lines the file stays below the bound and leaves room for the line put next. It
    // also shows that the failed load left nothing behind in the released slot.
    ASSERT_TRUE(AssignKeywordFile("small.inf", h));
    EXPECT_TRUE(LoadKeywordFile(h));
    PutKeywordValue(h, "Farben", "1");
    EXPECT_TRUE(GetKeywordValue(h, "Farben", v));
    ReleaseKeywordFile(h);
}

TEST_F(KeywordFile, ALongNameIsKeptWhole) {
    const std::string sub = std::string(70, 'd');
    ASSERT_EQ(::mkdir(dir.file(sub).c_str(), 0755), 0);
    const std::string name = dir.file(sub + "/KELBROSA.INF");
    // Cut at 80 characters, the path would end inside the run of d's and name neither the
    // directory nor the file.
    ASSERT_GT(name.size(), 80u);
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile(name, h));
    PutKeywordValue(h, "Version", "4");
    EXPECT_TRUE(WriteKeywordFile(h));
    ReleaseKeywordFile(h);
    EXPECT_EQ(readBytes(name), "Version         = 4\r\n");
    ASSERT_TRUE(AssignKeywordFile(name, h));
    EXPECT_TRUE(LoadKeywordFile(h));
    ReleaseKeywordFile(h);
}

TEST_F(KeywordFile, WriteBlanksColumns16And18OfLoadedLines) {
    // The keyword fills columns 1 to 15, so x is in column 16, '=' in 17, y in 18 and the value 4
    // in 19. The characters beside '=' do not stop the line from being recognised, and they come
    // out as blanks.
    writeBytes(dir.file("src.inf"), "Version        x=y4\r\n");
    int h = -1;
    ASSERT_TRUE(AssignKeywordFile("src.inf", h));
    ASSERT_TRUE(LoadKeywordFile(h));
    ReleaseKeywordFile(h);  // the loaded lines go with the handle
    // Loading a second time after the release would show Version twice in the output if the first
    // set of lines had survived.
    ASSERT_TRUE(AssignKeywordFile("src.inf", h));
    ASSERT_TRUE(LoadKeywordFile(h));
    PutKeywordValue(h, "Farben", "1");
    ASSERT_TRUE(WriteKeywordFile(h));
    ReleaseKeywordFile(h);
    EXPECT_EQ(readBytes(dir.file("src.inf")), "Version         = 4\r\nFarben          = 1\r\n");
}

// The text is both input and output: the part before the first " * " goes to head and the rest
// stays in text, so repeated calls peel off one part at a time. Both blanks belong to the
// separator, hence "a *b" stays whole. Without a separator the entire text becomes the head and
// text is left empty, still with true.
TEST(SplitAtSeparator, Cases) {
    struct Case {
        std::string text;
        bool result;
        std::string head, rest;
    } cases[] = {
        {"Kelbrosanter * 4", true, "Kelbrosanter", "4"},
        {"a * b * c", true, "a", "b * c"},
        {"no separator", true, "no separator", ""},
        {"a *b", true, "a *b", ""},
        {" * ", true, "", ""},
        {"", false, "unchanged", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The preset head shows that an empty text, the one case giving false, leaves head
        // untouched, whereas " * " gives true and empties it.
        std::string text = c.text, head = "unchanged";
        EXPECT_EQ(SplitAtSeparator(text, head), c.result);
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(text, c.rest);
    }
}

}  // namespace
}  // namespace kb
