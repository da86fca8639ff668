// The simulated chassis hardware as each CPU sees it: window decode, bus byte order, the
// single-cycle and move engines behind the FPGA registers, and the fault switches.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/platform/hw_image.h"
#include "runtime/platform/hw_model.h"

using namespace hw;

namespace {

// Holds one chassis image in raw storage: no constructor runs, and hw_image_init alone gives it
// its contents. The destructor takes the pointer out of the unique_ptr and frees the storage with
// the matching operator delete, so the unique_ptr's own delete never sees it. Each test makes its
// own Image and starts from the initial state.
struct Image {
    std::unique_ptr<HwImage> p{static_cast<HwImage*>(::operator new(sizeof(HwImage)))};
    Image() { hw_image_init(*p); }
    ~Image() { ::operator delete(p.release()); }
    HwImage& operator*() { return *p; }
};

// Runs one 16-bit bus write and returns its result code. vme_cycle takes the data by reference for
// both directions, hence the local 32-bit copy.
int write16(HwImage& h, int cpu, uint32_t addr, uint16_t v) {
    uint32_t d = v;
    return vme_cycle(h, cpu, addr, 16, true, d);
}

// Runs one 16-bit bus read. The data starts as 0xDEAD, so a cycle that left it alone would not
// pass for a read of 0: tests that expect 0 after a failed read rely on this. The result code is
// handed out only when the caller asks for it.
uint16_t read16(HwImage& h, int cpu, uint32_t addr, int* result = nullptr) {
    uint32_t d = 0xDEAD;
    int r = vme_cycle(h, cpu, addr, 16, false, d);
    if (result) *result = r;
    return static_cast<uint16_t>(d);
}

}  // namespace

TEST(HwModel, WindowsReachTheRightMemoryOnEveryCpu) {
    // Memory 2c is CPU c's LEFT memory, 2c + 1 its RIGHT memory; the ring is A -> B -> C.
    struct Case { int cpu; uint32_t window; int mem; };
    // The remote windows follow from the ring: remote right is the right neighbour's LEFT memory,
    // remote left the left neighbour's RIGHT memory. For CPU 0 these are B's memory 2 and C's
    // memory 5.
    const Case cases[] = {
        {0, kDpLocalLeft, 0}, {0, kDpLocalRight, 1}, {0, kDpRemoteRight, 2}, {0, kDpRemoteLeft, 5},
        {1, kDpLocalLeft, 2}, {1, kDpLocalRight, 3}, {1, kDpRemoteRight, 4}, {1, kDpRemoteLeft, 1},
        {2, kDpLocalLeft, 4}, {2, kDpLocalRight, 5}, {2, kDpRemoteRight, 0}, {2, kDpRemoteLeft, 3},
    };
    for (const Case& c : cases) {
        // A new image for each case, so that the check that the other five memories hold 0 is not
        // upset by earlier writes.
        Image img;
        // Different for each case: CPU 1 writing to memory 4 gives 0x1114. A wrong decode
        // therefore shows which case went astray.
        uint16_t v = static_cast<uint16_t>(0x1100 + c.cpu * 16 + c.mem);
        ASSERT_EQ(write16(*img, c.cpu, c.window + 40, v), kResultNormal);
        for (int m = 0; m < kDpMems; ++m)
            EXPECT_EQ(hw_dp_peek(*img, m, 40), m == c.mem ? v : 0)
                << "cpu " << c.cpu << " window " << std::hex << c.window << " mem " << m;
        EXPECT_EQ(read16(*img, c.cpu, c.window + 40), v);
    }
}

TEST(HwModel, RemoteWindowMeetsTheNeighboursLocalWindow) {
    Image img;
    for (int cpu = 0; cpu < kCpus; ++cpu) {
        // Two values per CPU, 0x100 apart, one for each direction. The loop takes in CPU 2, whose
        // right neighbour is CPU 0, so the wrap of the ring is covered.
        uint16_t v = static_cast<uint16_t>(0xA000 + cpu);
        // Written through the own remote right window, read by the right neighbour locally.
        write16(*img, cpu, kDpRemoteRight + 12, v);
        EXPECT_EQ(read16(*img, right_of(cpu), kDpLocalLeft + 12), v);
        // Written into the own right memory, read by the right neighbour remotely.
        write16(*img, cpu, kDpLocalRight + 14, static_cast<uint16_t>(v + 0x100));
        EXPECT_EQ(read16(*img, right_of(cpu), kDpRemoteLeft + 14), v + 0x100);
    }
}

