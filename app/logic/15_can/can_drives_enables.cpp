// Run enables of the driver-network devices (40 ms) with their run relay functions, and the
// positioner selections of the actuator QM2 with the positioners' node ids (160 ms).
#include <cstddef>
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/KC_QM1.h"
#include "appgen/sheets/KC_QM2.h"
#include "appgen/sheets/KC_TAJ11.h"
#include "appgen/sheets/KC_TAJ12.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BO_MUX {

// Decides which network devices may run and derives the positioner selections that other logic
// uses. The enable functions of KC_QM2, KC_TAJ11 and KC_TAJ12 write RUN_ENA flags, and
// candrv_run_relays turns enables into relay functions unless CTRL blocks them. The servo enables
// are read there by plain name, so their functions have to run first for the relays to follow in
// the same pass. A reset can replace the normal enable condition for each device, which lets a
// shut-down device be enabled again.
void candrv_relay_signals() {
    namespace r = rd::R40;
    ALARM::B_NAME.set(r::ALM_MASTR::BLINK::B_SW.get());
    REV_ALM::NOT.set(!ALARM::B_NAME.get());
    ALARM_R::B_NAME.set(REV_ALM::NOT.get());
    LP_LIMITER_IN_CTRL::B_NAME.set(r::IFACE_OUT_VLV::LP_LIM_CNTRL::B_NAME.get());
}

// A set CTRL keeps a device's run relay function off. The positioners of QM1 never run.
void candrv_run_relays() {
    // The three tables are walked together and only kZemRun gives the length, so the other two
    // need at least as many entries in the same order.
    for (std::size_t k = 0; k < kZemRun.size(); ++k) kZemRun[k].set(!kZemCtrl[k].is1() && kZemEnable[k].get());
    RUN_ZEM3::B_SW.set(false);
    RUN_ZEM4::B_SW.set(false);
    RUN_ZEM5::B_SW.set(false);
    RUN_ZEM6::B_SW.set(false);
    RUN_TAJ11::B_SW.set(!RUN_TAJ11::CTRL.is1() && KC_TAJ11::RUN_ENA::B_NAME.get());
    RUN_TAJ12::B_SW.set(!RUN_TAJ12::CTRL.is1() && KC_TAJ12::RUN_ENA::B_NAME.get());
}

}  // namespace app::BO_MUX

