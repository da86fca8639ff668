// The analog output function list (R10 chunk 17) and the wires it copies that R10 sets at the
// end of chunk 16. Slower groups' wires are read through their up copies.
#include "appgen/sheets/ACT_MUX.h"
#include "appgen/sheets/AO_MUX.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"

namespace app::AO_MUX {

namespace {
namespace R10 = app::rd::R10;

// Source of each entry, in function order (nullptr: the constant 0.0).
const app::RealIn kSource[60] = {
    app::RealIn{nullptr},   // 1
    app::ACT_MUX::HP_DEMAND::A_NAME,   // 2
    app::ACT_MUX::HP_DMD_COIL_A::A_NAME,   // 3
    app::ACT_MUX::HP_DMD_COIL_B::A_NAME,   // 4
    app::ACT_MUX::HP_DEMAND::A_NAME,   // 5
    app::ACT_MUX::HP_DEMAND::A_NAME,   // 6
    app::ACT_MUX::LP_DEMAND::A_NAME,   // 7
    app::ACT_MUX::LP_DMD_COIL_A::A_NAME,   // 8
    app::ACT_MUX::LP_DMD_COIL_B::A_NAME,   // 9
    app::ACT_MUX::LP_DEMAND::A_NAME,   // 10
    app::ACT_MUX::LP_DEMAND::A_NAME,   // 11
    app::ACT_MUX::HP2_DEMAND::A_NAME,   // 12
    app::ACT_MUX::LP2_DEMAND::A_NAME,   // 13
    R10::AO_MUX::ISO_VLV_DMD::A_NAME,   // 14
    app::RealIn{nullptr},   // 15
    SPEED::A_NAME,   // 16
    R10::AO_MUX::SPD_SETPT::A_NAME,   // 17
    R10::AO_MUX::RMT_SPD_SP::A_NAME,   // 18
    R10::AO_MUX::LD_SHARE::A_NAME,   // 19
    R10::AO_MUX::LD_SHARE::A_NAME,   // 20
    R10::AO_MUX::KW_UNIT_LOAD_NAME::A_NAME,   // 21
    R10::AO_MUX::CASC_IN_NAME::A_NAME,   // 22
    R10::AO_MUX::CASC_SETPT::A_NAME,   // 23
    R10::AO_MUX::RMT_CASC::A_NAME,   // 24
    R10::AO_MUX::AUX_INPUT::A_NAME,   // 25
    R10::AO_MUX::AUX_SETPT::A_NAME,   // 26
    R10::AO_MUX::RMT_AUX::A_NAME,   // 27
    R10::AO_MUX::IH_ACT1_FDBK::A_NAME,   // 28
    R10::AO_MUX::IH_ACT2_FDBK::A_NAME,   // 29
    R10::AO_MUX::ISO_PID_PV::A_NAME,   // 30
    R10::AO_MUX::ISO_PID_SP::A_NAME,   // 31
    R10::AO_MUX::ISO_PID_RMT_SP::A_NAME,   // 32
    app::RealIn{nullptr},   // 33
    R10::AO_MUX::INLET_PRES_NAME::A_NAME,   // 34
    R10::AO_MUX::EXHAUST_PRES::A_NAME,   // 35
    R10::AO_MUX::EXT_ADM::A_NAME,   // 36
    R10::AO_MUX::EXT_ADM_SP::A_NAME,   // 37
    R10::AO_MUX::EXH_PRESS_SP::A_NAME,   // 38
    R10::AO_MUX::INLET_PRESS_SP::A_NAME,   // 39
    R10::AO_MUX::RMT_KW_SP::A_NAME,   // 40
    R10::AO_MUX::HPVALVE_LMT::A_NAME,   // 41
    R10::IFACE_OUT_VLV::LP_LMT::A_NAME,   // 42
    LSS_VALUE::A_NAME,   // 43
    R10::AO_MUX::HP_FDBK::A_NAME,   // 44
    R10::AO_MUX::HP2_FDBK::A_NAME,   // 45
    S_TERM_DEMAND::A_NAME,   // 46
    P_TERM_DEMAND::A_NAME,   // 47
    Q_TERM_DEMAND::A_NAME,   // 48
    R_TERM_DEMAND::A_NAME,   // 49
    R10::AO_MUX::SIG_MON_1::A_NAME,   // 50
    R10::AO_MUX::SIG_MON_2::A_NAME,   // 51
    R10::AO_MUX::SIG_MON_3::A_NAME,   // 52
    R10::AO_MUX::START_TEMP_1::A_NAME,   // 53
    R10::AO_MUX::START_TEMP_2::A_NAME,   // 54
    app::ACT_MUX::HP_DEMAND::A_NAME,   // 55
    app::ACT_MUX::HP2_DEMAND::A_NAME,   // 56
    app::ACT_MUX::LP_DEMAND::A_NAME,   // 57
    app::ACT_MUX::LP2_DEMAND::A_NAME,   // 58
    app::RealIn{nullptr},   // 59
    app::RealIn{nullptr},   // 60
};

#define KZ_L(k) SEL_OUTS::LIST_##k
const app::Real kList[60] = {KZ_L(1), KZ_L(2), KZ_L(3), KZ_L(4), KZ_L(5), KZ_L(6), KZ_L(7), KZ_L(8), KZ_L(9), KZ_L(10), KZ_L(11), KZ_L(12), KZ_L(13), KZ_L(14), KZ_L(15), KZ_L(16), KZ_L(17), KZ_L(18), KZ_L(19), KZ_L(20), KZ_L(21), KZ_L(22), KZ_L(23), KZ_L(24), KZ_L(25), KZ_L(26), KZ_L(27), KZ_L(28), KZ_L(29), KZ_L(30), KZ_L(31), KZ_L(32), KZ_L(33), KZ_L(34), KZ_L(35), KZ_L(36), KZ_L(37), KZ_L(38), KZ_L(39), KZ_L(40), KZ_L(41), KZ_L(42), KZ_L(43), KZ_L(44), KZ_L(45), KZ_L(46), KZ_L(47), KZ_L(48), KZ_L(49), KZ_L(50), KZ_L(51), KZ_L(52), KZ_L(53), KZ_L(54), KZ_L(55), KZ_L(56), KZ_L(57), KZ_L(58), KZ_L(59), KZ_L(60)};
#undef KZ_L
}  // namespace

void aosig_wires() {
    SPEED::A_NAME.set(R10::MPU::TURB_SPD::A_NAME.get());
    LSS_VALUE::A_NAME.set(R10::HP_DRIVER::HP_LSS::LSS_BUS.get());
    S_TERM_DEMAND::A_NAME.set(R10::IFACE_OUT_RATIO::S_TERM::A_NAME.get());
    P_TERM_DEMAND::A_NAME.set(R10::IFACE_OUT_RATIO::P_TERM::A_NAME.get());
    Q_TERM_DEMAND::A_NAME.set(R10::RATIO_LIM::INLET_SW::A_SW.get());
}

// The exhaust-pressure demand term (function 49).
void aosig_exh_term() {
    R_TERM_DEMAND::A_NAME.set(R10::RATIO_LIM::EXH_SW::A_SW.get());
    app::IFACE_OUT_RATIO::EXH_TERM::A_NAME.set(R_TERM_DEMAND::A_NAME.get());
}

void aosig_list() {
    for (int k = 0; k < 60; ++k) kList[k].set(kSource[k].p != nullptr ? kSource[k].get() : 0.0f);
}

}  // namespace app::AO_MUX
