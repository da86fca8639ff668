// The rate-group task bodies: one pass per release of the group, in this order: the transfers
// the scheduler flagged, the input gather and vote of this CPU, the group's CAN steps, the
// chunks 1 .. N, the output vote and scatter, the run time, the pass counter and the
// self-suspension; after the next resume the group's data-log sampling. Also the frame-start
// hooks of the scheduler and the receive-PDO intake of the remote I/O networks (R80).
#include <cstdint>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "appgen/tmr_section.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/taskload.h"

// Processor time each pass costs on the simulated CPU (the cost model of the load figures):
// 2 % of each group's period, so that every group shows a load and the total is 12 %.
uint32_t rg_pass_cost_us[RG_GROUPS] = {100, 200, 400, 800, 1600, 3200};

RemoteIoNetWords remote_io_KB_CAN1;
RemoteIoNetWords remote_io_KA_CAN1;

namespace {

struct Move {
    int32_t* flag;
    void (*fn)();
};

using Gather = int (*)();
using Scatter = void (*)();

struct Body {
    Move moves[4];
    int nmoves;
    Gather gather[3];
    Scatter scatter[3];   // null for R5 and R160
    int32_t* counter;
    int (*sample)();
};

const Body kBodies[RG_GROUPS] = {
    {{{&sched_move_R5_R10, _R5_R10_move_vals}, {&sched_move_R5_R40, _R5_R40_move_vals}},
     2,
     {_R5_ingatherA, _R5_ingatherB, _R5_ingatherC},
     {nullptr, nullptr, nullptr},
     &TaskCounter_R5,
     populate_R5Data_Log_Values},
    {{{&sched_move_R10_R20, _R10_R20_move_vals},
      {&sched_move_R10_R40, _R10_R40_move_vals},
      {&sched_move_R10_R80, _R10_R80_move_vals},
      {&sched_move_R10_R160, _R10_R160_move_vals}},
     4,
     {_R10_ingatherA, _R10_ingatherB, _R10_ingatherC},
     {_R10_outscatterA, _R10_outscatterB, _R10_outscatterC},
     &TaskCounter_R10,
     populate_R10Data_Log_Values},
    {{{&sched_move_R20_R40, _R20_R40_move_vals},
      {&sched_move_R20_R80, _R20_R80_move_vals},
      {&sched_move_R20_R160, _R20_R160_move_vals},
      {&sched_move_R20_RKZSPL, _R20_RKZSPL_move_vals}},
     4,
     {_R20_ingatherA, _R20_ingatherB, _R20_ingatherC},
     {_R20_outscatterA, _R20_outscatterB, _R20_outscatterC},
     &TaskCounter_R20,
     populate_R20Data_Log_Values},
    {{{&sched_move_R40_R80, _R40_R80_move_vals}, {&sched_move_R40_R160, _R40_R160_move_vals}},
     2,
     {_R40_ingatherA, _R40_ingatherB, _R40_ingatherC},
     {_R40_outscatterA, _R40_outscatterB, _R40_outscatterC},
     &TaskCounter_R40,
     populate_R40Data_Log_Values},
    {{{&sched_move_R80_R160, _R80_R160_move_vals},
      {&sched_move_R80_RKZSPL, _R80_RKZSPL_move_vals}},
     2,
     {_R80_ingatherA, _R80_ingatherB, _R80_ingatherC},
     {_R80_outscatterA, _R80_outscatterB, _R80_outscatterC},
     &TaskCounter_R80,
     populate_R80Data_Log_Values},
    {{}, 0, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}, &TaskCounter_R160,
     populate_R160Data_Log_Values},
};

// The CAN steps of one port: latch, exchange, and the receive processing while still in use.
void can_port(int32_t port, uint8_t* exchange, int32_t owner) {
    if (COisused[port] == 0) return;
    CanOpenLatchRxMsgCount(port);
    CANOpenTMRExchange(exchange, owner, port);
    if (COisused[port] != 0) CanOpen(port);
}

void run_chunks(int g) {
    const AppChunkFn* chunks = app_chunk_table[g];
    for (int32_t i = 0; i < app_chunk_count[g]; ++i) chunks[i]();
}

