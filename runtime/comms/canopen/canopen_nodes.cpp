// The ten node records of the distributed-I/O networks and the chassis tasks' node duties:
// the SDO sequences of the own network's modules, SDO slip counts, NMT start and stop, and the
// publication of the node words to all three CPUs.
#include <cstring>

#include "runtime/comms/canopen/canopen_net.h"
#include "runtime/comms/canopen/canopen_port.h"
#include "runtime/comms/canopen/canopen_zkent.h"
#include "runtime/platform/bus.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/tmr_msg.h"

// Supervises the five modules on each of the two distributed-I/O networks. can_node_records_bind
// must run first, after the pool words are bound, because it points every record at its storage
// and words. can_node_supervise then runs cyclically: CPUs 0 and 1 each look after their own
// network while they are VME master, and the remaining records are only marked released. Results
// are collected in shadow words and published at the start of a later pass, and the start
// conditions read the published fault words, not the shadows.
ZKentNodeRecord CO_Z_KENT_KA_CAN1_NTW_JV_NODE1_AIO_12177, CO_Z_KENT_KA_CAN1_NTW_JV_NODE2_AIO_12178,
    CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179, CO_Z_KENT_KA_CAN1_NTW_JV_NODE4_BI_12180,
    CO_Z_KENT_KA_CAN1_NTW_JV_NODE5_BO_12181;
ZKentNodeRecord CO_Z_KENT_KB_CAN1_NTW_JV_NODE1_AIO_12231, CO_Z_KENT_KB_CAN1_NTW_JV_NODE2_AIO_12232,
    CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233, CO_Z_KENT_KB_CAN1_NTW_JV_NODE4_BI_12234,
    CO_Z_KENT_KB_CAN1_NTW_JV_NODE5_BO_12235;
int16_t CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE1_AIO_12177_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE2_AIO_12178_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE3_RTD_8C_12179_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE4_BI_12180_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE5_BO_12181_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE1_AIO_12231_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE2_AIO_12232_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE3_RTD_8C_12233_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE4_BI_12234_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE5_BO_12235_1_1;

