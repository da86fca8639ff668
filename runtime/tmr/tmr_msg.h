// The TMR message queue: every change that arrives from outside on one CPU (a service-protocol
// write, a Modbus register, a CAN status word, a save or reset command) is queued here as a
// 20-byte record, and the task "get_tmr_message" exchanges the three CPUs' batches and executes
// them on every CPU in the order A, B, C, so that the pools change identically everywhere.
#pragma once

#include <cstdint>

#include "runtime/appif/appdata_tables.h"

// ---- the record ----
struct TMRMessage {
    int32_t marker;   // kMsgFree, kMsgQueued, kMsgExecuted, 0 = empty exchange slot
    int32_t code;
    int32_t index;
    int32_t value;
    int32_t extra;
};
constexpr int32_t kMsgFree = 0x1111;
constexpr int32_t kMsgQueued = 0x2222;
constexpr int32_t kMsgExecuted = 0x12123434;
constexpr int kMsgBytes = 20;

constexpr int kTmrQueueSlots = 256;   // holds at most 255 messages
constexpr int kTmrBatch = 20;         // records one CPU contributes per pass
constexpr int kTmrBatchAll = 60;      // the three batches together
constexpr int kTmrPassesPerCycle = 8;

// ---- command codes ----
namespace tmrcmd {
constexpr int32_t kWriteInt = 0x9000;
constexpr int32_t kWriteReal = 0x9001;
constexpr int32_t kWriteBool = 0x9002;
constexpr int32_t kNothing = 0x9004;
constexpr int32_t kWriteTimer = 0x9005;
constexpr int32_t kWriteArray = 0x9006;
constexpr int32_t kWriteText0 = 0x9007;   // .. 0x900A: parts 0 .. 3
constexpr int32_t kWriteText3 = 0x900A;
constexpr int32_t kWriteTextLast = 0x900B;
constexpr int32_t kModTransCount = 0x2201;
constexpr int32_t kModSlaveWrite = 0x2208;
constexpr int32_t kModLoopCount = 0x2211;
constexpr int32_t kModLinkStatus = 0x2221;
constexpr int32_t kSystem = 0x7710;
constexpr int32_t LL_RUN_CMD = 0x8411;
constexpr int32_t LL_STOP_CMD = 0x8422;
constexpr int32_t LL_WRITE_CMD = 0x8433;
constexpr int32_t LL_IDENT_CMD = 0x8444;
constexpr int32_t LL_LOAD_CMD = 0x8455;
// System sub-codes (in the index word of kSystem).
constexpr int32_t kSysSave = 0x1211;
constexpr int32_t kSysShutdown = 0x1212;
constexpr int32_t kSysReset = 0x1213;
constexpr int32_t kSysSpecialReal = 0x1221;
constexpr int32_t kSysSpecialInt = 0x1222;
constexpr int32_t kSysSpecialBool = 0x1223;
constexpr int32_t kSysSpecialTimer = 0x1224;
// Tune-log marker of a value write's extra word.
constexpr uint32_t kTuneLogMarker = 0xE8000000u;
// Value kinds of kModSlaveWrite.
constexpr uint32_t kModRegister = 0x60000u;
constexpr uint32_t kModCoil = 0x50000u;
// Text writes whose slot number names an identifier of the EE file instead of an mr_c slot
// (32 bytes: at most 31 characters).
constexpr int32_t kTextControlId = 0x7F00;
constexpr int32_t kTextConfigId = 0x7F01;
constexpr int kIdentifierBytes = 32;
}  // namespace tmrcmd

// TMR_CaseError words (diagnosis only).
namespace tmrerr {
constexpr int kSends = 0;
constexpr int kFull1 = 1;          // 2, 3: still full at the second and third test
constexpr int kDropped = 4;
constexpr int kExamined = 6;
constexpr int kReal = 7;
constexpr int kBool = 8;
constexpr int kInt = 9;
constexpr int kTextIndex = 10;
constexpr int kTimer = 11;
constexpr int kNothing = 12;
constexpr int kSystem = 13;
constexpr int kModTrans = 14;
constexpr int kModLoop = 15;
constexpr int kModStatus = 16;
constexpr int kModWrite = 17;
constexpr int kModWriteReg = 18;
constexpr int kModWriteCoil = 19;
constexpr int kUnknownCode = 20;
constexpr int kBadIndex = 25;
}  // namespace tmrerr

// Text parts of the string writes: four text bytes travel in one word, the first byte in the
// most significant position (the order of big-endian memory), so a sender packs them with this.
inline int32_t tmr_text_word(const char* four, int n = 4) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = i < n ? static_cast<uint8_t>(four[i]) : 0;
        w |= static_cast<uint32_t>(c) << (24 - 8 * i);
    }
    return static_cast<int32_t>(w);
}

