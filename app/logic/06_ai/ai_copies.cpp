// Published copies of the analog inputs (R40 chunks 61 to 64): each input's section values,
// scaled value and percent; beside them four discrete input values, the chassis "not all
// sections failed" flags, CPU C's slot-5 health and output-11 override, the manual demands of the
// actuator interface kit and the breaker logic's 0.1 s pulse.
#include "appgen/sheets/BRKR_LOGIC.h"
#include "appgen/sheets/C1_A05_AIO.h"
#include "appgen/sheets/CHASSIS.h"
#include "appgen/sheets/CNFGIACT1.h"
#include "appgen/sheets/CNFGIACT2.h"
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
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {

using namespace app;
namespace R40 = app::rd::R40;


// Section values A, B (first = 0, count 2) or C and the user block's values (first = 2).
void copy(int k, int first, int last) {
    namespace ai = app::CNFG_AI;
    // The two lists pair up by index: s = 0, 1, 2 moves vote value 1 to A, 2 to B and 3 to C. A
    // change of order in one list needs the same change in the other.
    const RealIn value[3] = {ai::kVoteValue1[k], ai::kVoteValue2[k], ai::kVoteValue3[k]};
    const Real val[3] = {ai::kValA[k], ai::kValB[k], ai::kValC[k]};
    // Both ends are inclusive, and s < 3 keeps a larger `last` inside the arrays. For input 7,
    // copy(6, 0, 1) moves A and B, and copy(6, 2, 2) moves only C.
    for (int s = first; s < 3 && s <= last; ++s) val[s].set(value[s].get());
    if (last >= 2) {
        // The scaled value and the percent go with section C, so an input whose copy is split over
        // two calls publishes them once, in the second call.
        ai::kAinScld[k].set(ai::kInputs[k]->VALUE.A_NAME.get());
        ai::kAinPct[k].set(ai::kInputs[k]->PCT.A_NAME.get());
    }
}

// Manual demand n: edge reset on the force-enable latch, clamp once every group has run with
// the master, the real copy and, in calibration mode, the rate limit.
void manual_demand(const blk::TunableIntBlock& t, Bool edge, BoolIn latch_r, Real out_real,
                   const blk::RateLimitBlock& rl) {
    // The demand is zeroed only on the pass where the latch goes from clear to set: latch 1 with
    // edge 0 resets it, while latch 1 with edge 1 leaves it alone, so a demand entered while the
    // latch stays set is kept. The reset comes before the tunable block, which therefore starts
    // from the zero on the same pass.
    if (latch_r.raw() == 1 && edge.raw() == 0) *t.TUNE = 0;
    // The latch state is remembered for the next pass. Stored before the test above, it would hide
    // the edge and the demand would not be reset.
    edge.set(latch_r.raw() == 1);
    blk::tunable(t, -10, 110, 1, AllRgExecutedwMMM);
    // The block's sampled integer is published, not TUNE itself, so this line has to follow the
    // block's call.
    out_real.set(static_cast<float>(*t.SAMP_TUNE));
    // One rate serves as both rates of the limiter, and both actuators read it from this same
    // place.
    const float rate = R40::IFACE_IN_DRVPAK::MANUL_RAT::OUT_1.get();
    blk::rate_limit(rl, out_real.get(), rate, rate, ::blk::DT_R40, R40::IFACE_IN_DRVPAK::CALMODE_DL::ZMINUS1_B.raw() == 1 ? 1 : 0);
}

}  // namespace

