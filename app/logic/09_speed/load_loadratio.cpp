// Load chart (160 ms group). The conditions of each step are formed just before the step, in
// the order of the chart; conditions that need the generator-set configuration keep their last
// outputs while it is 0. Faster groups' values are the copies of this frame's start.
#include <array>
#include <initializer_list>

#include "appgen/sheets/LOAD.h"
#include "appgen/sheets/SPDC_REF.h"
#include "appgen/sheets/SPD_REF.h"
#include "appgen/sheets/SYNC.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace app::LOAD {

namespace {

// A condition block with qualifier N: its input and not any of the blocking terms.
void cond(const blk::ActionBlock& b, bool in, std::initializer_list<int32_t> blocking) {
    // The span only borrows the caller's braced list, which is gone after the calling statement,
    // so it is valid for this call alone.
    blk::action(b, blk::Q_N, in ? 1 : 0, std::span<const int32_t>(blocking.begin(), blocking.size()), 0.0f, ::blk::DT_R160);
}

// The place of a condition in the list is its transition number, so an unused one must be passed
// as 0 and not dropped.
void step(const blk::SfcStepBlock& b, std::initializer_list<int32_t> conds) {
    blk::sfc_step(b, std::span<const int32_t>(conds.begin(), conds.size()), ::blk::DT_R160);
}
}  // namespace

