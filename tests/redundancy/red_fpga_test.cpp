// The FPGA request interrupt, the block completion, the failover request and the failover and
// standby diagnostics on one simulated CPU, against the register model. A dual-CPU peer is
// reached through the model's peer window (CPU B's board at 0x8B000000).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/chassis.h"
#include "runtime/platform/devices.h"
#include "runtime/platform/hw_model.h"
#include "runtime/platform/kernel.h"
#include "runtime/redundancy/red_sio.h"
#include "runtime/redundancy/redundancy.h"
#include "runtime/tmr/start.h"
#include "tests/redundancy/red_fixture.h"

using namespace hw;
using namespace redreg;

// ---- what the module start and the scheduler give the routine ----
int g_key_calls = 0;
uint16_t g_key_word = 0;
int g_mft_calls = 0;
// Backing store for the status pointers in init_mods: reset_fakes gives entry i the address of
// word i, so a test reads here what the routine wrote through the table.
int32_t g_mod_status[IO_MOD_ENTRIES];
IoModEntry init_mods[IO_MOD_ENTRIES];
void key_broadcast(uint16_t word) {
    ++g_key_calls;
    g_key_word = word;
}
void _RTN1SignalMFT() { ++g_mft_calls; }
// Two records only, so the valid port indexes are 0 and 1; the serial port test uses port 9 as one
// that has no record.
SIODeviceRecord SIODevice[2];
int32_t NumSIODevices = 2;

namespace {

constexpr int kMe = 0;     // the CPU under test
constexpr int kPeer = 1;   // the board its peer window reaches

// The fixture resets the module's words but not these fakes, so a test that reads them calls this
// first, inside its body. Refilling init_mods also undoes a test that set a status pointer to
// null.
void reset_fakes() {
    g_key_calls = 0;
    g_key_word = 0;
    g_mft_calls = 0;
    for (int i = 0; i < IO_MOD_ENTRIES; ++i) {
        g_mod_status[i] = 0;
        init_mods[i] = {&g_mod_status[i], nullptr, 0, 0};
    }
    std::memset(SIODevice, 0, sizeof SIODevice);
}

// Copies the first 16 words of KZDP_fpgaReq, which the fixture zeroes for each run, so the result
// holds just the counts of the one call under test.
std::vector<uint32_t> counters() { return std::vector<uint32_t>(KZDP_fpgaReq, KZDP_fpgaReq + 16); }

// Builds the expected counter list from indexes: counted({0, 1}) gives 1, 1 and then fourteen
// zeros. An index named twice would expect 2, and each index must lie below 16.
std::vector<uint32_t> counted(std::initializer_list<int> which) {
    std::vector<uint32_t> c(16, 0);
    for (int i : which) c[static_cast<size_t>(i)] += 1;
    return c;
}

// Only sets the flags in the register model. No interrupt routine runs from it; the tests call
// RedFpgaRequest themselves afterwards.
void raise(HwImage& hw, uint16_t flags) { hw_set_request_flags(hw, kMe, flags); }
uint16_t flags_now(HwImage& hw) { return hw_fpga_peek(hw, kMe, kIrqStatus); }
// Replaces the low two bits of the register and keeps the rest: 0x0007 with status 2 becomes
// 0x0006. The status is not masked, so it must be 0 to 3.
void set_syscon_status(HwImage& hw, int cpu, uint16_t status) {
    hw_fpga_poke(hw, cpu, kVmeState, uint16_t((hw_fpga_peek(hw, cpu, kVmeState) & ~3u) | status));
}

}  // namespace

