// Stretches of other features computed in the steam chunks: the speed-control transfer pulse and
// the other-controller-at-maximum flag, the online-gains flag, the remote I/O network settings,
// the kernel-A speed-probe open-wire status and check enables, and the simulator's input ranges.
#include <array>

#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/CNFG_VTRX.h"
#include "appgen/sheets/EXTRACT_SIM.h"
#include "appgen/sheets/MAN_ENBL.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "appgen/sheets/SPD_DYN.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::SPD_CTRL {

// Chunk 8, after the ratio-mode requests.
void probechk_speed_mode_pulse() {
    blk::one_shot(SPD_CNTL_ACT::blk, rd::R10::RATIO_MODE_REQ::SPD_MODE_REQ::AND.raw(), SPD_CNTL_ACT::DLY_TIME.get(), 0,
                  blk::DT_R10);
}

// Chunk 9, before the extraction PID that takes it as its reset pulse.
void probechk_transfer() {
    XFER::OR.set(blk::or_gate({XFER_OS_AND_Z::ZMINUS1_B.raw(), SPD_CNTL_ACT::ONE_SHOT.raw()}) != 0);
}

// End of chunk 9: another controller (auxiliary or manual demand) in control while the speed
// reference sits near maximum governor disables speed control after the pick-up delay.
void probechk_other_at_max() {
    namespace r = rd::R10;
    OTHER_EN_CTL::OR.set(blk::or_gate({r::IFACE_OUT_AUX::AUX_EN_N_FLD::B_NAME.raw(), OTHER_EN_CTL::IN_2.raw(),
                                       ::app::MAN_ENBL::ENABLED::LATCH_R.raw()}) != 0);
    USE_FRC::B_SW.set(blk::select2(USE_FRC::CTRL.raw(), int32_t{1}, USE_FRC::NC.raw()) != 0);
    OTHER_AT_MAX::AND.set(blk::and_gate({r::SPD_CTRL::NEAR_MAXGV::A_COMPARE.raw(), OTHER_EN_CTL::OR.raw(),
                                         USE_FRC::B_SW.raw()}) != 0);
    blk::delay_timer(SPD_SW_DLY::blk, OTHER_AT_MAX::AND.raw(), SPD_SW_DLY::DLY_TIME.get(), SPD_SW_DLY::NEG_DTIME.get(),
                     blk::DT_R10);
}

}  // namespace app::SPD_CTRL

namespace app::SPD_DYN {

void probechk_online_gains() { NOT_ONLINE::NOT.set(blk::not_gate(rd::R80::SPD_DYN::HI_GAINS::OR.raw()) != 0); }

}  // namespace app::SPD_DYN

namespace app::CNFG_VTRX {

namespace {
constexpr float kNodeInitHoldS = 1.0f;   // a node initialisation command lasts 1 s
}  // namespace

void probechk_network_settings() {
    namespace r = rd::R80;
    for (size_t k = 0; k < kInitOut.size(); ++k)
        blk::hmi_command(kInitOut[k].addr(), kInitIn[k].addr(), INIT_NODES::st::TMR[k].addr(), kNodeInitHoldS,
                         blk::DT_R80);
    IOLOCK::B_NAME.set(r::MASTER::IO_LOCK_OR_PWR::B_NAME.get());
    JV1_ENA::B_NAME.set(JV1_ENA::IN.get());
    JV2_ENA::B_NAME.set(JV2_ENA::IN.get());
    JV3_ENA::B_NAME.set(JV3_ENA::IN.get());
    JV4_ENA::B_NAME.set(JV4_ENA::IN.get());
    JV5_ENA::B_NAME.set(JV5_ENA::IN.get());
    RESET::B_NAME.set(r::RESET::RESET::B_NAME.get());
    TOD::T_NAME.set(r::CHASSIS::RTCLOCK::T_3_RM.get());
    TURB_SPD::A_NAME.set(r::MPU::TURB_SPD::A_NAME.get());
    USE_DEG_F::B_NAME.set(USE_DEG_F::IN.get());
}

}  // namespace app::CNFG_VTRX

namespace app::CNFG_SPEED {

namespace {
constexpr float kProbeMonitorMax = 10000.0f;   // highest monitor value the selection passes on
}  // namespace

// Chunk 22: open-wire states 1..4 of kernel A's probes each light one status output (any other
// state none); a probe's open-wire check stops once the highest kernel sees the low speed.
void probechk_open_wire() {
    namespace r = rd::R80;
    const std::array<std::array<int32_t*, 4>, 3> outs{{
        {AMPU1_STATUS::OUT_1.addr(), AMPU1_STATUS::OUT_2.addr(), AMPU1_STATUS::OUT_3.addr(), AMPU1_STATUS::OUT_4.addr()},
        {AMPU2_STATUS::OUT_1.addr(), AMPU2_STATUS::OUT_2.addr(), AMPU2_STATUS::OUT_3.addr(), AMPU2_STATUS::OUT_4.addr()},
        {AMPU3_STATUS::OUT_1.addr(), AMPU3_STATUS::OUT_2.addr(), AMPU3_STATUS::OUT_3.addr(), AMPU3_STATUS::OUT_4.addr()},
    }};
    for (int k = 0; k < 3; ++k) {
        const std::array<int32_t, 1> sel{kOwtStatusA[k].get()};
        blk::decode(outs[k], sel);
    }
    const float low = r::CNFG_SPEED::OWT_SPDLO::A_NAME.get();
    const std::array<float, 3> mon1{kSs1Monitor[0].get(), kSs1Monitor[1].get(), kSs1Monitor[2].get()};
    blk::high_select_bus(SS1_MONITR::blk, mon1, kProbeMonitorMax, 0.0f);
    blk::real_compare(OPNCHK1_DIS::A_COMPARE.addr(), OPNCHK1_DIS::A_EQUAL.addr(), SS1_MONITR::HSS_BUS.get(), low, 0.0f);
    const std::array<float, 3> mon2{kSs2Monitor[0].get(), kSs2Monitor[1].get(), kSs2Monitor[2].get()};
    blk::high_select_bus(SS2_MONITR::blk, mon2, kProbeMonitorMax, 0.0f);
    blk::real_compare(OPNCHK2_DIS::A_COMPARE.addr(), OPNCHK2_DIS::A_EQUAL.addr(), SS2_MONITR::HSS_BUS.get(), low, 0.0f);
    AUTOOWF1_R::NOT.set(blk::not_gate(OPNCHK1_DIS::A_COMPARE.raw()) != 0);
}

}  // namespace app::CNFG_SPEED

namespace app::EXTRACT_SIM {

void probechk_simulator_ranges() {
    namespace r = rd::R160;
    EXH_RANGE::SUBTRACT.set(blk::subtract(r::CNFG_EXHAUST::MAX_SP::A_NAME.get(), r::CNFG_EXHAUST::MIN_SP::A_NAME.get()));
    EXT_RANGE::SUBTRACT.set(blk::subtract(r::CNFG_EXTRACT::MAX_SP::A_NAME.get(), r::CNFG_EXTRACT::MIN_SP::A_NAME.get()));
    INL_RANGE::SUBTRACT.set(blk::subtract(r::CNFG_INLET::MAX_SP::A_NAME.get(), r::CNFG_INLET::MIN_SP::A_NAME.get()));
    MAX_SPD::A_SW.set(blk::select2(MAX_SPD::CTRL.raw(), MAX_SPD::NO.get(), r::CNFG_SETPT::OST_LIMIT::A_NAME.get()));
    ZERO_S_VAL::A_NAME.set(ZERO_S_VAL::IN.get());
}

}  // namespace app::EXTRACT_SIM
