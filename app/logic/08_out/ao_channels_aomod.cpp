// The analog output channels of the three kernels' modules: for each output and section, the
// section demand becomes the count and enable words of the module channel in the output image,
// and the channel's readback current and fault bits come back from the voted input image.
// Outputs 1 to 4 are slot-3 channels (R10), outputs 5 to 12 slot-5 channels (R20). Beside them:
// the section-A offset of outputs 1 to 4, the channel overrides of the kernels' slot-3 and
// slot-5 inputs, the slot-3 module health of kernels B and C, and the slot-5 channel disables.
//
// Every CPU computes all 36 channels on the same voted image, so the three output images agree
// before they are voted; each CPU's scatter then writes only its own kernel's halfwords.
#include <cstdint>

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

// One section channel: its block, demand, offset and gain, the manager's good-section count
// and (slot 3) the section's shutdown flag.
struct Section {
    const blk::AnalogOutput& b;
    RealIn demand, offset, gain;
    IntIn num_good;
    BoolIn shutdown;   // slot 3 only
    BoolIn enable;     // slot 5 only: CHAN_ENA.AOUTS.LIST_n
};

// Section K's demand OUT_K and shutdown flag AO_x_SD of the manager (x = 1, 2, 3 for A, B, C).
#define KZ_S3(S, K, x, n, LIST)                                                              \
    Section {                                                                                \
        S::AO_0##n::blk, R10::ANA_OUT##n::OUT_##K::A_NAME, LIST::AO_0##n##_OFFGN::LIST_1,  \
            LIST::AO_0##n##_OFFGN::LIST_2, R10::ANA_OUT##n::AO_RM::NUM_GOOD,                  \
            R10::ANA_OUT##n::AO_RM::AO_##x##_SD, BoolIn{nullptr}                              \
    }
namespace A3 = app::A1_A03_AIO;
namespace RA3 = app::rd::R10::A1_A03_AIO;

const Section kSlot3[3][4] = {
    {KZ_S3(A1_A03_AIO, A, 1, 1, A3), KZ_S3(A1_A03_AIO, A, 1, 2, A3), KZ_S3(A1_A03_AIO, A, 1, 3, A3),
     KZ_S3(A1_A03_AIO, A, 1, 4, A3)},
    {KZ_S3(B1_A03_AIO, B, 2, 1, RA3), KZ_S3(B1_A03_AIO, B, 2, 2, RA3), KZ_S3(B1_A03_AIO, B, 2, 3, RA3),
     KZ_S3(B1_A03_AIO, B, 2, 4, RA3)},
    {KZ_S3(C1_A03_AIO, C, 3, 1, RA3), KZ_S3(C1_A03_AIO, C, 3, 2, RA3), KZ_S3(C1_A03_AIO, C, 3, 3, RA3),
     KZ_S3(C1_A03_AIO, C, 3, 4, RA3)},
};

#define KZ_S5(S, K, n, nn)                                                                    \
    Section {                                                                                 \
        S::AO_##nn::blk, R20::ANA_OUT##n::OUT_##K::A_NAME,                                 \
            R20::A1_A05_AIO::AO_##nn##_OFFGN::LIST_1, R20::A1_A05_AIO::AO_##nn##_OFFGN::LIST_2, \
            R20::ANA_OUT##n::AO_RM::NUM_GOOD, BoolIn{nullptr}, R20::CHAN_ENA::AOUTS::LIST_##n  \
    }
#define KZ_S5_ROW(S, K)                                                                           \
    {KZ_S5(S, K, 5, 05),  KZ_S5(S, K, 6, 06),  KZ_S5(S, K, 7, 07),  KZ_S5(S, K, 8, 08),         \
     KZ_S5(S, K, 9, 09),  KZ_S5(S, K, 10, 10), KZ_S5(S, K, 11, 11), KZ_S5(S, K, 12, 12)}
const Section kSlot5[3][8] = {KZ_S5_ROW(A1_A05_AIO, A), KZ_S5_ROW(B1_A05_AIO, B),
                              KZ_S5_ROW(C1_A05_AIO, C)};

const int16_t* part(const int16_t* const (&parts)[3], int kernel) { return parts[kernel]; }

blk::ChanPass pass_of(int g, int kernel) {
    return blk::ChanPass{VmeMasterController, (rg_cpusgood(g) & (1 << kernel)) != 0};
}

