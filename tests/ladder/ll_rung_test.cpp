// The rung evaluator: contacts and branches, link flags, every output instruction (as a table
// of cases), locks and one-shots, timers and counters on a driven clock, and the interpreter's
// load checks and slices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/tmr/resync.h"
#include "runtime/tmr/start.h"
#include "tests/ladder/ll_asm.h"

using namespace lltest;

namespace {

// An operand is an element of its own behind its instruction: the type tag comes first and the
// operand's address second, as in {kInt, MI(0)}.
constexpr int32_t kInt = LL_OPND_INT;
constexpr int32_t kReal = LL_OPND_REAL;

// The pools hold raw 32-bit words, so a float goes in and is expected back as its bit pattern. The
// copy by memcpy keeps the value's bits as they are: bits(1.5f) is 0x3FC00000, where a cast to
// uint32_t would give 1.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float real(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
// A NaN compares unequal even to itself, so cases that expect one compare bits(kNaN) and not the
// float.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// These helpers give addresses for the elements of a rung, not values. The value behind MB(0) is
// set and read as g_pools.mr_b[0], the one behind B(0) as g_pools.ll_b[0], and so on.
uint32_t B(int i) { return at(llmap::kLlB, i); }
uint32_t I(int i) { return at(llmap::kLlI, i); }
uint32_t MI(int i) { return at(llmap::kMrI, i); }
uint32_t MB(int i) { return at(llmap::kMrB, i); }
uint32_t T(int i) { return at(llmap::kLlT, i); }
uint32_t C(int i) { return at(llmap::kLlC, i); }

// A test adds its rungs and constants to the assembler first, then calls load(), then sets the
// input words in g_pools and evaluates with calc_rung().
struct Ladder : ::testing::Test {
    Asm a{kLLNVAddrA, kLLRamAddrA, "Dec 15 2026 10:00:00"};
    void SetUp() override { bind_engine(); }
    // Tests that loop over cases call this before building the next one. Without a new assembler,
    // rung_addrs would still begin with the rung of the first case, and first() would evaluate
    // that one again.
    void fresh() {
        bind_engine();
        a = Asm{kLLNVAddrA, kLLRamAddrA, "Dec 15 2026 10:00:00"};
    }
    // finish() closes the image before it is loaded, so rungs and constants have to be added
    // before this call.
    void load() {
        a.finish();
        load_image(a);
    }
    // Needs at least one rung in the assembler: front() of an empty vector is undefined.
    uint32_t first() const { return a.rung_addrs.front(); }
    // Rung state words start at byte 0x100 of the RAM section and take 4 bytes each. The division
    // turns the byte offset into a word index, so state(0) is word 64 and state(1) word 65.
    uint32_t state(int i) const { return g_ram[0][(0x100 + 4 * i) / 4]; }
};

// ---- contacts ----

struct ContactCase {
    const char* what;
    std::vector<El> contacts;
    uint32_t w0, w1;   // mr_b[0], mr_b[1]
    uint32_t expect;
};

// A rung with one coil copies the contact result into ll_b[0], so the coil shows how the list was
// evaluated. By the cases, 7 is true on a set bit and 8 on a clear one, 9 and 10 do the same but
// open a new branch, and 16 selects the bit for the next contact. In "first branch false, second
// true" the 7 reads 0, then the 9 opens a branch that reads 1, so the result is 1.
TEST_F(Ladder, ContactListsGiveTheOrOfTheirBranches) {
    // Bit numbers count modulo 64, and 32 to 63 fall on bit 31: 67 tests bit 3, while 40 and 63
    // test bit 31. In the bit 63 case the word 0x7FFFFFFF has bit 31 clear, so the closed contact
    // (8) is true.
    const ContactCase cases[] = {
        {"empty list", {}, 0, 0, 1},
        {"NO open", {{7, MB(0)}}, 0, 0, 0},
        {"NO closed", {{7, MB(0)}}, 1, 0, 1},
        {"NC closed", {{8, MB(0)}}, 0, 0, 1},
        {"series, second open", {{7, MB(0)}, {7, MB(1)}}, 1, 0, 0},
        {"series, both closed", {{7, MB(0)}, {8, MB(1)}}, 1, 0, 1},
        {"first branch false, second true", {{7, MB(0)}, {9, MB(1)}}, 0, 1, 1},
        {"both branches false", {{7, MB(0)}, {10, MB(1)}}, 0, 1, 0},
        {"a true branch ends the scan", {{7, MB(0)}, {9, MB(1)}, {7, MB(1)}}, 1, 0, 1},
        {"bit select before a branch contact", {{7, MB(0)}, {16, 5}, {9, MB(1)}}, 0, 0x20, 1},
        {"a branch contact without a bit select tests bit 0", {{7, MB(0)}, {9, MB(1)}}, 0, 0x20, 0},
        {"bit select before a series contact", {{16, 3}, {7, MB(0)}}, 0x8, 0, 1},
        {"bit 40 tests bit 31", {{16, 40}, {7, MB(0)}}, 0x80000000u, 0, 1},
        {"bit 63 tests bit 31", {{16, 63}, {8, MB(0)}}, 0x7FFFFFFFu, 0, 1},
        {"bit 67 tests bit 3", {{16, 67}, {7, MB(0)}}, 0x8, 0, 1},
        {"a selection holds for one contact only", {{16, 3}, {7, MB(0)}, {7, MB(1)}}, 0x8, 0x8, 0},
    };
    for (const ContactCase& c : cases) {
        fresh();
        a.rung(c.contacts, {{LL_COIL, B(0)}});
        load();
        g_pools.mr_b[0] = static_cast<int32_t>(c.w0);
        g_pools.mr_b[1] = static_cast<int32_t>(c.w1);
        // 7 is neither of the two possible results, so a coil that was not written fails the case
        // whichever result is expected.
        g_pools.ll_b[0] = 7;
        calc_rung(first());
        EXPECT_EQ(g_pools.ll_b[0], c.expect) << c.what;
        EXPECT_EQ(state(0), c.expect) << c.what << ": the state word keeps the result";
    }
}

// ---- link flags ----

TEST_F(Ladder, ContinuationRungsFollowTheLinkFlagsOfTheSameCall) {
    // Rung 0 stores link flag 2 from its contact; rung 1 continues on flag 2; rung 2 is plain.
    a.rung({{7, MB(0)}}, {{LL_LINK_SET, 2}});
    // The last argument is the link flag that the rung continues on, and rung() returns the rung's
    // address, which calc_rung() is expected to return below.
    const uint32_t r1 = a.rung({}, {{LL_COIL, B(1)}}, 2);
    const uint32_t r2 = a.rung({}, {{LL_COIL, B(2)}});
    load();
    // With input 0 the flag is stored as false, yet rung 1 is still evaluated: its coil goes from
    // 5 to 0. The second pass also shows that the flag set by the first call does not stay on.
    for (uint32_t in : {1u, 0u}) {
        g_pools.mr_b[0] = static_cast<int32_t>(in);
        g_pools.ll_b[1] = 5;
        g_pools.ll_b[2] = 5;
        EXPECT_EQ(calc_rung(first()), r1) << "the call returns the last rung it evaluated";
        EXPECT_EQ(g_pools.ll_b[1], in) << "a continuation rung is true only under its set flag";
        EXPECT_EQ(g_pools.ll_b[2], 5u) << "the plain rung after it is left for the caller";
    }
    // Called on its own, a continuation rung sees no stored flag: false, contacts unread.
    g_pools.mr_b[0] = 1;
    g_pools.ll_b[1] = 5;
    EXPECT_EQ(calc_rung(r1), r1);
    EXPECT_EQ(g_pools.ll_b[1], 0u);
    EXPECT_EQ(calc_rung(r2), r2);
    EXPECT_EQ(g_pools.ll_b[2], 1u);
}

TEST_F(Ladder, LinkNumbersOutsideOneToFiveTouchNothing) {
    a.rung({}, {{LL_LINK_SET, 6}, {LL_LINK_SET, 0xFFFFFFFFu}, {LL_COIL, B(0)}});
    a.rung({}, {{LL_COIL, B(1)}}, 7);
    load();
    // The snapshot is taken after the load, so that differences found later come from the
    // evaluation alone.
    const Pools before = g_pools;
    EXPECT_EQ(calc_rung(first()), first()) << "no flag was stored, so no continuation";
    EXPECT_EQ(g_pools.ll_b[0], 1u);
    // The compared length is the offset of ll_b, which fits as long as mr_r is the first member of
    // Pools. The comparison ends before ll_b because the coil has just changed ll_b[0].
    EXPECT_EQ(std::memcmp(&g_pools.mr_r, &before.mr_r, offsetof(Pools, ll_b)), 0);
    EXPECT_EQ(calc_rung(a.rung_addrs[1]), a.rung_addrs[1]);
    EXPECT_EQ(g_pools.ll_b[1], 0u) << "an unknown link index reads as an unset flag";
}

// ---- output instructions ----

struct OpCase {
    const char* what;
    int32_t code;
    // The number of types is also the number of operand elements placed behind the instruction;
    // clear and reset word have none.
    std::vector<int32_t> types;   // operand element types; operand k reads mr_i[k]
    std::vector<uint32_t> in;     // raw words of mr_i[0..]
    // Cases such as "divide by zero" start from 9 and expect 0, so a destination left unwritten
    // shows. For the masked move this value is an input as well, since the bits outside the mask
    // are kept from it.
    uint32_t dest0;               // dest (ll_i[0]) before
    uint32_t expect;
};

// The empty contact list makes the rung true. Masked move traced: 0xAAAA5555 under mask 0x00FF00FF
// gives 0x00AA0055, the old 0x12345678 outside the mask gives 0x12005600, and together they are
// 0x12AA5655. Masked equal compares after the mask: both words of the first case reduce to
// 0x00345600.
TEST_F(Ladder, EveryInstructionComputesItsResultOnATrueRung) {
    const uint32_t kMin = 0x80000000u;
    // Some results depend on how the value is computed. The root of 24.999998f is just under 5: as
    // a double it truncates to 4, as a float it would round to 5. Minimum and maximum give the
    // second operand when the comparison fails, so max of 3 and NaN is NaN. Limit takes value,
    // high, low. Shift counts work modulo 64, so 70 shifts by 6, while 32 to 63 shift everything
    // out.
    const OpCase cases[] = {
        {"add", LL_ADD_INT, {kInt, kInt}, {5, 7}, 0, 12},
        {"add wraps", LL_ADD_INT, {kInt, kInt}, {0x7FFFFFFF, 1}, 0, kMin},
        {"subtract", LL_SUB_INT, {kInt, kInt}, {3, 5}, 0, static_cast<uint32_t>(-2)},
        {"multiply wraps", LL_MUL_INT, {kInt, kInt}, {0x10000, 0x10000}, 0, 0},
        {"divide truncates toward zero", LL_DIV_INT, {kInt, kInt}, {7, static_cast<uint32_t>(-2)}, 9, static_cast<uint32_t>(-3)},
        {"divide by zero", LL_DIV_INT, {kInt, kInt}, {5, 0}, 9, 0},
        {"INT_MIN / -1 without a trap", LL_DIV_INT, {kInt, kInt}, {kMin, 0xFFFFFFFFu}, 9, kMin},
        {"negate INT_MIN", LL_NEG_INT, {kInt}, {kMin}, 0, kMin},
        {"real operand truncated", LL_ADD_INT, {kReal, kInt}, {bits(3.7f), 1}, 0, 4},
        {"negative real truncated toward zero", LL_MOVE_INT, {kReal}, {bits(-3.7f)}, 0, static_cast<uint32_t>(-3)},
        {"NaN as an integer", LL_MOVE_INT, {kReal}, {bits(kNaN)}, 0, kMin},
        {"a real beyond the range", LL_MOVE_INT, {kReal}, {bits(1e10f)}, 0, 0x7FFFFFFF},
        {"a real below the range", LL_MOVE_INT, {kReal}, {bits(-1e10f)}, 0, kMin},
        {"integer square root", LL_SQRT_INT, {kInt}, {10}, 9, 3},
        {"integer square root truncates the double root", LL_SQRT_INT, {kReal}, {bits(24.999998f)}, 9, 4},
        {"integer square root of an exact square", LL_SQRT_INT, {kReal}, {bits(25.0f)}, 9, 5},
        {"integer square root of the largest real", LL_SQRT_INT, {kReal}, {bits(3.4e38f)}, 9, 0x7FFFFFFFu},
        {"square root of a negative integer", LL_SQRT_INT, {kInt}, {static_cast<uint32_t>(-4)}, 9, 0},
        {"clear", LL_CLEAR_WORD, {}, {}, 9, 0},
        {"reset word", LL_RESET_WORD, {}, {}, 9, 0},
        {"real add", LL_ADD_REAL, {kReal, kReal}, {bits(1.5f), bits(2.25f)}, 0, bits(3.75f)},
        {"integer operand of a real add", LL_ADD_REAL, {kInt, kReal}, {3, bits(0.5f)}, 0, bits(3.5f)},
        {"real subtract", LL_SUB_REAL, {kReal, kReal}, {bits(1.0f), bits(2.5f)}, 0, bits(-1.5f)},
        {"real multiply", LL_MUL_REAL, {kReal, kReal}, {bits(1.5f), bits(-2.0f)}, 0, bits(-3.0f)},
        {"real divide by zero", LL_DIV_REAL, {kReal, kReal}, {bits(1.0f), bits(0.0f)}, 0, bits(kInf)},
        {"real negate", LL_NEG_REAL, {kReal}, {bits(2.0f)}, 0, bits(-2.0f)},
        {"real square root", LL_SQRT_REAL, {kReal}, {bits(2.0f)}, 9, bits(std::sqrt(2.0f))},
        {"square root of NaN", LL_SQRT_REAL, {kReal}, {bits(kNaN)}, 9, 0},
        {"square root of a negative real", LL_SQRT_REAL, {kReal}, {bits(-1.0f)}, 9, 0},
        {"and", LL_AND, {kInt, kInt}, {0xFF00FF00u, 0x0FF00FF0u}, 0, 0x0F000F00u},
        {"or", LL_OR, {kInt, kInt}, {0xFF000000u, 0x000000FFu}, 0, 0xFF0000FFu},
        {"xor", LL_XOR, {kInt, kInt}, {0xFFFF0000u, 0xFF00FF00u}, 0, 0x00FFFF00u},
        {"not", LL_NOT, {kInt}, {0x0F0F0F0Fu}, 0, 0xF0F0F0F0u},
        {"equal", LL_EQ, {kReal, kReal}, {bits(2.0f), bits(2.0f)}, 0, 1},
        {"equal, NaN", LL_EQ, {kReal, kReal}, {bits(kNaN), bits(kNaN)}, 9, 0},
        {"not equal, NaN", LL_NE, {kReal, kReal}, {bits(kNaN), bits(1.0f)}, 0, 1},
        {"less, NaN", LL_LT, {kReal, kReal}, {bits(kNaN), bits(1.0f)}, 9, 0},
        {"less", LL_LT, {kReal, kReal}, {bits(1.0f), bits(2.0f)}, 0, 1},
        {"greater, NaN", LL_GT, {kReal, kReal}, {bits(1.0f), bits(kNaN)}, 9, 0},
        {"less or equal, NaN", LL_LE, {kReal, kReal}, {bits(kNaN), bits(kNaN)}, 9, 0},
        {"greater or equal", LL_GE, {kReal, kReal}, {bits(2.0f), bits(2.0f)}, 0, 1},
        {"greater or equal, NaN", LL_GE, {kReal, kReal}, {bits(2.0f), bits(kNaN)}, 9, 0},
        {"compare mixes types", LL_LT, {kInt, kReal}, {2, bits(2.5f)}, 0, 1},
        {"limit inside", LL_LIMIT, {kReal, kReal, kReal}, {bits(5.0f), bits(10.0f), bits(1.0f)}, 0, 1},
        {"limit above", LL_LIMIT, {kReal, kReal, kReal}, {bits(11.0f), bits(10.0f), bits(1.0f)}, 9, 0},
        {"limit of NaN", LL_LIMIT, {kReal, kReal, kReal}, {bits(kNaN), bits(10.0f), bits(1.0f)}, 9, 0},
        {"move int", LL_MOVE_INT, {kInt}, {0xDEADBEEFu}, 0, 0xDEADBEEFu},
        {"move an integer into a real", LL_MOVE_REAL, {kInt}, {static_cast<uint32_t>(-7)}, 0, bits(-7.0f)},
        {"masked move", LL_MASKED_MOVE, {kInt, kInt}, {0xAAAA5555u, 0x00FF00FFu}, 0x12345678u, 0x12AA5655u},
        {"masked move reads raw words", LL_MASKED_MOVE, {kReal, kReal}, {0xAAAA5555u, 0x00FF00FFu}, 0x12345678u, 0x12AA5655u},
        {"masked equal", LL_MASKED_EQ, {kInt, kInt, kInt}, {0x12345678u, 0x99345699u, 0x00FFFF00u}, 0, 1},
        {"masked unequal", LL_MASKED_EQ, {kInt, kInt, kInt}, {0x12345678u, 0x12345679u, 0xFFu}, 9, 0},
        {"shift left 31", LL_SHIFT_LEFT, {kInt, kInt}, {1, 31}, 0, 0x80000000u},
        {"shift left 32", LL_SHIFT_LEFT, {kInt, kInt}, {1, 32}, 9, 0},
        {"shift left 63", LL_SHIFT_LEFT, {kInt, kInt}, {1, 63}, 9, 0},
        {"shift left 64 is 0", LL_SHIFT_LEFT, {kInt, kInt}, {1, 64}, 0, 1},
        {"shift left 65 is 1", LL_SHIFT_LEFT, {kInt, kInt}, {1, 65}, 0, 2},
        {"shift right fills zeros", LL_SHIFT_RIGHT, {kInt, kInt}, {0x80000000u, 31}, 0, 1},
        {"shift right 32", LL_SHIFT_RIGHT, {kInt, kInt}, {0xFFFFFFFFu, 32}, 9, 0},
        {"shift right 70 is 6", LL_SHIFT_RIGHT, {kInt, kInt}, {0x80000000u, 70}, 0, 0x02000000u},
        {"rotate left 1", LL_ROTATE_LEFT, {kInt, kInt}, {0x80000001u, 1}, 0, 3},
        {"rotate left 33 is 1", LL_ROTATE_LEFT, {kInt, kInt}, {0x80000001u, 33}, 0, 3},
        {"rotate left 32 is 0", LL_ROTATE_LEFT, {kInt, kInt}, {0x80000001u, 32}, 0, 0x80000001u},
        {"rotate right 1", LL_ROTATE_RIGHT, {kInt, kInt}, {0x80000001u, 1}, 0, 0xC0000000u},
        {"rotate right 0", LL_ROTATE_RIGHT, {kInt, kInt}, {0x80000001u, 0}, 0, 0x80000001u},
        {"rotate right 33 is 1", LL_ROTATE_RIGHT, {kInt, kInt}, {0x80000001u, 33}, 0, 0xC0000000u},
        {"rotate right -1", LL_ROTATE_RIGHT, {kInt, kInt}, {0x80000001u, 0xFFFFFFFFu}, 9, 0},
        {"rotate right -32", LL_ROTATE_RIGHT, {kInt, kInt}, {0x80000001u, static_cast<uint32_t>(-32)}, 0, 0x80000001u},
        {"min", LL_MIN, {kReal, kReal}, {bits(1.0f), bits(2.0f)}, 0, bits(1.0f)},
        {"min with NaN gives the second", LL_MIN, {kReal, kReal}, {bits(kNaN), bits(2.0f)}, 0, bits(2.0f)},
        {"max", LL_MAX, {kReal, kReal}, {bits(1.0f), bits(2.0f)}, 0, bits(2.0f)},
        {"max with NaN gives the second", LL_MAX, {kReal, kReal}, {bits(3.0f), bits(kNaN)}, 0, bits(kNaN)},
    };
    for (const OpCase& c : cases) {
        fresh();
        // The destination element comes first and the operands follow in order. An integer add
        // becomes {LL_ADD_INT, I(0)}, {kInt, MI(0)}, {kInt, MI(1)}, followed by the coil.
        std::vector<El> outs{{c.code, I(0)}};
        for (size_t k = 0; k < c.types.size(); ++k) outs.push_back({c.types[k], MI(static_cast<int>(k))});
        // A second instruction after it shows the operand count was taken right.
        outs.push_back({LL_COIL, B(0)});
        a.rung({}, outs);
        load();
        for (size_t k = 0; k < c.in.size(); ++k) g_pools.mr_i[k] = static_cast<int32_t>(c.in[k]);
        g_pools.ll_i[0] = static_cast<int32_t>(c.dest0);
        calc_rung(first());
        // The comparison is on raw words, so real results have to match bit for bit, including an
        // expected NaN.
        EXPECT_EQ(static_cast<uint32_t>(g_pools.ll_i[0]), c.expect)
            << c.what << ": got " << std::hex << g_pools.ll_i[0] << " (" << real(static_cast<uint32_t>(g_pools.ll_i[0])) << ")";
        EXPECT_EQ(g_pools.ll_b[0], 1u) << c.what;
    }
}

// This case is outside the table because the sign and payload of the NaN from 0/0 depend on the
// processor, so a comparison of bit patterns would not be portable.
TEST_F(Ladder, RealDivisionOfZeroByZeroIsNaN) {
    a.rung({}, {{LL_DIV_REAL, I(0)}, {kReal, MI(0)}, {kReal, MI(1)}});
    load();
    g_pools.mr_i[0] = static_cast<int32_t>(bits(0.0f));
    g_pools.mr_i[1] = static_cast<int32_t>(bits(0.0f));
    calc_rung(first());
    EXPECT_TRUE(std::isnan(real(static_cast<uint32_t>(g_pools.ll_i[0]))));
}

// The rung is false because mr_b[0] is left at 0 after the load. The start values differ from what
// a true rung would give: the sum would be 3 and not 77. Read as reals, the words 1 and 2 are tiny
// positive numbers, so the comparison would hold and give 1; the expected 0 comes from the false
// rung.
TEST_F(Ladder, AFalseRungLeavesArithmeticAloneAndClearsComparisons) {
    a.rung({{7, MB(0)}}, {{LL_ADD_INT, I(0)}, {kInt, MI(0)}, {kInt, MI(1)},
                          {LL_LT, I(1)}, {kReal, MI(0)}, {kReal, MI(1)},
                          {LL_LATCH, B(0)}, {LL_COIL, B(1)}});
    load();
    g_pools.mr_i[0] = 1;
    g_pools.mr_i[1] = 2;
    g_pools.ll_i[0] = 77;
    g_pools.ll_i[1] = 1;
    g_pools.ll_b[0] = 1;
    g_pools.ll_b[1] = 1;
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_i[0], 77);
    EXPECT_EQ(g_pools.ll_i[1], 0);
    EXPECT_EQ(g_pools.ll_b[0], 1u) << "a latch holds on a false rung";
    EXPECT_EQ(g_pools.ll_b[1], 0u);
}