// A failover request, by the role this CPU holds and the status it reads.
TEST(RedFpgaRequest, FailoverRequestTakesKeepsOrGivesUpTheRole) {
    struct Case {
        const char* name;
        uint16_t flags;
        uint16_t status;        // system-controller status read
        int32_t vmc_before;
        int32_t vmc_after;
        std::vector<uint32_t> counters;
        uint16_t flags_after;   // 0: cleared
        const char* event;      // nullptr: none
    };
    // Status and held role decide together: status 2 makes a controller give up, status 3 makes a
    // non-controller take, and the other two pairs keep the role. Flag 0x2000 is cleared only when
    // it comes alone; with 0x0800 or 0x0400 beside it, all flags stay set. Counter 3 moves for
    // 0x2400 but not for 0x2C00, where counter 2 moves instead.
    const Case cases[] = {
        {"give up", 0x2000, 2, 1, 0, counted({0, 1}), 0,
         "3/2:CPU: Backup -  Status: HW failover Req -Reason=0x0012"},
        {"take", 0x2000, 3, 0, 1, counted({0, 1}), 0, "3/2:CPU: SysCon -  Status: HW failover Req"},
        {"keep (TMR)", 0x2000, 3, 1, 1, counted({0, 1}), 0, nullptr},
        {"keep, not controller", 0x2000, 2, 0, 0, counted({0, 1}), 0, nullptr},
        {"with A", 0x2800, 3, 1, 1, counted({0, 1, 2}), 0x2800, nullptr},
        {"with B", 0x2400, 3, 1, 1, counted({0, 1, 3, 15}), 0x2400, nullptr},
        {"with A and B", 0x2C00, 3, 1, 1, counted({0, 1, 2, 15}), 0x2C00, nullptr},
        {"events only", 0xC000, 3, 1, 1, counted({0, 4, 5}), 0xC000, nullptr},
        {"B alone", 0x0400, 3, 1, 1, counted({0, 15}), 0x0400, nullptr},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            reset_fakes();
            // The fixture leaves this at 0, and a role change queues no event then, so the rows
            // that expect a text need it set.
            ApplicationRunning = 1;
            // The broadcast word is expected to be this value cut to 16 bits: -2 becomes 0xFFFE.
            ResyncBcVal = -2;
            VmeMasterController = c.vmc_before;
            // A nonzero start value lets the checks tell a delay that was cleared from one that
            // was never touched; the fixture's own 0 could not show the difference.
            VmeMasterControllerDelay = 7;
            VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 1;
            // Appears in the give-up event as Reason=0x0012.
            hw_fpga_poke(hw, kMe, kFailCause, 0x12);
            // The release registers of both engines, 0x20 apart, start at 0 so that the 0x8000
            // written when the role is given up stands out.
            hw_fpga_poke(hw, kMe, kEngine1 + kRxRelease, 0);
            hw_fpga_poke(hw, kMe, kEngine1 + 0x20 + kRxRelease, 0);
            // A marker that survives unless the role is taken, which zeroes this word.
            hw_fpga_poke(hw, kMe, kMemory + 0x904, 0x1234);
            set_syscon_status(hw, kMe, c.status);
            raise(hw, c.flags);
            RedFpgaRequest();
            SCOPED_TRACE(c.name);
            EXPECT_EQ(counters(), c.counters);
            EXPECT_EQ(VmeMasterController, c.vmc_after);
            EXPECT_EQ(flags_now(hw), c.flags_after);
            const std::vector<std::string> ev = red_events();
            if (c.event) EXPECT_EQ(ev, std::vector<std::string>{c.event});
            else EXPECT_TRUE(ev.empty());
            const bool failover = (c.flags & 0x2000) != 0;
            // The failover bookkeeping is expected for each request with 0x2000, even when the
            // role stays where it is. Without that flag the fixture's zeros remain.
            EXPECT_EQ(VmeFailoverFlag, failover ? 40 : 0);
            EXPECT_EQ(VmeState, failover ? c.status : 0);
            EXPECT_EQ(g_key_calls, failover ? 1 : 0);
            EXPECT_EQ(g_mft_calls, failover ? 1 : 0);
            if (failover) {
                EXPECT_EQ(g_key_word, 0xFFFE);
            }
            // A role change is derived from the before and after columns, so a new row in the
            // table needs no extra fields for the side effects checked below.
            const bool gave_up = c.vmc_before == 1 && c.vmc_after == 0;
            const bool took = c.vmc_before == 0 && c.vmc_after == 1;
            EXPECT_EQ(hw_fpga_peek(hw, kMe, kEngine1 + kRxRelease), gave_up ? 0x8000 : 0);
            EXPECT_EQ(hw_fpga_peek(hw, kMe, kEngine1 + 0x20 + kRxRelease), gave_up ? 0x8000 : 0);
            EXPECT_EQ(VmeMasterControllerDelay, gave_up || took ? 0 : 7);
            EXPECT_EQ(VmeBlockMoveBuffer1Busy, took ? 0 : 1);
            EXPECT_EQ(hw_fpga_peek(hw, kMe, kMemory + 0x904), took ? 0 : 0x1234);
            // Samples three of the twelve first-pass words that the fixture zeroes. Taking the
            // role sets each to 1, hence the sum of 3; giving it up or keeping it leaves them at
            // 0.
            EXPECT_EQ(FirstRedR5 + FirstRtRedR160 + FirstRedR80, took ? 3 : 0);
        });
    }
}

