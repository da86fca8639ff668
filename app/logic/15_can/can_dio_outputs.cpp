// The four remote analog outputs (R80): the output function list of the pass, the demand path of
// each output's block (shutdown source, signal, scaling, channel limits, force, zeroing and the
// calibration-mode rate limit), the channel blocks that send the demand on both networks and
// check the node's readback, and the readback current and fault of the network in control.
#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "appgen/sheets/JV1KA1_AIO.h"
#include "appgen/sheets/JV1KB1_AIO.h"
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2KA1_AIO.h"
#include "appgen/sheets/JV2KB1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/sheets/JV_AO_MUX.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/channels/actuator.h"
#include "runtime/comms/service/qv_app.h"
#include "runtime/platform/bus.h"

namespace candio_out {

using U = app::ub::AnalogOutputUserBlock;

// Force release: 800 mA per pass, more than any current the channel can take, so a released
// force returns to the channel value in the pass that sees the release.
constexpr float kForceReleaseRate = 10000.0f;

// Shutdown source and signal of the output's function. A function number outside the shutdown
// table (56 .. 60 and any other) keeps the last source; one outside 1..60 keeps the last signal.
template <class List>
void shutdown_and_signal(const U& u, const List& functions) {
    u.HP_SD.B_NAME.set(false);
    u.LP_SD.B_NAME.set(false);
    u.ISO_SD.B_NAME.set(u.rd__IFACE_OUT_ISOL__SD_DRIVER__B_NAME.get());
    const int32_t f = u.rd___ub__FUNCTION__SAMP_ITUNE.get();
    if (f == 1) u.SD_SW.B_MUX_N_1.set(true);
    else if ((f >= 2 && f <= 6) || f == 12) u.SD_SW.B_MUX_N_1.set(u.HP_SD.B_NAME.get());
    else if ((f >= 7 && f <= 11) || f == 13) u.SD_SW.B_MUX_N_1.set(u.LP_SD.B_NAME.get());
    else if (f == 14) u.SD_SW.B_MUX_N_1.set(u.ISO_SD.B_NAME.get());
    else if (f >= 15 && f <= 55) u.SD_SW.B_MUX_N_1.set(false);
    u.DBK_FLT.B_NAME.set(u.ZMINUS1_B1.ZMINUS1_B.get());
    u.SD_SW_OR.OR.set(u.SD_SW.B_MUX_N_1.get() || u.DBK_FLT.B_NAME.get());
    if (f >= 1 && f <= 60) u.SEL.A_MUX_N_1.set(functions[static_cast<size_t>(f - 1)].get());
}

// Scaling to 4-20 mA, channel limits, force, zeroing and the rate limit, which is on only in the
// calibration mode while the channel is not forced.
void demand(const U& u) {
    const float lo = u.rd___ub__MIN_VAL__A_SW.get(), hi = u.rd___ub__MAX_VAL__A_SW.get();
    blk::store_finite(u.OUTPUT.CALCULATE.addr(), (u.SEL.A_MUX_N_1.get() - lo) / (hi - lo) * 16.0f + 4.0f);
    u.OUTPUT.ALM.set(false);
    const float x = u.OUTPUT.CALCULATE.get(), chan_hi = u.rd___ub__CHAN_HI__A_NAME.get(),
                chan_lo = u.rd___ub__CHAN_LO__A_NAME.get();
    u.CHAN.A_LIMITER.set(x > chan_hi ? chan_hi : (x > chan_lo ? x : chan_lo));
    blk::ForceBlock fb = u.FORCE.blk;
    fb.RATE = &kForceReleaseRate;
    blk::force_step(fb, u.CHAN.A_LIMITER.get(), u.rd___ub__FRC_ENBL__LATCH_R.raw(), u.rd___ub__FORCE_SETPT__RAMP.get(),
                    u.rd___ub__FORCE_FINH__B_NAME.raw(), blk::DT_R80);
    u.DMD_0.A_SW.set(u.SD_SW_OR.OR.get() ? 0.0f : u.FORCE.AO_FORCE.get());
    u.FRC_NOT.NOT.set(!u.FORCE.FRC.get());
    u.SOFT_DISABLE.AND.set(u.rd___ub__NOT_INH__NOT.get() && u.FRC_NOT.NOT.get() && u.SOFT_DISABLE.IN_3.get());
    const float rate = u.rd___ub__FORCE_RATE__A_NAME.get();
    blk::rate_limit(u.ACT_DMD.blk, u.DMD_0.A_SW.get(), rate, rate, blk::DT_R80, u.SOFT_DISABLE.AND.raw());
    u.MA_SIGNAL.A_NAME.set(u.ACT_DMD.RATE_LIMIT.get());
}

// One channel block: output m (0 or 1) of the node on one network. Its raw count is kept for the
// node's transmit data later in the pass.
template <class Node>
void channel(const blk::RemoteAnalogOutput& b, app::Int count, const U& u, float gain, float offset,
             const RemoteIoNetWords::Aio& words, int m, const Node& node) {
    count.set(blk::remote_analog_output_step(b, VmeMasterController, u.MA_SIGNAL.A_NAME.get(), gain, offset,
                                             IsIOLockSet(), words.ao[m], candio::node_state(node)));
}

// Readback current and fault of each output from the network in control.
template <class Ma, class Flt, class RdA, class RdB, class FA, class FB>
void readback_select(const Ma& ma, const Flt& flt, const RdA& rd_a, const RdB& rd_b, const FA& f_a, const FB& f_b,
                     bool kb_active) {
    for (size_t m = 0; m < 2; ++m) {
        ma[m].set(kb_active ? rd_b[m].get() : rd_a[m].get());
        flt[m].set(kb_active ? f_b[m].get() : f_a[m].get());
    }
}

}  // namespace candio_out