// The operands of LL_EQ are the same word, so the comparison is true whenever the rung is. Without
// the lock, the true pass would set words 0 and 2 and clear bit 0 of word 1.
TEST_F(Ladder, LockedWordsKeepTheirValueUnderCoilsAndComparisons) {
    const uint32_t L = kLLLocked;
    a.rung({{7, MB(0)}}, {{LL_COIL, B(0)}, {LL_UNLATCH, B(1)}, {LL_EQ, B(2)}, {kInt, MI(0)}, {kInt, MI(0)},
                          {LL_ADD_INT, B(3)}, {kInt, MI(1)}, {kInt, MI(1)}});
    load();
    g_pools.mr_i[1] = 2;
    // Both rung results are needed: a true rung tries to set the coil and to unlatch, a false one
    // tries to clear the coil and the comparison. The start values are written again in each pass
    // because the add replaces word 3, lock bit included, with 2 + 2 = 4.
    for (uint32_t r : {1u, 0u}) {
        g_pools.mr_b[0] = static_cast<int32_t>(r);
        g_pools.ll_b[0] = L;
        g_pools.ll_b[1] = L | 1;
        g_pools.ll_b[2] = L;
        g_pools.ll_b[3] = L;
        calc_rung(first());
        EXPECT_EQ(g_pools.ll_b[0], L) << r;
        EXPECT_EQ(g_pools.ll_b[1], L | 1) << r;
        EXPECT_EQ(g_pools.ll_b[2], L) << r;
        EXPECT_EQ(g_pools.ll_b[3], r == 1 ? 4u : L) << "arithmetic ignores the lock";
    }
    // Removes the locks left by the loop, which would make AnyInstLocked() return 1 whatever
    // follows.
    std::memset(g_pools.ll_b, 0, sizeof g_pools.ll_b);
    // Bits 16 to 19 are clear here and the others set, and the result is 0, so bits outside those
    // four do not count as a lock. Below, 0x40000 (bit 18) alone in the last word used is enough
    // for 1.
    g_pools.ll_b[5] = 0xFFF0FFFFu;
    EXPECT_EQ(AnyInstLocked(), 0);
    g_pools.ll_b[7] = 0x40000;
    EXPECT_EQ(AnyInstLocked(), 1);
}