TEST(HwModel, BroadcastLandsInBothOwnMemoriesAndIsWriteOnly) {
    Image img;
    // One bus write has to reach both memories of CPU 1, numbers 2 and 3; the other four must stay
    // 0.
    ASSERT_EQ(write16(*img, 1, kDpBroadcast + 44, 0x0001), kResultNormal);
    EXPECT_EQ(hw_dp_peek(*img, dp_left_mem(1), 44), 1);
    EXPECT_EQ(hw_dp_peek(*img, dp_right_mem(1), 44), 1);
    for (int m : {0, 1, 4, 5}) EXPECT_EQ(hw_dp_peek(*img, m, 44), 0);
    // The neighbours see it through their remote windows.
    EXPECT_EQ(read16(*img, 0, kDpRemoteRight + 44), 1);
    EXPECT_EQ(read16(*img, 2, kDpRemoteLeft + 44), 1);
    int r = 0;
    // Reading the broadcast window fails and gives 0, so what was written to it has to be read
    // back through the local windows.
    EXPECT_EQ(read16(*img, 1, kDpBroadcast + 44, &r), 0);
    EXPECT_NE(r, kResultNormal);
}

TEST(HwModel, ThirtyTwoBitWordsAreBigEndianOnTheBus) {
    Image img;
    uint32_t d = 0x12345678;
    ASSERT_EQ(vme_cycle(*img, 0, kDpLocalLeft + 48, 32, true, d), kResultNormal);
    EXPECT_EQ(hw_dp_peek(*img, 0, 48), 0x1234);   // high half at the lower address
    EXPECT_EQ(hw_dp_peek(*img, 0, 50), 0x5678);
    // C's right neighbour is A, so C sees A's LEFT memory here and finds the low half at the
    // higher address. A 32-bit write by one CPU can thus be read in halves by another.
    EXPECT_EQ(read16(*img, 2, kDpRemoteRight + 50), 0x5678);
    // Module images keep the same order as the dual-port memories: the 16-bit peek at the lower
    // address gives the high half, and the 32-bit cycle joins both again.
    hw_io_poke32(*img, 1, 0x80001010, 0x00A1B2C3);
    EXPECT_EQ(hw_io_peek16(*img, 1, 0x80001010), 0x00A1);
    uint32_t r = 0;
    ASSERT_EQ(vme_cycle(*img, 1, 0x80001010, 32, false, r), kResultNormal);
    EXPECT_EQ(r, 0x00A1B2C3u);
    // Misaligned cycles end in a bus error.
    EXPECT_NE(vme_cycle(*img, 1, 0x80001012, 32, false, r), kResultNormal);
    EXPECT_NE(vme_cycle(*img, 1, 0x80001011, 16, false, r), kResultNormal);
}

TEST(HwModel, AddressesOutsideTheMapDoNotAnswer) {
    Image img;
    int r = 0;
    // Some of these lie right behind an area that answers: 0x80D80FFF + 1 is the first address
    // after a 4 KB block. An off-by-one in the decode would show there first.
    const uint32_t unmapped[] = {0x80C01000, 0x80D80FFF + 1, 0x80010000, 0x8A000000, 0x8B10F07C,
                                 0x80A80002, 0x90000000, 0x00000000};
    for (uint32_t a : unmapped) {
        read16(*img, 0, a, &r);
        EXPECT_EQ(r, kResultBusError) << std::hex << a;
    }
    // The last word of a window answers; module images answer up to 64 KB.
    EXPECT_EQ((read16(*img, 0, kDpRemoteLeft + 4094, &r), r), kResultNormal);
    // 0x8038FFFE is the last halfword of a 64 KB image starting at 0x80380000. The comma
    // expression runs the read first and then yields r, so the comparison sees the new result and
    // not the one before.
    EXPECT_EQ((read16(*img, 0, 0x8038FFFE, &r), r), kResultNormal);
}

