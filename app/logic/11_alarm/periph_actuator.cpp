// R20: the use and module-fault flags of the slot-6 actuator modules with the overrides of
// actuator 1's fault latches (chunk 24), the disable of the HP pressure compensation, and the
// droop and speed-control flags of the frequency sheet (chunk 21).
#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "appgen/sheets/FREQ.h"
#include "appgen/sheets/HP_DRIVER.h"
#include "appgen/sheets/IACT1_FLT.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"

namespace app::FREQ {

void periph_freq_flags() {
    namespace r = rd::R20;
    NOT_DROOP::NOT.set(!r::FREQ::DROOP::OR.get());
    SPD_CTRL::AND.set(r::FREQ::N_FREQ_CTR::NOT.get() && !r::FREQ::GEN_BRKR_NOT::NOT.get());
}

}  // namespace app::FREQ

namespace app::IACT1_FLT {

namespace {

// The identity word of a kernel's slot-6 module in its part of the R20 image.
constexpr int kSlot6IdentityWord = 143;

}  // namespace

// Kernel A's side, before the channel-A fault group of the same chunk.
void periph_slot6_a() {
    namespace r = rd::R20;
    namespace hp = ::app::HP_DRIVER;
    hp::DISABLE_P_COMP::OR.set(::blk::or_gate({r::HP_DRIVER::P_COMP_NOT_CNFG::NOT.raw(),
                                               r::AI_MUX::SIM_INL_FLT_SW::B_SW.raw(),
                                               r::CNFG_CHECK::NO_INL_PRES_AI::NOT.raw()}) != 0);
    ::app::IFACE_IN_DRVPAK::USE_MOD06::B_NAME.set(r::SLOTS_A5_A6::A6_DRV_PAK::B_NAME.get());
    ::app::KA_A6_ACT::NOT_USED::NOT.set(!::app::IFACE_IN_DRVPAK::USE_MOD06::B_NAME.get());
    OVRDFLT_A::OR.set(::blk::or_gate({::app::KA_A6_ACT::NOT_USED::NOT.raw(), r::CNFGIACT1::NOTUSED::EQ.raw(),
                                      OVRDFLT_A::IN_3.raw()}) != 0);
    // Checked only where the I/O cycles run; elsewhere the flag keeps its value.
    ::blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(R6_TMRioA[kSlot6IdentityWord]),
                             ::blk::kIdActuator, ::app::KA_A6_ACT::FLT::IO_FLT.addr());
}

// Kernel B's side, after the channel-A latch.
void periph_slot6_b() {
    ::app::KB_A6_ACT::NOT_USED::NOT.set(!::app::IFACE_IN_DRVPAK::USE_MOD06::B_NAME.get());
    OVRDFLT_B::OR.set(::blk::or_gate({::app::KB_A6_ACT::NOT_USED::NOT.raw(), rd::R20::CNFGIACT1::NOTUSED::EQ.raw(),
                                      OVRDFLT_B::IN_3.raw()}) != 0);
    ::blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(R6_TMRioB[kSlot6IdentityWord]),
                             ::blk::kIdActuator, ::app::KB_A6_ACT::FLT::IO_FLT.addr());
}

}  // namespace app::IACT1_FLT
