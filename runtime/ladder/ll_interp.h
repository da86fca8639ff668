// The ladder rung interpreter: the task that loads the active program and runs it slice by
// slice, the rung evaluator with every instruction, the time and bit helpers, the load steps
// and the copy of a program's state words from a master to its backup.
#pragma once

#include <cstdint>

#include "runtime/ladder/ll_memory.h"
#include "runtime/platform/kernel.h"
#include "runtime/tmr/start.h"

// Element codes.
constexpr int32_t LL_LINK_SET = 4;
constexpr int32_t LL_TIMER_PRESET = 5;      // constant list: a timer's preset
constexpr int32_t LL_COUNTER_PRESET = 6;    // constant list: a counter's preset
constexpr int32_t LL_CONTACT_NO = 7;
constexpr int32_t LL_CONTACT_NC = 8;
constexpr int32_t LL_BRANCH_NO = 9;
constexpr int32_t LL_BRANCH_NC = 10;
constexpr int32_t LL_OPND_INT = 11;
constexpr int32_t LL_OPND_REAL = 12;
constexpr int32_t LL_BIT = 16;
constexpr int32_t LL_COIL = 17;
constexpr int32_t LL_LATCH = 18;
constexpr int32_t LL_UNLATCH = 19;
constexpr int32_t LL_ONE_SHOT = 20;
constexpr int32_t LL_TIMER_ON = 21;
constexpr int32_t LL_TIMER_OFF = 22;
constexpr int32_t LL_TIMER_RETENTIVE = 23;
constexpr int32_t LL_COUNT_UP = 24;
constexpr int32_t LL_COUNT_DOWN = 25;
constexpr int32_t LL_TIMER_RESET = 26;
constexpr int32_t LL_COUNTER_RESET = 27;
constexpr int32_t LL_RESET_WORD = 28;
constexpr int32_t LL_ADD_INT = 29;
constexpr int32_t LL_SUB_INT = 30;
constexpr int32_t LL_MUL_INT = 31;
constexpr int32_t LL_DIV_INT = 32;
constexpr int32_t LL_NEG_INT = 33;
constexpr int32_t LL_SQRT_INT = 34;
constexpr int32_t LL_CLEAR_WORD = 35;
constexpr int32_t LL_ADD_REAL = 36;
constexpr int32_t LL_SUB_REAL = 37;
constexpr int32_t LL_MUL_REAL = 38;
constexpr int32_t LL_DIV_REAL = 39;
constexpr int32_t LL_NEG_REAL = 40;
constexpr int32_t LL_SQRT_REAL = 41;
constexpr int32_t LL_AND = 42;
constexpr int32_t LL_OR = 43;
constexpr int32_t LL_XOR = 44;
constexpr int32_t LL_NOT = 45;
constexpr int32_t LL_EQ = 46;
constexpr int32_t LL_NE = 47;
constexpr int32_t LL_LT = 48;
constexpr int32_t LL_GT = 49;
constexpr int32_t LL_LE = 50;
constexpr int32_t LL_GE = 51;
constexpr int32_t LL_LIMIT = 52;
constexpr int32_t LL_MOVE_INT = 53;
constexpr int32_t LL_MOVE_REAL = 54;
constexpr int32_t LL_MASKED_MOVE = 56;
constexpr int32_t LL_MASKED_EQ = 57;
constexpr int32_t LL_SHIFT_LEFT = 58;
constexpr int32_t LL_SHIFT_RIGHT = 59;
constexpr int32_t LL_ROTATE_LEFT = 60;
constexpr int32_t LL_ROTATE_RIGHT = 61;
constexpr int32_t LL_MIN = 62;
constexpr int32_t LL_MAX = 63;

// One element of a program: a code and its operand (an address or an immediate number).
struct LadderElement {
    int32_t code;
    uint32_t opnd;
};
// The four elements that open every rung (their codes are not read); the contact list follows.
struct LadderRung {
    LadderElement next;      // operand: address of the next rung (the last points to the first)
    LadderElement outputs;   // operand: address of the rung's output list
    LadderElement state;     // operand: address of the rung's state word
    LadderElement link;      // operand: link index, 0 for an ordinary rung, 1 to 5 for a continuation
};
static_assert(sizeof(LadderElement) == 8 && sizeof(LadderRung) == 32);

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
