// Signal side of the analog input user blocks (R40): the voted loop current scaled to
// engineering units, fraction and percent of range, spike masking on the percent rate, the
// channel filter, the filtered percent and its rate.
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
#include "app/logic/06_ai/ai_signal_path.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"

#include <cmath>

namespace {


// Gathers the addresses of the SIG_DERIV outputs and its two state cells. The struct is rebuilt at
// each call but points into the user block, so the tuning in aisig_rate_tune and the steps in
// aisig_path work on the same filter.
blk::LagFilterBlock rate_filter(const app::ub::AnalogInputUserBlock& u) {
    return {u.SIG_DERIV.LAG.addr(), u.SIG_DERIV.DERIV.addr(), u.SIG_DERIV.st_r[0].addr(),
            u.SIG_DERIV.st_r[1].addr()};
}

// A non-finite value becomes 0 and raises the alarm.
float finite_or_alarm(float v, bool& alm) {
    // NaN and both infinities fall through. The flag is raised here but not cleared for a finite
    // value, so one alm can be passed through several checks and keeps an earlier alarm.
    if (std::isfinite(v)) return v;
    alm = true;
    return 0.0f;
}

// Hands the voted current to two readers: the sheet's own value cell and the user block's MA, from
// which aisig_path scales. It has to run after the input's vote and before aisig_signal, or the
// scaling works on the previous pass's current.
void copy_ma(const app::ub::AnalogInputUserBlock& u, app::RealIn a_3_rm, app::Real val) {
    val.set(a_3_rm.get());
    u.MA.A_NAME.set(a_3_rm.get());
}

}  // namespace

namespace app::ub {

// The signal path at the period dt of the group the instance runs in (R40 for the local inputs,
// R80 for the remote ones).
void aisig_path(const AnalogInputUserBlock& u, float dt) {
    // Scaling: 4 mA is MIN, 20 mA is MAX; no limiting outside the range.
    const float mn = u.rd___ub__MIN__SAMP_TUNE.get(), mx = u.rd___ub__MAX__SAMP_TUNE.get();
    // 0.0625 is 1/16, the inverse of the 16 mA span. 12 mA gives 8 * 0.0625 = 0.5, and 3.2 mA
    // gives -0.05, which is passed on as it is.
    const float f = (u.MA.A_NAME.get() - 4.0f) * 0.0625f;
    // Starts from the stored alarm rather than from false, so an alarm once raised stays set
    // across later passes with finite values.
    bool alm = u.SCALED.ALM.get();
    // The three results are checked one by one because f can be finite while eng is not, for
    // example with a MAX that is not finite. Fraction and percent then stay usable. With MIN 0,
    // MAX 200 and f = 0.5 the result is 100.
    const float eng = finite_or_alarm(mn + f * (mx - mn), alm);
    const float frac = finite_or_alarm(f, alm);
    const float pct = finite_or_alarm(f * 100.0f, alm);
    u.SCALED.A_OUT_1.set(eng);
    u.SCALED.A_OUT_2.set(frac);
    u.SCALED.A_OUT_3.set(pct);
    // Stored after the third check, so a fault in one of the three results is enough to raise it.
    u.SCALED.ALM.set(alm);
    // Spike detection on the percent rate; a spike is replaced by the value of three passes ago.
    blk::lag_filter(rate_filter(u), pct, dt);
    // The magnitude lets one positive limit catch falling spikes as well as rising ones. The rate
    // is taken from the percent value, so the limit does not depend on the input's engineering
    // range. DERIV must already have been refreshed by the lag filter step above.
    u.ABSOL_DER.ABSOLUTE.set(std::fabs(u.SIG_DERIV.DERIV.get()));
    // The last argument is the hysteresis, zero here, so the spike flag has no dead band around
    // the limit.
    blk::real_compare(u.TOO_HI.A_COMPARE.addr(), u.TOO_HI.A_EQUAL.addr(), u.ABSOL_DER.ABSOLUTE.get(),
                      u.TOO_HI.IN_2.get(), 0.0f);
    // With masking switched off the rate and the comparison are still worked out, but they no
    // longer affect the value.
    u.FLTR_MASK.AND.set(u.TOO_HI.A_COMPARE.get() && u.rd___ub__MASK_ON__OR.get());
    // The replacement touches just the engineering value. SCALED keeps the unmasked fraction and
    // percent, so a spike still reaches aisig_pct_lag. The rate filter also goes on seeing the raw
    // percent, which lets the mask drop out once the rate has settled.
    u.A_SW.A_SW.set(u.FLTR_MASK.AND.get() ? u.ZMINUS3.ZMINUS1.get() : eng);
    // Filtering comes after masking, so that a masked spike does not enter the filter's history.
    // The filter setting is read again at each pass, unlike the rate filter's coefficient, which
    // is tuned at start-up.
    blk::variable_lag_filter(u.AI_LAG.blk,
                             u.A_SW.A_SW.get(), u.rd___ub__CH_FILTR__A_NAME.get(), dt);
    u.VALUE.A_NAME.set(u.AI_LAG.LAG_2.get());
}

// The period passed here must equal the one aisig_tune uses, since the rate filter's coefficient
// is worked out for a fixed step.
void aisig_signal(const AnalogInputUserBlock& u) { aisig_path(u, ::blk::DT_R40); }

// The rate filter's coefficient from its saved time constant, once at start-up.
void aisig_rate_tune(const AnalogInputUserBlock& u, float dt) {
    // dt must be the period later given to aisig_path for the same instance. With another period
    // the filtered rate would be wrong, and with it the spike detection.
    blk::lag_filter_tune(rate_filter(u), u.SIG_DERIV.LAG_TAU.get(), dt);
}

// Reads the percent that aisig_path stored, so it belongs after aisig_signal in the pass. It
// shares the CH_FILTR setting with the engineering value. The period is fixed at R40, so an
// instance stepped at another rate cannot use it.
void aisig_pct_lag(const AnalogInputUserBlock& u) {
    blk::variable_lag_filter(u.AI_PCT_LAG.blk,
                             u.SCALED.A_OUT_3.get(), u.rd___ub__CH_FILTR__A_NAME.get(), ::blk::DT_R40);
    u.PCT.A_NAME.set(u.AI_PCT_LAG.LAG_2.get());
}

// This rate comes from the channel-filtered percent in AI_PCT_LAG, not from SIG_DERIV, which
// serves the spike detection. Run it after aisig_pct_lag, otherwise it publishes the rate of the
// pass before.
void aisig_deriv(const AnalogInputUserBlock& u) { u.DERIV.A_NAME.set(u.AI_PCT_LAG.DERIV.get()); }

}  // namespace app::ub

