// Configuration of the two integrating actuators and the valve-driver consistency checks
// (160 ms group). Early in the pass (chunk 61): the functions the CAN servo controllers and
// the actuators serve, the driver checks and CAN valve device 1. Later (chunk 86, before the
// calibration charts): calibration mode, the actuator parameters, texts and force enables.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/CNFGIACT1.h"
#include "appgen/sheets/CNFGIACT2.h"
#include "appgen/sheets/CNFG_CHECK_ACT.h"
#include "appgen/sheets/CNFG_DRIVER.h"
#include "appgen/sheets/CNFG_QM2.h"
#include "appgen/sheets/CNFG_TAJ.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "appgen/sheets/IFACE_OUT_DRVPAK.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace app::actcal {
namespace {

// The position is the function number counted from 1, so the order must match the decoded flags:
// the second text is the HP demand and the fourth the LP demand, just as actcal_on_actmod takes
// OUT_2 for HP and OUT_4 for LP.
constexpr const char* kFuncTexts[5] = {"Not Used - Tunable", "HP Demand", "HP2 Demand (Split Valve)",
                                       "LP Demand", "LP2 Demand"};
constexpr const char* kTypeTexts[5] = {
    "PROP (Proportional w/ Command Trim)", "PI (Proportional & Integral)", "P (Proportional Only)",
    "PI_LAG (PI w/ Lag Filtered Demand)", "PI_LEADLAG (PI w/ LL Filtered Demand)"};
constexpr const char* kNotUsed = "Not Used";

// The function-used flags of one selector: all cleared, then output k for k in 1..N.
template <size_t N>
void decode(const std::array<Bool, N>& out, std::initializer_list<int32_t> sel) {
    // The block works on plain output addresses, so they are gathered from the handles first; N
    // comes from the sheet's own array, which keeps the address count and the flag count equal.
    int32_t* o[N];
    for (size_t k = 0; k < N; ++k) o[k] = out[k].addr();
    // Several selectors may share one set of flags. With N = 12, selectors 2, 5 and 2 leave
    // outputs 2 and 5 at 1 and the rest at 0. The span only views the caller's list, which ends
    // with the calling statement.
    blk::decode(o, std::span<const int32_t>(sel.begin(), sel.size()));
}

}  // namespace
}  // namespace app::actcal

// ---- chunk 61: servo functions, actuator functions, driver checks, valve device 1 ----

namespace app::CNFG_TAJ {
void actcal_servo_functions() {
    namespace r = rd::R160;
    // Set before the decode below, which reads it back as its third selector and so works with
    // this pass's value.
    FUNCT_TAJ12::I_NAME.set(r::CNFG_TAJ::CNFG_FUNC::LIST_2.get());
    // The three selectors are merged into one set of flags: a flag tells that a function is
    // served, not which of the three serves it. actcal_driver_checks later looks for its outputs
    // here.
    actcal::decode(kFuncUsed, {FUNC_USED::SEL_1.get(), r::CNFG_TAJ::FUNCT_TAJ11::I_NAME.get(), FUNCT_TAJ12::I_NAME.get()});
    // Either input opens the gate. actcal_valve_device1 tests this result before it loads its
    // lists, so it has to be formed first.
    ALLOW_CNFG::OR.set(r::MASTER::IO_LOCK_OR_PWR::B_NAME.get() || ALLOW_CNFG::IN_2.get());
}
}  // namespace app::CNFG_TAJ

// Function-used flags of each actuator over its function as the 20 ms group holds it.
namespace app::CNFGIACT1 {
// There is a single selector here, so at most one flag is 1 afterwards.
void actcal_function_used() { actcal::decode(kFunctUsed, {rd::R160::CNFGIACT1::FUNCTION::SAMP_ITUNE.get()}); }
}
namespace app::CNFGIACT2 {
void actcal_function_used() { actcal::decode(kFunctUsed, {rd::R160::CNFGIACT2::FUNCTION::SAMP_ITUNE.get()}); }
}

