// VME and FPGA bus access on a simulated CPU: single cycles, failure marking and reports, the
// CSR shadow, multiple moves, block writes, and the board-support calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/bsp.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/bus_internal.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/sim_segment.h"

using namespace hw;

namespace {

// ---- the program's state that the bus consults, and what it reported ----

int32_t g_in_sync = 0;
// These globals hold what the bus reads and writes through BusProgramLinks. A test changes what
// the bus sees by assigning to them between calls, without setting the links again.
int16_t g_who = 0;
int32_t g_slot = 1;
// The first index picks the table: 0 for init_mods, 1 for init_modsB, 2 for init_modsC. Table
// entries only point here, so a -1 the bus writes through an entry's pointer shows up in this
// array.
int32_t g_status[3][IO_MOD_ENTRIES];
IoModEntry g_tables[3][IO_MOD_ENTRIES];
int32_t g_c_pwd = 0;
// They begin at -1, which KZIO_SetFan_PS_Status is not expected to store, so a 0 or 1 found later
// was written. reset_program does not put them back to -1.
int32_t g_ps1 = -1, g_ps2 = -1, g_fan = -1;
std::vector<std::string> g_states, g_events;
std::vector<std::string> g_serial_marks;

// State and text are joined with a colon, so state 3 with text "CPU: ..." is kept as "3:CPU: ..."
// and one string comparison checks both.
void record_state(int32_t state, const char* text) {
    g_states.push_back(std::to_string(state) + ":" + text);
}
void record_event(int32_t level, const char* text) {
    g_events.push_back(std::to_string(level) + ":" + text);
}
// The address is kept in hex without a prefix, the slot and status in decimal, parted by slashes:
// 0x80180000, 7 and 67 give "80180000/7/67".
void mark_serial(int32_t addr, int32_t slot, int32_t status) {
    char t[64];
    std::snprintf(t, sizeof t, "%x/%d/%d", static_cast<unsigned>(addr), slot, status);
    g_serial_marks.push_back(t);
}

// Fresh bus and program state; the module tables hold 0x80000000 + i x 0x80000, kind 500 + i.
void reset_program(int cpu) {
    VmeMasterController = 1;
    CsrShadowValue = 0;
    CsrShadow = &CsrShadowValue;
    // With -1 the backup counts as not healthy: failures in its spaces are counted but not
    // reported. Tests that want the reports or a block write to the peer set this to 0 themselves.
    BackupCpuStatus = -1;
    BackupCpuBerStatus = 0;
    BackupCPUBuserr = 0;
    KZDB_BackupVmeFail = 0;
    VmeMasterControllerDelay = 0;
    g_in_sync = 1;
    g_who = static_cast<int16_t>(cpu);
    // Gives slots 1, 7 and 13 for CPUs 0, 1 and 2; the serial-module test finds the 7 in its
    // recorded mark.
    g_slot = cpu * 6 + 1;
    g_c_pwd = 0;
    g_states.clear();
    g_events.clear();
    g_serial_marks.clear();
    // Both arrays are rebuilt on each run, so a status or a kind that an earlier test changed does
    // not carry over.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < IO_MOD_ENTRIES; ++i) {
            g_status[t][i] = 0;
            // The address is computed unsigned and cast last, because the values lie above the
            // positive int32_t range. Entry 2 gets 0x80100000 and kind 502, entry 3 gets
            // 0x80180000 and kind 503.
            g_tables[t][i] = {&g_status[t][i], nullptr,
                              static_cast<int32_t>(0x80000000u + uint32_t(i) * 0x80000u), 500 + i};
        }
    // The structure is local, but what it points to has static lifetime, so the pointers stay
    // valid after this function returns.
    BusProgramLinks l;
    l.CpuInSync = &g_in_sync;
    l.who_i_am = &g_who;
    l.CpuSlot = &g_slot;
    l.init_mods = g_tables[0];
    l.init_modsB = g_tables[1];
    l.init_modsC = g_tables[2];
    l.mark_serial_module = mark_serial;
    l.SendAppState = record_state;
    l.SendAppEvent = record_event;
    l._SYS_INFO_C_PWD = &g_c_pwd;
    l._SYS_INFO_PS1_FLT = &g_ps1;
    l._SYS_INFO_PS2_FLT = &g_ps2;
    l._SYS_INFO_FAN_FLT = &g_fan;
    KZIO_SetProgramLinks(l);
}

// Counts only entries that are exactly -1. Tests add up the three tables to show that one module
// was marked and no other.
int failed_modules(int table) {
    int n = 0;
    for (int i = 0; i < IO_MOD_ENTRIES; ++i) n += g_status[table][i] == -1;
    return n;
}

