// Bus-up of the redundant distributed I/O networks A and B: the two sub-charts with their
// readiness, initialisation and standby logic (R80), the slow timers that end the boot pairing and
// give up a stuck initialisation (R160), the networks' slow status (R160) and the network settings
// with the sample pulse of the remote channel configuration (R160).
//
// R80 values read from R160 are the copies taken at this R80 frame's start; R160 values read from
// R80 those of the last completed R80 pass. "Previous" standby flags are the unit delays kept by the
// end of the R80 pass.
#include "appgen/sheets/CNFG_VTRX.h"
#include "appgen/sheets/JV_CAN_BU.h"
#include "appgen/sheets/JV_CAN_CNTRL.h"
#include "appgen/sheets/KA_CAN1_NTW.h"
#include "appgen/sheets/KB_CAN1_NTW.h"
#include "appgen/sheets/VTRX_OUTS.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace {

constexpr float kBusUpDt80 = ::blk::DT_R80;
constexpr float kBusUpDt160 = ::blk::DT_R160;
constexpr float kBusUpGood_s = 5.0f;         // a network counts as good after this long in control
constexpr float kBusUpStepDelay_s = 2.0f;    // port reset / go-operational come this long into a step
constexpr float kBusUpPulse_s = 2.0f;        // port reset and go-operational pulses
constexpr float kBusUpPuntA_s = 15.0f;       // network A faulted, B healthy: end the pairing
constexpr float kBusUpGiveUp_s = 1.0f;       // initialisation given up this long after the limit
constexpr float kBusUpPairingEnd_s = 1.0f;   // end-of-pairing pulse
constexpr float kBusUpOperPulse_s = 1.0f;    // port chain reset once operational long enough
constexpr float kBusUpForceRateLo = 0.1f;    // force rate of the remote analog outputs
constexpr float kBusUpForceRateHi = 100.0f;

}  // namespace