TEST(HwModel, IoModulesArePerCpuAndCanBeAbsent) {
    Image img;
    // All three CPUs use the same bus address, but each reaches its own set of modules: B still
    // reads 0 after A and C have written.
    write16(*img, 0, 0x80100014, 0x1111);
    write16(*img, 2, 0x80100014, 0x3333);
    EXPECT_EQ(hw_io_peek16(*img, 0, 0x80100014), 0x1111);
    EXPECT_EQ(hw_io_peek16(*img, 1, 0x80100014), 0);
    EXPECT_EQ(hw_io_peek16(*img, 2, 0x80100014), 0x3333);
    // Takes the module behind 0x80100014 away from CPU C alone. Its image is kept: reads fail and
    // give 0 while it is absent, and 0x3333 is there again once it is put back.
    hw_set_module_absent(*img, 2, 2, true);
    int r = 0;
    EXPECT_EQ(read16(*img, 2, 0x80100014, &r), 0);
    EXPECT_EQ(r, kResultBusError);
    EXPECT_EQ((read16(*img, 0, 0x80100014, &r), r), kResultNormal);   // A's slot answers
    hw_set_module_absent(*img, 2, 2, false);
    EXPECT_EQ(read16(*img, 2, 0x80100014), 0x3333);
}

TEST(HwModel, TmrRegistersAreKeptPerWritingCpu) {
    Image img;
    // The bus address is the same for each CPU; the writer decides whose register is set. So C's
    // write leaves A's fail_out[0] at 0.
    write16(*img, 2, kFailOutA, 1);
    write16(*img, 2, kNbrEnableRight, 0);
    EXPECT_EQ((*img).cpu[2].fail_out[0].load(), 1);
    EXPECT_EQ((*img).cpu[0].fail_out[0].load(), 0);
    EXPECT_EQ((*img).cpu[2].nbr_enable_right.load(), 0);
    // Both neighbour enables start at 1, so clearing the right one must leave the left one as it
    // was.
    EXPECT_EQ((*img).cpu[2].nbr_enable_left.load(), 1);
    EXPECT_EQ(read16(*img, 2, kFailOutA), 1);
}

TEST(HwModel, IdentityAndStatusRegisters) {
    Image img;
    for (int cpu = 0; cpu < kCpus; ++cpu) {
        // The CPU number sits in bits 1 to 3, so CPU 1 reads 2 from the whole register.
        EXPECT_EQ((fpga_read16(*img, cpu, kRegIdentity) >> 1) & 7, cpu);
        EXPECT_EQ(fpga_read16(*img, cpu, kRegVmeState) & 0x20, 0x20);   // sync line present
        EXPECT_EQ(fpga_read16(*img, cpu, kRegSlotAddress) & 0x70, 0);
        EXPECT_EQ((fpga_read16(*img, cpu, kRegMftFanFail) >> 8) & 7, 0);
    }
    fpga_write16(*img, 1, kRegIdentity, 0);   // the program cannot change it
    EXPECT_EQ(fpga_read16(*img, 1, kRegIdentity), 2);
    // Drops the line for CPU 1 only; CPU 0 must still see its bit 0x20.
    hw_set_sync_line(*img, 1, false);
    EXPECT_EQ(fpga_read16(*img, 1, kRegVmeState) & 0x20, 0);
    EXPECT_EQ(fpga_read16(*img, 0, kRegVmeState) & 0x20, 0x20);
    // The switch belongs to the chassis and is set without a CPU number; any CPU's register shows
    // it, here CPU 2's.
    hw_set_chassis_switch(*img, 0x30);
    EXPECT_EQ(fpga_read16(*img, 2, kRegSlotAddress) & 0x70, 0x30);
    hw_set_mft_field(*img, 0, 3);
    EXPECT_EQ((fpga_read16(*img, 0, kRegMftFanFail) >> 8) & 7, 3);
    hw_set_ps_fan(*img, 0, true, false, true);
    EXPECT_EQ(fpga_read16(*img, 0, kRegPowerFail), 0x0200);
    // The 3 set before stays in bits 8 to 10 as 0x0300, and the fan bit 0x0040 joins it: the two
    // calls share a register and must not wipe each other's field.
    EXPECT_EQ(fpga_read16(*img, 0, kRegMftFanFail), 0x0340);
}

