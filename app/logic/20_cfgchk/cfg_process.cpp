// Process-control feature flags and checks, and the steam-map and extraction checks (160 ms
// group). The flags say which process functions the configuration uses (generator,
// synchronising and load-sharing signals, cascade, auxiliary, feed-forward, remote kW,
// isolated controller); the channel validity tables allow a function only where its flag is
// set. The checks ask whether each configured function has the signal source or analog input
// it needs, whether the cascade speed limits lie inside the governor range, and whether the
// steam map's points and coefficients can give a usable map. Each error is one input of the
// configuration error latch, which runs later in chunk 77.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/CNFG_CASC.h"
#include "appgen/sheets/CNFG_CHECK.h"
#include "appgen/sheets/CNFG_CHECK_AUX.h"
#include "appgen/sheets/CNFG_CHECK_CASC.h"
#include "appgen/sheets/CNFG_CHECK_EXT.h"
#include "appgen/sheets/CNFG_CHECK_MAP.h"
#include "appgen/sheets/CNFG_CHECK_RMT.h"
#include "appgen/sheets/CNFG_CHECK_XT.h"
#include "appgen/sheets/CNFG_CHK_INL_EXH.h"
#include "appgen/sheets/CNFG_COM_VGRT.h"
#include "appgen/sheets/CNFG_COM_VOLK.h"
#include "appgen/sheets/CNFG_DRIVER.h"
#include "appgen/sheets/CNFG_EXHAUST.h"
#include "appgen/sheets/CNFG_EXTRACT.h"
#include "appgen/sheets/CNFG_EXT_DMD.h"
#include "appgen/sheets/CNFG_INLET.h"
#include "appgen/sheets/CNFG_OPERATE.h"
#include "appgen/sheets/CNFG_SETPT.h"
#include "appgen/sheets/CONF_VAL_1.h"
#include "appgen/sheets/IFACE_IN_CASC.h"
#include "appgen/sheets/IFACE_IN_EXH.h"
#include "appgen/sheets/IFACE_IN_EXT.h"
#include "appgen/sheets/IFACE_IN_INL.h"
#include "appgen/sheets/IFACE_IN_ISOL.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::cfgprocess {
namespace {

namespace r = app::CNFG_CHECK::rd::R160;

// An integer compared with the block's constant.
void compare(Bool eq, Bool gt, Bool lt, int32_t in_1, int32_t in_2) {
    blk::int_compare(eq.addr(), gt.addr(), lt.addr(), in_1, in_2);
}

// A real compare IN_1 >= IN_2 (+ hysteresis); a NaN operand keeps A_COMPARE.
void compare(Bool a_compare, Bool a_equal, float in_1, float in_2, float hyster = 0.0f) {
    blk::real_compare(a_compare.addr(), a_equal.addr(), in_1, in_2, hyster);
}

bool permit() { return r::MASTER::IO_LOCK_OR_PWR::B_NAME.get(); }

// A signal source: selected when other than 1 (none); in error on a generator when the
// validity multiplexer, indexed by the selection, says the source is not configured. An index
// outside the table keeps the multiplexer's verdict.
// Source k of the source tables (kW 1, kW 2, synchronising 1, 2, load sharing 1, 2).
enum Source : std::size_t { kKw1, kKw2, kSync1, kSync2, kSyncLs1, kSyncLs2 };
bool source_check(Source k, int32_t selection, std::initializer_list<int32_t> table) {
    namespace c = app::CNFG_CHECK;
    compare(c::kSrcEq[k], c::kSrcGt[k], c::kSrcLt[k], selection, 2);
    c::kSrcUsedOr[k].set(c::kSrcEq[k].get() || c::kSrcGt[k].get());
    c::kSrcSigUsed[k].set(c::kSrcUsedOr[k].get());
    blk::mux(c::kSrcMux[k].addr(), selection, table);
    c::kSrcNotCnfgSrc[k].set(!c::kSrcMux[k].get());
    c::kSrcNotCnfg[k].set(c::kSrcUsedOr[k].get() && c::kSrcNotCnfgSrc[k].get() && c::USE_GEN::B_NAME.get());
    return c::kSrcNotCnfg[k].get();
}

// A source multiplexer of the synchronising or load-sharing signal: 1 none, 2 its analog
// input, 3 the digital link; 4 to 7 name no source this controller has and count as not
// configured, whatever an earlier selection gave.
bool sync_source_check(Source k, int32_t selection, bool ai_used) {
    return source_check(k, selection, {1, ai_used ? 1 : 0, app::CNFG_COM_VOLK::USE_VOLK2::B_NAME.get() ? 1 : 0,
                                       0, 0, 0, 0});
}

// A function configured without the analog input it needs.
bool no_ai(Bool not_used, Bool error, bool ai_used, bool configured) {
    not_used.set(!ai_used);
    error.set(not_used.get() && configured);
    return error.get();
}

// A strict "a below b" limit check: compare b >= a, not equal, with the check's enables.
bool strictly(Bool a_compare, Bool a_equal, Bool not_eq_, Bool error, float b, float a, bool use, bool enable) {
    compare(a_compare, a_equal, b, a);
    not_eq_.set(!a_equal.get());
    error.set(a_compare.get() && not_eq_.get() && use && enable);
    return error.get();
}

}  // namespace
}  // namespace app::cfgprocess

// ---- process feature flags ----

