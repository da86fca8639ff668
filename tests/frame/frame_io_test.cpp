// Input gather and output scatter of one CPU against its module images: the read groups, the
// substitutes of failed modules, the bus errors, the layouts of the three CPUs, and the write
// order and skip rule of the scatter. The CPU is outside the voting set (cpusgood 0), so the
// voters return at once: the gather's result is its staging buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_image.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/start.h"

extern IoModEntry init_mods[IO_MOD_ENTRIES];

namespace {

// Every register of every module is given a value made of its slot and offset (the hardware
// model answers the identification words with the module type codes 0x28A7, 0x2877, 0x1887
// and 0x1426 of slots 3 to 6).
uint16_t pattern(int slot, uint32_t reg) { return static_cast<uint16_t>((slot << 12) ^ reg); }

uint32_t addr(int slot, uint32_t reg) { return io_module_address(slot, reg); }

// What the register answers.
uint16_t v(int slot, uint32_t reg) { return hw_io_peek16(sim_hw(), 0, addr(slot, reg)); }

int32_t* const kFlags[] = {&_A3_fail_flag,  &_A4_fail_flag,  &_A5_fail_flag, &_A6_fail_flag,
                           &_A9_fail_flag,  &_A10_fail_flag, &_A11_fail_flag, &_A12_fail_flag,
                           &_A15_fail_flag, &_A16_fail_flag, &_A17_fail_flag};

int32_t g_in_sync = 0;

void setup_io() {
    HwImage& hw = sim_hw();
    hw_clear_vme_faults(hw, 0);
    const uint32_t regs_max = 0x1100;
    for (int slot = 3; slot <= 6; ++slot)
        for (uint32_t r = 0; r < regs_max; r += 2) hw_io_poke16(hw, 0, addr(slot, r), pattern(slot, r));
    for (int32_t* f : kFlags) *f = 0;
    VmeMasterController = 1;
    cpusgood = 0;
    who_i_am = 0;
    BusProgramLinks links;
    links.CpuInSync = &g_in_sync;
    links.who_i_am = &who_i_am;
    links.init_mods = init_mods;
    KZIO_SetProgramLinks(links);
}

uint16_t at(const int16_t* buf, int hw) { return static_cast<uint16_t>(buf[hw]); }

int run_local(CpuProgram p) {
    SimLocalCpu cpu(0);
    return cpu.run(p, 50);
}

// ---- gather ----

int gather_program(int) {
    setup_io();
    HwImage& hw = sim_hw();
    const int16_t* s = R7_TMRio;

    // R5: nothing read, result 1.
    const int32_t cycles = hw.cpu[0].vme_cycles.load();
    EXPECT_EQ(_R5_ingatherA(), 1);
    EXPECT_EQ(hw.cpu[0].vme_cycles.load(), cycles);

    // R10 CPU A, all healthy: 45 reads in the layout of CPU A.
    EXPECT_EQ(_R10_ingatherA(), 1);
    EXPECT_EQ(hw.cpu[0].vme_cycles.load(), cycles + 45);
    EXPECT_EQ(at(s, 0), v(4, 0x150));
    EXPECT_EQ(at(s, 3), v(4, 0xa));
    EXPECT_EQ(at(s, 4), 0);
    EXPECT_EQ(at(s, 8), v(4, 0xc8));
    EXPECT_EQ(at(s, 9), 0x28A7);
    EXPECT_EQ(at(s, 10), 0);                  // speed channel 1 status
    EXPECT_EQ(at(s, 11), v(3, 0x1d0));
    EXPECT_EQ(at(s, 29), v(3, 0x1f2));        // channel 4 count high half
    EXPECT_EQ(at(s, 30), v(3, 0x320));        // CPU A: readback alone, then the channel group
    EXPECT_EQ(at(s, 31), 0);
    EXPECT_EQ(at(s, 32), v(3, 0x1004));
    EXPECT_EQ(at(s, 34), v(3, 0x330));
    EXPECT_EQ(at(s, 35), v(3, 0x322));
    EXPECT_EQ(at(s, 49), v(3, 0x336));
    EXPECT_EQ(at(s, 50), 0x2877);
    EXPECT_EQ(at(s, 51), v(4, 0x6));
    EXPECT_EQ(at(s, 54), 0);

    // CPU B: the four readbacks first, then the four channel groups.
    _R10_ingatherB();
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(at(s, 30 + static_cast<int>(k)), v(3, 0x320 + 2 * k));
    EXPECT_EQ(at(s, 34), 0);
    EXPECT_EQ(at(s, 37), v(3, 0x330));
    EXPECT_EQ(at(s, 49), v(3, 0x336));

    // Slot 3 of CPU A failed: substitutes; slot 4 read as usual.
    _A3_fail_flag = -1;
    _R10_ingatherA();
    EXPECT_EQ(at(s, 9), 0);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(at(s, 10 + 5 * n), 1);
        for (int i = 1; i < 5; ++i) EXPECT_EQ(at(s, 10 + 5 * n + i), 0);
        EXPECT_EQ(at(s, 30 + 5 * n), 0xC000);
        EXPECT_EQ(at(s, 31 + 5 * n), 1);
        EXPECT_EQ(at(s, 32 + 5 * n), 0);
        EXPECT_EQ(at(s, 33 + 5 * n), 0xC000);
        EXPECT_EQ(at(s, 34 + 5 * n), 0xC000);
    }
    EXPECT_EQ(at(s, 0), v(4, 0x150));
    EXPECT_EQ(at(s, 51), v(4, 0x6));
    _A3_fail_flag = 0;