namespace app::KC_QM2 {

// A positioner may run while it is used and not in its shutdown position, and always while a
// shutdown reset is allowed (SD_RST.NO).
void candrv_zem_run_enables() {
    namespace r = rd::R40;
    // One reset signal serves both positioners; each can also be allowed its reset by its own
    // wired IN_2.
    const bool sd_reset = r::RESET::SD_RESET::B_NAME.get();
    OK_TO_RST1::OR.set(sd_reset || OK_TO_RST1::IN_2.get());
    NOT_SD1::NOT.set(!r::KC_QM2::SD_POS1::AND.get());
    RST_ZEM1_FLT::AND.set(NOT_SD1::NOT.get() && r::CNFG_QM2::ZEM1_USED::B_NAME.get());
    // While the reset is allowed, the NO input is passed on and the shutdown and used checks are
    // skipped. Without this path, SD_POS1 being true would hold the enable false for as long as it
    // lasted.
    SD_RST1::B_SW.set(OK_TO_RST1::OR.is1() ? SD_RST1::NO.get() : RST_ZEM1_FLT::AND.get());
    RUN_ENA1::B_NAME.set(SD_RST1::B_SW.get());
    OK_TO_RST2::OR.set(sd_reset || OK_TO_RST2::IN_2.get());
    NOT_SD2::NOT.set(!r::KC_QM2::SD_POS2::AND.get());
    RST_ZEM2_FLT::AND.set(NOT_SD2::NOT.get() && r::CNFG_QM2::ZEM2_USED::B_NAME.get());
    SD_RST2::B_SW.set(OK_TO_RST2::OR.is1() ? SD_RST2::NO.get() : RST_ZEM2_FLT::AND.get());
    RUN_ENA2::B_NAME.set(SD_RST2::B_SW.get());
    KC_QM1::RUN_ENA3::B_NAME.set(false);
    KC_QM1::RUN_ENA4::B_NAME.set(false);
    KC_QM1::RUN_ENA5::B_NAME.set(false);
    KC_QM1::RUN_ENA6::B_NAME.set(false);
}

void candrv_qm2_selection() {
    namespace r = rd::R160;
    namespace c = r::CNFG_QM2;
    KC_QM1::ZEM3_NOD_ID::I_NAME.set(KC_QM1::ZEM3_NOD_ID::IN.get());
    KC_QM1::ZEM4_NOD_ID::I_NAME.set(KC_QM1::ZEM4_NOD_ID::IN.get());
    KC_QM1::ZEM5_NOD_ID::I_NAME.set(KC_QM1::ZEM5_NOD_ID::IN.get());
    KC_QM1::ZEM6_NOD_ID::I_NAME.set(KC_QM1::ZEM6_NOD_ID::IN.get());
    ZEM1_NOD_ID::I_NAME.set(ZEM1_NOD_ID::IN.get());
    ZEM2_NOD_ID::I_NAME.set(ZEM2_NOD_ID::IN.get());
    // True whether the analog signal is the primary source or the backup. candrv_zem_alarms uses
    // it to decide which communication and analog faults enter the latch.
    ZEM1_AI_BKUP::OR.set(c::ZEM1_A_PRIM::B_NAME.get() || c::ZEM1_USE_ABKUP::B_NAME.get());
    ZEM2_AI_BKUP::OR.set(c::ZEM2_A_PRIM::B_NAME.get() || c::ZEM2_USE_ABKUP::B_NAME.get());
    const bool can_used = c::KCCAN2_USED::B_NAME.get();
    HP2_ZEM1::AND.set(c::ZEM1_USED::B_NAME.get() && c::ZEM1_HP2::B_NAME.get() && can_used);
    HP2_ZEM2::AND.set(c::ZEM2_USED::B_NAME.get() && c::ZEM2_HP2::B_NAME.get() && can_used);
    HP2_CAN::OR.set(HP2_ZEM1::AND.get() || HP2_ZEM2::AND.get());
    // Redundancy looks at the backup selection alone, not at ZEM1_AI_BKUP, so a positioner with
    // analog as primary only is not counted as redundant.
    const bool bk1 = c::ZEM1_USE_ABKUP::B_NAME.get(), bk2 = c::ZEM2_USE_ABKUP::B_NAME.get();
    HP2_REDUND1::AND.set(bk1 && HP2_ZEM1::AND.get());
    HP2_REDUND2::AND.set(bk2 && HP2_ZEM2::AND.get());
    // The HP and LP assignments are read ready-made here, whereas those for HP2 are worked out
    // above.
    const bool hp1 = r::KC_QM2::HP_ZEM1::AND.get(), hp2 = r::KC_QM2::HP_ZEM2::AND.get();
    const bool lp1 = r::KC_QM2::LP_ZEM1::AND.get(), lp2 = r::KC_QM2::LP_ZEM2::AND.get();
    HP_CAN::OR.set(hp1 || hp2);
    HP_REDUND1::AND.set(hp1 && bk1);
    HP_REDUND2::AND.set(hp2 && bk2);
    LP_CAN::OR.set(lp1 || lp2);
    LP_REDUND1::AND.set(lp1 && bk1);
    LP_REDUND2::AND.set(lp2 && bk2);
    const bool sim = r::SPEED_SIM::SIM_MODE_ACTS::B_NAME.get(), no_can = c::KCCAN2_NOT_USED::NOT.get();
    // Any one reason is enough: positioner not used, actuators simulated or network not used.
    OVRD1::OR.set(c::ZEM1_NOT_USED::NOT.get() || sim || no_can);
    OVRD2::OR.set(c::ZEM2_NOT_USED::NOT.get() || sim || no_can);
    // These join the per-positioner flags set above and so must stay below them.
    REDUND_HP::OR.set(HP_REDUND1::AND.get() || HP_REDUND2::AND.get());
    REDUND_HP2::OR.set(HP2_REDUND1::AND.get() || HP2_REDUND2::AND.get());
    REDUND_LP::OR.set(LP_REDUND1::AND.get() || LP_REDUND2::AND.get());
}

}  // namespace app::KC_QM2

