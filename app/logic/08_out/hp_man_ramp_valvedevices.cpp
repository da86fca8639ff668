// Manual HP valve ramp commands (160 ms group). The requests are this pass's values; the
// disable, the target-reached flag and the tracking flag are R10 values of this frame's start.
#include <array>

#include "appgen/sheets/HP_MAN_RAMP.h"
#include "appgen/sheets/IFACE_IN_HP_MAN.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"

namespace app::HP_MAN_RAMP {

namespace {

template <size_t N>
void act(const blk::ActionBlock& b, int32_t act_q, int32_t in, const std::array<int32_t, N>& rst) {
    blk::action(b, act_q, in, rst, 0.0f, ::blk::DT_R160);
}
}  // namespace

void valvedevices_hp_manual() {
    namespace r = rd::R160;
    const int32_t raise_req = r::IFACE_IN_HP_MAN::RSE_LWR::OUT_1.raw();
    const int32_t lower_req = r::HP_MAN_RAMP::LWR_CMD::B_NAME.raw();
    const int32_t disabled = r::MAN_ENBL::DISABLED::NOT.raw();

    RSE_CMD::B_NAME.set(raise_req != 0);
    act(GOTO_CMD::blk, GOTO_CMD::ACT_Q.get(), r::HP_MAN_RAMP::GOTO_OS::ONE_SHOT.raw(),
        std::array<int32_t, 4>{r::HP_MAN_RAMP::P_LIM_5_Z::ZMINUS1_B.raw(), disabled, lower_req, raise_req});
    RSE_CMD_NOT::NOT.set(blk::not_gate(RSE_CMD::B_NAME.raw()));
    LWR_CMD_NOT::NOT.set(blk::not_gate(lower_req));
    if (disabled == 1) {
        RAISE::B_ACTION.set(false);
        LOWER::B_ACTION.set(false);
    } else {
        // A raise given in the same pass wins over a lower: the lower request resets RAISE only
        // without a raise request (without one, RSE_CMD_NOT resets it anyway).
        const int32_t lower_only = blk::and_gate({lower_req, RSE_CMD_NOT::NOT.raw()});
        act(RAISE::blk, blk::Q_S, RSE_CMD::B_NAME.raw(),
            std::array<int32_t, 3>{lower_only, GOTO_CMD::B_ACTION.raw(), RSE_CMD_NOT::NOT.raw()});
        act(LOWER::blk, blk::Q_S, lower_req,
            std::array<int32_t, 3>{RAISE::B_ACTION.raw(), GOTO_CMD::B_ACTION.raw(), LWR_CMD_NOT::NOT.raw()});
    }
    IFACE_IN_HP_MAN::MAN_RATE::A_NAME.set(IFACE_IN_HP_MAN::MAN_RATE::IN.get());
    SOFT_DIS_RATE::MULTIPLY.set(blk::multiply({IFACE_IN_HP_MAN::MAN_RATE::A_NAME.get(), SOFT_DIS_RATE::IN_2.get()}));
    STEP_VLV::B_SW.set(STEP_VLV::CTRL.get() ? GOTO_CMD::B_ACTION.get() : false);
    TRACK_OR::OR.set(blk::or_gate({r::HP_MAN_RAMP::TRACK::B_NAME.raw(), STEP_VLV::B_SW.raw()}));
}

}  // namespace app::HP_MAN_RAMP