namespace app::IFACE_OUT_DRVPAK {
void actcal_on_actmod() {
    namespace s = app::SLOTS_A5_A6;
    // One actuator with the function is enough. With actuator 1 on function 2 and actuator 2 on
    // function 4, both the HP and the LP result are 1; functions 3 and 5 (HP2 and LP2) raise
    // neither.
    HP_ON_ACTMOD::OR.set(CNFGIACT1::ACT1_FUNCT::OUT_2.get() || CNFGIACT2::ACT2_FUNCT::OUT_2.get());
    LP_ON_ACTMOD::OR.set(CNFGIACT1::ACT1_FUNCT::OUT_4.get() || CNFGIACT2::ACT2_FUNCT::OUT_4.get());
    // actcal_check_act reads these named copies, not the OR outputs, so they must be written
    // before it runs.
    s::HP_ON_ACTMOD::B_NAME.set(HP_ON_ACTMOD::OR.get());
    s::LP_ON_ACTMOD::B_NAME.set(LP_ON_ACTMOD::OR.get());
    s::A6_DRV_PAK::B_NAME.set(app::CNFG_DRIVER::CONFIG_B::LIST_5.get());
    // Either custom flag later holds back CNFG_ERR_MIS in actcal_driver_checks, for HP and LP
    // alike.
    s::HP_CUSTOM::B_NAME.set(s::HP_CUSTOM::IN.get());
    s::LP_CUSTOM::B_NAME.set(s::LP_CUSTOM::IN.get());
}
}  // namespace app::IFACE_OUT_DRVPAK

namespace app::CNFG_CHECK_ACT {
void actcal_check_act() {
    namespace r = rd::R160;
    namespace s = app::SLOTS_A5_A6;
    // The function must be on an actuator and the A6 driver flag must be set. The two results feed
    // actcal_driver_checks, where each satisfies the three checks of its own side, so this
    // function has to run between actcal_on_actmod and the checks.
    HPACT_MOD::AND.set(s::HP_ON_ACTMOD::B_NAME.get() && s::A6_DRV_PAK::B_NAME.get());
    LPACT_MOD::AND.set(s::LP_ON_ACTMOD::B_NAME.get() && s::A6_DRV_PAK::B_NAME.get());
    HP_DUALCOIL::AND.set(r::ACT_MUX::HP_COILA_USED::B_NAME.get() && r::ACT_MUX::HP_COILB_USED::B_NAME.get());
    HP_REDUND::AND.set(r::ACT_MUX::HP_ACT_A_USED::B_NAME.get() && r::ACT_MUX::HP_ACT_B_USED::B_NAME.get());
    // Read once, so that both compares below judge the same function number.
    const int32_t taj11 = r::CNFG_TAJ::FUNCT_TAJ11::I_NAME.get();
    blk::int_compare(HP_TAJ11_CK1::EQ.addr(), HP_TAJ11_CK1::GT.addr(), HP_TAJ11_CK1::LT.addr(), taj11,
                     HP_TAJ11_CK1::IN_2.get());
    blk::int_compare(HP_TAJ11_CK2::EQ.addr(), HP_TAJ11_CK2::GT.addr(), HP_TAJ11_CK2::LT.addr(), taj11,
                     HP_TAJ11_CK2::IN_2.get());
    // Both limits are exclusive: if they were 1 and 7, functions 2 to 6 would give 1, while 1 and
    // 7 themselves would give 0.
    HP_ON_TAJ11::AND.set(HP_TAJ11_CK1::GT.get() && HP_TAJ11_CK2::LT.get());
}
}  // namespace app::CNFG_CHECK_ACT

