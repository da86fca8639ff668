// Events 598 to 630 of the 40 ms device chunk on the real application through the logic harness:
// difference alarms of the redundant inputs, redundant actuator faults, analog backup demand
// faults of the servo controllers, and servo controller TAJ11's first-out alarm summary.
#include <gtest/gtest.h>

#include <string>

#include "tests/framework/harness/logic_harness.h"

namespace {

constexpr int kR40 = 3, kR80 = 4, kR160 = 5;

std::string alarm(int e) { return "ALM_MASTR.EVENT" + std::to_string(e) + ".B_ALARM"; }

// The events of this chunk (the CAN device logic computes the others of the range).
bool ours(int e) {
    for (int x : {615, 616, 619, 621, 623, 624, 627, 629})
        if (e == x) return false;
    return true;
}

// User block and its difference event.
const int kDiff[7][2] = {{12, 599}, {10, 601}, {7, 603}, {6, 605}, {11, 607}, {8, 609}, {9, 611}};

// Backup demand flag, its four inputs (digital valve, device function, backup fault, device uses
// the analog input) and its event.
struct Backup {
    const char* flag;
    const char* in[4];
    int event;
};
const Backup kBackup[4] = {
    {"HP_TAJ11WAB_FLT",
     {"DRVR_HP_TYPE.DIGDRVR.B_NAME", "CNFG_TAJ.TAJ11_FUNC.OUT_2", "DRVR_EVENTS.HPANA11_FLT.OR", "CNFG_TAJ.TAJ11_USE_AI.B_NAME"},
     620},
    {"HP_TAJ12WAB_FLT",
     {"DRVR_HP_TYPE.DIGDRVR.B_NAME", "CNFG_TAJ.TAJ12_FUNC.OUT_2", "DRVR_EVENTS.HPANA12_FLT.OR", "CNFG_TAJ.TAJ12_USE_AI.B_NAME"},
     622},
    {"LP_TAJ12WAB_FLT",
     {"DRVR_LP_TYPE.DIGDRVR.B_NAME", "CNFG_TAJ.TAJ12_FUNC.OUT_8", "DRVR_EVENTS.LPANA12_FLT.OR", "CNFG_TAJ.TAJ12_USE_AI.B_NAME"},
     628},
    {"LP_TAJ11WAB_FLT",
     {"DRVR_LP_TYPE.DIGDRVR.B_NAME", "CNFG_TAJ.TAJ11_FUNC.OUT_8", "DRVR_EVENTS.LPANA11_FLT.OR", "CNFG_TAJ.TAJ11_USE_AI.B_NAME"},
     630},
};
const char* const kActuator[4][2] = {{"DRVR_EVENTS.HP_ACT_A_SW.B_SW", "617"},
                                     {"DRVR_EVENTS.HP_ACT_B_SW.B_SW", "618"},
                                     {"DRVR_EVENTS.LP_ACT_A_FLT_SW.B_SW", "625"},
                                     {"DRVR_EVENTS.LP_ACT_B_FLT_SW.B_SW", "626"}};
// TAJ11's latch inputs held by name (input number, signal); 1, 10 are formed in the chunk.
const char* const kTajIn[8] = {"KC_TAJ11.CAN_TAJ11.AN_DMD_AL", "KC_TAJ11.CAN_TAJ11.POS_ERR_AL",
                               "KC_TAJ11.CAN_TAJ11.FB_DIF_ALM", "KC_TAJ11.DLY_SUMMARY.DELAY",
                               "KC_TAJ11.CAN_TAJ11.DMD_TRK_AL", "KC_TAJ11.CAN_TAJ11.CO_DMD_AL",
                               "KC_TAJ11.FDBK_FAIL.OR",        "KC_TAJ11.OVRD_ALM.OR"};

class DeviceEvents : public ::testing::Test {
protected:
    LogicHarness h;