namespace app::JV_CAN_BU {

// Standby latches of both networks; they run ahead of the port chains, which turn them into the
// standby flags.
void canbusup_standby() {
    namespace r = rd::R80;
    namespace ka = ::app::KA_CAN1_NTW;
    namespace kb = ::app::KB_CAN1_NTW;
    const bool paired = r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get();
    const bool pairing = r::JV_CAN_BU::BOOT_KAB_PAIR::LATCH.get();
    const bool boot_done = r::JV_CAN_BU::BOOT_DONE::NOT.get();
    const bool ka_fault = r::JV_CAN_BU::KA_FAULT::OR.get();
    const bool kb_fault = r::JV_CAN_BU::KB_FAULT::OR.get();
    const bool xfer_a = ka::CAN_XFER::AND.get();
    const bool xfer_b = kb::CAN_XFER::AND.get();
    const bool prev_kb_stby = A_LAT_RST::ZMINUS1_B.get();
    const bool prev_ka_stby = B_LAT_RST::ZMINUS1_B.get();

    CLR_A::AND.set(prev_kb_stby && boot_done);
    blk::set_latch(A_STANDBY1::LATCH.addr(), r::JV_CAN_BU::KB_INIT_PAIR::AND.raw(), CLR_A::AND.raw());
    blk::delay_timer(KB_GOOD::blk, KB_IN_CNTRL::SFC_STEP.raw(), kBusUpGood_s, 0.0f, kBusUpDt80);
    KA_NO_OP::AND.set(KB_GOOD::DELAY.get() && ka::NOT_IN_OP::OR.get() && boot_done);
    IS_B_OK::NOT.set(!xfer_b);
    KA_FLT_INHIB::AND.set(boot_done && paired && xfer_a && !xfer_b);
    KA_STDBY::OR.set(KA_FLT_INHIB::AND.get() || KA_NO_OP::AND.get() || KA_STDBY::IN_2.get());
    KB_GO_STDBY::AND.set(KB_GOOD::DELAY.get() && pairing);
    blk::delay_timer(KA_INIT_DELAY::blk, KA_INIT::SFC_STEP.raw(), kBusUpStepDelay_s, 0.0f, kBusUpDt80);
    KA_INIT_PAIR::AND.set(KA_INIT_DELAY::DELAY.get() && paired && pairing);
    RST_KBSTBY::OR.set(prev_ka_stby || r::JV_CAN_CNTRL::KA_FAIL_INIT::DELAY.get());
    blk::set_latch(B_STANDBY1::LATCH.addr(), KA_INIT_PAIR::AND.raw(), RST_KBSTBY::OR.raw());
    KB_NO_OP::AND.set(r::JV_CAN_BU::KA_GOOD::DELAY.get() && kb::NOT_IN_OP::OR.get() && boot_done);
    IS_A_OK::NOT.set(!xfer_a);
    KB_FLT_INHIB::AND.set(boot_done && paired && xfer_b && !xfer_a);
    KB_STDBY::OR.set(KB_FLT_INHIB::AND.get() || KB_NO_OP::AND.get() || KB_STDBY::IN_2.get());
    BRST::OR.set(ka_fault || prev_ka_stby || BRST::IN_3.get());
    blk::set_latch(KB_LAT2::LATCH.addr(), KB_STDBY::OR.raw(), BRST::OR.raw());
    KBIN_STNDBY::OR.set(KB_GO_STDBY::AND.get() || B_STANDBY1::LATCH.get() || kb_fault || KB_LAT2::LATCH.get());
    ARST::OR.set(KBIN_STNDBY::OR.get() || ARST::IN_2.get());
    blk::set_latch(KA_LAT2::LATCH.addr(), KA_STDBY::OR.raw(), ARST::OR.raw());
    KAIN_STNDBY::OR.set(r::JV_CAN_BU::KA_LAT::LATCH.get() || A_STANDBY1::LATCH.get() || ka_fault ||
                        KA_LAT2::LATCH.get());
}

// Network B's go-operational command: a 2 s pulse 2 s into its GOTO_OP step.
void canbusup_kb_timers() {
    blk::delay_timer(KB_OP_DELAY::blk, KB_GOTO_OP::SFC_STEP.raw(), kBusUpStepDelay_s, 0.0f, kBusUpDt80);
    blk::one_shot(KB_GO_OP::blk, KB_OP_DELAY::DELAY.raw(), kBusUpPulse_s, 0, kBusUpDt80);
}

// Readiness of both networks: when A may initialise, when B may follow, A's port reset, the
// network-alive delays that lead out of INIT, and the display values.
void canbusup_readiness() {
    namespace r = rd::R80;
    namespace ka = ::app::KA_CAN1_NTW;
    namespace kb = ::app::KB_CAN1_NTW;
    const bool paired = r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get();
    A_DONE::OR.set(KA_IN_STANDBY::SFC_STEP.get() || KA_OFF::SFC_STEP.get() || KA_CHECK::SFC_STEP.get());
    NO_KA_FLT::NOT.set(!r::JV_CAN_BU::KA_FAULT::OR.get());
    ENABL::AND.set(NO_KA_FLT::NOT.get() && r::JV_CAN_CNTRL::KA_FAILED_INIT::NOT.get() &&
                   r::JV_CAN_BU::PU_DELAY::DELAY.get());
    INIT_DONE_B::AND.set(A_DONE::OR.get() && KB_IN_CNTRL::SFC_STEP.get() && paired);
    INIT_KB::OR.set(r::JV_CAN_BU::KA_FLT::AND.get() || r::JV_CAN_BU::PUNT_KA::DELAY.get() ||
                    r::JV_CAN_BU::KA_LAT::LATCH.get() || r::JV_CAN_BU::KAB_NOT_PAIRED::NOT.get() ||
                    r::JV_CAN_BU::KA_OWNS::AND.get());
    blk::one_shot(KA_CANRST::blk, KA_INIT_DELAY::DELAY.raw(), kBusUpPulse_s, 0, kBusUpDt80);
    KA_GOACTIVE::NOT.set(!ka::KA_STANDBY::B_SW.get());
    KA_NTWFDBK_AND::AND.set(ka::NODES_ALIVE::NAND.get() && NO_KA_FLT::NOT.get() && KA_NTWFDBK_AND::IN_4.get());
    blk::delay_timer(KA_NTW_OK::blk, KA_NTWFDBK_AND::AND.raw(), KA_NTW_OK::DLY_TIME.get(), 0.0f, kBusUpDt80);
    KA_NOT_RED::NOT.set(!ka::VTRX_NTW::RED_LED.get());
    blk::real_compare(KA_NTWFDBK::A_COMPARE.addr(), KA_NTWFDBK::A_EQUAL.addr(), ka::VTRX_NTW::CAN_LOAD.get(),
                      KA_NTWFDBK::IN_2.get(), 0.0f);
    NO_KB_FLT::NOT.set(!r::JV_CAN_BU::KB_FAULT::OR.get());
    KA_RDY::AND.set(NO_KB_FLT::NOT.get() && INIT_KB::OR.get() && KA_RDY::IN_3.get());

    KB_GOACTIVE::NOT.set(!kb::KB_STANDBY::B_SW.get());
    KB_NTWFDBK_AND::AND.set(kb::NODES_ALIVE::NAND.get() && NO_KB_FLT::NOT.get() && KB_NTWFDBK_AND::IN_4.get());
    blk::delay_timer(KB_NTW_OK::blk, KB_NTWFDBK_AND::AND.raw(), KB_NTW_OK::DLY_TIME.get(), 0.0f, kBusUpDt80);
    KB_NOT_RED::NOT.set(!kb::VTRX_NTW::RED_LED.get());
    blk::real_compare(KB_NTWFDBK::A_COMPARE.addr(), KB_NTWFDBK::A_EQUAL.addr(), kb::VTRX_NTW::CAN_LOAD.get(),
                      KB_NTWFDBK::IN_2.get(), 0.0f);
}

// The transitions of both sub-charts, in priority order; the frame moves the step flags at the
// end of the pass, so a step entered now tests its transitions from the next pass on.
void canbusup_chart() {
    namespace r = rd::R80;
    namespace cc = ::app::JV_CAN_CNTRL;
    const int32_t ka_fault = r::JV_CAN_BU::KA_FAULT::OR.raw();
    const int32_t kb_fault = r::JV_CAN_BU::KB_FAULT::OR.raw();
    const int32_t ka_standby = ::app::KA_CAN1_NTW::KA_STANDBY::B_SW.raw();
    const int32_t kb_standby = ::app::KB_CAN1_NTW::KB_STANDBY::B_SW.raw();

    const std::array<int32_t, 2> ka_off{r::VTRX_ALMS::JV_NOT_USED::NOT.raw(), r::KA_CAN1_NTW::ENA_JV::OR.raw()};
    const std::array<int32_t, 2> ka_check{ka_fault, ENABL::AND.raw()};
    // The give-up delay reaches this group a slow pass late, so it may still be 1 from the last
    // attempt when INIT is entered again: it counts only while this attempt is over its time.
    const int32_t ka_gave_up =
        blk::b01(r::JV_CAN_CNTRL::KA_FAIL_INIT::DELAY.is1() && cc::KA_NTW_ERR::A_COMPARE.is1());
    const int32_t kb_gave_up =
        blk::b01(r::JV_CAN_CNTRL::KB_FAILED_INIT::DELAY.is1() && cc::KB_NTW_ERR::A_COMPARE.is1());
    const std::array<int32_t, 3> ka_init{ka_fault, ka_gave_up, KA_NTW_OK::DELAY.raw()};
    const std::array<int32_t, 2> ka_goto{ka_fault, r::KA_CAN1_NTW::GO_OPERDLY::DELAY.raw()};
    const std::array<int32_t, 2> ka_cntrl{ka_fault, ka_standby};
    const std::array<int32_t, 2> ka_stby{ka_fault, KA_GOACTIVE::NOT.raw()};
    blk::sfc_step(KA_OFF::blk, ka_off, kBusUpDt80);
    blk::sfc_step(KA_CHECK::blk, ka_check, kBusUpDt80);
    blk::sfc_step(KA_INIT::blk, ka_init, kBusUpDt80);
    blk::sfc_step(KA_GOTO_OP::blk, ka_goto, kBusUpDt80);
    blk::sfc_step(KA_IN_CNTRL::blk, ka_cntrl, kBusUpDt80);
    blk::sfc_step(KA_IN_STANDBY::blk, ka_stby, kBusUpDt80);

    const std::array<int32_t, 2> kb_off{r::KB_CAN1_NTW::KB_NOT_USED::NOT.raw(), r::KB_CAN1_NTW::ENA_JV::OR.raw()};
    const std::array<int32_t, 2> kb_check{kb_fault, KA_RDY::AND.raw()};
    const std::array<int32_t, 3> kb_init{kb_fault, kb_gave_up, KB_NTW_OK::DELAY.raw()};
    const std::array<int32_t, 2> kb_goto{kb_fault, r::KB_CAN1_NTW::GO_OPERDLY::DELAY.raw()};
    const std::array<int32_t, 2> kb_cntrl{kb_fault, kb_standby};
    const std::array<int32_t, 2> kb_stby{kb_fault, KB_GOACTIVE::NOT.raw()};
    blk::sfc_step(KB_OFF::blk, kb_off, kBusUpDt80);
    blk::sfc_step(KB_CHECK::blk, kb_check, kBusUpDt80);
    blk::sfc_step(KB_INIT::blk, kb_init, kBusUpDt80);
    blk::sfc_step(KB_GOTO_OP::blk, kb_goto, kBusUpDt80);
    blk::sfc_step(KB_IN_CNTRL::blk, kb_cntrl, kBusUpDt80);
    blk::sfc_step(KB_IN_STANDBY::blk, kb_stby, kBusUpDt80);
}

// End of the boot pairing: network A done with B in control, B given up, or A punted, each held
// for DELAY2; the 1 s pulse also resets both port chains.
void canbusup_pairing_end() {
    namespace r = rd::R160;
    namespace cc = ::app::JV_CAN_CNTRL;
    KA_FLTD::AND.set(r::JV_CAN_BU::KA_FAULT::OR.get() && r::JV_CAN_BU::NO_KB_FLT::NOT.get());
    blk::delay_timer(PUNT_KA::blk, KA_FLTD::AND.raw(), kBusUpPuntA_s, 0.0f, kBusUpDt160);
    KB_OK_OR_NOT::OR.set(r::JV_CAN_BU::INIT_DONE_B::AND.get() || KB_OK_OR_NOT::IN_2.get() ||
                         cc::KB_FAILED_INIT::DELAY.get() || PUNT_KA::DELAY.get());
    blk::delay_timer(DELAY2::blk, KB_OK_OR_NOT::OR.raw(), DELAY2::DLY_TIME.get(), 0.0f, kBusUpDt160);
    blk::one_shot(INIT_DONE_OS::blk, DELAY2::DELAY.raw(), kBusUpPairingEnd_s, 0, kBusUpDt160);
    KAB_NOT_PAIRED::NOT.set(!r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get());
    KA_FLT::AND.set(cc::KA_FAIL_INIT::DELAY.get() && r::JV_CAN_BU::BOOT_KAB_PAIR::LATCH.get());
}

}  // namespace app::JV_CAN_BU

