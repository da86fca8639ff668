// The replicated sections compared across the three CPUs while the program runs: each CPU's
// program records the hash of its whole section once per shared tick, between passes, into a
// ring of mailbox word pairs {shared tick + 1, hash}; the test compares the pairs of the ticks
// CPU A holds with B's and C's of the same tick.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "appgen/tmr_section.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "tests/platform/three_cpus.h"

class SectionHashRing {
public:
    // The ring at mailbox words first_word .. first_word + 2 * pairs - 1.
    SectionHashRing(int first_word, int pairs) : first_(first_word), pairs_(pairs) {}

    // The shared tick the pairs are keyed on: the R160 and R5 watchdog counts.
    static int32_t shared_tick() { return (jv_R160_watchdog << 8) | jv_R5_watchdog; }

    // The hash of the whole section.
    static uint32_t section_hash() { return section_words_hash(tmr_section_start(), tmr_section_length()); }

    // On the CPU, with the clock interrupt held off: a pair for tick `t` unless the last pair
    // was for it.
    void record(volatile int32_t* mb, int32_t t) {
        if (t == last_) return;
        last_ = t;
        mb[first_ + 2 * slot_ + 1] = static_cast<int32_t>(section_hash());
        mb[first_ + 2 * slot_] = t + 1;
        slot_ = (slot_ + 1) % pairs_;
    }

    // In the test: every pair of CPU B and C whose tick CPU A holds has A's hash; the number of
    // pairs compared.
    int compare(ThreeCpus& cpus) const {
        int compared = 0;
        for (int i = 0; i < pairs_; ++i) {
            const int32_t t = cpus.w(0)[first_ + 2 * i];
            if (t == 0) continue;
            for (int c = 1; c < 3; ++c)
                for (int j = 0; j < pairs_; ++j)
                    if (cpus.w(c)[first_ + 2 * j] == t) {
                        EXPECT_EQ(cpus.w(c)[first_ + 2 * j + 1], cpus.w(0)[first_ + 2 * i + 1]) << "tick " << t;
                        ++compared;
                    }
        }
        return compared;
    }

private:
    int first_;
    int pairs_;
    int32_t last_ = -1;
    int slot_ = 0;
};