// Bit 0 is the pulse and 0x01000000 remembers that the rung was true. The first true call sets
// both, the second drops the pulse and keeps the memory, and a false call clears the memory so
// that the next true call pulses again.
TEST_F(Ladder, TheWordOneShotPulsesOncePerRisingEdge) {
    a.rung({{7, MB(0)}}, {{LL_ONE_SHOT, B(0)}, {LL_ONE_SHOT, B(1)}});
    load();
    // The locked word keeps its 1 through the whole sequence, but its kLLEdge bit still follows
    // the rung, so the edge memory is not covered by the lock.
    g_pools.ll_b[1] = kLLLocked | 1;
    // The steps share one word and have to run in this order, since each result depends on the
    // edge memory left by the step before.
    const struct {
        uint32_t r, word, locked;
    } steps[] = {
        {1, 0x01000001u, kLLLocked | 1 | kLLEdge},
        {1, 0x01000000u, kLLLocked | 1 | kLLEdge},
        {0, 0, kLLLocked | 1},
        {1, 0x01000001u, kLLLocked | 1 | kLLEdge},
    };
    int n = 0;
    for (const auto& s : steps) {
        g_pools.mr_b[0] = static_cast<int32_t>(s.r);
        calc_rung(first());
        EXPECT_EQ(g_pools.ll_b[0], s.word) << "step " << n;
        EXPECT_EQ(g_pools.ll_b[1], s.locked) << "step " << n;
        ++n;
    }
}

