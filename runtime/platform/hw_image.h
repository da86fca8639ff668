// The simulated chassis hardware at register level, shared by the chassis and its three CPUs:
// the six 4 KB dual-port memories, each CPU's FPGA register bank (with the CSR), the
// chassis-wide TMR registers (CPU-fail outputs, neighbour enables), each CPU's VME I/O module
// images and the hardware fault switches. The bus access functions (bus.h) are the only way
// the program reaches it; tests reach it directly through Chassis::hw() and the helpers below.
//
// The image is plain data that lives in a shared mapping used by several processes: fixed
// arrays of lock-free atomics, no pointers, no constructor that allocates. hw_image_init()
// gives it its power-on state.
//
// Byte order. Every memory of the image is kept as the big-endian bus carries it, as an array
// of 16-bit bus words: word i of a memory holds bus bytes 2i (the high byte of the value) and
// 2i + 1 (the low byte). A 16-bit access at byte offset 2i reads or writes word i whole (a
// 16-bit cycle is never torn). A 32-bit access at byte offset 2i is the value
// (word i << 16) | word i + 1: the high half lies at the lower address.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/platform/can_image.h"

namespace hw {

constexpr int kCpus = 3;

// Dual-port memories: memory 2c is CPU c's LEFT memory (shared with its left neighbour),
// memory 2c + 1 its RIGHT memory (shared with its right neighbour). The ring is A -> B -> C:
// A's left neighbour is C, its right neighbour B.
constexpr int kDpMems = 6;
constexpr uint32_t kDpBytes = 4096;
constexpr uint32_t kDpWords = kDpBytes / 2;
constexpr int dp_left_mem(int cpu) { return 2 * cpu; }
constexpr int dp_right_mem(int cpu) { return 2 * cpu + 1; }
constexpr int left_of(int cpu) { return (cpu + 2) % 3; }
constexpr int right_of(int cpu) { return (cpu + 1) % 3; }

// The five dual-port windows of each CPU (VME addresses; each window reaches one 4 KB memory).
constexpr uint32_t kDpLocalLeft = 0x80C00000;    // own LEFT memory
constexpr uint32_t kDpLocalRight = 0x80C80000;   // own RIGHT memory
constexpr uint32_t kDpBroadcast = 0x80D00000;    // write only: lands in both own memories
constexpr uint32_t kDpRemoteRight = 0x80D80000;  // right neighbour's LEFT memory
constexpr uint32_t kDpRemoteLeft = 0x80E00000;   // left neighbour's RIGHT memory

// Chassis TMR registers (16-bit VME addresses). Each CPU writes its own copies.
constexpr uint32_t kFailOutA = 0x80A80000;
constexpr uint32_t kFailOutB = 0x80B00000;
constexpr uint32_t kFailOutC = 0x80B80000;
constexpr uint32_t kNbrEnableLeft = 0x80E80000;
constexpr uint32_t kNbrEnableRight = 0x80F00000;

// The FPGA's local space: registers at 0x8080Fxxx, block buffers at 0x80801000 and 0x80803000.
constexpr uint32_t kFpgaBase = 0x80800000;
constexpr uint32_t kFpgaBytes = 0x10000;
constexpr uint32_t kFpgaWords = kFpgaBytes / 2;

constexpr uint32_t kRegVmeState = 0x8080F010;    // bit 0x20 sync line, bits 0-1 syscon status
constexpr uint32_t kRegIrqStatus = 0x8080F012;
constexpr uint32_t kRegSlotAddress = 0x8080F014; // chassis switch in bits 0x70
constexpr uint32_t kRegPowerFail = 0x8080F016;   // 0x0200 PS1 fault, 0x0100 PS2 fault
constexpr uint32_t kRegMftFanFail = 0x8080F018;  // MFT field bits 8-10, 0x0040 fan fault
constexpr uint32_t kRegHealthFaults = 0x8080F01C;
constexpr uint32_t kRegPldControl = 0x8080F01E; // standby-logic test state (1 or 2)
constexpr uint32_t kRegCsr = 0x8080F020;
constexpr uint32_t kRegScCommand = 0x8080F022;   // single-cycle command (write) / status (read)
constexpr uint32_t kRegScAddress = 0x8080F024;   // 32 bits
constexpr uint32_t kRegScData32 = 0x8080F028;    // 32 bits
constexpr uint32_t kRegScData16 = 0x8080F02A;    // low half of the data register
constexpr uint32_t kRegFailCause = 0x8080F030;
constexpr uint32_t kRegMftBias2 = 0x8080F032;    // also the CPU-request enable mask
constexpr uint32_t kRegGoodCpus = 0x8080F034;
constexpr uint32_t kRegIdentity = 0x8080F036;    // (value >> 1) & 7 = CPU index
constexpr uint32_t kRegCanTimeStamp = 0x8080F05A; // free-running 2 MHz count (CAN time stamp)
constexpr uint32_t kRegDebug0 = 0x8080F060;      // bits 5-4 follow the standby-logic test state
constexpr uint32_t kRegEngine1 = 0x8080F070;     // command / status; +2 count; +4, +6 address;
constexpr uint32_t kRegEngine2 = 0x8080F090;     // +8 buffer offset; +0xA .. +0x10 mailbox
constexpr uint32_t kBlockBuffer1 = 0x80801000;
constexpr uint32_t kBlockBuffer2 = 0x80803000;
constexpr uint32_t kBlockBufferBytes = 0x2000;
// The redundancy shared memory: the first 16,000 bytes of the FPGA space.
constexpr uint32_t kFpgaMemoryBytes = 16000;

// Peer windows of the dual-CPU configuration: VME addresses through which one CPU module
// reaches another's FPGA space. Window offset o < 0x10000 reaches the FPGA word at
// 0x80800000 + o, and 0x100000 + o the same word (the register block lies at 0x10F000 + its
// offset). 0x8A000000 reaches CPU A's board (the master slot), 0x8B000000 CPU B's. They
// answer only in a dual-CPU chassis (hw_set_peer_windows); the TMR chassis has no peer.
constexpr uint32_t kPeerWindowA = 0x8A000000;
constexpr uint32_t kPeerWindowB = 0x8B000000;
constexpr uint32_t kPeerWindowBytes = 0x1000000;
// The standby-logic test cycles: write (0x8A00, 0x8400) and read (0x8B00, 0x8500) commands that
// reach the peer's standby logic at any address of its window, odd ones included; the logic
// latches one 32-bit word for odd and one for even addresses.
constexpr uint16_t kCmdStandbyWriteOdd = 0x8A00, kCmdStandbyWriteEven = 0x8400;
constexpr uint16_t kCmdStandbyReadOdd = 0x8B00, kCmdStandbyReadEven = 0x8500;

// CPU-request flags (0x8080F012): the program writes 1 (then 0) to clear all of them, or one
// of the block-move flags alone to acknowledge it.
constexpr uint16_t kIrqBlockMask = 0x00F0;

// Single-cycle engine: status bits and result codes of the model.
constexpr uint16_t kScDone = 0x0010;
constexpr int kResultNormal = 1;       // normal end
constexpr int kResultBusError = 2;     // nothing answered (absent module, unmapped address)
constexpr int kResultBadCommand = 3;   // unknown command word
// Move engines.
constexpr uint16_t kEngBusy = 0x4000;
constexpr uint16_t kEngDone = 0x0010;
constexpr uint16_t kEngError = 0x0002;

// VME I/O module positions of each CPU: 0x80000000 + i x 0x80000, i = 0 .. 15; each position
// holds a plain 64 KB register image (offsets 0 .. 0xFFFF of its window answer).
constexpr uint32_t kIoBase = 0x80000000;
constexpr uint32_t kIoStride = 0x80000;
constexpr int kIoSlots = 16;
constexpr uint32_t kIoImageBytes = 0x10000;
constexpr uint32_t kIoImageWords = kIoImageBytes / 2;

// Non-volatile memory of a CPU board that holds the two ladder program images.
constexpr int kLadderNvBlocks = 2;
constexpr uint32_t kLadderNvBytes = 0xA0000;

constexpr int kVmeFaults = 8;          // fault switches per CPU

}  // namespace hw

