// The steam map: the configured points A, B, C become the coefficients K1..K6 of the ratio
// limiter. Each turbine type has its conversion; an invalid map keeps the last valid
// coefficients and shows why. The coefficients reach the tunables the limiter reads only
// through a sample: at start-up, on leaving configuration mode, on request, or while the map
// is adjusted on line. Configuration mode itself is supervised here: it follows the I/O lock,
// and a lock that does not follow (or does not release) is recovered after a delay.
#include <cstdint>

#include "app/framework/appdata.h"
#include "appgen/sheets/CNFG_CHECK_MAP.h"
#include "appgen/sheets/IFACE_IN_RATIO.h"
#include "appgen/sheets/IFACE_OUT_RATIO.h"
#include "appgen/sheets/K_VALS.h"
#include "appgen/sheets/MAP.h"
#include "appgen/sheets/MAP_CONV.h"
#include "appgen/sheets/MASTER.h"
#include "appgen/ub/MapKValuesUserBlock.h"
#include "appgen/ub/ModeDCalcsUserBlock.h"
#include "runtime/blocks/catalogue/logic.h"
#include "runtime/blocks/catalogue/timers.h"
#include "runtime/blocks/catalogue/tunables.h"
#include "runtime/blocks/custom_blocks.h"

namespace app::IFACE_IN_RATIO {

// The map list follows its stored entries only while map changes are accepted.
void steammap_points() {
    if (rd::R160::IFACE_IN_RATIO::ONL_ADJUST::OR.get())
        for (size_t k = 0; k < kPointList.size(); ++k) kPointList[k].set(kPointIn[k].get());
    SA::A_NAME.set(CONFIG_A::LIST_1.get());
    HA::A_NAME.set(CONFIG_A::LIST_2.get());
    SB::A_NAME.set(CONFIG_A::LIST_3.get());
    HB::A_NAME.set(CONFIG_A::LIST_4.get());
    SC::A_NAME.set(CONFIG_A::LIST_5.get());
    HC::A_NAME.set(CONFIG_A::LIST_6.get());
    S_MAX::A_NAME.set(CONFIG_A::LIST_7.get());
    HP_MAX_FLOW::A_NAME.set(CONFIG_A::LIST_8.get());
    MAX_ADM::A_NAME.set(CONFIG_A::LIST_11.get());
}

}  // namespace app::IFACE_IN_RATIO

