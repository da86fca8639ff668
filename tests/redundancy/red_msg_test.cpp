// The command-message rings between master and backup and the executors of every message code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/devices.h"
#include "runtime/platform/kernel.h"
#include "runtime/platform/kzos.h"
#include "runtime/platform/kztime.h"
#include "runtime/redundancy/red_link.h"
#include "runtime/redundancy/red_link_deps.h"
#include "tests/ladder/ll_asm.h"
#include "tests/redundancy/red_link_fixture.h"

// ---- what the executors call in other areas, recorded ----
namespace {
// The stubs below append here in call order. A test that compares the whole list clears it first,
// so entries left by earlier work cannot count.
std::vector<std::string> g_calls;
}
void update_ee() { g_calls.push_back("update_ee"); }
void SetIOLock() { g_calls.push_back("SetIOLock"); }
void RestartControl() { g_calls.push_back("RestartControl"); }
// Handle, type and data are recorded in decimal, so a handle of 0x01200005 appears as 18874373 and
// data of 0x42 as 66.
int WriteValueRed(uint32_t h, uint8_t type, uint32_t data) {
    g_calls.push_back("WriteValueRed " + std::to_string(h) + " " + std::to_string(type) + " " + std::to_string(data));
    return 0;
}
// The two value pointers are left out of the record; only the name, type number and user are
// compared.
void LogTuneEvent(const char* name, const void*, const void*, int32_t type, const char* user) {
    g_calls.push_back(std::string("tune ") + name + " " + std::to_string(type) + " " + user);
}
// The ports' write tables: room for the two ports a test enters and the end row (the program's
// own table is longer; without a Modbus port this binary would take the one-row stand-in).
RedModEntry RedModTables[3] = {{-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr}};

