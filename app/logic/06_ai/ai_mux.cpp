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

constexpr int kLocal = static_cast<int>(CNFG_AI::kInputs.size());
constexpr int kRemote = static_cast<int>(kRemoteInputs.size());

// The inputs of one demultiplexer in their order: an optional constant first input with its
// own selector, then the local channels, then the remote ones. The later input wins.
constexpr int kMaxIn = 1 + kLocal + kRemote;

int32_t local_funct(int k) { return CNFG_AI::kInputs[k]->rd___ub__FORCE_NOT_CONFIG__I_SW.get(); }

template <class T>
void route(std::span<T* const> table, int n, const T* val, const int32_t* sel) {
    blk::demux<T>(table, {}, std::span<const T>(val, static_cast<size_t>(n)),
                  std::span<const int32_t>(sel, static_cast<size_t>(n)));
}

struct Named {
    int k;         // function number (output slot)
    Real value;
    Bool fault;
};
const Named kNamed[] = {
    {2, RMT_SPD_SP1::A_NAME, RMT_SPD1_FLT::B_NAME},
    {3, RMT_SPD_SP2::A_NAME, RMT_SPD2_FLT::B_NAME},
    {4, RMT_SPD_SP3::A_NAME, RMT_SPD3_FLT::B_NAME},
    {5, GEN_LOAD1::A_NAME, GEN_LOAD1_FLT::B_NAME},
    {6, GEN_LOAD2::A_NAME, GEN_LOAD2_FLT::B_NAME},
    {7, GEN_LOAD3::A_NAME, GEN_LOAD3_FLT::B_NAME},
    {8, CASC_IN1::A_NAME, CASC1_IN_FLT::B_NAME},
    {9, CASC_IN2::A_NAME, CASC2_IN_FLT::B_NAME},
    {10, CASC_IN3::A_NAME, CASC3_IN_FLT::B_NAME},
    {11, AUX_IN1::A_NAME, AUX1_IN_FLT::B_NAME},
    {12, AUX_IN2::A_NAME, AUX2_IN_FLT::B_NAME},
    {13, AUX_IN3::A_NAME, AUX3_IN_FLT::B_NAME},
    {14, INLET_PRES_IN1::A_NAME, INLET_PRES1_FLT::B_NAME},
    {15, INLET_PRES_IN2::A_NAME, INLET_PRES2_FLT::B_NAME},
    {16, INLET_PRES_IN3::A_NAME, INLET_PRES3_FLT::B_NAME},
    {17, EXHAUST_PRES_IN1::A_NAME, EXH_PRES1_FLT::B_NAME},
    {18, EXHAUST_PRES_IN2::A_NAME, EXH_PRES2_FLT::B_NAME},
    {19, EXHAUST_PRES_IN3::A_NAME, EXH_PRES3_FLT::B_NAME},
    {20, EXT_ADM_IN1::A_NAME, EXT_ADM_IN1_FLT::B_NAME},
    {21, EXT_ADM_IN2::A_NAME, EXT_ADM_IN2_FLT::B_NAME},
    {22, EXT_ADM_IN3::A_NAME, EXT_ADM_IN3_FLT::B_NAME},
    {23, SYNC_INPUT::A_NAME, SYNC_FLT::B_NAME},
    {24, SYNC_LD_SHARE::A_NAME, SYNC_LS_FLT::B_NAME},
    {25, RMT_CASC_SP::A_NAME, RMT_CASC_FLT::B_NAME},
    {26, RMT_AUX_SP::A_NAME, RMT_AUX_FLT::B_NAME},
    {27, RMT_DROOP::A_NAME, RMT_DROOP_FLT::B_NAME},
    {28, RMT_KW_SP::A_NAME, RMT_KW_FLT::B_NAME},
    {29, RMT_EXT_ADM_SP::A_NAME, RMT_EXT_ADM_SP_FLT::B_NAME},
    {30, RMT_MAN_P_DMD::A_NAME, RMT_MAN_P_DMD_FLT::B_NAME},
    {31, RMT_EXHAUST_PRES_SP::A_NAME, RMT_EXH_PRES_SP_FLT::B_NAME},
    {32, RMT_INLET_PRES_SP::A_NAME, RMT_INL_PRES_SP_FLT::B_NAME},
    {33, HP_FDBK::A_NAME, HP_RDBK_FLT::B_NAME},
    {34, HP2_FDBK::A_NAME, HP2_RDBK_FLT::B_NAME},
    {35, LP_FDBK::A_NAME, LP_FDBK_FLT::B_NAME},
    {36, IH_ACT1_FDBK::A_NAME, IH_A_FLT::B_NAME},
    {37, IH_ACT2_FDBK::A_NAME, IH_B_FLT::B_NAME},
    {38, SPD_FEED_FWD::A_NAME, SPD_FF_FLT::B_NAME},
    {39, ISO_PV::A_NAME, ISO_PID_PV_FLT::B_NAME},
    {40, ISO_RMT_SP::A_NAME, ISO_PID_SP_FLT::B_NAME},
    {41, START_TEMP_1::A_NAME, START_TEMP_1_FLT::B_NAME},
    {42, START_TEMP_2::A_NAME, START_TEMP_2_FLT::B_NAME},
    {43, SIG_MON_1::A_NAME, SIG_MON_1_FLT::B_NAME},
    {44, SIG_MON_2::A_NAME, SIG_MON_2_FLT::B_NAME},
    {45, SIG_MON_3::A_NAME, SIG_MON_3_FLT::B_NAME},
    {46, SIG_MON_4::A_NAME, SIG_MON_4_FLT::B_NAME},
    {47, SIG_MON_5::A_NAME, SIG_MON_5_FLT::B_NAME},
    {48, SPARE10::A_NAME, SPARE48::B_NAME},
    {49, SPARE11::A_NAME, SPARE49_IN_FLT::B_NAME},
    {50, SPARE::A_NAME, SPARE50_FLT::B_NAME},
};
struct NamedPct {
    int k;
    Real pct;
};
const NamedPct kNamedPct[] = {
    {5, KW_LOAD1_PCT::A_NAME},
    {6, KW_LOAD2_PCT::A_NAME},
    {7, KW_LOAD3_PCT::A_NAME},
    {23, SYNC_PCT::A_NAME},
    {24, SYNC_LS_PCT::A_NAME},
    {30, RMT_MAN_P_DMD_PCT::A_NAME},
    {33, HP_FDBK_PCT::A_NAME},
    {34, HP2_FDBK_PCT::A_NAME},
    {35, LP_FDBK_PCT::A_NAME},
    {38, SPD_FEED_FWD_PCT::A_NAME},
};