namespace app::MAP_CONV {

namespace {

// The configured points and the map's S0, as every conversion sees them.
struct MapPoints {
    float SA, HA, SB, HB, SC, HC;   // configured units
    float sA, hA, sB, hB, sC, hC;   // percent of the full scales
    float nA, nB, nC;               // load normalised so that S0 maps to 0 and 100 stays 100
    float s0;                       // percent of the full-scale load
    float d;                        // slope of B-C minus slope of A-C, configured units
};

MapPoints map_points() {
    namespace I = app::IFACE_IN_RATIO;
    MapPoints m{};
    m.SA = I::SA::A_NAME.get();
    m.HA = I::HA::A_NAME.get();
    m.SB = I::SB::A_NAME.get();
    m.HB = I::HB::A_NAME.get();
    m.SC = I::SC::A_NAME.get();
    m.HC = I::HC::A_NAME.get();
    const float s_max = I::S_MAX::A_NAME.get(), h_max = I::HP_MAX_FLOW::A_NAME.get();
    m.sA = m.SA * 100.0f / s_max;
    m.sB = m.SB * 100.0f / s_max;
    m.sC = m.SC * 100.0f / s_max;
    m.hA = m.HA * 100.0f / h_max;
    m.hB = m.HB * 100.0f / h_max;
    m.hC = m.HC * 100.0f / h_max;
    m.s0 = app::MAP_CONV::S0_Z::ZMINUS1.get();
    m.nA = (m.sA - m.s0) / (100.0f - m.s0) * 100.0f;
    m.nB = (m.sB - m.s0) / (100.0f - m.s0) * 100.0f;
    m.nC = (m.sC - m.s0) / (100.0f - m.s0) * 100.0f;
    m.d = (m.HB - m.HC) / (m.SB - m.SC) - (m.HA - m.HC) / (m.SA - m.SC);
    return m;
}

// The five checks of a map whose load at zero flow lies left of point A (extraction) or, the
// tests mirrored, right of it (admission); each flag is written every pass.
bool map_checks(const app::Bool (&flag)[6], float a1, float a2, float b1, float b2, float c1,
                float c2, float d1, float d2, float d) {
    flag[1].set(a1 <= a2);
    flag[2].set(b1 <= b2);
    flag[3].set(c1 <= c2);
    flag[4].set(d1 <= d2);
    flag[5].set(d <= 0.0f);
    const bool bad = flag[1].get() || flag[2].get() || flag[3].get() || flag[4].get() || flag[5].get();
    flag[0].set(bad);
    return bad;
}

}  // namespace

namespace {

void finish(std::initializer_list<Real> out, Bool alm) {
    for (const Real& r : out) {
        float* p = r.addr();
        ::blk::inline_code_finish(std::span<float* const>(&p, 1), alm.addr());
    }
}

// Extraction turbine: line A-C is the zero-extraction line, line B-C the minimum-LP line.
void k_extract(const MapPoints& m) {
    namespace B = K_EXTRACT;
    const Bool flag[6] = {B::B_OUT_1, B::B_OUT_2, B::B_OUT_3, B::B_OUT_4, B::B_OUT_5, B::B_OUT_6};
    if (map_checks(flag, m.SA, m.SC, m.SB, m.SC, m.HA, m.HC, m.HB, m.HC, m.d)) {
        B::A_OUT_9.set(m.SA);
        B::A_OUT_10.set(m.HA);
        B::A_OUT_11.set(m.SB);
        B::A_OUT_12.set(m.HB);
        B::A_OUT_13.set(m.SC);
        B::A_OUT_14.set(m.HC);
    } else {
        B::A_OUT_7.set((m.hA * m.sC - m.hC * m.sA) / (m.hA - m.hC));
        const float k1 = (m.hA - m.hC) / (m.sA - m.sC) * (100.0f - m.s0) / 100.0f;
        const float k2 = (m.hB - k1 * m.nB) / 100.0f;
        const float k4 = 100.0f / (m.nA - m.nC);
        const float k6 = 100.0f - m.nA * k4;
        const float k5 = (-m.nB * k4 - k6) / 100.0f;
        B::A_OUT_1.set(k1);
        B::A_OUT_2.set(k2);
        B::A_OUT_3.set(0.0f);
        B::A_OUT_4.set(k4);
        B::A_OUT_5.set(k5);
        B::A_OUT_6.set(k6);
        B::A_OUT_9.set(m.nA);
        B::A_OUT_10.set(m.hA);
        B::A_OUT_11.set(m.nB);
        B::A_OUT_12.set(m.hB);
        B::A_OUT_13.set(m.nC);
        B::A_OUT_14.set(m.hC);
    }
    B::A_OUT_15.set(m.d);
    finish({B::A_OUT_1, B::A_OUT_2, B::A_OUT_3, B::A_OUT_4, B::A_OUT_5, B::A_OUT_6, B::A_OUT_7,
            B::A_OUT_8, B::A_OUT_9, B::A_OUT_10, B::A_OUT_11, B::A_OUT_12, B::A_OUT_13, B::A_OUT_14,
            B::A_OUT_15},
           B::ALM);
}

// Admission turbine: the map checks mirrored; line B-C gives the load at zero flow.
void k_adm(const MapPoints& m) {
    namespace B = K_ADM;
    const Bool flag[6] = {B::B_OUT_1, B::B_OUT_2, B::B_OUT_3, B::B_OUT_4, B::B_OUT_5, B::B_OUT_6};
    if (map_checks(flag, m.SC, m.SA, m.SC, m.SB, m.HC, m.HA, m.HC, m.HB, -m.d)) {
        B::A_OUT_9.set(m.SA);
        B::A_OUT_10.set(m.HA);
        B::A_OUT_11.set(m.SB);
        B::A_OUT_12.set(m.HB);
        B::A_OUT_13.set(m.SC);
        B::A_OUT_14.set(m.HC);
    } else {
        const float slope = (m.hB - m.hC) / (m.sB - m.sC);
        B::A_OUT_7.set(-((m.hC + slope * (m.sA - m.sC) - m.hA) + (m.hA - slope * m.sA)) / slope);
        const float k1 = slope * (100.0f - m.s0) / 100.0f;
        const float k2 = (m.hC + k1 * (m.nA - m.nC) - m.hA) / 100.0f;
        const float k4 = 100.0f / (m.nC - m.nB);
        const float k6 = 100.0f - m.nA * k4;
        const float k5 = (-m.nB * k4 - k6) / 100.0f;
        B::A_OUT_1.set(k1);
        B::A_OUT_2.set(k2);
        B::A_OUT_3.set(-100.0f * k2);
        B::A_OUT_4.set(k4);
        B::A_OUT_5.set(k5);
        B::A_OUT_6.set(k6);
        B::A_OUT_9.set(m.nA);
        B::A_OUT_10.set(m.hA);
        B::A_OUT_11.set(m.nB);
        B::A_OUT_12.set(m.hB);
        B::A_OUT_13.set(m.nC);
        B::A_OUT_14.set(m.hC);
    }
    B::A_OUT_15.set(m.d);
    finish({B::A_OUT_1, B::A_OUT_2, B::A_OUT_3, B::A_OUT_4, B::A_OUT_5, B::A_OUT_6, B::A_OUT_7,
            B::A_OUT_8, B::A_OUT_9, B::A_OUT_10, B::A_OUT_11, B::A_OUT_12, B::A_OUT_13, B::A_OUT_14,
            B::A_OUT_15},
           B::ALM);
}

// Extraction and admission turbine: the extraction checks plus the admission flow below
// point A's flow; X is the share of the P range where the admission starts.
void k_ext_adm(const MapPoints& m) {
    namespace B = K_EXT_ADM;
    const float max_adm = app::IFACE_IN_RATIO::MAX_ADM::A_NAME.get();
    const float h_m = max_adm * 100.0f / app::IFACE_IN_RATIO::HP_MAX_FLOW::A_NAME.get();
    const Bool flag[6] = {B::B_OUT_1, B::B_OUT_2, B::B_OUT_3, B::B_OUT_4, B::B_OUT_5, B::B_OUT_6};
    const bool bad5 = map_checks(flag, m.SA, m.SC, m.SB, m.SC, m.HA, m.HC, m.HB, m.HC, m.d);
    B::B_OUT_7.set(max_adm >= m.HA);
    B::B_OUT_1.set(bad5 || B::B_OUT_7.get());
    if (B::B_OUT_1.get()) {
        B::A_OUT_10.set(m.d);
        B::A_OUT_12.set(m.SA);
        B::A_OUT_13.set(m.HA);
        B::A_OUT_14.set(m.SB);
        B::A_OUT_15.set(m.HB);
        B::A_OUT_16.set(m.SC);
        B::A_OUT_17.set(m.HC);
        B::A_OUT_18.set(max_adm);
    } else {
        const float x = 100.0f / ((m.hB - m.hC) / h_m + 1.0f);
        const float slope = (m.hA - m.hC) / (m.sA - m.sC);
        const float k2 = (m.hB - m.hA - slope * (m.sB - m.sA)) / (100.0f - x);
        B::A_OUT_2.set(k2);
        B::A_OUT_3.set(-x * k2);
        B::A_OUT_7.set(-(m.hA - m.sA * slope) / slope);
        B::A_OUT_1.set(slope * (100.0f - m.s0) / 100.0f);
        const float k4 = 100.0f / (m.nA - m.nC);
        const float k5 = (100.0f - k4 * (m.nA - m.nB)) / (x - 100.0f);
        B::A_OUT_4.set(k4);
        B::A_OUT_5.set(k5);
        B::A_OUT_6.set(-100.0f * k5 - m.nB * k4);
        B::A_OUT_10.set(x);
        B::A_OUT_12.set(m.nA);
        B::A_OUT_13.set(m.hA);
        B::A_OUT_14.set(m.nB);
        B::A_OUT_15.set(m.hB);
        B::A_OUT_16.set(m.nC);
        B::A_OUT_17.set(m.hC);
        B::A_OUT_18.set(h_m);
    }
    finish({B::A_OUT_1, B::A_OUT_2, B::A_OUT_3, B::A_OUT_4, B::A_OUT_5, B::A_OUT_6, B::A_OUT_7,
            B::A_OUT_8, B::A_OUT_9, B::A_OUT_10, B::A_OUT_11, B::A_OUT_12, B::A_OUT_13, B::A_OUT_14,
            B::A_OUT_15, B::A_OUT_16, B::A_OUT_17, B::A_OUT_18},
           B::ALM);
}

}  // namespace

// Coefficient n (1..6) of the configured turbine type; another type keeps the last one.
void coefficient_mux(int n) {
    const size_t k = static_cast<size_t>(n - 1);
    ::blk::mux(kCoefMux[k].addr(), rd::R160::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get(),
               {kCoefExt[k].get(), kCoefAdm[k].get(), kCoefExtAdm[k].get()});
}

void steammap_conversions() {
    const MapPoints m = map_points();
    k_extract(m);
    k_adm(m);
    k_ext_adm(m);
    coefficient_mux(1);
}

}  // namespace app::MAP_CONV

