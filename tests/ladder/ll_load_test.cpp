// The interpreter's load phase (its checks and codes), the load steps, and the run phase's
// slices and clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/platform/app_event.h"
#include "runtime/platform/bus.h"
#include "runtime/platform/bus_internal.h"
#include "runtime/tmr/start.h"
#include "runtime/tmr/tmr_msg.h"
#include "tests/ladder/ll_asm.h"

using namespace lltest;

namespace {

const char* const kDate = "Dec 15 2026 10:00:00";

// Walks the event ring from TailEvent up to HeadEvent, wrapping at APP_EVENT_RING, and returns the
// texts oldest first. Equal indexes mean an empty ring. Neither index is moved, so reading does
// not consume the events.
std::vector<std::string> events() {
    std::vector<std::string> out;
    for (int i = TailEvent; i != HeadEvent; i = (i + 1) % APP_EVENT_RING) out.emplace_back(EventSharedMem[i].text);
    return out;
}

uint32_t B(int i) { return at(llmap::kLlB, i); }
uint32_t I(int i) { return at(llmap::kLlI, i); }
uint32_t MI(int i) { return at(llmap::kMrI, i); }
uint32_t MB(int i) { return at(llmap::kMrB, i); }
uint32_t T(int i) { return at(llmap::kLlT, i); }
uint32_t C(int i) { return at(llmap::kLlC, i); }

// Every test starts from freshly bound pools, an empty event ring and a non-redundant setup. The 2
// given to ll_interp_bind lets a slice run up to two rungs, which the slice test relies on.
struct Load : ::testing::Test {
    int32_t status = -1;
    // The table-driven tests also call this directly between cases, so whatever a case changes and
    // the next one depends on has to be reset here.
    void SetUp() override {
        bind_engine();
        HeadEvent = TailEvent = 0;
        RedundantCpusExpected = 0;
        // Neither 0 nor 1, so a test that later reads one of those knows the interpreter wrote it.
        status = -1;
        ll_interp_bind({&status, 2});
        // Starts refused, so a 0 found afterwards must have been set by the load phase.
        ll_not_ok_to_run = 1;
        ll_tick_count = 0;
    }
    // The flag is a global that outlives the fixture, and tests elsewhere in the binary would
    // otherwise run as redundant.
    void TearDown() override { RedundantCpusExpected = 0; }
};

// A valid two-rung program with a timer and a counter, changed by `edit` before it is loaded.
void load_program(const std::function<void(Asm&)>& edit) {
    // Rung 0 drives coil B(0) and timer T(0) from contact MB(0). Rung 1 has no contacts; it counts
    // on C(1) and adds MI(0) to I(0). Each constant is a pair, a preset target followed by the
    // operand it takes, so T(0) is paired with MI(1) and C(1) with MI(2).
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.rung({{LL_CONTACT_NO, MB(0)}}, {{LL_COIL, B(0)}, {LL_TIMER_ON, T(0)}});
    a.rung({}, {{LL_COUNT_UP, C(1)}, {LL_ADD_INT, I(0)}, {LL_OPND_INT, MI(0)}, {LL_OPND_INT, I(0)}});
    a.constant({LL_TIMER_PRESET, T(0)});
    a.constant({LL_OPND_INT, MI(1)});
    a.constant({LL_COUNTER_PRESET, C(1)});
    a.constant({LL_OPND_INT, MI(2)});
    a.finish({5, 6, 7});
    // The edit runs on the finished image, when the header words and rung addresses exist, and
    // before load_image, so the engine sees only the edited words.
    edit(a);
    load_image(a);
}

// Turns an engine address into an index into the nv words. For example nv_addr + 0x10 gives word
// 4.
int word_of(const Asm& a, uint32_t addr) { return static_cast<int>((addr - a.nv_addr) / 4); }

// Each case damages one thing in an otherwise valid program, so the code can be blamed on that
// edit alone. Operand offsets count words from the start of a rung: in rung 0 the contact's
// operand is at +9, the coil's at +11 and the timer's at +13. In rung 1, +13 is the first source
// of the add, +1 is the link to the next rung and +5 is the address of the rung's state word.
TEST_F(Load, EachCheckRefusesTheProgramWithItsCode) {
    const struct {
        const char* what;
        std::function<void(Asm&)> edit;
        // Expected in ll_not_ok_to_run; 0 means the program was accepted.
        int32_t code;
        const char* event;   // null: none
    } cases[] = {
        {"a valid program", [](Asm&) {}, 0, nullptr},
        {"not loaded", [](Asm& a) { a.nv[llnv::kLoaded] = 0; }, 1, nullptr},
        {"first program word", [](Asm& a) { a.nv[llnv::kCode] = 2; }, 3, "LL Progam not OK"},
        {"second program word", [](Asm& a) { a.nv[llnv::kCode + 1] = 0; }, 5, "LL Progam not OK"},
        {"a contact outside every pool",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[0]) + 9] = 0x7000000u; }, 3, "LL Progam not OK"},
        {"a coil into the program image",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[0]) + 11] = kLLNVAddrA + 0x400; }, 3, "LL Progam not OK"},
        {"a timer instruction on a counter",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[0]) + 13] = C(0); }, 3, "LL Progam not OK"},
        {"a timer inside a record",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[0]) + 13] = T(0) + 8; }, 3, "LL Progam not OK"},
        {"an operand element outside",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[1]) + 13] = 0x40; }, 3, "LL Progam not OK"},
        {"a rung list that leaves the image",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[1]) + 1] = 0x90000000u; }, 3, "LL Progam not OK"},
        {"a rung list that never returns to its first rung",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[1]) + 1] = a.rung_addrs[1]; }, 3, "LL Progam not OK"},
        {"a state word in the image",
         [](Asm& a) { a.nv[word_of(a, a.rung_addrs[1]) + 5] = kLLNVAddrA + 0x10; }, 3, "LL Progam not OK"},
        {"a preset outside",
         [](Asm& a) { a.nv[word_of(a, a.nv[llnv::kSec1End]) + 5] = 0x1234; }, 3, "LL Progam not OK"},
        {"a rung-state area past the RAM area", [](Asm& a) { a.nv[llnv::kRungCount] = 0x4000; }, 3, "LL Progam not OK"},
        {"a bad constant list header",
         [](Asm& a) { a.nv[word_of(a, a.nv[llnv::kSec1End]) + 1] = 2; }, 7, "LL Progam load constant fail"},
    };
    for (const auto& c : cases) {
        // Without a new SetUp the events and status of the previous case would leak into this one.
        SetUp();
        load_program(c.edit);
        const int32_t entered = ll_load_phase();
        // The load phase returns 1 only for an accepted program; every refusal in the table
        // returns 0.
        EXPECT_EQ(entered, c.code == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(ll_not_ok_to_run, c.code) << c.what;
        ll_load_phase();   // a retry reports nothing new
        // The ring is read after both calls, so an event repeated by the retry would appear as a
        // second entry and fail the comparison.
        const std::vector<std::string> ev = events();
        if (c.event == nullptr) {
            EXPECT_TRUE(ev.empty()) << c.what;
        } else {
            EXPECT_EQ(ev, std::vector<std::string>{c.event}) << c.what;
        }
        // An image that is not loaded also raises the interrupt and brings status from -1 to 0,
        // without an event.
        if (c.code == 1) {
            EXPECT_EQ(interrupt_lli, 1) << c.what;
            EXPECT_EQ(status, 0) << c.what;
        }
    }
}

