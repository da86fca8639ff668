// The SDO client of the CAN I/O modules on the two distributed-I/O networks (ports 0 and 2):
// a non-blocking sequencer over one node record that advances one step of an SDO dialogue
// with the module per call (reset, identification, configuration, verification, diagnostics),
// and the node supervision of the chassis tasks of CPUs A and B (SDO sequences, slip counts,
// NMT start and stop, publication of the node words).
//
// A node record holds only pointers: the chassis task runs the sequencer on a copy of it, and
// every value the sequencer keeps (step, flags, timer, results) lives in the node's own words.
#pragma once

#include <cstdint>

#include "runtime/comms/canopen/canopen.h"

// One channel of a module: its value, its result word (a 4-bit field per configuration entry)
// and a word the sequencer does not touch. A null value marks a channel that is not fitted.
struct ZKentChanVar {
    int32_t* value;
    int32_t* result;
    int32_t* spare;
};

struct ZKentNodeRecord {
    SdoParameter* client;             // request COB-id and {responses received, 8 data bytes}
    NmtErrCntrlSt* error_control;     // boot-up count read by the reset step
    int32_t* Node_Msg_Info[3];        // expected period (ms) of the module's PDOs 1..3
    int32_t* Node_Tx_Msg_Info;        // period (ms) at which the controller sends to the module
    int32_t* sdo_timer;               // ms since the request was sent (the caller advances it)
    int32_t* flags;                   // bit layout: ZKentFlag
    int32_t* VENDOR_ID;
    int32_t* PART_NUM;
    int32_t* REV_NUM;
    int32_t* SERIAL_NUM;
    int32_t* Serial_Num_Tmp;
    int32_t* NODE_FUNC;
    int32_t* step_results;            // reset, SYNC period, temperature, function check,
                                      // heartbeat, channel configuration, port (4 bits each)
    int32_t* identity_results;        // identity, name, function, version, port select
    int32_t* Msg_Sdo_Stat;            // message timing (and two diagnostic steps)
    int32_t* NODE_ID;                 // low byte used
    int32_t* const* Chan_Config_Data; // per channel and entry: the value to write
    ZKentChanVar* Chan_Vars;
    int32_t* Sync_Rate;               // communication cycle period (object 0x1006)
    char* SW_VER;                     // 40 bytes
    char* DEVICE_NM;                  // 40 bytes
    int32_t* cfg_fault;               // 1 from a configuration's start until its final check passes
    int32_t* dup_node;                // 1 when two modules answered one request
    int32_t* expected_function;       // 0x6001 analog, 0x5001 contact in, 0x4001 relay out, 0x1001 RTD
    int32_t* channel_count;           // 10, 16 or 8
    uint8_t* Chan_Count;              // current channel (1-based) of the channel loops
    uint8_t* Chan_Cnfg_Sdo_Count;     // current entry of the channel-configuration list
    uint8_t* This_Port;
    uint8_t* Node_Diag;
    uint8_t* Current_SDO;             // the step number
    uint8_t* Node_Temp;
    int32_t* boot_mark;               // boot-up count when the reset was requested
};

namespace zkent {
constexpr uint32_t kReleased = 1u << 31;      // network supervision: configuration finished
constexpr uint32_t kStandbyReset = 1u << 30;  // network supervision: reset while on standby 0
constexpr uint32_t kStartRequest = 1u << 29;
constexpr uint32_t kPending = 1u << 28;
constexpr uint32_t kSegmented = 1u << 27;
constexpr uint32_t kToggle = 1u << 26;
constexpr uint32_t kFailed = 1u << 25;
constexpr uint32_t kActive = 1u << 24;
constexpr uint32_t kSecondTry = 1u << 23;
constexpr int kPortShift = 16;                // bits 16..22
constexpr int kEntriesShift = 13;             // bits 13..15
constexpr uint32_t kSegmentMask = 0xFF;       // bits 0..7
// Result codes of a step's 4-bit field.
constexpr int32_t kBusy = 1, kAborted = 2, kTimedOut = 4, kDone = 8;
constexpr int32_t kTimeout_ms = 2000;
constexpr int kTextBytes = 40;
}  // namespace zkent

