// The integrating actuators' signal path (R20 chunks 5 and 6): per actuator the sampled function
// number selects a valve demand, which is scaled, forced in calibration mode, and sent through
// the channel of kernel A's (section A) and kernel B's (section B) slot-6 actuator module; the
// manual stroke ramp feeds the module's calibration; the higher of the two sections' average
// positions is the actuator's position.
//
// Every CPU computes the four channels on the same voted image, so the output images agree
// before they are voted; only the direct register writes (configuration changes and the
// calibration handshake) are made by one CPU, the module's owner, and only while its module
// works.
#include <cstdint>
#include <string_view>

#include "app/logic/08_out/iact_channels.h"

#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "app/framework/framework_start.h"
#include "app/framework/io_support.h"
#include "appgen/sheets/A1_A06_ACT.h"
#include "appgen/sheets/CNFGIACT1.h"
#include "appgen/sheets/CNFGIACT2.h"
#include "appgen/sheets/IACT1_CAL.h"
#include "appgen/sheets/IACT1_SD.h"
#include "appgen/sheets/IACT2_CAL.h"
#include "appgen/sheets/IACT2_SD.h"
#include "appgen/sheets/IFACE_IN_DRVPAK.h"
#include "appgen/sheets/KA_A6_ACT.h"
#include "appgen/sheets/KB_A6_ACT.h"
#include "runtime/blocks/catalogue/common.h"
#include "runtime/blocks/catalogue/filters.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/channels/actuator.h"
#include "runtime/platform/bus.h"
#include "runtime/tmr/dualport.h"

void (*app::iact_register_write)(uint32_t, uint16_t) = KZIO_vmeWrUint16;