// The program has two rungs, so its state words are RAM words 64 and 65 (0x100 / 4 = 64). Word 66
// lies just past them and shows where the clearing ends.
TEST_F(Load, ALoadedProgramGetsItsPresetsConstantsAndClearedStates) {
    load_program([](Asm&) {});
    g_ram[0][0x100 / 4] = 9;
    g_ram[0][0x100 / 4 + 2] = 9;   // past the two rung states: kept
    ASSERT_EQ(ll_load_phase(), 1);
    // A preset holds the address of its operand, not the operand's value, so the comparison is
    // with MI(1) itself.
    EXPECT_EQ(g_pools.ll_t[0].preset, MI(1));
    EXPECT_EQ(static_cast<uint32_t>(g_pools.ll_c[1].preset), MI(2));
    EXPECT_EQ(g_ram[0][0x100 / 4], 0u);
    EXPECT_EQ(g_ram[0][0x100 / 4 + 2], 9u);
    // The data block's size word counts words.
    EXPECT_EQ(g_ram[0][llram::kDataOffset / 4], 5u);
    EXPECT_EQ(g_ram[0][llram::kDataOffset / 4 + 2], 7u);
    EXPECT_EQ(g_ram[0][llram::kDataOffset / 4 + 3], 0u);
}

// Covers two copies that trust neither count: the data block copy is cut off at the end of the RAM
// area, and the rung-state copy between programs uses the smaller rung count.
TEST_F(Load, ConstantCopiesStayInsideTheRamAreaAndTakeTheSmallerCount) {
    load_program([](Asm& a) {
        a.nv[llnv::kDataCount] = 0x7FFFFFFF;
        a.nv[llnv::kWords - 1] = 0xABCD;
    });
    // The first word of program B's RAM area serves as a guard against an overrun from A.
    g_ram[1][0] = 0x5555;
    update_const_vals(&PgmAInfo);
    EXPECT_EQ(g_ram[1][0], 0x5555u) << "the next RAM area is untouched";
    // The last word of the area must still be filled, so the cut falls exactly at the boundary and
    // not earlier. RAM word i comes from image word kData + i - kDataOffset / 4.
    const int last = kLLRamBytes / 4 - 1;
    EXPECT_EQ(g_ram[0][last], reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kData + last - llram::kDataOffset / 4]);

    // Rung states: A has 2, B has 5; a copy from B carries 2 words.
    Asm b{kLLNVAddrB, kLLRamAddrB, kDate};
    b.rung({}, {});
    b.finish({}, 5);
    load_image(b, true);
    // B's states become 100 to 104, while A's third word is set to 7. With min(2, 5) = 2 words
    // copied, A ends with 100, 101 and the untouched 7.
    for (int i = 0; i < 5; ++i) g_ram[1][0x100 / 4 + i] = 100u + static_cast<uint32_t>(i);
    g_ram[0][0x100 / 4 + 2] = 7;
    update_ll_ram(&PgmAInfo, &PgmBInfo);
    EXPECT_EQ(g_ram[0][0x100 / 4], 100u);
    EXPECT_EQ(g_ram[0][0x100 / 4 + 1], 101u);
    EXPECT_EQ(g_ram[0][0x100 / 4 + 2], 7u);
}

