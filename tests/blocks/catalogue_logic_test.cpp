// Logic, arithmetic and selection blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/blocks/catalogue/logic.h"

using namespace blk;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(CatalogueLogic, GatesTakeAnyNonZeroWordAsTrue) {
    struct Case {
        int32_t a, b, c;
        // The trailing underscores are needed because "and" and "or" are reserved operator words
        // in C++.
        int32_t and_, or_, nand_, nor_;
    } cases[] = {
        {0, 0, 0, 0, 0, 1, 1},
        {1, 0, 1, 0, 1, 1, 0},
        {1, 1, 1, 1, 1, 0, 0},
        {2, 1, -1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // The row 2, 1, -1 separates logical from bitwise gates: 2 & 1 is 0, yet the gate must
        // give 1. Results are 0 or 1, not the input words.
        EXPECT_EQ(and_gate({c.a, c.b, c.c}), c.and_);
        EXPECT_EQ(or_gate({c.a, c.b, c.c}), c.or_);
        EXPECT_EQ(nand_gate({c.a, c.b, c.c}), c.nand_);
        EXPECT_EQ(nor_gate({c.a, c.b, c.c}), c.nor_);
    }
    EXPECT_EQ(not_gate(0), 1);
    EXPECT_EQ(not_gate(1), 0);
    EXPECT_EQ(xor_gate(1, 1), 0);
    EXPECT_EQ(xor_gate(0, 1), 1);
}

TEST(CatalogueLogic, SwitchesAndRoutes) {
    EXPECT_EQ(select2<float>(1, 2.0f, 3.0f), 2.0f);
    EXPECT_EQ(select2<int32_t>(0, 2, 3), 3);
    char s[40];
    text_switch(s, 1, "OPEN", "CLOSED");
    EXPECT_STREQ(s, "OPEN");

    // Starting both outputs at -1, a value no call here produces, shows that each call writes both
    // sides.
    float nc = -1, no = -1;
    swap_switch(&nc, &no, 1, 5.0f, 7.0f);   // control true: NC = A, NO = B
    EXPECT_EQ(nc, 5.0f);
    EXPECT_EQ(no, 7.0f);
    real_route(&nc, &no, 1, 4.0f, 0.0f);    // C = 1: NC = X2, NO = X1
    EXPECT_EQ(nc, 0.0f);
    EXPECT_EQ(no, 4.0f);
    real_route(&nc, &no, 0, 4.0f, 0.0f);
    EXPECT_EQ(nc, 4.0f);
    EXPECT_EQ(no, 0.0f);
    real_crossover(&nc, &no, 1, 1.0f, 2.0f);  // CTRL 1: NC = IN_1, NO = IN_2
    EXPECT_EQ(nc, 1.0f);
    EXPECT_EQ(no, 2.0f);
    // With the control at 0 the two inputs change places; neither output keeps its earlier value.
    real_crossover(&nc, &no, 0, 1.0f, 2.0f);
    EXPECT_EQ(nc, 2.0f);
    EXPECT_EQ(no, 1.0f);

    int32_t bno = -1, bnc = -1;
    // The argument order is NO before NC, the reverse of the calls above. The control follows,
    // then the input, and the side not chosen is written 0 instead of holding.
    bool_route(&bno, &bnc, 1, 1);
    EXPECT_EQ(bno, 1);
    EXPECT_EQ(bnc, 0);
    bool_route(&bno, &bnc, 0, 1);
    EXPECT_EQ(bno, 0);
    EXPECT_EQ(bnc, 1);
}

TEST(CatalogueLogic, MuxKeepsItsOutputForAnIndexOutOfRange) {
    const std::array<float, 3> in{10.0f, 20.0f, 30.0f};
    float out = 0.0f;
    // Indexes count from 1, so 2 picks the second element, 20.
    mux<float>(&out, 2, in);
    EXPECT_EQ(out, 20.0f);
    // These are the values just outside 1 to 3, plus INT32_MIN, where subtracting 1 to get an
    // array position would overflow. The range has to be tested before that step.
    for (int32_t k : {0, -1, 4, INT32_MIN}) {
        mux<float>(&out, k, in);
        EXPECT_EQ(out, 20.0f) << k;
    }
    char t[40] = "";
    const char* texts[] = {"ALM_001", "ALM_002"};
    text_mux(t, 2, texts);
    EXPECT_STREQ(t, "ALM_002");
    text_mux(t, 3, texts);
    EXPECT_STREQ(t, "ALM_002");
}

TEST(CatalogueLogic, PrioritySelectTakesTheHighestTrueFlag) {
    float out = -1.0f;
    int32_t sel = -1;
    const std::array<float, 3> in{1.0f, 2.0f, 3.0f};
    // Flags 1 and 3 are both true and the higher number wins, so the position in the list is the
    // priority. bool_to_text below works the other way and takes the first.
    priority_select<float>(&out, &sel, std::array<int32_t, 3>{1, 0, 1}, in, 9.0f);
    EXPECT_EQ(out, 3.0f);
    EXPECT_EQ(sel, 3);
    // With no flag true the default is written and the selection is 0, a number no input has.
    priority_select<float>(&out, &sel, std::array<int32_t, 3>{0, 0, 0}, in, 9.0f);
    EXPECT_EQ(out, 9.0f);
    EXPECT_EQ(sel, 0);
    // Disabled: both outputs keep their values.
    priority_select<float>(&out, &sel, std::array<int32_t, 3>{1, 0, 0}, in, 9.0f, 0);
    // If the enable were ignored, flag 1 would have given 1.0 and a selection of 1.
    EXPECT_EQ(out, 9.0f);
    EXPECT_EQ(sel, 0);
}

TEST(CatalogueLogic, DemuxWritesDefaultsThenSelectedInputsInOrder) {
    std::array<float, 4> o{};
    const std::array<float* const, 4> table{&o[0], &o[1], &o[2], &o[3]};
    const std::array<float, 4> dflt{1.0f, 1.0f, 0.0f, 0.0f};
    // Two inputs select output 2: the later wins; indexes 0, -3 and 5 touch nothing.
    demux<float>(table, dflt, std::array<float, 5>{7.0f, 8.0f, 9.0f, 9.0f, 9.0f},
                 std::array<int32_t, 5>{2, 2, 0, -3, 5});
    // Output 2 gets its default 1.0, then 7.0, then 8.0. The order of the inputs matters, and the
    // defaults must go in first or they would erase the routed values.
    EXPECT_EQ(o, (std::array<float, 4>{1.0f, 8.0f, 0.0f, 0.0f}));
    // Next pass nothing selects output 2: it returns to its default.
    demux<float>(table, dflt, std::array<float, 1>{5.0f}, std::array<int32_t, 1>{4});
    EXPECT_EQ(o, (std::array<float, 4>{1.0f, 1.0f, 0.0f, 5.0f}));

    char t1[40], t2[40];
    char* const ttab[] = {t1, t2};
    const char* tdflt[] = {"", ""};
    const char* tv[] = {"degF", "psi"};
    // "degF" goes to output 2. "psi" has index 7, which no output matches, so it is dropped and
    // output 1 keeps its default empty text.
    text_demux(ttab, tdflt, tv, std::array<int32_t, 2>{2, 7});
    EXPECT_STREQ(t1, "");
    EXPECT_STREQ(t2, "degF");
}

TEST(CatalogueLogic, DecodeAndDemuxByValue) {
    // Starting at 9 shows that decode also writes the outputs that are not selected.
    std::array<int32_t, 4> o{9, 9, 9, 9};
    const std::array<int32_t* const, 4> tab{&o[0], &o[1], &o[2], &o[3]};
    decode(tab, std::array<int32_t, 1>{3});
    EXPECT_EQ(o, (std::array<int32_t, 4>{0, 0, 1, 0}));
    decode(tab, std::array<int32_t, 3>{1, 4, 5});
    EXPECT_EQ(o, (std::array<int32_t, 4>{1, 0, 0, 1}));
    decode(tab, std::array<int32_t, 1>{0});
    EXPECT_EQ(o, (std::array<int32_t, 4>{0, 0, 0, 0}));
    // Here each value is its own output number: 2 lands in output 2 and 4 in output 4, 7 has no
    // output, and outputs nobody names become 0.
    int_demux_by_value(tab, std::array<int32_t, 4>{2, 4, 2, 7});
    EXPECT_EQ(o, (std::array<int32_t, 4>{0, 2, 0, 4}));
}

TEST(CatalogueLogic, RealCompareHysteresisAndNaNHold) {
    struct Step {
        float in1, in2, h;
        int32_t expect;
    } steps[] = {
        // HYSTER 2.0, IN_2 10: 11 keeps, 12 sets, 11 and exactly 10 keep, 9.9 clears; exactly
        // 10 keeps the cleared state too.
        {11.0f, 10.0f, 2.0f, 0}, {12.0f, 10.0f, 2.0f, 1}, {11.0f, 10.0f, 2.0f, 1}, {10.0f, 10.0f, 2.0f, 1},
        {9.9f, 10.0f, 2.0f, 0}, {10.0f, 10.0f, 2.0f, 0},
        // HYSTER -2.0: 10 sets, 8.5 keeps, 7.9 clears.
        {10.0f, 10.0f, -2.0f, 1}, {8.5f, 10.0f, -2.0f, 1}, {7.9f, 10.0f, -2.0f, 0},
        // No hysteresis: IN_1 >= IN_2, held when an operand is NaN.
        {5.0f, 5.0f, 0.0f, 1}, {kNaN, 5.0f, 0.0f, 1}, {4.0f, 5.0f, 0.0f, 0}, {4.0f, kNaN, 0.0f, 0},
    };
    // cmp is both the output and the memory of the hysteresis, so it must persist between calls.
    int32_t cmp = 0, eq = 0;
    // The rows are one sequence, not separate cases. For example, the NaN in IN_1 holds the 1 set
    // by the row before it, so reordering rows changes the expected values.
    for (const auto& s : steps) {
        real_compare(&cmp, &eq, s.in1, s.in2, s.h);
        EXPECT_EQ(cmp, s.expect) << s.in1 << " vs " << s.in2 << " h " << s.h;
        // Equality takes no part in the hysteresis or the hold: it follows the two operands each
        // pass, and is 0 when either is NaN.
        EXPECT_EQ(eq, s.in1 == s.in2 ? 1 : 0);
    }
    // The three are left uninitialised on purpose of the check below: int_compare must write each
    // one, with exactly one of them 1.
    int32_t e, g, l;
    int_compare(&e, &g, &l, -3, 2);
    EXPECT_EQ(e + g + l, 1);
    EXPECT_EQ(l, 1);
}

TEST(CatalogueLogic, DivideZeroDivisorRuleAndUntestedArithmetic) {
    struct Case {
        float a, b, expect;
    } cases[] = {
        {0.0f, 0.0f, 1.0e34f}, {-0.5f, 0.0f, -1.0e34f}, {kNaN, 0.0f, -1.0e34f},
        {3.0f, -0.0f, 1.0e34f}, {-0.0f, 0.0f, 1.0e34f}, {1.0f, 4.0f, 0.25f}, {1.0f, kInf, 0.0f},
    };
    // A zero divisor gives 1e34 with a sign taken from the numerator only. NaN lands on the
    // negative side, as it fails a test for >= 0, while -0.0 passes that test and gives the
    // positive value.
    for (const auto& c : cases) EXPECT_EQ(divide(c.a, c.b), c.expect) << c.a << "/" << c.b;
    // The special rule covers only a zero divisor; with any other divisor NaN passes through the
    // division.
    EXPECT_TRUE(std::isnan(divide(kNaN, 2.0f)));
    // Add, subtract and multiply pass infinities and NaN on.
    EXPECT_EQ(add({1.0f, kInf}), kInf);
    EXPECT_TRUE(std::isnan(subtract(kInf, kInf)));
    EXPECT_TRUE(std::isnan(multiply({0.0f, kInf})));
    EXPECT_EQ(add({1.0f, 2.0f, 3.5f}), 6.5f);
    EXPECT_EQ(absolute(-2.0f), 2.0f);
    EXPECT_EQ(negate(2.0f), -2.0f);
}

TEST(CatalogueLogic, MaxMinAndIntegerWrap) {
    EXPECT_EQ(max_of({kNaN, 5.0f}), 5.0f);
    // The order matters with NaN, since comparing with it is false either way and the later
    // operand is taken: NaN then 5 gives 5, but 5 then NaN gives NaN.
    EXPECT_TRUE(std::isnan(max_of({5.0f, kNaN})));
    EXPECT_EQ(min_of({kNaN, 5.0f}), 5.0f);
    EXPECT_EQ(max_of({1.0f, 7.0f, 3.0f}), 7.0f);
    EXPECT_EQ(min_of({4.0f, 7.0f, -3.0f}), -3.0f);
    // Signed overflow is undefined in C++, so the block must not use plain signed addition here;
    // callers rely on wrap-around.
    EXPECT_EQ(int_add({INT32_MAX, 1}), INT32_MIN);
    EXPECT_EQ(int_subtract(INT32_MIN, 1), INT32_MAX);
    // The product is 2 to the power 32, whose low 32 bits are all 0.
    EXPECT_EQ(int_multiply({65536, 65536}), 0);
}

TEST(CatalogueLogic, RealToIntTruncatesAndSaturates) {
    struct Case {
        float x;
        int32_t expect;
    } cases[] = {
        {3.0e9f, INT32_MAX}, {2147483648.0f, INT32_MAX}, {-7.9f, -7}, {7.9f, 7},
        {-2147483648.0f, INT32_MIN}, {-3.0e9f, INT32_MIN}, {kNaN, INT32_MIN}, {-kInf, INT32_MIN},
    };
    // Casting an out-of-range float or NaN to an integer is undefined, so limits are applied
    // first. 2147483648 is one above INT32_MAX, which a float cannot hold exactly; NaN gives
    // INT32_MIN.
    for (const auto& c : cases) EXPECT_EQ(real_to_int(c.x), c.expect) << c.x;
    // 16777217 is 2 to the power 24 plus 1, the first integer a float cannot hold, so it rounds to
    // 16777216.
    EXPECT_EQ(int_to_real_block(16777217), 16777216.0f);
}

TEST(CatalogueLogic, BitsUnpackAndPack) {
    std::array<int32_t, 4> o{};
    const std::array<int32_t* const, 4> t{&o[0], &o[1], &o[2], &o[3]};
    // The lowest bit goes to the first output, so binary 1010 reads as 0, 1, 0, 1; the 16-bit
    // block below uses the opposite order.
    bit_unpack(t, 0b1010);
    EXPECT_EQ(o, (std::array<int32_t, 4>{0, 1, 0, 1}));

    std::array<int32_t, 16> w{};
    std::array<int32_t*, 16> p;
    for (int k = 0; k < 16; ++k) p[static_cast<size_t>(k)] = &w[static_cast<size_t>(k)];
    const std::span<int32_t* const, 16> ws(p);
    // The fraction is cut off, not rounded: rounding up to 32770 would set bit 1 and leave bit 0
    // clear.
    bit_unpack16_msb_first(ws, 32769.7f);   // 0x8001: OUT_1 = bit 15, OUT_16 = bit 0
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[15], 1);
    EXPECT_EQ(w[7], 0);
    // Values above 65535 saturate to all ones. Keeping only the low 16 bits would give 4464 and a
    // mixed pattern.
    bit_unpack16_msb_first(ws, 70000.0f);
    for (int32_t v : w) EXPECT_EQ(v, 1);
    bit_unpack16_msb_first(ws, -40000.0f);
    for (int32_t v : w) EXPECT_EQ(v, 0);

    EXPECT_EQ(bit_pack(std::array<int32_t, 3>{1, 0, 1}), 5.0f);
}