// Runs `body` as the root task of a local CPU `cpu`.
using Body = void (*)(HwImage& hw);
// The lambda given to run captures nothing, so the test body and the hardware image reach it
// through these two globals. Test bodies are plain function pointers too, and therefore read the
// CPU number from g_who instead of capturing it.
Body g_body = nullptr;
HwImage* g_hw = nullptr;
// Both globals must be set before run starts, since the root task reads them at once.
// reset_program comes before the body, so whatever a test changes in the bus state is applied on
// top of the defaults. The image belongs to an object local to this call, so it is meant for use
// inside the body only.
int run_on_cpu(int cpu, Body body) {
    SimLocalCpu local(cpu);
    g_body = body;
    g_hw = &local.hw();
    return local.run([](int c) {
        reset_program(c);
        g_body(*g_hw);
        return 0;
    });
}

}  // namespace

// Most checks go around the bus: a value written through a window is peeked in the memory model,
// and a value poked into the model is read through the bus. An address error made alike in bus
// read and write would otherwise cancel out.
TEST(Bus, SingleCyclesReachTheWindowsAndModules) {
    run_on_cpu(1, [](HwImage& hw) {
        KZIO_vmeWrUint16(kDpRemoteRight + 40, 0x1234);   // C's LEFT memory
        EXPECT_EQ(hw_dp_peek(hw, dp_left_mem(2), 40), 0x1234);
        // A broadcast lands in both memories of the writing CPU. The high half goes to offset 48
        // and the low half to 50; one half is checked in the left memory and the other in the
        // right.
        KZIO_vmeWrUint32(kDpBroadcast + 48, 0xAABBCCDD);
        EXPECT_EQ(hw_dp_peek(hw, dp_left_mem(1), 48), 0xAABB);
        EXPECT_EQ(hw_dp_peek(hw, dp_right_mem(1), 50), 0xCCDD);
        EXPECT_EQ(KZIO_vmeRdUint32(kDpLocalRight + 48), 0xAABBCCDDu);
        // 67302214 is 0x0402F346, so the 16-bit read two bytes further on must give the low half,
        // 0xF346.
        hw_io_poke32(hw, 1, 0x80081010, 67302214);
        EXPECT_EQ(KZIO_vmeRdUint32(0x80081010), 67302214u);
        EXPECT_EQ(vmeRD(0x80081012), 67302214u & 0xFFFF);
        vmeWR(0x8008100A, 0x0102);
        EXPECT_EQ(hw_io_peek16(hw, 1, 0x8008100A), 0x0102);
        EXPECT_EQ(vmeReadCheck(0x80080000), 0);
        uint32_t words[2] = {};
        // The result is the byte count asked for, 9, although only 9 / 4 = 2 whole words are read.
        // The array holds just two words, so rounding up would write past its end.
        EXPECT_EQ(KZIO_vmeRead(0x80081010, words, 9), 9);   // two 32-bit reads
        EXPECT_EQ(words[0], 67302214u);
        EXPECT_EQ(g_states.size() + g_events.size(), 0u);
    });
}

TEST(Bus, NotVmeMasterDoesNothing) {
    run_on_cpu(0, [](HwImage& hw) {
        hw_set_module_absent(hw, 0, 2, true);
        VmeMasterController = 0;
        // The cycle counter is taken before the accesses; finding it unchanged at the end proves
        // that no cycle was started, which zero results alone would not.
        int32_t cycles = hw.cpu[0].vme_cycles.load();
        // A nonzero word makes the reads below meaningful: a 0 can then only come from the access
        // being skipped. The same word also shows that the two writes did not arrive.
        hw_dp_poke(hw, 0, 0, 0x7777);
        EXPECT_EQ(KZIO_vmeRdUint16(kDpLocalLeft), 0);
        EXPECT_EQ(KZIO_vmeRdUint32(kDpLocalLeft), 0u);
        EXPECT_EQ(vmeReadCheck(kDpLocalLeft), -1);
        KZIO_vmeWrUint16(kDpLocalLeft, 1);
        KZIO_vmeWrUint32(kDpLocalLeft, 1);
        KZIO_vmeRdUint16(0x80100000);   // absent module: still nothing marked
        // In a later test a VME master with a delay of 1 and no backup gets -1 from this call. The
        // 0 here shows that mastership decides first.
        VmeMasterControllerDelay = 5;
        uint8_t block[64] = {};
        EXPECT_EQ(VmePPC5200BlockWrite2(0, block, 64, 0), 0);
        EXPECT_EQ(hw.cpu[0].vme_cycles.load(), cycles);
        EXPECT_EQ(hw_dp_peek(hw, 0, 0), 0x7777);
        EXPECT_EQ(failed_modules(0), 0);
    });
}

