// Channel function checks (160 ms group): whether the function of each contact input, analog
// input, analog output and relay is one the configured features allow, and whether two channels
// of one kind carry the same function. Each error is one input of the configuration error latch,
// which runs later in chunk 77 of the same pass.
//
// A channel kind's validity table holds one entry per function of the kind's list: a feature flag,
// or no source where the function is always allowed. A channel's verdict takes the entry of its
// function number; a number outside the list leaves the verdict as it was (0 before any valid
// pass), and the table is never read outside its bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "appgen/sheets/CNFG_CHECK_AI.h"
#include "appgen/sheets/CNFG_CHECK_AO.h"
#include "appgen/sheets/CNFG_CHECK_BI.h"
#include "appgen/sheets/CNFG_CHECK_BO.h"
#include "appgen/sheets/CNFG_DUP_CHK_AI.h"
#include "appgen/sheets/CNFG_DUP_CHK_BI.h"
#include "app/framework/appdata.h"
#include "runtime/blocks/catalogue/logic.h"

namespace app::cfgchan {
namespace {

// The verdict of one channel: the table's entry for function number k, held outside the table.
template <std::size_t N>
bool allowed(const std::array<BoolIn, N>& table, Bool verdict, int32_t k) {
    if (k >= 1 && static_cast<std::size_t>(k) <= N) {
        const BoolIn& row = table[static_cast<std::size_t>(k) - 1];
        verdict.set(row.p == nullptr || row.get());
    }
    return verdict.get();
}

// Channels first .. last (0-based) of a kind: verdict, its negation and the named error.
template <std::size_t N, std::size_t C>
void check(const std::array<BoolIn, N>& table, const std::array<IntIn, C>& function,
           const std::array<Bool, C>& verdict, const std::array<Bool, C>& not_allowed,
           const std::array<Bool, C>& error, std::size_t first, std::size_t last, bool with_error = true) {
    for (std::size_t c = first; c <= last; ++c) {
        not_allowed[c].set(!allowed(table, verdict[c], function[c].get()));
        if (with_error) error[c].set(not_allowed[c].get());
    }
}

// Wrapping sum of integer outputs first .. last (1-based numbers of a demultiplexer's outputs).
template <std::size_t N>
int32_t sum_outputs(const std::array<Int, N>& out, std::size_t first, std::size_t last) {
    uint32_t s = 0;
    for (std::size_t k = first; k <= last; ++k) s += static_cast<uint32_t>(out[k - 1].get());
    return static_cast<int32_t>(s);
}

template <std::size_t N>
int32_t sum_all(const std::array<Int, N>& in) {
    return sum_outputs(in, 1, N);
}

// The demultiplexer by value: every output 0, then output v = v for each value v inside 1..N.
template <std::size_t N>
void demux_by_value(const std::array<Int, N>& out, std::span<const IntIn> values) {
    for (const Int& o : out) o.set(0);
    for (const IntIn& v : values) {
        const int32_t k = v.get();
        if (k >= 1 && static_cast<std::size_t>(k) <= N) out[static_cast<std::size_t>(k) - 1].set(k);
    }
}

// The "not used" test of an input (function compared with 1) and its switch: 0 for "not used",
// else the function number.
template <std::size_t C>
struct NotUsed {
    const std::array<IntIn, C>& function;
    const std::array<Bool, C>& eq;
    const std::array<Bool, C>& gt;
    const std::array<Bool, C>& lt;
    const std::array<Int, C>& sw;
};
template <std::size_t C>
void not_used_test(const NotUsed<C>& n, std::size_t c, int32_t one) {
    blk::int_compare(n.eq[c].addr(), n.gt[c].addr(), n.lt[c].addr(), n.function[c].get(), one);
}
template <std::size_t C>
void not_used_switch(const NotUsed<C>& n, std::size_t c) {
    n.sw[c].set(blk::select2<int32_t>(n.eq[c].raw(), 0, n.function[c].get()));
}

}  // namespace
}  // namespace app::cfgchan

// ---- duplicate contact-input functions (chunks 52 and 53) ----

