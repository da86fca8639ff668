// Manual valve operator commands (160 ms group): the raise and lower commands held 60 s, the
// go-to pulse that takes the entered position, and the LP raise, lower and go-to actions.
#include <array>

#include "appgen/sheets/HP_MAN_RAMP.h"
#include "appgen/sheets/IFACE_IN_HP_MAN.h"
#include "appgen/sheets/IFACE_IN_LP_MAN.h"
#include "appgen/sheets/LP_MAN_RAMP.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"

namespace {
constexpr float kCommandHold_s = 60.0f;   // a written raise or lower command lasts this long
}  // namespace

namespace app::HP_MAN_RAMP {

void hpvalve_manual_hp_commands() {
    namespace cmd = ::app::IFACE_IN_HP_MAN::RSE_LWR;
    blk::one_shot(GOTO_OS::blk, GOTO_OS::TRIGGER.raw(), GOTO_OS::DLY_TIME.get(), 0, blk::DT_R160);
    if (GOTO_OS::ONE_SHOT.get()) ENTR_SETPT_A_SW::A_SW.set(ENTR_SETPT::SAMP_TUNE.get());
    blk::hmi_command(cmd::OUT_1.addr(), cmd::IN_1.addr(), cmd::st::TMR[0].addr(), kCommandHold_s, blk::DT_R160);
    blk::hmi_command(cmd::OUT_2.addr(), cmd::IN_2.addr(), cmd::st::TMR[1].addr(), kCommandHold_s, blk::DT_R160);
    LWR_CMD::B_NAME.set(cmd::OUT_2.get());
}

}  // namespace app::HP_MAN_RAMP

namespace app::LP_MAN_RAMP {

namespace {
template <size_t N>
void lp_act(const blk::ActionBlock& b, int32_t act_q, int32_t in, const std::array<int32_t, N>& rst) {
    blk::action(b, act_q, in, rst, 0.0f, blk::DT_R160);
}
}  // namespace

void hpvalve_manual_lp_commands() {
    namespace cmd = ::app::IFACE_IN_LP_MAN::RSE_LWR;
    namespace r = ::app::LP_MAN_RAMP::rd::R160;
    blk::hmi_command(cmd::OUT_1.addr(), cmd::IN_1.addr(), cmd::st::TMR[0].addr(), kCommandHold_s, blk::DT_R160);
    blk::hmi_command(cmd::OUT_2.addr(), cmd::IN_2.addr(), cmd::st::TMR[1].addr(), kCommandHold_s, blk::DT_R160);
    LWR_CMD::B_NAME.set(cmd::OUT_2.get());
    RSE_CMD::B_NAME.set(cmd::OUT_1.get());
    blk::one_shot(GOTO_OS::blk, GOTO_OS::TRIGGER.raw(), GOTO_OS::DLY_TIME.get(), 0, blk::DT_R160);
    const int32_t disabled = r::MAN_ENBL::DISABLED::NOT.raw();
    lp_act(GOTO_CMD::blk, GOTO_CMD::ACT_Q.get(), GOTO_OS::ONE_SHOT.raw(),
           std::array<int32_t, 4>{r::LP_MAN_RAMP::P_LIM_5_Z::ZMINUS1_B.raw(), disabled, LWR_CMD::B_NAME.raw(),
                                  RSE_CMD::B_NAME.raw()});
    RSE_CMD_NOT::NOT.set(!RSE_CMD::B_NAME.get());
    LWR_CMD_NOT::NOT.set(!LWR_CMD::B_NAME.get());
    if (disabled == 1) {
        RAISE::B_ACTION.set(false);
        LOWER::B_ACTION.set(false);
    } else {
        // As the HP commands: a raise given in the same pass wins over a lower.
        const int32_t lower_only = blk::and_gate({LWR_CMD::B_NAME.raw(), RSE_CMD_NOT::NOT.raw()});
        lp_act(RAISE::blk, blk::Q_S, RSE_CMD::B_NAME.raw(),
               std::array<int32_t, 3>{lower_only, GOTO_CMD::B_ACTION.raw(), RSE_CMD_NOT::NOT.raw()});
        lp_act(LOWER::blk, blk::Q_S, LWR_CMD::B_NAME.raw(),
               std::array<int32_t, 3>{RAISE::B_ACTION.raw(), GOTO_CMD::B_ACTION.raw(), LWR_CMD_NOT::NOT.raw()});
    }
}

}  // namespace app::LP_MAN_RAMP