namespace app::CNFG_CHECK {

using namespace app::cfgprocess;

// Generator application, the digital link's signals, and synchronising or load-sharing
// inputs configured.
void cfgprocess_signal_flags() {
    namespace v = app::CNFG_COM_VOLK;
    USE_GEN::B_NAME.set(r::CNFG_OPERATE::USE_GEN::B_NAME.get());
    if (permit()) {
        v::CONFIG_B::LIST_1.set(v::CONFIG_B::IN_1.get());
        v::CONFIG_B::LIST_2.set(v::CONFIG_B::IN_2.get());
        v::CONFIG_B::LIST_3.set(v::CONFIG_B::IN_3.get());
        v::CONFIG_B::LIST_4.set(v::CONFIG_B::IN_4.get());
        v::CONFIG_B::LIST_5.set(v::CONFIG_B::IN_5.get());
    }
    v::USE_SYNC::B_NAME.set(v::CONFIG_B::LIST_3.get());
    v::USE_VOLK2::B_NAME.set(v::CONFIG_B::LIST_1.get());
    USE_VOLK_SYNC::AND.set(v::USE_SYNC::B_NAME.get() && v::USE_VOLK2::B_NAME.get());
    SYNC_IN_USED::OR.set(r::AI_MUX::SYNC_IN_USED::B_NAME.get() || USE_VOLK_SYNC::AND.get());
    USE_SYNC::B_NAME.set(SYNC_IN_USED::OR.get());
    v::USE_LDS::B_NAME.set(v::CONFIG_B::LIST_4.get());
    USE_VOLK_SYNC_LDS::AND.set(v::USE_LDS::B_NAME.get() && v::USE_VOLK2::B_NAME.get());
    SYNC_LS_USED_OR::OR.set(r::AI_MUX::SYNC_LS_USED::B_NAME.get() || USE_VOLK_SYNC_LDS::AND.get());
    USE_LD_SHR::B_NAME.set(SYNC_LS_USED_OR::OR.get());
    SYNC_LDSHR::OR.set(SYNC_IN_USED::OR.get() || SYNC_LS_USED_OR::OR.get());
    USE_DRPISO::B_NAME.set(SYNC_LDSHR::OR.get());
    ARM_DISARM::AND.set(app::CNFG_OPERATE::USE_FREQ_ARM::B_NAME.get() && GEN_SET::B_NAME.get());
    USE_ARMDIS::B_NAME.set(ARM_DISARM::AND.get());
}

// Cascade, auxiliary, feed-forward and remote kW flags.
void cfgprocess_controller_flags() {
    RMT_CASC_CONF::AND.set(USE_CASCAD::B_NAME.get() && app::IFACE_IN_CASC::CAS_RMT::B_NAME.get());
    USE_AUXEN::B_NAME.set(app::CONF_VAL_1::AUX_ENBL::AND.get());
    const bool aux = r::CNFG_AUX::USE_AUX::B_NAME.get();
    const bool rmt_aux = r::CNFG_AUX::RMT_SP_USED::B_SW.get();
    USE_AUX::B_NAME.set(aux);
    USE_RMTAUX::B_NAME.set(rmt_aux);
    RMT_AUX_CONF::AND.set(aux && rmt_aux);
    N_GEN_SET::NOT.set(!GEN_SET::B_NAME.get());
    USE_FFW::AND.set(app::CNFG_OPERATE::FF_AND_MECH::AND.get() && N_GEN_SET::NOT.get());
    USE_FW::B_NAME.set(USE_FFW::AND.get());
    RMT_KW_AND_GEN::AND.set(app::CNFG_OPERATE::USE_KW_DROOP::B_NAME.get() &&
                            app::CNFG_SETPT::USE_RMT_KW_SP::B_NAME.get() && r::CNFG_OPERATE::USE_GEN::B_NAME.get());
    RMT_KW_GEN_CONFIG::B_NAME.set(RMT_KW_AND_GEN::AND.get());
}

void cfgprocess_isolated_flags() {
    RMT_ISO_CONF::AND.set(USE_ISO_PID::B_NAME.get() && USE_RMT_ISO_SP::B_NAME.get());
}

void cfgprocess_local_remote() {
    USE_LOCRMT::B_NAME.set(app::CNFG_OPERATE::USE_LCL_RMT::B_NAME.get());
    USE_LDSHAR::B_NAME.set(USE_LD_SHR::B_NAME.get());
}

// ---- kW sources: 1 none, 2 the kW analog input, 3 the digital link, 7 the link to the
// overspeed-protection device; 4 to 6 name no source ----

void cfgprocess_kw_sources() {
    namespace op = app::CNFG_OPERATE;
    const int32_t ai = r::AI_MUX::GEN_LOAD1_USED::B_NAME.get() ? 1 : 0;
    const int32_t link = app::CNFG_COM_VOLK::USE_VOLK2::B_NAME.get() ? 1 : 0;
    const int32_t vgrt = app::CNFG_COM_VGRT::USE_VGRT::B_NAME.get() ? 1 : 0;
    const bool e1 = source_check(kKw1, op::KW_SRC1::I_NAME.get(), {1, ai, link, 0, 0, 0, vgrt});
    const bool e2 = source_check(kKw2, op::KW_SRC2::I_NAME.get(), {1, ai, link, 0, 0, 0, vgrt});
    KW_1_OR_2_NOT_CNFG::OR.set(e1 || e2);
}

// ---- remote speed setpoint, feed-forward, load sharing and breakers ----

void cfgprocess_breakers() {
    namespace rm = app::CNFG_CHECK_RMT;
    rm::RMT_AI_NOT::NOT.set(!r::AI_MUX::RMT_SPD1_USED::B_NAME.get());
    rm::RMT_SP_CNFG_ERR::B_SW.set(app::CNFG_SETPT::USE_RMT_SPD_SP::B_NAME.get() ? rm::RMT_AI_NOT::NOT.get() : false);
    rm::REMSPD_CFG::B_NAME.set(rm::RMT_SP_CNFG_ERR::B_SW.get());
    rm::FFW_AI_NOT::NOT.set(!r::AI_MUX::SPD_FF_USED::B_NAME.get());
    rm::FFW_CNFG_ERR::B_SW.set(USE_FFW::AND.get() ? rm::FFW_AI_NOT::NOT.get() : false);
    rm::FW_CFG::B_NAME.set(rm::FFW_CNFG_ERR::B_SW.get());
    SYNC_LS::AND.set(USE_SYNC::B_NAME.get() && USE_LD_SHR::B_NAME.get());
    LDSHR_FREQ::AND.set(USE_LD_SHR::B_NAME.get() && ARM_DISARM::AND.get());
    TIE_DI_ERR::NOT.set(!r::BI_MUX::UTL_BRKR_USED::B_NAME.get());
    TIE_ERROR::AND.set(TIE_DI_ERR::NOT.get() && GEN_SET::B_NAME.get());
    GEN_DI_ERR::NOT.set(!r::BI_MUX::GEN_BRKR_USED::B_NAME.get());
    GEN_ERROR::AND.set(GEN_SET::B_NAME.get() && GEN_DI_ERR::NOT.get());
}

// ---- kW used (droop, auxiliary or cascade on kW) without a primary kW source ----

void cfgprocess_kw_no_source() {
    USE_KW_IN::OR.set(app::CNFG_OPERATE::USE_KW_DROOP::B_NAME.get() || app::CNFG_CHECK_AUX::AUX_KW::AND.get() ||
                      app::CNFG_CHECK_CASC::CASC_KW::AND.get());
    NO_KW_SOURCE_SEL::AND.set(NO_KW1::LT.get() && USE_GEN::B_NAME.get() && USE_KW_IN::OR.get());
    KW_USED_NO_SRC::B_NAME.set(NO_KW_SOURCE_SEL::AND.get());
}

// ---- synchronising sources, isolated controller, generator-only functions ----

void cfgprocess_sync_sources() {
    namespace op = app::CNFG_OPERATE;
    const int32_t sync1 = op::SYNC_SRC1::I_NAME.get();
    const int32_t syncls1 = op::SYNC_LS_SRC1::I_NAME.get();
    compare(NO_SYNC1::EQ, NO_SYNC1::GT, NO_SYNC1::LT, sync1, 2);
    NO_SYNC_SOURCE_SEL::AND.set(NO_SYNC1::LT.get() && USE_GEN::B_NAME.get() && SYNC_IN_USED::OR.get());
    SYNC_USED_NO_SRC::B_NAME.set(NO_SYNC_SOURCE_SEL::AND.get());
    compare(NO_SYNCLS1::EQ, NO_SYNCLS1::GT, NO_SYNCLS1::LT, syncls1, 2);
    NO_SYNCLS_SOURCE_SEL::AND.set(NO_SYNCLS1::LT.get() && USE_GEN::B_NAME.get() && SYNC_LS_USED_OR::OR.get());
    SYNCLS_USED_NO_SRC::B_NAME.set(NO_SYNCLS_SOURCE_SEL::AND.get());

    AI_CNFG::B_NAME.set(r::AI_MUX::ISO_PID_PV_USED::B_NAME.get());
    AO_CNFG::B_NAME.set(r::AO_MUX::AO_FUNC_USED::OUT_14.get());
    ISO_CFG_ERR::NAND.set(!(AI_CNFG::B_NAME.get() && AO_CNFG::B_NAME.get()));
    ISO_RMT_SP_USED_NOT::NOT.set(!r::AI_MUX::ISO_RMT_SP_USED::B_NAME.get());
    ISO_RMT_CFG_ERR::AND.set(ISO_RMT_SP_USED_NOT::NOT.get() && USE_RMT_ISO_SP::B_NAME.get());
    ISO_ERR::OR.set(ISO_CFG_ERR::NAND.get() || ISO_RMT_CFG_ERR::AND.get());
    ISO_ER::B_SW.set(app::IFACE_IN_ISOL::ISO_USED::B_NAME.get() ? ISO_ERR::OR.get() : false);

    const bool sync_ai = r::AI_MUX::SYNC_IN_USED::B_NAME.get();
    const bool syncls_ai = r::AI_MUX::SYNC_LS_USED::B_NAME.get();
    const bool e1 = sync_source_check(kSync1, sync1, sync_ai);
    const bool e2 = sync_source_check(kSync2, op::SYNC_SRC2::I_NAME.get(), sync_ai);
    SYNC_1_OR_2_NOT_CNFG::OR.set(e1 || e2);
    const bool f1 = sync_source_check(kSyncLs1, syncls1, syncls_ai);
    const bool f2 = sync_source_check(kSyncLs2, op::SYNC_LS_SRC2::I_NAME.get(), syncls_ai);
    SYNCLS_1_2_NOT_CNFG::OR.set(f1 || f2);

    NOT_GEN_SET::NOT.set(!USE_GEN::B_NAME.get());
    RMT_KW_N_GEN::AND.set(NOT_GEN_SET::NOT.get() && app::CNFG_SETPT::USE_RMT_KW_SP::B_NAME.get());
    namespace ca = app::CNFG_CHECK_CASC;
    compare(ca::CASC_LOAD_SEL::EQ, ca::CASC_LOAD_SEL::GT, ca::CASC_LOAD_SEL::LT, r::CNFG_CASC::INPUT::I_NAME.get(), 2);
    ca::CASC_LOAD::AND.set(ca::CASC_LOAD_SEL::EQ.get() && app::CNFG_CASC::USE_CASC::B_NAME.get());
    ca::LOAD_CASC_ERR::AND.set(ca::CASC_LOAD::AND.get() && NOT_GEN_SET::NOT.get());
    namespace au = app::CNFG_CHECK_AUX;
    compare(au::AUX1_LOAD_SEL::EQ, au::AUX1_LOAD_SEL::GT, au::AUX1_LOAD_SEL::LT, r::CNFG_AUX::INPUT::I_NAME.get(), 2);
    au::AUX1_LOAD::AND.set(au::AUX1_LOAD_SEL::EQ.get() && r::CNFG_AUX::USE_AUX::B_NAME.get());
    au::LOAD_AUX1_ERR::AND.set(au::AUX1_LOAD::AND.get() && NOT_GEN_SET::NOT.get());
}

// ---- actuator and pressure flags ----

void cfgprocess_actuator_flags() {
    const bool analog = r::ACT_MUX::HP_USED::B_NAME.get() || r::ACT_MUX::HP2_USED::B_NAME.get();
    ACT_01_ANLG_ACT::OR.set(analog);
    ACT_02_ANLG_ACT::OR.set(analog);
    NO_EXH_PRES_AI::NOT.set(!r::AI_MUX::EXH_PRES1_USED::B_NAME.get());
    USE_EXH_PRES::OR.set(USE_EXH_PRES::IN_2.get() || app::CNFG_CHECK_CASC::CASC_EXH_PRES::AND.get());
    EXH_PRES_NO_AI::AND.set(NO_EXH_PRES_AI::NOT.get() && USE_EXH_PRES::OR.get());
    NO_INL_PRES_AI::NOT.set(!r::AI_MUX::INLET_PRES1_USED::B_NAME.get());
    PRESSURE_COMP_NO_AI::AND.set(NO_INL_PRES_AI::NOT.get() && app::CNFG_OPERATE::USE_PRESS_COMP::B_NAME.get());
    USE_DRVR2::B_NAME.set(app::CNFG_DRIVER::HP2_CHANNL::OR.get());
}

}  // namespace app::CNFG_CHECK