// Slot-3 channel j (0..3) of a kernel: its group {status, update count, loop readback, return
// readback} starts at halfword 31 + 5j of kernel A's part of the R10 image (each group follows
// the channel's output word there) and at 34 + 4j of kernel B's and C's parts (their four
// output words come first). Its count and enable words are halfwords 12 + 8k + 2j and 13 + 8k
// + 2j of R7_TMRo (bytes 24, 40, 56 + 4j for kernels A, B, C).
void slot3(int kernel, int j) {
    const int16_t* const parts[3] = {R7_TMRioA, R7_TMRioB, R7_TMRioC};
    const int16_t* p = part(parts, kernel) + (kernel == 0 ? 31 + 5 * j : 34 + 4 * j);
    const uint16_t words[4] = {static_cast<uint16_t>(p[0]), static_cast<uint16_t>(p[1]),
                               static_cast<uint16_t>(p[2]), static_cast<uint16_t>(p[3])};
    const Section& s = kSlot3[kernel][j];
    int16_t* o = R7_TMRo + 12 + 8 * kernel + 2 * j;
    uint16_t out[2] = {static_cast<uint16_t>(o[0]), static_cast<uint16_t>(o[1])};
    blk::analog_output3_step(s.b, words, pass_of(kG10, kernel),
                             blk::AoDemand{s.demand.get(), s.gain.get(), s.offset.get(),
                                           s.num_good.get(), s.shutdown.raw()},
                             out);
    o[0] = static_cast<int16_t>(out[0]);
    o[1] = static_cast<int16_t>(out[1]);
}

// Slot-5 channel k (0..7, output 5 + k) of a kernel: its group {update count, status,
// readback} is at halfword 18 + 4k of kernel A's part of the R20 image, 119 + 3k of kernel B's
// and 25 + 3k of kernel C's (bytes 36 + 8k, 238 + 6k, 50 + 6k). Its enable and count words are
// halfwords 2k, 2k + 1 of R6_TMRo for kernel A, from halfword 104 (byte 208) for B and 120
// (byte 240) for C.
void slot5(int kernel, int k) {
    const int16_t* const parts[3] = {R6_TMRioA, R6_TMRioB, R6_TMRioC};
    static constexpr int kFirst[3] = {18, 119, 25}, kStride[3] = {4, 3, 3}, kOut[3] = {0, 104, 120};
    const int16_t* p = part(parts, kernel) + kFirst[kernel] + kStride[kernel] * k;
    const uint16_t words[3] = {static_cast<uint16_t>(p[0]), static_cast<uint16_t>(p[1]),
                               static_cast<uint16_t>(p[2])};
    const Section& s = kSlot5[kernel][k];
    int16_t* o = R6_TMRo + kOut[kernel] + 2 * k;
    uint16_t out[2] = {static_cast<uint16_t>(o[0]), static_cast<uint16_t>(o[1])};
    blk::analog_output5_step(s.b, words, pass_of(kG20, kernel), s.enable.raw(),
                             blk::AoDemand{s.demand.get(), s.gain.get(), s.offset.get(),
                                           s.num_good.get(), 0},
                             out);
    o[0] = static_cast<int16_t>(out[0]);
    o[1] = static_cast<int16_t>(out[1]);
}

// Section-A offset of output n (1..4), formed before its channel whether or not this CPU is
// the VME master: a lower minimum while both coils of a dual-coil actuator are sound and the
// output is not forced. The coil flags of outputs 3 and 4 are R40 values.
struct Offset {
    BoolIn dualcoil, coil_a, coil_b, not_forced;
    Bool both_ok;
    BoolIn enabled;   // BOTH_OK_n.IN_5
    Real no, nc, min, list1, list2, gain;
};
#define KZ_OFS(n, COIL, INCAL)                                                                  \
    Offset {                                                                                    \
        R10::ACT_MUX::AO_0##n##_DUALCOIL::OR, R10::ACT_MUX::COIL##_COIL_A_OK::NOT,              \
            R10::ACT_MUX::COIL##_COIL_B_OK::NOT, R10::CNFG_AO::INCAL::NOT, A3::BOTH_OK_##n::AND, \
            A3::BOTH_OK_##n::IN_5, A3::AO_##n##_MIN::NO, A3::AO_##n##_MIN::NC,                  \
            A3::AO_##n##_MIN::A_SW, A3::AO_0##n##_OFFGN::LIST_1, A3::AO_0##n##_OFFGN::LIST_2,   \
            A3::AO_0##n##_OFFGN::IN_2                                                           \
    }
const Offset kOffset[4] = {KZ_OFS(1, HP, NOT_INCAL1), KZ_OFS(2, HP, NOT_INCAL1),
                           KZ_OFS(3, LP, NOT_INCAL3), KZ_OFS(4, LP, NOT_INCAL4)};

