#include "appgen/sheets/CHASSIS.h"

namespace app::CHASSIS {

namespace {

// A kernel is faulted when any of the three chassis status blocks sees its CPU out of step.
bool any(BoolIn a, BoolIn b, BoolIn c) { return a.get() || b.get() || c.get(); }

}  // namespace

void chassis_kernel_a() {
    CPU_A_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_A_FLT, rd::R10::B1_A01::FLT_STAT::CPU_A_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_A_FLT));
    A_FAULT::B_NAME.set(CPU_A_FLT::OR.get());
}

void chassis_kernels_bc() {
    CPU_B_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_B_FLT, rd::R10::B1_A01::FLT_STAT::CPU_B_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_B_FLT));
    B_FAULT::B_NAME.set(CPU_B_FLT::OR.get());
    CPU_C_FLT::OR.set(any(rd::R10::A1_A01::FLT_STAT::CPU_C_FLT, rd::R10::B1_A01::FLT_STAT::CPU_C_FLT,
                          rd::R10::C1_A01::FLT_STAT::CPU_C_FLT));
    C_FAULT::B_NAME.set(CPU_C_FLT::OR.get());
}

// A kernel down (or the forced input) starts the lamp-test delay, held NEG_DTIME after the
// kernels are back; PWRUP_OS is 1 for the first second of R10 passes after start.
void chassis_kernel_down() {
    constexpr float dt = kGroupDt[1];
    KERN_DOWN::OR.set(A_FAULT::B_NAME.get() || B_FAULT::B_NAME.get() || C_FAULT::B_NAME.get() ||
                      KERN_DOWN::IN_4.get());
    DISABL::AND.set(KERN_DOWN::OR.get() && DISABL::IN_2.get());
    blk::delay_timer(LT_DELAY::blk, DISABL::AND.raw(), 0.0f, LT_DELAY::NEG_DTIME.get(), dt);
    NO_LFDT::B_NAME.set(LT_DELAY::DELAY.get());
    blk::one_shot(PWRUP_OS::blk, 1, 1.0f, 0, dt);
    SYS_FLT::B_NAME.set(rd::R10::_MASTER::_SYS_INFO::SYS_FLT.get());
}

}  // namespace app::CHASSIS