using HwWord = std::atomic<uint16_t>;
static_assert(HwWord::is_always_lock_free, "bus words must be lock-free in shared memory");
static_assert(std::atomic<int32_t>::is_always_lock_free, "switches must be lock-free");

// A fault switch on one CPU's VME cycles: every single cycle or engine transfer whose address
// lies in [first, last] fails with `result` (mode 1) or never ends (mode 2: the done bit never
// comes). `remaining` counts the cycles still to hit; -1 hits every cycle. `hits` counts hits.
struct HwVmeFault {
    std::atomic<uint32_t> first;
    std::atomic<uint32_t> last;
    std::atomic<int32_t> mode;         // 0 off, 1 fail, 2 stuck
    std::atomic<int32_t> result;       // result nibble of a failed cycle (not 1)
    std::atomic<int32_t> remaining;
    std::atomic<int32_t> hits;
};

constexpr int32_t kVmeFaultOff = 0;
constexpr int32_t kVmeFaultFail = 1;
constexpr int32_t kVmeFaultStuck = 2;

// One CPU module: its FPGA space, its I/O module images, the hidden engine state and the
// board's outputs and switches.
struct HwCpuBoard {
    HwWord fpga[hw::kFpgaWords];                    // 0x80800000 .. 0x8080FFFF
    HwWord io[hw::kIoSlots][hw::kIoImageWords];     // module position images