// The table is made of three-word groups: the markers first, then entries of type, start address
// and length in bytes. The first entry takes 32 bytes, or 8 words, and the second the remaining
// words - 8, so the sum is exactly c.words. 8064 is accepted, 8065 gives code 6, and a changed
// marker gives code 4.
TEST_F(Load, TheStateTableBoundsTheStateWords) {
    RedundantCpusExpected = 1;
    const struct {
        uint32_t marker0;
        int32_t words;
        int32_t code;
    } cases[] = {{kLLRedMarker[0], 8064, 0}, {kLLRedMarker[0], 8065, 6}, {kLLRedMarker[0] ^ 1, 4, 4}};
    for (const auto& c : cases) {
        SetUp();
        // Has to follow SetUp, which clears the flag.
        RedundantCpusExpected = 1;
        load_program([&](Asm& a) {
            const int t = 0x10000;
            a.nv[llnv::kRedTable] = a.addr_of_word(t);
            // Counts the marker group as well as the two entries.
            a.nv[llnv::kRedCount] = 3;
            a.words_at(t, {c.marker0, kLLRedMarker[1], kLLRedMarker[2], 1, B(0), 32, 3,
                           ll_pool_base(llmap::kLlR), static_cast<uint32_t>((c.words - 8) * 4)});
        });
        EXPECT_EQ(ll_load_phase(), c.code == 0 ? 1 : 0) << c.words;
        EXPECT_EQ(ll_not_ok_to_run, c.code) << c.words;
        if (c.code == 6) {
            EXPECT_EQ(events(), std::vector<std::string>{"LL states - 8065- exceeds max -8064-"});
        }
    }
}

