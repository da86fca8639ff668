// Valve driver types and the valve assignment checks (160 ms group). The driver type lists and
// the CAN device options are decoded into the flags the valve paths and the checks read; the
// checks then ask whether the HP valve, and the LP valve where the turbine type needs one, reach
// exactly the output paths the configuration allows, and whether every CAN digital driver has
// what it needs (health contact, CAN device, analog backup, CAN network C). Each error is one
// input of the configuration error latch, which runs later in chunk 77.
#include <array>
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/CNFG_CHECK_ACT.h"
#include "appgen/sheets/CNFG_COM_VGRT.h"
#include "appgen/sheets/CNFG_DRIVER.h"
#include "appgen/sheets/CNFG_QM2.h"
#include "appgen/sheets/CNFG_TAJ.h"
#include "appgen/sheets/CONF_CHECK.h"
#include "appgen/sheets/DRVR_HP_TYPE.h"
#include "appgen/sheets/DRVR_LP_TYPE.h"
#include "appgen/sheets/IFACE_OUT_DRVPAK.h"
#include "appgen/sheets/KC_QM2.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "app/framework/appdata.h"
#include "app/logic/20_cfgchk/int_compare.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::cfgvalves {
namespace {

// A demultiplexer over an index: every output cleared, then output number `index` set when the
// index lies inside the table (an index outside it sets nothing).
template <std::size_t N>
void demux_index(const std::array<Bool, N>& out, int32_t index) {
    for (const Bool& o : out) o.set(false);
    if (index >= 1 && static_cast<std::size_t>(index) <= N) out[static_cast<std::size_t>(index) - 1].set(true);
}

// An integer compared with the block's constant.
void compare(const IntCompare& c, int32_t in_1) { blk::int_compare(c.eq, c.gt, c.lt, in_1, *c.in_2); }

// A function number inside the open range (low, high): the two comparators and their AND.
bool in_range(const IntCompare& above, const IntCompare& below, Bool result, int32_t function) {
    compare(above, function);
    compare(below, function);
    result.set(*above.gt != 0 && *below.lt != 0);
    return result.get();
}

// A check of one direction: the missing-contact signal, passed on only while the device drives.
bool contact_check(Bool missing, Bool check, bool contact_used, bool drives) {
    missing.set(!contact_used);
    check.set(drives ? missing.get() : false);
    return check.get();
}

}  // namespace
}  // namespace app::cfgvalves

// ---- chunks 54 and 56: the option flags ----

namespace app::CNFG_DRIVER {

void cfgvalves_lp_required() { LP_REQUIRED::B_NAME.set(CONFIG_B::LIST_6.get()); }

void cfgvalves_hp2_required() { HP2_REQUIRED::B_NAME.set(CONFIG_B::LIST_3.get()); }

// ---- chunk 60: driver types ----

void cfgvalves_driver_types() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) {
        CONFIG_I::LIST_1.set(CONFIG_I::IN_1.get());
        CONFIG_I::LIST_2.set(CONFIG_I::IN_2.get());
    }
    cfgvalves::demux_index(Bmux_CNFG_DRIVER_HPVLV_TYPE_5503, CONFIG_I::LIST_1.get());
    namespace hp = app::DRVR_HP_TYPE;
    hp::SINGL_COIL::B_NAME.set(HPVLV_TYPE::OUT_2.get());
    hp::DIGDRVR::B_NAME.set(HPVLV_TYPE::OUT_5.get());
    HPVLV_4_20REQ::OR.set(hp::SINGL_COIL::B_NAME.get() || hp::DIGDRVR::B_NAME.get());
    hp::DUAL_COIL::B_NAME.set(HPVLV_TYPE::OUT_3.get());
    hp::REDUND_ACT::B_NAME.set(HPVLV_TYPE::OUT_4.get());

    cfgvalves::demux_index(Bmux_CNFG_DRIVER_LPVLV_TYPE_5526, CONFIG_I::LIST_2.get());
    namespace lp = app::DRVR_LP_TYPE;
    lp::SINGL_COIL::B_NAME.set(LPVLV_TYPE::OUT_2.get());
    lp::DIGDRVR::B_NAME.set(LPVLV_TYPE::OUT_5.get());
    LPVLV_4_20REQ::OR.set(lp::SINGL_COIL::B_NAME.get() || lp::DIGDRVR::B_NAME.get());
    lp::DUAL_COIL::B_NAME.set(LPVLV_TYPE::OUT_3.get());
    lp::REDUND_ACT::B_NAME.set(LPVLV_TYPE::OUT_4.get());

    LP2_REQUIRED::B_NAME.set(CONFIG_B::LIST_8.get());
}