TEST(Bus, FailedCycleMarksTheModuleOfTheRightTable) {
    run_on_cpu(1, [](HwImage& hw) {
        // Position 2 answers at 0x80000000 + 2 x 0x80000 = 0x80100000, which is also the address
        // of entry 2 in each table.
        hw_set_module_absent(hw, 1, 2, true);
        // CPU B in lock-step: entry 2 of init_modsB.
        EXPECT_EQ(KZIO_vmeRdUint16(0x80100000), 0);
        EXPECT_EQ(g_status[1][2], -1);
        EXPECT_EQ(failed_modules(0) + failed_modules(1) + failed_modules(2), 1);
        // A pickup CPU (not in lock-step): entry 2 of init_mods.
        g_status[1][2] = 0;
        // The earlier mark is cleared first, so that the count for table 1 below proves this
        // failure went to table 0 alone.
        g_in_sync = 0;
        KZIO_vmeWrUint16(0x80100010, 1);
        EXPECT_EQ(g_status[0][2], -1);
        EXPECT_EQ(failed_modules(1), 0);
        // Bit 23 is ignored (0x80900000 is entry 2 again); bits 24-27 add 32: no entry.
        g_status[0][2] = 0;
        g_in_sync = 1;
        // 0x900000 / 0x80000 is 18, or binary 10010; without bit 23, which is worth 16 here, the
        // index is 2.
        KZIO_vmeRdUint16(0x80900000);
        EXPECT_EQ(g_status[1][2], -1);
        g_status[1][2] = 0;
        KZIO_vmeRdUint16(0x81000000);
        EXPECT_EQ(failed_modules(0) + failed_modules(1) + failed_modules(2), 0);
        // A serial-port module also marks its device row (with this CPU's slot in lock-step).
        g_tables[1][3].kind = IO_MOD_KIND_SERIAL;
        hw_set_module_absent(hw, 1, 3, true);
        KZIO_vmeRdUint16(0x80180000);
        EXPECT_EQ(g_status[1][3], -1);
        ASSERT_EQ(g_serial_marks.size(), 1u);
        // The address is that of entry 3, and 7 is the slot reset_program gave CPU 1.
        EXPECT_EQ(g_serial_marks[0], "80180000/7/67");
        EXPECT_EQ(g_states.size() + g_events.size(), 0u);   // no report for a module
    });
}

TEST(Bus, FailuresOutsideTheModulesMarkNoModule) {
    run_on_cpu(2, [](HwImage& hw) {
        // A read of the write-only broadcast window fails: a dual-port window marks nothing.
        EXPECT_EQ(KZIO_vmeRdUint16(kDpBroadcast + 0x10), 0);
        hw_add_vme_fault(hw, 2, 0x80C00000, 0x80E00FFF, kVmeFaultFail, 2);
        // Each window gets a 16-bit read and a 32-bit write, so both access widths and both
        // directions go through the failure path.
        for (uint32_t a : {kDpLocalLeft, kDpLocalRight, kDpRemoteRight, kDpRemoteLeft}) {
            KZIO_vmeRdUint16(a + 2);
            KZIO_vmeWrUint32(a + 4, 1);
        }
        KZIO_vmeRdUint16(0x90000000);   // top four bits not 8
        EXPECT_EQ(failed_modules(0) + failed_modules(1) + failed_modules(2), 0);
        // Backup CPU spaces count on the backup status only.
        KZIO_vmeRdUint16(0x8A000010);
        KZIO_vmeRdUint16(0x8B000010);
        // One count for each of the two failed reads, one in either backup space.
        EXPECT_EQ(BackupCPUBuserr, 2);
        EXPECT_EQ(failed_modules(0) + failed_modules(1) + failed_modules(2), 0);
        EXPECT_EQ(g_states.size(), 0u);   // BackupCpuStatus is -1: no report
    });
}

TEST(Bus, BackupReportsOnlyWhileTheBackupIsHealthy) {
    run_on_cpu(0, [](HwImage&) {
        BackupCpuStatus = 0;
        // A single failed read sends two state messages and then turns both backup status words to
        // -1. That change is what silences the next failure.
        EXPECT_EQ(KZIO_vmeRdUint32(0x8A000100), 0u);
        ASSERT_EQ(g_states.size(), 2u);
        EXPECT_EQ(g_states[0], "3:CPU: SysCon  -   Status: Backup CPU failed  -- V1,fStat=0x12,"
                               "Vaddr=0x8a000100");
        EXPECT_EQ(g_states[1], "3:CPU: SysCon  -   Status: Backup CPU failed  -- V3");
        EXPECT_EQ(KZDB_BackupVmeFail, 0x12120003);
        EXPECT_EQ(BackupCpuStatus, -1);
        EXPECT_EQ(BackupCpuBerStatus, -1);
        KZIO_vmeWrUint32(0x8B000100, 1);   // silent now
        EXPECT_EQ(g_states.size(), 2u);
        // The silent write is still counted: one failed read plus one failed write.
        EXPECT_EQ(BackupCPUBuserr, 2);
    });
}

