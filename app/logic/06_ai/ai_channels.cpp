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

// Offset (IN_1) and gain (IN_2) of a channel and their copies LIST_1, LIST_2.
struct CalList {
    Real in1, in2, list1, list2;
};
void copy_list(const CalList& l) {
    l.list1.set(l.in1.get());
    l.list2.set(l.in2.get());
}

const CalList kList3[12] = {
    {A1_A03_AIO::CH01_OFFGN::IN_1, A1_A03_AIO::CH01_OFFGN::IN_2, A1_A03_AIO::CH01_OFFGN::LIST_1, A1_A03_AIO::CH01_OFFGN::LIST_2},
    {A1_A03_AIO::CH02_OFFGN::IN_1, A1_A03_AIO::CH02_OFFGN::IN_2, A1_A03_AIO::CH02_OFFGN::LIST_1, A1_A03_AIO::CH02_OFFGN::LIST_2},
    {A1_A03_AIO::CH03_OFFGN::IN_1, A1_A03_AIO::CH03_OFFGN::IN_2, A1_A03_AIO::CH03_OFFGN::LIST_1, A1_A03_AIO::CH03_OFFGN::LIST_2},
    {A1_A03_AIO::CH04_OFFGN::IN_1, A1_A03_AIO::CH04_OFFGN::IN_2, A1_A03_AIO::CH04_OFFGN::LIST_1, A1_A03_AIO::CH04_OFFGN::LIST_2},
    {A1_A03_AIO::CH05_OFFGN::IN_1, A1_A03_AIO::CH05_OFFGN::IN_2, A1_A03_AIO::CH05_OFFGN::LIST_1, A1_A03_AIO::CH05_OFFGN::LIST_2},
    {A1_A03_AIO::CH06_OFFGN::IN_1, A1_A03_AIO::CH06_OFFGN::IN_2, A1_A03_AIO::CH06_OFFGN::LIST_1, A1_A03_AIO::CH06_OFFGN::LIST_2},
    {A1_A03_AIO::CH07_OFFGN::IN_1, A1_A03_AIO::CH07_OFFGN::IN_2, A1_A03_AIO::CH07_OFFGN::LIST_1, A1_A03_AIO::CH07_OFFGN::LIST_2},
    {A1_A03_AIO::CH08_OFFGN::IN_1, A1_A03_AIO::CH08_OFFGN::IN_2, A1_A03_AIO::CH08_OFFGN::LIST_1, A1_A03_AIO::CH08_OFFGN::LIST_2},
    {A1_A03_AIO::CH09_OFFGN::IN_1, A1_A03_AIO::CH09_OFFGN::IN_2, A1_A03_AIO::CH09_OFFGN::LIST_1, A1_A03_AIO::CH09_OFFGN::LIST_2},
    {A1_A03_AIO::CH10_OFFGN::IN_1, A1_A03_AIO::CH10_OFFGN::IN_2, A1_A03_AIO::CH10_OFFGN::LIST_1, A1_A03_AIO::CH10_OFFGN::LIST_2},
    {A1_A03_AIO::CH11_OFFGN::IN_1, A1_A03_AIO::CH11_OFFGN::IN_2, A1_A03_AIO::CH11_OFFGN::LIST_1, A1_A03_AIO::CH11_OFFGN::LIST_2},
    {A1_A03_AIO::CH12_OFFGN::IN_1, A1_A03_AIO::CH12_OFFGN::IN_2, A1_A03_AIO::CH12_OFFGN::LIST_1, A1_A03_AIO::CH12_OFFGN::LIST_2},
};
const CalList kList5[24] = {
    {A1_A05_AIO::CH01_OFFGN::IN_1, A1_A05_AIO::CH01_OFFGN::IN_2, A1_A05_AIO::CH01_OFFGN::LIST_1, A1_A05_AIO::CH01_OFFGN::LIST_2},
    {A1_A05_AIO::CH02_OFFGN::IN_1, A1_A05_AIO::CH02_OFFGN::IN_2, A1_A05_AIO::CH02_OFFGN::LIST_1, A1_A05_AIO::CH02_OFFGN::LIST_2},
    {A1_A05_AIO::CH03_OFFGN::IN_1, A1_A05_AIO::CH03_OFFGN::IN_2, A1_A05_AIO::CH03_OFFGN::LIST_1, A1_A05_AIO::CH03_OFFGN::LIST_2},
    {A1_A05_AIO::CH04_OFFGN::IN_1, A1_A05_AIO::CH04_OFFGN::IN_2, A1_A05_AIO::CH04_OFFGN::LIST_1, A1_A05_AIO::CH04_OFFGN::LIST_2},
    {A1_A05_AIO::CH05_OFFGN::IN_1, A1_A05_AIO::CH05_OFFGN::IN_2, A1_A05_AIO::CH05_OFFGN::LIST_1, A1_A05_AIO::CH05_OFFGN::LIST_2},
    {A1_A05_AIO::CH06_OFFGN::IN_1, A1_A05_AIO::CH06_OFFGN::IN_2, A1_A05_AIO::CH06_OFFGN::LIST_1, A1_A05_AIO::CH06_OFFGN::LIST_2},
    {A1_A05_AIO::CH07_OFFGN::IN_1, A1_A05_AIO::CH07_OFFGN::IN_2, A1_A05_AIO::CH07_OFFGN::LIST_1, A1_A05_AIO::CH07_OFFGN::LIST_2},
    {A1_A05_AIO::CH08_OFFGN::IN_1, A1_A05_AIO::CH08_OFFGN::IN_2, A1_A05_AIO::CH08_OFFGN::LIST_1, A1_A05_AIO::CH08_OFFGN::LIST_2},
    {A1_A05_AIO::CH09_OFFGN::IN_1, A1_A05_AIO::CH09_OFFGN::IN_2, A1_A05_AIO::CH09_OFFGN::LIST_1, A1_A05_AIO::CH09_OFFGN::LIST_2},
    {A1_A05_AIO::CH10_OFFGN::IN_1, A1_A05_AIO::CH10_OFFGN::IN_2, A1_A05_AIO::CH10_OFFGN::LIST_1, A1_A05_AIO::CH10_OFFGN::LIST_2},
    {A1_A05_AIO::CH11_OFFGN::IN_1, A1_A05_AIO::CH11_OFFGN::IN_2, A1_A05_AIO::CH11_OFFGN::LIST_1, A1_A05_AIO::CH11_OFFGN::LIST_2},
    {A1_A05_AIO::CH12_OFFGN::IN_1, A1_A05_AIO::CH12_OFFGN::IN_2, A1_A05_AIO::CH12_OFFGN::LIST_1, A1_A05_AIO::CH12_OFFGN::LIST_2},
    {A1_A05_AIO::CH13_OFFGN::IN_1, A1_A05_AIO::CH13_OFFGN::IN_2, A1_A05_AIO::CH13_OFFGN::LIST_1, A1_A05_AIO::CH13_OFFGN::LIST_2},
    {A1_A05_AIO::CH14_OFFGN::IN_1, A1_A05_AIO::CH14_OFFGN::IN_2, A1_A05_AIO::CH14_OFFGN::LIST_1, A1_A05_AIO::CH14_OFFGN::LIST_2},
    {A1_A05_AIO::CH15_OFFGN::IN_1, A1_A05_AIO::CH15_OFFGN::IN_2, A1_A05_AIO::CH15_OFFGN::LIST_1, A1_A05_AIO::CH15_OFFGN::LIST_2},
    {A1_A05_AIO::CH16_OFFGN::IN_1, A1_A05_AIO::CH16_OFFGN::IN_2, A1_A05_AIO::CH16_OFFGN::LIST_1, A1_A05_AIO::CH16_OFFGN::LIST_2},
    {A1_A05_AIO::CH17_OFFGN::IN_1, A1_A05_AIO::CH17_OFFGN::IN_2, A1_A05_AIO::CH17_OFFGN::LIST_1, A1_A05_AIO::CH17_OFFGN::LIST_2},
    {A1_A05_AIO::CH18_OFFGN::IN_1, A1_A05_AIO::CH18_OFFGN::IN_2, A1_A05_AIO::CH18_OFFGN::LIST_1, A1_A05_AIO::CH18_OFFGN::LIST_2},
    {A1_A05_AIO::CH19_OFFGN::IN_1, A1_A05_AIO::CH19_OFFGN::IN_2, A1_A05_AIO::CH19_OFFGN::LIST_1, A1_A05_AIO::CH19_OFFGN::LIST_2},
    {A1_A05_AIO::CH20_OFFGN::IN_1, A1_A05_AIO::CH20_OFFGN::IN_2, A1_A05_AIO::CH20_OFFGN::LIST_1, A1_A05_AIO::CH20_OFFGN::LIST_2},
    {A1_A05_AIO::CH21_OFFGN::IN_1, A1_A05_AIO::CH21_OFFGN::IN_2, A1_A05_AIO::CH21_OFFGN::LIST_1, A1_A05_AIO::CH21_OFFGN::LIST_2},
    {A1_A05_AIO::CH22_OFFGN::IN_1, A1_A05_AIO::CH22_OFFGN::IN_2, A1_A05_AIO::CH22_OFFGN::LIST_1, A1_A05_AIO::CH22_OFFGN::LIST_2},
    {A1_A05_AIO::CH23_OFFGN::IN_1, A1_A05_AIO::CH23_OFFGN::IN_2, A1_A05_AIO::CH23_OFFGN::LIST_1, A1_A05_AIO::CH23_OFFGN::LIST_2},
    {A1_A05_AIO::CH24_OFFGN::IN_1, A1_A05_AIO::CH24_OFFGN::IN_2, A1_A05_AIO::CH24_OFFGN::LIST_1, A1_A05_AIO::CH24_OFFGN::LIST_2},
};