namespace {

// Servo controller run enable: a reset pulse of 2 s enables it; otherwise it is lost while the
// controller is shut down, used and silent.
struct ServoEnable {
    // rst_os_out must be the output of this same block, because servo_run_enable reads it straight
    // after running the one-shot.
    const blk::OneShotBlock& rst_os;
    app::Bool rst_os_out, ok_or, ok_in_2, unit, rst_no, rst_sw, enable;
};

void servo_run_enable(const ServoEnable& e, int32_t reset_request, int32_t sd_in, int32_t used, int32_t msg_err) {
    // kGroupDt[3] is the 40 ms step, so the 2 s pulse lasts 2 / 0.04 = 50 passes; a caller in
    // another group would change its length.
    blk::one_shot(e.rst_os, reset_request, 2.0f, 0, app::kGroupDt[3]);
    e.ok_or.set(e.rst_os_out.get() || e.ok_in_2.get());
    // False only if all three inputs are 1. With sd_in 1, msg_err 1 but used 0, the result is
    // still true, so an unused controller keeps its enable.
    e.unit.set(!(sd_in == 1 && used == 1 && msg_err == 1));
    // During the pulse rst_no replaces the unit condition, so even a silent, shut-down controller
    // can get its enable back.
    e.rst_sw.set(e.ok_or.is1() ? e.rst_no.get() : e.unit.get());
    e.enable.set(e.rst_sw.get());
}

}  // namespace

namespace app::KC_TAJ11 {
void candrv_taj11_run_enable() {
    namespace r = rd::R40;
    servo_run_enable({RST_OS::blk, RST_OS::ONE_SHOT, OK_TO_SDRST::OR, OK_TO_SDRST::IN_2, SD_UNIT::NAND, SD_RST::NO,
                      SD_RST::B_SW, RUN_ENA::B_NAME},
                     r::KC_TAJ11::RST_OR::OR.raw(), r::KC_TAJ11::SD_IN::OR.raw(),
                     r::CNFG_TAJ::TAJ11_USED::B_NAME.raw(), r::KC_TAJ11::MSG_ERR::OR.raw());
}
}  // namespace app::KC_TAJ11

namespace app::KC_TAJ12 {
// The request is KC_TAJ11's RST_OR, as for the first controller, but the one-shot and all other
// signals are this controller's own.
void candrv_taj12_run_enable() {
    namespace r = rd::R40;
    servo_run_enable({RST_OS::blk, RST_OS::ONE_SHOT, OK_TO_SDRST::OR, OK_TO_SDRST::IN_2, SD_UNIT::NAND, SD_RST::NO,
                      SD_RST::B_SW, RUN_ENA::B_NAME},
                     r::KC_TAJ11::RST_OR::OR.raw(), r::KC_TAJ12::SD_IN::OR.raw(),
                     r::CNFG_TAJ::TAJ12_USED::B_NAME.raw(), r::KC_TAJ12::MSG_ERR::OR.raw());
}

void candrv_taj12_rd_id() {
    RD_ID::AND.set(rd::R160::RESET::RESET::B_NAME.get() && rd::R160::KC_TAJ12::CAN_TAJ12::TAJ_SD.get());
}
}  // namespace app::KC_TAJ12