TEST(Bus, StuckCycleTimesOutAndReports) {
    run_on_cpu(0, [](HwImage& hw) {
        hw_add_vme_fault(hw, 0, 0x80000000, 0x80000000, kVmeFaultStuck);
        uint32_t t0 = KZGetTimer();
        EXPECT_EQ(vmeReadCheck(0x80000000), -1);
        // The timer is compared modulo 24 bits, so a wrap during the wait does no harm: from
        // 0xFFFFF0 to 0x000010 gives 0x20. 6600 ticks in 50 us means 132 ticks per microsecond.
        EXPECT_GT((KZGetTimer() - t0) & 0xFFFFFF, 6600u);   // waited 50 us of board time
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_EQ(g_events[0], "6:CPU: SysCon  -  Status:  VME Stuck -- VV17");
        EXPECT_EQ(KZDB_BackupVmeFail, 0x12120049);
        EXPECT_EQ(failed_modules(0), 0);   // the probe marks nothing
        EXPECT_EQ(hw.cpu[0].csr_writes.load(), 0);   // backup absent: no CSR failure bit

        // The same stuck address through an ordinary read reports under another code and, unlike
        // the probe, marks entry 0 as failed.
        EXPECT_EQ(KZIO_vmeRdUint16(0x80000000), 0);
        EXPECT_EQ(g_events.back(), "6:CPU: SysCon  -  Status:  VME Stuck -- VV18");
        EXPECT_EQ(g_status[0][0], -1);

        // With a healthy backup the stuck cycle also sets the CSR failure bit.
        BackupCpuStatus = 0;
        KZIO_vmeWrUint16(0x80000000, 1);
        EXPECT_EQ(g_events.back(), "6:CPU: SysCon  -  Status:  VME Stuck -- VV20");
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr) & 0x0100, 0x0100);

        // A probe that ends with another result fails without a report.
        hw_clear_vme_faults(hw, 0);
        size_t n = g_events.size();
        hw_add_vme_fault(hw, 0, 0x80000000, 0x80000000, kVmeFaultFail, 3);
        EXPECT_EQ(vmeReadCheck(0x80000000), -1);
        EXPECT_EQ(g_events.size(), n);
    });
}

TEST(Bus, CsrShadowAndCsrWrite) {
    run_on_cpu(0, [](HwImage& hw) {
        // The start-up sequence: 0x01F0, clear 0x0100, set 0x4000 and clear 0x2000.
        KZ_CSRWrite(0x01F0, 0xFFFF, CsrShadow);
        // The first argument holds bits to set; zeros in the second clear bits. From here the
        // shadow goes 0x01F0, 0x00F0, 0x40F0, then 0xE0F0, each step building on the value the
        // last one left.
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr), 0x01F0);
        KZ_CSRWrite(0, 0xFFFF & ~0x0100u, CsrShadow);
        KZ_CSRWrite(0x4000, 0xFFFF & ~0x2000u, CsrShadow);
        EXPECT_EQ(CsrShadowValue, 0x40F0);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr), 0x40F0);
        KZ_CSRWrite(0xA000, 0xFFFF, CsrShadow);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr), 0xE0F0);
        // The I/O lock clears the outputs bit and raises the lock flag; the reset clears 0x4000.
        KZIO_AssertIOLock();
        EXPECT_EQ(g_c_pwd, 1);
        // 0xE0F0 without 0x8000 is 0x60F0; the reset below then takes 0x4000 away and leaves
        // 0x20F0.
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr), 0x60F0);
        KZIO_AssertIOReset();
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegCsr), 0x20F0);
        EXPECT_EQ(CsrShadowValue, 0x20F0);
        // One register write per call: four direct ones, the lock and the reset.
        EXPECT_EQ(hw.cpu[0].csr_writes.load(), 6);
        // A null shadow pointer uses the shadow word.
        KZ_CSRWrite(0x0100, 0xFFFF, nullptr);
        // 0x20F0 with 0x0100 added, so the null call went on from the same shadow value.
        EXPECT_EQ(CsrShadowValue, 0x21F0);
    });
}

