// Analog function multiplexer, configuration data (R160). Every distributor presets its
// outputs on every pass, then writes its first input (when its selector is a function number)
// and every channel's value into the output of the channel's function number, in channel
// order: an output whose function loses its channel falls back at once, and of two channels
// with one function the later one in channel order wins. A function number outside an
// output range writes nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "app/framework/appdata.h"
#include "appgen/sheets/AI_MUX.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/CNFG_AUX.h"
#include "appgen/sheets/CNFG_CASC.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::AI_MUX {

namespace {

using U = app::ub::AnalogInputUserBlock;

constexpr int kLocal = 36;
constexpr int kRemote = 16;
static_assert(CNFG_AI::kAiCfgChannels.size() == kLocal + kRemote);

// Outputs 1 .. 40 of the multiplier and decimals distributors start at 1, the rest at 0.
constexpr int kPresetOneUpTo = 40;

// The unit texts are gathered with local channel 4 before channel 3.
constexpr int kUnitOrder[kLocal] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                   18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

const U& local(int k) { return *CNFG_AI::kAiCfgChannels[static_cast<size_t>(k)]; }
const U& remote(int r) { return *CNFG_AI::kAiCfgChannels[static_cast<size_t>(kLocal + r)]; }
int32_t local_function(int k) { return local(k).FORCE_NOT_CONFIG.I_SW.get(); }
int32_t remote_function(int r) { return kCfgRemoteFunct[static_cast<size_t>(r)].get(); }

// Output `sel` of a distributor takes v; a selector outside 1 .. N writes nothing.
template <class Out, class V>
void put(const Out& out, int32_t sel, V v) {
    if (sel >= 1 && static_cast<size_t>(sel) <= out.size()) out[static_cast<size_t>(sel) - 1].set(v);
}

template <class Out, class V>
void preset(const Out& out, V v) {
    for (const auto& o : out) o.set(v);
}

// Presets 1 up to kPresetOneUpTo, 0 above.
template <class Out, class V>
void preset_split(const Out& out, V one, V zero) {
    for (size_t k = 0; k < out.size(); ++k) out[k].set(static_cast<int>(k) < kPresetOneUpTo ? one : zero);
}

template <class Src, class Out>
void copy_all(const Src& src, const Out& out) {
    static_assert(std::tuple_size_v<Src> == std::tuple_size_v<Out>);
    for (size_t k = 0; k < out.size(); ++k) out[k].set(src[k].get());
}

// A real distributor with a constant first input: local values, then the remote list.
template <class Out, class LocalValue>
void real_distributor(const Out& out, int32_t sel_1, float first, LocalValue local_value,
                      const decltype(kCfgRemoteMax)& remote_values) {
    put(out, sel_1, first);
    for (int k = 0; k < kLocal; ++k) put(out, local_function(k), local_value(local(k)));
    for (int r = 0; r < kRemote; ++r) put(out, remote_function(r), remote_values[static_cast<size_t>(r)].get());
}

// The auxiliary or cascade input selection: the entered value is taken only while
// configuration is permitted; the working value follows it.
template <class Config, class Input>
void input_selection(const Config& list, const Config& entered, const Input& input) {
    if (rd::R160::MASTER::IO_LOCK_OR_PWR::B_NAME.is1()) list.set(entered.get());
    input.set(list.get());
}

const char* units_of(int f) { return Smux_AI_MUX_AI_ENG_UNITS_548[static_cast<size_t>(f) - 1].get(); }
int32_t decimals_of(int f) { return Imux_AI_MUX_JX_DECIMAL_DISP_769[static_cast<size_t>(f) - 1].get(); }

// Selections 1 .. 4 of the auxiliary and cascade data: ranges and units of the functions
// (first, 5, 14, 17); decimals of (first, 5, 12, 18). Any other selection keeps the outputs.
void select_units_decimals(int32_t sel, int first_function, const Text& units, const Int& decimals) {
    const char* const texts[4] = {units_of(first_function), units_of(5), units_of(14), units_of(17)};
    blk::text_mux(units.addr()->c, sel, texts);
    blk::mux(decimals.addr(), sel,
             {decimals_of(first_function), decimals_of(5), decimals_of(12), decimals_of(18)});
}

}  // namespace