namespace {

using namespace app;
namespace R = app::rd::R20;

constexpr float kNoStrokeRate = 100000.0f;   // %/s: back to 0 at once when no stroke runs

// What differs by section (A, B): the owning CPU, its slot-6 fail flag, its kernel part of
// R6_TMRin and the other section's.
struct SectionOwner {
    int16_t owner;                 // who_i_am of the owning CPU
    const int32_t* fail_flag;
    int16_t* const* own_part;
    int16_t* const* partner_part;
};
const SectionOwner kOwner[2] = {{0, &_A6_fail_flag, &R6_TMRioA, &R6_TMRioB},
                                {1, &_A12_fail_flag, &R6_TMRioB, &R6_TMRioA}};

void channel(int act, int sec) {
    namespace A = app::KA_A6_ACT;
    const size_t k = static_cast<size_t>(act * 2 + sec);
    const blk::ActuatorChannel& ch = *A::kSecChannel[k];
    const SectionOwner& s = kOwner[sec];
    blk::ActuatorInputs in{};
    for (int i = 0; i < blk::CFG_COUNT; ++i) in.cfg[i] = A::kActCfg[act * blk::CFG_COUNT + i].get();
    in.null_i = A::kActNullI[act].get();
    in.min_i = A::kActMinI[act].get();
    in.max_i = A::kActMaxI[act].get();
    in.dither = A::kActDither[act].get();
    in.kp = A::kActKp[act].get();
    in.ki = A::kActKi[act].get();
    in.lag_ratio = A::kActLagRatio[act].get();
    in.t_lead = A::kActTLead[act].get();
    in.ramp = A::kActRamp[act].get();
    in.ct_enable = A::kActCtEnable[act].raw();
    in.reset = A::kSecReset[k].raw();
    in.redundant_sd = A::kSecRedundantSd[k].raw();
    const int16_t* partner = *s.partner_part + A::kSecPartner[k]->send_word;
    for (int i = 0; i < 6; ++i) in.partner[i] = static_cast<uint16_t>(partner[i]);
    in.forced_demand = A::kActForced[act].get();
    in.shutdown = A::kSecShutdown[k].raw();
    in.cal_request = A::kSecCalRequest[k].raw();
    in.cal_enable = A::kSecCalEnable[k].raw();
    in.sel1 = A::kActSel1[act].raw();
    in.sel2 = A::kActSel2[act].raw();
    const blk::ActuatorOwner own{who_i_am == s.owner, *s.fail_flag, ch.base, app::iact_register_write};
    int16_t* o = R6_TMRo + ch.out_word;
    uint16_t out[blk::ACT_OUT_WORDS];
    for (int i = 0; i < blk::ACT_OUT_WORDS; ++i) out[i] = static_cast<uint16_t>(o[i]);
    const int16_t* p = *s.own_part + ch.image_word;
    uint16_t image[blk::ACT_IMAGE_WORDS];
    for (int i = 0; i < blk::ACT_IMAGE_WORDS; ++i) image[i] = static_cast<uint16_t>(p[i]);
    blk::actuator_channel_step(ch, image, VmeMasterController, in, own, out);
    for (int i = 0; i < blk::ACT_OUT_WORDS; ++i) o[i] = static_cast<int16_t>(out[i]);
}

// Function number, selected valve demand, demand gain and force of one actuator.
struct Demand {
    const blk::TunableIntBlock& fn;
    Real mux;
    RealIn mux_const;   // function 1: the retained constant (0 %)
    Real gain;
    const blk::ForceBlock& force;
    IntIn configured;
    RealIn dual_prop;
    BoolIn force_enable;
    RealIn manual;
};

#define KZ_DEMAND(C, MUX, FORC, CFG)                                                              \
    Demand {                                                                                      \
        C::FUNCTION::blk, C::MUX::A_MUX_N_1, C::MUX::IN_1, C::DMD_GAIN::MULTIPLY, C::FORC::blk,   \
            R::C::CFG::I_NAME, R::C::DUAL_PROP::A_SW, R::C::FRC_ENBL::LATCH_R,                    \
            R::C::RL_TUNE::RATE_LIMIT                                                             \
    }

const Demand kDemand[2] = {KZ_DEMAND(CNFGIACT1, A6_ACT1, A6ACT1FORC, A6ACT1),
                           KZ_DEMAND(CNFGIACT2, A6_ACT2, A6ACT2FORC, A6ACT2)};

void demand(const Demand& d) {
    // The function number follows the configured one at each sample pulse, only inside the
    // configuration window; outside it the block does not run and its value holds.
    if (R::IFACE_IN_DRVPAK::IO_LOCK_OR_PWR::B_NAME.is1()) {
        const blk::TunableSample<int32_t> sample{
            d.configured.get(), R::IFACE_IN_DRVPAK::CNFG_SAMPL::B_NAME.raw(), 1, 5};
        blk::tunable(d.fn, blk::TUNE_INT_LO_DEFAULT, blk::TUNE_INT_HI_DEFAULT, 1,
                     AllRgExecutedwMMM, &sample);
    }
    // Function 1 selects the constant; a number outside 1..5 keeps the last demand.
    blk::mux(d.mux.addr(), *d.fn.SAMP_TUNE,
             {d.mux_const.get(), IFACE_IN_DRVPAK::HP_DMD::A_NAME.get(),
              IFACE_IN_DRVPAK::HP2_DMD::A_NAME.get(), IFACE_IN_DRVPAK::LP_DMD::A_NAME.get(),
              IFACE_IN_DRVPAK::LP2_DMD::A_NAME.get()});
    d.gain.set(blk::multiply({d.dual_prop.get(), d.mux.get()}));
    // Forcing only in calibration mode: outside it the force is inhibited.
    blk::force_step(d.force, d.gain.get(), d.force_enable.raw(), d.manual.get(),
                    R::IFACE_IN_DRVPAK::NOTCALMODE::NOT.raw(), ::blk::DT_R20);
}

// Manual stroke: toward the target while the stroke-to-target latch is set, back to 0 at once
// while no stroke runs, else held.
void manual_stroke(const blk::RampBlock& b, BoolIn go, RealIn target, BoolIn no_stroke) {
    const int32_t sel[2] = {go.raw(), no_stroke.raw()};
    const float sp[2] = {target.get(), 0.0f};
    const int32_t rate_sel[1] = {no_stroke.raw()};
    const float rate[1] = {kNoStrokeRate};
    blk::ramp(b, sel, sp, rate_sel, rate, R::IFACE_IN_DRVPAK::MANUL_RAT::OUT_1.get(), ::blk::DT_R20);
}

// Change-detection words of one actuator's two channels: the configured values, so that the
// first pass writes nothing.
void change_words(int act) {
    for (int sec = 0; sec < 2; ++sec) {
        const blk::ActuatorChannel& ch = *app::KA_A6_ACT::kSecChannel[static_cast<size_t>(act * 2 + sec)];
        for (int i = 0; i < blk::CFG_COUNT; ++i) {
            float v = app::KA_A6_ACT::kActCfgHome[act * blk::CFG_COUNT + i].get();
            if (i >= blk::CFG_MA_AT_0 && !(v >= -250.0f && v <= 250.0f)) v = 0.0f;
            ch.last_cfg[i] = v;
        }
    }
}

}  // namespace