namespace app::CNFG_DUP_CHK_BI {
namespace {
const cfgchan::NotUsed<23> kInputs{kFunction, kNotUsedEq, kNotUsedGt, kNotUsedLt, kSwitch};
constexpr std::size_t kBi20 = 18;   // BI_20 in the list BI_02 .. BI_24
}  // namespace

void cfgchan_dup_bi_first() {
    for (std::size_t c = 0; c <= kBi20; ++c) cfgchan::not_used_test(kInputs, c, BI_02_NOT_USED::IN_2.get());
    for (std::size_t c = 0; c < kBi20; ++c) cfgchan::not_used_switch(kInputs, c);
}

void cfgchan_dup_bi_rest() {
    cfgchan::not_used_switch(kInputs, kBi20);
    for (std::size_t c = kBi20 + 1; c < kInputs.sw.size(); ++c) {
        cfgchan::not_used_test(kInputs, c, BI_02_NOT_USED::IN_2.get());
        cfgchan::not_used_switch(kInputs, c);
    }
    BI_ADD1::I_ADD.set(cfgchan::sum_all(kSwitch));
    BI_ADD1_I_ADD::I_ADD.set(BI_ADD1::I_ADD.get());
    cfgchan::demux_by_value(Imux_CNFG_DUP_CHK_BI_BI_FUNCT_5655, kFunction);
    BI_ADD2::I_ADD.set(cfgchan::sum_outputs(Imux_CNFG_DUP_CHK_BI_BI_FUNCT_5655, 2, 50));
    BI_ADD3::I_ADD.set(cfgchan::sum_outputs(Imux_CNFG_DUP_CHK_BI_BI_FUNCT_5655, 51, 99));
    BI_ADD5::I_ADD.set(cfgchan::sum_outputs(Imux_CNFG_DUP_CHK_BI_BI_FUNCT_5655, 100, 110));
    BI_ADD4::I_ADD.set(blk::int_add({BI_ADD2::I_ADD.get(), BI_ADD3::I_ADD.get(), BI_ADD5::I_ADD.get()}));
    blk::int_compare(BI_FUNCT_EQ::EQ.addr(), BI_FUNCT_EQ::GT.addr(), BI_FUNCT_EQ::LT.addr(),
                     BI_ADD1_I_ADD::I_ADD.get(), BI_ADD4::I_ADD.get());
    DUP_BI::NOT.set(!BI_FUNCT_EQ::EQ.get());
}

}  // namespace app::CNFG_DUP_CHK_BI

// ---- contact-input validity (chunks 53 to 56) ----

namespace app::CNFG_CHECK_BI {
namespace {
void inputs(std::size_t first, std::size_t last, bool with_error = true) {
    cfgchan::check(kAllowed, kFunction, kVerdict, kNotAllowed, kError, first, last, with_error);
}
}  // namespace

void cfgchan_bi_fixed() {
    DUPLICATDI::B_NAME.set(!app::CNFG_DUP_CHK_BI::BI_FUNCT_EQ::EQ.get());
    DI01CFG_ER::B_NAME.set(DI01CFG_ER::IN.get());
}
void cfgchan_bi_02_07() { inputs(0, 5); }
void cfgchan_bi_08_24() {
    inputs(6, 21);
    inputs(22, 22, false);   // BI_24's named wire follows in chunk 56
}
void cfgchan_bi_24_wire() { DI24CFG_ER::B_NAME.set(BI_24_CNFG_ERR::NOT.get()); }

}  // namespace app::CNFG_CHECK_BI

// ---- duplicate analog-input functions (chunk 56) ----

namespace app::CNFG_DUP_CHK_AI {
namespace {
const cfgchan::NotUsed<12> kInputs{kFunction, kNotUsedEq, kNotUsedGt, kNotUsedLt, kSwitch};
}  // namespace

void cfgchan_dup_ai() {
    for (std::size_t c = 0; c < kInputs.sw.size(); ++c) {
        cfgchan::not_used_test(kInputs, c, AI_01_NOT_USED::IN_2.get());
        cfgchan::not_used_switch(kInputs, c);
    }
    AI_ADD1::I_ADD.set(cfgchan::sum_all(kSwitch));
    cfgchan::demux_by_value(Imux_CNFG_DUP_CHK_AI_AI_FUNCT_5600, kFunction);
    AI_ADD2::I_ADD.set(cfgchan::sum_outputs(Imux_CNFG_DUP_CHK_AI_AI_FUNCT_5600, 2, 49));
    AI_EXPANSION1::I_ADD.set(AI_FUNCT::OUT_50.get());
    AI_ADD4::I_ADD.set(blk::int_add({AI_ADD2::I_ADD.get(), AI_EXPANSION1::I_ADD.get()}));
    blk::int_compare(AI_FUNCT_EQ::EQ.addr(), AI_FUNCT_EQ::GT.addr(), AI_FUNCT_EQ::LT.addr(), AI_ADD1::I_ADD.get(),
                     AI_ADD4::I_ADD.get());
    DUP_AI::NOT.set(!AI_FUNCT_EQ::EQ.get());
}

}  // namespace app::CNFG_DUP_CHK_AI

// ---- analog-input validity (chunks 56, 57, 74 to 77) ----

