// The analog output channels of the three kernels' modules: for each output and section, the
// section demand becomes the count and enable words of the module channel in the output image,
// and the channel's readback current and fault bits come back from the voted input image.
// Outputs 1 to 4 are slot-3 channels (R10), outputs 5 to 12 slot-5 channels (R20). Beside them:
// the section-A offset of outputs 1 to 4, the channel overrides of the kernels' slot-3 and
// slot-5 inputs, the slot-3 module health of kernels B and C, and the slot-5 channel disables.
//
// Every CPU computes all 36 channels on the same voted image, so the three output images agree
// before they are voted; each CPU's scatter then writes only its own kernel's halfwords.
#include <array>
#include <cstdint>
#include <span>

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
namespace R10 = app::rd::R10;
namespace R20 = app::rd::R20;

constexpr int kG10 = 1, kG20 = 2;   // rate-group indexes of R10 and R20

// One kernel's section channels, from its sheet's tables: the channel blocks, the section
// demands, offsets and gains, the managers' good-section counts, and the shutdown flags
// (slot 3) or channel enables (slot 5).
template <size_t N>
struct Sections {
    const std::array<const blk::AnalogOutput*, N>& b;
    const std::array<RealIn, N>& demand;
    const std::array<RealIn, N>& offset;
    const std::array<RealIn, N>& gain;
    const std::array<IntIn, N>& num_good;
    const std::array<BoolIn, N>& flag;
};
namespace A3 = app::A1_A03_AIO;

const int16_t* part(const int16_t* const (&parts)[3], int kernel) { return parts[kernel]; }

blk::ChanPass pass_of(int g, int kernel) {
    return blk::ChanPass{VmeMasterController, (rg_cpusgood(g) & (1 << kernel)) != 0};
}

// Slot-3 channel j (0..3) of a kernel: its group {status, update count, loop readback, return
// readback} starts at halfword 31 + 5j of kernel A's part of the R10 image (each group follows
// the channel's output word there) and at 34 + 4j of kernel B's and C's parts (their four
// output words come first). Its count and enable words are halfwords 12 + 8k + 2j and 13 + 8k
// + 2j of R7_TMRo (bytes 24, 40, 56 + 4j for kernels A, B, C).
void slot3(int kernel, const Sections<4>& s, int j) {
    const int16_t* const parts[3] = {R7_TMRioA, R7_TMRioB, R7_TMRioC};
    const int16_t* p = part(parts, kernel) + (kernel == 0 ? 31 + 5 * j : 34 + 4 * j);
    const uint16_t words[4] = {static_cast<uint16_t>(p[0]), static_cast<uint16_t>(p[1]),
                               static_cast<uint16_t>(p[2]), static_cast<uint16_t>(p[3])};
    const size_t i = static_cast<size_t>(j);
    int16_t* o = R7_TMRo + 12 + 8 * kernel + 2 * j;
    uint16_t out[2] = {static_cast<uint16_t>(o[0]), static_cast<uint16_t>(o[1])};
    blk::analog_output3_step(*s.b[i], words, pass_of(kG10, kernel),
                             blk::AoDemand{s.demand[i].get(), s.gain[i].get(), s.offset[i].get(),
                                           s.num_good[i].get(), s.flag[i].raw()},
                             out);
    o[0] = static_cast<int16_t>(out[0]);
    o[1] = static_cast<int16_t>(out[1]);
}