// ---- state (local to each CPU, outside tmrSection) ----
extern TMRMessage TMRMessQueue[kTmrQueueSlots];
extern int32_t TMRMessHead;   // slot the next message is written to
extern int32_t TMRMessTail;   // next slot to take
extern TMRMessage TMRMessValIn[kTmrBatchAll];   // this CPU's outgoing batch
extern TMRMessage TMRMessVal[kTmrBatchAll];     // the exchanged batches, A, B, C
extern int32_t mySize[3];
extern int32_t syncTimer;
extern int32_t diagTimer;
extern int32_t SignalCmdDelay;
extern int32_t TMRResyncCompleteOK;
extern int32_t TMR_CaseError[26];

// ---- operations ----
void initTMRMessageQueue();
int IsTMRQueueFull();
int IsTMRQueueEmpty();
// 1 while a save command sent to this CPU has not yet been carried out with the other CPUs:
// it waits in the queue, or in the batch being exchanged.
int tmr_save_queued();
// Called (under the lock) as a save command is queued on this CPU, again as a batch that
// carries a save has been carried out on this CPU, and as a save is withdrawn (tmr_withdraw):
// the chassis learns at once whether a save asked of this CPU is held by this CPU alone or by
// every CPU, even if this CPU is stopped from outside right after.
void tmr_set_save_hook(void (*hook)());
// 0 queued; -1 dropped because the queue stayed full (counted in TMR_CaseError word 4), or
// refused because a real or array write carries a non-finite value (with an event).
int32_t SendTMRMessage(int32_t code, int32_t index, int32_t value, int32_t extra);
// Queues all n messages or none as the parts of one request (a text's five, a write and its
// conversion): 0 queued, -1 dropped or refused. A request of at most kTmrBatch parts is never
// split over two exchanges: it is carried out whole or not at all.
int32_t SendTMRMessages(const TMRMessage* msgs, int n);
// The entry point of every sender: 0 queued, -1 dropped or refused. The change never applies
// locally.
int32_t SendSysMessage(int32_t code, int32_t index, int32_t value, int32_t extra);

// ---- following a request to the exchange (for a sender that answers a client) ----
// Every message queued on this CPU gets the next number; the parts of one request have
// consecutive numbers, first to last.
struct TmrNumbers {
    uint32_t first;
    uint32_t last;
};
// SendTMRMessages that also gives the numbers of the parts it queued.
int32_t tmr_send_request(const TMRMessage* msgs, int n, TmrNumbers* numbers);
enum class TmrCarry {
    kCarried,   // every CPU holds it: the CPUs have exchanged it and carried it out here (also
                // where no message task takes this CPU's messages: nothing to wait for)
    kWaiting,   // in the batch being exchanged: its outcome comes with that exchange
    kQueued,    // still in this CPU's queue, none of it exchanged: it may be withdrawn
    kLost,      // never carried out: dropped unexchanged (the application stopped) or emptied with
                // the queue of a CPU taken in; what is left of it in the queue may be withdrawn
};
TmrCarry tmr_carry_state(const TmrNumbers& numbers);
// Takes what is left of n requests out of the queue, all or none, so that they are never carried
// out: 1 done, 0 (nothing taken) while part of one of them is being exchanged.
int tmr_withdraw(const TmrNumbers* requests, int n);
// 1 while what this CPU queues can still be carried out: no message task takes its messages yet
// (they wait for it), or its application runs. 0 once its application has stopped (the stop, a
// slip) and while this CPU is still being taken in: a message queued then is never exchanged.
int tmr_can_carry();
// How long a sender that answers a client waits for its request's exchange before it gives the
// request up (the message task's first wait after the start ends well before that).
constexpr int kTmrCarryWaitMs = 3000;
// For the resynchronisation of the CPU taken in, as it joins: empties its queue (what it held was
// never exchanged; the running CPUs' state it now has holds their messages) and remembers it lost.
void tmr_empty_queue_at_join();
// One pass of stage, exchange and execute; 1 when a CPU's batch was full.
int32_t ExecuteTMRMessages(int32_t pass);
// Carries out one exchanged record on this CPU (part of ExecuteTMRMessages).
void ExecuteTMRRecord(TMRMessage& m);
// One 5 ms cycle of "get_tmr_message": up to eight passes, then the 5 ms sleep.
void tmr_message_cycle();
// Body of "get_tmr_message" after the application's tables are bound; never returns.
int tmr_message_task();
// For the stop, from the task that stops the module (on every CPU at the same tick): ends the
// message task's first wait after the start, and waits until a message cycle begun after the
// call has exchanged the CPUs' batches and found every CPU's queue empty (a cycle that exchanges
// nothing, such as the one that resynchronises a CPU taken in, does not count), so that what was
// sent to any CPU before the stop is carried out on every CPU. Gives up when this CPU's
// application stops meanwhile (no exchange can come), or when the message task makes no progress
// (no cycle ends) for kTmrStopStillMs of virtual time; what it then leaves on this CPU is told in
// one event ("Stop: 2 writes and 1 save sent to this CPU not carried out"). Returns at once where
// the task does not run or takes no messages (the application not running: stopped, or a CPU
// still being picked up).
void tmr_take_messages_for_stop();
constexpr int kTmrStopStillMs = 5000;
// Body of the task "get_tmr_message" (priority 22): binds the application's tables and runs
// tmr_message_task. Defined with the application (tmr_msg_app.cpp).
int get_tmr_message(intptr_t);

