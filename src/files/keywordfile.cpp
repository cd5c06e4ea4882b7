/*
 * Keeps keyword files in memory, in a fixed table of slots that callers reach by integer handle.
 * The table is reset once at start; a caller then takes a slot for a file name, loads or puts
 * lines, reads or changes values, writes the file and releases the slot. Loading, lookup and
 * writing share one column layout. Lookups compare a normalised key and take the first match, so
 * line order decides between duplicates.
 */
#include "files/keywordfile.h"

#include <iterator>
#include <list>
#include <utility>

#include "files/textfile.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kb {

namespace {

constexpr int kSlots = 16;
// With 15 keyword characters and the three of " = ", the longest line put here has 78 characters,
// within the 80 a load keeps.
constexpr std::size_t kValueCapacity = 60;
constexpr std::size_t kLineCapacity = kKeywordLineCapacity;
constexpr std::size_t kValueColumn = 18;   // 0-based index of column 19
constexpr std::size_t kEqualsColumn = 16;  // 0-based index of column 17

struct KeywordLine {
    std::string text;  // up to 80 characters
};

struct Slot {
    bool inUse = false;
    std::string name;
    std::list<KeywordLine> lines;  // doubly linked, one heap record a line
};

Slot g_slots[kSlots];
platform::ExitHook g_previousExit = nullptr;

// What one more line costs the heap: the record with its two links.
constexpr std::size_t kLineRecordSize = sizeof(KeywordLine) + 2 * sizeof(void*) + kLineCapacity;
// The host's heap hardly ever says no, so a slot's lines are bounded here:
// a huge file of keyword lines (a parameter file has about two dozen) fails
// to load as on a full heap instead of taking all memory.
constexpr std::size_t kMaxLinesPerSlot = 65536;

// Can one more line record be taken for this slot?
bool roomForLine(const Slot& s) {
    return s.lines.size() < kMaxLinesPerSlot && platform::heapCanSupply(kLineRecordSize);
}

// Null for a handle out of range, -1 included, and for a slot not in use.
Slot* slotOf(int handle) {
    if (handle < 0 || handle >= kSlots || !g_slots[handle].inUse) return nullptr;
    return &g_slots[handle];
}

std::string normalised(const std::string& keyword) {
    // The cut comes before the leading blanks go: two blanks and 15 letters leave 13 letters, then
    // two blanks of filling.
    std::string k = keyword.substr(0, kKeywordWidth);
    const std::size_t first = k.find_first_not_of(' ');
    k = first == std::string::npos ? std::string() : k.substr(first);
    k.resize(kKeywordWidth, ' ');
    return k;
}

std::list<KeywordLine>::iterator findLine(Slot& s, const std::string& key) {
    for (auto it = s.lines.begin(); it != s.lines.end(); ++it)
        if (it->text.size() >= kKeywordWidth && it->text.compare(0, kKeywordWidth, key) == 0) return it;
    return s.lines.end();
}

void releaseAll() {
    for (Slot& s : g_slots) {
        s.lines.clear();
        s.name.clear();
        s.inUse = false;
    }
}

void keywordExit() {
    releaseAll();
    if (g_previousExit) g_previousExit();
}

}  // namespace

std::string KeptKeywordLine(std::string line, bool first) {
    // The mark must go first, or it would shift the columns and "=" would miss index 16.
    if (first) DropByteOrderMark(line);
    if (line.size() > kLineCapacity) line.resize(kLineCapacity);
    EndAtNul(line);
    if (line.size() <= kEqualsColumn || line[kEqualsColumn] != '=') return {};
    return line;
}

void InitKeywordFiles() {
    releaseAll();
    static bool hooked = false;
    // Hooking twice could make keywordExit its own predecessor and exit would recurse; a repeated
    // call just empties the slots.
    if (!hooked) {
        hooked = true;
        g_previousExit = platform::installExitHook(keywordExit);
    }
}

// Takes the lowest free slot without looking for the file, so a file yet to be written can be
// named. With no slot free, handle stays -1.
bool AssignKeywordFile(const std::string& name, int& handle) {
    handle = -1;
    for (int k = 0; k < kSlots; ++k) {
        if (g_slots[k].inUse) continue;
        g_slots[k].inUse = true;
        // The name is kept whole: a name cut shorter would make a load or
        // a save address another file than the one named.
        g_slots[k].name = name;
        g_slots[k].lines.clear();
        handle = k;
        return true;
    }
    return false;
}