// One module type: its channel-configuration list ({index high, index low, sub, size} per
// entry), the list length and a type code.
struct ZKentModuleType {
    const uint8_t* list;
    uint8_t length;
    uint8_t type;
};
extern const ZKentModuleType z_kent_modules[8];   // by (NODE_FUNC >> 12) & 0xFF, 0 and 7 empty
extern const uint8_t jv_rtd_8c_sdo_index[8], jv_tc_8c_sdo_index[12];
extern const uint8_t ht_msg_info_sdo_index[16], rt_msg_info_sdo_index[36];

// One step of the node's SDO dialogue. Returns 1 while a request is under way (and after a
// reset that failed), 4 when the node is idle or a step finished. `active` (or null) counts the
// nodes with a step under way.
int32_t Process_CO_Z_KENT_Sdo(ZKentNodeRecord* node, int32_t* active);

// Transfer primitives over the frame `f` (request, then response, in its data bytes).
// Results: 1 busy, 2 timed out, 3 aborted by the module, 4 complete, 5 segmented upload
// initiated, 6 segment received and more follow.
int32_t CO_Z_KENT_ExpeditedUpload(ZKentNodeRecord* node, uint8_t index_lo, uint8_t index_hi,
                                  uint8_t sub, int32_t size, CanFrame* f);
int32_t CO_Z_KENT_ExpeditedDownload(ZKentNodeRecord* node, uint8_t index_lo, uint8_t index_hi,
                                    uint8_t sub, int32_t size, CanFrame* f);
int32_t CO_Z_KENT_SegmentedUpload(ZKentNodeRecord* node, uint8_t index_lo, uint8_t index_hi,
                                  uint8_t sub, CanFrame* f);
int32_t CO_Z_KENT_Abort_Sdo(ZKentNodeRecord* node, uint8_t index_lo, uint8_t index_hi,
                            uint8_t sub, CanFrame* f);
int32_t CO_Z_KENT_ResetNode(ZKentNodeRecord* node);
int32_t CO_Z_KENT_ResetNodeAlarm(ZKentNodeRecord* node);
int32_t Process_CO_Object_Identity(ZKentNodeRecord* node);
int32_t Process_CO_Z_Chan_Config(ZKentNodeRecord* node, uint8_t index_lo, uint8_t index_hi,
                                 uint8_t sub, int32_t size);

// ---- the ten node records of networks A and B ----

// Records of network A (port 0) and network B (port 2), nodes 1 AIO, 2 AIO, 3 RTD, 4 BI, 5 BO.
extern ZKentNodeRecord CO_Z_KENT_KA_CAN1_NTW_JV_NODE1_AIO_12177, CO_Z_KENT_KA_CAN1_NTW_JV_NODE2_AIO_12178,
    CO_Z_KENT_KA_CAN1_NTW_JV_NODE3_RTD_8C_12179, CO_Z_KENT_KA_CAN1_NTW_JV_NODE4_BI_12180,
    CO_Z_KENT_KA_CAN1_NTW_JV_NODE5_BO_12181;
extern ZKentNodeRecord CO_Z_KENT_KB_CAN1_NTW_JV_NODE1_AIO_12231, CO_Z_KENT_KB_CAN1_NTW_JV_NODE2_AIO_12232,
    CO_Z_KENT_KB_CAN1_NTW_JV_NODE3_RTD_8C_12233, CO_Z_KENT_KB_CAN1_NTW_JV_NODE4_BI_12234,
    CO_Z_KENT_KB_CAN1_NTW_JV_NODE5_BO_12235;
// By network (0 = A, 1 = B) and node (0..4).
ZKentNodeRecord* can_node_record(int net, int node);
// SDO slip counters of the supervised nodes (network A, then B).
extern int16_t CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE1_AIO_12177_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE2_AIO_12178_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE3_RTD_8C_12179_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE4_BI_12180_1_1,
    CoZKentSDOSlipCountKA_CAN1_NTW_JV_NODE5_BO_12181_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE1_AIO_12231_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE2_AIO_12232_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE3_RTD_8C_12233_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE4_BI_12234_1_1,
    CoZKentSDOSlipCountKB_CAN1_NTW_JV_NODE5_BO_12235_1_1;
int16_t* can_node_slip_count(int net, int node);

// Points the ten records at the bound node words (can_net_words) and their own storage, and
// zeroes them (step 0, port and entries-per-channel in the flags). can_net_setup calls it.
void can_node_records_bind();

// One pass of a chassis task's node duties (after its network checks): on CPU C bit 31 of all
// ten records; on CPU A (B) bit 31 of network B's (A's) records and the supervision of its own
// network's five nodes in the order 3, 2, 1, 4, 5.
void can_node_supervise(int me);