TEST(HwModel, SingleCycleEngineRunsTheCommandedCycle) {
    Image img;
    // The order matters: address and data are loaded first, because writing the command starts the
    // cycle with whatever the registers then hold.
    fpga_write32(*img, 0, kRegScAddress, kDpRemoteRight + 20);
    fpga_write16(*img, 0, kRegScData16, 0x5A5A);
    fpga_write16(*img, 0, kRegScCommand, 0x8000);
    EXPECT_EQ(fpga_read16(*img, 0, kRegScCommand), kScDone | kResultNormal);
    EXPECT_EQ(hw_dp_peek(*img, dp_left_mem(1), 20), 0x5A5A);

    // B's local left window is the memory A just wrote through its remote right window, so this
    // read checks the engine in both directions.
    fpga_write32(*img, 1, kRegScAddress, kDpLocalLeft + 20);
    fpga_write16(*img, 1, kRegScCommand, 0x8100);
    EXPECT_EQ(fpga_read16(*img, 1, kRegScCommand), kScDone | kResultNormal);
    EXPECT_EQ(fpga_read16(*img, 1, kRegScData16), 0x5A5A);

    fpga_write32(*img, 1, kRegScAddress, 0x8A000000);
    fpga_write16(*img, 1, kRegScCommand, 0x8900);
    // A cycle that nobody answers is still reported as done; the failure is only in the result
    // bits. Code that waits for the done bit alone would miss it.
    EXPECT_EQ(fpga_read16(*img, 1, kRegScCommand), kScDone | kResultBusError);
    // The address register still holds the unmapped address, yet the result is the one for a bad
    // command and not a bus error.
    fpga_write16(*img, 1, kRegScCommand, 0x1234);
    EXPECT_EQ(fpga_read16(*img, 1, kRegScCommand) & 0xF, kResultBadCommand);
}

TEST(HwModel, AWholeSingleCycleLeavesWhatTheRegisterSequenceLeaves) {
    // The bus layer runs a cycle in one call; the registers, memories and counters must end as
    // after writing address, data and command one by one and reading the status.
    struct Case { uint32_t addr; uint16_t cmd; uint32_t data; int bytes; bool stuck; };
    // bytes says how much data is loaded before the command: 2 or 4 for the writes, 0 for cases
    // that leave the data registers alone.
    const Case cases[] = {
        {kDpRemoteRight + 20, 0x8000, 0x5A5A, 2, false},      // write 16
        {kDpLocalLeft + 24, 0x8800, 0x12345678, 4, false},    // write 32
        {kDpRemoteLeft + 20, 0x8100, 0, 0, false},            // read 16
        {kDpLocalRight + 8, 0x8900, 0, 0, false},             // read 32
        {0x8A000000, 0x8100, 0, 0, false},                    // no answer
        {kDpBroadcast + 4, 0x8100, 0, 0, false},              // broadcast is write-only
        {kDpLocalLeft, 0x8100, 0, 0, true},                   // held by a fault switch
        {kDpLocalLeft, 0x1234, 0, 0, false},                  // bad command
    };
    for (const Case& c : cases) {
        // Image a is driven register by register and b by the one call. Both get the same memory
        // contents and the same fault first, so any difference afterwards comes from the call.
        Image a, b;
        for (HwImage* h : {&*a, &*b}) {
            // The first value lies where the 16-bit write lands and has to be replaced by 0x5A5A;
            // the second is what the 32-bit read picks up, as 0x01020000.
            hw_dp_poke(*h, dp_left_mem(2), 20, 0x4321);
            hw_dp_poke(*h, dp_right_mem(1), 8, 0x0102);
            // With the stuck fault both paths must also agree on the status of a cycle that never
            // finishes.
            if (c.stuck) hw_add_vme_fault(*h, 1, c.addr, c.addr, kVmeFaultStuck);
        }
        fpga_write32(*a, 1, kRegScAddress, c.addr);
        if (c.bytes == 2) fpga_write16(*a, 1, kRegScData16, static_cast<uint16_t>(c.data));
        if (c.bytes == 4) fpga_write32(*a, 1, kRegScData32, c.data);
        fpga_write16(*a, 1, kRegScCommand, c.cmd);
        const uint16_t status = fpga_read16(*a, 1, kRegScCommand);
        EXPECT_EQ(fpga_single_cycle(*b, 1, c.addr, c.cmd, c.data, c.bytes), status) << std::hex << c.addr;
        // The address register is read as two halves, at its own offset and 2 further on.
        for (uint32_t reg : {kRegScCommand, kRegScAddress, kRegScAddress + 2, kRegScData32, kRegScData16})
            EXPECT_EQ(fpga_read16(*b, 1, reg), fpga_read16(*a, 1, reg)) << std::hex << c.addr << " " << reg;
        for (int m = 0; m < kDpMems; ++m)
            for (uint32_t off : {4u, 8u, 20u, 24u, 26u})
                EXPECT_EQ(hw_dp_peek(*b, m, off), hw_dp_peek(*a, m, off)) << std::hex << c.addr;
        // Both counters have to agree too, for failed, held and refused cycles as well as for good
        // ones.
        EXPECT_EQ((*b).cpu[1].vme_cycles.load(), (*a).cpu[1].vme_cycles.load());
        EXPECT_EQ((*b).cpu[1].vme_failed.load(), (*a).cpu[1].vme_failed.load());
    }
    Image img;   // no such CPU: nothing runs, the status reads 0
    // CPU numbers run from 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(fpga_single_cycle(*img, 3, kDpLocalLeft, 0x8100, 0, 0), 0);
}