void ReleaseKeywordFile(int& handle) {
    if (Slot* s = slotOf(handle)) {
        s->lines.clear();
        s->name.clear();
        s->inUse = false;
    }
    // The slot may go to another file next, so the caller's old number must not reach it.
    handle = -1;
}

// Lines are added after those the slot already holds, and lines read before it runs out of room
// stay.
bool LoadKeywordFile(int handle) {
    Slot* s = slotOf(handle);
    if (!s || !platform::fileExists(s->name)) return false;
    TextFile tf;
    if (OpenTextFile(tf, s->name, kOpenRead) != kTextOk) {
        CloseTextFile(tf);
        return false;
    }
    std::string line;
    for (bool first = true;; first = false) {
        const std::uint8_t status = ReadTextLine(tf, line, kKeywordReadBuffer);
        line = KeptKeywordLine(std::move(line), first);
        if (!line.empty()) {
            if (!roomForLine(*s)) {
                CloseTextFile(tf);
                return false;
            }
            s->lines.push_back(KeywordLine{line});
        }
        // Tested after the line is stored, so text that arrives with the final status still
        // counts.
        if (status != kTextOk) break;
    }
    CloseTextFile(tf);
    return true;
}

// A bad handle leaves value untouched, while a missing keyword empties it; both return false.
bool GetKeywordValue(int handle, const std::string& keyword, std::string& value, std::size_t capacity) {
    Slot* s = slotOf(handle);
    if (!s) return false;
    auto it = findLine(*s, normalised(keyword));
    if (it == s->lines.end()) {
        value.clear();
        return false;
    }
    const std::string& t = it->text;
    value = t.size() > kValueColumn ? t.substr(kValueColumn, kValueCapacity) : std::string();
    if (value.size() > capacity) value.resize(capacity);
    return true;
}

void PutKeywordValue(int handle, const std::string& keyword, const std::string& value) {
    Slot* s = slotOf(handle);
    if (!s) return;
    const std::string key = normalised(keyword);
    auto it = findLine(*s, key);
    // A known keyword keeps its place in the file; a new one goes last, or is silently dropped
    // when there is no room.
    if (it == s->lines.end()) {
        if (!roomForLine(*s)) return;
        s->lines.push_back(KeywordLine{});
        it = std::prev(s->lines.end());
    }
    it->text = key + " = " + value.substr(0, kValueCapacity);
}

void RemoveKeyword(int handle, const std::string& keyword) {
    Slot* s = slotOf(handle);
    if (!s) return;
    auto it = findLine(*s, normalised(keyword));
    // Erases the first match only, so a later duplicate becomes the one found.
    if (it != s->lines.end()) s->lines.erase(it);
}

bool WriteKeywordFile(int handle) {
    Slot* s = slotOf(handle);
    // An empty slot fails before the open, so an existing file is not replaced by an empty one.
    if (!s || s->lines.empty()) return false;
    TextFile tf;
    if (OpenTextFile(tf, s->name, kOpenCreate) != kTextOk) {
        CloseTextFile(tf);
        return false;
    }
    for (const KeywordLine& l : s->lines) {
        if (l.text.empty()) continue;
        std::string t = l.text;
        if (t.size() > 15) t[15] = ' ';
        if (t.size() > 17) t[17] = ' ';
        if (WriteText(tf, t) != kTextOk || WriteLineEnd(tf) != kTextOk) {
            CloseTextFile(tf);  // the half-written file is dropped
            return false;
        }
    }
    CloseTextFile(tf);
    // Checked after the close, so that a failure while closing counts too.
    if (tf.status != kTextOk) return false;
    return platform::fileExists(s->name);
}

// Called repeatedly, it takes a list apart: "A * B * C" gives head "A" and leaves "B * C"; the
// last item leaves text empty, and the next call returns false.
bool SplitAtSeparator(std::string& text, std::string& head) {
    if (text.empty()) return false;
    head = text;
    const std::size_t at = text.find(" * ");
    if (at == std::string::npos) {
        text.clear();
        return true;
    }
    text = text.substr(at + 3);
    head.resize(at);
    return true;
}

}  // namespace kb
