// The set-up of the controller's three CANopen networks: which port carries which network,
// its owner CPU, bit rate and own node id, the remote nodes and their COB-ids, the PDO
// records, the receive-PDO buffers and the sorted COB-id tables, the start-up routine that
// fills the three port images, and the three network resets that re-derive what depends on
// tunable node ids and bit rates.
//
//   image 0: network B (KB_CAN1_NTW.VTRX_NTW), port 2, owner CPU B, R80
//   image 1: network A (KA_CAN1_NTW.VTRX_NTW), port 0, owner CPU A, R80
//   image 2: drive network (KC_CAN2_NTW.DRVRS_NTW), port 5, owner CPU C, R20
//
// The pool words the set-up reads and writes are reached through CanNetWords (bound by name
// in the application, spare words with the configured defaults otherwise), so the set-up
// itself needs no generated table. All port data is static and per CPU (outside tmrSection).
#pragma once

#include <cstdint>

#include "runtime/comms/canopen/canopen.h"

// Words of one supervised node of a distributed-I/O network: the replicated words the chassis
// task publishes by TMR message, the values to publish (written on the supervising CPU and by
// the network logic), and the supervision's own state.
struct CanNodeWords {
    enum Pub : int {
        kIdFault, kCfgFault, kNodeRun, kStbyCopy, kCommFlt1, kSdoFlt, kNodeTemp, kNodeFlt,
        kNodeTAlm, kPubs
    };
    int32_t* pub[kPubs];        // ID_FAULT, CFG_FAULT, NODE_RUN, STBY_COPY, COMM_FLT_1, SDO_FLT,
                                // NODE_TEMP, NODE_FLT, NODE_T_ALM
    int32_t* shadow[kPubs];     // their values to publish (STBY_COPY takes the standby switch)
    int32_t* goop_sent;         // GOOP_SENT
    int32_t* node_oper;         // NODE_OPER
};

// Pool words of one distributed-I/O network (A or B).
struct CanIoNetWords {
    int32_t* can_ntw_en;        // boolean tunable
    int32_t* node_id;           // own node id
    int32_t* rcv_mask;
    int32_t* ntw_active;
    int32_t* ntw_opened;
    int32_t* rst_latch;
    int32_t* state;
    int32_t* nmt_status;
    int32_t* standby;           // KA_STANDBY.B_SW / KB_STANDBY.B_SW
    int32_t* node_id_copy[5];   // the node-id copies the reset writes
    int32_t* node_flags[5];     // flags words of the five node records
    int32_t* red_led;           // RED_LED / GRN_LED of the network block
    int32_t* grn_led;
    CanNodeWords node[5];       // nodes 1 AIO, 2 AIO, 3 RTD, 4 BI, 5 BO
};

// Pool words of one drive device on the drive network.
struct CanDriveWords {
    int32_t* node_id;
    int32_t* used;              // CNFG_TAJ.TAJ11_USED ... (device gate)
    int32_t* id_request;        // RD_ID.AND / RD_ID_TRG
    int32_t* id_done;
    int32_t* id_last;
    // slow messages: servo KP, KI, NULL_I, NULL_I_OFF, MA_MIN_POS, MA_MAX_POS, MANUAL_IN;
    // positioner TRK_ALM_LM, TRK_SD_LIM
    float* slow[7];
    // servo calibration: CAL_MODE_E, E_M_STROKE, AT_MIN_POS, AT_MAX_POS, SAVE_CAL, CAL_STAT_R
    int32_t* cal[6];
    // This CPU's own identifier and identity words, written by the start-up and the identity
    // task, and the device block's pins that take them by message (null: not declared).
    int32_t* msg_id_out[16];    // MSG1IDOUT .. (12 on a servo, 16 on a positioner)
    int32_t* identity[8];       // RD_ID_STAT, VENDOR_ID, ... (5 on a servo, 8 on a positioner)
    int32_t* msg_id_pin[16];
    int32_t* identity_pin[8];
    int32_t* id_req;
};

