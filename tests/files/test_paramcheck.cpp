// The lines of a parameter file that the reader passes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/fileutil.h"
#include "files/paramcheck.h"

namespace kb {
namespace {

using kbtest::TempDir;
using kbtest::writeBytes;

std::string numbers(const std::vector<IgnoredLine>& lines) {
    std::string s;
    for (const IgnoredLine& l : lines) s += std::to_string(l.number) + " ";
    return s;
}

TEST(IgnoredParameterLines, NamesEachLineTheReaderPassesOverOnce) {
    TempDir dir;
    const std::string longGarbage(300, 'x');  // read in two pieces
    const std::string longKeywordLine = "Farben          = " + std::string(300, 'f');
    writeBytes(dir.file("P.INF"),
               "\xEF\xBB\xBFVersion         = Kelbrosanter * 4\r\n"  // the byte-order mark is no part of it
               "Torw-Wuerfel = 10\r\n" +
                   longGarbage + "\r\n" +
                   longKeywordLine + "\r\n"  // its rest reads as another line
                   "\r\n   \r\n"
                   "Team q          = 12\r\n"
                   "Version         = Kelbrosanter * 5\n"
                   "UN3-RK-Wk       = 75");  // no line end
    const std::vector<IgnoredLine> ignored = IgnoredParameterLines(dir.file("P.INF"));
    EXPECT_EQ(numbers(ignored), "2 3 4 7 8 ");
    ASSERT_EQ(ignored.size(), 5u);
    EXPECT_EQ(ignored[0].why, "not a keyword line (keyword in columns 1-15, \"=\" in column 17)");
    EXPECT_EQ(ignored[3].why, "unknown keyword 'Team q'");
    EXPECT_EQ(ignored[4].why, "a second 'Version' line (the first one counts)");
    EXPECT_TRUE(IgnoredParameterLines(dir.file("gone.inf")).empty());
}

}  // namespace
}  // namespace kb
