// Status flags published as relay-output functions and interface flags (80 ms group), and the
// 2 s global-reset pulse. Every source is computed earlier in the same R80 pass.
#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_OUT_EXH.h"
#include "appgen/sheets/IFACE_OUT_EXT.h"
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::BO_MUX {

namespace {
struct Copy {
    BoolIn source;
    Bool target;
};
namespace r = rd::R80;
// In this order; the relay list position of each BO_MUX flag is given by the relay logic.
const Copy kCopies[] = {
    {r::CNTRL_STOP::OR_OPEN::OR, OPN_GEN::B_NAME},
    {r::IFACE_OUT_SPEED::OSPD_TEST_EN::B_NAME, OSPD_TEST::B_NAME},
    {r::IFACE_OUT_AUX::RMT_AUX_ACTIVE::B_NAME, RMTAUX_ACT::B_NAME},
    {r::RMT_CAS_EN::ENABLED::LATCH_R, RMTCASC_EN::B_NAME},
    {r::RMT_AUX_EN::ENABLED::LATCH_R, RMT_AUX_EN::B_NAME},
    {r::REMOTE::REM_SEL::AND, IFACE_OUT_SPEED::RMT_SPD_ACTIVE::B_NAME},
    {r::REMOTE::REM_SEL::AND, RMT_CTRL::B_NAME},
    {r::RMT_ENBL::ENABLED::LATCH_R, IFACE_OUT_SPEED::RMT_SPD_ENABLED::B_NAME},
    {r::RMT_ENBL::ENABLED::LATCH_R, RMT_ENBLD::B_NAME},
    {r::IFACE_OUT_EXH::RMT_EXH_ACTIVE::B_NAME, RMT_EXH_SP_ACTIVE::B_NAME},
    {r::RMT_EXH_EN::ENABLED::LATCH_R, IFACE_OUT_EXH::RMT_EXH_ENABLED::B_NAME},
    {r::RMT_EXH_EN::ENABLED::LATCH_R, RMT_EXH_SP_ENBLD::B_NAME},
    {r::IFACE_OUT_EXT::RMT_EXT_ACTIVE::B_NAME, RMT_EXT_ADM_SP_ACTV::B_NAME},
    {r::RMT_EXT_EN::ENABLED::LATCH_R, IFACE_OUT_EXT::RMT_EXT_ENABLED::B_NAME},
    {r::RMT_EXT_EN::ENABLED::LATCH_R, RMT_EXT_ADM_SP_ENBLD::B_NAME},
    {r::IFACE_OUT_INL::RMT_INL_ACTIVE::B_NAME, RMT_INL_SP_ACTIVE::B_NAME},
    {r::RMT_INL_EN::ENABLED::LATCH_R, IFACE_OUT_INL::RMT_INL_ENABLED::B_NAME},
    {r::RMT_INL_EN::ENABLED::LATCH_R, RMT_INL_SP_ENBLD::B_NAME},
    {r::RMT_ENBL::REM_SEL::AND, IFACE_OUT_SPEED::RMT_KW_ACTIVE::B_NAME},
    {r::RMT_ENBL::REM_SEL::AND, RMT_KW_CTRL::B_NAME},
    {r::RMT_ENBL::ENABLED_KW::LATCH_R, IFACE_OUT_SPEED::RMT_KW_ENABLED::B_NAME},
    {r::RMT_ENBL::ENABLED_KW::LATCH_R, RMT_KW_ENABLED::B_NAME},
};
}  // namespace

void loadratio_status() {
    for (const Copy& c : kCopies) c.target.set(c.source.get());
    blk::one_shot(RST_PLS2::blk, r::RESET::RESET::B_NAME.raw(), RST_PLS2::DLY_TIME.get(), 0, blk::DT_R80);
}

// Later in the pass: the reset pulse as a relay-output function.
void loadratio_reset_pulse() { RST_PLS::B_NAME.set(RST_PLS2::ONE_SHOT.get()); }

}  // namespace app::BO_MUX
