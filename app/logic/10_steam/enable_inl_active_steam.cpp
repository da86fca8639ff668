// Inlet pressure controller permissive (80 ms), breaker gates (160 ms) and in-control flag
// (10 ms). The permissive drops out after a short delay, so a breaker-open pulse that arrives
// just after it fell still raises its alarm.
#include "appgen/sheets/IFACE_OUT_INL.h"
#include "appgen/sheets/INL_ACTIVE.h"
#include "appgen/sheets/INL_ENBL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::INL_ACTIVE {

void enable_inl_permissive() {
    namespace r = rd::R80;
    INL_NOT::NOT.set(::blk::not_gate(r::INL_ACTIVE::USE_INL::AND.raw()));
    INL_PERM::AND.set(::blk::and_gate({r::IFACE_IN_INL::USE_INL::B_NAME.raw(), app::INL_ENBL::INL_EN::B_SW.raw(),
                                       r::INL_ACTIVE::INL_N_FLD::NOT.raw()}));
    ::blk::delay_timer(INL_PERM_DELAY::blk, INL_PERM::AND.raw(), INL_PERM_DELAY::DLY_TIME.get(),
                       INL_PERM_DELAY::NEG_DTIME.get(), ::blk::DT_R80);
    DSBL_ENTER::AND.set(::blk::and_gate({INL_NOT::NOT.raw(), r::IFACE_IN_INL::INL_CTRL_EN::B_NAME.raw()}));
    GEN_OPN_AL::AND.set(::blk::and_gate({INL_PERM_DELAY::DELAY.raw(), r::IFACE_IN_INL::GEN_OP_PLS::B_NAME.raw(),
                                         r::INL_ACTIVE::GENRTR_DIS::AND.raw()}));
    TIE_OPN_AL::AND.set(::blk::and_gate({INL_PERM_DELAY::DELAY.raw(), r::IFACE_IN_INL::TIE_OP_PLS::B_NAME.raw(),
                                         r::INL_ACTIVE::UTIL_DIS::AND.raw()}));
}

void enable_inl_gates() {
    namespace r = rd::R160;
    const int32_t gen = r::IFACE_IN_INL::GEN_SET::B_NAME.raw();
    GENRTR_DIS::AND.set(::blk::and_gate({r::IFACE_IN_INL::GEN_OPEN_INL_DIS::B_NAME.raw(), gen}));
    UTIL_DIS::AND.set(::blk::and_gate({r::IFACE_IN_INL::TIE_OPEN_INL_DIS::B_NAME.raw(), gen}));
}

void enable_inl_in_control() {
    INL_EN_N_FLD::AND.set(::blk::and_gate({INL_EN_CTL::AND.raw(), rd::R10::INL_ACTIVE::INL_N_FLD::NOT.raw()}));
    app::IFACE_OUT_INL::INL_EN_N_FLD::B_NAME.set(INL_EN_N_FLD::AND.get());
}

}  // namespace app::INL_ACTIVE