void aimux_channel_list() {
    for (size_t k = 0; k < kCountList.size(); ++k) kCountList[k].set(static_cast<int32_t>(k + 1));
}

// Local channel used flags: output k of the list-selected distributor is channel k's enable.
void aimux_channel_used() {
    const auto& out = Bmux_AI_MUX_AI_CHAN_USED_547;
    preset(out, false);
    for (int k = 0; k < kLocal; ++k) put(out, kCountList[static_cast<size_t>(k)].get(), local(k).CH_ENABL.B_NAME.get());
    copy_all(out, kLocalUsedOut);
}

void aimux_units_used() {
    const auto& units = Smux_AI_MUX_AI_ENG_UNITS_548;
    preset(units, "");
    for (int k : kUnitOrder) put(units, local_function(k), local(k).ENG_UNIT.S_NAME.get());
    for (int r = 0; r < kRemote; ++r) put(units, remote_function(r), remote(r).ENG_UNIT.S_NAME.get());

    B_IN_X::B_NAME.set(true);
    const auto& used = Bmux_AI_MUX_AI_FUNC_USED_550;
    preset(used, false);
    put(used, AI_FUNC_USED::SEL_1.get(), true);
    for (int k = 0; k < kLocal; ++k) put(used, local_function(k), B_IN_X::B_NAME.get());
    for (int r = 0; r < kRemote; ++r) put(used, remote_function(r), B_IN_X::B_NAME.get());
}

void aimux_maxima() {
    preset(Amux_AI_MUX_AI_MAX_551, 0.0f);
    real_distributor(Amux_AI_MUX_AI_MAX_551, AI_MAX::SEL_1.get(), 20.0f,
                     [](const U& u) { return u.MAX.SAMP_TUNE.get(); }, kCfgRemoteMax);
}

void aimux_minima() {
    preset(Amux_AI_MUX_AI_MIN_552, 0.0f);
    real_distributor(Amux_AI_MUX_AI_MIN_552, AI_MIN::SEL_1.get(), 4.0f,
                     [](const U& u) { return u.MIN.SAMP_TUNE.get(); }, kCfgRemoteMin);
}

void aimux_multipliers() {
    preset_split(Amux_AI_MUX_AI_MULT_553, 1.0f, 0.0f);
    real_distributor(Amux_AI_MUX_AI_MULT_553, AI_MULT::SEL_1.get(), 1.0f,
                     [](const U& u) { return u.MOD_MULT.A_NAME.get(); }, kCfgRemoteMult);
    copy_all(kStep6UsedSrc, kStep6UsedOut);
    input_selection(CNFG_AUX::CONFIG_I::LIST_1, CNFG_AUX::CONFIG_I::IN_1, CNFG_AUX::INPUT::I_NAME);
}

void aimux_decimals() {
    const auto& dec = Imux_AI_MUX_JX_DECIMAL_DISP_769;
    preset_split(dec, int32_t{1}, int32_t{0});
    for (int k = 0; k < kLocal; ++k) put(dec, local_function(k), local(k).JX_DECIMALS.I_NAME.get());
    for (int r = 0; r < kRemote; ++r) put(dec, remote_function(r), remote(r).JX_DECIMALS.I_NAME.get());

    const int32_t sel = CNFG_AUX::INPUT::I_NAME.get();
    select_units_decimals(sel, 11, AUX_UNITS::S_MUX_N_1, AUX_DECI::I_MUX_N_1);
    AUX_ENG_UNITS::S_NAME.set(AUX_UNITS::S_MUX_N_1.get());
    copy_all(kStep7MaxSrc, kStep7MaxOut);
    copy_all(kStep7MinSrc, kStep7MinOut);
    copy_all(kStep7ModxSrc, kStep7ModxOut);
    blk::mux(AUX_MAX_MUX::A_MUX_N_1.addr(), sel,
             {AUX_IN1_MAX::A_NAME.get(), GEN_LOAD1_MAX::A_NAME.get(), INLET_PRES1_MAX::A_NAME.get(),
              EXHAUST_PRES1_MAX::A_NAME.get()});
}