    // Slot 4 failed: status 1, relay readback 0xFFFF, the rest 0 (R10 and R80).
    _A4_fail_flag = -1;
    _R10_ingatherA();
    _R80_ingatherA();
    for (int hw_ : {0, 1, 2, 3, 5, 6, 7, 8, 50, 52, 53}) EXPECT_EQ(at(s, hw_), 0) << hw_;
    EXPECT_EQ(at(s, 4), 1);
    EXPECT_EQ(at(s, 51), 0xFFFF);
    EXPECT_EQ(at(s, 54), 1);
    EXPECT_EQ(at(s, 9), 0x28A7);
    EXPECT_EQ(at(R4_TMRio, 0), 0xFFFF);
    EXPECT_EQ(at(R4_TMRio, 1), 0);
    EXPECT_EQ(at(R4_TMRio, 3), 1);
    _A4_fail_flag = 0;
    _R80_ingatherA();
    EXPECT_EQ(at(R4_TMRio, 0), v(4, 0x8));
    EXPECT_EQ(at(R4_TMRio, 3), 0);

    // R40: the place of the slot-5 identification word differs between CPU A and B/C; a
    // failed slot 5 shows as zero counts and channel status words with bit 15.
    const int16_t* f = R5_TMRio;
    _R40_ingatherA();
    EXPECT_EQ(at(f, 17), 0);
    EXPECT_EQ(at(f, 18), v(3, 0x200));
    EXPECT_EQ(at(f, 64), v(3, 0x20a + 0xc * 11));
    EXPECT_EQ(at(f, 65), 0x1887);
    EXPECT_EQ(at(f, 66), v(5, 0x200));
    EXPECT_EQ(at(f, 137), v(5, 0x20a + 0xc * 23));
    _R40_ingatherB();
    EXPECT_EQ(at(f, 65), v(5, 0x200));
    EXPECT_EQ(at(f, 137), 0x1887);
    _A5_fail_flag = -1;
    _R40_ingatherA();
    EXPECT_EQ(at(f, 65), 0);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(at(f, 66 + 3 * k), 0);
        EXPECT_EQ(at(f, 67 + 3 * k), 0);
        EXPECT_EQ(at(f, 68 + 3 * k), 0x8000);
    }
    _A5_fail_flag = 0;

    // R20 CPU A: a bus error on the third read of the contact-bank group. The group is read
    // to its end with status 0; every later slot-4 group gets substitutes; the flag is set.
    const int16_t* t = R6_TMRio;
    hw_add_vme_fault(hw, 0, addr(4, 0x1004), addr(4, 0x1004), kVmeFaultFail);
    _R20_ingatherA();
    EXPECT_EQ(at(t, 0), v(4, 0x152));
    EXPECT_EQ(at(t, 2), 0);
    EXPECT_EQ(at(t, 3), v(4, 0xa));
    EXPECT_EQ(at(t, 4), 0);
    for (int i = 5; i <= 16; ++i) EXPECT_EQ(at(t, i), 0) << i;
    EXPECT_EQ(at(t, 17), v(5, 0x320));
    EXPECT_EQ(_A4_fail_flag, -1);
    hw_clear_vme_faults(hw, 0);
    _A4_fail_flag = 0;

    // R20 CPU A, healthy: slot 6 channel 1 at 49..95, channel 2 at 96..142.
    _R20_ingatherA();
    EXPECT_EQ(at(t, 49), v(6, 0x156));
    EXPECT_EQ(at(t, 50), v(6, 0x2));
    EXPECT_EQ(at(t, 63), v(6, 0x178));
    EXPECT_EQ(at(t, 64), 0);                  // status from the flag
    EXPECT_EQ(at(t, 65), v(6, 0x16c));
    EXPECT_EQ(at(t, 89), v(6, 0x8c));
    EXPECT_EQ(at(t, 90), v(6, 0x132));
    EXPECT_EQ(at(t, 95), v(6, 0x13c));
    EXPECT_EQ(at(t, 96), v(6, 0x2d6));
    EXPECT_EQ(at(t, 136), v(6, 0xae));
    EXPECT_EQ(at(t, 142), v(6, 0x2bc));
    EXPECT_EQ(at(t, 143), 0x1426);

    // The channel's FAULT pin set on a healthy module: only its part 3 reads 0.
    int32_t* fault1 = nullptr;
    for (int32_t i = 0; i < appgen_names_count; ++i)
        if (std::strcmp(appgen_names[i].name, "KA_A6_ACT.ACT_01.FAULT") == 0)
            fault1 = static_cast<int32_t*>(appgen_names[i].address);
    EXPECT_NE(fault1, nullptr);
    if (fault1 != nullptr) {
        *fault1 = 1;
        _R20_ingatherA();
        for (int i = 90; i <= 95; ++i) EXPECT_EQ(at(t, i), 0) << i;
        EXPECT_EQ(at(t, 89), v(6, 0x8c));
        EXPECT_EQ(at(t, 137), v(6, 0x2b2));
        *fault1 = 0;
    }

    // Slot 6 failed: parts 1 and 3 zero, status 0xFFFF, part 2 keeps what it had.
    _A6_fail_flag = -1;
    R6_TMRio[70] = 0x5555;
    _R20_ingatherA();
    for (int i = 49; i <= 63; ++i) EXPECT_EQ(at(t, i), 0) << i;
    EXPECT_EQ(at(t, 64), 0xFFFF);
    EXPECT_EQ(at(t, 65), v(6, 0x16c));
    EXPECT_EQ(at(t, 70), 0x5555);
    EXPECT_EQ(at(t, 89), v(6, 0x8c));
    for (int i = 90; i <= 95; ++i) EXPECT_EQ(at(t, i), 0) << i;
    EXPECT_EQ(at(t, 111), 0xFFFF);
    EXPECT_EQ(at(t, 136), v(6, 0xae));
    EXPECT_EQ(at(t, 143), 0);
    _A6_fail_flag = 0;

    // CPU B's and C's R20 layouts.
    _R20_ingatherB();
    EXPECT_EQ(at(t, 13), v(5, 0x320));
    EXPECT_EQ(at(t, 21), v(6, 0x132));
    EXPECT_EQ(at(t, 27), v(6, 0x156));
    EXPECT_EQ(at(t, 42), 0);
    EXPECT_EQ(at(t, 68), v(6, 0x2b2));
    EXPECT_EQ(at(t, 74), v(6, 0x2d6));
    EXPECT_EQ(at(t, 115), 0x2877);
    EXPECT_EQ(at(t, 119), v(5, 0x2));
    EXPECT_EQ(at(t, 142), v(5, 0x32e));
    EXPECT_EQ(at(t, 143), 0x1426);
    const int32_t before = hw.cpu[0].vme_cycles.load();
    R6_TMRio[49] = 0x7777;
    _R20_ingatherC();
    EXPECT_EQ(hw.cpu[0].vme_cycles.load(), before + 48);
    EXPECT_EQ(at(t, 21), 0x2877);
    EXPECT_EQ(at(t, 48), v(5, 0x32e));
    EXPECT_EQ(at(t, 49), 0x7777);   // beyond CPU C's part: never written

    // Not the VME master: every read gives 0.
    VmeMasterController = 0;
    _R10_ingatherA();
    EXPECT_EQ(at(s, 0), 0);
    EXPECT_EQ(at(s, 4), 0);
    VmeMasterController = 1;
    return 0;
}

