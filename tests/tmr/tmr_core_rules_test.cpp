// Rules of the TMR core that need no second CPU: the element rule and median of the block
// voters, the agreement codes and their translation, the coded control words, the rendezvous
// sequence and time-outs, the alarm word of the dual-port diagnostic, the small services.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "runtime/tmr/cpu_fail.h"
#include "runtime/tmr/dp_diag.h"
#include "runtime/tmr/dualport.h"
#include "runtime/tmr/rendezvous.h"
#include "runtime/tmr/vote.h"

namespace {

struct ElementCase {
    int16_t left, own, right;
    int16_t expect;
    int code;
};

TEST(ElementRule, EachCaseOfOneElement) {
    const ElementCase cases[] = {
        {4, 4, 4, 4, 7},        // all agree
        {4, 4, 9, 4, 3},        // own and left
        {9, 4, 4, 4, 6},        // own and right
        {9, 4, 9, 9, 5},        // the two neighbours outvote own
        {9, 5, 3, 5, 0},        // all differ: median (own is the median)
        {3, 9, 5, 5, 0},        // all differ: median is the right copy
        {-1, 7, -300, -1, 0},   // compared as signed 16-bit numbers
        {-32768, 32767, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int16_t l = c.left, o = c.own, r = c.right;
        EXPECT_EQ(voteblk16(&l, &o, &r, 2), c.code) << c.left << " " << c.own << " " << c.right;
        EXPECT_EQ(o, c.expect) << c.left << " " << c.own << " " << c.right;
    }
}

TEST(ElementRule, CodeIsTheAndOverTheBlockAndMedianSticksAtZero) {
    // Element 0: own+left (3); element 1: own+right (6) -> 3 & 6 = 2 (no agreement).
    int16_t l[3] = {1, 7, 5}, o[3] = {1, 2, 5}, r[3] = {8, 2, 5};
    EXPECT_EQ(voteblk16(l, o, r, 6), 2);
    // A median element forces 0 whatever follows.
    int16_t l2[2] = {1, 5}, o2[2] = {2, 5}, r2[2] = {3, 5};
    EXPECT_EQ(voteblk16(l2, o2, r2, 4), 0);
    EXPECT_EQ(o2[0], 2);
    // Odd byte counts drop the fraction; an empty block agrees.
    int16_t l3[2] = {1, 1}, o3[2] = {2, 2}, r3[2] = {1, 3};
    EXPECT_EQ(voteblk16(l3, o3, r3, 3), 5);
    EXPECT_EQ(o3[0], 1);
    EXPECT_EQ(o3[1], 2);   // second element untouched
    EXPECT_EQ(voteblk16(l3, o3, r3, 0), 7);
    EXPECT_EQ(voteblk16Nc(l, o, r, 0), 7);
}

TEST(ElementRule, TwoGoodCpusThatDifferTakeMedianWithZero) {
    // The failed neighbour contributes zeros: median(a, b, 0).
    int16_t dead[3] = {0, 0, 0};
    int16_t own[3] = {10, -10, 5};
    int16_t other[3] = {20, 30, 5};
    EXPECT_EQ(voteblk16(dead, own, other, 6), 0);
    EXPECT_EQ(own[0], 10);
    EXPECT_EQ(own[1], 0);
    EXPECT_EQ(own[2], 5);
}

TEST(ElementRule, MedianOfABlock) {
    int16_t l[4] = {9, 1, -5, 0}, o[4] = {5, 2, 7, 0}, r[4] = {3, 3, -6, 0};
    voteMedian16(l, o, r, 8);
    EXPECT_EQ(o[0], 5);
    EXPECT_EQ(o[1], 2);
    EXPECT_EQ(o[2], -5);
    EXPECT_EQ(o[3], 0);
}

TEST(BlockHelpers, Copy32rMovesUpOverlappingAndShzero) {
    uint8_t b[16];
    for (int i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(i + 1);
    copy32r(b, b + 4, 8);   // two words up by one word, overlapping
    const uint8_t want[16] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16};
    EXPECT_EQ(std::memcmp(b, want, 16), 0);
    int16_t z[3] = {1, 2, 3};
    shzero16(z, 5);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(z[1], 0);
    EXPECT_EQ(z[2], 3);
    int16_t src[3] = {1, -1, 5}, dst[3] = {};
    EXPECT_EQ(cpck16r(src, dst, 6), 5);
    EXPECT_EQ(dst[2], 5);
}

TEST(AgreementCodes, LtogAndCpuidxPerCpu) {
    struct Want { int idx[3]; int l3, l5, l6; };
    const Want want[3] = {{{2, 0, 1}, 5, 6, 3}, {{0, 1, 2}, 3, 5, 6}, {{1, 2, 0}, 6, 3, 5}};
    for (int cpu = 0; cpu < 3; ++cpu) {
        who_i_am = static_cast<int16_t>(cpu);
        init_tr_codes();
        EXPECT_EQ(cpuidx[0], want[cpu].idx[0]);
        EXPECT_EQ(cpuidx[1], want[cpu].idx[1]);
        EXPECT_EQ(cpuidx[2], want[cpu].idx[2]);
        EXPECT_EQ(ltog[3], want[cpu].l3);
        EXPECT_EQ(ltog[5], want[cpu].l5);
        EXPECT_EQ(ltog[6], want[cpu].l6);
        EXPECT_EQ(ltog[7], 7);
        for (int c : {0, 1, 2, 4}) EXPECT_EQ(ltog[c], 0);
        EXPECT_EQ(dp_rmt_right, 0x80D80000u);
        EXPECT_EQ(Sdp_rmt_left, 0x80E00000u);
    }
    who_i_am = 0;
    init_tr_codes();
}

TEST(AgreementCodes, WordCodesAndMaskAgreement) {
    EXPECT_EQ(agree_code(5, 5, 7), 3);
    EXPECT_EQ(agree_code(5, 7, 5), 6);
    EXPECT_EQ(agree_code(5, 7, 7), 5);
    EXPECT_EQ(agree_code(5, 5, 5), 7);
    EXPECT_EQ(agree_code(1, 2, 3), 0);
    for (int m = 0; m < 8; ++m) EXPECT_EQ(mask_agrees(m), m == 3 || m >= 5) << m;
}

TEST(CodedWords, TableAndCheck) {
    EXPECT_EQ(hamming[0], 0xF0F0);
    EXPECT_EQ(hamming[15], 0x0F0F);
    int valid = 0;
    for (uint32_t w = 0; w < 0x10000; ++w) {
        if (!ham_valid(static_cast<uint16_t>(w))) continue;
        ++valid;
        const int v = ham_value(static_cast<uint16_t>(w));
        EXPECT_EQ(w, hamming[v]);
    }
    EXPECT_EQ(valid, 16);   // exactly the sixteen code words
    EXPECT_FALSE(ham_valid(0xF0E1));
    EXPECT_FALSE(ham_valid(0x1234));
    EXPECT_EQ(tstham_l[0xA5], 25 - 5);
    EXPECT_EQ(tstham_h[0xA5], 256 - 20);
    EXPECT_EQ(tstham_l[0x12], 1);
}

TEST(RendezvousRules, SequenceAndTimeouts) {
    EXPECT_EQ(rdz_next_seq(255), 2);
    EXPECT_EQ(rdz_next_seq(9), 10);
    EXPECT_EQ(rdz_next_seq(254), 255);
    EXPECT_EQ(rdz_t1(0), 132000);
    EXPECT_EQ(rdz_t2(0), 264000);
    EXPECT_EQ(rdz_t1(100000), 100000);
    EXPECT_EQ(rdz_t2(100000), 200000);
    EXPECT_EQ(rdz_t1(300000), 300000);
    EXPECT_EQ(rdz_t2(300000), 300000);
}

TEST(DiagnosticAlarmWord, TestsOfGoodCpusAndVoteCounts) {
    int32_t results[12];
    for (auto& r : results) r = 1;
    int32_t slices[12] = {};
    EXPECT_EQ(dp_diag_alarm_word(results, slices, 7), 0);
    // C not good: A's left-neighbour (remote left) test failing sets 0x0004; C's own failing
    // tests set nothing.
    results[2] = 0;
    results[8] = 0;
    results[11] = 0;
    EXPECT_EQ(dp_diag_alarm_word(results, slices, 3), 0x0004);
    EXPECT_EQ(dp_diag_alarm_word(results, slices, 7), 0x0004 | 0x100 | 0x800);
    for (auto& r : results) r = 1;
    // Eleven failed votes with mask 3 counted on B; ten with mask 6 on A count nothing.
    slices[4 + 1] = 11;
    slices[0 + 3] = 10;
    slices[8 + 3] = 12;   // C, mask 6
    slices[0 + 2] = 11;   // A, mask 5
    EXPECT_EQ(dp_diag_alarm_word(results, slices, 7), 0x40000 | 0x100000 | 0x2000);
}

TEST(SmallServices, SlotsRandAndRevisionTexts) {
    EXPECT_EQ(TornadoKZVMECheckSlot(1), -1);
    EXPECT_EQ(TornadoKZVMECheckSlot(18), -1);
    EXPECT_EQ(TornadoKZVMECheckSlot(2), 0);
    EXPECT_EQ(TornadoKZVMECheckSlot(17), 0);
    EXPECT_EQ(TornadoKZGetVMEBaseAddress(2), 0x80000000u);
    EXPECT_EQ(TornadoKZGetVMEBaseAddress(3), 0x80080000u);
    randum_seed = 7;
    EXPECT_EQ(KZ_Rand(0), 0u);
    EXPECT_EQ(randum_seed, 7u * 1056777u + 0x40001u);
    for (int i = 0; i < 100; ++i) EXPECT_LT(KZ_Rand(10), 10u);
    EXPECT_STREQ(IntToRev[0], "xxx");
    EXPECT_STREQ(IntToRev[1], "NEW");
    EXPECT_STREQ(IntToRev[27], "Z");
    EXPECT_STREQ(IntToRev[53], "AZ");
}

TEST(Statistics, FailCountsByMaskAndForgive) {
    who_i_am = 1;
    std::memset(TMR_VoteFail, 0, sizeof TMR_VoteFail);
    TMR_VoteFailForgive[1] = 0;
    LogVoteFail(5);
    LogVoteFail(9);
    EXPECT_EQ(TMR_VoteFail[5], 1);
    EXPECT_EQ(TMR_VoteFail[8], 1);
    EXPECT_EQ(TMR_VoteFailForgive[1], 1000);
    for (int i = 0; i < 1001; ++i) LogVoteOK(7);
    EXPECT_EQ(TMR_VoteFailForgive[1], 0);
    who_i_am = 0;
}

}  // namespace