// ---- auxiliary controller inputs ----

namespace app::CNFG_CHECK_AUX {

using namespace app::cfgprocess;

void cfgprocess_aux_inputs() {
    const int32_t input = r::CNFG_AUX::INPUT::I_NAME.get();
    const bool aux = r::CNFG_AUX::USE_AUX::B_NAME.get();
    const bool ai = r::AI_MUX::AUX1_USED::B_NAME.get();
    compare(AUX_IN_SEL::EQ, AUX_IN_SEL::GT, AUX_IN_SEL::LT, input, 1);
    AUX_IN_USD::AND.set(AUX_IN_SEL::EQ.get() && aux);
    NO_AUX_AI::NOT.set(!ai);
    AUX_NO_AI::AND.set(AUX_IN_USD::AND.get() && NO_AUX_AI::NOT.get());
    compare(AUX_KW_SEL::EQ, AUX_KW_SEL::GT, AUX_KW_SEL::LT, input, 2);
    AUX_KW::AND.set(AUX_KW_SEL::EQ.get() && aux);
    KW_AUX_ERR::AND.set(AUX_KW::AND.get() && ai);
    namespace rm = app::CNFG_CHECK_RMT;
    rm::NO_RMT_AUX_AI::NOT.set(!r::AI_MUX::RMT_AUX_USED::B_NAME.get());
    rm::RMT_AUX_NO_AI::AND.set(rm::NO_RMT_AUX_AI::NOT.get() && r::IFACE_IN_AUX::AUX_RMT::B_NAME.get());
}

}  // namespace app::CNFG_CHECK_AUX