namespace app::KA_A6_ACT {

// Chunk 5: actuator 1's demand, stroke and section A.
void iact_actuator1_a() {
    namespace D = app::IFACE_IN_DRVPAK;
    D::HP_DMD::A_NAME.set(R::ACT_MUX::HP_DEMAND::A_NAME.get());
    D::HP2_DMD::A_NAME.set(R::ACT_MUX::HP2_DEMAND::A_NAME.get());
    D::LP_DMD::A_NAME.set(R::ACT_MUX::LP_DEMAND::A_NAME.get());
    D::LP2_DMD::A_NAME.set(R::ACT_MUX::LP2_DEMAND::A_NAME.get());
    demand(kDemand[0]);
    namespace K1 = app::IACT1_CAL;
    blk::int_compare(K1::CALST_3::EQ.addr(), K1::CALST_3::GT.addr(), K1::CALST_3::LT.addr(),
                     K1::STATUS_FB::ZMINUS1_I.get(), K1::CALST_3::IN_2.get());
    K1::NO_STROKE::NOR.set(blk::nor_gate({R::IACT1_CAL::STROKE_A::SFC_STEP.raw(),
                                          R::IACT1_CAL::STROKE_B::SFC_STEP.raw(),
                                          K1::CALST_3::EQ.raw()}) != 0);
    manual_stroke(IACT1_CAL::MAN_STROKE::blk, R::IACT1_CAL::GO_LAT::LATCH, R::IACT1_CAL::TARGET_ANA::OUT_1,
                  K1::NO_STROKE::NOR);
    IACT1_SD::A_SD::B_NAME.set(IACT1_SD::LQLOOPBRKA::ZMINUS1_B.get());
    SD_KA_CH1::OR.set(blk::or_gate({IACT1_SD::A_SD::B_NAME.raw(), SD_KA_CH1::IN_2.raw()}) != 0);
    channel(0, 0);
    IACT1_SD::B_SD::B_NAME.set(IACT1_SD::LQLOOPBRKB::ZMINUS1_B.get());
}

}  // namespace app::KA_A6_ACT

namespace app::KB_A6_ACT {

// Chunk 6: actuator 1's section B and position, then actuator 2.
void iact_actuator1_b_and_2() {
    SD_KA_CH1::OR.set(blk::or_gate({IACT1_SD::B_SD::B_NAME.raw(), SD_KA_CH1::IN_2.raw()}) != 0);
    channel(0, 1);
    A1_A06_ACT::AVGPOS_CH1::A_MAX.set(
        blk::max_of({KA_A6_ACT::ACT_01::AVG_POS.get(), ACT_01::AVG_POS.get()}));
    demand(kDemand[1]);
    manual_stroke(IACT2_CAL::MAN_STROKE::blk, R::IACT2_CAL::GO_LAT::LATCH, R::IACT2_CAL::TARGET_ANA::OUT_1,
                  R::IACT2_CAL::NO_STROKE::NOR);
    IACT2_SD::A_SD::B_NAME.set(IACT2_SD::BRKLOOP_A::ZMINUS1_B.get());
    KA_A6_ACT::SD_KA_CH2::OR.set(
        blk::or_gate({IACT2_SD::A_SD::B_NAME.raw(), KA_A6_ACT::SD_KA_CH2::IN_2.raw()}) != 0);
    channel(1, 0);
    IACT2_SD::B_SD::B_NAME.set(IACT2_SD::BRKLOOP_B::ZMINUS1_B.get());
    SD_KA_CH2::OR.set(blk::or_gate({IACT2_SD::B_SD::B_NAME.raw(), SD_KA_CH2::IN_2.raw()}) != 0);
    channel(1, 1);
    A1_A06_ACT::AVGPOS_CH2::A_MAX.set(
        blk::max_of({KA_A6_ACT::ACT_02::AVG_POS.get(), ACT_02::AVG_POS.get()}));
}

}  // namespace app::KB_A6_ACT

namespace app::CNFGIACT1 {

void iact_change_words_1() { change_words(0); }

// Chunk 14: an actuator whose function number is 1 is not used.
void iact_in_use() {
    blk::int_compare(NOTUSED::EQ.addr(), NOTUSED::GT.addr(), NOTUSED::LT.addr(),
                     FUNCTION::SAMP_ITUNE.get(), NOTUSED::IN_2.get());
    namespace C2 = app::CNFGIACT2;
    blk::int_compare(C2::NOTUSED::EQ.addr(), C2::NOTUSED::GT.addr(), C2::NOTUSED::LT.addr(),
                     C2::FUNCTION::SAMP_ITUNE.get(), C2::NOTUSED::IN_2.get());
}

}  // namespace app::CNFGIACT1

namespace app::CNFGIACT2 {
void iact_change_words_2() { change_words(1); }
}  // namespace app::CNFGIACT2

// The channel blocks' control-type words, which the actuator modules' bring-up sets on every CPU.
int32_t* io_actuator_ctrl_type(const char* sheet, int channel) {
    const std::string_view s = sheet;
    if ((s != "KA_A6_ACT" && s != "KB_A6_ACT") || channel < 0 || channel > 1) return nullptr;
    const size_t k = static_cast<size_t>(channel * 2 + (s == "KB_A6_ACT" ? 1 : 0));
    return app::KA_A6_ACT::kSecChannel[k]->ctrl_type;
}
