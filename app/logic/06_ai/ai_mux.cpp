// Analog function multiplexer (R40): every analog input (36 local, 16 remote) is routed by its
// configured function number to that function's output slot, the slots are copied to the named
// process signals, and the kW, synchroniser and load-share process variables are selected from
// their primary and backup sources, with the simulator's overrides.
#include "appgen/sheets/AI_MUX.h"
#include "appgen/sheets/AI_REDFUNCT.h"
#include "appgen/sheets/CNFG_AI.h"
#include "appgen/sheets/JV1_AIO.h"
#include "appgen/sheets/JV2_AIO.h"
#include "appgen/ub/AnalogInputUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"

#include <span>

namespace app::AI_MUX {

// The demultiplexers' output tables: entry k-1 addresses OUT_k.
int32_t* const Bmux_AI_MUX_AI_FLTS_549[53] = {
    AI_FLTS::OUT_1.addr(), AI_FLTS::OUT_2.addr(), AI_FLTS::OUT_3.addr(), AI_FLTS::OUT_4.addr(), AI_FLTS::OUT_5.addr(), AI_FLTS::OUT_6.addr(),
    AI_FLTS::OUT_7.addr(), AI_FLTS::OUT_8.addr(), AI_FLTS::OUT_9.addr(), AI_FLTS::OUT_10.addr(), AI_FLTS::OUT_11.addr(), AI_FLTS::OUT_12.addr(),
    AI_FLTS::OUT_13.addr(), AI_FLTS::OUT_14.addr(), AI_FLTS::OUT_15.addr(), AI_FLTS::OUT_16.addr(), AI_FLTS::OUT_17.addr(), AI_FLTS::OUT_18.addr(),
    AI_FLTS::OUT_19.addr(), AI_FLTS::OUT_20.addr(), AI_FLTS::OUT_21.addr(), AI_FLTS::OUT_22.addr(), AI_FLTS::OUT_23.addr(), AI_FLTS::OUT_24.addr(),
    AI_FLTS::OUT_25.addr(), AI_FLTS::OUT_26.addr(), AI_FLTS::OUT_27.addr(), AI_FLTS::OUT_28.addr(), AI_FLTS::OUT_29.addr(), AI_FLTS::OUT_30.addr(),
    AI_FLTS::OUT_31.addr(), AI_FLTS::OUT_32.addr(), AI_FLTS::OUT_33.addr(), AI_FLTS::OUT_34.addr(), AI_FLTS::OUT_35.addr(), AI_FLTS::OUT_36.addr(),
    AI_FLTS::OUT_37.addr(), AI_FLTS::OUT_38.addr(), AI_FLTS::OUT_39.addr(), AI_FLTS::OUT_40.addr(), AI_FLTS::OUT_41.addr(), AI_FLTS::OUT_42.addr(),
    AI_FLTS::OUT_43.addr(), AI_FLTS::OUT_44.addr(), AI_FLTS::OUT_45.addr(), AI_FLTS::OUT_46.addr(), AI_FLTS::OUT_47.addr(), AI_FLTS::OUT_48.addr(),
    AI_FLTS::OUT_49.addr(), AI_FLTS::OUT_50.addr(), AI_FLTS::OUT_51.addr(), AI_FLTS::OUT_52.addr(), AI_FLTS::OUT_53.addr(),
};
// The table's length sets how many function numbers have a slot: 50 for values, against 53 for
// faults and 52 for percents. Function 51, for example, has a fault and a percent slot but no
// value slot.
float* const Amux_AI_MUX_AI_MUX_554[50] = {
    AI_MUX::OUT_1.addr(), AI_MUX::OUT_2.addr(), AI_MUX::OUT_3.addr(), AI_MUX::OUT_4.addr(), AI_MUX::OUT_5.addr(), AI_MUX::OUT_6.addr(),
    AI_MUX::OUT_7.addr(), AI_MUX::OUT_8.addr(), AI_MUX::OUT_9.addr(), AI_MUX::OUT_10.addr(), AI_MUX::OUT_11.addr(), AI_MUX::OUT_12.addr(),
    AI_MUX::OUT_13.addr(), AI_MUX::OUT_14.addr(), AI_MUX::OUT_15.addr(), AI_MUX::OUT_16.addr(), AI_MUX::OUT_17.addr(), AI_MUX::OUT_18.addr(),
    AI_MUX::OUT_19.addr(), AI_MUX::OUT_20.addr(), AI_MUX::OUT_21.addr(), AI_MUX::OUT_22.addr(), AI_MUX::OUT_23.addr(), AI_MUX::OUT_24.addr(),
    AI_MUX::OUT_25.addr(), AI_MUX::OUT_26.addr(), AI_MUX::OUT_27.addr(), AI_MUX::OUT_28.addr(), AI_MUX::OUT_29.addr(), AI_MUX::OUT_30.addr(),
    AI_MUX::OUT_31.addr(), AI_MUX::OUT_32.addr(), AI_MUX::OUT_33.addr(), AI_MUX::OUT_34.addr(), AI_MUX::OUT_35.addr(), AI_MUX::OUT_36.addr(),
    AI_MUX::OUT_37.addr(), AI_MUX::OUT_38.addr(), AI_MUX::OUT_39.addr(), AI_MUX::OUT_40.addr(), AI_MUX::OUT_41.addr(), AI_MUX::OUT_42.addr(),
    AI_MUX::OUT_43.addr(), AI_MUX::OUT_44.addr(), AI_MUX::OUT_45.addr(), AI_MUX::OUT_46.addr(), AI_MUX::OUT_47.addr(), AI_MUX::OUT_48.addr(),
    AI_MUX::OUT_49.addr(), AI_MUX::OUT_50.addr(),
};
// Read back by function number less one in aisig_mux_copies, so the entries must stay in OUT
// order.
float* const Amux_AI_MUX_AI_PERCENT_555[52] = {
    AI_PERCENT::OUT_1.addr(), AI_PERCENT::OUT_2.addr(), AI_PERCENT::OUT_3.addr(), AI_PERCENT::OUT_4.addr(), AI_PERCENT::OUT_5.addr(), AI_PERCENT::OUT_6.addr(),
    AI_PERCENT::OUT_7.addr(), AI_PERCENT::OUT_8.addr(), AI_PERCENT::OUT_9.addr(), AI_PERCENT::OUT_10.addr(), AI_PERCENT::OUT_11.addr(), AI_PERCENT::OUT_12.addr(),
    AI_PERCENT::OUT_13.addr(), AI_PERCENT::OUT_14.addr(), AI_PERCENT::OUT_15.addr(), AI_PERCENT::OUT_16.addr(), AI_PERCENT::OUT_17.addr(), AI_PERCENT::OUT_18.addr(),
    AI_PERCENT::OUT_19.addr(), AI_PERCENT::OUT_20.addr(), AI_PERCENT::OUT_21.addr(), AI_PERCENT::OUT_22.addr(), AI_PERCENT::OUT_23.addr(), AI_PERCENT::OUT_24.addr(),
    AI_PERCENT::OUT_25.addr(), AI_PERCENT::OUT_26.addr(), AI_PERCENT::OUT_27.addr(), AI_PERCENT::OUT_28.addr(), AI_PERCENT::OUT_29.addr(), AI_PERCENT::OUT_30.addr(),
    AI_PERCENT::OUT_31.addr(), AI_PERCENT::OUT_32.addr(), AI_PERCENT::OUT_33.addr(), AI_PERCENT::OUT_34.addr(), AI_PERCENT::OUT_35.addr(), AI_PERCENT::OUT_36.addr(),
    AI_PERCENT::OUT_37.addr(), AI_PERCENT::OUT_38.addr(), AI_PERCENT::OUT_39.addr(), AI_PERCENT::OUT_40.addr(), AI_PERCENT::OUT_41.addr(), AI_PERCENT::OUT_42.addr(),
    AI_PERCENT::OUT_43.addr(), AI_PERCENT::OUT_44.addr(), AI_PERCENT::OUT_45.addr(), AI_PERCENT::OUT_46.addr(), AI_PERCENT::OUT_47.addr(), AI_PERCENT::OUT_48.addr(),
    AI_PERCENT::OUT_49.addr(), AI_PERCENT::OUT_50.addr(), AI_PERCENT::OUT_51.addr(), AI_PERCENT::OUT_52.addr(),
};

namespace {

namespace r = rd::R40;

// The counts come from the sheet tables, so the buffers and loops below follow when an input is
// added. With 36 local and 16 remote inputs, kMaxIn is 53.
constexpr int kLocal = static_cast<int>(CNFG_AI::kInputs.size());
constexpr int kRemote = static_cast<int>(kRemoteInputs.size());

// The inputs of one demultiplexer in their order: an optional constant first input with its
// own selector, then the local channels, then the remote ones. The later input wins.
constexpr int kMaxIn = 1 + kLocal + kRemote;

// The one selector source for local inputs in the fault, value and percent passes, which is what
// brings all three results of an input to the same function number.
int32_t local_funct(int k) { return CNFG_AI::kInputs[k]->rd___ub__FORCE_NOT_CONFIG__I_SW.get(); }

// Entry i of `val` goes to the slot numbered sel[i]. Callers name T themselves, because it cannot
// be deduced from a plain array passed as a span.
template <class T>
void route(std::span<T* const> table, int n, const T* val, const int32_t* sel) {
    // Both spans cover exactly n entries, and the callers' arrays start uninitialised, so all n
    // values and selectors must be filled before the call.
    blk::demux<T>(table, {}, std::span<const T>(val, static_cast<size_t>(n)),
                  std::span<const int32_t>(sel, static_cast<size_t>(n)));
}

// The named copies of functions 2 .. 50 are the sheet's tables kNamedValue and kNamedFault
// (entry k: function k + 2).
constexpr int kFirstNamed = 2;
// Function numbers of the sheet's percent copies kNamedPct, entry by entry.
constexpr int kPctFunct[] = {5, 6, 7, 23, 24, 30, 33, 34, 35, 38};

// Selections that keep their output while the selector is out of range.
void sel_real(Real out, int32_t s, std::initializer_list<float> in) {
    // The list is numbered from 1: selector 2 takes the second entry. The order of the entries at
    // each call is therefore part of the configuration's meaning.
    blk::mux(out.addr(), s, in);
}
// The same for flags, which pass through as raw integers.
void sel_bool(Bool out, int32_t s, std::initializer_list<int32_t> in) {
    blk::mux(out.addr(), s, in);
}

}  // namespace

// Builds the inputs in rising priority: the constant, the local channels, then the remote ones. If
// a local and a remote input are both set to function 23, the remote input's fault ends up in
// OUT_23.
void aisig_mux_faults() {
    int32_t val[kMaxIn], sel[kMaxIn];
    // The constant "no fault" stands first, so a real input set to the same function overrides it.
    val[0] = 0;
    sel[0] = AI_FLTS::SEL_1.get();
    for (int k = 0; k < kLocal; ++k) {
        val[1 + k] = CNFG_AI::kInputs[k]->CHNL_FLT.B_NAME.raw();
        sel[1 + k] = local_funct(k);
    }
    // Remote inputs follow the local ones: with 36 local inputs, j = 0 lands at index 37.
    for (int j = 0; j < kRemote; ++j) {
        val[1 + kLocal + j] = kRemoteInputs[j]->rd___ub__CHNL_FLT__B_NAME.raw();
        sel[1 + kLocal + j] = kRemoteFunct[j].get();
    }
    route<int32_t>(Bmux_AI_MUX_AI_FLTS_549, kMaxIn, val, sel);
    // Function 23 is published here, right after routing, and aisig_mux_copies skips it.
    // aisig_mux_src_faults reads this flag, so it must run later to see the current state.
    SYNC_FLT::B_NAME.set(AI_FLTS::OUT_23.get());
}

// Keeps the input order of aisig_mux_faults. When several inputs share a function, value and fault
// then come from the same one; a different order here could pair one input's value with another's
// fault.
void aisig_mux_values() {
    float val[kMaxIn];
    int32_t sel[kMaxIn];
    val[0] = 0.0f;
    // The constant's selector belongs to this demultiplexer and is separate from the one in the
    // fault pass.
    sel[0] = AI_MUX::SEL_1.get();
    for (int k = 0; k < kLocal; ++k) {
        val[1 + k] = CNFG_AI::kInputs[k]->VALUE.A_NAME.get();
        sel[1 + k] = local_funct(k);
    }
    for (int j = 0; j < kRemote; ++j) {
        val[1 + kLocal + j] = kRemoteVal[j].get();
        sel[1 + kLocal + j] = kRemoteFunct[j].get();
    }
    route<float>(Amux_AI_MUX_AI_MUX_554, kMaxIn, val, sel);
}

// There is no constant input here, so indices start at 0 and the first remote input is at kLocal,
// one place lower than in the other two passes.
void aisig_mux_percents() {
    float val[kLocal + kRemote];
    int32_t sel[kLocal + kRemote];
    for (int k = 0; k < kLocal; ++k) {
        val[k] = CNFG_AI::kInputs[k]->PCT.A_NAME.get();
        sel[k] = local_funct(k);
    }
    for (int j = 0; j < kRemote; ++j) {
        val[kLocal + j] = kRemoteInputs[j]->rd___ub__PCT__A_NAME.get();
        sel[kLocal + j] = kRemoteFunct[j].get();
    }
    route<float>(Amux_AI_MUX_AI_PERCENT_555, kLocal + kRemote, val, sel);
}

// Reads the slots that the three routing passes fill, so it must follow them, or the named signals
// lag behind.
void aisig_mux_copies() {
    for (size_t j = 0; j < kNamedValue.size(); ++j) {
        // Entry 0 is function 2, held at table index 1. The last, function 50, is at index 49, the
        // end of the value table, so a longer kNamedValue would read past it.
        const int k = kFirstNamed + static_cast<int>(j);
        kNamedValue[j].set(*Amux_AI_MUX_AI_MUX_554[k - 1]);
        // The loop is bounded by kNamedValue, so kNamedFault needs the same length, with an entry
        // for function 23 even though it is skipped.
        if (k != 23) kNamedFault[j].set(*Bmux_AI_MUX_AI_FLTS_549[k - 1] != 0);   // 23: chunk 10
    }
    // kPctFunct must have an entry for each named percent. Entry 0 is function 5, read from index
    // 4.
    for (size_t j = 0; j < kNamedPct.size(); ++j) kNamedPct[j].set(*Amux_AI_MUX_AI_PERCENT_555[kPctFunct[j] - 1]);
}

// Source 2 is the analog input, 3 the synchroniser link; a backup numbered 1 counts as failed.
void aisig_mux_src_faults() {
    // The two measured faults are read once, so the primary and backup selections below judge the
    // same state.
    const int32_t gl_flt = AI_REDFUNCT::GEN_LOAD_ALLFLT::B_NAME.raw();
    const int32_t link_flt = r::IFACE_VOLK2::COMM_FLT::B_NAME.raw();
    // Only source 2 can report a fault for kW; the other numbers give a constant "no fault" for
    // the primary.
    sel_bool(KW_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::KW_SRC1::I_NAME.get(), {0, gl_flt, 0, 0, 0, 0, 0});
    // Entry 1 differs from the primary's list. With primary 2 failed and backup 1, both flags are
    // set and the kW signal counts as failed altogether; with backup 3 it does not.
    sel_bool(KW_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::KW_SRC2::I_NAME.get(), {1, gl_flt, 0, 0, 0, 0, 0});
    // The positions match the value lists in aisig_mux_sync: 2 is the analog input, 3 the link, 1
    // and 4 constants. The lists must change together.
    sel_bool(SYNC_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC1::I_NAME.get(),
             {0, SYNC_FLT::B_NAME.raw(), link_flt, 0});
    sel_bool(SYNC_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC2::I_NAME.get(),
             {1, SYNC_FLT::B_NAME.raw(), link_flt, 0});
    // The load-share pair differs from the pair above only in its selectors and its analog fault
    // flag; the link fault is common to both.
    sel_bool(SYNC_LS_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC1::I_NAME.get(),
             {0, SYNC_LS_FLT::B_NAME.raw(), link_flt, 0});
    sel_bool(SYNC_LS_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC2::I_NAME.get(),
             {1, SYNC_LS_FLT::B_NAME.raw(), link_flt, 0});
    // The gates read the selections just made, so they come last. The matching gate for the
    // synchroniser pair is in aisig_mux_sync_fail.
    ALL_KW_FAIL::AND.set(blk::and_gate({KW_PRIME_FLT::B_MUX_N_1.raw(), KW_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
    ALL_SYNCLS_FAIL::AND.set(
        blk::and_gate({SYNC_LS_PRIME_FLT::B_MUX_N_1.raw(), SYNC_LS_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
}

// Needs the two flags from aisig_mux_src_faults and supplies the one that aisig_mux_sync
// publishes, so it belongs between them.
void aisig_mux_sync_fail() {
    ALL_SYNC_FAIL::AND.set(
        blk::and_gate({SYNC_PRIME_FLT::B_MUX_N_1.raw(), SYNC_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
}

namespace {
// Simulator override: the saved NO input while the simulator runs, else the measured flag.
void sim_switch(Bool out, Bool no, int32_t measured) {
    // select2 takes its second argument while the flag is set and its third otherwise.
    out.set(blk::select2(r::SPEED_SIM::ENA__SIM::B_NAME.raw(), no.raw(), measured) != 0);
}
}  // namespace

// Besides the auxiliary signal, this prepares the two kW inputs and the inlet and exhaust fault
// switches that aisig_mux_casc_kw reads, so it must run before that method.
void aisig_mux_aux() {
    namespace rf = AI_REDFUNCT;
    sel_real(AUX_INPUT_MUX::A_MUX_N_1, r::CNFG_AUX::INPUT::I_NAME.get(),
             {rf::AUX_PV::A_NAME.get(), rf::GEN_LOAD_PV::A_NAME.get(), rf::INLET_PV::A_NAME.get(),
              rf::EXHAUST_PV::A_NAME.get()});
    AUX_PV::A_NAME.set(AUX_INPUT_MUX::A_MUX_N_1.get());
    const float gl = rf::GEN_LOAD_PV::A_NAME.get();
    // Source 2 is the measured generator load; the other six numbers give zero, in step with the
    // fault lists in aisig_mux_src_faults.
    sel_real(KW_INPUTP_MUX::A_MUX_N_1, r::CNFG_OPERATE::KW_SRC1::I_NAME.get(), {0.0f, gl, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    sel_real(KW_INPUTB_MUX::A_MUX_N_1, r::CNFG_OPERATE::KW_SRC2::I_NAME.get(), {0.0f, gl, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    // Set before the fault selection below, which takes these switched flags and not the measured
    // ones.
    sim_switch(SIM_INL_FLT_SW::B_SW, SIM_INL_FLT_SW::NO, rf::INLET_ALLFLT::B_NAME.raw());
    sim_switch(SIM_EXH_FLT_SW::B_SW, SIM_EXH_FLT_SW::NO, rf::EXHAUST_ALLFLT::B_NAME.raw());
    // Value and fault have separate selectors, but their lists share one order: auxiliary,
    // generator load, inlet, exhaust. Equal numbers thus name the same signal.
    sel_bool(AUX_PV_FLT_SEL::B_MUX_N_1, r::IFACE_IN_AUX::AUX_INPUT_INT::I_NAME.get(),
             {rf::AUX_ALLFLT::B_NAME.raw(), rf::GEN_LOAD_ALLFLT::B_NAME.raw(), SIM_INL_FLT_SW::B_SW.raw(),
              SIM_EXH_FLT_SW::B_SW.raw()});
    AUX_PV_FLT::B_NAME.set(AUX_PV_FLT_SEL::B_MUX_N_1.get());
}

// Selects the cascade signal as aisig_mux_aux does the auxiliary one, then settles the final kW
// value and fault.
void aisig_mux_casc_kw() {
    namespace rf = AI_REDFUNCT;
    sel_real(CASC_INPUT_MUX::A_MUX_N_1, r::CNFG_CASC::INPUT::I_NAME.get(),
             {rf::CASC_PV::A_NAME.get(), rf::GEN_LOAD_PV::A_NAME.get(), rf::INLET_PV::A_NAME.get(),
              rf::EXHAUST_PV::A_NAME.get()});
    CASC_PV::A_NAME.set(CASC_INPUT_MUX::A_MUX_N_1.get());
    // The inlet and exhaust flags are the ones switched in aisig_mux_aux; the cascade and load
    // faults are taken as measured.
    sel_bool(CASC_PV_FLT_SEL::B_MUX_N_1, r::IFACE_IN_CASC::CASC_INPUT_INT::I_NAME.get(),
             {rf::CASC_ALLFLT::B_NAME.raw(), rf::GEN_LOAD_ALLFLT::B_NAME.raw(), SIM_INL_FLT_SW::B_SW.raw(),
              SIM_EXH_FLT_SW::B_SW.raw()});
    CASC_PV_FLT::B_NAME.set(CASC_PV_FLT_SEL::B_MUX_N_1.get());
    // kW: the primary, falling back to the backup while the primary has failed.
    A_SW::A_SW.set(blk::select2(KW_PRIME_FLT::B_MUX_N_1.raw(), KW_INPUTB_MUX::A_MUX_N_1.get(),
                                KW_INPUTP_MUX::A_MUX_N_1.get()));
    // The kW fault means that both sources failed: a failed primary with a good backup leaves it
    // clear unless the simulator's input replaces it.
    sim_switch(SIM_KW_FLT_SW::B_SW, SIM_KW_FLT_SW::NO, ALL_KW_FAIL::AND.raw());
    KWLOAD_PV_FLT::B_NAME.set(SIM_KW_FLT_SW::B_SW.get());
    // Applied after the choice of source, so the simulated load replaces primary and backup alike.
    // It switches on SIM_MODE, whereas the fault above switches on ENA__SIM.
    SIM_SW::A_SW.set(blk::select2(r::SIMULATE::SIM_MODE::B_NAME.raw(), r::EXTRACT_SIM::KW_LOAD_SIM::A_NAME.get(),
                                  A_SW::A_SW.get()));
    KW_PV::A_NAME.set(SIM_SW::A_SW.get());
}

// Depends on no other method here; only the simulator flag, the saved input and the measured fault
// count.
void aisig_mux_ext() {
    sim_switch(SIM_EXT_FLT_SW::B_SW, SIM_EXT_FLT_SW::NO, AI_REDFUNCT::EXTADM_ALLFLT::B_NAME.raw());
}

// Picks primary and backup for both signals, then falls back by the primary's fault flag. It needs
// the flags of aisig_mux_src_faults and aisig_mux_sync_fail from before.
void aisig_mux_sync() {
    const float bias = r::IFACE_VOLK2::SPEED_BIAS::A_NAME.get();
    // The speed bias of the link is source 3 in all four lists; sources 1 and 4 give zero.
    sel_real(SYNC_PRIM::A_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC1::I_NAME.get(), {0.0f, SYNC_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_BCKUP::A_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC2::I_NAME.get(), {0.0f, SYNC_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_LS_PRIM::A_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC1::I_NAME.get(),
             {0.0f, SYNC_LS_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_LS_BCKUP::A_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC2::I_NAME.get(),
             {0.0f, SYNC_LS_PCT::A_NAME.get(), bias, 0.0f});
    // The backup is taken without a look at its own fault. With primary 2 failed and backup 1 the
    // result is 0.0, and ALL_SYNC_FAIL reports the failure.
    SYNC::A_SW.set(blk::select2(SYNC_PRIME_FLT::B_MUX_N_1.raw(), SYNC_BCKUP::A_MUX_N_1.get(),
                                SYNC_PRIM::A_MUX_N_1.get()));
    SYNCLS::A_SW.set(blk::select2(SYNC_LS_PRIME_FLT::B_MUX_N_1.raw(), SYNC_LS_BCKUP::A_MUX_N_1.get(),
                                  SYNC_LS_PRIM::A_MUX_N_1.get()));
    SYNC_INPUT_PCT::A_NAME.set(SYNC::A_SW.get());
    SYNC_LD_SHARE_PCT::A_NAME.set(SYNCLS::A_SW.get());
    // Published beside the values, so that a reader can tell a genuine zero from one left by two
    // failed sources.
    SYNC_PV_FLT::B_NAME.set(ALL_SYNC_FAIL::AND.get());
    SYNCLS_PV_FLT::B_NAME.set(ALL_SYNCLS_FAIL::AND.get());
}

}  // namespace app::AI_MUX