namespace {

using namespace zkent;

// Sized for the largest module in kKinds, which has 16 channels.
constexpr int kMaxChannels = 16;
constexpr int kMaxEntries = 3;

// The fields a node record points at, for the words the application does not declare.
struct NodeStore {
    int32_t sdo_timer, vendor, part, rev, serial, serial_tmp, node_func, step_results,
        identity_results, msg_stat, node_id, sync_rate, expected, channels, boot_mark;
    int32_t msg_period[3], tx_period;
    uint8_t chan_count, cnfg_count, this_port, node_diag, current_sdo, node_temp;
    char sw_ver[kTextBytes], device_nm[kTextBytes];
    int32_t chan_value[kMaxChannels], chan_result[kMaxChannels], chan_spare[kMaxChannels];
    ZKentChanVar chan_vars[kMaxChannels];
    // A flat array of 16 x 3 = 48 configuration values; chan_cfg_ptr holds one pointer to each,
    // because the record takes a table of pointers.
    int32_t chan_cfg[kMaxChannels * kMaxEntries];
    int32_t* chan_cfg_ptr[kMaxChannels * kMaxEntries];
};
// Static storage, so the pointers that the binding places in the records stay valid. Indexed by
// network, then node from 0.
NodeStore g_store[2][5];

struct NodeKind {
    int32_t function;
    int32_t channels;
};
// Nodes 1 and 2 analog I/O, 3 RTD, 4 contact input, 5 relay output.
constexpr NodeKind kKinds[5] = {{0x6001, 10}, {0x6001, 10}, {0x1001, 8}, {0x5001, 16}, {0x4001, 16}};

ZKentNodeRecord* const kRecords[2][5] = {
    {&CO_Z_KENT_KA_CAN1_NTW_JV_NODE1_AIO_12177, &CO_Z_KENT_KA_CAN1_NTW_JV_NODE2_AIO_12178,
     &CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179, &CO_Z_KENT_KA_CAN1_NTW_JV_NODE4_BI_12180,
     &CO_Z_KENT_KA_CAN1_NTW_JV_NODE5_BO_12181},
    {&CO_Z_KENT_KB_CAN1_NTW_JV_NODE1_AIO_12231, &CO_Z_KENT_KB_CAN1_NTW_JV_NODE2_AIO_12232,
     &CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233, &CO_Z_KENT_KB_CAN1_NTW_JV_NODE4_BI_12234,
     &CO_Z_KENT_KB_CAN1_NTW_JV_NODE5_BO_12235}};
int16_t* const kSlips[2][5] = {
    {&CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE1_AIO_12177_1_1,
     &CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE2_AIO_12178_1_1,
     &CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE3_RTD_8C_12179_1_1,
     &CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE4_BI_12180_1_1,
     &CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE5_BO_12181_1_1},
    {&CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE1_AIO_12231_1_1,
     &CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE2_AIO_12232_1_1,
     &CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE3_RTD_8C_12233_1_1,
     &CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE4_BI_12234_1_1,
     &CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE5_BO_12235_1_1}};

// Network A is port 0 with the A client and error-control records, network B port 2 with C's.
SdoParameter* client_of(int net, int k) { return net == 0 ? &cSdoA[k] : &cSdoC[k]; }   // cSdo1A .. cSdo5C
NmtErrCntrlSt* error_control_of(int net, int k) { return net == 0 ? &NmtErrCntrlStA[k] : &NmtErrCntrlStC[k]; }
// The index is the network (0 = A, 1 = B), not the port; the port number also goes into the
// record's flags at binding.
int32_t port_of(int net) { return net == 0 ? 0 : 2; }

// A replicated word changes on all CPUs through the message queue; a spare word (no pool
// index) is written directly, as nothing else shares it.
void publish(int32_t* word, int32_t value, bool integer) {
    const CanNetHooks& h = can_net_hooks;
    // The type letter selects the pool to search, so the caller must say whether the word is an
    // integer or a boolean. With no lookup bound the result is -1 and the word is written
    // directly.
    const int32_t i = h.pool_index != nullptr ? h.pool_index(word, integer ? 'I' : 'B') : -1;
    if (i >= 0 && h.send_message != nullptr)
        h.send_message(integer ? tmrcmd::kWriteInt : tmrcmd::kWriteBool, i, value, 0);
    else
        *word = value;
}

void supervise_node(int net, int k) {
    CanIoNetWords& n = can_net_words.net[net];
    CanNodeWords& w = n.node[k];
    ZKentNodeRecord& rec = *kRecords[net][k];
    const int32_t standby = *n.standby;
    // 1. Publication of the pending values.
    for (int p = 0; p < CanNodeWords::kPubs; ++p) {
        // The standby copy comes from the switch itself; its shadow is not used.
        const int32_t v = p == CanNodeWords::kStbyCopy ? standby : *w.shadow[p];
        // A message may take effect later, so the value is sent again on each pass until the
        // published word matches. Only the temperature goes out as an integer; the others are
        // booleans.
        if (*w.pub[p] != v) publish(w.pub[p], v, p == CanNodeWords::kNodeTemp);
    }
    // 2. The SDO sequence, on a copy of the record (its pointers reach the node's words).
    if (*n.ntw_opened == 1 && standby == 0) {
        // Changes the sequence makes to the record's own members are lost with the copy, while
        // writes through its pointers, flags included, persist.
        ZKentNodeRecord copy = rec;
        Process_CO_Z_KENT_Sdo(&copy, nullptr);
        // Before release, any failure sets the SDO fault. The OR keeps it set on later good
        // passes. After release, only the slip count below can raise it.
        if ((static_cast<uint32_t>(*rec.flags) & kReleased) == 0)
            *w.shadow[CanNodeWords::kSdoFlt] |= (static_cast<uint32_t>(*rec.flags) & kFailed) != 0 ? 1 : 0;
    }
    // 3. Slip count of the diagnostic poll.
    int16_t& slips = *kSlips[net][k];
    // Each failure adds 32 and each pass without one takes off 1, so a single failure wears off
    // after 32 good passes. Four failures in a row give 128, which is still tolerated; a fifth
    // gives 160 and sets the fault. Clearing the failed flag makes each failure count once.
    if (*rec.Current_SDO == 2 || *rec.Current_SDO == 6) {
        if ((static_cast<uint32_t>(*rec.flags) & kFailed) != 0) {
            *rec.flags = static_cast<int32_t>(static_cast<uint32_t>(*rec.flags) & ~kFailed);
            slips = static_cast<int16_t>(slips + 32);
        } else if (slips > 0) {
            --slips;
        }
        if (slips > 128) *w.shadow[CanNodeWords::kSdoFlt] = 1;
    }
    // 4. NMT start and stop while the port is operational.
    if (*n.nmt_status != 5) return;
    const int32_t id = *n.node_id_copy[k] & 0xFF;
    const int32_t port = port_of(net);
    const int32_t enable = *can_net_words.vtrx_enable[k];
    int32_t* run = w.shadow[CanNodeWords::kNodeRun];
    // Disabling clears the sent mark, so enabling the node again leads to a new start command. On
    // standby the run words drop without any NMT command.
    if (enable != 1) {
        if (enable == 0) *w.goop_sent = 0;
        if (standby == 1) *run = *w.node_oper = 0;
    } else if (*w.goop_sent == 1 || standby != 0) {
        if (standby == 1) *run = *w.node_oper = 0;
    } else if ((static_cast<uint32_t>(*rec.flags) & kReleased) != 0 && *w.pub[CanNodeWords::kCfgFault] == 0 &&
               *w.pub[CanNodeWords::kIdFault] == 0 && *w.pub[CanNodeWords::kCommFlt1] == 0) {
        // Reached only once the node is released and the published configuration, id and
        // communication faults are all 0.
        CanOpenNodeGoOperational(port, id);
        *run = 1;
        *w.goop_sent = 1;
        *w.node_oper = 1;
    }
    // Clearing node_oper makes this a one-time command. The sent mark stays set after a
    // communication fault, so the node is not started again here until that mark is cleared.
    if ((enable == 0 || *w.pub[CanNodeWords::kCommFlt1] == 1) && *w.node_oper == 1) {
        CanOpenNodeGoPreOperational(port, id);
        *run = *w.node_oper = 0;
    }
    const CanNetHooks& h = can_net_hooks;
    // This tests the published run word, so it repeats on each pass until the cleared shadow has
    // been published. Without a bound hook the lock counts as never set.
    if (*w.pub[CanNodeWords::kNodeRun] == 1 && h.io_locked != nullptr && h.io_locked() == 1) {
        if (VmeMasterController == 1) CanOpenNodeGoPreOperational(port, id);
        *run = *w.node_oper = 0;
    }
}

void release(int net) {
    for (int k = 0; k < 5; ++k) *kRecords[net][k]->flags |= static_cast<int32_t>(kReleased);
}

}  // namespace

