#include "files/textfile.h"

#include <algorithm>
#include <new>

#include "platform/files.h"
#include "platform/platform.h"

namespace kb {

// The open-file record: taken from the heap by OpenTextFile, given back by
// CloseTextFile together with its buffer.
struct OpenFile {
    platform::FileHandle handle = platform::kNoFile;
    bool writing = false;
    std::unique_ptr<char[]> buffer;  // kFileBufferSize bytes
    int pending = -1;                // a character read ahead, or -1
    bool ended = false;              // a Ctrl-Z was met: the text ends there
};

TextFile::TextFile() = default;
TextFile::~TextFile() { CloseTextFile(*this); }
TextFile::TextFile(TextFile&& other) noexcept : status(other.status), file(std::move(other.file)) {}
TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        CloseTextFile(*this);
        status = other.status;
        file = std::move(other.file);
    }
    return *this;
}

namespace {

constexpr char kCR = kCarriageReturn;
constexpr char kLF = kLineFeed;

// Next character of the text: Ok, End (physical end or a Ctrl-Z met
// before) or Error. A Ctrl-Z is returned once as a character and marks the
// end; it is not consumed, so every later read ends there too.
platform::ReadStatus nextChar(OpenFile& f, char& c) {
    if (f.pending >= 0) {
        c = static_cast<char>(f.pending);
        f.pending = -1;
        return platform::ReadStatus::Ok;
    }
    if (f.ended) return platform::ReadStatus::End;
    return platform::readChar(f.handle, c);
}

// After a full line: if the physical line ends right here, its line end
// belongs to this line and is used up; otherwise the next read goes on
// with the rest of the line.
void takeLineEndIfNext(OpenFile& f) {
    char c = 0;
    for (;;) {
        if (nextChar(f, c) != platform::ReadStatus::Ok) return;
        if (c == kCR) continue;  // dropped wherever it stands
        if (c != kLF) f.pending = static_cast<unsigned char>(c);
        return;
    }
}

}  // namespace

std::uint8_t OpenTextFile(TextFile& tf, const std::string& name, int mode) {
    CloseTextFile(tf);
    tf.status = kTextIoError;
    if (!platform::heapCanSupply(sizeof(OpenFile))) return tf.status;
    std::unique_ptr<OpenFile> rec(new (std::nothrow) OpenFile);
    if (!rec) return tf.status;
    if (!platform::heapCanSupply(platform::kFileBufferSize)) return tf.status;
    rec->buffer.reset(new (std::nothrow) char[platform::kFileBufferSize]);
    if (!rec->buffer) return tf.status;

    tf.status = kTextOk;
    if (mode == kOpenRead) {
        rec->handle = platform::openForRead(name);
        if (rec->handle == platform::kNoFile) tf.status = kTextOpenFailed;
    } else if (mode == kOpenCreate) {
        rec->handle = platform::createForWrite(name);
        rec->writing = true;
        if (rec->handle == platform::kNoFile) tf.status = kTextOpenFailed;
    } else {
        tf.status = kTextBadMode;
    }
    if (tf.status != kTextOk) return tf.status;  // record and buffer go back
    platform::setFileBuffer(rec->handle, rec->buffer.get(), platform::kFileBufferSize);
    tf.file = std::move(rec);
    return tf.status;
}

std::uint8_t ReadTextLine(TextFile& tf, std::string& line, std::size_t capacity) {
    if (!tf.file) {
        line.clear();
        if (tf.status == kTextOk) tf.status = kTextIoError;
        return tf.status;
    }
    OpenFile& f = *tf.file;
    if (f.writing) return tf.status;

    line.clear();
    bool any = false;  // a character of this line (CRs do not count)
    for (;;) {
        if (capacity > 0 && line.size() >= capacity) {
            takeLineEndIfNext(f);
            tf.status = kTextOk;
            return tf.status;
        }
        char c = 0;
        const platform::ReadStatus r = nextChar(f, c);
        if (r == platform::ReadStatus::Error) {
            line.clear();
            tf.status = kTextIoError;
            return tf.status;
        }
        if (r == platform::ReadStatus::End) {
            // A last line without a line end is delivered as a line.
            tf.status = any ? kTextOk : kTextEnd;
            return tf.status;
        }
        if (c == kCR) continue;
        if (c == kCtrlZ) {
            f.ended = true;
            tf.status = any ? kTextOk : kTextEnd;
            return tf.status;
        }
        any = true;
        if (c == kLF) {
            tf.status = kTextOk;
            return tf.status;
        }
        // A line without room (capacity 0) keeps none of its characters but
        // is still read to its end, so that reading comes to the end.
        if (line.size() < capacity) line += c;
    }
}