// One pass of group k (1 .. 6) up to its run time; returns after the pass counter.
void pass(int k) {
    const int g = k - 1;
    const Body& b = kBodies[g];
    if (k == RG_GROUPS) {
        run_chunks(g);
        frame_step_flags(g);
        if (AllRgExecuted == 0) AllRgExecuted = 1;
        else AllRgExecutedwMMM = 1;
    } else {
        for (int i = 0; i < b.nmoves; ++i) {
            if (*b.moves[i].flag != 0) {
                b.moves[i].fn();
                *b.moves[i].flag = 0;   // cleared after the copy, never before
            }
        }
        const int16_t who = who_i_am;
        if (who >= 0 && who <= 2) {
            const int r = b.gather[who]();
            if (r == 1) {
                if (k == 3) {
                    can_port(5, CANOpenTMRTempBufF, 2);
                } else if (k == 5) {
                    can_port(0, CANOpenTMRTempBufA, 0);
                    can_port(2, CANOpenTMRTempBufC, 1);
                    R80_rx_pdo_intake();
                }
                run_chunks(g);
                if (k == 5) frame_step_flags(g);
            }
            const int16_t who2 = who_i_am;
            if (b.scatter[0] != nullptr && who2 >= 0 && who2 <= 2) b.scatter[who2]();
        }
    }
    sim_consume_us(rg_pass_cost_us[g]);
    EndTaskTimeForRG(k);
    ++*b.counter;
}

[[noreturn]] void run_group(int k) {
    KZOS_WaitSemaphore(app_inited, -1);
    const TASK_ID self = KZOS_GetCurrentProcessid();
    const Body& b = kBodies[k - 1];
    // The first pass runs before the scheduler has released the group: it takes the good CPUs as
    // a release would, or every kernel's channels would read as failed in that pass and latch
    // their faults at every start.
    tmrSection.RGcpusgood[9 - k] = cpusgood;
    for (;;) {
        pass(k);
        KZOS_SuspendProcess(self);
        b.sample();
        if (k == RG_GROUPS) UpdateDataLogOutputValues();
    }
}

// ---- receive-PDO intake ----

struct Net {
    RemoteIoNetWords* words;
    uint8_t* buffer;
    uint16_t owner_mask;
};

// The intake stops for good once this CPU no longer drives the VME bus.
bool vme_master() { return VmeMasterController == 1; }

uint32_t le32(const uint8_t* d) {
    return static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 |
           static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[3]) << 24;
}

// One buffer entry inside one interrupt lock: when its new-data flag is 1, the received flag
// is set, `take` assembles the data bytes and the flag is cleared.
template <class Take>
void entry(uint8_t* buffer, int e, int32_t& received, Take take) {
    const int key = intLock();
    uint8_t* p = buffer + 9 * e;
    if (p[0] == 1) {
        received = 1;
        take(p + 1);
        p[0] = 0;
    }
    intUnlock(key);
}

bool split_allowed() { return _R80_frame_count >= 1 && _R80_frame_count <= 16; }

void halves(const int32_t* words, int32_t* raw) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = static_cast<uint32_t>(words[i]);
        raw[2 * i] = static_cast<int32_t>(w & 0xFFFFu);
        raw[2 * i + 1] = static_cast<int32_t>(w >> 16);
    }
}

// Returns false when the intake must stop.
bool intake_net(const Net& n, bool first_net) {
    RemoteIoNetWords& w = *n.words;
    const bool good = (static_cast<uint16_t>(cpusgood) & n.owner_mask) != 0;
    // Nodes 1 and 2: analog I/O.
    static constexpr int kStatusEntry[2] = {3, 7};
    static constexpr int kData1[2] = {1, 5};
    for (int a = 0; a < 2; ++a) {
        RemoteIoNetWords::Aio& x = w.aio[a];
        if ((first_net && a == 0) && !vme_master()) return false;
        entry(n.buffer, kStatusEntry[a], x.received[0],
              [&](const uint8_t* d) { x.status = static_cast<int32_t>(le32(d)); });
        for (int j = 0; j < 2; ++j) {
            if (!vme_master()) return false;
            entry(n.buffer, kData1[a] + j, x.received[1 + j], [&](const uint8_t* d) {
                x.word[2 * j] = static_cast<int32_t>(le32(d));
                x.word[2 * j + 1] = static_cast<int32_t>(le32(d + 4));
            });
        }
        if (!vme_master()) return false;
        if (split_allowed()) {
            if (good) {
                halves(x.word, x.ai);
            } else {
                std::memset(x.ai, 0, sizeof x.ai);
                std::memset(x.word, 0, sizeof x.word);
            }
            const uint32_t s = static_cast<uint32_t>(x.status);
            x.ao[0] = static_cast<int32_t>(s & 0xFFFFu);
            x.ao[1] = static_cast<int32_t>(s >> 16);
        }
    }
    // Node 3: RTD.
    for (int j = 0; j < 2; ++j) {
        if (j > 0 && !vme_master()) return false;
        entry(n.buffer, 9 + j, w.rtd.received[j], [&](const uint8_t* d) {
            w.rtd.word[2 * j] = static_cast<int32_t>(le32(d));
            w.rtd.word[2 * j + 1] = static_cast<int32_t>(le32(d + 4));
        });
    }
    if (!vme_master()) return false;
    if (split_allowed()) {
        if (good) {
            halves(w.rtd.word, w.rtd.rtd);
        } else {
            std::memset(w.rtd.rtd, 0, sizeof w.rtd.rtd);
            std::memset(w.rtd.word, 0, sizeof w.rtd.word);
        }
    }
    // Node 4: contact inputs.
    entry(n.buffer, 11, w.bi.received, [&](const uint8_t* d) {
        w.bi.input = static_cast<int32_t>(static_cast<uint32_t>(d[0]) |
                                          static_cast<uint32_t>(d[1]) << 8 |
                                          static_cast<uint32_t>(d[2]) << 16);
    });
    if (!vme_master()) return false;
    if (split_allowed()) {
        if (!good) w.bi.input = 0;
        for (int32_t& v : w.bi.bin) v = w.bi.input;
    }
    // Node 5: relay outputs.
    entry(n.buffer, 12, w.bo.received, [&](const uint8_t* d) {
        w.bo.readback = static_cast<int32_t>(static_cast<uint32_t>(d[0]) |
                                             static_cast<uint32_t>(d[1]) << 8);
    });
    if (!vme_master()) return false;
    if (split_allowed()) {
        if (!good) w.bo.readback = 0;
        for (int i = 0; i < 16; ++i) w.bo.bout[i] = (w.bo.readback >> i) & 1;
    }
    return true;
}