TEST(Bus, FpgaRegistersIdentityAndStatus) {
    for (int cpu = 0; cpu < 3; ++cpu) {
        run_on_cpu(cpu, [](HwImage& hw) {
            EXPECT_EQ((KZIO_fpgaRdUint16(kRegIdentity) >> 1) & 7, g_who);
            // The pattern differs per CPU: supply 1, supply 2 and fan are 0,1,0 on CPU 0, then
            // 1,1,0 and 0,1,1. Swapped fields or a constant answer would fail on at least one of
            // them.
            hw_set_ps_fan(hw, g_who, g_who == 1, true, g_who == 2);
            KZIO_SetFan_PS_Status();
            EXPECT_EQ(g_ps1, g_who == 1 ? 1 : 0);
            EXPECT_EQ(g_ps2, 1);
            EXPECT_EQ(g_fan, g_who == 2 ? 1 : 0);
        });
    }
    run_on_cpu(2, [](HwImage& hw) {
        KZIO_fpgaWrUint32(0x8080F000, 0x12345678);
        EXPECT_EQ(KZIO_fpgaRdUint32(0x8080F000), 0x12345678u);
        // The 16-bit read at offset 2 gives the low half of the 32-bit word.
        EXPECT_EQ(KZIO_fpgaRdUint16(0x8080F002), 0x5678);
        uint32_t out[13] = {}, in[13];
        for (uint32_t i = 0; i < 13; ++i) in[i] = 0x01010101u * (i + 1);
        EXPECT_EQ(KZIO_fpgaWrite(0x80800000, in, 13), 0);
        EXPECT_EQ(KZIO_fpgaRead(0x80800000, out, 13), 0);
        EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
        // Word 12 lies at byte 48, which is 0x30, and holds 0x0D0D0D0D.
        EXPECT_EQ(hw_fpga_peek(hw, 2, 0x80800030), 0x0D0D);
        EXPECT_EQ(KZIO_fpgaRead(0x80800000, out, 0), 0);
        // The length counts words, and the checksum is a plain sum: 0x01010101 + 0x02020202 +
        // 0x03030303.
        EXPECT_EQ(CalcChecksum(in, 3), 0x06060606u);
        // Zero up to here, so the single count after the next write belongs to that write.
        EXPECT_EQ(hw.cpu[2].unmapped_local.load(), 0);
        KZIO_fpgaWrUint16(0xF0002038, 1);   // outside the FPGA space: ignored, counted
        EXPECT_EQ(hw.cpu[2].unmapped_local.load(), 1);
    });
}

TEST(Bus, MultiMoveRoundTripAndLimits) {
    run_on_cpu(0, [](HwImage& hw) {
        uint32_t out[50], in[50];
        // The low half numbers the words, so a lost, repeated or shifted word breaks the
        // comparison.
        for (uint32_t i = 0; i < 50; ++i) out[i] = 0xA5000000u + i;
        // A last argument of 0 moves the buffer out to the bus, 1 moves bus data into it. Success
        // returns the number of words.
        EXPECT_EQ(VmePPC5200MultiMove(kDpRemoteRight + 48, out, 50, 0), 50);
        EXPECT_EQ(hw_dp_peek(hw, dp_left_mem(1), 48), 0xA500);
        EXPECT_EQ(hw_dp_peek(hw, dp_left_mem(1), 50), 0x0000);
        // The low half of the last word sits at 48 + 4 x 49 + 2 = 246.
        EXPECT_EQ(hw_dp_peek(hw, dp_left_mem(1), 48 + 4 * 49 + 2), 49);
        EXPECT_EQ(VmePPC5200MultiMove(kDpRemoteRight + 48, in, 50, 1), 50);
        EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);

        // The block buffer bounds the count; nothing is moved outside it.
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalLeft, in, 0, 1), 0);
        // A count of zero is a valid empty move that gives 0; a negative count, one above the
        // limit or a null buffer gives -1.
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalLeft, in, -1, 1), -1);
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalLeft, in, VME_MULTIMOVE_MAX_WORDS + 1, 1), -1);
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalLeft, nullptr, 4, 1), -1);

        // A failed transfer gives -1.
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalLeft + 4092, in, 2, 1), -1);
        EXPECT_EQ(VmePPC5200MultiMove(0x8A000000, in, 2, 1), -1);
        // A transfer that fails is told only through the return value. The state messages in the
        // next test come from moves that time out.
        EXPECT_EQ(g_states.size(), 0u);
        EXPECT_EQ(failed_modules(0), 0);
    });
}

TEST(Bus, MultiMoveUsesTheFreeEngineAndTimesOut) {
    run_on_cpu(1, [](HwImage& hw) {
        uint32_t w[4] = {1, 2, 3, 4};
        // The third argument picks the engine, counted from 0; the two flags are "busy" and "never
        // done".
        hw_set_engine_fault(hw, 1, 0, true, false);   // engine 1 busy: engine 2 serves
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalRight, w, 4, 0), 4);
        // Word 3 holds 4, and its low half is at 3 x 4 + 2 = 14. Finding it in buffer 2 and a 0 in
        // buffer 1 tells which engine carried the move.
        EXPECT_EQ(hw_fpga_peek(hw, 1, kBlockBuffer2 + 14), 4);
        EXPECT_EQ(hw_fpga_peek(hw, 1, kBlockBuffer1 + 14), 0);

        hw_set_engine_fault(hw, 1, 1, true, false);   // both busy
        uint32_t t0 = KZGetTimer();
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalRight, w, 4, 0), -1);
        // 316800 ticks at 132 per microsecond are 2.4 ms, the wait for a free engine.
        EXPECT_GT((KZGetTimer() - t0) & 0xFFFFFF, 316800u);
        ASSERT_EQ(g_states.size(), 1u);
        EXPECT_EQ(g_states[0], "3:CPU: SysCon  -   Status: Multiple move failed");

        // Engine 2 is still set busy, so the move must take engine 1 and wait for its end. That
        // wait has its own message, with the engine number in it.
        hw_set_engine_fault(hw, 1, 0, false, true);   // engine 1 free but never done
        EXPECT_EQ(VmePPC5200MultiMove(kDpLocalRight, w, 4, 1), -1);
        ASSERT_EQ(g_states.size(), 2u);
        EXPECT_EQ(g_states[1], "3:CPU: SysCon  -   Status: Multiple move 1 failed");
    });
}