namespace {

using namespace redlink;

// Nanoseconds in a millisecond, the unit of sim_now_ns() differences.
constexpr uint64_t kMs = 1'000'000;

// Switching ends leaves the ring memory as it is, so what was sent as master can be taken as
// backup in the same test.
void master() { VmeMasterController = 1; }
void backup() { VmeMasterController = 0; }

// Reads a slot straight from memory without moving head or tail. A slot is four words, 16 bytes,
// so slot 104 starts 1664 bytes after slot 0.
RedMessage slot_words(uint32_t ring_slots, uint32_t i) {
    const uint32_t s = ring_slots + 16 * i;
    return RedMessage{mem(s), mem(s + 4), mem(s + 8), mem(s + 12)};
}

// ---- the rings ----

TEST(RedRing, SenderTakesTheHeadSlotUnlessTheSlotAfterItIsTheTail) {
    // next_head is compared only when the message is accepted; a full ring must keep its old head.
    struct Case {
        uint32_t head, tail;
        bool full;
        uint32_t next_head;
    };
    // The ring has slots 0 to 104 and one of them stays free, because head equal to tail already
    // means empty. With head 3 and tail 4 the next head would be 4, the tail, so the send is
    // refused.
    const Case cases[] = {
        {0, 0, false, 1},      // empty
        {57, 57, false, 58},   // empty elsewhere
        {104, 50, false, 0},   // the head wraps after slot 104
        {104, 0, true, 0},     // 104 messages: full
        {3, 4, true, 0},
    };
    // Each case gets its own run with cleared memory and counters, so the overflow counts below
    // belong to a single send.
    for (const Case& c : cases) {
        on_link_cpu([&](HwImage&) {
            master();
            set_mem(redq::kMHead, c.head);
            set_mem(redq::kMTail, c.tail);
            const uint64_t t0 = sim_now_ns();
            const int32_t r = SendRedMessage(0x9000, 3, 77, 0);
            const uint64_t waited = sim_now_ns() - t0;
            if (c.full) {
                EXPECT_EQ(r, -1) << c.head << "/" << c.tail;
                EXPECT_EQ(mem(redq::kMHead), c.head);
                // The slot was cleared by the fixture and must still read 0: a refused message may
                // not leave a half-written slot at the head.
                EXPECT_EQ(slot_words(redq::kMSlots, c.head).code, 0u);
                // The first two counters step on each retry and the third once when the sender
                // gives up. Together with the 220 ms below, 22 retries come to about 10 ms each.
                EXPECT_EQ(KZDB_RedQueueOverflow1, 22u);
                EXPECT_EQ(KZDB_RedQueueOverflow2, 22u);
                EXPECT_EQ(KZDB_RedQueueOverflow3, 1u);
                EXPECT_GE(waited, 220 * kMs);
            } else {
                EXPECT_EQ(r, 0) << c.head << "/" << c.tail;
                EXPECT_EQ(mem(redq::kMHead), c.next_head);
                const RedMessage m = slot_words(redq::kMSlots, c.head);
                EXPECT_EQ(m.code, 0x9000u);
                EXPECT_EQ(m.index, 3u);
                EXPECT_EQ(m.value, 77u);
                EXPECT_EQ(KZDB_RedQueueOverflow3, 0u);
            }
        });
    }
}

// The sender runs as its own process so that this one can play the draining receiver while the
// send is blocked.
TEST(RedRing, FullRingThatDrainsWhileTheSenderWaitsTakesTheMessage) {
    on_link_cpu([](HwImage&) {
        master();
        // The slot after 9 is 10, the tail, so the ring starts out full.
        set_mem(redq::kMHead, 9);
        set_mem(redq::kMTail, 10);
        // The process entry is a lambda without captures, so the result has to travel through a
        // static. 99 stands for "not returned yet"; the assignment below repeats it because a
        // static is initialised only once.
        static int32_t s_result = 99;
        s_result = 99;
        KZOS_CreateProcess([](intptr_t) -> int {
            s_result = SendRedMessage(0x2201, 1, 0, 0);
            return 0;
        }, 8192, 30, "sender", 0);
        // Long enough for five retries of 10 ms, yet well short of the 220 ms after which the
        // sender would give up.
        KZOS_SleepMillisec(55);
        EXPECT_EQ(s_result, 99);   // still waiting
        set_mem(redq::kMTail, 11);   // the backup took one
        KZOS_SleepMillisec(30);
        EXPECT_EQ(s_result, 0);
        // With the tail at 11 the next head, 10, is free, so the message goes into slot 9 and the
        // head moves on by one.
        EXPECT_EQ(mem(redq::kMHead), 10u);
        EXPECT_GE(KZDB_RedQueueOverflow1, 5u);
        EXPECT_EQ(KZDB_RedQueueOverflow3, 0u);
    });
}

// A sender blocked on a full ring has to notice the role change during its wait, since the ring it
// was filling is no longer its own to write.
TEST(RedRing, SenderWaitingOnAFullRingGivesUpWhenItsRoleChanges) {
    on_link_cpu([](HwImage&) {
        master();
        set_mem(redq::kMHead, 104);
        set_mem(redq::kMTail, 0);
        // This process changes the role 35 ms into the wait, while the main process is still
        // inside SendRedMessage.
        KZOS_CreateProcess([](intptr_t) -> int {
            KZOS_SleepMillisec(35);
            VmeMasterController = 0;
            return 0;
        }, 8192, 30, "failover", 0);
        const uint64_t t0 = sim_now_ns();
        EXPECT_EQ(SendRedMessage(0x2201, 1, 0, 0), -1);
        // The result is -1 as for a full ring, so the short wait and the untouched give-up counter
        // are what tell the two endings apart.
        EXPECT_LT(sim_now_ns() - t0, 100 * kMs);
        EXPECT_EQ(KZDB_RedQueueOverflow3, 0u);
        EXPECT_EQ(mem(redq::kMHead), 104u);
    });
}

// The result 1 means there is nobody to send to, as distinct from 0 for sent and -1 for failed.
// Neither the head nor the slot may change.
TEST(RedRing, NothingIsSentWithoutABackupInService) {
    on_link_cpu([](HwImage&) {
        master();
        RedundantCpusExpected = 0;
        EXPECT_EQ(SendRedMessage(0x2201, 1, 0, 0), 1);
        // Restored so that the status of -1 is the only reason left for the second refusal.
        RedundantCpusExpected = 1;
        BackupCpuStatus = -1;
        EXPECT_EQ(SendRedMessage(0x2201, 1, 0, 0), 1);
        EXPECT_EQ(mem(redq::kMHead), 0u);
        EXPECT_EQ(slot_words(redq::kMSlots, 0).code, 0u);
    });
}

TEST(RedRing, BackupSendsOnTheBRingAndTheMasterExecutesIt) {
    on_link_cpu([](HwImage&) {
        backup();
        // An empty ring standing at its last slot: the first message goes to slot 104, the second
        // wraps to slot 0, and the head ends at 1.
        set_mem(redq::kBHead, 104);
        set_mem(redq::kBTail, 104);
        ASSERT_EQ(SendRedMessage(0x2201, 2, 0, 0), 0);
        ASSERT_EQ(SendRedMessage(0x2201, 2, 0, 0), 0);
        EXPECT_EQ(mem(redq::kBHead), 1u);
        // The backup's sends must leave the master's ring alone.
        EXPECT_EQ(mem(redq::kMHead), 0u);
        master();
        CheckRedMessagePrimary();
        // Code 0x2201 adds one to the integer at its index, so two messages turn 0 into 2.
        EXPECT_EQ(g_pools.mr_i[2], 2);
        EXPECT_EQ(mem(redq::kBTail), 1u);
        // A taken slot reads 0 in its code word.
        EXPECT_EQ(slot_words(redq::kBSlots, 104).code, 0u);
        EXPECT_EQ(slot_words(redq::kBSlots, 0).code, 0u);
        // Taking a slot clears its code word only; the index of the old message is still there.
        EXPECT_EQ(slot_words(redq::kBSlots, 0).index, 2u);
    });
}

TEST(RedRing, MasterToBackupRoundTripKeepsOrder) {
    on_link_cpu([](HwImage&) {
        master();
        // All three values go to the same integer, so the 7 left at the end shows that the last
        // one sent was also executed last.
        for (uint32_t v : {5u, 6u, 7u}) ASSERT_EQ(SendRedMessage(0x9000, 1, v, 0), 0);
        backup();
        // Slot 3 is where the head stands, so it holds no valid message. Executing it would add
        // one and give 8 instead of 7.
        set_mem(redq::kMSlots + 16 * 3, 0x2201);   // a stale slot behind the head is not read
        set_mem(redq::kMSlots + 16 * 3 + 4, 1);
        CheckRedMessageBackup();
        EXPECT_EQ(g_pools.mr_i[1], 7);
        EXPECT_EQ(mem(redq::kMTail), 3u);
        CheckRedMessageBackup();   // empty: nothing more
        EXPECT_EQ(g_pools.mr_i[1], 7);
    });
}

// Valid positions are 0 to 104. The steps build on each other: the error counters add up from one
// step to the next, and the tail of 2 left by the first is checked again in the second.
TEST(RedRing, OutOfRangeHeadOrTailIsCountedAndRepaired) {
    on_link_cpu([](HwImage&) {
        // Receiver, bad tail: read from slot 0.
        master();
        // Two increments occupy slots 0 and 1 and leave the head at 2. Restarting from slot 0
        // therefore takes both messages and stops at tail 2.
        for (int i = 0; i < 2; ++i) ASSERT_EQ(SendRedMessage(0x2201, 4, 0, 0), 0);
        set_mem(redq::kMTail, 200);
        backup();
        CheckRedMessageBackup();
        EXPECT_EQ(g_pools.mr_i[4], 2);
        EXPECT_EQ(mem(redq::kMTail), 2u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError, 1u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError2, 1u);

        // Receiver, bad head: the call ends, nothing taken.
        set_mem(redq::kMHead, 0xFFFFFFFF);
        CheckRedMessageBackup();
        EXPECT_EQ(mem(redq::kMTail), 2u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError, 2u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError2, 2u);

        // Sender, bad head: written at slot 0.
        master();
        // The bad head is replaced by 0 before the fullness check: the next head would be 1, which
        // is not the tail 5, so the send succeeds.
        set_mem(redq::kMHead, 300);
        set_mem(redq::kMTail, 5);
        EXPECT_EQ(SendRedMessage(0x2201, 4, 0, 0), 0);
        EXPECT_EQ(mem(redq::kMHead), 1u);
        EXPECT_EQ(slot_words(redq::kMSlots, 0).code, 0x2201u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError, 3u);
        EXPECT_EQ(KZDB_RedHeadTailRangeError2, 3u);

        // Sender, bad tail: the ring counts as full and the message is dropped.
        set_mem(redq::kMTail, 105);
        EXPECT_EQ(SendRedMessage(0x2201, 4, 0, 0), -1);
        EXPECT_EQ(mem(redq::kMHead), 1u);
        EXPECT_EQ(KZDB_RedQueueOverflow3, 1u);
    });
}

// ---- the executors ----

struct RejectCase {
    // One message and the side that executes it. number is the expected _LogRedErrorNum, and
    // argument the message word that the event must name, which may be the index, the value or the
    // extra.
    uint32_t code, index, value, extra;
    bool master;
    int32_t number;      // 0: accepted
    uint32_t argument;
};

// Limits follow the fixture's pools, eight entries each but four texts, so index 8 or 4 is the
// first one refused. For code 0x7710 the index word holds a sub-code and the value word the pool
// index, which is why 44 to 48 report the value.
TEST(RedExec, EveryRejectNumberWithItsArgument) {
    const RejectCase cases[] = {
        {0x2201, 8, 0, 0, false, 33, 8},
        {0x2211, 400, 0, 0, true, 34, 400},
        {0x2211, 400, 0, 0, false, 0, 0},         // the backup ignores it
        {0x2208, 1, 0x00070000, 3, true, 35, 3},
        {0x2208, 1, 0x00070000, 3, false, 0, 0},
        {0x2208, 1, 0x00070000, 0xFFFF, true, 0, 0},   // extra above 0xFFFE: ignored first
        {0x9000, 8, 0, 0, false, 36, 8},
        {0x9001, 0xFFFFFFFF, 0, 0, false, 37, 0xFFFFFFFF},
        {0x9002, 8, 0, 0, true, 38, 8},
        {0x9007, 4, 0, 0, false, 39, 4},
        {0x900B, 4, 0, 0, false, 39, 4},
        {0x9005, 8, 0, 0, false, 40, 8},
        {0x9004, 2, 0, 0, true, 41, 2},
        {0x9004, 2, 0, 0, false, 0, 0},
        {0x7710, 0x1221, 8, 0, false, 44, 8},
        {0x7710, 0x1222, 8, 0, false, 45, 8},
        {0x7710, 0x1223, 9, 0, false, 46, 9},
        {0x7710, 0x1224, 8, 0, false, 47, 8},
        {0x7710, 0x1225, 4, 0, false, 48, 4},
        {0x7710, 0x1225, 3, 0, false, 0, 0},
        {0x9006, 0, 3, 0, false, 49, 3},
        {0x9006, 1, 0, 0, false, 50, 1},
    };
    on_link_cpu([&](HwImage&) {
        float array[3] = {};
        // The array table and block count are shared with other code, so they are put back at the
        // end of the test.
        HmiArrayEntry saved = ArrayValuesHMI0[0];
        const int32_t saved_blocks = numHMIblocks;
        ArrayValuesHMI0[0].values = array;
        // One block of three elements makes element 3 (number 49) and block 1 (number 50) the
        // first ones out of range.
        ArrayValuesHMI0[0].count = 3;
        numHMIblocks = 1;
        // The fixture leaves this at 0, and then a reject would set its number without recording
        // an event.
        CurrentAppsMatch = 1;
        for (const RejectCase& c : cases) {
            // The number and the events are cleared for each row, so that a row expecting 0 cannot
            // pass or fail on its predecessor's result.
            _LogRedErrorNum = 0;
            AppEventMonitorInit();
            ExecuteRedMessage({c.code, c.index, c.value, c.extra}, c.master);
            EXPECT_EQ(_LogRedErrorNum, c.number) << std::hex << c.code << " " << c.index;
            const auto ev = red_events();
            if (c.number == 0) {
                EXPECT_TRUE(ev.empty()) << std::hex << c.code;
            } else {
                ASSERT_EQ(ev.size(), 1u) << std::hex << c.code;
                // The argument is printed as a signed number, so index 0xFFFFFFFF appears in the
                // text as -1.
                EXPECT_EQ(ev[0], "3/2:Invalid Message in RedundantMsg()," + std::to_string(c.number) + "," +
                                     std::to_string(static_cast<int32_t>(c.argument)));
            }
        }
        // While the applications differ the number is kept but nothing is reported.
        CurrentAppsMatch = 0;
        AppEventMonitorInit();
        ExecuteRedMessage({0x2201, 99, 0, 0}, false);
        EXPECT_EQ(_LogRedErrorNum, 33);
        EXPECT_TRUE(red_events().empty());
        ArrayValuesHMI0[0] = saved;
        numHMIblocks = saved_blocks;
    });
}

TEST(RedExec, ValueWritesStoreAndLogMarkedWrites) {
    on_link_cpu([](HwImage&) {
        g_calls.clear();
        float f = 2.5f;
        uint32_t bits;
        // A real travels as its bit pattern in the value word, so the test copies bits instead of
        // converting the number.
        std::memcpy(&bits, &f, 4);
        // In the extra word 0xE8000000 marks the write for the tune log, and the low bits hold the
        // index into the HMI names, here 0 for S1.A.R.
        ExecuteRedMessage({0x9001, 3, bits, 0xE8000000u | 0}, false);
        EXPECT_EQ(g_pools.mr_r[3], 2.5f);
        ExecuteRedMessage({0x9000, 2, 0xFFFFFFF6u, 0xE8000001u}, true);
        EXPECT_EQ(g_pools.mr_i[2], -10);
        ExecuteRedMessage({0x9002, 5, 1, 0xE0000002u}, false);   // bit 27 missing: no log
        EXPECT_EQ(g_pools.mr_b[5], 1);
        // There are four names, so index 9 has none. The value is still stored; only the log entry
        // is left out.
        ExecuteRedMessage({0x9000, 1, 4, 0xE8000009u}, false);   // name index beyond the names
        EXPECT_EQ(g_pools.mr_i[1], 4);
        // Timer: the name index sits in bits 12-26, only 12 sub-second bits are kept.
        ExecuteRedMessage({0x9005, 6, 40, 0xE8000000u | (3u << 12) | 0xABCu}, false);
        EXPECT_EQ(g_pools.mr_t[6].seconds, 40);
        EXPECT_EQ(g_pools.mr_t[6].microseconds, 0xABC);
        // Without the mark nothing is logged. Of 0xFFFFF only the low 12 bits, 4095, reach the
        // timer.
        ExecuteRedMessage({0x9005, 6, 41, 0x000FFFFFu}, false);
        EXPECT_EQ(g_pools.mr_t[6].microseconds, 0xFFF);
        // Five writes to the other pools and timers carry no mark or no usable name; the three
        // here are the marked ones, in the order they were executed.
        const std::vector<std::string> want = {"tune S1.A.R 0 <system>", "tune S1.B.I 1 <system>",
                                               "tune S1.D.T 3 <system>"};
        EXPECT_EQ(g_calls, want);
    });
}

TEST(RedExec, TextPartsBuildAStringOfAtMost38Characters) {
    on_link_cpu([](HwImage&) {
        KzText& t = g_pools.mr_c[2];
        // Filling the text with x means that the zeros expected at positions 38 and 39 must be
        // written by the executor.
        std::memset(t.c, 'x', sizeof t.c);
        const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";   // 40 characters
        auto word = [&](int at) { return static_cast<uint32_t>(tmr_text_word(text + at)); };
        // Codes 0x9007 to 0x900A each carry eight characters at eight times their part number; k =
        // 1, for instance, brings characters 8 to 15.
        for (uint32_t k = 0; k < 4; ++k) ExecuteRedMessage({0x9007 + k, 2, word(8 * k), word(8 * k + 4)}, false);
        // The fifth part brings characters 32 to 39, of which only the six up to position 37 are
        // kept; the last two bytes end the string.
        ExecuteRedMessage({0x900B, 2, word(32), word(36)}, false);
        EXPECT_EQ(std::string(t.c), std::string(text, 38));
        EXPECT_EQ(t.c[38], 0);
        EXPECT_EQ(t.c[39], 0);
        // One part alone changes only its eight bytes.
        ExecuteRedMessage({0x9008, 2, tmr_text_word("1234") & 0xFFFFFFFFu, static_cast<uint32_t>(tmr_text_word("5678"))}, false);
        EXPECT_EQ(std::string(t.c), "ABCDEFGH12345678QRSTUVWXYZabcdefghijkl");
    });
}

TEST(RedExec, ModbusArrayCsrAndForwardedCommands) {
    on_link_cpu([](HwImage&) {
        g_calls.clear();
        int16_t regs[4] = {};
        int32_t coils[2] = {};
        int32_t status = 0;
        RedModEntry saved[2] = {RedModTables[0], RedModTables[1]};
        // Port 7 has four 16-bit registers, two 32-bit coils and a status word. The row with port
        // -1 behind it ends the search.
        RedModTables[0] = RedModEntry{7, regs, 4, nullptr, coils, 2, nullptr, &status};
        RedModTables[1] = RedModEntry{-1, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr};
        // The high half of the value picks the table, 6 for the registers and 5 for the coils; the
        // low half is the data and the extra word the element.
        ExecuteRedMessage({0x2208, 7, 0x0006ABCDu, 3}, true);
        EXPECT_EQ(regs[3], static_cast<int16_t>(0xABCD));
        ExecuteRedMessage({0x2208, 7, 0x0005FFFEu, 1}, false);
        EXPECT_EQ(coils[1], -2);   // sign-extended
        ExecuteRedMessage({0x2208, 7, 0x00061111u, 4}, false);   // beyond the table: ignored
        ExecuteRedMessage({0x2208, 8, 0x00061111u, 0}, false);   // no such port
        EXPECT_EQ(regs[0], 0);
        ExecuteRedMessage({0x2221, 7, 0x55, 0}, false);
        EXPECT_EQ(status, 0x55);
        // The same message with 1 instead of 0 in the extra word must leave the status as it was.
        ExecuteRedMessage({0x2221, 7, 0x66, 1}, false);
        EXPECT_EQ(status, 0x55);
        // The fixture does not reset these loop counters, so the test compares with the count
        // found here.
        const int32_t loops = ModbusLooper[1];
        ExecuteRedMessage({0x2211, 1, 0, 0}, true);
        ExecuteRedMessage({0x2211, 2, 0, 0}, true);   // beyond the counters
        EXPECT_EQ(ModbusLooper[1], loops + 1);
        RedModTables[0] = saved[0];
        RedModTables[1] = saved[1];

        float array[2] = {};
        HmiArrayEntry a0 = ArrayValuesHMI0[0];
        const int32_t blocks = numHMIblocks;
        ArrayValuesHMI0[0].values = array;
        ArrayValuesHMI0[0].count = 2;
        numHMIblocks = 1;
        float f = -3.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // Index 0 is the block, value 1 the element, and the extra word carries the bits of the
        // real.
        ExecuteRedMessage({0x9006, 0, 1, bits}, false);
        EXPECT_EQ(array[1], -3.0f);
        ArrayValuesHMI0[0] = a0;
        numHMIblocks = blocks;

        CsrShadowValue = 0x0301;
        ExecuteRedMessage({0x1100, 0, 0, 0}, false);
        // Only bit 8 is cleared: 0x0301 becomes 0x0201, and the other set bits stay.
        EXPECT_EQ(CsrShadowValue, 0x0201);

        ExecuteRedMessage({0x7700, 0x01200005u, 3, 0x42}, true);
        // Four sub-codes are sent but the list below holds three calls for them, so one of the
        // four reaches none of the stubs.
        for (uint32_t sub : {0x1211u, 0x1212u, 0x1213u, 0x1214u}) ExecuteRedMessage({0x7710, sub, 0, 0}, false);
        const std::vector<std::string> want = {"WriteValueRed 18874373 3 66", "update_ee", "SetIOLock",
                                               "RestartControl"};
        EXPECT_EQ(g_calls, want);
    });
}

// The date message (year, month, day) is kept and raises the flag; the time message (hour, minute,
// second) then sets the clock and drops the flag. A time alone must not set the clock, as it would
// be joined to an old date.
TEST(RedExec, BackupClockIsSetOnlyWhenTheDateCameFirst) {
    on_link_cpu([](HwImage&) {
        ExecuteRedMessage({0x8800, 2031, 5, 6}, true);   // the master ignores clock messages
        EXPECT_EQ(__BackupTimeHMSReceived, 0);
        ExecuteRedMessage({0x8800, 2031, 5, 6}, false);
        EXPECT_EQ(__BackupTimeHMSReceived, 1);
        ExecuteRedMessage({0x8811, 7, 8, 9}, false);
        EXPECT_EQ(__BackupTimeHMSReceived, 0);
        CalendarTime now{};
        get_time(&now);
        EXPECT_EQ(now.year, 2031);
        EXPECT_EQ(now.month, 5);
        EXPECT_EQ(now.day, 6);
        EXPECT_EQ(now.hour, 7);
        // A second time part without a date does not set the clock again.
        CalendarTime other{2027, 1, 2, 3, 4, 5, 0, 0};
        // Moves the clock to a known other time, so that a wrong second setting would show as hour
        // 10 instead of 3.
        set_time(&other);
        ExecuteRedMessage({0x8811, 10, 11, 12}, false);
        get_time(&now);
        EXPECT_EQ(now.year, 2027);
        EXPECT_EQ(now.hour, 3);
        // The time part is stored even though the clock is left alone.
        EXPECT_EQ(__BackupTimeValues.hour, 10);
    });
}

// ---- ladder commands ----

bool file_exists(LadderProgramInfo* p) {
    char name[kLLNameMax];
    ll_file_name(p, name, sizeof name);
    const int fd = KZOS_OpenFileRead(name);
    if (fd == 0) return false;
    KZOS_CloseFile(fd);
    return true;
}

// Removing both files before a command makes a later file_exists() prove that this command wrote
// the file.
void delete_files() {
    char name[kLLNameMax];
    for (LadderProgramInfo* p : {&PgmAInfo, &PgmBInfo}) {
        ll_file_name(p, name, sizeof name);
        KZOS_DeleteFile(name);
    }
}

TEST(RedExec, LadderCommandsActOnTheCurrentProgram) {
    on_link_cpu([](HwImage&) {
        lltest::bind_engine();
        ll_app.app_name = "redlink";
        // Gives a 32-bit word of image b, 0 for PgmA and 1 for PgmB. It takes a word number while
        // the messages carry byte offsets, so offset 16 is word 4.
        auto nv = [](int b, int word) { return reinterpret_cast<uint32_t*>(lltest::g_nv[b])[word]; };

        // Only index 2 selects B; the resynchronisation's choice is left alone.
        struct RunCase {
            uint32_t index;
            LLProgram* want;
        };
        for (const RunCase& c : {RunCase{1, PgmA}, RunCase{0, PgmA}, RunCase{3, PgmA}, RunCase{2, PgmB}}) {
            delete_files();
            // A marker value: if the run command touched the resynchronisation's choice, it would
            // no longer be 7.
            LLResyncCurPgm = 7;
            interrupt_lli = 0;
            restart_lli = 0;
            // The value word becomes the edit count: index 2 sends 42, which must appear both in
            // pgm_switch_val and in image B.
            ExecuteRedMessage({0x8411, c.index, 40 + c.index, 0}, false);
            EXPECT_EQ(CurPgm, c.want) << c.index;
            EXPECT_EQ(LLResyncCurPgm, 7);
            EXPECT_EQ(restart_lli, 1);
            EXPECT_EQ(pgm_switch_val, static_cast<int32_t>(40 + c.index));
            EXPECT_EQ(nv(c.want == PgmB ? 1 : 0, llnv::kEditCount), 40 + c.index);
            EXPECT_TRUE(file_exists(ll_info(c.want)));
        }
        // A run after a stop does not ask for a restart.
        ExecuteRedMessage({0x8422, 0, 0, 0}, false);
        EXPECT_EQ(interrupt_lli, 1);
        // Cleared by hand because the runs above left it at 1; it must still be 0 after the next
        // run, which follows a stop.
        restart_lli = 0;
        ExecuteRedMessage({0x8411, 1, 50, 0}, false);
        EXPECT_EQ(restart_lli, 0);
        EXPECT_EQ(interrupt_lli, 0);

        // Writes: targets 1-3 store a word, 4 counts, others write nothing; every one steps
        // the edit counter and rewrites the current program's file.
        struct WriteCase {
            uint32_t target;
            int image;   // -1: none
        };
        // Starts from the 50 given by the last run, which also made PgmA current again. Each write
        // below must raise it by one.
        int32_t counter = pgm_switch_val;
        for (const WriteCase& c : {WriteCase{1, 0}, WriteCase{2, 1}, WriteCase{0, -1}, WriteCase{5, -1}, WriteCase{4, -1}}) {
            delete_files();
            // Wipes the first 32 bytes of both images, which include word 4, so that 0xCAFE from
            // the previous case cannot be mistaken for a new write.
            std::memset(lltest::g_nv[0], 0, 8 * 4);
            std::memset(lltest::g_nv[1], 0, 8 * 4);
            ExecuteRedMessage({0x8433, c.target, 16, 0xCAFE}, false);
            ++counter;
            EXPECT_EQ(pgm_switch_val, counter) << c.target;
            EXPECT_EQ(nv(0, llnv::kEditCount), static_cast<uint32_t>(counter));
            EXPECT_TRUE(file_exists(&PgmAInfo)) << c.target;
            EXPECT_FALSE(file_exists(&PgmBInfo));
            EXPECT_EQ(nv(0, 4), c.image == 0 ? 0xCAFEu : 0u) << c.target;
            EXPECT_EQ(nv(1, 4), c.image == 1 ? 0xCAFEu : 0u) << c.target;
        }
        EXPECT_EQ(KZDB_LLRedError, 1u);
        // An offset outside the image or not on a word is not written.
        ExecuteRedMessage({0x8433, 1, kLLNVBytes, 1}, false);
        ExecuteRedMessage({0x8433, 1, 0xFFFFFFFC, 1}, false);
        ExecuteRedMessage({0x8433, 1, 18, 1}, false);
        EXPECT_EQ(nv(0, 4), 0u);
        // Target 3 writes to ll_b, where byte offset 4 is word 1.
        ExecuteRedMessage({0x8433, 3, 4, 1}, false);
        EXPECT_EQ(reinterpret_cast<uint32_t*>(ll_b)[1], 1u);

        // Here the edit count is set to the given 77 rather than stepped, and the value word is
        // stored as the current identification.
        ExecuteRedMessage({0x8444, 77, 0x1D, 0}, false);
        EXPECT_EQ(pgm_switch_val, 77);
        EXPECT_EQ(nv(0, llnv::kEditCount), 77u);
        EXPECT_EQ(nv(0, llnv::kCurIdent), 0x1Du);

        // The target numbers differ from those of 0x8433: 3 reaches image B, at byte 8 or word 2,
        // and 4 an entry of LL_MOffsets, numbered 0 to 29.
        ExecuteRedMessage({0x8455, 3, 8, 0xBEEF}, false);
        EXPECT_EQ(nv(1, 2), 0xBEEFu);
        ExecuteRedMessage({0x8455, 4, 29, 123}, false);
        ExecuteRedMessage({0x8455, 4, 30, 456}, false);   // beyond the 30 words
        EXPECT_EQ(LL_MOffsets[29], 123);
    });
}

// ---- port faults ----

TEST(RedPorts, OnlyPortsOfTheOtherCpuAreMarked) {
    on_link_cpu([](HwImage&) {
        DevTabEntry saved[3] = {devtab[0], devtab[1], devtab[2]};
        int32_t own = 0, other = 0;
        // This CPU sits in slot 1, so the rows with slot 14 belong to the other one. The third row
        // has no fault word and must be passed over.
        CpuSlot = 1;
        devtab[0].slot = 1;
        devtab[0].fault = &own;
        devtab[1].slot = 14;
        devtab[1].fault = &other;
        devtab[2].slot = 14;
        devtab[2].fault = nullptr;
        SetRedPortFaults();
        EXPECT_EQ(own, 0);
        EXPECT_EQ(other, 1);
        // Set by hand to show that clearing, like marking, leaves this CPU's own port alone.
        own = 1;
        ClearRedPortFaults();
        EXPECT_EQ(own, 1);
        EXPECT_EQ(other, 0);
        for (int i = 0; i < 3; ++i) devtab[i] = saved[i];
    });
}

TEST(RedPorts, SerialPortFaultsAreSharedByAMessagePerPort) {
    on_link_cpu([](HwImage&) {
        initTMRMessageQueue();
        // Both positions start at 0 so that the message is found in entry 0 of the queue.
        TMRMessHead = TMRMessTail = 0;
        UpdateSIOPortFaults();   // no serial-module row: nothing queued
        EXPECT_EQ(TMRMessHead, 0);
        DevTabEntry saved = devtab[3];
        devtab[3].kind = 2;
        // The fault word lies in the pool of booleans; its place there, 6, is what the queued
        // message must carry as index.
        devtab[3].fault = &g_pools.mr_b[6];
        g_pools.mr_b[6] = 1;
        UpdateSIOPortFaults();
        ASSERT_EQ(TMRMessHead, 1);
        EXPECT_EQ(TMRMessQueue[0].code, 0x9002);
        EXPECT_EQ(TMRMessQueue[0].index, 6);
        EXPECT_EQ(TMRMessQueue[0].value, 1);
        EXPECT_EQ(TMRMessQueue[0].extra, 0);
        devtab[3] = saved;
        TMRMessHead = TMRMessTail = 0;
    });
}

}  // namespace