namespace app::JV_CAN_CNTRL {

// Healthy-standby checks, the error inputs of the networks' error latches and A's active flag.
void canbusup_network_checks() {
    namespace r = rd::R80;
    namespace ka = ::app::KA_CAN1_NTW;
    namespace kb = ::app::KB_CAN1_NTW;
    namespace bu = ::app::JV_CAN_BU;
    const bool paired = r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.get();
    NO_KA_ERRS::NOT.set(!r::JV_CAN_CNTRL::KA_CAN1_ERRORS::LATCH1.get());
    KA_CAN1_CHECK::AND.set(ka::KA_STANDBY::B_SW.get() && r::KA_CAN1_NTW::ENA_JV::OR.get() && NO_KA_ERRS::NOT.get() &&
                           ka::NODES_ALIVE::NAND.get() && ka::NONE_ACTIV::NOR.get() && paired);
    NO_KB_LINKERR::NOT.set(!r::JV_CAN_CNTRL::KB_CAN1_ERRORS::LATCH1.get());
    KB_CAN1_CHECK::AND.set(kb::KB_STANDBY::B_SW.get() && r::KB_CAN1_NTW::ENA_JV::OR.get() &&
                           NO_KB_LINKERR::NOT.get() && kb::NODES_ALIVE::NAND.get() && kb::NONE_ACTIV::NOR.get() &&
                           paired);
    XOR1::XOR.set(KA_CAN1_CHECK::AND.get() != KB_CAN1_CHECK::AND.get());
    KAB_READY::B_NAME.set(XOR1::XOR.get());
    KA_CAN1_READY::B_NAME.set(KA_CAN1_CHECK::AND.get());
    KB_CAN1_READY::B_NAME.set(KB_CAN1_CHECK::AND.get());

    KACAN1_PSTAT::NOT.set(!ka::CAN_FLT::AND.get());
    KA_ERR_2::AND.set(KACAN1_PSTAT::NOT.get() && ka::NOT_IN_OP::OR.get());
    blk::real_compare(KA_NTW_ERR::A_COMPARE.addr(), KA_NTW_ERR::A_EQUAL.addr(), bu::KA_INIT::ACTIVETIME.get(),
                      KA_NTW_ERR::IN_2.get(), 0.0f);
    KBCAN1_PSTAT::NOT.set(!kb::CAN_FLT::AND.get());
    KB_ERR_2::AND.set(KBCAN1_PSTAT::NOT.get() && kb::NOT_IN_OP::OR.get());
    blk::real_compare(KB_NTW_ERR::A_COMPARE.addr(), KB_NTW_ERR::A_EQUAL.addr(), bu::KB_INIT::ACTIVETIME.get(),
                      KB_NTW_ERR::IN_2.get(), 0.0f);
    KA_ACTIVE::B_NAME.set(kb::KB_STANDBY::B_SW.get());
}

// A network that has stayed in INIT for its error time gives up one second later.
void canbusup_init_failed() {
    namespace r = rd::R160;
    blk::delay_timer(KA_FAIL_INIT::blk, r::JV_CAN_CNTRL::KA_NTW_ERR::A_COMPARE.raw(), kBusUpGiveUp_s, 0.0f,
                     kBusUpDt160);
    blk::delay_timer(KB_FAILED_INIT::blk, r::JV_CAN_CNTRL::KB_NTW_ERR::A_COMPARE.raw(), kBusUpGiveUp_s, 0.0f,
                     kBusUpDt160);
}

}  // namespace app::JV_CAN_CNTRL

