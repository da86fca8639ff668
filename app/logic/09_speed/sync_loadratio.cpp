// Synchroniser enable and load-sharing control (80 ms group). Faster groups' values are the
// copies of this frame's start, R160 values those of the last R160 pass.
#include <array>

#include "appgen/sheets/BO_MUX.h"
#include "appgen/sheets/IFACE_IN_LOAD.h"
#include "appgen/sheets/LOAD_SHARE.h"
#include "appgen/sheets/SYNC.h"
#include "appgen/sheets/SYNC_SEL.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace app::SYNC {

namespace {

// One-pass pulse on a rising input (action qualifier 5), blocked by `rst`.
void pulse(const blk::ActionBlock& b, int32_t in, int32_t rst) {
    const std::array<int32_t, 1> r{rst};
    blk::action(b, blk::Q_P, in, r, 0.0f, ::blk::DT_R80);
}
}  // namespace

void loadratio_sync() {
    namespace r = rd::R80;
    const int32_t any_sd = r::SHUTDOWNS::ANY_SD::B_NAME.raw();
    const int32_t both = r::IFACE_OUT_LOAD::BOTH_BRKRS::B_NAME.raw();
    const int32_t no_sync = r::SYNC::NO_SYNC::NOT.raw();
    const int32_t flt_sel = r::SYNC_SEL::FLT_SEL::B_SW.raw();
    const int32_t z01 = r::SPDC::Z01_STEP::SFC_STEP.raw();

    // 1. Inhibit; with its stored reset at 1 it shows this pass's inputs only.
    const blk::FirstOutLatchBlock& ih = SYNC_IH::blk;
    const std::array<int32_t, 6> in{any_sd, both, no_sync, flt_sel, z01, r::MPU::SPD_LT_MIN::A_COMPARE.raw()};
    blk::first_out_latch(ih, in, SYNC_IH::RST.raw());

    // 2. Enable requests.
    const bool configured = r::SYNC::SYNC_CF::B_NAME.get();
    const int32_t remote = r::REMOTE::REMOTE::B_NAME.raw();
    IFACE_IN_LOAD::SYNC_EN::B_NAME.set(IFACE_IN_LOAD::SYNC_EN::IN.get());
    CONTACT::B_NAME.set(r::BI_MUX::SYNC_ENBL_CONT::B_NAME.get());
    if (configured) {
        pulse(BI_ON::blk,
              CONTACT::B_NAME.raw(), remote);
    }
    OR_ENABLE::OR.set(blk::or_gate({IFACE_IN_LOAD::SYNC_EN::B_NAME.raw(), r::MOD_BW::BW_CMD::SEL_21.raw(),
                                    OR_ENABLE::IN_3.raw(), BI_ON::B_ACTION.raw(), OR_ENABLE::IN_5.raw()}));
    if (configured) {
        pulse(PLS_ON::blk,
              OR_ENABLE::OR.raw(), 0);
    }

    // 3. Disable requests.
    IFACE_IN_LOAD::SYNC_DIS::B_NAME.set(IFACE_IN_LOAD::SYNC_DIS::IN.get());
    CI_NOT::NOT.set(blk::not_gate(CONTACT::B_NAME.raw()));
    const int32_t mechanical = r::SYNC::MECHANICAL::NOT.raw();
    if (configured) {
        pulse(BI_OFF::blk,
              CI_NOT::NOT.raw(), remote);
        // The generator breaker closing ends synchronising (generator sets only).
        pulse(GEN_OPND::blk, r::IFACE_IN_LOAD::GEN_BRKR::B_NAME.raw(), mechanical);
    }
    ANY_REMOTE::NOT.set(blk::not_gate(r::SPDC::B00_STEP::SFC_STEP.raw()));
    OR_OFF::OR.set(blk::or_gate({mechanical, ANY_REMOTE::NOT.raw()}));
    OR_DISABLE::OR.set(blk::or_gate({IFACE_IN_LOAD::SYNC_DIS::B_NAME.raw(), BI_OFF::B_ACTION.raw(),
                                     r::MOD_BW::BW_CMD::SEL_22.raw(), OR_DISABLE::IN_4.raw(), flt_sel,
                                     r::SHUTDOWNS::SD_ONESHOT::ONE_SHOT.raw(), r::LOAD_LIM::ACTIVE::B_NAME.raw(),
                                     GEN_OPND::B_ACTION.raw(), OR_OFF::OR.raw(), z01, both, no_sync}));

    // 4. Enable latch (reset wins) and load-sharing selection.
    if (configured) blk::reset_latch(ENABLED::LATCH_R.addr(), PLS_ON::B_ACTION.raw(), OR_DISABLE::OR.raw());
    SYNC_ENABLED::B_NAME.set(ENABLED::LATCH_R.get());
    SYNC_SEL::N_SYNC::NOT.set(blk::not_gate(ENABLED::LATCH_R.raw()));
    SYNC_SEL::SYNC_ONLY::AND.set(blk::and_gate({SYNC_SEL::N_SYNC::NOT.raw(), r::CNFG_CHECK::USE_SYNC::B_NAME.raw()}));
    SYNC_SEL::ENBL_LS::NOR.set(blk::nor_gate({SYNC_SEL::SYNC_ONLY::AND.raw(), SYNC_IH::LATCH1.raw()}));
    LOAD_SHARE::LS_CTRL::AND.set(
        blk::and_gate({SYNC_SEL::ENBL_LS::NOR.raw(), r::IFACE_OUT_LOAD::ISOCH_CTRL::B_NAME.raw()}));
    BO_MUX::LD_SHR::B_NAME.set(LOAD_SHARE::LS_CTRL::AND.get());
}

}  // namespace app::SYNC