// A 16 element selects the bit for the output element right after it. On the true rung, bit 3
// gives 0x8, bit 4 gives 0x10, clearing bit 5 turns 0xFF into 0xDF, and bit 6 gives 0x40. The
// one-shot word is exactly 0x40, so its edge memory is not kept in that word, unlike the word
// one-shot.
TEST_F(Ladder, BitOutputsChangeOneBitAndIgnoreTheLock) {
    a.rung({{7, MB(0)}}, {{16, 3}, {LL_COIL, B(0)}, {16, 4}, {LL_LATCH, B(1)}, {16, 5}, {LL_UNLATCH, B(2)},
                          {16, 6}, {LL_ONE_SHOT, B(3)}, {16, 7}, {LL_ADD_INT, B(4)}, {LL_COIL, B(5)}});
    load();
    g_pools.ll_b[0] = kLLLocked;
    g_pools.ll_b[2] = 0xFF;
    g_pools.ll_b[4] = 0x55;
    g_pools.mr_b[0] = 1;
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_b[0], kLLLocked | 0x8);
    EXPECT_EQ(g_pools.ll_b[1], 0x10u);
    EXPECT_EQ(g_pools.ll_b[2], 0xDFu);
    EXPECT_EQ(g_pools.ll_b[3], 0x40u) << "the bit one-shot sets on the first true evaluation";
    EXPECT_EQ(g_pools.ll_b[4], 0x55u) << "a bit select before another code skips both";
    EXPECT_EQ(g_pools.ll_b[5], 1u) << "the element after the skipped pair runs";
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_b[3], 0u) << "and clears while the rung stays true";
    // On the false rung the coil clears its own bit and leaves the lock bit, while latch and
    // unlatch keep their results.
    g_pools.mr_b[0] = 0;
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_b[0], kLLLocked);
    EXPECT_EQ(g_pools.ll_b[1], 0x10u);
    EXPECT_EQ(g_pools.ll_b[2], 0xDFu);
}

