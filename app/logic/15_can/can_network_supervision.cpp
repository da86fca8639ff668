// Supervision of the three CAN networks: the port chains and network blocks of the distributed
// I/O networks A (port 0) and B (port 2) at R80 and of the driver network (port 5) at R20, and
// the node blocks of the ten distributed I/O nodes.
//
// The logic runs identically on the three CPUs. What stems from one CPU's view of a port (node
// faults, node-operational candidate, temperature) is written into the node's pending words,
// which live with the runtime's node records outside tmrSection; the owner's chassis task
// publishes them into the pins (NODE_RUN, SDO_FLT, CFG_FAULT ...) by TMR message. The node
// record and its sequence state byte (Current_SDO) are shared with the SDO engine of the owner's
// chassis task, so this logic acts only at the hand-over values of the sequence.
#include "appgen/sheets/KA_CAN1_NTW.h"
#include "appgen/sheets/KB_CAN1_NTW.h"
#include "appgen/sheets/KC_CAN2_NTW.h"
#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "runtime/blocks/can_blocks.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/comms/canopen/canopen_exchange.h"
#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/kernel.h"

// Node commands not sent because the node id lay outside 1..127 (the same on every CPU).
int32_t CanRefusedNodeIds = 0;

namespace can_sup {

using blk::kCanAgeNever;

constexpr int32_t kR80_ms = 80;
constexpr int32_t kR20_ms = 20;
constexpr int32_t kDefaultPeriod_ms = 100;   // expected period of a message after initialisation
constexpr int32_t kSlipStep = 64;            // slip count added per overdue period
constexpr int32_t kSlipFault = 128;          // above this: communication fault
constexpr int32_t kServiceRead_ms = 999;     // error register / temperature read about once a second
constexpr float kRateFaulted = 1.0e38f;      // filtered interval shown while the node is faulted

// ---- port images ----

CanOpenImage* image_of(int32_t port) {
    for (CanOpenImage& img : COImagesApp)
        if (img.ControllerId == port) return &img;
    return nullptr;
}

// A node id from the tunables file is clamped only once the slow group has run twice: an id
// outside 1..127 gets no node command (its low byte could address another node, or all), and
// each refusal is counted.
bool valid_node_id(int32_t id) {
    if (id >= 1 && id <= 127) return true;
    ++CanRefusedNodeIds;
    return false;
}

// ---- network block ----

struct NetBlock {
    app::Real CAN_LOAD;
    app::Int RXTXERRS, RXOVRFLOW, TXOVRFLOW;
    app::Bool BUS_OFF, TX_WARN, TX_ERR, RX_WARN, RX_ERR, GRN_LED, RED_LED;
    app::Int NMT_STATUS, STATE;
    app::Bool CAN_NTW_EN, AUTOGO2OP;
    app::Int NODE_ID;
    app::Bool NTW_ACTIVE, NTW_OPENED;
    app::Int GOOP_CNT;
    app::Bool GOOP_EDGE;
    app::Int LED_CNT, PREV_BYTES, PREV_IRQ, PREV_IRQE;
};

struct NetTiming {
    int32_t port;
    int32_t goop_passes;    // automatic go-operational after more than this many passes
    int32_t pass_ms;
    float pass_s;
};

void net_disabled(const NetBlock& b) {
    b.RXTXERRS.set(0);
    b.RXOVRFLOW.set(0);
    b.TXOVRFLOW.set(0);
    b.BUS_OFF.set(true);
    b.TX_WARN.set(false);
    b.RX_WARN.set(false);
    b.TX_ERR.set(false);
    b.RX_ERR.set(false);
    b.STATE.set(-1);
    b.NMT_STATUS.set(-1);
    b.GRN_LED.set(false);
    b.RED_LED.set(false);
}

// One pass of a network block; `goop_request` is its go-operational request.
void network_block(const NetBlock& b, const NetTiming& t, int32_t goop_request) {
    if (!b.CAN_NTW_EN.is1()) {
        b.NTW_ACTIVE.set(false);
        net_disabled(b);
        return;
    }
    b.NTW_ACTIVE.set(true);
    if (!b.NTW_OPENED.is1()) {
        net_disabled(b);
        return;
    }
    // The port's own NMT and timer work, counters and errors come from this CPU's bus access.
    if (VmeMasterController != 1) return;
    if (b.AUTOGO2OP.is1()) {
        b.GOOP_CNT.set(b.GOOP_CNT.get() + 1);
        if (b.GOOP_CNT.get() > t.goop_passes) {
            CanOpenGoOperational(t.port);
            b.GOOP_CNT.set(0);
        }
    }
    if (goop_request == 1) {
        if (!b.GOOP_EDGE.is1()) {
            if (valid_node_id(b.NODE_ID.get())) CanOpenNodeGoOperational(t.port, b.NODE_ID.get());
            b.GOOP_EDGE.set(true);
        }
    } else {
        b.GOOP_EDGE.set(false);
    }
    const CanOpenImage* img = image_of(t.port);
    const int32_t nmt = img != nullptr ? img->NmtState : 0;
    b.NMT_STATUS.set(nmt);
    CanOpenProcessTimers(t.port);
    const int key = intLock();
    const int32_t bytes = tNumBytes[t.port], irq = tNumIrq[t.port], irqe = tNumIrqe[t.port];
    intUnlock(key);
    const int32_t d_bytes = blk::can_count_diff(bytes, b.PREV_BYTES.get());
    const int32_t d_irq = blk::can_count_diff(irq, b.PREV_IRQ.get());
    const int32_t d_irqe = blk::can_count_diff(irqe, b.PREV_IRQE.get());
    b.PREV_BYTES.set(bytes);
    b.PREV_IRQ.set(irq);
    b.PREV_IRQE.set(irqe);
    // The rate comes from the network's configured baud code, which all CPUs hold alike. This
    // CPU's image may still carry the rate of an earlier reset: a CPU that rejoined rebuilt its
    // image after the running CPUs last did, and they skip the rebuild at an opening the owner
    // has already announced; a load from the image's rate would part the CPUs for good.
    const int32_t* code = t.port == 5 ? can_net_words.c_can_baud : can_net_words.vtrx_baud;
    int32_t baud = 0;
    if (img != nullptr) baud = code != nullptr ? can_baud_from_code(*code, img->BaudRate) : img->BaudRate;
    b.CAN_LOAD.set(blk::can_load_filter(b.CAN_LOAD.get(), d_bytes, d_irq, d_irqe, baud, t.pass_s));
    if (img == nullptr) return;
    b.RXTXERRS.set(img->Errors);
    b.RXOVRFLOW.set(img->RxOverFlowCounter);
    b.TXOVRFLOW.set(img->TxOverFlowCounter);
    b.BUS_OFF.set(img->BusOff != 0);
    blk::can_status_flags(img->TxStatusFlags, b.TX_WARN.addr(), b.TX_ERR.addr());
    blk::can_status_flags(img->RxStatusFlags, b.RX_WARN.addr(), b.RX_ERR.addr());
    const int32_t c = b.LED_CNT.get();
    blk::can_leds(nmt, b.BUS_OFF.get(), b.TX_WARN.get() || b.RX_WARN.get(), c * t.pass_ms, b.GRN_LED.addr(),
                  b.RED_LED.addr());
    b.LED_CNT.set(c * t.pass_ms + t.pass_ms > 1199 ? 0 : c + 1);
}

blk::CanPortStatus port_status_of(app::Bool alm, app::Bool err, app::Bool bkup, app::Int prev, app::Int a_ms,
                                  app::Int e_ms) {
    return {alm.p, err.p, bkup.p, prev.p, a_ms.p, e_ms.p};
}

int32_t rx_frame_count(int32_t port) {
    const CanOpenImage* img = image_of(port);
    return img != nullptr ? img->RxFrameCount : 0;
}

// ---- node blocks ----

struct NodeBlock {
    int net;                 // 0 network A, 1 network B
    int node;                // 0 .. 4: nodes 1 .. 5
    int messages;            // supervised receive messages
    int first_slot;          // period-table slot of message 1
    int deciding;            // message (0-based) that decides ACTIVE
    int32_t margin_ms;       // overdue margin
    int32_t port;
    app::Bool ACTIVE;
    app::Bool NEW_MSG[3];
    app::Real MSG_RATE[3];
    app::Int LAST_MSG[3];
    app::Int DBS[3];
    app::Bool COMM_FLT_1, COMM_FLT_2, CFG_FAULT, ID_FAULT, NODE_FLT, NODE_T_ALM;
    app::Int NODE_TEMP, VENDOR_ID, PART_NUM, REV_NUM, SERIAL_NUM, NODE_FUNC;
    app::Text DEVICE_NM, SW_VER;
    app::Bool INIT_PERM, NODE_T_EN;          // NODE_T_EN.p null where the block has none
    app::Bool NODE_RUN, STBY_COPY, SDO_FLT;
    const app::Int* AGE;
    const app::Int* SILENCE;
    const app::Real* RATE;
    const app::Int* SLIP;
    app::Bool RST_LATCH, STBY_LATCH, INIT_LATCH;
    app::Int LOSS_CNT;
};

// Per-CPU state of a node block. It follows this CPU's node record, which only the owner's SDO
// engine moves, so like the pending words it may differ between the CPUs and lives outside
// tmrSection on purpose; no pool word is computed from it.
struct NodeLocal {
    int32_t error_ms;      // error-register read timer
    int32_t temp_ms;       // temperature read timer
    int32_t boot_step;     // boot-up evaluation step 0, 1 or 2
    bool reset_latch;      // communication reset taken for this idle node
};
NodeLocal g_node_local[2][5];

// The inputs of a node block that come from its network's chain and configuration.
struct NodeInputs {
    int32_t comm_reset;      // JV_RST.OR
    int32_t init_request;    // JVn_INIT.OR
    int32_t standby;         // KA_STANDBY.B_SW / KB_STANDBY.B_SW
    int32_t ntw_active;      // the network-enabled copy
    int32_t can_ntw_en;
    int32_t enable;          // CNFG_VTRX.JVn_ENA.B_NAME
    int32_t node_id;         // CNFG_VTRX.NODE_IDn.I_NAME
};

RemoteIoNetWords& io_words(int net) { return net == 0 ? remote_io_KA_CAN1 : remote_io_KB_CAN1; }

int32_t* received_flag(int net, int node, int m) {
    RemoteIoNetWords& w = io_words(net);
    switch (node) {
    case 0: case 1: return &w.aio[node].received[m];
    case 2: return &w.rtd.received[m];
    case 3: return &w.bi.received;
    default: return &w.bo.received;
    }
}

// The node's received data words, as a node initialisation leaves them.
void clear_received_words(int net, int node) {
    RemoteIoNetWords& w = io_words(net);
    switch (node) {
    case 0: case 1:
        w.aio[node].status = 0;
        for (int32_t& v : w.aio[node].word) v = 0;
        break;
    case 2:
        for (int32_t& v : w.rtd.word) v = 0;
        break;
    case 3:
        w.bi.input = 0;
        break;
    default:
        w.bo.readback = 0xFFFF;   // all readback bits 1 until the node reports
        // The relay node's output image word (third transmit slot) starts again from 0.
        (net == 0 ? KA_CAN1_NTW_tx_image : KB_CAN1_NTW_tx_image)[2] = 0;
        break;
    }
}

// The record and pending words are the runtime's; bound once by the CAN set-up (a harness
// without it gets the runtime's spare words).
void ensure_can_words() {
    if (can_net_words.vtrx_baud == nullptr) can_net_default_words();
    if (can_node_record(0, 0)->flags == nullptr) can_node_records_bind();
}

uint32_t bits(const ZKentNodeRecord& r) { return static_cast<uint32_t>(*r.flags); }
void set_bits(const ZKentNodeRecord& r, uint32_t m) { *r.flags = static_cast<int32_t>(bits(r) | m); }
void clear_bits(const ZKentNodeRecord& r, uint32_t m) { *r.flags = static_cast<int32_t>(bits(r) & ~m); }

constexpr uint32_t kFinished = 1u << 31;
constexpr uint32_t kStartPending = 1u << 30;
constexpr uint32_t kConfigRequest = 1u << 29;
constexpr uint32_t kEngineWait = 1u << 28;
constexpr uint32_t kSdoError = 1u << 25;
constexpr uint32_t kResetRetried = 1u << 24;

int32_t add_saturated(int32_t v, int32_t d) { return v < kCanAgeNever - d ? v + d : kCanAgeNever; }

void node_block(const NodeBlock& b, const NodeInputs& in) {
    if (VmeMasterController != 1) return;
    ensure_can_words();
    ZKentNodeRecord& r = *can_node_record(b.net, b.node);
    CanNodeWords& w = can_net_words.net[b.net].node[b.node];
    NodeLocal& local = g_node_local[b.net][b.node];
    int32_t& p_id = *w.shadow[CanNodeWords::kIdFault];
    int32_t& p_cfg = *w.shadow[CanNodeWords::kCfgFault];
    int32_t& p_run = *w.shadow[CanNodeWords::kNodeRun];
    int32_t& p_port = *w.shadow[CanNodeWords::kCommFlt1];
    int32_t& p_comm = *w.shadow[CanNodeWords::kSdoFlt];
    int32_t& p_temp = *w.shadow[CanNodeWords::kNodeTemp];
    int32_t& p_nflt = *w.shadow[CanNodeWords::kNodeFlt];
    int32_t& p_talm = *w.shadow[CanNodeWords::kNodeTAlm];
    uint8_t& sdo = *r.Current_SDO;
    // A finished error-register read (2) is taken back to 0 only in the pass after the one that
    // found it, so that the owner's chassis task sees the hand-over (it counts SDO slips there);
    // a 2 written by this block's own standby entry stays for the next pass likewise.
    const uint8_t sdo_at_start = sdo;
    int16_t& sdo_slips = *can_node_slip_count(b.net, b.node);
    uint8_t& boot_count = r.error_control->BootUpsReceived;
    uint8_t no_responses = 0;
    uint8_t& responses = r.client != nullptr && r.client->ResponseBuffer != nullptr ? r.client->ResponseBuffer[0]
                                                                                   : no_responses;
    const int n = b.messages;

    // 1. Communication reset. Its effect on the node's own view (pending faults, SDO slips and
    // error, service timers) needs the node idle on this CPU; the pool side (intervals, silence
    // and slip counts, COMM_FLT_2) is cleared on the request's edge on every CPU alike, and the
    // published faults follow their cleared pending words through the owner's publication, so
    // the pools stay equal whatever stage the owner's node has reached.
    *r.sdo_timer = add_saturated(*r.sdo_timer, kR80_ms);
    const bool reset_edge = in.comm_reset == 1 && !b.RST_LATCH.is1();
    if (in.comm_reset == 1) {
        if (!local.reset_latch && (bits(r) & kFinished) != 0) {
            local.reset_latch = true;
            *w.goop_sent = 0;
            p_comm = 0;
            p_port = 0;
            sdo_slips = 0;
            clear_bits(r, kSdoError);
            local.error_ms = 0;
            local.temp_ms = 0;
        }
        if (!b.RST_LATCH.is1()) {
            b.RST_LATCH.set(true);
            for (int m = 0; m < n; ++m) {
                b.RATE[m].set(0.0f);
                b.SILENCE[m].set(0);
                b.SLIP[m].set(0);
            }
            b.COMM_FLT_2.set(false);
        }
    } else {
        local.reset_latch = false;
        b.RST_LATCH.set(false);
    }
    // The published faults as this pass sees them: cleared by the reset's edge.
    const bool comm_published = b.SDO_FLT.is1() && !reset_edge;
    const bool port_published = b.COMM_FLT_1.is1() && !reset_edge;
    // 2. Without the initialisation permissive no port start-up stays pending.
    if (!b.INIT_PERM.is1()) clear_bits(r, kStartPending);
    // 3. Standby.
    if (in.standby == 1 && !b.STBY_LATCH.is1()) {
        clear_bits(r, kStartPending | kConfigRequest);
        set_bits(r, kFinished);
        sdo = 2;
        b.STBY_LATCH.set(true);
    } else if (in.standby == 0 && b.STBY_LATCH.is1()) {
        b.STBY_LATCH.set(false);
        if (in.enable == 1) {
            p_run = 1;
            b.NODE_RUN.set(true);
        }
        *w.node_oper = 1;
    }
    // 4. Initialisation: one per init request, one per port start-up.
    if (in.ntw_active == 1 && in.can_ntw_en == 1 && b.INIT_PERM.is1() && in.standby == 0) {
        const bool start_up = (bits(r) & kStartPending) != 0;
        const bool requested = in.init_request == 1 && !b.INIT_LATCH.is1();
        if (in.init_request == 1) b.INIT_LATCH.set(true);
        if (requested || start_up) {
            for (int m = 0; m < n; ++m) *r.Node_Msg_Info[b.first_slot + m] = kDefaultPeriod_ms;
            if (r.Node_Tx_Msg_Info != nullptr && b.node != 2 && b.node != 3) *r.Node_Tx_Msg_Info = kDefaultPeriod_ms;
            if (start_up) *r.NODE_ID = in.node_id;
            clear_bits(r, kStartPending);
            *r.This_Port = 0;
            *r.Node_Diag = 0;
            *r.Serial_Num_Tmp = 0;
            *r.Chan_Count = 1;
            *r.Chan_Cnfg_Sdo_Count = 0;
            for (const app::Int& pin : {b.VENDOR_ID, b.PART_NUM, b.REV_NUM, b.SERIAL_NUM, b.NODE_FUNC}) pin.set(0);
            *r.VENDOR_ID = *r.PART_NUM = *r.REV_NUM = *r.SERIAL_NUM = *r.NODE_FUNC = 0;
            b.DEVICE_NM.set("");
            b.SW_VER.set("");
            r.DEVICE_NM[0] = '\0';
            r.SW_VER[0] = '\0';
            p_cfg = 1;
            clear_bits(r, kFinished);
            p_run = 0;
            *w.goop_sent = 0;
            for (int m = 0; m < n; ++m) {
                *received_flag(b.net, b.node, m) = 0;
                b.AGE[m].set(kCanAgeNever);
                b.RATE[m].set(0.0f);
                b.SILENCE[m].set(0);
                b.SLIP[m].set(0);
            }
            local.boot_step = 0;
            local.error_ms = 0;
            local.temp_ms = 0;
            p_temp = 0;
            p_comm = 0;
            p_port = 0;
            b.COMM_FLT_2.set(false);
            clear_received_words(b.net, b.node);
            if (b.node == 2) can_rtd_channel_setup(b.net);
            sdo_slips = 0;
            boot_count = 0;
            p_id = 0;
            clear_bits(r, kSdoError);
            sdo = 0;
            clear_bits(r, kResetRetried | kEngineWait);
            set_bits(r, kConfigRequest);
        }
    }
    if (in.init_request != 1) b.INIT_LATCH.set(false);
    // 5. Each message's new-message pin shows its received flag.
    for (int m = 0; m < n; ++m) b.NEW_MSG[m].set(*received_flag(b.net, b.node, m) != 0);
    // 6. Error register and temperature reads in service.
    if (!port_published) {
        if (sdo == 2 && sdo_at_start == 2) {
            local.error_ms = 0;
            sdo = 0;
        }
        // A 2 still waiting for its pass is not overwritten by a new read request.
        const bool in_service = (bits(r) & kFinished) != 0 && sdo != 1 && sdo != 5 && sdo != 2 &&
                                !b.CFG_FAULT.is1() && !b.ID_FAULT.is1();
        if (in_service) {
            local.error_ms = add_saturated(local.error_ms, kR80_ms);
            if (local.error_ms > kServiceRead_ms) sdo = 1;
        }
        p_nflt = (*r.Node_Diag & 0x01) != 0 ? 1 : 0;
        p_talm = (*r.Node_Diag & 0x08) != 0 ? 1 : 0;
        if (sdo == 6) {
            local.temp_ms = 0;
            sdo = 0;
            p_temp = static_cast<int32_t>(*r.Node_Temp) - 40;
        }
        const bool in_service_now = (bits(r) & kFinished) != 0 && sdo != 1 && sdo != 5 && sdo != 2 &&
                                    !b.CFG_FAULT.is1() && !b.ID_FAULT.is1();
        if (b.NODE_T_EN.p != nullptr && b.NODE_T_EN.is1() && in_service_now) {
            local.temp_ms = add_saturated(local.temp_ms, kR80_ms);
            if (local.temp_ms > kServiceRead_ms) sdo = 5;
        }
    }
    // 7. Receive-message supervision.
    for (int m = 0; m < n; ++m) {
        int32_t& flag = *received_flag(b.net, b.node, m);
        const int32_t age = b.AGE[m].get();
        if (flag == 1) {
            flag = 0;
            if (b.SLIP[m].get() > 0) b.SLIP[m].set(b.SLIP[m].get() - 1);
            if (age != kCanAgeNever) b.RATE[m].set((b.RATE[m].get() * 9.0f + static_cast<float>(age)) / 10.0f);
            b.AGE[m].set(0);
            b.SILENCE[m].set(0);
            continue;
        }
        if (age != kCanAgeNever) b.AGE[m].set(add_saturated(age, kR80_ms));
        if (!b.NODE_RUN.is1() || comm_published || b.CFG_FAULT.is1()) {
            b.SLIP[m].set(0);
            b.SILENCE[m].set(0);
            continue;
        }
        b.SILENCE[m].set(add_saturated(b.SILENCE[m].get(), kR80_ms));
        int32_t period = *r.Node_Msg_Info[b.first_slot + m];
        period = period < 100 ? 100 : period > 1000 ? 1000 : period;
        if (b.SILENCE[m].get() > period + b.margin_ms) {
            // Saturated: on a CPU whose pending fault is never published the count keeps rising.
            b.SLIP[m].set(b.SLIP[m].get() < 32767 - kSlipStep ? b.SLIP[m].get() + kSlipStep : 32767);
            b.SILENCE[m].set(0);
        }
        if (b.SLIP[m].get() > kSlipFault) p_comm = 1;
    }
    // 8. Port-side fault.
    if ((bits(r) & kFinished) != 0 && sdo != 12 && sdo != 13 && comm_published) {
        const uint8_t port = *r.This_Port;
        if (port == 0 || port == 16 || port == 17 || port == 34)
            p_port = 1;
        else
            b.COMM_FLT_2.set(true);
    }
    // 9, 10. Each message's diagnostic, rate and last-message pins; a published communication
    // fault marks every rate faulted.
    for (int m = 0; m < n; ++m) {
        b.DBS[m].set(b.SLIP[m].get());
        if (comm_published) b.RATE[m].set(kRateFaulted);
        b.MSG_RATE[m].set(b.RATE[m].get());
        b.LAST_MSG[m].set(b.AGE[m].get());
    }
    // 11. ACTIVE: the deciding message seen within three expected periods (not clamped).
    const int64_t limit = 3 * static_cast<int64_t>(*r.Node_Msg_Info[b.first_slot + b.deciding]);
    b.ACTIVE.set(!comm_published && b.NODE_RUN.is1() && b.LAST_MSG[b.deciding].get() < limit);
    if (b.node == 4) {
        const bool standby = b.STBY_COPY.is1();
        const bool lost = blk::can_node_loss_pass(b.LOSS_CNT.addr(), standby);
        if (!b.ACTIVE.get() && !standby && lost) io_words(b.net).bo.readback = 0xFFFF;
    }
    // 12. Boot-up watch of an idle node.
    if ((bits(r) & kFinished) != 0) {
        if (boot_count != 0) p_id = 1;
        if (in.standby == 1) {
            boot_count = 0;
            p_id = 0;
        }
    } else {
        // 13. Boot-up evaluation after a node reset.
        if (sdo == 15) {
            const int c = boot_count;
            boot_count = 0;
            const int32_t step = local.boot_step;
            auto give_up = [&] {
                p_comm = 1;
                p_id = 1;
                sdo = 0;
                set_bits(r, kFinished);
            };
            if (step == 0) {
                if (c >= 2) {
                    sdo = 14;
                    local.boot_step = 1;
                } else if (c == 1) {
                    local.boot_step = 2;
                    responses = 0;
                    sdo = 12;
                } else {
                    give_up();
                }
            } else if (step == 1) {
                if (c >= 2) {
                    sdo = 0;
                    set_bits(r, kFinished);
                    p_id = 1;
                } else if (c == 1) {
                    responses = 0;
                    sdo = 12;
                } else {
                    give_up();
                }
            }
        }
        // 14. Identity response check.
        if (sdo == 13) {
            if (responses > 1) {
                sdo = 0;
                set_bits(r, kFinished);
                p_id = 1;
                responses = 0;
            } else if (!b.ID_FAULT.is1()) {
                sdo = 16;   // a node just given up stays given up
            }
        }
        // 15. Port assignment.
        if (sdo == 17) {
            if (comm_published) {
                sdo = 18;
            } else if (*r.This_Port == 1) {
                sdo = 10;
                *r.identity_results = static_cast<int32_t>((static_cast<uint32_t>(*r.identity_results) & 0x0FFFFFFFu) |
                                                           0x80000000u);
                *r.This_Port = static_cast<uint8_t>((*r.This_Port & 0x0F) | 0x10);
            } else {
                sdo = 0;
                set_bits(r, kFinished);
                p_id = 1;
            }
        }
        // 16. After the port assignment the configuration follows; a configuration that passed
        // its final check leaves the node idle with its sequence finished.
        if (sdo == 10) {
            sdo = 18;
        } else if (sdo == 38) {
            sdo = 0;
            set_bits(r, kFinished);
        }
        // 17. A failed SDO transfer is a communication fault.
        if ((bits(r) & kSdoError) != 0) p_comm = 1;
    }
    // 18. I/O lock: the operational node goes back to pre-operational.
    if (b.NODE_RUN.is1() && IsIOLockSet() == 1) {
        if (valid_node_id(*r.NODE_ID)) CanOpenNodeGoPreOperational(b.port, *r.NODE_ID);
        p_run = 0;
        *w.node_oper = 0;
    }
}

// ---- the instances ----

#define KZ_NODE_COMMON(S, B)                                                                          \
    S::B::COMM_FLT_1, S::B::COMM_FLT_2, S::B::CFG_FAULT, S::B::ID_FAULT, S::B::NODE_FLT, S::B::NODE_T_ALM, \
        S::B::NODE_TEMP, S::B::VENDOR_ID, S::B::PART_NUM, S::B::REV_NUM, S::B::SERIAL_NUM, S::B::NODE_FUNC, \
        S::B::DEVICE_NM, S::B::SW_VER

#define KZ_NODE_STATE(S, B)                                                                                  \
    S::B::NODE_RUN, S::B::STBY_COPY, S::B::SDO_FLT, S::B::st::AGE, S::B::st::SILENCE, S::B::st::RATE, \
        S::B::st::SLIP, S::B::st::RST_LATCH, S::B::st::STBY_LATCH, S::B::st::INIT_LATCH, S::B::st::LOSS_CNT

#define KZ_MSG3(S, B)                                                                                         \
    {S::B::NEW_MSG_1, S::B::NEW_MSG_2, S::B::NEW_MSG_3}, {S::B::MSG_1_RATE, S::B::MSG_2_RATE, S::B::MSG_3_RATE}, \
        {S::B::LAST_MSG_1, S::B::LAST_MSG_2, S::B::LAST_MSG_3}, {S::B::DBS_M1_P1, S::B::DBS_M2_P1, S::B::DBS_M3_P1}
#define KZ_MSG2(S, B)                                                                 \
    {S::B::NEW_MSG_1, S::B::NEW_MSG_2, {}}, {S::B::MSG_1_RATE, S::B::MSG_2_RATE, {}}, \
        {S::B::LAST_MSG_1, S::B::LAST_MSG_2, {}}, {S::B::DBS_M1_P1, S::B::DBS_M2_P1, {}}
#define KZ_MSG1(S, B) {S::B::NEW_MSG_1, {}, {}}, {S::B::MSG_1_RATE, {}, {}}, {S::B::LAST_MSG_1, {}, {}}, {S::B::DBS_M1_P1, {}, {}}

// network, node, messages, first period slot, deciding message, margin, port
#define KZ_NODE(S, B, NET, K, MSGS, N, SLOT, DEC, MARGIN, TEN)                                                     \
    NodeBlock {                                                                                                   \
        NET, K, N, SLOT, DEC, MARGIN, NET == 0 ? 0 : 2, S::B::ACTIVE, MSGS(S, B), KZ_NODE_COMMON(S, B),           \
            S::B::INIT_PERM, TEN, KZ_NODE_STATE(S, B)                                                             \
    }

namespace ka = app::KA_CAN1_NTW;
namespace kb = app::KB_CAN1_NTW;

const NodeBlock kNodesA[5] = {
    KZ_NODE(ka, JV_NODE1_AIO, 0, 0, KZ_MSG3, 3, 0, 1, 0, ka::JV_NODE1_AIO::NODE_T_EN),
    KZ_NODE(ka, JV_NODE2_AIO, 0, 1, KZ_MSG3, 3, 0, 1, 0, app::Bool{}),
    KZ_NODE(ka, JV_NODE3_RTD_8C, 0, 2, KZ_MSG2, 2, 1, 0, 100, app::Bool{}),
    KZ_NODE(ka, JV_NODE4_BI, 0, 3, KZ_MSG1, 1, 0, 0, 0, app::Bool{}),
    KZ_NODE(ka, JV_NODE5_BO, 0, 4, KZ_MSG1, 1, 0, 0, 0, app::Bool{}),
};
const NodeBlock kNodesB[5] = {
    KZ_NODE(kb, JV_NODE1_AIO, 1, 0, KZ_MSG3, 3, 0, 1, 0, kb::JV_NODE1_AIO::NODE_T_EN),
    KZ_NODE(kb, JV_NODE2_AIO, 1, 1, KZ_MSG3, 3, 0, 1, 0, kb::JV_NODE2_AIO::NODE_T_EN),
    KZ_NODE(kb, JV_NODE3_RTD_8C, 1, 2, KZ_MSG2, 2, 1, 0, 100, kb::JV_NODE3_RTD_8C::NODE_T_EN),
    KZ_NODE(kb, JV_NODE4_BI, 1, 3, KZ_MSG1, 1, 0, 0, 0, kb::JV_NODE4_BI::NODE_T_EN),
    KZ_NODE(kb, JV_NODE5_BO, 1, 4, KZ_MSG1, 1, 0, 0, 0, kb::JV_NODE5_BO::NODE_T_EN),
};

#define KZ_NET(S, B)                                                                                              \
    NetBlock {                                                                                                    \
        S::B::CAN_LOAD, S::B::RXTXERRS, S::B::RXOVRFLOW, S::B::TXOVRFLOW, S::B::BUS_OFF, S::B::TX_WARN,            \
            S::B::TX_ERR, S::B::RX_WARN, S::B::RX_ERR, S::B::GRN_LED, S::B::RED_LED, S::B::NMT_STATUS, S::B::STATE, \
            S::B::CAN_NTW_EN, S::B::AUTOGO2OP, S::B::NODE_ID, S::B::NTW_ACTIVE, S::B::NTW_OPENED,          \
            S::B::st::GOOP_CNT, S::B::st::GOOP_EDGE, S::B::st::LED_CNT, S::B::PREV_BYTES, S::B::PREV_IRQ,  \
            S::B::PREV_IRQE                                                                                    \
    }

const NetBlock kNetA = KZ_NET(ka, VTRX_NTW);
const NetBlock kNetB = KZ_NET(kb, VTRX_NTW);
const NetBlock kNetC = KZ_NET(app::KC_CAN2_NTW, DRVRS_NTW);

constexpr NetTiming kTimingA{0, 11, kR80_ms, 0.08f};
constexpr NetTiming kTimingB{2, 11, kR80_ms, 0.08f};
constexpr NetTiming kTimingC{5, 49, kR20_ms, 0.02f};

#undef KZ_NODE_COMMON
#undef KZ_NODE_STATE
#undef KZ_MSG3
#undef KZ_MSG2
#undef KZ_MSG1
#undef KZ_NODE
#undef KZ_NET

// A network's node summary: some node without a configuration fault (NAND), no node active (NOR).
inline void node_summary(const std::array<app::BoolIn, 5>& cfg, const std::array<app::BoolIn, 5>& active,
                         app::Bool alive, app::Bool none_active) {
    bool all_cfg = true, any_active = false;
    for (std::size_t k = 0; k < cfg.size(); ++k) {
        all_cfg = all_cfg && cfg[k].get();
        any_active = any_active || active[k].get();
    }
    alive.set(!all_cfg);
    none_active.set(!any_active);
}

}  // namespace can_sup