namespace {

// The dump must show the same rings from either side and change neither of them.
TEST(RedRing, ConsoleDumpShowsBothRingsFromEachSide) {
    on_link_cpu([](HwImage&) {
        backup();
        // Sent as backup, the two messages fill slots 0 and 1 of the B ring, hence head 2 and tail
        // 0 in the text below.
        ASSERT_EQ(SendRedMessage(0x2201, 3, 4, 5), 0);
        ASSERT_EQ(SendRedMessage(0x2211, 6, 7, 8), 0);
        testing::internal::CaptureStdout();
        KZDisplayRedQueue(0);
        const std::string backup_view = testing::internal::GetCapturedStdout();
        EXPECT_EQ(backup_view,
                  "I am the Backup\n"
                  "B-Queue Start = 0x80800910\nB-Queue Head  = 0x2\nB-Queue Tail  = 0x0\n"
                  "Data1 = 0x2201\nData2 = 0x3\nData3 = 0x4\nData4 = 0x5\n"
                  "M-Queue Start = 0x80800210\nM-Queue Head  = 0x0\nM-Queue Tail  = 0x0\n"
                  "Data1 = 0x0\nData2 = 0x0\nData3 = 0x0\nData4 = 0x0\n");
        testing::internal::CaptureStdout();
        KZDisplayRedQueue(1);
        const std::string special = testing::internal::GetCapturedStdout();
        // The slot request is appended to the normal dump, so cutting off the length of the first
        // view leaves just the added part for slot 1.
        EXPECT_EQ(special.substr(backup_view.size()),
                  "Special Request for line 1\n"
                  "   B-Data1 = 0x2211\n   B-Data2 = 0x6\n   B-Data3 = 0x7\n   B-Data4 = 0x8\n"
                  "   M-Data1 = 0x0\n   M-Data2 = 0x0\n   M-Data3 = 0x0\n   M-Data4 = 0x0\n");
        master();
        testing::internal::CaptureStdout();
        KZDisplayRedQueue(200);   // not a slot: no special request
        const std::string master_view = testing::internal::GetCapturedStdout();
        // rfind with position 0 tests for a prefix. The master shows the B ring at its peer window
        // address first and the local address 0x80800910 later, yet with the same head of 2.
        EXPECT_EQ(master_view.rfind("I am the Master\nB-Queue Start = 0x8B000910\nB-Queue Head  = 0x2\n", 0), 0u);
        EXPECT_NE(master_view.find("Backup Queue\nB-Queue Start = 0x80800910\n"), std::string::npos);
        EXPECT_EQ(master_view.find("Special Request"), std::string::npos);
        // The dump takes nothing from the rings.
        EXPECT_EQ(mem(redq::kBTail), 0u);
        EXPECT_EQ(slot_words(redq::kBSlots, 0).code, 0x2201u);
    });
}

}  // namespace