// ---- the application's tables that messages and the resynchronisation reach ----
// Filled by tmr_bind_app (compiled with each application) or by a test; counts of 0 make every
// index out of range.
struct TmrAppTables {
    int32_t* mr_i = nullptr;
    int32_t num_mr_i = 0;
    float* mr_r = nullptr;
    int32_t num_mr_r = 0;
    int32_t* mr_b = nullptr;
    int32_t num_mr_b = 0;
    TimerValue* mr_t = nullptr;
    int32_t num_mr_t = 0;
    KzText* mr_c = nullptr;
    int32_t num_mr_c = 0;
    const char* const* hmi_names = nullptr;   // HmiDataName
    int32_t num_hmi_names = 0;
    void* section = nullptr;                  // tmrSectionStart
    int32_t section_bytes = 0;                // up to and including tmrSectionEnd
    const char* build_date = nullptr;         // _uvKLNDATE
    char* control_id = nullptr;               // ee_ControlID (kIdentifierBytes)
    char* config_id = nullptr;                // ee_ConfigID
};
extern TmrAppTables tmr_app;
void tmr_bind_app();

// ---- services of other areas used here (stand-ins in tmr_msg_standins.cpp until built) ----
// Modbus link directory (communications runtime): entries end with id -1.
struct RedModEntry {
    int32_t id;
    int16_t* wr_regs;       // register writes land here
    int32_t wr_regs_count;
    int16_t* rd_regs;
    int32_t* wr_coils;      // coil writes land here
    int32_t wr_coils_count;
    int32_t* rd_coils;
    int32_t* status;        // master link status word, or null
};
extern RedModEntry RedModTables[];
extern int32_t ModbusLooper[2];
// Served arrays (generated tables): values and element count per array.
struct HmiArrayEntry {
    float* values;
    int32_t count;
    // What the service protocol checks (zero in the stand-in: levels 0, strict order, and
    // only 0.0 within the limits).
    int16_t read_level = 0;
    int16_t write_level = 0;
    int32_t order_check_off = 0;   // 1: items need not stay strictly increasing
    float min = 0.0f;
    float max = 0.0f;
};
extern HmiArrayEntry ArrayValuesHMI0[];
extern int32_t numHMIblocks;
// Ladder-logic program records and memories (idle in this configuration).
struct LLProgram {
    int32_t* valid;          // 1 = a valid program is loaded
    int32_t* switch_val;     // the higher value marks the newer program
    int32_t* before_switch;  // the word before it: the program's third checksum word
};
extern LLProgram* CurPgm;
extern LLProgram* PgmA;
extern LLProgram* PgmB;
extern int32_t UpdateLLFileA, UpdateLLFileB, VConvertLLFileA, VConvertLLFileB;
extern int32_t LLResyncCurPgm, LLResyncRunning, interrupt_lli, restart_lli;
extern uint8_t* LLNVBaseA;
extern uint8_t* LLNVBaseB;
extern int32_t LLNVSize;            // bytes of each non-volatile image
extern uint8_t* ll_b;
extern int32_t LLBoolMemBytes;      // bytes of ll_b
extern int32_t LL_MOffsets[30];
extern int32_t pgm_switch_val;
extern int32_t pgm_switch;           // the running program: 0 none, 1 A, 2 B
void ClearNvMemArea(LLProgram* program);
// Persistence and logging.
void LogTuneEvent(const char* name, const void* old_value, const void* new_value, int32_t type,
                  const char* units);
void TriggerDataLogRefresh();
int32_t EElog(int32_t index, int32_t flush, float value);
extern int32_t EECheckSum;
constexpr int kNVLogValues = 2001;
extern float _NVlogBuffer[kNVLogValues];
// Communications runtime.
void SetIOLock();
