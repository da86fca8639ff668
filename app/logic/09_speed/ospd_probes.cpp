// Speed-probe supervision: zero-motion evidence of probes 1 to 3 (R10), the open-wire test
// requests of the magnetic pickups and the open-wire trip condition (R80), and the checks of
// the probe frequency ranges and speed levels for the configuration latch (R160).
//
// The zero-motion evidence uses kernel A's channels, or kernel B's while kernel A's slot-3
// module is faulty; kernel C's channels are not used there. The R80 steps read the R10 channel
// values as copied at this R80 frame's start.
#include <array>

#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/CNFG_CHECK_HC.h"
#include "appgen/sheets/CNFG_CHECK_RMT.h"
#include "appgen/sheets/CNFG_CHECK_SPEED.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/CNFG_START.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/SPDC.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::CNFG_SPEED {
namespace {

constexpr float kOwtPulse_s = 1.0f;    // REPEATn, TSTn_OS: the request and end-of-test pulses
constexpr float kCommandHold_s = 1.0f; // OPENWIREn: an operator command shows for 1 s
constexpr float kMonitorMax = 10000.0f;

// Probe n's zero-motion evidence (0-based), from the sheet's tables of the three probes.
void zero_motion(size_t n, bool kernel_a_faulty) {
    kZmMinSpd[n].set(kernel_a_faulty ? kZmBMin[n].get() : kZmAMin[n].get());
    kZmNotSlow[n].set(!kZmMinSpd[n].get());
    kZmTooth[n].set(kernel_a_faulty ? kZmBTooth[n].get() : kZmATooth[n].get());
    kZmValley[n].set(!kZmTooth[n].get());
    kZmNoTChk[n].set(kZmValley[n].get() && kZmMinSpd[n].get());
    blk::delay_timer(*kZmOff[n], kZmNoTChk[n].raw(), kZmOffTime[n].get(), 0.0f, ::blk::DT_R10);
    // A valley seen since the probe last fell to minimum speed; speed above minimum clears it.
    blk::reset_latch(kZmSlow[n].addr(), kZmNoTChk[n].raw(), kZmNotSlow[n].raw());
    kZmTChk[n].set(kZmSlow[n].get() && kZmTooth[n].get() && kZmMinSpd[n].get());
    blk::delay_timer(*kZmOn[n], kZmTChk[n].raw(), kZmOnTime[n].get(), 0.0f, ::blk::DT_R10);
    kZmNoMove[n].set(*kZmOff[n]->DELAY != 0 || *kZmOn[n]->DELAY != 0);
}

// Probe n's open-wire test request (0-based), from the sheet's tables of the three probes.
void owt_request(size_t n, bool permitted) {
    kOwtPerm[n].set(permitted);
    blk::one_shot(*kOwtRepeat[n], kOwtPerm[n].raw(), kOwtPulse_s, 0, ::blk::DT_R80);
    kOwtTstRst[n].set(kOwtEndA3[n].get() || kOwtEndA4[n].get() || kOwtEndB3[n].get() || kOwtEndB4[n].get());
    blk::one_shot(*kOwtTstOs[n], kOwtTstRst[n].raw(), kOwtPulse_s, 0, ::blk::DT_R80);
    const bool set = kOwtCommand[n].get() || *kOwtRepeat[n]->ONE_SHOT != 0 || kOwtChkIn3[n].get();
    // A proximity probe's reset is permanent: it never holds a request.
    const std::array<int32_t, 3> rst{*kOwtTstOs[n]->ONE_SHOT, kOwtProx[n].raw(), kOwtSpeedHigh[n].raw()};
    blk::action(*kOwtChk[n], kOwtChkQ[n].get(), set ? 1 : 0, rst, kOwtChkD[n].get(), ::blk::DT_R80);
}

}  // namespace

// ---- zero motion (R10, after the channels of the pass) ----
void ospd_zero_motion() {
    const bool a_faulty = rd::R10::A1_A03_AIO::FLT::IO_FLT.get();
    for (size_t n = 0; n < kZmNoMove.size(); ++n) zero_motion(n, a_faulty);
}

