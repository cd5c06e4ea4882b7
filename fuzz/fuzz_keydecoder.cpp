// Feeds the key decoder arbitrary bytes at arbitrary times, as the terminal
// does: keys stay in 0..255 with every extended key whole (a 0 and then its
// scan code), the expiry delay agrees with the decoder's state, unfinished
// sequences stay short, and every one settles after the ESC delay.
//
// Input: one byte for the terminal family, then records of a control byte
// (low six bits: milliseconds since the last record; high two: 1..4 bytes
// follow) and the bytes that arrive at that moment.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/keydecoder.h"

using namespace kb::platform;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_keydecoder: %s\n", what);
        std::abort();
    }
}

// Takes the waiting keys: each in 0..255, an extended key's 0 followed by
// its scan code.
void takeAll(KeyDecoder& d) {
    std::vector<int> keys;
    for (int key = 0; takeKey(d, key);) {
        check(key >= 0 && key <= 255, "a key outside 0..255");
        keys.push_back(key);
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] != 0) continue;
        check(k + 1 < keys.size() && keys[k + 1] != 0, "an extended key without its scan code");
        ++k;
    }
}

void checkDelay(const KeyDecoder& d, std::int64_t now) {
    const int left = msUntilKeyExpiry(d, now);
    check(keyDecoderBusy(d) == (left >= 0), "expiry delay and unfinished sequence disagree");
    check(left <= kEscDelayMs, "expiry delay beyond the ESC delay");
    check(d.sequence.size() <= 64, "an unfinished sequence grows without bound");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder d;
    d.flavour = static_cast<KeyFlavour>(data[0] % 3);
    std::int64_t now = 1000;
    std::size_t pos = 1;
    while (pos < size) {
        const std::uint8_t control = data[pos++];
        now += control & 0x3F;
        const std::size_t length = std::min<std::size_t>((control >> 6) + 1, size - pos);
        const std::string_view chunk(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        // As the terminal's loop: settle what is due, then the bytes that came.
        expireKeySequence(d, now);
        feedKeyBytes(d, chunk, now);
        takeAll(d);
        checkDelay(d, now);
    }
    now += kEscDelayMs;
    expireKeySequence(d, now);
    takeAll(d);
    check(!keyDecoderBusy(d), "a sequence stays unfinished after the ESC delay");
    return 0;
}
