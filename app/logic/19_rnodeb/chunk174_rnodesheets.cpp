// The sheet tails that open the first remote-node configuration chunk of the slow pass (R160,
// every 0.16 s), in this order: which limit holds the LP valve, the repeating blink reset, the
// option texts, the test switches, and the six empty custom code calls. Values of the 10 ms and
// 80 ms groups are read as those groups left them when this R160 frame started.
#include "appgen/sheets/VLV_CNTRL.h"
#include "appgen/sheets/X_RESET.h"
#include "appgen/sheets/ZZ.h"
#include "appgen/sheets/ZZ_TEST.h"
#include "appgen/sheets/_GENERIC.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/custom_blocks.h"

namespace app::VLV_CNTRL {

// VLV_CNTRL.LP_MAP_LIM.B_SW and VLV_CNTRL.NOT_MANUAL.NOT come from the chunk before (same pass);
// the limiter flags from the 10 ms group.
void vlvcntrl_lp_flags() {
    namespace r = rd::R160;
    LP_MAP_LIMIT::AND.set(blk::and_gate({LP_MAP_LIM::B_SW.raw(), NOT_MANUAL::NOT.raw()}));
    LP_VLV_LMTR::B_NAME.set(r::IFACE_OUT_VLV::LP_LIM_CNTRL::B_NAME.get());
    LP_MAP_LIM_OR::OR.set(blk::or_gate({LP_MAP_LIMIT::AND.raw(), LP_VLV_LMTR::B_NAME.raw()}));
    LP_LIM_CNTRL::B_NAME.set(LP_MAP_LIM_OR::OR.get());
    LP_NOT_LIM::NOT.set(blk::not_gate(LP_MAP_LIM::B_SW.raw()));
    LP_RAT_LIM::B_NAME.set(r::IFACE_OUT_VLV::LP_RL_CNTRL::B_NAME.get());
    LP_RL_CNTRL::AND.set(blk::and_gate({LP_RAT_LIM::B_NAME.raw(), LP_NOT_LIM::NOT.raw()}));
    LP_RAT_LIM_CNTRL::B_NAME.set(LP_RL_CNTRL::AND.get());
}

}  // namespace app::VLV_CNTRL

namespace app::X_RESET {

namespace {
// The pulse length of the blink reset, seconds (two slow passes).
constexpr float kBlinkPulse_s = 0.2f;
}  // namespace

// The count runs while the negated pulse from the 80 ms group is 1; the pulse starts in the pass
// the count runs out. No drop-out delay: the count resets as soon as the pulse comes back.
void xreset_blink() {
    blk::delay_timer(BLNK_RST::blk, rd::R160::X_RESET::N_BLINK2::NOT.raw(), BLNK_RST::DLY_TIME.get(), 0.0f,
                     blk::DT_R160);
    blk::one_shot(BLINK_RST2::blk, BLNK_RST::DELAY.raw(), kBlinkPulse_s, 0, blk::DT_R160);
}

}  // namespace app::X_RESET

namespace app::ZZ {

void zz_texts() {
    ACKN_BUTT::S_NAME.set("Have Reset pulse as ACKN cmd");
    EVENT_ACTS::S_NAME.set("All events actions can be adjusted");
    STOP_APP::S_NAME.set("Allow Stop Application w/ Turbine Run");
    TSTAMP_AIS::S_NAME.set("Enable Time-Stamping on AI's");
}

}  // namespace app::ZZ

namespace app::ZZ_TEST {

// B_SW1: the stored NO value while CTRL is on, else the application's I/O-lock command; the
// scheduler copies it into the lock request every tick. INHIB: the stored switch and autorun.
void zztest_switches() {
    namespace r = rd::R160;
    B_SW1::B_SW.set(blk::select2(B_SW1::CTRL.raw(), B_SW1::NO.raw(), r::MASTER::IOLOCK_CMD::B_NAME.raw()));
    INHIB::AND.set(blk::and_gate({INHIB::IN_1.raw(), r::MASTER::AUTORUN_SW::B_SW.raw()}));
}

}  // namespace app::ZZ_TEST

namespace app::_GENERIC {

// The companion entry points write nothing; the outputs keep their start value 0.
void generic_calls() {
    _62671fd378114649bc9b0a8b71f51ec8(C1::A_OUT_1.addr(), C1::I_OUT_1.addr(), C1::B_OUT_1.addr());
    _72ac05375f964261bb2f91862562b5c8(C2::A_OUT_1.addr(), C2::I_OUT_1.addr(), C2::B_OUT_1.addr());
    _77ba5a57cdff47299be844ba30a91762(C3::A_OUT_1.addr(), C3::I_OUT_1.addr(), C3::B_OUT_1.addr());
    _aec5427779d14460be61783db42fe06f(C4::A_OUT_1.addr(), C4::I_OUT_1.addr(), C4::B_OUT_1.addr());
    _e1b236f2b6d243ec9a699da860b26b43(C5::A_OUT_1.addr(), C5::I_OUT_1.addr(), C5::B_OUT_1.addr());
    _efeb5802cc794b8499ca4df50a574719(C6::A_OUT_1.addr(), C6::I_OUT_1.addr(), C6::B_OUT_1.addr());
}

}  // namespace app::_GENERIC