// ---- types and tags (R10) ----
void ospd_probe_types() {
    RATED_MULT1::MULTIPLY.set(RATED_MULT1::IN_2.get() * 3600.0f);   // a display value only
    SPD1_MPU::B_NAME.set(SPD1_MPU::IN.get());
    SPD2_MPU::B_NAME.set(SPD2_MPU::IN.get());
    SPD3_MPU::B_NAME.set(SPD3_MPU::IN.get());
    SPD1_TAG::S_NAME.set(SPD1_TAG::IN.get());
    SPD2_TAG::S_NAME.set(SPD2_TAG::IN.get());
    SPD3_TAG::S_NAME.set(SPD3_TAG::IN.get());
}

// ---- probe 3's speed for the open-wire permissive (R80, first in the pass) ----
void ospd_owt_speed3() {
    namespace r = rd::R80;
    AUTOOWF2_R::NOT.set(!r::CNFG_SPEED::OPNCHK2_DIS::A_COMPARE.get());
    const blk::SelectBusBlock& hss = SS3_MONITR::blk;
    const std::array<float, 3> mon{kSs3Monitor[0].get(), kSs3Monitor[1].get(), kSs3Monitor[2].get()};
    blk::high_select_bus(hss, mon, kMonitorMax, 0.0f);
    blk::real_compare(OPNCHK3_DIS::A_COMPARE.addr(), OPNCHK3_DIS::A_EQUAL.addr(), SS3_MONITR::HSS_BUS.get(),
                      r::CNFG_SPEED::OWT_SPDLO::A_NAME.get(), 0.0f);
    AUTOOWF3_R::NOT.set(!OPNCHK3_DIS::A_COMPARE.get());
}

// ---- kernel-B test status, open-wire faults of probes 1 and 2, operator commands (R80) ----
void ospd_owt_faults() {
    namespace r = rd::R80;
    for (size_t k = 0; k < kOwtStatusB.size(); ++k) {
        const std::array<int32_t*, 4> out{kOwtDecodeB[4 * k].addr(), kOwtDecodeB[4 * k + 1].addr(),
                                          kOwtDecodeB[4 * k + 2].addr(), kOwtDecodeB[4 * k + 3].addr()};
        const std::array<int32_t, 1> sel{kOwtStatusB[k].get()};
        blk::decode(out, sel);
    }
    OWT1_FLT::OR.set(r::A1_A03_AIO::SS_01::OPENW_FLT.get() || r::B1_A03_AIO::SS_01::OPENW_FLT.get() ||
                     r::C1_A03_AIO::SS_01::OPENW_FLT.get());
    SPD1_OWTFLT::B_NAME.set(OWT1_FLT::OR.get());
    OWT2_FLT::OR.set(r::A1_A03_AIO::SS_02::OPENW_FLT.get() || r::B1_A03_AIO::SS_02::OPENW_FLT.get() ||
                     r::C1_A03_AIO::SS_02::OPENW_FLT.get());
    SPD2_OWTFLT::B_NAME.set(OWT2_FLT::OR.get());
    BOTH_FAILED::AND.set(SPD1_OWTFLT::B_NAME.get() && SPD2_OWTFLT::B_NAME.get());
    MPU_12::AND.set(r::CNFG_SPEED::SPD2_SAMEAS1::B_NAME.get() && r::CNFG_SPEED::SPD1_MPU::B_NAME.get());
    blk::hmi_command(OPENWIRE1::OUT_1.addr(), OPENWIRE1::IN_1.addr(), OPENWIRE1::st::TMR.addr(), kCommandHold_s, ::blk::DT_R80);
    blk::hmi_command(OPENWIRE2::OUT_1.addr(), OPENWIRE2::IN_1.addr(), OPENWIRE2::st::TMR.addr(), kCommandHold_s, ::blk::DT_R80);
    blk::hmi_command(OPENWIRE3::OUT_1.addr(), OPENWIRE3::IN_1.addr(), OPENWIRE3::st::TMR.addr(), kCommandHold_s, ::blk::DT_R80);
}