TEST(HwModel, FaultSwitchesFailOrStallCyclesAtAnAddress) {
    Image img;
    // The range includes both ends. The 4 is the result code the cycle is to give, and the 1 is
    // how many cycles it applies to.
    ASSERT_GE(hw_add_vme_fault(*img, 1, 0x80100000, 0x801000FF, kVmeFaultFail, 4, 1), 0);
    int r = 0;
    read16(*img, 1, 0x80100010, &r);
    EXPECT_EQ(r, 4);
    read16(*img, 1, 0x80100010, &r);   // the count of one is used up
    EXPECT_EQ(r, kResultNormal);
    read16(*img, 0, 0x80100010, &r);   // other CPUs are not concerned
    EXPECT_EQ(r, kResultNormal);

    // No count is given, and the range is a single address. A stuck cycle never sets the done bit,
    // so a program polling for it sees a hang and not an error.
    hw_add_vme_fault(*img, 1, kDpLocalLeft, kDpLocalLeft, kVmeFaultStuck);
    fpga_write32(*img, 1, kRegScAddress, kDpLocalLeft);
    fpga_write16(*img, 1, kRegScCommand, 0x8100);
    EXPECT_EQ(fpga_read16(*img, 1, kRegScCommand) & kScDone, 0);
    hw_clear_vme_faults(*img, 1);
    // Clearing the fault does not finish the held cycle; the command is given again. The address
    // register still holds its value and need not be loaded.
    fpga_write16(*img, 1, kRegScCommand, 0x8100);
    EXPECT_EQ(fpga_read16(*img, 1, kRegScCommand), kScDone | kResultNormal);
}

TEST(HwModel, AbsentBoardFailsTheNeighboursWindowsOnly) {
    Image img;
    // C's board is taken out. Both neighbours reach C over the ring, A to its left and B to its
    // right, so one window of each must fail while the path from A to B goes on working.
    hw_set_board_absent(*img, 2, true);
    int r = 0;
    read16(*img, 0, kDpRemoteLeft, &r);   // A -> C's RIGHT memory
    EXPECT_EQ(r, kResultBusError);
    read16(*img, 1, kDpRemoteRight, &r);  // B -> C's LEFT memory
    EXPECT_EQ(r, kResultBusError);
    read16(*img, 0, kDpRemoteRight, &r);  // A -> B still answers
    EXPECT_EQ(r, kResultNormal);
}