// The fixture starts the CPU as controller with ApplicationRunning at 0. Status 2 therefore makes
// it give up the role exactly as in the running case, and only the event is left out.
TEST(RedFpgaRequest, NoEventWhileTheApplicationIsStopped) {
    red_on_cpu(kMe, [](HwImage& hw) {
        reset_fakes();
        set_syscon_status(hw, kMe, 2);
        raise(hw, 0x2000);
        RedFpgaRequest();
        EXPECT_EQ(VmeMasterController, 0);
        EXPECT_TRUE(red_events().empty());
    });
}

// Serial ports on I/O modules lose their owning CPU: the module fails and the port says why.
TEST(RedFpgaRequest, FailoverMarksTheModuleSerialPorts) {
    red_on_cpu(kMe, [](HwImage& hw) {
        reset_fakes();
        // The fixture does not reset devtab, so the three entries are saved here and put back by
        // hand before the checks; otherwise later tests would see the altered devices.
        const DevTabEntry saved[3] = {devtab[3], devtab[14], devtab[23]};
        devtab[3].kind = 2;
        // The module index follows from the address in steps of 0x80000 above 0x80000000:
        // 0x80080000 is one step, so module 1, and 0x80180000 is three steps, so module 3.
        devtab[3].hw_address = 0x80080000;   // module 1
        devtab[3].port = 1;
        devtab[14].kind = 2;
        devtab[14].hw_address = 0x88000000;  // no module of the table
        devtab[14].port = 9;                 // no record
        devtab[23].kind = 2;
        devtab[23].hw_address = 0x80180000;  // module 3, without a status word
        devtab[23].port = 0;
        // A module may have no status word, and the routine has to get past the null pointer and
        // still mark the port.
        init_mods[3].status = nullptr;
        raise(hw, 0x2000);
        RedFpgaRequest();
        for (int i = 0; i < 3; ++i) devtab[i == 0 ? 3 : i == 1 ? 14 : 23] = saved[i];
        // Only module 1 has both a matching address and a status word, so it alone goes to -1.
        for (int i = 0; i < IO_MOD_ENTRIES; ++i) EXPECT_EQ(g_mod_status[i], i == 1 ? -1 : 0) << i;
        EXPECT_EQ(SIODevice[1].status, 67);
        // Port 0 belongs to module 3, so its record is marked even though that module has no
        // status word to fail.
        EXPECT_EQ(SIODevice[0].status, 67);
    });
}

