// Speed sensing, R10 chunks 2 to 5: the section disables of the three kernels' slot-3 modules,
// the twelve speed-sensor channels (four probes, sections A, B, C), the configuration of probes
// 2 to 4, the section vote of each probe, the probe vote into the turbine speed, the
// minimum-speed latch and the probe-lost flags.
//
// Every CPU computes all three sections from the same voted R10 image; the open-wire test
// commands go into the R10 output image, of which each CPU writes only its own section's words
// to its module. Values of slower groups are their copies from this R10 frame's start.
#include <span>

#include "appgen/sheets/A1_A03_AIO.h"
#include "appgen/sheets/B1_A03_AIO.h"
#include "appgen/sheets/C1_A03_AIO.h"
#include "appgen/sheets/CNFG_SPEED.h"
#include "appgen/sheets/IFACE_OUT_SPEED.h"
#include "appgen/sheets/MPU.h"
#include "appgen/sheets/MPU_OVRD.h"
#include "appgen/sheets/SPDC.h"
#include "appgen/sheets/SPDSIG1.h"
#include "appgen/sheets/SPDSIG2.h"
#include "appgen/sheets/SPDSIG3.h"
#include "appgen/sheets/SPDSIG4.h"
#include "app/frame/frame.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/a_3_rm.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/channels/channels.h"
#include "runtime/platform/bus.h"