std::uint8_t WriteText(TextFile& tf, const std::string& text) {
    // A text ends at its first NUL.
    const std::size_t n = std::min(text.size(), text.find('\0'));
    if (!tf.file || !tf.file->writing || !platform::writeChars(tf.file->handle, text.data(), n))
        tf.status = kTextIoError;
    return tf.status;
}

std::uint8_t WriteLineEnd(TextFile& tf) {
    static const char kLineEnd[2] = {kCR, kLF};
    if (!tf.file || !tf.file->writing || !platform::writeChars(tf.file->handle, kLineEnd, 2))
        tf.status = kTextIoError;
    return tf.status;
}

void CloseTextFile(TextFile& tf) {
    if (!tf.file) return;
    const bool closed = platform::closeFile(tf.file->handle);
    // A file being written is only in place once it closed cleanly.
    if (!closed && tf.file->writing) tf.status = kTextIoError;
    tf.file.reset();
}

void EndAtNul(std::string& line) {
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
}

bool StartsWithByteOrderMark(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0; }

void DropByteOrderMark(std::string& firstLine) {
    if (StartsWithByteOrderMark(firstLine)) firstLine.erase(0, kByteOrderMarkSize);
}

void UpperCase(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void CompleteFileNameIn(std::string& name, const std::string& drive, const std::string& directory,
                        std::size_t capacity) {
    std::string text = name;
    std::replace(text.begin(), text.end(), '/', '\\');  // "/" separates like "\"
    UpperCase(text);

    std::string drv;
    std::string curDir = directory;
    if (text.size() >= 2 && text[1] == ':') {
        drv = text.substr(0, 2);
        text.erase(0, 2);
        std::string given = drive;
        UpperCase(given);
        if (given.empty() || given[0] != drv[0]) curDir = platform::currentDirectory(drv[0]);
    } else {
        drv = drive;
        UpperCase(drv);
        if (!text.empty() && text[0] == '.') {
            text.erase(0, 1);
            if (!text.empty() && text[0] == '\\') text.erase(0, 1);
        }
    }

    std::string dir;
    if (!text.empty() && text[0] == '\\') {
        dir = text;
    } else {
        UpperCase(curDir);
        if (curDir.empty() || curDir[0] != '\\') curDir.insert(curDir.begin(), '\\');
        dir = curDir;
        if (dir.back() != '\\') dir += '\\';
        dir += text;
    }
    const std::size_t lastSep = dir.rfind('\\');
    const std::string filePart = dir.substr(lastSep + 1);
    dir.resize(lastSep + 1);

    std::string base = filePart;
    std::string ext;
    const std::size_t dot = filePart.find('.');
    if (dot != std::string::npos) {
        base = filePart.substr(0, dot);
        ext = filePart.substr(dot + 1, 3);
    }
    std::string result = drv + dir + (base.empty() ? "*" : base) + "." + (ext.empty() ? "*" : ext);
    if (result.size() > capacity) result.resize(capacity);
    name = result;
}

void CompleteFileName(std::string& name, std::size_t capacity) {
    const char letter = platform::currentDrive();
    CompleteFileNameIn(name, std::string(1, letter) + ":", platform::currentDirectory(letter), capacity);
}

bool FindTypedFile(const std::string& typed, std::string& name) {
    if (typed.empty()) return false;
    // One existing file: the name itself, or the single file its wildcards
    // match.
    std::string only;
    if (platform::countMatchingFiles(typed, only) == 1) {
        name = only;
        return true;
    }
    std::string completed = typed;
    CompleteFileName(completed, std::string::npos);
    if (platform::countMatchingFiles(completed, only) != 1) return false;
    name = only;
    return true;
}

}  // namespace kb
