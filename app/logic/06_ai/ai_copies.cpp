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

struct Copies {
    RealIn value[3], scaled, pct;
    Real val[3], ain_scld, ain_pct;
};

const Copies kCopies[36] = {
    {{CNFG_AI01::VAL_SEL::VALUE_1, CNFG_AI01::VAL_SEL::VALUE_2, CNFG_AI01::VAL_SEL::VALUE_3}, CNFG_AI::AI_01.VALUE.A_NAME, CNFG_AI::AI_01.PCT.A_NAME,
     {CNFG_AI01::VAL_A::A_NAME, CNFG_AI01::VAL_B::A_NAME, CNFG_AI01::VAL_C::A_NAME}, CNFG_AI01::AIN_SCLD::A_NAME, CNFG_AI01::AIN_PCT::A_NAME},
    {{CNFG_AI02::VAL_SEL::VALUE_1, CNFG_AI02::VAL_SEL::VALUE_2, CNFG_AI02::VAL_SEL::VALUE_3}, CNFG_AI::AI_02.VALUE.A_NAME, CNFG_AI::AI_02.PCT.A_NAME,
     {CNFG_AI02::VAL_A::A_NAME, CNFG_AI02::VAL_B::A_NAME, CNFG_AI02::VAL_C::A_NAME}, CNFG_AI02::AIN_SCLD::A_NAME, CNFG_AI02::AIN_PCT::A_NAME},
    {{CNFG_AI03::VAL_SEL::VALUE_1, CNFG_AI03::VAL_SEL::VALUE_2, CNFG_AI03::VAL_SEL::VALUE_3}, CNFG_AI::AI_03.VALUE.A_NAME, CNFG_AI::AI_03.PCT.A_NAME,
     {CNFG_AI03::VAL_A::A_NAME, CNFG_AI03::VAL_B::A_NAME, CNFG_AI03::VAL_C::A_NAME}, CNFG_AI03::AIN_SCLD::A_NAME, CNFG_AI03::AIN_PCT::A_NAME},
    {{CNFG_AI04::VAL_SEL::VALUE_1, CNFG_AI04::VAL_SEL::VALUE_2, CNFG_AI04::VAL_SEL::VALUE_3}, CNFG_AI::AI_04.VALUE.A_NAME, CNFG_AI::AI_04.PCT.A_NAME,
     {CNFG_AI04::VAL_A::A_NAME, CNFG_AI04::VAL_B::A_NAME, CNFG_AI04::VAL_C::A_NAME}, CNFG_AI04::AIN_SCLD::A_NAME, CNFG_AI04::AIN_PCT::A_NAME},
    {{CNFG_AI05::VAL_SEL::VALUE_1, CNFG_AI05::VAL_SEL::VALUE_2, CNFG_AI05::VAL_SEL::VALUE_3}, CNFG_AI::AI_05.VALUE.A_NAME, CNFG_AI::AI_05.PCT.A_NAME,
     {CNFG_AI05::VAL_A::A_NAME, CNFG_AI05::VAL_B::A_NAME, CNFG_AI05::VAL_C::A_NAME}, CNFG_AI05::AIN_SCLD::A_NAME, CNFG_AI05::AIN_PCT::A_NAME},
    {{CNFG_AI06::VAL_SEL::VALUE_1, CNFG_AI06::VAL_SEL::VALUE_2, CNFG_AI06::VAL_SEL::VALUE_3}, CNFG_AI::AI_06.VALUE.A_NAME, CNFG_AI::AI_06.PCT.A_NAME,
     {CNFG_AI06::VAL_A::A_NAME, CNFG_AI06::VAL_B::A_NAME, CNFG_AI06::VAL_C::A_NAME}, CNFG_AI06::AIN_SCLD::A_NAME, CNFG_AI06::AIN_PCT::A_NAME},
    {{CNFG_AI07::VAL_SEL::VALUE_1, CNFG_AI07::VAL_SEL::VALUE_2, CNFG_AI07::VAL_SEL::VALUE_3}, CNFG_AI::AI_07.VALUE.A_NAME, CNFG_AI::AI_07.PCT.A_NAME,
     {CNFG_AI07::VAL_A::A_NAME, CNFG_AI07::VAL_B::A_NAME, CNFG_AI07::VAL_C::A_NAME}, CNFG_AI07::AIN_SCLD::A_NAME, CNFG_AI07::AIN_PCT::A_NAME},
    {{CNFG_AI08::VAL_SEL::VALUE_1, CNFG_AI08::VAL_SEL::VALUE_2, CNFG_AI08::VAL_SEL::VALUE_3}, CNFG_AI::AI_08.VALUE.A_NAME, CNFG_AI::AI_08.PCT.A_NAME,
     {CNFG_AI08::VAL_A::A_NAME, CNFG_AI08::VAL_B::A_NAME, CNFG_AI08::VAL_C::A_NAME}, CNFG_AI08::AIN_SCLD::A_NAME, CNFG_AI08::AIN_PCT::A_NAME},
    {{CNFG_AI09::VAL_SEL::VALUE_1, CNFG_AI09::VAL_SEL::VALUE_2, CNFG_AI09::VAL_SEL::VALUE_3}, CNFG_AI::AI_09.VALUE.A_NAME, CNFG_AI::AI_09.PCT.A_NAME,
     {CNFG_AI09::VAL_A::A_NAME, CNFG_AI09::VAL_B::A_NAME, CNFG_AI09::VAL_C::A_NAME}, CNFG_AI09::AIN_SCLD::A_NAME, CNFG_AI09::AIN_PCT::A_NAME},
    {{CNFG_AI10::VAL_SEL::VALUE_1, CNFG_AI10::VAL_SEL::VALUE_2, CNFG_AI10::VAL_SEL::VALUE_3}, CNFG_AI::AI_10.VALUE.A_NAME, CNFG_AI::AI_10.PCT.A_NAME,
     {CNFG_AI10::VAL_A::A_NAME, CNFG_AI10::VAL_B::A_NAME, CNFG_AI10::VAL_C::A_NAME}, CNFG_AI10::AIN_SCLD::A_NAME, CNFG_AI10::AIN_PCT::A_NAME},
    {{CNFG_AI11::VAL_SEL::VALUE_1, CNFG_AI11::VAL_SEL::VALUE_2, CNFG_AI11::VAL_SEL::VALUE_3}, CNFG_AI::AI_11.VALUE.A_NAME, CNFG_AI::AI_11.PCT.A_NAME,
     {CNFG_AI11::VAL_A::A_NAME, CNFG_AI11::VAL_B::A_NAME, CNFG_AI11::VAL_C::A_NAME}, CNFG_AI11::AIN_SCLD::A_NAME, CNFG_AI11::AIN_PCT::A_NAME},
    {{CNFG_AI12::VAL_SEL::VALUE_1, CNFG_AI12::VAL_SEL::VALUE_2, CNFG_AI12::VAL_SEL::VALUE_3}, CNFG_AI::AI_12.VALUE.A_NAME, CNFG_AI::AI_12.PCT.A_NAME,
     {CNFG_AI12::VAL_A::A_NAME, CNFG_AI12::VAL_B::A_NAME, CNFG_AI12::VAL_C::A_NAME}, CNFG_AI12::AIN_SCLD::A_NAME, CNFG_AI12::AIN_PCT::A_NAME},
    {{CNFG_AI13::VAL_SEL::VALUE_1, CNFG_AI13::VAL_SEL::VALUE_2, CNFG_AI13::VAL_SEL::VALUE_3}, CNFG_AI::AI_13.VALUE.A_NAME, CNFG_AI::AI_13.PCT.A_NAME,
     {CNFG_AI13::VAL_A::A_NAME, CNFG_AI13::VAL_B::A_NAME, CNFG_AI13::VAL_C::A_NAME}, CNFG_AI13::AIN_SCLD::A_NAME, CNFG_AI13::AIN_PCT::A_NAME},
    {{CNFG_AI14::VAL_SEL::VALUE_1, CNFG_AI14::VAL_SEL::VALUE_2, CNFG_AI14::VAL_SEL::VALUE_3}, CNFG_AI::AI_14.VALUE.A_NAME, CNFG_AI::AI_14.PCT.A_NAME,
     {CNFG_AI14::VAL_A::A_NAME, CNFG_AI14::VAL_B::A_NAME, CNFG_AI14::VAL_C::A_NAME}, CNFG_AI14::AIN_SCLD::A_NAME, CNFG_AI14::AIN_PCT::A_NAME},
    {{CNFG_AI15::VAL_SEL::VALUE_1, CNFG_AI15::VAL_SEL::VALUE_2, CNFG_AI15::VAL_SEL::VALUE_3}, CNFG_AI::AI_15.VALUE.A_NAME, CNFG_AI::AI_15.PCT.A_NAME,
     {CNFG_AI15::VAL_A::A_NAME, CNFG_AI15::VAL_B::A_NAME, CNFG_AI15::VAL_C::A_NAME}, CNFG_AI15::AIN_SCLD::A_NAME, CNFG_AI15::AIN_PCT::A_NAME},
    {{CNFG_AI16::VAL_SEL::VALUE_1, CNFG_AI16::VAL_SEL::VALUE_2, CNFG_AI16::VAL_SEL::VALUE_3}, CNFG_AI::AI_16.VALUE.A_NAME, CNFG_AI::AI_16.PCT.A_NAME,
     {CNFG_AI16::VAL_A::A_NAME, CNFG_AI16::VAL_B::A_NAME, CNFG_AI16::VAL_C::A_NAME}, CNFG_AI16::AIN_SCLD::A_NAME, CNFG_AI16::AIN_PCT::A_NAME},
    {{CNFG_AI17::VAL_SEL::VALUE_1, CNFG_AI17::VAL_SEL::VALUE_2, CNFG_AI17::VAL_SEL::VALUE_3}, CNFG_AI::AI_17.VALUE.A_NAME, CNFG_AI::AI_17.PCT.A_NAME,
     {CNFG_AI17::VAL_A::A_NAME, CNFG_AI17::VAL_B::A_NAME, CNFG_AI17::VAL_C::A_NAME}, CNFG_AI17::AIN_SCLD::A_NAME, CNFG_AI17::AIN_PCT::A_NAME},
    {{CNFG_AI18::VAL_SEL::VALUE_1, CNFG_AI18::VAL_SEL::VALUE_2, CNFG_AI18::VAL_SEL::VALUE_3}, CNFG_AI::AI_18.VALUE.A_NAME, CNFG_AI::AI_18.PCT.A_NAME,
     {CNFG_AI18::VAL_A::A_NAME, CNFG_AI18::VAL_B::A_NAME, CNFG_AI18::VAL_C::A_NAME}, CNFG_AI18::AIN_SCLD::A_NAME, CNFG_AI18::AIN_PCT::A_NAME},
    {{CNFG_AI19::VAL_SEL::VALUE_1, CNFG_AI19::VAL_SEL::VALUE_2, CNFG_AI19::VAL_SEL::VALUE_3}, CNFG_AI::AI_19.VALUE.A_NAME, CNFG_AI::AI_19.PCT.A_NAME,
     {CNFG_AI19::VAL_A::A_NAME, CNFG_AI19::VAL_B::A_NAME, CNFG_AI19::VAL_C::A_NAME}, CNFG_AI19::AIN_SCLD::A_NAME, CNFG_AI19::AIN_PCT::A_NAME},
    {{CNFG_AI20::VAL_SEL::VALUE_1, CNFG_AI20::VAL_SEL::VALUE_2, CNFG_AI20::VAL_SEL::VALUE_3}, CNFG_AI::AI_20.VALUE.A_NAME, CNFG_AI::AI_20.PCT.A_NAME,
     {CNFG_AI20::VAL_A::A_NAME, CNFG_AI20::VAL_B::A_NAME, CNFG_AI20::VAL_C::A_NAME}, CNFG_AI20::AIN_SCLD::A_NAME, CNFG_AI20::AIN_PCT::A_NAME},
    {{CNFG_AI21::VAL_SEL::VALUE_1, CNFG_AI21::VAL_SEL::VALUE_2, CNFG_AI21::VAL_SEL::VALUE_3}, CNFG_AI::AI_21.VALUE.A_NAME, CNFG_AI::AI_21.PCT.A_NAME,
     {CNFG_AI21::VAL_A::A_NAME, CNFG_AI21::VAL_B::A_NAME, CNFG_AI21::VAL_C::A_NAME}, CNFG_AI21::AIN_SCLD::A_NAME, CNFG_AI21::AIN_PCT::A_NAME},
    {{CNFG_AI22::VAL_SEL::VALUE_1, CNFG_AI22::VAL_SEL::VALUE_2, CNFG_AI22::VAL_SEL::VALUE_3}, CNFG_AI::AI_22.VALUE.A_NAME, CNFG_AI::AI_22.PCT.A_NAME,
     {CNFG_AI22::VAL_A::A_NAME, CNFG_AI22::VAL_B::A_NAME, CNFG_AI22::VAL_C::A_NAME}, CNFG_AI22::AIN_SCLD::A_NAME, CNFG_AI22::AIN_PCT::A_NAME},
    {{CNFG_AI23::VAL_SEL::VALUE_1, CNFG_AI23::VAL_SEL::VALUE_2, CNFG_AI23::VAL_SEL::VALUE_3}, CNFG_AI::AI_23.VALUE.A_NAME, CNFG_AI::AI_23.PCT.A_NAME,
     {CNFG_AI23::VAL_A::A_NAME, CNFG_AI23::VAL_B::A_NAME, CNFG_AI23::VAL_C::A_NAME}, CNFG_AI23::AIN_SCLD::A_NAME, CNFG_AI23::AIN_PCT::A_NAME},
    {{CNFG_AI24::VAL_SEL::VALUE_1, CNFG_AI24::VAL_SEL::VALUE_2, CNFG_AI24::VAL_SEL::VALUE_3}, CNFG_AI::AI_24.VALUE.A_NAME, CNFG_AI::AI_24.PCT.A_NAME,
     {CNFG_AI24::VAL_A::A_NAME, CNFG_AI24::VAL_B::A_NAME, CNFG_AI24::VAL_C::A_NAME}, CNFG_AI24::AIN_SCLD::A_NAME, CNFG_AI24::AIN_PCT::A_NAME},
    {{CNFG_AI25::VAL_SEL::VALUE_1, CNFG_AI25::VAL_SEL::VALUE_2, CNFG_AI25::VAL_SEL::VALUE_3}, CNFG_AI::AI_25.VALUE.A_NAME, CNFG_AI::AI_25.PCT.A_NAME,
     {CNFG_AI25::VAL_A::A_NAME, CNFG_AI25::VAL_B::A_NAME, CNFG_AI25::VAL_C::A_NAME}, CNFG_AI25::AIN_SCLD::A_NAME, CNFG_AI25::AIN_PCT::A_NAME},
    {{CNFG_AI26::VAL_SEL::VALUE_1, CNFG_AI26::VAL_SEL::VALUE_2, CNFG_AI26::VAL_SEL::VALUE_3}, CNFG_AI::AI_26.VALUE.A_NAME, CNFG_AI::AI_26.PCT.A_NAME,
     {CNFG_AI26::VAL_A::A_NAME, CNFG_AI26::VAL_B::A_NAME, CNFG_AI26::VAL_C::A_NAME}, CNFG_AI26::AIN_SCLD::A_NAME, CNFG_AI26::AIN_PCT::A_NAME},
    {{CNFG_AI27::VAL_SEL::VALUE_1, CNFG_AI27::VAL_SEL::VALUE_2, CNFG_AI27::VAL_SEL::VALUE_3}, CNFG_AI::AI_27.VALUE.A_NAME, CNFG_AI::AI_27.PCT.A_NAME,
     {CNFG_AI27::VAL_A::A_NAME, CNFG_AI27::VAL_B::A_NAME, CNFG_AI27::VAL_C::A_NAME}, CNFG_AI27::AIN_SCLD::A_NAME, CNFG_AI27::AIN_PCT::A_NAME},
    {{CNFG_AI28::VAL_SEL::VALUE_1, CNFG_AI28::VAL_SEL::VALUE_2, CNFG_AI28::VAL_SEL::VALUE_3}, CNFG_AI::AI_28.VALUE.A_NAME, CNFG_AI::AI_28.PCT.A_NAME,
     {CNFG_AI28::VAL_A::A_NAME, CNFG_AI28::VAL_B::A_NAME, CNFG_AI28::VAL_C::A_NAME}, CNFG_AI28::AIN_SCLD::A_NAME, CNFG_AI28::AIN_PCT::A_NAME},
    {{CNFG_AI29::VAL_SEL::VALUE_1, CNFG_AI29::VAL_SEL::VALUE_2, CNFG_AI29::VAL_SEL::VALUE_3}, CNFG_AI::AI_29.VALUE.A_NAME, CNFG_AI::AI_29.PCT.A_NAME,
     {CNFG_AI29::VAL_A::A_NAME, CNFG_AI29::VAL_B::A_NAME, CNFG_AI29::VAL_C::A_NAME}, CNFG_AI29::AIN_SCLD::A_NAME, CNFG_AI29::AIN_PCT::A_NAME},
    {{CNFG_AI30::VAL_SEL::VALUE_1, CNFG_AI30::VAL_SEL::VALUE_2, CNFG_AI30::VAL_SEL::VALUE_3}, CNFG_AI::AI_30.VALUE.A_NAME, CNFG_AI::AI_30.PCT.A_NAME,
     {CNFG_AI30::VAL_A::A_NAME, CNFG_AI30::VAL_B::A_NAME, CNFG_AI30::VAL_C::A_NAME}, CNFG_AI30::AIN_SCLD::A_NAME, CNFG_AI30::AIN_PCT::A_NAME},
    {{CNFG_AI31::VAL_SEL::VALUE_1, CNFG_AI31::VAL_SEL::VALUE_2, CNFG_AI31::VAL_SEL::VALUE_3}, CNFG_AI::AI_31.VALUE.A_NAME, CNFG_AI::AI_31.PCT.A_NAME,
     {CNFG_AI31::VAL_A::A_NAME, CNFG_AI31::VAL_B::A_NAME, CNFG_AI31::VAL_C::A_NAME}, CNFG_AI31::AIN_SCLD::A_NAME, CNFG_AI31::AIN_PCT::A_NAME},
    {{CNFG_AI32::VAL_SEL::VALUE_1, CNFG_AI32::VAL_SEL::VALUE_2, CNFG_AI32::VAL_SEL::VALUE_3}, CNFG_AI::AI_32.VALUE.A_NAME, CNFG_AI::AI_32.PCT.A_NAME,
     {CNFG_AI32::VAL_A::A_NAME, CNFG_AI32::VAL_B::A_NAME, CNFG_AI32::VAL_C::A_NAME}, CNFG_AI32::AIN_SCLD::A_NAME, CNFG_AI32::AIN_PCT::A_NAME},
    {{CNFG_AI33::VAL_SEL::VALUE_1, CNFG_AI33::VAL_SEL::VALUE_2, CNFG_AI33::VAL_SEL::VALUE_3}, CNFG_AI::AI_33.VALUE.A_NAME, CNFG_AI::AI_33.PCT.A_NAME,
     {CNFG_AI33::VAL_A::A_NAME, CNFG_AI33::VAL_B::A_NAME, CNFG_AI33::VAL_C::A_NAME}, CNFG_AI33::AIN_SCLD::A_NAME, CNFG_AI33::AIN_PCT::A_NAME},
    {{CNFG_AI34::VAL_SEL::VALUE_1, CNFG_AI34::VAL_SEL::VALUE_2, CNFG_AI34::VAL_SEL::VALUE_3}, CNFG_AI::AI_34.VALUE.A_NAME, CNFG_AI::AI_34.PCT.A_NAME,
     {CNFG_AI34::VAL_A::A_NAME, CNFG_AI34::VAL_B::A_NAME, CNFG_AI34::VAL_C::A_NAME}, CNFG_AI34::AIN_SCLD::A_NAME, CNFG_AI34::AIN_PCT::A_NAME},
    {{CNFG_AI35::VAL_SEL::VALUE_1, CNFG_AI35::VAL_SEL::VALUE_2, CNFG_AI35::VAL_SEL::VALUE_3}, CNFG_AI::AI_35.VALUE.A_NAME, CNFG_AI::AI_35.PCT.A_NAME,
     {CNFG_AI35::VAL_A::A_NAME, CNFG_AI35::VAL_B::A_NAME, CNFG_AI35::VAL_C::A_NAME}, CNFG_AI35::AIN_SCLD::A_NAME, CNFG_AI35::AIN_PCT::A_NAME},
    {{CNFG_AI36::VAL_SEL::VALUE_1, CNFG_AI36::VAL_SEL::VALUE_2, CNFG_AI36::VAL_SEL::VALUE_3}, CNFG_AI::AI_36.VALUE.A_NAME, CNFG_AI::AI_36.PCT.A_NAME,
     {CNFG_AI36::VAL_A::A_NAME, CNFG_AI36::VAL_B::A_NAME, CNFG_AI36::VAL_C::A_NAME}, CNFG_AI36::AIN_SCLD::A_NAME, CNFG_AI36::AIN_PCT::A_NAME},
};