namespace app {
namespace {

constexpr float kModFaultHold_s = 2.0f;      // a section stays disabled this long after its fault

// Halfwords of one section's part of the R10 image.
constexpr int kIdentityWord = 9;             // slot-3 module identity
constexpr int kChannelWords = 10;            // channel n: 10 + 5 (n - 1), five words each

const int16_t* image_part(int section) {
    return section == 0 ? R7_TMRioA : section == 1 ? R7_TMRioB : R7_TMRioC;
}

// One channel block of section x (0 = A) and probe n (1 .. 4), then its section signal and fault.
// The command word is the channel's open-wire test word of the R10 output image (order A1, B1,
// C1, A2 ...); the block leaves it as it is while this CPU is not VME master.
void channel(const blk::SpeedSensor& b, int x, int n, blk::SpeedConfig cfg, BoolIn ovrd,
             int32_t reset, int32_t request, Real sig, Bool sigflt) {
    const int16_t* part = image_part(x) + kChannelWords + 5 * (n - 1);
    uint16_t w[5];
    for (int k = 0; k < 5; ++k) w[k] = static_cast<uint16_t>(part[k]);
    const blk::ChanPass pass{VmeMasterController, (rg_cpusgood(1) & (1 << x)) != 0};
    int16_t& out = R7_TMRo[3 * (n - 1) + x];
    uint16_t command = static_cast<uint16_t>(out);
    blk::speed_sensor_step(b, w, pass, cfg, ovrd.get() ? 1 : 0, reset, request, &command);
    out = static_cast<int16_t>(command);
    sig.set(*b.MIN_SPEED != 0 ? *b.MONITOR : *b.AI_SS);
    sigflt.set(*b.LO_LATCH != 0 || *b.FAULT != 0);
}

blk::SpeedConfig config(RealIn max_speed, IntIn teeth, RealIn gear, RealIn low) {
    return {max_speed.get(), static_cast<float>(teeth.get()), gear.get(), low.get()};
}

// The inputs of one speed vote. The all-good mode serves both three-good slots, the two-good
// mode both two-good slots.
struct VoteIn {
    float in[3];
    bool dis[3], flt[3];
    float maxdiff, alm_dly_ms;
    int32_t eq_all, eq_two;
    bool reset;
};
void run_vote(a_3_rm_vars& v, const VoteIn& in) {
    v.in1 = in.in[0];
    v.in2 = in.in[1];
    v.in3 = in.in[2];
    v.dis1 = in.dis[0];
    v.dis2 = in.dis[1];
    v.dis3 = in.dis[2];
    v.flt1 = in.flt[0];
    v.flt2 = in.flt[1];
    v.flt3 = in.flt[2];
    v.maxdiff_sp = in.maxdiff;
    v.alm_dly = in.alm_dly_ms;
    v.eq_all = in.eq_all;
    v.eq_all_alm = in.eq_all;
    v.eq_two = in.eq_two;
    v.eq_two_alm = in.eq_two;
    v.reset = in.reset;
    a_3_rm(&v);
}

// The section disables, as every speed vote takes them.
bool dis_a() { return A1_A03_AIO::DIS_KA::OR.get(); }
bool dis_b() { return B1_A03_AIO::DIS_KB::OR.get(); }
bool dis_c() { return C1_A03_AIO::DIS_KC::OR.get(); }

// Steps 6 to 8 of a section's fault chain: the disable follows the module or CPU fault at once
// and for 2 s after it clears; the probe-1 low-latch override follows the disable.
void disable_and_override(const blk::DelayTimerBlock& offdly, bool cpu_or_mod3, Bool dis, BoolIn dis_in3,
                          Bool ovrd1, BoolIn ovrd1_in3) {
    blk::delay_timer(offdly, cpu_or_mod3 ? 1 : 0, 0.0f, kModFaultHold_s, ::blk::DT_R10);
    dis.set(rd::R10::SHUTDOWNS::PWR_UP_OVRD::ONE_SHOT.get() || *offdly.DELAY != 0 || dis_in3.get());
    ovrd1.set(MPU_OVRD::SPD_OVRD::OR.get() || dis.get() || ovrd1_in3.get());
}

// Steps 1 to 3 and 5 of the fault chain of kernel B or C: the module identity, its analog
// channel faults (R40), gated by the end of the boot period, or the CPU's fault.
bool module_fault(int x, Bool io_flt, std::span<const BoolIn, 12> ai_fault, Bool mod3flt, Bool mod3flt_and,
                  Bool kx_mod3_fault, BoolIn cpu_flt, Bool cpu_or_mod3) {
    blk::module_fault_step(VmeMasterController, static_cast<uint16_t>(image_part(x)[kIdentityWord]),
                           blk::kIdSlot3, io_flt.addr());
    bool any = io_flt.get();
    for (const BoolIn& f : ai_fault) any = any || f.get();
    mod3flt.set(any);
    mod3flt_and.set(rd::R10::A1_A03_AIO::BOOTDONE::NOT.get() && any);
    kx_mod3_fault.set(mod3flt_and.get());
    cpu_or_mod3.set(kx_mod3_fault.get() || cpu_flt.get());
    return cpu_or_mod3.get();
}

}  // namespace

// ---- section fault chains (chunk 2, before the channels) ----

void A1_A03_AIO::aispeed_chain_a() {
    disable_and_override(FLT_OFFDLY::blk, rd::R10::A1_A03_AIO::CPU_OR_MOD3::OR.get(), DIS_KA::OR,
                         DIS_KA::IN_3, MPU_OVRD::OVRD1A_OR::OR, MPU_OVRD::OVRD1A_OR::IN_3);
}

void B1_A03_AIO::aispeed_chain_b() {
    const bool flt = module_fault(1, FLT::IO_FLT, kAiFault, A3MODFLT::OR, A3MODFLT_AND::AND, KB_MOD3_FAULT::B_NAME,
                                  rd::R10::CHASSIS::CPU_B_FLT::OR, CPU_OR_MOD3::OR);
    disable_and_override(FLT_OFFDLY::blk, flt, DIS_KB::OR, DIS_KB::IN_3, MPU_OVRD::OVRD1B_OR::OR,
                         MPU_OVRD::OVRD1B_OR::IN_3);
}

void C1_A03_AIO::aispeed_chain_c() {
    const bool flt = module_fault(2, FLT::IO_FLT, kAiFault, A3MODFLT::OR, A3MODFLT_AND::AND, KC_MOD3_FAULT::B_NAME,
                                  rd::R10::CHASSIS::CPU_C_FLT::OR, CPU_OR_MOD3::OR);
    disable_and_override(FLT_OFFDLY::blk, flt, DIS_KC::OR, DIS_KC::IN_3, MPU_OVRD::OVRD1C_OR::OR,
                         MPU_OVRD::OVRD1C_OR::IN_3);
}

// ---- configuration of probes 2 to 4 ----

namespace {
// Probe k (0 = probe 2) from the sheet's per-probe tables. prox_in: the probe's own proximity
// setting; probe 4 passes its used flag (always proximity).
void probe_config(size_t k, bool prox_in_or_used, bool prox_is_used) {
    using namespace CNFG_SPEED;
    kProbeSameAs1[k].set(kProbeSameAs1In[k].get());
    kProbeUsed[k].set(kProbeUsedIn[k].get());
    kProbeNotUsed[k].set(!kProbeUsed[k].get());
    kProbeProx[k].set(prox_is_used ? kProbeUsed[k].get() : prox_in_or_used);
    kProbeType[k].set(kProbeProx[k].get() ? kProbeTypeNo[k].get() : kProbeTypeNc[k].get());
    const bool same = kProbeSameAs1[k].get();
    kProbeTypeSw[k].set(same ? SPD1_TYPE::I_SW.get() : kProbeType[k].get());
    kProbeMaxSpd[k].set(kProbeMaxSpdIn[k].get());
    kProbeMaxSpdSw[k].set(same ? SPD1_MAXSPD::A_NAME.get() : kProbeMaxSpd[k].get());
    kProbeGear[k].set(kProbeGearIn[k].get());
    kProbeGearSw[k].set(same ? SPD1_GEAR::A_NAME.get() : kProbeGear[k].get());
    kProbeTeeth[k].set(kProbeTeethIn[k].get());
    kProbeTeethSw[k].set(same ? SPD1_TEETH::I_NAME.get() : kProbeTeeth[k].get());
    kProbeLowSp[k].set(kProbeLowSpIn[k].get());
    kProbeLowSpSw[k].set(same ? SPD1_LOW_SP::A_NAME.get() : kProbeLowSp[k].get());
}
}  // namespace

void CNFG_SPEED::aispeed_probe2() { probe_config(0, SPD2_PROX::IN.get(), false); }
void CNFG_SPEED::aispeed_probe3() { probe_config(1, SPD3_PROX::IN.get(), false); }
void CNFG_SPEED::aispeed_probe4() { probe_config(2, false, true); }

// ---- channels and section votes ----

namespace {

// The low-latch overrides of probes 2 to 4 in the three sections, after the probe's
// configuration and before its channels.
void probe_overrides(BoolIn notused, Bool ka, Bool kb, Bool kc) {
    ka.set(MPU_OVRD::OVRD1A_OR::OR.get() || notused.get());
    kb.set(MPU_OVRD::OVRD1B_OR::OR.get() || notused.get());
    kc.set(MPU_OVRD::OVRD1C_OR::OR.get() || notused.get());
}

}  // namespace

void SPDSIG1::aispeed_channels1() {
    using namespace CNFG_SPEED;
    const blk::SpeedConfig cfg = config(SPD1_MAXSPD::A_NAME, SPD1_TEETH::I_NAME, SPD1_GEAR::A_NAME, SPD1_LOW_SP::A_NAME);
    const int32_t reset = rd::R10::CNFG_SPEED::RST1_OR::OR.raw();
    const int32_t request = rd::R10::CNFG_SPEED::WAIT4RST1::DELAY.raw();
    channel(A1_A03_AIO::SS_01::blk, 0, 1, cfg, MPU_OVRD::OVRD1A_OR::OR, reset, request, SPDA_SIG::A_SW, SIGFLT_A::OR);
    channel(B1_A03_AIO::SS_01::blk, 1, 1, cfg, MPU_OVRD::OVRD1B_OR::OR, reset, request, SPDB_SIG::A_SW, SIGFLT_B::OR);
    channel(C1_A03_AIO::SS_01::blk, 2, 1, cfg, MPU_OVRD::OVRD1C_OR::OR, reset, request, SPDC_SIG::A_SW, SIGFLT_C::OR);
}

void SPDSIG2::aispeed_channels2() {
    using namespace CNFG_SPEED;
    probe_overrides(NOTUSED2::NOT, MPU_OVRD::KAMPU2::OR, MPU_OVRD::KBMPU2::OR, MPU_OVRD::KCMPU2::OR);
    const blk::SpeedConfig cfg = config(MAXSPD2_SW::A_SW, TEETH2_SW::I_SW, GEAR2_SW::A_SW, LOWSP2_SW::A_SW);
    const int32_t reset = rd::R10::CNFG_SPEED::RST2_OR::OR.raw();
    const int32_t request = rd::R10::CNFG_SPEED::WAIT4RST2::DELAY.raw();
    channel(A1_A03_AIO::SS_02::blk, 0, 2, cfg, MPU_OVRD::KAMPU2::OR, reset, request, SPDA_SIG::A_SW, SIGFLT_A::OR);
    channel(B1_A03_AIO::SS_02::blk, 1, 2, cfg, MPU_OVRD::KBMPU2::OR, reset, request, SPDB_SIG::A_SW, SIGFLT_B::OR);
    channel(C1_A03_AIO::SS_02::blk, 2, 2, cfg, MPU_OVRD::KCMPU2::OR, reset, request, SPDC_SIG::A_SW, SIGFLT_C::OR);
}

void SPDSIG3::aispeed_channels3() {
    using namespace CNFG_SPEED;
    probe_overrides(NOTUSED3::NOT, MPU_OVRD::KAMPU3::OR, MPU_OVRD::KBMPU3::OR, MPU_OVRD::KCMPU3::OR);
    const blk::SpeedConfig cfg = config(MAXSPD3_SW::A_SW, TEETH3_SW::I_SW, GEAR3_SW::A_SW, LOWSP3_SW::A_SW);
    const int32_t reset = rd::R10::CNFG_SPEED::RST3_OR::OR.raw();
    const int32_t request = rd::R10::CNFG_SPEED::WAIT4RST3::DELAY.raw();
    channel(A1_A03_AIO::SS_03::blk, 0, 3, cfg, MPU_OVRD::KAMPU3::OR, reset, request, SPDA_SIG::A_SW, SIGFLT_A::OR);
    channel(B1_A03_AIO::SS_03::blk, 1, 3, cfg, MPU_OVRD::KBMPU3::OR, reset, request, SPDB_SIG::A_SW, SIGFLT_B::OR);
    channel(C1_A03_AIO::SS_03::blk, 2, 3, cfg, MPU_OVRD::KCMPU3::OR, reset, request, SPDC_SIG::A_SW, SIGFLT_C::OR);
}

// Probe 4: the global reset, and each channel's own operator request in place of a wired one.
void SPDSIG4::aispeed_channels4() {
    using namespace CNFG_SPEED;
    probe_overrides(NOTUSED4::NOT, MPU_OVRD::KAMPU4::OR, MPU_OVRD::KBMPU4::OR, MPU_OVRD::KCMPU4::OR);
    const blk::SpeedConfig cfg = config(MAXSPD4_SW::A_SW, TEETH4_SW::I_SW, GEAR4_SW::A_SW, LOWSP4_SW::A_SW);
    const int32_t reset = rd::R10::RESET::RESET::B_NAME.raw();
    channel(A1_A03_AIO::SS_04::blk, 0, 4, cfg, MPU_OVRD::KAMPU4::OR, reset, A1_A03_AIO::SS_04::OPENW_TEST.raw(),
            SPDA_SIG::A_SW, SIGFLT_A::OR);
    channel(B1_A03_AIO::SS_04::blk, 1, 4, cfg, MPU_OVRD::KBMPU4::OR, reset, B1_A03_AIO::SS_04::OPENW_TEST.raw(),
            SPDB_SIG::A_SW, SIGFLT_B::OR);
    channel(C1_A03_AIO::SS_04::blk, 2, 4, cfg, MPU_OVRD::KCMPU4::OR, reset, C1_A03_AIO::SS_04::OPENW_TEST.raw(),
            SPDC_SIG::A_SW, SIGFLT_C::OR);
}


namespace {

// Section vote of one probe; ALL_FAILED is not raised while every section is disabled (then
// the probe vote must not see a probe fault).
void section_vote(a_3_rm_vars& v, RealIn a, RealIn b, RealIn c, BoolIn fa, BoolIn fb, BoolIn fc, float maxdiff,
                  float alm_dly_ms, RealIn result_src, Real speed, BoolIn all_flt, Bool all_failed) {
    run_vote(v, VoteIn{{a.get(), b.get(), c.get()},
                       {dis_a(), dis_b(), dis_c()},
                       {fa.get(), fb.get(), fc.get()},
                       maxdiff,
                       alm_dly_ms,
                       rd::R10::SPDSIG1::ALLGOODEQN::I_SW.get(),
                       rd::R10::SPDSIG1::TWOGOODEQN::I_NAME.get(),
                       rd::R10::SPDSIG1::RESET_ALMS::B_NAME.get()});
    speed.set(result_src.get());
    all_failed.set(all_flt.get() && rd::R10::CHASSIS::A3_NOTALLF::NAND.get());
}

}  // namespace

#define AISPEED_SECTION_VOTE(VARS, MAXDIFF)                                                               \
    section_vote(VARS, SPDA_SIG::A_SW, SPDB_SIG::A_SW, SPDC_SIG::A_SW, SIGFLT_A::OR, SIGFLT_B::OR,       \
                 SIGFLT_C::OR, MAXDIFF, INPUT_RM::ALM_DLY.get(), INPUT_RM::A_3_RM, SPEED::A_NAME,          \
                 INPUT_RM::ALL_FLT, ALL_FAILED::AND)

void SPDSIG1::aispeed_vote1() {
    AISPEED_SECTION_VOTE(SPDSIG1_INPUT_RM_15590_vars, rd::R10::CNFG_SS1::DEVIATION::MULTIPLY.get());
}
void SPDSIG2::aispeed_vote2() {
    AISPEED_SECTION_VOTE(SPDSIG2_INPUT_RM_15612_vars, rd::R10::CNFG_SS1::DEVIATION::MULTIPLY.get());
}
void SPDSIG3::aispeed_vote3() {
    AISPEED_SECTION_VOTE(SPDSIG3_INPUT_RM_15629_vars, rd::R10::CNFG_SS1::DEVIATION::MULTIPLY.get());
}
void SPDSIG4::aispeed_vote4() { AISPEED_SECTION_VOTE(SPDSIG4_INPUT_RM_15648_vars, INPUT_RM::MAXDIFF_SP.get()); }

#undef AISPEED_SECTION_VOTE

// ---- probe vote, turbine speed, minimum speed (end of chunk 3) ----

// Probe 1 is never disabled; probes 2 and 3 are when not used. A probe is faulted while its
// ALL_FAILED is set.
void MPU::aispeed_turbine_speed() {
    run_vote(MPU_RM_123_13845_vars,
             VoteIn{{SPDSIG1::SPEED::A_NAME.get(), SPDSIG2::SPEED::A_NAME.get(), SPDSIG3::SPEED::A_NAME.get()},
                    {false, CNFG_SPEED::NOTUSED2::NOT.get(), CNFG_SPEED::NOTUSED3::NOT.get()},
                    {SPDSIG1::ALL_FAILED::AND.get(), SPDSIG2::ALL_FAILED::AND.get(), SPDSIG3::ALL_FAILED::AND.get()},
                    rd::R10::CNFG_SS1::DEVIATION::MULTIPLY.get(),
                    rd::R10::MPU::SPD_DLY::A_NAME.get(),
                    rd::R10::MPU::OVRD_ON::I_SW.get(),
                    rd::R10::MPU::TWOGOODEQN::I_NAME.get(),
                    rd::R10::SPDSIG1::RESET_ALMS::B_NAME.get()});
    // The simulated speed stands in for the probes while the hardware simulation is on.
    ACTUAL_SPD::A_SW.set(rd::R10::MPU::ENA_HWSIM::AND.get() ? rd::R10::IFACE_728KV::SIM_SPD::A_NAME.get()
                                                             : RM_123::A_3_RM.get());
    TURB_SPD::A_NAME.set(ACTUAL_SPD::A_SW.get());
}

void SPDC::aispeed_min_speed() {
    blk::real_compare(SPD_GT_MIN::A_COMPARE.addr(), SPD_GT_MIN::A_EQUAL.addr(), MPU::TURB_SPD::A_NAME.get(),
                      rd::R10::SPDC::MIN_LVL::SAMP_TUNE.get(), SPD_GT_MIN::HYSTER.get());
    blk::delay_timer(SPD_GT_MIN_DELAY::blk, SPD_GT_MIN::A_COMPARE.raw(), SPD_GT_MIN_DELAY::DLY_TIME.get(),
                     SPD_GT_MIN_DELAY::NEG_DTIME.get(), ::blk::DT_R10);
    // The start step (R80) holds the latch clear; the reset wins.
    blk::reset_latch(MIN_SPEED_REACHED::LATCH_R.addr(), SPD_GT_MIN_DELAY::DELAY.is1() ? 1 : 0,
                     rd::R10::SPDC::A00_STEP::SFC_STEP.is1() ? 1 : 0);
    IFACE_OUT_SPEED::MIN_SPD_REACHED::B_NAME.set(MIN_SPEED_REACHED::LATCH_R.get());
}

// ---- probe-lost flags (chunk 4 for probes 1 to 3, chunk 5 for probe 4) ----

namespace {
// A probe is lost when its speed is at or below its low setpoint, or all three of its sections
// report minimum speed.
bool probe_lost(RealIn low_sp, RealIn speed, Bool fld_compare, Bool fld_equal, const blk::SpeedSensor& a,
                const blk::SpeedSensor& b, const blk::SpeedSensor& c, Bool ss_lost) {
    blk::real_compare(fld_compare.addr(), fld_equal.addr(), low_sp.get(), speed.get(), 0.0f);
    ss_lost.set(*a.MIN_SPEED != 0 && *b.MIN_SPEED != 0 && *c.MIN_SPEED != 0);
    return fld_compare.get() || ss_lost.get();
}
}  // namespace

void MPU_OVRD::aispeed_lost123() {
    SPD1_FLD_OR::OR.set(probe_lost(CNFG_SPEED::SPD1_LOW_SP::A_NAME, SPDSIG1::SPEED::A_NAME, SPD1_FLD::A_COMPARE,
                                   SPD1_FLD::A_EQUAL, A1_A03_AIO::SS_01::blk, B1_A03_AIO::SS_01::blk,
                                   C1_A03_AIO::SS_01::blk, SS01_LOST::AND));
    MPU2_SD_L::OR.set(probe_lost(CNFG_SPEED::LOWSP2_SW::A_SW, SPDSIG2::SPEED::A_NAME, SPD2_FLD::A_COMPARE,
                                 SPD2_FLD::A_EQUAL, A1_A03_AIO::SS_02::blk, B1_A03_AIO::SS_02::blk,
                                 C1_A03_AIO::SS_02::blk, SS02_LOST::AND) ||
                      CNFG_SPEED::NOTUSED2::NOT.get());
    MPU3_SD_L::OR.set(probe_lost(CNFG_SPEED::LOWSP3_SW::A_SW, SPDSIG3::SPEED::A_NAME, SPD3_FLD::A_COMPARE,
                                 SPD3_FLD::A_EQUAL, A1_A03_AIO::SS_03::blk, B1_A03_AIO::SS_03::blk,
                                 C1_A03_AIO::SS_03::blk, SS03_LOST::AND) ||
                      CNFG_SPEED::NOTUSED3::NOT.get());
}

void MPU_OVRD::aispeed_lost4() {
    MPU4_SD_L::OR.set(probe_lost(CNFG_SPEED::LOWSP4_SW::A_SW, SPDSIG4::SPEED::A_NAME, SPD4_FLD::A_COMPARE,
                                 SPD4_FLD::A_EQUAL, A1_A03_AIO::SS_04::blk, B1_A03_AIO::SS_04::blk,
                                 C1_A03_AIO::SS_04::blk, SS04_LOST::AND) ||
                      CNFG_SPEED::NOTUSED4::NOT.get());
}

}  // namespace app
