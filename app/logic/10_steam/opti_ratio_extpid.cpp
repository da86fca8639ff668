// Joint tuning of the speed and extraction PIDs through the ratio optimiser: operator commands
// and the joint enable (40 ms), completion and success (80 ms), and the optimiser call that
// sits between the ratio limiter and the valve paths (10 ms).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_IN_VLV.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/OPTI_RATIO.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/sfc.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/custom_blocks.h"

namespace app::OPTI_RATIO {

namespace {
constexpr float kOptiHold = 1.0f;   // operator commands act for 1 s

// Wraps the action block for the 40 ms group, whose time step is fixed here, so it must not be
// called from another rate. The span points into the caller's initializer list, which lives only
// until the call's full expression ends.
void opti_action(const blk::ActionBlock& b, int32_t qualifier, bool in, std::initializer_list<int32_t> rst,
                 float d_time) {
    blk::action(b, qualifier, in ? 1 : 0, std::span<const int32_t>(rst.begin(), rst.size()), d_time,
                ::blk::DT_R40);
}
}  // namespace

// Collects the start and stop conditions, then updates ENA_OPTI, whose output is the joint enable.
// Completion, success and timeout come from the 80 ms optiratio_completion, so they end a run on a
// later pass of this function.
void optiratio_commands() {
    namespace I = app::IFACE_IN_RATIO;
    namespace r = rd::R40;
    blk::hmi_command(I::ANLYZ::OUT_1.addr(), I::ANLYZ::IN_1.addr(), I::ANLYZ::st::TMR[0].addr(), kOptiHold,
                     ::blk::DT_R40);
    blk::hmi_command(I::ANLYZ::OUT_2.addr(), I::ANLYZ::IN_2.addr(), I::ANLYZ::st::TMR[1].addr(), kOptiHold,
                     ::blk::DT_R40);

    ENBL_OPTI_CMD::OR.set(I::ANLYZ::OUT_1.get() || ENBL_OPTI_CMD::IN_2.get());
    // Merges the operator's stop with the time limit. The latter is the equality output of ENA_TO,
    // which optiratio_completion sets when ENA_OPTI's R_TIME equals the IN_2 pin.
    MAN_TO_RST::OR.set(I::ANLYZ::OUT_2.get() || r::OPTI_RATIO::ENA_TO::A_EQUAL.get());

    // A PID optimiser that stops before the joint run completed ends the run.
    const int32_t tuned = r::OPTI_RATIO::TUNED_BOTH::AND.raw();
    // The two PID resets have to be worked out before ENA_OPTI, which takes their fresh B_ACTION
    // outputs in the same pass. Once tuned is set it holds both resets off, so a PID optimiser
    // going idle after a completed run does not count as an early stop.
    S_DSBLD::NOT.set(!r::OPTI_RATIO::S_ENBL_Z::ZMINUS1_B.get());
    opti_action(RST_OPTI_RATIO_S::blk, blk::Q_P, S_DSBLD::NOT.get(), {tuned}, 0.0f);
    P_DSBLD::NOT.set(!r::OPTI_RATIO::P_ENBL_Z::ZMINUS1_B.get());
    opti_action(RST_OPTI_RATIO_P::blk, blk::Q_P, P_DSBLD::NOT.get(), {tuned}, 0.0f);

    // Any one of the eight resets ends the joint run: the block's own pin, stop or timeout, either
    // PID stopping early, success, a request to tune only S or only P, or the ratio function being
    // off.
    opti_action(ENA_OPTI::blk, ENA_OPTI::ACT_Q.get(), ENBL_OPTI_CMD::OR.get(),
                {ENA_OPTI::RST_1.raw(), MAN_TO_RST::OR.raw(), RST_OPTI_RATIO_S::B_ACTION.raw(),
                 RST_OPTI_RATIO_P::B_ACTION.raw(), r::OPTI_RATIO::SUCCESS::AND.raw(),
                 r::OPTI_RATIO::TUNE_S_ONLY_Z::ZMINUS1_B.raw(), r::OPTI_RATIO::TUNE_P_ONLY_Z::ZMINUS1_B.raw(),
                 r::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw()},
                ENA_OPTI::D_TIME.get());
    TUNE_BOTH::B_NAME.set(ENA_OPTI::B_ACTION.get());
    blk::one_shot(TUNE_BOTH_OS::blk, TUNE_BOTH::B_NAME.raw(), 1.0f, 0, ::blk::DT_R40);
}

// The inverse of the joint enable feeds the delay timer in optiratio_completion, which therefore
// times how long the joint run has been off.
void optiratio_not_enabled() { ENBL_BOTH_NOT::NOT.set(!ENA_OPTI::B_ACTION.get()); }

// Judges the run from the optimiser's status in the 80 ms group. SUCCESS resets ENA_OPTI, which
// drops TUNE_BOTH and with it TUNED_BOTH and SUCCESS, so success is a passing signal and not a
// lasting record.
void optiratio_completion() {
    namespace r = rd::R80::OPTI_RATIO;
    blk::int_compare(COMPLETE::EQ.addr(), COMPLETE::GT.addr(), COMPLETE::LT.addr(),
                     r::OPTI_RATIO_STATUS::I_NAME.get(), COMPLETE::IN_2.get());
    blk::delay_timer(DELAY::blk, r::ENBL_BOTH_NOT::NOT.raw(), DELAY::DLY_TIME.get(), 0.0f, ::blk::DT_R80);
    blk::real_compare(ENA_TO::A_COMPARE.addr(), ENA_TO::A_EQUAL.addr(), r::ENA_OPTI::R_TIME.get(),
                      ENA_TO::IN_2.get(), 0.0f);
    // The status counts as completion only while the joint run is enabled; a status left over from
    // an earlier run does not set it. Success also needs both PID accept latches.
    TUNED_BOTH::AND.set(r::TUNE_BOTH::B_NAME.get() && COMPLETE::EQ.get());
    SUCCESS::AND.set(TUNED_BOTH::AND.get() && r::S_ACCEPT::LATCH.get() && r::P_ACCEPT::LATCH.get());
}

// Gathers the limiter and PID signals, runs the optimiser once and passes on its HP demand. It has
// to run after the ratio limiter and before the valve paths, or the valves act on the preceding
// pass's demand.
void optiratio_call() {
    namespace r = rd::R10;
    const auto& c = RUN_OPTI_RATIO._C_FUNC;
    // The optimiser receives bare arrays, so position is the only thing that identifies a signal.
    // Adding, removing or swapping an entry here or in the arrays below shifts the meaning of the
    // others without a compile error as long as the types and sizes fit.
    const float ai[16] = {r::RATIO_LIM::RATIO_LIM2::HP_DMD.get(), r::RATIO_LIM::RATIO_LIM2::LP_DMD.get(),
                          r::IFACE_OUT_RATIO::S_TERM::A_NAME.get(), r::SPD_CTRL::SPD_PID::OPTI_MON.get(),
                          r::RATIO_LIM::EXTRACT_SW::A_SW.get(), r::EXT_CTRL::EXT_PID::OPTI_MON.get(),
                          r::RATIO_LIM::RATIO_LIM2::D1.get(), r::RATIO_LIM::RATIO_LIM2::D2.get(),
                          r::RATIO_LIM::RATIO_LIM2::D3.get(), r::RATIO_LIM::RATIO_LIM2::D4.get(),
                          r::RATIO_LIM::RATIO_LIM2::D5.get(), r::RATIO_LIM::RATIO_LIM2::D6.get(),
                          r::SPD_CTRL::OUT_MVLMT::A_SW.get(), r::SPD_CTRL::RATLIM_SW::A_SW.get(),
                          r::IFACE_IN_EXT::QPID_OUT_MV::A_NAME.get(), r::EXT_CTRL::RATLIM_SW::A_SW.get()};
    const int32_t ii[6] = {r::SPD_CTRL::SPD_PID::OPTI_STATUS.get(), r::SPD_CTRL::SPD_PID::OPTI_FAULT.get(),
                           r::EXT_CTRL::EXT_PID::OPTI_STATUS.get(), r::EXT_CTRL::EXT_PID::OPTI_FAULT.get(),
                           r::SPD_CTRL::PROCTYP_SW::I_SW.get(), r::EXT_CTRL::PROCTYP_SW::I_SW.get()};
    const int32_t bi[3] = {r::OPTI_RATIO::ENA_OPTI_Z_OR::OR.raw(), r::SPD_CTRL::ENA_OPTI::B_ACTION.raw(),
                           r::EXT_CTRL::ENA_OPTI::B_ACTION.raw()};
    // These are the addresses of the block's output pins, so the call writes its results straight
    // into the points and they can be read back from c afterwards.
    float* const ao[9] = {c.A_OUT_1.addr(), c.A_OUT_2.addr(), c.A_OUT_3.addr(), c.A_OUT_4.addr(), c.A_OUT_5.addr(),
                          c.A_OUT_6.addr(), c.A_OUT_7.addr(), c.A_OUT_8.addr(), c.A_OUT_9.addr()};
    int32_t* const io[4] = {c.I_OUT_1.addr(), c.I_OUT_2.addr(), c.I_OUT_3.addr(), c.I_OUT_4.addr()};
    int32_t* const bo[3] = {c.B_OUT_1.addr(), c.B_OUT_2.addr(), c.B_OUT_3.addr()};
    const cfunc_pins pins{ai, ii, bi, ao, io, bo};
    _ub192(&OPTI_RATIO_RUN_OPTI_RATIO_vars, &pins);

    // The valve paths take these demands as they are: a non-finite one is stored as 0, as the
    // ratio limiter does with its own.
    ::blk::store_finite(c.A_OUT_1.addr(), c.A_OUT_1.get());
    ::blk::store_finite(c.A_OUT_2.addr(), c.A_OUT_2.get());
    // Published only after the finite check, so both interfaces get the same checked HP demand.
    // The second output is checked as well but stays in its pin here.
    app::IFACE_OUT_RATIO::HP_DMD::A_NAME.set(c.A_OUT_1.get());
    app::IFACE_IN_VLV::HP_DMD::A_NAME.set(c.A_OUT_1.get());
}

}  // namespace app::OPTI_RATIO