namespace app::CNFG_DRIVER {
void actcal_driver_checks() {
    namespace r = rd::R160;
    namespace ao = r::AO_MUX::AO_FUNC_USED;
    namespace taj = app::CNFG_TAJ::FUNC_USED;
    namespace chk = app::CNFG_CHECK_ACT;
    const bool hp_mod = chk::HPACT_MOD::AND.get();
    const bool lp_mod = chk::LPACT_MOD::AND.get();

    // Each OK block is 1 when the outputs the driver type needs are missing; each check reports
    // it only for the configured type. A driver on the actuator modules satisfies every type.
    HP_SINGLCOIL_OK::NOR.set(!(ao::OUT_2.get() || taj::OUT_2.get() || hp_mod));
    // A pair counts only when both its outputs come from the same source. With output 3 on AO and
    // output 4 on TAJ, both ANDs stay 0, HP_DUALCOIL_OK becomes 1 unless the actuator modules
    // drive HP, and a dual-coil configuration is then reported.
    HP_DUAL_AO::AND.set(ao::OUT_3.get() && ao::OUT_4.get());
    HP_DUAL_TAJ::AND.set(taj::OUT_3.get() && taj::OUT_4.get());
    HP_DUALCOIL_OK::NOR.set(!(HP_DUAL_AO::AND.get() || hp_mod || HP_DUAL_TAJ::AND.get()));
    HP_REDUND_AO::AND.set(ao::OUT_5.get() && ao::OUT_6.get());
    HP_REDUND_TAJ::AND.set(taj::OUT_5.get() && taj::OUT_6.get());
    // Unlike the single and dual blocks, this one has a further input, IN_2, which satisfies the
    // check by itself when it is 1.
    HP_REDUNDCOIL_OK::NOR.set(
        !(HP_REDUND_AO::AND.get() || HP_REDUNDCOIL_OK::IN_2.get() || hp_mod || HP_REDUND_TAJ::AND.get()));
    HP_SINGL_CHK::B_SW.set(r::CNFG_DRIVER::HP_TYPE2_6::OR.get() && HP_SINGLCOIL_OK::NOR.get());
    HP_DUAL_CHK::B_SW.set(r::DRVR_HP_TYPE::DUAL_COIL::B_NAME.get() && HP_DUALCOIL_OK::NOR.get());
    HP_REDUND_CHK::B_SW.set(r::DRVR_HP_TYPE::REDUND_ACT::B_NAME.get() && HP_REDUNDCOIL_OK::NOR.get());

    // Formed here for the LP single-coil check below, so it must come before it; the HP
    // counterpart is read ready-made from the R160 view.
    LP_TYPE2_6::OR.set(r::DRVR_LP_TYPE::SINGL_COIL::B_NAME.get() || LP_TYPE2_6::IN_2.get());
    // The LP numbers differ between the sources: AO uses outputs 7 to 11 where TAJ uses 8 to 12,
    // one higher. On the HP side both use 2 to 6, so the HP lines cannot be copied with one common
    // offset.
    LP_SINGLCOIL_OK::NOR.set(!(ao::OUT_7.get() || taj::OUT_8.get() || lp_mod));
    LP_DUAL_AO::AND.set(ao::OUT_8.get() && ao::OUT_9.get());
    LP_DUAL_TAJ::AND.set(taj::OUT_9.get() && taj::OUT_10.get());
    LP_DUALCOIL_OK::NOR.set(!(LP_DUAL_AO::AND.get() || lp_mod || LP_DUAL_TAJ::AND.get()));
    LP_REDUND_AO::AND.set(ao::OUT_10.get() && ao::OUT_11.get());
    LP_REDUND_TAJ::AND.set(taj::OUT_11.get() && taj::OUT_12.get());
    LP_REDUNDCOIL_OK::NOR.set(
        !(LP_REDUND_AO::AND.get() || LP_REDUNDCOIL_OK::IN_2.get() || lp_mod || LP_REDUND_TAJ::AND.get()));
    LP_SINGL_CHK::B_SW.set(LP_TYPE2_6::OR.get() && LP_SINGLCOIL_OK::NOR.get());
    LP_DUAL_CHK::B_SW.set(r::DRVR_LP_TYPE::DUAL_COIL::B_NAME.get() && LP_DUALCOIL_OK::NOR.get());
    LP_REDUND_CHK::B_SW.set(r::DRVR_LP_TYPE::REDUND_ACT::B_NAME.get() && LP_REDUNDCOIL_OK::NOR.get());

    // Not latched: the six checks are evaluated anew on each call, so the error drops once the
    // configuration fits.
    CNFG_ERR::OR.set(HP_SINGL_CHK::B_SW.get() || HP_DUAL_CHK::B_SW.get() || HP_REDUND_CHK::B_SW.get() ||
                     LP_SINGL_CHK::B_SW.get() || LP_DUAL_CHK::B_SW.get() || LP_REDUND_CHK::B_SW.get());
    NOT_CUSTOM::NOR.set(!(app::SLOTS_A5_A6::HP_CUSTOM::B_NAME.get() || app::SLOTS_A5_A6::LP_CUSTOM::B_NAME.get()));
    // CNFG_ERR keeps showing the mismatch even where this output is held back. With HP_CUSTOM at 1
    // and only LP_DUAL_CHK at 1, CNFG_ERR is 1 and this stays 0. IN_2 must be 1 as well.
    CNFG_ERR_MIS::AND.set(CNFG_ERR::OR.get() && CNFG_ERR_MIS::IN_2.get() && NOT_CUSTOM::NOR.get());
}
}  // namespace app::CNFG_DRIVER

