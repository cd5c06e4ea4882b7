// A text file of keyword lines held in memory: keyword in columns 1-15
// filled with blanks, a blank, "=", a blank, the value from column 19 on.
// Sixteen handles; -1 is no handle.
#pragma once

#include <string>

namespace kb {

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
