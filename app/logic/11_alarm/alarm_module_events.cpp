// Module-failed events 213 to 224 with the slot-5 module faults of kernels B and C and the
// module faults of the slot-5 and slot-6 modules that are not the user's own (R40).
#include <cstdint>

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "appgen/sheets/ALM_MASTR.h"
#include "appgen/sheets/B1_A05_AIO.h"
#include "appgen/sheets/C1_A05_AIO.h"
#include "appgen/sheets/SLOTS_A5_A6.h"
#include "runtime/blocks/catalogue/alarms.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"

namespace {

// The slot-5 status word is the last halfword of a kernel's part of the R40 input image.
constexpr int kSlot5StatusWord = 137;

// One kernel's slot-5 module fault: checked only where the I/O cycles run (elsewhere the flag
// keeps its value), alarmed once the modules have booted and while slot 5 is in use.
struct Slot5 {
    int16_t* const& part;
    const app::Bool &io_flt, &mod_flt, &mod_and, &ena, &fault;
};

void slot5_fault(const Slot5& k) {
    namespace r = app::rd::R40;
    ::blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(k.part[kSlot5StatusWord]),
                             ::blk::kIdSlot5, k.io_flt.addr());
    k.mod_flt.set(k.io_flt.get());
    k.mod_and.set(k.mod_flt.get() && r::A1_A03_AIO::BOOTDONE::NOT.get());
    k.ena.set(k.mod_and.get() && r::CHASSIS::USE_MOD05::B_NAME.get());
    k.fault.set(k.ena.get());
}

}  // namespace

namespace app::B1_A05_AIO {

void alarm_slot5_fault_b() {
    slot5_fault({R5_TMRioB, FLT::IO_FLT, A5MODFLT::OR, A5MODFLT_AND::AND, ENA_FAULT::AND, F_B5_FAULT::B_NAME});
}

}  // namespace app::B1_A05_AIO

namespace app::C1_A05_AIO {

void alarm_slot5_fault_c() {
    slot5_fault({R5_TMRioC, FLT::IO_FLT, A5MODFLT::OR, A5MODFLT_AND::AND, ENA_FAULT::AND, F_C5_FAULT::B_NAME});
}

}  // namespace app::C1_A05_AIO

namespace app::SLOTS_A5_A6 {

void alarm_module_unique() {
    namespace r = rd::R40;
    const bool a5 = r::SLOTS_A5_A6::A5_CUSTOM::B_NAME.get(), a6 = r::SLOTS_A5_A6::A6_CUSTOM::B_NAME.get();
    KA6_UNIQ::B_SW.set(!a6 && r::KA_A6_ACT::F_A6_FAULT::B_NAME.get());
    KB5_UNIQ::B_SW.set(!a5 && r::B1_A05_AIO::F_B5_FAULT::B_NAME.get());
    KB6_UNIQ::B_SW.set(!a6 && r::KB_A6_ACT::F_B6_FAULT::B_NAME.get());
    KC5_UNIQ::B_SW.set(!a5 && r::C1_A05_AIO::F_C5_FAULT::B_NAME.get());
    KC6_UNIQ::B_SW.set(false);
    KA_MOD6_FLT::B_NAME.set(KA6_UNIQ::B_SW.get());
    KB_MOD5_FLT::B_NAME.set(KB5_UNIQ::B_SW.get());
    KB_MOD6_FLT::B_NAME.set(KB6_UNIQ::B_SW.get());
    KC_MOD5_FLT::B_NAME.set(KC5_UNIQ::B_SW.get());
    KC_MOD6_FLT::B_NAME.set(KC6_UNIQ::B_SW.get());
}

}  // namespace app::SLOTS_A5_A6

namespace app::ALM_MASTR {

void alarm_module_events() {
    for (const auto* e : kModuleEvents) blk::alarm_event_wired(*e);
}

}  // namespace app::ALM_MASTR