namespace app::CNFG_QM2 {
void actcal_valve_device1() {
    // The stored configuration is taken only while allowed; otherwise the lists hold.
    if (app::CNFG_TAJ::ALLOW_CNFG::OR.get()) {
        CNFG_B_ZEM1::LIST_1.set(CNFG_B_ZEM1::IN_1.get());
        CNFG_B_ZEM1::LIST_2.set(CNFG_B_ZEM1::IN_2.get());
        CNFG_B_ZEM1::LIST_3.set(CNFG_B_ZEM1::IN_3.get());
        CNFG_I_ZEM1::LIST_1.set(CNFG_I_ZEM1::IN_1.get());
    }
    // From here on the code runs whether or not loading is allowed, so the names and flags keep
    // following the held lists.
    ZEM1_USED::B_NAME.set(CNFG_B_ZEM1::LIST_1.get());
    ZEM1_FUNCT_INT::I_NAME.set(CNFG_I_ZEM1::LIST_1.get());
    actcal::decode(kFunctZem1, {ZEM1_FUNCT_INT::I_NAME.get()});
    // Function 2 is the HP function here too; the flag is valid only after the decode above.
    ZEM1_HP::B_NAME.set(FUNCT_ZEM1::OUT_2.get());
    KCCAN2_USED::B_NAME.set(rd::R160::CAN_CNTRL::ENA_KC_CAN2::B_NAME.get());
}
}  // namespace app::CNFG_QM2

// ---- chunk 86: calibration mode, then each actuator's parameters and force enable ----

namespace app::IFACE_IN_DRVPAK {
void actcal_calmode() {
    CALMODE::B_NAME.set(rd::R160::CALMODE::CALMODE::B_NAME.get());
    // Uses the name written just above, so the two are complementary within the same pass.
    NOTCALMODE::NOT.set(!CALMODE::B_NAME.get());
    // Each actuator has its own disable and enable pair; actcal_parameters reads them through the
    // R160 view to reset and set its force latch.
    FORCE_DIS1::B_NAME.set(FORCE_DIS1::IN.get());
    FORCE_EN1::B_NAME.set(FORCE_EN1::IN.get());
    FORCE_DIS2::B_NAME.set(FORCE_DIS2::IN.get());
    FORCE_EN2::B_NAME.set(FORCE_EN2::IN.get());
}
}  // namespace app::IFACE_IN_DRVPAK