namespace {
// One piece as the hook saw it. The offset is counted from g_block_base, so the expected values do
// not depend on where the buffer lies.
struct Piece { int32_t offset; int32_t bytes; uint16_t tag; };
std::vector<Piece> g_pieces;
const uint8_t* g_block_base = nullptr;
}  // namespace

TEST(Bus, BlockWriteCutsPiecesInTheRightOrder) {
    static uint8_t block[20000];
    g_block_base = block;
    g_pieces.clear();
    bus_block_piece_hook = [](uint32_t, const void* src, int32_t bytes, uint16_t tag) {
        g_pieces.push_back({int32_t(static_cast<const uint8_t*>(src) - g_block_base), bytes, tag});
    };
    // 20000 bytes are cut at 8064 and 16128, leaving 20000 - 16128 = 3872. The pieces go out as
    // first, last, middle, so index 1 below is the tail of the block.
    EXPECT_EQ(KZIO_vmeWrite(0, block, 20000, 0x0003), 0);
    ASSERT_EQ(g_pieces.size(), 3u);
    EXPECT_EQ(g_pieces[0].offset, 0);
    EXPECT_EQ(g_pieces[0].bytes, 8064);
    EXPECT_EQ(g_pieces[0].tag, 0x0003);
    EXPECT_EQ(g_pieces[1].offset, 16128);
    EXPECT_EQ(g_pieces[1].bytes, 3872);
    // The tag grows by 16 for every 64 bytes of offset: 16128 / 64 = 252, times 16 is 4032, or
    // 0xFC0, giving 0xFC3.
    EXPECT_EQ(g_pieces[1].tag, 0x0003 + (16128 / 64) * 16);
    EXPECT_EQ(g_pieces[2].offset, 8064);
    EXPECT_EQ(g_pieces[2].bytes, 8064);
    g_pieces.clear();
    // Both calls collect into the same list: index 0 is the whole 8064-byte block, indexes 1 and 2
    // are the halves of the 16128-byte one.
    KZIO_vmeWrite(0, block, 8064, 0);
    KZIO_vmeWrite(0, block, 16128, 0);
    ASSERT_EQ(g_pieces.size(), 3u);
    EXPECT_EQ(g_pieces[0].bytes, 8064);
    EXPECT_EQ(g_pieces[1].offset, 0);      // 16128 > 16127: one piece of 8064, then the rest
    EXPECT_EQ(g_pieces[2].offset, 8064);
    // The hook is global. Left in place, it would take the pieces of the KZIO_vmeWrite call in the
    // next test.
    bus_block_piece_hook = nullptr;
}

TEST(Bus, BlockWriteInTheTmrConfigurationTouchesNothing) {
    run_on_cpu(0, [](HwImage& hw) {
        uint8_t block[256] = {};
        int32_t cycles = hw.cpu[0].vme_cycles.load();
        EXPECT_EQ(KZIO_vmeWrite(0, block, sizeof block, 0), 0);   // delay 0: returns 0
        // With a nonzero delay the write is attempted as far as the backup check, which fails
        // because reset_program left the status at -1.
        VmeMasterControllerDelay = 1;
        EXPECT_EQ(VmePPC5200BlockWrite2(0, block, sizeof block, 0), -1);   // no backup CPU
        EXPECT_EQ(hw.cpu[0].vme_cycles.load(), cycles);
    });
}