// ---- cascade controller inputs and speed-setpoint limits ----

namespace app::CNFG_CHECK_CASC {

using namespace app::cfgprocess;

void cfgprocess_casc_ai_kw() {
    const int32_t input = r::CNFG_CASC::INPUT::I_NAME.get();
    const bool use = app::CNFG_CASC::USE_CASC::B_NAME.get();
    const bool cai = r::AI_MUX::CASC1_USED::B_NAME.get();
    compare(CASC_IN_SEL::EQ, CASC_IN_SEL::GT, CASC_IN_SEL::LT, input, 1);
    CASC_IN_USED::AND.set(CASC_IN_SEL::EQ.get() && use);
    NO_CASC_AI::NOT.set(!cai);
    CASC_NO_AI::AND.set(CASC_IN_USED::AND.get() && NO_CASC_AI::NOT.get());
    compare(CASC_KW_SEL::EQ, CASC_KW_SEL::GT, CASC_KW_SEL::LT, input, 2);
    CASC_KW::AND.set(CASC_KW_SEL::EQ.get() && use);
    KW_CASC_ERR::AND.set(CASC_KW::AND.get() && cai);
}

void cfgprocess_casc_pressures() {
    const int32_t input = r::CNFG_CASC::INPUT::I_NAME.get();
    const bool use = app::CNFG_CASC::USE_CASC::B_NAME.get();
    const bool cai = r::AI_MUX::CASC1_USED::B_NAME.get();
    compare(CASC_INL_PRES_SEL::EQ, CASC_INL_PRES_SEL::GT, CASC_INL_PRES_SEL::LT, input, 3);
    CASC_INL_PRES::AND.set(CASC_INL_PRES_SEL::EQ.get() && use);
    INL_PRES_CASC_ERR::AND.set(CASC_INL_PRES::AND.get() && cai);
    compare(CASC_EXH_PRES_SEL::EQ, CASC_EXH_PRES_SEL::GT, CASC_EXH_PRES_SEL::LT, input, 4);
    CASC_EXH_PRES::AND.set(CASC_EXH_PRES_SEL::EQ.get() && use);
    EXH_PRES_CASC_ERR::AND.set(CASC_EXH_PRES::AND.get() && cai);
    NO_EXH_AI::NOT.set(!r::AI_MUX::EXH_PRES1_USED::B_NAME.get());
    CASC_EXH_PRES_NO_AI::AND.set(CASC_EXH_PRES::AND.get() && NO_EXH_AI::NOT.get());
}

// The cascade speed setpoint range must lie inside the governor range, minimum not above
// maximum; equal values are allowed.
void cfgprocess_casc_speed_limits() {
    namespace c = app::CNFG_CASC;
    const bool use = c::USE_CASC::B_NAME.get();
    const float lo = c::SPD_SP_MIN::A_NAME.get();
    const float hi = c::SPD_SP_MAX::A_NAME.get();
    const bool e1 = strictly(SPD_MIN_LIM::A_COMPARE, SPD_MIN_LIM::A_EQUAL, SPD_MIN_LIM_NOT_EQ::NOT, SPD_MIN_ER::AND,
                             r::CNFG_SETPT::MIN_GOV::A_NAME.get(), lo, use, SPD_MIN_ER::IN_4.get());
    const bool e2 = strictly(SPD_LIM::A_COMPARE, SPD_LIM::A_EQUAL, SPD_LIM_NOT_EQ::NOT, SPD_LIM_ER::AND, lo, hi, use,
                             SPD_LIM_ER::IN_4.get());
    const bool e3 = strictly(SPD_MAX_LIM::A_COMPARE, SPD_MAX_LIM::A_EQUAL, SPD_MAX_LIM_NOT_EQ::NOT, SPD_MAX_ER::AND,
                             hi, app::CNFG_SETPT::MAX_GOV::A_NAME.get(), use, SPD_MAX_ER::IN_4.get());
    SPD_LIM_ERR::OR.set(e1 || e2 || e3);
}

}  // namespace app::CNFG_CHECK_CASC