// Section values A, B (first = 0, count 2) or C and the user block's values (first = 2).
void copy(int k, int first, int last) {
    const Copies& c = kCopies[k];
    for (int s = first; s < 3 && s <= last; ++s) c.val[s].set(c.value[s].get());
    if (last >= 2) {
        c.ain_scld.set(c.scaled.get());
        c.ain_pct.set(c.pct.get());
    }
}

// Manual demand n: edge reset on the force-enable latch, clamp once every group has run with
// the master, the real copy and, in calibration mode, the rate limit.
void manual_demand(const blk::TunableIntBlock& t, Bool edge, BoolIn latch_r, Real out_real,
                   const blk::RateLimitBlock& rl) {
    if (latch_r.raw() == 1 && edge.raw() == 0) *t.TUNE = 0;
    edge.set(latch_r.raw() == 1);
    blk::tunable(t, -10, 110, 1, AllRgExecutedwMMM);
    out_real.set(static_cast<float>(*t.SAMP_TUNE));
    const float rate = R40::IFACE_IN_DRVPAK::MANUL_RAT::OUT_1.get();
    blk::rate_limit(rl, out_real.get(), rate, rate, ::blk::DT_R40, R40::IFACE_IN_DRVPAK::CALMODE_DL::ZMINUS1_B.raw() == 1 ? 1 : 0);
}

}  // namespace

