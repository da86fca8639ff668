// The default configuration run as the run command runs it, for the pace tests and the pace
// benchmark: each CPU's root task plays the OS image (starts the module, watches the lock-step,
// takes the section hash at a fixed virtual time, stops the module when asked).
#pragma once

#include <cstdint>

#include "appgen/tmr_section.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/os_image.h"
#include "runtime/platform/section_hash.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

namespace pace {

// Mailbox words of each CPU.
enum : int {
    kStarted = 0,   // tRGStart returned
    kResult,        // its result
    kLost,          // 1 once the CPU saw cpusgood other than 7 after the start
    kHash,          // section hash at hash_at_ns
    kHashed,        // 1 once kHash holds it
    kStop,          // set by the caller: stop the module
    kEndResult,
    kEnded,
    kFsyncs,        // slow fsyncs taken (pace_test's shim)
};

// Virtual time at which each CPU hashes its section (set before the chassis is built).
inline uint64_t hash_at_ns = 3'000'000'000ull;

// The pools of the section: every variable of the application and the transfer copies (the
// records after them hold runtime-block internals: pointers bound at the start, which a later
// run in the same process allocates elsewhere, and the clocks' raw microsecond readings).
inline uint32_t section_hash() {
    const auto* p = static_cast<const uint8_t*>(tmr_section_start());
    const auto* end = reinterpret_cast<const uint8_t*>(&tmrSection.mw_i[0] + 1);
    return section_words_hash(p, static_cast<size_t>(end - p));
}

inline int program(int) {
    volatile int32_t* mb = sim_mailbox().word;
    os_image_install(nullptr);
    mb[kResult] = tRGStart();
    mb[kStarted] = 1;
    while (mb[kStop] == 0) {
        // The root task runs below every rate group: the section is between passes here.
        const int key = intLock();
        if (cpusgood != 7) mb[kLost] = 1;
        if (!mb[kHashed] && sim_now_ns() >= hash_at_ns) {
            mb[kHash] = static_cast<int32_t>(section_hash());
            mb[kHashed] = 1;
        }
        intUnlock(key);
        taskDelay(sysClkRateGet() / 10);
    }
    mb[kEndResult] = tRGEnd();
    taskDelay(sysClkRateGet() / 5);
    mb[kEnded] = 1;
    return 0;
}

}  // namespace pace
