// Speed dynamics in use and the speed optimiser's reset flags (R80).
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/SPD_CTRL.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::SPD_CTRL {

// The flags follow the gain choice that spdpid_gains makes in ONLINE_DYN, so they change only when
// this group next runs.
void opti_dynamics() {
    namespace r = rd::R80;
    namespace out = app::IFACE_OUT_SPEED;
    const int32_t online = r::SPD_CTRL::ONLINE_DYN::B_NAME.raw();
    OFFLINE_DYN::NOT.set(::blk::not_gate(online) != 0);
    out::OFFLINE_DYN::B_NAME.set(OFFLINE_DYN::NOT.get());
    // Keeps the curve and no-curve flags below exclusive: online 1, CURVE_USED 1 and OFF_RATIO 1
    // set ONLINE_CURVE alone.
    NO_CURVE::NOT.set(::blk::not_gate(r::SPD_GAINS::CURVE_USED::AND.raw()) != 0);
    // All three on-line flags are 0 while off line.
    ONLINE_NOCURV::AND.set(::blk::and_gate({online, NO_CURVE::NOT.raw(), r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()}));
    ONLINE_CURVE::AND.set(::blk::and_gate({online, r::SPD_GAINS::CURVE_USED::AND.raw(), r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()}));
    // A curve in use blocks this flag even with ON_RATIO true.
    ONLINE_RATIOLIM::AND.set(::blk::and_gate({online, NO_CURVE::NOT.raw(), r::IFACE_OUT_RATIO::ON_RATIO::B_NAME.raw()}));
    out::ONLINE_DYN::B_NAME.set(ONLINE_NOCURV::AND.get());
    out::ONLINE_DYN_CURV::B_NAME.set(ONLINE_CURVE::AND.get());
    out::ONLINE_DYN_RATLIM::B_NAME.set(ONLINE_RATIOLIM::AND.get());
    // Not gated by the online switch here, unlike the three flags above.
    out::USING_OPTIDYN::B_NAME.set(OPTI_STATUS.rd___ub__OPTIDYN_IN_USE__AND.get());
    // The list copies flags written earlier in this pass, so it must stay after them.
    out::ACTIV_DYN::LIST_1.set(out::OFFLINE_DYN::B_NAME.get());
    out::ACTIV_DYN::LIST_2.set(out::ONLINE_DYN::B_NAME.get());
    out::ACTIV_DYN::LIST_3.set(out::ONLINE_DYN_CURV::B_NAME.get());
    out::ACTIV_DYN::LIST_4.set(out::ONLINE_DYN_RATLIM::B_NAME.get());
    out::ACTIV_DYN::LIST_5.set(out::USING_OPTIDYN::B_NAME.get());

    ::blk::real_compare(ENA_TO::A_COMPARE.addr(), ENA_TO::A_EQUAL.addr(), r::SPD_CTRL::ENA_OPTI::R_TIME.get(), ENA_TO::IN_2.get(),
                        ENA_TO::HYSTER.get());
    // Uses A_EQUAL, not A_COMPARE: the timer asks for a reset on reaching IN_2, and the one-shot
    // below gives it a 1 s length.
    AUTO_RST::OR.set(::blk::or_gate({r::SPD_GAINS::RST_ENA::AND.raw(), ENA_TO::A_EQUAL.raw()}));
    ::blk::one_shot(ONE_SHOT::blk, AUTO_RST::OR.raw(), 1.0f, 0, app::kGroupDt[4]);
    INHIBIT::NOT.set(::blk::not_gate(r::IFACE_IN_SPEED::OPTI_GAINS::B_NAME.raw()) != 0);
    // A level, not a pulse: it stays true while ENA_OPTI_DELAY, the enable spdpid_pid hands to the
    // PID, is 1.
    OPTI_FLT_RST::OR.set(::blk::or_gate({r::RESET::RESET::B_NAME.raw(), r::SPD_CTRL::ENA_OPTI_DELAY::DELAY.raw()}));
}

}  // namespace app::SPD_CTRL
