// CPU identity, the dual-port memories between the three CPUs and the TMR start-up.
//
// The CPUs form a ring A, B, C (A's left neighbour is C, its right neighbour B). Each CPU has
// two 4 KB dual-port memories on its board: its LEFT one, shared with the left neighbour, and
// its RIGHT one, shared with the right neighbour. It reaches them through five windows; a
// remote window reaches the neighbour's memory that faces this CPU (remote right = the right
// neighbour's LEFT memory).
#pragma once

#include <array>
#include <cstdint>

// ---- identity ----
extern int16_t who_i_am;        // 0, 1, 2 for CPU A, B, C
extern int32_t CpuSlot;         // chassis slot: 1, 7, 13
extern int32_t cpuidx[3];       // {left neighbour, self, right neighbour}

// ---- the good-CPU set ----
extern int16_t cpusgood;        // mask of the CPUs in lock-step (A 1, B 2, C 4)
extern int32_t c_cpusgood;
extern int32_t fault_cpusgood;
extern int16_t UnitStatus;      // published at +44; bit 0 = this CPU runs in lock-step
extern int32_t IAmAPickupCPU;

// ---- windows (operational set and start-up/resynchronisation set) ----
constexpr uint32_t DP_LOC_LEFT = 0x80C00000u;
constexpr uint32_t DP_LOC_RIGHT = 0x80C80000u;
constexpr uint32_t DP_LOC_BROADCAST = 0x80D00000u;
constexpr uint32_t DP_RMT_RIGHT = 0x80D80000u;
constexpr uint32_t DP_RMT_LEFT = 0x80E00000u;

extern uint32_t dp_loc_left, dp_loc_right, dp_loc_broadcast, dp_rmt_right, dp_rmt_left;
extern uint32_t Sdp_loc_left, Sdp_loc_right, Sdp_loc_broadcast, Sdp_rmt_right, Sdp_rmt_left;

// Byte offsets inside each dual-port memory.
namespace dpo {
constexpr uint32_t kIntseqHiNb = 0;      // neighbour-written tick count, high nibble code
constexpr uint32_t kIntseqHiOwn = 2;     // owner's copy
constexpr uint32_t kPattern5A_Own = 4;
constexpr uint32_t kPattern5A_Nb = 6;
constexpr uint32_t kIntseqLoOwn = 8;
constexpr uint32_t kIntseqLoNb = 10;
constexpr uint32_t kRdzOdd = 12;         // rendezvous set used after an odd sequence number
constexpr uint32_t kRdzEven = 20;        // ... after an even one
constexpr uint32_t kRdzReportNb = 28;    // rendezvous failure report, neighbour-written
constexpr uint32_t kRdzReportOwn = 30;   // owner's copy
constexpr uint32_t kHandshakeNb = 32;    // start-up handshake word / S rendezvous slot
constexpr uint32_t kHandshakeOwn = 34;
constexpr uint32_t kPattern33_Own = 36;
constexpr uint32_t kPattern33_Nb = 38;
constexpr uint32_t kVoteHi = 40;         // value being voted (or its high half)
constexpr uint32_t kVoteLo = 42;         // low half / agreement mask / relayed copy
constexpr uint32_t kUnitStatus = 44;
constexpr uint32_t kResyncBlockNo = 46;
constexpr uint32_t kBlock = 48;          // block data, up to kBlockBytes
constexpr int kBlockBytes = 1200;
constexpr uint32_t kHeartBeat = 3048;
constexpr uint32_t kTickLatch = 3050;    // owner's word: kTickLatched from its clock interrupt to its tick vote
constexpr uint32_t kTestArea = 3072;     // 500 words of the extensive test
}  // namespace dpo

constexpr uint16_t kHandshakePresent = 0x5009;
constexpr uint16_t kHandshakeIdle = 0x3355;
constexpr uint16_t kTickLatched = 0xC33C;

// Local agreement code (bit 0 left neighbour, bit 1 self, bit 2 right neighbour) -> CPU mask.
extern int32_t ltog[8];

// ---- coded control words: value v (0..15) travels as a word whose two bytes are both
// ((15 - v) << 4) | v ----
extern const uint16_t hamming[16];
extern const std::array<uint8_t, 256> tstham_l;   // by low byte: 25 - v at a code byte, else 1
extern const std::array<uint8_t, 256> tstham_h;   // by high byte: 256 - (25 - v), else 1
inline bool ham_valid(uint16_t w) {
    return static_cast<uint8_t>(tstham_l[w & 0xFF] + tstham_h[(w >> 8) & 0xFF]) == 0;
}
inline int ham_value(uint16_t w) { return w & 0xF; }

// ---- start-up words ----
extern int16_t CpuBusErrorStatus;
extern int32_t FT_UNIT;
extern int32_t sync_in_progress;
extern int32_t DebugCpuMissing;
extern int32_t DebugCpuGoodSync;
extern int32_t TMR_Dval[10];      // [0] polls while alone, [1] operator override 0x1111
extern int16_t vote_fail_head;
extern int32_t NVLogCountValue;
extern int32_t systimer;
extern uint8_t io_wd_counter;

// ---- operations ----
void GetWhoIam();
void init_tr_codes();
int systmr_init();
void cpu_sync();
void cpucpu_clrmem(uint32_t address, int n);
uint32_t cpucpu_memtest(uint32_t address, int n);
void display_dp_error(uint32_t address);
int DportExtensiveMemTest();

// Mask bits of the two neighbours, and whether each is in cpusgood now.
inline int left_mask() { return 1 << cpuidx[0]; }
inline int right_mask() { return 1 << cpuidx[2]; }
inline int self_mask() { return 1 << cpuidx[1]; }
inline bool left_good() { return (cpusgood & left_mask()) != 0; }
inline bool right_good() { return (cpusgood & right_mask()) != 0; }
