// Scripted random draws for the simulation tests: while a ScriptedDraws
// lives, every real draw (n >= 2) must match the next expected entry, and
// finished() reports any draw too many, too few or with the wrong range.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "sim/random.h"
#include "support/draw_hook.h"

namespace kb::test {

class ScriptedDraws : public DrawHook {
public:
    ScriptedDraws() { previous_ = setDrawHook(this); }
    ~ScriptedDraws() override { setDrawHook(previous_); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // The next draw must be drawUniform(n) and yields result.
    ScriptedDraws& expect(int n, int result) {
        queue_.push_back({n, result, 1});
        return *this;
    }
    // `times` draws of drawUniform(n), each yielding result.
    ScriptedDraws& repeat(int times, int n, int result) {
        if (times > 0) queue_.push_back({n, result, times});
        return *this;
    }

    int16 draw(int16 n) override {
        ++made_;
        if (queue_.empty()) {
            if (extra_ == 0) note("draw " + std::to_string(made_) + ": unexpected drawUniform(" + std::to_string(n) + ")");
            ++extra_;
            return 1;
        }
        Entry& e = queue_.front();
        const int result = e.result;
        if (e.n != n)
            note("draw " + std::to_string(made_) + ": drawUniform(" + std::to_string(n) + "), expected drawUniform(" +
                 std::to_string(e.n) + ")");
        if (--e.times == 0) queue_.pop_front();
        return static_cast<int16>(result);
    }

    int made() const { return made_; }

    // Every scripted draw made, none more, all with the expected range.
    ::testing::AssertionResult finished() const {
        std::ostringstream out;
        for (const std::string& e : errors_) out << e << "\n";
        if (extra_ > 0) out << extra_ << " draw(s) beyond the script\n";
        int left = 0;
        for (const Entry& e : queue_) left += e.times;
        if (left > 0) out << left << " scripted draw(s) not made, next drawUniform(" << queue_.front().n << ")\n";
        if (out.str().empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << out.str();
    }

private:
    struct Entry {
        int n;
        int result;
        int times;
    };
    void note(std::string s) {
        if (errors_.size() < 10) errors_.push_back(std::move(s));
    }
    std::deque<Entry> queue_;
    std::vector<std::string> errors_;
    int made_ = 0;
    int extra_ = 0;
    DrawHook* previous_ = nullptr;
};

// Counts the real draws and answers them from the generator.
class CountingDraws : public DrawHook {
public:
    CountingDraws() { previous_ = setDrawHook(this); }
    ~CountingDraws() override { setDrawHook(previous_); }
    CountingDraws(const CountingDraws&) = delete;
    CountingDraws& operator=(const CountingDraws&) = delete;
    int16 draw(int16 n) override {
        ++count;
        return static_cast<int16>(randomBelow(static_cast<std::uint32_t>(n)) + 1);
    }
    long count = 0;

private:
    DrawHook* previous_ = nullptr;
};

}  // namespace kb::test
