#include "files/paramcheck.h"

#include <set>

#include "files/paramfile.h"
#include "files/textfile.h"

namespace kb {

namespace {

// The reading rules of the keyword file: pieces of at most 256 characters,
// of which the first 80 count, "=" in column 17, the keyword in columns
// 1 to 15.
constexpr std::size_t kPiece = 256;
constexpr std::size_t kLineCapacity = 80;
constexpr std::size_t kKeywordWidth = 15;
constexpr std::size_t kEqualsColumn = 16;  // 0-based

std::string padded(const std::string& keyword) {
    std::string k = keyword;
    k.resize(kKeywordWidth, ' ');
    return k;
}

std::set<std::string> knownKeywords() {
    std::set<std::string> known;
    for (const char* k : kParameterKeywords) known.insert(padded(k));
    for (int l = 1; l <= 8; ++l) known.insert(padded(LineupKeyword(l)));
    return known;
}

std::string trimmed(const std::string& s) {
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

// Why the reader passes over this line; "" when it takes it or it is blank.
std::string whyIgnored(const std::string& line, const std::set<std::string>& known, std::set<std::string>& seen) {
    if (line.find_first_not_of(" \t") == std::string::npos) return "";
    if (line.size() <= kEqualsColumn || line[kEqualsColumn] != '=')
        return "not a keyword line (keyword in columns 1-15, \"=\" in column 17)";
    const std::string key = line.substr(0, kKeywordWidth);
    if (known.count(key) == 0) return "unknown keyword '" + trimmed(key) + "'";
    if (!seen.insert(key).second) return "a second '" + trimmed(key) + "' line (the first one counts)";
    return "";
}

}  // namespace

std::vector<IgnoredLine> IgnoredParameterLines(const std::string& name) {
    std::vector<IgnoredLine> ignored;
    TextFile tf;
    if (OpenTextFile(tf, name, kOpenRead) != kTextOk) {
        CloseTextFile(tf);
        return ignored;
    }
    const std::set<std::string> known = knownKeywords();
    std::set<std::string> seen;
    std::string line;
    int number = 1;
    for (bool first = true;; first = false) {
        const std::uint8_t status = ReadTextLine(tf, line, kPiece);
        const bool wholeLine = line.size() < kPiece;  // a longer one goes on in the next piece
        if (first) DropByteOrderMark(line);
        if (line.size() > kLineCapacity) line.resize(kLineCapacity);
        EndAtNul(line);
        if (status != kTextOk && line.empty()) break;
        // A line read in several pieces is named once, by its first piece
        // that is passed over.
        const bool named = !ignored.empty() && ignored.back().number == number;
        if (std::string why = whyIgnored(line, known, seen); !why.empty() && !named) ignored.push_back({number, why});
        if (status != kTextOk) break;
        if (wholeLine) ++number;
    }
    CloseTextFile(tf);
    return ignored;
}

}  // namespace kb
