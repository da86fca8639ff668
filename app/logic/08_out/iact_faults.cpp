// The integrating actuators' fault supervision (R20 chunks 24 to 26): per actuator and section
// the channel's fault bits become delayed and gated faults, latched first-out with an event-log
// line each; the latched summaries decide the section shutdowns, which reach the channels one
// pass later through unit delays. Beside them: the power-up and total-current signals, actuator
// 2's calibration-status compare and the auxiliary controller's contacts.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFGIACT1.h"
#include "appgen/sheets/CNFGIACT2.h"
#include "appgen/sheets/IACT1_CAL.h"
#include "appgen/sheets/IACT1_FLT.h"
#include "appgen/sheets/IACT1_SD.h"
#include "appgen/sheets/IACT1_SEL.h"
#include "appgen/sheets/IACT2_CAL.h"
#include "appgen/sheets/IACT2_FLT.h"
#include "appgen/sheets/IACT2_SD.h"
#include "appgen/sheets/IACT2_SEL.h"
#include "appgen/sheets/IFACE_IN_AUX.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace {

using namespace app;
namespace R = app::rd::R20;

constexpr float kPowerUpS = 1.0f;   // the power-up one-shots' pulse

// One fault group: the delay and gate blocks of a section, its latch and its inputs.
struct Group {
    const blk::DelayTimerBlock& driver_dly;
    RealIn driver_t;
    Bool exc;
    const blk::DelayTimerBlock& open_dly;
    RealIn open_t;
    Bool open_gate;
    BoolIn open_const;
    Bool fail_ena;
    const blk::DelayTimerBlock& fail_dly;
    RealIn fail_t;
    Bool poserr, range, volt;
    BoolIn poserr_const, range_const, volt_const;
    const blk::LatchAeBlock& latch;
    // the channel's pins and the group's configuration, reset and override
    BoolIn DRIVER_FLT, EXC_FLT, FB_OPEN_1, FB_FAIL_1, POS_ERROR, POS_RNG_1, FB_V_FLT_1;
    BoolIn use_excit, fb_alarms, reset, override_;
    // summaries
    Bool alm, fltmp, dr_flt, fb_alm;
    const Bool* sel;   // SEL_1 .. SEL_10
};

int32_t all(std::initializer_list<int32_t> in) { return blk::and_gate(in); }

// Steps first..last of a group (1 driver delay, 2 excitation gate, 3 feedback open, 4 feedback
// fail, 5 position error, range and voltage gates, 6 latch, 7 summaries).
void group_steps(const Group& g, int first, int last) {
    for (int step = first; step <= last; ++step) {
        switch (step) {
        case 1: blk::delay_timer(g.driver_dly, g.DRIVER_FLT.raw(), g.driver_t.get(), 0.0f, ::blk::DT_R20); break;
        case 2: g.exc.set(all({g.EXC_FLT.raw(), g.use_excit.raw()}) != 0); break;
        case 3:
            blk::delay_timer(g.open_dly, g.FB_OPEN_1.raw(), g.open_t.get(), 0.0f, ::blk::DT_R20);
            g.open_gate.set(all({g.open_const.raw(), *g.open_dly.DELAY, g.fb_alarms.raw()}) != 0);
            break;
        case 4:
            g.fail_ena.set(all({g.FB_FAIL_1.raw(), g.fb_alarms.raw()}) != 0);
            blk::delay_timer(g.fail_dly, g.fail_ena.raw(), g.fail_t.get(), 0.0f, ::blk::DT_R20);
            break;
        case 5:
            g.poserr.set(all({g.POS_ERROR.raw(), g.poserr_const.raw()}) != 0);
            g.range.set(all({g.POS_RNG_1.raw(), g.range_const.raw()}) != 0);
            g.volt.set(all({g.FB_V_FLT_1.raw(), g.volt_const.raw()}) != 0);
            break;
        case 6: blk::latch_ae(g.latch, g.reset.raw(), 0, 0, g.override_.raw()); break;
        case 7: {
            // Hardware or driver fault: SEL_1 .. SEL_3 latched; feedback or loop alarm: the rest.
            g.fltmp.set(blk::or_gate({g.sel[0].raw(), g.sel[1].raw(), g.sel[2].raw()}) != 0);
            g.alm.set(blk::or_gate({g.sel[3].raw(), g.sel[4].raw(), g.sel[5].raw(), g.sel[6].raw(),
                                    g.sel[7].raw(), g.sel[8].raw(), g.sel[9].raw()}) != 0);
            g.dr_flt.set(g.fltmp.get());
            g.fb_alm.set(g.alm.get());
            break;
        }
        default: break;
        }
    }
}