TEST(CatalogueLogic, TextsFromListsAreLimitedTo39Characters) {
    char slot[40];
    // The fill leaves no terminator anywhere, so any byte the block does not write can be seen.
    std::memset(slot, 'x', sizeof slot);
    const char* lit45 = "123456789012345678901234567890123456789012345";
    const char* texts[] = {"Idle", lit45};
    int_to_text(slot, 2, texts, "Unknown");
    // The comparison uses explicit lengths, because the slot has no terminator at this point and
    // reading it as a C string would run past the end.
    EXPECT_EQ(std::string(slot, 39), std::string(lit45, 39));
    EXPECT_EQ(slot[39], 'x');   // the 40th byte is never written by a block
    slot[39] = '\0';            // as the pool initialisation leaves it
    int_to_text(slot, 3, texts, "Unknown");
    EXPECT_STREQ(slot, "Unknown");
    int_to_text(slot, 0, texts, "Unknown");
    EXPECT_STREQ(slot, "Unknown");
    int_to_text(slot, 1, texts, "Unknown");
    EXPECT_STREQ(slot, "Idle");

    int32_t sel = -1;
    const char* msgs[] = {"First", "Second", "Third"};
    // Flags 2 and 3 are both true; the first one wins, and sel reports its number counted from 1.
    bool_to_text(slot, &sel, std::array<int32_t, 3>{0, 1, 1}, msgs, "None");
    EXPECT_STREQ(slot, "Second");
    EXPECT_EQ(sel, 2);
    bool_to_text(slot, &sel, std::array<int32_t, 3>{0, 0, 0}, msgs, "None");
    EXPECT_STREQ(slot, "None");
    EXPECT_EQ(sel, 0);
}

TEST(CatalogueLogic, ExpressionBlocksReplaceNonFiniteOutputs) {
    float out = 5.0f;
    int32_t alm = 1;
    calculate(&out, &alm, kInf);
    EXPECT_EQ(out, 0.0f);
    // alm went in as 1 and comes back 0, so calculate writes this flag itself even when it has
    // replaced the value.
    EXPECT_EQ(alm, 0);
    calculate(&out, &alm, 2.5f);
    EXPECT_EQ(out, 2.5f);

    float a1 = kInf, a2 = 3.0f;
    const std::array<float* const, 2> outs{&a1, &a2};
    alm = 0;
    // Each output is checked and replaced in place: a1 becomes 0 while the finite a2 is left
    // alone, and one bad output is enough to set ALM.
    inline_code_finish(outs, &alm);
    EXPECT_EQ(a1, 0.0f);
    EXPECT_EQ(a2, 3.0f);
    EXPECT_EQ(alm, 1);
    a1 = 1.0f;   // a finite pass later: ALM stays set
    inline_code_finish(outs, &alm);
    EXPECT_EQ(alm, 1);
}