namespace app::MAP {

namespace {

// Coefficient n (1..6) of the direct map or of the converted map, as the map gives it.
void map_coefficient(int n) {
    const size_t k = static_cast<size_t>(n - 1);
    kCoefSw[k].set(::blk::select2(rd::R160::IFACE_IN_RATIO::USE_DIRECT_MAP::B_NAME.raw(), kCoefDirect[k].get(),
                                  kCoefConverted[k].get()));
    kCoefNamed[k].set(kCoefSw[k].get());
}

// A load point in percent of the full-scale load above S_MIN.
void load_percent(Real abs, Real div, Real mult, float s, float s_min, float s_range) {
    abs.set(::blk::subtract(s, s_min));
    div.set(::blk::divide(abs.get(), s_range));
    mult.set(::blk::multiply({div.get(), 100.0f}));
}

// A flow point in percent of the full-scale HP flow.
void flow_percent(Real div, Real mult, float h, float h_max) {
    div.set(::blk::divide(h, h_max));
    mult.set(::blk::multiply({div.get(), 100.0f}));
}

}  // namespace

void steammap_percent_points() {
    namespace I = app::IFACE_IN_RATIO;
    I::S_MIN::A_NAME.set(MAP_CONV::S0_VALUE::ZMINUS1.get());
    const float s_min = I::S_MIN::A_NAME.get();
    SMAX_ABS::SUBTRACT.set(::blk::subtract(I::S_MAX::A_NAME.get(), s_min));
    const float s_range = SMAX_ABS::SUBTRACT.get();
    load_percent(SA_ABS::SUBTRACT, DIVIDE_SA::DIVIDE, MULTIPLY_SA::MULTIPLY, I::SA::A_NAME.get(), s_min, s_range);
    load_percent(SB_ABS::SUBTRACT, DIVIDE_SB::DIVIDE, MULTIPLY_SB::MULTIPLY, I::SB::A_NAME.get(), s_min, s_range);
    load_percent(SC_ABS::SUBTRACT, DIVIDE_SC::DIVIDE, MULTIPLY_SC::MULTIPLY, I::SC::A_NAME.get(), s_min, s_range);
    const float h_max = I::HP_MAX_FLOW::A_NAME.get();
    flow_percent(DIVIDE_HA::DIVIDE, MULTIPLY_HA::MULTIPLY, I::HA::A_NAME.get(), h_max);
    flow_percent(DIVIDE_HB::DIVIDE, MULTIPLY_HB::MULTIPLY, I::HB::A_NAME.get(), h_max);
    flow_percent(DIVIDE_HC::DIVIDE, MULTIPLY_HC::MULTIPLY, I::HC::A_NAME.get(), h_max);

    // The admission share of the total flow at zero extraction.
    PA_MAX_ADM::A_SW.set(::blk::select2(rd::R160::IFACE_OUT_RATIO::EXTRACTION_ONLY::B_NAME.raw(),
                                        PA_MAX_ADM::NO.get(), I::MAX_ADM::A_NAME.get()));
    I::MAX_EXT_SW::A_SW.set(::blk::select2(rd::R160::IFACE_OUT_RATIO::ADMISSION_ONLY::B_NAME.raw(),
                                           I::MAX_EXT_SW::NO.get(), I::CONFIG_A::LIST_9.get()));
    I::P_MAX::A_NAME.set(I::MAX_EXT_SW::A_SW.get());
    TOTAL_FLOW::ADD.set(::blk::add({I::P_MAX::A_NAME.get(), PA_MAX_ADM::A_SW.get()}));
    EA_0_DECI::DIVIDE.set(::blk::divide(PA_MAX_ADM::A_SW.get(), TOTAL_FLOW::ADD.get()));
    EA_0_PCT::MULTIPLY.set(::blk::multiply({EA_0_DECI::DIVIDE.get(), 100.0f}));

    // The direct map's coefficients from the percent points.
    const auto& c = K_VALUES._C_FUNC;
    const float ai[7] = {MULTIPLY_SA::MULTIPLY.get(), MULTIPLY_HA::MULTIPLY.get(), MULTIPLY_SB::MULTIPLY.get(),
                         MULTIPLY_HB::MULTIPLY.get(), MULTIPLY_SC::MULTIPLY.get(), MULTIPLY_HC::MULTIPLY.get(),
                         EA_0_PCT::MULTIPLY.get()};
    const int32_t ii[1] = {rd::R160::IFACE_IN_RATIO::TURBINE_TYPE::I_NAME.get()};
    float* const ao[6] = {c.A_OUT_1.addr(), c.A_OUT_2.addr(), c.A_OUT_3.addr(),
                          c.A_OUT_4.addr(), c.A_OUT_5.addr(), c.A_OUT_6.addr()};
    int32_t* const io[1] = {c.I_OUT_1.addr()};
    int32_t* const bo[1] = {c.B_OUT_1.addr()};
    const cfunc_pins pins{ai, ii, nullptr, ao, io, bo};
    _ub189(&MAP_K_VALUES_vars, &pins);
    map_coefficient(1);
}

void steammap_coefficient(int n) { map_coefficient(n); }

}  // namespace app::MAP