namespace app::KA_CAN1_NTW {

// Slow status of network A, in the order reset request, enable, operational delay and its pulse,
// status copies.
void canbusup_ka_status() {
    namespace r = rd::R160;
    CAN_RST::OR.set(r::KA_CAN1_NTW::CAN_RST_OS::ONE_SHOT.get() || r::JV_CAN_BU::KA_CANRST::ONE_SHOT.get());
    ENA_JV::OR.set(r::CAN_CNTRL::ENA_KA_CAN1::B_NAME.get() || ENA_JV::IN_2.get());
    blk::delay_timer(GO_OPERDLY::blk, r::KA_CAN1_NTW::STAT_5::EQ.raw(), GO_OPERDLY::DLY_TIME.get(), 0.0f, kBusUpDt160);
    blk::one_shot(GO_OPER_RST::blk, GO_OPERDLY::DELAY.raw(), kBusUpOperPulse_s, 0, kBusUpDt160);
    NMT_STATUS::I_NAME.set(r::KA_CAN1_NTW::VTRX_NTW::NMT_STATUS.get());
    STATE::I_NAME.set(r::KA_CAN1_NTW::VTRX_NTW::STATE.get());
}

}  // namespace app::KA_CAN1_NTW

namespace app::KB_CAN1_NTW {

void canbusup_kb_status() {
    namespace r = rd::R160;
    CAN_RST::OR.set(r::KB_CAN1_NTW::CAN_RST_OS::ONE_SHOT.get() || r::JV_CAN_BU::KB_CANRST::ONE_SHOT.get());
    ENA_JV::OR.set(r::CAN_CNTRL::ENA_KB_CAN1::B_NAME.get() || ENA_JV::IN_2.get());
    KB_NOT_USED::NOT.set(!ENA_JV::OR.get());
    blk::delay_timer(GO_OPERDLY::blk, r::KB_CAN1_NTW::STATUS_5::EQ.raw(), GO_OPERDLY::DLY_TIME.get(), 0.0f,
                     kBusUpDt160);
    blk::one_shot(GO_OPER_RST::blk, GO_OPERDLY::DELAY.raw(), kBusUpOperPulse_s, 0, kBusUpDt160);
    NMT_STATUS::I_NAME.set(r::KB_CAN1_NTW::VTRX_NTW::NMT_STATUS.get());
    STATE::I_NAME.set(r::KB_CAN1_NTW::VTRX_NTW::STATE.get());
}

}  // namespace app::KB_CAN1_NTW

