// Driver fault flags per valve (R20 chunks 18 and 20) and the self-powered driver ramp (R20
// chunk 20). The device fault summaries come from the CAN device logic of the same R20 pass
// (chunk 19, so last pass's values in chunk 18), the valve fault flags from R10 through the
// down copy, the configuration and device states through the up copies.
#include <span>

#include "appgen/sheets/DRVR_EVENTS.h"
#include "appgen/sheets/DRVR_SCALE.h"
#include "runtime/blocks/catalogue/filters.h"

namespace app::DRVR_EVENTS {

namespace {
namespace R = app::rd::R20;
bool b(app::BoolIn v) { return v.get(); }
}  // namespace

// Analog (HP) demand faults of the two position controllers. Both read the HP valve's use and
// fault flags, as the diagram has them.
void valvedem_ana_faults() {
    const bool hp = b(R::ACT_MUX::HP_USED::B_NAME) && b(R::ACT_MUX::HP_FLT::B_NAME);
    CAN11_ANA_FLT::AND.set(b(R::KC_TAJ11::MSG_ERR::OR) && hp && b(R::CNFG_TAJ::TAJ11_USE_AI::B_NAME));
    CAN11_OK::NOT.set(!b(R::KC_TAJ11::MSG_ERR::OR));
    CAN12_ANA_FLT::AND.set(b(R::KC_TAJ12::MSG_ERR::OR) && hp && b(R::CNFG_TAJ::TAJ12_USE_AI::B_NAME));
    CAN12_OK::NOT.set(!b(R::KC_TAJ12::MSG_ERR::OR));
}

void valvedem_gates() {
    const bool id2 = b(R::DRVR_EVENTS::CAN_ID2_SD::NOT), id3 = b(R::DRVR_EVENTS::CAN_ID3_SD::NOT),
               id4 = b(R::DRVR_EVENTS::CAN_ID4_SD::NOT), id5 = b(R::DRVR_EVENTS::CAN_ID5_SD::NOT),
               id6 = b(R::DRVR_EVENTS::CAN_ID6_SD::NOT);
    const bool zem2_flt2 = b(R::DRVR_EVENTS::ZEM2_FLT2::AND);
    const bool hp_dig = b(R::DRVR_HP_TYPE::DIGDRVR::B_NAME), lp_dig = b(R::DRVR_LP_TYPE::DIGDRVR::B_NAME);
    const bool hp_qmdx = b(R::CNFG_DRIVER::HP_IS_QMDX::B_NAME), lp_qmdx = b(R::CNFG_DRIVER::LP_IS_QMDX::B_NAME);
    const bool taj11_fn = b(R::CNFG_TAJ::TAJ11_FUNC::OUT_2), taj12_fn = b(R::CNFG_TAJ::TAJ12_FUNC::OUT_2);

    ZEM2_FLTS::OR.set(zem2_flt2 || b(R::DRVR_EVENTS::CAN2_ANA_FLT::AND) || id2);
    ID2_LPANA_FLT::AND.set(b(R::KC_QM2::ZEM2_CAN_FLT::LATCH1) && b(R::ACT_MUX::LP_USED::B_NAME) &&
                           b(R::ACT_MUX::LP_FLT::B_NAME) && b(R::KC_QM2::ZEM2_AI_BKUP::OR));
    ZEM2_LPFLTS::OR.set(zem2_flt2 || ID2_LPANA_FLT::AND.get() || id2);
    HPDX_A_FLT::AND.set(id3 && hp_qmdx);
    HPDX_B_FLT::AND.set(id4 && hp_qmdx);
    HP_FLT_ZEM1::AND.set(hp_dig && b(R::KC_QM2::HP_ZEM1::AND) && b(R::DRVR_EVENTS::ZEM1_FLTS::OR));
    HP_FLT_ZEM2::AND.set(hp_dig && b(R::KC_QM2::HP_ZEM2::AND) && ZEM2_FLTS::OR.get());
    TAJ11_FLT1::AND.set(CAN11_OK::NOT.get() && b(R::KC_TAJ11::FLT_SUM::B_NAME));
    TAJ11_DI_FLT::NOT.set(!b(R::BI_MUX::TAJ11_DRVR_STAT::B_NAME));
    TAJ11_FLTS::OR.set(TAJ11_FLT1::AND.get() || CAN11_ANA_FLT::AND.get() || TAJ11_DI_FLT::NOT.get());
    HP_FLT_TAJ11::AND.set(hp_dig && taj11_fn && TAJ11_FLTS::OR.get());
    TAJ12_FLT1::AND.set(CAN12_OK::NOT.get() && b(R::KC_TAJ12::FLT_SUM::B_NAME));
    TAJ12_DI_FLT::NOT.set(!b(R::BI_MUX::TAJ12_DRVR_STAT::B_NAME));
    TAJ12_FLTS::OR.set(TAJ12_FLT1::AND.get() || CAN12_ANA_FLT::AND.get() || TAJ12_DI_FLT::NOT.get());
    HP_FLT_TAJ12::AND.set(hp_dig && taj12_fn && TAJ12_FLTS::OR.get());
    // The TAJ11 backup fault reads the HP valve's flags, the TAJ12 one the LP valve's.
    ID11_LPANA_FLT::AND.set(b(R::KC_TAJ11::MSG_ERR::OR) && b(R::ACT_MUX::HP_USED::B_NAME) &&
                            b(R::ACT_MUX::HP_FLT::B_NAME) && b(R::CNFG_TAJ::TAJ11_USE_AI::B_NAME));
    ID12_LPANA_FLT::AND.set(b(R::KC_TAJ12::MSG_ERR::OR) && b(R::ACT_MUX::LP_USED::B_NAME) &&
                            b(R::ACT_MUX::LP_FLT::B_NAME) && b(R::CNFG_TAJ::TAJ12_USE_AI::B_NAME));
    const bool no_sd = b(R::DRVR_EVENTS::NO_SD::DELAY), redund = b(R::DRVR_HP_TYPE::REDUND_ACT::B_NAME);
    USE_DIFLTA::AND.set(b(R::BI_MUX::IH_A_FLT_USED::B_NAME) && b(R::BI_MUX::IH_ACT1_FLT::B_NAME) && no_sd && redund);
    IHA_FLT_AL::B_NAME.set(USE_DIFLTA::AND.get());
    USE_DIFLTB::AND.set(b(R::BI_MUX::IH_B_FLT_USED::B_NAME) && b(R::BI_MUX::IH_ACT2_FLT::B_NAME) && no_sd && redund);
    IHB_FLT_AL::B_NAME.set(USE_DIFLTB::AND.get());
    LPDX_A_FLT::AND.set(id5 && lp_qmdx);
    LPDX_B_FLT::AND.set(id6 && lp_qmdx);
    LP_FLT_ZEM1::AND.set(lp_dig && b(R::KC_QM2::LP_ZEM1::AND) && b(R::DRVR_EVENTS::ZEM1_LPFLTS::OR));
    LP_FLT_ZEM2::AND.set(lp_dig && b(R::KC_QM2::LP_ZEM2::AND) && ZEM2_LPFLTS::OR.get());
    TAJ11_LPFLTS::OR.set(TAJ11_FLT1::AND.get() || ID11_LPANA_FLT::AND.get() || TAJ11_DI_FLT::NOT.get());
    // The LP TAJ flags are gated by the same function flags as the HP ones.
    LP_FLT_TAJ11::AND.set(lp_dig && taj11_fn && TAJ11_LPFLTS::OR.get());
    TAJ12_LPFLTS::OR.set(TAJ12_FLT1::AND.get() || ID12_LPANA_FLT::AND.get() || TAJ12_DI_FLT::NOT.get());
    LP_FLT_TAJ12::AND.set(lp_dig && taj12_fn && TAJ12_LPFLTS::OR.get());
    QM_ID3_SD::AND.set(id3 && b(R::CNFG_DRIVER::NO_HPDX::NOT) && b(R::CNFG_DRIVER::HP_IS_QM1::B_NAME));
    QM1_HPFLT::B_NAME.set(QM_ID3_SD::AND.get());
    QM_ID5_SD::AND.set(id5 && b(R::CNFG_DRIVER::NO_LPDX::NOT) && b(R::CNFG_DRIVER::LP_IS_QM1::B_NAME));
    QM1_LPFLT::B_NAME.set(QM_ID5_SD::AND.get());
    QM_ID34_SD::AND.set(id3 && id4 && hp_qmdx);
    QMDX_HPFLT::B_NAME.set(QM_ID34_SD::AND.get());
    QM_ID56_SD::AND.set(id5 && id6 && lp_qmdx);
    QMDX_LPFLT::B_NAME.set(QM_ID56_SD::AND.get());
}

}  // namespace app::DRVR_EVENTS

namespace app::DRVR_SCALE {

namespace {
const blk::RampBlock& kSelfPwrRamp = SELF_PWR_R::blk;
}  // namespace

// Position 1: the self-powered position at its rate; position 2: 0 at the shutdown rate;
// neither: the ramp holds.
void valvedem_self_pwr_ramp() {
    namespace R = app::rd::R20;
    const int32_t go = R::DRVR_SCALE::SLF_PWR_GO::AND.raw() != 0 ? 1 : 0;
    const int32_t sd = R::IFACE_IN_VLV::ANY_SD::B_NAME.raw() != 0 ? 1 : 0;
    const int32_t sel[2] = {go, sd};
    const float sp[2] = {R::IFACE_IN_START::SELFPWRPCT::A_NAME.get(), 0.0f};
    const float rate[2] = {SELF_PWR_R::R_SP_1.get(), SELF_PWR_R::R_SP_2.get()};
    blk::ramp(kSelfPwrRamp, sel, sp, sel, rate, 0.0f, app::kGroupDt[2]);
}

}  // namespace app::DRVR_SCALE