// The same blocks on both actuators' sheets; the tags and the flags named per actuator differ.
#define KZ_PARAMETERS(N)                                                                          \
    void actcal_parameters() {                                                                    \
        namespace r = rd::R160;                                                                   \
        A6ACT##N::I_NAME.set(A6ACT##N::IN.get());                                                 \
        CTRL_TYPE::I_NAME.set(CTRL_TYPE::IN.get());                                               \
        CT_ENBL::B_NAME.set(CT_ENBL::IN.get());                                                   \
        FB_TYPE::I_NAME.set(FB_TYPE::IN.get());                                                   \
        FB_FAILSEL::I_NAME.set(FB_FAILSEL::IN.get());                                             \
        FWD_REV::I_NAME.set(FWD_REV::IN.get());                                                   \
        DITHER::A_NAME.set(DITHER::IN.get());                                                     \
        DUAL_PROP::A_SW.set(DUAL_PROP::CTRL.get() ? DUAL_PROP::NO.get() : DUAL_PROP::NC.get());   \
        EXC_VOLTS::A_NAME.set(EXC_VOLTS::IN.get());                                               \
        USE_EXCIT::B_NAME.set(USE_EXCIT::IN.get());                                               \
        FB_CHK_OPN::B_NAME.set(FB_CHK_OPN::IN.get());                                             \
        for (size_t k = 0; k < kParIn.size(); ++k) kParOut[k].set(kParIn[k].get());              \
        blk::int_compare(NO_FDBK::EQ.addr(), NO_FDBK::GT.addr(), NO_FDBK::LT.addr(),              \
                         FB_TYPE::I_NAME.get(), NO_FDBK::IN_2.get());                             \
        DIS_FB_ALMS::NOT.set(!NO_FDBK::EQ.get());                                                 \
        blk::int_to_text(FUNC_STRG::I_TO_STR.addr()->c, r::CNFGIACT##N::FUNCTION::SAMP_ITUNE.get(), \
                         actcal::kFuncTexts, actcal::kNotUsed);                                   \
        blk::int_to_text(TYPE_ID::I_TO_STR.addr()->c, CTRL_TYPE::I_NAME.get(), actcal::kTypeTexts, \
                         actcal::kNotUsed);                                                       \
        blk::text_name(KA_CH##N##_TAG::S_NAME.addr()->c, KA_CH##N##_TAG::IN.get());               \
        blk::text_name(KB_CH##N##_TAG::S_NAME.addr()->c, KB_CH##N##_TAG::IN.get());               \
        /* Forcing: only in calibration mode, with this actuator's sequence idle, after its   */  \
        /* force-enable flag; its force-disable flag, leaving calibration mode or starting     */  \
        /* the sequence ends it.                                                               */  \
        const bool calmode = r::IFACE_IN_DRVPAK::CALMODE::B_NAME.get();                          \
        NOT_IN_CAL_NOT::NOT.set(!r::IACT##N##_CAL::NOT_IN_CAL::SFC_STEP.get());                   \
        FRC_DIS::OR.set(NOT_IN_CAL_NOT::NOT.get() || !calmode ||                                  \
                        r::IFACE_IN_DRVPAK::FORCE_DIS##N::B_NAME.get());                          \
        FRC_EN::AND.set(r::IFACE_IN_DRVPAK::FORCE_EN##N::B_NAME.get() && calmode);                \
        blk::reset_latch(FRC_ENBL::LATCH_R.addr(), FRC_EN::AND.raw(), FRC_DIS::OR.raw());         \
    }
namespace app::CNFGIACT1 {
// The unqualified tags resolve in the enclosing namespace, so the macro must be expanded inside
// the actuator's own. When FB_TYPE equals the NO_FDBK reference, DIS_FB_ALMS becomes 0, and the
// feedback open and fail gates in iact_faults.cpp then stay 0. The force latch needs its enable
// only briefly: with calibration mode 1, the sequence idle and FORCE_DIS1 at 0, FORCE_EN1 at 1
// gives set 1 and reset 0, and the latch holds afterwards. With calibration mode 0, set is 0 and
// reset is 1.
KZ_PARAMETERS(1)
}
namespace app::CNFGIACT2 {
// The number selects this actuator's function, sequence step, force flags and tags, so it must
// agree with the namespace. The resulting FRC_ENBL latch gates the forced section shutdowns of
// actuator 2 in shutdown().
KZ_PARAMETERS(2)
}
#undef KZ_PARAMETERS
