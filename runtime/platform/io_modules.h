// Behaviour of the chassis I/O modules at register level, on top of the plain module images of
// hw_image.h. Every CPU has, at its module positions 0 .. 3, the speed-sensor and analog module
// (kind 505), the discrete module (kind 502), the analog module (kind 501) and, on CPUs A and B
// only, the two-channel actuator module (kind 104). A zero image is that standard chassis with
// every module healthy and stopped.
//
// What the model adds to plain memory:
// - the module reset register at base + 0x40000 (outside the 64 KB image): a write stops the
//   module; a read answers 0;
// - the ready registers, which read "ready" after a reset (kind 505/502: 0x1008 reads 4; 501:
//   0x0004 reads 0x4F4B; 104: 0x0008 reads 0xC2), and the identity registers (505: 0x1080 and
//   0x1082 read 0x28A7; 502: 0x1080 reads 0x2877; 501: 0x03F8 reads 0x1887; 104: 0x000E reads
//   0x1426) — writes to them are kept but do not change what they read;
// - the update counter (505/502: 0x1004; 501/104: 0x0002), advanced by one on every write to
//   the module's key register (505/502: 0x100A; 501/104: 0x0014: the scheduler's 5 ms key
//   broadcast) while the module runs: started by 0x1000 := 0x1111 (505/502) or 0x0000 := 1
//   (501/104);
// - the start of the actuator module (kind 104) sets bit 15, "channel healthy", of its two
//   channels' status registers (0x0156, 0x02D6).
// All other registers are plain memory: tests set channel values and read the words a CPU wrote
// with hw_io_peek16/poke16 at the addresses below.
//
// Test switches per module (kept in the image's last words, which the bus does not answer):
// not ready, wrong identity, frozen counter, plain memory (no behaviour). Absence is the
// existing switch hw_set_module_absent.
#pragma once

#include <cstdint>

#include "runtime/platform/hw_image.h"

namespace hw {

// Module positions and kinds.
constexpr int kModSpeedAnalog = 0;   // kind 505
constexpr int kModDiscrete = 1;      // kind 502
constexpr int kModAnalog = 2;        // kind 501
constexpr int kModActuator = 3;      // kind 104 (CPUs A and B)
constexpr uint32_t io_module_base(int position) { return kIoBase + uint32_t(position) * kIoStride; }

// Kind code of the module at a position of a CPU, 0 for none or a plain image.
int io_module_kind(const HwImage& hw, int cpu, int position);

// Test switches.
constexpr uint16_t kModNotReady = 0x0001;   // ready register never reads ready
constexpr uint16_t kModWrongId = 0x0002;    // identity registers read 0x0BAD
constexpr uint16_t kModFrozen = 0x0004;     // update counter does not advance
constexpr uint16_t kModPlain = 0x0008;      // no behaviour: plain 64 KB memory
void io_module_set_switches(HwImage& hw, int cpu, int position, uint16_t switches);
uint16_t io_module_switches(const HwImage& hw, int cpu, int position);

// True while the module runs (its start command was written and no reset followed).
bool io_module_running(const HwImage& hw, int cpu, int position);
// Number of resets (writes of the reset register) the module has seen, modulo 65536.
uint16_t io_module_resets(const HwImage& hw, int cpu, int position);
// One module scan, as a key write makes it (advances the counter while running).
void io_module_scan(HwImage& hw, int cpu, int position);

// The hook of the VME cycle (hw_model.cpp): one cycle at `offset` of the module position. Returns
// -1 when the position has no module behaviour (plain image access follows), else the result of
// the cycle (kResultNormal, or kResultBusError for an offset nothing answers).
int io_module_cycle(HwImage& hw, int cpu, int position, uint32_t offset, int width, bool write,
                    uint32_t& data);

// ---- register offsets the bring-up, the gather and the scatter use ----
namespace iomod {
// kinds 505 and 502
constexpr uint32_t kStart = 0x1000;           // 0x1111 runs, 0 stops
constexpr uint32_t kCounter = 0x1004;
constexpr uint32_t kReady = 0x1008;
constexpr uint32_t kKey = 0x100A;
constexpr uint32_t kIdentity = 0x1080;
constexpr uint32_t kIdentity2 = 0x1082;
constexpr uint32_t kHwPart = 0x1010, kHwRev = 0x1018, kSerial = 0x1020, kSwPart = 0x1030,
                   kSwRev = 0x1038;           // 32-bit values, high half first
// kinds 501 and 104
constexpr uint32_t kStartB = 0x0000;          // 1 runs
constexpr uint32_t kCounterB = 0x0002;
constexpr uint32_t kKeyB = 0x0014;
constexpr uint32_t kReady501 = 0x0004;
constexpr uint32_t kIdentity501 = 0x03F8;
constexpr uint32_t kReady104 = 0x0008;
constexpr uint32_t kChannelStatus104 = 0x0156;   // channel 1; channel 2 at 0x02D6 (bit 15: healthy)
constexpr uint32_t kIdentity104 = 0x000E;
constexpr uint32_t kReset = 0x40000;
// channels
constexpr uint32_t ai_counts(int k) { return 0x200 + 0xC * uint32_t(k); }
constexpr uint32_t ai_status(int k) { return 0x20A + 0xC * uint32_t(k); }
constexpr uint32_t ss_flags(int s) { return 0x1D0 + 0xA * uint32_t(s); }
constexpr uint32_t ss_count_lo(int s) { return 0x1D2 + 0xA * uint32_t(s); }
constexpr uint32_t ss_count_hi(int s) { return 0x1D4 + 0xA * uint32_t(s); }
constexpr uint32_t ss_command(int s) { return 0xF0 + 2 * uint32_t(s); }
constexpr uint32_t ao_demand(int k) { return 0x1C0 + 2 * uint32_t(k); }
constexpr uint32_t ao_enable(int k) { return 0x3E0 + 2 * uint32_t(k); }
constexpr uint32_t ao_readback(int k) { return 0x320 + 2 * uint32_t(k); }
constexpr uint32_t ao_return(int k) { return 0x330 + 2 * uint32_t(k); }
constexpr uint32_t kDioStatus = 0x000A;
constexpr uint32_t contact_states(int bank) { return 0x150 + 2 * uint32_t(bank); }   // bank 0..2
constexpr uint32_t contact_changes(int bank) { return 0x144 + 2 * uint32_t(bank); }
constexpr uint32_t relay_readback(int bank) { return 0x6 + 2 * uint32_t(bank); }     // bank 0..1
constexpr uint32_t relay_command(int bank) { return 0x10C + 2 * uint32_t(bank); }
// time stamp of contact DI_n (n = 1 .. 24)
constexpr uint32_t contact_stamp(int n) {
    return n <= 4 ? 0xC2 + 2 * uint32_t(n - 1) : n <= 12 ? 0xCA + 2 * uint32_t(n - 5)
                                                        : 0xF2 + 2 * uint32_t(n - 13);
}
}  // namespace iomod

}  // namespace hw