TEST(Bus, BlockWriteToAHealthyPeerUsesBothBuffersThenTimesOut) {
    run_on_cpu(0, [](HwImage& hw) {
        // A peer whose FPGA space answers in the module image of position 2: its engine
        // mailboxes lie at 0x8010F07A and 0x8010F09A.
        VmeBase = 0x80000000;
        BackupCpuStatus = 0;
        VmeMasterControllerDelay = 1;
        // With both flags clear the first write takes buffer 1. Each write sets its buffer's flag,
        // which sends the next write to the other one.
        VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 0;
        DmaRecoveryCompatible = 0;
        hw_io_poke16(hw, 0, 0x8010F07C, 0x8000);
        hw_io_poke16(hw, 0, 0x8010F09C, 0x8000);
        uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Only whole words are sent: 10 / 4 = 2 words, so the result is 8. The copy into the local
        // buffer still covers all ten bytes, which is why 0x090A is found at offset 8.
        EXPECT_EQ(VmePPC5200BlockWrite2(0, data, 10, 0x0125), 8);
        EXPECT_EQ(VmeBlockMoveBuffer1Busy, 1);
        EXPECT_EQ(hw_io_peek16(hw, 0, 0x8010F07A), 0x1000);   // buffer offset
        EXPECT_EQ(hw_io_peek16(hw, 0, 0x8010F07E), 2);        // 32-bit words
        EXPECT_EQ(hw_io_peek16(hw, 0, 0x8010F080), 0x0125);   // tag
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegEngine1 + 2), 2);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegEngine1 + 4), 0x8000);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer1), 0x0102);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer1 + 8), 0x090A);

        EXPECT_EQ(VmePPC5200BlockWrite2(0, data, 4, 0x0001), 4);   // buffer 2 now
        EXPECT_EQ(VmeBlockMoveBuffer2Busy, 1);
        EXPECT_EQ(hw_io_peek16(hw, 0, 0x8010F09A), 0x3000);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer2 + 2), 0x0304);

        // Both buffers held by the peer: 2.4 ms, then the backup counts as failed.
        EXPECT_EQ(VmePPC5200BlockWrite2(0, data, 4, 0x0001), -1);
        ASSERT_EQ(g_states.size(), 1u);
        EXPECT_EQ(g_states[0], "3:CPU: SysCon  -   Status: Backup CPU failed  -- V6");
        EXPECT_EQ(KZDB_BackupVmeFail, 0x12120006);
        // The time waited, in timer ticks; 316800 of them are the 2.4 ms.
        EXPECT_GT(KZDB_BackupVmeData, 316800);
        EXPECT_EQ(BackupCpuStatus, -1);
        EXPECT_EQ(BackupCpuBerStatus, -1);

        // With the recovery routine the first time-out still writes through buffer 1.
        BackupCpuStatus = 0;
        KZDB_BlockWriteFail = 0;
        // The first write left 0x0102 at this place too. Clearing it proves that the value found
        // below comes from the recovery write.
        hw_fpga_poke(hw, 0, kBlockBuffer1, 0);
        EXPECT_EQ(VmePPC5200BlockWrite2WithRecovery(0, data, 4, 0x0001), 4);
        EXPECT_EQ(KZDB_BlockWriteFail, 64);
        EXPECT_EQ(DmaFailSkipCount, 6);
        // Both flags were set before the call. Afterwards only buffer 1 is busy, so recovery
        // released both and then claimed the first again.
        EXPECT_EQ(VmeBlockMoveBuffer1Busy, 1);
        EXPECT_EQ(VmeBlockMoveBuffer2Busy, 0);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer1), 0x0102);
        EXPECT_EQ(BackupCpuStatus, 0);
        // reset_program does not touch these variables, so the test must put them back itself or
        // later tests would start with a peer address and busy buffers.
        VmeBase = 0;
        DmaFailSkipCount = 0;
        KZDB_BlockWriteFail = 0;
        VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 0;
    });
}

TEST(Bus, OpenFindsNoRecoveryAndInitialisesTheEngines) {
    run_on_cpu(0, [](HwImage& hw) {
        // Cleared beforehand, so the 0x8000 found after the open was written by it.
        hw_fpga_poke(hw, 0, kRegEngine1 + 0xC, 0);
        EXPECT_EQ(KZIO_vmeOpen(), 0);
        EXPECT_EQ(DmaRecoveryCompatible, 0);
        EXPECT_EQ(pKZDmaRetry, nullptr);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kRegEngine1 + 0xC), 0x8000);
        KZIO_vmeClose();
    });
}

// ---- board support ----

