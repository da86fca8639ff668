// Three-section votes of the 36 configured analog inputs (R40): the three kernels' channel
// values with their faults (LATCH_OR) and section disables into a_3_rm, then the input's
// all-failed fault and the channel fault of its user block.
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_AI01.h"
#include "appgen/sheets/CNFG_AI02.h"
#include "appgen/sheets/CNFG_AI03.h"
#include "appgen/sheets/CNFG_AI04.h"
#include "appgen/sheets/CNFG_AI05.h"
#include "appgen/sheets/CNFG_AI06.h"
#include "appgen/sheets/CNFG_AI07.h"
#include "appgen/sheets/CNFG_AI08.h"
#include "appgen/sheets/CNFG_AI09.h"
#include "appgen/sheets/CNFG_AI10.h"
#include "appgen/sheets/CNFG_AI11.h"
#include "appgen/sheets/CNFG_AI12.h"
#include "appgen/sheets/CNFG_AI13.h"
#include "appgen/sheets/CNFG_AI14.h"
#include "appgen/sheets/CNFG_AI15.h"
#include "appgen/sheets/CNFG_AI16.h"
#include "appgen/sheets/CNFG_AI17.h"
#include "appgen/sheets/CNFG_AI18.h"
#include "appgen/sheets/CNFG_AI19.h"
#include "appgen/sheets/CNFG_AI20.h"
#include "appgen/sheets/CNFG_AI21.h"
#include "appgen/sheets/CNFG_AI22.h"
#include "appgen/sheets/CNFG_AI23.h"
#include "appgen/sheets/CNFG_AI24.h"
#include "appgen/sheets/CNFG_AI25.h"
#include "appgen/sheets/CNFG_AI26.h"
#include "appgen/sheets/CNFG_AI27.h"
#include "appgen/sheets/CNFG_AI28.h"
#include "appgen/sheets/CNFG_AI29.h"
#include "appgen/sheets/CNFG_AI30.h"
#include "appgen/sheets/CNFG_AI31.h"
#include "appgen/sheets/CNFG_AI32.h"
#include "appgen/sheets/CNFG_AI33.h"
#include "appgen/sheets/CNFG_AI34.h"
#include "appgen/sheets/CNFG_AI35.h"
#include "appgen/sheets/CNFG_AI36.h"
#include "runtime/blocks/a_3_rm.h"

namespace {

using namespace app;
namespace R40 = app::rd::R40;
namespace ai = app::CNFG_AI;

// Gives the record's flag fields exactly 1 or 0.
int32_t b01(bool v) { return v ? 1 : 0; }

// Inputs 13 .. 36 lie on the slot-5 modules.
bool slot5(size_t k) { return k >= 12; }

// Fills input k's record from the sections, votes, and derives the input's all-failed fault.
void vote(a_3_rm_vars& v, size_t k) {
    // kDisabled holds three section flags per module, in the order A, B, C. Input 12 (k = 11)
    // reads entries 0 to 2, and input 13 (k = 12) reads entries 3 to 5. One flag therefore takes
    // its section out of the vote for the whole group of inputs on that module.
    const size_t m = slot5(k) ? 3 : 0;   // the module's section disables in kDisabled
    // Slots 1, 2 and 3 stand for sections A, B and C. Values, disables and faults must keep this
    // order, or one section's fault would be charged to another section's value.
    v.in1 = ai::kValueA[k].get();
    v.in2 = ai::kValueB[k].get();
    v.in3 = ai::kValueC[k].get();
    // The settings are copied again at each pass, so a changed tunable takes effect at the next
    // vote.
    v.maxdiff_sp = ai::kVoteMaxdiffSp[k].get();
    v.alm_dly = ai::kVoteAlmDly[k].get();
    // The four selection modes are set separately here, whereas the speed votes reuse one mode for
    // both slots of a kind. Note the pairing: the MAXDIFF2 mode goes to the two-good slot and the
    // MAXDIFF3 mode to the three-good slot.
    v.eq_all = ai::kVoteAllgoodEq[k].get();
    v.eq_two_alm = ai::kVoteMaxdiff2Eq[k].get();
    v.eq_all_alm = ai::kVoteMaxdiff3Eq[k].get();
    v.eq_two = ai::kVoteTwogoodEq[k].get();
    v.dis1 = b01(ai::kDisabled[m].get());
    v.dis2 = b01(ai::kDisabled[m + 1].get());
    v.dis3 = b01(ai::kDisabled[m + 2].get());
    // Faults belong to this input's own channels, unlike the disables above, which are shared by
    // the module. The manager takes the two separately.
    v.flt1 = b01(ai::kFaultA[k].get());
    v.flt2 = b01(ai::kFaultB[k].get());
    v.flt3 = b01(ai::kFaultC[k].get());
    // The R40 copy of the global reset goes to each input's vote, so one reset command reaches
    // them together.
    v.reset = b01(R40::RESET::RESET::B_NAME.get());
    // The record must be filled completely before this call. It also carries the manager's state
    // from pass to pass, so it has to be the input's own persistent record and not a local or
    // shared one.
    a_3_rm(&v);
    // Read after the call to get this pass's result. The enable gates the reported fault, not the
    // vote: with the manager's flag set and the enable off, sig is false, and switching the enable
    // on reports the fault at the next pass if the flag is still set.
    const bool sig = ai::kVoteAllFlt[k].get() && ai::kVoteEnable[k].get();
    // The same result goes to three places: the input's sheet, the input fault table and the user
    // block. CHN_FLT in the user block is the copy that ub_fault reads.
    ai::kSigfltAll[k].set(sig);
    ai::kInputFlt[k].set(sig);
    ai::kInputs[k]->CHN_FLT.B_NAME.set(sig);
}

// The user block's channel fault: only where its channel is enabled and its module in use.
void ub_fault(size_t k) {
    // k must be below the number of inputs, as the table is indexed and the pointer followed
    // without a check. The reference is const, yet the cells it holds can still be written through
    // set.
    const ub::AnalogInputUserBlock& u = *ai::kInputs[k];
    // Inputs 1 to 12 count as used without a condition. For k = 12 and above the answer follows
    // USE_MOD05, so an unused slot-5 module cannot raise channel faults here.
    u.NODE_USED.B_NAME.set(slot5(k) ? R40::CHASSIS::USE_MOD05::B_NAME.get() : true);
    // CHN_FLT was written by vote and already includes the vote's own enable; CH_ENABL of the user
    // block is a second, separate condition. With the fault set, the channel enabled and the
    // module unused, the result is false.
    u.AI_FLT.AND.set(u.CHN_FLT.B_NAME.get() && u.rd___ub__CH_ENABL__B_NAME.get() && u.NODE_USED.B_NAME.get());
    u.CHNL_FLT.B_NAME.set(u.AI_FLT.AND.get());
}

}  // namespace

