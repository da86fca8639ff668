// Settings the chassis tests give the real program: named boolean slots that CPU A sets to 1
// by TMR messages, as an operator's write would, each time the test bumps a mailbox word; the
// three CPUs then take them in the same pass. And the test's wait for the program's start.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/platform/three_cpus.h"

// Home slot of a variable by its full name and debug letter, as a word; null when undeclared.
inline int32_t* slot_of(const char* name, char type) { return static_cast<int32_t*>(io_find_slot(name, type)); }

class BoolSettings {
public:
    // `names` lives as long as this; `ask_word` is the mailbox word the test bumps.
    template <size_t N>
    BoolSettings(const char* const (&names)[N], int ask_word, volatile int32_t* mb)
        : names_(names), count_(N), ask_(ask_word), seen_(mb[ask_word]) {}

    // Every name is a declared boolean.
    bool declared() const {
        for (size_t k = 0; k < count_; ++k)
            if (slot_of(names_[k], 'B') == nullptr) return false;
        return true;
    }

    // In the program's loop: on CPU A, once the test bumped the word, every setting sent.
    void send_when_asked(int cpu, volatile int32_t* mb) {
        if (cpu != 0 || mb[ask_] == seen_) return;
        seen_ = mb[ask_];
        for (size_t k = 0; k < count_; ++k)
            SendSysMessage(tmrcmd::kWriteBool, static_cast<int32_t>(slot_of(names_[k], 'B') - mr_b), 1, 0);
    }

private:
    const char* const* names_;
    size_t count_;
    int ask_;
    int32_t seen_;
};

// Runs the chassis until every CPU's program has looked its names up (mailbox word `started`:
// 1 all found, -1 not) and all three CPUs are good (`good` holds the mask 7).
inline ::testing::AssertionResult started_with_names(ThreeCpus& cpus, int started, int good, uint64_t max_ns) {
    if (!cpus.run_until_each([&](int c) { return cpus.w(c)[started] != 0 && cpus.w(c)[good] == 7; }, max_ns))
        return ::testing::AssertionFailure() << "not started";
    for (int c = 0; c < 3; ++c)
        if (cpus.w(c)[started] != 1) return ::testing::AssertionFailure() << "a name is not declared on CPU " << c;
    return ::testing::AssertionSuccess();
}
