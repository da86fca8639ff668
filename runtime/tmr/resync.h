// Resynchronisation of a CPU that rejoins (a pickup CPU): after a handshake that proves it
// runs the same build and ladder programs, the two running CPUs copy it their whole tmrSection,
// and the behaviour state kept beside it, through the dual-port memories, hand it the sequence
// counters of the lock-step, and all three go on as one. Also the comparisons that the TMR
// start-up makes when the three CPUs start together.
#pragma once

#include <cstdint>

// Answers of the pickup to the header, and the block codes of the copy.
constexpr uint16_t kResyncOtherBuild = 0x1111;
constexpr uint16_t kResyncQuiet = 0x1122;
constexpr uint16_t kResyncOtherLadder = 0x1133;
constexpr uint16_t kResyncGo = 0x1144;
constexpr uint16_t kResyncBlockMemory = 0x2266;
constexpr uint16_t kResyncBlockExtra = 0x2277;   // behaviour state kept outside tmrSection
constexpr uint16_t kResyncBlockFinal = 0x3311;
constexpr int kResyncBlockBytes = 1000;

extern uint8_t Txchng_seq;       // sequence handed to the pickup
extern int32_t Srdv_result;
extern int32_t LLResyncVal;
extern uint8_t localblk[1200];   // receive buffer of the unvoted block exchanges
extern int32_t ResyncRefused;    // a build or ladder mismatch refused the copy on this pickup
extern int32_t ResyncAnswer;     // the pickup's last voted answer, on a running CPU

// 0 when this CPU took part in a successful resynchronisation, else -1.
int32_t CPUResync();
int32_t CopyToPickup(uint16_t code, const void* source, int32_t length);
int32_t CopyFromRunningCpu();
int verify_cpu_mem();
int VerifyLLMem();
int VerifyNVLog();

// Ladder checksum of a program as the handshake and the start-up comparison use it.
uint32_t ll_program_checksum(bool program_b);
// The NV-log write count the CPUs take at start from their files' counts (A, B, C; 0 for a
// missing or unreadable file): the median, as the values are voted (two that agree win, a CPU
// outside `good` counts 0, and no single count, however large, decides alone), and at least 1,
// the count of the first flush.
int32_t nvlog_writes_vote(const int32_t counts[3], int good);
// One NV-log value as the CPUs take it at start from their files' values (A, B, C), whole:
// the value two of them hold, bit for bit, else the middle of three, the smaller of two, the
// one alone. A CPU outside `good` and a value that is not finite take no part; none left: 0.0.
float nvlog_value_vote(const float values[3], int good);
// The median of the three files' counts, a CPU outside `good` counting 0.
int32_t nvlog_count_median(const int32_t counts[3], int good);
// The number of NV-log values the CPUs take at start from their files' value counts (A, B, C;
// -1 for no file) and refusals (1: the file was refused, also one cut short). Only a good CPU's
// whole file takes part: the count two of them hold, else the middle of three, the smaller of
// two, the one alone; so two CPUs without a whole file never cut short the one that has it.
// None whole: the most values a refused file gave, so that each value read is voted; -1 when
// no good CPU read any.
int32_t nvlog_count_vote(const int32_t counts[3], const int32_t refused[3], int good);
// The sequence a pickup takes from byte 6 of the final block.
uint8_t resync_handover_seq(uint8_t sent);

// Behaviour state outside tmrSection that must be the same on the three CPUs (unit delays,
// start-up flags): copied to the pickup after tmrSection, in registration order. Returns 0, or
// -1 when the table is full.
int resync_add_region(void* address, int32_t bytes);
void resync_clear_regions();
int32_t resync_region_bytes();