TEST(HwModel, MoveEngineMovesBetweenTheBufferAndVme) {
    Image img;
    for (uint32_t i = 0; i < 8; ++i) hw_dp_poke(*img, dp_left_mem(1), 48 + 2 * i, uint16_t(0x100 + i));
    // Engine 1 reads 4 words (8 halfwords) through A's remote right window into buffer 1.
    fpga_write16(*img, 0, kRegEngine1 + 8, 0x1000);
    fpga_write16(*img, 0, kRegEngine1 + 4, uint16_t((kDpRemoteRight + 48) >> 16));
    fpga_write16(*img, 0, kRegEngine1 + 6, uint16_t(kDpRemoteRight + 48));
    fpga_write16(*img, 0, kRegEngine1 + 2, 8);
    fpga_write16(*img, 0, kRegEngine1, 0x8900);
    EXPECT_EQ(fpga_read16(*img, 0, kRegEngine1), kEngDone);
    // Two halfwords share a buffer word with the first one on top: 0x0100 and 0x0101 give
    // 0x01000101. Byte 12 is the fourth word and holds the seventh and eighth halfwords.
    EXPECT_EQ(fpga_read32(*img, 0, kBlockBuffer1), 0x01000101u);
    EXPECT_EQ(fpga_read32(*img, 0, kBlockBuffer1 + 12), 0x01060107u);

    // Engine 2 writes from buffer 2; the data may be put in the buffer after the command.
    fpga_write16(*img, 2, kRegEngine2 + 8, 0x3000);
    fpga_write16(*img, 2, kRegEngine2 + 4, uint16_t(kDpLocalRight >> 16));
    fpga_write16(*img, 2, kRegEngine2 + 6, 0x0100);
    fpga_write16(*img, 2, kRegEngine2 + 2, 2);
    fpga_write16(*img, 2, kRegEngine2, 0x0800);
    // Put in after the command on purpose. The engine must take the buffer's contents no later
    // than the status read below, not a copy made when the command was written.
    fpga_write32(*img, 2, kBlockBuffer2, 0xCAFEF00D);
    EXPECT_EQ(fpga_read16(*img, 2, kRegEngine2), kEngDone);
    EXPECT_EQ(hw_dp_peek(*img, dp_right_mem(2), 0x100), 0xCAFE);
    EXPECT_EQ(hw_dp_peek(*img, dp_right_mem(2), 0x102), 0xF00D);

    // A failed transfer sets the error bits.
    fpga_write16(*img, 0, kRegEngine1 + 4, 0x8A00);
    fpga_write16(*img, 0, kRegEngine1, 0x8900);
    EXPECT_EQ(fpga_read16(*img, 0, kRegEngine1), kEngDone | kEngError);
}

TEST(HwModel, InitClearsAPreviouslyUsedImage) {
    Image img;
    // Leaves a trace in three places: a memory, a line switch and a fault that would hold every
    // cycle at any address. The second init has to remove them all.
    hw_dp_poke(*img, 3, 100, 0x7777);
    hw_set_sync_line(*img, 0, false);
    hw_add_vme_fault(*img, 0, 0, 0xFFFFFFFF, kVmeFaultStuck);
    hw_image_init(*img);
    EXPECT_EQ((*img).magic.load(), kHwMagic);
    EXPECT_EQ(hw_dp_peek(*img, 3, 100), 0);
    EXPECT_EQ(fpga_read16(*img, 0, kRegVmeState) & 0x20, 0x20);
    // The read comes first and then the counter: 0 shows that the fault is gone and that no
    // failure was counted.
    EXPECT_EQ((read16(*img, 0, kDpLocalLeft), (*img).cpu[0].vme_failed.load()), 0);
    // This register does not start at 0, so filling the image with zeros would not be enough.
    EXPECT_EQ(hw_fpga_peek(*img, 0, kRegEngine1 + 0xC), 0x8000);
}

TEST(HwModel, BoardResetRestoresOneCpuModule) {
    Image img;
    // Sets something in each group before the reset: registers of CPU 1 that must be cleared, and
    // a register of CPU 2, a module, a memory and a switch that must survive.
    fpga_write16(*img, 1, kRegCsr, 0xC0F0);
    fpga_write16(*img, 1, kRegGoodCpus, 7);
    write16(*img, 1, kFailOutC, 1);
    fpga_write16(*img, 2, kRegCsr, 0x40F0);
    hw_io_poke16(*img, 1, 0x80000000, 0x1234);
    hw_dp_poke(*img, dp_left_mem(1), 0, 0x5A5A);
    hw_set_sync_line(*img, 1, false);
    hw_board_reset(*img, 1);
    EXPECT_EQ(hw_fpga_peek(*img, 1, kRegCsr), 0);
    EXPECT_EQ(hw_fpga_peek(*img, 1, kRegGoodCpus), 0);
    EXPECT_EQ((*img).cpu[1].fail_out[2].load(), 0);
    // The identity is restored, not just cleared: a register left at 0 would make the board look
    // like CPU 0.
    EXPECT_EQ((fpga_read16(*img, 1, kRegIdentity) >> 1) & 7, 1);
    EXPECT_EQ(hw_fpga_peek(*img, 2, kRegCsr), 0x40F0);           // other CPUs untouched
    EXPECT_EQ(hw_io_peek16(*img, 1, 0x80000000), 0x1234);        // modules keep their state
    EXPECT_EQ(hw_dp_peek(*img, dp_left_mem(1), 0), 0x5A5A);
    // The line was dropped by the test's switch, which stands for the world outside the board, so
    // a reset does not bring it back. hw_image_init does.
    EXPECT_EQ(fpga_read16(*img, 1, kRegVmeState) & 0x20, 0);     // switches stay
}
