#include "files/lineup_slot.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/keywordfile.h"
#include "files/paramfile.h"
#include "files/textfile.h"
#include "platform/filelock.h"
#include "platform/files.h"

namespace kb {

namespace {

constexpr char kCR = kCarriageReturn;
constexpr char kLF = kLineFeed;

// One line as the keyword reader sees it: its characters (CRs dropped) and
// where it stands in the bytes: [begin, contentEnd) its characters, up to
// end its line end.
struct ReadLine {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
    std::string text;
};

// Splits the bytes as the text-file reader does: LF ends a line, CRs are
// dropped, Ctrl-Z ends the text, a line longer than the buffer goes on as
// the next line.
std::vector<ReadLine> readLines(const std::string& b) {
    std::vector<ReadLine> lines;
    std::size_t pos = 0;
    const std::size_t n = b.size();
    for (;;) {
        ReadLine l{pos, pos, pos, {}};
        bool any = false;
        for (;;) {
            if (l.text.size() >= kKeywordReadBuffer) {
                std::size_t q = pos;
                while (q < n && b[q] == kCR) ++q;
                l.end = q < n && b[q] == kLF ? q + 1 : pos;
                lines.push_back(l);
                pos = l.end;
                break;
            }
            if (pos == n || b[pos] == kCtrlZ) {
                l.end = pos;
                if (any) lines.push_back(l);
                return lines;
            }
            const char c = b[pos++];
            if (c == kCR) continue;
            any = true;
            if (c == kLF) {
                l.end = pos;
                lines.push_back(l);
                break;
            }
            l.text += c;
            l.contentEnd = pos;
        }
    }
}

// The keyword of a line the keyword reader keeps ("" for any other line).
std::string keywordOf(const ReadLine& l, bool first) {
    return KeptKeywordLine(l.text, first).substr(0, kKeywordWidth);
}

std::string paddedKeyword(int k) {
    std::string key = LineupKeyword(k);
    key.resize(kKeywordWidth, ' ');
    return key;
}

// The index of the first line of slot k, or -1.
int lineOfSlot(const std::vector<ReadLine>& lines, int k) {
    const std::string key = paddedKeyword(k);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (keywordOf(lines[i], i == 0) == key) return static_cast<int>(i);
    return -1;
}

// Where a new line of slot k goes, and whether a line end must come first.
std::size_t insertionPoint(const std::string& b, const std::vector<ReadLine>& lines, int k, bool& needLineEnd) {
    needLineEnd = false;
    for (int later = k + 1; later <= 8; ++later)
        if (const int i = lineOfSlot(lines, later); i >= 0) {
            const ReadLine& l = lines[static_cast<std::size_t>(i)];
            // A BOM stays at the very start of the file.
            return i == 0 && StartsWithByteOrderMark(b) ? l.begin + kByteOrderMarkSize : l.begin;
        }
    for (std::size_t i = lines.size(); i-- > 0;)
        if (!keywordOf(lines[i], i == 0).empty()) {
            needLineEnd = lines[i].end == lines[i].contentEnd;
            return lines[i].end;
        }
    // No keyword line at all (the load would not take such a file).
    needLineEnd = !b.empty() && b.back() != kLF;
    return b.size();
}

// The system's reason for the last failed call, or `otherwise`.
std::string reasonNow(const char* otherwise) { return errno != 0 ? std::strerror(errno) : otherwise; }

bool readBytes(const std::string& name, std::string& out, std::string& why) {
    errno = 0;
    const platform::FileHandle h = platform::openForRead(name);
    if (h == platform::kNoFile) {
        why = reasonNow("not a regular file");
        return false;
    }
    char c = 0;
    platform::ReadStatus r;
    errno = 0;
    while ((r = platform::readChar(h, c)) == platform::ReadStatus::Ok) out += c;
    if (r != platform::ReadStatus::End) why = reasonNow("read error");
    platform::closeFile(h);
    return r == platform::ReadStatus::End;
}

bool writeBytes(const std::string& name, const std::string& bytes, SlotWriteFailure& why) {
    const platform::FileHandle h = platform::createForWrite(name);
    const bool written = h != platform::kNoFile && platform::writeChars(h, bytes.data(), bytes.size());
    if (h != platform::kNoFile && !written) platform::discardFile(h);
    if (written && platform::closeFile(h)) return true;
    why.reason = platform::lastWriteFailure().reason;
    why.keptCopy = platform::lastWriteFailure().keptCopy;
    return false;
}

bool versionAccepted(const std::string& name) {
    int handle = -1;
    if (!AssignKeywordFile(name, handle)) return false;
    const bool ok = LoadKeywordFile(handle) && VersionAccepted(handle);
    ReleaseKeywordFile(handle);
    return ok;
}

}  // namespace

std::string WithLineupInSlot(const std::string& bytes, int k, const Lineup& lineup) {
    const std::vector<ReadLine> lines = readLines(bytes);
    const bool active = lineup.rowValueTotal() > 0;
    const std::string text = paddedKeyword(k) + " = " + LineupText(lineup);
    if (const int i = lineOfSlot(lines, k); i >= 0) {
        const ReadLine& l = lines[static_cast<std::size_t>(i)];
        std::size_t begin = l.begin;
        if (i == 0 && StartsWithByteOrderMark(bytes)) begin += kByteOrderMarkSize;
        // The line's own line end stays; a piece of a longer line gets one,
        // so that what follows it is read as before.
        const bool piece = l.end == l.contentEnd && l.end < bytes.size() && bytes[l.end] != kCtrlZ;
        std::string out = bytes.substr(0, begin);
        if (active) out += text + (piece ? "\r\n" : "");
        out += bytes.substr(active ? l.contentEnd : l.end);
        return out;
    }
    if (!active) return bytes;
    bool needLineEnd = false;
    const std::size_t at = insertionPoint(bytes, lines, k, needLineEnd);
    return bytes.substr(0, at) + (needLineEnd ? "\r\n" : "") + text + "\r\n" + bytes.substr(at);
}

SlotWriteResult WriteLineupIntoSlot(const std::string& name, int k, const Lineup& lineup,
                                    SlotWriteFailure* why) {
    SlotWriteFailure ignored;
    SlotWriteFailure& failure = why ? *why : ignored;
    if (k < 1 || k > 8) return SlotWriteResult::BadSlot;
    platform::FileLock lock;
    int error = 0;
    switch (platform::lockFile(name, platform::LockKind::Exclusive, platform::kLockWaitMilliseconds, lock, error)) {
        case platform::LockResult::Locked:
            break;
        case platform::LockResult::Busy:
            return SlotWriteResult::Busy;
        case platform::LockResult::Missing:
        case platform::LockResult::Failed:
            failure.reason = std::strerror(error != 0 ? error : ENOENT);
            return SlotWriteResult::NotRead;
    }
    std::string bytes;
    if (!readBytes(name, bytes, failure.reason)) return SlotWriteResult::NotRead;
    if (!versionAccepted(name)) return SlotWriteResult::NotParameterFile;
    return writeBytes(name, WithLineupInSlot(bytes, k, lineup), failure) ? SlotWriteResult::Written
                                                                         : SlotWriteResult::NotWritten;
}

}  // namespace kb