// Slot-5 channel k (0..7, output 5 + k) of a kernel: its group {update count, status,
// readback} is at halfword 18 + 4k of kernel A's part of the R20 image, 119 + 3k of kernel B's
// and 25 + 3k of kernel C's (bytes 36 + 8k, 238 + 6k, 50 + 6k). Its enable and count words are
// halfwords 2k, 2k + 1 of R6_TMRo for kernel A, from halfword 104 (byte 208) for B and 120
// (byte 240) for C.
void slot5(int kernel, const Sections<8>& s, int k) {
    const int16_t* const parts[3] = {R6_TMRioA, R6_TMRioB, R6_TMRioC};
    static constexpr int kFirst[3] = {18, 119, 25}, kStride[3] = {4, 3, 3}, kOut[3] = {0, 104, 120};
    const int16_t* p = part(parts, kernel) + kFirst[kernel] + kStride[kernel] * k;
    const uint16_t words[3] = {static_cast<uint16_t>(p[0]), static_cast<uint16_t>(p[1]),
                               static_cast<uint16_t>(p[2])};
    const size_t i = static_cast<size_t>(k);
    int16_t* o = R6_TMRo + kOut[kernel] + 2 * k;
    uint16_t out[2] = {static_cast<uint16_t>(o[0]), static_cast<uint16_t>(o[1])};
    blk::analog_output5_step(*s.b[i], words, pass_of(kG20, kernel), s.flag[i].raw(),
                             blk::AoDemand{s.demand[i].get(), s.gain[i].get(), s.offset[i].get(),
                                           s.num_good[i].get(), 0},
                             out);
    o[0] = static_cast<int16_t>(out[0]);
    o[1] = static_cast<int16_t>(out[1]);
}

// Section-A offset of output n (1..4), formed before its channel whether or not this CPU is
// the VME master: a lower minimum while both coils of a dual-coil actuator are sound and the
// output is not forced. The coil flags of outputs 3 and 4 are R40 values.
void offset(int n) {
    const size_t i = static_cast<size_t>(n - 1);
    A3::kBothOk[i].set(A3::kDualCoil[i].get() && A3::kCoilA[i].get() && A3::kCoilB[i].get() &&
                       A3::kNotForced[i].get() && A3::kBothOkEnabled[i].get());
    A3::kMin[i].set(A3::kBothOk[i].get() ? A3::kMinNo[i].get() : A3::kMinNc[i].get());
    A3::kOffsetList1[i].set(A3::kMin[i].get());
    A3::kOffsetList2[i].set(A3::kOffsetGain[i].get());
}

// OR of a section disable and a channel disable.
void ovrd(const Bool& out, const BoolIn& section, const BoolIn& channel) {
    out.set(section.get() || channel.get());
}

// Slot-5 channel disable of a kernel: module fault, kernel fault, slot 5 not in use, or the
// tunable.
void disable5(const Bool& out, const BoolIn& module_fault, const BoolIn& kernel_fault,
              const Bool& tunable) {
    out.set(module_fault.get() || kernel_fault.get() || R10::A1_A05_AIO::DIS_CHANS::NOT.get() ||
            tunable.get());
}

}  // namespace

// ---- kernel A ----
// Each module sheet's channel tables, gathered for its channel steps.

namespace app::A1_A03_AIO {
namespace {
const Sections<4> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoShutdown};
}
void aomod_ch_01() { offset(1); slot3(0, kSections, 0); }
void aomod_ch_02() { offset(2); slot3(0, kSections, 1); }
void aomod_ch_03() { offset(3); slot3(0, kSections, 2); }
void aomod_ch_04() { offset(4); slot3(0, kSections, 3); }
// Inputs 1 and 2 of kernel A's slot 3 (its other overrides belong to the fast shutdown chunks).
void aomod_overrides() {
    ovrd(CH01_OVRD::OR, DIS_KA::OR, R10::CNFG_AI01::DISAB_CH::B_NAME);
    ovrd(CH02_OVRD::OR, DIS_KA::OR, R10::CNFG_AI02::DISAB_CH::B_NAME);
}
}  // namespace app::A1_A03_AIO

namespace app::A1_A05_AIO {
namespace {
const Sections<8> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoEnable};
}
void aomod_ch_05() { slot5(0, kSections, 0); }
void aomod_ch_06() { slot5(0, kSections, 1); }
void aomod_ch_07() { slot5(0, kSections, 2); }
void aomod_ch_08() { slot5(0, kSections, 3); }
void aomod_ch_09() { slot5(0, kSections, 4); }
void aomod_ch_10() { slot5(0, kSections, 5); }
void aomod_ch_11() { slot5(0, kSections, 6); }
void aomod_ch_12() { slot5(0, kSections, 7); }
}  // namespace app::A1_A05_AIO

