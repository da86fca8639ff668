// Speed raise and lower.
//
// R80: the contacts are debounced (0.08 s both ways) and pulse a set-wins latch that each
// release condition clears, so a contact acts only when pressed while nothing releases it;
// the service-interface, Modbus, cascade and demonstration commands act while true. Both are
// gated by the speed-control-active flag of the R10 group. Later in the pass: the delays that
// switch a held command to the fast rate. R10: speed control is active in chart step B00 or
// while the ratio limiter is in speed-control mode (not on a single-valve turbine).
#include "appgen/sheets/IFACE_IN_SPEED.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPD_R_L.h"
#include "appgen/sheets/SPD_SETPT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SPD_R_L {

namespace {
namespace r = ::app::rd::R80;
}  // namespace

void spdsp_contacts() {
    blk::delay_timer(DI_LWR_DLY::blk, r::BI_MUX::SPD_LWR_CONT::B_NAME.raw(), DI_LWR_DLY::DLY_TIME.get(),
                     DI_LWR_DLY::NEG_DTIME.get(), ::blk::DT_R80);
    blk::one_shot(LWR_OS::blk, DI_LWR_DLY::DELAY.raw(), 0.1f, 0, ::blk::DT_R80);
    N_DI_LWR::NOT.set(!DI_LWR_DLY::DELAY.get());
    blk::delay_timer(DI_RSE_DLY::blk, r::BI_MUX::SPD_RAISE_CONT::B_NAME.raw(), DI_RSE_DLY::DLY_TIME.get(),
                     DI_RSE_DLY::NEG_DTIME.get(), ::blk::DT_R80);
    blk::one_shot(RSE_OS::blk, DI_RSE_DLY::DELAY.raw(), 0.1f, 0, ::blk::DT_R80);
    N_DI_RSE::NOT.set(!DI_RSE_DLY::DELAY.get());
}

void spdsp_commands() {
    namespace in = ::app::IFACE_IN_SPEED;
    namespace sp = ::app::SPDC;
    in::H_SER_LWR::B_NAME.set(r::IFACE_IN_SPEED::RSE_LWR::OUT_2.get());
    in::H_SER_RSE::B_NAME.set(r::IFACE_IN_SPEED::RSE_LWR::OUT_1.get());

    NONDI_LWR::OR.set(blk::or_gate({in::H_SER_LWR::B_NAME.raw(), r::MOD_BW::BW_CMD::SEL_9.raw(),
                                    NONDI_LWR::IN_3.raw(), r::CASC_R_L::LWR_SP::NC.raw()}));
    NONDI_RAZ::OR.set(blk::or_gate({r::MOD_BW::BW_CMD::SEL_10.raw(), NONDI_RAZ::IN_2.raw(),
                                    r::UNIT_DEMO1::B_CMDS::LIST_4.raw(), r::CASC_R_L::RSE_SP::NC.raw(),
                                    in::H_SER_RSE::B_NAME.raw()}));

    // Release causes shared by both latches.
    const int32_t remote = r::REMOTE::REM_SEL_SW::B_SW.raw();
    const int32_t cascade = r::IFACE_OUT_CASC::ENABLED::B_NAME.raw();
    const int32_t aux = r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.raw();
    const int32_t not_started = r::START::NOT_STRTD::NOT.raw();
    const int32_t contacts_off = r::RMT_LOCAL::DSBL_DI::NOT.raw();
    const int32_t direct = r::ENTR_SETPT::DIRECT_ENT::B_ACTION.raw();
    const int32_t load_entered = r::ENTR_LOAD_SP::LOAD_ENTRD_PULSE::B_ACTION.raw();
    const bool contacts_on = r::RMT_LOCAL::SEL_CONT::B_SW.get();
    const bool active = r::SPD_R_L::SPD_CNTL_ACTIVE::OR.get();

    L_LTCH_DIS::OR.set(blk::or_gate({N_DI_LWR::NOT.raw(), remote, cascade, aux, not_started, contacts_off,
                                     direct, NONDI_LWR::OR.raw(), in::H_SER_RSE::B_NAME.raw(),
                                     L_LTCH_DIS::IN_10.raw(), load_entered}));
    blk::set_latch(LWR_LTCH::LATCH.addr(), LWR_OS::ONE_SHOT.raw(), L_LTCH_DIS::OR.raw());
    SPD_LR::AND.set(LWR_LTCH::LATCH.get() && contacts_on);
    LOWER_REF::OR.set(SPD_LR::AND.get() || NONDI_LWR::OR.get());
    LWR::AND.set(LOWER_REF::OR.get() && active);
    blk::delay_timer(LWR_DLY::blk, LWR::AND.raw(), LWR_DLY::DLY_TIME.get(), 0.0f, ::blk::DT_R80);
    blk::one_shot(LWR_PLS::blk, LWR_DLY::DELAY.raw(), 0.2f, 0, ::blk::DT_R80);

    R_LTCH_DIS::OR.set(blk::or_gate({N_DI_RSE::NOT.raw(), remote, cascade, aux, not_started, contacts_off,
                                     direct, NONDI_RAZ::OR.raw(), LWR_PLS::ONE_SHOT.raw(),
                                     in::H_SER_LWR::B_NAME.raw(), R_LTCH_DIS::IN_11.raw(), load_entered}));
    blk::set_latch(RSE_LTCH::LATCH.addr(), RSE_OS::ONE_SHOT.raw(), R_LTCH_DIS::OR.raw());
    SPD_RAISE::AND.set(RSE_LTCH::LATCH.get() && contacts_on);
    RAISE::OR.set(SPD_RAISE::AND.get() || NONDI_RAZ::OR.get());
    SPD_RSE::AND.set(RAISE::OR.get() && active);
    RSE_LWR::OR.set(LWR::AND.get() || SPD_RSE::AND.get());

    // The reference moves on a command, an entered-setpoint reset or the start of an
    // overspeed test.
    sp::OR_OSPD::OR.set(r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME.get() || r::SPDC::A10_STEP::SFC_STEP.get());
    blk::one_shot(sp::OR_OSPD_OS::blk, sp::OR_OSPD::OR.raw(), 0.2f, 0, ::blk::DT_R80);
    sp::MV_REF::OR.set(RSE_LWR::OR.get() || r::SPDC::ENTR_RESET::ONE_SHOT.get() || sp::OR_OSPD_OS::ONE_SHOT.get());
}

