// Signal selectors (R40): a process variable measured by up to three transmitters. With two or
// three candidates configured the redundancy manager selects among them (difference alarm,
// all-failed latch); with fewer, candidate 1 passes straight through.
#include "appgen/sheets/AI_REDFUNCT.h"
#include "appgen/ub/SignalSelectUserBlock.h"
#include "runtime/blocks/a_3_rm.h"
#include "runtime/blocks/catalogue/logic.h"

namespace {

using app::ub::SignalSelectUserBlock;
namespace rf = app::AI_REDFUNCT;

// The selector's place in the sheet's tables (its candidates are entries 3k .. 3k + 2).
size_t index_of(const SignalSelectUserBlock& u) {
    for (size_t k = 0; k < rf::kSelectors.size(); ++k)
        if (rf::kSelectors[k] == &u) return k;
    return 0;   // not reached: every instance is in the table
}

}  // namespace

namespace app::ub {

void aisig_ssel_select(const SignalSelectUserBlock& u) {
    const size_t k = index_of(u);
    const auto& used = u.kUsed;
    const auto& sigs = u.kSigs;
    const auto& in = u.kIn;
    const auto& flt = u.kFlt;
    const auto& notuse = u.kNotUse;
    const auto& dis_or = u.kDisOr;
    const auto& dis_op = u.kDisOp;

    // 1. How many candidates are configured.
    for (size_t n = 0; n < 3; ++n) {
        used[n].set(rf::kCandidateUsed[3 * k + n].get());
        sigs[n].set(used[n].get() ? 1 : 0);
    }
    u.NUM_SIGS.I_ADD.set(blk::int_add({sigs[0].get(), sigs[1].get(), sigs[2].get()}));
    blk::int_compare(u.TWO_OR_3.EQ.addr(), u.TWO_OR_3.GT.addr(), u.TWO_OR_3.LT.addr(), u.NUM_SIGS.I_ADD.get(),
                     u.TWO_OR_3.IN_2.get());
    u.MORETHAN1.OR.set(u.TWO_OR_3.GT.get() || u.TWO_OR_3.EQ.get());
    u.REDUNDANT.B_NAME.set(u.MORETHAN1.OR.get());

    // 2. The candidates; one not configured counts as disabled, not failed.
    for (size_t n = 0; n < 3; ++n) {
        in[n].set(rf::kCandidate[3 * k + n].get());
        flt[n].set(rf::kCandidateFlt[3 * k + n].get());
        notuse[n].set(!used[n].get());
        dis_or[n].set(notuse[n].get() || dis_op[n].get());
    }

    // 3. Tunables.
    u.MAXDIFF.A_NAME.set(u.MAXDIFF.IN.get());
    u.TWOGOOD_EQ.I_NAME.set(u.TWOGOOD_EQ.IN.get());

    // 4. The manager runs only while redundant; otherwise its outputs and latches freeze.
    if (u.REDUNDANT.B_NAME.get()) {
        a_3_rm_vars& v = *u.VAL_SEL._vars;
        v.in1 = in[0].get();
        v.in2 = in[1].get();
        v.in3 = in[2].get();
        v.maxdiff_sp = u.MAXDIFF.IN.get();
        v.alm_dly = u.VAL_SEL.ALM_DLY.get();
        v.eq_all = u.VAL_SEL.ALLGOOD_EQ.get();
        v.eq_two_alm = u.VAL_SEL.MAXDIFF2EQ.get();
        v.eq_all_alm = u.VAL_SEL.MAXDIFF3EQ.get();
        v.eq_two = u.TWOGOOD_EQ.IN.get();
        v.dis1 = dis_or[0].raw();
        v.dis2 = dis_or[1].raw();
        v.dis3 = dis_or[2].raw();
        v.flt1 = flt[0].raw();
        v.flt2 = flt[1].raw();
        v.flt3 = flt[2].raw();
        v.reset = u.rd__RESET__RESET__B_NAME.raw();
        a_3_rm(&v);
    }
}

// 5. The selected value, or candidate 1 when not redundant.
void aisig_ssel_pv(const SignalSelectUserBlock& u) {
    u.SELCT_VAL.A_NAME.set(u.VAL_SEL.A_3_RM.get());
    u.VALID_SW.A_SW.set(blk::select2(u.REDUNDANT.B_NAME.raw(), u.SELCT_VAL.A_NAME.get(), u.SIG1_IN.A_NAME.get()));
    rf::kPv[index_of(u)].set(u.VALID_SW.A_SW.get());
}

// 6. All candidates failed (latched by the manager), or candidate 1's fault when not redundant.
void aisig_ssel_allflt(const SignalSelectUserBlock& u) {
    u.SIGFLTALL.AND.set(u.VAL_SEL.ALL_FLT.get() && u.REDUNDANT.B_NAME.get());
    u.SIGS_FAILED.B_SW.set(u.REDUNDANT.B_NAME.get() ? u.SIGFLTALL.AND.get() : u.SIG1_FLT.B_NAME.get());
    rf::kAllFlt[index_of(u)].set(u.SIGS_FAILED.B_SW.get());
}

// 7. The difference alarm and the signal faults worth reporting: candidate 1 whenever it is
// used, candidates 2 and 3 only while the selection is redundant.
void aisig_ssel_diff(const SignalSelectUserBlock& u) {
    u.DF_OVRD.AND.set(u.VAL_SEL.MAXDIFF_AL.get() && u.REDUNDANT.B_NAME.get());
}

void aisig_ssel_sigflt(const SignalSelectUserBlock& u) {
    const bool red = u.REDUNDANT.B_NAME.get();
    u.SIGFLT1.AND.set(u.SIG1_FLT.B_NAME.get() && u.SIG1_USED.B_NAME.get());
    u.SIGFLT2.AND.set(u.SIG2_FLT.B_NAME.get() && u.SIG2_USED.B_NAME.get() && red);
    u.SIGFLT3.AND.set(u.SIG3_FLT.B_NAME.get() && u.SIG3_USED.B_NAME.get() && red);
}

}  // namespace app::ub