namespace app::CNFG_AI01 {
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
void aisig_copies_ab() { copy(6, 0, 1); }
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
void aisig_copies_ab() { copy(16, 0, 1); }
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
void aisig_copies_ab() { copy(26, 0, 1); }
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
void aisig_copies() { copy(35, 0, 2); }
}

namespace app::CHASSIS {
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
void aisig_c5_flags() {
    C5HEALTHY::NOT.set(!R40::C1_A05_AIO::A5MODFLT_AND::AND.get());
    CH0UT11_OVRD::OR.set(R40::C1_A05_AIO::DIS_KC::OR.get() || R40::CNFG_AO::AO_11_DISABL::B_NAME.get());
}
}  // namespace app::C1_A05_AIO

namespace app::IFACE_IN_DRVPAK {
void aisig_manual_demands() {
    manual_demand(ACT1_MANDMD::blk, ACT1_MANDMD::st::PREV_TRIG, R40::CNFGIACT1::FRC_ENBL::LATCH_R,
                  MANUL_DMD1::OUT_1, CNFGIACT1::RL_TUNE::blk);
    manual_demand(ACT2_MANDMD::blk, ACT2_MANDMD::st::PREV_TRIG, R40::CNFGIACT2::FRC_ENBL::LATCH_R,
                  MANUL_DMD2::OUT_1, CNFGIACT2::RL_TUNE::blk);
}
}  // namespace app::IFACE_IN_DRVPAK

namespace app::BRKR_LOGIC {
void aisig_rtd_os() { blk::one_shot(RTD_OS::blk, rd::R40::FREQ::ISOCH::AND.raw(), 0.1f, 0, ::blk::DT_R40); }
}  // namespace app::BRKR_LOGIC