// Setting and clearing treat large numbers differently. Setting works modulo 64 and does nothing
// for 32 to 63, so 35 sets no bit and 64 sets bit 0. Clearing works modulo 32, so 35 clears bit 3
// and 63 clears bit 31. -1 behaves like 63 in both.
TEST(LadderBits, BitNumbersBeyond31FollowTheTable) {
    const struct {
        int32_t n;
        uint32_t set, cleared;   // from 0 and from all ones
    } cases[] = {{0, 1, 0xFFFFFFFEu},  {31, 0x80000000u, 0x7FFFFFFFu}, {32, 0, 0xFFFFFFFEu},
                 {35, 0, 0xFFFFFFF7u}, {63, 0, 0x7FFFFFFFu},           {64, 1, 0xFFFFFFFEu},
                 {-1, 0, 0x7FFFFFFFu}};
    for (const auto& c : cases) {
        uint32_t w = 0;
        set_bit_to_1(&w, c.n);
        EXPECT_EQ(w, c.set) << c.n;
        w = 0xFFFFFFFFu;
        set_bit_to_0(&w, c.n);
        EXPECT_EQ(w, c.cleared) << c.n;
    }
}

// The sum is capped at 0xFFFFFFFA: 0xFFFFFFF0 + 0x0A just reaches it, and one more stays there.
// The cap applies to the 32-bit sum, so 0xFFFFFFFF + 2 wraps to 1 and remains 1.
TEST(LadderTimes, AddSaturatesAndSubtractClampsAClockBehindTheStart) {
    const struct {
        uint32_t a, b, sum;
    } adds[] = {{1, 2, 3}, {0xFFFFFFF0u, 0x0Au, 0xFFFFFFFAu}, {0xFFFFFFF0u, 0x0Bu, 0xFFFFFFFAu}, {0xFFFFFFFFu, 2, 1}};
    for (const auto& c : adds) {
        uint32_t out = 0;
        add_times(&c.a, &c.b, &out);
        EXPECT_EQ(out, c.sum) << c.a << "+" << c.b;
    }
    // The start is passed by address because sub_times() may change it. With the clock at 3 and
    // the start at 4 the difference is 0 and the start becomes 3, so the next difference counts
    // from the new clock.
    uint32_t now = 10, start = 4, out = 99;
    sub_times(&now, &start, &out);
    EXPECT_EQ(out, 6u);
    now = 3;
    sub_times(&now, &start, &out);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(start, 3u) << "the start moves to the clock";
}