void offset(int n) {
    const Offset& f = kOffset[n - 1];
    f.both_ok.set(f.dualcoil.get() && f.coil_a.get() && f.coil_b.get() && f.not_forced.get() &&
                  f.enabled.get());
    f.min.set(f.both_ok.get() ? f.no.get() : f.nc.get());
    f.list1.set(f.min.get());
    f.list2.set(f.gain.get());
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
namespace app::A1_A03_AIO {
void aomod_ch_01() { offset(1); slot3(0, 0); }
void aomod_ch_02() { offset(2); slot3(0, 1); }
void aomod_ch_03() { offset(3); slot3(0, 2); }
void aomod_ch_04() { offset(4); slot3(0, 3); }
// Inputs 1 and 2 of kernel A's slot 3 (its other overrides belong to the fast shutdown chunks).
void aomod_overrides() {
    ovrd(CH01_OVRD::OR, DIS_KA::OR, R10::CNFG_AI01::DISAB_CH::B_NAME);
    ovrd(CH02_OVRD::OR, DIS_KA::OR, R10::CNFG_AI02::DISAB_CH::B_NAME);
}
}  // namespace app::A1_A03_AIO

namespace app::A1_A05_AIO {
void aomod_ch_05() { slot5(0, 0); }
void aomod_ch_06() { slot5(0, 1); }
void aomod_ch_07() { slot5(0, 2); }
void aomod_ch_08() { slot5(0, 3); }
void aomod_ch_09() { slot5(0, 4); }
void aomod_ch_10() { slot5(0, 5); }
void aomod_ch_11() { slot5(0, 6); }
void aomod_ch_12() { slot5(0, 7); }
}  // namespace app::A1_A05_AIO

// ---- slot-3 overrides of kernels B and C: the kernel's disable or the input's (CH01..CH12),
// or the output's disable (CH0UT1..CH0UT4) ----
namespace {
#define KZ_DIS_AI(nn) R10::CNFG_AI##nn::DISAB_CH::B_NAME
const BoolIn kAiDis3[12] = {KZ_DIS_AI(01), KZ_DIS_AI(02), KZ_DIS_AI(03), KZ_DIS_AI(04),
                            KZ_DIS_AI(05), KZ_DIS_AI(06), KZ_DIS_AI(07), KZ_DIS_AI(08),
                            KZ_DIS_AI(09), KZ_DIS_AI(10), KZ_DIS_AI(11), KZ_DIS_AI(12)};
const BoolIn kAoDis3[4] = {R10::CNFG_AO::AO_01_DISABL::B_NAME, R10::CNFG_AO::AO_02_DISABL::B_NAME,
                           R10::CNFG_AO::AO_03_DISABL::B_NAME, R10::CNFG_AO::AO_04_DISABL::B_NAME};
#define KZ_DIS_AI5(nn) R20::CNFG_AI##nn::DISAB_CH::B_NAME
const BoolIn kAiDis5[24] = {
    KZ_DIS_AI5(13), KZ_DIS_AI5(14), KZ_DIS_AI5(15), KZ_DIS_AI5(16), KZ_DIS_AI5(17), KZ_DIS_AI5(18),
    KZ_DIS_AI5(19), KZ_DIS_AI5(20), KZ_DIS_AI5(21), KZ_DIS_AI5(22), KZ_DIS_AI5(23), KZ_DIS_AI5(24),
    KZ_DIS_AI5(25), KZ_DIS_AI5(26), KZ_DIS_AI5(27), KZ_DIS_AI5(28), KZ_DIS_AI5(29), KZ_DIS_AI5(30),
    KZ_DIS_AI5(31), KZ_DIS_AI5(32), KZ_DIS_AI5(33), KZ_DIS_AI5(34), KZ_DIS_AI5(35), KZ_DIS_AI5(36)};

#define KZ_OV12(S) \
    {S::CH01_OVRD::OR, S::CH02_OVRD::OR, S::CH03_OVRD::OR, S::CH04_OVRD::OR, S::CH05_OVRD::OR, \
     S::CH06_OVRD::OR, S::CH07_OVRD::OR, S::CH08_OVRD::OR, S::CH09_OVRD::OR, S::CH10_OVRD::OR, \
     S::CH11_OVRD::OR, S::CH12_OVRD::OR}
#define KZ_OVOUT(S) {S::CH0UT1_OVRD::OR, S::CH0UT2_OVRD::OR, S::CH0UT3_OVRD::OR, S::CH0UT4_OVRD::OR}
#define KZ_OV24(S) \
    {S::CH01_OVRD::OR, S::CH02_OVRD::OR, S::CH03_OVRD::OR, S::CH04_OVRD::OR, S::CH05_OVRD::OR, \
     S::CH06_OVRD::OR, S::CH07_OVRD::OR, S::CH08_OVRD::OR, S::CH09_OVRD::OR, S::CH10_OVRD::OR, \
     S::CH11_OVRD::OR, S::CH12_OVRD::OR, S::CH13_OVRD::OR, S::CH14_OVRD::OR, S::CH15_OVRD::OR, \
     S::CH16_OVRD::OR, S::CH17_OVRD::OR, S::CH18_OVRD::OR, S::CH19_OVRD::OR, S::CH20_OVRD::OR, \
     S::CH21_OVRD::OR, S::CH22_OVRD::OR, S::CH23_OVRD::OR, S::CH24_OVRD::OR}
const Bool kOv3[2][12] = {KZ_OV12(app::B1_A03_AIO), KZ_OV12(app::C1_A03_AIO)};
const Bool kOvOut3[2][4] = {KZ_OVOUT(app::B1_A03_AIO), KZ_OVOUT(app::C1_A03_AIO)};
const Bool kOv5[3][24] = {KZ_OV24(app::A1_A05_AIO), KZ_OV24(app::B1_A05_AIO), KZ_OV24(app::C1_A05_AIO)};

// Slot-3 overrides of kernel B (x = 0) or C (x = 1), inputs first..last (1-based), then
// outputs first_out..last_out.
void ovrd3(int x, const BoolIn& dis, int first, int last) {
    for (int i = first; i <= last; ++i) ovrd(kOv3[x][i - 1], dis, kAiDis3[i - 1]);
}
void ovrd3_out(int x, const BoolIn& dis, int first, int last) {
    for (int i = first; i <= last; ++i) ovrd(kOvOut3[x][i - 1], dis, kAoDis3[i - 1]);
}
void ovrd5(int kernel, const BoolIn& dis, int first, int last) {
    for (int i = first; i <= last; ++i) ovrd(kOv5[kernel][i - 1], dis, kAiDis5[i - 1]);
}
}  // namespace

namespace app::A1_A05_AIO {
// R20 overrides of kernel A's slot-5 inputs 13..36; the disable is the R10 value.
void aomod_overrides() { ovrd5(0, R20::A1_A05_AIO::DIS_KA::OR, 1, 24); }
void aomod_disable() {
    disable5(DIS_KA::OR, R10::A1_A05_AIO::F_A5_FAULT::B_NAME, R10::CHASSIS::A_FAULT::B_NAME, DIS_KA::IN_4);
}
}  // namespace app::A1_A05_AIO

namespace app::B1_A03_AIO {
void aomod_channels() { for (int j = 0; j < 4; ++j) slot3(1, j); }
// In the order CH01..CH09, CH0UT1..CH0UT4, CH10..CH12.
void aomod_overrides() {
    ovrd3(0, DIS_KB::OR, 1, 9);
    ovrd3_out(0, DIS_KB::OR, 1, 4);
    ovrd3(0, DIS_KB::OR, 10, 12);
}
void aomod_health() { B3HEALTHY::NOT.set(!A3MODFLT_AND::AND.get()); }
}  // namespace app::B1_A03_AIO

namespace app::B1_A05_AIO {
void aomod_channels() { for (int k = 0; k < 8; ++k) slot5(1, k); }
void aomod_overrides() { ovrd5(1, R20::B1_A05_AIO::DIS_KB::OR, 1, 24); }
void aomod_disable() {
    disable5(DIS_KB::OR, R10::B1_A05_AIO::F_B5_FAULT::B_NAME, R10::CHASSIS::B_FAULT::B_NAME, DIS_KB::IN_4);
}
}  // namespace app::B1_A05_AIO

namespace app::C1_A03_AIO {
void aomod_channels() { for (int j = 0; j < 4; ++j) slot3(2, j); }
void aomod_overrides_1() {
    ovrd3(1, DIS_KC::OR, 1, 9);
    ovrd3_out(1, DIS_KC::OR, 1, 3);
}
void aomod_overrides_2() {
    ovrd3_out(1, DIS_KC::OR, 4, 4);
    ovrd3(1, DIS_KC::OR, 10, 12);
}
void aomod_health() { C3HEALTHY::NOT.set(!A3MODFLT_AND::AND.get()); }
}  // namespace app::C1_A03_AIO

namespace app::C1_A05_AIO {
void aomod_channels() { for (int k = 0; k < 8; ++k) slot5(2, k); }
void aomod_overrides_1() { ovrd5(2, R20::C1_A05_AIO::DIS_KC::OR, 1, 21); }
void aomod_overrides_2() { ovrd5(2, R20::C1_A05_AIO::DIS_KC::OR, 22, 24); }
void aomod_disable() {
    disable5(DIS_KC::OR, R10::C1_A05_AIO::F_C5_FAULT::B_NAME, R10::CHASSIS::C_FAULT::B_NAME, DIS_KC::IN_4);
}
}  // namespace app::C1_A05_AIO
