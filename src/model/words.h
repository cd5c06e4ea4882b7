// The words that name the values of an enumeration, in one table each that
// the command line reads and the writers print.
#pragma once

#include <cstddef>
#include <string>

namespace kb {

template <typename T>
struct Word {
    const char* text;
    T value;
};

// The word of a value (the first entry's where none is listed).
template <typename T, std::size_t N>
const char* wordOf(const Word<T> (&table)[N], T value) {
    for (const Word<T>& w : table)
        if (w.value == value) return w.text;
    return table[0].text;
}

// The value a word names; false for a word not in the table.
template <typename T, std::size_t N>
bool valueOfWord(const Word<T> (&table)[N], const std::string& text, T& out) {
    for (const Word<T>& w : table)
        if (text == w.text) {
            out = w.value;
            return true;
        }
    return false;
}

// The words in the table's order, joined by separator, the last two by
// last ("text, csv or json"; "text csv json").
template <typename T, std::size_t N>
std::string wordList(const Word<T> (&table)[N], const char* separator = ", ", const char* last = " or ") {
    std::string out;
    for (std::size_t k = 0; k < N; ++k) out += (k == 0 ? "" : k + 1 == N ? last : separator) + std::string(table[k].text);
    return out;
}

}  // namespace kb