// ---- test requests, probe 3's fault and the trip condition (R80, after the chart's
// reset and start transitions of this pass) ----
void ospd_owt_requests() {
    namespace r = rd::R80;
    RESET_OR_START::OR.set(SPDC::Z00_STEP::TRAN_1.get() || SPDC::A00_STEP::TRAN_2.get());
    SPD2_IS_MPU::OR.set(MPU_12::AND.get() || r::CNFG_SPEED::SPD2_MPU::B_NAME.get());
    SPD3_IS_MPU::OR.set(MPU_12::AND.get() || r::CNFG_SPEED::SPD3_MPU::B_NAME.get());
    const bool auto_test = RESET_OR_START::OR.get() && r::CNFG_SPEED::OWT_AT_START::B_NAME.get();

    owt_request(0, r::CNFG_SPEED::SPD1_MPU::B_NAME.get() && r::CNFG_SPEED::AUTOOWF1_R::NOT.get() && auto_test);
    owt_request(1, SPD2_IS_MPU::OR.get() && AUTOOWF2_R::NOT.get() && auto_test &&
                       r::CNFG_SPEED::SPD2_USED::B_NAME.get());
    owt_request(2, SPD3_IS_MPU::OR.get() && AUTOOWF3_R::NOT.get() && auto_test &&
                       r::CNFG_SPEED::SPD3_USED::B_NAME.get());

    OWT3_FLT::OR.set(r::A1_A03_AIO::SS_03::OPENW_FLT.get() || r::B1_A03_AIO::SS_03::OPENW_FLT.get() ||
                     r::C1_A03_AIO::SS_03::OPENW_FLT.get());
    SPD3_OWTFLT::B_NAME.set(OWT3_FLT::OR.get());
    THREE_FAILED::AND.set(OWT3_FLT::OR.get() && SPD1_OWTFLT::B_NAME.get() && SPD2_OWTFLT::B_NAME.get());
    OWT3_TRIP::B_SW.set(r::CNFG_SPEED::SPD3_USED::B_NAME.get() ? THREE_FAILED::AND.get() : BOTH_FAILED::AND.get());
}

}  // namespace app::CNFG_SPEED

namespace app::CNFG_CHECK_SPEED {
namespace {

// A RealCompareBlock without hysteresis: first >= second, and first == second.
void compare(Bool a_compare, Bool a_equal, float in1, float in2) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), in1, in2, 0.0f);
}

// first > second: the compare, the negation of its equality and their AND.
void greater(Bool a_compare, Bool a_equal, Bool not_equal, Bool and_out, float in1, float in2) {
    compare(a_compare, a_equal, in1, in2);
    not_equal.set(!a_equal.get());
    and_out.set(a_compare.get() && not_equal.get());
}

}  // namespace

