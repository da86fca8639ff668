// Analog nodes 1 and 2 of the distributed I/O networks (R80): the input channel blocks of both
// networks, the flag of the network in control, the half selection of the channel values and
// faults; and the calibration values of the combined sheets (R160).
#include "app/frame/frame.h"
#include "app/logic/15_can/can_dio.h"
#include "appgen/sheets/JV1KA1_AIO.h"
#include "appgen/sheets/JV1KB1_AIO.h"
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2KA1_AIO.h"
#include "appgen/sheets/JV2KB1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/sheets/JV_CAN_CNTRL.h"
#include "runtime/platform/bus.h"

namespace {

// Inputs first .. last (1-based) of one half: each block takes its raw word as the frame left
// it, the node block's pins, its channel's calibration and channel-disabled flag, and the reset.
template <class Blocks, class Node, class Gain, class Offset, class Disabled>
void analog_inputs(const Blocks& ai, const Node& node, const Gain& gain, const Offset& offset,
                   const Disabled& disabled, int32_t reset, const RemoteIoNetWords::Aio& words,
                   int first, int last) {
    const blk::NodeState n = candio::node_state(node);
    for (int m = first; m <= last; ++m) {
        blk::remote_analog_input_step(*ai[m - 1], VmeMasterController, words.ai[m - 1], n,
                                      gain[m - 1].get(), offset[m - 1].get(),
                                      disabled[m - 1].raw(), reset);
    }
}

// Index of a calibration value in a combined sheet's lists: input gains 1..8, input offsets
// 1..8, output gains 1..2, output offsets 1..2.
constexpr int kAiGain = 0, kAoGain = 16, kAoOffset = 18;

template <class Out, class In>
void copy_values(const Out& out, const In& in, int first, int last) {
    for (int k = first; k <= last; ++k) out[k].set(in[k].get());
}

}  // namespace

namespace app::JV1KA1_AIO {
void candio_ai_node1_a() {
    analog_inputs(kAi, kNode, kGain, kOffset, kDisabled, rd::R80::CNFG_VTRX::RESET::B_NAME.raw(),
                  remote_io_KA_CAN1.aio[0], 1, 8);
}
}  // namespace app::JV1KA1_AIO

namespace app::JV1KB1_AIO {
void candio_ai_node1_b() {
    analog_inputs(kAi, kNode, kGain, kOffset, kDisabled, rd::R80::CNFG_VTRX::RESET::B_NAME.raw(),
                  remote_io_KB_CAN1.aio[0], 1, 8);
}
}  // namespace app::JV1KB1_AIO

namespace app::JV2KA1_AIO {
void candio_ai_node2_a() {
    analog_inputs(kAi, kNode, kGain, kOffset, kDisabled, rd::R80::CNFG_VTRX::RESET::B_NAME.raw(),
                  remote_io_KA_CAN1.aio[1], 1, 8);
}
}  // namespace app::JV2KA1_AIO

namespace app::JV2KB1_AIO {
void candio_ai_node2_b_head() {
    analog_inputs(kAi, kNode, kGain, kOffset, kDisabled, rd::R80::CNFG_VTRX::RESET::B_NAME.raw(),
                  remote_io_KB_CAN1.aio[1], 1, 7);
}
void candio_ai_node2_b_tail() {
    analog_inputs(kAi, kNode, kGain, kOffset, kDisabled, rd::R80::CNFG_VTRX::RESET::B_NAME.raw(),
                  remote_io_KB_CAN1.aio[1], 8, 8);
}
}  // namespace app::JV2KB1_AIO

namespace app::JV_CAN_CNTRL {
// Network B is in control while it is not on standby.
void candio_network_in_control() {
    KB_ACTIVE::B_NAME.set(!rd::R80::KB_CAN1_NTW::KB_STANDBY::B_SW.get());
}
}  // namespace app::JV_CAN_CNTRL

namespace app::JV1_AIO {
// Values 1..6 and faults 1..7 before the rendezvous that opens the next chunk, the rest after it.
void candio_ai_select_node1_head() {
    const bool kb = rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get();
    candio::select_half(kVal, kValA, kValB, kb, 1, 6);
    candio::select_half(kFlt, kFltA, kFltB, kb, 1, 7);
}
void candio_ai_select_node1_tail() {
    const bool kb = rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get();
    candio::select_half(kVal, kValA, kValB, kb, 7, 7);
    candio::select_half(kFlt, kFltA, kFltB, kb, 8, 8);
    candio::select_half(kVal, kValA, kValB, kb, 8, 8);
}
void candio_calibration_node1() {
    copy_values(kCal, kCalIn, kAiGain, kAoGain - 1);
    copy_values(kCal, kCalIn, kAoGain, kAoGain);
    copy_values(kCal, kCalIn, kAoOffset, kAoOffset);
}
void candio_calibration_node1_ao2() {
    copy_values(kCal, kCalIn, kAoGain + 1, kAoGain + 1);
    copy_values(kCal, kCalIn, kAoOffset + 1, kAoOffset + 1);
}
}  // namespace app::JV1_AIO

namespace app::JV2_AIO {
void candio_ai_select_node2() {
    const bool kb = rd::R80::JV_CAN_CNTRL::KB_ACTIVE::B_NAME.get();
    for (int m = 1; m <= 8; ++m) {
        candio::select_half(kVal, kValA, kValB, kb, m, m);
        candio::select_half(kFlt, kFltA, kFltB, kb, m, m);
    }
}
void candio_calibration_node2() { copy_values(kCal, kCalIn, kAiGain, kAoOffset + 1); }
}  // namespace app::JV2_AIO