namespace app::CNFG_VTRX {

// Settings copied every pass; the force rate clamps once every group has run twice; the sample
// pulse toggles every pass and passes only while configuration is permitted (live reconfiguration
// or the I/O lock / power-up).
void canbusup_settings() {
    namespace r = rd::R160;
    CAN_BAUD::I_NAME.set(CAN_BAUD::IN.get());
    CAN_P_ATO::I_NAME.set(CAN_P_ATO::IN.get());
    CAN_P_ETO::I_NAME.set(CAN_P_ETO::IN.get());
    NODE_ID1::I_NAME.set(NODE_ID1::IN.get());
    NODE_ID2::I_NAME.set(NODE_ID2::IN.get());
    NODE_ID3::I_NAME.set(NODE_ID3::IN.get());
    NODE_ID4::I_NAME.set(NODE_ID4::IN.get());
    NODE_ID5::I_NAME.set(NODE_ID5::IN.get());
    blk::tunable(AO_FORCE_RATE::blk, kBusUpForceRateLo, kBusUpForceRateHi, AO_FORCE_RATE::ENBL_ENTER.raw(),
                 AllRgExecutedwMMM);
    CALMODE::B_NAME.set(r::CALMODE::CALMODE::B_NAME.get());
    NOT_INCAL::NOT.set(!r::CALMODE::CALMODE::B_NAME.get());
    CNFG_LIVE::B_NAME.set(CNFG_LIVE::IN.get());
    CNFG_IO::OR.set(CNFG_LIVE::B_NAME.get() || r::CNFG_VTRX::IOLOCK::B_NAME.get());
    CNFG_VTRX::B_NAME.set(CNFG_IO::OR.get());
    PULSER::NOT.set(!PULSER::NOT.get());
    SAMPL_LIVE::AND.set(CNFG_IO::OR.get() && PULSER::NOT.get());
}

}  // namespace app::CNFG_VTRX

