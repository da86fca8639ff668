// The forms sheets are written in, on three trial declarations: a speed channel with generated
// wiring, an optimising PID whose records the kind places and binds, and an 80-input event
// latch whose tables, texts and service entry are generated; ranges, folder reads, placement
// and harness holds along the way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "appgen/sheets/SPD.h"
#include "runtime/blocks/latch_ae_access.h"
#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int R10 = 1, R20 = 2, R80 = 4;

bool in_tmr_section(const void* p) {
    const char* lo = static_cast<const char*>(tmr_section_start());
    const char* c = static_cast<const char*>(p);
    return c >= lo && c < lo + tmr_section_length();
}

// One R10 pass of the speed channels with fresh image words (the update counter advances).
void channel_pass(LogicHarness& h, int status, int count, int counter) {
    for (int c = 1; c <= 2; ++c) {
        std::string p = "IO_IN.SS" + std::to_string(c) + "_W_";
        h.set_int(p + "0.I_NAME", status);
        h.set_int(p + "1.I_NAME", 0);
        h.set_int(p + "2.I_NAME", counter);
        h.set_int(p + "3.I_NAME", count & 0xFFFF);
        h.set_int(p + "4.I_NAME", (count >> 16) & 0xFFFF);
    }
    h.run_passes(R10, 1);
}

TEST(AppdataTrial, ChannelWiringPointsAtTheInstancesPinsAndStateWords) {
    LogicHarness h;
    const blk::SpeedSensor& b = app::SPD::SS_02::blk;
    EXPECT_EQ(b.AI_SS, h.address("SPD.SS_02.AI_SS"));
    EXPECT_EQ(b.OPENW_ST, h.address("SPD.SS_02.OPENW_ST"));
    EXPECT_EQ(b.LATCH_DLY, h.address("SPD.SS_02.LATCH_DLY"));
    EXPECT_EQ(b.max_speed, app::SPD::SS_02::st::MAX_SPEED.addr());
    EXPECT_EQ(b.last_test, app::SPD::SS_02::st::LAST_TEST.addr());
    EXPECT_NE(b.score, app::SPD::SS_01::blk.score);
    EXPECT_TRUE(in_tmr_section(b.score));
}

TEST(AppdataTrial, ChannelsConvertCountsAndFollowTheGoodCpuMask) {
    LogicHarness h;
    // Placeholder start values are the declared ones, not 0.
    EXPECT_EQ(h.real("CNFG_SPEED.SPD1_MAXSPD.A_NAME"), 5000.0f);
    EXPECT_EQ(h.integer("CNFG_SPEED.SPD1_TEETH.I_NAME"), 60);
    channel_pass(h, 1, 0, 0);   // module failed: configure, fault, a fiftieth of the maximum
    EXPECT_EQ(h.boolean("SPD.SS_01.FAULT"), 1);
    EXPECT_EQ(h.real("SPD.SS_01.AI_SS"), 100.0f);
    h.cpusgood = 1;             // CPU B is not good: its channel is faulted whatever it reads
    for (int i = 1; i <= 3; ++i) channel_pass(h, 0, 1 << 30, i);
    EXPECT_EQ(h.boolean("SPD.SS_01.FAULT"), 0);
    EXPECT_EQ(h.real("SPD.SS_01.AI_SS"), 2500.0f);   // half of the 5000 rpm range
    EXPECT_EQ(h.real("SPD.SPEED.A_NAME"), 2500.0f);  // the later chunk sees this pass's value
    EXPECT_EQ(h.boolean("SPD.SS_02.FAULT"), 1);
}

TEST(AppdataTrial, PlacedFirstStepIsSeenByTheLaterChunkOfTheSamePass) {
    LogicHarness h;   // start-up pass: the power-up pulse of chunk 1 reached chunk 2 at once
    EXPECT_EQ(h.boolean("SPD.OVRD_SEEN.B_NAME"), 1);
    h.run_passes(R10, 10);   // 0.05 s: the pulse is over
    EXPECT_EQ(h.boolean("SPD.OVRD_SEEN.B_NAME"), 0);
}

TEST(AppdataTrial, HoldKeepsAValueAgainstItsProducer) {
    LogicHarness h;
    h.hold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT", 1);
    h.run_passes(R10, 20);
    EXPECT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 1);
    EXPECT_EQ(h.boolean("SPD.OVRD_SEEN.B_NAME"), 1);
    h.unhold("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT");
    h.run_passes(R10, 2);
    EXPECT_EQ(h.boolean("SHUTDOWNS.PWR_UP_OVRD.ONE_SHOT"), 0);
    EXPECT_EQ(h.boolean("SPD.OVRD_SEEN.B_NAME"), 0);
}

TEST(AppdataTrial, OwnHandlesAndReadsShareOneReadOnlyView) {
    LogicHarness h;
    const app::RealIn both[] = {app::SPD::SPEED::A_NAME, app::rd::R10::CNFG_SPEED::SPD1_MAXSPD::A_NAME};
    EXPECT_EQ(both[0].addr(), h.address("SPD.SPEED.A_NAME"));
    EXPECT_EQ(both[1].get(), 5000.0f);
}