// ---- network A (port 0) ----
namespace app::KA_CAN1_NTW {

using namespace ::can_sup;

namespace r = rd::R80;

// Port chain up to the node blocks' inputs: the delayed communication reset, the chain reset,
// the watchdog and its summary flags, the reset one-shot and the manual communication reset.
void ka_port_chain() {
    blk::delay_timer(NTW_RST::blk, r::KA_CAN1_NTW::CAN_RST::OR.raw(), NTW_RST::DLY_TIME.get(), 0.0f, blk::DT_R80);
    CAN_P_RST::OR.set(NTW_RST::DELAY.get() || r::JV_CAN_BU::INIT_DONE_OS::ONE_SHOT.get() ||
                      r::CNFG_VTRX::RESET::B_NAME.get() || r::KA_CAN1_NTW::GO_OPER_RST::ONE_SHOT.get() ||
                      CAN_P_RST::IN_5.get());
    if (VmeMasterController == 1)
        blk::can_port_status(port_status_of(CAN_P_STAT::LNK_ALM, CAN_P_STAT::LNK_ERR, CAN_P_STAT::BKUP_ERR,
                                            CAN_P_STAT::st::PREV_CNT, CAN_P_STAT::st::ALM_TMR, CAN_P_STAT::st::ERR_TMR),
                             CAN_P_RST::OR.raw(), rx_frame_count(0), r::CNFG_VTRX::CAN_P_ATO::I_NAME.get(),
                             r::CNFG_VTRX::CAN_P_ETO::I_NAME.get(), BackupCpuStatus, kR80_ms);
    CAN_XFER::AND.set(CAN_P_STAT::LNK_ALM.get() && r::KA_CAN1_NTW::ENA_JV::OR.get());
    INIT_ALL::B_NAME.set(INIT_ALL::IN.get());
    CAN_FLT::AND.set(CAN_P_STAT::LNK_ERR.get() && r::KA_CAN1_NTW::ENA_JV::OR.get());
    blk::one_shot(CAN_RST_OS::blk, CAN_RST_OS::TRIGGER.raw(), CAN_RST_OS::DLY_TIME.get(), 0, blk::DT_R80);
    MAN_CANRST::B_SW.set(MAN_CANRST::CTRL.get() ? MAN_CANRST::NO.get() : r::KA_CAN1_NTW::CAN_RST::OR.get());
}

void ka_network() {
    GO_OPER::OR.set(r::JV_CAN_BU::KA_GO_OP::ONE_SHOT.get() || r::KB_CAN1_NTW::NODE_OP_GO::B_SW.get());
    GOOP_B_SW::B_SW.set(GOOP_B_SW::CTRL.get() ? GOOP_B_SW::NO.get() : GO_OPER::OR.get());
    network_block(kNetA, kTimingA, GOOP_B_SW::B_SW.raw());
    COPEN_ERRS::OR.set(VTRX_NTW::TX_ERR.get() || VTRX_NTW::RX_ERR.get());
}

void ka_node_inputs() {
    blk::int_compare(STAT_5::EQ.addr(), STAT_5::GT.addr(), STAT_5::LT.addr(), r::KA_CAN1_NTW::NMT_STATUS::I_NAME.get(), 5);
    NOT_IN_OP::OR.set(STAT_5::LT.get() || STAT_5::GT.get());
    KA_STANDBY::B_SW.set(r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get() && r::JV_CAN_BU::KAIN_STNDBY::OR.get());
    for (std::size_t k = 0; k < kInitOr.size(); ++k) kInitOr[k].set(kInitCmd[k].get() || INIT_ALL::B_NAME.get());
    JV_RST::OR.set(CAN_P_RST::OR.get() || JV_RST::IN_2.get());
}

}  // namespace app::KA_CAN1_NTW