namespace app::K_VALS {

void steammap_sample_conditions() {
    namespace I = app::IFACE_IN_RATIO;
    I::UPDATE_MAP::B_NAME.set(I::UPDATE_MAP::IN.get());
    NO_MAP_USED::B_NAME.set(NO_MAP_USED::IN.get());
    NO_SAMPL::NOT.set(::blk::not_gate(NO_MAP_USED::B_NAME.raw()));
    UPDATE_MAP::AND.set(::blk::and_gate({I::UPDATE_MAP::B_NAME.raw(),
                                         rd::R160::IFACE_OUT_RATIO::OFF_RATIO::B_NAME.raw(), NO_SAMPL::NOT.raw()}));
    I::HOLD_CHANGES_EXT::B_NAME.set(I::HOLD_CHANGES_EXT::IN.get());
}


// The sample signal, then per coefficient its selection and its tunable: a rising edge of the
// sample signal loads the map's value clamped to the tunable's range.
void steammap_coefficients() {
    namespace I = app::IFACE_IN_RATIO;
    OS_ON_EXIT_OR::OR.set(::blk::or_gate({app::MASTER::OS_ON_EXIT::ONE_SHOT.raw(),
                                          rd::R160::CALMODE::CFG_SAMPL_OK::B_NAME.raw()}));
    H_RAT_LIM_S::B_SW.set(::blk::select2(I::HOLD_CHANGES_EXT::B_NAME.raw(), H_RAT_LIM_S::NO.raw(),
                                         OS_ON_EXIT_OR::OR.raw()));
    K_SAMPL::AND.set(::blk::and_gate({NO_SAMPL::NOT.raw(), H_RAT_LIM_S::B_SW.raw()}));
    ONLINE_ADJ::B_SW.set(::blk::select2(I::rd::R160::IFACE_IN_RATIO::ONL_ADJUST::OR.raw(),
                                        I::UPDATE_MAP::B_NAME.raw(), ONLINE_ADJ::NC.raw()));
    K_SAMPL_OR::OR.set(::blk::or_gate({UPDATE_MAP::AND.raw(), K_SAMPL::AND.raw(), ONLINE_ADJ::B_SW.raw()}));

    // The sample clamp: the tunables' write ranges.
    constexpr float kSampleLo[6] = {0.001f, 0.001f, -100.0f, 0.001f, -100.0f, -100.0f};
    constexpr float kSampleHi[6] = {100.0f, 100.0f, 100.0f, 1000.0f, 100.0f, 100.0f};
    // The live clamp of each tunable.
    constexpr float kLiveLo[6] = {0.0f, 0.0f, -1000.0f, 0.0f, -100.0f, -1000.0f};
    constexpr float kLiveHi[6] = {100.0f, 100.0f, 1000.0f, 100.0f, 100.0f, 1000.0f};
    for (int n = 1; n <= 6; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        if (n >= 2) {
            app::MAP_CONV::coefficient_mux(n);
            app::MAP::steammap_coefficient(n);
        }
        const ::blk::TunableSample<float> sample{kMapK[i].get(), K_SAMPL_OR::OR.raw(), kSampleLo[i], kSampleHi[i]};
        ::blk::tunable(*kAdj[i], kLiveLo[i], kLiveHi[i], kAdjEnter[i].raw(), AllRgExecutedwMMM, &sample);
        kSel[i].set(kAdj[i]->SAMP_TUNE[0]);
    }
}

}  // namespace app::K_VALS

