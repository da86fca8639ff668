// Standstill detection (R40): the proximity probe of speed channel 4 at or below the null-speed
// level, the MPU speed outside channel 4's range, the channel configured as a probe and
// healthy, all for DELAYTIME seconds.
#include "appgen/sheets/QUILSET.h"
#include "appgen/sheets/SLOW_SPD.h"
#include "appgen/sheets/SPDSIG1.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SLOW_SPD {

namespace {

constexpr float kFailedProbe_rpm = -2.0f;   // below any null-speed level

}  // namespace

void droop_slow_speed() {
    namespace r = rd::R40;
    LSPEED::A_SW.set(::blk::select2(r::SPDSIG4::F_SP04_FLT::B_NAME.raw(), kFailedProbe_rpm, r::SLOW_SPD::PROX_FLTR::LAG_2.get()));
    ::blk::real_compare(SPD_CHK::A_COMPARE.addr(), SPD_CHK::A_EQUAL.addr(), r::SLOW_SPD::NULLSPDLVL::A_NAME.get(),
                        LSPEED::A_SW.get(), 0.0f);
    // Recomputed every pass, no latch delay.
    ::blk::hi_lo_latch({SPD_INRANG::HI_LATCH.addr(), SPD_INRANG::LO_LATCH.addr(), SPD_INRANG::LATCH_OR.addr(),
                        SPD_INRANG::st::HI_TMR.addr(), SPD_INRANG::st::LO_TMR.addr()},
                       r::MPU::RM_123::A_3_RM.get(), r::CNFG_SPEED::MAXSPD4_SW::A_SW.get(), r::CNFG_SPEED::LOWSP4_SW::A_SW.get());
    ENA_LOSPD::AND.set(::blk::and_gate({r::SLOW_SPD::SIG_OK::NOT.raw(), r::CNFG_SS4::SLOW_SPD::B_NAME.raw(), SPD_CHK::A_COMPARE.raw(),
                                        SPD_INRANG::LATCH_OR.raw()}));
    ::blk::delay_timer(SPD_ZERO::blk, ENA_LOSPD::AND.raw(), r::SLOW_SPD::DELAYTIME::A_NAME.get(), SPD_ZERO::NEG_DTIME.get(),
                       app::kGroupDt[3]);
    DETECTD::OR.set(::blk::or_gate({SPD_ZERO::DELAY.raw(), r::CNFG_SPEED::ZERO_SPEED::AND.raw()}));
    STOPPED::B_NAME.set(DETECTD::OR.get());

    app::SPDSIG1::RESET_ALMS::B_NAME.set(r::RESET::RESET::B_NAME.get());
    app::QUILSET::TS_AI1_4::B_NAME.set(app::QUILSET::TS_AI1_4::IN.get());
    app::QUILSET::TS_AI5_8::B_NAME.set(app::QUILSET::TS_AI5_8::IN.get());
}

}  // namespace app::SLOW_SPD