// ---- ratio interface flags ----

namespace app::IFACE_IN_RATIO {

using namespace app::cfgprocess;

// Map changes are accepted on line when enabled, and always under the configuration
// permissive.
void cfgprocess_ratio_flags() {
    if (permit()) {
        CONFIG_B::LIST_1.set(CONFIG_B::IN_1.get());
        CONFIG_B::LIST_2.set(CONFIG_B::IN_2.get());
        CONFIG_B::LIST_3.set(CONFIG_B::IN_3.get());
    }
    USE_DIRECT_MAP::B_NAME.set(CONFIG_B::LIST_2.get());
    ENA_ONL_ADJ::B_NAME.set(ENA_ONL_ADJ::IN.get());
    ONL_ADJUST::OR.set(ENA_ONL_ADJ::B_NAME.get() || permit());
}

}  // namespace app::IFACE_IN_RATIO

// ---- alternate-mode coefficient signs ----

namespace app::CNFG_CHECK_MAP {

using namespace app::cfgprocess;

namespace {

// Coefficient Dk of alternate mode m, from the coefficient block of this pass.
float coefficient(int mode, int k) {
    const auto& c = MODE_D_CALCS._C_FUNC;
    const RealIn out[30] = {c.A_OUT_1,  c.A_OUT_2,  c.A_OUT_3,  c.A_OUT_4,  c.A_OUT_5,  c.A_OUT_6,
                            c.A_OUT_7,  c.A_OUT_8,  c.A_OUT_9,  c.A_OUT_10, c.A_OUT_11, c.A_OUT_12,
                            c.A_OUT_13, c.A_OUT_14, c.A_OUT_15, c.A_OUT_16, c.A_OUT_17, c.A_OUT_18,
                            c.A_OUT_19, c.A_OUT_20, c.A_OUT_21, c.A_OUT_22, c.A_OUT_23, c.A_OUT_24,
                            c.A_OUT_25, c.A_OUT_26, c.A_OUT_27, c.A_OUT_28, c.A_OUT_29, c.A_OUT_30};
    return out[6 * (mode - 1) + k - 1].get();
}

// Tests written as "coefficient <= 0" compare 0 against it, those written as ">= 0" compare
// it against 0.
bool at_most_0(Bool a_compare, Bool a_equal, float d) {
    compare(a_compare, a_equal, 0.0f, d);
    return a_compare.get();
}
bool at_least_0(Bool a_compare, Bool a_equal, float d) {
    compare(a_compare, a_equal, d, 0.0f);
    return a_compare.get();
}
// A coefficient that must be 0: its compare's equality, inverted (a NaN is not 0).
bool not_0(Bool not_0_, Bool a_equal) {
    not_0_.set(!a_equal.get());
    return not_0_.get();
}

}  // namespace

void cfgprocess_alt_modes() {
    // Mode 1: D1 must be 0 (its compare ran with the coefficient block), D2 and D4 > 0, D5 < 0.
    const bool m1d1 = not_0(MODE1_D1_NOT_0::NOT, MODE1_D1::A_EQUAL);
    const bool m1d2 = at_most_0(MODE1_D2::A_COMPARE, MODE1_D2::A_EQUAL, coefficient(1, 2));
    const bool m1d4 = at_most_0(MODE1_D4::A_COMPARE, MODE1_D4::A_EQUAL, coefficient(1, 4));
    const bool m1d5 = at_least_0(MODE1_D5::A_COMPARE, MODE1_D5::A_EQUAL, coefficient(1, 5));
    // Mode 2: D2 must be 0.
    const bool m2d1 = at_most_0(MODE2_D1::A_COMPARE, MODE2_D1::A_EQUAL, coefficient(2, 1));
    at_most_0(MODE2_D2::A_COMPARE, MODE2_D2::A_EQUAL, coefficient(2, 2));
    const bool m2d2 = not_0(MODE2_D2_NOT_0::NOT, MODE2_D2::A_EQUAL);
    const bool m2d4 = at_most_0(MODE2_D4::A_COMPARE, MODE2_D4::A_EQUAL, coefficient(2, 4));
    const bool m2d5 = at_least_0(MODE2_D5::A_COMPARE, MODE2_D5::A_EQUAL, coefficient(2, 5));
    // Mode 3: D4 may be 0 but not negative.
    const bool m3d1 = at_most_0(MODE3_D1::A_COMPARE, MODE3_D1::A_EQUAL, coefficient(3, 1));
    const bool m3d2 = at_least_0(MODE3_D2::A_COMPARE, MODE3_D2::A_EQUAL, coefficient(3, 2));
    at_least_0(MODE3_D4::A_COMPARE, MODE3_D4::A_EQUAL, coefficient(3, 4));
    MODE3_D4_NOT::NOT.set(!MODE3_D4::A_COMPARE.get());
    const bool m3d4 = MODE3_D4_NOT::NOT.get();
    const bool m3d5 = at_most_0(MODE3_D5::A_COMPARE, MODE3_D5::A_EQUAL, coefficient(3, 5));
    // Mode 4: D5 must be 0.
    const bool m4d1 = at_most_0(MODE4_D1::A_COMPARE, MODE4_D1::A_EQUAL, coefficient(4, 1));
    const bool m4d2 = at_most_0(MODE4_D2::A_COMPARE, MODE4_D2::A_EQUAL, coefficient(4, 2));
    const bool m4d4 = at_most_0(MODE4_D4::A_COMPARE, MODE4_D4::A_EQUAL, coefficient(4, 4));
    at_least_0(MODE4_D5::A_COMPARE, MODE4_D5::A_EQUAL, coefficient(4, 5));
    const bool m4d5 = not_0(MODE4_D5_NOT0::NOT, MODE4_D5::A_EQUAL);
    // Mode 5: D2 and D4 must be 0.
    const bool m5d1 = at_most_0(MODE5_D1::A_COMPARE, MODE5_D1::A_EQUAL, coefficient(5, 1));
    at_most_0(MODE5_D2::A_COMPARE, MODE5_D2::A_EQUAL, coefficient(5, 2));
    const bool m5d2 = not_0(MODE5_D2_NOT_0::NOT, MODE5_D2::A_EQUAL);
    at_most_0(MODE5_D4::A_COMPARE, MODE5_D4::A_EQUAL, coefficient(5, 4));
    const bool m5d4 = not_0(MODE5_D4_NOT_0::NOT, MODE5_D4::A_EQUAL);
    const bool m5d5 = at_most_0(MODE5_D5::A_COMPARE, MODE5_D5::A_EQUAL, coefficient(5, 5));

    MODE1_ERROR::OR.set(m1d1 || m1d2 || m1d4 || m1d5);
    MODE2_ERROR::OR.set(m2d1 || m2d2 || m2d4 || m2d5);
    MODE3_ERROR::OR.set(m3d1 || m3d2 || m3d4 || m3d5);
    MODE4_ERROR::OR.set(m4d1 || m4d2 || m4d4 || m4d5);
    MODE5_ERROR::OR.set(m5d1 || m5d2 || m5d4 || m5d5);

    // The modes the configuration can use.
    INL_USED::AND.set(app::CNFG_INLET::USE_INL::B_NAME.get() && r::AI_MUX::INLET_PRES1_USED::B_NAME.get());
    namespace ir = app::IFACE_IN_RATIO;
    ir::USE_ALT_MODES::B_NAME.set(ir::USE_ALT_MODES::IN.get());
    const bool alt = ir::USE_ALT_MODES::B_NAME.get();
    const bool ext_dmd = app::CNFG_EXT_DMD::USE_EXT_DMD::B_NAME.get();
    EXH_USED::AND.set(app::CNFG_EXHAUST::USE_EXH::B_NAME.get() && r::AI_MUX::EXH_PRES1_USED::B_NAME.get());
    const bool inl = INL_USED::AND.get();
    const bool exh = EXH_USED::AND.get();
    MODE1_ERROR_AND::AND.set(MODE1_ERROR::OR.get() && inl && alt);
    MODE2_ERROR_AND::AND.set(MODE2_ERROR::OR.get() && inl && ext_dmd && alt);
    MODE3_ERROR_AND::AND.set(MODE3_ERROR::OR.get() && exh && alt);
    MODE4_ERROR_AND::AND.set(MODE4_ERROR::OR.get() && ext_dmd && exh && alt);
    MODE5_ERROR_AND::AND.set(MODE5_ERROR::OR.get() && inl && exh && alt);
    MAP_VLV_ERROR::OR.set(MODE1_ERROR_AND::AND.get() || MODE2_ERROR_AND::AND.get() || MODE3_ERROR_AND::AND.get() ||
                          MODE4_ERROR_AND::AND.get() || MODE5_ERROR_AND::AND.get());
    // Only the error sampled under the configuration permissive reaches the latch.
    if (permit()) ALT_MODE_ERR::LIST_1.set(MAP_VLV_ERROR::OR.get());
}

}  // namespace app::CNFG_CHECK_MAP

