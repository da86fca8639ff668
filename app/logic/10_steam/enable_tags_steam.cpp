// Status tags of the extraction, inlet and exhaust controllers for the operator interfaces and
// the Modbus maps: copies of the enable, remote set point and optimiser states.
#include "appgen/sheets/EXH_CTRL.h"
#include "appgen/sheets/EXT_ACTIVE.h"
#include "appgen/sheets/EXT_CTRL.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/INL_CTRL.h"
#include "appgen/sheets/INL_ENBL.h"

namespace app::IFACE_OUT_EXT {

void enable_ext_status_tags() {
    namespace r = rd::R80;
    MIN_SPD_NOT_MET::B_NAME.set(app::EXT_ACTIVE::MIN_SPD_NOT_MET::NOT.get());
    RMT_EXT_IN_CONTROL::B_NAME.set(r::RMT_EXT_EN::RMTEXT_CTL::AND.get());
    RMT_N_MATCH_RATE_SEL::B_NAME.set(r::RMT_EXT_EN::N_MTCH_RTE::LATCH.get());
    USING_OPTIDYN::B_NAME.set(app::EXT_CTRL::OPTI_STATUS.rd___ub__OPTIDYN_IN_USE__AND.get());
}

}  // namespace app::IFACE_OUT_EXT

namespace app::IFACE_OUT_INL {

void enable_inl_status_tags() {
    namespace r = rd::R80;
    PLS_ENABL::B_NAME.set(app::INL_ENBL::PLS_ENABL::B_ACTION.get());
    REMOTE_INL_SP::A_NAME.set(r::REMOTE_INL::REMOTE::A_LIMITER.get());
    RMT_INL_IN_CONTROL::B_NAME.set(r::RMT_INL_EN::RMTINL_CTL::AND.get());
    RMT_N_MATCH_RATE_SEL::B_NAME.set(r::RMT_INL_EN::N_MTCH_RTE::LATCH.get());
    SHOW_OPTI::B_NAME.set(SHOW_OPTI::IN.get());
    USING_OPTIDYN::B_NAME.set(app::INL_CTRL::OPTI_STATUS.rd___ub__OPTIDYN_IN_USE__AND.get());
}

}  // namespace app::IFACE_OUT_INL

namespace app::IFACE_OUT_EXH {

void enable_exh_status_tags() {
    USING_OPTIDYN::B_NAME.set(app::EXH_CTRL::OPTI_STATUS.rd___ub__OPTIDYN_IN_USE__AND.get());
}

}  // namespace app::IFACE_OUT_EXH
