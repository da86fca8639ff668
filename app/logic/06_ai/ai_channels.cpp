// Analog input channels of the three kernels' slot-3 and slot-5 modules (R40): the calibration
// lists of kernel A, which serve the three kernels, the channel blocks on each kernel's part of
// the input image, the kernel-A slot-5 module health and four analog-output overrides.
//
// Every CPU computes the blocks of all three kernels on the same exchanged image, so the
// results are the same on the three CPUs; each CPU's scatter then writes only its own slot-5
// output words.
#include "app/frame/frame.h"
#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/A1_A05_AIO.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/B1_A05_AIO.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "appgen/sheets/C1_A05_AIO.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"

namespace {

using namespace app;
namespace R40 = app::rd::R40;

constexpr int kR40 = 3;   // rate-group index of R40

namespace S3 = app::A1_A03_AIO;
namespace S5 = app::A1_A05_AIO;

// Channel n's calibration list (offset IN_1, gain IN_2) copied to LIST_1, LIST_2.
void copy_list3(size_t n) {
    S3::kList1[n].set(S3::kIn1[n].get());
    S3::kList2[n].set(S3::kIn2[n].get());
}
void copy_list5(size_t n) {
    S5::kList1[n].set(S5::kIn1[n].get());
    S5::kList2[n].set(S5::kIn2[n].get());
}

const int16_t* image_part(int k) { return k == 0 ? R5_TMRioA : k == 1 ? R5_TMRioB : R5_TMRioC; }

blk::ChanPass chan_pass(int k) {
    return blk::ChanPass{VmeMasterController, (rg_cpusgood(kR40) & (1 << k)) != 0};
}

// Slot-3 channel n (0-based) of kernel k: read status, counts, counter and status from
// halfword 17 + 4n of the kernel's image part.
void slot3(int k, int n) {
    const auto* w = reinterpret_cast<const uint16_t*>(image_part(k) + 17 + 4 * n);
    const size_t i = static_cast<size_t>(12 * k + n);
    blk::analog_input3_step(*S3::kAi[i], w, chan_pass(k), S3::kOvrd[i].raw(),
                            R40::RESET::RESET::B_NAME.raw());
}

// Slot-5 channel n (0-based) of kernel k: counts, counter and status from halfword 66 + 3n of
// part A (65 + 3n of parts B and C, whose identity word follows the channels); the two output
// words are halfwords 2n of kernel A's block, 0x30 + 4n (B) and 0x32 + 4n (C) of R5_TMRo.
void slot5(int k, int n) {
    const auto* w = reinterpret_cast<const uint16_t*>(image_part(k) + (k == 0 ? 66 : 65) + 3 * n);
    const int out = k == 0 ? 2 * n : (k == 1 ? 0x30 : 0x32) + 4 * n;
    const size_t i = static_cast<size_t>(24 * k + n);
    blk::analog_input5_step(*S5::kAi[i], w, chan_pass(k), S5::kEnable[static_cast<size_t>(n)].raw(), S5::kOvrd[i].raw(),
                            R40::RESET::RESET::B_NAME.raw(), reinterpret_cast<uint16_t*>(R5_TMRo + out));
}

}  // namespace

namespace app::A1_A03_AIO {
void aichan_ch_01() { copy_list3(0); slot3(0, 0); }
void aichan_ch_02() { copy_list3(1); slot3(0, 1); }
void aichan_ch_03() { copy_list3(2); slot3(0, 2); }
void aichan_ch_04() { copy_list3(3); slot3(0, 3); }
void aichan_ch_05() { copy_list3(4); slot3(0, 4); }
void aichan_ch_06() { copy_list3(5); slot3(0, 5); }
void aichan_ch_07() { copy_list3(6); slot3(0, 6); }
void aichan_ch_08() { copy_list3(7); slot3(0, 7); }
void aichan_ch_09() { copy_list3(8); slot3(0, 8); }
void aichan_ch_10() { copy_list3(9); slot3(0, 9); }
void aichan_ch_11() { copy_list3(10); slot3(0, 10); }
void aichan_ch_12() { copy_list3(11); slot3(0, 11); }
}  // namespace app::A1_A03_AIO