    // Engine state not visible as plain register words.
    HwWord sc_status;                  // what 0x8080F022 reads
    HwWord eng_status[2];              // what 0x8080F070 / 0x8080F090 read
    HwWord eng_command[2];             // command of the pending move
    std::atomic<int32_t> eng_pending[2];

    // Chassis TMR registers as this CPU wrote them.
    HwWord fail_out[3];                // CPU-fail outputs A, B, C (1 = marked failed)
    HwWord nbr_enable_left;            // 1 = path to the left neighbour enabled
    HwWord nbr_enable_right;

    // Fault switches.
    std::atomic<uint32_t> io_absent;   // bit i: module position i does not answer
    std::atomic<int32_t> sync_dropped; // 1: the sync line (0x8080F010 bit 0x20) reads 0
    std::atomic<int32_t> board_absent; // 1: the neighbours' windows into this board fail
    std::atomic<int32_t> eng_stuck_busy[2];  // 1: the engine always reads busy
    std::atomic<int32_t> eng_never_done[2];  // 1: a started move never ends
    std::atomic<int32_t> pld_stuck;    // 1: SR_Debug0 bits 5-4 read 0 whatever the test state
    std::atomic<uint32_t> mem_stuck_addr;   // FPGA word (local address) with stuck bits, 0 none
    std::atomic<uint32_t> mem_stuck_ones;   // bits of it that read 1
    std::atomic<uint32_t> mem_stuck_zeros;  // bits of it that read 0
    std::atomic<uint32_t> standby_latch[2]; // standby-logic test words: even, odd addresses
    HwVmeFault vme_fault[hw::kVmeFaults];

    // Counters for tests and inspection.
    std::atomic<int32_t> vme_cycles;   // single cycles and engine transfers performed
    std::atomic<int32_t> vme_failed;   // of which failed or stuck
    std::atomic<int32_t> csr_writes;
    std::atomic<int32_t> unmapped_local; // local accesses outside the FPGA space (ignored)

    // Board support outputs.
    std::atomic<int32_t> flash_led_calls;     // KZFlashLed calls since power-on
    std::atomic<int32_t> flash_led_code[2];   // the last two code numbers
    volatile char flash_led_text[80];         // the last text (NUL-terminated)
    std::atomic<int32_t> can_led[2];          // 0 off, 1 green, 2 red

    // Non-volatile memory: only this board's own CPU writes it; it keeps its content when the
    // CPU process is started again (board_power_on leaves it), and is 0 at power-on.
    alignas(8) uint8_t ladder_nv[hw::kLadderNvBlocks][hw::kLadderNvBytes];
};

