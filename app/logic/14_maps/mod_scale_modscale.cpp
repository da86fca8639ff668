// Modbus scaling (R160): scaled copies of controller values for the input registers, the
// Modbus holding registers back in engineering units, and the pulses after a scale change.
// The arithmetic follows the multiply, subtract and divide blocks with no finite test.
#include <cstddef>
#include <cstdint>

#include "appgen/sheets/MOD_SCALE.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"

namespace app::MOD_SCALE {

namespace {

// Time step in seconds handed to the timer blocks here; it has to match the rate at which these
// functions are called, or the 1-s pulses and the delays run long or short.
constexpr float kDt160 = 0.16f;
// One second is 100/60 hundredths of a minute, so 90 s becomes about 150.
constexpr float kSecToHundredthsMin = 1.66667f;   // seconds to hundredths of a minute

// Position of each controller in the parallel lists kHreg, kScale and kMod1; reordering one list
// alone would divide a register by another controller's scale.
enum Controller : size_t { kAux = 0, kCasc = 1, kExh = 2, kExt = 3, kInl = 4 };

// Holding register of controller c over its scale.
void mod1(size_t c) { kMod1[c].set(::blk::divide(kHreg[c].get(), kScale[c].get())); }

// Change pulses: one at once (1 s), one after the delay (1 s), or-ed.
void pulses(const ::blk::OneShotBlock& rst, int32_t changed, const ::blk::DelayTimerBlock& dly, float dly_time, int32_t chg_os,
            const ::blk::OneShotBlock& rst2, const Bool& out) {
    ::blk::one_shot(rst, changed, 1.0f, 0, kDt160);
    ::blk::delay_timer(dly, chg_os, dly_time, 0.0f, kDt160);
    ::blk::one_shot(rst2, *dly.DELAY, 1.0f, 0, kDt160);
    // The delay timer runs before the second one-shot, which therefore sees this pass's delay
    // output.
    out.set(*rst.ONE_SHOT != 0 || *rst2.ONE_SHOT != 0);
}

}  // namespace

// The change flag and its one-shot are only read here, unlike in inl_scale, which works out its
// own before raising the pulses.
void aux_scale_pulses() {
    pulses(AUX_RST::blk, AUXCHGD::NOT.raw(), AUX_DLY::blk, AUX_DLY::DLY_TIME.get(), AUX_CHG_OS::ONE_SHOT.raw(),
           AUX_RST2::blk, AUX_RST_OR::OR);
}

void ext_scale_pulses() {
    pulses(EXT_RST::blk, rd::R160::MOD_SCALE::EXTCHGD::NOT.raw(), EXT_DLY::blk, EXT_DLY::DLY_TIME.get(),
           rd::R160::MOD_SCALE::EXT_CHG_OS::ONE_SHOT.raw(), EXT_RST2::blk, EXT_RST_OR::OR);
}

// Undoes the scaling of controller_scaled: at scale 10, a setpoint of 12.5 goes out as 125 and a
// register of 125 comes back as 12.5.
void aux_mod1() { mod1(kAux); }
void exh_mod1() { mod1(kExh); }
void ext_mod1() { mod1(kExt); }
void casc_mod1() { mod1(kCasc); }

void inl_scale() {
    INL_SCALE::A_NAME.set(rd::R160::AI_MUX::INLET_PRES1_MODX::A_NAME.get());
    ::blk::real_compare(INL_CHGD::A_COMPARE.addr(), INL_CHGD::A_EQUAL.addr(), LAST_INL::ZMINUS1.get(),
                        INL_SCALE::A_NAME.get(), 0.0f);
    // The flag must be set before the one-shot and the pulses below, which both take it in the
    // same pass.
    INLCHGD::NOT.set(::blk::not_gate(INL_CHGD::A_EQUAL.raw()) != 0);
    ::blk::one_shot(INL_CHG_OS::blk, INLCHGD::NOT.raw(), INL_CHG_OS::DLY_TIME.get(), 0, kDt160);
    pulses(INL_RST::blk, INLCHGD::NOT.raw(), INL_DLY::blk, INL_DLY::DLY_TIME.get(), INL_CHG_OS::ONE_SHOT.raw(),
           INL_RST2::blk, INL_RST_OR::OR);
    mod1(kInl);
}

void other_scaled() {
    namespace r = rd::R160;
    for (size_t k = 0; k < kX100.size(); ++k) kX100[k].set(kX100Src[k].get() * 100.0f);
    const float fsp = r::AI_MUX::INLET_PRES1_MODX::A_NAME.get();
    FSP_SCALE_NAME::A_NAME.set(fsp);
    // While the input is not in use the product keeps its last value, though the scale above is
    // still refreshed.
    if (r::AI_MUX::INLET_PRES1_USED::B_NAME.get())
        FSP_SCALED::MULTIPLY.set(fsp * r::AI_MUX::INLET_PRES_IN1::A_NAME.get());
    IH_SCALE_NAME::A_NAME.set(r::AI_MUX::IH_A_PRES_MODX::A_NAME.get());
    IHA_SCALED::MULTIPLY.set(r::AI_MUX::IH_A_PRES_MODX::A_NAME.get() * r::AI_MUX::IH_ACT1_FDBK::A_NAME.get());
    IHB_SCALE_NAME::A_NAME.set(r::AI_MUX::IH_B_PRES_MODX::A_NAME.get());
    IHB_SCALED::MULTIPLY.set(r::AI_MUX::IH_B_PRES_MODX::A_NAME.get() * r::AI_MUX::IH_ACT2_FDBK::A_NAME.get());
    KW_SCALE_NAME::A_NAME.set(r::AI_MUX::GEN_LOAD1_MODX::A_NAME.get());
    KW_SCALED::MULTIPLY.set(r::AI_MUX::GEN_LOAD1_MODX::A_NAME.get() * r::AI_MUX::KW_PV::A_NAME.get());
    LD_SHR_S_NAME::A_NAME.set(r::AI_MUX::SYNC_LD_SHARE_MODX::A_NAME.get());
    LD_SHR_SD::MULTIPLY.set(r::AI_MUX::SYNC_LD_SHARE_MODX::A_NAME.get() * r::LOAD_SHARE::SCALING::MULTIPLY.get());
    for (size_t k = 0; k < kDlyX.size(); ++k) kDlyX[k].set(kDlySec[k].get() * kSecToHundredthsMin);
    // While this flag is off the idle times hold their last values.
    if (r::TIMER::ENABLED::NAND.get())
        for (size_t k = 0; k < kIdleX.size(); ++k) kIdleX[k].set(kIdleTmr[k].get() * kSecToHundredthsMin);
    // A fraction, not a percentage: 3600 over 4000 gives 0.9.
    SETPT::DIVIDE.set(::blk::divide(r::SPD_CTRL::SPD_SETPT::A_NAME.get(), r::IFACE_IN_SPEED::MAX_GOV::A_NAME.get()));
}

void controller_scaled() {
    for (size_t c = 0; c < kScale.size(); ++c) {
        const float scale = kScale[c].get();
        const float sp = kSp[c].get();
        const float pv = kPv[c].get();
        const float half_min = kHalfMin[c].get();
        kSpScd[c].set(sp * scale);
        kPvScd[c].set(pv * scale);
        kOut100[c].set(kOut[c].get() * 100.0f);
        kSpDiv2[c].set(::blk::divide(sp, 2.0f));
        kSpOff[c].set(kSpDiv2[c].get() - half_min);
        // Shared by the setpoint and process value percentages, so it must be set before either
        // product.
        kRange[c].set(::blk::divide(100.0f, kHalfSpan[c].get()));
        // Percent times 100, not clamped: with half_min 25 and a half span of 100, a setpoint of
        // 150 gives (75 - 25) * 1 * 100 = 5000, or 50.00 %, and one below 50 goes negative.
        kSpPct[c].set(kSpOff[c].get() * kRange[c].get() * 100.0f);
        kPvDiv2[c].set(::blk::divide(pv, 2.0f));
        kPvOff[c].set(kPvDiv2[c].get() - half_min);
        kPvPct[c].set(kPvOff[c].get() * kRange[c].get() * 100.0f);
        kRmtScd[c].set(kRmtSp[c].get() * scale);
        kM1Scd[c].set(kM1Sp[c].get() * scale);
    }
}

}  // namespace app::MOD_SCALE
