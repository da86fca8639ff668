// Ratio transfer (10 ms group): permissives, the stored ratio enable and the transfer ramp.
// The HP high-limit flag, the ramp's previous end position, the map feedback and the lost-speed
// flag are the previous R10 pass's values (unit delays).
#include <array>

#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/IFACE_IN_EXT_DMD.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/LOAD_REJECT.h"
#include "appgen/sheets/RATIO_XFER.h"
#include "appgen/sheets/SHUTDOWNS.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::RATIO_XFER {

namespace {
}

// Runs in dependency order: the limit trip and the off-map latch come first because both are
// resets of the stored enable, the enable then picks the ramp target, and the on/off flags are
// taken from the ramp after it has moved.
void loadratio_ratio() {
    namespace r = rd::R10;
    // Read once so that the latch reset, the fast disable and the ANY_SD copy at the end all act
    // on the same value.
    const int32_t any_sd = SHUTDOWNS::ANY_SD::B_NAME.raw();
    const int32_t force = LOAD_REJECT::FORCE::LATCH_R.raw();

    // The ramp runs further down, so its end flag can only come from the previous pass here.
    HP_HI_LIM_NOT_RATIO::AND.set(
        blk::and_gate({r::HP_DRIVER::HP_HI_LIM_Z::ZMINUS1_B.raw(), RATIO_XFER_P_LIM_2_Z::ZMINUS1_B.raw()}));
    blk::delay_timer(OFF_HP_HI_LIM_DLY::blk, HP_HI_LIM_NOT_RATIO::AND.raw(), OFF_HP_HI_LIM_DLY::DLY_TIME.get(),
                     OFF_HP_HI_LIM_DLY::NEG_DTIME.get(), ::blk::DT_R10);
    // The delay timer runs in either case; without ADMISS_EXTRACT its output is dropped and cannot
    // reset the enable.
    EA_LIM_PERM::B_SW.set(r::IFACE_OUT_RATIO::ADMISS_EXTRACT::B_NAME.get() ? OFF_HP_HI_LIM_DLY::DELAY.get() : false);
    blk::real_compare(P_FDBK_ON_MAP::A_COMPARE.addr(), P_FDBK_ON_MAP::A_EQUAL.addr(),
                      r::RATIO_XFER::RATIO_LIM2_P_FDBK_Z::ZMINUS1.get(), P_FDBK_ON_MAP::IN_2.get(), 0.0f);
    // Greater-or-less result and equality are ORed, so feedback exactly at IN_2 also releases the
    // off-map latch.
    RST::OR.set(blk::or_gate({P_FDBK_ON_MAP::A_COMPARE.raw(), P_FDBK_ON_MAP::A_EQUAL.raw(),
                              r::RATIO_ENBL::NOT_ENBLED::NOT.raw(), RST::IN_4.raw()}));
    // Reset wins. A one-pass lost-speed flag is held here and keeps the ratio enable reset until
    // RST comes.
    blk::reset_latch(OFF_MAP::LATCH_R.addr(), r::RATIO_ENBL::LOST_SPD_DLY_Z::ZMINUS1_B.raw(), RST::OR.raw());

    // Stored enable: set by the LP limiter being on together with no shutdown abort; any reset
    // clears it and wins.
    const std::array<int32_t, 9> rst{r::RATIO_XFER::RATIO_OFF::NOT.raw(),
                                     blk::b01(any_sd != 0),
                                     blk::b01(force != 0),
                                     r::IFACE_OUT_START::CSD_ENABLED::B_NAME.raw(),
                                     r::IFACE_IN_VLV::NO_STEAM_MAP::NOT.raw(),
                                     RATIO_EN::RST_6.raw(),
                                     EA_LIM_PERM::B_SW.raw(),
                                     r::IFACE_OUT_EXT_DMD::F_DECUP_MODE::B_NAME.raw(),
                                     OFF_MAP::LATCH_R.raw()};
    const blk::ActionBlock& en = RATIO_EN::blk;
    blk::action(en, blk::Q_S,
                blk::and_gate({r::RATIO_XFER::LP_LIM_ON_DLY::DELAY.raw(), r::RATIO_XFER::NSD_ABORT::AND.raw()}), rst,
                0.0f, ::blk::DT_R10);
    // OFFLINE_ENA bypasses the nine resets above: with it at 1 the target stays 1 even when
    // RATIO_EN has been cleared.
    RATIO_EN_OR::OR.set(blk::or_gate({RATIO_EN::B_ACTION.raw(), r::RATIO_XFER::OFFLINE_ENA::B_ACTION.raw()}));
    FAST_DIS::OR.set(blk::or_gate({any_sd, force}));

    // Target 1 while enabled, else 0; a shutdown or the force jumps in one pass.
    const blk::RampBlock& ramp = RATIO_XFER::blk;
    // The two selectors are complements, so exactly one target is chosen: an OR of 1 gives {1, 0}
    // and P_SP_1, an OR of 0 gives {0, 1} and P_SP_2.
    const std::array<int32_t, 2> p_sel{RATIO_EN_OR::OR.raw(), blk::not_gate(RATIO_EN_OR::OR.raw())};
    const std::array<float, 2> p_sp{RATIO_XFER::P_SP_1.get(), RATIO_XFER::P_SP_2.get()};
    const std::array<int32_t, 1> r_sel{FAST_DIS::OR.raw()};
    const std::array<float, 1> r_sp{RATIO_XFER::R_SP_1.get()};
    blk::ramp(ramp, p_sel, p_sp, r_sel, r_sp, r::RATIO_XFER::INST_XFER::A_SW.get(), ::blk::DT_R10);
    IFACE_OUT_RATIO::OFF_RATIO::B_NAME.set(RATIO_XFER::P_LIM_2.get());

    // Must follow the ramp call, as it uses the end flag of this pass, unlike the limit check at
    // the top.
    HP_DRIVER::USE_MAX_S_PROT::AND.set(blk::and_gate(
        {r::HP_DRIVER::RESET_MAX_LIM::AND.raw(), r::IFACE_OUT_SPEED::MIN_SPD_REACHED::B_NAME.raw(),
         r::IFACE_OUT_EXT_DMD::NOT_F_DECUP::NOT.raw(), RATIO_XFER::P_LIM_2.raw(),
         r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.raw(), HP_DRIVER::USE_MAX_S_PROT::IN_6.raw()}));

    // Plain complement of OFF_RATIO, so it is already true while the ramp is still travelling
    // between its ends.
    ON_RATIO::NOT.set(blk::not_gate(RATIO_XFER::P_LIM_2.raw()));
    IFACE_OUT_RATIO::ON_RATIO::B_NAME.set(ON_RATIO::NOT.get());
    IFACE_IN_EXT_DMD::ANY_SD::B_NAME.set(any_sd != 0);
}

}  // namespace app::RATIO_XFER