namespace app::JV_AO_MUX {
void candioout_function_list() {
    for (size_t k = 0; k < kList.size(); ++k) kList[k].set(kSource[k].get());
}
}  // namespace app::JV_AO_MUX

namespace app::JV1_AIO {

namespace cal = rd::R80::JV1_AIO;
using namespace ::candio_out;

void candioout_ao1_shutdown() { shutdown_and_signal(CNFG_AO_1, kFunctions); }
void candioout_ao1_demand() { demand(CNFG_AO_1); }
void candioout_ao1_net_a() {
    channel(*kAoA[0], JV1KA1_AIO::AO_1::st::COUNT, CNFG_AO_1, cal::AO_1_GAIN::A_NAME.get(), cal::AO_1_OFFSET::A_NAME.get(),
            remote_io_KA_CAN1.aio[0], 0, kNodeA);
}
void candioout_ao2_demand() {
    shutdown_and_signal(CNFG_AO_2, kFunctions);
    demand(CNFG_AO_2);
}
void candioout_ao2_net_a() {
    channel(*kAoA[1], JV1KA1_AIO::AO_2::st::COUNT, CNFG_AO_2, cal::AO_2_GAIN::A_NAME.get(), cal::AO_2_OFFSET::A_NAME.get(),
            remote_io_KA_CAN1.aio[0], 1, kNodeA);
}
void candioout_net_b() {
    channel(*kAoB[0], JV1KB1_AIO::AO_1::st::COUNT, CNFG_AO_1, cal::AO_1_GAIN::A_NAME.get(), cal::AO_1_OFFSET::A_NAME.get(),
            remote_io_KB_CAN1.aio[0], 0, kNodeB);
    channel(*kAoB[1], JV1KB1_AIO::AO_2::st::COUNT, CNFG_AO_2, cal::AO_2_GAIN::A_NAME.get(), cal::AO_2_OFFSET::A_NAME.get(),
            remote_io_KB_CAN1.aio[0], 1, kNodeB);
}
void candioout_readback_select() {
    readback_select(kRdbkMa, kRdbkFlt, kRdbkMaA, kRdbkMaB, kFaultA, kFaultB, rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get());
}

}  // namespace app::JV1_AIO

namespace app::JV2_AIO {

namespace cal = rd::R80::JV2_AIO;
using namespace ::candio_out;

void candioout_ao1_demand() {
    shutdown_and_signal(CNFG_AO_1, kFunctions);
    demand(CNFG_AO_1);
}
void candioout_ao1_net_a() {
    channel(*kAoA[0], JV2KA1_AIO::AO_1::st::COUNT, CNFG_AO_1, cal::AO_1_GAIN::A_NAME.get(), cal::AO_1_OFFSET::A_NAME.get(),
            remote_io_KA_CAN1.aio[1], 0, kNodeA);
}
void candioout_ao2_demand() {
    shutdown_and_signal(CNFG_AO_2, kFunctions);
    demand(CNFG_AO_2);
}
void candioout_ao2_net_a() {
    channel(*kAoA[1], JV2KA1_AIO::AO_2::st::COUNT, CNFG_AO_2, cal::AO_2_GAIN::A_NAME.get(), cal::AO_2_OFFSET::A_NAME.get(),
            remote_io_KA_CAN1.aio[1], 1, kNodeA);
}
void candioout_net_b() {
    channel(*kAoB[0], JV2KB1_AIO::AO_1::st::COUNT, CNFG_AO_1, cal::AO_1_GAIN::A_NAME.get(), cal::AO_1_OFFSET::A_NAME.get(),
            remote_io_KB_CAN1.aio[1], 0, kNodeB);
    channel(*kAoB[1], JV2KB1_AIO::AO_2::st::COUNT, CNFG_AO_2, cal::AO_2_GAIN::A_NAME.get(), cal::AO_2_OFFSET::A_NAME.get(),
            remote_io_KB_CAN1.aio[1], 1, kNodeB);
}
void candioout_readback_select() {
    readback_select(kRdbkMa, kRdbkFlt, kRdbkMaA, kRdbkMaB, kFaultA, kFaultB, rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get());
}

}  // namespace app::JV2_AIO
