// Status of the remote setpoints for the texts and relays (R80): the inhibit-reason first-outs
// of the extraction, exhaust, inlet, cascade and speed/load remote setpoints, the remote-enable
// off flags, the cascade's not-matched pulse and latch, the remote speed/load flags, the service
// mode inhibit and the simulate-mode flag.
//
// With the reset pin at its default 1 a first-out list is rebuilt every pass: its SEL pins show
// the present reasons, FIRST_ALM the lowest-numbered one (0 when none); with the pin at 0 a reason
// stays latched until the pin is set again.
#include <array>
#include <cstdint>

#include "appgen/sheets/RMT_CAS_EN.h"
#include "appgen/sheets/RMT_ENBL.h"
#include "appgen/sheets/RMT_EXH_EN.h"
#include "appgen/sheets/RMT_EXT_DMD_EN.h"
#include "appgen/sheets/RMT_EXT_EN.h"
#include "appgen/sheets/RMT_INL_EN.h"
#include "appgen/sheets/SERVICE.h"
#include "appgen/sheets/SIMULATE.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app {

namespace {
namespace r = rd::R80;
constexpr int32_t kNotWired = 0;           // a reason input the list leaves open
constexpr float kNotMatchedPulse = 1.0f;   // seconds
}  // namespace

namespace RMT_EXT_EN {
void rmt_ext_en_inhibits() {
    const std::array<int32_t, 6> in{r::IFACE_IN_EXT::ANY_SD::B_NAME.raw(),   r::IFACE_IN_EXT::STEP_NSD::B_NAME.raw(),
                                    kNotWired,                              r::IFACE_IN_EXT::RMT_EXT_FLT::B_NAME.raw(),
                                    r::IFACE_OUT_EXT::INHIBITED::B_NAME.raw(), r::RMT_EXT_EN::EXT_RMT_N::NOT.raw()};
    blk::first_out_latch(REXT_IH::blk, in, REXT_IH::RST.raw());
    DISABLED::NOT.set(!r::RMT_EXT_EN::ENABLED::LATCH_R.get());
}
}  // namespace RMT_EXT_EN

namespace RMT_EXH_EN {
void rmt_exh_en_inhibits() {
    const std::array<int32_t, 6> in{r::IFACE_IN_EXH::ANY_SD::B_NAME.raw(),   r::IFACE_IN_EXH::STEP_NSD::B_NAME.raw(),
                                    kNotWired,                              r::IFACE_IN_EXH::RMT_EXH_FLT::B_NAME.raw(),
                                    r::IFACE_OUT_EXH::INHIBITED::B_NAME.raw(), r::RMT_EXH_EN::EXH_RMT_N::NOT.raw()};
    blk::first_out_latch(REXH_IH::blk, in, REXH_IH::RST.raw());
    DISABLED::NOT.set(!r::RMT_EXH_EN::ENABLED::LATCH_R.get());
}
}  // namespace RMT_EXH_EN

namespace RMT_INL_EN {
void rmt_inl_en_inhibits() {
    const std::array<int32_t, 6> in{r::IFACE_IN_INL::ANY_SD::B_NAME.raw(),   r::IFACE_IN_INL::STEP_NSD::B_NAME.raw(),
                                    kNotWired,                              r::IFACE_IN_INL::RMT_INL_FLT::B_NAME.raw(),
                                    r::IFACE_OUT_INL::INHIBITED::B_NAME.raw(), r::RMT_INL_EN::INL_RMT_N::NOT.raw()};
    blk::first_out_latch(RINL_IH::blk, in, RINL_IH::RST.raw());
    DISABLED::NOT.set(!r::RMT_INL_EN::ENABLED::LATCH_R.get());
}
}  // namespace RMT_INL_EN

namespace RMT_EXT_DMD_EN {
void rmt_ext_dmd_en_disabled() { DISABLED::NOT.set(!r::RMT_EXT_DMD_EN::ENABLED::LATCH_R.get()); }
}  // namespace RMT_EXT_DMD_EN

namespace RMT_CAS_EN {
void rmt_cas_en_inhibits() {
    const std::array<int32_t, 4> in{r::SHUTDOWNS::ANY_SD::B_NAME.raw(), r::CASC_ENBL::INHIBITED::LATCH1.raw(),
                                    r::IFACE_IN_CASC::RMT_CASC_FLT::B_NAME.raw(),
                                    r::IFACE_IN_CASC::CASC_RMT_N::NOT.raw()};
    blk::first_out_latch(RCASC_IH::blk, in, RCASC_IH::RST.raw());
    blk::one_shot(LATCH_RMT::blk, r::RMT_CAS_EN::REM_SEL::AND.raw(), kNotMatchedPulse, 0, blk::DT_R80);
    blk::set_latch(N_MTCH_RTE::LATCH.addr(), LATCH_RMT::ONE_SHOT.raw(), r::RMT_CAS_EN::DISABLE::OR.raw());
}
}  // namespace RMT_CAS_EN

namespace RMT_ENBL {
void rmt_enbl_inhibits() {
    const std::array<int32_t, 6> in{r::SPD_DYN::NOT_ONLINE::NOT.raw(),        r::AI_MUX::RMT_SPD1_FLT::B_NAME.raw(),
                                    r::AI_MUX::RMT_KW_FLT::B_NAME.raw(),       r::SPDC::Z01_STEP::SFC_STEP.raw(),
                                    r::IFACE_IN_SPEED::NO_REMOTE::B_SW.raw(), r::LOAD::A01_STEP::SFC_STEP.raw()};
    blk::first_out_latch(RMT_SP_INH::blk, in, RMT_SP_INH::RST.raw());
    RMT_SPD_KW_SW::B_SW.set(r::IFACE_IN_SPEED::USE_RMT_KW_SP::B_NAME.get()
                                ? r::IFACE_OUT_SPEED::RMT_KW_ENABLED::B_NAME.get()
                                : r::RMT_ENBL::ENABLED::LATCH_R.get());
    DISABLED::NOT.set(!RMT_SPD_KW_SW::B_SW.get());
    ENBL_AUTO::AND.set(r::AUTO_SEQ::CONTINUE::LATCH_R.get() && r::START::RUN_CMD::LATCH_R.get());
    GEN_OPN_AL::AND.set(r::IFACE_OUT_LOAD::GEN_OP_PLS::B_NAME.get() && RMT_SPD_KW_SW::B_SW.get());
    TIE_OPN_AL::AND.set(RMT_SPD_KW_SW::B_SW.get() && r::IFACE_OUT_LOAD::TIE_OP_PLS::B_NAME.get());
}
}  // namespace RMT_ENBL

namespace SERVICE {
void service_inhibit() {
    blk::action(IH_ENTER::blk, blk::Q_N, r::START::RUN_CMD::LATCH_R.raw(), {}, 0.0f, blk::DT_R80);
}
}  // namespace SERVICE

namespace SIMULATE {
void simulate_mode() { SIM_MODE::B_NAME.set(r::SIMULATE::SIM_MODES::AND.get()); }
}  // namespace SIMULATE

}  // namespace app