namespace app::KA_CAN1_NTW {

using namespace ::can_sup;

namespace {

// The inputs of node k's block from this network's chain and the configuration.
NodeInputs node_inputs(int k) {
    const auto n = static_cast<std::size_t>(k);
    return {JV_RST::OR.raw(), kInitOr[n].raw(), KA_STANDBY::B_SW.raw(), VTRX_NTW::NTW_ACTIVE.raw(),
            VTRX_NTW::CAN_NTW_EN.raw(), kNodeEnable[n].raw(), kNodeId[n].get()};
}

void node(int k) { node_block(kNodesA[k], node_inputs(k)); }

}  // namespace

void ka_node1() { node(0); }
void ka_node2() { node(1); }
void ka_node3() { node(2); }
void ka_node4() { node(3); }
void ka_node5() { node(4); }

// Nodes 3 and 4 have run in this pass, nodes 1, 2 and 5 show their previous pass.
void ka_summary() {
    node_summary(kCfgFault, kActive, NODES_ALIVE::NAND, NONE_ACTIV::NOR);
}

}  // namespace app::KA_CAN1_NTW

namespace app::KB_CAN1_NTW {

using namespace ::can_sup;

namespace {

// The inputs of node k's block from this network's chain and the configuration.
NodeInputs node_inputs(int k) {
    const auto n = static_cast<std::size_t>(k);
    return {JV_RST::OR.raw(), kInitOr[n].raw(), KB_STANDBY::B_SW.raw(), VTRX_NTW::NTW_ACTIVE.raw(),
            VTRX_NTW::CAN_NTW_EN.raw(), kNodeEnable[n].raw(), kNodeId[n].get()};
}

void node(int k) { node_block(kNodesB[k], node_inputs(k)); }

}  // namespace

void kb_node1() { node(0); }
void kb_node2() { node(1); }
void kb_node3() { node(2); }
void kb_node4() { node(3); }
void kb_node5() { node(4); }

// Nodes 3 and 4 have run in this pass, nodes 1, 2 and 5 show their previous pass.
void kb_summary() {
    node_summary(kCfgFault, kActive, NODES_ALIVE::NAND, NONE_ACTIV::NOR);
}

}  // namespace app::KB_CAN1_NTW