// Selections that keep their output while the selector is out of range.
void sel_real(Real out, int32_t s, std::initializer_list<float> in) {
    blk::mux(out.addr(), s, in);
}
void sel_bool(Bool out, int32_t s, std::initializer_list<int32_t> in) {
    blk::mux(out.addr(), s, in);
}

}  // namespace

void aisig_mux_faults() {
    int32_t val[kMaxIn], sel[kMaxIn];
    val[0] = 0;
    sel[0] = AI_FLTS::SEL_1.get();
    for (int k = 0; k < kLocal; ++k) {
        val[1 + k] = CNFG_AI::kInputs[k]->CHNL_FLT.B_NAME.raw();
        sel[1 + k] = local_funct(k);
    }
    for (int j = 0; j < kRemote; ++j) {
        val[1 + kLocal + j] = kRemoteInputs[j]->rd___ub__CHNL_FLT__B_NAME.raw();
        sel[1 + kLocal + j] = kRemoteFunct[j].get();
    }
    route<int32_t>(Bmux_AI_MUX_AI_FLTS_549, kMaxIn, val, sel);
    SYNC_FLT::B_NAME.set(AI_FLTS::OUT_23.get());
}

void aisig_mux_values() {
    float val[kMaxIn];
    int32_t sel[kMaxIn];
    val[0] = 0.0f;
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

void aisig_mux_copies() {
    for (const Named& n : kNamed) {
        n.value.set(*Amux_AI_MUX_AI_MUX_554[n.k - 1]);
        if (n.k != 23) n.fault.set(*Bmux_AI_MUX_AI_FLTS_549[n.k - 1] != 0);   // 23: chunk 10
    }
    for (const NamedPct& n : kNamedPct) n.pct.set(*Amux_AI_MUX_AI_PERCENT_555[n.k - 1]);
}

// Source 2 is the analog input, 3 the synchroniser link; a backup numbered 1 counts as failed.
void aisig_mux_src_faults() {
    const int32_t gl_flt = AI_REDFUNCT::GEN_LOAD_ALLFLT::B_NAME.raw();
    const int32_t link_flt = r::IFACE_VOLK2::COMM_FLT::B_NAME.raw();
    sel_bool(KW_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::KW_SRC1::I_NAME.get(), {0, gl_flt, 0, 0, 0, 0, 0});
    sel_bool(KW_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::KW_SRC2::I_NAME.get(), {1, gl_flt, 0, 0, 0, 0, 0});
    sel_bool(SYNC_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC1::I_NAME.get(),
             {0, SYNC_FLT::B_NAME.raw(), link_flt, 0});
    sel_bool(SYNC_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC2::I_NAME.get(),
             {1, SYNC_FLT::B_NAME.raw(), link_flt, 0});
    sel_bool(SYNC_LS_PRIME_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC1::I_NAME.get(),
             {0, SYNC_LS_FLT::B_NAME.raw(), link_flt, 0});
    sel_bool(SYNC_LS_BCKUP_FLT::B_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC2::I_NAME.get(),
             {1, SYNC_LS_FLT::B_NAME.raw(), link_flt, 0});
    ALL_KW_FAIL::AND.set(blk::and_gate({KW_PRIME_FLT::B_MUX_N_1.raw(), KW_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
    ALL_SYNCLS_FAIL::AND.set(
        blk::and_gate({SYNC_LS_PRIME_FLT::B_MUX_N_1.raw(), SYNC_LS_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
}

void aisig_mux_sync_fail() {
    ALL_SYNC_FAIL::AND.set(
        blk::and_gate({SYNC_PRIME_FLT::B_MUX_N_1.raw(), SYNC_BCKUP_FLT::B_MUX_N_1.raw()}) != 0);
}

namespace {
// Simulator override: the saved NO input while the simulator runs, else the measured flag.
void sim_switch(Bool out, Bool no, int32_t measured) {
    out.set(blk::select2(r::SPEED_SIM::ENA__SIM::B_NAME.raw(), no.raw(), measured) != 0);
}
}  // namespace

void aisig_mux_aux() {
    namespace rf = AI_REDFUNCT;
    sel_real(AUX_INPUT_MUX::A_MUX_N_1, r::CNFG_AUX::INPUT::I_NAME.get(),
             {rf::AUX_PV::A_NAME.get(), rf::GEN_LOAD_PV::A_NAME.get(), rf::INLET_PV::A_NAME.get(),
              rf::EXHAUST_PV::A_NAME.get()});
    AUX_PV::A_NAME.set(AUX_INPUT_MUX::A_MUX_N_1.get());
    const float gl = rf::GEN_LOAD_PV::A_NAME.get();
    sel_real(KW_INPUTP_MUX::A_MUX_N_1, r::CNFG_OPERATE::KW_SRC1::I_NAME.get(), {0.0f, gl, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    sel_real(KW_INPUTB_MUX::A_MUX_N_1, r::CNFG_OPERATE::KW_SRC2::I_NAME.get(), {0.0f, gl, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    sim_switch(SIM_INL_FLT_SW::B_SW, SIM_INL_FLT_SW::NO, rf::INLET_ALLFLT::B_NAME.raw());
    sim_switch(SIM_EXH_FLT_SW::B_SW, SIM_EXH_FLT_SW::NO, rf::EXHAUST_ALLFLT::B_NAME.raw());
    sel_bool(AUX_PV_FLT_SEL::B_MUX_N_1, r::IFACE_IN_AUX::AUX_INPUT_INT::I_NAME.get(),
             {rf::AUX_ALLFLT::B_NAME.raw(), rf::GEN_LOAD_ALLFLT::B_NAME.raw(), SIM_INL_FLT_SW::B_SW.raw(),
              SIM_EXH_FLT_SW::B_SW.raw()});
    AUX_PV_FLT::B_NAME.set(AUX_PV_FLT_SEL::B_MUX_N_1.get());
}

void aisig_mux_casc_kw() {
    namespace rf = AI_REDFUNCT;
    sel_real(CASC_INPUT_MUX::A_MUX_N_1, r::CNFG_CASC::INPUT::I_NAME.get(),
             {rf::CASC_PV::A_NAME.get(), rf::GEN_LOAD_PV::A_NAME.get(), rf::INLET_PV::A_NAME.get(),
              rf::EXHAUST_PV::A_NAME.get()});
    CASC_PV::A_NAME.set(CASC_INPUT_MUX::A_MUX_N_1.get());
    sel_bool(CASC_PV_FLT_SEL::B_MUX_N_1, r::IFACE_IN_CASC::CASC_INPUT_INT::I_NAME.get(),
             {rf::CASC_ALLFLT::B_NAME.raw(), rf::GEN_LOAD_ALLFLT::B_NAME.raw(), SIM_INL_FLT_SW::B_SW.raw(),
              SIM_EXH_FLT_SW::B_SW.raw()});
    CASC_PV_FLT::B_NAME.set(CASC_PV_FLT_SEL::B_MUX_N_1.get());
    // kW: the primary, falling back to the backup while the primary has failed.
    A_SW::A_SW.set(blk::select2(KW_PRIME_FLT::B_MUX_N_1.raw(), KW_INPUTB_MUX::A_MUX_N_1.get(),
                                KW_INPUTP_MUX::A_MUX_N_1.get()));
    sim_switch(SIM_KW_FLT_SW::B_SW, SIM_KW_FLT_SW::NO, ALL_KW_FAIL::AND.raw());
    KWLOAD_PV_FLT::B_NAME.set(SIM_KW_FLT_SW::B_SW.get());
    SIM_SW::A_SW.set(blk::select2(r::SIMULATE::SIM_MODE::B_NAME.raw(), r::EXTRACT_SIM::KW_LOAD_SIM::A_NAME.get(),
                                  A_SW::A_SW.get()));
    KW_PV::A_NAME.set(SIM_SW::A_SW.get());
}

void aisig_mux_ext() {
    sim_switch(SIM_EXT_FLT_SW::B_SW, SIM_EXT_FLT_SW::NO, AI_REDFUNCT::EXTADM_ALLFLT::B_NAME.raw());
}

void aisig_mux_sync() {
    const float bias = r::IFACE_VOLK2::SPEED_BIAS::A_NAME.get();
    sel_real(SYNC_PRIM::A_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC1::I_NAME.get(), {0.0f, SYNC_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_BCKUP::A_MUX_N_1, r::CNFG_OPERATE::SYNC_SRC2::I_NAME.get(), {0.0f, SYNC_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_LS_PRIM::A_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC1::I_NAME.get(),
             {0.0f, SYNC_LS_PCT::A_NAME.get(), bias, 0.0f});
    sel_real(SYNC_LS_BCKUP::A_MUX_N_1, r::CNFG_OPERATE::SYNC_LS_SRC2::I_NAME.get(),
             {0.0f, SYNC_LS_PCT::A_NAME.get(), bias, 0.0f});
    SYNC::A_SW.set(blk::select2(SYNC_PRIME_FLT::B_MUX_N_1.raw(), SYNC_BCKUP::A_MUX_N_1.get(),
                                SYNC_PRIM::A_MUX_N_1.get()));
    SYNCLS::A_SW.set(blk::select2(SYNC_LS_PRIME_FLT::B_MUX_N_1.raw(), SYNC_LS_BCKUP::A_MUX_N_1.get(),
                                  SYNC_LS_PRIM::A_MUX_N_1.get()));
    SYNC_INPUT_PCT::A_NAME.set(SYNC::A_SW.get());
    SYNC_LD_SHARE_PCT::A_NAME.set(SYNCLS::A_SW.get());
    SYNC_PV_FLT::B_NAME.set(ALL_SYNC_FAIL::AND.get());
    SYNCLS_PV_FLT::B_NAME.set(ALL_SYNCLS_FAIL::AND.get());
}

}  // namespace app::AI_MUX