TEST(FrameGather, ReadGroupsSubstitutesAndLayoutsOfTheThreeCpus) {
    EXPECT_EQ(run_local(gather_program), 0);
}

// ---- scatter ----

constexpr uint16_t kUnwritten = 0xDEAD;

void mark(int slot, uint32_t reg) { hw_io_poke16(sim_hw(), 0, addr(slot, reg), kUnwritten); }
uint16_t reg_of(int slot, uint32_t reg) { return hw_io_peek16(sim_hw(), 0, addr(slot, reg)); }

void mark_outputs() {
    for (int slot = 3; slot <= 6; ++slot)
        for (uint32_t r = 0; r < 0x400; r += 2) mark(slot, r);
}

int scatter_program(int) {
    setup_io();
    mark_outputs();
    for (int i = 0; i < 40; ++i) R7_TMRo[i] = static_cast<int16_t>(0x100 + i);
    for (int i = 0; i < 136; ++i) R6_TMRo[i] = static_cast<int16_t>(0x200 + i);
    for (int i = 0; i < 144; ++i) R5_TMRo[i] = static_cast<int16_t>(0x300 + i);
    R4_TMRo[0] = 0x401;
    R4_TMRo[1] = 0x402;

    // R10, CPU B's slot 3 failed: only its relay word is written.
    _A9_fail_flag = -1;
    _R10_outscatterB();
    for (uint32_t r : {0xf0u, 0xf2u, 0xf4u, 0xf6u, 0x1c0u, 0x3e0u, 0x1c6u, 0x3e6u})
        EXPECT_EQ(reg_of(3, r), kUnwritten) << r;
    EXPECT_EQ(reg_of(4, 0x10c), 0x100 + 37);
    _A9_fail_flag = 0;
    // CPU A writes all thirteen of its own.
    _R10_outscatterA();
    EXPECT_EQ(reg_of(3, 0xf0), 0x100 + 0);
    EXPECT_EQ(reg_of(3, 0xf2), 0x100 + 3);
    EXPECT_EQ(reg_of(3, 0xf6), 0x100 + 9);
    EXPECT_EQ(reg_of(3, 0x1c0), 0x100 + 12);
    EXPECT_EQ(reg_of(3, 0x3e0), 0x100 + 13);
    EXPECT_EQ(reg_of(3, 0x3e6), 0x100 + 19);
    EXPECT_EQ(reg_of(4, 0x10c), 0x100 + 36);
    _R10_outscatterC();
    EXPECT_EQ(reg_of(3, 0xf0), 0x100 + 2);
    EXPECT_EQ(reg_of(3, 0x1c0), 0x100 + 28);
    EXPECT_EQ(reg_of(4, 0x10c), 0x100 + 38);

    // R20 on CPU A: the write of channel-1 register 0x158 fails; the slot-5 words were
    // written before, the rest of slot 6 is skipped in this pass.
    mark_outputs();
    hw_add_vme_fault(sim_hw(), 0, addr(6, 0x158), addr(6, 0x158), kVmeFaultFail);
    _R20_outscatterA();
    hw_clear_vme_faults(sim_hw(), 0);
    EXPECT_EQ(reg_of(5, 0x3e0), 0x200 + 0);
    EXPECT_EQ(reg_of(5, 0x1c0), 0x200 + 1);
    EXPECT_EQ(reg_of(5, 0x1ce), 0x200 + 15);
    EXPECT_EQ(reg_of(6, 0x114), 0x200 + 16);
    EXPECT_EQ(reg_of(6, 0x15a), kUnwritten);
    EXPECT_EQ(reg_of(6, 0x16a), kUnwritten);
    EXPECT_EQ(reg_of(6, 0x294), kUnwritten);
    EXPECT_EQ(_A6_fail_flag, -1);
    _A6_fail_flag = 0;

    // R20 on CPU B writes slot 6 before slot 5; each slot's failure leaves the other alone.
    mark_outputs();
    _A12_fail_flag = -1;
    _R20_outscatterB();
    EXPECT_EQ(reg_of(6, 0x114), kUnwritten);
    EXPECT_EQ(reg_of(5, 0x3e0), 0x200 + 104);
    EXPECT_EQ(reg_of(5, 0x1ce), 0x200 + 119);
    _A12_fail_flag = 0;
    mark_outputs();
    _A11_fail_flag = -1;
    _R20_outscatterB();
    EXPECT_EQ(reg_of(6, 0x114), 0x200 + 38);
    EXPECT_EQ(reg_of(6, 0x20), 0x200 + 50);
    EXPECT_EQ(reg_of(6, 0x40), 0x200 + 94);
    EXPECT_EQ(reg_of(6, 0x2ea), 0x200 + 103);
    EXPECT_EQ(reg_of(5, 0x3e0), kUnwritten);
    _A11_fail_flag = 0;

    // R40 and R80 register maps.
    _R40_outscatterA();
    EXPECT_EQ(reg_of(5, 0x106), 0x300 + 0);
    EXPECT_EQ(reg_of(5, 0x104), 0x300 + 1);
    EXPECT_EQ(reg_of(5, 0x106 + 8 * 23), 0x300 + 46);
    _R40_outscatterC();
    EXPECT_EQ(reg_of(5, 0x106), 0x300 + 50);
    EXPECT_EQ(reg_of(5, 0x104 + 8 * 23), 0x300 + 51 + 4 * 23);
    _R80_outscatterB();
    EXPECT_EQ(reg_of(4, 0x10e), 0x402);
    return 0;
}

TEST(FrameScatter, WriteOrderAndTheSkipRuleOfFailedModules) {
    EXPECT_EQ(run_local(scatter_program), 0);
}

}  // namespace