#define KZ_GROUP(F, x, DRV, EXC, OPN, OPG, FEN, FFL, PE, RG, VF, CH, C, SD, RST, OVR)              \
    Group {                                                                                         \
        F::DRV::blk, F::DRV::DLY_TIME, F::EXC::AND, F::OPN::blk, F::OPN::DLY_TIME, F::OPG::AND,     \
            F::OPG::IN_1, F::FEN::AND, F::FFL::blk, F::FFL::DLY_TIME, F::PE::AND, F::RG::AND,       \
            F::VF::AND, F::PE::IN_2, F::RG::IN_2, F::VF::IN_2, F::x##_FAULT::blk, CH::DRIVER_FLT,   \
            CH::EXC_FLT, CH::FB_OPEN_1, CH::FB_FAIL_1, CH::POS_ERROR, CH::POS_RNG_1,                \
            CH::FB_V_FLT_1, R::C::USE_EXCIT::B_NAME, R::C::DIS_FB_ALMS::NOT,                        \
            R::SD::RST::B_NAME, OVR, F::x##_ALM::OR, F::x##_FLTMP::OR, F::x##_DR_FLT::B_NAME,       \
            F::x##_FB_ALM::B_NAME, F::kSels##x.data()                                                \
    }

const Group kGroup[2][2] = {
    {KZ_GROUP(IACT1_FLT, A, ADRVFLTDLY, EXCFLTA_EN, FBOPEN1A, FBOPEN_1A, FB1AFAIL_ENA, FBFAIL_1A,
              POSERR_A, P1RANGFLT, FB1VFLT, KA_A6_ACT::ACT_01, CNFGIACT1, IACT1_SD, IACTA_RST,
              R::IACT1_FLT::OVRDFLT_A::OR),
     KZ_GROUP(IACT1_FLT, B, BDRVFLTDLY, EXCFLTB_EN, FBOPEN1B, FBOPEN_1B, FB1BFAIL_ENA, FBFAIL_1B,
              POSERR_B, P2RANGFLT, FB2VFLT, KB_A6_ACT::ACT_01, CNFGIACT1, IACT1_SD, IACTB_RST,
              R::IACT1_FLT::OVRDFLT_B::OR)},
    {KZ_GROUP(IACT2_FLT, A, ADRVFLTDLY, EXCFLTA_EN, FBOPEN2A, FBOPEN_2A, FB2AFAIL_ENA, FBFAIL_2A,
              POSERR_A, P1RANGFLT, FB1VFLT, KA_A6_ACT::ACT_02, CNFGIACT2, IACT2_SD, IACTA_RST,
              IACT2_FLT::OVRDFLT_A::OR),
     KZ_GROUP(IACT2_FLT, B, BDRVFLTDLY, EXCFLTB_EN, FBOPEN2B, FBOPEN_2B, FB2BFAIL_ENA, FBFAIL_2B,
              POSERR_B, P2RANGFLT, FB2VFLT, KB_A6_ACT::ACT_02, CNFGIACT2, IACT2_SD, IACTB_RST,
              IACT2_FLT::OVRDFLT_B::OR)},
};

// An actuator's summary: both sections' drivers faulted, and each section's latch.
#define KZ_SUMMARY(F, DRV, AF, BF)                                                                 \
    do {                                                                                           \
        F::DRFLTAND::AND.set(all({F::A_FAULT::LATCH_AE.raw(), F::B_FAULT::LATCH_AE.raw()}) != 0);  \
        F::DRV::B_NAME.set(F::DRFLTAND::AND.get());                                                \
        F::AF::B_NAME.set(F::A_FAULT::LATCH_AE.get());                                             \
        F::BF::B_NAME.set(F::B_FAULT::LATCH_AE.get());                                             \
    } while (false)

// The shutdown switches of one actuator. Outside calibration mode section A follows its fault
// OR at once and section B its drop-out delay (two passes longer); in calibration mode the
// faults count only while no calibration runs, and a section is also shut down while the other
// one is calibrated or its forced shutdown is requested with forcing enabled.
struct Shutdown {
    Bool a_fb_prob, a_or;
    BoolIn a_spare;
    Bool and_a, b_fb_prob, b_or;
    BoolIn b_spare;
    const blk::DelayTimerBlock& dly_4b;
    RealIn dly_4b_t;
    Bool and_b, forc_a, ovrd_a, forc_b, ovrd_b, sw_a, sw_b;
    BoolIn prop_only;
    BoolIn a_dr_flt, a_fb_alm, b_dr_flt, b_fb_alm;
    BoolIn not_in_cal, cal_a, cal_b, frc_enbl, force_a, force_b;
};