namespace app::CNFG_CHECK_AI {
namespace {
void inputs(std::size_t first, std::size_t last) {
    cfgchan::check(kAllowed, kFunction, kVerdict, kNotAllowed, kError, first, last);
}
}  // namespace

void cfgchan_duplicate_ai() { DUPLICATE_AI::B_NAME.set(!app::CNFG_DUP_CHK_AI::AI_FUNCT_EQ::EQ.get()); }
// AI_01's selector closes chunk 56; its negation and named wire open chunk 57.
void cfgchan_ai_01_select() { cfgchan::allowed(kAllowed, kVerdict[0], kFunction[0].get()); }
void cfgchan_ai_01_12() {
    AI_01_CNFG_ERR::NOT.set(!AI_01_FUNC_CHK::B_MUX_N_1.get());
    AI_01_CFG_ER::B_NAME.set(AI_01_CNFG_ERR::NOT.get());
    inputs(1, 11);
}
void cfgchan_ai_13_15() { inputs(12, 14); }
void cfgchan_ai_16_24() { inputs(15, 23); }
void cfgchan_ai_25_30() {
    inputs(24, 28);
    cfgchan::allowed(kAllowed, kVerdict[29], kFunction[29].get());
}
void cfgchan_ai_30_36() {
    AI_30_CNFG_ERR::NOT.set(!AI_30_FUNC_CHK::B_MUX_N_1.get());
    AI_30_CFG_ER::B_NAME.set(AI_30_CNFG_ERR::NOT.get());
    inputs(30, 35);
}

}  // namespace app::CNFG_CHECK_AI

// ---- analog-output validity and duplicate driver functions (chunks 60 to 74) ----

namespace app::CNFG_CHECK_AO {
namespace {
void outputs(std::size_t first, std::size_t last) {
    cfgchan::check(kAllowed, kFunction, kVerdict, kNotAllowed, kError, first, last);
}
constexpr int32_t kLastDriverFunction = 14;
}  // namespace

void cfgchan_ao_01_04() { outputs(0, 3); }

// The outputs' use and driver pins are formed just before, in the same chunk. A driver function
// counts once per output in the first sum and once in the second, however many outputs carry it.
void cfgchan_ao_duplicates() {
    for (std::size_t c = 0; c < kSwitch.size(); ++c)
        kSwitch[c].set(blk::select2<int32_t>(kDriverUsed[c].raw(), kFunction[c].get(), 0));
    AO_ADD1::I_ADD.set(cfgchan::sum_all(kSwitch));
    cfgchan::demux_by_value(Imux_CNFG_CHECK_AO_AO_ADD2_4761, std::span<const IntIn>(kFunction).first(4));
    DRVR_CHECK::I_ADD.set(cfgchan::sum_outputs(Imux_CNFG_CHECK_AO_AO_ADD2_4761, 2, kLastDriverFunction));
    blk::int_compare(AO_FUNCT_EQ::EQ.addr(), AO_FUNCT_EQ::GT.addr(), AO_FUNCT_EQ::LT.addr(), AO_ADD1::I_ADD.get(),
                     DRVR_CHECK::I_ADD.get());
    INHIB_CHK::B_SW.set(blk::select2<int32_t>(INHIB_CHK::CTRL.raw(), INHIB_CHK::NO.raw(), AO_FUNCT_EQ::EQ.raw()) != 0);
    DUP_AO::NOT.set(!INHIB_CHK::B_SW.get());
}

void cfgchan_ao_05_06() { outputs(4, 5); }
void cfgchan_ao_07() { outputs(6, 6); }
void cfgchan_ao_08_12() { outputs(7, 11); }

}  // namespace app::CNFG_CHECK_AO

// ---- relay validity (chunks 57 to 60) ----

namespace app::CNFG_CHECK_BO {
namespace {
// Relay 02 .. 12 (index 0 .. 10): judged on the relay function unless it is a level switch, on
// the level-switch function if it is; the function not in use is never judged.
void relay(std::size_t r) {
    const bool level = kLevelSwitch[r].get();
    kNotLevel[r].set(!level);
    kNotAllowed[r].set(!cfgchan::allowed(kAllowed, kVerdict[r], kFunction[r].get()));
    kFunctionError[r].set(kNotAllowed[r].get() && kNotLevel[r].get());
    kLevelNotAllowed[r].set(!cfgchan::allowed(kLevelAllowed, kLevelVerdict[r], kLevelFunction[r].get()));
    kLevelError[r].set(kLevelNotAllowed[r].get() && level);
    kRelayError[r].set(kFunctionError[r].get() || kLevelError[r].get());
    kError[r].set(kRelayError[r].get());
}
}  // namespace

void cfgchan_relay_01_02() {
    RLY1ER::B_NAME.set(RLY1ER::IN.get());
    relay(0);
}
void cfgchan_relay_03() { relay(1); }
void cfgchan_relay_04() { relay(2); }
void cfgchan_relay_05() { relay(3); }
void cfgchan_relay_06() { relay(4); }
void cfgchan_relay_07() { relay(5); }
void cfgchan_relay_08() { relay(6); }
void cfgchan_relay_09() { relay(7); }
void cfgchan_relay_10() { relay(8); }
void cfgchan_relay_11() { relay(9); }
void cfgchan_relay_12() { relay(10); }

}  // namespace app::CNFG_CHECK_BO