// Each rung adds MI(0), which is 1, to its own integer, so the three values tell how often each
// rung has run.
TEST_F(Load, ASliceStopsAtTheEndOfTheProgram) {
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    for (int k = 0; k < 3; ++k) a.rung({}, {{LL_ADD_INT, I(k)}, {LL_OPND_INT, I(k)}, {LL_OPND_INT, MI(0)}});
    a.finish();
    load_image(a);
    g_pools.mr_i[0] = 1;
    ASSERT_EQ(ll_load_phase(), 1);
    ll_run_start();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(pgm_switch, 1);
    EXPECT_EQ(bFirstPass, 1);
    // Slices hold two rungs but a pass has three. Slice 1 runs rungs 0 and 1; slice 2 runs only
    // rung 2 and stops there instead of wrapping to rung 0, which also ends the first pass. Slice
    // 3 starts again at rung 0.
    const struct {
        int32_t i0, i1, i2;
        uint8_t first_pass;
    } after[] = {{1, 1, 0, 1}, {1, 1, 1, 0}, {2, 2, 1, 0}, {2, 2, 2, 0}};
    int n = 0;
    for (const auto& s : after) {
        ASSERT_EQ(ll_run_slice(), 1);
        EXPECT_EQ(g_pools.ll_i[0], s.i0) << "slice " << n;
        EXPECT_EQ(g_pools.ll_i[1], s.i1) << "slice " << n;
        EXPECT_EQ(g_pools.ll_i[2], s.i2) << "slice " << n;
        EXPECT_EQ(bFirstPass, s.first_pass) << "slice " << n;
        ++n;
    }
    // A stop takes effect at the next slice.
    interrupt_lli = 1;
    // The stopped slice returns 0 and runs no rung, so the first integer stays at 2.
    EXPECT_EQ(ll_run_slice(), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_pools.ll_i[0], 2);
}

// One tick is 5 ms, so 200 ticks make a second, and a second is counted only once the ticks exceed
// 200. At 50 per slice, slice 4 reaches 200 and counts nothing; slice 5 reaches 250, counts one
// second and keeps 50. Slice 9 does the same for the second one, which is when the 2 s timer is
// done.
TEST_F(Load, TimersRunOnTheSchedulerTicks) {
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.rung({}, {{LL_TIMER_ON, T(0)}});
    a.constant({LL_TIMER_PRESET, T(0)});
    a.constant({LL_OPND_INT, MI(0)});
    a.finish();
    load_image(a);
    g_pools.mr_i[0] = 2;   // seconds
    ASSERT_EQ(ll_load_phase(), 1);
    ll_run_start();
    current_time = 0;
    for (int slice = 1; slice <= 9; ++slice) {
        ll_tick_count += 50;   // 250 ms between slices
        ll_run_slice();
        EXPECT_EQ(g_pools.ll_t[0].done, slice >= 9 ? 1u : 0u) << "slice " << slice;
    }
    EXPECT_EQ(current_time, 2u);
    EXPECT_EQ(ll_tick_count, 50);
    ll_tick_count = 200;
    ll_run_slice();
    EXPECT_EQ(current_time, 2u) << "200 ticks are not yet past a second";
    ll_tick_count = 0;
}