// ---- counters ----

TEST_F(Ladder, CountersStepOnRisingEdgesPastThePresetAndBelowZero) {
    // Rung 0 reads mr_b[0] and counts up, rung 1 reads mr_b[1] and counts down. pulse() relies on
    // this by using one number for both the input and the rung.
    a.rung({{7, MB(0)}}, {{LL_COUNT_UP, C(0)}});
    a.rung({{7, MB(1)}}, {{LL_COUNT_DOWN, C(1)}});
    // A preset takes two constant elements: the first names the counter, the second the address of
    // the word that holds the preset, here shared by both counters.
    a.constant({LL_COUNTER_PRESET, C(0)});
    a.constant({0, MI(0)});
    a.constant({LL_COUNTER_PRESET, C(1)});
    a.constant({0, MI(0)});
    load();
    g_pools.mr_i[0] = 2;
    // The steps below rest on the presets, so a failed load ends the test here. The counter's
    // preset field then holds the address MI(0), not the value 2 stored there.
    ASSERT_EQ(load_constants(a.nv[llnv::kSec1End]), 1);
    ASSERT_EQ(g_pools.ll_c[0].preset, static_cast<int32_t>(MI(0)));
    // One pulse is three evaluations: the rising edge that counts, a held call that must not
    // count, and a false call that readies the counter for the next edge.
    auto pulse = [&](int input) {
        g_pools.mr_b[input] = 1;
        calc_rung(a.rung_addrs[static_cast<size_t>(input)]);
        calc_rung(a.rung_addrs[static_cast<size_t>(input)]);   // held: no second step
        g_pools.mr_b[input] = 0;
        calc_rung(a.rung_addrs[static_cast<size_t>(input)]);
    };
    // The preset is 2, so done sets and in_range clears at the second pulse. Counting goes on past
    // the preset to 3 and 4 with the flags unchanged.
    const struct {
        int32_t count, done, in_range;
    } up[] = {{1, 0, 1}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}};
    for (const auto& s : up) {
        pulse(0);
        EXPECT_EQ(g_pools.ll_c[0].count, s.count);
        EXPECT_EQ(g_pools.ll_c[0].done, s.done) << s.count;
        EXPECT_EQ(g_pools.ll_c[0].in_range, s.in_range) << s.count;
    }
    EXPECT_EQ(g_pools.ll_c[0].enabled, 0) << "the up counter keeps the rung result";
    // Starts the down counter at its preset with done set. The step to 1 clears done and sets
    // in_range; the steps to 0 and -1 leave both as they are.
    g_pools.ll_c[1].count = 2;
    g_pools.ll_c[1].done = 1;
    const struct {
        int32_t count, done, in_range;
    } down[] = {{1, 0, 1}, {0, 0, 1}, {-1, 0, 1}};
    for (const auto& s : down) {
        pulse(1);
        EXPECT_EQ(g_pools.ll_c[1].count, s.count);
        EXPECT_EQ(g_pools.ll_c[1].done, s.done) << s.count;
        EXPECT_EQ(g_pools.ll_c[1].in_range, s.in_range) << s.count << ": at or below 0 the flags hold";
    }
    EXPECT_EQ(g_pools.ll_c[1].enabled, 0) << "the down counter never writes enabled";
}

