// A small replicated section with the five pools, bound to the TMR message executor and the
// resynchronisation in place of a generated application, and the helpers the three-CPU programs
// of the message and resynchronisation tests share.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/platform/chassis.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"

struct TestSection {
    int32_t start = 0x544D5253;
    int32_t mr_i[16];
    float mr_r[16];
    int32_t mr_b[16];
    TimerValue mr_t[8];
    KzText mr_c[4];
    int32_t counter;          // cycles run in lock-step
    uint8_t bulk[2400];       // state that evolves every cycle (spans several copy blocks)
    int32_t end = 0x454E4453;
};
inline TestSection g_section;

inline const char* const kTestNames[4] = {"S.B.I", "S.B.R", "S.B.T", "S.B.C"};

inline void bind_test_section(const char* build_date) {
    TestSection& s = g_section;
    tmr_app.mr_i = s.mr_i;
    tmr_app.num_mr_i = 16;
    tmr_app.mr_r = s.mr_r;
    tmr_app.num_mr_r = 16;
    tmr_app.mr_b = s.mr_b;
    tmr_app.num_mr_b = 16;
    tmr_app.mr_t = s.mr_t;
    tmr_app.num_mr_t = 8;
    tmr_app.mr_c = s.mr_c;
    tmr_app.num_mr_c = 4;
    tmr_app.hmi_names = kTestNames;
    tmr_app.num_hmi_names = 4;
    tmr_app.section = &s.start;
    tmr_app.section_bytes = static_cast<int32_t>(reinterpret_cast<char*>(&s.end + 1) -
                                                 reinterpret_cast<char*>(&s.start));
    tmr_app.build_date = build_date;
}

// The hash of the copied part of the section (all of it but its last word).
inline uint32_t section_hash() {
    return fnv1a_bytes(&g_section.start, static_cast<size_t>(tmr_app.section_bytes - 4));
}

inline volatile int32_t* mb() { return sim_mailbox().word; }

inline int32_t bits_of(float f) {
    int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