void cfgvalves_hp_type2_6() {
    HP_TYPE2_6::OR.set(app::DRVR_HP_TYPE::SINGL_COIL::B_NAME.get() || HP_TYPE2_6::IN_2.get());
}

// ---- chunk 93: the HP2 demand's output path ----

void cfgvalves_hp2_path() {
    namespace r = rd::R160;
    const bool on_actmod = r::CNFGIACT1::ACT1_FUNCT::OUT_3.get() || r::CNFGIACT2::ACT2_FUNCT::OUT_3.get();
    app::IFACE_OUT_DRVPAK::HP2_ON_ACTMOD::OR.set(on_actmod);
    app::SLOTS_A5_A6::HP2_ON_ACTMOD::B_NAME.set(on_actmod);
    HP2_CHANNL::OR.set(on_actmod || r::ACT_MUX::HP2_USED::B_NAME.get() || app::CNFG_TAJ::FUNC_USED::OUT_7.get());
    HP2_DEFINED::B_NAME.set(HP2_CHANNL::OR.get());
}

}  // namespace app::CNFG_DRIVER

namespace app::CNFG_TAJ {

// The servo functions are taken on every pass: no permissive.
void cfgvalves_servo_functions() {
    CNFG_FUNC::LIST_1.set(CNFG_FUNC::IN_1.get());
    CNFG_FUNC::LIST_2.set(CNFG_FUNC::IN_2.get());
    FUNCT_TAJ11::I_NAME.set(CNFG_FUNC::LIST_1.get());
}

// ---- chunk 76: used and backup options, one flag per function ----

void cfgvalves_servo_config() {
    if (ALLOW_CNFG::OR.get()) {
        CNFG_USED::LIST_1.set(CNFG_USED::IN_1.get());
        CNFG_USED::LIST_2.set(CNFG_USED::IN_2.get());
        CNFG_USED::LIST_3.set(CNFG_USED::IN_3.get());
        CNFG_USED::LIST_4.set(CNFG_USED::IN_4.get());
    }
    TAJ11_USED::B_NAME.set(CNFG_USED::LIST_1.get());
    TAJ11_USE_AI::B_NAME.set(CNFG_USED::LIST_3.get());
    cfgvalves::demux_index(Bmux_CNFG_TAJ_TAJ11_FUNC_5991, FUNCT_TAJ11::I_NAME.get());
    TAJ12_USED::B_NAME.set(CNFG_USED::LIST_2.get());
    TAJ12_USE_AI::B_NAME.set(CNFG_USED::LIST_4.get());
    cfgvalves::demux_index(Bmux_CNFG_TAJ_TAJ12_FUNC_5997, FUNCT_TAJ12::I_NAME.get());
}

}  // namespace app::CNFG_TAJ

namespace app::CNFG_COM_VGRT {

void cfgvalves_vgrt() {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.get()) CNFG_B_VGRT::LIST_1.set(CNFG_B_VGRT::IN_1.get());
    USE_VGRT::B_NAME.set(CNFG_B_VGRT::LIST_1.get());
}

}  // namespace app::CNFG_COM_VGRT

namespace app::CONF_CHECK {

// kW droop on a generator needs a kW input whose range reaches the maximum load. The comparator
// holds its output while either value is not a number.
void cfgvalves_kw_scale() {
    namespace r = rd::R160;
    blk::real_compare(KW_SCL_CHK::A_COMPARE.addr(), KW_SCL_CHK::A_EQUAL.addr(),
                      r::AI_MUX::GEN_LOAD1_MAX::A_NAME.get(), r::CNFG_OPERATE::KW_MAX_LOAD::A_NAME.get(), 0.0f);
    KW_SCL_ERR::NOT.set(!KW_SCL_CHK::A_COMPARE.get());
    KW_TOO_HI::AND.set(r::CNFG_OPERATE::USE_KW_DROOP::B_NAME.get() && KW_SCL_ERR::NOT.get() &&
                       r::CNFG_CHECK::GEN_SET::B_NAME.get() && r::AI_MUX::GEN_LOAD1_USED::B_NAME.get());
}

void cfgvalves_rmt_casc() {
    NO_RMT_CASC_AI::NOT.set(!rd::R160::AI_MUX::RMT_CASC_USED::B_NAME.get());
    RMT_CASC_NO_AI::AND.set(NO_RMT_CASC_AI::NOT.get() && rd::R160::IFACE_IN_CASC::CAS_RMT::B_NAME.get());
}

}  // namespace app::CONF_CHECK