namespace app::CNFG_AI {
// Has to run before the first aisig_signal, which relies on the coefficients set here.
void aisig_tune() {
    for (const app::ub::AnalogInputUserBlock* u : kInputs) app::ub::aisig_rate_tune(*u, ::blk::DT_R40);
}
}  // namespace app::CNFG_AI

namespace app::CNFG_AI01 {
// VAL_SEL is looked up in the enclosing sheet namespace, so the same text names a different vote
// output in each of these functions. The user block and the value cell carry the input number
// themselves and must match the namespace.
void aisig_ma() { copy_ma(CNFG_AI::AI_01, VAL_SEL::A_3_RM, AI01_VAL::A_NAME); }
}
namespace app::CNFG_AI02 {
void aisig_ma() { copy_ma(CNFG_AI::AI_02, VAL_SEL::A_3_RM, AI02_VAL::A_NAME); }
}
namespace app::CNFG_AI03 {
void aisig_ma() { copy_ma(CNFG_AI::AI_03, VAL_SEL::A_3_RM, AI03_VAL::A_NAME); }
}
namespace app::CNFG_AI04 {
void aisig_ma() { copy_ma(CNFG_AI::AI_04, VAL_SEL::A_3_RM, AI04_VAL::A_NAME); }
}
namespace app::CNFG_AI05 {
void aisig_ma() { copy_ma(CNFG_AI::AI_05, VAL_SEL::A_3_RM, AI05_VAL::A_NAME); }
}
namespace app::CNFG_AI06 {
void aisig_ma() { copy_ma(CNFG_AI::AI_06, VAL_SEL::A_3_RM, AI06_VAL::A_NAME); }
}
namespace app::CNFG_AI07 {
void aisig_ma() { copy_ma(CNFG_AI::AI_07, VAL_SEL::A_3_RM, AI07_VAL::A_NAME); }
}
namespace app::CNFG_AI08 {
void aisig_ma() { copy_ma(CNFG_AI::AI_08, VAL_SEL::A_3_RM, AI08_VAL::A_NAME); }
}
namespace app::CNFG_AI09 {
void aisig_ma() { copy_ma(CNFG_AI::AI_09, VAL_SEL::A_3_RM, AI09_VAL::A_NAME); }
}
namespace app::CNFG_AI10 {
void aisig_ma() { copy_ma(CNFG_AI::AI_10, VAL_SEL::A_3_RM, AI10_VAL::A_NAME); }
}
namespace app::CNFG_AI11 {
void aisig_ma() { copy_ma(CNFG_AI::AI_11, VAL_SEL::A_3_RM, AI11_VAL::A_NAME); }
}
namespace app::CNFG_AI12 {
void aisig_ma() { copy_ma(CNFG_AI::AI_12, VAL_SEL::A_3_RM, AI12_VAL::A_NAME); }
}
namespace app::CNFG_AI13 {
// The current is copied whether or not the slot-5 module is in use; that condition acts on the
// channel fault in ub_fault, not on the value.
void aisig_ma() { copy_ma(CNFG_AI::AI_13, VAL_SEL::A_3_RM, AI13_VAL::A_NAME); }
}
namespace app::CNFG_AI14 {
void aisig_ma() { copy_ma(CNFG_AI::AI_14, VAL_SEL::A_3_RM, AI14_VAL::A_NAME); }
}
namespace app::CNFG_AI15 {
void aisig_ma() { copy_ma(CNFG_AI::AI_15, VAL_SEL::A_3_RM, AI15_VAL::A_NAME); }
}
namespace app::CNFG_AI16 {
void aisig_ma() { copy_ma(CNFG_AI::AI_16, VAL_SEL::A_3_RM, AI16_VAL::A_NAME); }
}
namespace app::CNFG_AI17 {
void aisig_ma() { copy_ma(CNFG_AI::AI_17, VAL_SEL::A_3_RM, AI17_VAL::A_NAME); }
}
namespace app::CNFG_AI18 {
void aisig_ma() { copy_ma(CNFG_AI::AI_18, VAL_SEL::A_3_RM, AI18_VAL::A_NAME); }
}
namespace app::CNFG_AI19 {
void aisig_ma() { copy_ma(CNFG_AI::AI_19, VAL_SEL::A_3_RM, AI19_VAL::A_NAME); }
}
namespace app::CNFG_AI20 {
void aisig_ma() { copy_ma(CNFG_AI::AI_20, VAL_SEL::A_3_RM, AI20_VAL::A_NAME); }
}
namespace app::CNFG_AI21 {
void aisig_ma() { copy_ma(CNFG_AI::AI_21, VAL_SEL::A_3_RM, AI21_VAL::A_NAME); }
}
namespace app::CNFG_AI22 {
void aisig_ma() { copy_ma(CNFG_AI::AI_22, VAL_SEL::A_3_RM, AI22_VAL::A_NAME); }
}
namespace app::CNFG_AI23 {
void aisig_ma() { copy_ma(CNFG_AI::AI_23, VAL_SEL::A_3_RM, AI23_VAL::A_NAME); }
}
namespace app::CNFG_AI24 {
void aisig_ma() { copy_ma(CNFG_AI::AI_24, VAL_SEL::A_3_RM, AI24_VAL::A_NAME); }
}
namespace app::CNFG_AI25 {
void aisig_ma() { copy_ma(CNFG_AI::AI_25, VAL_SEL::A_3_RM, AI25_VAL::A_NAME); }
}
namespace app::CNFG_AI26 {
void aisig_ma() { copy_ma(CNFG_AI::AI_26, VAL_SEL::A_3_RM, AI26_VAL::A_NAME); }
}
namespace app::CNFG_AI27 {
void aisig_ma() { copy_ma(CNFG_AI::AI_27, VAL_SEL::A_3_RM, AI27_VAL::A_NAME); }
}
namespace app::CNFG_AI28 {
void aisig_ma() { copy_ma(CNFG_AI::AI_28, VAL_SEL::A_3_RM, AI28_VAL::A_NAME); }
}
namespace app::CNFG_AI29 {
void aisig_ma() { copy_ma(CNFG_AI::AI_29, VAL_SEL::A_3_RM, AI29_VAL::A_NAME); }
}
namespace app::CNFG_AI30 {
void aisig_ma() { copy_ma(CNFG_AI::AI_30, VAL_SEL::A_3_RM, AI30_VAL::A_NAME); }
}
namespace app::CNFG_AI31 {
void aisig_ma() { copy_ma(CNFG_AI::AI_31, VAL_SEL::A_3_RM, AI31_VAL::A_NAME); }
}
namespace app::CNFG_AI32 {
void aisig_ma() { copy_ma(CNFG_AI::AI_32, VAL_SEL::A_3_RM, AI32_VAL::A_NAME); }
}
namespace app::CNFG_AI33 {
void aisig_ma() { copy_ma(CNFG_AI::AI_33, VAL_SEL::A_3_RM, AI33_VAL::A_NAME); }
}
namespace app::CNFG_AI34 {
void aisig_ma() { copy_ma(CNFG_AI::AI_34, VAL_SEL::A_3_RM, AI34_VAL::A_NAME); }
}
namespace app::CNFG_AI35 {
void aisig_ma() { copy_ma(CNFG_AI::AI_35, VAL_SEL::A_3_RM, AI35_VAL::A_NAME); }
}
namespace app::CNFG_AI36 {
// Sheet numbers count from 1, while the tables used by the votes count from 0, so this input is
// entry 35 there.
void aisig_ma() { copy_ma(CNFG_AI::AI_36, VAL_SEL::A_3_RM, AI36_VAL::A_NAME); }
}