// The switch happens only between passes. The order is the point here: the run command arrives
// mid-pass, the pass of A completes, the load phase for B copies the shared states, and only then
// does ll_run_start change the program.
TEST_F(Load, AProgramSwitchFinishesThePassAndCarriesTheRungStatesOver) {
    // A: two rungs; B: three rungs whose first two states start from A's.
    Asm a{kLLNVAddrA, kLLRamAddrA, kDate};
    a.rung({{LL_CONTACT_NO, MB(0)}}, {});
    a.rung({{LL_CONTACT_NO, MB(1)}}, {});
    a.finish();
    load_image(a);
    Asm b{kLLNVAddrB, kLLRamAddrB, kDate};
    for (int k = 0; k < 3; ++k) b.rung({{LL_CONTACT_NO, MB(2)}}, {{LL_ONE_SHOT, B(k)}});
    b.finish();
    load_image(b, true);
    g_pools.mr_b[0] = 1;
    g_pools.mr_b[1] = 1;
    g_pools.mr_b[2] = 1;
    // One rung per slice, so the switch request can be placed between the two rungs of A.
    ll_interp_bind({&status, 1});
    ASSERT_EQ(ll_load_phase(), 1);
    ll_run_start();
    ASSERT_EQ(ll_run_slice(), 1);   // rung 0 of A
    // The run command for B while A runs.
    CurPgm = PgmB;
    restart_lli = 1;
    EXPECT_EQ(ll_run_switch_due(), 0) << "the pass of A is not complete";
    ASSERT_EQ(ll_run_slice(), 1);   // rung 1 of A, the pass ends
    EXPECT_EQ(ll_run_switch_due(), 1);
    EXPECT_EQ(g_ram[0][0x100 / 4], 1u);
    EXPECT_EQ(g_ram[0][0x100 / 4 + 1], 1u);
    // B's third rung has no counterpart in A. Clearing its state gives the one-shots one rung
    // without a carried-over 1.
    g_ram[1][0x100 / 4 + 2] = 0;
    ASSERT_EQ(ll_load_phase(), 1);
    EXPECT_EQ(g_ram[1][0x100 / 4], 1u) << "A's states carried over";
    EXPECT_EQ(g_ram[1][0x100 / 4 + 1], 1u);
    ll_run_start();
    EXPECT_EQ(pgm_switch, 2);
    EXPECT_EQ(bFirstPass, 0) << "no first pass after a switch";
    EXPECT_EQ(restart_lli, 0);
    for (int i = 0; i < 3; ++i) ll_run_slice();
    // The one-shots see a previous result of 1 where it was carried over.
    EXPECT_EQ(g_pools.ll_b[0], 0x01000001u) << "a word one-shot has its own edge memory";
    // Rung 0 started with a carried-over state and rung 2 with a cleared one, yet both words come
    // out equal.
    EXPECT_EQ(g_pools.ll_b[2], 0x01000001u);
}

// On a backup the words go from RedLLStateBuffer into the pools. A call with 1 only returns the
// size of the whole table, rejected entry included; a call with 0 copies and returns the words
// copied before that entry.
TEST_F(Load, TheStateCopyOfABackupKeepsPresetAddressesAndStopsAtABadEntry) {
    RedundantCpusExpected = 1;
    VmeMasterController = 0;
    load_program([](Asm& a) {
        const int t = 0x10000;
        a.nv[llnv::kRedTable] = a.addr_of_word(t);
        a.nv[llnv::kRedCount] = 5;
        a.words_at(t, {kLLRedMarker[0], kLLRedMarker[1], kLLRedMarker[2],
                       1, B(1), 8,                     // two booleans
                       4, T(1), 64,                    // two timers
                       4, T(0) + 4, 32,                // not at a record boundary
                       3, ll_pool_base(llmap::kLlR), 4});
    });
    CurPgm = PgmA;
    KZDB_LLRedBufferError = 0;
    // Each buffer word carries its own position: B(1) and B(2) take 100 and 101, T(1) takes 102 to
    // 109 and T(2) 110 to 117. A skipped preset still uses up its buffer word, otherwise the later
    // fields would shift by one.
    for (uint32_t i = 0; i < 18; ++i) RedLLStateBuffer[i] = 100 + i;
    g_pools.ll_t[1].preset = 0xAAAA;
    g_pools.ll_t[2].preset = 0xBBBB;
    EXPECT_EQ(UpdateRedundantLL(1), 2 + 16 + 8 + 1);
    EXPECT_EQ(UpdateRedundantLL(0), 18);
    EXPECT_EQ(g_pools.ll_b[1], 100u);
    EXPECT_EQ(g_pools.ll_b[2], 101u);
    EXPECT_EQ(g_pools.ll_t[1].done, 102u);
    EXPECT_EQ(g_pools.ll_t[1].preset, 0xAAAAu) << "the buffer word is passed over";
    EXPECT_EQ(g_pools.ll_t[1].remaining, 107u);
    EXPECT_EQ(g_pools.ll_t[2].preset, 0xBBBBu);
    EXPECT_EQ(g_pools.ll_t[2].spare, 117u);
    EXPECT_EQ(g_pools.ll_r[0], 0.0f) << "nothing after the rejected entry";
    EXPECT_EQ(KZDB_LLRedBufferError, 2);
    VmeMasterController = 1;
    RedundantCpusExpected = 0;
    EXPECT_EQ(UpdateRedundantLL(1), 0) << "nothing outside a redundant build";
}