// ---- timers ----

struct TimerStep {
    // The first two values are the clock and the rung input set before the call, the others what
    // the timer must show after it.
    uint32_t time, r;
    uint32_t done, timing, accumulated, remaining;
};

// Runs one timer through a sequence of steps, each of which goes on from the state left by the one
// before. The timer reset in the same rung acts on T(1), so it leaves the tested T(0) alone.
void run_timer(Ladder& t, int32_t code, std::initializer_list<TimerStep> steps, uint32_t preset, bool first_pass = false) {
    t.fresh();
    t.a.rung({{7, MB(0)}}, {{code, T(0)}, {LL_TIMER_RESET, T(1)}});
    t.a.constant({LL_TIMER_PRESET, T(0)});
    t.a.constant({0, MI(0)});
    t.load();
    g_pools.mr_i[0] = static_cast<int32_t>(preset);
    // A failed ASSERT returns from this helper only, so the calling test carries on after it.
    ASSERT_EQ(load_constants(t.a.nv[llnv::kSec1End]), 1);
    // The flag covers just the first step and is dropped after that call, as later steps need the
    // normal edge detection.
    bFirstPass = first_pass ? 1 : 0;
    if (first_pass) g_pools.ll_t[0].enabled = 1;   // left over from an earlier run
    int n = 0;
    for (const TimerStep& s : steps) {
        current_time = s.time;
        g_pools.mr_b[0] = static_cast<int32_t>(s.r);
        calc_rung(t.first());
        bFirstPass = 0;
        const LadderTimer& tm = g_pools.ll_t[0];
        EXPECT_EQ(tm.done, s.done) << "code " << code << " step " << n;
        EXPECT_EQ(tm.timing, s.timing) << "code " << code << " step " << n;
        EXPECT_EQ(tm.accumulated, s.accumulated) << "code " << code << " step " << n;
        EXPECT_EQ(tm.remaining, s.remaining) << "code " << code << " step " << n;
        EXPECT_EQ(tm.enabled, s.r) << "code " << code << " step " << n;
        ++n;
    }
}

// Started at 10 with preset 3, the timer is done at 13 and stays at 3 when the clock reads 20. In
// the restart at 22 the clock steps back to 21, which moves the start there, so 25 gives 4
// accumulated. Remaining stops at 0 here even though the preset is passed.
TEST_F(Ladder, OnDelayTimerRunsWhileTheRungHolds) {
    run_timer(*this, LL_TIMER_ON,
              {{10, 1, 0, 1, 0, 3}, {11, 1, 0, 1, 1, 2}, {13, 1, 1, 0, 3, 0}, {20, 1, 1, 0, 3, 0},
               {21, 0, 0, 0, 0, 3}, {22, 1, 0, 1, 0, 3}, {21, 1, 0, 1, 0, 3}, {25, 1, 1, 0, 4, 0}},
              3);
}