    void SetUp() override {
        for (auto& d : kDiff) {
            h.hold("_ub" + std::to_string(d[0]) + ".VAL_SEL.MAXDIFF_AL", 0);
            h.hold("_ub" + std::to_string(d[0]) + ".REDUNDANT.B_NAME", 1);
        }
        for (auto& a : kActuator) h.hold(a[0], 0);
        for (auto& b : kBackup)
            for (const char* in : b.in) h.hold(in, 1);
        for (auto& b : kBackup) h.hold(b.in[2], 0);
        for (const char* in : kTajIn) h.hold(in, 0);
        h.hold("KC_TAJ11.CAN_TAJ11.MSG_TO1", 0);
        h.hold("KC_TAJ11.CAN_TAJ11.MSG_TO2", 0);
        h.hold("KC_TAJ11.CAN_TAJ11.OP_STATUS", 2);
        h.hold("CNFG_TAJ.TAJ11_USED.B_NAME", 1);
        h.hold("KC_TAJ11.OS_FLT_RST.DELAY", 0);
        h.run_passes(kR160, 2);
        reset();
        ASSERT_EQ(set_events(), "");
        ASSERT_EQ(h.boolean("KC_TAJ11.ALM_SUM.B_NAME"), 0);
    }
    void reset() {
        h.hold("RESET.RESET.B_NAME", 1);
        h.hold("KC_TAJ11.OS_FLT_RST.DELAY", 1);
        h.run_passes(kR80, 2);
        h.hold("RESET.RESET.B_NAME", 0);
        h.hold("KC_TAJ11.OS_FLT_RST.DELAY", 0);
        h.run_passes(kR80, 2);
    }
    std::string set_events() {
        std::string s;
        for (int e = 598; e <= 630; ++e)
            if (ours(e) && h.boolean(alarm(e)) == 1) s += std::to_string(e) + " ";
        return s;
    }
};

// Each redundant input set raises its difference event in the pass of the alarm, but only with
// more than one input configured; the spares between never pick up.
TEST_F(DeviceEvents, DifferenceAlarmNeedsRedundantInputs) {
    for (auto& d : kDiff) {
        const std::string ub = "_ub" + std::to_string(d[0]);
        SCOPED_TRACE(ub);
        h.hold(ub + ".REDUNDANT.B_NAME", 0);
        h.hold(ub + ".VAL_SEL.MAXDIFF_AL", 1);
        h.run_passes(kR40, 3);
        EXPECT_EQ(set_events(), "") << "one configured input";
        h.hold(ub + ".REDUNDANT.B_NAME", 1);
        h.run_passes(kR40, 1);
        EXPECT_EQ(set_events(), std::to_string(d[1]) + " ");
        h.hold(ub + ".VAL_SEL.MAXDIFF_AL", 0);
        reset();
    }
}

// Redundant actuator faults raise their events in the pass.
TEST_F(DeviceEvents, RedundantActuatorFaults) {
    for (auto& a : kActuator) {
        SCOPED_TRACE(a[1]);
        h.hold(a[0], 1);
        h.run_passes(kR40, 1);
        EXPECT_EQ(set_events(), std::string(a[1]) + " ");
        h.hold(a[0], 0);
        reset();
    }
}

// A backup demand fault is alarmed only with all four conditions: any one of them 0 (the valve
// not digitally driven among them) keeps the event off.
TEST_F(DeviceEvents, BackupDemandFaultNeedsAllFourConditions) {
    for (const Backup& b : kBackup) {
        SCOPED_TRACE(b.flag);
        for (int off : {0, 1, 3}) {
            h.hold(b.in[off], 0);
            h.run_passes(kR160, 2);
            h.hold(b.in[2], 1);
            h.run_passes(kR160, 2);
            EXPECT_EQ(h.boolean(std::string("DRVR_EVENTS.") + b.flag + ".AND"), 0) << "input " << off + 1;
            EXPECT_EQ(set_events(), "") << "input " << off + 1;
            h.hold(b.in[2], 0);
            h.hold(b.in[off], 1);
            h.run_passes(kR160, 2);
        }
        h.hold(b.in[2], 1);
        h.run_passes(kR40, 1);
        EXPECT_EQ(set_events(), std::to_string(b.event) + " ");
        h.hold(b.in[2], 0);
        reset();
    }
}

// Only the status 2 is running; a used device that is not running latches input 10.
TEST_F(DeviceEvents, TajElevenRunningStatus) {
    for (int status : {0, 1, 2, 3}) {
        SCOPED_TRACE(status);
        h.hold("KC_TAJ11.CAN_TAJ11.OP_STATUS", status);
        h.run_passes(kR40, 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.STATUS_CHK.EQ"), status == 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.STATUS_CHK.GT"), status > 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.STATUS_CHK.LT"), status < 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.NOT_RUN.OR"), status != 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_10"), status != 2);
        EXPECT_EQ(h.boolean("KC_TAJ11.ALM_SUM.B_NAME"), status != 2);
        h.hold("KC_TAJ11.CAN_TAJ11.OP_STATUS", 2);
        reset();
    }
    h.hold("CNFG_TAJ.TAJ11_USED.B_NAME", 0);
    h.run_passes(kR160, 2);
    h.hold("KC_TAJ11.CAN_TAJ11.OP_STATUS", 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("KC_TAJ11.NOT_RUN.OR"), 1);
    EXPECT_EQ(h.boolean("KC_TAJ11.NOT_RUN_ENA.AND"), 0) << "device not used";
    EXPECT_EQ(h.boolean("KC_TAJ11.ALM_SUM.B_NAME"), 0);
}