TEST(AppdataTrial, OptimisingPidRecordsArePlacedAndBoundByTheKind) {
    LogicHarness h;
    pid_opti_vars& v = EXT_CTRL_EXT_PID_16001_vars;
    // Placement from the record types: the instance record and the step-test buffer are state
    // a rejoining CPU needs; the step-test record is not.
    EXPECT_TRUE(in_tmr_section(&v));
    EXPECT_TRUE(in_tmr_section(&EXT_CTRL_EXT_PID_pData));
    EXPECT_TRUE(in_tmr_section(&EXT_CTRL_EXT_PID_vars_UseRef));
    EXPECT_FALSE(in_tmr_section(&EXT_CTRL_EXT_PID_sData));
    EXPECT_EQ(v.out, h.address("EXT_CTRL.EXT_PID.PID_OPTI"));
    EXPECT_EQ(v.opti_status, h.address("EXT_CTRL.EXT_PID.OPTI_STATUS"));
    EXPECT_EQ(v.prev_err_copy, app::EXT_CTRL::EXT_PID::st::r[0].addr());
    EXPECT_EQ(v.ofilt_copy, app::EXT_CTRL::EXT_PID::st::r[5].addr());
    EXPECT_EQ(v.held_fault_copy, app::EXT_CTRL::EXT_PID::st::i[0].addr());
    EXPECT_EQ(v.sData, &EXT_CTRL_EXT_PID_sData);
    EXPECT_EQ(v.sData->pData, &EXT_CTRL_EXT_PID_pData);
    EXPECT_EQ(v.use_ref, &EXT_CTRL_EXT_PID_vars_UseRef);
    EXPECT_EQ(v.dt, 0.02f);
    h.set_real("EXT.PRESS_SP.A_NAME", 50.0f);   // 10 above the pressure: the output rises
    h.run_passes(R20, 5);
    EXPECT_GT(h.real("EXT_CTRL.EXT_PID.PID_OPTI"), 0.0f);
}

TEST(AppdataTrial, EventLatchTablesTextsAndServiceEntryAreGenerated) {
    const latch_ae_entry* t = SHUTDOWNS_TRIPSD_LAT_lPtr;
    struct Text {
        int entry;
        const char* text;
    };
    const Text texts[] = {
        {0, "SHUTDOWNS.TRIPSD_LAT.SEL_1,SD_01 Power Up Trip,,500"},
        {79, "SHUTDOWNS.TRIPSD_LAT.SEL_80,SD_80 Trip,,500"},
        {80, "SHUTDOWNS.TRIPSD_LAT,Reset command activated,,1"},
        {81, "SHUTDOWNS.TRIPSD_LAT,All events cleared,,1"},
        {82, "SHUTDOWNS.TRIPSD_LAT,Acknowledge command activated,,1"},
    };
    LogicHarness h;
    for (const Text& x : texts) EXPECT_STREQ(t[x.entry].text, x.text) << x.entry;
    EXPECT_EQ(t[4].input, h.address("SD_LIST.SD_05.B_NAME"));
    EXPECT_EQ(t[4].sel, h.address("SHUTDOWNS.TRIPSD_LAT.SEL_5"));
    EXPECT_EQ(t[4].time_source, h.address("CHASSIS.RTCLOCK.T_3_RM"));
    EXPECT_EQ(t[80].input, nullptr);
    EXPECT_EQ(app::SHUTDOWNS::TRIPSD_LAT::blk.n, 80);

    EXPECT_EQ(GetLatchAESize(1), 0);
    *static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM")) = TimerValue{1000, 250};
    h.set_bool("SD_LIST.SD_05.B_NAME", true);
    h.run_passes(R10, 1);
    EXPECT_EQ(h.integer("SHUTDOWNS.TRIPSD_LAT.FIRST_ALM"), 5);
    EXPECT_EQ(h.boolean("SHUTDOWNS.TRIP_OUT.B_NAME"), 1);
    *static_cast<TimerValue*>(h.address("CHASSIS.RTCLOCK.T_3_RM")) = TimerValue{1001, 0};
    h.set_bool("SD_LIST.SD_80.B_NAME", true);
    h.run_passes(R10, 1);
    ASSERT_EQ(GetLatchAESize(1), 2);
    int16_t code = 0;
    int32_t tm[2] = {0, 0};
    ASSERT_EQ(GetNextLatchAEInfo(1, 0, &code, tm), 1);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(tm[0], 1000);
    EXPECT_EQ(tm[1], 250);
    ASSERT_EQ(GetNextLatchAEInfo(1, 1, &code, tm), 1);
    EXPECT_EQ(code, 80);
    EXPECT_EQ(GetLatchAESize(2), 0);   // no other latch is served by this application

    // A reset (an R80 value) clears the entry whose input has gone and is served as a header item.
    h.set_bool("SD_LIST.SD_05.B_NAME", false);
    h.set_bool("RESET.RESET.B_NAME", true);
    h.run_passes(R80, 1);
    h.run_passes(R10, 2);
    ASSERT_EQ(GetLatchAESize(1), 2);
    ASSERT_EQ(GetNextLatchAEInfo(1, 0, &code, tm), 1);
    EXPECT_EQ(code, 81);
    ASSERT_EQ(GetNextLatchAEInfo(1, 1, &code, tm), 1);
    EXPECT_EQ(code, 80);
}

}  // namespace