// Block-move requests are served under the enable mask, in the order 0x10, 0x20, 0x40, 0x80,
// each acknowledged by its own bit; the unload task's semaphore is given when it exists.
TEST(RedFpgaRequest, BlockMoveRequestsServedUnderTheMask) {
    struct Case {
        uint16_t mask;
        bool semaphore;
        std::vector<uint32_t> counters;
        uint16_t flags_after;
        int32_t full1, full2;
        int gives;
    };
    // All rows raise 0x00F0. Mask 0xFFCF lacks 0x10 and 0x20, so those two stay pending as 0x0030,
    // while 0x40 and 0x80 are served and move counters 9 and 10. With a full mask, four served
    // requests give the semaphore twice. With mask 0, only the entry counter 0 moves.
    const Case cases[] = {
        {0xFFCF, false, counted({0, 9, 10}), 0x0030, 0, 1, 0},
        {0xFFFF, true, counted({0, 7, 8, 9, 10}), 0x0000, 1, 1, 2},
        {0x0000, true, counted({0}), 0x00F0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            reset_fakes();
            hw_fpga_poke(hw, kMe, kRequestEnable, c.mask);
            // Created with a count of 0, so the count read later equals the number of gives. In
            // the row without it the fixture's null stays, and the block must still be marked
            // full.
            if (c.semaphore) RedUnloadSem = semCCreate(0, 0);
            VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 1;
            raise(hw, 0x00F0);
            RedFpgaRequest();
            SCOPED_TRACE(c.mask);
            EXPECT_EQ(counters(), c.counters);
            EXPECT_EQ(flags_now(hw), c.flags_after);
            EXPECT_EQ(FPGABlock1Full, c.full1);
            EXPECT_EQ(FPGABlock2Full, c.full2);
            const bool served80 = (c.mask & 0x80) != 0, served20 = (c.mask & 0x20) != 0;
            EXPECT_EQ(VmeBlockMoveBuffer2Busy, served80 ? 0 : 1);
            EXPECT_EQ(VmeBlockMoveBuffer1Busy, served20 ? 0 : 1);
            if (c.semaphore) {
                EXPECT_EQ(semInfoCount(RedUnloadSem), c.gives);
            }
            // Block-move flags must leave the failover side alone: the role stays at the fixture's
            // 1 and nothing is broadcast.
            EXPECT_EQ(VmeMasterController, 1);
            EXPECT_EQ(VmeFailoverFlag, 0);
            EXPECT_EQ(g_key_calls, 0);
        });
    }
}

// 0xECF0 combines the flags the other request tests raise: 0x8000, 0x4000, 0x2000, 0x0800, 0x0400
// and 0x00F0.
TEST(RedFpgaRequest, InitClearsPendingRequests) {
    red_on_cpu(kMe, [](HwImage& hw) {
        raise(hw, 0xECF0);
        RedFpgaRequestInit();
        EXPECT_EQ(flags_now(hw), 0);
    });
}