// The channel blocks by kernel (A, B, C) and channel.
const blk::AnalogInput kAi3[3][12] = {
  {
    {A1_A03_AIO::AI_01::AI_COMBO.addr(), A1_A03_AIO::AI_01::FAULT.addr(), A1_A03_AIO::AI_01::HI_LATCH.addr(), A1_A03_AIO::AI_01::LO_LATCH.addr(),
     A1_A03_AIO::AI_01::LATCH_OR.addr(), A1_A03_AIO::AI_01::HI_SP.addr(), A1_A03_AIO::AI_01::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH01_OFFGN::LIST_1.addr(), A1_A03_AIO::CH01_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_01::st::GAIN.addr(), A1_A03_AIO::AI_01::st::OFFSET.addr(),
     A1_A03_AIO::AI_01::st::HI_TMR.addr(), A1_A03_AIO::AI_01::st::LO_TMR.addr(), A1_A03_AIO::AI_01::st::STALE.addr(), A1_A03_AIO::AI_01::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_02::AI_COMBO.addr(), A1_A03_AIO::AI_02::FAULT.addr(), A1_A03_AIO::AI_02::HI_LATCH.addr(), A1_A03_AIO::AI_02::LO_LATCH.addr(),
     A1_A03_AIO::AI_02::LATCH_OR.addr(), A1_A03_AIO::AI_02::HI_SP.addr(), A1_A03_AIO::AI_02::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH02_OFFGN::LIST_1.addr(), A1_A03_AIO::CH02_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_02::st::GAIN.addr(), A1_A03_AIO::AI_02::st::OFFSET.addr(),
     A1_A03_AIO::AI_02::st::HI_TMR.addr(), A1_A03_AIO::AI_02::st::LO_TMR.addr(), A1_A03_AIO::AI_02::st::STALE.addr(), A1_A03_AIO::AI_02::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_03::AI_COMBO.addr(), A1_A03_AIO::AI_03::FAULT.addr(), A1_A03_AIO::AI_03::HI_LATCH.addr(), A1_A03_AIO::AI_03::LO_LATCH.addr(),
     A1_A03_AIO::AI_03::LATCH_OR.addr(), A1_A03_AIO::AI_03::HI_SP.addr(), A1_A03_AIO::AI_03::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH03_OFFGN::LIST_1.addr(), A1_A03_AIO::CH03_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_03::st::GAIN.addr(), A1_A03_AIO::AI_03::st::OFFSET.addr(),
     A1_A03_AIO::AI_03::st::HI_TMR.addr(), A1_A03_AIO::AI_03::st::LO_TMR.addr(), A1_A03_AIO::AI_03::st::STALE.addr(), A1_A03_AIO::AI_03::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_04::AI_COMBO.addr(), A1_A03_AIO::AI_04::FAULT.addr(), A1_A03_AIO::AI_04::HI_LATCH.addr(), A1_A03_AIO::AI_04::LO_LATCH.addr(),
     A1_A03_AIO::AI_04::LATCH_OR.addr(), A1_A03_AIO::AI_04::HI_SP.addr(), A1_A03_AIO::AI_04::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH04_OFFGN::LIST_1.addr(), A1_A03_AIO::CH04_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_04::st::GAIN.addr(), A1_A03_AIO::AI_04::st::OFFSET.addr(),
     A1_A03_AIO::AI_04::st::HI_TMR.addr(), A1_A03_AIO::AI_04::st::LO_TMR.addr(), A1_A03_AIO::AI_04::st::STALE.addr(), A1_A03_AIO::AI_04::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_05::AI_COMBO.addr(), A1_A03_AIO::AI_05::FAULT.addr(), A1_A03_AIO::AI_05::HI_LATCH.addr(), A1_A03_AIO::AI_05::LO_LATCH.addr(),
     A1_A03_AIO::AI_05::LATCH_OR.addr(), A1_A03_AIO::AI_05::HI_SP.addr(), A1_A03_AIO::AI_05::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH05_OFFGN::LIST_1.addr(), A1_A03_AIO::CH05_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_05::st::GAIN.addr(), A1_A03_AIO::AI_05::st::OFFSET.addr(),
     A1_A03_AIO::AI_05::st::HI_TMR.addr(), A1_A03_AIO::AI_05::st::LO_TMR.addr(), A1_A03_AIO::AI_05::st::STALE.addr(), A1_A03_AIO::AI_05::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_06::AI_COMBO.addr(), A1_A03_AIO::AI_06::FAULT.addr(), A1_A03_AIO::AI_06::HI_LATCH.addr(), A1_A03_AIO::AI_06::LO_LATCH.addr(),
     A1_A03_AIO::AI_06::LATCH_OR.addr(), A1_A03_AIO::AI_06::HI_SP.addr(), A1_A03_AIO::AI_06::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH06_OFFGN::LIST_1.addr(), A1_A03_AIO::CH06_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_06::st::GAIN.addr(), A1_A03_AIO::AI_06::st::OFFSET.addr(),
     A1_A03_AIO::AI_06::st::HI_TMR.addr(), A1_A03_AIO::AI_06::st::LO_TMR.addr(), A1_A03_AIO::AI_06::st::STALE.addr(), A1_A03_AIO::AI_06::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_07::AI_COMBO.addr(), A1_A03_AIO::AI_07::FAULT.addr(), A1_A03_AIO::AI_07::HI_LATCH.addr(), A1_A03_AIO::AI_07::LO_LATCH.addr(),
     A1_A03_AIO::AI_07::LATCH_OR.addr(), A1_A03_AIO::AI_07::HI_SP.addr(), A1_A03_AIO::AI_07::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH07_OFFGN::LIST_1.addr(), A1_A03_AIO::CH07_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_07::st::GAIN.addr(), A1_A03_AIO::AI_07::st::OFFSET.addr(),
     A1_A03_AIO::AI_07::st::HI_TMR.addr(), A1_A03_AIO::AI_07::st::LO_TMR.addr(), A1_A03_AIO::AI_07::st::STALE.addr(), A1_A03_AIO::AI_07::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_08::AI_COMBO.addr(), A1_A03_AIO::AI_08::FAULT.addr(), A1_A03_AIO::AI_08::HI_LATCH.addr(), A1_A03_AIO::AI_08::LO_LATCH.addr(),
     A1_A03_AIO::AI_08::LATCH_OR.addr(), A1_A03_AIO::AI_08::HI_SP.addr(), A1_A03_AIO::AI_08::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH08_OFFGN::LIST_1.addr(), A1_A03_AIO::CH08_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_08::st::GAIN.addr(), A1_A03_AIO::AI_08::st::OFFSET.addr(),
     A1_A03_AIO::AI_08::st::HI_TMR.addr(), A1_A03_AIO::AI_08::st::LO_TMR.addr(), A1_A03_AIO::AI_08::st::STALE.addr(), A1_A03_AIO::AI_08::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_09::AI_COMBO.addr(), A1_A03_AIO::AI_09::FAULT.addr(), A1_A03_AIO::AI_09::HI_LATCH.addr(), A1_A03_AIO::AI_09::LO_LATCH.addr(),
     A1_A03_AIO::AI_09::LATCH_OR.addr(), A1_A03_AIO::AI_09::HI_SP.addr(), A1_A03_AIO::AI_09::LO_SP.addr(), A1_A03_AIO::AI_09::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH09_OFFGN::LIST_1.addr(), A1_A03_AIO::CH09_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_09::st::GAIN.addr(), A1_A03_AIO::AI_09::st::OFFSET.addr(),
     A1_A03_AIO::AI_09::st::HI_TMR.addr(), A1_A03_AIO::AI_09::st::LO_TMR.addr(), A1_A03_AIO::AI_09::st::STALE.addr(), A1_A03_AIO::AI_09::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_10::AI_COMBO.addr(), A1_A03_AIO::AI_10::FAULT.addr(), A1_A03_AIO::AI_10::HI_LATCH.addr(), A1_A03_AIO::AI_10::LO_LATCH.addr(),
     A1_A03_AIO::AI_10::LATCH_OR.addr(), A1_A03_AIO::AI_10::HI_SP.addr(), A1_A03_AIO::AI_10::LO_SP.addr(), A1_A03_AIO::AI_10::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH10_OFFGN::LIST_1.addr(), A1_A03_AIO::CH10_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_10::st::GAIN.addr(), A1_A03_AIO::AI_10::st::OFFSET.addr(),
     A1_A03_AIO::AI_10::st::HI_TMR.addr(), A1_A03_AIO::AI_10::st::LO_TMR.addr(), A1_A03_AIO::AI_10::st::STALE.addr(), A1_A03_AIO::AI_10::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_11::AI_COMBO.addr(), A1_A03_AIO::AI_11::FAULT.addr(), A1_A03_AIO::AI_11::HI_LATCH.addr(), A1_A03_AIO::AI_11::LO_LATCH.addr(),
     A1_A03_AIO::AI_11::LATCH_OR.addr(), A1_A03_AIO::AI_11::HI_SP.addr(), A1_A03_AIO::AI_11::LO_SP.addr(), A1_A03_AIO::AI_11::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH11_OFFGN::LIST_1.addr(), A1_A03_AIO::CH11_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_11::st::GAIN.addr(), A1_A03_AIO::AI_11::st::OFFSET.addr(),
     A1_A03_AIO::AI_11::st::HI_TMR.addr(), A1_A03_AIO::AI_11::st::LO_TMR.addr(), A1_A03_AIO::AI_11::st::STALE.addr(), A1_A03_AIO::AI_11::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {A1_A03_AIO::AI_12::AI_COMBO.addr(), A1_A03_AIO::AI_12::FAULT.addr(), A1_A03_AIO::AI_12::HI_LATCH.addr(), A1_A03_AIO::AI_12::LO_LATCH.addr(),
     A1_A03_AIO::AI_12::LATCH_OR.addr(), A1_A03_AIO::AI_12::HI_SP.addr(), A1_A03_AIO::AI_12::LO_SP.addr(), A1_A03_AIO::AI_12::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH12_OFFGN::LIST_1.addr(), A1_A03_AIO::CH12_OFFGN::LIST_2.addr(), A1_A03_AIO::AI_12::st::GAIN.addr(), A1_A03_AIO::AI_12::st::OFFSET.addr(),
     A1_A03_AIO::AI_12::st::HI_TMR.addr(), A1_A03_AIO::AI_12::st::LO_TMR.addr(), A1_A03_AIO::AI_12::st::STALE.addr(), A1_A03_AIO::AI_12::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
  },
  {
    {B1_A03_AIO::AI_01::AI_COMBO.addr(), B1_A03_AIO::AI_01::FAULT.addr(), B1_A03_AIO::AI_01::HI_LATCH.addr(), B1_A03_AIO::AI_01::LO_LATCH.addr(),
     B1_A03_AIO::AI_01::LATCH_OR.addr(), B1_A03_AIO::AI_01::HI_SP.addr(), B1_A03_AIO::AI_01::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH01_OFFGN::LIST_1.addr(), A1_A03_AIO::CH01_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_01::st::GAIN.addr(), B1_A03_AIO::AI_01::st::OFFSET.addr(),
     B1_A03_AIO::AI_01::st::HI_TMR.addr(), B1_A03_AIO::AI_01::st::LO_TMR.addr(), B1_A03_AIO::AI_01::st::STALE.addr(), B1_A03_AIO::AI_01::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_02::AI_COMBO.addr(), B1_A03_AIO::AI_02::FAULT.addr(), B1_A03_AIO::AI_02::HI_LATCH.addr(), B1_A03_AIO::AI_02::LO_LATCH.addr(),
     B1_A03_AIO::AI_02::LATCH_OR.addr(), B1_A03_AIO::AI_02::HI_SP.addr(), B1_A03_AIO::AI_02::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH02_OFFGN::LIST_1.addr(), A1_A03_AIO::CH02_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_02::st::GAIN.addr(), B1_A03_AIO::AI_02::st::OFFSET.addr(),
     B1_A03_AIO::AI_02::st::HI_TMR.addr(), B1_A03_AIO::AI_02::st::LO_TMR.addr(), B1_A03_AIO::AI_02::st::STALE.addr(), B1_A03_AIO::AI_02::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_03::AI_COMBO.addr(), B1_A03_AIO::AI_03::FAULT.addr(), B1_A03_AIO::AI_03::HI_LATCH.addr(), B1_A03_AIO::AI_03::LO_LATCH.addr(),
     B1_A03_AIO::AI_03::LATCH_OR.addr(), B1_A03_AIO::AI_03::HI_SP.addr(), B1_A03_AIO::AI_03::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH03_OFFGN::LIST_1.addr(), A1_A03_AIO::CH03_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_03::st::GAIN.addr(), B1_A03_AIO::AI_03::st::OFFSET.addr(),
     B1_A03_AIO::AI_03::st::HI_TMR.addr(), B1_A03_AIO::AI_03::st::LO_TMR.addr(), B1_A03_AIO::AI_03::st::STALE.addr(), B1_A03_AIO::AI_03::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_04::AI_COMBO.addr(), B1_A03_AIO::AI_04::FAULT.addr(), B1_A03_AIO::AI_04::HI_LATCH.addr(), B1_A03_AIO::AI_04::LO_LATCH.addr(),
     B1_A03_AIO::AI_04::LATCH_OR.addr(), B1_A03_AIO::AI_04::HI_SP.addr(), B1_A03_AIO::AI_04::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH04_OFFGN::LIST_1.addr(), A1_A03_AIO::CH04_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_04::st::GAIN.addr(), B1_A03_AIO::AI_04::st::OFFSET.addr(),
     B1_A03_AIO::AI_04::st::HI_TMR.addr(), B1_A03_AIO::AI_04::st::LO_TMR.addr(), B1_A03_AIO::AI_04::st::STALE.addr(), B1_A03_AIO::AI_04::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_05::AI_COMBO.addr(), B1_A03_AIO::AI_05::FAULT.addr(), B1_A03_AIO::AI_05::HI_LATCH.addr(), B1_A03_AIO::AI_05::LO_LATCH.addr(),
     B1_A03_AIO::AI_05::LATCH_OR.addr(), B1_A03_AIO::AI_05::HI_SP.addr(), B1_A03_AIO::AI_05::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH05_OFFGN::LIST_1.addr(), A1_A03_AIO::CH05_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_05::st::GAIN.addr(), B1_A03_AIO::AI_05::st::OFFSET.addr(),
     B1_A03_AIO::AI_05::st::HI_TMR.addr(), B1_A03_AIO::AI_05::st::LO_TMR.addr(), B1_A03_AIO::AI_05::st::STALE.addr(), B1_A03_AIO::AI_05::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_06::AI_COMBO.addr(), B1_A03_AIO::AI_06::FAULT.addr(), B1_A03_AIO::AI_06::HI_LATCH.addr(), B1_A03_AIO::AI_06::LO_LATCH.addr(),
     B1_A03_AIO::AI_06::LATCH_OR.addr(), B1_A03_AIO::AI_06::HI_SP.addr(), B1_A03_AIO::AI_06::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH06_OFFGN::LIST_1.addr(), A1_A03_AIO::CH06_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_06::st::GAIN.addr(), B1_A03_AIO::AI_06::st::OFFSET.addr(),
     B1_A03_AIO::AI_06::st::HI_TMR.addr(), B1_A03_AIO::AI_06::st::LO_TMR.addr(), B1_A03_AIO::AI_06::st::STALE.addr(), B1_A03_AIO::AI_06::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_07::AI_COMBO.addr(), B1_A03_AIO::AI_07::FAULT.addr(), B1_A03_AIO::AI_07::HI_LATCH.addr(), B1_A03_AIO::AI_07::LO_LATCH.addr(),
     B1_A03_AIO::AI_07::LATCH_OR.addr(), B1_A03_AIO::AI_07::HI_SP.addr(), B1_A03_AIO::AI_07::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH07_OFFGN::LIST_1.addr(), A1_A03_AIO::CH07_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_07::st::GAIN.addr(), B1_A03_AIO::AI_07::st::OFFSET.addr(),
     B1_A03_AIO::AI_07::st::HI_TMR.addr(), B1_A03_AIO::AI_07::st::LO_TMR.addr(), B1_A03_AIO::AI_07::st::STALE.addr(), B1_A03_AIO::AI_07::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_08::AI_COMBO.addr(), B1_A03_AIO::AI_08::FAULT.addr(), B1_A03_AIO::AI_08::HI_LATCH.addr(), B1_A03_AIO::AI_08::LO_LATCH.addr(),
     B1_A03_AIO::AI_08::LATCH_OR.addr(), B1_A03_AIO::AI_08::HI_SP.addr(), B1_A03_AIO::AI_08::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH08_OFFGN::LIST_1.addr(), A1_A03_AIO::CH08_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_08::st::GAIN.addr(), B1_A03_AIO::AI_08::st::OFFSET.addr(),
     B1_A03_AIO::AI_08::st::HI_TMR.addr(), B1_A03_AIO::AI_08::st::LO_TMR.addr(), B1_A03_AIO::AI_08::st::STALE.addr(), B1_A03_AIO::AI_08::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_09::AI_COMBO.addr(), B1_A03_AIO::AI_09::FAULT.addr(), B1_A03_AIO::AI_09::HI_LATCH.addr(), B1_A03_AIO::AI_09::LO_LATCH.addr(),
     B1_A03_AIO::AI_09::LATCH_OR.addr(), B1_A03_AIO::AI_09::HI_SP.addr(), B1_A03_AIO::AI_09::LO_SP.addr(), B1_A03_AIO::AI_09::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH09_OFFGN::LIST_1.addr(), A1_A03_AIO::CH09_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_09::st::GAIN.addr(), B1_A03_AIO::AI_09::st::OFFSET.addr(),
     B1_A03_AIO::AI_09::st::HI_TMR.addr(), B1_A03_AIO::AI_09::st::LO_TMR.addr(), B1_A03_AIO::AI_09::st::STALE.addr(), B1_A03_AIO::AI_09::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_10::AI_COMBO.addr(), B1_A03_AIO::AI_10::FAULT.addr(), B1_A03_AIO::AI_10::HI_LATCH.addr(), B1_A03_AIO::AI_10::LO_LATCH.addr(),
     B1_A03_AIO::AI_10::LATCH_OR.addr(), B1_A03_AIO::AI_10::HI_SP.addr(), B1_A03_AIO::AI_10::LO_SP.addr(), B1_A03_AIO::AI_10::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH10_OFFGN::LIST_1.addr(), A1_A03_AIO::CH10_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_10::st::GAIN.addr(), B1_A03_AIO::AI_10::st::OFFSET.addr(),
     B1_A03_AIO::AI_10::st::HI_TMR.addr(), B1_A03_AIO::AI_10::st::LO_TMR.addr(), B1_A03_AIO::AI_10::st::STALE.addr(), B1_A03_AIO::AI_10::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_11::AI_COMBO.addr(), B1_A03_AIO::AI_11::FAULT.addr(), B1_A03_AIO::AI_11::HI_LATCH.addr(), B1_A03_AIO::AI_11::LO_LATCH.addr(),
     B1_A03_AIO::AI_11::LATCH_OR.addr(), B1_A03_AIO::AI_11::HI_SP.addr(), B1_A03_AIO::AI_11::LO_SP.addr(), B1_A03_AIO::AI_11::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH11_OFFGN::LIST_1.addr(), A1_A03_AIO::CH11_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_11::st::GAIN.addr(), B1_A03_AIO::AI_11::st::OFFSET.addr(),
     B1_A03_AIO::AI_11::st::HI_TMR.addr(), B1_A03_AIO::AI_11::st::LO_TMR.addr(), B1_A03_AIO::AI_11::st::STALE.addr(), B1_A03_AIO::AI_11::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {B1_A03_AIO::AI_12::AI_COMBO.addr(), B1_A03_AIO::AI_12::FAULT.addr(), B1_A03_AIO::AI_12::HI_LATCH.addr(), B1_A03_AIO::AI_12::LO_LATCH.addr(),
     B1_A03_AIO::AI_12::LATCH_OR.addr(), B1_A03_AIO::AI_12::HI_SP.addr(), B1_A03_AIO::AI_12::LO_SP.addr(), B1_A03_AIO::AI_12::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH12_OFFGN::LIST_1.addr(), A1_A03_AIO::CH12_OFFGN::LIST_2.addr(), B1_A03_AIO::AI_12::st::GAIN.addr(), B1_A03_AIO::AI_12::st::OFFSET.addr(),
     B1_A03_AIO::AI_12::st::HI_TMR.addr(), B1_A03_AIO::AI_12::st::LO_TMR.addr(), B1_A03_AIO::AI_12::st::STALE.addr(), B1_A03_AIO::AI_12::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
  },
  {
    {C1_A03_AIO::AI_01::AI_COMBO.addr(), C1_A03_AIO::AI_01::FAULT.addr(), C1_A03_AIO::AI_01::HI_LATCH.addr(), C1_A03_AIO::AI_01::LO_LATCH.addr(),
     C1_A03_AIO::AI_01::LATCH_OR.addr(), C1_A03_AIO::AI_01::HI_SP.addr(), C1_A03_AIO::AI_01::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH01_OFFGN::LIST_1.addr(), A1_A03_AIO::CH01_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_01::st::GAIN.addr(), C1_A03_AIO::AI_01::st::OFFSET.addr(),
     C1_A03_AIO::AI_01::st::HI_TMR.addr(), C1_A03_AIO::AI_01::st::LO_TMR.addr(), C1_A03_AIO::AI_01::st::STALE.addr(), C1_A03_AIO::AI_01::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_02::AI_COMBO.addr(), C1_A03_AIO::AI_02::FAULT.addr(), C1_A03_AIO::AI_02::HI_LATCH.addr(), C1_A03_AIO::AI_02::LO_LATCH.addr(),
     C1_A03_AIO::AI_02::LATCH_OR.addr(), C1_A03_AIO::AI_02::HI_SP.addr(), C1_A03_AIO::AI_02::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH02_OFFGN::LIST_1.addr(), A1_A03_AIO::CH02_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_02::st::GAIN.addr(), C1_A03_AIO::AI_02::st::OFFSET.addr(),
     C1_A03_AIO::AI_02::st::HI_TMR.addr(), C1_A03_AIO::AI_02::st::LO_TMR.addr(), C1_A03_AIO::AI_02::st::STALE.addr(), C1_A03_AIO::AI_02::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_03::AI_COMBO.addr(), C1_A03_AIO::AI_03::FAULT.addr(), C1_A03_AIO::AI_03::HI_LATCH.addr(), C1_A03_AIO::AI_03::LO_LATCH.addr(),
     C1_A03_AIO::AI_03::LATCH_OR.addr(), C1_A03_AIO::AI_03::HI_SP.addr(), C1_A03_AIO::AI_03::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH03_OFFGN::LIST_1.addr(), A1_A03_AIO::CH03_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_03::st::GAIN.addr(), C1_A03_AIO::AI_03::st::OFFSET.addr(),
     C1_A03_AIO::AI_03::st::HI_TMR.addr(), C1_A03_AIO::AI_03::st::LO_TMR.addr(), C1_A03_AIO::AI_03::st::STALE.addr(), C1_A03_AIO::AI_03::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_04::AI_COMBO.addr(), C1_A03_AIO::AI_04::FAULT.addr(), C1_A03_AIO::AI_04::HI_LATCH.addr(), C1_A03_AIO::AI_04::LO_LATCH.addr(),
     C1_A03_AIO::AI_04::LATCH_OR.addr(), C1_A03_AIO::AI_04::HI_SP.addr(), C1_A03_AIO::AI_04::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH04_OFFGN::LIST_1.addr(), A1_A03_AIO::CH04_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_04::st::GAIN.addr(), C1_A03_AIO::AI_04::st::OFFSET.addr(),
     C1_A03_AIO::AI_04::st::HI_TMR.addr(), C1_A03_AIO::AI_04::st::LO_TMR.addr(), C1_A03_AIO::AI_04::st::STALE.addr(), C1_A03_AIO::AI_04::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_05::AI_COMBO.addr(), C1_A03_AIO::AI_05::FAULT.addr(), C1_A03_AIO::AI_05::HI_LATCH.addr(), C1_A03_AIO::AI_05::LO_LATCH.addr(),
     C1_A03_AIO::AI_05::LATCH_OR.addr(), C1_A03_AIO::AI_05::HI_SP.addr(), C1_A03_AIO::AI_05::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH05_OFFGN::LIST_1.addr(), A1_A03_AIO::CH05_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_05::st::GAIN.addr(), C1_A03_AIO::AI_05::st::OFFSET.addr(),
     C1_A03_AIO::AI_05::st::HI_TMR.addr(), C1_A03_AIO::AI_05::st::LO_TMR.addr(), C1_A03_AIO::AI_05::st::STALE.addr(), C1_A03_AIO::AI_05::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_06::AI_COMBO.addr(), C1_A03_AIO::AI_06::FAULT.addr(), C1_A03_AIO::AI_06::HI_LATCH.addr(), C1_A03_AIO::AI_06::LO_LATCH.addr(),
     C1_A03_AIO::AI_06::LATCH_OR.addr(), C1_A03_AIO::AI_06::HI_SP.addr(), C1_A03_AIO::AI_06::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH06_OFFGN::LIST_1.addr(), A1_A03_AIO::CH06_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_06::st::GAIN.addr(), C1_A03_AIO::AI_06::st::OFFSET.addr(),
     C1_A03_AIO::AI_06::st::HI_TMR.addr(), C1_A03_AIO::AI_06::st::LO_TMR.addr(), C1_A03_AIO::AI_06::st::STALE.addr(), C1_A03_AIO::AI_06::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_07::AI_COMBO.addr(), C1_A03_AIO::AI_07::FAULT.addr(), C1_A03_AIO::AI_07::HI_LATCH.addr(), C1_A03_AIO::AI_07::LO_LATCH.addr(),
     C1_A03_AIO::AI_07::LATCH_OR.addr(), C1_A03_AIO::AI_07::HI_SP.addr(), C1_A03_AIO::AI_07::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH07_OFFGN::LIST_1.addr(), A1_A03_AIO::CH07_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_07::st::GAIN.addr(), C1_A03_AIO::AI_07::st::OFFSET.addr(),
     C1_A03_AIO::AI_07::st::HI_TMR.addr(), C1_A03_AIO::AI_07::st::LO_TMR.addr(), C1_A03_AIO::AI_07::st::STALE.addr(), C1_A03_AIO::AI_07::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_08::AI_COMBO.addr(), C1_A03_AIO::AI_08::FAULT.addr(), C1_A03_AIO::AI_08::HI_LATCH.addr(), C1_A03_AIO::AI_08::LO_LATCH.addr(),
     C1_A03_AIO::AI_08::LATCH_OR.addr(), C1_A03_AIO::AI_08::HI_SP.addr(), C1_A03_AIO::AI_08::LO_SP.addr(), nullptr, nullptr,
     A1_A03_AIO::CH08_OFFGN::LIST_1.addr(), A1_A03_AIO::CH08_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_08::st::GAIN.addr(), C1_A03_AIO::AI_08::st::OFFSET.addr(),
     C1_A03_AIO::AI_08::st::HI_TMR.addr(), C1_A03_AIO::AI_08::st::LO_TMR.addr(), C1_A03_AIO::AI_08::st::STALE.addr(), C1_A03_AIO::AI_08::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_09::AI_COMBO.addr(), C1_A03_AIO::AI_09::FAULT.addr(), C1_A03_AIO::AI_09::HI_LATCH.addr(), C1_A03_AIO::AI_09::LO_LATCH.addr(),
     C1_A03_AIO::AI_09::LATCH_OR.addr(), C1_A03_AIO::AI_09::HI_SP.addr(), C1_A03_AIO::AI_09::LO_SP.addr(), C1_A03_AIO::AI_09::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH09_OFFGN::LIST_1.addr(), A1_A03_AIO::CH09_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_09::st::GAIN.addr(), C1_A03_AIO::AI_09::st::OFFSET.addr(),
     C1_A03_AIO::AI_09::st::HI_TMR.addr(), C1_A03_AIO::AI_09::st::LO_TMR.addr(), C1_A03_AIO::AI_09::st::STALE.addr(), C1_A03_AIO::AI_09::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_10::AI_COMBO.addr(), C1_A03_AIO::AI_10::FAULT.addr(), C1_A03_AIO::AI_10::HI_LATCH.addr(), C1_A03_AIO::AI_10::LO_LATCH.addr(),
     C1_A03_AIO::AI_10::LATCH_OR.addr(), C1_A03_AIO::AI_10::HI_SP.addr(), C1_A03_AIO::AI_10::LO_SP.addr(), C1_A03_AIO::AI_10::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH10_OFFGN::LIST_1.addr(), A1_A03_AIO::CH10_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_10::st::GAIN.addr(), C1_A03_AIO::AI_10::st::OFFSET.addr(),
     C1_A03_AIO::AI_10::st::HI_TMR.addr(), C1_A03_AIO::AI_10::st::LO_TMR.addr(), C1_A03_AIO::AI_10::st::STALE.addr(), C1_A03_AIO::AI_10::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_11::AI_COMBO.addr(), C1_A03_AIO::AI_11::FAULT.addr(), C1_A03_AIO::AI_11::HI_LATCH.addr(), C1_A03_AIO::AI_11::LO_LATCH.addr(),
     C1_A03_AIO::AI_11::LATCH_OR.addr(), C1_A03_AIO::AI_11::HI_SP.addr(), C1_A03_AIO::AI_11::LO_SP.addr(), C1_A03_AIO::AI_11::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH11_OFFGN::LIST_1.addr(), A1_A03_AIO::CH11_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_11::st::GAIN.addr(), C1_A03_AIO::AI_11::st::OFFSET.addr(),
     C1_A03_AIO::AI_11::st::HI_TMR.addr(), C1_A03_AIO::AI_11::st::LO_TMR.addr(), C1_A03_AIO::AI_11::st::STALE.addr(), C1_A03_AIO::AI_11::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
    {C1_A03_AIO::AI_12::AI_COMBO.addr(), C1_A03_AIO::AI_12::FAULT.addr(), C1_A03_AIO::AI_12::HI_LATCH.addr(), C1_A03_AIO::AI_12::LO_LATCH.addr(),
     C1_A03_AIO::AI_12::LATCH_OR.addr(), C1_A03_AIO::AI_12::HI_SP.addr(), C1_A03_AIO::AI_12::LO_SP.addr(), C1_A03_AIO::AI_12::LATCH_DLY.addr(), nullptr,
     A1_A03_AIO::CH12_OFFGN::LIST_1.addr(), A1_A03_AIO::CH12_OFFGN::LIST_2.addr(), C1_A03_AIO::AI_12::st::GAIN.addr(), C1_A03_AIO::AI_12::st::OFFSET.addr(),
     C1_A03_AIO::AI_12::st::HI_TMR.addr(), C1_A03_AIO::AI_12::st::LO_TMR.addr(), C1_A03_AIO::AI_12::st::STALE.addr(), C1_A03_AIO::AI_12::st::LAST_CNT.addr(),
     nullptr, nullptr, nullptr},
  },
};
const blk::AnalogInput kAi5[3][24] = {
  {
    {A1_A05_AIO::AI_01::AI_COMBO.addr(), A1_A05_AIO::AI_01::FAULT.addr(), A1_A05_AIO::AI_01::HI_LATCH.addr(), A1_A05_AIO::AI_01::LO_LATCH.addr(),
     A1_A05_AIO::AI_01::LATCH_OR.addr(), A1_A05_AIO::AI_01::HI_SP.addr(), A1_A05_AIO::AI_01::LO_SP.addr(), A1_A05_AIO::AI_01::LATCH_DLY.addr(), A1_A05_AIO::AI_01::CONF.addr(),
     A1_A05_AIO::CH01_OFFGN::LIST_1.addr(), A1_A05_AIO::CH01_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_01::st::GAIN.addr(), A1_A05_AIO::AI_01::st::OFFSET.addr(),
     A1_A05_AIO::AI_01::st::HI_TMR.addr(), A1_A05_AIO::AI_01::st::LO_TMR.addr(), A1_A05_AIO::AI_01::st::STALE.addr(), A1_A05_AIO::AI_01::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_01::st::LAST_CONF.addr(), A1_A05_AIO::AI_01::st::RANGE[0].addr(), A1_A05_AIO::AI_01::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_02::AI_COMBO.addr(), A1_A05_AIO::AI_02::FAULT.addr(), A1_A05_AIO::AI_02::HI_LATCH.addr(), A1_A05_AIO::AI_02::LO_LATCH.addr(),
     A1_A05_AIO::AI_02::LATCH_OR.addr(), A1_A05_AIO::AI_02::HI_SP.addr(), A1_A05_AIO::AI_02::LO_SP.addr(), A1_A05_AIO::AI_02::LATCH_DLY.addr(), A1_A05_AIO::AI_02::CONF.addr(),
     A1_A05_AIO::CH02_OFFGN::LIST_1.addr(), A1_A05_AIO::CH02_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_02::st::GAIN.addr(), A1_A05_AIO::AI_02::st::OFFSET.addr(),
     A1_A05_AIO::AI_02::st::HI_TMR.addr(), A1_A05_AIO::AI_02::st::LO_TMR.addr(), A1_A05_AIO::AI_02::st::STALE.addr(), A1_A05_AIO::AI_02::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_02::st::LAST_CONF.addr(), A1_A05_AIO::AI_02::st::RANGE[0].addr(), A1_A05_AIO::AI_02::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_03::AI_COMBO.addr(), A1_A05_AIO::AI_03::FAULT.addr(), A1_A05_AIO::AI_03::HI_LATCH.addr(), A1_A05_AIO::AI_03::LO_LATCH.addr(),
     A1_A05_AIO::AI_03::LATCH_OR.addr(), A1_A05_AIO::AI_03::HI_SP.addr(), A1_A05_AIO::AI_03::LO_SP.addr(), A1_A05_AIO::AI_03::LATCH_DLY.addr(), A1_A05_AIO::AI_03::CONF.addr(),
     A1_A05_AIO::CH03_OFFGN::LIST_1.addr(), A1_A05_AIO::CH03_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_03::st::GAIN.addr(), A1_A05_AIO::AI_03::st::OFFSET.addr(),
     A1_A05_AIO::AI_03::st::HI_TMR.addr(), A1_A05_AIO::AI_03::st::LO_TMR.addr(), A1_A05_AIO::AI_03::st::STALE.addr(), A1_A05_AIO::AI_03::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_03::st::LAST_CONF.addr(), A1_A05_AIO::AI_03::st::RANGE[0].addr(), A1_A05_AIO::AI_03::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_04::AI_COMBO.addr(), A1_A05_AIO::AI_04::FAULT.addr(), A1_A05_AIO::AI_04::HI_LATCH.addr(), A1_A05_AIO::AI_04::LO_LATCH.addr(),
     A1_A05_AIO::AI_04::LATCH_OR.addr(), A1_A05_AIO::AI_04::HI_SP.addr(), A1_A05_AIO::AI_04::LO_SP.addr(), A1_A05_AIO::AI_04::LATCH_DLY.addr(), A1_A05_AIO::AI_04::CONF.addr(),
     A1_A05_AIO::CH04_OFFGN::LIST_1.addr(), A1_A05_AIO::CH04_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_04::st::GAIN.addr(), A1_A05_AIO::AI_04::st::OFFSET.addr(),
     A1_A05_AIO::AI_04::st::HI_TMR.addr(), A1_A05_AIO::AI_04::st::LO_TMR.addr(), A1_A05_AIO::AI_04::st::STALE.addr(), A1_A05_AIO::AI_04::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_04::st::LAST_CONF.addr(), A1_A05_AIO::AI_04::st::RANGE[0].addr(), A1_A05_AIO::AI_04::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_05::AI_COMBO.addr(), A1_A05_AIO::AI_05::FAULT.addr(), A1_A05_AIO::AI_05::HI_LATCH.addr(), A1_A05_AIO::AI_05::LO_LATCH.addr(),
     A1_A05_AIO::AI_05::LATCH_OR.addr(), A1_A05_AIO::AI_05::HI_SP.addr(), A1_A05_AIO::AI_05::LO_SP.addr(), A1_A05_AIO::AI_05::LATCH_DLY.addr(), A1_A05_AIO::AI_05::CONF.addr(),
     A1_A05_AIO::CH05_OFFGN::LIST_1.addr(), A1_A05_AIO::CH05_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_05::st::GAIN.addr(), A1_A05_AIO::AI_05::st::OFFSET.addr(),
     A1_A05_AIO::AI_05::st::HI_TMR.addr(), A1_A05_AIO::AI_05::st::LO_TMR.addr(), A1_A05_AIO::AI_05::st::STALE.addr(), A1_A05_AIO::AI_05::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_05::st::LAST_CONF.addr(), A1_A05_AIO::AI_05::st::RANGE[0].addr(), A1_A05_AIO::AI_05::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_06::AI_COMBO.addr(), A1_A05_AIO::AI_06::FAULT.addr(), A1_A05_AIO::AI_06::HI_LATCH.addr(), A1_A05_AIO::AI_06::LO_LATCH.addr(),
     A1_A05_AIO::AI_06::LATCH_OR.addr(), A1_A05_AIO::AI_06::HI_SP.addr(), A1_A05_AIO::AI_06::LO_SP.addr(), A1_A05_AIO::AI_06::LATCH_DLY.addr(), A1_A05_AIO::AI_06::CONF.addr(),
     A1_A05_AIO::CH06_OFFGN::LIST_1.addr(), A1_A05_AIO::CH06_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_06::st::GAIN.addr(), A1_A05_AIO::AI_06::st::OFFSET.addr(),
     A1_A05_AIO::AI_06::st::HI_TMR.addr(), A1_A05_AIO::AI_06::st::LO_TMR.addr(), A1_A05_AIO::AI_06::st::STALE.addr(), A1_A05_AIO::AI_06::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_06::st::LAST_CONF.addr(), A1_A05_AIO::AI_06::st::RANGE[0].addr(), A1_A05_AIO::AI_06::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_07::AI_COMBO.addr(), A1_A05_AIO::AI_07::FAULT.addr(), A1_A05_AIO::AI_07::HI_LATCH.addr(), A1_A05_AIO::AI_07::LO_LATCH.addr(),
     A1_A05_AIO::AI_07::LATCH_OR.addr(), A1_A05_AIO::AI_07::HI_SP.addr(), A1_A05_AIO::AI_07::LO_SP.addr(), A1_A05_AIO::AI_07::LATCH_DLY.addr(), A1_A05_AIO::AI_07::CONF.addr(),
     A1_A05_AIO::CH07_OFFGN::LIST_1.addr(), A1_A05_AIO::CH07_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_07::st::GAIN.addr(), A1_A05_AIO::AI_07::st::OFFSET.addr(),
     A1_A05_AIO::AI_07::st::HI_TMR.addr(), A1_A05_AIO::AI_07::st::LO_TMR.addr(), A1_A05_AIO::AI_07::st::STALE.addr(), A1_A05_AIO::AI_07::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_07::st::LAST_CONF.addr(), A1_A05_AIO::AI_07::st::RANGE[0].addr(), A1_A05_AIO::AI_07::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_08::AI_COMBO.addr(), A1_A05_AIO::AI_08::FAULT.addr(), A1_A05_AIO::AI_08::HI_LATCH.addr(), A1_A05_AIO::AI_08::LO_LATCH.addr(),
     A1_A05_AIO::AI_08::LATCH_OR.addr(), A1_A05_AIO::AI_08::HI_SP.addr(), A1_A05_AIO::AI_08::LO_SP.addr(), A1_A05_AIO::AI_08::LATCH_DLY.addr(), A1_A05_AIO::AI_08::CONF.addr(),
     A1_A05_AIO::CH08_OFFGN::LIST_1.addr(), A1_A05_AIO::CH08_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_08::st::GAIN.addr(), A1_A05_AIO::AI_08::st::OFFSET.addr(),
     A1_A05_AIO::AI_08::st::HI_TMR.addr(), A1_A05_AIO::AI_08::st::LO_TMR.addr(), A1_A05_AIO::AI_08::st::STALE.addr(), A1_A05_AIO::AI_08::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_08::st::LAST_CONF.addr(), A1_A05_AIO::AI_08::st::RANGE[0].addr(), A1_A05_AIO::AI_08::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_09::AI_COMBO.addr(), A1_A05_AIO::AI_09::FAULT.addr(), A1_A05_AIO::AI_09::HI_LATCH.addr(), A1_A05_AIO::AI_09::LO_LATCH.addr(),
     A1_A05_AIO::AI_09::LATCH_OR.addr(), A1_A05_AIO::AI_09::HI_SP.addr(), A1_A05_AIO::AI_09::LO_SP.addr(), A1_A05_AIO::AI_09::LATCH_DLY.addr(), A1_A05_AIO::AI_09::CONF.addr(),
     A1_A05_AIO::CH09_OFFGN::LIST_1.addr(), A1_A05_AIO::CH09_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_09::st::GAIN.addr(), A1_A05_AIO::AI_09::st::OFFSET.addr(),
     A1_A05_AIO::AI_09::st::HI_TMR.addr(), A1_A05_AIO::AI_09::st::LO_TMR.addr(), A1_A05_AIO::AI_09::st::STALE.addr(), A1_A05_AIO::AI_09::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_09::st::LAST_CONF.addr(), A1_A05_AIO::AI_09::st::RANGE[0].addr(), A1_A05_AIO::AI_09::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_10::AI_COMBO.addr(), A1_A05_AIO::AI_10::FAULT.addr(), A1_A05_AIO::AI_10::HI_LATCH.addr(), A1_A05_AIO::AI_10::LO_LATCH.addr(),
     A1_A05_AIO::AI_10::LATCH_OR.addr(), A1_A05_AIO::AI_10::HI_SP.addr(), A1_A05_AIO::AI_10::LO_SP.addr(), A1_A05_AIO::AI_10::LATCH_DLY.addr(), A1_A05_AIO::AI_10::CONF.addr(),
     A1_A05_AIO::CH10_OFFGN::LIST_1.addr(), A1_A05_AIO::CH10_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_10::st::GAIN.addr(), A1_A05_AIO::AI_10::st::OFFSET.addr(),
     A1_A05_AIO::AI_10::st::HI_TMR.addr(), A1_A05_AIO::AI_10::st::LO_TMR.addr(), A1_A05_AIO::AI_10::st::STALE.addr(), A1_A05_AIO::AI_10::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_10::st::LAST_CONF.addr(), A1_A05_AIO::AI_10::st::RANGE[0].addr(), A1_A05_AIO::AI_10::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_11::AI_COMBO.addr(), A1_A05_AIO::AI_11::FAULT.addr(), A1_A05_AIO::AI_11::HI_LATCH.addr(), A1_A05_AIO::AI_11::LO_LATCH.addr(),
     A1_A05_AIO::AI_11::LATCH_OR.addr(), A1_A05_AIO::AI_11::HI_SP.addr(), A1_A05_AIO::AI_11::LO_SP.addr(), A1_A05_AIO::AI_11::LATCH_DLY.addr(), A1_A05_AIO::AI_11::CONF.addr(),
     A1_A05_AIO::CH11_OFFGN::LIST_1.addr(), A1_A05_AIO::CH11_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_11::st::GAIN.addr(), A1_A05_AIO::AI_11::st::OFFSET.addr(),
     A1_A05_AIO::AI_11::st::HI_TMR.addr(), A1_A05_AIO::AI_11::st::LO_TMR.addr(), A1_A05_AIO::AI_11::st::STALE.addr(), A1_A05_AIO::AI_11::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_11::st::LAST_CONF.addr(), A1_A05_AIO::AI_11::st::RANGE[0].addr(), A1_A05_AIO::AI_11::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_12::AI_COMBO.addr(), A1_A05_AIO::AI_12::FAULT.addr(), A1_A05_AIO::AI_12::HI_LATCH.addr(), A1_A05_AIO::AI_12::LO_LATCH.addr(),
     A1_A05_AIO::AI_12::LATCH_OR.addr(), A1_A05_AIO::AI_12::HI_SP.addr(), A1_A05_AIO::AI_12::LO_SP.addr(), A1_A05_AIO::AI_12::LATCH_DLY.addr(), A1_A05_AIO::AI_12::CONF.addr(),
     A1_A05_AIO::CH12_OFFGN::LIST_1.addr(), A1_A05_AIO::CH12_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_12::st::GAIN.addr(), A1_A05_AIO::AI_12::st::OFFSET.addr(),
     A1_A05_AIO::AI_12::st::HI_TMR.addr(), A1_A05_AIO::AI_12::st::LO_TMR.addr(), A1_A05_AIO::AI_12::st::STALE.addr(), A1_A05_AIO::AI_12::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_12::st::LAST_CONF.addr(), A1_A05_AIO::AI_12::st::RANGE[0].addr(), A1_A05_AIO::AI_12::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_13::AI_COMBO.addr(), A1_A05_AIO::AI_13::FAULT.addr(), A1_A05_AIO::AI_13::HI_LATCH.addr(), A1_A05_AIO::AI_13::LO_LATCH.addr(),
     A1_A05_AIO::AI_13::LATCH_OR.addr(), A1_A05_AIO::AI_13::HI_SP.addr(), A1_A05_AIO::AI_13::LO_SP.addr(), A1_A05_AIO::AI_13::LATCH_DLY.addr(), A1_A05_AIO::AI_13::CONF.addr(),
     A1_A05_AIO::CH13_OFFGN::LIST_1.addr(), A1_A05_AIO::CH13_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_13::st::GAIN.addr(), A1_A05_AIO::AI_13::st::OFFSET.addr(),
     A1_A05_AIO::AI_13::st::HI_TMR.addr(), A1_A05_AIO::AI_13::st::LO_TMR.addr(), A1_A05_AIO::AI_13::st::STALE.addr(), A1_A05_AIO::AI_13::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_13::st::LAST_CONF.addr(), A1_A05_AIO::AI_13::st::RANGE[0].addr(), A1_A05_AIO::AI_13::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_14::AI_COMBO.addr(), A1_A05_AIO::AI_14::FAULT.addr(), A1_A05_AIO::AI_14::HI_LATCH.addr(), A1_A05_AIO::AI_14::LO_LATCH.addr(),
     A1_A05_AIO::AI_14::LATCH_OR.addr(), A1_A05_AIO::AI_14::HI_SP.addr(), A1_A05_AIO::AI_14::LO_SP.addr(), A1_A05_AIO::AI_14::LATCH_DLY.addr(), A1_A05_AIO::AI_14::CONF.addr(),
     A1_A05_AIO::CH14_OFFGN::LIST_1.addr(), A1_A05_AIO::CH14_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_14::st::GAIN.addr(), A1_A05_AIO::AI_14::st::OFFSET.addr(),
     A1_A05_AIO::AI_14::st::HI_TMR.addr(), A1_A05_AIO::AI_14::st::LO_TMR.addr(), A1_A05_AIO::AI_14::st::STALE.addr(), A1_A05_AIO::AI_14::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_14::st::LAST_CONF.addr(), A1_A05_AIO::AI_14::st::RANGE[0].addr(), A1_A05_AIO::AI_14::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_15::AI_COMBO.addr(), A1_A05_AIO::AI_15::FAULT.addr(), A1_A05_AIO::AI_15::HI_LATCH.addr(), A1_A05_AIO::AI_15::LO_LATCH.addr(),
     A1_A05_AIO::AI_15::LATCH_OR.addr(), A1_A05_AIO::AI_15::HI_SP.addr(), A1_A05_AIO::AI_15::LO_SP.addr(), A1_A05_AIO::AI_15::LATCH_DLY.addr(), A1_A05_AIO::AI_15::CONF.addr(),
     A1_A05_AIO::CH15_OFFGN::LIST_1.addr(), A1_A05_AIO::CH15_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_15::st::GAIN.addr(), A1_A05_AIO::AI_15::st::OFFSET.addr(),
     A1_A05_AIO::AI_15::st::HI_TMR.addr(), A1_A05_AIO::AI_15::st::LO_TMR.addr(), A1_A05_AIO::AI_15::st::STALE.addr(), A1_A05_AIO::AI_15::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_15::st::LAST_CONF.addr(), A1_A05_AIO::AI_15::st::RANGE[0].addr(), A1_A05_AIO::AI_15::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_16::AI_COMBO.addr(), A1_A05_AIO::AI_16::FAULT.addr(), A1_A05_AIO::AI_16::HI_LATCH.addr(), A1_A05_AIO::AI_16::LO_LATCH.addr(),
     A1_A05_AIO::AI_16::LATCH_OR.addr(), A1_A05_AIO::AI_16::HI_SP.addr(), A1_A05_AIO::AI_16::LO_SP.addr(), A1_A05_AIO::AI_16::LATCH_DLY.addr(), A1_A05_AIO::AI_16::CONF.addr(),
     A1_A05_AIO::CH16_OFFGN::LIST_1.addr(), A1_A05_AIO::CH16_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_16::st::GAIN.addr(), A1_A05_AIO::AI_16::st::OFFSET.addr(),
     A1_A05_AIO::AI_16::st::HI_TMR.addr(), A1_A05_AIO::AI_16::st::LO_TMR.addr(), A1_A05_AIO::AI_16::st::STALE.addr(), A1_A05_AIO::AI_16::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_16::st::LAST_CONF.addr(), A1_A05_AIO::AI_16::st::RANGE[0].addr(), A1_A05_AIO::AI_16::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_17::AI_COMBO.addr(), A1_A05_AIO::AI_17::FAULT.addr(), A1_A05_AIO::AI_17::HI_LATCH.addr(), A1_A05_AIO::AI_17::LO_LATCH.addr(),
     A1_A05_AIO::AI_17::LATCH_OR.addr(), A1_A05_AIO::AI_17::HI_SP.addr(), A1_A05_AIO::AI_17::LO_SP.addr(), A1_A05_AIO::AI_17::LATCH_DLY.addr(), A1_A05_AIO::AI_17::CONF.addr(),
     A1_A05_AIO::CH17_OFFGN::LIST_1.addr(), A1_A05_AIO::CH17_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_17::st::GAIN.addr(), A1_A05_AIO::AI_17::st::OFFSET.addr(),
     A1_A05_AIO::AI_17::st::HI_TMR.addr(), A1_A05_AIO::AI_17::st::LO_TMR.addr(), A1_A05_AIO::AI_17::st::STALE.addr(), A1_A05_AIO::AI_17::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_17::st::LAST_CONF.addr(), A1_A05_AIO::AI_17::st::RANGE[0].addr(), A1_A05_AIO::AI_17::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_18::AI_COMBO.addr(), A1_A05_AIO::AI_18::FAULT.addr(), A1_A05_AIO::AI_18::HI_LATCH.addr(), A1_A05_AIO::AI_18::LO_LATCH.addr(),
     A1_A05_AIO::AI_18::LATCH_OR.addr(), A1_A05_AIO::AI_18::HI_SP.addr(), A1_A05_AIO::AI_18::LO_SP.addr(), A1_A05_AIO::AI_18::LATCH_DLY.addr(), A1_A05_AIO::AI_18::CONF.addr(),
     A1_A05_AIO::CH18_OFFGN::LIST_1.addr(), A1_A05_AIO::CH18_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_18::st::GAIN.addr(), A1_A05_AIO::AI_18::st::OFFSET.addr(),
     A1_A05_AIO::AI_18::st::HI_TMR.addr(), A1_A05_AIO::AI_18::st::LO_TMR.addr(), A1_A05_AIO::AI_18::st::STALE.addr(), A1_A05_AIO::AI_18::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_18::st::LAST_CONF.addr(), A1_A05_AIO::AI_18::st::RANGE[0].addr(), A1_A05_AIO::AI_18::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_19::AI_COMBO.addr(), A1_A05_AIO::AI_19::FAULT.addr(), A1_A05_AIO::AI_19::HI_LATCH.addr(), A1_A05_AIO::AI_19::LO_LATCH.addr(),
     A1_A05_AIO::AI_19::LATCH_OR.addr(), A1_A05_AIO::AI_19::HI_SP.addr(), A1_A05_AIO::AI_19::LO_SP.addr(), A1_A05_AIO::AI_19::LATCH_DLY.addr(), A1_A05_AIO::AI_19::CONF.addr(),
     A1_A05_AIO::CH19_OFFGN::LIST_1.addr(), A1_A05_AIO::CH19_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_19::st::GAIN.addr(), A1_A05_AIO::AI_19::st::OFFSET.addr(),
     A1_A05_AIO::AI_19::st::HI_TMR.addr(), A1_A05_AIO::AI_19::st::LO_TMR.addr(), A1_A05_AIO::AI_19::st::STALE.addr(), A1_A05_AIO::AI_19::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_19::st::LAST_CONF.addr(), A1_A05_AIO::AI_19::st::RANGE[0].addr(), A1_A05_AIO::AI_19::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_20::AI_COMBO.addr(), A1_A05_AIO::AI_20::FAULT.addr(), A1_A05_AIO::AI_20::HI_LATCH.addr(), A1_A05_AIO::AI_20::LO_LATCH.addr(),
     A1_A05_AIO::AI_20::LATCH_OR.addr(), A1_A05_AIO::AI_20::HI_SP.addr(), A1_A05_AIO::AI_20::LO_SP.addr(), A1_A05_AIO::AI_20::LATCH_DLY.addr(), A1_A05_AIO::AI_20::CONF.addr(),
     A1_A05_AIO::CH20_OFFGN::LIST_1.addr(), A1_A05_AIO::CH20_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_20::st::GAIN.addr(), A1_A05_AIO::AI_20::st::OFFSET.addr(),
     A1_A05_AIO::AI_20::st::HI_TMR.addr(), A1_A05_AIO::AI_20::st::LO_TMR.addr(), A1_A05_AIO::AI_20::st::STALE.addr(), A1_A05_AIO::AI_20::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_20::st::LAST_CONF.addr(), A1_A05_AIO::AI_20::st::RANGE[0].addr(), A1_A05_AIO::AI_20::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_21::AI_COMBO.addr(), A1_A05_AIO::AI_21::FAULT.addr(), A1_A05_AIO::AI_21::HI_LATCH.addr(), A1_A05_AIO::AI_21::LO_LATCH.addr(),
     A1_A05_AIO::AI_21::LATCH_OR.addr(), A1_A05_AIO::AI_21::HI_SP.addr(), A1_A05_AIO::AI_21::LO_SP.addr(), A1_A05_AIO::AI_21::LATCH_DLY.addr(), A1_A05_AIO::AI_21::CONF.addr(),
     A1_A05_AIO::CH21_OFFGN::LIST_1.addr(), A1_A05_AIO::CH21_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_21::st::GAIN.addr(), A1_A05_AIO::AI_21::st::OFFSET.addr(),
     A1_A05_AIO::AI_21::st::HI_TMR.addr(), A1_A05_AIO::AI_21::st::LO_TMR.addr(), A1_A05_AIO::AI_21::st::STALE.addr(), A1_A05_AIO::AI_21::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_21::st::LAST_CONF.addr(), A1_A05_AIO::AI_21::st::RANGE[0].addr(), A1_A05_AIO::AI_21::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_22::AI_COMBO.addr(), A1_A05_AIO::AI_22::FAULT.addr(), A1_A05_AIO::AI_22::HI_LATCH.addr(), A1_A05_AIO::AI_22::LO_LATCH.addr(),
     A1_A05_AIO::AI_22::LATCH_OR.addr(), A1_A05_AIO::AI_22::HI_SP.addr(), A1_A05_AIO::AI_22::LO_SP.addr(), A1_A05_AIO::AI_22::LATCH_DLY.addr(), A1_A05_AIO::AI_22::CONF.addr(),
     A1_A05_AIO::CH22_OFFGN::LIST_1.addr(), A1_A05_AIO::CH22_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_22::st::GAIN.addr(), A1_A05_AIO::AI_22::st::OFFSET.addr(),
     A1_A05_AIO::AI_22::st::HI_TMR.addr(), A1_A05_AIO::AI_22::st::LO_TMR.addr(), A1_A05_AIO::AI_22::st::STALE.addr(), A1_A05_AIO::AI_22::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_22::st::LAST_CONF.addr(), A1_A05_AIO::AI_22::st::RANGE[0].addr(), A1_A05_AIO::AI_22::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_23::AI_COMBO.addr(), A1_A05_AIO::AI_23::FAULT.addr(), A1_A05_AIO::AI_23::HI_LATCH.addr(), A1_A05_AIO::AI_23::LO_LATCH.addr(),
     A1_A05_AIO::AI_23::LATCH_OR.addr(), A1_A05_AIO::AI_23::HI_SP.addr(), A1_A05_AIO::AI_23::LO_SP.addr(), A1_A05_AIO::AI_23::LATCH_DLY.addr(), A1_A05_AIO::AI_23::CONF.addr(),
     A1_A05_AIO::CH23_OFFGN::LIST_1.addr(), A1_A05_AIO::CH23_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_23::st::GAIN.addr(), A1_A05_AIO::AI_23::st::OFFSET.addr(),
     A1_A05_AIO::AI_23::st::HI_TMR.addr(), A1_A05_AIO::AI_23::st::LO_TMR.addr(), A1_A05_AIO::AI_23::st::STALE.addr(), A1_A05_AIO::AI_23::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_23::st::LAST_CONF.addr(), A1_A05_AIO::AI_23::st::RANGE[0].addr(), A1_A05_AIO::AI_23::st::RANGE[1].addr()},
    {A1_A05_AIO::AI_24::AI_COMBO.addr(), A1_A05_AIO::AI_24::FAULT.addr(), A1_A05_AIO::AI_24::HI_LATCH.addr(), A1_A05_AIO::AI_24::LO_LATCH.addr(),
     A1_A05_AIO::AI_24::LATCH_OR.addr(), A1_A05_AIO::AI_24::HI_SP.addr(), A1_A05_AIO::AI_24::LO_SP.addr(), A1_A05_AIO::AI_24::LATCH_DLY.addr(), A1_A05_AIO::AI_24::CONF.addr(),
     A1_A05_AIO::CH24_OFFGN::LIST_1.addr(), A1_A05_AIO::CH24_OFFGN::LIST_2.addr(), A1_A05_AIO::AI_24::st::GAIN.addr(), A1_A05_AIO::AI_24::st::OFFSET.addr(),
     A1_A05_AIO::AI_24::st::HI_TMR.addr(), A1_A05_AIO::AI_24::st::LO_TMR.addr(), A1_A05_AIO::AI_24::st::STALE.addr(), A1_A05_AIO::AI_24::st::LAST_CNT.addr(),
     A1_A05_AIO::AI_24::st::LAST_CONF.addr(), A1_A05_AIO::AI_24::st::RANGE[0].addr(), A1_A05_AIO::AI_24::st::RANGE[1].addr()},
  },
  {
    {B1_A05_AIO::AI_01::AI_COMBO.addr(), B1_A05_AIO::AI_01::FAULT.addr(), B1_A05_AIO::AI_01::HI_LATCH.addr(), B1_A05_AIO::AI_01::LO_LATCH.addr(),
     B1_A05_AIO::AI_01::LATCH_OR.addr(), B1_A05_AIO::AI_01::HI_SP.addr(), B1_A05_AIO::AI_01::LO_SP.addr(), B1_A05_AIO::AI_01::LATCH_DLY.addr(), B1_A05_AIO::AI_01::CONF.addr(),
     A1_A05_AIO::CH01_OFFGN::LIST_1.addr(), A1_A05_AIO::CH01_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_01::st::GAIN.addr(), B1_A05_AIO::AI_01::st::OFFSET.addr(),
     B1_A05_AIO::AI_01::st::HI_TMR.addr(), B1_A05_AIO::AI_01::st::LO_TMR.addr(), B1_A05_AIO::AI_01::st::STALE.addr(), B1_A05_AIO::AI_01::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_01::st::LAST_CONF.addr(), B1_A05_AIO::AI_01::st::RANGE[0].addr(), B1_A05_AIO::AI_01::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_02::AI_COMBO.addr(), B1_A05_AIO::AI_02::FAULT.addr(), B1_A05_AIO::AI_02::HI_LATCH.addr(), B1_A05_AIO::AI_02::LO_LATCH.addr(),
     B1_A05_AIO::AI_02::LATCH_OR.addr(), B1_A05_AIO::AI_02::HI_SP.addr(), B1_A05_AIO::AI_02::LO_SP.addr(), B1_A05_AIO::AI_02::LATCH_DLY.addr(), B1_A05_AIO::AI_02::CONF.addr(),
     A1_A05_AIO::CH02_OFFGN::LIST_1.addr(), A1_A05_AIO::CH02_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_02::st::GAIN.addr(), B1_A05_AIO::AI_02::st::OFFSET.addr(),
     B1_A05_AIO::AI_02::st::HI_TMR.addr(), B1_A05_AIO::AI_02::st::LO_TMR.addr(), B1_A05_AIO::AI_02::st::STALE.addr(), B1_A05_AIO::AI_02::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_02::st::LAST_CONF.addr(), B1_A05_AIO::AI_02::st::RANGE[0].addr(), B1_A05_AIO::AI_02::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_03::AI_COMBO.addr(), B1_A05_AIO::AI_03::FAULT.addr(), B1_A05_AIO::AI_03::HI_LATCH.addr(), B1_A05_AIO::AI_03::LO_LATCH.addr(),
     B1_A05_AIO::AI_03::LATCH_OR.addr(), B1_A05_AIO::AI_03::HI_SP.addr(), B1_A05_AIO::AI_03::LO_SP.addr(), B1_A05_AIO::AI_03::LATCH_DLY.addr(), B1_A05_AIO::AI_03::CONF.addr(),
     A1_A05_AIO::CH03_OFFGN::LIST_1.addr(), A1_A05_AIO::CH03_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_03::st::GAIN.addr(), B1_A05_AIO::AI_03::st::OFFSET.addr(),
     B1_A05_AIO::AI_03::st::HI_TMR.addr(), B1_A05_AIO::AI_03::st::LO_TMR.addr(), B1_A05_AIO::AI_03::st::STALE.addr(), B1_A05_AIO::AI_03::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_03::st::LAST_CONF.addr(), B1_A05_AIO::AI_03::st::RANGE[0].addr(), B1_A05_AIO::AI_03::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_04::AI_COMBO.addr(), B1_A05_AIO::AI_04::FAULT.addr(), B1_A05_AIO::AI_04::HI_LATCH.addr(), B1_A05_AIO::AI_04::LO_LATCH.addr(),
     B1_A05_AIO::AI_04::LATCH_OR.addr(), B1_A05_AIO::AI_04::HI_SP.addr(), B1_A05_AIO::AI_04::LO_SP.addr(), B1_A05_AIO::AI_04::LATCH_DLY.addr(), B1_A05_AIO::AI_04::CONF.addr(),
     A1_A05_AIO::CH04_OFFGN::LIST_1.addr(), A1_A05_AIO::CH04_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_04::st::GAIN.addr(), B1_A05_AIO::AI_04::st::OFFSET.addr(),
     B1_A05_AIO::AI_04::st::HI_TMR.addr(), B1_A05_AIO::AI_04::st::LO_TMR.addr(), B1_A05_AIO::AI_04::st::STALE.addr(), B1_A05_AIO::AI_04::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_04::st::LAST_CONF.addr(), B1_A05_AIO::AI_04::st::RANGE[0].addr(), B1_A05_AIO::AI_04::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_05::AI_COMBO.addr(), B1_A05_AIO::AI_05::FAULT.addr(), B1_A05_AIO::AI_05::HI_LATCH.addr(), B1_A05_AIO::AI_05::LO_LATCH.addr(),
     B1_A05_AIO::AI_05::LATCH_OR.addr(), B1_A05_AIO::AI_05::HI_SP.addr(), B1_A05_AIO::AI_05::LO_SP.addr(), B1_A05_AIO::AI_05::LATCH_DLY.addr(), B1_A05_AIO::AI_05::CONF.addr(),
     A1_A05_AIO::CH05_OFFGN::LIST_1.addr(), A1_A05_AIO::CH05_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_05::st::GAIN.addr(), B1_A05_AIO::AI_05::st::OFFSET.addr(),
     B1_A05_AIO::AI_05::st::HI_TMR.addr(), B1_A05_AIO::AI_05::st::LO_TMR.addr(), B1_A05_AIO::AI_05::st::STALE.addr(), B1_A05_AIO::AI_05::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_05::st::LAST_CONF.addr(), B1_A05_AIO::AI_05::st::RANGE[0].addr(), B1_A05_AIO::AI_05::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_06::AI_COMBO.addr(), B1_A05_AIO::AI_06::FAULT.addr(), B1_A05_AIO::AI_06::HI_LATCH.addr(), B1_A05_AIO::AI_06::LO_LATCH.addr(),
     B1_A05_AIO::AI_06::LATCH_OR.addr(), B1_A05_AIO::AI_06::HI_SP.addr(), B1_A05_AIO::AI_06::LO_SP.addr(), B1_A05_AIO::AI_06::LATCH_DLY.addr(), B1_A05_AIO::AI_06::CONF.addr(),
     A1_A05_AIO::CH06_OFFGN::LIST_1.addr(), A1_A05_AIO::CH06_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_06::st::GAIN.addr(), B1_A05_AIO::AI_06::st::OFFSET.addr(),
     B1_A05_AIO::AI_06::st::HI_TMR.addr(), B1_A05_AIO::AI_06::st::LO_TMR.addr(), B1_A05_AIO::AI_06::st::STALE.addr(), B1_A05_AIO::AI_06::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_06::st::LAST_CONF.addr(), B1_A05_AIO::AI_06::st::RANGE[0].addr(), B1_A05_AIO::AI_06::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_07::AI_COMBO.addr(), B1_A05_AIO::AI_07::FAULT.addr(), B1_A05_AIO::AI_07::HI_LATCH.addr(), B1_A05_AIO::AI_07::LO_LATCH.addr(),
     B1_A05_AIO::AI_07::LATCH_OR.addr(), B1_A05_AIO::AI_07::HI_SP.addr(), B1_A05_AIO::AI_07::LO_SP.addr(), B1_A05_AIO::AI_07::LATCH_DLY.addr(), B1_A05_AIO::AI_07::CONF.addr(),
     A1_A05_AIO::CH07_OFFGN::LIST_1.addr(), A1_A05_AIO::CH07_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_07::st::GAIN.addr(), B1_A05_AIO::AI_07::st::OFFSET.addr(),
     B1_A05_AIO::AI_07::st::HI_TMR.addr(), B1_A05_AIO::AI_07::st::LO_TMR.addr(), B1_A05_AIO::AI_07::st::STALE.addr(), B1_A05_AIO::AI_07::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_07::st::LAST_CONF.addr(), B1_A05_AIO::AI_07::st::RANGE[0].addr(), B1_A05_AIO::AI_07::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_08::AI_COMBO.addr(), B1_A05_AIO::AI_08::FAULT.addr(), B1_A05_AIO::AI_08::HI_LATCH.addr(), B1_A05_AIO::AI_08::LO_LATCH.addr(),
     B1_A05_AIO::AI_08::LATCH_OR.addr(), B1_A05_AIO::AI_08::HI_SP.addr(), B1_A05_AIO::AI_08::LO_SP.addr(), B1_A05_AIO::AI_08::LATCH_DLY.addr(), B1_A05_AIO::AI_08::CONF.addr(),
     A1_A05_AIO::CH08_OFFGN::LIST_1.addr(), A1_A05_AIO::CH08_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_08::st::GAIN.addr(), B1_A05_AIO::AI_08::st::OFFSET.addr(),
     B1_A05_AIO::AI_08::st::HI_TMR.addr(), B1_A05_AIO::AI_08::st::LO_TMR.addr(), B1_A05_AIO::AI_08::st::STALE.addr(), B1_A05_AIO::AI_08::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_08::st::LAST_CONF.addr(), B1_A05_AIO::AI_08::st::RANGE[0].addr(), B1_A05_AIO::AI_08::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_09::AI_COMBO.addr(), B1_A05_AIO::AI_09::FAULT.addr(), B1_A05_AIO::AI_09::HI_LATCH.addr(), B1_A05_AIO::AI_09::LO_LATCH.addr(),
     B1_A05_AIO::AI_09::LATCH_OR.addr(), B1_A05_AIO::AI_09::HI_SP.addr(), B1_A05_AIO::AI_09::LO_SP.addr(), B1_A05_AIO::AI_09::LATCH_DLY.addr(), B1_A05_AIO::AI_09::CONF.addr(),
     A1_A05_AIO::CH09_OFFGN::LIST_1.addr(), A1_A05_AIO::CH09_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_09::st::GAIN.addr(), B1_A05_AIO::AI_09::st::OFFSET.addr(),
     B1_A05_AIO::AI_09::st::HI_TMR.addr(), B1_A05_AIO::AI_09::st::LO_TMR.addr(), B1_A05_AIO::AI_09::st::STALE.addr(), B1_A05_AIO::AI_09::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_09::st::LAST_CONF.addr(), B1_A05_AIO::AI_09::st::RANGE[0].addr(), B1_A05_AIO::AI_09::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_10::AI_COMBO.addr(), B1_A05_AIO::AI_10::FAULT.addr(), B1_A05_AIO::AI_10::HI_LATCH.addr(), B1_A05_AIO::AI_10::LO_LATCH.addr(),
     B1_A05_AIO::AI_10::LATCH_OR.addr(), B1_A05_AIO::AI_10::HI_SP.addr(), B1_A05_AIO::AI_10::LO_SP.addr(), B1_A05_AIO::AI_10::LATCH_DLY.addr(), B1_A05_AIO::AI_10::CONF.addr(),
     A1_A05_AIO::CH10_OFFGN::LIST_1.addr(), A1_A05_AIO::CH10_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_10::st::GAIN.addr(), B1_A05_AIO::AI_10::st::OFFSET.addr(),
     B1_A05_AIO::AI_10::st::HI_TMR.addr(), B1_A05_AIO::AI_10::st::LO_TMR.addr(), B1_A05_AIO::AI_10::st::STALE.addr(), B1_A05_AIO::AI_10::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_10::st::LAST_CONF.addr(), B1_A05_AIO::AI_10::st::RANGE[0].addr(), B1_A05_AIO::AI_10::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_11::AI_COMBO.addr(), B1_A05_AIO::AI_11::FAULT.addr(), B1_A05_AIO::AI_11::HI_LATCH.addr(), B1_A05_AIO::AI_11::LO_LATCH.addr(),
     B1_A05_AIO::AI_11::LATCH_OR.addr(), B1_A05_AIO::AI_11::HI_SP.addr(), B1_A05_AIO::AI_11::LO_SP.addr(), B1_A05_AIO::AI_11::LATCH_DLY.addr(), B1_A05_AIO::AI_11::CONF.addr(),
     A1_A05_AIO::CH11_OFFGN::LIST_1.addr(), A1_A05_AIO::CH11_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_11::st::GAIN.addr(), B1_A05_AIO::AI_11::st::OFFSET.addr(),
     B1_A05_AIO::AI_11::st::HI_TMR.addr(), B1_A05_AIO::AI_11::st::LO_TMR.addr(), B1_A05_AIO::AI_11::st::STALE.addr(), B1_A05_AIO::AI_11::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_11::st::LAST_CONF.addr(), B1_A05_AIO::AI_11::st::RANGE[0].addr(), B1_A05_AIO::AI_11::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_12::AI_COMBO.addr(), B1_A05_AIO::AI_12::FAULT.addr(), B1_A05_AIO::AI_12::HI_LATCH.addr(), B1_A05_AIO::AI_12::LO_LATCH.addr(),
     B1_A05_AIO::AI_12::LATCH_OR.addr(), B1_A05_AIO::AI_12::HI_SP.addr(), B1_A05_AIO::AI_12::LO_SP.addr(), B1_A05_AIO::AI_12::LATCH_DLY.addr(), B1_A05_AIO::AI_12::CONF.addr(),
     A1_A05_AIO::CH12_OFFGN::LIST_1.addr(), A1_A05_AIO::CH12_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_12::st::GAIN.addr(), B1_A05_AIO::AI_12::st::OFFSET.addr(),
     B1_A05_AIO::AI_12::st::HI_TMR.addr(), B1_A05_AIO::AI_12::st::LO_TMR.addr(), B1_A05_AIO::AI_12::st::STALE.addr(), B1_A05_AIO::AI_12::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_12::st::LAST_CONF.addr(), B1_A05_AIO::AI_12::st::RANGE[0].addr(), B1_A05_AIO::AI_12::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_13::AI_COMBO.addr(), B1_A05_AIO::AI_13::FAULT.addr(), B1_A05_AIO::AI_13::HI_LATCH.addr(), B1_A05_AIO::AI_13::LO_LATCH.addr(),
     B1_A05_AIO::AI_13::LATCH_OR.addr(), B1_A05_AIO::AI_13::HI_SP.addr(), B1_A05_AIO::AI_13::LO_SP.addr(), B1_A05_AIO::AI_13::LATCH_DLY.addr(), B1_A05_AIO::AI_13::CONF.addr(),
     A1_A05_AIO::CH13_OFFGN::LIST_1.addr(), A1_A05_AIO::CH13_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_13::st::GAIN.addr(), B1_A05_AIO::AI_13::st::OFFSET.addr(),
     B1_A05_AIO::AI_13::st::HI_TMR.addr(), B1_A05_AIO::AI_13::st::LO_TMR.addr(), B1_A05_AIO::AI_13::st::STALE.addr(), B1_A05_AIO::AI_13::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_13::st::LAST_CONF.addr(), B1_A05_AIO::AI_13::st::RANGE[0].addr(), B1_A05_AIO::AI_13::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_14::AI_COMBO.addr(), B1_A05_AIO::AI_14::FAULT.addr(), B1_A05_AIO::AI_14::HI_LATCH.addr(), B1_A05_AIO::AI_14::LO_LATCH.addr(),
     B1_A05_AIO::AI_14::LATCH_OR.addr(), B1_A05_AIO::AI_14::HI_SP.addr(), B1_A05_AIO::AI_14::LO_SP.addr(), B1_A05_AIO::AI_14::LATCH_DLY.addr(), B1_A05_AIO::AI_14::CONF.addr(),
     A1_A05_AIO::CH14_OFFGN::LIST_1.addr(), A1_A05_AIO::CH14_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_14::st::GAIN.addr(), B1_A05_AIO::AI_14::st::OFFSET.addr(),
     B1_A05_AIO::AI_14::st::HI_TMR.addr(), B1_A05_AIO::AI_14::st::LO_TMR.addr(), B1_A05_AIO::AI_14::st::STALE.addr(), B1_A05_AIO::AI_14::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_14::st::LAST_CONF.addr(), B1_A05_AIO::AI_14::st::RANGE[0].addr(), B1_A05_AIO::AI_14::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_15::AI_COMBO.addr(), B1_A05_AIO::AI_15::FAULT.addr(), B1_A05_AIO::AI_15::HI_LATCH.addr(), B1_A05_AIO::AI_15::LO_LATCH.addr(),
     B1_A05_AIO::AI_15::LATCH_OR.addr(), B1_A05_AIO::AI_15::HI_SP.addr(), B1_A05_AIO::AI_15::LO_SP.addr(), B1_A05_AIO::AI_15::LATCH_DLY.addr(), B1_A05_AIO::AI_15::CONF.addr(),
     A1_A05_AIO::CH15_OFFGN::LIST_1.addr(), A1_A05_AIO::CH15_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_15::st::GAIN.addr(), B1_A05_AIO::AI_15::st::OFFSET.addr(),
     B1_A05_AIO::AI_15::st::HI_TMR.addr(), B1_A05_AIO::AI_15::st::LO_TMR.addr(), B1_A05_AIO::AI_15::st::STALE.addr(), B1_A05_AIO::AI_15::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_15::st::LAST_CONF.addr(), B1_A05_AIO::AI_15::st::RANGE[0].addr(), B1_A05_AIO::AI_15::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_16::AI_COMBO.addr(), B1_A05_AIO::AI_16::FAULT.addr(), B1_A05_AIO::AI_16::HI_LATCH.addr(), B1_A05_AIO::AI_16::LO_LATCH.addr(),
     B1_A05_AIO::AI_16::LATCH_OR.addr(), B1_A05_AIO::AI_16::HI_SP.addr(), B1_A05_AIO::AI_16::LO_SP.addr(), B1_A05_AIO::AI_16::LATCH_DLY.addr(), B1_A05_AIO::AI_16::CONF.addr(),
     A1_A05_AIO::CH16_OFFGN::LIST_1.addr(), A1_A05_AIO::CH16_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_16::st::GAIN.addr(), B1_A05_AIO::AI_16::st::OFFSET.addr(),
     B1_A05_AIO::AI_16::st::HI_TMR.addr(), B1_A05_AIO::AI_16::st::LO_TMR.addr(), B1_A05_AIO::AI_16::st::STALE.addr(), B1_A05_AIO::AI_16::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_16::st::LAST_CONF.addr(), B1_A05_AIO::AI_16::st::RANGE[0].addr(), B1_A05_AIO::AI_16::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_17::AI_COMBO.addr(), B1_A05_AIO::AI_17::FAULT.addr(), B1_A05_AIO::AI_17::HI_LATCH.addr(), B1_A05_AIO::AI_17::LO_LATCH.addr(),
     B1_A05_AIO::AI_17::LATCH_OR.addr(), B1_A05_AIO::AI_17::HI_SP.addr(), B1_A05_AIO::AI_17::LO_SP.addr(), B1_A05_AIO::AI_17::LATCH_DLY.addr(), B1_A05_AIO::AI_17::CONF.addr(),
     A1_A05_AIO::CH17_OFFGN::LIST_1.addr(), A1_A05_AIO::CH17_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_17::st::GAIN.addr(), B1_A05_AIO::AI_17::st::OFFSET.addr(),
     B1_A05_AIO::AI_17::st::HI_TMR.addr(), B1_A05_AIO::AI_17::st::LO_TMR.addr(), B1_A05_AIO::AI_17::st::STALE.addr(), B1_A05_AIO::AI_17::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_17::st::LAST_CONF.addr(), B1_A05_AIO::AI_17::st::RANGE[0].addr(), B1_A05_AIO::AI_17::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_18::AI_COMBO.addr(), B1_A05_AIO::AI_18::FAULT.addr(), B1_A05_AIO::AI_18::HI_LATCH.addr(), B1_A05_AIO::AI_18::LO_LATCH.addr(),
     B1_A05_AIO::AI_18::LATCH_OR.addr(), B1_A05_AIO::AI_18::HI_SP.addr(), B1_A05_AIO::AI_18::LO_SP.addr(), B1_A05_AIO::AI_18::LATCH_DLY.addr(), B1_A05_AIO::AI_18::CONF.addr(),
     A1_A05_AIO::CH18_OFFGN::LIST_1.addr(), A1_A05_AIO::CH18_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_18::st::GAIN.addr(), B1_A05_AIO::AI_18::st::OFFSET.addr(),
     B1_A05_AIO::AI_18::st::HI_TMR.addr(), B1_A05_AIO::AI_18::st::LO_TMR.addr(), B1_A05_AIO::AI_18::st::STALE.addr(), B1_A05_AIO::AI_18::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_18::st::LAST_CONF.addr(), B1_A05_AIO::AI_18::st::RANGE[0].addr(), B1_A05_AIO::AI_18::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_19::AI_COMBO.addr(), B1_A05_AIO::AI_19::FAULT.addr(), B1_A05_AIO::AI_19::HI_LATCH.addr(), B1_A05_AIO::AI_19::LO_LATCH.addr(),
     B1_A05_AIO::AI_19::LATCH_OR.addr(), B1_A05_AIO::AI_19::HI_SP.addr(), B1_A05_AIO::AI_19::LO_SP.addr(), B1_A05_AIO::AI_19::LATCH_DLY.addr(), B1_A05_AIO::AI_19::CONF.addr(),
     A1_A05_AIO::CH19_OFFGN::LIST_1.addr(), A1_A05_AIO::CH19_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_19::st::GAIN.addr(), B1_A05_AIO::AI_19::st::OFFSET.addr(),
     B1_A05_AIO::AI_19::st::HI_TMR.addr(), B1_A05_AIO::AI_19::st::LO_TMR.addr(), B1_A05_AIO::AI_19::st::STALE.addr(), B1_A05_AIO::AI_19::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_19::st::LAST_CONF.addr(), B1_A05_AIO::AI_19::st::RANGE[0].addr(), B1_A05_AIO::AI_19::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_20::AI_COMBO.addr(), B1_A05_AIO::AI_20::FAULT.addr(), B1_A05_AIO::AI_20::HI_LATCH.addr(), B1_A05_AIO::AI_20::LO_LATCH.addr(),
     B1_A05_AIO::AI_20::LATCH_OR.addr(), B1_A05_AIO::AI_20::HI_SP.addr(), B1_A05_AIO::AI_20::LO_SP.addr(), B1_A05_AIO::AI_20::LATCH_DLY.addr(), B1_A05_AIO::AI_20::CONF.addr(),
     A1_A05_AIO::CH20_OFFGN::LIST_1.addr(), A1_A05_AIO::CH20_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_20::st::GAIN.addr(), B1_A05_AIO::AI_20::st::OFFSET.addr(),
     B1_A05_AIO::AI_20::st::HI_TMR.addr(), B1_A05_AIO::AI_20::st::LO_TMR.addr(), B1_A05_AIO::AI_20::st::STALE.addr(), B1_A05_AIO::AI_20::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_20::st::LAST_CONF.addr(), B1_A05_AIO::AI_20::st::RANGE[0].addr(), B1_A05_AIO::AI_20::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_21::AI_COMBO.addr(), B1_A05_AIO::AI_21::FAULT.addr(), B1_A05_AIO::AI_21::HI_LATCH.addr(), B1_A05_AIO::AI_21::LO_LATCH.addr(),
     B1_A05_AIO::AI_21::LATCH_OR.addr(), B1_A05_AIO::AI_21::HI_SP.addr(), B1_A05_AIO::AI_21::LO_SP.addr(), B1_A05_AIO::AI_21::LATCH_DLY.addr(), B1_A05_AIO::AI_21::CONF.addr(),
     A1_A05_AIO::CH21_OFFGN::LIST_1.addr(), A1_A05_AIO::CH21_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_21::st::GAIN.addr(), B1_A05_AIO::AI_21::st::OFFSET.addr(),
     B1_A05_AIO::AI_21::st::HI_TMR.addr(), B1_A05_AIO::AI_21::st::LO_TMR.addr(), B1_A05_AIO::AI_21::st::STALE.addr(), B1_A05_AIO::AI_21::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_21::st::LAST_CONF.addr(), B1_A05_AIO::AI_21::st::RANGE[0].addr(), B1_A05_AIO::AI_21::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_22::AI_COMBO.addr(), B1_A05_AIO::AI_22::FAULT.addr(), B1_A05_AIO::AI_22::HI_LATCH.addr(), B1_A05_AIO::AI_22::LO_LATCH.addr(),
     B1_A05_AIO::AI_22::LATCH_OR.addr(), B1_A05_AIO::AI_22::HI_SP.addr(), B1_A05_AIO::AI_22::LO_SP.addr(), B1_A05_AIO::AI_22::LATCH_DLY.addr(), B1_A05_AIO::AI_22::CONF.addr(),
     A1_A05_AIO::CH22_OFFGN::LIST_1.addr(), A1_A05_AIO::CH22_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_22::st::GAIN.addr(), B1_A05_AIO::AI_22::st::OFFSET.addr(),
     B1_A05_AIO::AI_22::st::HI_TMR.addr(), B1_A05_AIO::AI_22::st::LO_TMR.addr(), B1_A05_AIO::AI_22::st::STALE.addr(), B1_A05_AIO::AI_22::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_22::st::LAST_CONF.addr(), B1_A05_AIO::AI_22::st::RANGE[0].addr(), B1_A05_AIO::AI_22::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_23::AI_COMBO.addr(), B1_A05_AIO::AI_23::FAULT.addr(), B1_A05_AIO::AI_23::HI_LATCH.addr(), B1_A05_AIO::AI_23::LO_LATCH.addr(),
     B1_A05_AIO::AI_23::LATCH_OR.addr(), B1_A05_AIO::AI_23::HI_SP.addr(), B1_A05_AIO::AI_23::LO_SP.addr(), B1_A05_AIO::AI_23::LATCH_DLY.addr(), B1_A05_AIO::AI_23::CONF.addr(),
     A1_A05_AIO::CH23_OFFGN::LIST_1.addr(), A1_A05_AIO::CH23_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_23::st::GAIN.addr(), B1_A05_AIO::AI_23::st::OFFSET.addr(),
     B1_A05_AIO::AI_23::st::HI_TMR.addr(), B1_A05_AIO::AI_23::st::LO_TMR.addr(), B1_A05_AIO::AI_23::st::STALE.addr(), B1_A05_AIO::AI_23::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_23::st::LAST_CONF.addr(), B1_A05_AIO::AI_23::st::RANGE[0].addr(), B1_A05_AIO::AI_23::st::RANGE[1].addr()},
    {B1_A05_AIO::AI_24::AI_COMBO.addr(), B1_A05_AIO::AI_24::FAULT.addr(), B1_A05_AIO::AI_24::HI_LATCH.addr(), B1_A05_AIO::AI_24::LO_LATCH.addr(),
     B1_A05_AIO::AI_24::LATCH_OR.addr(), B1_A05_AIO::AI_24::HI_SP.addr(), B1_A05_AIO::AI_24::LO_SP.addr(), B1_A05_AIO::AI_24::LATCH_DLY.addr(), B1_A05_AIO::AI_24::CONF.addr(),
     A1_A05_AIO::CH24_OFFGN::LIST_1.addr(), A1_A05_AIO::CH24_OFFGN::LIST_2.addr(), B1_A05_AIO::AI_24::st::GAIN.addr(), B1_A05_AIO::AI_24::st::OFFSET.addr(),
     B1_A05_AIO::AI_24::st::HI_TMR.addr(), B1_A05_AIO::AI_24::st::LO_TMR.addr(), B1_A05_AIO::AI_24::st::STALE.addr(), B1_A05_AIO::AI_24::st::LAST_CNT.addr(),
     B1_A05_AIO::AI_24::st::LAST_CONF.addr(), B1_A05_AIO::AI_24::st::RANGE[0].addr(), B1_A05_AIO::AI_24::st::RANGE[1].addr()},
  },
  {
    {C1_A05_AIO::AI_01::AI_COMBO.addr(), C1_A05_AIO::AI_01::FAULT.addr(), C1_A05_AIO::AI_01::HI_LATCH.addr(), C1_A05_AIO::AI_01::LO_LATCH.addr(),
     C1_A05_AIO::AI_01::LATCH_OR.addr(), C1_A05_AIO::AI_01::HI_SP.addr(), C1_A05_AIO::AI_01::LO_SP.addr(), C1_A05_AIO::AI_01::LATCH_DLY.addr(), C1_A05_AIO::AI_01::CONF.addr(),
     A1_A05_AIO::CH01_OFFGN::LIST_1.addr(), A1_A05_AIO::CH01_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_01::st::GAIN.addr(), C1_A05_AIO::AI_01::st::OFFSET.addr(),
     C1_A05_AIO::AI_01::st::HI_TMR.addr(), C1_A05_AIO::AI_01::st::LO_TMR.addr(), C1_A05_AIO::AI_01::st::STALE.addr(), C1_A05_AIO::AI_01::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_01::st::LAST_CONF.addr(), C1_A05_AIO::AI_01::st::RANGE[0].addr(), C1_A05_AIO::AI_01::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_02::AI_COMBO.addr(), C1_A05_AIO::AI_02::FAULT.addr(), C1_A05_AIO::AI_02::HI_LATCH.addr(), C1_A05_AIO::AI_02::LO_LATCH.addr(),
     C1_A05_AIO::AI_02::LATCH_OR.addr(), C1_A05_AIO::AI_02::HI_SP.addr(), C1_A05_AIO::AI_02::LO_SP.addr(), C1_A05_AIO::AI_02::LATCH_DLY.addr(), C1_A05_AIO::AI_02::CONF.addr(),
     A1_A05_AIO::CH02_OFFGN::LIST_1.addr(), A1_A05_AIO::CH02_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_02::st::GAIN.addr(), C1_A05_AIO::AI_02::st::OFFSET.addr(),
     C1_A05_AIO::AI_02::st::HI_TMR.addr(), C1_A05_AIO::AI_02::st::LO_TMR.addr(), C1_A05_AIO::AI_02::st::STALE.addr(), C1_A05_AIO::AI_02::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_02::st::LAST_CONF.addr(), C1_A05_AIO::AI_02::st::RANGE[0].addr(), C1_A05_AIO::AI_02::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_03::AI_COMBO.addr(), C1_A05_AIO::AI_03::FAULT.addr(), C1_A05_AIO::AI_03::HI_LATCH.addr(), C1_A05_AIO::AI_03::LO_LATCH.addr(),
     C1_A05_AIO::AI_03::LATCH_OR.addr(), C1_A05_AIO::AI_03::HI_SP.addr(), C1_A05_AIO::AI_03::LO_SP.addr(), C1_A05_AIO::AI_03::LATCH_DLY.addr(), C1_A05_AIO::AI_03::CONF.addr(),
     A1_A05_AIO::CH03_OFFGN::LIST_1.addr(), A1_A05_AIO::CH03_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_03::st::GAIN.addr(), C1_A05_AIO::AI_03::st::OFFSET.addr(),
     C1_A05_AIO::AI_03::st::HI_TMR.addr(), C1_A05_AIO::AI_03::st::LO_TMR.addr(), C1_A05_AIO::AI_03::st::STALE.addr(), C1_A05_AIO::AI_03::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_03::st::LAST_CONF.addr(), C1_A05_AIO::AI_03::st::RANGE[0].addr(), C1_A05_AIO::AI_03::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_04::AI_COMBO.addr(), C1_A05_AIO::AI_04::FAULT.addr(), C1_A05_AIO::AI_04::HI_LATCH.addr(), C1_A05_AIO::AI_04::LO_LATCH.addr(),
     C1_A05_AIO::AI_04::LATCH_OR.addr(), C1_A05_AIO::AI_04::HI_SP.addr(), C1_A05_AIO::AI_04::LO_SP.addr(), C1_A05_AIO::AI_04::LATCH_DLY.addr(), C1_A05_AIO::AI_04::CONF.addr(),
     A1_A05_AIO::CH04_OFFGN::LIST_1.addr(), A1_A05_AIO::CH04_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_04::st::GAIN.addr(), C1_A05_AIO::AI_04::st::OFFSET.addr(),
     C1_A05_AIO::AI_04::st::HI_TMR.addr(), C1_A05_AIO::AI_04::st::LO_TMR.addr(), C1_A05_AIO::AI_04::st::STALE.addr(), C1_A05_AIO::AI_04::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_04::st::LAST_CONF.addr(), C1_A05_AIO::AI_04::st::RANGE[0].addr(), C1_A05_AIO::AI_04::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_05::AI_COMBO.addr(), C1_A05_AIO::AI_05::FAULT.addr(), C1_A05_AIO::AI_05::HI_LATCH.addr(), C1_A05_AIO::AI_05::LO_LATCH.addr(),
     C1_A05_AIO::AI_05::LATCH_OR.addr(), C1_A05_AIO::AI_05::HI_SP.addr(), C1_A05_AIO::AI_05::LO_SP.addr(), C1_A05_AIO::AI_05::LATCH_DLY.addr(), C1_A05_AIO::AI_05::CONF.addr(),
     A1_A05_AIO::CH05_OFFGN::LIST_1.addr(), A1_A05_AIO::CH05_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_05::st::GAIN.addr(), C1_A05_AIO::AI_05::st::OFFSET.addr(),
     C1_A05_AIO::AI_05::st::HI_TMR.addr(), C1_A05_AIO::AI_05::st::LO_TMR.addr(), C1_A05_AIO::AI_05::st::STALE.addr(), C1_A05_AIO::AI_05::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_05::st::LAST_CONF.addr(), C1_A05_AIO::AI_05::st::RANGE[0].addr(), C1_A05_AIO::AI_05::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_06::AI_COMBO.addr(), C1_A05_AIO::AI_06::FAULT.addr(), C1_A05_AIO::AI_06::HI_LATCH.addr(), C1_A05_AIO::AI_06::LO_LATCH.addr(),
     C1_A05_AIO::AI_06::LATCH_OR.addr(), C1_A05_AIO::AI_06::HI_SP.addr(), C1_A05_AIO::AI_06::LO_SP.addr(), C1_A05_AIO::AI_06::LATCH_DLY.addr(), C1_A05_AIO::AI_06::CONF.addr(),
     A1_A05_AIO::CH06_OFFGN::LIST_1.addr(), A1_A05_AIO::CH06_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_06::st::GAIN.addr(), C1_A05_AIO::AI_06::st::OFFSET.addr(),
     C1_A05_AIO::AI_06::st::HI_TMR.addr(), C1_A05_AIO::AI_06::st::LO_TMR.addr(), C1_A05_AIO::AI_06::st::STALE.addr(), C1_A05_AIO::AI_06::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_06::st::LAST_CONF.addr(), C1_A05_AIO::AI_06::st::RANGE[0].addr(), C1_A05_AIO::AI_06::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_07::AI_COMBO.addr(), C1_A05_AIO::AI_07::FAULT.addr(), C1_A05_AIO::AI_07::HI_LATCH.addr(), C1_A05_AIO::AI_07::LO_LATCH.addr(),
     C1_A05_AIO::AI_07::LATCH_OR.addr(), C1_A05_AIO::AI_07::HI_SP.addr(), C1_A05_AIO::AI_07::LO_SP.addr(), C1_A05_AIO::AI_07::LATCH_DLY.addr(), C1_A05_AIO::AI_07::CONF.addr(),
     A1_A05_AIO::CH07_OFFGN::LIST_1.addr(), A1_A05_AIO::CH07_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_07::st::GAIN.addr(), C1_A05_AIO::AI_07::st::OFFSET.addr(),
     C1_A05_AIO::AI_07::st::HI_TMR.addr(), C1_A05_AIO::AI_07::st::LO_TMR.addr(), C1_A05_AIO::AI_07::st::STALE.addr(), C1_A05_AIO::AI_07::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_07::st::LAST_CONF.addr(), C1_A05_AIO::AI_07::st::RANGE[0].addr(), C1_A05_AIO::AI_07::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_08::AI_COMBO.addr(), C1_A05_AIO::AI_08::FAULT.addr(), C1_A05_AIO::AI_08::HI_LATCH.addr(), C1_A05_AIO::AI_08::LO_LATCH.addr(),
     C1_A05_AIO::AI_08::LATCH_OR.addr(), C1_A05_AIO::AI_08::HI_SP.addr(), C1_A05_AIO::AI_08::LO_SP.addr(), C1_A05_AIO::AI_08::LATCH_DLY.addr(), C1_A05_AIO::AI_08::CONF.addr(),
     A1_A05_AIO::CH08_OFFGN::LIST_1.addr(), A1_A05_AIO::CH08_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_08::st::GAIN.addr(), C1_A05_AIO::AI_08::st::OFFSET.addr(),
     C1_A05_AIO::AI_08::st::HI_TMR.addr(), C1_A05_AIO::AI_08::st::LO_TMR.addr(), C1_A05_AIO::AI_08::st::STALE.addr(), C1_A05_AIO::AI_08::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_08::st::LAST_CONF.addr(), C1_A05_AIO::AI_08::st::RANGE[0].addr(), C1_A05_AIO::AI_08::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_09::AI_COMBO.addr(), C1_A05_AIO::AI_09::FAULT.addr(), C1_A05_AIO::AI_09::HI_LATCH.addr(), C1_A05_AIO::AI_09::LO_LATCH.addr(),
     C1_A05_AIO::AI_09::LATCH_OR.addr(), C1_A05_AIO::AI_09::HI_SP.addr(), C1_A05_AIO::AI_09::LO_SP.addr(), C1_A05_AIO::AI_09::LATCH_DLY.addr(), C1_A05_AIO::AI_09::CONF.addr(),
     A1_A05_AIO::CH09_OFFGN::LIST_1.addr(), A1_A05_AIO::CH09_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_09::st::GAIN.addr(), C1_A05_AIO::AI_09::st::OFFSET.addr(),
     C1_A05_AIO::AI_09::st::HI_TMR.addr(), C1_A05_AIO::AI_09::st::LO_TMR.addr(), C1_A05_AIO::AI_09::st::STALE.addr(), C1_A05_AIO::AI_09::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_09::st::LAST_CONF.addr(), C1_A05_AIO::AI_09::st::RANGE[0].addr(), C1_A05_AIO::AI_09::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_10::AI_COMBO.addr(), C1_A05_AIO::AI_10::FAULT.addr(), C1_A05_AIO::AI_10::HI_LATCH.addr(), C1_A05_AIO::AI_10::LO_LATCH.addr(),
     C1_A05_AIO::AI_10::LATCH_OR.addr(), C1_A05_AIO::AI_10::HI_SP.addr(), C1_A05_AIO::AI_10::LO_SP.addr(), C1_A05_AIO::AI_10::LATCH_DLY.addr(), C1_A05_AIO::AI_10::CONF.addr(),
     A1_A05_AIO::CH10_OFFGN::LIST_1.addr(), A1_A05_AIO::CH10_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_10::st::GAIN.addr(), C1_A05_AIO::AI_10::st::OFFSET.addr(),
     C1_A05_AIO::AI_10::st::HI_TMR.addr(), C1_A05_AIO::AI_10::st::LO_TMR.addr(), C1_A05_AIO::AI_10::st::STALE.addr(), C1_A05_AIO::AI_10::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_10::st::LAST_CONF.addr(), C1_A05_AIO::AI_10::st::RANGE[0].addr(), C1_A05_AIO::AI_10::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_11::AI_COMBO.addr(), C1_A05_AIO::AI_11::FAULT.addr(), C1_A05_AIO::AI_11::HI_LATCH.addr(), C1_A05_AIO::AI_11::LO_LATCH.addr(),
     C1_A05_AIO::AI_11::LATCH_OR.addr(), C1_A05_AIO::AI_11::HI_SP.addr(), C1_A05_AIO::AI_11::LO_SP.addr(), C1_A05_AIO::AI_11::LATCH_DLY.addr(), C1_A05_AIO::AI_11::CONF.addr(),
     A1_A05_AIO::CH11_OFFGN::LIST_1.addr(), A1_A05_AIO::CH11_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_11::st::GAIN.addr(), C1_A05_AIO::AI_11::st::OFFSET.addr(),
     C1_A05_AIO::AI_11::st::HI_TMR.addr(), C1_A05_AIO::AI_11::st::LO_TMR.addr(), C1_A05_AIO::AI_11::st::STALE.addr(), C1_A05_AIO::AI_11::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_11::st::LAST_CONF.addr(), C1_A05_AIO::AI_11::st::RANGE[0].addr(), C1_A05_AIO::AI_11::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_12::AI_COMBO.addr(), C1_A05_AIO::AI_12::FAULT.addr(), C1_A05_AIO::AI_12::HI_LATCH.addr(), C1_A05_AIO::AI_12::LO_LATCH.addr(),
     C1_A05_AIO::AI_12::LATCH_OR.addr(), C1_A05_AIO::AI_12::HI_SP.addr(), C1_A05_AIO::AI_12::LO_SP.addr(), C1_A05_AIO::AI_12::LATCH_DLY.addr(), C1_A05_AIO::AI_12::CONF.addr(),
     A1_A05_AIO::CH12_OFFGN::LIST_1.addr(), A1_A05_AIO::CH12_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_12::st::GAIN.addr(), C1_A05_AIO::AI_12::st::OFFSET.addr(),
     C1_A05_AIO::AI_12::st::HI_TMR.addr(), C1_A05_AIO::AI_12::st::LO_TMR.addr(), C1_A05_AIO::AI_12::st::STALE.addr(), C1_A05_AIO::AI_12::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_12::st::LAST_CONF.addr(), C1_A05_AIO::AI_12::st::RANGE[0].addr(), C1_A05_AIO::AI_12::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_13::AI_COMBO.addr(), C1_A05_AIO::AI_13::FAULT.addr(), C1_A05_AIO::AI_13::HI_LATCH.addr(), C1_A05_AIO::AI_13::LO_LATCH.addr(),
     C1_A05_AIO::AI_13::LATCH_OR.addr(), C1_A05_AIO::AI_13::HI_SP.addr(), C1_A05_AIO::AI_13::LO_SP.addr(), C1_A05_AIO::AI_13::LATCH_DLY.addr(), C1_A05_AIO::AI_13::CONF.addr(),
     A1_A05_AIO::CH13_OFFGN::LIST_1.addr(), A1_A05_AIO::CH13_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_13::st::GAIN.addr(), C1_A05_AIO::AI_13::st::OFFSET.addr(),
     C1_A05_AIO::AI_13::st::HI_TMR.addr(), C1_A05_AIO::AI_13::st::LO_TMR.addr(), C1_A05_AIO::AI_13::st::STALE.addr(), C1_A05_AIO::AI_13::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_13::st::LAST_CONF.addr(), C1_A05_AIO::AI_13::st::RANGE[0].addr(), C1_A05_AIO::AI_13::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_14::AI_COMBO.addr(), C1_A05_AIO::AI_14::FAULT.addr(), C1_A05_AIO::AI_14::HI_LATCH.addr(), C1_A05_AIO::AI_14::LO_LATCH.addr(),
     C1_A05_AIO::AI_14::LATCH_OR.addr(), C1_A05_AIO::AI_14::HI_SP.addr(), C1_A05_AIO::AI_14::LO_SP.addr(), C1_A05_AIO::AI_14::LATCH_DLY.addr(), C1_A05_AIO::AI_14::CONF.addr(),
     A1_A05_AIO::CH14_OFFGN::LIST_1.addr(), A1_A05_AIO::CH14_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_14::st::GAIN.addr(), C1_A05_AIO::AI_14::st::OFFSET.addr(),
     C1_A05_AIO::AI_14::st::HI_TMR.addr(), C1_A05_AIO::AI_14::st::LO_TMR.addr(), C1_A05_AIO::AI_14::st::STALE.addr(), C1_A05_AIO::AI_14::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_14::st::LAST_CONF.addr(), C1_A05_AIO::AI_14::st::RANGE[0].addr(), C1_A05_AIO::AI_14::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_15::AI_COMBO.addr(), C1_A05_AIO::AI_15::FAULT.addr(), C1_A05_AIO::AI_15::HI_LATCH.addr(), C1_A05_AIO::AI_15::LO_LATCH.addr(),
     C1_A05_AIO::AI_15::LATCH_OR.addr(), C1_A05_AIO::AI_15::HI_SP.addr(), C1_A05_AIO::AI_15::LO_SP.addr(), C1_A05_AIO::AI_15::LATCH_DLY.addr(), C1_A05_AIO::AI_15::CONF.addr(),
     A1_A05_AIO::CH15_OFFGN::LIST_1.addr(), A1_A05_AIO::CH15_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_15::st::GAIN.addr(), C1_A05_AIO::AI_15::st::OFFSET.addr(),
     C1_A05_AIO::AI_15::st::HI_TMR.addr(), C1_A05_AIO::AI_15::st::LO_TMR.addr(), C1_A05_AIO::AI_15::st::STALE.addr(), C1_A05_AIO::AI_15::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_15::st::LAST_CONF.addr(), C1_A05_AIO::AI_15::st::RANGE[0].addr(), C1_A05_AIO::AI_15::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_16::AI_COMBO.addr(), C1_A05_AIO::AI_16::FAULT.addr(), C1_A05_AIO::AI_16::HI_LATCH.addr(), C1_A05_AIO::AI_16::LO_LATCH.addr(),
     C1_A05_AIO::AI_16::LATCH_OR.addr(), C1_A05_AIO::AI_16::HI_SP.addr(), C1_A05_AIO::AI_16::LO_SP.addr(), C1_A05_AIO::AI_16::LATCH_DLY.addr(), C1_A05_AIO::AI_16::CONF.addr(),
     A1_A05_AIO::CH16_OFFGN::LIST_1.addr(), A1_A05_AIO::CH16_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_16::st::GAIN.addr(), C1_A05_AIO::AI_16::st::OFFSET.addr(),
     C1_A05_AIO::AI_16::st::HI_TMR.addr(), C1_A05_AIO::AI_16::st::LO_TMR.addr(), C1_A05_AIO::AI_16::st::STALE.addr(), C1_A05_AIO::AI_16::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_16::st::LAST_CONF.addr(), C1_A05_AIO::AI_16::st::RANGE[0].addr(), C1_A05_AIO::AI_16::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_17::AI_COMBO.addr(), C1_A05_AIO::AI_17::FAULT.addr(), C1_A05_AIO::AI_17::HI_LATCH.addr(), C1_A05_AIO::AI_17::LO_LATCH.addr(),
     C1_A05_AIO::AI_17::LATCH_OR.addr(), C1_A05_AIO::AI_17::HI_SP.addr(), C1_A05_AIO::AI_17::LO_SP.addr(), C1_A05_AIO::AI_17::LATCH_DLY.addr(), C1_A05_AIO::AI_17::CONF.addr(),
     A1_A05_AIO::CH17_OFFGN::LIST_1.addr(), A1_A05_AIO::CH17_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_17::st::GAIN.addr(), C1_A05_AIO::AI_17::st::OFFSET.addr(),
     C1_A05_AIO::AI_17::st::HI_TMR.addr(), C1_A05_AIO::AI_17::st::LO_TMR.addr(), C1_A05_AIO::AI_17::st::STALE.addr(), C1_A05_AIO::AI_17::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_17::st::LAST_CONF.addr(), C1_A05_AIO::AI_17::st::RANGE[0].addr(), C1_A05_AIO::AI_17::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_18::AI_COMBO.addr(), C1_A05_AIO::AI_18::FAULT.addr(), C1_A05_AIO::AI_18::HI_LATCH.addr(), C1_A05_AIO::AI_18::LO_LATCH.addr(),
     C1_A05_AIO::AI_18::LATCH_OR.addr(), C1_A05_AIO::AI_18::HI_SP.addr(), C1_A05_AIO::AI_18::LO_SP.addr(), C1_A05_AIO::AI_18::LATCH_DLY.addr(), C1_A05_AIO::AI_18::CONF.addr(),
     A1_A05_AIO::CH18_OFFGN::LIST_1.addr(), A1_A05_AIO::CH18_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_18::st::GAIN.addr(), C1_A05_AIO::AI_18::st::OFFSET.addr(),
     C1_A05_AIO::AI_18::st::HI_TMR.addr(), C1_A05_AIO::AI_18::st::LO_TMR.addr(), C1_A05_AIO::AI_18::st::STALE.addr(), C1_A05_AIO::AI_18::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_18::st::LAST_CONF.addr(), C1_A05_AIO::AI_18::st::RANGE[0].addr(), C1_A05_AIO::AI_18::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_19::AI_COMBO.addr(), C1_A05_AIO::AI_19::FAULT.addr(), C1_A05_AIO::AI_19::HI_LATCH.addr(), C1_A05_AIO::AI_19::LO_LATCH.addr(),
     C1_A05_AIO::AI_19::LATCH_OR.addr(), C1_A05_AIO::AI_19::HI_SP.addr(), C1_A05_AIO::AI_19::LO_SP.addr(), C1_A05_AIO::AI_19::LATCH_DLY.addr(), C1_A05_AIO::AI_19::CONF.addr(),
     A1_A05_AIO::CH19_OFFGN::LIST_1.addr(), A1_A05_AIO::CH19_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_19::st::GAIN.addr(), C1_A05_AIO::AI_19::st::OFFSET.addr(),
     C1_A05_AIO::AI_19::st::HI_TMR.addr(), C1_A05_AIO::AI_19::st::LO_TMR.addr(), C1_A05_AIO::AI_19::st::STALE.addr(), C1_A05_AIO::AI_19::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_19::st::LAST_CONF.addr(), C1_A05_AIO::AI_19::st::RANGE[0].addr(), C1_A05_AIO::AI_19::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_20::AI_COMBO.addr(), C1_A05_AIO::AI_20::FAULT.addr(), C1_A05_AIO::AI_20::HI_LATCH.addr(), C1_A05_AIO::AI_20::LO_LATCH.addr(),
     C1_A05_AIO::AI_20::LATCH_OR.addr(), C1_A05_AIO::AI_20::HI_SP.addr(), C1_A05_AIO::AI_20::LO_SP.addr(), C1_A05_AIO::AI_20::LATCH_DLY.addr(), C1_A05_AIO::AI_20::CONF.addr(),
     A1_A05_AIO::CH20_OFFGN::LIST_1.addr(), A1_A05_AIO::CH20_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_20::st::GAIN.addr(), C1_A05_AIO::AI_20::st::OFFSET.addr(),
     C1_A05_AIO::AI_20::st::HI_TMR.addr(), C1_A05_AIO::AI_20::st::LO_TMR.addr(), C1_A05_AIO::AI_20::st::STALE.addr(), C1_A05_AIO::AI_20::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_20::st::LAST_CONF.addr(), C1_A05_AIO::AI_20::st::RANGE[0].addr(), C1_A05_AIO::AI_20::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_21::AI_COMBO.addr(), C1_A05_AIO::AI_21::FAULT.addr(), C1_A05_AIO::AI_21::HI_LATCH.addr(), C1_A05_AIO::AI_21::LO_LATCH.addr(),
     C1_A05_AIO::AI_21::LATCH_OR.addr(), C1_A05_AIO::AI_21::HI_SP.addr(), C1_A05_AIO::AI_21::LO_SP.addr(), C1_A05_AIO::AI_21::LATCH_DLY.addr(), C1_A05_AIO::AI_21::CONF.addr(),
     A1_A05_AIO::CH21_OFFGN::LIST_1.addr(), A1_A05_AIO::CH21_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_21::st::GAIN.addr(), C1_A05_AIO::AI_21::st::OFFSET.addr(),
     C1_A05_AIO::AI_21::st::HI_TMR.addr(), C1_A05_AIO::AI_21::st::LO_TMR.addr(), C1_A05_AIO::AI_21::st::STALE.addr(), C1_A05_AIO::AI_21::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_21::st::LAST_CONF.addr(), C1_A05_AIO::AI_21::st::RANGE[0].addr(), C1_A05_AIO::AI_21::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_22::AI_COMBO.addr(), C1_A05_AIO::AI_22::FAULT.addr(), C1_A05_AIO::AI_22::HI_LATCH.addr(), C1_A05_AIO::AI_22::LO_LATCH.addr(),
     C1_A05_AIO::AI_22::LATCH_OR.addr(), C1_A05_AIO::AI_22::HI_SP.addr(), C1_A05_AIO::AI_22::LO_SP.addr(), C1_A05_AIO::AI_22::LATCH_DLY.addr(), C1_A05_AIO::AI_22::CONF.addr(),
     A1_A05_AIO::CH22_OFFGN::LIST_1.addr(), A1_A05_AIO::CH22_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_22::st::GAIN.addr(), C1_A05_AIO::AI_22::st::OFFSET.addr(),
     C1_A05_AIO::AI_22::st::HI_TMR.addr(), C1_A05_AIO::AI_22::st::LO_TMR.addr(), C1_A05_AIO::AI_22::st::STALE.addr(), C1_A05_AIO::AI_22::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_22::st::LAST_CONF.addr(), C1_A05_AIO::AI_22::st::RANGE[0].addr(), C1_A05_AIO::AI_22::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_23::AI_COMBO.addr(), C1_A05_AIO::AI_23::FAULT.addr(), C1_A05_AIO::AI_23::HI_LATCH.addr(), C1_A05_AIO::AI_23::LO_LATCH.addr(),
     C1_A05_AIO::AI_23::LATCH_OR.addr(), C1_A05_AIO::AI_23::HI_SP.addr(), C1_A05_AIO::AI_23::LO_SP.addr(), C1_A05_AIO::AI_23::LATCH_DLY.addr(), C1_A05_AIO::AI_23::CONF.addr(),
     A1_A05_AIO::CH23_OFFGN::LIST_1.addr(), A1_A05_AIO::CH23_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_23::st::GAIN.addr(), C1_A05_AIO::AI_23::st::OFFSET.addr(),
     C1_A05_AIO::AI_23::st::HI_TMR.addr(), C1_A05_AIO::AI_23::st::LO_TMR.addr(), C1_A05_AIO::AI_23::st::STALE.addr(), C1_A05_AIO::AI_23::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_23::st::LAST_CONF.addr(), C1_A05_AIO::AI_23::st::RANGE[0].addr(), C1_A05_AIO::AI_23::st::RANGE[1].addr()},
    {C1_A05_AIO::AI_24::AI_COMBO.addr(), C1_A05_AIO::AI_24::FAULT.addr(), C1_A05_AIO::AI_24::HI_LATCH.addr(), C1_A05_AIO::AI_24::LO_LATCH.addr(),
     C1_A05_AIO::AI_24::LATCH_OR.addr(), C1_A05_AIO::AI_24::HI_SP.addr(), C1_A05_AIO::AI_24::LO_SP.addr(), C1_A05_AIO::AI_24::LATCH_DLY.addr(), C1_A05_AIO::AI_24::CONF.addr(),
     A1_A05_AIO::CH24_OFFGN::LIST_1.addr(), A1_A05_AIO::CH24_OFFGN::LIST_2.addr(), C1_A05_AIO::AI_24::st::GAIN.addr(), C1_A05_AIO::AI_24::st::OFFSET.addr(),
     C1_A05_AIO::AI_24::st::HI_TMR.addr(), C1_A05_AIO::AI_24::st::LO_TMR.addr(), C1_A05_AIO::AI_24::st::STALE.addr(), C1_A05_AIO::AI_24::st::LAST_CNT.addr(),
     C1_A05_AIO::AI_24::st::LAST_CONF.addr(), C1_A05_AIO::AI_24::st::RANGE[0].addr(), C1_A05_AIO::AI_24::st::RANGE[1].addr()},
  },
};

// Override of each channel: its kernel's disable or its input's own (low latch only).
const BoolIn kOvrd3[3][12] = {
  {R40::A1_A03_AIO::CH01_OVRD::OR, R40::A1_A03_AIO::CH02_OVRD::OR, R40::A1_A03_AIO::CH03_OVRD::OR, R40::A1_A03_AIO::CH04_OVRD::OR, R40::A1_A03_AIO::CH05_OVRD::OR, R40::A1_A03_AIO::CH06_OVRD::OR, R40::A1_A03_AIO::CH07_OVRD::OR, R40::A1_A03_AIO::CH08_OVRD::OR, R40::A1_A03_AIO::CH09_OVRD::OR, R40::A1_A03_AIO::CH10_OVRD::OR, R40::A1_A03_AIO::CH11_OVRD::OR, R40::A1_A03_AIO::CH12_OVRD::OR},
  {R40::B1_A03_AIO::CH01_OVRD::OR, R40::B1_A03_AIO::CH02_OVRD::OR, R40::B1_A03_AIO::CH03_OVRD::OR, R40::B1_A03_AIO::CH04_OVRD::OR, R40::B1_A03_AIO::CH05_OVRD::OR, R40::B1_A03_AIO::CH06_OVRD::OR, R40::B1_A03_AIO::CH07_OVRD::OR, R40::B1_A03_AIO::CH08_OVRD::OR, R40::B1_A03_AIO::CH09_OVRD::OR, R40::B1_A03_AIO::CH10_OVRD::OR, R40::B1_A03_AIO::CH11_OVRD::OR, R40::B1_A03_AIO::CH12_OVRD::OR},
  {R40::C1_A03_AIO::CH01_OVRD::OR, R40::C1_A03_AIO::CH02_OVRD::OR, R40::C1_A03_AIO::CH03_OVRD::OR, R40::C1_A03_AIO::CH04_OVRD::OR, R40::C1_A03_AIO::CH05_OVRD::OR, R40::C1_A03_AIO::CH06_OVRD::OR, R40::C1_A03_AIO::CH07_OVRD::OR, R40::C1_A03_AIO::CH08_OVRD::OR, R40::C1_A03_AIO::CH09_OVRD::OR, R40::C1_A03_AIO::CH10_OVRD::OR, R40::C1_A03_AIO::CH11_OVRD::OR, R40::C1_A03_AIO::CH12_OVRD::OR},
};
const BoolIn kOvrd5[3][24] = {
  {R40::A1_A05_AIO::CH01_OVRD::OR, R40::A1_A05_AIO::CH02_OVRD::OR, R40::A1_A05_AIO::CH03_OVRD::OR, R40::A1_A05_AIO::CH04_OVRD::OR, R40::A1_A05_AIO::CH05_OVRD::OR, R40::A1_A05_AIO::CH06_OVRD::OR, R40::A1_A05_AIO::CH07_OVRD::OR, R40::A1_A05_AIO::CH08_OVRD::OR, R40::A1_A05_AIO::CH09_OVRD::OR, R40::A1_A05_AIO::CH10_OVRD::OR, R40::A1_A05_AIO::CH11_OVRD::OR, R40::A1_A05_AIO::CH12_OVRD::OR, R40::A1_A05_AIO::CH13_OVRD::OR, R40::A1_A05_AIO::CH14_OVRD::OR, R40::A1_A05_AIO::CH15_OVRD::OR, R40::A1_A05_AIO::CH16_OVRD::OR, R40::A1_A05_AIO::CH17_OVRD::OR, R40::A1_A05_AIO::CH18_OVRD::OR, R40::A1_A05_AIO::CH19_OVRD::OR, R40::A1_A05_AIO::CH20_OVRD::OR, R40::A1_A05_AIO::CH21_OVRD::OR, R40::A1_A05_AIO::CH22_OVRD::OR, R40::A1_A05_AIO::CH23_OVRD::OR, R40::A1_A05_AIO::CH24_OVRD::OR},
  {R40::B1_A05_AIO::CH01_OVRD::OR, R40::B1_A05_AIO::CH02_OVRD::OR, R40::B1_A05_AIO::CH03_OVRD::OR, R40::B1_A05_AIO::CH04_OVRD::OR, R40::B1_A05_AIO::CH05_OVRD::OR, R40::B1_A05_AIO::CH06_OVRD::OR, R40::B1_A05_AIO::CH07_OVRD::OR, R40::B1_A05_AIO::CH08_OVRD::OR, R40::B1_A05_AIO::CH09_OVRD::OR, R40::B1_A05_AIO::CH10_OVRD::OR, R40::B1_A05_AIO::CH11_OVRD::OR, R40::B1_A05_AIO::CH12_OVRD::OR, R40::B1_A05_AIO::CH13_OVRD::OR, R40::B1_A05_AIO::CH14_OVRD::OR, R40::B1_A05_AIO::CH15_OVRD::OR, R40::B1_A05_AIO::CH16_OVRD::OR, R40::B1_A05_AIO::CH17_OVRD::OR, R40::B1_A05_AIO::CH18_OVRD::OR, R40::B1_A05_AIO::CH19_OVRD::OR, R40::B1_A05_AIO::CH20_OVRD::OR, R40::B1_A05_AIO::CH21_OVRD::OR, R40::B1_A05_AIO::CH22_OVRD::OR, R40::B1_A05_AIO::CH23_OVRD::OR, R40::B1_A05_AIO::CH24_OVRD::OR},
  {R40::C1_A05_AIO::CH01_OVRD::OR, R40::C1_A05_AIO::CH02_OVRD::OR, R40::C1_A05_AIO::CH03_OVRD::OR, R40::C1_A05_AIO::CH04_OVRD::OR, R40::C1_A05_AIO::CH05_OVRD::OR, R40::C1_A05_AIO::CH06_OVRD::OR, R40::C1_A05_AIO::CH07_OVRD::OR, R40::C1_A05_AIO::CH08_OVRD::OR, R40::C1_A05_AIO::CH09_OVRD::OR, R40::C1_A05_AIO::CH10_OVRD::OR, R40::C1_A05_AIO::CH11_OVRD::OR, R40::C1_A05_AIO::CH12_OVRD::OR, R40::C1_A05_AIO::CH13_OVRD::OR, R40::C1_A05_AIO::CH14_OVRD::OR, R40::C1_A05_AIO::CH15_OVRD::OR, R40::C1_A05_AIO::CH16_OVRD::OR, R40::C1_A05_AIO::CH17_OVRD::OR, R40::C1_A05_AIO::CH18_OVRD::OR, R40::C1_A05_AIO::CH19_OVRD::OR, R40::C1_A05_AIO::CH20_OVRD::OR, R40::C1_A05_AIO::CH21_OVRD::OR, R40::C1_A05_AIO::CH22_OVRD::OR, R40::C1_A05_AIO::CH23_OVRD::OR, R40::C1_A05_AIO::CH24_OVRD::OR},
};
// Enable of slot-5 channel n (one for the three kernels).
const BoolIn kEnable5[24] = {R40::CHAN_ENA::AINS::LIST_1, R40::CHAN_ENA::AINS::LIST_2, R40::CHAN_ENA::AINS::LIST_3, R40::CHAN_ENA::AINS::LIST_4, R40::CHAN_ENA::AINS::LIST_5, R40::CHAN_ENA::AINS::LIST_6, R40::CHAN_ENA::AINS::LIST_7, R40::CHAN_ENA::AINS::LIST_8, R40::CHAN_ENA::AINS::LIST_9, R40::CHAN_ENA::AINS::LIST_10, R40::CHAN_ENA::AINS::LIST_11, R40::CHAN_ENA::AINS::LIST_12, R40::CHAN_ENA::AINS::LIST_13, R40::CHAN_ENA::AINS::LIST_14, R40::CHAN_ENA::AINS::LIST_15, R40::CHAN_ENA::AINS::LIST_16, R40::CHAN_ENA::AINS::LIST_17, R40::CHAN_ENA::AINS::LIST_18, R40::CHAN_ENA::AINS::LIST_19, R40::CHAN_ENA::AINS::LIST_20, R40::CHAN_ENA::AINS::LIST_21, R40::CHAN_ENA::AINS::LIST_22, R40::CHAN_ENA::AINS::LIST_23, R40::CHAN_ENA::AINS::LIST_24};

const int16_t* image_part(int k) { return k == 0 ? R5_TMRioA : k == 1 ? R5_TMRioB : R5_TMRioC; }

blk::ChanPass chan_pass(int k) {
    return blk::ChanPass{VmeMasterController, (rg_cpusgood(kR40) & (1 << k)) != 0};
}

// Slot-3 channel n (0-based) of kernel k: read status, counts, counter and status from
// halfword 17 + 4n of the kernel's image part.
void slot3(int k, int n) {
    const auto* w = reinterpret_cast<const uint16_t*>(image_part(k) + 17 + 4 * n);
    blk::analog_input3_step(kAi3[k][n], w, chan_pass(k), kOvrd3[k][n].raw(),
                            R40::RESET::RESET::B_NAME.raw());
}

// Slot-5 channel n (0-based) of kernel k: counts, counter and status from halfword 66 + 3n of
// part A (65 + 3n of parts B and C, whose identity word follows the channels); the two output
// words are halfwords 2n of kernel A's block, 0x30 + 4n (B) and 0x32 + 4n (C) of R5_TMRo.
void slot5(int k, int n) {
    const auto* w = reinterpret_cast<const uint16_t*>(image_part(k) + (k == 0 ? 66 : 65) + 3 * n);
    const int out = k == 0 ? 2 * n : (k == 1 ? 0x30 : 0x32) + 4 * n;
    blk::analog_input5_step(kAi5[k][n], w, chan_pass(k), kEnable5[n].raw(), kOvrd5[k][n].raw(),
                            R40::RESET::RESET::B_NAME.raw(), reinterpret_cast<uint16_t*>(R5_TMRo + out));
}

}  // namespace

namespace app::A1_A03_AIO {
void aichan_ch_01() { copy_list(kList3[0]); slot3(0, 0); }
void aichan_ch_02() { copy_list(kList3[1]); slot3(0, 1); }
void aichan_ch_03() { copy_list(kList3[2]); slot3(0, 2); }
void aichan_ch_04() { copy_list(kList3[3]); slot3(0, 3); }
void aichan_ch_05() { copy_list(kList3[4]); slot3(0, 4); }
void aichan_ch_06() { copy_list(kList3[5]); slot3(0, 5); }
void aichan_ch_07() { copy_list(kList3[6]); slot3(0, 6); }
void aichan_ch_08() { copy_list(kList3[7]); slot3(0, 7); }
void aichan_ch_09() { copy_list(kList3[8]); slot3(0, 8); }
void aichan_ch_10() { copy_list(kList3[9]); slot3(0, 9); }
void aichan_ch_11() { copy_list(kList3[10]); slot3(0, 10); }
void aichan_ch_12() { copy_list(kList3[11]); slot3(0, 11); }
}  // namespace app::A1_A03_AIO

namespace app::A1_A05_AIO {
void aichan_ch_01() { copy_list(kList5[0]); slot5(0, 0); }
void aichan_ch_02() { copy_list(kList5[1]); slot5(0, 1); }
void aichan_ch_03() { slot5(0, 2); }
void aichan_ch_04() { copy_list(kList5[3]); slot5(0, 3); }
void aichan_ch_05() { copy_list(kList5[4]); slot5(0, 4); }
void aichan_ch_06() { copy_list(kList5[5]); slot5(0, 5); }
void aichan_ch_07() { copy_list(kList5[6]); slot5(0, 6); }
void aichan_ch_08() { copy_list(kList5[7]); slot5(0, 7); }
void aichan_ch_09() { copy_list(kList5[8]); slot5(0, 8); }
void aichan_ch_10() { copy_list(kList5[9]); slot5(0, 9); }
void aichan_ch_11() { copy_list(kList5[10]); slot5(0, 10); }
void aichan_ch_12() { copy_list(kList5[11]); slot5(0, 11); }
void aichan_ch_13() { copy_list(kList5[12]); slot5(0, 12); }
void aichan_ch_14() { copy_list(kList5[13]); slot5(0, 13); }
void aichan_ch_15() { copy_list(kList5[14]); slot5(0, 14); }
void aichan_ch_16() { copy_list(kList5[15]); slot5(0, 15); }
void aichan_ch_17() { copy_list(kList5[16]); slot5(0, 16); }
void aichan_ch_18() { copy_list(kList5[17]); slot5(0, 17); }
void aichan_ch_19() { copy_list(kList5[18]); slot5(0, 18); }
void aichan_ch_20() { copy_list(kList5[19]); slot5(0, 19); }
void aichan_ch_21() { copy_list(kList5[20]); slot5(0, 20); }
void aichan_ch_22() { copy_list(kList5[21]); slot5(0, 21); }
void aichan_ch_23() { copy_list(kList5[22]); slot5(0, 22); }
void aichan_ch_24() { copy_list(kList5[23]); slot5(0, 23); }
void aichan_list_03() { copy_list(kList5[2]); }

// Module identity check on the VME master: the identity word of image part A (halfword 65).
void aichan_mod_flt() {
    blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(R5_TMRioA[65]), blk::kIdSlot5,
                           FLT::IO_FLT.addr());
}

void aichan_health() {
    bool any = FLT::IO_FLT.get();
    for (const blk::AnalogInput& c : kAi5[0]) any = any || *c.FAULT != 0;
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