namespace app::MASTER {

// Configuration has ended but the I/O is still locked: configuration is entered again.
void steammap_release_failed() {
    LOCK_IO_NOT::NOT.set(::blk::not_gate(LOCK_IO_Z::ZMINUS1_B.raw()));
    FULL_CNFG_NOT::NOT.set(::blk::not_gate(FULL_CNFG_Z::ZMINUS1_B.raw()));
    RELEASE_FAILED::AND.set(::blk::and_gate({LOCK_IO_NOT::NOT.raw(), FULL_CNFG_NOT::NOT.raw(),
                                             rd::R160::_MASTER::_SYS_INFO::C_PWD.raw()}));
    ::blk::delay_timer(RELEASE_FAILED_DELAY::blk, RELEASE_FAILED::AND.raw(), RELEASE_FAILED_DELAY::DLY_TIME.get(),
                       0.0f, ::blk::DT_R160);
    ::blk::one_shot(RST_FAIL_SET_OS::blk, RELEASE_FAILED_DELAY::DELAY.raw(), RST_FAIL_SET_OS::DLY_TIME.get(),
                    RST_FAIL_SET_OS::RST.raw(), ::blk::DT_R160);
}

void steammap_config_mode() {
    const int32_t calperm = rd::R160::CALMODE::CALPERM::B_NAME.raw();
    ::blk::one_shot(IO_LOCL_OS::blk, rd::R160::MASTER::IO_LOCK::B_NAME.raw(), IO_LOCL_OS::DLY_TIME.get(), 0,
                    ::blk::DT_R160);
    // Enter: the I/O-lock pulse, the operator's command or the permanent lock, each only with
    // the permissive; or the release-failed pulse.
    ENTER_CONFIG::B_NAME.set(rd::R160::MASTER::COMMANDS::OUT_2.get());
    LOCK_CMD::OR.set(::blk::or_gate({LOCK_CMD::IN_1.raw(), ENTER_CONFIG::B_NAME.raw()}));
    LOCK_CMD_OR::OR.set(::blk::or_gate({IO_LOCL_OS::ONE_SHOT.raw(), LOCK_CMD::OR.raw()}));
    LOCK_PERM::AND.set(::blk::and_gate({LOCK_CMD_OR::OR.raw(), calperm}));
    LOCK_PERM_OR::OR.set(::blk::or_gate({RST_FAIL_SET_OS::ONE_SHOT.raw(), LOCK_PERM::AND.raw()}));
    // Exit: the operator's command with the permissive, or the lock-failed pulse.
    EXIT_CONFIG::B_NAME.set(rd::R160::MASTER::COMMANDS::OUT_3.get());
    EXIT_CONFIG_AND::AND.set(::blk::and_gate({calperm, EXIT_CONFIG::B_NAME.raw()}));
    NOT_IO_LOCK::NOT.set(::blk::not_gate(rd::R160::_MASTER::_SYS_INFO::C_PWD.raw()));
    LOCK_FAILED::AND.set(::blk::and_gate({LOCK_IO_Z::ZMINUS1_B.raw(), FULL_CNFG_Z::ZMINUS1_B.raw(),
                                          NOT_IO_LOCK::NOT.raw()}));
    ::blk::delay_timer(NO_LOCK_DLY::blk, LOCK_FAILED::AND.raw(), NO_LOCK_DLY::DLY_TIME.get(), 0.0f, ::blk::DT_R160);
    ::blk::one_shot(SET_FAIL_RST_OS::blk, NO_LOCK_DLY::DELAY.raw(), SET_FAIL_RST_OS::DLY_TIME.get(),
                    SET_FAIL_RST_OS::RST.raw(), ::blk::DT_R160);
    EXIT_CONFIG_OR::OR.set(::blk::or_gate({EXIT_CONFIG_AND::AND.raw(), SET_FAIL_RST_OS::ONE_SHOT.raw()}));
    ::blk::set_latch(LOCK_IO::LATCH.addr(), LOCK_PERM_OR::OR.raw(), EXIT_CONFIG_OR::OR.raw());
    CNFG_EXIT::NOT.set(::blk::not_gate(LOCK_IO::LATCH.raw()));
    // The latch starts at 0, so this pulse also comes at start-up.
    ::blk::one_shot(OS_ON_EXIT::blk, CNFG_EXIT::NOT.raw(), 1.0f, 0, ::blk::DT_R160);
}

}  // namespace app::MASTER