// The completion of an outgoing move: only a move that ended well, with a peer, is reported
// in the peer's count register.
TEST(LoadBlockData, ReportsAGoodMoveToThePeerOnly) {
    struct Case {
        const char* name;
        int engine;
        uint16_t status;       // engine status register
        uint32_t base;         // VmeBase
        uint16_t peer1, peer2; // the peer's count registers afterwards
        int32_t busy1, busy2;
        bool cycles;           // any VME cycle
    };
    // An engine number other than 0 or 1 changes nothing. For a valid engine its busy word is
    // cleared whatever the outcome, but the peer hears of it only with status 0x10 and a nonzero
    // VmeBase. The report sets 0x8000 on top of the count already there: 0x0040 becomes 0x8040.
    const Case cases[] = {
        {"engine 2 does nothing", 2, 0x10, kPeerWindowB, 0x0040, 0x0041, 1, 1, false},
        {"engine -1 does nothing", -1, 0x10, kPeerWindowB, 0x0040, 0x0041, 1, 1, false},
        {"failed move", 0, 0x12, kPeerWindowB, 0x0040, 0x0041, 0, 1, false},
        {"still busy", 0, 0x4000, kPeerWindowB, 0x0040, 0x0041, 0, 1, false},
        {"no peer", 0, 0x10, 0, 0x0040, 0x0041, 0, 1, false},
        {"engine 0", 0, 0x10, kPeerWindowB, 0x8040, 0x0041, 0, 1, true},
        {"engine 1", 1, 0x10, kPeerWindowB, 0x0040, 0x8041, 1, 0, true},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            reset_fakes();
            VmeBase = c.base;
            VmeBlockMoveBuffer1Busy = VmeBlockMoveBuffer2Busy = 1;
            // The engine not under test reads 0x10, a good end, so a routine that looked at the
            // wrong engine would report the failed and busy rows.
            hw.cpu[kMe].eng_status[0].store(c.engine == 0 ? c.status : 0x10);
            hw.cpu[kMe].eng_status[1].store(c.engine == 1 ? c.status : 0x10);
            // Different start counts for the two engines show which register was written and that
            // the count bits survive.
            hw_fpga_poke(hw, kPeer, kEngine1 + kRxCount, 0x0040);
            hw_fpga_poke(hw, kPeer, kEngine1 + 0x20 + kRxCount, 0x0041);
            // Sampled after the setup, so that only bus cycles made by LoadBlockData count.
            const int32_t cycles = hw.cpu[kMe].vme_cycles.load();
            LoadBlockData(c.engine);
            SCOPED_TRACE(c.name);
            EXPECT_EQ(hw_fpga_peek(hw, kPeer, kEngine1 + kRxCount), c.peer1);
            EXPECT_EQ(hw_fpga_peek(hw, kPeer, kEngine1 + 0x20 + kRxCount), c.peer2);
            EXPECT_EQ(VmeBlockMoveBuffer1Busy, c.busy1);
            EXPECT_EQ(VmeBlockMoveBuffer2Busy, c.busy2);
            EXPECT_EQ(hw.cpu[kMe].vme_cycles.load() != cycles, c.cycles);
        });
    }
}

// A start value of 3 withholds two completions, not three: the third call already reports and
// leaves the count at 0, and the fourth reports as usual. No engine status is set here, so the
// model's starting value has to pass as a good end.
TEST(LoadBlockData, SkipCountWithholdsCompletionsFromThePeer) {
    red_on_cpu(kMe, [](HwImage& hw) {
        VmeBase = kPeerWindowB;
        DmaFailSkipCount = 3;
        std::vector<uint16_t> seen;
        for (int i = 0; i < 4; ++i) {
            // Restored on each round, so a 0x8000 left by an earlier report cannot be taken for a
            // new one.
            hw_fpga_poke(hw, kPeer, kEngine1 + kRxCount, 0x0010);
            VmeBlockMoveBuffer1Busy = 1;
            LoadBlockData(0);
            seen.push_back(hw_fpga_peek(hw, kPeer, kEngine1 + kRxCount));
            // The local buffer is freed even when the peer is not told.
            EXPECT_EQ(VmeBlockMoveBuffer1Busy, 0);
        }
        EXPECT_EQ(seen, (std::vector<uint16_t>{0x0010, 0x0010, 0x8010, 0x8010}));
        EXPECT_EQ(DmaFailSkipCount, 0);
        // Ends at 1 although two completions were withheld, so it is a mark and not a tally.
        EXPECT_EQ(DmaFailUnloadSkipped, 1);
    });
}

// The return value is 0xA000 in both states, so it does not tell whether a request went out. The
// register does: state 3 makes two writes at least 20 ms of simulated time apart from start to
// return, and the shadow word ends as it began.
TEST(RedFailover, RequestOnlyFromTheSystemController) {
    for (int32_t state : {2, 3}) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            VmeState = state;
            CsrShadowValue = 0x0100;
            const int32_t writes = hw.cpu[kMe].csr_writes.load();
            const uint64_t t0 = sim_now_ns();
            EXPECT_EQ(RequestFailover(), 0xA000);
            EXPECT_EQ(hw.cpu[kMe].csr_writes.load() - writes, state == 3 ? 2 : 0);
            EXPECT_EQ(CsrShadowValue, 0x0100);
            EXPECT_EQ(sim_now_ns() - t0 >= 20'000'000u, state == 3);
        });
    }
    // These three are called outside any simulated CPU and return the same code.
    EXPECT_EQ(FailMaster(), 0xA000);
    EXPECT_EQ(FailBackup(), 0xA000);
    EXPECT_EQ(ResetToNormalOperation(), 0xA000);
}