// Inputs 3 and 7 in one pass: 3 first, numbered 1 and 2; the horn and first-out hold until the
// device's fault reset, which, held, relatches a standing input every pass.
TEST_F(DeviceEvents, TajElevenFirstOutLatch) {
    h.hold(kTajIn[1], 1);
    h.hold(kTajIn[4], 1);
    h.run_passes(kR40, 1);
    EXPECT_EQ(h.integer("KC_TAJ11.ALMS.FIRST_ALM"), 3);
    EXPECT_EQ(h.integer("KC_TAJ11.ALMS.ALM_NO_3"), 1);
    EXPECT_EQ(h.integer("KC_TAJ11.ALMS.ALM_NO_7"), 2);
    h.hold("KC_TAJ11.CAN_TAJ11.MSG_TO2", 1);
    h.run_passes(kR40, 3);
    EXPECT_EQ(h.integer("KC_TAJ11.ALMS.ALM_NO_1"), 3);
    EXPECT_EQ(h.integer("KC_TAJ11.ALMS.FIRST_ALM"), 3) << "held until the reset";
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.HORN"), 1);
    h.hold(kTajIn[1], 0);
    h.hold(kTajIn[4], 0);
    h.hold("KC_TAJ11.OS_FLT_RST.DELAY", 1);
    h.run_passes(kR80, 1);
    for (int p = 0; p < 3; ++p) {
        h.run_passes(kR40, 1);
        EXPECT_EQ(h.integer("KC_TAJ11.ALMS.FIRST_ALM"), 1) << "message error relatched";
        EXPECT_EQ(h.integer("KC_TAJ11.ALMS.ALM_NO_1"), 1);
        EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_3"), 0);
        EXPECT_EQ(h.boolean("KC_TAJ11.ALM_SUM.B_NAME"), 1);
    }
    h.hold("KC_TAJ11.CAN_TAJ11.MSG_TO2", 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALM_SUM.B_NAME"), 0);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.LOGICAL_OR"), 0);
}

// With the inhibit set nothing new latches though the inputs show; what is latched stays.
TEST_F(DeviceEvents, TajElevenInhibit) {
    h.hold(kTajIn[6], 1);
    h.run_passes(kR80, 2);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_9"), 1);
    h.hold("KC_TAJ11.OVRD_ALM.OR", 1);
    h.hold("KC_TAJ11.CAN_TAJ11.MSG_TO1", 1);
    h.run_passes(kR40, 3);
    EXPECT_EQ(h.boolean("KC_TAJ11.MSG_ERR.OR"), 1);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_1"), 0);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.LOGICAL_OR"), 1);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_9"), 1);
    h.hold("KC_TAJ11.OVRD_ALM.OR", 0);
    h.run_passes(kR40, 2);
    EXPECT_EQ(h.boolean("KC_TAJ11.ALMS.SEL_1"), 1);
}

}  // namespace
