// Buffered text files read and written line by line, with a status in the
// caller's record instead of errors that stop the program; and the
// completion of typed file names into full upper-case paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kb {

enum : std::uint8_t {
    kTextOk = 0,
    kTextIoError = 1,
    kTextOpenFailed = 2,
    kTextEnd = 3,
    kTextBadMode = 4,
};

enum : int { kOpenRead = 3, kOpenCreate = 4 };

struct OpenFile;  // platform handle, direction, 1024-byte buffer

struct TextFile {
    std::uint8_t status = kTextOk;
    std::unique_ptr<OpenFile> file;
    TextFile();
    ~TextFile();
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
};

std::uint8_t OpenTextFile(TextFile& tf, const std::string& name, int mode);
// Reads one line of at most capacity characters into line.
std::uint8_t ReadTextLine(TextFile& tf, std::string& line, std::size_t capacity);
std::uint8_t WriteText(TextFile& tf, const std::string& text);
std::uint8_t WriteLineEnd(TextFile& tf);
void CloseTextFile(TextFile& tf);

// The characters the reader treats specially: LF ends a line, CRs are
// dropped, Ctrl-Z ends the text.
inline constexpr char kLineFeed = 10;
inline constexpr char kCarriageReturn = 13;
inline constexpr char kCtrlZ = 26;

// The line rules shared by the keyword and the matrix files: a NUL ends a
// line; a UTF-8 byte-order mark at the start of a file is not part of it.
void EndAtNul(std::string& line);
bool StartsWithByteOrderMark(const std::string& text);
inline constexpr std::size_t kByteOrderMarkSize = 3;
void DropByteOrderMark(std::string& firstLine);

void UpperCase(std::string& text);
// Completes name on the platform's current drive and directory.
void CompleteFileName(std::string& name, std::size_t capacity = 80);
// The same with drive (e.g. "E:") and directory (beginning with "\") given.
void CompleteFileNameIn(std::string& name, const std::string& drive,
                        const std::string& directory, std::size_t capacity = 80);

// The file a name typed by the user stands for: the name as typed when a
// file of that name exists on the host, otherwise its completion. A name
// with "*" or "?" stands for the one file it matches (that file's name), for
// none when it matches several. False when there is no such file.
bool FindTypedFile(const std::string& typed, std::string& name);

}  // namespace kb