namespace app::A1_A05_AIO {
void aichan_ch_01() { copy_list5(0); slot5(0, 0); }
void aichan_ch_02() { copy_list5(1); slot5(0, 1); }
void aichan_ch_03() { slot5(0, 2); }
void aichan_ch_04() { copy_list5(3); slot5(0, 3); }
void aichan_ch_05() { copy_list5(4); slot5(0, 4); }
void aichan_ch_06() { copy_list5(5); slot5(0, 5); }
void aichan_ch_07() { copy_list5(6); slot5(0, 6); }
void aichan_ch_08() { copy_list5(7); slot5(0, 7); }
void aichan_ch_09() { copy_list5(8); slot5(0, 8); }
void aichan_ch_10() { copy_list5(9); slot5(0, 9); }
void aichan_ch_11() { copy_list5(10); slot5(0, 10); }
void aichan_ch_12() { copy_list5(11); slot5(0, 11); }
void aichan_ch_13() { copy_list5(12); slot5(0, 12); }
void aichan_ch_14() { copy_list5(13); slot5(0, 13); }
void aichan_ch_15() { copy_list5(14); slot5(0, 14); }
void aichan_ch_16() { copy_list5(15); slot5(0, 15); }
void aichan_ch_17() { copy_list5(16); slot5(0, 16); }
void aichan_ch_18() { copy_list5(17); slot5(0, 17); }
void aichan_ch_19() { copy_list5(18); slot5(0, 18); }
void aichan_ch_20() { copy_list5(19); slot5(0, 19); }
void aichan_ch_21() { copy_list5(20); slot5(0, 20); }
void aichan_ch_22() { copy_list5(21); slot5(0, 21); }
void aichan_ch_23() { copy_list5(22); slot5(0, 22); }
void aichan_ch_24() { copy_list5(23); slot5(0, 23); }
void aichan_list_03() { copy_list5(2); }

// Module identity check on the VME master: the identity word of image part A (halfword 65).
void aichan_mod_flt() {
    blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(R5_TMRioA[65]), blk::kIdSlot5,
                           FLT::IO_FLT.addr());
}

void aichan_health() {
    bool any = FLT::IO_FLT.get();
    for (size_t n = 0; n < 24; ++n) any = any || *kAi[n]->FAULT != 0;
    A5MODFLT::OR.set(any);
    A5MODFLT_AND::AND.set(A5MODFLT::OR.get() && R40::A1_A03_AIO::BOOTDONE::NOT.get());
    A5HEALTHY::NOT.set(!A5MODFLT_AND::AND.get());
}

void aichan_ovrd() {
    const bool dis = R40::A1_A05_AIO::DIS_KA::OR.get();
    CH0UT10_OVRD::OR.set(dis || R40::CNFG_AO::AO_10_DISABL::B_NAME.get());
    CH0UT11_OVRD::OR.set(dis || R40::CNFG_AO::AO_11_DISABL::B_NAME.get());
    CH0UT12_OVRD::OR.set(dis || R40::CNFG_AO::AO_12_DISABL::B_NAME.get());
    CH0UT5_OVRD::OR.set(dis || R40::CNFG_AO::AO_05_DISABL::B_NAME.get());
}
}  // namespace app::A1_A05_AIO

namespace app::B1_A03_AIO {
void aichan_ch_01() { slot3(1, 0); }
void aichan_ch_02() { slot3(1, 1); }
void aichan_ch_03() { slot3(1, 2); }
void aichan_ch_04() { slot3(1, 3); }
void aichan_ch_05() { slot3(1, 4); }
void aichan_ch_06() { slot3(1, 5); }
void aichan_ch_07() { slot3(1, 6); }
void aichan_ch_08() { slot3(1, 7); }
void aichan_ch_09() { slot3(1, 8); }
void aichan_ch_10() { slot3(1, 9); }
void aichan_ch_11() { slot3(1, 10); }
void aichan_ch_12() { slot3(1, 11); }
}  // namespace app::B1_A03_AIO