// ---- steam-map entry check ----

namespace app::CNFG_CHECK_EXT {

using namespace app::cfgprocess;

// The previous pass's map-entry error, and the pressure and extraction controllers' inputs.
void cfgprocess_map_inputs() {
    NO_MAP::OR.set(r::K_VALS::NO_MAP_USED::B_NAME.get() || NO_MAP::IN_2.get() ||
                   r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.get());
    MAP_ENTRY_ERR::B_SW.set(NO_MAP::OR.get() ? false : ERROR_Z::ZMINUS1_B.get());

    namespace ie = app::CNFG_CHK_INL_EXH;
    namespace xt = app::CNFG_CHECK_XT;
    const bool inl = app::CNFG_INLET::USE_INL::B_NAME.get();
    const bool exh = app::CNFG_EXHAUST::USE_EXH::B_NAME.get();
    const bool inl_ai = r::AI_MUX::INLET_PRES1_USED::B_NAME.get();
    const bool exh_ai = r::AI_MUX::EXH_PRES1_USED::B_NAME.get();
    ie::INL_AI_BOTH::AND.set(inl && inl_ai && app::CNFG_CHECK_CASC::CASC_INL_PRES::AND.get());
    ie::EXH_AI_BOTH::AND.set(exh && exh_ai && app::CNFG_CHECK_CASC::CASC_EXH_PRES::AND.get());
    no_ai(xt::EXT_ADM_IN_USED_NOT::NOT, xt::EXT_USED_NO_AI::AND, r::AI_MUX::EXT_ADM_IN1_USED::B_NAME.get(),
          app::CNFG_EXTRACT::USE_EXT::B_NAME.get());
    no_ai(ie::INLET_PRESS_USED_NOT::NOT, ie::INL_USED_NO_AI::AND, inl_ai, inl);
    no_ai(ie::EXH_PRESS_USED_NOT::NOT, ie::EXH_USED_NO_AI::AND, exh_ai, exh);
    no_ai(xt::RMT_EXT_USED_NOT::NOT, xt::RMT_EXT_NO_AI::AND, r::AI_MUX::RMT_EXT_ADM_SP_USED::B_NAME.get(),
          app::IFACE_IN_EXT::EXT_RMT::B_NAME.get());
    no_ai(ie::RMT_INL_USED_NOT::NOT, ie::RMT_INL_NO_AI::AND, r::AI_MUX::RMT_INL_PRES_SP_USED::B_NAME.get(),
          app::IFACE_IN_INL::INL_RMT::B_NAME.get());
    no_ai(ie::RMT_EXH_USED_NOT::NOT, ie::RMT_EXH_NO_AI::AND, r::AI_MUX::RMT_EXH_PRES_SP_USED::B_NAME.get(),
          app::IFACE_IN_EXH::EXH_RMT::B_NAME.get());
}

// Points A and B normalised against the reference point (B on an admission-only turbine,
// else C), point D of the previous pass tested against them, the orientation and place of the
// points, the maximum extraction flow, the normal mode's coefficient signs, and this pass's
// point D. Every division by an exact 0 gives +-1.0e34; nothing is tested for finiteness.
void cfgprocess_map_entry() {
    namespace ir = r::IFACE_IN_RATIO;
    namespace ro = r::IFACE_OUT_RATIO;
    const bool adm = ro::ADMISSION_ONLY::B_NAME.get();
    const float ha = ir::HA::A_NAME.get(), hb = ir::HB::A_NAME.get(), hc = ir::HC::A_NAME.get();
    const float sa = ir::SA::A_NAME.get(), sb = ir::SB::A_NAME.get(), sc = ir::SC::A_NAME.get();
    const float hp_max = ir::HP_MAX_FLOW::A_NAME.get(), s_max = ir::S_MAX::A_NAME.get();
    const float hp_d_z = HP_D_Z::ZMINUS1.get(), s_d_z = S_D_Z::ZMINUS1.get();

    // HP axis.
    HPA_HPC::SUBTRACT.set(blk::subtract(ha, hc));
    HPA_HPB::SUBTRACT.set(blk::subtract(ha, hb));
    HPA_X::A_SW.set(adm ? HPA_HPB::SUBTRACT.get() : HPA_HPC::SUBTRACT.get());
    HPC_SUBTR::A_SW.set(adm ? hb : hc);
    MAX_HP_FLW::SUBTRACT.set(blk::subtract(hp_max, HPC_SUBTR::A_SW.get()));
    const float max_hp = MAX_HP_FLW::SUBTRACT.get();
    HP_A::DIVIDE.set(blk::divide(HPA_X::A_SW.get(), max_hp));
    compare(HPA_LT_HPD::A_COMPARE, HPA_LT_HPD::A_EQUAL, hp_d_z, HP_A::DIVIDE.get());
    HPB_HPC::SUBTRACT.set(blk::subtract(hb, hc));
    HPB_X::A_SW.set(adm ? 0.001f : HPB_HPC::SUBTRACT.get());
    HP_B::DIVIDE.set(blk::divide(HPB_X::A_SW.get(), max_hp));
    compare(HPB_LT_HPD::A_COMPARE, HPB_LT_HPD::A_EQUAL, hp_d_z, HP_B::DIVIDE.get());
    // Power axis.
    SA_SC::SUBTRACT.set(blk::subtract(sa, sc));
    SA_SB::SUBTRACT.set(blk::subtract(sa, sb));
    SA_X::A_SW.set(adm ? SA_SB::SUBTRACT.get() : SA_SC::SUBTRACT.get());
    SC_SUBTR::A_SW.set(adm ? sb : sc);
    MAX_PWR::SUBTRACT.set(blk::subtract(s_max, SC_SUBTR::A_SW.get()));
    const float max_pwr = MAX_PWR::SUBTRACT.get();
    S_A::DIVIDE.set(blk::divide(SA_X::A_SW.get(), max_pwr));
    compare(SA_LT_SD::A_COMPARE, SA_LT_SD::A_EQUAL, s_d_z, S_A::DIVIDE.get());
    SB_SC::SUBTRACT.set(blk::subtract(sb, sc));
    SB_X::A_SW.set(adm ? 0.001f : SB_SC::SUBTRACT.get());
    S_B::DIVIDE.set(blk::divide(SB_X::A_SW.get(), max_pwr));
    compare(SB_LT_SD::A_COMPARE, SB_LT_SD::A_EQUAL, s_d_z, S_B::DIVIDE.get());
    ADM_ERROR::OR.set(HPA_LT_HPD::A_COMPARE.get() || HPB_LT_HPD::A_COMPARE.get() || SA_LT_SD::A_COMPARE.get() ||
                      SB_LT_SD::A_COMPARE.get());

    // Orientation of A and B around C.
    HPB_NORM::DIVIDE.set(blk::divide(HPB_HPC::SUBTRACT.get(), hp_max));
    SA_NORM::DIVIDE.set(blk::divide(SA_SC::SUBTRACT.get(), s_max));
    HPB_SA::MULTIPLY.set(blk::multiply({HPB_NORM::DIVIDE.get(), SA_NORM::DIVIDE.get()}));
    HPA_NORM::DIVIDE.set(blk::divide(HPA_HPC::SUBTRACT.get(), hp_max));
    SB_NORM::DIVIDE.set(blk::divide(SB_SC::SUBTRACT.get(), s_max));
    HPA_SB::MULTIPLY.set(blk::multiply({HPA_NORM::DIVIDE.get(), SB_NORM::DIVIDE.get()}));
    blk::real_crossover(SEL_GT_LT::NC.addr(), SEL_GT_LT::NO.addr(), adm ? 1 : 0, HPB_SA::MULTIPLY.get(),
                        HPA_SB::MULTIPLY.get());
    compare(CALC_ERR::A_COMPARE, CALC_ERR::A_EQUAL, SEL_GT_LT::NC.get(), SEL_GT_LT::NO.get());
    // Point C below A and B on both axes.
    compare(SV_GT_SA::A_COMPARE, SV_GT_SA::A_EQUAL, sc, sa);
    compare(SV_GT_SB::A_COMPARE, SV_GT_SB::A_EQUAL, sc, sb);
    compare(HPV_GT_HPA::A_COMPARE, HPV_GT_HPA::A_EQUAL, hc, ha);
    compare(HPV_GT_HPB::A_COMPARE, HPV_GT_HPB::A_EQUAL, hc, hb);
    EXT_ERROR::OR.set(SV_GT_SA::A_COMPARE.get() || SV_GT_SB::A_COMPARE.get() || HPV_GT_HPA::A_COMPARE.get() ||
                      HPV_GT_HPB::A_COMPARE.get());
    EXT_ERR::B_SW.set(adm ? false : EXT_ERROR::OR.get());
    HPCHPB_ERR::B_SW.set(adm ? ADM_ERROR::OR.get() : false);
    // Point C with negative HP flow and positive power (with hysteresis 0.1).
    compare(HPC_LT_0::A_COMPARE, HPC_LT_0::A_EQUAL, 0.0f, hc, 0.1f);
    compare(SC_GT_0::A_COMPARE, SC_GT_0::A_EQUAL, sc, 0.0f, 0.1f);
    INV_PT_C::AND.set(HPC_LT_0::A_COMPARE.get() && SC_GT_0::A_COMPARE.get());
    // Maximum extraction flow on an admission and extraction turbine.
    const float p_max = ir::P_MAX::A_NAME.get();
    const bool adm_ext = ro::ADMISS_EXTRACT::B_NAME.get();
    compare(MAX_EXT_GT_MAX_HP::A_COMPARE, MAX_EXT_GT_MAX_HP::A_EQUAL, p_max, hp_max);
    EXT_ADM_ERR1::AND.set(MAX_EXT_GT_MAX_HP::A_COMPARE.get() && adm_ext);
    compare(EXT_LT_0::A_COMPARE, EXT_LT_0::A_EQUAL, 0.0f, p_max);
    EXT_ADM_ERR2::AND.set(EXT_LT_0::A_COMPARE.get() && adm_ext);
    // The normal mode's coefficients: K1, K2, K4 positive, K5 negative.
    namespace m = app::CNFG_CHECK_MAP;
    compare(m::MODE0_D1::A_COMPARE, m::MODE0_D1::A_EQUAL, 0.0f, ro::K1_SEL::A_NAME.get());
    compare(m::MODE0_D2::A_COMPARE, m::MODE0_D2::A_EQUAL, 0.0f, ro::K2_SEL::A_NAME.get());
    compare(m::MODE0_D4::A_COMPARE, m::MODE0_D4::A_EQUAL, 0.0f, ro::K4_SEL::A_NAME.get());
    compare(m::MODE0_D5::A_COMPARE, m::MODE0_D5::A_EQUAL, ro::K5_SEL::A_NAME.get(), 0.0f);
    m::MODE0_ERROR::OR.set(m::MODE0_D1::A_COMPARE.get() || m::MODE0_D2::A_COMPARE.get() ||
                           m::MODE0_D4::A_COMPARE.get() || m::MODE0_D5::A_COMPARE.get());
    ERROR::OR.set(CALC_ERR::A_COMPARE.get() || EXT_ERR::B_SW.get() || HPCHPB_ERR::B_SW.get() || INV_PT_C::AND.get() ||
                  EXT_ADM_ERR1::AND.get() || EXT_ADM_ERR2::AND.get() || m::MODE0_ERROR::OR.get());

    // Point C, and point D's HP coordinate by turbine type.
    HPB_HPD::SUBTRACT.set(blk::subtract(HP_B::DIVIDE.get(), hp_d_z));
    HPC_HPB::SUBTRACT.set(blk::subtract(hc, hb));
    HPC_X::A_SW.set(adm ? HPC_HPB::SUBTRACT.get() : 0.0f);
    HP_C::DIVIDE.set(blk::divide(HPC_X::A_SW.get(), max_hp));
    HPC_HPA::SUBTRACT.set(blk::subtract(HP_C::DIVIDE.get(), HP_A::DIVIDE.get()));
    NEG_HPC::NEGATE.set(blk::negate(HP_C::DIVIDE.get()));
    HPD_ADM::ADD.set(HP_A::DIVIDE.get() + (NEG_HPC::NEGATE.get() + HP_B::DIVIDE.get()));
    NEG_PA::NEGATE.set(blk::negate(r::MAP::PA_MAX_ADM::A_SW.get()));
    HPD_EXTADM::DIVIDE.set(blk::divide(NEG_PA::NEGATE.get(), max_hp));
    const int32_t flags[] = {adm ? 1 : 0, ro::EXTRACTION_ONLY::B_NAME.get() ? 1 : 0, adm_ext ? 1 : 0};
    const float values[] = {HPD_ADM::ADD.get(), 0.0f, HPD_EXTADM::DIVIDE.get()};
    blk::priority_select(HP_D::A_MUX_HSS.addr(), HP_D::INT_SEL.addr(), std::span<const int32_t>(flags),
                         std::span<const float>(values), 0.0f);
    // Point D's power coordinate.
    SC_SB::SUBTRACT.set(blk::subtract(sc, sb));
    SC_X::A_SW.set(adm ? SC_SB::SUBTRACT.get() : 0.0f);
    S_C::DIVIDE.set(blk::divide(SC_X::A_SW.get(), max_pwr));
    SC_SA::SUBTRACT.set(blk::subtract(S_C::DIVIDE.get(), S_A::DIVIDE.get()));
    MLP_ADM::DIVIDE.set(blk::divide(HPC_HPA::SUBTRACT.get(), SC_SA::SUBTRACT.get()));
    MLP_NOADM::DIVIDE.set(blk::divide(HP_B::DIVIDE.get(), S_B::DIVIDE.get()));
    M_LP_0::A_SW.set(adm ? MLP_ADM::DIVIDE.get() : MLP_NOADM::DIVIDE.get());
    SD_ADM::SUBTRACT.set(blk::subtract(S_A::DIVIDE.get(), S_C::DIVIDE.get()));
    SLOPEX::DIVIDE.set(blk::divide(HPB_HPD::SUBTRACT.get(), M_LP_0::A_SW.get()));
    S_D_CALCX::SUBTRACT.set(blk::subtract(S_B::DIVIDE.get(), SLOPEX::DIVIDE.get()));
    S_D::A_SW.set(adm ? SD_ADM::SUBTRACT.get() : S_D_CALCX::SUBTRACT.get());

    // Which modes the ratio limiter may select, and an alternate-mode error that arose in
    // operation after the configuration was accepted.
    m::CNFG_MAP_OK::NOT.set(!m::ALT_MODE_ERR::LIST_1.get());
    m::MODE1_MAP_OK::NOT.set(!m::MODE1_ERROR_AND::AND.get());
    m::MODE2_MAP_OK::NOT.set(!m::MODE2_ERROR_AND::AND.get());
    m::MODE3_MAP_OK::NOT.set(!m::MODE3_ERROR_AND::AND.get());
    m::MODE4_MAP_OK::NOT.set(!m::MODE4_ERROR_AND::AND.get());
    m::MODE5_MAP_OK::NOT.set(!m::MODE5_ERROR_AND::AND.get());
    m::ONLINE_MAP_ERR::AND.set(m::CNFG_MAP_OK::NOT.get() && m::MAP_VLV_ERROR::OR.get());
}

}  // namespace app::CNFG_CHECK_EXT
