// Boot and pairing steps of the remote I/O bus-up chart that run with network A's supervision,
// and the chart's kernel fault inputs.
#include "appgen/sheets/CHASSIS.h"
#include "appgen/sheets/JV_CAN_BU.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::JV_CAN_BU {

// Before network A's go-operational command, which takes the pulse in the same pass: 2 s after
// the chart reaches kernel A's go-to-operational step, a 2 s go-operational pulse.
void cansup_ka_go_operational() {
    blk::delay_timer(KA_OP_DELAY::blk, KA_GOTO_OP::SFC_STEP.raw(), KA_OP_DELAY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(KA_GO_OP::blk, KA_OP_DELAY::DELAY.raw(), 2.0f, 0, blk::DT_R80);
}

// After the network block: the start-up boot pairs the kernels until the chart reports its
// initialisation done; kernel A, in control 5 s while pairing, asks to stand by, and kernel B's
// initialisation (2 s into its step) resets kernel B's port and ends that request.
void cansup_boot_and_pairing() {
    namespace r = rd::R80;
    const int32_t paired = r::CAN_CNTRL::KAB_CAN1_PAIRED::B_NAME.raw();
    blk::delay_timer(KA_GOOD::blk, KA_IN_CNTRL::SFC_STEP.raw(), KA_GOOD::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(KAB_BOOT_SEQ::blk, KAB_BOOT_SEQ::TRIGGER.raw(), 2.0f, 0, blk::DT_R80);
    INIT_PAIR::AND.set(blk::and_gate({KAB_BOOT_SEQ::ONE_SHOT.raw(), paired}) != 0);
    blk::set_latch(BOOT_KAB_PAIR::LATCH.addr(), INIT_PAIR::AND.raw(), r::JV_CAN_BU::INIT_DONE_OS::ONE_SHOT.raw());
    KA_GO_STDBY::AND.set(blk::and_gate({KA_GOOD::DELAY.raw(), BOOT_KAB_PAIR::LATCH.raw()}) != 0);
    blk::delay_timer(KB_INIT_DELAY::blk, KB_INIT::SFC_STEP.raw(), KB_INIT_DELAY::DLY_TIME.get(), 0.0f, blk::DT_R80);
    blk::one_shot(KB_CANRST::blk, KB_INIT_DELAY::DELAY.raw(), 2.0f, 0, blk::DT_R80);
    blk::set_latch(KA_LAT::LATCH.addr(), KA_GO_STDBY::AND.raw(), KB_CANRST::ONE_SHOT.raw());
    KB_INIT_PAIR::AND.set(blk::and_gate({KB_INIT_DELAY::DELAY.raw(), paired, BOOT_KAB_PAIR::LATCH.raw()}) != 0);
    BOOT_DONE::NOT.set(blk::not_gate(BOOT_KAB_PAIR::LATCH.raw()) != 0);
}

// 10 ms group: a kernel's chassis fault, or the forced fault setting, is a fault of its half.
void cansup_kernel_faults() {
    KA_FAULT::OR.set(blk::or_gate({::app::CHASSIS::A_FAULT::B_NAME.raw(), KA_FAULT::IN_3.raw()}) != 0);
    KB_FAULT::OR.set(blk::or_gate({::app::CHASSIS::B_FAULT::B_NAME.raw(), KB_FAULT::IN_2.raw()}) != 0);
}

}  // namespace app::JV_CAN_BU
