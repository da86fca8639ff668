// General operator texts and values: the message change delay every status text uses, the units
// of the load and setpoint values (R80), and the frequency-control, local/remote and load-sharing
// states, the filtered load, the displayed setpoint and the start prompt (R160). Several texts
// carry double-quote characters of their own: they are part of the system's texts.
#include <array>

#include "appgen/sheets/GENERAL_MESS.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::GENERAL_MESS {

namespace {

// A fixed text: a text block without inputs, MSG_SEL 0.
void fixed_text(Text out, Int msg_sel, const char* s) {
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), {}, {}, s);
}

// Two texts chosen by one condition: `when1` with MSG_SEL 1, else `when0` with 0.
void one_of_two(Text out, Int msg_sel, int32_t cond, const char* when1, const char* when0) {
    const std::array<int32_t, 1> in{cond};
    const std::array<const char*, 1> texts{when1};
    blk::bool_to_text(out.addr()->c, msg_sel.addr(), in, texts, when0);
}

}  // namespace

void texts_general_lag_init() { blk::lag_filter_tune(KW_LAG::blk, KW_LAG::LAG_TAU.get(), blk::DT_R160); }

void texts_general_units() {
    namespace r = rd::R80;
    CHANG_DLY::A_NAME.set(CHANG_DLY::IN.get());

    const int32_t sel_mw = r::GENERAL_MESS::SEL_MW::B_NAME.raw();
    const int32_t kw_droop = r::IFACE_OUT_SPEED::KW_DROOP_RDY::B_NAME.raw();
    SEL_MW_DIS::AND.set(blk::and_gate({r::DROOP::KW_OK::AND.raw(), sel_mw}));
    const std::array<int32_t, 2> load_in{SEL_MW_DIS::AND.raw(), kw_droop};
    static constexpr std::array<const char*, 2> kUnits{"MW", "KW"};
    blk::bool_to_text(LOAD_UNIT::B_TO_STR.addr()->c, LOAD_UNIT::MSG_SEL.addr(), load_in, kUnits, "%");

    // Under load sharing (or with the setting on) the setpoint is a speed, else a load in kW droop.
    SEL_CTRL::OR.set(blk::or_gate({r::LOAD_SHARE::LS_CTRL::AND.raw(), SEL_CTRL::IN_2.raw()}));
    SEL_SP_DI::B_SW.set(blk::select2<int32_t>(SEL_CTRL::OR.raw(), 0, kw_droop));
    SEL_MW_DRP::AND.set(blk::and_gate({sel_mw, SEL_SP_DI::B_SW.raw()}));
    const std::array<int32_t, 2> sp_in{SEL_MW_DRP::AND.raw(), SEL_SP_DI::B_SW.raw()};
    blk::bool_to_text(SETPT_UNIT::B_TO_STR.addr()->c, SETPT_UNIT::MSG_SEL.addr(), sp_in, kUnits, "RPM");
}

void texts_general_states() {
    namespace r = rd::R160;
    const int32_t remote = r::RMT_LOCAL::RMT_SEL_Z::ZMINUS1_B.raw();
    const int32_t ls_ctrl = r::LOAD_SHARE::LS_CTRL::AND.raw();
    static constexpr std::array<const char*, 3> kStates{"In Control", "Enabled", "Inhibited"};

    fixed_text(FREQ::B_TO_STR, FREQ::MSG_SEL, "Hz");
    const std::array<int32_t, 3> freq_in{r::FREQ::ISOCH::AND.raw(), r::IFACE_OUT_LOAD::FREQ_ARMD::B_NAME.raw(),
                                         r::FREQ::INHIB_NOT::NOT.raw()};
    blk::bool_to_text(F_FREQ::B_TO_STR.addr()->c, F_FREQ::MSG_SEL.addr(), freq_in, kStates, "Disabled");
    one_of_two(F_LCL_RMT::B_TO_STR, F_LCL_RMT::MSG_SEL, remote, "Remote Control", "Local Control");
    const std::array<int32_t, 3> ls_in{ls_ctrl, r::SYNC::SYNC_ENABLED::B_NAME.raw(), r::SYNC::SYNC_IH::LATCH1.raw()};
    blk::bool_to_text(F_LD_SHARE::B_TO_STR.addr()->c, F_LD_SHARE::MSG_SEL.addr(), ls_in, kStates, "Disabled");

    // The load shown: the kW input while it is healthy, else the droop feedback.
    KW_DRP_SW::A_SW.set(
        blk::select2(r::DROOP::KW_OK::AND.raw(), r::AI_MUX::KW_PV::A_NAME.get(), r::DROOP::DROOP_PV_SW::A_SW.get()));
    blk::lag_filter(KW_LAG::blk, KW_DRP_SW::A_SW.get(), blk::DT_R160);
    LOAD::A_NAME.set(KW_LAG::LAG.get());

    one_of_two(LCL_RMT_M::B_TO_STR, LCL_RMT_M::MSG_SEL, remote, "\"No for Local Ctrl \"", "\"Yes for Rmt Ctrl  \"");
    fixed_text(MA::B_TO_STR, MA::MSG_SEL, "mA");
    fixed_text(MINUTE::B_TO_STR, MINUTE::MSG_SEL, "Min");
    fixed_text(PERCENT::B_TO_STR, PERCENT::MSG_SEL, "%");

    SPD_LD_SW::A_SW.set(blk::select2(r::GENERAL_MESS::SEL_SP_DI::B_SW.raw(), r::DROOP::LD_SETPT::A_MAX.get(),
                                     r::LOAD_SHARE::DSPLY_SP::A_SW.get()));
    SPD_PID_IN_CTRL::B_NAME.set(r::CONT_MESS::DELAY::DELAY.raw());
    one_of_two(START::B_TO_STR, START::MSG_SEL, r::SHUTDOWNS::ANY_SD::B_NAME.raw(), "\"Push Rst/Program      \"",
               "\"Push Run/Program      \"");
}

}  // namespace app::GENERAL_MESS