void spdsp_fast_rate() {
    const float delay = r::SPD_R_L::FST_DLY_TM::A_NAME.get();
    blk::delay_timer(PNL_MD_RDL::blk, RAISE::OR.raw(), delay, 0.0f, ::blk::DT_R80);
    blk::delay_timer(PNL_MD_LDL::blk, LWR::AND.raw(), delay, 0.0f, ::blk::DT_R80);
    FAST::OR.set(PNL_MD_RDL::DELAY.get() || r::SPDC::Z01_STEP::SFC_STEP.get() || PNL_MD_LDL::DELAY.get());
    ::app::SPD_SETPT::SYNC_NOT::NOT.set(!r::SPD_SETPT::SYNCH_RATE::OR.get());
    FST_RT_ENB::AND.set(r::BRKR_LOGIC::GEN_OPEN::NOT.get() && ::app::SPD_SETPT::SYNC_NOT::NOT.get() &&
                        FAST::OR.get());
    OR_LDINI::OR.set(FAST::OR.get() || r::LOAD::A01_STEP::SFC_STEP.get());

    NOT_AUX::NOT.set(!r::IFACE_OUT_AUX::AUX_EN_CTL::B_NAME.get());
    NOT_CASCADE::NOT.set(!r::IFACE_OUT_CASC::ENABLED::B_NAME.get());
    NOT_REMOTE::NOT.set(!r::REMOTE::REM_SEL_SW::B_SW.get());
    S_CTRL_MODE::AND.set(r::IFACE_OUT_RATIO::S_CTRL_MODE::B_NAME.get() && NOT_REMOTE::NOT.get() &&
                         NOT_CASCADE::NOT.get() && NOT_AUX::NOT.get());
}

void spdsp_speed_control_active() {
    namespace r10 = ::app::rd::R10;
    SPD_RAT_LIM_MODE::B_SW.set(!r10::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.get() &&
                               r10::SPD_R_L::S_CTRL_MODE::AND.get());
    SPD_CNTL_ACTIVE::OR.set(r10::SPDC::B00_STEP::SFC_STEP.get() || SPD_RAT_LIM_MODE::B_SW.get());
}

}  // namespace app::SPD_R_L