struct CanNetWords {
    CanIoNetWords net[2];       // 0 = network A (port 0), 1 = network B (port 2)
    int32_t* vtrx_baud;         // CNFG_VTRX.CAN_BAUD (both distributed-I/O networks)
    int32_t* vtrx_node_id[5];   // CNFG_VTRX.NODE_ID1 .. 5
    int32_t* vtrx_enable[5];    // CNFG_VTRX.JV1_ENA .. JV5_ENA (both networks)
    // drive network
    int32_t* c_can_ntw_en;
    int32_t* c_node_id;
    int32_t* c_can_baud;
    int32_t* c_hb_pdcr_rt;
    int32_t* c_rcv_mask;
    int32_t* c_ntw_active;
    int32_t* c_ntw_opened;
    int32_t* c_rst_latch;
    int32_t* c_state;
    int32_t* c_nmt_status;
    int32_t* c_red_led;
    int32_t* c_grn_led;
    CanDriveWords drive[4];     // servo 11, servo 12, positioner 1, positioner 2
};

// The bound words. can_net_default_words() points every one at a spare word holding its
// configured default; the application's binder then replaces those it declares.
extern CanNetWords can_net_words;
void can_net_default_words();
// 1 once the words are bound and the one-time set-up has run (can_net_setup); 0 again while a
// binder starts over (can_net_default_words). The chassis tasks' start-up resets wait for it.
extern int32_t can_net_ready;

// ---- the generated port data ----
extern CanOpenImage COImagesApp[3];
extern int32_t COisused[26];
extern uint8_t RxPdoBufferA[13 * 9], RxPdoBufferC[13 * 9], RxPdoBufferF[32 * 9];
extern RxPdoBufferArray RxPdoBufferArrayA, RxPdoBufferArrayC, RxPdoBufferArrayF;
extern IdTableEntry IdTableA[37], IdTableC[37], IdTableF[76];
extern PdoCommParameter RxPdoCommA[13], RxPdoCommC[13], RxPdoCommF[32];
extern PdoCommParameter TxPdoCommA[11], TxPdoCommC[11], TxPdoCommF[33];
extern SdoParameter Sdo1A, Sdo1C, Sdo1F;
extern SdoParameter cSdoA[5], cSdoC[5], cSdoF[4];
// The client records by their generated names (node k of network A: cSdokA, of B: cSdokC,
// drive device k: cSdokF).
extern SdoParameter &cSdo1A, &cSdo2A, &cSdo3A, &cSdo4A, &cSdo5A;
extern SdoParameter &cSdo1C, &cSdo2C, &cSdo3C, &cSdo4C, &cSdo5C;
extern SdoParameter &cSdo1F, &cSdo2F, &cSdo3F, &cSdo4F;
extern uint8_t ResponseDataSdoA[5][9], ResponseDataSdoC[5][9];
extern uint8_t ResponseDataSdo1F[9], ResponseDataSdo2F[9],
    ResponseDataSdo3F[9], ResponseDataSdo4F[9];
extern NmtErrCntrlSt NmtErrCntrlStA[5], NmtErrCntrlStC[5], NmtErrCntrlStF[4];
extern uint16_t ProducerHeartbeatTimeA, ProducerHeartbeatTimeC, ProducerHeartbeatTimeF;
extern uint32_t SyncCobIdA, SyncCobIdC, SyncCobIdF;
extern IdentityRecord IdentityA, IdentityC, IdentityF;
extern uint8_t COAFifoTx[11][28], COCFifoTx[11][28], COFFifoTx[33][28];
extern uint8_t NmtCanMessageBufferA[20], NmtCanMessageBufferC[20], NmtCanMessageBufferF[20];

// ---- operations ----
void init_can_protocols();
void KB_CAN1_NTW_VTRX_NTW_12230_InitForCopenReset();
void KA_CAN1_NTW_VTRX_NTW_12176_InitForCopenReset();
void KC_CAN2_NTW_DRVRS_NTW_12252_InitForCopenReset();
void can_sort(int32_t count, IdTableEntry* table);
int32_t can_duplicates(int32_t count, const IdTableEntry* table);
void CallBackAHandler(CanOpenEvent* event, RxPdoBufferArray* buffers, int32_t pdo, uint8_t* data);
void CallBackCHandler(CanOpenEvent* event, RxPdoBufferArray* buffers, int32_t pdo, uint8_t* data);
void CallBackFHandler(CanOpenEvent* event, RxPdoBufferArray* buffers, int32_t pdo, uint8_t* data);
void CallbackAltHandlerRxA(CanFrame* frame);
void CallbackAltHandlerRxC(CanFrame* frame);
void CallbackAltHandlerRxF(CanFrame* frame);
void AllRtCanNtwGoPreOperational();
// Bit-rate code 0..3 -> 125, 250, 500, 1000 kbit/s; any other code keeps `current`.
uint16_t can_baud_from_code(int32_t code, uint16_t current);

