// Distributed I/O network supervision, slow pieces (R160): ownership of network A, the status
// pulse of network B's initialisation, the power-up delay, the first-out error latches of both
// networks and the failed-initialisation latch of network A; and (R10) the status flags of the
// emergency-stop contact. R80 values are the copies taken at this R160 frame's start.
#include "appgen/sheets/CNFG_DI01.h"
#include "appgen/sheets/JV_CAN_BU.h"
#include "appgen/sheets/JV_CAN_CNTRL.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/timers.h"

#include <array>

namespace {

constexpr float kStatusPulse_s = 1.0f;   // network B status pulse
constexpr float kPowerUpDelay_s = 5.0f;  // power-up delay, no drop-out delay

// One network's first-out error latch over its three error inputs, cleared by the reset. While
// the network pair boots nothing is newly latched; a true input still shows in LOGICAL_OR.
void error_latch(const blk::FirstOutLatchBlock& b, std::array<int32_t, 3> in, int32_t reset, int32_t booting) {
    const int32_t any = (in[0] == 1 || in[1] == 1 || in[2] == 1) ? 1 : 0;
    if (booting == 1) in = {0, 0, 0};
    blk::first_out_latch(b, in, reset);
    *b.LOGICAL_OR = any;
}

}  // namespace

namespace app::JV_CAN_BU {

// JV_CAN_BU.PSTAT_OS.ONE_SHOT: a 1 s pulse when network B's initialisation ends (7 passes);
// JV_CAN_BU.PU_DELAY.DELAY: 1 from 5 s after start-up while the stored trigger is 1.
void rnode_bus_flags() {
    namespace r = rd::R160;
    KA_OWNS::AND.set(r::JV_CAN_BU::KA_GOOD::DELAY.get() && r::JV_CAN_BU::KBIN_STNDBY::OR.get());
    blk::one_shot(PSTAT_OS::blk, r::JV_CAN_BU::KB_OK_OR_NOT::OR.raw(), kStatusPulse_s, 0, ::blk::DT_R160);
    blk::delay_timer(PU_DELAY::blk, PU_DELAY::TRIGGER.raw(), kPowerUpDelay_s, 0.0f, ::blk::DT_R160);
}

}  // namespace app::JV_CAN_BU

namespace app::JV_CAN_CNTRL {

void rnode_ka_errors() {
    namespace r = rd::R160;
    const blk::FirstOutLatchBlock& b = KA_CAN1_ERRORS::blk;
    error_latch(b, {r::KA_CAN1_NTW::CAN_FLT::AND.raw(), r::JV_CAN_CNTRL::KA_ERR_2::AND.raw(),
                                 r::JV_CAN_CNTRL::KA_NTW_ERR::A_COMPARE.raw()},
                                r::CNFG_VTRX::RESET::B_NAME.raw(), r::JV_CAN_BU::BOOT_KAB_PAIR::LATCH.raw());
}

// Failed initialisation of network A: set while the delayed failure is present (set wins), reset
// when network A is not operational or by the stored manual reset.
void rnode_ka_failed() {
    namespace r = rd::R160;
    RST_KA_FLT::OR.set(r::JV_CAN_BU::KA_NO_OP::AND.raw() != 0 || RST_KA_FLT::IN_2.raw() != 0);
    blk::set_latch(KA_FAILED_LAT::LATCH.addr(), r::JV_CAN_CNTRL::KA_FAIL_INIT::DELAY.raw(), RST_KA_FLT::OR.raw());
    KA_FAILED_INIT::NOT.set(!KA_FAILED_LAT::LATCH.get());
}

void rnode_kb_errors() {
    namespace r = rd::R160;
    const blk::FirstOutLatchBlock& b = KB_CAN1_ERRORS::blk;
    error_latch(b, {r::KB_CAN1_NTW::CAN_FLT::AND.raw(), r::JV_CAN_CNTRL::KB_ERR_2::AND.raw(),
                                 r::JV_CAN_CNTRL::KB_NTW_ERR::A_COMPARE.raw()},
                                r::CNFG_VTRX::RESET::B_NAME.raw(), r::JV_CAN_BU::BOOT_KAB_PAIR::LATCH.raw());
}

}  // namespace app::JV_CAN_CNTRL

namespace app::CNFG_DI01 {

// The vote of contact 1 runs earlier in this R10 pass.
void rnode_di01_flags() {
    namespace r = rd::R10::CNFG_DI01;
    DI01_VAL_INVERT::NOT.set(!r::DI01_VAL::B_NAME.get());
    SIGFLT_A::B_NAME.set(r::VAL_SEL::FLT_1.raw() != 0);
    SIGFLT_B::B_NAME.set(r::VAL_SEL::FLT_2.raw() != 0);
    SIGFLT_C::B_NAME.set(r::VAL_SEL::FLT_3.raw() != 0);
}

}  // namespace app::CNFG_DI01