ZKentNodeRecord* can_node_record(int net, int node) {
    // Nodes count from 0 here, so node 1 of a network is index 0; an index out of range gives
    // null.
    return net >= 0 && net < 2 && node >= 0 && node < 5 ? kRecords[net][node] : nullptr;
}

int16_t* can_node_slip_count(int net, int node) {
    return net >= 0 && net < 2 && node >= 0 && node < 5 ? kSlips[net][node] : nullptr;
}

void can_node_records_bind() {
    CanNetWords& w = can_net_words;
    for (int net = 0; net < 2; ++net) {
        CanIoNetWords& n = w.net[net];
        for (int k = 0; k < 5; ++k) {
            NodeStore& s = g_store[net][k];
            // Resets the store in place, so binding again discards all identity data and channel
            // values but keeps the addresses.
            s = NodeStore{};
            s.expected = kKinds[k].function;
            s.channels = kKinds[k].channels;
            // Bits 12 to 14 of the function code select the module type: 0x6001 gives entry 6 and
            // 0x1001 gives entry 1.
            const ZKentModuleType& m = z_kent_modules[(s.expected >> 12) & 7];
            // Only the module's own channels get pointers, so an RTD node fills 8 of the 16
            // entries.
            for (int ch = 0; ch < s.channels; ++ch)
                s.chan_vars[ch] = ZKentChanVar{&s.chan_value[ch], &s.chan_result[ch], &s.chan_spare[ch]};
            for (int i = 0; i < kMaxChannels * kMaxEntries; ++i) s.chan_cfg_ptr[i] = &s.chan_cfg[i];
            ZKentNodeRecord& r = *kRecords[net][k];
            r = ZKentNodeRecord{};
            r.client = client_of(net, k);
            r.error_control = error_control_of(net, k);
            for (int p = 0; p < 3; ++p) r.Node_Msg_Info[p] = &s.msg_period[p];
            r.Node_Tx_Msg_Info = &s.tx_period;
            r.sdo_timer = &s.sdo_timer;
            // The flags live in a bound word, not in the store, so that word must be valid before
            // this runs.
            r.flags = n.node_flags[k];
            r.VENDOR_ID = &s.vendor;
            r.PART_NUM = &s.part;
            r.REV_NUM = &s.rev;
            r.SERIAL_NUM = &s.serial;
            r.Serial_Num_Tmp = &s.serial_tmp;
            r.NODE_FUNC = &s.node_func;
            r.step_results = &s.step_results;
            r.identity_results = &s.identity_results;
            r.Msg_Sdo_Stat = &s.msg_stat;
            r.NODE_ID = n.node_id_copy[k];
            r.Chan_Config_Data = s.chan_cfg_ptr;
            r.Chan_Vars = s.chan_vars;
            r.Sync_Rate = &s.sync_rate;
            r.SW_VER = s.sw_ver;
            r.DEVICE_NM = s.device_nm;
            // Both fault pointers lead to shadow words, so a fault found by the SDO sequence
            // reaches the other CPUs through the normal publication.
            r.cfg_fault = n.node[k].shadow[CanNodeWords::kCfgFault];
            r.dup_node = n.node[k].shadow[CanNodeWords::kIdFault];
            r.expected_function = &s.expected;
            r.channel_count = &s.channels;
            r.Chan_Count = &s.chan_count;
            r.Chan_Cnfg_Sdo_Count = &s.cnfg_count;
            r.This_Port = &s.this_port;
            r.Node_Diag = &s.node_diag;
            r.Current_SDO = &s.current_sdo;
            r.Node_Temp = &s.node_temp;
            r.boot_mark = &s.boot_mark;
            s.chan_count = 1;
            *r.flags = static_cast<int32_t>((static_cast<uint32_t>(port_of(net)) << kPortShift) |
                                            (static_cast<uint32_t>(m.length & 7) << kEntriesShift));
            *kSlips[net][k] = 0;
        }
    }
}

void can_node_supervise(int me) {
    // CPU 2 supervises neither network and only marks all ten records released.
    if (me == 2) {
        release(0);
        release(1);
        return;
    }
    if (me != 0 && me != 1) return;
    const int other = me == 0 ? 1 : 0;
    // Within a pass, the RTD node comes first.
    static constexpr int kOrder[5] = {2, 1, 0, 3, 4};   // nodes 3, 2, 1, 4, 5
    for (int k : kOrder) {
        *kRecords[other][k]->flags |= static_cast<int32_t>(kReleased);
        // A CPU that is not VME master still releases the other network's records but leaves its
        // own nodes alone.
        if (VmeMasterController == 1) supervise_node(me, k);
    }
}
