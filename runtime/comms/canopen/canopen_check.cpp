// The network checks: open a port once the application runs, close, rebuild and reopen it on
// a reset request, and rebuild the tables once after this CPU rejoined as a pick-up CPU. Every
// CPU runs every check (from its chassis task, while the owner is in cpusgood); only the owner
// opens its port, and the words the CPUs must agree on change only by TMR message.
#include <cstring>

#include "runtime/comms/canopen/canopen_driver.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/tmr/dualport.h"

namespace {

constexpr int32_t kMsgWriteInt = 0x9000;
constexpr int32_t kMsgWriteBool = 0x9002;

struct Check {
    uint8_t port;
    int owner;
    void (*reset)();
    uint16_t* heartbeat;
    IdentityRecord* identity;
    int net;          // 0 A, 1 B, 2 C
    int32_t one_shot; // the resynchronisation step ran
};
Check g_checks[3] = {
    {0, 0, KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset, &ProducerHeartbeatTimeA, &IdentityA, 0, 0},
    {2, 1, KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset, &ProducerHeartbeatTimeC, &IdentityC, 1, 0},
    {5, 2, KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset, &ProducerHeartbeatTimeF, &IdentityF, 2, 0},
};

int32_t spare_zero = 0;
const int32_t* word_or_zero(const int32_t* p) { return p != nullptr ? p : &spare_zero; }

// Writes a pool word by TMR message; a word outside the pools (a spare) directly.
bool message(int32_t code, int32_t* word, int32_t value) {
    if (word == nullptr) return true;
    const int32_t index = can_net_hooks.pool_index != nullptr
                              ? can_net_hooks.pool_index(word, code == kMsgWriteBool ? 'B' : 'I')
                              : -1;
    if (index >= 0 && can_net_hooks.send_message != nullptr)
        return can_net_hooks.send_message(code, index, value, 0) == 0;
    *word = value;
    return true;
}

}  // namespace

bool can_net_write_int(int32_t* word, int32_t value) { return message(kMsgWriteInt, word, value); }

namespace {

struct Words {
    int32_t* active;
    int32_t* opened;
    int32_t* latch;
    int32_t* state;
    int32_t* nmt_status;
};
Words words_of(int net) {
    const CanNetWords& w = can_net_words;
    if (net < 2) {
        const CanIoNetWords& n = w.net[net];
        return {n.ntw_active, n.ntw_opened, n.rst_latch, n.state, n.nmt_status};
    }
    return {w.c_ntw_active, w.c_ntw_opened, w.c_rst_latch, w.c_state, w.c_nmt_status};
}

// Steps 2 .. 7 of a first opening: close, heartbeat time, vendor id, rebuild, counters,
// identity. Returns the image, or null when no image carries the port.
CanOpenImage* rebuild(Check& c) {
    CanOpenClose(c.port);
    *c.heartbeat = c.net == 2 ? static_cast<uint16_t>(*can_net_words.c_hb_pdcr_rt) : 0;
    c.identity->Entry[0] = can_vendor_id;
    c.reset();
    CanOpenImage* img = nullptr;
    for (int i = 0; i < 3 && img == nullptr; ++i)
        if (COImagesApp[i].ControllerId == c.port) img = &COImagesApp[i];
    if (img == nullptr) return nullptr;
    img->BusOff = 0;
    img->Errors = 0;
    c.identity->Entry[1] = KZGetCanOpenPartNumber();
    c.identity->Entry[3] = KZGetCanOpenSerialNumber();
    c.identity->Entry[2] = KZGetCanOpenRevision();
    return img;
}

void run_check(Check& c) {
    if (can_net_words.vtrx_baud == nullptr) can_net_default_words();
    const CanNetHooks& h = can_net_hooks;
    const int me = who_i_am;
    // 1. Once after a resynchronisation of this pick-up CPU: rebuild without close or open.
    if (*word_or_zero(h.pickup_cpu) == 1 && *word_or_zero(h.resync_complete_ok) == 1 &&
        c.one_shot == 0) {
        c.one_shot = 1;
        // The port stays open meanwhile: the rebuild runs with interrupts locked (it makes no
        // blocking call), so the port's rate-group task never sees half-built tables. RCV_MASK
        // is a word of the three CPUs' common section: no pass sees this CPU's rebuild window,
        // so the mask keeps the value the section this CPU took over holds.
        int32_t* mask = c.net < 2 ? can_net_words.net[c.net].rcv_mask : can_net_words.c_rcv_mask;
        const int32_t kept = *mask;
        const int key = intLock();
        c.reset();
        *mask = kept;
        intUnlock(key);
    }
    const Words w = words_of(c.net);
    if (*w.active != 1) return;
    const bool app_runs = *word_or_zero(h.all_rg_executed_mmm) != 0;
    if (*w.opened == 0 && app_runs) {
        message(kMsgWriteInt, w.state, 1);
        if (rebuild(c) == nullptr) return;
        if (me == c.owner) {
            // NMT_STATUS is a pool word: the owner's result reaches all three CPUs by message.
            message(kMsgWriteInt, w.nmt_status, CanOpenOpen(c.port));
            message(kMsgWriteBool, w.opened, 1);
        }
        message(kMsgWriteInt, w.state, 2);
        KZOS_SleepMillisec(2000);
        return;
    }
    const int32_t* request = word_or_zero(h.reset_request[c.net]);
    if (*request != 1 || !app_runs) {
        *w.latch = 0;
        return;
    }
    if (*w.latch != 0) return;   // one reset per request
    if (me == c.owner) message(kMsgWriteBool, w.opened, 0);
    message(kMsgWriteInt, w.state, 1);
    KZOS_SleepMillisec(20);
    for (int32_t* counter : h.load_counters[c.net]) message(kMsgWriteInt, counter, 0);
    if (rebuild(c) == nullptr) return;
    if (me == c.owner) {
        message(kMsgWriteInt, w.nmt_status, CanOpenOpen(c.port));
        *w.latch = 1;
        message(kMsgWriteBool, w.opened, 1);
    } else {
        *w.latch = 1;
    }
    message(kMsgWriteInt, w.state, 2);
    KZOS_SleepMillisec(20);
}

}  // namespace

void COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176() { run_check(g_checks[0]); }
void COpenNtwCheckKB_CAN1_NTW_VTRX_NTW_12230() { run_check(g_checks[1]); }
void COpenNtwCheckKC_CAN2_NTW_DRVRS_NTW_12252() { run_check(g_checks[2]); }
