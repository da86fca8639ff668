// Identity and health of kernel B's and C's slot-4 contact and relay modules. Each word group of
// the module carries a copy of the module's identity word (register 0x1080) in the kernel's part
// of the input image; a copy other than the discrete module's code marks that sub-module
// faulty. The module counts as faulty when a copy or a word group faults, and the fault is
// reported once kernel A's slot-3 module has booted.
#include <cstdint>
#include <initializer_list>

#include "app/frame/frame.h"
#include "appgen/sheets/B1_A04_BI1.h"
#include "appgen/sheets/B1_A04_BI2.h"
#include "appgen/sheets/B1_A04_BI3.h"
#include "appgen/sheets/B1_A04_BO1.h"
#include "appgen/sheets/B1_A04_BO2.h"
#include "appgen/sheets/B1_A04_DIO.h"
#include "appgen/sheets/C1_A04_BI1.h"
#include "appgen/sheets/C1_A04_BI2.h"
#include "appgen/sheets/C1_A04_BI3.h"
#include "appgen/sheets/C1_A04_BO1.h"
#include "appgen/sheets/C1_A04_BO2.h"
#include "appgen/sheets/C1_A04_DIO.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"

namespace {

// Identity copy at `byte` of a kernel's part of an image (off the VME master the flag holds).
void identity(const app::Bool& flt, const int16_t* part, int byte) {
    blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(part[byte / 2]), blk::kIdDiscrete,
                           flt.addr());
}

bool any(std::initializer_list<app::BoolIn> in) {
    for (const app::BoolIn& b : in)
        if (b.get()) return true;
    return false;
}

}  // namespace

// R10: byte 100 of kernel B's and C's parts.
namespace app::B1_A04_BI1 { void aomod_identity() { identity(FLT::IO_FLT, R7_TMRioB, 100); } }
namespace app::C1_A04_BI1 { void aomod_identity() { identity(FLT::IO_FLT, R7_TMRioC, 100); } }
// R20: kernel B's copies at bytes 230 .. 236, kernel C's at 42 .. 48.
namespace app::B1_A04_BI2 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioB, 230); } }
namespace app::B1_A04_BI3 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioB, 232); } }
namespace app::B1_A04_BO2 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioB, 234); } }
namespace app::B1_A04_BO1 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioB, 236); } }
namespace app::C1_A04_BI2 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioC, 42); } }
namespace app::C1_A04_BI3 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioC, 44); } }
namespace app::C1_A04_BO2 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioC, 46); } }
namespace app::C1_A04_BO1 { void aomod_identity() { identity(FLT::IO_FLT, R6_TMRioC, 48); } }

namespace app::B1_A04_DIO {
void aomod_slot4() {
    namespace R = rd::R20;
    F_B4_FLT::OR.set(any({R::B1_A04_BO2::FLT::IO_FLT, R::B1_A04_BO1::FLT::IO_FLT, R::B1_A04_BI1::FLT::IO_FLT,
                          R::B1_A04_BI2::FLT::IO_FLT, R::B1_A04_BI3::FLT::IO_FLT, R::B1_A04_DIO::BI01::FAULT,
                          BI02::FAULT, R::B1_A04_DIO::BI03::FAULT, R::B1_A04_DIO::BO01::FAULT,
                          R::B1_A04_DIO::BO02::FAULT}));
}
void aomod_slot4_health() {
    const bool reported = rd::R20::B1_A04_BO1::A4MODFLT_AND::AND.get();
    B4HEALTHY::NOT.set(!reported);
    KB_MOD4_FAULT::B_NAME.set(reported);
}
}  // namespace app::B1_A04_DIO

namespace app::C1_A04_DIO {
void aomod_slot4() {
    namespace R = rd::R20;
    F_C4_FLT::OR.set(any({R::C1_A04_BO2::FLT::IO_FLT, R::C1_A04_BO1::FLT::IO_FLT, R::C1_A04_BI1::FLT::IO_FLT,
                          R::C1_A04_BI2::FLT::IO_FLT, R::C1_A04_BI3::FLT::IO_FLT, R::C1_A04_DIO::BI01::FAULT,
                          BI02::FAULT, R::C1_A04_DIO::BI03::FAULT, R::C1_A04_DIO::BO01::FAULT,
                          R::C1_A04_DIO::BO02::FAULT}));
}
void aomod_slot4_health() {
    const bool reported = rd::R20::C1_A04_BO1::A4MODFLT_AND::AND.get();
    C4HEALTHY::NOT.set(!reported);
    KC_MOD4_FAULT::B_NAME.set(reported);
}
}  // namespace app::C1_A04_DIO

namespace app::B1_A04_BO1 {
void aomod_reported() {
    A4MODFLT_AND::AND.set(rd::R20::B1_A04_DIO::F_B4_FLT::OR.get() && rd::R20::A1_A03_AIO::BOOTDONE::NOT.get());
}
}  // namespace app::B1_A04_BO1
namespace app::C1_A04_BO1 {
void aomod_reported() {
    A4MODFLT_AND::AND.set(rd::R20::C1_A04_DIO::F_C4_FLT::OR.get() && rd::R20::A1_A03_AIO::BOOTDONE::NOT.get());
}
}  // namespace app::C1_A04_BO1
