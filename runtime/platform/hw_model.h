// Behaviour of the simulated hardware as one CPU sees it: the decode of a VME address into the
// memory or register it reaches, the VME cycle itself (with the fault switches), and the FPGA
// register bank with its single-cycle and move engines. The bus layer (bus.cpp) drives these
// exactly as the program drives the real FPGA: by register reads and writes.
#pragma once

#include <cstdint>

#include "runtime/platform/hw_image.h"

namespace hw {

// What a VME address reaches from one CPU.
enum class VmeTarget {
    None,          // nothing answers
    IoModule,      // index = module position, offset into its image
    DpMemory,      // index = dual-port memory 0 .. 5, offset into it
    DpBroadcast,   // offset into both own memories (write only)
    FailOutput,    // index = CPU 0 .. 2 whose fail output it is
    NbrEnable,     // index 0 left, 1 right
    PeerFpga,      // index = CPU whose FPGA space a peer window reaches, offset in the window
};

struct VmeDecode {
    VmeTarget target = VmeTarget::None;
    int index = 0;
    uint32_t offset = 0;
};

VmeDecode vme_decode(const HwImage& hw, int cpu, uint32_t addr);

// One VME cycle of `cpu`, 16 or 32 bits wide. Returns the result nibble: kResultNormal (1) when
// the cycle ended normally, another value when it failed, 0 when it never ends (stuck). A read
// stores the value in `data` (0 when it fails).
int vme_cycle(HwImage& hw, int cpu, uint32_t addr, int width, bool write, uint32_t& data);

// The FPGA space of `cpu` (local addresses 0x80800000 .. 0x8080FFFF). Reads and writes have
// the registers' side effects: a write of the single-cycle command runs the cycle, a write of
// an engine command starts a move, which ends at the first read of that engine's status.
uint16_t fpga_read16(HwImage& hw, int cpu, uint32_t addr);
void fpga_write16(HwImage& hw, int cpu, uint32_t addr, uint16_t value);
uint32_t fpga_read32(HwImage& hw, int cpu, uint32_t addr);
void fpga_write32(HwImage& hw, int cpu, uint32_t addr, uint32_t value);

// A whole single cycle: the same as writing the address register, the data register with
// `data_bytes` (0, 2 or 4) of `data`, and the command, then reading the status (returned).
uint16_t fpga_single_cycle(HwImage& hw, int cpu, uint32_t addr, uint16_t command, uint32_t data,
                           int data_bytes);

// n 32-bit words at addr, addr + 4, ...: the same as n calls of fpga_read32 / fpga_write32 (the
// block buffers are plain words, so the move engines' callers copy them whole).
void fpga_read_block(HwImage& hw, int cpu, uint32_t addr, uint32_t* dst, uint32_t n);
void fpga_write_block(HwImage& hw, int cpu, uint32_t addr, const uint32_t* src, uint32_t n);

// True when [addr, addr + bytes) lies inside the FPGA space.
bool fpga_contains(uint32_t addr, uint32_t bytes);

// Bus byte at `addr` of the FPGA space (for byte copies into the block buffers).
uint8_t fpga_read8(HwImage& hw, int cpu, uint32_t addr);
void fpga_write8(HwImage& hw, int cpu, uint32_t addr, uint8_t value);

}  // namespace hw