namespace app::CNFG_AI01 {
// The record and the index must belong to the same input. A mismatched pair would feed one input's
// values into another input's timers and latches. Index 0 is input 1.
void aichan_vote() { vote(CNFG_AI01_VAL_SEL_3459_vars, 0); }
// Run this after aichan_vote of the same input, or it works on the channel fault of the previous
// pass.
void aichan_ub_flt() { ub_fault(0); }
}
namespace app::CNFG_AI02 {
void aichan_vote() { vote(CNFG_AI02_VAL_SEL_3480_vars, 1); }
void aichan_ub_flt() { ub_fault(1); }
}
namespace app::CNFG_AI03 {
void aichan_vote() { vote(CNFG_AI03_VAL_SEL_3501_vars, 2); }
void aichan_ub_flt() { ub_fault(2); }
}
namespace app::CNFG_AI04 {
void aichan_vote() { vote(CNFG_AI04_VAL_SEL_3522_vars, 3); }
void aichan_ub_flt() { ub_fault(3); }
}
namespace app::CNFG_AI05 {
void aichan_vote() { vote(CNFG_AI05_VAL_SEL_3543_vars, 4); }
void aichan_ub_flt() { ub_fault(4); }
}
namespace app::CNFG_AI06 {
void aichan_vote() { vote(CNFG_AI06_VAL_SEL_3564_vars, 5); }
void aichan_ub_flt() { ub_fault(5); }
}
namespace app::CNFG_AI07 {
void aichan_vote() { vote(CNFG_AI07_VAL_SEL_3585_vars, 6); }
void aichan_ub_flt() { ub_fault(6); }
}
namespace app::CNFG_AI08 {
void aichan_vote() { vote(CNFG_AI08_VAL_SEL_3606_vars, 7); }
void aichan_ub_flt() { ub_fault(7); }
}
namespace app::CNFG_AI09 {
void aichan_vote() { vote(CNFG_AI09_VAL_SEL_3627_vars, 8); }
void aichan_ub_flt() { ub_fault(8); }
}
namespace app::CNFG_AI10 {
void aichan_vote() { vote(CNFG_AI10_VAL_SEL_3648_vars, 9); }
void aichan_ub_flt() { ub_fault(9); }
}
namespace app::CNFG_AI11 {
void aichan_vote() { vote(CNFG_AI11_VAL_SEL_3669_vars, 10); }
void aichan_ub_flt() { ub_fault(10); }
}
namespace app::CNFG_AI12 {
// Index 11 is the last one served by the first module's section disables.
void aichan_vote() { vote(CNFG_AI12_VAL_SEL_3690_vars, 11); }
void aichan_ub_flt() { ub_fault(11); }
}
namespace app::CNFG_AI13 {
// From index 12 on, vote takes the slot-5 section disables and ub_fault asks whether that module
// is in use. Moving an input across this border changes both.
void aichan_vote() { vote(CNFG_AI13_VAL_SEL_3711_vars, 12); }
void aichan_ub_flt() { ub_fault(12); }
}
namespace app::CNFG_AI14 {
void aichan_vote() { vote(CNFG_AI14_VAL_SEL_3732_vars, 13); }
void aichan_ub_flt() { ub_fault(13); }
}
namespace app::CNFG_AI15 {
void aichan_vote() { vote(CNFG_AI15_VAL_SEL_3753_vars, 14); }
void aichan_ub_flt() { ub_fault(14); }
}
namespace app::CNFG_AI16 {
void aichan_vote() { vote(CNFG_AI16_VAL_SEL_3774_vars, 15); }
void aichan_ub_flt() { ub_fault(15); }
}
namespace app::CNFG_AI17 {
void aichan_vote() { vote(CNFG_AI17_VAL_SEL_3795_vars, 16); }
void aichan_ub_flt() { ub_fault(16); }
}
namespace app::CNFG_AI18 {
void aichan_vote() { vote(CNFG_AI18_VAL_SEL_3816_vars, 17); }
void aichan_ub_flt() { ub_fault(17); }
}
namespace app::CNFG_AI19 {
void aichan_vote() { vote(CNFG_AI19_VAL_SEL_3837_vars, 18); }
void aichan_ub_flt() { ub_fault(18); }
}
namespace app::CNFG_AI20 {
void aichan_vote() { vote(CNFG_AI20_VAL_SEL_3858_vars, 19); }
void aichan_ub_flt() { ub_fault(19); }
}
namespace app::CNFG_AI21 {
void aichan_vote() { vote(CNFG_AI21_VAL_SEL_3879_vars, 20); }
void aichan_ub_flt() { ub_fault(20); }
}
namespace app::CNFG_AI22 {
void aichan_vote() { vote(CNFG_AI22_VAL_SEL_3900_vars, 21); }
void aichan_ub_flt() { ub_fault(21); }
}
namespace app::CNFG_AI23 {
void aichan_vote() { vote(CNFG_AI23_VAL_SEL_3921_vars, 22); }
void aichan_ub_flt() { ub_fault(22); }
}
namespace app::CNFG_AI24 {
void aichan_vote() { vote(CNFG_AI24_VAL_SEL_3942_vars, 23); }
void aichan_ub_flt() { ub_fault(23); }
}
namespace app::CNFG_AI25 {
void aichan_vote() { vote(CNFG_AI25_VAL_SEL_3963_vars, 24); }
void aichan_ub_flt() { ub_fault(24); }
}
namespace app::CNFG_AI26 {
void aichan_vote() { vote(CNFG_AI26_VAL_SEL_3984_vars, 25); }
void aichan_ub_flt() { ub_fault(25); }
}
namespace app::CNFG_AI27 {
void aichan_vote() { vote(CNFG_AI27_VAL_SEL_4005_vars, 26); }
void aichan_ub_flt() { ub_fault(26); }
}
namespace app::CNFG_AI28 {
void aichan_vote() { vote(CNFG_AI28_VAL_SEL_4026_vars, 27); }
void aichan_ub_flt() { ub_fault(27); }
}
namespace app::CNFG_AI29 {
void aichan_vote() { vote(CNFG_AI29_VAL_SEL_4047_vars, 28); }
void aichan_ub_flt() { ub_fault(28); }
}
namespace app::CNFG_AI30 {
void aichan_vote() { vote(CNFG_AI30_VAL_SEL_4068_vars, 29); }
void aichan_ub_flt() { ub_fault(29); }
}
namespace app::CNFG_AI31 {
void aichan_vote() { vote(CNFG_AI31_VAL_SEL_4089_vars, 30); }
void aichan_ub_flt() { ub_fault(30); }
}
namespace app::CNFG_AI32 {
void aichan_vote() { vote(CNFG_AI32_VAL_SEL_4110_vars, 31); }
void aichan_ub_flt() { ub_fault(31); }
}
namespace app::CNFG_AI33 {
void aichan_vote() { vote(CNFG_AI33_VAL_SEL_4131_vars, 32); }
void aichan_ub_flt() { ub_fault(32); }
}
namespace app::CNFG_AI34 {
void aichan_vote() { vote(CNFG_AI34_VAL_SEL_4152_vars, 33); }
void aichan_ub_flt() { ub_fault(33); }
}
namespace app::CNFG_AI35 {
void aichan_vote() { vote(CNFG_AI35_VAL_SEL_4173_vars, 34); }
void aichan_ub_flt() { ub_fault(34); }
}
namespace app::CNFG_AI36 {
// Index 35 is the last entry used, so the per-input tables need at least 36 entries in sheet
// order.
void aichan_vote() { vote(CNFG_AI36_VAL_SEL_4194_vars, 35); }
void aichan_ub_flt() { ub_fault(35); }
}