// What the master's state copy hands to the bus: each block piece as (peer, tag, words).
struct Piece {
    uint32_t peer;
    uint16_t tag;
    std::vector<uint32_t> words;
};
std::vector<Piece> g_pieces;
// Copies the words, because the source buffer is refilled by later steps and a kept pointer would
// show the newer content.
void keep_piece(uint32_t peer, const void* source, int32_t bytes, uint16_t tag) {
    const auto* w = static_cast<const uint32_t*>(source);
    g_pieces.push_back({peer, tag, std::vector<uint32_t>(w, w + bytes / 4)});
}

// The opposite direction to the backup test: pool words are gathered into RedLLStateBuffer and
// then written to the peer. LLBackupCpuStatus remembers the backup's last known state, so the run
// command is sent only when the backup goes from -1 to 0.
TEST_F(Load, TheMasterGathersTheStateWordsSendsThemToAnAvailableBackupAndRestartsItsProgramOnce) {
    RedundantCpusExpected = 1;
    VmeMasterController = 1;
    VmeBase = 0x8B000000u;
    load_program([](Asm& a) {
        const int t = 0x10000;
        a.nv[llnv::kRedTable] = a.addr_of_word(t);
        a.nv[llnv::kRedCount] = 5;
        a.words_at(t, {kLLRedMarker[0], kLLRedMarker[1], kLLRedMarker[2],
                       2, I(1), 8,                     // two integers
                       5, C(1), 20,                    // one counter, its preset address included
                       4, T(0) + 4, 32,                // not at a record boundary: the gathering ends
                       2, I(3), 4});
    });
    // The index of the run command follows CurPgm: B here, sharing A's image for the test.
    CurPgm = PgmB;
    // The state table is found through the current program, so B needs an image that has one.
    PgmBInfo.nv = PgmAInfo.nv;
    KZDB_LLRedBufferError = 0;
    // The filler shows where the gathering stops: word 7 must still hold 0xDEAD.
    for (uint32_t& w : RedLLStateBuffer) w = 0xDEADu;
    g_pools.ll_i[1] = 11;
    g_pools.ll_i[2] = 12;
    // All five words of the counter are gathered, the preset included, which with the two integers
    // gives 7 words.
    g_pools.ll_c[1] = {1, 1, 0, 7, 9};
    g_pools.ll_i[3] = 13;
    const std::vector<uint32_t> gathered = {11, 12, 1, 1, 0, 7, 9};
    bus_block_piece_hook = keep_piece;
    initTMRMessageQueue();
    g_pieces.clear();

    struct Step {
        int32_t backup;            // BackupCpuStatus
        int32_t ll_before;         // LLBackupCpuStatus before the call
        int32_t ll_after;
        bool run_sent;             // LL_RUN_CMD queued
        bool written;              // the buffer written to the backup
    };
    const Step steps[] = {
        {-1, 0, -1, false, false},   // backup gone: remembered, nothing written
        {0, -1, 0, true, true},      // back: told to run the program, then the states
        {0, 0, 0, false, true},      // still there: the states only
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.backup * 10 + s.ll_before);
        BackupCpuStatus = s.backup;
        LLBackupCpuStatus = s.ll_before;
        const int32_t head = TMRMessHead;
        g_pieces.clear();
        // The gathering runs and returns 7 even while the backup is gone; only the write is left
        // out.
        EXPECT_EQ(UpdateRedundantLL(0), 7);
        EXPECT_EQ(LLBackupCpuStatus, s.ll_after);
        EXPECT_EQ(std::vector<uint32_t>(RedLLStateBuffer, RedLLStateBuffer + 8), (std::vector<uint32_t>{11, 12, 1, 1, 0, 7, 9, 0xDEAD}))
            << "gathered in table order, nothing past the rejected entry";
        if (s.run_sent) {
            ASSERT_NE(TMRMessHead, head);
            // The old head is the slot the new message was put in.
            const TMRMessage& m = TMRMessQueue[head];
            EXPECT_EQ(m.code, tmrcmd::LL_RUN_CMD);
            EXPECT_EQ(m.index, 2) << "program B is current";
            EXPECT_EQ(m.value, 0);
            EXPECT_EQ(m.extra, 0);
        } else {
            EXPECT_EQ(TMRMessHead, head);
        }
        if (s.written) {
            ASSERT_EQ(g_pieces.size(), 1u);
            EXPECT_EQ(g_pieces[0].peer, 0x8B001000u);
            EXPECT_EQ(g_pieces[0].tag, 11);
            EXPECT_EQ(g_pieces[0].words, gathered);
        } else {
            EXPECT_TRUE(g_pieces.empty());
        }
    }
    EXPECT_EQ(KZDB_LLRedBufferError, 0) << "a rejected entry is counted on the backup only";
    // The hook, the backup states, VmeBase and the queue are globals that SetUp does not assign,
    // so they are put back here for the tests that follow.
    bus_block_piece_hook = nullptr;
    BackupCpuStatus = -1;
    LLBackupCpuStatus = -1;
    VmeBase = 0;
    initTMRMessageQueue();
}