// ---- configuration checks (R160), in the order of the configuration latch's list ----
void ospd_config_checks() {
    namespace r = rd::R160;
    namespace cs = ::app::CNFG_SPEED;
    namespace mpu = ::app::MPU;
    const float rated = r::CNFG_SETPT::RATED::A_NAME.get();
    const float min_gov = r::CNFG_SETPT::MIN_GOV::A_NAME.get();
    const float max_gov = r::CNFG_SETPT::MAX_GOV::A_NAME.get();
    const float ost_limit = CNFG_SETPT::OST_LIMIT::A_NAME.get();

    greater(GEN_RTD_MN::A_COMPARE, GEN_RTD_MN::A_EQUAL, GEN_RTD_MN_NOT_EQ::NOT, GEN_RTD_MN_AND::AND, min_gov, rated);
    RTD_MIN_ER::OR.set(r::CNFG_CHECK_SPEED::IR_MINERR::B_SW.get() || r::CNFG_CHECK_SPEED::AS_MINERR::B_SW.get() ||
                       GEN_RTD_MN_AND::AND.get());
    greater(IDL_RTD_MX::A_COMPARE, IDL_RTD_MX::A_EQUAL, IDL_RTD_MX_NOT_EQ::NOT, IDL_RTD_MX_AND::AND,
            r::SPDC::RATED_SELD::A_SW.get(), max_gov);
    IR_MAXERR::B_SW.set(r::CNFG_CHECK::IDLE_RTD::B_NAME.get() && IDL_RTD_MX_AND::AND.get());
    greater(AS_RTD_MX::A_COMPARE, AS_RTD_MX::A_EQUAL, AS_RTD_MX_NOT_EQ::NOT, AS_RTD_MX_AND::AND,
            r::CNFG_START::AUTO_RATED_SP::A_NAME.get(), max_gov);
    AS_MAXERR::B_SW.set(r::CNFG_CHECK::AUTO_SEQX::AND.get() && AS_RTD_MX_AND::AND.get());
    greater(GEN_RTD_MX::A_COMPARE, GEN_RTD_MX::A_EQUAL, GEN_RTD_MX_NOT_EQ::NOT, GEN_RTD_MX_AND::AND, rated, max_gov);
    RTD_MAX_ER::OR.set(IR_MAXERR::B_SW.get() || AS_MAXERR::B_SW.get() || GEN_RTD_MX_AND::AND.get());
    compare(MAX_GOV_OS_ER::A_COMPARE, MAX_GOV_OS_ER::A_EQUAL, max_gov, ost_limit);
    CNFG_SETPT::OSPD_TRIP::A_NAME.set(CNFG_SETPT::CONFIG_A::LIST_2.get());
    compare(OS_OSTSP_ER::A_COMPARE, OS_OSTSP_ER::A_EQUAL, CNFG_SETPT::OSPD_TRIP::A_NAME.get(), ost_limit);

    // Overspeed test limit against each probe's maximum speed.
    const bool use_mpu2 = r::CNFG_CHECK::USE_MPU2::B_NAME.get();
    const float max1 = r::CNFG_SPEED::SPD1_MAXSPD::A_NAME.get();
    const float max2 = r::CNFG_SPEED::MAXSPD2_SW::A_SW.get();
    compare(mpu::OST_LIM_GT_MAX_SPD1::A_COMPARE, mpu::OST_LIM_GT_MAX_SPD1::A_EQUAL, ost_limit, max1);
    compare(mpu::OST_LIM_GT_MAX_SPD2::A_COMPARE, mpu::OST_LIM_GT_MAX_SPD2::A_EQUAL, ost_limit, max2);
    mpu::MAX_SPD2_USED::AND.set(mpu::OST_LIM_GT_MAX_SPD2::A_COMPARE.get() && use_mpu2);
    compare(mpu::OST_LIM_GT_MAX_SPD3::A_COMPARE, mpu::OST_LIM_GT_MAX_SPD3::A_EQUAL, ost_limit,
            r::CNFG_SPEED::MAXSPD3_SW::A_SW.get());
    mpu::MAX_SPD3_USED::AND.set(mpu::OST_LIM_GT_MAX_SPD3::A_COMPARE.get() && r::CNFG_SPEED::SPD3_USED::B_NAME.get());
    mpu::OST_LIM_GT_MAX_SPD::OR.set(mpu::OST_LIM_GT_MAX_SPD1::A_COMPARE.get() || mpu::MAX_SPD2_USED::AND.get() ||
                                    mpu::MAX_SPD3_USED::AND.get());

    // Probe frequency at maximum speed, Hz: teeth x gear ratio / 60 per rpm. The products and
    // quotients are used as they come (a zero divisor gives the block's 1.0e34).
    mpu::RATIO1::A_NAME.set(r::CNFG_SPEED::SPD1_GEAR::A_NAME.get());
    mpu::TEETH1::OUT_1.set(static_cast<float>(r::CNFG_SPEED::SPD1_TEETH::I_NAME.get()));
    mpu::HZ_TO_RPM1::MULTIPLY.set(mpu::TEETH1::OUT_1.get() * mpu::RATIO1::A_NAME.get());
    mpu::HZ_RPM_RAT1::DIVIDE.set(blk::divide(mpu::HZ_TO_RPM1::MULTIPLY.get(), 60.0f));
    mpu::MAX_SPD_HZ1::MULTIPLY.set(max1 * mpu::HZ_RPM_RAT1::DIVIDE.get());
    mpu::RATIO2::A_NAME.set(r::CNFG_SPEED::GEAR2_SW::A_SW.get());
    mpu::TEETH2::OUT_1.set(static_cast<float>(r::CNFG_SPEED::TEETH2_SW::I_SW.get()));
    mpu::HZ_TO_RPM2::MULTIPLY.set(mpu::TEETH2::OUT_1.get() * mpu::RATIO2::A_NAME.get());
    mpu::HZ_RPM_RAT2::DIVIDE.set(blk::divide(mpu::HZ_TO_RPM2::MULTIPLY.get(), 60.0f));
    mpu::MAX_SPD_HZ2::MULTIPLY.set(max2 * mpu::HZ_RPM_RAT2::DIVIDE.get());
    // The channels' frequency range ends at 35000 Hz.
    compare(mpu::SPD1_GT_MAX::A_COMPARE, mpu::SPD1_GT_MAX::A_EQUAL, mpu::MAX_SPD_HZ1::MULTIPLY.get(), 35000.0f);
    compare(mpu::SPD2_GT::A_COMPARE, mpu::SPD2_GT::A_EQUAL, mpu::MAX_SPD_HZ2::MULTIPLY.get(), 35000.0f);
    mpu::SPD2_GT_MAX::AND.set(use_mpu2 && mpu::SPD2_GT::A_COMPARE.get());

    // The lowest speed the channel can see is 2 % of its range (with the margin BUFFER).
    mpu::BUFFER::A_NAME.set(mpu::BUFFER::IN.get());
    mpu::MIN_SPD_CK1::MULTIPLY.set(max1 * (mpu::BUFFER::A_NAME.get() * 0.02f));
    mpu::MIN_SPD_CK2::MULTIPLY.set(max2 * (mpu::BUFFER::A_NAME.get() * 0.02f));
    compare(mpu::SP1_MN_CHK::A_COMPARE, mpu::SP1_MN_CHK::A_EQUAL, mpu::MIN_SPD_CK1::MULTIPLY.get(),
            r::CNFG_SPEED::SPD1_LOW_SP::A_NAME.get());
    compare(mpu::SP2_MN_CHK::A_COMPARE, mpu::SP2_MN_CHK::A_EQUAL, mpu::MIN_SPD_CK2::MULTIPLY.get(),
            r::CNFG_SPEED::LOWSP2_SW::A_SW.get());
    mpu::SP2_MINERR::AND.set(use_mpu2 && mpu::SP2_MN_CHK::A_COMPARE.get());

    // Remote setpoints.
    const bool kw_ai = r::AI_MUX::RMT_KW_USED::B_NAME.get();
    CNFG_CHECK_RMT::RMT_KW_AI_NOT::NOT.set(!kw_ai);
    CNFG_CHECK_RMT::RMT_KW_CNFG_ERR::B_SW.set(r::CNFG_SETPT::USE_RMT_KW_SP::B_NAME.get() &&
                                             CNFG_CHECK_RMT::RMT_KW_AI_NOT::NOT.get());
    CNFG_CHECK_RMT::RMT_SPD_AND_KW::AND.set(kw_ai && r::CNFG_SETPT::USE_RMT_SPD_SP::B_NAME.get());

    // Hot and cold start hours.
    CNFG_START::HOT_START_HOURS::A_NAME.set(r::CNFG_START::CONFIG_A::LIST_4.get());
    CNFG_START::COLD_START_HOURS::A_NAME.set(r::CNFG_START::CONFIG_A::LIST_3.get());
    compare(CNFG_CHECK_HC::HOURS::A_COMPARE, CNFG_CHECK_HC::HOURS::A_EQUAL, CNFG_START::HOT_START_HOURS::A_NAME.get(),
            CNFG_START::COLD_START_HOURS::A_NAME.get());
}

}  // namespace app::CNFG_CHECK_SPEED