// ---- network open, reset and resynchronisation ----

// What the checks need of the program around them; the application binds these (the TMR
// message sender, the pool index of a word, the frame's and the TMR start's state words).
// A word without a pool index (a spare) is written directly, as nothing else shares it.
struct CanNetHooks {
    int32_t (*send_message)(int32_t code, int32_t index, int32_t value, int32_t extra);
    int32_t (*pool_index)(const void* slot, char type);
    uint8_t* (*write_float)(uint8_t* buffer, float value);   // the floats of a CAN payload
    const int32_t* all_rg_executed_mmm;   // the application completed its second pass
    const int32_t* resync_complete_ok;    // this CPU's resynchronisation completed
    const int32_t* pickup_cpu;            // this CPU rejoined as a pick-up CPU
    int32_t* reset_request[3];            // A, B, C: MAN_CANRST.B_SW / CAN_RST_OS.ONE_SHOT
    int32_t* load_counters[3][3];         // the network blocks' three bus-load counter words
    int (*io_locked)();                   // 1 while the I/O lock is set (null: never)
};
extern CanNetHooks can_net_hooks;

// The maker's CANopen vendor id written into the identity objects: a project setting.
extern uint32_t can_vendor_id;

// The one-time set-up over the words already bound (init_can_protocols binds, then calls it).
void can_net_setup();
// Writes an integer word the three CPUs share: a pool word by TMR message, so that it changes on
// every CPU in the same pass; a word outside the pools (a spare) directly. False when the
// message was dropped.
bool can_net_write_int(int32_t* word, int32_t value);

void COpenNtwCheckKA_CAN1_NTW_VTRX_NTW_12176();
void COpenNtwCheckKB_CAN1_NTW_VTRX_NTW_12230();
void COpenNtwCheckKC_CAN2_NTW_DRVRS_NTW_12252();

// ---- the chassis tasks ----

// LED memory of each chassis task: RED_LED + 2 x GRN_LED as last shown.
extern int32_t PreviousLEDStateA, PreviousLEDStateC, PreviousLEDStateF;
// Task entries "_M7400ChassisA" / "B" / "C" (never return).
int M7400ChassisA(intptr_t);
int M7400ChassisB(intptr_t);
int M7400ChassisC(intptr_t);
// One LED update: shows s = red + 2 x green when it differs from *memory (red wins, then
// green, else off) on LED 1 or 2; nothing is called while s is unchanged.
void can_led_update(int led, int32_t red, int32_t green, int32_t* memory);

// ---- the drive devices' identity read-out and slow messages ----

// Request frame buffers of the four drive clients (CanFrame images).
extern uint8_t ClientSDOMessageBuffer1F[20], ClientSDOMessageBuffer2F[20],
    ClientSDOMessageBuffer3F[20], ClientSDOMessageBuffer4F[20];
// Task entries "_TAJ_Tx_Rcv_Identity", "_ZEM_Tx_Rcv_Identity", "_CANOPEN_RQBSlowMsg",
// "_CANOPEN_ZEMSlowMsg" (never return).
int TAJ_Tx_Rcv_Identity5(intptr_t);
int ZEM_Tx_Rcv_Identity5(intptr_t);
int CANOPEN_TAJSlowMsg5(intptr_t);
int CANOPEN_ZEMSlowMsg5(intptr_t);
// One calibration step of a servo position controller: the new CAL_STAT_R from the old one
// and the block's inputs; *flag gets the calibration flag sent beside it.
int32_t can_calibration_step(int32_t state, int32_t cal_mode, int32_t em_stroke, int32_t at_min,
                             int32_t at_max, int32_t save, int32_t* flag);
// One identity read-out of drive device d (0..3): every sub-index in turn, up to 2000 ms each.
void can_drive_read_identity(int d);
// One pass of a slow-message task over device d (fills and sends its PDOs); false when the
// device gate does not hold.
bool can_drive_slow_pass(int d);
// On the drive network's owner: sends each device pin whose own word differs from it by TMR
// message (at most kMirrorBatch per call, a value in flight not again), so the three CPUs'
// pins take the owner's identifiers and identity in the same pass.
constexpr int kMirrorBatch = 8;
void can_drive_mirror_pins();