// The range is half-open: the word at the end address is not added. An empty, reversed or partly
// outside range gives 0 instead of a partial sum.
TEST_F(Load, ChecksumsAddTheWordsOfARangeWithWrapAround) {
    load_program([](Asm& a) {
        // Adding this word equals subtracting 1 modulo 2^32, which forces the sum to wrap.
        a.nv[llnv::kCode + 6] = 0xFFFFFFFFu;
    });
    const uint32_t first = kLLNVAddrA + 4 * llnv::kDate;
    const uint32_t last = reinterpret_cast<uint32_t*>(g_nv[0])[llnv::kSec2End];
    // Unsigned, because the wrap-around must be well defined; the result is cast only for the
    // comparison.
    uint32_t sum = 0;
    for (uint32_t w = llnv::kDate; w < (last - kLLNVAddrA) / 4; ++w) sum += reinterpret_cast<uint32_t*>(g_nv[0])[w];
    EXPECT_EQ(static_cast<uint32_t>(cal_nv_checksum(first, last)), sum);
    EXPECT_EQ(verify_nv_checksum(first, last, static_cast<int32_t>(sum)), 1);
    EXPECT_EQ(verify_nv_checksum(first, last, static_cast<int32_t>(sum + 1)), 0);
    EXPECT_EQ(cal_nv_checksum(last, first), 0);
    EXPECT_EQ(cal_nv_checksum(first, first), 0);
    EXPECT_EQ(cal_nv_checksum(kLLNVAddrA + kLLNVBytes - 8, kLLNVAddrA + kLLNVBytes + 8), 0) << "past the image";
    // Eight bytes cover two words, image words 4 and 5, since the date starts at word 4.
    EXPECT_EQ(cal_nv_checksum(first, first + 8), static_cast<int32_t>(reinterpret_cast<uint32_t*>(g_nv[0])[4] +
                                                                       reinterpret_cast<uint32_t*>(g_nv[0])[5]));
}

}  // namespace