#define KZ_SHUTDOWN(SD, AOR, BOR, FA, FB, SWA, SWB, PROP, F, CAL, C, n)                             \
    Shutdown {                                                                                      \
        SD::A_FB_PROB::AND, SD::AOR::OR, SD::AOR::IN_5, SD::AND_FLT_A::AND, SD::B_FB_PROB::AND,     \
            SD::BOR::OR, SD::BOR::IN_5, SD::DLY_4B::blk, SD::DLY_4B::NEG_DTIME, SD::AND_FLT_B::AND, \
            SD::FA::AND, SD::FLT_AOVRD::OR, SD::FB::AND, SD::FLT_BOVRD::OR, SD::SWA::B_SW,          \
            SD::SWB::B_SW, IACT1_SD::PROP::GT, F::A_DR_FLT::B_NAME, F::A_FB_ALM::B_NAME,            \
            F::B_DR_FLT::B_NAME, F::B_FB_ALM::B_NAME, R::CAL::NOT_IN_CAL::SFC_STEP,                 \
            R::CAL::CAL_A::OR, R::CAL::CAL_B::OR, R::C::FRC_ENBL::LATCH_R,                          \
            R::IFACE_IN_DRVPAK::ACT##n##A_SD::B_NAME, R::IFACE_IN_DRVPAK::ACT##n##B_SD::B_NAME      \
    }

const Shutdown kShutdown[2] = {
    KZ_SHUTDOWN(IACT1_SD, A_FLTALM, B_FLTALM, FORC_1A_SD, FORC_1B_SD, SD_SW_A, SD_SW_B, PROPONLY1,
                IACT1_FLT, IACT1_CAL, CNFGIACT1, 1),
    KZ_SHUTDOWN(IACT2_SD, AFLTALM, BFLTALM, FORC_2A_SD, FORC_2B_SD, SD_SW_ACTA, SD_SW_ACTB,
                PROPONLY2, IACT2_FLT, IACT2_CAL, CNFGIACT2, 2),
};

void shutdown(const Shutdown& s) {
    const int32_t pwrup = IACT1_SD::PWRUP_OS::ONE_SHOT.raw();
    const int32_t drivers = IFACE_IN_DRVPAK::SD_DRVRS::B_NAME.raw();
    s.a_fb_prob.set(all({s.prop_only.raw(), s.a_fb_alm.raw()}) != 0);
    s.a_or.set(blk::or_gate({pwrup, s.a_dr_flt.raw(), s.a_fb_prob.raw(), drivers, s.a_spare.raw()}) != 0);
    s.and_a.set(all({s.a_or.raw(), s.not_in_cal.raw()}) != 0);
    s.b_fb_prob.set(all({s.prop_only.raw(), s.b_fb_alm.raw()}) != 0);
    s.b_or.set(blk::or_gate({pwrup, s.b_dr_flt.raw(), s.b_fb_prob.raw(), drivers, s.b_spare.raw()}) != 0);
    blk::delay_timer(s.dly_4b, s.b_or.raw(), 0.0f, s.dly_4b_t.get(), ::blk::DT_R20);
    s.and_b.set(all({*s.dly_4b.DELAY, s.not_in_cal.raw()}) != 0);
    s.forc_a.set(all({s.frc_enbl.raw(), s.force_a.raw()}) != 0);
    s.ovrd_a.set(blk::or_gate({s.forc_a.raw(), s.and_a.raw(), s.cal_b.raw()}) != 0);
    s.forc_b.set(all({s.frc_enbl.raw(), s.force_b.raw()}) != 0);
    s.ovrd_b.set(blk::or_gate({s.forc_b.raw(), s.and_b.raw(), s.cal_a.raw()}) != 0);
    const int32_t calmode = R::IFACE_IN_DRVPAK::CALMODE::B_NAME.raw();
    s.sw_a.set(blk::select2(calmode, s.ovrd_a.raw(), s.a_or.raw()) != 0);
    s.sw_b.set(blk::select2(calmode, s.ovrd_b.raw(), *s.dly_4b.DELAY) != 0);
}

// Power-up window and total coil current of actuator k (0, 1). The delay's output can rise only
// while the 1 s pulse lasts, so with its default (10 s) it stays 0.
void power_up_and_current(size_t k, float ma_a, float ma_b, BoolIn a_dr, BoolIn b_dr) {
    namespace S = app::IACT1_SEL;
    S::kSelTotal[k].set(blk::add({ma_a, ma_b}));
    blk::one_shot(*S::kSelPulse[k], 1, kPowerUpS, 0, ::blk::DT_R20);
    blk::delay_timer(*S::kSelDelay[k], S::kSelPulseOut[k].raw(), S::kSelDelayTime[k].get(), 0.0f, ::blk::DT_R20);
    S::kSelDlyA[k].set(all({S::kSelDelayOut[k].raw(), a_dr.raw()}) != 0);
    S::kSelDlyB[k].set(all({S::kSelDelayOut[k].raw(), b_dr.raw()}) != 0);
}

}  // namespace