void loadratio_chart() {
    namespace r = rd::R160;
    const int32_t sd = r::SHUTDOWNS::ANY_SD::B_NAME.raw();
    const bool gen_set = r::CNFG_CHECK::GEN_SET::B_NAME.get();
    const bool gen_brkr = r::IFACE_IN_LOAD::GEN_BRKR::B_NAME.get();
    const int32_t util_tie = r::IFACE_IN_SPEED::UTIL_TIE::B_NAME.raw();
    const int32_t ls_ctrl = r::LOAD_SHARE::LS_CTRL::AND.raw();
    const int32_t n_ls_ctrl = r::LOAD_SHARE::N_LS_CTRL::NOT.raw();
    const bool sync_ctrl = r::SYNC_SEL::SYNC_CTRL::AND.get();
    const int32_t gen_open = r::BRKR_LOGIC::GEN_OPEN::NOT.raw();
    const int32_t tie_open = r::BRKR_LOGIC::TIE_OPEN::NOT.raw();
    const bool min_ld_reached = r::SPDC::Z_MN_LD::ZMINUS1_B.get() || r::SPDC::MV_REF::OR.get();

    // Synchroniser control.
    A00AC1::B_NAME.set(sd != 0);
    if (gen_set) cond(A00AC2::blk, r::SYNC::DISABLED::NOT.get(), {gen_brkr ? 1 : 0});
    SPD_REF::USE_MINLD::B_NAME.set(r::IFACE_IN_SPEED::USE_MIN_LOAD::B_NAME.get());
    SPDC_REF::N_MINLOAD::NOT.set(blk::not_gate(SPD_REF::USE_MINLD::B_NAME.raw()));
    if (gen_set) {
        // USE_MINLD blocks the fourth condition and its complement the third. A closed breaker
        // with LS_CTRL at 0 therefore meets one of them: USE_MINLD 1 gives A00AC3, 0 gives A00AC4.
        cond(A00AC3::blk, gen_brkr, {ls_ctrl, SPDC_REF::N_MINLOAD::NOT.raw()});
        cond(A00AC4::blk, gen_brkr, {ls_ctrl, SPD_REF::USE_MINLD::B_NAME.raw()});
        cond(A00AC5::blk, gen_brkr, {util_tie, n_ls_ctrl});
        // The false input drives this output to 0 while its place in the step's list is kept.
        cond(A00AC6::blk, false, {});
    }
    // The step runs even when gen_set is 0. A00AC1 is then the one condition formed afresh, so a
    // shutdown still reaches the step.
    step(A00ASTEP::blk,
         {A00AC1::B_NAME.raw(), A00AC2::B_ACTION.raw(), A00AC3::B_ACTION.raw(), A00AC4::B_ACTION.raw(),
          A00AC5::B_ACTION.raw(), A00AC6::B_ACTION.raw()});
    // MECHANICAL is a blocking term in all five conditions of A00_STEP, so with GENSET at 0 none
    // of them can newly become true.
    SYNC::MECHANICAL::NOT.set(blk::not_gate(r::SYNC::GENSET::B_NAME.raw()));
    const int32_t mech = SYNC::MECHANICAL::NOT.raw();

    // Off line.
    cond(A00_C1::blk, sync_ctrl, {sd, mech});
    // A08_STEP is the single input here, so NOT_OK and NOT_COMPLE below carry the same value.
    // Until that step is active they block transitions 2 to 5.
    OR_SEQ::OR.set(r::SPDC::A08_STEP::SFC_STEP.get());
    NOT_OK::NOT.set(blk::not_gate(OR_SEQ::OR.raw()));
    if (gen_set) {
        // A closed generator breaker leads on according to the tie: UTIL_TIE 0 allows transition
        // 2, while TIE_OPEN 0 allows 3 or 5, USE_MINLD 1 choosing 3 and 0 choosing 5.
        cond(A00_C2::blk, gen_brkr, {sd, util_tie, mech, NOT_OK::NOT.raw()});
        cond(A00_C3::blk, gen_brkr, {sd, NOT_OK::NOT.raw(), mech, tie_open, SPDC_REF::N_MINLOAD::NOT.raw()});
    }
    NOT_COMPLE::NOT.set(blk::not_gate(r::SPDC::A08_STEP::SFC_STEP.raw()));
    if (gen_set) {
        cond(A00_C4::blk, sync_ctrl, {mech, NOT_COMPLE::NOT.raw()});
        cond(A00_C5::blk, gen_brkr, {sd, NOT_OK::NOT.raw(), mech, tie_open, SPD_REF::USE_MINLD::B_NAME.raw()});
    }
    step(A00_STEP::blk,
         {A00_C1::B_ACTION.raw(), A00_C2::B_ACTION.raw(), A00_C3::B_ACTION.raw(), A00_C4::B_ACTION.raw(),
          A00_C5::B_ACTION.raw()});

    // Minimum load.
    A01_C1::B_NAME.set(sd != 0);
    if (gen_set) {
        cond(A01_C2::blk, gen_open != 0, {A01_C2::RST_1.raw()});
        // Transition 3 needs load sharing and UTIL_TIE at 0, while transition 4 has just its RST_1
        // to block it, so both can be met in one pass.
        cond(A01_C3::blk, min_ld_reached, {util_tie, n_ls_ctrl});
        cond(A01_C4::blk, min_ld_reached, {A01_C4::RST_1.raw()});
        cond(A01_C5::blk, false, {});
    }
    step(A01_STEP::blk,
         {A01_C1::B_NAME.raw(), A01_C2::B_ACTION.raw(), A01_C3::B_ACTION.raw(), A01_C4::B_ACTION.raw(),
          A01_C5::B_ACTION.raw()});

    // On line outside isochronous load sharing.
    A02_C1::B_NAME.set(sd != 0);
    if (gen_set) {
        cond(A02_C2::blk, gen_open != 0, {A02_C2::RST_1.raw()});
        // A03_STEP runs further down, so its flag here is from the last pass. Moving the steps
        // would change which pass is seen.
        cond(A02_C3::blk, r::IFACE_OUT_LOAD::ISOCH_CTRL::B_NAME.get(),
             {A02_C3::RST_1.raw(), util_tie, A03_STEP::SFC_STEP.raw()});
    }
    step(A02_STEP::blk,
         {A02_C1::B_NAME.raw(), A02_C2::B_ACTION.raw(), A02_C3::B_ACTION.raw()});

    // Isochronous load sharing; transition 4 has no condition and never fires.
    A03_C1::B_NAME.set(sd != 0);
    if (gen_set) {
        cond(A03_C2::blk, gen_open != 0, {A03_C2::RST_1.raw()});
        // A closed tie or N_FREQ_CTR ends load sharing. A02_STEP has already run, so its flag is
        // this pass's.
        cond(A03_C3::blk, util_tie != 0 || r::FREQ::N_FREQ_CTR::NOT.get(), {A02_STEP::SFC_STEP.raw()});
        cond(A03_C5::blk, false, {});
    }
    step(A03_STEP::blk,
         {A03_C1::B_NAME.raw(), A03_C2::B_ACTION.raw(), A03_C3::B_ACTION.raw(), 0, A03_C5::B_ACTION.raw()});
}

}  // namespace app::LOAD