namespace app::CNFG_AI01 {
// The index is the sheet's input number less one, here and in the sheets below: input 1 is k = 0.
// A wrong index would publish another input's values under this sheet's call.
void aisig_copies() { copy(0, 0, 2); }
}
namespace app::CNFG_AI02 {
void aisig_copies() { copy(1, 0, 2); }
}
namespace app::CNFG_AI03 {
void aisig_copies() { copy(2, 0, 2); }
}
namespace app::CNFG_AI04 {
void aisig_copies() { copy(3, 0, 2); }
}
namespace app::CNFG_AI05 {
void aisig_copies() { copy(4, 0, 2); }
}
namespace app::CNFG_AI06 {
void aisig_copies() { copy(5, 0, 2); }
}
namespace app::CNFG_AI07 {
// This input is copied in two steps. After this one only A and B are fresh; section C, the scaled
// value and the percent keep their last copies until aisig_copies_rest has run.
void aisig_copies_ab() { copy(6, 0, 1); }
// Completes input 7; both steps must use the same index, 6.
void aisig_copies_rest() { copy(6, 2, 2); }
}
namespace app::CNFG_AI08 {
void aisig_copies() { copy(7, 0, 2); }
}
namespace app::CNFG_AI09 {
void aisig_copies() { copy(8, 0, 2); }
}
namespace app::CNFG_AI10 {
void aisig_copies() { copy(9, 0, 2); }
}
namespace app::CNFG_AI11 {
void aisig_copies() { copy(10, 0, 2); }
}
namespace app::CNFG_AI12 {
void aisig_copies() { copy(11, 0, 2); }
}
namespace app::CNFG_AI13 {
void aisig_copies() { copy(12, 0, 2); }
}
namespace app::CNFG_AI14 {
void aisig_copies() { copy(13, 0, 2); }
}
namespace app::CNFG_AI15 {
void aisig_copies() { copy(14, 0, 2); }
}
namespace app::CNFG_AI16 {
void aisig_copies() { copy(15, 0, 2); }
}
namespace app::CNFG_AI17 {
// Split like input 7: sections A and B first.
void aisig_copies_ab() { copy(16, 0, 1); }
// Then section C, the scaled value and the percent of input 17.
void aisig_copies_rest() { copy(16, 2, 2); }
}
namespace app::CNFG_AI18 {
void aisig_copies() { copy(17, 0, 2); }
}
namespace app::CNFG_AI19 {
void aisig_copies() { copy(18, 0, 2); }
}
namespace app::CNFG_AI20 {
void aisig_copies() { copy(19, 0, 2); }
}
namespace app::CNFG_AI21 {
void aisig_copies() { copy(20, 0, 2); }
}
namespace app::CNFG_AI22 {
void aisig_copies() { copy(21, 0, 2); }
}
namespace app::CNFG_AI23 {
void aisig_copies() { copy(22, 0, 2); }
}
namespace app::CNFG_AI24 {
void aisig_copies() { copy(23, 0, 2); }
}
namespace app::CNFG_AI25 {
void aisig_copies() { copy(24, 0, 2); }
}
namespace app::CNFG_AI26 {
void aisig_copies() { copy(25, 0, 2); }
}
namespace app::CNFG_AI27 {
// The third split input, 27: sections A and B first.
void aisig_copies_ab() { copy(26, 0, 1); }
// Then section C with the scaled value and the percent, as for inputs 7 and 17.
void aisig_copies_rest() { copy(26, 2, 2); }
}
namespace app::CNFG_AI28 {
void aisig_copies() { copy(27, 0, 2); }
}
namespace app::CNFG_AI29 {
void aisig_copies() { copy(28, 0, 2); }
}
namespace app::CNFG_AI30 {
void aisig_copies() { copy(29, 0, 2); }
}
namespace app::CNFG_AI31 {
void aisig_copies() { copy(30, 0, 2); }
}
namespace app::CNFG_AI32 {
void aisig_copies() { copy(31, 0, 2); }
}
namespace app::CNFG_AI33 {
void aisig_copies() { copy(32, 0, 2); }
}
namespace app::CNFG_AI34 {
void aisig_copies() { copy(33, 0, 2); }
}
namespace app::CNFG_AI35 {
void aisig_copies() { copy(34, 0, 2); }
}
namespace app::CNFG_AI36 {
// The highest index used, so the sheet tables need at least 36 entries.
void aisig_copies() { copy(35, 0, 2); }
}

namespace app::CHASSIS {
// Each flag is a NAND of one slot's three disable flags, one per kernel. With A and B disabled and
// C not, it is true; it drops to false only when all three are disabled.
void aisig_notallf() {
    A3_NOTALLF::NAND.set(!(R40::A1_A03_AIO::DIS_KA::OR.get() && R40::B1_A03_AIO::DIS_KB::OR.get() &&
                           R40::C1_A03_AIO::DIS_KC::OR.get()));
    A4_NOTALLF::NAND.set(!(R40::A1_A04_DIO::DIS_KA::OR.get() && R40::B1_A04_DIO::DIS_KB::OR.get() &&
                           R40::C1_A04_DIO::DIS_KC::OR.get()));
    A5_NOTALLF::NAND.set(!(R40::A1_A05_AIO::DIS_KA::OR.get() && R40::B1_A05_AIO::DIS_KB::OR.get() &&
                           R40::C1_A05_AIO::DIS_KC::OR.get()));
}
}  // namespace app::CHASSIS

namespace app::C1_A05_AIO {
// Kernel C's counterpart of the health and override logic that aichan_health and aichan_ovrd hold
// for kernel A, here for output 11 alone.
void aisig_c5_flags() {
    C5HEALTHY::NOT.set(!R40::C1_A05_AIO::A5MODFLT_AND::AND.get());
    // Either cause is enough: the whole module disabled, or output 11 disabled by configuration.
    // The configuration flag is the same one that kernel A's output 11 reads.
    CH0UT11_OVRD::OR.set(R40::C1_A05_AIO::DIS_KC::OR.get() || R40::CNFG_AO::AO_11_DISABL::B_NAME.get());
}
}  // namespace app::C1_A05_AIO

namespace app::IFACE_IN_DRVPAK {
// Each actuator has its own edge memory, latch, output and rate limiter, so a reset of one demand
// leaves the other as it is. Only the rate and the calibration-mode flag are shared.
void aisig_manual_demands() {
    manual_demand(ACT1_MANDMD::blk, ACT1_MANDMD::st::PREV_TRIG, R40::CNFGIACT1::FRC_ENBL::LATCH_R,
                  MANUL_DMD1::OUT_1, CNFGIACT1::RL_TUNE::blk);
    manual_demand(ACT2_MANDMD::blk, ACT2_MANDMD::st::PREV_TRIG, R40::CNFGIACT2::FRC_ENBL::LATCH_R,
                  MANUL_DMD2::OUT_1, CNFGIACT2::RL_TUNE::blk);
}
}  // namespace app::IFACE_IN_DRVPAK

namespace app::BRKR_LOGIC {
// The time step handed to the one-shot is that of R40, so the 0.1 s holds for one call on each
// pass of that group.
void aisig_rtd_os() { blk::one_shot(RTD_OS::blk, rd::R40::FREQ::ISOCH::AND.raw(), 0.1f, 0, ::blk::DT_R40); }
}  // namespace app::BRKR_LOGIC