// The failover test when the peer never moves the role: the backup waits about 2 s for it,
// the master finds it not released.
TEST(RedFailover, DiagnosticFailsWhenThePeerNeverMovesTheRole) {
    struct Case {
        int32_t slot;
        uint16_t status;
        int32_t word1;
        uint64_t min_ms, max_ms;
    };
    // Slot 14 with status 2 is the waiting backup and ends with -1, which is also the fixture's
    // start value for the word; slot 1 with status 3 is the master and writes -2. The time limits
    // tell the two paths apart as well.
    const Case cases[] = {{14, 2, -1, 2000, 2200}, {1, 3, -2, 20, 100}};
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            CpuSlot = c.slot;
            VmeBase = kPeerWindowB;
            // The register and the module's own VmeState are set alike, so the test sees one role
            // whichever of them it reads.
            set_syscon_status(hw, kMe, c.status);
            VmeState = c.status;
            const uint64_t t0 = sim_now_ns();
            EXPECT_EQ(DiagnosticTestFailOver(), -1);
            // Simulated time, cut to whole milliseconds, so the limits do not depend on the speed
            // of the host.
            const uint64_t ms = (sim_now_ns() - t0) / 1'000'000;
            EXPECT_EQ(DiagnosticTest[1], c.word1);
            EXPECT_GE(ms, c.min_ms);
            EXPECT_LE(ms, c.max_ms);
        });
    }
}

// The standby test: the address-line read-backs decide the result; a standby logic that does
// not follow the test state is reported, and alone does not fail the test.
TEST(StandbyPinTest, ReadBacksDecideAndTheStandbyLogicIsReported) {
    struct Case {
        const char* name;
        uint32_t base;
        bool pld_stuck;
        bool peer_absent;
        int32_t vmc;
        int32_t result;
        const char* state;
    };
    // A stuck standby logic gives result 0 plus an event whose text follows the role held. An
    // absent board or a zero VmeBase gives -1 and no event. The event is expected although the
    // fixture leaves ApplicationRunning at 0, unlike the role-change events.
    const Case cases[] = {
        {"good", kPeerWindowB, false, false, 1, 0, nullptr},
        {"standby logic", kPeerWindowB, true, false, 1, 0,
         "2/3:CPU: SysCon  -  Status: PLD Diagnostic failed"},
        {"standby logic, backup", kPeerWindowB, true, false, 0, 0,
         "2/3:CPU: Backup  -  Status: PLD Diagnostic failed"},
        {"peer absent", kPeerWindowB, false, true, 1, -1, nullptr},
        {"no peer", 0, false, false, 1, -1, nullptr},
    };
    for (const Case& c : cases) {
        red_on_cpu(kMe, [&](HwImage& hw) {
            VmeBase = c.base;
            VmeMasterController = c.vmc;
            hw_set_pld_fault(hw, kMe, c.pld_stuck);
            hw_set_board_absent(hw, kPeer, c.peer_absent);
            const int32_t r = StandbyPinTest();
            // The board is put back straight after the call, so its absence covers only the
            // routine under test.
            hw_set_board_absent(hw, kPeer, false);
            SCOPED_TRACE(c.name);
            EXPECT_EQ(r, c.result);
            // The control register has to end at 2 on each path, the failing ones included.
            EXPECT_EQ(hw_fpga_peek(hw, kMe, kPldControl), 2);
            std::vector<std::string> ev = red_events();
            if (c.state) EXPECT_EQ(ev, std::vector<std::string>{c.state});
            else EXPECT_TRUE(ev.empty());
        });
    }
}