namespace app::B1_A05_AIO {
void aichan_ch_01() { slot5(1, 0); }
void aichan_ch_02() { slot5(1, 1); }
void aichan_ch_03() { slot5(1, 2); }
void aichan_ch_04() { slot5(1, 3); }
void aichan_ch_05() { slot5(1, 4); }
void aichan_ch_06() { slot5(1, 5); }
void aichan_ch_07() { slot5(1, 6); }
void aichan_ch_08() { slot5(1, 7); }
void aichan_ch_09() { slot5(1, 8); }
void aichan_ch_10() { slot5(1, 9); }
void aichan_ch_11() { slot5(1, 10); }
void aichan_ch_12() { slot5(1, 11); }
void aichan_ch_13() { slot5(1, 12); }
void aichan_ch_14() { slot5(1, 13); }
void aichan_ch_15() { slot5(1, 14); }
void aichan_ch_16() { slot5(1, 15); }
void aichan_ch_17() { slot5(1, 16); }
void aichan_ch_18() { slot5(1, 17); }
void aichan_ch_19() { slot5(1, 18); }
void aichan_ch_20() { slot5(1, 19); }
void aichan_ch_21() { slot5(1, 20); }
void aichan_ch_22() { slot5(1, 21); }
void aichan_ch_23() { slot5(1, 22); }
void aichan_ch_24() { slot5(1, 23); }
}  // namespace app::B1_A05_AIO

namespace app::C1_A03_AIO {
void aichan_ch_01() { slot3(2, 0); }
void aichan_ch_02() { slot3(2, 1); }
void aichan_ch_03() { slot3(2, 2); }
void aichan_ch_04() { slot3(2, 3); }
void aichan_ch_05() { slot3(2, 4); }
void aichan_ch_06() { slot3(2, 5); }
void aichan_ch_07() { slot3(2, 6); }
void aichan_ch_08() { slot3(2, 7); }
void aichan_ch_09() { slot3(2, 8); }
void aichan_ch_10() { slot3(2, 9); }
void aichan_ch_11() { slot3(2, 10); }
void aichan_ch_12() { slot3(2, 11); }
}  // namespace app::C1_A03_AIO

namespace app::C1_A05_AIO {
void aichan_ch_01() { slot5(2, 0); }
void aichan_ch_02() { slot5(2, 1); }
void aichan_ch_03() { slot5(2, 2); }
void aichan_ch_04() { slot5(2, 3); }
void aichan_ch_05() { slot5(2, 4); }
void aichan_ch_06() { slot5(2, 5); }
void aichan_ch_07() { slot5(2, 6); }
void aichan_ch_08() { slot5(2, 7); }
void aichan_ch_09() { slot5(2, 8); }
void aichan_ch_10() { slot5(2, 9); }
void aichan_ch_11() { slot5(2, 10); }
void aichan_ch_12() { slot5(2, 11); }
void aichan_ch_13() { slot5(2, 12); }
void aichan_ch_14() { slot5(2, 13); }
void aichan_ch_15() { slot5(2, 14); }
void aichan_ch_16() { slot5(2, 15); }
void aichan_ch_17() { slot5(2, 16); }
void aichan_ch_18() { slot5(2, 17); }
void aichan_ch_19() { slot5(2, 18); }
void aichan_ch_20() { slot5(2, 19); }
void aichan_ch_21() { slot5(2, 20); }
void aichan_ch_22() { slot5(2, 21); }
void aichan_ch_23() { slot5(2, 22); }
void aichan_ch_24() { slot5(2, 23); }
}  // namespace app::C1_A05_AIO
