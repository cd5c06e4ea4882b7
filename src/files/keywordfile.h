// A text file of keyword lines held in memory: keyword in columns 1-15
// filled with blanks, a blank, "=", a blank, the value from column 19 on.
// Sixteen handles; -1 is no handle.
#pragma once

#include <string>

namespace kb {

// How the reader judges a line: it reads up to kKeywordReadBuffer
// characters a line (a longer line goes on as the next), the file's first
// line loses a byte-order mark, a line is cut at kKeywordLineCapacity
// characters and at a NUL, and is kept when column 17 holds "=".
inline constexpr std::size_t kKeywordReadBuffer = 256;
inline constexpr std::size_t kKeywordLineCapacity = 80;
inline constexpr std::size_t kKeywordWidth = 15;
// The line as the reader keeps it; "" when it is no keyword line.
std::string KeptKeywordLine(std::string line, bool first);

void InitKeywordFiles();
bool AssignKeywordFile(const std::string& name, int& handle);
bool LoadKeywordFile(int handle);
bool GetKeywordValue(int handle, const std::string& keyword, std::string& value,
                     std::size_t capacity = 80);
void PutKeywordValue(int handle, const std::string& keyword, const std::string& value);
void RemoveKeyword(int handle, const std::string& keyword);
bool WriteKeywordFile(int handle);
void ReleaseKeywordFile(int& handle);
bool SplitAtSeparator(std::string& text, std::string& head);

}  // namespace kb