// ---- slot-3 overrides of kernels B and C: the kernel's disable or the input's (CH01..CH12),
// or the output's disable (CH0UT1..CH0UT4) ----
namespace {
// Overrides first..last (1-based) of a sheet's table: the kernel's disable or the entry's own.
void ovrd_range(std::span<const Bool> out, std::span<const BoolIn> own, const BoolIn& dis, int first,
                int last) {
    for (int i = first; i <= last; ++i) ovrd(out[static_cast<size_t>(i - 1)], dis, own[static_cast<size_t>(i - 1)]);
}
}  // namespace

namespace app::A1_A05_AIO {
// R20 overrides of kernel A's slot-5 inputs 13..36; the disable is the R10 value.
void aomod_overrides() { ovrd_range(kOvIn, kAiDis, R20::A1_A05_AIO::DIS_KA::OR, 1, 24); }
void aomod_disable() {
    disable5(DIS_KA::OR, R10::A1_A05_AIO::F_A5_FAULT::B_NAME, R10::CHASSIS::A_FAULT::B_NAME, DIS_KA::IN_4);
}
}  // namespace app::A1_A05_AIO

namespace app::B1_A03_AIO {
namespace {
const Sections<4> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoShutdown};
}
void aomod_channels() { for (int j = 0; j < 4; ++j) slot3(1, kSections, j); }
// In the order CH01..CH09, CH0UT1..CH0UT4, CH10..CH12.
void aomod_overrides() {
    ovrd_range(kOvIn, kAiDis, DIS_KB::OR, 1, 9);
    ovrd_range(kOvOut, kAoDis, DIS_KB::OR, 1, 4);
    ovrd_range(kOvIn, kAiDis, DIS_KB::OR, 10, 12);
}
void aomod_health() { B3HEALTHY::NOT.set(!A3MODFLT_AND::AND.get()); }
}  // namespace app::B1_A03_AIO

namespace app::B1_A05_AIO {
namespace {
const Sections<8> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoEnable};
}
void aomod_channels() { for (int k = 0; k < 8; ++k) slot5(1, kSections, k); }
void aomod_overrides() { ovrd_range(kOvIn, kAiDis, R20::B1_A05_AIO::DIS_KB::OR, 1, 24); }
void aomod_disable() {
    disable5(DIS_KB::OR, R10::B1_A05_AIO::F_B5_FAULT::B_NAME, R10::CHASSIS::B_FAULT::B_NAME, DIS_KB::IN_4);
}
}  // namespace app::B1_A05_AIO

namespace app::C1_A03_AIO {
namespace {
const Sections<4> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoShutdown};
}
void aomod_channels() { for (int j = 0; j < 4; ++j) slot3(2, kSections, j); }
void aomod_overrides_1() {
    ovrd_range(kOvIn, kAiDis, DIS_KC::OR, 1, 9);
    ovrd_range(kOvOut, kAoDis, DIS_KC::OR, 1, 3);
}
void aomod_overrides_2() {
    ovrd_range(kOvOut, kAoDis, DIS_KC::OR, 4, 4);
    ovrd_range(kOvIn, kAiDis, DIS_KC::OR, 10, 12);
}
void aomod_health() { C3HEALTHY::NOT.set(!A3MODFLT_AND::AND.get()); }
}  // namespace app::C1_A03_AIO

namespace app::C1_A05_AIO {
namespace {
const Sections<8> kSections{kAo, kAoDemand, kAoOffset, kAoGain, kAoNumGood, kAoEnable};
}
void aomod_channels() { for (int k = 0; k < 8; ++k) slot5(2, kSections, k); }
void aomod_overrides_1() { ovrd_range(kOvIn, kAiDis, R20::C1_A05_AIO::DIS_KC::OR, 1, 21); }
void aomod_overrides_2() { ovrd_range(kOvIn, kAiDis, R20::C1_A05_AIO::DIS_KC::OR, 22, 24); }
void aomod_disable() {
    disable5(DIS_KC::OR, R10::C1_A05_AIO::F_C5_FAULT::B_NAME, R10::CHASSIS::C_FAULT::B_NAME, DIS_KC::IN_4);
}
}  // namespace app::C1_A05_AIO