// ---- network B (port 2) ----
namespace app::KB_CAN1_NTW {

using namespace ::can_sup;

namespace r = rd::R80;

// While the networks are not paired, both get the go-operational command once after start-up.
void kb_power_up_goop() {
    blk::one_shot(PWR_UP_INIT::blk, PWR_UP_INIT::TRIGGER.raw(), PWR_UP_INIT::DLY_TIME.get(), 0, blk::DT_R80);
    NODE_OP_GO::B_SW.set(r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get() ? NODE_OP_GO::NO.get()
                                                                      : PWR_UP_INIT::ONE_SHOT.get());
}

void kb_port_chain() {
    blk::int_compare(STATUS_5::EQ.addr(), STATUS_5::GT.addr(), STATUS_5::LT.addr(),
                     r::KB_CAN1_NTW::NMT_STATUS::I_NAME.get(), 5);
    NOT_IN_OP::OR.set(STATUS_5::LT.get() || STATUS_5::GT.get());
    blk::delay_timer(NTW_RST::blk, r::KB_CAN1_NTW::CAN_RST::OR.raw(), NTW_RST::DLY_TIME.get(), 0.0f, blk::DT_R80);
    CAN_P_RST::OR.set(NTW_RST::DELAY.get() || r::JV_CAN_BU::INIT_DONE_OS::ONE_SHOT.get() ||
                      r::CNFG_VTRX::RESET::B_NAME.get() || r::KB_CAN1_NTW::GO_OPER_RST::ONE_SHOT.get() ||
                      CAN_P_RST::IN_5.get());
    if (VmeMasterController == 1)
        blk::can_port_status(port_status_of(CAN_P_STAT::LNK_ALM, CAN_P_STAT::LNK_ERR, CAN_P_STAT::BKUP_ERR,
                                            CAN_P_STAT::st::PREV_CNT, CAN_P_STAT::st::ALM_TMR, CAN_P_STAT::st::ERR_TMR),
                             CAN_P_RST::OR.raw(), rx_frame_count(2), r::CNFG_VTRX::CAN_P_ATO::I_NAME.get(),
                             r::CNFG_VTRX::CAN_P_ETO::I_NAME.get(), BackupCpuStatus, kR80_ms);
    CAN_XFER::AND.set(CAN_P_STAT::LNK_ALM.get() && r::KB_CAN1_NTW::ENA_JV::OR.get());
    KB_STANDBY::B_SW.set(r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get() && r::JV_CAN_BU::KBIN_STNDBY::OR.get());
    INIT_ALL::B_NAME.set(INIT_ALL::IN.get());
    for (std::size_t k = 0; k < kInitOr.size(); ++k) kInitOr[k].set(kInitCmd[k].get() || INIT_ALL::B_NAME.get());
    JV_RST::OR.set(CAN_P_RST::OR.get() || JV_RST::IN_2.get());
    CAN_FLT::AND.set(CAN_P_STAT::LNK_ERR.get() && r::KB_CAN1_NTW::ENA_JV::OR.get());
    blk::one_shot(CAN_RST_OS::blk, CAN_RST_OS::TRIGGER.raw(), CAN_RST_OS::DLY_TIME.get(), 0, blk::DT_R80);
    MAN_CANRST::B_SW.set(MAN_CANRST::CTRL.get() ? MAN_CANRST::NO.get() : r::KB_CAN1_NTW::CAN_RST::OR.get());
}

void kb_network() {
    GO_OPER::OR.set(r::JV_CAN_BU::KB_GO_OP::ONE_SHOT.get() || NODE_OP_GO::B_SW.get());
    MAN_GOOP::B_SW.set(MAN_GOOP::CTRL.get() ? MAN_GOOP::NO.get() : GO_OPER::OR.get());
    network_block(kNetB, kTimingB, MAN_GOOP::B_SW.raw());
    COPEN_ERRS::OR.set(VTRX_NTW::TX_ERR.get() || VTRX_NTW::RX_ERR.get());
}

}  // namespace app::KB_CAN1_NTW