TEST(Bsp, IdentityTextsAndSettings) {
    run_on_cpu(1, [](HwImage&) {
        // The settings are not part of reset_program, so this test resets them both before and
        // after its changes.
        bsp_reset_settings();
        char pn[KZ_PART_NUMBER_LEN];
        KZGetFootprintPartNumber(pn);
        EXPECT_STREQ(pn, "6730-2214");
        EXPECT_EQ(std::strncmp(vxWorksVersion, "VxWorks 6.8", 11), 0);
        // The number is the text with its dash left out, and the version "6.8" becomes 68 in the
        // same way.
        EXPECT_EQ(KZGetFootprintPartNumberInt(), 67302214);
        EXPECT_EQ(KZGetFootprintVersionInt(), 68);
        bsp_set_os_version("VxWorks 6.9");
        bsp_set_footprint_part_number("6730-2215-and-much-more");
        KZGetFootprintPartNumber(pn);
        // The text set has 23 characters; the first 15 come back, followed by the terminator.
        EXPECT_STREQ(pn, "6730-2215-and-m");
        EXPECT_STREQ(vxWorksVersion, "VxWorks 6.9");

        char name[KZ_TARGET_NAME_LEN];
        KZGetTargetName(name, "Dflt Control ID");
        EXPECT_STREQ(name, "Dflt Control ID");
        bsp_set_target_name("TURBINE-1");
        KZGetTargetName(name, "Dflt Control ID");
        EXPECT_STREQ(name, "TURBINE-1");
        // The default is used only while no name is set, so this long one is ignored and the
        // length stays that of "TURBINE-1".
        KZGetTargetName(name, std::string(100, 'x').c_str());
        EXPECT_EQ(std::strlen(name), 9u);

        char ip[KZ_IP_TEXT_LEN];
        EXPECT_EQ(KZIPGet(0, ip), 0);
        EXPECT_STREQ(ip, "127.0.1.2");
        EXPECT_EQ(KZIPGet(2, ip), -1);
        // On failure the buffer is emptied; otherwise it would still show the address from the
        // call before.
        EXPECT_STREQ(ip, "");
        EXPECT_EQ(KZGetIdentitySerialNumber(), 1002u);
        bsp_reset_settings();
        KZGetTargetName(name, "d");
        EXPECT_STREQ(name, "d");
    });
}

TEST(Bsp, LedsFlashAndMftStatus) {
    // The CPU object is held here instead of going through run_on_cpu, because its LED and flash
    // counters are read after the program has ended.
    SimLocalCpu local(2);
    HwImage& hw = local.hw();
    local.run([](int) {
        // The clock routine learns of the flash through its tick status.
        static int last_status = -1;
        // The comma expression stores the status and returns 0. The variable is static because the
        // lambda captures nothing.
        KZClkConnect([](int status) { return last_status = status, 0; }, 0);
        // The delay lets the clock routine run, so the status it stored can be checked before the
        // flash and again after it.
        taskDelay(2);
        EXPECT_EQ(last_status, 0);
        KZCanLed1Green();
        KZCanLed2Red();
        KZFlashLed("Chassis Switch not Valid! Main must be set to zero!", 3, 5);
        EXPECT_EQ(KZMFTStatus(0), 0);
        hw_set_mft_field(sim_hw(), 2, 3);
        EXPECT_EQ(KZMFTStatus(0), 3);
        taskDelay(2);
        EXPECT_EQ(last_status, 2);
        KZClkDisconnect();
        return 0;
    });
    EXPECT_EQ(hw.cpu[2].can_led[0].load(), 1);
    EXPECT_EQ(hw.cpu[2].can_led[1].load(), 2);
    EXPECT_EQ(hw.cpu[2].flash_led_calls.load(), 1);
    EXPECT_EQ(hw.cpu[2].flash_led_code[0].load(), 3);
    EXPECT_EQ(hw.cpu[2].flash_led_code[1].load(), 5);
    // The text in the image is volatile, which std::string does not accept, so the qualifier is
    // cast away for the copy.
    EXPECT_EQ(std::string(const_cast<const char*>(hw.cpu[2].flash_led_text)),
              "Chassis Switch not Valid! Main must be set to zero!");
    EXPECT_EQ(hw.cpu[0].flash_led_calls.load(), 0);
    EXPECT_NE(std::string(bsp_last_log_line()).find("Chassis Switch"), std::string::npos);
}

TEST(Bsp, BlockCopyStaysInsideItsBuffer) {
    run_on_cpu(0, [](HwImage& hw) {
        const uint8_t bytes[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
        EXPECT_EQ(KZFpgaBlock1Copy(bytes, kBlockBuffer1, 5), 0);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer1), 0x1122);
        // Bytes are packed two to a 16-bit word, first byte high. The fifth has no partner, and
        // the low half of its word is 0.
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer1 + 4), 0x5500);
        // Five bytes at four before the end would run over by one, so the whole copy is refused.
        // The final check finds the start of buffer 2 still 0, so the call aimed there with the
        // buffer 1 routine wrote nothing either.
        EXPECT_EQ(KZFpgaBlock2Copy(bytes, kBlockBuffer2 + kBlockBufferBytes - 4, 5), -1);
        EXPECT_EQ(KZFpgaBlock1Copy(bytes, kBlockBuffer2, 5), -1);
        EXPECT_EQ(KZFpgaBlock1Copy(bytes, kBlockBuffer1, -1), -1);
        EXPECT_EQ(hw_fpga_peek(hw, 0, kBlockBuffer2), 0);
    });
}
