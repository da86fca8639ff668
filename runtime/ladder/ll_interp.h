// The ladder rung interpreter: the task that loads the active program and runs it slice by
// slice, the rung evaluator with every instruction, the time and bit helpers, the load steps
// and the copy of a program's state words from a master to its backup.
#pragma once

#include <cstdint>

#include "runtime/ladder/ll_memory.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/start.h"

// Element codes.
namespace llc {
constexpr int32_t kLinkSet = 4;
constexpr int32_t kTimerConst = 5;      // constant list: a timer's preset
constexpr int32_t kCounterConst = 6;    // constant list: a counter's preset
constexpr int32_t kContactNO = 7;
constexpr int32_t kContactNC = 8;
constexpr int32_t kBranchNO = 9;
constexpr int32_t kBranchNC = 10;
constexpr int32_t kOpndInt = 11;
constexpr int32_t kOpndReal = 12;
constexpr int32_t kBit = 16;
constexpr int32_t kCoil = 17;
constexpr int32_t kLatch = 18;
constexpr int32_t kUnlatch = 19;
constexpr int32_t kOneShot = 20;
constexpr int32_t kTimerOn = 21;
constexpr int32_t kTimerOff = 22;
constexpr int32_t kTimerRetentive = 23;
constexpr int32_t kCountUp = 24;
constexpr int32_t kCountDown = 25;
constexpr int32_t kTimerReset = 26;
constexpr int32_t kCounterReset = 27;
constexpr int32_t kResetWord = 28;
constexpr int32_t kAddInt = 29;
constexpr int32_t kSubInt = 30;
constexpr int32_t kMulInt = 31;
constexpr int32_t kDivInt = 32;
constexpr int32_t kNegInt = 33;
constexpr int32_t kSqrtInt = 34;
constexpr int32_t kClearWord = 35;
constexpr int32_t kAddReal = 36;
constexpr int32_t kSubReal = 37;
constexpr int32_t kMulReal = 38;
constexpr int32_t kDivReal = 39;
constexpr int32_t kNegReal = 40;
constexpr int32_t kSqrtReal = 41;
constexpr int32_t kAnd = 42;
constexpr int32_t kOr = 43;
constexpr int32_t kXor = 44;
constexpr int32_t kNot = 45;
constexpr int32_t kEq = 46;
constexpr int32_t kNe = 47;
constexpr int32_t kLt = 48;
constexpr int32_t kGt = 49;
constexpr int32_t kLe = 50;
constexpr int32_t kGe = 51;
constexpr int32_t kLimit = 52;
constexpr int32_t kMoveInt = 53;
constexpr int32_t kMoveReal = 54;
constexpr int32_t kMaskedMove = 56;
constexpr int32_t kMaskedEq = 57;
constexpr int32_t kShiftLeft = 58;
constexpr int32_t kShiftRight = 59;
constexpr int32_t kRotateLeft = 60;
constexpr int32_t kRotateRight = 61;
constexpr int32_t kMin = 62;
constexpr int32_t kMax = 63;
}  // namespace llc

// Ladder word flags.
constexpr uint32_t kLLLocked = 0x10000u;
constexpr uint32_t kLLAnyLock = 0xF0000u;
constexpr uint32_t kLLEdge = 0x01000000u;
constexpr uint32_t kLLEdgeBits = 0x0F000000u;

// Timer and counter records (words of the ll_t and ll_c pools).
struct LadderTimer {
    uint32_t done, timing, enabled, accumulated, preset, remaining, start, spare;
};
struct LadderCounter {
    int32_t done, in_range, enabled, count, preset;
};
static_assert(sizeof(LadderTimer) == 32 && sizeof(LadderCounter) == 20);

struct RedStateTableEntry {
    int32_t type, start, length;
};
constexpr int kLLMaxStateWords = 8064;
constexpr int kRedLLStateWords = 8065;
extern uint32_t RedLLStateBuffer[kRedLLStateWords];
// The fixed marker in record 0 of a redundant state table.
constexpr uint32_t kLLRedMarker[3] = {0x4C4C5354u, 0x41544554u, 0x424C4531u};

// Start record of the interpreter task.
struct LLStartRecord {
    int32_t* running_status;
    int32_t slice_length;
};

// ---- interpreter state ----
extern uint32_t current_time;
extern int32_t ll_not_ok_to_run;
extern int32_t llNstates;
extern uint8_t bFirstPass;
extern int32_t LLBackupCpuStatus;
extern int32_t KZDB_LLRedBufferError;
extern LLProgram* FromPgm;

// ---- evaluation ----
uint32_t calc_rung(uint32_t rung);
void set_bit_to_1(uint32_t* word, int32_t n);
void set_bit_to_0(uint32_t* word, int32_t n);
void add_times(const uint32_t* a, const uint32_t* b, uint32_t* out);
void sub_times(const uint32_t* now, uint32_t* start, uint32_t* out);
// Conversions of operands: real to integer truncates (NaN and beyond range as documented).
int32_t ll_real_to_int(float f);

// ---- load steps ----
int32_t load_constants(uint32_t list);
void update_const_vals(LadderProgramInfo* p);
void init_rung_vals();
void update_ll_ram(LadderProgramInfo* dst, LadderProgramInfo* src);
int32_t AnyInstLocked();
int32_t UpdateRedundantLL(int32_t mode);
// Resolves every address of the program through the map and checks its kind: 1 when all
// hold, 0 when one does not (the program is refused).
int32_t ll_check_program(const LadderProgramInfo* p);

// ---- the task, in steps ----
// One pass of the load phase: 1 when the run phase starts.
int32_t ll_load_phase();
// Step 1 of the run phase.
void ll_run_start();
// One slice (steps 2 to 5): 0 when the run phase was left for the load phase.
int32_t ll_run_slice();
// After the wait of a slice: 1 when a program switch sends the task back to the load phase.
int32_t ll_run_switch_due();
void ll_interp_bind(const LLStartRecord& start);
int run_ll_int(intptr_t start_record);