void aimux_aux_casc() {
    const int32_t aux = CNFG_AUX::INPUT::I_NAME.get();
    AUX_MAX::A_NAME.set(AUX_MAX_MUX::A_MUX_N_1.get());
    copy_all(kStep8MinSrc, kStep8MinOut);
    blk::mux(AUX_MIN_MUX::A_MUX_N_1.addr(), aux,
             {AUX_IN1_MIN::A_NAME.get(), GEN_LOAD1_MIN::A_NAME.get(), INLET_PRES1_MIN::A_NAME.get(),
              EXHAUST_PRES1_MIN::A_NAME.get()});
    AUX_MIN::A_NAME.set(AUX_MIN_MUX::A_MUX_N_1.get());
    AUX_JX_DECIMALS::I_NAME.set(AUX_DECI::I_MUX_N_1.get());

    copy_all(kStep8CascUsedSrc, kStep8CascUsedOut);
    input_selection(CNFG_CASC::CONFIG_I::LIST_1, CNFG_CASC::CONFIG_I::IN_1, CNFG_CASC::INPUT::I_NAME);
    const int32_t casc = CNFG_CASC::INPUT::I_NAME.get();
    select_units_decimals(casc, 8, CASC_UNITS::S_MUX_N_1, CASC_DECI::I_MUX_N_1);
    CASC_ENG_UNITS::S_NAME.set(CASC_UNITS::S_MUX_N_1.get());
    copy_all(kStep8CascMaxSrc, kStep8CascMaxOut);
    copy_all(kStep8CascMinSrc, kStep8CascMinOut);
    copy_all(kStep8CascModxSrc, kStep8CascModxOut);
    blk::mux(CASC_MAX_MUX::A_MUX_N_1.addr(), casc,
             {CASC_IN1_MAX::A_NAME.get(), GEN_LOAD1_MAX::A_NAME.get(), INLET_PRES1_MAX::A_NAME.get(),
              EXHAUST_PRES1_MAX::A_NAME.get()});
    CASC_MAX::A_NAME.set(CASC_MAX_MUX::A_MUX_N_1.get());
    blk::mux(CASC_MIN_MUX::A_MUX_N_1.addr(), casc,
             {CASC_IN1_MIN::A_NAME.get(), GEN_LOAD1_MIN::A_NAME.get(), INLET_PRES1_MIN::A_NAME.get(),
              EXHAUST_PRES1_MIN::A_NAME.get()});
    CASC_MIN::A_NAME.set(CASC_MIN_MUX::A_MUX_N_1.get());
    CASC_JX_DECIMALS::I_NAME.set(CASC_DECI::I_MUX_N_1.get());
}

// One group of copies: used flag, maximum, minimum, Modbus multiplier, decimals and units.
template <class US, class UO, class XS, class XO, class NS, class NO, class MS, class MO, class DS, class DO, class TS,
          class TO>
void copies(const US& us, const UO& uo, const XS& xs, const XO& xo, const NS& ns, const NO& no, const MS& ms,
            const MO& mo, const DS& ds, const DO& dout, const TS& ts, const TO& to) {
    copy_all(us, uo);
    copy_all(xs, xo);
    copy_all(ns, no);
    copy_all(ms, mo);
    copy_all(ds, dout);
    copy_all(ts, to);
}

void aimux_copies_33() {
    copies(kCopies33UsedSrc, kCopies33UsedOut, kCopies33MaxSrc, kCopies33MaxOut, kCopies33MinSrc, kCopies33MinOut,
           kCopies33ModxSrc, kCopies33ModxOut, kCopies33DeciSrc, kCopies33DeciOut, kCopies33UnitsSrc, kCopies33UnitsOut);
}
void aimux_copies_34() {
    copies(kCopies34UsedSrc, kCopies34UsedOut, kCopies34MaxSrc, kCopies34MaxOut, kCopies34MinSrc, kCopies34MinOut,
           kCopies34ModxSrc, kCopies34ModxOut, kCopies34DeciSrc, kCopies34DeciOut, kCopies34UnitsSrc, kCopies34UnitsOut);
}
void aimux_copies_35() {
    copies(kCopies35UsedSrc, kCopies35UsedOut, kCopies35MaxSrc, kCopies35MaxOut, kCopies35MinSrc, kCopies35MinOut,
           kCopies35ModxSrc, kCopies35ModxOut, kCopies35DeciSrc, kCopies35DeciOut, kCopies35UnitsSrc, kCopies35UnitsOut);
    HC_START_USED::B_NAME.set(HC_START_USED::IN.get());
}

}  // namespace app::AI_MUX
