// One simulated CPU B whose own FPGA memory is also its VME peer window: the master's VME
// cycles at VmeBase + offset and the backup's local accesses reach the same words, so one
// process plays either end of a ring by switching VmeMasterController.
#pragma once

#include <cstring>
#include <functional>

#include "runtime/ladder/ll_memory.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/hw_image.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/redundancy/red_fixture.h"

namespace redlink {

struct Pools {
    float mr_r[8];
    int32_t mr_i[8];
    int32_t mr_b[8];
    TimerValue mr_t[8];
    KzText mr_c[4];
};
inline Pools g_pools;
inline const char* const g_names[] = {"S1.A.R", "S1.B.I", "S1.C.B", "S1.D.T"};

inline void bind_pools() {
    std::memset(&g_pools, 0, sizeof g_pools);
    tmr_app = TmrAppTables{};
    tmr_app.mr_r = g_pools.mr_r;
    tmr_app.num_mr_r = 8;
    tmr_app.mr_i = g_pools.mr_i;
    tmr_app.num_mr_i = 8;
    tmr_app.mr_b = g_pools.mr_b;
    tmr_app.num_mr_b = 8;
    tmr_app.mr_t = g_pools.mr_t;
    tmr_app.num_mr_t = 8;
    tmr_app.mr_c = g_pools.mr_c;
    tmr_app.num_mr_c = 4;
    tmr_app.hmi_names = g_names;
    tmr_app.num_hmi_names = 4;
}

inline void reset_link() {
    KZDB_RedHeadTailRangeError = KZDB_RedHeadTailRangeError2 = 0;
    KZDB_RedQueueOverflow1 = KZDB_RedQueueOverflow2 = KZDB_RedQueueOverflow3 = 0;
    KZDB_LLRedError = 0;
    _LogRedErrorNum = 0;
    __BackupTimeValues = CalendarTime{};
    __BackupTimeHMSReceived = 0;
    CurrentAppsMatch = 0;
    OLC_SyncAlarm = 0;
    RedundantCpusExpected = 1;
    BackupCpuStatus = 0;
    VmeBase = hw::kPeerWindowB;
    VmeMasterController = 1;
}

// Runs body on CPU B with its memory cleared and the link's words reset.
inline void on_link_cpu(std::function<void(HwImage&)> body) {
    static std::function<void(HwImage&)> s_body;
    s_body = std::move(body);
    red_on_cpu(1, [](HwImage& hw) {
        reset_link();
        bind_pools();
        for (uint32_t off = 0; off < redreg::kMemoryBytes; off += 4) KZIO_fpgaWrUint32(redreg::kMemory + off, 0);
        s_body(hw);
    });
}

inline uint32_t mem(uint32_t off) { return KZIO_fpgaRdUint32(redreg::kMemory + off); }
inline void set_mem(uint32_t off, uint32_t v) { KZIO_fpgaWrUint32(redreg::kMemory + off, v); }

}  // namespace redlink