namespace app::IACT1_FLT {

// Chunk 24: actuator 1, section A.
void iact_faults_1a() { group_steps(kGroup[0][0], 1, 7); }

// Chunk 25: actuator 1, section B and summary.
void iact_faults_1b() {
    group_steps(kGroup[0][1], 1, 7);
    KZ_SUMMARY(app::IACT1_FLT, ACT1DRVFLT, ACT1_A_FLT, ACT1_B_FLT);
}

// Chunk 25: the power-up pulse, control-type compares and driver shutdown both actuators use,
// then actuator 1's shutdown and select logic.
void iact_shutdown_1() {
    blk::one_shot(IACT1_SD::PWRUP_OS::blk, 1, kPowerUpS, 0, ::blk::DT_R20);
    namespace S = app::IACT1_SD;
    blk::int_compare(S::PROPONLY1::EQ.addr(), S::PROPONLY1::GT.addr(), S::PROPONLY1::LT.addr(),
                     R::CNFGIACT1::CTRL_TYPE::I_NAME.get(), S::PROPONLY1::IN_2.get());
    blk::int_compare(S::PROPONLY2::EQ.addr(), S::PROPONLY2::GT.addr(), S::PROPONLY2::LT.addr(),
                     R::CNFGIACT2::CTRL_TYPE::I_NAME.get(), S::PROPONLY2::IN_2.get());
    IFACE_IN_DRVPAK::SD_DRVRS::B_NAME.set(R::DRVR_SCALE::SDDRV_HP::B_NAME.get());
    shutdown(kShutdown[0]);
    power_up_and_current(0, KA_A6_ACT::ACT_01::MA_OUT.get(), KB_A6_ACT::ACT_01::MA_OUT.get(),
                         A_DR_FLT::B_NAME, B_DR_FLT::B_NAME);
}

// Chunk 25: actuator 2's calibration-status compare and the first blocks of its section A.
void iact_faults_2_first() {
    namespace K2 = app::IACT2_CAL;
    blk::int_compare(K2::CALST_3::EQ.addr(), K2::CALST_3::GT.addr(), K2::CALST_3::LT.addr(),
                     K2::STATUS_FB::ZMINUS1_I.get(), K2::CALST_3::IN_2.get());
    group_steps(kGroup[1][0], 1, 3);
}

}  // namespace app::IACT1_FLT

namespace app::IACT2_FLT {

// Chunk 26: the rest of actuator 2's section A, its section B and summary. With the actuator
// not used (function 1) or its module not in use, both latches are overridden.
void iact_faults_2() {
    group_steps(kGroup[1][0], 4, 5);
    OVRDFLT_A::OR.set(blk::or_gate({R::KA_A6_ACT::NOT_USED::NOT.raw(), CNFGIACT2::NOTUSED::EQ.raw(),
                                    OVRDFLT_A::IN_3.raw()}) != 0);
    group_steps(kGroup[1][0], 6, 6);
    group_steps(kGroup[1][1], 1, 5);
    OVRDFLT_B::OR.set(blk::or_gate({R::KB_A6_ACT::NOT_USED::NOT.raw(), CNFGIACT2::NOTUSED::EQ.raw(),
                                    OVRDFLT_B::IN_3.raw()}) != 0);
    group_steps(kGroup[1][1], 6, 6);
    group_steps(kGroup[1][0], 7, 7);
    group_steps(kGroup[1][1], 7, 7);
    KZ_SUMMARY(app::IACT2_FLT, ACT2DRVFLT, ACT2_A_FLT, ACT2_B_FLT);
}

// Chunk 26: actuator 2's shutdown and select logic, then the auxiliary controller's contacts.
void iact_shutdown_2() {
    shutdown(kShutdown[1]);
    power_up_and_current(1, KA_A6_ACT::ACT_02::MA_OUT.get(), KB_A6_ACT::ACT_02::MA_OUT.get(),
                         A_DR_FLT::B_NAME, B_DR_FLT::B_NAME);
    IFACE_IN_AUX::AUX_ENBL_DI::B_NAME.set(R::BI_MUX::AUX_ENBL_CONT::B_NAME.get());
    IFACE_IN_AUX::AUX_LWR_CONT::B_NAME.set(R::BI_MUX::AUX_LWR_CONT::B_NAME.get());
    IFACE_IN_AUX::AUX_RAISE_CONT::B_NAME.set(R::BI_MUX::AUX_RAISE_CONT::B_NAME.get());
}

}  // namespace app::IACT2_FLT