namespace app::CNFG_CHECK_MAP {

// The decoupling coefficients D1..D6 of the five alternate modes, and whether mode 1's D1 is
// not positive.
void steammap_mode_d() {
    namespace O = app::IFACE_OUT_RATIO;
    const auto& c = MODE_D_CALCS._C_FUNC;
    const float ai[6] = {O::K1_SEL::A_NAME.get(), O::K2_SEL::A_NAME.get(), O::K3_SEL::A_NAME.get(),
                         O::K4_SEL::A_NAME.get(), O::K5_SEL::A_NAME.get(), O::K6_SEL::A_NAME.get()};
    float* const ao[30] = {
        c.A_OUT_1.addr(),  c.A_OUT_2.addr(),  c.A_OUT_3.addr(),  c.A_OUT_4.addr(),  c.A_OUT_5.addr(),
        c.A_OUT_6.addr(),  c.A_OUT_7.addr(),  c.A_OUT_8.addr(),  c.A_OUT_9.addr(),  c.A_OUT_10.addr(),
        c.A_OUT_11.addr(), c.A_OUT_12.addr(), c.A_OUT_13.addr(), c.A_OUT_14.addr(), c.A_OUT_15.addr(),
        c.A_OUT_16.addr(), c.A_OUT_17.addr(), c.A_OUT_18.addr(), c.A_OUT_19.addr(), c.A_OUT_20.addr(),
        c.A_OUT_21.addr(), c.A_OUT_22.addr(), c.A_OUT_23.addr(), c.A_OUT_24.addr(), c.A_OUT_25.addr(),
        c.A_OUT_26.addr(), c.A_OUT_27.addr(), c.A_OUT_28.addr(), c.A_OUT_29.addr(), c.A_OUT_30.addr()};
    int32_t* const io[1] = {c.I_OUT_1.addr()};
    int32_t* const bo[1] = {c.B_OUT_1.addr()};
    const cfunc_pins pins{ai, nullptr, nullptr, ao, io, bo};
    _ub96(&CNFG_CHECK_MAP_MODE_D_CALCS_vars, &pins);
    ::blk::real_compare(MODE1_D1::A_COMPARE.addr(), MODE1_D1::A_EQUAL.addr(), MODE1_D1::IN_1.get(), c.A_OUT_1.get(),
                        0.0f);
}

}  // namespace app::CNFG_CHECK_MAP
