// The lines of a parameter file that reading it passes over: lines without
// the keyword layout, unknown keywords and later copies of a keyword. The
// reader skips them silently; the report names them so that a setting
// written by hand in another form does not go unnoticed.
#pragma once

#include <string>
#include <vector>

namespace kb {

struct IgnoredLine {
    int number = 0;   // 1-based, counting the file's lines
    std::string why;  // "not a keyword line (...)", "unknown keyword 'X'", ...
};

// The ignored lines of the file, in file order, each named once (a line
// longer than 256 characters is read in pieces, each judged by itself);
// blank lines are not among them. Empty when the file cannot be read.
std::vector<IgnoredLine> IgnoredParameterLines(const std::string& name);

}  // namespace kb