namespace app::VTRX_OUTS {

namespace {

// Entry k of the list takes source k, in channel order.
template <class Src, class Dst>
void busup_copy_list(const Src& src, const Dst& dst) {
    static_assert(std::tuple_size_v<Src> == std::tuple_size_v<Dst>);
    for (size_t k = 0; k < dst.size(); ++k) dst[k].set(src[k].get());
}

}  // namespace

void canbusup_ai_lists() {
    busup_copy_list(kAinSrc, kAinOut);
    busup_copy_list(kAiFltSrc, kAiFltOut);
}

void canbusup_node_lists() {
    busup_copy_list(kRtdSrc, kRtdOut);
    busup_copy_list(kRtdFltSrc, kRtdFltOut);
    busup_copy_list(kRtdFunSrc, kRtdFunOut);
    busup_copy_list(kBinSrc, kBinOut);
    busup_copy_list(kBinFunSrc, kBinFunOut);
    TO_MOD1::OUT_1.set(static_cast<float>(rd::R80::VTRX_ALMS::SUMMARY::FIRST_ALM.get()));
    TO_MOD1::OUT_2.set(static_cast<float>(rd::R80::VTRX_ALMS::TRIP_SUM::FIRST_ALM.get()));
}

void canbusup_ai_funct() { busup_copy_list(kFunctSrc, kFunctOut); }
void canbusup_ai_maxs() { busup_copy_list(kMaxSrc, kMaxOut); }
void canbusup_ai_mins() { busup_copy_list(kMinSrc, kMinOut); }
void canbusup_ai_modmult() { busup_copy_list(kMultSrc, kMultOut); }

void canbusup_ai_texts() {
    busup_copy_list(kDecimSrc, kDecimOut);
    busup_copy_list(kUnitSrc, kUnitOut);
}

}  // namespace app::VTRX_OUTS