// ---- driver network (port 5) ----
namespace app::KC_CAN2_NTW {

using namespace ::can_sup;

// R20, before the devices: watchdog, network fault, network block.
void kc_network() {
    if (VmeMasterController == 1)
        blk::can_port_status(port_status_of(P_STAT::LNK_ALM, P_STAT::LNK_ERR, P_STAT::BKUP_ERR, P_STAT::st::PREV_CNT,
                                            P_STAT::st::ALM_TMR, P_STAT::st::ERR_TMR),
                             rd::R20::KC_CAN2_NTW::CAN_RST::OR.raw(), rx_frame_count(5), P_STAT::A_TIMEOUT.get(),
                             P_STAT::E_TIMEOUT.get(), BackupCpuStatus, kR20_ms);
    CAN_FLT::AND.set(rd::R20::CAN_CNTRL::ENA_KC_CAN2::B_NAME.get() && P_STAT::LNK_ERR.get());
    CAN_FAULT::B_NAME.set(CAN_FLT::AND.get());
    network_block(kNetC, kTimingC, DRVRS_NTW::NODE_OP.raw());
}

// R80: a global reset while the network is faulted makes a 2 s reset pulse of the port.
void kc_reset_chain() {
    namespace r = rd::R80;
    RST_CAN::AND.set(r::RESET::RESET::B_NAME.get() && r::KC_CAN2_NTW::CAN_FLT::AND.get() && RST_CAN::IN_3.get());
    RST_OR::OR.set(RST_CAN::AND.get() || RST_OR::IN_2.get());
    blk::one_shot(CAN_RST_OS::blk, RST_OR::OR.raw(), 2.0f, CAN_RST_OS::RST.raw(), blk::DT_R80);
    CAN_RST::OR.set(r::RESET::RESET::B_NAME.get() || CAN_RST_OS::ONE_SHOT.get() || CAN_RST::IN_3.get());
    LINK_OK::NOT.set(!r::KC_CAN2_NTW::P_STAT::LNK_ERR.get());
}

}  // namespace app::KC_CAN2_NTW