// enabled is left at 1, yet the true rung is taken as a rising edge: timing begins at 5 with
// nothing accumulated and the full 4 remaining.
TEST_F(Ladder, OnDelayTimerSeesNoPreviousEnableInTheFirstPass) {
    run_timer(*this, LL_TIMER_ON, {{5, 1, 0, 1, 0, 4}}, 4, true);
}

// The first step holds the rung true so that the second can drop it. Timing then runs from 1 and
// is done at 3; a true rung at 10 clears done and the accumulated time.
TEST_F(Ladder, OffDelayTimerRunsAfterTheRungDrops) {
    run_timer(*this, LL_TIMER_OFF,
              {{0, 1, 0, 0, 0, 2}, {1, 0, 0, 1, 0, 2}, {2, 0, 0, 1, 1, 1}, {3, 0, 1, 0, 2, 0}, {9, 0, 1, 0, 2, 0},
               {10, 1, 0, 0, 0, 2}},
              2);
}

// The step at 3, where the rung drops, still adds the last unit, giving 3; the time from 3 to 7 is
// not counted. From 7 to 9 it adds 2 and is done at 5. It goes on accumulating after that, so
// remaining is 5 - 6 = 0xFFFFFFFF at 10. The clock stepping back to 11 adds nothing.
TEST_F(Ladder, RetentiveTimerKeepsItsTimeAndWrapsItsRemainder) {
    run_timer(*this, LL_TIMER_RETENTIVE,
              {{0, 1, 0, 1, 0, 5}, {2, 1, 0, 1, 2, 3}, {3, 0, 0, 0, 3, 2}, {7, 0, 0, 0, 3, 2}, {7, 1, 0, 1, 3, 2},
               {9, 1, 1, 0, 5, 0}, {10, 1, 1, 0, 6, 0xFFFFFFFFu}, {12, 1, 1, 0, 8, 0xFFFFFFFDu},
               {11, 1, 1, 0, 8, 0xFFFFFFFDu}},
              5);
}

TEST_F(Ladder, TimerResetClearsTheAccumulatedTime) {
    fresh();
    a.rung({{7, MB(0)}}, {{LL_TIMER_RESET, T(0)}, {LL_COUNTER_RESET, C(0)}});
    load();
    // Both start with time, count and flags that are not zero, so the cleared fields show that the
    // reset ran. The first call, with the rung false, must leave the 9 in place.
    g_pools.ll_t[0] = {1, 0, 1, 9, 0, 0, 2, 0};
    g_pools.ll_c[0] = {1, 1, 1, 7, 0};
    current_time = 30;
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_t[0].accumulated, 9u) << "nothing on a false rung";
    g_pools.mr_b[0] = 1;
    calc_rung(first());
    EXPECT_EQ(g_pools.ll_t[0].accumulated, 0u);
    EXPECT_EQ(g_pools.ll_t[0].done, 0u);
    // The reset also moves the start to the clock, so that time before the reset is not counted
    // afterwards.
    EXPECT_EQ(g_pools.ll_t[0].start, 30u);
    EXPECT_EQ(g_pools.ll_c[0].count, 0);
    EXPECT_EQ(g_pools.ll_c[0].done, 0);
    EXPECT_EQ(g_pools.ll_c[0].in_range, 0);
}

// ---- unresolved addresses ----

TEST_F(Ladder, AddressesOutsideTheMapAreNeverWritten) {
    // Besides plainly foreign addresses the list has near misses: word 8, just past the end of
    // ll_b, an address 2 bytes into its first word, which is not on a word boundary, and the first
    // address after the RAM section.
    const uint32_t outside[] = {0, 4, ll_pool_base(llmap::kLlB) + 8 * 4, ll_pool_base(llmap::kLlB) + 2, 0xFFFFFFFCu,
                                kLLRamAddrA + kLLRamBytes, kLLNVAddrA + 0x1000};
    for (uint32_t d : outside) {
        fresh();
        // A contact of code 8 is true on a 0, so reading 0 from the outside address makes the rung
        // true and the outputs after it do try to write. The last coil has a valid address and
        // shows that the list was run to its end.
        a.rung({{8, d}}, {{LL_COIL, d}, {LL_MOVE_INT, d}, {kInt, d}, {LL_TIMER_ON, d}, {LL_COUNT_UP, d},
                          {LL_ONE_SHOT, d}, {16, 2}, {LL_COIL, d}, {LL_COIL, B(0)}});
        load();
        const Pools before = g_pools;
        // The NV section lies outside g_pools, so it needs a copy of its own to show that no
        // output wrote into the loaded image.
        const std::vector<uint8_t> image(g_nv[0], g_nv[0] + kLLNVBytes);
        calc_rung(first());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), g_nv[0])) << std::hex << d;
        EXPECT_EQ(g_pools.ll_b[0], 1u) << std::hex << d << ": a contact outside reads 0, and the list runs on";
        // The valid coil is the one change expected in the pools; putting its old value back lets
        // the whole structure be compared at once.
        g_pools.ll_b[0] = before.ll_b[0];
        EXPECT_EQ(std::memcmp(&g_pools, &before, sizeof before), 0) << std::hex << d;
    }
}

}  // namespace