struct HwImage {
    std::atomic<uint32_t> magic;       // kHwMagic once initialised
    HwWord dp[hw::kDpMems][hw::kDpWords];
    HwCpuBoard cpu[hw::kCpus];
    std::atomic<uint32_t> chassis_switch;  // bits 0x70 of 0x8080F014 on every CPU
    std::atomic<int32_t> peer_windows;     // 1: the peer windows answer (dual-CPU chassis)
    HwCan can;                             // CAN controllers and buses (can_image.h)
};

constexpr uint32_t kHwMagic = 0x4B5A4857;  // "KZHW"

// Puts a fresh image into its power-on state (called once by the chassis before any CPU runs).
// The image may be raw shared memory: every field is written.
void hw_image_init(HwImage& hw);

// Power-on reset of one CPU module (a CPU process started again): its FPGA registers and
// memory, engines, TMR outputs and LEDs. Module images, dual-port memories and fault switches
// keep their state.
void hw_board_reset(HwImage& hw, int cpu);

// ---- direct access for tests and the chassis (no bus cycle, no side effect) ----

// Dual-port memory word at byte offset `off` (0 .. 4094, even) of memory `mem` (0 .. 5).
uint16_t hw_dp_peek(const HwImage& hw, int mem, uint32_t off);
void hw_dp_poke(HwImage& hw, int mem, uint32_t off, uint16_t value);

// FPGA register or memory word of one CPU at a local address 0x80800000 .. 0x8080FFFE.
uint16_t hw_fpga_peek(const HwImage& hw, int cpu, uint32_t addr);
void hw_fpga_poke(HwImage& hw, int cpu, uint32_t addr, uint16_t value);

// I/O module image word of one CPU at a VME address in 0x80000000 .. 0x807FFFFF (16 or 32 bit).
uint16_t hw_io_peek16(const HwImage& hw, int cpu, uint32_t vme_addr);
void hw_io_poke16(HwImage& hw, int cpu, uint32_t vme_addr, uint16_t value);
uint32_t hw_io_peek32(const HwImage& hw, int cpu, uint32_t vme_addr);
void hw_io_poke32(HwImage& hw, int cpu, uint32_t vme_addr, uint32_t value);

// ---- fault switches and status inputs ----

void hw_set_sync_line(HwImage& hw, int cpu, bool present);
void hw_set_chassis_switch(HwImage& hw, uint16_t bits_0x70);
void hw_set_mft_field(HwImage& hw, int cpu, int field);       // 0x8080F018 bits 8-10
void hw_set_ps_fan(HwImage& hw, int cpu, bool ps1_fault, bool ps2_fault, bool fan_fault);
void hw_set_module_absent(HwImage& hw, int cpu, int position, bool absent);
void hw_set_board_absent(HwImage& hw, int cpu, bool absent);
void hw_set_engine_fault(HwImage& hw, int cpu, int engine, bool stuck_busy, bool never_done);
// Installs a VME fault switch on `cpu` for the addresses [first, last]; returns its slot, or
// -1 when all slots are taken. mode: kVmeFaultFail (with `result`) or kVmeFaultStuck.
int hw_add_vme_fault(HwImage& hw, int cpu, uint32_t first, uint32_t last, int32_t mode,
                     int32_t result = hw::kResultBusError, int32_t count = -1);
void hw_clear_vme_faults(HwImage& hw, int cpu);
// Makes the chassis a dual-CPU one: the peer windows answer (off at power-on).
void hw_set_peer_windows(HwImage& hw, bool on);
// Sets CPU-request flags of `cpu` (ORed into 0x8080F012); the interrupt itself is raised by
// sim_raise_fpga_request (bsp_clock.h), which calls this.
void hw_set_request_flags(HwImage& hw, int cpu, uint16_t flags);
// The standby logic of `cpu` reports no test state (SR_Debug0 bits 5-4 read 0).
void hw_set_pld_fault(HwImage& hw, int cpu, bool stuck);
// Bits of one 16-bit FPGA word of `cpu` (local address, even) stuck at 1 (`ones`) and at 0
// (`zeros`) on every read; addr 0 removes the fault.
void hw_set_fpga_stuck_bits(HwImage& hw, int cpu, uint32_t addr, uint16_t ones, uint16_t zeros);
