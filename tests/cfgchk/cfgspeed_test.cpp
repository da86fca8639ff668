// Speed, start and critical-speed checks on the real program's sheets. Each case starts from a
// consistent automatic-sequence configuration taken into force under the permissive, changes a
// few settings and reads the latch inputs the checks compute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/framework/harness/logic_harness.h"

namespace {

// Passed as the first argument of every run_passes call in this file; the second argument is the
// number of passes.
constexpr int kR160 = 5;

using Setting = std::pair<const char*, double>;

// Stored settings (start list entries, setpoint list entries) and the probe values of the fast
// group that the checks read.
constexpr const char* kNoSeq = "CNFG_START.CONFIG_B.IN_4";
constexpr const char* kIdleRated = "CNFG_START.CONFIG_B.IN_5";
constexpr const char* kAutoSeq = "CNFG_START.CONFIG_B.IN_6";
constexpr const char* kUseIdle2 = "CNFG_START.CONFIG_B.IN_7";
constexpr const char* kUseIdle3 = "CNFG_START.CONFIG_B.IN_8";
constexpr const char* kTurbTemp = "CNFG_START.CONFIG_B.IN_10";
constexpr const char* kUseWarm = "CNFG_START.CONFIG_B.IN_13";
constexpr const char* kStartTemp = "CNFG_START.CONFIG_B.IN_14";
constexpr const char* kUseSt2 = "CNFG_START.CONFIG_B.IN_15";
constexpr const char* kIdle1 = "CNFG_START.CONFIG_A.IN_1";
constexpr const char* kIdle2 = "CNFG_START.CONFIG_A.IN_11";
constexpr const char* kIdle3 = "CNFG_START.CONFIG_A.IN_18";
constexpr const char* kHotRst = "CNFG_START.CONFIG_A.IN_26";
constexpr const char* kMaxGov = "CNFG_SETPT.CONFIG_A.IN_3";
constexpr const char* kMinGov = "CNFG_SETPT.CONFIG_A.IN_5";
constexpr const char* kCritRate = "CNFG_SETPT.CONFIG_A.IN_6";
constexpr const char* kHigh1 = "CNFG_SETPT.CONFIG_A.IN_7";
constexpr const char* kLow1 = "CNFG_SETPT.CONFIG_A.IN_8";
constexpr const char* kHigh2 = "CNFG_SETPT.CONFIG_A.IN_9";
constexpr const char* kLow2 = "CNFG_SETPT.CONFIG_A.IN_10";
constexpr const char* kHigh3 = "CNFG_SETPT.CONFIG_A.IN_11";
constexpr const char* kLow3 = "CNFG_SETPT.CONFIG_A.IN_12";
constexpr const char* kBand1 = "CNFG_SETPT.CONFIG_B.IN_1";
constexpr const char* kBand2 = "CNFG_SETPT.CONFIG_B.IN_2";
constexpr const char* kBand3 = "CNFG_SETPT.CONFIG_B.IN_3";
constexpr const char* kSlowRate = "CNFG_SETPT.SLOW_RATE_OFFLINE.IN";
// The three probe names are held, not stored through set, so a test that unholds one must hold its
// base value again before the next case.
constexpr const char* kLow1Probe = "CNFG_SPEED.SPD1_LOW_SP.A_NAME";
constexpr const char* kLow2Probe = "CNFG_SPEED.LOWSP2_SW.A_SW";
constexpr const char* kUsed2Probe = "CNFG_SPEED.SPD2_USED.B_NAME";

// Latch inputs of the checks, by input number.
const std::vector<std::pair<int, const char*>> kLatchInputs = {
    {84, "CRIT_CHECK_IDLE1.IDLE1_IN_CRIT.AND"},     {85, "CRIT_CHECK_IDLE2.IDLE2_IN_CRIT.AND"},
    {86, "CRIT_CHECK_IDLE3.IDLE3_IN_CRIT.AND"},     {87, "CNFG_CHECK_SPEED.MIN_SPD_ERROR_OR.OR"},
    {88, "CNFG_CHECK_SPEED.IDL_ERROR.AND"},          {89, "CNFG_CHECK_SPEED.IDL_2_ERR.AND"},
    {90, "CNFG_CHECK_SPEED.IDL_3_ERR.AND"},          {91, "CNFG_CHECK_SPEED.IDL_2_ERR2.AND"},
    {92, "CNFG_CHECK_SPEED.IDL_3_ERR2.AND"},         {93, "CNFG_CHECK_HC.IDLE2_RATE_CHK_OR.OR"},
    {94, "CNFG_CHECK_HC.IDLE3_RATE_CHK_OR.OR"},      {95, "CNFG_CHECK_HC.RATED_RATE_CHK_OR.OR"},
    {96, "CNFG_CHECK.CRIT_RATE.AND"},                {97, "CNFG_CHECK.CRIT_ER_NI.B_SW"},
    {98, "CONF_CHK_3.CRIT_IDLE.OR"},                 {99, "CONF_CHK_4.CRIT_MINGOV.OR"},
    {100, "CONF_CHK_5.CRIT_MINMAX.OR"},              {101, "CNFG_CHECK_SPEED.MIN_MAX_ERR.AND"},
    {114, "CNFG_CHECK_HC.HOURS_CHK.AND"},            {115, "CNFG_CHECK_HC.RST_TIMER_ERR.AND"},
    {116, "CNFG_CHECK_TEMP.TEMP_CFG.OR"},            {137, "MPU.SPD3_GT_MAX.AND"},
    {138, "MPU.SP3_MINERR.AND"},
};

// The search is linear. An unknown number is reported with ADD_FAILURE because gtest's fatal
// macros need a void function; the first name is then returned so that the caller still has a
// usable one, and the test goes on as failed.
const char* input(int n) {
    for (const auto& [k, name] : kLatchInputs)
        if (k == n) return name;
    ADD_FAILURE() << "no latch input " << n;
    return kLatchInputs[0].second;
}

// gtest builds a new fixture for each test, so settings and holds never carry over between tests.
// Within one test they add up: each apply changes only the names it lists, and later steps build
// on the earlier ones.
struct Speed : ::testing::Test {
    LogicHarness h;
    void SetUp() override {
        // 200 is below both idle 1 (1000) and minimum governor (3000), which keeps check 87 clear
        // until a test raises a probe level.
        h.hold(kLow1Probe, 200);
        h.hold(kLow2Probe, 200);
        h.hold(kUsed2Probe, 0);
        h.hold("CNFG_SPEED.SPD3_USED.B_NAME", 0);
        h.hold("START.ZSTRTR.ZMINUS1_B", 0);
        // With the permissive at 1, stored settings reach the checks. At 0 they stay without
        // effect, which ListsHoldOutsideThePermissive relies on.
        h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
        // An automatic sequence with three idles below minimum governor, no critical band.
        apply({{kNoSeq, 0}, {kAutoSeq, 1}, {kUseIdle2, 1}, {kUseIdle3, 1}, {kMinGov, 3000}, {kMaxGov, 3700},
               {kHotRst, 3200}, {kHigh1, 2600}, {kLow1, 2400}, {kHigh2, 2800}, {kLow2, 2700}, {kHigh3, 2950},
               {kLow3, 2900}});
    }
    // The setter follows the signal's own type: for 'B' any nonzero value is true, for 'I' the
    // fraction is cut off, and the rest is narrowed to float. Not-a-number may only go to a real
    // setting, since converting it to int32_t is undefined.
    void set(const char* name, double v) {
        if (h.type(name) == 'B')
            h.set_bool(name, v != 0);
        else if (h.type(name) == 'I')
            h.set_int(name, static_cast<int32_t>(v));
        else
            h.set_real(name, static_cast<float>(v));
    }
    // All settings are stored before the first pass runs, so the checks see a change of several
    // values as one step. Moving both governor limits and the hot-reset level, for instance, never
    // shows a half-changed range.
    void apply(std::initializer_list<Setting> s) {
        for (const auto& [name, v] : s) set(name, v);
        h.run_passes(kR160, 2);
    }
    int32_t in(int n) const { return h.boolean(input(n)); }
    // The latch inputs that are set, in number order.
    std::vector<int> raised() const {
        // The order comes from kLatchInputs, so expected lists have to be in ascending number
        // order. Comparing the whole list also catches a check that fires without being expected,
        // which reading a single input would miss.
        std::vector<int> out;
        for (const auto& [k, name] : kLatchInputs)
            if (h.boolean(name)) out.push_back(k);
        return out;
    }
};

// The exact raised() comparisons in the other tests depend on this baseline: the idles rise and
// stay below minimum governor 3000, and the hot-reset level 3200 lies within 3000..3700.
TEST_F(Speed, ConsistentConfigurationRaisesNothing) { EXPECT_EQ(raised(), std::vector<int>{}); }

TEST_F(Speed, DefaultGovernorRangeIsAnError) {
    // A second harness is needed because SetUp has already stored a valid governor range in h.
    // Here maximum governor keeps its default of 1.0, and check 101 reports the range.
    LogicHarness fresh;
    fresh.run_passes(kR160, 20);
    EXPECT_EQ(fresh.real("CNFG_SETPT.MAX_GOV.A_NAME"), 1.0f);
    EXPECT_EQ(fresh.boolean(input(101)), 1);
}

TEST_F(Speed, WithoutAStartSequenceOnlyTheUngatedChecksCount) {
    // Every gated check would fire in the automatic sequence with these settings.
    apply({{kBand1, 0}, {kIdle1, 3100}, {kIdle2, 900}, {kIdle3, 800}, {"CNFG_START.CONFIG_A.IN_8", 9},
           {"CNFG_START.CONFIG_A.IN_15", 9}, {"CNFG_START.CONFIG_A.IN_22", 9}, {kHotRst, 1},
           {"CNFG_START.CONFIG_A.IN_4", 50}, {kStartTemp, 1}, {kTurbTemp, 0}, {kSlowRate, 60}});
    // Shows that the settings really do raise checks while the sequence is selected: idle 1 at
    // 3100 is above minimum governor, and idle 2 at 900 is below idle 1. Without this the empty
    // list below would prove nothing.
    EXPECT_GT(raised().size(), 5u);
    // Only the sequence selection changes, so the cleared list is due to the gate alone. Band 1
    // has to be off here, as a band in use without a sequence raises check 97.
    apply({{kNoSeq, 1}, {kAutoSeq, 0}, {kIdleRated, 0}});
    EXPECT_EQ(h.boolean("CNFG_CHECK.OTHR_STRT.OR"), 0);
    EXPECT_EQ(raised(), std::vector<int>{});
}

TEST_F(Speed, IdleInsideACriticalBandIncludesBothLimits) {
    struct Case {
        double idle;
        int inside;
    };
    apply({{kBand1, 1}});
    // SetUp places band 1 at 2400..2600. The cases take both limits, the middle, and one step
    // outside at each end.
    for (const Case c : {Case{2400, 1}, Case{2600, 1}, Case{2500, 1}, Case{2399, 0}, Case{2601, 0}}) {
        apply({{kIdle1, c.idle}});
        EXPECT_EQ(in(84), c.inside) << c.idle;
    }
    // Idle 2 in band 2 and idle 3 in band 3: each only with the band before it in use.
    apply({{kIdle1, 1000}, {kIdle2, 2750}, {kIdle3, 2900}});
    // Only band 1 is in use so far, so idle 2 at 2750 (band 2700..2800) and idle 3 at 2900, on the
    // lower limit of 2900..2950, are not reported yet.
    EXPECT_EQ(in(85), 0);
    EXPECT_EQ(in(86), 0);
    apply({{kBand2, 1}});
    EXPECT_EQ(in(85), 1);
    EXPECT_EQ(in(86), 0);
    apply({{kBand3, 1}});
    EXPECT_EQ(in(86), 1);
    // Bands 2 and 3 still have their own settings at 1. Switching band 1 off takes them out of use
    // as well, because each band depends on the one before it.
    apply({{kBand1, 0}});
    EXPECT_EQ(h.boolean("CNFG_CHECK.CRIT_BAND2.AND"), 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK.CRIT_BAND3.AND"), 0);
    EXPECT_EQ(in(85), 0);
    EXPECT_EQ(in(86), 0);
}

TEST_F(Speed, BothSequencesMeanIdleRatedAndIdle2And3AreIgnored) {
    apply({{kIdle2, 900}, {kIdle3, 800}});  // idle 1 > idle 2 > idle 3
    EXPECT_EQ(in(91), 1);
    EXPECT_EQ(in(92), 1);
    // The automatic sequence is still selected from SetUp, so both settings are now 1 and
    // idle/rated wins. Idle 2 and 3 keep their wrong order but no longer count.
    apply({{kIdleRated, 1}});
    EXPECT_EQ(h.boolean("CNFG_CHECK.AUTO_SEQX.AND"), 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK.IDLE_RTD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_START.IDLE_2_ASEQ.AND"), 0);
    EXPECT_EQ(raised(), std::vector<int>{});
    // In the automatic sequence the same idle 1 value would also raise 91, for being above idle 2.
    // Here 88 stands alone, which shows that the idle order check is off.
    apply({{kIdle1, 3000}});  // idle/rated checks still apply: idle 1 at minimum governor
    EXPECT_EQ(raised(), std::vector<int>{88});
}

TEST_F(Speed, CriticalBandWithoutAStartSequence) {
    // Band 1 reaching minimum governor, its limits reversed and below idle 1.
    apply({{kBand1, 1}, {kHigh1, 500}, {kLow1, 3100}, {kIdle1, 3200}});
    EXPECT_EQ(in(97), 0);
    // Check 98 comes from idle 1 at 3200 lying above the band's lower limit 3100, and check 100
    // from that lower limit lying above the upper limit 500.
    EXPECT_EQ(in(98), 1);
    EXPECT_EQ(in(100), 1);
    // Without a sequence the limit checks drop out, and check 97 reports the band itself as
    // configured with no start sequence to use it.
    apply({{kNoSeq, 1}, {kAutoSeq, 0}});
    EXPECT_EQ(in(97), 1);
    EXPECT_EQ(in(98), 0);
    EXPECT_EQ(in(99), 0);
    EXPECT_EQ(in(100), 0);
}

TEST_F(Speed, CriticalBandLimitChecksCountEquality) {
    struct Case {
        double low, high;
        std::vector<int> raised;
    };
    // Idle 2 and 3 off: they are checked against the bands too.
    apply({{kBand1, 1}, {kUseIdle2, 0}, {kUseIdle3, 0}});
    const Case cases[] = {
        {1000, 2000, {98, 84}},  // idle 1 (1000) at the lower limit: inside the band and not above it
        {1001, 2000, {}},
        {1500, 3000, {99}},      // upper limit at minimum governor
        {2000, 2000, {100}},     // lower limit equal to the upper
        {2100, 2000, {100}},
    };
    for (const auto& c : cases) {
        apply({{kLow1, c.low}, {kHigh1, c.high}});
        // The case table may list its numbers in any order (the first has 98 before 84), while
        // raised() returns them ascending, so a sorted copy is compared.
        std::vector<int> want = c.raised;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(raised(), want) << c.low << ".." << c.high;
    }
}

// Each band's compare and gate blocks show that band's limits, for every idle and limit check:
// bands 2400..2600, 2700..2800 and 2900..2950 (band 3's lower limit moved per stage).
TEST_F(Speed, EachBandsBlocksShowThatBand) {
    // A pin name is the prefix, the band number 1 to 3, and the suffix; band[] holds the expected
    // state for each band in that order. The latch inputs merge the bands, so only these pins show
    // which band caused a result.
    struct Row {
        const char *prefix, *suffix;
        int band[3];
    };
    auto check = [&](std::initializer_list<Row> rows) {
        for (const Row& r : rows)
            for (int b = 0; b < 3; ++b) {
                const std::string pin = r.prefix + std::to_string(b + 1) + r.suffix;
                EXPECT_EQ(h.boolean(pin), r.band[b]) << pin;
            }
    };
    // All three idles get the same speed, so the blocks of each idle must show the same pattern.
    auto idles = [&](double v) { apply({{kIdle1, v}, {kIdle2, v}, {kIdle3, v}}); };
    // The values separate the bands. Minimum governor 2790 is above band 1's upper limit 2600 but
    // below 2800 and 2950, giving {0, 1, 1} in CONF_CHK_4. Band 3's lower limit 2960 exceeds its
    // upper 2950, so CONF_CHK_5 shows only band 3.
    apply({{kBand1, 1}, {kBand2, 1}, {kBand3, 1}, {kMinGov, 2790}, {kLow3, 2960}});
    // 2750 is above the lower limits 2400 and 2700 but not 2960, and below the upper limits 2800
    // and 2950 but not 2600. Only band 2 passes both compares.
    idles(2750);
    check({{"CRIT_CHECK_IDLE1.HIGH_LIM_", ".A_COMPARE", {0, 1, 1}}, {"CRIT_CHECK_IDLE1.LOW_LIM_", ".A_COMPARE", {1, 1, 0}},
           {"CRIT_CHECK_IDLE1.CRIT_BAND", ".AND", {0, 1, 0}},      {"CRIT_CHECK_IDLE2.HIGH_LIM_", ".A_COMPARE", {0, 1, 1}},
           {"CRIT_CHECK_IDLE2.LOW_LIM_", ".A_COMPARE", {1, 1, 0}}, {"CRIT_CHECK_IDLE2.CRIT_BAND", ".AND", {0, 1, 0}},
           {"CRIT_CHECK_IDLE3.HIGH_LIM_", ".A_COMPARE", {0, 1, 1}}, {"CRIT_CHECK_IDLE3.LOW_LIM_", ".A_COMPARE", {1, 1, 0}},
           {"CRIT_CHECK_IDLE3.CRIT_BAND", ".AND", {0, 1, 0}},      {"CONF_CHK_3.BND", "_CHK.A_COMPARE", {1, 1, 0}},
           {"CONF_CHK_3.USE_BND", ".AND", {1, 1, 0}},              {"CONF_CHK_4.BND", "_CHK.A_COMPARE", {0, 1, 1}},
           {"CONF_CHK_4.USE_BND", ".AND", {0, 1, 1}},              {"CONF_CHK_5.BND", "_CHK.A_COMPARE", {0, 0, 1}},
           {"CONF_CHK_5.USE_BND", ".AND", {0, 0, 1}}});
    // Equal values: band 2's upper limit against idle and minimum governor, band 3's limits.
    apply({{kMinGov, 2800}, {kLow3, 2950}});
    idles(2800);
    check({{"CRIT_CHECK_IDLE1.HIGH_LIM_", ".A_EQUAL", {0, 1, 0}}, {"CRIT_CHECK_IDLE2.HIGH_LIM_", ".A_EQUAL", {0, 1, 0}},
           {"CRIT_CHECK_IDLE3.HIGH_LIM_", ".A_EQUAL", {0, 1, 0}}, {"CONF_CHK_4.BND", "_CHK.A_EQUAL", {0, 1, 0}},
           {"CONF_CHK_5.BND", "_CHK.A_EQUAL", {0, 0, 1}}});
    // Band 2's lower limit against the idles.
    idles(2700);
    check({{"CRIT_CHECK_IDLE1.LOW_LIM_", ".A_EQUAL", {0, 1, 0}}, {"CRIT_CHECK_IDLE2.LOW_LIM_", ".A_EQUAL", {0, 1, 0}},
           {"CRIT_CHECK_IDLE3.LOW_LIM_", ".A_EQUAL", {0, 1, 0}}, {"CONF_CHK_3.BND", "_CHK.A_EQUAL", {0, 1, 0}}});
}

TEST_F(Speed, StartRatesAgainstTheHotRate) {
    struct Row {
        int input;
        const char* cold;
        const char* warm;
        const char* hot;
    };
    const Row rows[] = {
        {93, "CNFG_START.CONFIG_A.IN_8", "CNFG_START.CONFIG_A.IN_9", "CNFG_START.CONFIG_A.IN_10"},
        {94, "CNFG_START.CONFIG_A.IN_15", "CNFG_START.CONFIG_A.IN_16", "CNFG_START.CONFIG_A.IN_17"},
        {95, "CNFG_START.CONFIG_A.IN_22", "CNFG_START.CONFIG_A.IN_23", "CNFG_START.CONFIG_A.IN_24"},
    };
    struct Case {
        double cold, warm, hot;
        int use_warm, error;
    };
    // A cold rate above the hot rate is an error and equal rates are not: 5.001 against 5 fires, 5
    // against 5 does not. The warm rate counts only with use_warm set, so 4, 9, 5 passes without
    // it and fails with it.
    const Case cases[] = {
        {5, 5, 5, 0, 0}, {5.001, 5, 5, 0, 1}, {4, 9, 5, 0, 0}, {4, 9, 5, 1, 1}, {4, 5, 5, 1, 0}, {4, 4, 5, 1, 0},
    };
    for (const auto& r : rows)
        for (const auto& c : cases) {
            apply({{r.cold, c.cold}, {r.warm, c.warm}, {r.hot, c.hot}, {kUseWarm, static_cast<double>(c.use_warm)}});
            EXPECT_EQ(in(r.input), c.error) << r.input << ": " << c.cold << " " << c.warm << " " << c.hot;
            // The full list shows that the error stays with its own idle or rated group and does
            // not reach the other two rate checks.
            EXPECT_EQ(raised(), c.error ? std::vector<int>{r.input} : std::vector<int>{});
            // Returns the group to equal rates, which pass whatever use_warm the last case left
            // behind. Otherwise its error would show up in the next group's list.
            apply({{r.cold, 5}, {r.warm, 5}, {r.hot, 5}});
        }
    // Idle 3 rates count only with idle 2 and 3 configured.
    apply({{"CNFG_START.CONFIG_A.IN_15", 9}});
    EXPECT_EQ(in(94), 1);
    apply({{kUseIdle3, 0}});
    EXPECT_EQ(in(94), 0);
}

TEST_F(Speed, HotResetLevelOutsideTheGovernorRange) {
    struct Case {
        double min_gov, max_gov, level;
        int error;
    };
    // Being equal to either governor limit clears the error, even when the level is beyond the
    // other limit. The last two cases show this with a maximum of 2000 below the minimum of 3000.
    const Case cases[] = {
        {3000, 3700, 3200, 0}, {3000, 3700, 2000, 1}, {3000, 3700, 4000, 1},
        {3000, 3700, 3000, 0}, {3000, 3700, 3700, 0},
        {3000, 2000, 3000, 0},  // equal to minimum governor, above the (lower) maximum
        {3000, 2000, 2000, 0},  // equal to maximum governor, below minimum
    };
    for (const auto& c : cases) {
        apply({{kMinGov, c.min_gov}, {kMaxGov, c.max_gov}, {kHotRst, c.level}});
        // Only check 115 is read, because the cases with the maximum below the minimum raise check
        // 101 too.
        EXPECT_EQ(in(115), c.error) << c.min_gov << " " << c.max_gov << " " << c.level;
    }
    apply({{kMinGov, 3000}, {kMaxGov, 3700}, {kHotRst, 1}});
    EXPECT_EQ(in(115), 1);
    // The level of 1 is still out of range; selecting kTurbTemp is what switches the hot-reset
    // level check off.
    apply({{kTurbTemp, 1}});
    EXPECT_EQ(in(115), 0);
}

TEST_F(Speed, FailedSpeedLevelsAndIdleOrder) {
    struct Case {
        std::vector<Setting> s;
        std::vector<int> raised;
    };
    // Equality counts as an error throughout: idle 2 at 1000 equals idle 1 and raises 91, and idle
    // 3 at 1500 equals idle 2 and raises 92. With idle 2 at 3000 and idle 3 at 3100 the order is
    // still right, so only the minimum governor checks 89 and 90 fire.
    const std::vector<Case> cases = {
        {{{kLow1Probe, 3000}}, {87}},  // equal to minimum governor counts
        {{{kLow1Probe, 1000}}, {87}},  // equal to idle 1
        {{{kLow2Probe, 3000}}, {}},    // probe 2 not used
        {{{kLow2Probe, 3000}, {kUsed2Probe, 1}}, {87}},
        {{{kIdle1, 3000}}, {88, 91}},  // and above idle 2
        {{{kIdle2, 3000}, {kIdle3, 3100}}, {89, 90}},
        {{{kIdle2, 1000}}, {91}},
        {{{kIdle3, 1500}}, {92}},
        {{{kMaxGov, 3000}}, {101, 115}},  // the hot-reset level (3200) is now above maximum governor
    };
    for (const auto& c : cases) {
        // The cases mix stored settings with probe values, so hold is used for both instead of
        // apply.
        for (const auto& [name, v] : c.s) h.hold(name, v);
        h.run_passes(kR160, 2);
        EXPECT_EQ(raised(), c.raised) << c.s[0].first << " " << c.s[0].second;
        for (const auto& [name, v] : c.s) h.unhold(name);
        // The unhold above also drops the hold that SetUp placed on a probe name, so the three
        // base values are held again.
        h.hold(kLow1Probe, 200);
        h.hold(kLow2Probe, 200);
        h.hold(kUsed2Probe, 0);
        // Writes back the base value of every stored setting the cases touch. A new case that
        // changes another setting needs it added here.
        apply({{kIdle1, 1000}, {kIdle2, 1500}, {kIdle3, 2000}, {kMaxGov, 3700}});
        // A fatal assertion ends the test if a case leaves an error behind, as every later list
        // would then be wrong as well.
        ASSERT_EQ(raised(), std::vector<int>{});
    }
}

TEST_F(Speed, CriticalBandRateAgainstSlowRateBeforeAStart) {
    apply({{kBand1, 1}, {kSlowRate, 50}, {kCritRate, 50}});
    EXPECT_EQ(in(96), 1);  // equal rates count
    // The rates are still equal, so the check clears only because this signal is 1.
    h.hold("START.ZSTRTR.ZMINUS1_B", 1);
    h.run_passes(kR160, 2);
    EXPECT_EQ(in(96), 0);
    // Has to return to 0 first; otherwise the clear result at 50.5 could come from the start
    // signal and not from the rate being above 50.
    h.hold("START.ZSTRTR.ZMINUS1_B", 0);
    apply({{kCritRate, 50.5}});
    EXPECT_EQ(in(96), 0);
    // A rate of 10 against the slow rate of 50 would be an error, but with band 1 off the rate is
    // not checked.
    apply({{kBand1, 0}, {kCritRate, 10}});
    EXPECT_EQ(in(96), 0);
}

TEST_F(Speed, StartTemperaturesNeedTheirInputs) {
    struct Case {
        int start_temp, st2, turb_temp, ai1, ai2, error;
    };
    // Either temperature setting needs input 1. Input 2 is needed only when st2 is set together
    // with start_temp, and st2 alone, as in the last case, needs nothing.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0}, {1, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 1, 0},
        {0, 0, 1, 0, 0, 1}, {0, 0, 1, 1, 0, 0}, {0, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The inputs are held before apply because apply runs the passes that evaluate them.
        h.hold("AI_MUX.START_TEMP_1_USED.B_NAME", c.ai1);
        h.hold("AI_MUX.START_TEMP_2_USED.B_NAME", c.ai2);
        apply({{kStartTemp, static_cast<double>(c.start_temp)}, {kUseSt2, static_cast<double>(c.st2)},
               {kTurbTemp, static_cast<double>(c.turb_temp)}});
        EXPECT_EQ(in(116), c.error) << c.start_temp << c.st2 << c.turb_temp << c.ai1 << c.ai2;
    }
}

TEST_F(Speed, Probe3FrequencyRangeAndFailedLevel) {
    struct Case {
        int used, teeth;
        double gear, max_speed, low;
        int range_error, low_error;
    };
    // With 60 teeth and a gear ratio of 1, the frequency in Hz equals the speed in rpm, so 35000
    // reaches the limit and 34999 does not. The failed level of 1000 is above 2.04 % of 35000,
    // which is 714, so those cases test the range alone. With the probe unused neither check
    // fires.
    const Case cases[] = {
        {1, 60, 1, 35000, 1000, 1, 0},  // exactly 35000 Hz
        {1, 60, 1, 34999, 1000, 0, 0},
        {0, 60, 1, 40000, 100, 0, 0},
        {1, 60, 1, 30000, 600, 0, 1},  // 2.04 % of 30000 is 612
        {1, 60, 1, 30000, 620, 0, 0},
    };
    for (const auto& c : cases) {
        h.hold("CNFG_SPEED.SPD3_USED.B_NAME", c.used);
        h.hold("CNFG_SPEED.TEETH3_SW.I_SW", c.teeth);
        h.hold("CNFG_SPEED.GEAR3_SW.A_SW", c.gear);
        h.hold("CNFG_SPEED.MAXSPD3_SW.A_SW", c.max_speed);
        h.hold("CNFG_SPEED.LOWSP3_SW.A_SW", c.low);
        h.run_passes(kR160, 2);
        EXPECT_EQ(in(137), c.range_error) << c.max_speed;
        EXPECT_EQ(in(138), c.low_error) << c.low;
    }
    // Reads what the last case left behind: 30000 rpm with 60 teeth and ratio 1 gives 30000 Hz.
    // Changing that case changes this value.
    EXPECT_EQ(h.real("MPU.MAX_SPD_HZ3.MULTIPLY"), 30000.0f);
}

TEST_F(Speed, NotANumberSettingHoldsTheCompare) {
    const float nan = std::nanf("");
    // A compare that was set stays set, one that was clear stays clear.
    apply({{kIdle1, 3000}});
    // The compare must be set before the setting becomes not-a-number, or the next step could not
    // show that it is held.
    ASSERT_EQ(in(88), 1);
    apply({{kIdle1, nan}});
    EXPECT_EQ(in(88), 1);
    // The equal output is not held: it drops although idle 1 had equalled minimum governor, while
    // check 88 stays set.
    EXPECT_EQ(h.boolean("CNFG_CHECK_SPEED.IDLE_ER.A_EQUAL"), 0);
    apply({{kIdle1, 1000}});
    EXPECT_EQ(in(88), 0);
    // The opposite direction: 88 and 101 are both clear when minimum governor becomes
    // not-a-number, and both stay clear.
    apply({{kMinGov, nan}});
    EXPECT_EQ(in(88), 0);
    EXPECT_EQ(in(101), 0);
    EXPECT_EQ(h.boolean("CNFG_CHECK_SPEED.MIN_MAX_ER.A_EQUAL"), 0);
    // A strict compare keeps its state too: the hot rate not a number after a cold-rate error.
    apply({{kMinGov, 3000}, {"CNFG_START.CONFIG_A.IN_8", 9}});
    ASSERT_EQ(in(93), 1);
    // The cold rate of 9 had raised 93 against the hot rate. With no valid hot rate to compare,
    // the error remains.
    apply({{"CNFG_START.CONFIG_A.IN_10", nan}});
    EXPECT_EQ(in(93), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK_HC.IDLE2_RATE.A_EQUAL"), 0);
}

TEST_F(Speed, ListsHoldOutsideThePermissive) {
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 0);
    apply({{kIdle1, 3000}, {kBand1, 1}, {kMaxGov, 2000}, {"CNFG_SETPT.CONFIG_I.IN_1", 2}});
    EXPECT_EQ(raised(), std::vector<int>{});
    EXPECT_EQ(h.boolean("CNFG_CHECK.USE_RMTSPD.B_NAME"), 0);
    h.hold("MASTER.IO_LOCK_OR_PWR.B_NAME", 1);
    // One pass with the permissive back is enough for the values stored earlier to take effect:
    // idle 1 at 3000 equals minimum governor (88), and maximum governor 2000 is below it (101).
    h.run_passes(kR160, 1);
    EXPECT_EQ(in(88), 1);
    EXPECT_EQ(in(101), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK.CRIT_BAND1.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_CHECK.USE_RMTSPD.B_NAME"), 1);
    EXPECT_EQ(h.boolean("CNFG_SETPT.USE_RMT_KW_SP.B_NAME"), 0);
    EXPECT_EQ(h.real("IFACE_IN_SPEED.IDLE_1.A_NAME"), 3000.0f);
}

TEST_F(Speed, SequenceTargetsForTheSpeedReference) {
    struct Case {
        int auto_seq, idle_rated;
        float target;
        int no_idle;
    };
    apply({{"CNFG_START.CONFIG_A.IN_2", 3500}, {"CNFG_START.CONFIG_A.IN_25", 3550}});
    // The two rated speeds differ so that the target shows its source: 3550 for the automatic
    // sequence, 3500 for idle/rated, which also wins when both are selected. With neither, the
    // target is minimum governor, 3000 from SetUp, and NO_IDLE is set.
    for (const Case c : {Case{1, 0, 3550, 0}, Case{0, 1, 3500, 0}, Case{1, 1, 3500, 0}, Case{0, 0, 3000, 1}}) {
        apply({{kAutoSeq, static_cast<double>(c.auto_seq)}, {kIdleRated, static_cast<double>(c.idle_rated)}});
        EXPECT_EQ(h.real("SPDC.RATED_SELD.A_SW"), c.target) << c.auto_seq << c.idle_rated;
        EXPECT_EQ(h.boolean("SPDC.NO_IDLE.AND"), c.no_idle);
    }
}

}  // namespace