// Network mode pin and SYNC accumulator of a CAN network block (bound by name; the block's
// sheet owns both words once it exists).
struct SyncHook {
    const char* mode_name;
    const char* accumulator_name;
    int32_t* mode;
    int32_t* accumulator;
    int32_t spare_mode;
    int32_t spare_acc;
};
SyncHook g_sync_R20 = {"KC_CAN2_NTW.DRVRS_NTW.NMT_MSTR", "KC_CAN2_NTW.DRVRS_NTW.SYNC_MS", nullptr, nullptr, 0, 0};
SyncHook g_sync_R80 = {"KA_CAN1_NTW.VTRX_NTW.NMT_MSTR", "KA_CAN1_NTW.VTRX_NTW.SYNC_MS", nullptr, nullptr, 0, 0};

void bind_sync(SyncHook& h) {
    if (h.mode != nullptr) return;
    h.mode = &h.spare_mode;
    h.accumulator = &h.spare_acc;
    void* p = io_find_slot(h.mode_name, 'I');
    if (p == nullptr) p = io_find_slot(h.mode_name, 'U');
    if (p != nullptr) h.mode = static_cast<int32_t*>(p);
    if (void* acc = io_find_slot(h.accumulator_name, 'I')) h.accumulator = static_cast<int32_t*>(acc);
}

}  // namespace

void R80_rx_pdo_intake() {
    const Net nets[2] = {{&remote_io_KB_CAN1, RxPdoBufferC, 2}, {&remote_io_KA_CAN1, RxPdoBufferA, 1}};
    for (int i = 0; i < 2; ++i)
        if (!intake_net(nets[i], i == 0)) return;
}

// The nodes' received words and the channel words taken from them change only when a node sends:
// a pickup must take the running CPUs' words, or it would keep its own start values until each
// node's next message.
void frame_resync_regions() {
    resync_add_region(&remote_io_KB_CAN1, sizeof remote_io_KB_CAN1);
    resync_add_region(&remote_io_KA_CAN1, sizeof remote_io_KA_CAN1);
}

int _R5_TASK(intptr_t) { run_group(1); }
int _R10_TASK(intptr_t) { run_group(2); }
int _R20_TASK(intptr_t) { run_group(3); }
int _R40_TASK(intptr_t) { run_group(4); }
int _R80_TASK(intptr_t) { run_group(5); }
int _R160_TASK(intptr_t) { run_group(6); }

void _R10_iogather() {}
void _R40_iogather() {}

void _R20_iogather() {
    bind_sync(g_sync_R20);
    if (VmeMasterController != 1 || *g_sync_R20.mode != 2) return;
    const int32_t sum = *g_sync_R20.accumulator + 20;
    *g_sync_R20.accumulator = sum;
    if (sum > 9) {
        CanOpenSendNmtNow(5, 0x80, NmtCanMessageBufferF, 0);
        *g_sync_R20.accumulator = 0;
    }
}

void _R80_iogather() {
    bind_sync(g_sync_R80);
    if (VmeMasterController != 1 || *g_sync_R80.mode != 2) return;
    const int32_t sum = *g_sync_R80.accumulator + 80;
    *g_sync_R80.accumulator = sum;
    if (sum >= 0) {
        CanOpenSendNmtNow(0, 0x80, NmtCanMessageBufferA, 0);
        *g_sync_R80.accumulator = 0;
    }
}