namespace app::CNFG_CHECK_ACT {
namespace {

bool can_c_enabled() { return rd::R160::CAN_CNTRL::ENA_KC_CAN2::B_NAME.get(); }

}  // namespace

// ---- chunk 62: the HP valve on a digital driver, then its checks; the LP device flags ----

// A servo controller's valve assignment follows its function number alone (not its used flag);
// a valve device needs its used flag and CAN network C.
void cfgvalves_hp_digdrvr() {
    namespace q = app::CNFG_QM2;
    namespace kc = app::KC_QM2;
    const bool kccan2 = q::KCCAN2_USED::B_NAME.get();
    kc::HP_ZEM1::AND.set(q::ZEM1_USED::B_NAME.get() && q::ZEM1_HP::B_NAME.get() && kccan2);

    if (app::CNFG_TAJ::ALLOW_CNFG::OR.get()) {
        q::CNFG_B_ZEM2::LIST_1.set(q::CNFG_B_ZEM2::IN_1.get());
        q::CNFG_B_ZEM2::LIST_2.set(q::CNFG_B_ZEM2::IN_2.get());
        q::CNFG_B_ZEM2::LIST_3.set(q::CNFG_B_ZEM2::IN_3.get());
        q::CNFG_I_ZEM2::LIST_1.set(q::CNFG_I_ZEM2::IN_1.get());
    }
    q::ZEM2_USED::B_NAME.set(q::CNFG_B_ZEM2::LIST_1.get());
    q::ZEM2_FUNCT_INT::I_NAME.set(q::CNFG_I_ZEM2::LIST_1.get());
    cfgvalves::demux_index(q::Bmux_CNFG_QM2_FUNCT_ZEM2_6371, q::ZEM2_FUNCT_INT::I_NAME.get());
    q::ZEM2_HP::B_NAME.set(q::FUNCT_ZEM2::OUT_2.get());
    kc::HP_ZEM2::AND.set(q::ZEM2_USED::B_NAME.get() && q::ZEM2_HP::B_NAME.get() && kccan2);

    cfgvalves::in_range(HP_TAJ12_CK1::blk, HP_TAJ12_CK2::blk, HP_ON_TAJ12::AND, app::CNFG_TAJ::FUNCT_TAJ12::I_NAME.get());
    HP_ON_DIGDRVR::OR.set(HP_ON_TAJ11::AND.get() || kc::HP_ZEM1::AND.get() || kc::HP_ZEM2::AND.get() ||
                          HP_ON_TAJ12::AND.get());
}

// Latch inputs 56 (no HP output path, or HP type "Not Used") and 57 (HP on an analog output and
// on the actuator module at once).
void cfgvalves_hp_checks() {
    namespace r = rd::R160;
    HP_USED_CHK::NOR.set(!(r::ACT_MUX::HP_USED::B_NAME.get() || HP_DUALCOIL::AND.get() || HP_REDUND::AND.get() ||
                           r::SLOTS_A5_A6::HP_CUSTOM::B_NAME.get() || HP_ON_DIGDRVR::OR.get() ||
                           HPACT_MOD::AND.get()));
    NO_HPDRVR::OR.set(HP_USED_CHK::NOR.get() || app::CNFG_DRIVER::HPVLV_TYPE::OUT_1.get());
    NO_HP_CNFG::B_NAME.set(NO_HPDRVR::OR.get());
    TWO_HPS::AND.set(r::ACT_MUX::HP_USED::B_NAME.get() && HPACT_MOD::AND.get() && TWO_HPS::IN_3.get());
    TWO_HP_CNFG::B_NAME.set(TWO_HPS::AND.get());
}

void cfgvalves_lp_devices() {
    namespace q = app::CNFG_QM2;
    namespace kc = app::KC_QM2;
    const bool kccan2 = q::KCCAN2_USED::B_NAME.get();
    cfgvalves::in_range(LP_TAJ11_CK1::blk, LP_TAJ11_CK2::blk, LP_ON_TAJ11::AND, app::CNFG_TAJ::FUNCT_TAJ11::I_NAME.get());
    q::ZEM1_LP::B_NAME.set(q::FUNCT_ZEM1::OUT_4.get());
    kc::LP_ZEM1::AND.set(q::ZEM1_USED::B_NAME.get() && q::ZEM1_LP::B_NAME.get() && kccan2);
    q::ZEM2_LP::B_NAME.set(q::FUNCT_ZEM2::OUT_4.get());
    kc::LP_ZEM2::AND.set(q::ZEM2_USED::B_NAME.get() && q::ZEM2_LP::B_NAME.get() && kccan2);
    cfgvalves::in_range(LP_TAJ12_CK1::blk, LP_TAJ12_CK2::blk, LP_ON_TAJ12::AND, app::CNFG_TAJ::FUNCT_TAJ12::I_NAME.get());
}

// ---- chunk 63: the LP valve on a digital driver, then its checks ----

void cfgvalves_lp_digdrvr() {
    LP_ON_DIGDRVR::OR.set(LP_ON_TAJ11::AND.get() || app::KC_QM2::LP_ZEM1::AND.get() ||
                          app::KC_QM2::LP_ZEM2::AND.get() || LP_ON_TAJ12::AND.get());
}

// Latch inputs 60 (a two-valve turbine without an LP valve), 61 (an LP valve on a single-valve
// turbine) and 65 (LP on an analog output and on the actuator module at once).
void cfgvalves_lp_checks() {
    namespace r = rd::R160;
    namespace am = r::ACT_MUX;
    const bool two_valves = r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get();
    LP_DUALCOIL::AND.set(am::LP_COILA_USED::B_NAME.get() && am::LP_COILB_USED::B_NAME.get());
    LP_REDUND::AND.set(am::LP_ACT_A_USED::B_NAME.get() && am::LP_ACT_B_USED::B_NAME.get());
    LP_DEF_CHK::NOR.set(!(LP_ON_DIGDRVR::OR.get() || LP_DUALCOIL::AND.get() || am::LP_USED::B_NAME.get() ||
                          r::SLOTS_A5_A6::LP_CUSTOM::B_NAME.get() || LPACT_MOD::AND.get() || LP_REDUND::AND.get()));
    CHK_TYPE::AND.set(LP_DEF_CHK::NOR.get() && two_valves);
    LP_RQRD::AND.set(two_valves && app::CNFG_DRIVER::LPVLV_TYPE::OUT_1.get());
    NO_LPDRVR::OR.set(CHK_TYPE::AND.get() || LP_RQRD::AND.get());
    NO_LP_CNFG::B_NAME.set(NO_LPDRVR::OR.get());

    cfgvalves::compare(LP_USED_NOT::blk, app::CNFG_DRIVER::CONFIG_I::LIST_2.get());
    NO_LP::NOT.set(!LP_USED_NOT::EQ.get());
    NO_LP_OR::OR.set(NO_LP::NOT.get() || am::LP_USED::B_NAME.get());
    SINGLE_LP::AND.set(NO_LP_OR::OR.get() && r::IFACE_OUT_RATIO::SINGLE_VALVE::B_NAME.get());
    LP_CNFG_1V::B_NAME.set(SINGLE_LP::AND.get());

    TWO_LPS::AND.set(am::LP_USED::B_NAME.get() && LPACT_MOD::AND.get() && TWO_LPS::IN_3.get());
    TWO_LP_CNFG::B_NAME.set(TWO_LPS::AND.get());
}

// ---- chunks 75 and 76: health contacts (latch inputs 156 and 157) ----

// The QMI and QM-DX contacts are checked both ways (a selection without its contact, a contact
// without its selection); the contacts of the servo controllers and valve devices one way only
// (a driving device without its contact).
void cfgvalves_hp_health() {
    namespace bi = rd::R160::BI_MUX::BI_FUNC_USED;
    namespace d = app::CNFG_DRIVER;
    namespace kc = app::KC_QM2;
    d::HP_IS_QM1::B_NAME.set(d::CONFIG_B::LIST_11.get());
    d::HP_IS_QMDX::B_NAME.set(d::CONFIG_B::LIST_12.get());
    d::ENA_ID34::OR.set(d::HP_IS_QM1::B_NAME.get() || d::HP_IS_QMDX::B_NAME.get());
    QM1_HP_CHK::XOR.set(blk::xor_gate(d::ENA_ID34::OR.get(), bi::OUT_81.get()) != 0);
    QMDX_HP_CHK::XOR.set(blk::xor_gate(bi::OUT_82.get(), d::HP_IS_QMDX::B_NAME.get()) != 0);
    using cfgvalves::contact_check;
    const bool taj11 = contact_check(DI47_CHK::NOT, TAJ11_HP_CHK::B_SW, bi::OUT_47.get(), HP_ON_TAJ11::AND.get());
    const bool taj12 = contact_check(DI48_CHK::NOT, TAJ12_HP_CHK::B_SW, bi::OUT_48.get(), HP_ON_TAJ12::AND.get());
    const bool zem1 = contact_check(DI49_CHK::NOT, QM2_ID1_HP_CHK::B_SW, bi::OUT_49.get(), kc::HP_ZEM1::AND.get());
    const bool zem2 = contact_check(DI50_CHK::NOT, QM2_ID2_HP_CHK::B_SW, bi::OUT_50.get(), kc::HP_ZEM2::AND.get());
    HPCHK_DI::OR.set(QM1_HP_CHK::XOR.get() || QMDX_HP_CHK::XOR.get() || taj11 || taj12 || zem1 || zem2);
    DIGDRV_HP_ERR::B_NAME.set(HPCHK_DI::OR.get());
}

// The LP side reuses the HP side's missing-contact signals of this pass.
void cfgvalves_lp_health() {
    namespace bi = rd::R160::BI_MUX::BI_FUNC_USED;
    namespace d = app::CNFG_DRIVER;
    namespace kc = app::KC_QM2;
    d::LP_IS_QM1::B_NAME.set(d::CONFIG_B::LIST_13.get());
    d::LP_IS_QMDX::B_NAME.set(d::CONFIG_B::LIST_14.get());
    d::ENA_ID56::OR.set(d::LP_IS_QM1::B_NAME.get() || d::LP_IS_QMDX::B_NAME.get());
    QM1_LP_CHK::XOR.set(blk::xor_gate(d::ENA_ID56::OR.get(), bi::OUT_83.get()) != 0);
    QMDX_LP_CHK::XOR.set(blk::xor_gate(bi::OUT_84.get(), d::LP_IS_QMDX::B_NAME.get()) != 0);
    TAJ11_LP_CHK::B_SW.set(LP_ON_TAJ11::AND.get() ? DI47_CHK::NOT.get() : false);
    TAJ12_LP_CHK::B_SW.set(LP_ON_TAJ12::AND.get() ? DI48_CHK::NOT.get() : false);
    QM2_ID1_LP_CHK::B_SW.set(kc::LP_ZEM1::AND.get() ? DI49_CHK::NOT.get() : false);
    QM2_ID2_LP_CHK::B_SW.set(kc::LP_ZEM2::AND.get() ? DI50_CHK::NOT.get() : false);
}

void cfgvalves_lp_health_result() {
    LPCHK_DI::OR.set(QM1_LP_CHK::XOR.get() || QMDX_LP_CHK::XOR.get() || TAJ11_LP_CHK::B_SW.get() ||
                     TAJ12_LP_CHK::B_SW.get() || QM2_ID1_LP_CHK::B_SW.get() || QM2_ID2_LP_CHK::B_SW.get());
    DIGDRV_LP_ERR::B_NAME.set(LPCHK_DI::OR.get());
}

// ---- chunk 76: a digital driver type needs a CAN device (158, 159) ----

void cfgvalves_digdrvr_required() {
    const bool can = can_c_enabled();
    NO_HP_ASGN::NOT.set(!HP_ON_DIGDRVR::OR.get());
    HP_DDRV_CHK::AND.set(can && NO_HP_ASGN::NOT.get() && app::DRVR_HP_TYPE::DIGDRVR::B_NAME.get());
    NO_HP_DIGDRV::B_NAME.set(HP_DDRV_CHK::AND.get());
    NO_LP_ASGN::NOT.set(!LP_ON_DIGDRVR::OR.get());
    LP_DDRV_CHK::AND.set(can && app::DRVR_LP_TYPE::DIGDRVR::B_NAME.get() &&
                         rd::R160::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() && NO_LP_ASGN::NOT.get());
    NO_LP_DIGDRV::B_NAME.set(LP_DDRV_CHK::AND.get());
}

// ---- chunk 76: a digital driver with an analog backup needs an analog output (160, 161) ----

void cfgvalves_analog_backup() {
    namespace r = rd::R160;
    namespace t = app::CNFG_TAJ;
    namespace q = app::CNFG_QM2;
    const bool can = can_c_enabled();
    const bool taj11 = t::TAJ11_USED::B_NAME.get() && t::TAJ11_USE_AI::B_NAME.get();
    const bool taj12 = t::TAJ12_USED::B_NAME.get() && t::TAJ12_USE_AI::B_NAME.get();

    NO_HP_AO::NOT.set(!r::ACT_MUX::HP_USED::B_NAME.get());
    TAJ11_AI_HP::AND.set(taj11 && t::TAJ11_FUNC::OUT_2.get());
    TAJ12_AI_HP::AND.set(taj12 && t::TAJ12_FUNC::OUT_2.get());
    q::ZEM1_USE_ABKUP::B_NAME.set(q::CNFG_B_ZEM1::LIST_2.get());
    QM2_1_AI_HP::AND.set(q::ZEM1_USED::B_NAME.get() && q::ZEM1_USE_ABKUP::B_NAME.get() && q::ZEM1_HP::B_NAME.get());
    q::ZEM2_USE_ABKUP::B_NAME.set(q::CNFG_B_ZEM2::LIST_2.get());
    QM2_2_AI_HP::AND.set(q::ZEM2_USED::B_NAME.get() && q::ZEM2_USE_ABKUP::B_NAME.get() && q::ZEM2_HP::B_NAME.get());
    OVRD_HP::OR.set(TAJ11_AI_HP::AND.get() || TAJ12_AI_HP::AND.get() || QM2_1_AI_HP::AND.get() ||
                    QM2_2_AI_HP::AND.get());
    HP_DDRV_AOCHK::AND.set(OVRD_HP::OR.get() && can && app::DRVR_HP_TYPE::DIGDRVR::B_NAME.get() &&
                           HP_ON_DIGDRVR::OR.get() && NO_HP_AO::NOT.get());
    NO_HP_DIGDRV_AO::B_NAME.set(HP_DDRV_AOCHK::AND.get());

    NO_LP_AO::NOT.set(!r::ACT_MUX::LP_USED::B_NAME.get());
    TAJ11_AI_LP::AND.set(taj11 && t::TAJ11_FUNC::OUT_8.get());
    TAJ12_AI_LP::AND.set(taj12 && t::TAJ12_FUNC::OUT_8.get());
    QM2_1_AI_LP::AND.set(q::ZEM1_USED::B_NAME.get() && q::ZEM1_USE_ABKUP::B_NAME.get() && q::ZEM1_LP::B_NAME.get());
    QM2_2_AI_LP::AND.set(q::ZEM2_USED::B_NAME.get() && q::ZEM2_USE_ABKUP::B_NAME.get() && q::ZEM2_LP::B_NAME.get());
    OVRD_LP::OR.set(TAJ11_AI_LP::AND.get() || TAJ12_AI_LP::AND.get() || QM2_1_AI_LP::AND.get() ||
                    QM2_2_AI_LP::AND.get());
    LP_DDRV_AOCHK::AND.set(OVRD_LP::OR.get() && can && app::DRVR_LP_TYPE::DIGDRVR::B_NAME.get() &&
                           r::IFACE_OUT_RATIO::TWO_VALVES_USED::B_NAME.get() && LP_ON_DIGDRVR::OR.get() &&
                           NO_LP_AO::NOT.get());
    NO_LP_DIGDRV_AO::B_NAME.set(LP_DDRV_AOCHK::AND.get());
}

// ---- chunk 77: CAN network C for any used CAN device (174) ----

void cfgvalves_can_enabled() {
    namespace t = app::CNFG_TAJ;
    namespace q = app::CNFG_QM2;
    CAN_NOT_ON::NOT.set(!q::KCCAN2_USED::B_NAME.get());
    ANY_DVLVS::OR.set(q::ZEM1_USED::B_NAME.get() || q::ZEM2_USED::B_NAME.get() || t::TAJ11_USED::B_NAME.get() ||
                      t::TAJ12_USED::B_NAME.get());
    CAN_ON_CHK::AND.set(ANY_DVLVS::OR.get() && CAN_NOT_ON::NOT.get() && CAN_ON_CHK::IN_2.get());
    DIGDRV_NO_CAN::B_NAME.set(CAN_ON_CHK::AND.get());
}

// ---- chunk 93: servo controllers that need their health contact ----

void cfgvalves_health_required() {
    DI4_TAJ11_RQD::OR.set(LP_ON_TAJ11::AND.get() || HP_ON_TAJ11::AND.get());
    DI4_TAJ12_RQD::OR.set(HP_ON_TAJ12::AND.get() || LP_ON_TAJ12::AND.get());
}

}  // namespace app::CNFG_CHECK_ACT
